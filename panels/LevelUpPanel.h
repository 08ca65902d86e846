#pragma once
// The free level-up offer that may take the place of a bought unit: the higher unit for
// 3 diamonds or a rewarded video, the bought one when declined. An offer still open when
// the app loses focus or quits is declined first, so the save never holds a paid unit
// that stands nowhere.
#include <memory>

#include "engine/core/Handle.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "foundation/EventRegistrations.h"
#include "foundation/MergeTables.h"
#include "foundation/PanelBase.h"
#include "panels/PopEffects.h"

namespace panels {

class LevelUpPanel : public PanelBase {
public:
    static constexpr int kVideoCode = 11;
    static constexpr int kPrice = 3;
    // Before the save driver, which writes on focus loss and quit.
    static constexpr int kExecutionOrder = -400;

    eng::Handle<eng::GameObject> btn_Close, btn_Get, btn_Free;
    eng::Handle<eng::Text> text_Diamond;
    eng::Handle<eng::Image> LeftImage, RightImage;
    eng::Handle<eng::Text> text_LeftName, text_RightName, text_LeftLv, text_RightLv;
    std::shared_ptr<const CompoundInterface::BowsPool> bowsPool;
    // The arrival sparkles, at once, after 0.3 s and after 0.6 s.
    PopEffects effects;

    void Start() override;
    void OnEnter() override;
    void OnExit() override;
    void OnApplicationFocus(bool focus) override;
    void OnApplicationQuit() override;

    void SetData();
    void Close();
    void ClickGet();
    void ClickAd();
    void CallBack();

    bool open() const { return open_; }

private:
    void PlaceHigher();
    bool open_ = false;
    EventRegistrations events_;
};

}  // namespace panels
