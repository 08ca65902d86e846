// Each panel is a full-screen object that takes every touch outside its window, so
// nothing under an open panel can be pressed, with the window in the game's flat art.
// Texts follow the language chosen at start-up.
#include "content/templates/PanelsTwo.h"

#include <utility>

#include "content/UiParts.h"
#include "content/templates/PanelParts.h"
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

using panel::Btn;
using panel::kGold;
using panel::kInk;
using panel::kWindow;
using panel::L;
using panel::Pic;
using panel::Txt;
using panel::Zh;

// The dimmed full-screen root on a canvas above the HUD, and its window.
std::pair<GameObject*, GameObject*> Shell(GameObject* parent, const std::string& name, Vec2 size,
                                          const std::string& title) {
    GameObject* root = eng::ui::CreateUIObject(name, parent);
    eng::ui::RectOf(root)->Stretch();
    auto* canvas = root->AddComponent<eng::Canvas>();
    canvas->overrideSorting = true;
    canvas->sortingOrder = 20;
    Pic(root, "White", Color(0, 0, 0, 0.55f), true);
    GameObject* window = UI("Window", root, {0.5f, 0.5f}, {0, 0}, size);
    Pic(window, "Panel", kWindow, true);
    if (!title.empty()) Txt(window, "Title", {0, size.y / 2 - 50}, {size.x - 140, 60}, 38, title, kGold);
    return {root, window};
}

GameObject* CornerClose(GameObject* window, Vec2 size, const std::string& name = "btn_Close") {
    return Btn(name, window, {size.x / 2 - 44, size.y / 2 - 44}, {64, 64}, "ButtonRed", "X", 30);
}

// ---------------------------------------------------------------- offline earnings

GameObject* BuildOfflinePanel(GameObject* parent) {
    const Vec2 size{560, 520};
    auto [root, window] = Shell(parent, "OfflinePanel", size, L("WELCOME BACK", "欢迎回来"));
    auto* panel = root->AddComponent<panels::OfflinePanel>();
    panel->btn_Close = CornerClose(window, size);
    Txt(window, "Desc", {0, 120}, {480, 40}, 26, L("Earned while you were away", "离线期间的收益"));
    GameObject* coin = UI("Coin", window, {0.5f, 0.5f}, {-150, 40}, {72, 72});
    Pic(coin, "Coin", Color::White(), false);
    panel->text_TotalMoney = Txt(window, "text_TotalMoney", {40, 40}, {300, 72}, 46, "0", kGold);
    panel->btn_Get = Btn("btn_Get", window, {-175, -150}, {160, 84}, "ButtonBlue", L("GET", "领取"));
    panel->btn_Free = Btn("btn_Free", window, {0, -150}, {160, 84}, "ButtonGreen", L("VIDEO x2", "视频 x2"));
    // The threefold payout for diamonds is the template's own control.
    GameObject* triple = Btn("btn_Triple", window, {175, -150}, {160, 84}, "ButtonBlue", "", 24);
    Txt(triple, "Text", {0, 14}, {160, 36}, 24, "x3");
    GameObject* price = UI("Price", triple, {0.5f, 0.5f}, {-16, -18}, {30, 30});
    Pic(price, "Diamond", Color::White(), false);
    Txt(triple, "PriceText", {18, -18}, {50, 30}, 22, std::to_string(panels::OfflinePanel::kTripleDiamonds));
    panels::OnDown(triple, panel, [panel] { panel->Get(3); });
    return root;
}

// ---------------------------------------------------------------- progress pop-ups

// An award row: its icon and its amount text `textName`.
GameObject* AwardRow(GameObject* window, const std::string& name, Vec2 pos, const std::string& icon,
                     const std::string& textName) {
    GameObject* row = UI(name, window, {0.5f, 0.5f}, pos, {240, 90});
    Pic(row, "Panel", Color(0.2f, 0.24f, 0.36f, 1), false);
    GameObject* pic = UI("Icon", row, {0.5f, 0.5f}, {-70, 0}, {64, 64});
    Pic(pic, icon, Color::White(), false);
    Txt(row, textName, {40, 0}, {150, 60}, 34, "+0", kGold);
    return row;
}

GameObject* BuildPlayerLevelPanel(GameObject* parent) {
    const Vec2 size{600, 560};
    auto [root, window] = Shell(parent, "PlayerLevelPanel", size, L("LEVEL UP!", "升级啦!"));
    auto* panel = root->AddComponent<panels::PlayerLevelPanel>();
    panel->text_Level = Txt(window, "text_Level", {0, 150}, {300, 70}, 52, "Lv.1");
    // The space row sits at -139 beside the diamonds, or alone in the middle.
    panel->spaceAward = AwardRow(window, "spaceAward", {-139, 20}, "Lock", "SpaceText");
    panel->diamondAward = AwardRow(window, "diamondAward", {139, 20}, "Diamond", "DiamondText");
    panel->coinsAward = AwardRow(window, "coinsAward", {-139, 20}, "Coin", "CoinsText");
    panel->btn_Get = Btn("btn_Get", window, {-130, -170}, {220, 84}, "ButtonBlue", L("GET", "领取"));
    panel->btn_Ad = Btn("btn_Ad", window, {130, -170}, {220, 84}, "ButtonGreen", L("VIDEO x2", "视频 x2"));
    return root;
}

GameObject* BuildUnlockPanel(GameObject* parent) {
    const Vec2 size{600, 640};
    auto [root, window] = Shell(parent, "UnlockPanel", size, L("NEW WEAPON!", "解锁新枪!"));
    auto* panel = root->AddComponent<panels::UnlockPanel>();
    panel->btn_Close = CornerClose(window, size);
    GameObject* icon = UI("Icon", window, {0.5f, 0.5f}, {0, 110}, {200, 200});
    panel->Icon = Pic(icon, "", Color::White(), false);
    GameObject* mask = UI("LevelMask", window, {0.5f, 0.5f}, {-150, 180}, {70, 70});
    panel->LevelMask = Pic(mask, "Star", Color::White(), false);
    panel->text_Level = Txt(mask, "text_Level", {0, 0}, {70, 70}, 30, "1");
    panel->text_Name = Txt(window, "text_Name", {0, -20}, {480, 50}, 34, "", kGold);
    GameObject* reward = UI("DiamondReward", window, {0.5f, 0.5f}, {0, -90}, {240, 60});
    GameObject* diamond = UI("Icon", reward, {0.5f, 0.5f}, {-60, 0}, {50, 50});
    Pic(diamond, "Diamond", Color::White(), false);
    panel->text_Diamond = Txt(reward, "text_Diamond", {30, 0}, {140, 50}, 30, "");
    GameObject* reward2 = UI("DiamondReward2", window, {0.5f, 0.5f}, {0, -90}, {240, 60});
    panel->text_Diamond2 = Txt(reward2, "text_Diamond2", {0, 0}, {140, 50}, 30, "");
    panel->btn_Get = Btn("btn_Get", window, {0, -210}, {240, 84}, "ButtonBlue", L("GET", "领取"));
    panel->btn_Ad = Btn("btn_Ad", window, {0, -210}, {240, 84}, "ButtonGreen", L("VIDEO", "视频领取"));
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
        image = Pic(pic, "", Color::White(), false);
        lv = Txt(window, std::string("text_") + name + "Lv", {x, -20}, {200, 40}, 28, "");
        label = Txt(window, std::string("text_") + name + "Name", {x, -60}, {240, 40}, 24, "", kGold);
    };
    side("Left", -150, panel->LeftImage, panel->text_LeftLv, panel->text_LeftName);
    side("Right", 150, panel->RightImage, panel->text_RightLv, panel->text_RightName);
    Txt(window, "Arrow", {0, 90}, {80, 60}, 48, ">", kGold);
    panel->btn_Get = Btn("btn_Get", window, {-140, -190}, {220, 84}, "ButtonBlue", "");
    GameObject* price = UI("Icon", panel->btn_Get.get(), {0.5f, 0.5f}, {-30, 0}, {44, 44});
    Pic(price, "Diamond", Color::White(), false);
    panel->text_Diamond = Txt(panel->btn_Get.get(), "text_Diamond", {25, 0}, {70, 50}, 30, "3");
    panel->btn_Free = Btn("btn_Free", window, {140, -190}, {220, 84}, "ButtonGreen", L("FREE", "免费"));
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
