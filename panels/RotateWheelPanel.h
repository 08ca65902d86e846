#pragma once
// The lucky wheel. A spin costs 8 diamonds or one of three advert spins (placement 2);
// advert spins come back one every 8 hours, and the save record holds the moment at
// which all three are back. A spin draws a sector by the wheel table's percentages,
// turns the wheel four full turns plus an angle inside that sector, slowing down over
// 199 frames, grants the sector's prize and shows it in the panel's own banner. Closing
// the panel after a win opens the reward banner with the last prize.
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "foundation/EventRegistrations.h"
#include "foundation/MergeTables.h"
#include "foundation/PanelBase.h"

namespace panels {

class RotateWheelPanel : public PanelBase {
public:
    eng::Handle<eng::GameObject> btn_Close, btn_Get, btn_Free;
    eng::Handle<eng::Transform> Wheel;
    eng::Handle<eng::GameObject> RewardPanel;  // the panel's own prize banner
    eng::Handle<eng::Text> textReward;
    eng::Handle<eng::GameObject> btn_CloseReward, btn_GeteReward;
    eng::Handle<eng::Text> LastTimes, LastTime;
    eng::Handle<eng::GameObject> infoPanel;
    // The banner's three arrival sparkles, switched on one after another as it opens.
    eng::Handle<eng::GameObject> LevelUpParticle1, LevelUpParticle2, LevelUpParticle3;
    int totalsecond = 28800;
    std::vector<eng::Handle<eng::Image>> rewardIconList;
    int lastOpen = 0;
    std::vector<eng::Handle<eng::Text>> text_Wheel;
    std::shared_ptr<const CompoundInterface::LuckyWheelPool> LuckyPool;
    int whtchReward = 0;
    float TotalZEuler = 0;
    int maxtimes = 3;
    bool UpdateTimeText = false;
    eng::TimeSpan m_timeSpan;
    float time = 0;
    int getRan = 0;
    int totalAdd = 0;
    bool isRotate = false;
    eng::TweenHandle t1, t2, m_tw;
    float temp = 0, temp1 = 0;
    float stopAngle = 0;  // the angle the current spin comes to rest at

    void Start() override;
    void Update() override;
    void OnEnter() override;
    void OnExit() override;

    void WatchVideo();
    void CallBack();
    void Rotate(bool IsAd);
    void GetReward();
    void OpenRewardPanel();
    void CloseRewardPanel();
    void Close();
    void ResetRotateTimes();

private:
    eng::Routine waitToRotate();
    EventRegistrations events_;
};

}  // namespace panels
