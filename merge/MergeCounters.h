#pragma once
// The merge screen's counters until the full HUD takes them over: coins, diamonds,
// coins per second, the income and speed multipliers, player level and the experience
// bar, kept in step with the economy's events. Coins per second are computed here on
// FreshRevenue and handed to the controller (TotalMoney) and the record
// (IncomeForSecond), as the HUD does. Its widgets are found by name under its object.
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "foundation/EventRegistrations.h"

class MergeCounters : public eng::Component {
public:
    eng::Handle<eng::Text> text_Gold, text_Diamond, text_GoldSecond, text_Income, text_Speed, text_Level;
    eng::Handle<eng::Image> LevelSlider;  // a filled image

    void FreshCoins();
    void FreshDiamond();
    void FreshRevenue();
    void FreshIncome();
    void FreshSpeed();
    void FreshExpSlider(float value, bool levelUp);

    void Start() override;

private:
    EventRegistrations events_;
};
