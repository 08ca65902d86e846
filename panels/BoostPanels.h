#pragma once
// The idle economy's boosts on the merge screen.
//
// SpeedPanel: each rewarded video (placement 6) adds 150 s of doubled income speed, with
// no upper limit; the panel shows the time left, its bar full from 1800 s.
//
// TimePropPanel: three time items for diamonds that pay 4, 24 or 48 hours of the income
// per second of the moment the panel was entered; the panel stays open between buys.
#include <array>
#include <memory>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "foundation/EventRegistrations.h"
#include "foundation/MergeTables.h"
#include "foundation/PanelBase.h"

namespace panels {

class SpeedPanel : public PanelBase {
public:
    static constexpr int kVideoCode = 6;
    static constexpr float kVideoSeconds = 150;
    static constexpr float kFullBar = 1800;
    static constexpr int kPrice = 5;

    eng::Handle<eng::GameObject> btn_Close, btn_Diamond, btn_Ad;
    eng::Handle<eng::Slider> Slider_Time;
    eng::Handle<eng::Text> text_ShowTime;

    void Start() override;
    void OnEnter() override;

    void Ad();
    void AdCallback();
    void Diamond();
    void Close();

private:
    void RestartDisplay();
    eng::Routine waitToShow();
    EventRegistrations events_;
};

class TimePropPanel : public PanelBase {
public:
    static constexpr int kRows = 3;

    eng::Handle<eng::GameObject> btn_Close;
    eng::Handle<eng::GameObject> PorpPool;
    std::vector<eng::Handle<eng::Transform>> PoropList;
    std::shared_ptr<const CompoundInterface::TimeItemPool> timeItemPool;
    std::array<double, kRows> total{};
    int first = 0;

    void Start() override;
    void OnEnter() override;

    void SetInfo(int id, bool notFirst);
    void BuyItem(int row);
    void Close();

private:
    const CompoundInterface::TimeItemData* Row(int id) const;
};

}  // namespace panels
