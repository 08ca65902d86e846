#pragma once
// The offer behind the super gift box: for one super video of the second ad network,
// four golden units of one level, that unit's store price in coins and its diamond
// price in diamonds. The reward is drawn and priced once per merge scene.
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "foundation/EventRegistrations.h"
#include "foundation/PanelBase.h"

namespace panels {

class SuperRewardPanel : public PanelBase {
public:
    static constexpr int kVideoCode = 1;
    static constexpr int kGoldenUnits = 4;
    // Before the save driver, so owed diamonds are on the record it writes.
    static constexpr int kExecutionOrder = -400;

    eng::Handle<eng::GameObject> btn_Close, btn_Get, btn_Get2;
    std::vector<eng::Handle<eng::Image>> GunImage;
    eng::Handle<eng::Image> GunLevelImage;
    eng::Handle<eng::Text> GunLevelText, DiamondNum, CoinNum;
    int Gun = 0;
    double Coins = 0;
    int Diamonds = 0;

    void Start() override;
    void OnEnter() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool focus) override;
    void OnApplicationQuit() override;

    void TotalInit();
    void Close();
    void GetReward();
    void CallBack();

    // The diamonds are paid and not yet credited.
    bool diamondsOwed() const { return owed_; }

private:
    eng::Routine DelayGetReward();
    void CreditOwed();
    EventRegistrations events_;
    bool owed_ = false;
};

}  // namespace panels
