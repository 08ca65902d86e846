/*
 * Runs the battle HUD from set-up to teardown: it wires buttons and events, shows health and
 * ammunition, opens the pause and result panels and plays the damage flash. Awake publishes the
 * instance, then Start clears the pools and the panel stack, binds the taps and draws the first
 * health value. After that, control arrives through taps, registered events, direct calls and
 * Update, which drives the crosshair and the skills. Health itself lives in GameManager and the
 * vibration switch in SaveDataCom; the HUD changes them there and keeps no copy.
 */
#include "battle/UIManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "battle/BattleHudParts.h"
#include "battle/PetWolfMagic.h"
#include "battle/Sniper.h"
#include "battle/SpawnManager.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene3d/Material.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "foundation/AudioType.h"
#include "foundation/ComAudio.h"
#include "foundation/ComEventCenter.h"
#include "foundation/ComPanelType.h"
#include "foundation/CompoundInterfaceObjectPool.h"
#include "foundation/GameManager.h"
#include "foundation/PanelManager.h"
#include "foundation/SaveDataCom.h"
#include "services/AppLogManager.h"
#include "services/LogServerManager.h"

namespace {

void Play(AudioType t) {
    if (ComAudio* audio = ComAudio::instance()) audio->PlaySound(t);
}

// An unset handle is skipped, so a scene may leave out objects the HUD would toggle.
void Show(const eng::Handle<eng::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}

// Each overlay gets one fade tween, kept after it completes and restarted by every blow.
void FlashOverlay(eng::Image* img, eng::TweenHandle& tween, float seconds, eng::Color color) {
    if (!img) return;
    // The caller's alpha is dropped: every flash starts at 0.8. This must come before the restart,
    // so that the fade begins from the new colour.
    img->set_color({color.r, color.g, color.b, 0.8f});
    // `seconds` counts only when the tween is first made; changing flash_Speed after the first
    // flash has no effect on that overlay.
    if (!tween) tween = eng::tween::Fade(img, 0, seconds).SetAutoKill(false);
    tween.Restart();
}

}  // namespace

// ------------------------------------------------------------------ damage flash

void PlayerDamageAnim::PlayDamagedEffect(eng::Color color) {
    ++played;
    eng::Image* first = damage_Image ? damage_Image.get() : gameObject()->GetComponent<eng::Image>();
    FlashOverlay(first, tw, flash_Speed, color);
    FlashOverlay(damage_Image2.get(), tw2, flash_Speed2, color);
}

// Tweens made with SetAutoKill(false) don't end by themselves, so they are killed along with the
// component that holds them.
void PlayerDamageAnim::OnDestroy() {
    tw.Kill();
    tw2.Kill();
}

// ------------------------------------------------------------------ set-up

void UIManager::Awake() {
    eng::Single<UIManager>::Set(this);
    // The callback looks the HUD up on each call instead of capturing `this`, so after the battle
    // it yields null and not a pointer into a destroyed object.
    PanelManager::BattlePanelList = []() -> const PanelManager::TemplateList* {
        UIManager* ui = UIManager::GetInstance();
        return ui ? &ui->PanelList : nullptr;
    };
}

// The event registrations hold `this`, so they go before the instance is released.
void UIManager::OnDestroy() {
    events_.RemoveAll();
    for (auto& t : colourTweens_) t.Kill();
    eng::Single<UIManager>::Release(this);
}

void UIManager::Start() {
    SaveDataCom& save = SaveDataCom::Instance();
    // The fifth crosshair segment has no holder in the "C" presentation.
    const bool fifth = fen::AppLogManager::Instance().GunAbcVersion != "C";
    // The segment's parent is switched, not the segment itself, so the whole holder appears or
    // disappears. A segment without a parent is left as it is.
    for (auto* seg : {&Bai[4], &SanDanBai[4]})
        if (*seg && (*seg)->transform()->parent())
            (*seg)->transform()->parent()->gameObject()->SetActive(fifth);
    if (save.HaveComputeEnterGame && !EndlessTimeObj) EndlessTimeObj = battle::HudChild(this, "EndlessTime");
    if (!ComposeGunPanel) ComposeGunPanel = battle::HudChild(this, "GunCompose");
    MonoSingleton<CompoundInterface::ObjectPool>::Instance()->ClearAll();
    if (ComAudio* audio = ComAudio::instance()) audio->effects.clear();
    if (liuguang) liuguang->SetFloat("_OpenLine", 0);
    // The stack starts empty in every battle (the last scene's panels are gone).
    MonoSingleton<PanelManager>::Instance()->ClearAll();
    // Taps hold a handle and resolve it when they fire; a tap that comes after the HUD is
    // destroyed does nothing.
    eng::Handle<UIManager> self(this);
    auto bind = [self](eng::GameObject* go, void (UIManager::*fn)()) {
        battle::OnTap(go, [self, fn] {
            if (UIManager* ui = self.get()) (ui->*fn)();
        });
    };
    bind(ReloadBullet.get(), &UIManager::ClickReloadBullet);
    bind(ShakeButtonOpen.get(), &UIManager::SetShakeOpen);
    bind(ShakeButtonStop.get(), &UIManager::SetShakeStop);
    bind(GamePause.get(), &UIManager::PauseGame);
    bind(JiLiBtn.get(), &UIManager::JiLiBtnClick);
    bind(PetBtn.get(), &UIManager::PetBtnClick);
    if (PetCd) bind(PetCd->gameObject(), &UIManager::PetCdClick);
    if (PetLock) bind(PetLock->gameObject(), &UIManager::PetLockClick);
    if (save.HaveComputeEnterGame) {
        bind(SpPetBtn.get(), &UIManager::SpPetBtnClick);
        bind(SpPetBackBtn.get(), &UIManager::SpPetBackBtnClick);
    }
    AddtLianShaPos();
    if (save.HaveComputeEnterGame) ShowOilDrum();
    events_.Add(ComEventTypeEnum::FreshPlayerHP, this, &UIManager::FreshPlayerHP);
    events_.Add(ComEventTypeEnum::DefenseAdCallBack, this, &UIManager::DefenseCallback);
    events_.Add(ComEventTypeEnum::JiLiGunAdCallBack, this, &UIManager::JiLiCallback);
    events_.Add(ComEventTypeEnum::PetAdCallBack, this, &UIManager::PetCallback);
    // At level 0 both vibration buttons stay as the scene set them. Otherwise exactly one is
    // shown: the "open" button while vibration is muted, the "stop" button while it is on.
    if (save.NowLevel != 0) {
        Show(ShakeButtonOpen, save.MuteVibrate);
        Show(ShakeButtonStop, !save.MuteVibrate);
    }
    FreshPlayerHP();
    WirePets();
    SkillStart();
}

// The weapon controller summons the wolves of the scene and knows their home points.
void UIManager::WirePets() {
    Sniper* s = Player ? Player->GetComponent<Sniper>() : nullptr;
    if (!s) return;
    // Each of the three references is filled only when it is still unset, so one assigned in the
    // scene wins over the search.
    if (!s->PetWolfWay) s->PetWolfWay = Player->Find("PetWolfWay");
    if (!s->PetWolfObj)
        if (PetWolfMagic* p = battle::FindPet(PetWolfMagic::PetWolfMagicType::NormalSigned))
            s->PetWolfObj = p->gameObject();
    if (!s->PetSpWolfObj)
        if (PetWolfMagic* p = battle::FindPet(PetWolfMagic::PetWolfMagicType::SpStore))
            s->PetSpWolfObj = p->gameObject();
}

void UIManager::Update() {
    if (eng::Input::GetKeyDown("B")) ShowBaoTou();
    // Shaking takes priority over the raised-gun view, which is also held back during auto fire
    // and for the rocket launcher. An empty kind, as when there is no Sniper, counts as not being
    // the rocket launcher.
    if (AimIsTaiQi) {
        if (AimIsShake)
            SetAimerColor(false, false);
        else if (!isAutoFire && WeaponKind() != "火箭筒")
            SetAimTaiQiShow();
    }
    SkillUpdate();
}

// ------------------------------------------------------------------ health

void UIManager::SetPlayerBlood(float damage) {
    // The hit sound comes before the health check, so it plays even when the player is already
    // dead or there is no GameManager.
    Play(eng::Random::Range(0, 2) == 0 ? AudioType::PlayerHit1 : AudioType::PlayerHit2);
    GameManager* gm = GameManager::Instance();
    // Leaving at 0 health keeps the death steps below to a single run: with 10 health, a blow of
    // 15 opens the result panel, and the next blow stops here.
    if (!gm || gm->PlayerHp() <= 0) return;
    gm->set_PlayerHp(gm->PlayerHp() - damage);
    if (gm->PlayerHp() > 0) return;
    Play(AudioType::Fail);
    // This also plays the click sound, right after the fail sound.
    ClickSettleMentPanel();
    fen::LogServerManager::Instance().LogMissionPassEvent(std::to_string(SaveDataCom::Instance().NowLevel),
                                                          0);
}

// Redraws the bar and the number from GameManager's value; it runs once in Start and then on each
// FreshPlayerHP event. The bar takes 100 as full, so 75 health fills 0.75 of it. Without a
// GameManager both show 0.
void UIManager::FreshPlayerHP() {
    GameManager* gm = GameManager::Instance();
    const float hp = gm ? gm->PlayerHp() : 0;
    if (PlayerBlood) PlayerBlood->set_fillAmount(hp / 100.0f);
    if (PlayerBloodText) {
        char buf[32];
        // "%.7g" drops trailing zeros: 75 prints as "75" and 62.5 as "62.5".
        std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(hp));
        PlayerBloodText->set_text(buf);
    }
}

void UIManager::ClickSettleMentPanel() {
    Play(AudioType::Click);
    OpenPanel(static_cast<int>(ComPanelType::SettleMentPanel));
}

void UIManager::OpenPanel(int panelType) {
    MonoSingleton<PanelManager>::Instance()->PushPanel(static_cast<ComPanelType>(panelType), false);
}

void UIManager::PauseGame() {
    GameManager* gm = GameManager::Instance();
    // After a victory the pause button does nothing, so no pause panel is pushed over the end of
    // the battle.
    if (gm && gm->IsVictory) return;
    OpenPanel(static_cast<int>(ComPanelType::PausePanel));
}

// An injected weaponKind wins over the Sniper on Player; with neither, the text is empty.
std::string UIManager::WeaponKind() const {
    if (weaponKind) return weaponKind();
    Sniper* s = Player ? Player->GetComponent<Sniper>() : nullptr;
    return s ? s->CurrentWeapenType : std::string();
}

// An injected manualReload replaces the Sniper's reload. The log entry is sent in either case,
// even when there is no weapon to reload, and isWuJin picks the endless variant.
void UIManager::ClickReloadBullet() {
    if (manualReload)
        manualReload();
    else if (Sniper* s = Player ? Player->GetComponent<Sniper>() : nullptr)
        s->ChangeBullet();
    GameManager* gm = GameManager::Instance();
    if (gm && gm->isWuJin)
        fen::LogServerManager::Instance().LogEndlessReload();
    else
        fen::LogServerManager::Instance().LogReload();
}

// Vibration is stored inverted, as MuteVibrate, so opening it writes false. The two buttons swap
// places to offer the opposite action next.
void UIManager::SetShakeOpen() {
    SaveDataCom::Instance().MuteVibrate = false;
    Play(AudioType::Click);
    Show(ShakeButtonOpen, false);
    Show(ShakeButtonStop, true);
    fen::LogServerManager::Instance().LogOpenGameVibrate();
}

void UIManager::SetShakeStop() {
    SaveDataCom::Instance().MuteVibrate = true;
    Play(AudioType::Click);
    Show(ShakeButtonOpen, true);
    Show(ShakeButtonStop, false);
    fen::LogServerManager::Instance().LogCloseGameVibrate();
}

bool UIManager::GetShake() const { return !SaveDataCom::Instance().MuteVibrate; }

void UIManager::SetCurrentBulletCount(int i) {
    if (CurrentBulletCount) CurrentBulletCount->set_text(std::to_string(i));
}

void UIManager::SetAllBulletCount(int i) {
    if (AllBulletCount) AllBulletCount->set_text("/" + std::to_string(i));
}

// Adds to the progress in spite of its name: two calls with 0.25 leave 0.5 more than before.
void UIManager::SetEnemyProgress(float p) { enemyProgress += p; }

// Barrels appear only outside endless mode, on level 2 and on multiples of 4, so levels 2, 4, 8
// and 12 have them and level 6 has none.
void UIManager::ShowOilDrum() {
    std::vector<size_t> candidates;
    for (size_t i = 0; i < OilDrumList.size(); ++i) candidates.push_back(i);
    GameManager* gm = GameManager::Instance();
    const int level = SaveDataCom::Instance().NowLevel;
    if ((gm && gm->isWuJin) || !(level % 4 == 0 || level == 2)) return;
    const int count = eng::Random::Range(2, 6);
    // A scene with fewer barrels than drawn shows what it has.
    for (int n = 0; n < count && !candidates.empty(); ++n) {
        const int last = std::max(0, static_cast<int>(candidates.size()) - 2);
        const size_t k = static_cast<size_t>(eng::Random::Range(0, last + 1));
        Show(OilDrumList[candidates[k]], true);
        // Removing the drawn index keeps the same barrel from being picked twice.
        candidates.erase(candidates.begin() + static_cast<long>(k));
    }
}

// `a` is passed along but doesn't change the flash, because each overlay sets its own starting
// alpha.
void UIManager::Flash(float r, float g, float b, float a) {
    if (!DamagePanel) return;
    if (auto* anim = DamagePanel->GetComponent<PlayerDamageAnim>()) anim->PlayDamagedEffect(r, g, b, a);
}
