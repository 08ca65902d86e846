// The HUD's skills: super gun and shield (a rewarded video each, free on their lesson
// levels 10 and 20), the pet wolf (free after three sign-in days, then a 300-second
// cooldown carried by the save record), the special pet's toggle, the attention pulses
// of ready panels, and the gates at battle start (minimum gun level, the lessons).
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "battle/PetWolfMagic.h"
#include "battle/UIManager.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/scene3d/Material.h"
#include "engine/scene3d/Renderer.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "foundation/AudioType.h"
#include "foundation/ComAudio.h"
#include "foundation/ComEventCenter.h"
#include "foundation/ComPanelType.h"
#include "foundation/GameManager.h"
#include "foundation/GetAssetData.h"
#include "foundation/LanguageManager.h"
#include "foundation/LoadSceneManager.h"
#include "foundation/PanelManager.h"
#include "foundation/SaveDataCom.h"
#include "foundation/UIEventListener.h"
#include "services/AnalyticsRecords.h"
#include "services/AppLogManager.h"
#include "services/Example.h"

namespace {

constexpr double kPetCd = 300;   // seconds between two summons
constexpr float kPetAlive = 25;  // seconds a summoned pet fights
// PetUseCdTicks is saved in ticks, so a tick difference is divided by this to get seconds:
// 50,000,000 ticks are 5 seconds.
constexpr int64_t kTicksPerSecond = 10'000'000;

// An empty handle is skipped, so a scene that lacks one of these objects still runs the rest of
// the setup.
void Show(const eng::Handle<eng::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}
template <class G>
void ShowOf(const eng::Handle<G>& g, bool on) {
    if (g) g->gameObject()->SetActive(on);
}
// This also switches the object on, even if it was hidden before. The order takes effect just
// where the object has its own Canvas, because overrideSorting belongs to that component.
void SortOrder(const eng::Handle<eng::GameObject>& go, int order) {
    if (!go) return;
    go->SetActive(true);
    if (auto* c = go->GetComponent<eng::Canvas>()) {
        c->overrideSorting = true;
        c->sortingOrder = order;
    }
}
bool Chinese() { return LanguageManager::isChineseVersion; }
// Level 0 and endless mode (isWuJin) are not campaign battles. With no GameManager the mode counts
// as not endless, so the level alone decides.
bool Campaign() {
    GameManager* gm = GameManager::Instance();
    return SaveDataCom::Instance().NowLevel != 0 && !(gm && gm->isWuJin);
}
int64_t NowTicks() { return eng::DateTime::Now().Ticks(); }

}  // namespace

// Fractions are cut off and negative times become zero: 299.6 gives "04:59" and -3 gives "00:00".
std::string UIManager::FormatCd(double seconds) {
    const long s = std::max(0L, static_cast<long>(std::floor(seconds)));
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02ld:%02ld", s / 60, s % 60);
    return buf;
}

// Reports that an ad button was offered, not that it was pressed. The position text depends on
// both the skill and the mode, which gives four cases, and code_id keeps its default when there is
// no Example instance.
void UIManager::SendAdButtonRecord(bool superGun) {
    GameManager* gm = GameManager::Instance();
    const bool endless = gm && gm->isWuJin;
    fen::gt_ad_button_show r;
    r.ad_type = "激励视频";
    r.ad_position = superGun ? (endless ? "无尽使用超级枪" : "关卡使用超级枪")
                             : (endless ? "无尽使用防护盾" : "关卡使用防护盾");
    r.ad_position_type = "解锁物品";
    if (fen::Example* ex = fen::Example::Instance()) r.code_id = ex->currentid;
    fen::AppLogManager::Instance().CallAppLog(r);
}

// ------------------------------------------------------------------ battle start

void UIManager::SkillStart() {
    SaveDataCom& save = SaveDataCom::Instance();
    GameManager* gm = GameManager::Instance();
    // The callbacks hold a handle instead of a bare pointer and test it when they run, since the
    // UI may be gone by then.
    eng::Handle<UIManager> self(this);
    if (Btn_UseDefense)
        UIEventListener::Get(Btn_UseDefense.get())->OnClick.Add(this, [self](eng::GameObject*) {
            if (UIManager* ui = self.get()) ui->Defense();
        });
    if (gm && gm->isHasPet) {
        // Writes the save itself: three sign-in days unlock the wolf, and zero ticks mean no
        // summon is on record, so the code below goes straight to the ready view.
        save.SignPetWolfDay = 3;
        save.PetUseCdTicks = 0;
    }
    // The pet.
    if (save.XinShouLevel == 1 && save.NowLevel >= 1) {
        Show(PetPanel, true);
        if (save.SignPetWolfDay < 3) {
            PetJiShi = false;
            Show(PetBtn, false);
            ShowOf(PetCd, false);
            ShowOf(PetSlide, false);
            ShowOf(PetLock, true);
        } else {
            PetJiShi = true;
            ShowOf(PetCd, false);
            ShowOf(PetSlide, false);
            ShowOf(PetLock, false);
            // Seconds left = 300 minus the time since the summon. A summon 100 seconds ago gives
            // -100 + 300 = 200. One from 400 seconds ago gives -100, which also enters the cooling
            // view below, and SkillUpdate then turns it into the ready state because the time left
            // is not above zero.
            m_pet_cd_time = static_cast<double>(save.PetUseCdTicks - NowTicks()) / kTicksPerSecond + kPetCd;
            if (save.PetUseCdTicks != 0 && m_pet_cd_time < kPetCd) {
                isPet = false;
                Show(PetBtn, false);
                PetCdView(m_pet_cd_time);
            } else {
                PetReadyView();
            }
        }
    } else {
        PetJiShi = false;
        Show(PetPanel, false);
    }
    // The special pet.
    if (save.XinShouLevel == 1 && save.SpPetLavaNound != 0) {
        Show(SpPetPanel, true);
        // Exactly one of the two buttons is visible: the call button while the saved state is 0,
        // the send-back button otherwise.
        Show(SpPetBtn, save.SpPetUseState == 0);
        Show(SpPetBackBtn, save.SpPetUseState != 0);
    } else if (save.HaveComputeEnterGame) {
        Show(SpPetPanel, false);
    }
    // The level gates of campaign battles; a level without a row has none.
    if (Campaign()) {
        const GameLevelData* row = nullptr;
        if (GetAssetData* data = GetAssetData::Instance(); data && data->gameLevelPool)
            for (const GameLevelData& r : data->gameLevelPool->gameLevelDatas)
                if (r.game_level == save.NowLevel) {
                    row = &r;
                    break;
                }
        if (!row) {
            eng::Log::Warning("UIManager: no level row for level " + std::to_string(save.NowLevel) +
                              "; no minimum-level gate");
        } else if (save.SelectGun < row->minlevel) {
            OpenPanel(static_cast<int>(ComPanelType::MinLevelPanel));
        } else if (save.NowLevel == 10) {
            // A lesson arranges the mask, the panels and the finger itself, so the method must
            // return here or the code below would hide them again.
            jiligunTeach();
            return;
        } else if (save.NowLevel == 20) {
            ShieldTeach();
            return;
        }
    }
    Show(MaskImage, false);
    // The skills appear one level after their lesson: the gun from 11, the shield from 21. The
    // test uses NowLevel alone, so it holds in endless mode too. The JiShi flags set here start
    // the pulse timers in SkillUpdate.
    if (save.NowLevel >= 11) {
        Show(Finger, false);
        SortOrder(JiLiPanel, 0);
        JiLiJiShi = true;
        SendAdButtonRecord(true);
        if (save.NowLevel >= 21) {
            DefenseJiShi = true;
            SortOrder(DefensePanel, 0);
            SendAdButtonRecord(false);
        } else {
            DefenseJiShi = false;
            Show(DefensePanel, false);
        }
    } else {
        Show(JiLiPanel, false);
        Show(DefensePanel, false);
        Show(Finger, false);
    }
    // The dragon's warning in the game's language.
    Show(DragonTip_zh, Chinese());
    Show(DragonTip_en, !Chinese());
    // Bonus levels assemble a gun instead of offering skills.
    if (gm && gm->isComposeGun) {
        Show(ComposeGunPanel, true);
        if (ComposeGunPanel) {
            // The gun changes with each block of ten levels: level 15 gives 14 / 10 = 1, odd, so
            // "dg"; level 25 gives 24 / 10 = 2, even, so "ak".
            const bool dg = ((save.NowLevel - 1) / 10) % 2 == 1;
            if (eng::GameObject* b = ComposeGunPanel->Find("BG/dg")) b->SetActive(dg);
            if (eng::GameObject* b = ComposeGunPanel->Find("BG/ak")) b->SetActive(!dg);
        }
        Show(PetPanel, false);
        Show(DefensePanel, false);
        Show(JiLiPanel, false);
        Show(SpPetPanel, false);
    }
}

// ------------------------------------------------------------------ super gun

void UIManager::JiLiBtnClick() {
    if (Campaign() && SaveDataCom::Instance().NowLevel == 10) {
        // The lesson froze the game with time scale 0. It must run again before JiLiCallback,
        // whose tweens, unlike the lesson's, do not ask for SetUpdate(true).
        eng::Time::set_timeScale(1);
        Show(MaskImage, false);
        lessonLevel = 0;
        JiLiCallback();
        return;
    }
    if (GameManager* gm = GameManager::Instance()) {
        gm->WhitchAd = 13;
        gm->ShowAdVideo(13);
    }
}

// Runs one full round of the super gun: active while the slide drains, then the panel stays away
// for 15 seconds, then it returns as a new offer. With the 1-second delay the active time is 16
// seconds, or 26 on level 10.
void UIManager::JiLiCallback() {
    eng::Log::Error("123123");
    isClickJiLi = true;
    isAutoFire = true;
    ShowOf(JiLiSlide, true);
    Show(JiLiBtn, false);
    if (!JiLiSlide) return;
    const float span = SaveDataCom::Instance().NowLevel == 10 ? 25.0f : 15.0f;
    eng::Handle<UIManager> self(this);
    eng::tween::Fill(JiLiSlide.get(), 0, span).SetEase(eng::Ease::Linear).SetDelay(1).OnComplete([self] {
        UIManager* ui = self.get();
        if (!ui) return;
        ui->isClickJiLi = false;
        ui->isAutoFire = false;
        // The slide is filled again while it is being put away, so the next round starts from
        // full.
        if (ui->JiLiSlide) ui->JiLiSlide->set_fillAmount(1);
        ShowOf(ui->JiLiSlide, false);
        // The button is switched on inside the panel that the next line hides, so both come back
        // together when the wait is over.
        Show(ui->JiLiBtn, true);
        Show(ui->JiLiPanel, false);
        ui->JiLiGunTemp = 0;
        // This tween serves as a timer: JiLiGunTemp climbs from 0 to 1 in 15 seconds, which puts
        // it at 0.2 after 3 seconds.
        eng::tween::To([self] { return self ? self->JiLiGunTemp : 0.0f; },
                       [self](float v) {
                           if (UIManager* u = self.get()) u->JiLiGunTemp = v;
                       },
                       1, 15)
            .SetTarget(ui)
            .OnComplete([self] {
                UIManager* u = self.get();
                if (!u) return;
                Show(u->JiLiPanel, true);
                u->JiLiGunTemp = 0;
                // The panel's return is a fresh offer of the video, so it is reported again.
                u->SendAdButtonRecord(true);
            });
    });
}

// ------------------------------------------------------------------ shield

void UIManager::Defense() {
    if (Campaign() && SaveDataCom::Instance().NowLevel == 20) {
        eng::Time::set_timeScale(1);
        Show(MaskImage, false);
        lessonLevel = 0;
        DefenseCallback();
        return;
    }
    if (GameManager* gm = GameManager::Instance()) {
        gm->WhitchAd = 12;
        gm->ShowAdVideo(12);
    }
}

// Follows the same round as the super gun, active time and then 15 seconds without the panel, and
// also recolours the shield as its time runs out.
void UIManager::DefenseCallback() {
    isDefense = true;
    Show(DefenseObj, true);
    Show(Btn_UseDefense, false);
    ShowOf(DefenseSlide, true);
    const float span = SaveDataCom::Instance().NowLevel == 20 ? 25.0f : 15.0f;
    eng::Handle<UIManager> self(this);
    // Blends by the slide's fill: 1 gives the start colour, 0 the end colour, and at 0.5 red is
    // about 0.453 and green about 0.157. The colour goes to the shared material, so other
    // renderers using that material change with it.
    auto tint = [self] {
        UIManager* ui = self.get();
        if (!ui || !ui->DefenseObj || !ui->DefenseSlide) return;
        const float f = ui->DefenseSlide->fillAmount();
        const eng::Color end{0.47058824f, 0, 0, 1}, start{0.43529412f, 0.3137255f, 0.20392157f, 1};
        const eng::Color c{end.r + (start.r - end.r) * f, end.g + (start.g - end.g) * f,
                           end.b + (start.b - end.b) * f, 1};
        if (auto* r = ui->DefenseObj->GetComponentInChildren<eng::MeshRenderer>(true))
            if (r->sharedMaterial()) r->sharedMaterial()->SetColor("_HighlightColor", c);
    };
    // Shared by the slide tween and the timed fallback, so the shield ends the same way with or
    // without a slide.
    auto done = [self] {
        UIManager* ui = self.get();
        if (!ui) return;
        Show(ui->DefenseObj, false);
        ui->isDefense = false;
        if (ui->DefenseSlide) ui->DefenseSlide->set_fillAmount(1);
        Show(ui->Btn_UseDefense, true);
        ShowOf(ui->DefenseSlide, false);
        Show(ui->DefensePanel, false);
        ui->DefenseTemp = 0;
        eng::tween::To([self] { return self ? self->DefenseTemp : 0.0f; },
                       [self](float v) {
                           if (UIManager* u = self.get()) u->DefenseTemp = v;
                       },
                       1, 15)
            .SetTarget(ui)
            .OnComplete([self] {
                UIManager* u = self.get();
                if (!u) return;
                Show(u->DefensePanel, true);
                u->DefenseTemp = 0;
                u->SendAdButtonRecord(false);
            });
    };
    if (!DefenseSlide) {
        // Without its slide the shield still runs its time.
        Invoke(done, 1 + span);
        return;
    }
    DefenseSlide->set_fillAmount(1);
    // Gives the shield its start colour at once instead of waiting for the tween's first update.
    tint();
    eng::tween::Fill(DefenseSlide.get(), 0, span)
        .SetEase(eng::Ease::Linear)
        .SetDelay(1)
        .OnUpdate(tint)
        .OnComplete(done);
}

// ------------------------------------------------------------------ pets

void UIManager::PetReadyView() {
    isPet = false;
    ShowOf(PetSlide, false);
    Show(PetBtn, true);
    isPetCD = false;
    ShowOf(PetCd, false);
}

// Used when a battle starts during a cooldown and when a summoned pet's time ends. The flag is set
// before the image is tested, so the countdown in SkillUpdate runs even without a PetCd image.
void UIManager::PetCdView(double seconds) {
    isPetCD = true;
    ShowOf(PetCd, true);
    if (PetCDText) PetCDText->set_text(FormatCd(seconds));
    if (!PetCd) return;
    // The old fill tween has to go first, or two tweens would drive the same image.
    petCdFill_.Kill();
    // With 200 seconds left the image starts at 200 / 300, about 0.67, and empties in those 200
    // seconds, in step with the text.
    PetCd->set_fillAmount(static_cast<float>(seconds / kPetCd));
    petCdFill_ = eng::tween::Fill(PetCd.get(), 0, static_cast<float>(seconds)).SetEase(eng::Ease::Linear);
}

void UIManager::PetBtnClick() { PetCallback(); }

// The save gets the summon time now, so a later battle counts the 300 seconds from the summon. In
// this battle the countdown starts when the slide is empty, 1 + 25 = 26 seconds later, because
// isPetCD is not set before PetCdView.
void UIManager::PetCallback() {
    battle::SummonPet();
    isPet = true;
    SaveDataCom::Instance().PetUseCdTicks = NowTicks();
    Show(PetBtn, false);
    ShowOf(PetSlide, true);
    m_pet_cd_time = kPetCd;
    if (!PetSlide) return;
    PetSlide->set_fillAmount(1);
    eng::Handle<UIManager> self(this);
    eng::tween::Fill(PetSlide.get(), 0, kPetAlive).SetEase(eng::Ease::Linear).SetDelay(1).OnComplete([self] {
        UIManager* ui = self.get();
        if (!ui) return;
        ui->isPet = false;
        ShowOf(ui->PetSlide, false);
        ui->PetCdView(ui->m_pet_cd_time);
    });
}

void UIManager::PetCdClick() {
    ComEventCenter::Broadcast(ComEventTypeEnum::ShowTips, LoadSceneManager::SummonNoFreeTimes());
}

void UIManager::PetLockClick() {
    ComEventCenter::Broadcast(ComEventTypeEnum::ShowTips, LoadSceneManager::SummonLock());
}

// Both toggle buttons swap themselves and end in the same SummonSpPet call. Which button was
// pressed is not passed on.
void UIManager::SpPetBtnClick() {
    if (ComAudio* audio = ComAudio::instance()) audio->PlaySound(AudioType::PetWhistle);
    Show(SpPetBtn, false);
    Show(SpPetBackBtn, true);
    SpPetCallback();
}

void UIManager::SpPetBackBtnClick() {
    if (ComAudio* audio = ComAudio::instance()) audio->PlaySound(AudioType::PetWhistle);
    Show(SpPetBtn, true);
    Show(SpPetBackBtn, false);
    SpPetCallback();
}

void UIManager::SpPetCallback() { battle::SummonSpPet(); }

// Hides all four skill panels, not just the super gun's. Timer flags and running tweens are left
// alone.
void UIManager::HideJiLiBtn() {
    Show(JiLiPanel, false);
    Show(DefensePanel, false);
    Show(PetPanel, false);
    Show(SpPetPanel, false);
}

// ------------------------------------------------------------------ per frame

void UIManager::Pulse(eng::GameObject* panel) {
    if (!panel) return;
    ++pulses;
    eng::Transform* t = panel->transform();
    eng::Vec3 s = t->localScale();
    eng::tween::Scale(t, eng::Vec3{s.x + 0.2f, s.y + 0.2f, s.z + 0.2f}, 0.2f)
        .SetEase(eng::Ease::Linear)
        .OnComplete([t] {
            eng::tween::Scale(t, eng::Vec3{1, 1, 1}, 0.2f).SetEase(eng::Ease::Linear);
        });
}

// Runs the pulse timers and the wolf's countdown. The wolf pulses just while it is unlocked, not
// summoned and not cooling down.
void UIManager::SkillUpdate() {
    const float dt = eng::Time::deltaTime();
    if (JiLiJiShi) {
        JiLiTime += dt;
        if (JiLiTime >= JiLiTimer) {
            JiLiTime = 0;
            Pulse(JiLiPanel.get());
        }
    }
    if (DefenseJiShi) {
        DefenseTime += dt;
        if (DefenseTime >= DefenseTimer) {
            // Restarting below zero makes the next wait 1.3 seconds longer than DefenseTimer.
            DefenseTime = -1.3f;
            Pulse(DefensePanel.get());
        }
    }
    if (PetJiShi && !isPet && !isPetCD) {
        PetTime += dt;
        if (PetTime >= PetTimer) {
            PetTime = 0;
            Pulse(PetPanel.get());
        }
    }
    if (PetJiShi && isPetCD) {
        // The counted time ends the cooldown, not the fill tween, so the button returns even if
        // there is no image to animate.
        if (m_pet_cd_time <= 0) {
            isPet = false;
            if (PetSlide) PetSlide->set_fillAmount(1);
            Show(PetBtn, true);
            isPetCD = false;
            ShowOf(PetCd, false);
        } else {
            pet_cd_time += dt;
            // The time left drops in whole seconds so that the text changes once a second. What
            // the frame ran over is dropped: at 1.02 the 0.02 is not carried into the next second.
            if (pet_cd_time > 1) {
                m_pet_cd_time -= 1;
                if (PetCDText) PetCDText->set_text(FormatCd(m_pet_cd_time));
                pet_cd_time = 0;
            }
        }
    }
}

// ------------------------------------------------------------------ lessons

void UIManager::HandLoop(bool lift) {
    if (!Finger) return;
    eng::Transform* t = Finger->transform();
    const bool ten = lessonLevel == 10;
    const eng::Vec3 up = ten ? eng::Vec3{344.3f, 35.3f, 0} : eng::Vec3{344.3f, 339, 0};
    const eng::Vec3 down = ten ? eng::Vec3{418, 132, 0} : eng::Vec3{425, 416, 0};
    if (auto* img = Finger->GetComponent<eng::Image>())
        img->sprite = eng::Resources::Load<eng::Sprite>(lift ? "01" : "02");
    eng::Handle<UIManager> self(this);
    // Scale and move both take half a second, so the hand arrives as it reaches full size.
    // SetUpdate(true) keeps them going while the lesson holds the time scale at 0.
    eng::tween::Scale(t, lift ? 1.0f : 0.8f, 0.5f).SetEase(eng::Ease::Linear).SetUpdate(true);
    handTween_ = eng::tween::MoveLocal(t, lift ? up : down, 0.5f)
                     .SetEase(lift ? eng::Ease::Linear : eng::Ease::OutQuart)
                     .SetUpdate(true)
                     .OnComplete([self, lift] {
                         if (UIManager* ui = self.get()) ui->HandLoop(!lift);
                     });
}

namespace {
// Swings without end between the current scale and 0.65, 0.4 seconds each way. The handle goes
// back through the reference, so the owner can stop it.
void Breathe(eng::Handle<eng::GameObject> tip, eng::TweenHandle& tween) {
    if (!tip) return;
    tween = eng::tween::Scale(tip->transform(), 0.65f, 0.4f)
                .SetEase(eng::Ease::Linear)
                .SetLoops(-1, eng::LoopType::Yoyo)
                .SetUpdate(true);
}
void SetTip(const eng::Handle<eng::GameObject>& tip, const std::string& text) {
    if (!tip) return;
    if (auto* t = tip->GetComponentInChildren<eng::Text>(true)) t->set_text(text);
    tip->SetActive(true);
}
}  // namespace

// Sorting makes the lesson: the mask at 2 covers the HUD and the gun panel at 3 lies above it. The
// "ad" mark is hidden because this use costs no video. JiLiBtnClick lets time run again.
void UIManager::jiligunTeach() {
    lessonLevel = 10;
    Show(DefensePanel, false);
    SortOrder(MaskImage, 2);
    SortOrder(JiLiPanel, 3);
    if (JiLiPanel)
        if (eng::GameObject* ad = JiLiPanel->Find("ad")) ad->SetActive(false);
    Show(Finger, true);
    SetTip(TipText, Chinese() ? "点击激活超级枪" : "Click to activate a powerful gun");
    Breathe(TipText, tipTween_);
    HandLoop(true);
    eng::Time::set_timeScale(0);
}

// Works like the gun lesson, but the gun panel gets order 1 and so lies under the mask, while the
// shield panel at 3 stays above it. Defense ends the freeze.
void UIManager::ShieldTeach() {
    lessonLevel = 20;
    SortOrder(MaskImage, 2);
    SortOrder(JiLiPanel, 1);
    SortOrder(DefensePanel, 3);
    if (DefensePanel)
        if (eng::GameObject* ad = DefensePanel->Find("ad")) ad->SetActive(false);
    if (Finger) {
        Finger->transform()->set_localPosition({424, 337, -50});
        Finger->SetActive(true);
    }
    SetTip(TipText, Chinese() ? "点击激活防护罩" : "Click to activate the invincible shield");
    if (TipText)
        if (auto* rt = eng::ui::RectOf(TipText.get())) rt->set_anchoredPosition({0, 200});
    Breathe(TipText, tipTween_);
    HandLoop(true);
    eng::Time::set_timeScale(0);
}
