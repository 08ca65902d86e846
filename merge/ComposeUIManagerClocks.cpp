// The merge HUD's counted widgets: the stamina display with its refill clock, the
// endless-mode lock and the piggy-bank gauge. Their truth is the saved moments; the
// displays are recounted from the wall clock at scene start and on focus.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "foundation/ComEventCenter.h"
#include "foundation/LanguageManager.h"
#include "foundation/LoadSceneManager.h"
#include "foundation/PanelManager.h"
#include "foundation/SaveDataCom.h"
#include "merge/ComposeRules.h"
#include "merge/ComposeUIManager.h"
#include "services/LogServerManager.h"

using eng::GameObject;

namespace {

// Used to lift the stamina display to order 5 while its gain animation plays and to put it back to
// 1 afterwards. An object without a canvas is left alone.
void SetSortOrder(const eng::Handle<GameObject>& go, int order) {
    if (!go) return;
    if (auto* canvas = go->GetComponent<eng::Canvas>()) {
        canvas->overrideSorting = true;
        canvas->sortingOrder = order;
    }
}

}  // namespace

// ---------------------------------------------------------------- stamina

void ComposeUIManager::StaminaRecount() {
    SaveDataCom& save = SaveDataCom::Instance();
    // The count is worked out from the saved moment and the present, so time spent away from this
    // scene is included.
    save.TiLiCount = compose::RecountStamina(save.TiLiCount, save.TiLiAddTime, eng::WallClock::Now());
    ResetTiLiTimes();
}

// Brings the whole stamina display in line with the save: count, clock and sort order. It also
// ends the gain animation by hiding its image.
void ComposeUIManager::ResetTiLiTimes() {
    SaveDataCom& save = SaveDataCom::Instance();
    if (TiLiTweenImage) TiLiTweenImage->SetActive(false);
    if (save.TiLiCount <= compose::kFullStamina - 1) {
        // Below full, the clock shows what is left until TiLiAddTime, after compose::CheckTime has
        // adjusted it.
        m_timeSpan = compose::CheckTime(save.TiLiAddTime - eng::WallClock::Now());
        UpdateTimeText = true;
        if (LastTime) LastTime->gameObject()->SetActive(true);
    } else {
        // At full stamina nothing is being refilled, so the saved moment is brought up to the
        // present and the clock is hidden.
        save.TiLiAddTime = eng::WallClock::Now();
        if (LastTime) {
            LastTime->set_text("00:00");
            LastTime->gameObject()->SetActive(false);
        }
        UpdateTimeText = false;
    }
    // The 15 is written out here, separately from kFullStamina.
    if (TiLiText) TiLiText->set_text(std::to_string(save.TiLiCount) + "/15");
    SetSortOrder(TiLiDisplay, 1);
}

void ComposeUIManager::StaminaTick() {
    if (LastTime) LastTime->set_text(compose::MinSec(m_timeSpan));
    time += eng::Time::deltaTime();
    // Frame times are gathered until more than one second has passed, then the clock steps down by
    // one.
    if (time > 1) {
        m_timeSpan = m_timeSpan - eng::TimeSpan::FromSeconds(1);
        // Zero itself does not count as run out, so 00:00 is shown before the next point arrives.
        if (m_timeSpan < eng::TimeSpan()) {
            SaveDataCom& save = SaveDataCom::Instance();
            // The test keeps a refill from going past full; ResetTiLiTimes then starts the next
            // countdown or hides the clock.
            if (save.TiLiCount <= compose::kFullStamina - 1) save.TiLiCount += 1;
            ResetTiLiTimes();
        }
        time = 0;
    }
}

// Image and text are first moved 130 units down and then float back up over one second. From y 40
// they start at -90 and finish at 40, so repeated gains do not shift them.
void ComposeUIManager::PlayAddTiLiTween() {
    SaveDataCom& save = SaveDataCom::Instance();
    if (TiLiTweenImage) {
        eng::Transform* t = TiLiTweenImage->transform();
        eng::Vec3 p = t->localPosition();
        t->set_localPosition({p.x, p.y - 130, p.z});
    }
    if (TiLiTweenText) {
        eng::Transform* t = TiLiTweenText->transform();
        eng::Vec3 p = t->localPosition();
        t->set_localPosition({p.x, p.y - 130, p.z});
        // Amounts other than 10 and 5 leave the text as it was.
        if (save.AddTiLiCount == 10) TiLiTweenText->set_text("+10");
        if (save.AddTiLiCount == 5) TiLiTweenText->set_text("+5");
    }
    SetSortOrder(TiLiDisplay, 5);
    eng::Handle<ComposeUIManager> self(this);
    if (TiLiTweenImage) {
        TiLiTweenImage->SetActive(true);
        eng::Transform* t = TiLiTweenImage->transform();
        // The new count appears only when the image arrives, because ResetTiLiTimes is what writes
        // it.
        eng::tween::MoveLocalY(t, t->localPosition().y + 130, 1.0f).OnComplete([self] {
            if (self) self->ResetTiLiTimes();
        });
    } else {
        // Without the image there is no tween to wait for, so the display is refreshed
        // immediately.
        ResetTiLiTimes();
    }
    if (TiLiTweenText) {
        TiLiTweenText->gameObject()->SetActive(true);
        eng::Transform* t = TiLiTweenText->transform();
        eng::Handle<eng::Text> text = TiLiTweenText;
        eng::tween::MoveLocalY(t, t->localPosition().y + 130, 1.0f).OnComplete([text] {
            if (text) text->gameObject()->SetActive(false);
        });
    }
}

void ComposeUIManager::SetTiLiDisplay(bool b) {
    if (!TiLiDisplay) return;
    // The argument true includes inactive children, so parts shown later obey the same setting.
    // FirstFrame passes false until the tutorial battle has been played, which keeps the display
    // from taking taps.
    for (auto* g : TiLiDisplay->GetComponentsInChildren<eng::Graphic>(true)) g->raycastTarget = b;
}

// ---------------------------------------------------------------- endless lock

void ComposeUIManager::CheckEndlessMode() {
    SaveDataCom& save = SaveDataCom::Instance();
    eng::DateTime now = eng::WallClock::Now();
    auto show = [](const eng::Handle<GameObject>& go, bool on) {
        if (go) go->SetActive(on);
    };
    // No countdown is running but the tutorial is unfinished: the mode stays locked with a fixed
    // text, and the tick is switched off so that nothing overwrites it.
    if (save.EndlessAddTime < now && !save.HaveComputeEnterGame) {
        show(DisableEndless, true);
        show(btn_StartEndless, false);
        if (EndlessTime) EndlessTime->set_text("24:00:00");
        UpdateEndlessTimeText = false;
    } else if (save.EndlessAddTime > now) {
        show(DisableEndless, true);
        show(btn_StartEndless, false);
        // The remaining time is taken once from the saved moment; EndlessTick then counts it down
        // in memory.
        m_EndlesstimeSpan = save.EndlessAddTime - now;
        UpdateEndlessTimeText = true;
    } else {
        show(DisableEndless, false);
        show(btn_StartEndless, true);
        // The mode is open. Both sets of artwork are switched, so exactly one language shows even
        // if the other was visible before.
        show(EndlessImage, false);
        bool zh = LanguageManager::isChineseVersion;
        for (auto& go : Endless_en) show(go, !zh);
        if (zh) show(EndlessImage, true);
    }
}

void ComposeUIManager::EndlessTick() {
    if (EndlessTime) EndlessTime->set_text(compose::HourMinSec(m_EndlesstimeSpan));
    Endlesstime += eng::Time::deltaTime();
    if (Endlesstime > 1) {
        m_EndlesstimeSpan = m_EndlesstimeSpan - eng::TimeSpan::FromSeconds(1);
        // The end of the countdown does not unlock by itself. CheckEndlessMode decides again from
        // the wall clock, and may resume the countdown if time is still left.
        if (m_EndlesstimeSpan < eng::TimeSpan()) CheckEndlessMode();
        Endlesstime = 0;
    }
}

// ---------------------------------------------------------------- piggy bank

void ComposeUIManager::CheckCunQianGuan() {
    SaveDataCom& save = SaveDataCom::Instance();
    // Reads the count at each call, because it can be raised to 3 between the two uses below.
    auto rewardsText = [&] { return std::to_string(save.CunQianRewardTimes) + "/3"; };
    if (KillRewardNumText) KillRewardNumText->set_text(rewardsText());
    if (CunQianImage) CunQianImage->set_fillAmount(static_cast<float>(save.KillZombieNum) / 300.0f);
    eng::DateTime now = eng::WallClock::Now();
    // On the very first check the saved day becomes today, so the comparison below finds no new
    // day and the count stays as saved.
    if (save.LastGetCunQianRewardDay == SaveDataCom::NeverDate()) save.LastGetCunQianRewardDay = now;
    const eng::DateTime& last = save.LastGetCunQianRewardDay;
    // The year is compared too, because from 31 December to 1 January the day of the year falls
    // from 365 to 1.
    if (now.DayOfYear() > last.DayOfYear() || now.Year() > last.Year()) {
        save.CunQianRewardTimes = 3;
        eng::Log::Error("reset");
    }
    // With no rewards left, the kill count is hidden and the reward text is replaced by the notice
    // for tomorrow.
    if (save.CunQianRewardTimes <= 0) {
        if (CunQianMovieImage) CunQianMovieImage->SetActive(false);
        if (KillNumText) KillNumText->gameObject()->SetActive(false);
        if (KillRewardNumText)
            KillRewardNumText->set_text(LanguageManager::isChineseVersion ? "明日重置" : "Tomorrow Reset");
        return;
    }
    if (KillNumText) KillNumText->gameObject()->SetActive(true);
    if (save.KillZombieNum >= 300) {
        if (CunQianMovieImage) CunQianMovieImage->SetActive(true);
        // Kills above the goal are cut off, so 312 becomes 300. GetCunQianReward tests for exactly
        // 300 and relies on this.
        save.KillZombieNum = 300;
    } else if (CunQianMovieImage) {
        CunQianMovieImage->SetActive(false);
    }
    if (KillNumText) KillNumText->set_text("[" + std::to_string(save.KillZombieNum) + "/300]");
    // Drawn again because the kill count may just have been capped; 150 kills fill half the gauge.
    if (CunQianImage) CunQianImage->set_fillAmount(static_cast<float>(save.KillZombieNum) / 300.0f);
    if (KillRewardNumText) KillRewardNumText->set_text(rewardsText());
}

void ComposeUIManager::GetCunQianReward() {
    SaveDataCom& save = SaveDataCom::Instance();
    if (save.CunQianRewardTimes <= 0) {
        ComEventCenter::Broadcast(ComEventTypeEnum::ShowTips, LoadSceneManager::GetCunQianNoTimes());
    } else if (save.KillZombieNum == 300) {
        // A full bank only opens its panel here; neither the kill count nor the remaining rewards
        // are changed by this method.
        if (PanelManager* pm = PanelManager::Instance()) pm->PushPanel(ComPanelType::PigPanel, false);
        return;
    } else {
        ComEventCenter::Broadcast(ComEventTypeEnum::ShowTips, LoadSceneManager::GetCunQianNoAchieve());
    }
    if (fen::LogServerManager::HasInstance()) fen::LogServerManager::Instance().LogClickCunQian();
}
