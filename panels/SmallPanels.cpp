/*
 * Holds the logic of five small panels: diamond packs, rate prompt, leaderboard, toast and diamond
 * notice. The first three bind their buttons in Start and leave through Pop. The toast and the
 * notice are driven by tweens started in OnEnter: the toast rises, fades and shrinks itself to
 * nothing without a pop, while the notice pops after a second.
 */
#include "panels/SmallPanels.h"

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "foundation/PanelManager.h"
#include "foundation/SaveDataCom.h"
#include "merge/ComposeUIManager.h"
#include "panels/PanelKit.h"
#include "services/IAPManager.h"

namespace panels {

namespace {
void Pop() {
    if (PanelManager* pm = PanelManager::Instance()) pm->PopPanel(false);
}
}  // namespace

// ---------------------------------------------------------------- diamond packs

const std::vector<std::string>& PurchasePanel::Packs() {
    // The order is the contract with List_Button: button 0 buys the first entry, so both have to
    // be changed together.
    static const std::vector<std::string> packs = {
        fen::IAPManager::product_store_299,  fen::IAPManager::product_store_999,
        fen::IAPManager::product_store_1999, fen::IAPManager::product_store_3999,
        fen::IAPManager::product_store_8999, fen::IAPManager::product_store_19999};
    return packs;
}

void PurchasePanel::Start() {
    OnDown(btn_Close.get(), this, [this] { Close(); });
    for (size_t i = 0; i < List_Button.size(); ++i)
        OnDown(List_Button[i].get(), this, [this, i] { BuyDiamond(static_cast<int>(i)); });
    RefreshAdPanel();
}

void PurchasePanel::RefreshAdPanel() { Shown(noAdsPanel.get(), SaveDataCom::Instance().RemoveAds != 1); }

// A hook, when set, replaces the store completely. An index outside the list buys nothing, yet the
// advert panel is refreshed in every case.
void PurchasePanel::BuyDiamond(int i) {
    if (i >= 0 && i < static_cast<int>(Packs().size())) {
        const std::string& id = Packs()[i];
        if (ComposeUIManager::BuyProductHook())
            ComposeUIManager::BuyProductHook()(id);
        else if (fen::IAPManager* store = fen::IAPManager::Instance())
            store->BuyProductID(id);
        else
            eng::Log::Info("store: no store is running; " + id + " not bought");
    }
    RefreshAdPanel();
}

void PurchasePanel::Close() {
    Sound(AudioType::Click);
    Pop();
}

// ---------------------------------------------------------------- rate prompt

std::string RatePanel::StorePageAddress() {
    std::string base = eng::Settings::Get("rate.storeAddress", "https://play.google.com");
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + "/store/apps/details?id=" + kPackageId;
}

void RatePanel::Start() {
    OnClickUp(btn_like.get(), this, [this] { likeclick(); });
    OnClickUp(btn_OK.get(), this, [this] { clickURL(); });
    OnClickUp(btn_Close.get(), this, [this] { notInterested(); });
    OnClickUp(btn_xClose.get(), this, [this] { xclose(); });
}

// Only records the click and leaves the prompt open, unlike the other three buttons.
void RatePanel::likeclick() {
    Sound(AudioType::Click);
    if (auto* l = Logs()) l->LogLike();
}

void RatePanel::clickURL() {
    Sound(AudioType::Click);
    eng::Application::OpenURL(StorePageAddress());
    if (auto* l = Logs()) l->LogOK();
    Pop();
}

void RatePanel::notInterested() {
    Sound(AudioType::Click);
    if (auto* l = Logs()) l->LogNotInterested();
    Pop();
}

void RatePanel::xclose() {
    Sound(AudioType::Click);
    Pop();
}

// ---------------------------------------------------------------- leaderboard

void ChartsPanel::Start() {
    OnDown(btn_Close.get(), this, [this] { Close(); });
}

void ChartsPanel::Close() {
    Sound(AudioType::Click);
    Pop();
}

// ---------------------------------------------------------------- toast

std::string TipsPanel::tipsStr;

void TipsPanel::Start() {
    if (auto* rt = eng::ui::RectOf(gameObject())) rt->set_anchoredPosition({0, -750});
}

// Can run while an earlier toast is still moving, so it restores everything FadeOut changes:
// alpha, scale and position. The message must be in tipsStr beforehand, as it is read only here.
void TipsPanel::OnEnter() {
    SetText(tipsText.get(), tipsStr);
    auto* picture = gameObject()->GetComponentInChildren<eng::Image>(true);
    auto* text = gameObject()->GetComponentInChildren<eng::Text>(true);
    for (eng::Graphic* g : {static_cast<eng::Graphic*>(picture), static_cast<eng::Graphic*>(text)})
        if (g) {
            eng::Color c = g->color();
            c.a = 1;
            g->set_color(c);
        }
    transform()->set_localScale({1, 1, 1});
    // The previous toast's fade and sink would hide this one: stop them first.
    fade.Kill();
    fadeText.Kill();
    sink.Kill();
    auto* rt = eng::ui::RectOf(gameObject());
    if (!rt) return;
    rt->set_anchoredPosition({rt->anchoredPosition().x, -750});
    // The rise is built once and kept alive by SetAutoKill(false); later toasts replay it, and its
    // callback starts FadeOut each time.
    if (tw) {
        tw.Restart();
        return;
    }
    eng::Handle<TipsPanel> self(this);
    tw = eng::tween::AnchorPosY(rt, -500, 1.0f)
             .From(-750.0f)
             .SetEase(eng::Ease::OutExpo)
             .SetAutoKill(false)
             .OnComplete([self] {
                 if (self) self->FadeOut();
             });
}

// Fade and move both last 0.5 s. The handles are kept so that OnEnter can stop them; otherwise the
// old completion would set the scale of a new toast to 0.
void TipsPanel::FadeOut() {
    auto* picture = gameObject()->GetComponentInChildren<eng::Image>(true);
    auto* text = gameObject()->GetComponentInChildren<eng::Text>(true);
    if (picture) fade = eng::tween::Fade(picture, 0, 0.5f);
    if (text) fadeText = eng::tween::Fade(text, 0, 0.5f);
    auto* rt = eng::ui::RectOf(gameObject());
    if (!rt) return;
    eng::Handle<TipsPanel> self(this);
    sink = eng::tween::AnchorPosY(rt, -450, 0.5f).SetEase(eng::Ease::InExpo).OnComplete([self] {
        if (self) self->transform()->set_localScale({0, 0, 0});
    });
}

void TipsPanel::OnExit() { transform()->set_localScale({0, 0, 0}); }

// ---------------------------------------------------------------- diamond notice

void DiamondTipPanel::OnEnter() {
    transform()->set_localScale({1, 1, 1});
    // Used as a one-second timer; the value of time drives nothing else here. The lambdas hold a
    // plain this, so the link ties the tween to the panel's life.
    eng::tween::To([this] { return time; }, [this](float v) { time = v; }, 1.0f, 1.0f)
        .SetLink(this)
        .OnComplete([] { Pop(); });
}

void DiamondTipPanel::OnExit() { transform()->set_localScale({0, 0, 0}); }

}  // namespace panels
