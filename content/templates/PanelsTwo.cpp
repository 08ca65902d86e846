// Each panel is a full-screen object that takes every touch outside its window, so
// nothing under an open panel can be pressed, with the window in the game's flat art.
// Texts follow the language chosen at start-up.
#include "content/templates/PanelsTwo.h"

#include <utility>

#include "content/UiParts.h"
#include "engine/core/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "foundation/ComPanelType.h"
#include "foundation/LanguageManager.h"
#include "panels/LevelUpPanel.h"
#include "panels/OfflinePanel.h"
#include "panels/PanelKit.h"
#include "panels/PlayerLevelPanel.h"
#include "panels/UnlockPanel.h"

namespace fen::content {
namespace {

using eng::Color;
using eng::GameObject;
using eng::Vec2;

const Color kInk(1, 1, 1, 1);
const Color kGold(1, 0.84f, 0.2f, 1);
const Color kWindow(0.13f, 0.16f, 0.26f, 1);

bool Zh() { return LanguageManager::isChineseVersion; }
std::string L(const char* en, const char* zh) { return Zh() ? zh : en; }

eng::Image* Picture(GameObject* go, const std::string& art, Color color, bool touch) {
    auto* img = go->AddComponent<eng::Image>();
    if (!art.empty()) img->sprite = Art(art);
    if (img->sprite && img->sprite->border != eng::Vec4(0, 0, 0, 0)) img->type = eng::Image::Type::Sliced;
    img->set_color(color);
    img->raycastTarget = touch;
    return img;
}

eng::Text* Label(GameObject* parent, const std::string& name, Vec2 pos, Vec2 size, int fontSize,
                 const std::string& text, Color color = kInk) {
    GameObject* go = UI(name, parent, {0.5f, 0.5f}, pos, size);
    auto* t = go->AddComponent<eng::Text>();
    t->font = eng::Resources::Load<eng::Font>(Zh() ? "NotoSansHans-Regular" : "DejaVuSans");
    t->fontSize = fontSize;
    t->alignment = eng::TextAnchor::MiddleCenter;
    t->raycastTarget = false;
    t->set_color(color);
    t->set_text(text);
    return t;
}

GameObject* Button(const std::string& name, GameObject* parent, Vec2 pos, Vec2 size, const std::string& art,
                   const std::string& caption, int fontSize = 26) {
    GameObject* go = UI(name, parent, {0.5f, 0.5f}, pos, size);
    Picture(go, art, Color::White(), true);
    if (!caption.empty()) Label(go, "Text", {0, 0}, size, fontSize, caption);
    return go;
}

// The dimmed full-screen root on a canvas above the HUD, and its window.
std::pair<GameObject*, GameObject*> Shell(GameObject* parent, const std::string& name, Vec2 size,
                                          const std::string& title) {
    GameObject* root = eng::ui::CreateUIObject(name, parent);
    eng::ui::RectOf(root)->Stretch();
    auto* canvas = root->AddComponent<eng::Canvas>();
    canvas->overrideSorting = true;
    canvas->sortingOrder = 20;
    Picture(root, "White", Color(0, 0, 0, 0.55f), true);
    GameObject* window = UI("Window", root, {0.5f, 0.5f}, {0, 0}, size);
    Picture(window, "Panel", kWindow, true);
    if (!title.empty()) Label(window, "Title", {0, size.y / 2 - 50}, {size.x - 140, 60}, 38, title, kGold);
    return {root, window};
}

GameObject* CornerClose(GameObject* window, Vec2 size, const std::string& name = "btn_Close") {
    return Button(name, window, {size.x / 2 - 44, size.y / 2 - 44}, {64, 64}, "ButtonRed", "X", 30);
}

// ---------------------------------------------------------------- offline earnings

GameObject* BuildOfflinePanel(GameObject* parent) {
    const Vec2 size{560, 520};
    auto [root, window] = Shell(parent, "OfflinePanel", size, L("WELCOME BACK", "欢迎回来"));
    auto* panel = root->AddComponent<panels::OfflinePanel>();
    panel->btn_Close = CornerClose(window, size);
    Label(window, "Desc", {0, 120}, {480, 40}, 26, L("Earned while you were away", "离线期间的收益"));
    GameObject* coin = UI("Coin", window, {0.5f, 0.5f}, {-150, 40}, {72, 72});
    Picture(coin, "Coin", Color::White(), false);
    panel->text_TotalMoney = Label(window, "text_TotalMoney", {40, 40}, {300, 72}, 46, "0", kGold);
    panel->btn_Get = Button("btn_Get", window, {-175, -150}, {160, 84}, "ButtonBlue", L("GET", "领取"));
    panel->btn_Free =
        Button("btn_Free", window, {0, -150}, {160, 84}, "ButtonGreen", L("VIDEO x2", "视频 x2"));
    // The threefold payout for diamonds is the template's own control.
    GameObject* triple = Button("btn_Triple", window, {175, -150}, {160, 84}, "ButtonBlue", "", 24);
    Label(triple, "Text", {0, 14}, {160, 36}, 24, "x3");
    GameObject* price = UI("Price", triple, {0.5f, 0.5f}, {-16, -18}, {30, 30});
    Picture(price, "Diamond", Color::White(), false);
    Label(triple, "PriceText", {18, -18}, {50, 30}, 22,
          std::to_string(panels::OfflinePanel::kTripleDiamonds));
    panels::OnDown(triple, panel, [panel] { panel->Get(3); });
    return root;
}

// ---------------------------------------------------------------- progress pop-ups

// An award row: its icon and its amount text `textName`.
GameObject* AwardRow(GameObject* window, const std::string& name, Vec2 pos, const std::string& icon,
                     const std::string& textName) {
    GameObject* row = UI(name, window, {0.5f, 0.5f}, pos, {240, 90});
    Picture(row, "Panel", Color(0.2f, 0.24f, 0.36f, 1), false);
    GameObject* pic = UI("Icon", row, {0.5f, 0.5f}, {-70, 0}, {64, 64});
    Picture(pic, icon, Color::White(), false);
    Label(row, textName, {40, 0}, {150, 60}, 34, "+0", kGold);
    return row;
}

GameObject* BuildPlayerLevelPanel(GameObject* parent) {
    const Vec2 size{600, 560};
    auto [root, window] = Shell(parent, "PlayerLevelPanel", size, L("LEVEL UP!", "升级啦!"));
    auto* panel = root->AddComponent<panels::PlayerLevelPanel>();
    panel->text_Level = Label(window, "text_Level", {0, 150}, {300, 70}, 52, "Lv.1");
    // The space row sits at -139 beside the diamonds, or alone in the middle.
    panel->spaceAward = AwardRow(window, "spaceAward", {-139, 20}, "Lock", "SpaceText");
    panel->diamondAward = AwardRow(window, "diamondAward", {139, 20}, "Diamond", "DiamondText");
    panel->coinsAward = AwardRow(window, "coinsAward", {-139, 20}, "Coin", "CoinsText");
    panel->btn_Get = Button("btn_Get", window, {-130, -170}, {220, 84}, "ButtonBlue", L("GET", "领取"));
    panel->btn_Ad = Button("btn_Ad", window, {130, -170}, {220, 84}, "ButtonGreen", L("VIDEO x2", "视频 x2"));
    return root;
}

GameObject* BuildUnlockPanel(GameObject* parent) {
    const Vec2 size{600, 640};
    auto [root, window] = Shell(parent, "UnlockPanel", size, L("NEW WEAPON!", "解锁新枪!"));
    auto* panel = root->AddComponent<panels::UnlockPanel>();
    panel->btn_Close = CornerClose(window, size);
    GameObject* icon = UI("Icon", window, {0.5f, 0.5f}, {0, 110}, {200, 200});
    panel->Icon = Picture(icon, "", Color::White(), false);
    GameObject* mask = UI("LevelMask", window, {0.5f, 0.5f}, {-150, 180}, {70, 70});
    panel->LevelMask = Picture(mask, "Star", Color::White(), false);
    panel->text_Level = Label(mask, "text_Level", {0, 0}, {70, 70}, 30, "1");
    panel->text_Name = Label(window, "text_Name", {0, -20}, {480, 50}, 34, "", kGold);
    GameObject* reward = UI("DiamondReward", window, {0.5f, 0.5f}, {0, -90}, {240, 60});
    GameObject* diamond = UI("Icon", reward, {0.5f, 0.5f}, {-60, 0}, {50, 50});
    Picture(diamond, "Diamond", Color::White(), false);
    panel->text_Diamond = Label(reward, "text_Diamond", {30, 0}, {140, 50}, 30, "");
    GameObject* reward2 = UI("DiamondReward2", window, {0.5f, 0.5f}, {0, -90}, {240, 60});
    panel->text_Diamond2 = Label(reward2, "text_Diamond2", {0, 0}, {140, 50}, 30, "");
    panel->btn_Get = Button("btn_Get", window, {0, -210}, {240, 84}, "ButtonBlue", L("GET", "领取"));
    panel->btn_Ad = Button("btn_Ad", window, {0, -210}, {240, 84}, "ButtonGreen", L("VIDEO", "视频领取"));
    return root;
}

GameObject* BuildLevelUpPanel(GameObject* parent) {
    const Vec2 size{620, 600};
    auto [root, window] = Shell(parent, "LevelUpPanel", size, L("FREE UPGRADE", "免费升级"));
    auto* panel = root->AddComponent<panels::LevelUpPanel>();
    panel->btn_Close = CornerClose(window, size);
    auto side = [&](const char* name, float x, eng::Handle<eng::Image>& image, eng::Handle<eng::Text>& lv,
                    eng::Handle<eng::Text>& label) {
        GameObject* pic = UI(name, window, {0.5f, 0.5f}, {x, 90}, {170, 170});
        image = Picture(pic, "", Color::White(), false);
        lv = Label(window, std::string("text_") + name + "Lv", {x, -20}, {200, 40}, 28, "");
        label = Label(window, std::string("text_") + name + "Name", {x, -60}, {240, 40}, 24, "", kGold);
    };
    side("Left", -150, panel->LeftImage, panel->text_LeftLv, panel->text_LeftName);
    side("Right", 150, panel->RightImage, panel->text_RightLv, panel->text_RightName);
    Label(window, "Arrow", {0, 90}, {80, 60}, 48, ">", kGold);
    panel->btn_Get = Button("btn_Get", window, {-140, -190}, {220, 84}, "ButtonBlue", "");
    GameObject* price = UI("Icon", panel->btn_Get.get(), {0.5f, 0.5f}, {-30, 0}, {44, 44});
    Picture(price, "Diamond", Color::White(), false);
    panel->text_Diamond = Label(panel->btn_Get.get(), "text_Diamond", {25, 0}, {70, 50}, 30, "3");
    panel->btn_Free = Button("btn_Free", window, {140, -190}, {220, 84}, "ButtonGreen", L("FREE", "免费"));
    return root;
}

struct Entry {
    ComPanelType type;
    GameObject* (*build)(GameObject*);
};

const Entry kPanels[] = {
    {ComPanelType::OfflinePanel, BuildOfflinePanel},
    {ComPanelType::PlayerLevelPanel, BuildPlayerLevelPanel},
    {ComPanelType::UnlockPanel, BuildUnlockPanel},
    {ComPanelType::LevelUpPanel, BuildLevelUpPanel},
};

std::string PathOf(ComPanelType type) { return std::string("Panels/") + ToString(type); }

}  // namespace

void RegisterPanelsTwoTemplates() {
    for (const Entry& e : kPanels) eng::Resources::RegisterTemplate(PathOf(e.type), e.build);
}

std::vector<std::string> PanelsTwoTemplatePaths() {
    std::vector<std::string> paths;
    for (const Entry& e : kPanels) paths.push_back(PathOf(e.type));
    return paths;
}

}  // namespace fen::content
