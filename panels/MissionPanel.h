#pragma once
// Daily tasks and achievements, on two tabs.
//
// The daily tab's two fixed tasks: three rewarded videos for 5 diamonds and five merges
// for 20000 coins, each taken once; the merge controller starts a taken task again on
// the first merge-scene start of a later day, while an untaken one keeps its count.
//
// The achievement tab lists the first 46 rows of the achievement table, each counting
// the merges that made units of one level, with its stars, paying its diamonds once
// when the target is reached. The list reads: ready to take, in progress, taken.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "foundation/MergeTables.h"
#include "foundation/PanelBase.h"

namespace panels {

class MissionPanel : public PanelBase {
public:
    static constexpr int kRows = 46;
    static constexpr int kVideos = 3, kMerges = 5;
    static constexpr int kVideoDiamonds = 5;
    static constexpr double kMergeCoins = 20000;

    eng::Handle<eng::GameObject> btn_Close, btn_Daily, btn_Achievement;
    eng::Handle<eng::GameObject> DailyPanel, AchievementPanel;
    std::string AchievementItem = "Panels/Items/AchievementItem";  // the row template
    eng::Handle<eng::GameObject> AchievementContent;
    eng::Handle<eng::Transform> VideoItem, ComposeItem;
    eng::Handle<eng::GameObject> btn_VideoGet, btn_MergeGet;
    eng::Handle<eng::Transform> VideoHaveGet, MergeHaveGet;
    eng::Handle<eng::Slider> Slider_Video, Slider_Merge;
    eng::Handle<eng::Text> text_VideoPercent, text_MergePercent;
    std::vector<eng::Handle<eng::GameObject>> AchieveList;
    std::shared_ptr<eng::Sprite> star_Yellow;
    std::shared_ptr<const CompoundInterface::DailyMissionPool> Daily;
    std::shared_ptr<const CompoundInterface::AchievementPool> achievement;
    std::vector<eng::Handle<eng::GameObject>> needFresh;

    void Start() override;
    void OnEnter() override;

    void CLickDailyAndAchieve(int whitch);
    void GetVideoReward();
    void GetMergeReward();
    void GetAchieveItem();
    void FreshAchievemnt();
    // The click of a row's "GetButton"; the row is the button's parent.
    void GetDiamond(eng::GameObject* button);
    void Close();

private:
    void FillDaily();
    // The row's bar, text and button tint; whether the bar is full.
    bool SetProgress(eng::GameObject* row, const CompoundInterface::AchievementData& data);
    void Arrange();
    const CompoundInterface::AchievementData* Data(int position) const;
    eng::Routine waitToSetPos();
};

}  // namespace panels
