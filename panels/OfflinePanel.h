#pragma once
// The offline earnings offer of the merge screen: the coins the controller computed for
// the time away, paid once, twice for a rewarded video or three times for 10 diamonds.
// Closing pays what taking it once pays; leaving clears the controller's open-offer flag.
#include "engine/core/Handle.h"
#include "engine/ui/Text.h"
#include "foundation/EventRegistrations.h"
#include "foundation/PanelBase.h"

namespace panels {

class OfflinePanel : public PanelBase {
public:
    static constexpr int kVideoCode = 3;
    static constexpr int kTripleDiamonds = 10;

    eng::Handle<eng::GameObject> btn_Close, btn_Get, btn_Free;
    eng::Handle<eng::Text> text_TotalMoney;

    void Start() override;
    void OnEnter() override;
    void OnExit() override;

    void Close();
    // 1 pays once; any other value is the threefold payout for diamonds.
    void Get(int i);
    void Free();
    void CallBack();

private:
    void Pay(double amount, const char* method, bool clickFirst);
    EventRegistrations events_;
};

}  // namespace panels
