/*
 * Runs the lucky wheel from payment to prize. Rotate takes the diamonds or an advert spin, draws
 * the sector and works out the first turning step; waitToRotate plays the turn and hands over to
 * GetReward, which grants the prize and opens the panel's own banner. An advert spin goes from
 * WatchVideo through the RotateAdCallBack event to CallBack. The flag isRotate blocks a second
 * spin and closing meanwhile, and RotateTimes and RotateAddTime in the save record must change
 * together, with ResetRotateTimes bringing the display in line.
 */
#include "panels/RotateWheelPanel.h"

#include <algorithm>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "foundation/LoadSceneManager.h"
#include "foundation/PanelManager.h"
#include "foundation/SaveDataCom.h"
#include "merge/ComposeGameController.h"
#include "merge/ComposeUIManager.h"
#include "panels/PanelKit.h"
#include "panels/PanelRules.h"

namespace panels {

void RotateWheelPanel::Start() {
    if (ComposeGameController* c = ComposeGameController::Instance()) LuckyPool = c->LuckyWheelPool;
    OnDown(btn_Close.get(), this, [this] { Close(); });
    OnDown(btn_Get.get(), this, [this] { Rotate(false); });
    OnDown(btn_Free.get(), this, [this] { WatchVideo(); });
    OnDown(btn_CloseReward.get(), this, [this] { CloseRewardPanel(); });
    OnDown(btn_GeteReward.get(), this, [this] { CloseRewardPanel(); });
    text_Wheel.clear();
    // Children of the wheel are matched to table rows by index, so their order in the scene must
    // follow the table. Sectors beyond the table keep the text they have.
    if (eng::Transform* wheel = Wheel.get())
        for (size_t i = 0; i < wheel->gameObject()->childCount(); ++i) {
            eng::GameObject* sector = wheel->gameObject()->child(i);
            eng::Text* text = sector->GetComponentInChildren<eng::Text>(true);
            text_Wheel.emplace_back(text);
            if (text && LuckyPool && i < LuckyPool->luckyWheelDatas.size())
                text->set_text(LuckyPool->luckyWheelDatas[i].prize);
        }
    rewardIconList.clear();
    for (int i = 0; i < 6; ++i) {
        eng::GameObject* icon = RewardPanel ? RewardPanel->Find("Icon" + std::to_string(i)) : nullptr;
        // A missing icon still takes a place as a null handle, so that an index in this list stays
        // equal to its sector number.
        rewardIconList.emplace_back(icon ? icon->GetComponent<eng::Image>() : nullptr);
    }
    events_.Add(ComEventTypeEnum::RotateAdCallBack, this, &RotateWheelPanel::CallBack);
}

// Any press hides the info panel first, whether or not the countdown runs.
void RotateWheelPanel::Update() {
    if (eng::Input::GetMouseButtonDown(0) && infoPanel && infoPanel->activeSelf())
        infoPanel->SetActive(false);
    if (!UpdateTimeText) return;
    SetText(LastTime.get(), ClockText(m_timeSpan));
    time += eng::Time::deltaTime();
    if (time > 1.0f) {
        m_timeSpan = eng::TimeSpan(m_timeSpan.Ticks() - eng::TimeSpan::TicksPerSecond);
        time = 0;
        // Zero is still shown for a second; the spin comes back on the tick that takes the span
        // below zero. ResetRotateTimes then starts the next countdown or stops at three.
        if (m_timeSpan.Ticks() < 0) {
            SaveDataCom& save = SaveDataCom::Instance();
            if (save.RotateTimes <= 2) save.RotateTimes += 1;
            ResetRotateTimes();
        }
    }
}

void RotateWheelPanel::OnEnter() {
    PanelBase::OnEnter();
    SaveDataCom& save = SaveDataCom::Instance();
    // Spins that came back while the panel was closed are worked out from the saved time first,
    // since ResetRotateTimes displays whatever count it finds.
    save.RotateTimes = SpinsOnOpen(save.RotateTimes, save.RotateAddTime, eng::DateTime::Now());
    ResetRotateTimes();
    AdButtonShown("转盘使用免费", "抽奖");
}

void RotateWheelPanel::OnExit() {
    PanelBase::OnExit();
    // The countdown can stop here because OnEnter works from the saved time, not from m_timeSpan.
    UpdateTimeText = false;
    if (SaveDataCom::Instance().RotateTimes <= 0)
        if (ComposeUIManager* hud = ComposeUIManager::Find())
            if (hud->btn_RotateWheel)
                if (eng::GameObject* free = hud->btn_RotateWheel->Find("Free")) free->SetActive(false);
}

// Below three spins the countdown is taken afresh from the clock, which also drops any drift of
// the frame timer. At three the saved time moves up to now, so the next spin spent starts its wait
// from a current moment.
void RotateWheelPanel::ResetRotateTimes() {
    SaveDataCom& save = SaveDataCom::Instance();
    if (save.RotateTimes < 3) {
        m_timeSpan = CheckTime(save.RotateAddTime - eng::DateTime::Now());
        UpdateTimeText = true;
    } else {
        save.RotateTimes = 3;
        save.RotateAddTime = eng::DateTime::Now();
        SetText(LastTime.get(), "00:00:00");
        UpdateTimeText = false;
    }
    SetText(LastTimes.get(), "(" + std::to_string(save.RotateTimes) + "/3)");
}

// Only checks that a spin is left. The spin is taken in Rotate, once the advert has reported back,
// so an advert that never reports costs nothing.
void RotateWheelPanel::WatchVideo() {
    if (SaveDataCom::Instance().RotateTimes <= 0) {
        Tip(LoadSceneManager::GetNoFreeTimes());
        return;
    }
    AskVideo(2);
}

void RotateWheelPanel::CallBack() { Rotate(true); }

void RotateWheelPanel::Rotate(bool IsAd) {
    SaveDataCom& save = SaveDataCom::Instance();
    ComposeGameController* c = ComposeGameController::Instance();
    if (isRotate) {
        Tip(LoadSceneManager::GetWaitReward());
        return;
    }
    if (IsAd) {
        if (save.RotateTimes <= 0) {
            Tip(LoadSceneManager::GetNoFreeTimes());
            return;
        }
        const eng::DateTime now = eng::DateTime::Now();
        // Each spin adds its wait to the later of now and the saved time, so waits queue up. At
        // eight hours a spin, one used at 12:00 with all three ready sets 20:00, and another at
        // 13:00 sets 04:00 the next day.
        save.RotateAddTime =
            (save.RotateAddTime < now ? now : save.RotateAddTime).AddSeconds(kWheelSpinSeconds);
        // The count must drop before ResetRotateTimes runs: at three, that method would overwrite
        // the time just saved with now.
        save.RotateTimes -= 1;
        ResetRotateTimes();
    } else {
        if (save.DiamondNum < 8) {
            Tip(LoadSceneManager::GetNoDiamond());
            return;
        }
        if (c) c->AddDiamond(-8);
        CoinsRecord(false, "宝石", "使用转盘", 8, save.DiamondNum);
        if (auto* l = Logs()) l->LogZhuanPanClick();
    }
    isRotate = true;
    // The turn is computed from zero, so an angle left over from the last spin would move the
    // resting place into another sector.
    if (Wheel) Wheel->set_localEulerAngles({0, 0, 0});
    totalAdd = 0;
    getRan = eng::Random::Range(1, 101);
    if (LuckyPool)
        if (auto s = DrawSector(LuckyPool->luckyWheelDatas, getRan)) {
            whtchReward = *s;
            if (c) c->lastReward = *s;
        }
    // Keeps the index within the six sector start angles; whtchReward itself stays unclamped for
    // GetReward to check.
    const int s = std::clamp(whtchReward, 0, 5);
    stopAngle = eng::Random::Range(kSectorStart[s], kSectorStart[s] + kSectorWidth);
    // First step of a turn whose steps shrink evenly to zero. Their sum is 100 times the first
    // step, so a stop angle of 60 gives 1500 * 2 / 200 = 15 degrees, and the steps add up to 1500:
    // four full turns and 60.
    TotalZEuler = (stopAngle + 1440) * 2 / 200;
    Sound(AudioType::Rotate);
    StartCoroutine(waitToRotate());
}

// Turns by one step per frame, so the length of a spin depends on the frame rate: 199 steps take
// about 3.3 s at 60 frames a second.
eng::Routine RotateWheelPanel::waitToRotate() {
    // Fixed before the loop because TotalZEuler itself shrinks; recomputing it would make the
    // wheel slow down along another curve and miss its angle.
    const float d = TotalZEuler / 199;
    while (true) {
        if (Wheel) Wheel->Rotate({0, 0, TotalZEuler});
        TotalZEuler -= d;
        if (TotalZEuler <= 0) break;
        co_await eng::NextFrame();
    }
    GetReward();
}

void RotateWheelPanel::GetReward() {
    SaveDataCom& save = SaveDataCom::Instance();
    ComposeGameController* c = ComposeGameController::Instance();
    isRotate = false;
    // Close reads this to decide whether to open the reward banner.
    if (c) c->isReward = true;
    if (lastOpen >= 0 && lastOpen < static_cast<int>(rewardIconList.size()))
        if (auto* icon = rewardIconList[lastOpen].get()) icon->gameObject()->SetActive(false);
    const int s = whtchReward;
    const double total = c ? c->TotalMoney : 0;
    switch (s) {
        case 0:
            save.LastSpeedTime += 150;
            if (c) {
                c->ChangeSpeed(2);
                c->StartSpeedTime();
            }
            ComEventCenter::Broadcast(ComEventTypeEnum::FreshSpeedTime);
            break;
        case 1:
            // 14400 is four hours in seconds, so TotalMoney is used as income per second: 50 pays
            // 720000. Sector 5 pays six times that, a full day.
            if (c) c->AddCoins(total * 14400);
            CoinsRecord(true, "金币", "转盘4小时收益", Whole(total * 14400), Whole(save.CoinsNum));
            break;
        case 2:
            save.NeedSendGunNum += 4;
            if (c) c->Add4Guns();
            break;
        case 3:
            if (c) c->AddDiamond(20);
            CoinsRecord(true, "宝石", "转盘奖励", 20, save.DiamondNum);
            break;
        case 4:
            save.LastIncomeTime += 60;
            // A repeated win mainly adds time: an income of 1 rises to 5, and from 5 on it is left
            // alone.
            if (save.income < 5) save.income += 4;
            if (c) c->StartIncomeTime();
            ComEventCenter::Broadcast(ComEventTypeEnum::FreshIncome);
            ComEventCenter::Broadcast(ComEventTypeEnum::FreshRevenue);
            break;
        case 5:
            if (c) c->AddCoins(total * 14400 * 6);
            CoinsRecord(true, "金币", "转盘24小时收益", Whole(total * 14400 * 6), Whole(save.CoinsNum));
            break;
        default:
            eng::Log::Error("wheel: no prize for sector " + std::to_string(s));
            break;
    }
    // Remembered so that the next win can hide this icon before showing its own.
    lastOpen = s;
    Sound(AudioType::Medal);
    if (LuckyPool && s >= 0 && s < static_cast<int>(LuckyPool->luckyWheelDatas.size()))
        SetText(textReward.get(), LuckyPool->luckyWheelDatas[s].prize);
    if (s >= 0 && s < static_cast<int>(rewardIconList.size()))
        if (auto* icon = rewardIconList[s].get()) icon->gameObject()->SetActive(true);
    OpenRewardPanel();
}

void RotateWheelPanel::OpenRewardPanel() {
    Sound(AudioType::Click);
    eng::GameObject* banner = RewardPanel.get();
    if (!banner) return;
    // Set before activation so the banner never appears at its old size ahead of the tween.
    banner->transform()->set_localScale({0, 0, 0});
    banner->SetActive(true);
    m_tw.Kill();
    eng::Handle<RotateWheelPanel> self(this);
    m_tw = eng::tween::Scale(banner->transform(), 1.0f, 0.1f).OnComplete([self] {
        if (!self) return;
        Shown(self->LevelUpParticle1.get(), true);
        // A value tween of `value` toward 1 that switches `sparkles` on when it ends.
        auto timer = [self](float RotateWheelPanel::*value, float seconds,
                            eng::Handle<eng::GameObject> RotateWheelPanel::*sparkles) {
            return eng::tween::To([self, value] { return self ? self.get()->*value : 0.0f; },
                                  [self, value](float v) {
                                      if (self) self.get()->*value = v;
                                  },
                                  1.0f, seconds)
                .SetLink(self.get())
                .OnComplete([self, sparkles] {
                    if (self) Shown((self.get()->*sparkles).get(), true);
                });
        };
        // temp and temp1 are seen nowhere; their tweens serve as delays. Both start when the 0.1 s
        // scaling ends, so the sparkles come on at about 0.1, 0.4 and 0.7 s.
        self->t1 = timer(&RotateWheelPanel::temp, 0.3f, &RotateWheelPanel::LevelUpParticle2);
        self->t2 = timer(&RotateWheelPanel::temp1, 0.6f, &RotateWheelPanel::LevelUpParticle3);
    });
}

void RotateWheelPanel::CloseRewardPanel() {
    // Stopping the opening tween keeps its callback from switching sparkles on after they are
    // hidden below; t1 and t2 are stopped for the same reason.
    m_tw.Kill();
    Sound(AudioType::Click);
    for (auto* sparkles : {&LevelUpParticle1, &LevelUpParticle2, &LevelUpParticle3})
        Shown(sparkles->get(), false);
    t1.Kill();
    t2.Kill();
    eng::GameObject* banner = RewardPanel.get();
    if (!banner) return;
    eng::Handle<eng::GameObject> b(banner);
    eng::tween::Scale(banner->transform(), 0.0f, 0.1f).OnComplete([b] {
        if (b) b->SetActive(false);
    });
}

// Refuses while the wheel turns, because the prize is granted only when the turn ends. The pop
// comes before the push, so that it removes this panel and not the new banner.
void RotateWheelPanel::Close() {
    if (isRotate) return;
    Sound(AudioType::Click);
    PanelManager* pm = PanelManager::Instance();
    if (!pm) return;
    pm->PopPanel(false);
    ComposeGameController* c = ComposeGameController::Instance();
    if (c && c->isReward) pm->PushPanel(ComPanelType::RewardTipsPanel);
}

}  // namespace panels
