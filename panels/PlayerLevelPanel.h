#pragma once
// The player level-up pop-up: the new level's diamonds, twice as many for a rewarded
// video, one more board space below level 10, and from level 10 the row's coin award,
// credited with the diamonds and doubled with them.
#include <memory>

#include "engine/core/Handle.h"
#include "engine/ui/Text.h"
#include "foundation/EventRegistrations.h"
#include "foundation/MergeTables.h"
#include "foundation/PanelBase.h"
#include "panels/PopEffects.h"

namespace panels {

class PlayerLevelPanel : public PanelBase {
public:
    static constexpr int kVideoCode = 5;
    static constexpr int kLastSpaceLevel = 10;  // below it each level-up adds a space

    eng::Handle<eng::GameObject> btn_Get, btn_Ad;
    eng::Handle<eng::Text> text_Level, text_Gold, text_Diamond, text_Space;
    eng::Handle<eng::GameObject> spaceAward, coinsAward, diamondAward;
    int diamondNum = 0;
    double coins = 0;
    std::shared_ptr<const CompoundInterface::PlayerLevelData> PlayerLevelData;
    // The level-up effects, at once, after 0.5 s and after 1 s.
    PopEffects effects;

    void Start() override;
    void OnEnter() override;
    void OnExit() override;

    void SetData();
    void ClickGet();
    void ClickDouble();
    void DoubleCallBack();

private:
    void Pay(int times);
    bool found_ = false;
    EventRegistrations events_;
};

}  // namespace panels
