// The HUD's crosshair: the four-arm sight of most guns, the shotgun's four corners, the
// lifted sight shown while no finger rests, and the sniper's scope overlay. Red while
// the centre ray is on a target, white otherwise; a shot kicks the arms out and they
// settle by the gun's timing (pistols: guns 1 to 5 without the super gun).
#include <array>

#include "battle/UIManager.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Graphic.h"
#include "foundation/SaveDataCom.h"

namespace {

using eng::Vec3;
const char* const kShotgun = "霰弹枪";
const char* const kSniper = "狙击枪";

// The points run top, right, bottom, left, and MoveArms gives point i to child i, so the arms
// under NoAimer must be kept in that order. A shot takes the top arm from 28 to 56, then in to 52
// or, for a pistol, 40; a later return brings it to 28.
constexpr Vec3 kArmRest[4] = {{0, 28, 0}, {28, 0, 0}, {0, -28, 0}, {-28, 0, 0}};
constexpr Vec3 kArmKick[4] = {{0, 56, 0}, {56, 0, 0}, {0, -56, 0}, {-56, 0, 0}};
constexpr Vec3 kArmRifle[4] = {{0, 52, 0}, {52, 0, 0}, {0, -52, 0}, {-52, 0, 0}};
constexpr Vec3 kArmPistol[4] = {{0, 40, 0}, {40, 0, 0}, {0, -40, 0}, {-40, 0, 0}};
// The order is top left, top right, bottom left, bottom right. Only x differs between the three
// corner tables (36 at rest, 96 kicked, 86 for gun 45), so the corners spread sideways and keep
// their height.
constexpr Vec3 kCornerRest[4] = {{-36, 27, 0}, {36, 27, 0}, {-36, -27, 0}, {36, -27, 0}};
constexpr Vec3 kCornerKick[4] = {{-96, 27, 0}, {96, 27, 0}, {-96, -27, 0}, {96, -27, 0}};
constexpr Vec3 kCornerAA12[4] = {{-86, 27, 0}, {86, 27, 0}, {-86, -27, 0}, {86, -27, 0}};

void Show(const eng::Handle<eng::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}
int Gun() { return SaveDataCom::Instance().SelectGun; }

}  // namespace

// ------------------------------------------------------------------ arm moves

void UIManager::KillArms(eng::GameObject* parent) {
    // Children past the fourth are left alone, and fewer than four are accepted here, unlike in
    // MoveArms.
    if (!parent) return;
    for (size_t i = 0; i < 4 && i < parent->childCount(); ++i)
        eng::tween::Kill(parent->child(i)->transform());
}

// `points` must hold four entries. `done` runs in every case, at once if the sight is missing or
// has too few arms, so a caller waiting on it to clear a flag is not left hanging.
void UIManager::MoveArms(eng::GameObject* parent, const Vec3* points, float duration, int ease,
                         std::function<void()> done) {
    if (!parent || parent->childCount() < 4) {
        if (done) done();
        return;
    }
    // A shot can arrive while the arms are still settling. Without this the old and the new tween
    // would both write the same positions.
    KillArms(parent);
    for (size_t i = 0; i < 4; ++i) {
        auto h = eng::tween::MoveLocal(parent->child(i)->transform(), points[i], duration)
                     .SetEase(static_cast<eng::Ease>(ease));
        // The four tweens share one duration, so the last arm stands for all of them and the
        // callback runs once instead of four times.
        if (i == 3 && done) h.OnComplete(std::move(done));
    }
}

// The arms (or, with `corners`, the shotgun's corners) back to rest; the last arrival
// ends the kick.
void UIManager::ReturnArms(float duration, bool corners) {
    // The callback may run after the HUD is gone, so it holds a handle and asks it again instead
    // of keeping `this`.
    eng::Handle<UIManager> self(this);
    auto clear = [self] {
        if (UIManager* ui = self.get()) ui->AimIsShake = false;
    };
    if (corners)
        MoveArms(SanDanNoAimer.get(), kCornerRest, duration, static_cast<int>(eng::Ease::OutSine), clear);
    else
        MoveArms(NoAimer.get(), kArmRest, duration, static_cast<int>(eng::Ease::OutSine), clear);
}

// ------------------------------------------------------------------ colours

namespace {
// `segments` must point at five handles; empty ones are skipped. The fades still running are
// killed first, or a half-finished red fade would pull against the new white one. Both sights pass
// the same list, so recolouring one also ends a fade on the other.
bool Recolour(eng::Handle<eng::Image>* segments, eng::Color c, float seconds,
              std::vector<eng::TweenHandle>& out) {
    for (auto& t : out) t.Kill();
    out.clear();
    for (int i = 0; i < 5; ++i)
        if (segments[i]) out.push_back(eng::tween::Color(segments[i].get(), c, seconds));
    return true;
}
}  // namespace

void UIManager::AimerToRed() {
    // Shown before the colour test, because the sight may have been hidden while its colour flag
    // stayed as it was.
    Show(NoAimer, true);
    // Asking again for the current colour stops here, so repeated calls don't restart the 0.2
    // second fade.
    if (AimerIsRed) return;
    AimerIsRed = true;
    AimerIsWhite = false;
    Recolour(Bai, eng::Color::Red(), 0.2f, colourTweens_);
}

void UIManager::AimerToWhite() {
    Show(NoAimer, true);
    if (AimerIsWhite) return;
    AimerIsWhite = true;
    AimerIsRed = false;
    Recolour(Bai, eng::Color::White(), 0.2f, colourTweens_);
}

void UIManager::SanDanAimerToRed() {
    Show(SanDanNoAimer, true);
    if (AimerIsRed) return;
    AimerIsRed = true;
    AimerIsWhite = false;
    Recolour(SanDanBai, eng::Color::Red(), 0.4f, colourTweens_);
}

void UIManager::SanDanAimerToWhite() {
    Show(SanDanNoAimer, true);
    if (AimerIsWhite) return;
    AimerIsWhite = true;
    AimerIsRed = false;
    Recolour(SanDanBai, eng::Color::White(), 0.4f, colourTweens_);
}

// ------------------------------------------------------------------ operations

void UIManager::SetAimerColor(bool onTarget, bool isReload) {
    // Hides the sight that SetAimTaiQiShow put up, before choosing which of the other sights
    // belongs to the weapon.
    Show(AimerTaiQi, false);
    const std::string kind = WeaponKind();
    if (kind == kSniper) {
        Show(SanDanNoAimer, false);
        Show(NoAimer, false);
        return;
    }
    const bool aa12 = Gun() == 45 && !isAutoFire;
    if (onTarget) {
        if (kind == kShotgun) {
            SanDanAimerToRed();
            Show(NoAimer, false);
        } else {
            AimerToRed();
        }
        return;
    }
    if (kind == kShotgun) {
        SanDanAimerToWhite();
        // Other shotguns go back to rest inside SetSanDanAimerScale. Gun 45 stops at 86 there, so
        // its way from 86 to 36 has to start here.
        if (!aa12) return;
        // sanDanReturnMade allows one return per kick; a repeated call would otherwise kill the
        // move and start its easing over. During a reload the return waits for AimIsShake to clear
        // and is quicker, 0.1 instead of 0.5 seconds.
        if (isReload) {
            if (!AimIsShake && !sanDanReturnMade) {
                sanDanReturnMade = true;
                ReturnArms(0.1f, true);
            }
        } else if (!sanDanReturnMade) {
            sanDanReturnMade = true;
            ReturnArms(0.5f, true);
        }
        return;
    }
    AimerToWhite();
    if (isReload) {
        if (AimIsShake) return;
        if (!aa12) {
            // Arms already at rest need no move.
            bool rest = true;
            if (NoAimer && NoAimer->childCount() >= 4)
                for (size_t i = 0; i < 4; ++i)
                    rest = rest && eng::math::Approximately(NoAimer->child(i)->transform()->localPosition(),
                                                            kArmRest[i]);
            if (!rest) ReturnArms(0.1f, false);
        } else if (!sanDanReturnMade) {
            sanDanReturnMade = true;
            ReturnArms(0.1f, true);
        }
        return;
    }
    // With isAutoFire set the arms stay spread until AimIsTaiQi is set as well.
    if (isAutoFire && !AimIsTaiQi) return;
    // SetAimerScale clears this flag, so each shot earns one slow return, however often the colour
    // is set afterwards.
    if (!returnMade) {
        returnMade = true;
        ReturnArms(0.5f, false);
    }
}

// Plays a kick in two moves: out to 56, then in to the settling point. A pistol takes 0.1 and then
// 0.4 seconds to reach 40, other guns 0.05 and 0.05 to reach 52. The second move has no callback,
// so AimIsShake stays true until a ReturnArms move on these arms ends.
void UIManager::SetAimerScale() {
    // Allows SetAimerColor to start a new return after this shot.
    returnMade = false;
    AimerToRed();
    AimIsShake = true;
    const bool pistol = Gun() >= 1 && Gun() <= 5 && !isAutoFire;
    eng::Handle<UIManager> self(this);
    MoveArms(NoAimer.get(), kArmKick, pistol ? 0.1f : 0.05f,
             static_cast<int>(pistol ? eng::Ease::OutBack : eng::Ease::OutSine), [self, pistol] {
                 UIManager* ui = self.get();
                 if (!ui) return;
                 if (pistol)
                     ui->MoveArms(ui->NoAimer.get(), kArmPistol, 0.4f, static_cast<int>(eng::Ease::InOutCirc),
                                  nullptr);
                 else
                     ui->MoveArms(ui->NoAimer.get(), kArmRifle, 0.05f, static_cast<int>(eng::Ease::OutSine),
                                  nullptr);
             });
}

// Kicks the corners to 96 in 0.05 seconds. Most guns then ease back to 36 over 0.7 seconds, while
// gun 45 draws in to 86 within 0.05 and waits there for SetAimerColor. Both ways clear AimIsShake
// at the end.
void UIManager::SetSanDanAimerScale() {
    sanDanReturnMade = false;
    AimIsShake = true;
    Show(NoAimer, false);
    eng::Handle<UIManager> self(this);
    MoveArms(SanDanNoAimer.get(), kCornerKick, 0.05f, static_cast<int>(eng::Ease::OutElastic), [self] {
        UIManager* ui = self.get();
        if (!ui) return;
        auto clear = [self] {
            if (UIManager* u = self.get()) u->AimIsShake = false;
        };
        // The gun is read when the kick ends, not when the shot is fired.
        if (Gun() != 45)
            ui->MoveArms(ui->SanDanNoAimer.get(), kCornerRest, 0.7f, static_cast<int>(eng::Ease::OutCubic),
                         clear);
        else
            ui->MoveArms(ui->SanDanNoAimer.get(), kCornerAA12, 0.05f, static_cast<int>(eng::Ease::OutCubic),
                         clear);
    });
}

// A shot uses the common kick. Without one the plain sight is only shown; its colour and arm
// positions stay as they are.
void UIManager::SetAimerForRPG(bool fired) {
    if (fired) {
        SetAimerScale();
        return;
    }
    Show(AimerTaiQi, false);
    Show(NoAimer, true);
}

// The overlay and the lifted sight trade places, so opening one closes the other.
void UIManager::SetJvJiAim(bool open) {
    Show(AimerTaiQi, !open);
    Show(JvJiAim, open);
}

// Only visibility changes here: the colour flags and any running arm moves carry on, which is why
// the colour methods show their sight again before testing the flags.
void UIManager::SetAimTaiQiShow() {
    Show(SanDanNoAimer, false);
    Show(NoAimer, false);
    Show(AimerTaiQi, true);
}
