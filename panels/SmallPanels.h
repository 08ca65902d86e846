#pragma once
// The merge screen's small panels: the diamond packs sold as store purchases, the rate
// prompt, the leaderboard placeholder, the toast and a self-closing diamond notice that
// nothing opens.
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "foundation/PanelBase.h"

namespace panels {

class PurchasePanel : public PanelBase {
public:
    // Products of the six pack buttons, by button index.
    static const std::vector<std::string>& Packs();

    eng::Handle<eng::GameObject> btn_Close;
    std::vector<eng::Handle<eng::GameObject>> List_Button;
    eng::Handle<eng::GameObject> noAdsPanel;

    void Start() override;
    void RefreshAdPanel();
    void BuyDiamond(int i);
    void Close();
};

class RatePanel : public PanelBase {
public:
    static constexpr const char* kPackageId = "com.brasswick.fenrally";
    // The store's app-details address: scheme and host from the setting
    // "rate.storeAddress", then "/store/apps/details?id=" and the package id.
    static std::string StorePageAddress();

    eng::Handle<eng::GameObject> btn_like, btn_OK, btn_Close, btn_xClose;

    void Start() override;
    void likeclick();
    void clickURL();
    void notInterested();
    void xclose();
};

class ChartsPanel : public PanelBase {
public:
    eng::Handle<eng::GameObject> btn_Close;
    void Start() override;
    void Close();
};

// The toast: shown with PanelManager::PushTips (off the stack); it rises from y -750
// to -500 in 1 s, then fades out while sinking to -450 in 0.5 s, in game time. A new
// toast stops the previous one's fade and sink before it rises.
class TipsPanel : public PanelBase {
public:
    static std::string tipsStr;
    eng::Handle<eng::Text> tipsText;
    eng::TweenHandle tw, fade, fadeText, sink;

    void Start() override;
    void OnEnter() override;
    void OnExit() override;

private:
    void FadeOut();
};

class DiamondTipPanel : public PanelBase {
public:
    float time = 0;
    void OnEnter() override;
    void OnExit() override;
};

}  // namespace panels
