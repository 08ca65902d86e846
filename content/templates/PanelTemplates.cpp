// The merge screen's pop-up panels as object templates "Panels/<ComPanelType member>",
// each a full-screen object that takes every touch outside its window (so nothing under
// an open panel can be pressed, and the self-closing fly-in and banner cannot have
// panels stacked under them), with the window drawn in the game's own flat art. Texts
// follow the language chosen at start-up. Row and icon templates are "Panels/Items/...".
#include <cmath>
#include <memory>
#include <string>

#include "content/UiParts.h"
#include "content/templates/PanelParts.h"
#include "content/templates/Templates.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeName.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "foundation/ComPanelType.h"
#include "foundation/LanguageManager.h"
#include "foundation/LaunchHooks.h"
#include "panels/DailyPanels.h"
#include "panels/Effects.h"
#include "panels/PanelRules.h"
#include "panels/RewardPanel.h"
#include "panels/RotateWheelPanel.h"
#include "panels/ScrollList.h"
#include "panels/SmallPanels.h"
#include "panels/StorePanel.h"
#include "services/IAPManager.h"

namespace fen::content {
namespace {

using eng::Color;
using eng::GameObject;
using eng::Vec2;

using panel::Btn;
using panel::kGold;
using panel::kInk;
using panel::kWindow;
using panel::L;
using panel::Pic;
using panel::Txt;
using panel::Zh;

// Only the alpha is read: Shell multiplies it by its `dim` argument, so the default of 1 gives a
// black veil at 0.55 and 0.5 would give 0.275.
const Color kDim(0, 0, 0, 0.55f);
const Color kRowBack(0.2f, 0.24f, 0.36f, 1);

// Panels draw over the HUD's own sub-canvases.
void OnTop(GameObject* root, int order = 20) {
    // With overrideSorting the order no longer depends on where the panel hangs in the tree.
    // Windows use the default 20; the fly-in, the banner and the diamond notice pass 30, so they
    // draw over an open window. The toast sets 60 itself to lie above them all.
    auto* canvas = root->AddComponent<eng::Canvas>();
    canvas->overrideSorting = true;
    canvas->sortingOrder = order;
}

// The panel's full-screen root (dimmed, taking every touch) and its window.
std::pair<GameObject*, GameObject*> Shell(GameObject* parent, const std::string& name, Vec2 size,
                                          const std::string& title, float dim = 1) {
    // The root is stretched first and its picture takes touches, so a press beside the window
    // stops there. The window's own picture takes touches too. The caption sits 50 below the top
    // edge: a window 1080 high puts it at 540 - 50 = 490. An empty title adds no text object.
    GameObject* root = eng::ui::CreateUIObject(name, parent);
    eng::ui::RectOf(root)->Stretch();
    OnTop(root);
    Pic(root, "White", Color(0, 0, 0, kDim.a * dim), true);
    GameObject* window = UI("Window", root, {0.5f, 0.5f}, {0, 0}, size);
    Pic(window, "Panel", kWindow, true);
    if (!title.empty()) Txt(window, "Title", {0, size.y / 2 - 50}, {size.x - 140, 60}, 38, title, kGold);
    return {root, window};
}

// The centre lies 44 in from the right and top edges, which leaves a gap of 12 round the 64-wide
// button. A 680 x 1080 window puts it at (296, 496).
GameObject* CloseButton(GameObject* window, Vec2 windowSize, const std::string& name = "btn_Close") {
    return Btn(name, window, {windowSize.x / 2 - 44, windowSize.y / 2 - 44}, {64, 64}, "ButtonRed", "X", 30);
}

// A panel's shell with its component P and the corner close button in `closeField`.
template <class P>
struct Framed {
    // Plain pointers, meant to be unpacked by structured binding: a builder returns `root`, hangs
    // its content on `window` and fills the handles of `panel`.
    GameObject *root, *window;
    P* panel;
};
// `closeField` is a pointer to member, so one function can fill a differently named handle in each
// panel class. The default needs a `btn_Close` handle in P; a caller that passes another field, as
// BuildRatePanel does, should pass the matching object name too.
template <class P>
Framed<P> Frame(GameObject* parent, const std::string& name, Vec2 size, const std::string& title,
                eng::Handle<GameObject> P::*closeField = &P::btn_Close,
                const std::string& closeName = "btn_Close") {
    auto [root, window] = Shell(parent, name, size, title);
    // The component is added while the window holds no more than its title, before the caller adds
    // content. A panel that reads its children on creation therefore cannot use Frame;
    // BuildDailyADPanel calls Shell itself for this reason.
    auto* panel = root->AddComponent<P>();
    panel->*closeField = CloseButton(window, size, closeName);
    return {root, window, panel};
}

// ---------------------------------------------------------------- fly-in and banner

GameObject* BuildRewardPanel(GameObject* parent) {
    // There is no window here, just a full-screen touch catcher and two hidden icons that the
    // component reaches through its handles.
    GameObject* root = eng::ui::CreateUIObject("RewardPanel", parent);
    eng::ui::RectOf(root)->Stretch();
    OnTop(root, 30);
    Pic(root, "White", Color(0, 0, 0, 0), true);  // invisible, takes every touch during the flight
    GameObject* coins = UI("Coins", root, {0.5f, 0.5f}, {0, 0}, {72, 72});
    Pic(coins, "Coin");
    coins->SetActive(false);
    GameObject* diamond = UI("Diamond", root, {0.5f, 0.5f}, {0, 0}, {72, 72});
    Pic(diamond, "Diamond");
    diamond->SetActive(false);
    auto* panel = root->AddComponent<panels::RewardPanel>();
    panel->Coins = coins;
    panel->Diamond = diamond;
    return root;
}

// `art` serves twice: "Coin" picks the picture and also gives the object its name, "FlyCoin". The
// icon takes no touches, since Pic leaves them off by default.
GameObject* FlyIcon(GameObject* parent, const char* art) {
    GameObject* go = UI(std::string("Fly") + art, parent, {0.5f, 0.5f}, {0, 0}, {64, 64});
    Pic(go, art);
    return go;
}

// A stripe of the banner: a band with lighter bars that scroll along it.
GameObject* Stripe(const std::string& name, GameObject* parent, float height, Color band, Color bar) {
    // The band is the stripe's own picture and the bars are its children, so the bars draw over
    // the band.
    GameObject* stripe = UI(name, parent, {0.5f, 0.5f}, {0, 0}, {1080, height});
    Pic(stripe, "White", band);
    auto* scroll = stripe->AddComponent<panels::ScrollingStripe>();
    scroll->width = 1080;
    scroll->pitch = 120;
    // Nine bars at a pitch of 120 make 9 x 120 = 1080, exactly the stripe's width, so the bar
    // count, `pitch` and `width` must change together. All bars are created at x = 0; their
    // spacing is not set here.
    for (int i = 0; i < 9; ++i)
        Pic(UI("Bar" + std::to_string(i), stripe, {0.5f, 0.5f}, {0, 0}, {54, height}), "White", bar);
    return stripe;
}

GameObject* BuildRewardTipsPanel(GameObject* parent) {
    GameObject* root = eng::ui::CreateUIObject("RewardTipsPanel", parent);
    eng::ui::RectOf(root)->Stretch();
    OnTop(root, 30);
    Pic(root, "White", Color(0, 0, 0, 0.35f), true);
    // The banner is laid out on a screen 1080 wide (its stripes come in from +-1080);
    // "Fit" scales that to the game's 720.
    GameObject* fit = UI("Fit", root, {0.5f, 0.5f}, {0, 90}, {1080, 300});
    // The factor is 2/3, so the 1080 x 300 banner covers 720 x 200 and its size 60 text looks like
    // size 40. Everything under "Fit" is measured in the larger units.
    fit->transform()->set_localScale({720.0f / 1080, 720.0f / 1080, 1});
    GameObject* stripes = UI("Stripes", fit, {0.5f, 0.5f}, {0, 0}, {1080, 300});
    // Creation order is drawing order: the 300-high stripe comes first, the 190-high one covers
    // its middle and leaves 55 showing above and below, and the picture and text made afterwards
    // lie on top.
    GameObject* s1 = Stripe("HuangTiao1", stripes, 300, Color(1, 0.78f, 0.1f, 0.9f), Color(1, 1, 1, 0.16f));
    GameObject* s2 =
        Stripe("HuangTiao2", stripes, 190, Color(1, 0.6f, 0.05f, 1), Color(1, 0.9f, 0.5f, 0.22f));
    GameObject* pic = UI("rewardImage", stripes, {0.5f, 0.5f}, {0, 0}, {150, 150});
    auto* img = Pic(pic, "Star");
    // A sprite of another shape put in later is fitted into the 150 x 150 box instead of being
    // stretched to it.
    img->preserveAspect = true;
    auto* text = Txt(stripes, "rewardText", {0, 0}, {620, 150}, 60, "", Color(0.25f, 0.1f, 0, 1),
                     eng::TextAnchor::MiddleCenter);
    auto* panel = root->AddComponent<panels::RewardTipsPanel>();
    panel->HuangTiao1 = s1;
    panel->HuangTiao2 = s2;
    panel->rewardImage = img;
    panel->rewardText = text;
    return root;
}

// ---------------------------------------------------------------- store

GameObject* BuildWeaponItem(GameObject* parent) {
    // The row hangs from the top of its parent: -110 is half its height of 220, so with a centred
    // pivot its top edge meets the parent's. The rows get no component of their own, and their
    // parts are looked up by name, so renaming a child here can break the code that fills the row.
    GameObject* row = UI("WeaponItem", parent, {0.5f, 1}, {0, -110}, {620, 220});
    Pic(row, "Panel", kRowBack);
    GameObject* icon = UI("Icon", row, {0.5f, 0.5f}, {-220, 10}, {140, 140});
    // With an empty art name Pic loads no sprite and skips the border check, so the image stays
    // blank until a weapon picture is set.
    Pic(icon, "")->preserveAspect = true;
    GameObject* frame = UI("IDBG", row, {0.5f, 0.5f}, {-276, 66}, {56, 56});
    Pic(frame, "Star");
    // The level, on the frame (a child of the row, where it is looked up).
    Txt(row, "ID", {-276, 62}, {56, 40}, 20, "1", kInk);
    Txt(row, "ItemName", {40, 56}, {340, 50}, 30, "", kInk);
    GameObject* badge = UI("DiscountBg", row, {0.5f, 0.5f}, {-60, -30}, {120, 40});
    Pic(badge, "ButtonRed");
    Txt(badge, "Text", {0, 0}, {140, 40}, 22, "");
    badge->SetActive(false);
    // Despite its name this is the locked look: a grey plate, a padlock and the "Locked" caption.
    // It shares its spot with BuyButton, so only one of the two should be active; in a fresh row
    // it is this one.
    GameObject* locked = UI("Unlocked", row, {0.5f, 0.5f}, {190, -30}, {180, 80});
    Pic(locked, "ButtonGrey");
    Pic(UI("Lock", locked, {0.5f, 0.5f}, {-50, 0}, {44, 44}), "Lock");
    Txt(locked, "Text", {24, 0}, {110, 60}, 24, L("Locked", "未解锁"));
    GameObject* button = UI("BuyButton", row, {0.5f, 0.5f}, {190, -30}, {200, 84});
    Pic(button, "ButtonWhite", Color::White(), true);
    button->AddComponent<eng::Button>();
    // Three faces of the button, for coins, diamonds and a free video, lie on the same spot and
    // would overlap if two were active. Their pictures and texts take no touches, so the press is
    // left to the button's own picture.
    GameObject* coins = UI("CoinsImage", button, {0.5f, 0.5f}, {0, 0}, {200, 84});
    Pic(UI("Coin", coins, {0.5f, 0.5f}, {-66, 0}, {40, 40}), "Coin");
    Txt(coins, "BuyMoneyText", {20, 0}, {140, 60}, 26, "0");
    GameObject* diamonds = UI("DiamondImage", button, {0.5f, 0.5f}, {0, 0}, {200, 84});
    Pic(UI("Diamond", diamonds, {0.5f, 0.5f}, {-66, 0}, {40, 40}), "Diamond");
    Txt(diamonds, "BuyDiamondText", {20, 0}, {140, 60}, 26, "0");
    GameObject* free = UI("FreeImage", button, {0.5f, 0.5f}, {0, 0}, {200, 84});
    Txt(free, "Text", {0, 0}, {190, 60}, 26, L("Free (video)", "免费(视频)"));
    // The locked look is the default until an offer rule names the row.
    coins->SetActive(false);
    diamonds->SetActive(false);
    free->SetActive(false);
    // The button and its faces are switched off separately, so showing an offer takes three steps:
    // hide "Unlocked", show the button and show one face.
    button->SetActive(false);
    return row;
}

GameObject* BuildPrivilegeItem(GameObject* parent) {
    // As with the weapon row, -80 is half the height of 160 and brings the top edge to the
    // parent's top.
    GameObject* row = UI("PrivilegeItem", parent, {0.5f, 1}, {0, -80}, {620, 160});
    Pic(row, "Panel", kRowBack);
    GameObject* icon = UI("Icon", row, {0.5f, 0.5f}, {-230, 12}, {96, 96});
    Pic(icon, "Coin");
    // The caption is a child of the icon, so it moves and hides with it. At -70 its centre lies
    // below the icon, whose lower edge is at -48.
    Txt(icon, "Text", {0, -70}, {120, 34}, 24, "", kGold);
    Txt(row, "ItemName", {-20, 36}, {280, 44}, 28, "", kInk);
    Txt(row, "DescText", {-20, -26}, {280, 70}, 20, "", Color(0.8f, 0.85f, 1, 1));
    // "HaveBuyText", "CantBuy" and "BuyButton" are three states of one spot at x = 200. All start
    // inactive, so a fresh row shows none of them until its state is set, and a switch must turn
    // the others off.
    Txt(row, "HaveBuyText", {200, 0}, {180, 60}, 26, L("Bought", "已购买"), Color(0.5f, 0.95f, 0.5f, 1))
        ->gameObject()
        ->SetActive(false);
    GameObject* cant = UI("CantBuy", row, {0.5f, 0.5f}, {200, 0}, {180, 70});
    Pic(cant, "ButtonGrey");
    Txt(cant, "Text", {0, 0}, {170, 60}, 22, L("Buy the one before", "先购买上一张"));
    cant->SetActive(false);
    GameObject* button = UI("BuyButton", row, {0.5f, 0.5f}, {200, 0}, {190, 76});
    Pic(button, "ButtonGreen", Color::White(), true);
    button->AddComponent<eng::Button>();
    // Unlike the faces of the weapon row, this single face stays active, so showing the button is
    // enough to show the price.
    GameObject* coins = UI("CoinsImage", button, {0.5f, 0.5f}, {0, 0}, {190, 76});
    Pic(UI("Coin", coins, {0.5f, 0.5f}, {-62, 0}, {36, 36}), "Coin");
    Txt(coins, "BuyMoneyText", {18, 0}, {130, 56}, 24, "0");
    button->SetActive(false);
    return row;
}

// A list window: a viewport that scrolls its content by dragging.
GameObject* List(const std::string& name, GameObject* parent, Vec2 pos, Vec2 size, float pitch,
                 GameObject** content) {
    // Three levels: the page is what a tab shows or hides, the viewport catches the drag, and the
    // content holds the rows and is handed back through `content`, which must not be null.
    GameObject* page = UI(name, parent, {0.5f, 0.5f}, pos, size);
    GameObject* view = UI("Viewport", page, {0.5f, 0.5f}, {0, 0}, size);
    // The background takes touches so that a drag starting between rows still lands on the object
    // that carries the ScrollList.
    Pic(view, "White", Color(0, 0, 0, 0.2f), true);
    GameObject* c = UI("Content", view, {0.5f, 1}, {0, 0}, {size.x, 0});
    // The content starts with no height and hangs by its top edge, so when it grows it extends
    // downwards and the first row stays in place.
    eng::ui::RectOf(c)->set_pivot({0.5f, 1});
    auto* layout = c->AddComponent<eng::VerticalLayoutGroup>();
    // Spacing is the pitch less the row height: 234 - 220 = 14 for weapons and 170 - 160 = 10 for
    // cards. Any pitch other than 234 is taken to mean rows 160 high, so a list with another row
    // height needs its own case here.
    layout->spacing = pitch - (pitch == 234 ? 220 : 160);
    layout->paddingTop = 0;
    auto* scroll = view->AddComponent<panels::ScrollList>();
    scroll->content = c;
    scroll->rowPitch = pitch;
    *content = c;
    return page;
}

GameObject* BuildStorePanel(GameObject* parent) {
    const Vec2 size{680, 1080};
    auto [root, window, panel] = Frame<panels::StorePanel>(parent, "StorePanel", size, L("Store", "商店"));
    panel->btn_Weapon =
        Btn("btn_Weapon", window, {-150, 400}, {260, 70}, "ButtonWhite", L("Guns", "枪械"), 30);
    panel->btn_Privilege =
        Btn("btn_Privilege", window, {150, 400}, {260, 70}, "ButtonWhite", L("Cards", "增益卡"), 30);
    // Guns starts as the chosen tab. The colours are fields of the panel, so the component must
    // exist before the tabs are tinted.
    if (auto* img = panel->btn_Weapon->GetComponent<eng::Image>()) img->set_color(panel->color_Green);
    if (auto* img = panel->btn_Privilege->GetComponent<eng::Image>()) img->set_color(panel->color_Grey);
    GameObject* weaponContent = nullptr;
    GameObject* cardContent = nullptr;
    // Both pages fill the same rectangle. Its height of 702 is 3 x 234, so three weapon rows fit
    // at once.
    panel->WeaponPanel = List("WeaponPanel", window, {0, -60}, {640, 702}, 234, &weaponContent);
    panel->PrivilegePanel = List("PrivilegePanel", window, {0, -60}, {640, 702}, 170, &cardContent);
    // The card list's first child stands for its row template (the current rows go to
    // child positions 1 and 2).
    GameObject* placeholder = UI("PrivilegeItem", cardContent, {0.5f, 1}, {0, 0}, {620, 160});
    // The placeholder is hidden but remains a child, so position 0 stays taken. Removing it would
    // shift the real card rows down by one index.
    placeholder->SetActive(false);
    panel->weaponContent = weaponContent;
    panel->privilegeContent = cardContent;
    panel->Card2Sprite = Art("Star");
    return root;
}

// ---------------------------------------------------------------- diamond packs and notices

GameObject* BuildPurchasePanel(GameObject* parent) {
    const Vec2 size{680, 980};
    auto [root, window, panel] =
        Frame<panels::PurchasePanel>(parent, "PurchasePanel", size, L("Diamonds", "钻石"));
    // The two tables run in parallel: pack 2 shows x1200 at $19.99. Both are used only as
    // captions; the panel receives just the buttons, so the amounts and prices here must be kept
    // in step with what a purchase really gives.
    const int diamonds[] = {100, 500, 1200, 2500, 6600, 16000};
    const char* prices[] = {"$2.99", "$9.99", "$19.99", "$39.99", "$89.99", "$199.99"};
    for (int i = 0; i < 6; ++i) {
        const float x = (i % 2 == 0) ? -160.0f : 160.0f;
        // `i / 2` is a whole-number division that gives the row, and the parity of i gives the
        // column: pack 3 lands at (160, 40) and pack 5 at (160, -170).
        const float y = 250.0f - 210.0f * static_cast<float>(i / 2);
        GameObject* pack = Btn("Pack" + std::to_string(i), window, {x, y}, {290, 190}, "ButtonBlue", "");
        Pic(UI("Icon", pack, {0.5f, 0.5f}, {0, 30}, {80, 80}), "Diamond");
        Txt(pack, "Diamonds", {0, -30}, {270, 40}, 30, "x" + std::to_string(diamonds[i]), kGold);
        Txt(pack, "Price", {0, -68}, {270, 34}, 26, prices[i]);
        // The position in List_Button is the pack's index in the tables above, so the order of
        // these additions matters.
        panel->List_Button.emplace_back(pack);
    }
    GameObject* banner = UI("noAdsPanel", window, {0.5f, 0.5f}, {0, -400}, {600, 90});
    Pic(banner, "ButtonYellow");
    Txt(banner, "Text", {0, 0}, {580, 80}, 24,
        L("Any pack also removes the adverts", "购买任意礼包即可去除广告"), Color(0.2f, 0.1f, 0, 1));
    panel->noAdsPanel = banner;
    return root;
}

GameObject* BuildRatePanel(GameObject* parent) {
    const Vec2 size{620, 640};
    // This window has two ways out. "Not now" takes the `btn_Close` handle, so the corner cross
    // goes to `btn_xClose`; with Frame's default field, the later assignment would overwrite the
    // cross's handle.
    auto [root, window, panel] =
        Frame<panels::RatePanel>(parent, "RatePanel", size, L("Enjoying the game?", "喜欢这个游戏吗？"),
                                 &panels::RatePanel::btn_xClose, "btn_xClose");
    Txt(window, "Text", {0, 150}, {540, 120}, 28,
        L("Tell us with a rating in the store.", "请在商店里给我们评分吧。"));
    panel->btn_like = Btn("btn_like", window, {0, 20}, {300, 80}, "ButtonYellow", L("Like", "点赞"));
    panel->btn_OK = Btn("btn_OK", window, {0, -100}, {300, 80}, "ButtonGreen", L("Rate now", "去评分"));
    panel->btn_Close = Btn("btn_Close", window, {0, -220}, {300, 80}, "ButtonGrey", L("Not now", "不感兴趣"));
    return root;
}

GameObject* BuildChartsPanel(GameObject* parent) {
    const Vec2 size{620, 900};
    auto [root, window, panel] =
        Frame<panels::ChartsPanel>(parent, "ChartsPanel", size, L("Rankings", "排行榜"));
    // The rows are fixed text, as the note under them tells the player. Ranks run from 1 to 5 and
    // levels fall by 12 a row: 90, 78, 66, 54, 42.
    const char* names[] = {"Ada", "Bo", "Cyd", "Dee", "Eli"};
    for (int i = 0; i < 5; ++i) {
        GameObject* row =
            UI("Row" + std::to_string(i), window, {0.5f, 0.5f}, {0, 260.0f - 110.0f * i}, {540, 90});
        Pic(row, "Panel", kRowBack);
        Txt(row, "Rank", {-220, 0}, {60, 60}, 32, std::to_string(i + 1), kGold);
        Txt(row, "Name", {-40, 0}, {260, 60}, 28, names[i]);
        Txt(row, "Level", {180, 0}, {160, 60}, 26, L("Level ", "关卡 ") + std::to_string(90 - 12 * i));
    }
    Txt(window, "Note", {0, -330}, {540, 60}, 22, L("Rankings are not online yet.", "排行榜尚未上线。"),
        Color(0.8f, 0.85f, 1, 1));
    return root;
}

GameObject* BuildTipsPanel(GameObject* parent) {
    // Unlike the windows, the toast covers only its own strip and its picture takes no touches, so
    // the game beneath can still be pressed while it shows.
    GameObject* root = UI("TipsPanel", parent, {0.5f, 0.5f}, {0, -750}, {620, 84});
    auto* canvas = root->AddComponent<eng::Canvas>();
    canvas->overrideSorting = true;
    canvas->sortingOrder = 60;
    Pic(root, "Panel", Color(0, 0, 0, 0.8f));
    auto* text = Txt(root, "tipsText", {0, 0}, {600, 76}, 28, "");
    auto* panel = root->AddComponent<panels::TipsPanel>();
    panel->tipsText = text;
    // Zero scale hides the toast while the object stays active, so its component is not switched
    // off with it. It must be scaled up to be seen.
    root->transform()->set_localScale({0, 0, 0});
    return root;
}

// The notice has neither window nor button, and its component gets no handles. The invisible
// picture blocks touches for as long as the object is active.
GameObject* BuildDiamondTipPanel(GameObject* parent) {
    GameObject* root = eng::ui::CreateUIObject("DiamondTipPanel", parent);
    eng::ui::RectOf(root)->Stretch();
    OnTop(root, 30);
    Pic(root, "White", Color(0, 0, 0, 0), true);
    Txt(root, "Text", {0, 0}, {600, 80}, 32, L("Diamonds received", "获得钻石"), kGold);
    root->AddComponent<panels::DiamondTipPanel>();
    return root;
}

// ---------------------------------------------------------------- wheel

GameObject* BuildRotateWheelPanel(GameObject* parent) {
    const Vec2 size{680, 1080};
    auto [root, window, panel] =
        Frame<panels::RotateWheelPanel>(parent, "RotateWheelPanel", size, L("Lucky wheel", "幸运转盘"));
    // The sectors are children of the wheel and turn with it. The pointer hangs on the window and
    // stands still.
    GameObject* wheel = UI("Wheel", window, {0.5f, 0.5f}, {0, 120}, {520, 520});
    Pic(wheel, "Circle", Color(0.95f, 0.75f, 0.2f, 1));
    const Color sectorColours[] = {{0.9f, 0.3f, 0.3f, 1},   {0.3f, 0.6f, 0.95f, 1}, {0.4f, 0.8f, 0.4f, 1},
                                   {0.7f, 0.45f, 0.95f, 1}, {1, 0.6f, 0.2f, 1},     {0.25f, 0.8f, 0.8f, 1}};
    for (int i = 0; i < 6; ++i) {
        // Sector i sits where a turn of its middle angle brings it under the pointer.
        const float middle = panels::kSectorStart[i] + panels::kSectorWidth / 2;
        // Angles here run anticlockwise from the right, so 90 is the top, where the pointer is. A
        // sector with its middle at 30 gets theta 60 and the position (85, 147); turning the wheel
        // by +30 brings it to 90.
        const float theta = 90.0f - middle;
        const float rad = theta * 3.14159265f / 180.0f;
        GameObject* sector = UI("Sector" + std::to_string(i), wheel, {0.5f, 0.5f},
                                {170 * std::cos(rad), 170 * std::sin(rad)}, {150, 96});
        // The sector is tilted by minus its middle angle, so the same turn that brings it to the
        // top also sets its text upright: -30 + 30 = 0.
        sector->transform()->set_localEulerAngles({0, 0, theta - 90});
        Pic(sector, "Panel", sectorColours[i]);
        Txt(sector, "Text", {0, 0}, {146, 92}, 19, "");
    }
    // The wheel's top edge is at 120 + 260 = 380 and the pointer reaches from 370 to 430, so it
    // overlaps the rim by 10. Being made after the wheel, it draws over it.
    GameObject* pointer = UI("Pointer", window, {0.5f, 0.5f}, {0, 400}, {50, 60});
    Pic(pointer, "ButtonRed");
    panel->Wheel = wheel->transform();
    // An empty caption keeps Btn from adding its own "Text", so the one made below, moved right to
    // make room for the diamond, is the button's only child of that name.
    panel->btn_Get = Btn("btn_Get", window, {-150, -270}, {270, 90}, "ButtonBlue", "");
    Pic(UI("Icon", panel->btn_Get.get(), {0.5f, 0.5f}, {-90, 0}, {44, 44}), "Diamond");
    Txt(panel->btn_Get.get(), "Text", {20, 0}, {200, 70}, 28, L("8  Spin", "8  旋转"));
    panel->btn_Free = Btn("btn_Free", window, {150, -270}, {270, 90}, "ButtonGreen", "");
    Txt(panel->btn_Free.get(), "Text", {0, 14}, {250, 44}, 26, L("Free spin", "免费旋转"));
    panel->LastTimes = Txt(panel->btn_Free.get(), "LastTimes", {0, -22}, {250, 34}, 22, "(3/3)", kGold);
    Txt(window, "NextLabel", {-70, -370}, {300, 44}, 24, L("Next free spin in", "下次免费"),
        Color(0.8f, 0.85f, 1, 1));
    panel->LastTime = Txt(window, "LastTime", {130, -370}, {160, 44}, 26, "00:00:00");
    // This banner shares its name with the fly-in panel but is a plain child window, hidden until
    // there is a prize to show.
    GameObject* banner = UI("RewardPanel", window, {0.5f, 0.5f}, {0, 0}, {560, 460});
    Pic(banner, "Panel", Color(0.1f, 0.12f, 0.2f, 1), true);
    Txt(banner, "Title", {0, 170}, {500, 60}, 34, L("You won", "恭喜获得"), kGold);
    // The six icons are stacked on one spot and all start hidden, so the prize is shown by
    // switching on a single one and switching off the last.
    const char* icons[] = {"ButtonGreen", "Coin", "ButtonBlue", "Diamond", "Star", "Coin"};
    for (int i = 0; i < 6; ++i) {
        GameObject* icon = UI("Icon" + std::to_string(i), banner, {0.5f, 0.5f}, {0, 60}, {120, 120});
        Pic(icon, icons[i]);
        icon->SetActive(false);
    }
    // The arrival sparkles around the prize, one burst after another.
    const Color sparkColours[] = {kGold, Color(1, 1, 1, 1), Color(1, 0.62f, 0.3f, 1)};
    // Pointers to the panel's handles let the loop below fill three separately named fields; entry
    // k belongs to burst k + 1.
    eng::Handle<GameObject>* sparkFields[] = {&panel->LevelUpParticle1, &panel->LevelUpParticle2,
                                              &panel->LevelUpParticle3};
    for (int k = 0; k < 3; ++k) {
        GameObject* burst =
            UI("LevelUpParticle" + std::to_string(k + 1), banner, {0.5f, 0.5f}, {0, 60}, {10, 10});
        auto* sparkles = burst->AddComponent<panels::Sparkles>();
        // Each burst is wider, turned further and made of smaller stars: radius 130, 175, 220,
        // turn 0, 22.5, 45 and star size 30, 26, 22.
        sparkles->radius = 130.0f + 45.0f * static_cast<float>(k);
        sparkles->turn = 22.5f * static_cast<float>(k);
        for (int i = 0; i < 8; ++i)
            Pic(UI("Spark" + std::to_string(i), burst, {0.5f, 0.5f}, {0, 0}, {30 - 4.0f * k, 30 - 4.0f * k}),
                "Star", sparkColours[k]);
        // A new child goes to the end, after the title and icons, so it is moved to index k. The
        // three bursts end up at 0, 1 and 2, in order.
        burst->SetActive(false);
        burst->SetSiblingIndex(k);  // behind the banner's texts and prize
        *sparkFields[k] = burst;
    }
    panel->textReward = Txt(banner, "textReward", {0, -40}, {500, 60}, 30, "");
    panel->btn_GeteReward =
        Btn("btn_GeteReward", banner, {0, -150}, {240, 80}, "ButtonGreen", L("Collect", "领取"));
    panel->btn_CloseReward = Btn("btn_CloseReward", banner, {240, 190}, {56, 56}, "ButtonRed", "X", 26);
    banner->SetActive(false);
    panel->RewardPanel = banner;
    GameObject* info = UI("infoPanel", window, {0.5f, 0.5f}, {0, 0}, {560, 300});
    // The caption repeats the recharge rule as fixed text, as "(3/3)" does on the free button, so
    // a change to the rule must be made here in both languages too.
    Pic(info, "Panel", Color(0, 0, 0, 0.9f));
    Txt(info, "Text", {0, 0}, {520, 260}, 24,
        L("One free spin comes back every 8 hours, up to 3.", "每8小时恢复一次免费旋转，最多3次。"));
    info->SetActive(false);
    panel->infoPanel = info;
    return root;
}

// ---------------------------------------------------------------- sign-in and daily gifts

GameObject* BuildSignInPanel(GameObject* parent) {
    const Vec2 size{680, 980};
    auto [root, window, panel] =
        Frame<panels::SignInPanel>(parent, "SignInPanel", size, L("Daily sign-in", "每日签到"));
    // The pool holds nothing but the seven slots, in day order.
    GameObject* pool = UI("SignInPool", window, {0.5f, 0.5f}, {0, 120}, {640, 560});
    // Days 1-4 on the first row, 5-7 centred below.
    for (int i = 0; i < 7; ++i) {
        // Slots are 150 apart and 140 wide, a gap of 10. Day 4 (i = 3) sits at x = 225, and days 5
        // to 7 at -150, 0 and 150.
        const Vec2 at = i < 4 ? Vec2{-225.0f + 150.0f * static_cast<float>(i), 150}
                              : Vec2{-150.0f + 150.0f * static_cast<float>(i - 4), -110};
        GameObject* slot = UI("Day" + std::to_string(i + 1), pool, {0.5f, 0.5f}, at, {140, 220});
        // Today's gold frame shows round the slot, behind it.
        GameObject* frame = UI("Kuang", slot, {0.5f, 0.5f}, {0, 0}, {154, 234});
        Pic(frame, "Panel", Color(1, 0.84f, 0.2f, 1));
        frame->SetActive(false);
        // The background is a child and not the slot's own picture, because a parent draws before
        // its children and the gold frame would then cover it. As it is, the frame's 154 x 234
        // shows 7 on each side.
        Pic(UI("Back", slot, {0.5f, 0.5f}, {0, 0}, {140, 220}), "Panel", kRowBack);
        Txt(slot, "DayText", {0, 80}, {136, 40}, 24, "", kGold);
        Pic(UI("Icon", slot, {0.5f, 0.5f}, {0, 10}, {70, 70}), "Diamond");
        Txt(slot, "DiamondText", {0, -60}, {136, 40}, 26, "");
        // The mask is made last so that it darkens the day, icon and amount beneath it.
        GameObject* mask = UI("Mask", slot, {0.5f, 0.5f}, {0, 0}, {140, 220});
        Pic(mask, "Panel", Color(0, 0, 0, 0.6f));
        Txt(mask, "Text", {0, 0}, {136, 60}, 26, L("Taken", "已领取"), Color(0.6f, 1, 0.6f, 1));
        mask->SetActive(false);
    }
    panel->SignInPool = pool;
    panel->btn_SignIn = Btn("btn_SignIn", window, {-150, -270}, {270, 90}, "ButtonGreen", L("Claim", "领取"));
    panel->btn_Double =
        Btn("btn_Double", window, {150, -270}, {270, 90}, "ButtonYellow", L("Video: x2", "看视频双倍"));
    panel->text_Welcome = Txt(window, "text_Welcome", {0, -270}, {600, 80}, 28,
                              L("Come back tomorrow for more diamonds!", "明天再来领取更多钻石！"), kGold);
    // The welcome line lies across the same strip as the two claim buttons, so it starts hidden
    // and must not be shown together with them.
    panel->text_Welcome->gameObject()->SetActive(false);
    return root;
}

GameObject* BuildDailyADItem(GameObject* parent) {
    GameObject* row = UI("DailyADItem", parent, {0.5f, 1}, {0, -50}, {600, 100});
    Pic(row, "Panel", kRowBack);
    GameObject* index = UI("Index", row, {0.5f, 0.5f}, {-255, 0}, {60, 60});
    Pic(index, "Circle", Color(1, 0.84f, 0.2f, 1));
    Txt(index, "Text", {0, 0}, {60, 60}, 28, "1", Color(0.2f, 0.1f, 0, 1));
    GameObject* picture = UI("RewardImage", row, {0.5f, 0.5f}, {-140, 0}, {160, 100});
    Pic(picture, "Coin")->preserveAspect = true;
    // The 160 x 100 picture is shrunk to 72 x 45 by its scale, which leaves its own size
    // untouched.
    eng::ui::RectOf(picture)->set_localScale({0.45f, 0.45f, 1});
    Txt(row, "RewardCount", {10, 0}, {200, 60}, 28, "");
    // "ADBtn", "ADBtnUsed" and "ADBtnLock" are three states of one spot. A fresh row shows the
    // watch button; whoever changes the state must hide the other two.
    GameObject* ad = UI("ADBtn", row, {0.5f, 0.5f}, {205, 0}, {170, 70});
    Pic(ad, "ButtonWhite", Color::White(), true);
    ad->AddComponent<eng::Button>();
    Txt(ad, "Text", {0, 0}, {160, 60}, 24, L("Watch", "看视频"));
    GameObject* used = UI("ADBtnUsed", row, {0.5f, 0.5f}, {205, 0}, {170, 70});
    Pic(used, "ButtonGrey");
    Txt(used, "Text", {0, 0}, {160, 60}, 24, L("Taken", "已领取"));
    used->SetActive(false);
    GameObject* lock = UI("ADBtnLock", row, {0.5f, 0.5f}, {205, 0}, {170, 70});
    Pic(lock, "ButtonGrey", Color(0.7f, 0.7f, 0.7f, 1));
    Pic(UI("Lock", lock, {0.5f, 0.5f}, {0, 0}, {40, 40}), "Lock");
    lock->SetActive(false);
    return row;
}

GameObject* BuildDailyADPanel(GameObject* parent) {
    const Vec2 size{680, 1040};
    auto [root, window] = Shell(parent, "DailyADPanel", size, L("Daily gifts", "每日礼物"));
    // The gift table is read when the panel is made: the component comes after its grid.
    // The grid hangs from the top of its list, where the panel puts it back on opening.
    GameObject* list = UI("GiftList", window, {0.5f, 1}, {0, -130}, {620, 780});
    GameObject* grid = UI("_Grid", list, {0.5f, 1}, {0, 0}, {620, 0});
    auto* layout = grid->AddComponent<eng::VerticalLayoutGroup>();
    layout->spacing = 10;
    // The same function is registered as the "DailyADItem" template, so these two ready-made rows
    // match any made from the template. The returned pointers can be dropped, as each row is
    // already attached to the grid.
    BuildDailyADItem(grid);
    BuildDailyADItem(grid);
    auto* panel = root->AddComponent<panels::DailyADPanel>();
    // Shell provides neither component nor close button, so this builder does by hand what Frame
    // does for the others.
    panel->btn_Close = CloseButton(window, size);
    panel->_Grid = grid;
    panel->_SpriteGold = Art("Coin");
    panel->_SpriteDiamond = Art("Diamond");
    Txt(window, "Note", {0, -450}, {600, 50}, 22,
        L("One video per gift, in order. New gifts every day.", "每个礼物看一次视频，按顺序领取，每天刷新。"),
        Color(0.8f, 0.85f, 1, 1));
    return root;
}

// Pairs a panel type with its builder. The type supplies the path, so no name is written twice.
struct Entry {
    ComPanelType type;
    GameObject* (*build)(GameObject*);
};
// A new panel type needs a line here; it then gets both its listed path and its template. The
// order of the lines is the order PanelTemplatePaths returns.
const Entry kPanels[] = {
    {ComPanelType::RewardPanel, BuildRewardPanel}, {ComPanelType::RewardTipsPanel, BuildRewardTipsPanel},
    {ComPanelType::StorePanel, BuildStorePanel},   {ComPanelType::PurchasePanel, BuildPurchasePanel},
    {ComPanelType::RatePanel, BuildRatePanel},     {ComPanelType::ChartsPanel, BuildChartsPanel},
    {ComPanelType::TipsPanel, BuildTipsPanel},     {ComPanelType::RotateWheelPanel, BuildRotateWheelPanel},
    {ComPanelType::SignInPanel, BuildSignInPanel}, {ComPanelType::DailyADPanel, BuildDailyADPanel},
};

}  // namespace

// Paths are put together exactly as in RegisterPanelTemplates, from the same table, so each listed
// path has a template once that has run. The diamond notice and the row and icon templates are not
// in the table and so are not listed.
std::vector<std::string> PanelTemplatePaths() {
    std::vector<std::string> paths;
    for (const Entry& e : kPanels) paths.push_back(std::string("Panels/") + ToString(e.type));
    return paths;
}

// This hands over builders and builds no panel itself. Captions are chosen by L inside the
// builders, so the language must be settled before a panel is built.
void RegisterPanelTemplates() {
    for (const Entry& e : kPanels)
        eng::Resources::RegisterTemplate(std::string("Panels/") + ToString(e.type), e.build);
    // Registered by hand because it has no line in kPanels.
    eng::Resources::RegisterTemplate("Panels/DiamondTipPanel", BuildDiamondTipPanel);
    // FlyIcon needs an art name besides the parent, so a small lambda supplies it and gives the
    // one-argument form a template expects.
    eng::Resources::RegisterTemplate("Panels/Items/FlyCoin",
                                     [](GameObject* p) { return FlyIcon(p, "Coin"); });
    eng::Resources::RegisterTemplate("Panels/Items/FlyDiamond",
                                     [](GameObject* p) { return FlyIcon(p, "Diamond"); });
    eng::Resources::RegisterTemplate("Panels/Items/WeaponItem", BuildWeaponItem);
    eng::Resources::RegisterTemplate("Panels/Items/PrivilegeItem", BuildPrivilegeItem);
    eng::Resources::RegisterTemplate("Panels/Items/DailyADItem", BuildDailyADItem);
    // The order belongs to the type and not to one object, so it is set once here for any
    // RewardPanel.
    eng::ExecutionOrder::Set(typeid(panels::RewardPanel), panels::RewardPanel::kExecutionOrder);
    // The hook only stores the text in a static field; it does not open the toast. The launch code
    // can thus set a message without knowing the panel class.
    LaunchHooks::SetToastText() = [](const std::string& s) { panels::TipsPanel::tipsStr = s; };
    // Neither this lambda nor the one above captures anything, so they hold no pointer to a panel
    // that might be gone by the time they are called.
    fen::IAPManager::Merge().showDiamondFlyIn = [](int d) { panels::RewardPanel::ShowCreditedDiamonds(d); };
}

}  // namespace fen::content
