#pragma once
// The new unit level pop-up: equips the level just reached as the battle gun, pays its
// diamond reward for a rewarded video once the merge tutorial is over, redraws the wheel
// as unlocked at level 7, asks for a rating at 9, 18 and 36, and advances the tutorial.
#include <memory>

#include "engine/core/Handle.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "foundation/EventRegistrations.h"
#include "foundation/MergeTables.h"
#include "foundation/PanelBase.h"
#include "panels/PopEffects.h"

namespace panels {

class UnlockPanel : public PanelBase {
public:
    static constexpr int kVideoCode = 10;
    static constexpr int kWheelLevel = 7;
    static bool AsksRating(int level) { return level == 9 || level == 18 || level == 36; }

    eng::Handle<eng::GameObject> btn_Close, btn_Get, btn_Ad;
    eng::Handle<eng::Text> text_Name, text_Level, text_Diamond, text_Diamond2;
    eng::Handle<eng::Image> Icon, LevelMask;
    std::shared_ptr<const CompoundInterface::BowsPool> bowsPool;
    int gunLevel = 0;
    int diamondNum = 0;
    // The level-up effects, at once, after 0.5 s and after 1 s.
    PopEffects effects;

    void Start() override;
    void OnEnter() override;
    void OnExit() override;

    void ShowContent();
    void ClickClose();
    void ClickGet();
    void ClickAd();
    void CallBack();

private:
    const CompoundInterface::Bow* Row(int level) const;
    void Equip();
    EventRegistrations events_;
};

}  // namespace panels
