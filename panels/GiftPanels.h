#pragma once
// The merge screen's recurring gifts.
//
// AirDropPanel: the flying air-drop button's gift, drawn 50 to 50 on each entry: four
// units, or five times the income for 60 s; taken for 3 diamonds or a rewarded video
// (placement 4). Leaving restarts the 60-second countdown; a taken gift is shown on the
// reward banner.
//
// PigPanel: the piggy bank that battle kills fill: with 300 kills banked and a payout
// left today (three a day), one hour of the income per second for a rewarded video
// (placement 15), which empties the bank.
#include "engine/core/Handle.h"
#include "engine/ui/Text.h"
#include "foundation/EventRegistrations.h"
#include "foundation/PanelBase.h"
#include "panels/PopEffects.h"

namespace panels {

class AirDropPanel : public PanelBase {
public:
    static constexpr int kVideoCode = 4;
    static constexpr int kPrice = 3;
    static constexpr int kUnits = 4;
    static constexpr float kBoostSeconds = 60;
    // Rows of the wheel's table whose prize the banner shows.
    static constexpr int kUnitsRow = 2;
    static constexpr int kIncomeRow = 4;

    eng::Handle<eng::GameObject> btn_Close, btn_Get, btn_Ad;
    eng::Handle<eng::Text> text_Content;
    // The arrival sparkles, at once, after 0.3 s and after 0.6 s.
    PopEffects effects;
    int ran = 0;  // 0 four units, 1 the income boost

    void Start() override;
    void OnEnter() override;
    void OnExit() override;

    void RandomGift();
    void Reward();
    void Close();
    void ClickGet();
    void ClickAd();

private:
    EventRegistrations events_;
};

class PigPanel : public PanelBase {
public:
    static constexpr int kVideoCode = 15;
    static constexpr int kKills = 300;
    static constexpr int kDailyPayouts = 3;

    eng::Handle<eng::GameObject> btn_Close, btn_Diamond, btn_Ad, btn_Ad2;
    eng::Handle<eng::Text> Money, KillRewardNumText;

    void Start() override;
    void OnEnter() override;

    void Ad();
    void CunQianRewardCallBack();
    void Close();

private:
    EventRegistrations events_;
};

}  // namespace panels
