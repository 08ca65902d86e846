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
#include "panels/BoostPanels.h"
#include "panels/Effects.h"
#include "panels/GiftPanels.h"
#include "panels/LevelUpPanel.h"
#include "panels/MissionPanel.h"
#include "panels/OfflinePanel.h"
#include "panels/PanelKit.h"
#include "panels/PlayerLevelPanel.h"
#include "panels/ScrollList.h"
#include "panels/StaminaSettingPanels.h"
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
    // Every panel builder below starts here, then puts its component on the root and its contents
    // in the window. Switching or destroying the root therefore takes the whole panel along.
    GameObject* root = eng::ui::CreateUIObject(name, parent);
    eng::ui::RectOf(root)->Stretch();
    auto* canvas = root->AddComponent<eng::Canvas>();
    canvas->overrideSorting = true;
    canvas->sortingOrder = 20;
    Pic(root, "White", Color(0, 0, 0, 0.55f), true);
    GameObject* window = UI("Window", root, {0.5f, 0.5f}, {0, 0}, size);
    Pic(window, "Panel", kWindow, true);
    // The place follows from the size: a window of 560 by 520 gets its title at 260 - 50 = 210, in
    // a box 420 wide. An empty title creates no text.
    if (!title.empty()) Txt(window, "Title", {0, size.y / 2 - 50}, {size.x - 140, 60}, 38, title, kGold);
    return {root, window};
}

// `size` must be the one given to Shell. The centre lies 44 in from both edges, which leaves 12
// units round the 64-unit button; a window of 560 by 520 has it at (236, 216). The name can be
// changed for a panel that calls its close button something else.
GameObject* CornerClose(GameObject* window, Vec2 size, const std::string& name = "btn_Close") {
    return Btn(name, window, {size.x / 2 - 44, size.y / 2 - 44}, {64, 64}, "ButtonRed", "X", 30);
}

// ---------------------------------------------------------------- shared parts

// A bar of range 0 to 1 that takes no touches.
eng::Slider* Bar(GameObject* parent, const std::string& name, Vec2 pos, Vec2 size) {
    GameObject* go = UI(name, parent, {0.5f, 0.5f}, pos, size);
    Pic(go, "BarBack");
    // The fill is stretched over the whole back, and the slider then sizes it through `fillRect`
    // as the value changes.
    GameObject* fill = UI("Fill", go, {0, 0}, {0, 0}, {0, 0});
    eng::ui::RectOf(fill)->Stretch();
    Pic(fill, "BarFill");
    auto* slider = go->AddComponent<eng::Slider>();
    // The bar only displays progress; the player must not be able to drag it.
    slider->interactable = false;
    slider->fillRect = eng::ui::RectOf(fill);
    // Set after `fillRect` is known, so the bar has its fill to act on when it is emptied.
    slider->set_value(0);
    return slider;
}

// A burst of eight sparkles, off until its panel switches it on; bursts side by side
// (`k` 0 to 2) spread further, turned against each other.
GameObject* Burst(GameObject* parent, const std::string& name, Vec2 pos, int k) {
    const Color colours[] = {kGold, Color(1, 1, 1, 1), Color(1, 0.62f, 0.3f, 1)};
    GameObject* burst = UI(name, parent, {0.5f, 0.5f}, pos, {10, 10});
    auto* sparkles = burst->AddComponent<panels::Sparkles>();
    // For `k` of 0, 1 and 2 the radius is 150, 200 and 250, and the turn 0, 22.5 and 45 degrees.
    sparkles->radius = 150.0f + 50.0f * static_cast<float>(k);
    sparkles->turn = 22.5f * static_cast<float>(k);
    for (int i = 0; i < 8; ++i) {
        // Wider bursts get smaller sparks, with sides of 34, 29 and 24 units. A `k` of 7 or more
        // would bring the side below zero, while the colour index wraps round after three.
        const float side = 34 - 5.0f * static_cast<float>(k);
        Pic(UI("Spark" + std::to_string(i), burst, {0.5f, 0.5f}, {0, 0}, {side, side}), "Star",
            colours[k % 3]);
    }
    burst->SetActive(false);
    return burst;
}

// Three bursts behind the window's contents, for a panel's PopEffects.
void Bursts(GameObject* window, const std::string& prefix, Vec2 pos, panels::PopEffects& effects) {
    // Pointers to the three fields, so that the loop can fill them by index; burst `k` always
    // belongs to field `k`.
    eng::Handle<GameObject>* fields[] = {&effects.effect1, &effects.effect2, &effects.effect3};
    for (int k = 0; k < 3; ++k) {
        GameObject* burst = Burst(window, prefix + std::to_string(k + 1), pos, k);
        // Siblings are drawn in order, and Shell has already put the title in the window. Moving
        // the bursts to places 0, 1 and 2 puts them behind it, and behind all that the builder
        // adds later.
        burst->SetSiblingIndex(k);
        *fields[k] = burst;
    }
}

// A caption with a diamond in front, inside a button.
void PriceTag(GameObject* button, int price, float y = 0) {
    // `y` shifts icon and number together: 0 centres the tag in a plain button, while -22 puts it
    // under a caption. The number is fixed text from the moment of building, so callers pass the
    // panel's own price constant where there is one.
    Pic(UI("DiamondImage", button, {0.5f, 0.5f}, {-30, y}, {40, 40}), "Diamond");
    Txt(button, "PriceText", {22, y}, {70, 40}, 28, std::to_string(price));
}

// ---------------------------------------------------------------- offline earnings

GameObject* BuildOfflinePanel(GameObject* parent) {
    // Three ways to collect stand in a row at -175, 0 and 175. Buttons 160 wide leave gaps of 15
    // and end at 255, inside the window's edge at 280.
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
    // The caption is raised by 14 and the price lowered by 18, so the two lines fit in a button 84
    // high.
    Txt(triple, "Text", {0, 14}, {160, 36}, 24, "x3");
    GameObject* price = UI("Price", triple, {0.5f, 0.5f}, {-16, -18}, {30, 30});
    Pic(price, "Diamond", Color::White(), false);
    // Taken from the panel's constant, so the price shown changes with it.
    Txt(triple, "PriceText", {18, -18}, {50, 34}, 22, std::to_string(panels::OfflinePanel::kTripleDiamonds));
    // The panel has no field for this button, so its action is wired here. Holding the plain
    // `panel` pointer works because the button hangs below the root that carries the panel, and so
    // does not outlive it.
    panels::OnDown(triple, panel, [panel] { panel->Get(3); });
    return root;
}

// ---------------------------------------------------------------- progress pop-ups

// An award row: its icon and its amount text `textName`.
GameObject* AwardRow(GameObject* window, const std::string& name, Vec2 pos, const std::string& icon,
                     const std::string& textName) {
    // Only the row is returned. The amount text has to be found under it by `textName`, so that
    // name is part of what the caller relies on.
    GameObject* row = UI(name, window, {0.5f, 0.5f}, pos, {240, 90});
    Pic(row, "Panel", Color(0.2f, 0.24f, 0.36f, 1), false);
    GameObject* pic = UI("Icon", row, {0.5f, 0.5f}, {-70, 0}, {64, 64});
    Pic(pic, icon, Color::White(), false);
    Txt(row, textName, {40, 0}, {150, 60}, 34, "+0", kGold);
    return row;
}

// The space and coin rows are built on the same spot, at -139, and the diamonds at 139. Rows 240
// wide reach from -259 to -19 and from 19 to 259, so one of the left pair fits beside the diamonds
// but the two cannot show together.
GameObject* BuildPlayerLevelPanel(GameObject* parent) {
    const Vec2 size{600, 560};
    auto [root, window] = Shell(parent, "PlayerLevelPanel", size, L("LEVEL UP!", "升级啦!"));
    auto* panel = root->AddComponent<panels::PlayerLevelPanel>();
    // The effects share the level text's centre, so the sparkles spread out from behind the
    // number.
    Bursts(window, "PlayerLevelUpParticle", {0, 150}, panel->effects);
    panel->text_Level = Txt(window, "text_Level", {0, 150}, {300, 80}, 52, "Lv.1");
    // The space row sits at -139 beside the diamonds, or alone in the middle.
    panel->spaceAward = AwardRow(window, "spaceAward", {-139, 20}, "Lock", "SpaceText");
    panel->diamondAward = AwardRow(window, "diamondAward", {139, 20}, "Diamond", "DiamondText");
    panel->coinsAward = AwardRow(window, "coinsAward", {-139, 20}, "Coin", "CoinsText");
    // The plain and the doubled claim sit side by side: 220 wide at -130 and 130, with 40 between
    // them.
    panel->btn_Get = Btn("btn_Get", window, {-130, -170}, {220, 84}, "ButtonBlue", L("GET", "领取"));
    panel->btn_Ad = Btn("btn_Ad", window, {130, -170}, {220, 84}, "ButtonGreen", L("VIDEO x2", "视频 x2"));
    return root;
}

// Holds two variants of reward and button on top of each other, for the panel to choose from. The
// weapon's picture, badge and name are shared by both.
GameObject* BuildUnlockPanel(GameObject* parent) {
    const Vec2 size{600, 640};
    auto [root, window] = Shell(parent, "UnlockPanel", size, L("NEW WEAPON!", "解锁新枪!"));
    auto* panel = root->AddComponent<panels::UnlockPanel>();
    // Centred on the weapon's icon, which is placed at the same point further down.
    Bursts(window, "PlayerLevelUpParticle", {0, 110}, panel->effects);
    panel->btn_Close = CornerClose(window, size);
    GameObject* icon = UI("Icon", window, {0.5f, 0.5f}, {0, 110}, {200, 200});
    panel->Icon = Pic(icon, "", Color::White(), false);
    GameObject* mask = UI("LevelMask", window, {0.5f, 0.5f}, {-150, 180}, {70, 70});
    panel->LevelMask = Pic(mask, "Star", Color::White(), false);
    // A child of the badge, so the number moves and hides with it.
    panel->text_Level = Txt(mask, "text_Level", {0, 0}, {70, 70}, 30, "1");
    panel->text_Name = Txt(window, "text_Name", {0, -20}, {480, 50}, 34, "", kGold);
    GameObject* reward = UI("DiamondReward", window, {0.5f, 0.5f}, {0, -90}, {240, 60});
    GameObject* diamond = UI("Icon", reward, {0.5f, 0.5f}, {-60, 0}, {50, 50});
    Pic(diamond, "Diamond", Color::White(), false);
    panel->text_Diamond = Txt(reward, "text_Diamond", {30, 0}, {140, 50}, 30, "");
    // The same place as the first reward row, but with a text and no diamond. Both start on, so
    // the panel has to leave only one showing.
    GameObject* reward2 = UI("DiamondReward2", window, {0.5f, 0.5f}, {0, -90}, {240, 60});
    panel->text_Diamond2 = Txt(reward2, "text_Diamond2", {0, 0}, {140, 50}, 30, "");
    panel->btn_Get = Btn("btn_Get", window, {0, -210}, {240, 84}, "ButtonBlue", L("GET", "领取"));
    // Covers `btn_Get` exactly; as with the rewards, one of the two has to be switched off.
    panel->btn_Ad = Btn("btn_Ad", window, {0, -210}, {240, 84}, "ButtonGreen", L("VIDEO", "视频领取"));
    return root;
}

GameObject* BuildLevelUpPanel(GameObject* parent) {
    const Vec2 size{620, 600};
    auto [root, window] = Shell(parent, "LevelUpPanel", size, L("FREE UPGRADE", "免费升级"));
    auto* panel = root->AddComponent<panels::LevelUpPanel>();
    // Not in the middle but at (150, 90), the centre of the right-hand weapon, the one the arrow
    // leads to.
    Bursts(window, "LevelUpParticle", {150, 90}, panel->effects);
    panel->btn_Close = CornerClose(window, size);
    // Builds one weapon of the pair: picture, level and name share the same `x`, and the handles
    // are filled through references. "Left" gives the texts the names text_LeftLv and
    // text_LeftName.
    auto side = [&](const char* name, float x, eng::Handle<eng::Image>& image, eng::Handle<eng::Text>& lv,
                    eng::Handle<eng::Text>& label) {
        GameObject* pic = UI(name, window, {0.5f, 0.5f}, {x, 90}, {170, 170});
        image = Pic(pic, "", Color::White(), false);
        lv = Txt(window, std::string("text_") + name + "Lv", {x, -20}, {200, 40}, 28, "");
        label = Txt(window, std::string("text_") + name + "Name", {x, -60}, {240, 40}, 24, "", kGold);
    };
    side("Left", -150, panel->LeftImage, panel->text_LeftLv, panel->text_LeftName);
    side("Right", 150, panel->RightImage, panel->text_RightLv, panel->text_RightName);
    Txt(window, "Arrow", {0, 90}, {80, 72}, 48, ">", kGold);
    panel->btn_Get = Btn("btn_Get", window, {-140, -190}, {220, 84}, "ButtonBlue", "");
    // Put together by hand, not with PriceTag, because the panel keeps a handle on the number;
    // PriceTag returns nothing.
    GameObject* price = UI("Icon", panel->btn_Get.get(), {0.5f, 0.5f}, {-30, 0}, {44, 44});
    Pic(price, "Diamond", Color::White(), false);
    panel->text_Diamond = Txt(panel->btn_Get.get(), "text_Diamond", {25, 0}, {70, 50}, 30, "3");
    panel->btn_Free = Btn("btn_Free", window, {140, -190}, {220, 84}, "ButtonGreen", L("FREE", "免费"));
    return root;
}

// ---------------------------------------------------------------- stamina refill

GameObject* BuildAddTiLiPanel(GameObject* parent) {
    // The panel offers a video or diamonds for stamina. The amounts, +5 and +10, are captions
    // written here, while the price is read from the panel's constant; a change of the amounts has
    // to be made here as well.
    const Vec2 size{580, 560};
    auto [root, window] = Shell(parent, "AddTiLiPanel", size, L("STAMINA", "体力"));
    auto* panel = root->AddComponent<panels::AddTiLiPanel>();
    // This panel's field and object are called CloseBtn, not btn_Close as elsewhere.
    panel->CloseBtn = CornerClose(window, size, "CloseBtn");
    Pic(UI("Icon", window, {0.5f, 0.5f}, {0, 110}, {120, 120}), "Energy");
    Txt(window, "Desc", {0, 20}, {500, 40}, 26, L("Each battle takes stamina", "每场战斗消耗体力"));
    panel->FreeTimeText = Txt(window, "FreeTimeText", {0, -30}, {400, 40}, 26, "", kGold);
    GameObject* ad = Btn("AdBtn", window, {-130, -160}, {220, 110}, "ButtonGreen", "");
    Txt(ad, "Text", {0, 20}, {200, 46}, 30, "+5");
    Txt(ad, "Sub", {0, -22}, {200, 34}, 22, L("VIDEO", "看视频"));
    panel->AdBtn = ad;
    GameObject* buy = Btn("ZuanShiBtn", window, {130, -160}, {220, 110}, "ButtonBlue", "");
    Txt(buy, "Text", {0, 20}, {200, 46}, 30, "+10");
    PriceTag(buy, panels::AddTiLiPanel::kPrice, -22);
    panel->ZuanShiBtn = buy;
    return root;
}

// ---------------------------------------------------------------- settings

// One switch row: its label and the button whose "On" and "Off" marks show its state.
GameObject* Switch(GameObject* window, const std::string& name, float y, const std::string& label,
                   eng::Handle<GameObject>& on, eng::Handle<GameObject>& off) {
    // The label belongs to the window, not the button, so only the switch itself answers to a
    // press.
    Txt(window, name + "Label", {-110, y}, {260, 60}, 32, label, kInk, eng::TextAnchor::MiddleLeft);
    GameObject* button = UI(name, window, {0.5f, 0.5f}, {150, y}, {160, 76});
    // An alpha of 0 makes this picture invisible, but it still takes touches over the full 160 by
    // 76. What the player sees are the two marks on top of it.
    Pic(button, "ButtonGrey", Color(1, 1, 1, 0), true);
    GameObject* onMark = UI("On", button, {0.5f, 0.5f}, {0, 0}, {160, 76});
    Pic(onMark, "ButtonGreen");
    Txt(onMark, "Text", {0, 0}, {160, 76}, 28, L("ON", "开"));
    // Both marks have the same place and start on, with this one drawn over the other. Until the
    // panel switches one off, the row reads as off whatever the setting is.
    GameObject* offMark = UI("Off", button, {0.5f, 0.5f}, {0, 0}, {160, 76});
    Pic(offMark, "ButtonGrey");
    Txt(offMark, "Text", {0, 0}, {160, 76}, 28, L("OFF", "关"));
    on = onMark;
    off = offMark;
    return button;
}

// Each switch fills its own pair of handles: the plain one for music, 2 for effects and 3 for
// vibration. A mixed-up pair would make one button show another's state.
GameObject* BuildSettingPanel(GameObject* parent) {
    const Vec2 size{580, 520};
    auto [root, window] = Shell(parent, "SettingPanel", size, L("SETTINGS", "设置"));
    auto* panel = root->AddComponent<panels::SettingPanel>();
    panel->btn_Close = CornerClose(window, size);
    // Despite its name this is the music switch; sound effects have the one below.
    panel->btn_Sound = Switch(window, "btn_Sound", 110, L("Music", "音乐"), panel->onObj, panel->offObj);
    panel->btn_FX = Switch(window, "btn_FX", 0, L("Sound effects", "音效"), panel->onObj2, panel->offObj2);
    panel->btn_Vibrate =
        Switch(window, "btn_Vibrate", -110, L("Vibration", "震动"), panel->onObj3, panel->offObj3);
    // The group wraps the restore button, so the panel can show or hide it as a whole.
    GameObject* restore = UI("Group_Restore", window, {0.5f, 0.5f}, {0, -200}, {400, 90});  // hidden
    panel->btn_Restore =
        Btn("btn_Restore", restore, {0, 0}, {300, 76}, "ButtonBlue", L("Restore", "恢复购买"));
    panel->Group_Restore = restore;
    panel->text_Status = Txt(window, "text_Status", {0, -230}, {400, 30}, 20, "");
    return root;
}

// ---------------------------------------------------------------- speed-up and time items

GameObject* BuildSpeedPanel(GameObject* parent) {
    // One place at the bottom serves two buttons, video and diamonds. Both offer the same +02:30
    // and lie exactly over each other, so the panel must show one at a time.
    const Vec2 size{580, 560};
    auto [root, window] = Shell(parent, "SpeedPanel", size, L("SPEED UP", "收益加速"));
    auto* panel = root->AddComponent<panels::SpeedPanel>();
    panel->btn_Close = CornerClose(window, size);
    Txt(window, "Desc", {0, 130}, {500, 80}, 26, L("Income comes twice as fast", "收益速度翻倍"));
    Txt(window, "X2", {0, 60}, {200, 84}, 56, "x2", kGold);
    // The bar wants a share from 0 to 1, not seconds; the text below it is for the time itself.
    panel->Slider_Time = Bar(window, "Slider_Time", {0, -20}, {420, 30});
    panel->text_ShowTime = Txt(window, "text_ShowTime", {0, -70}, {300, 50}, 34, "00:00");
    GameObject* ad = Btn("btn_Ad", window, {0, -170}, {260, 100}, "ButtonGreen", "");
    Txt(ad, "Text", {0, 18}, {240, 46}, 30, "+02:30");
    Txt(ad, "Sub", {0, -24}, {240, 34}, 22, L("VIDEO", "看视频"));
    panel->btn_Ad = ad;
    GameObject* buy = Btn("btn_Diamond", window, {0, -170}, {260, 100}, "ButtonBlue", "");
    Txt(buy, "Text", {0, 18}, {240, 46}, 30, "+02:30");
    // The price sits at -22, under the caption at 18, and comes from the panel's constant.
    PriceTag(buy, panels::SpeedPanel::kPrice, -22);
    panel->btn_Diamond = buy;
    return root;
}

// Only the pool is handed to the panel. The rows and their parts have no fields and can be reached
// just by position or name, so these names must not be changed here alone.
GameObject* BuildTimePropPanel(GameObject* parent) {
    const Vec2 size{620, 760};
    auto [root, window] = Shell(parent, "TimePropPanel", size, L("TIME GIFTS", "时间道具"));
    auto* panel = root->AddComponent<panels::TimePropPanel>();
    panel->btn_Close = CornerClose(window, size);
    GameObject* pool = UI("PorpPool", window, {0.5f, 0.5f}, {0, -30}, {560, 600});
    // Rows are named by index, "0" first, from the top down at 200, 0 and -200. At 180 high they
    // leave gaps of 20, and three fill the pool of 600; a fourth would land at -400, below its
    // edge at -300.
    for (int i = 0; i < panels::TimePropPanel::kRows; ++i) {
        GameObject* row = UI(std::to_string(i), pool, {0.5f, 0.5f}, {0, 200 - 200.0f * i}, {560, 180});
        Pic(row, "Panel", Color(0.2f, 0.24f, 0.36f, 1));
        Txt(row, "ItemName", {-90, 45}, {340, 44}, 28, "", kGold, eng::TextAnchor::MiddleLeft);
        Txt(row, "ItemDesc", {-90, 5}, {340, 34}, 20, "", Color(0.8f, 0.85f, 1, 1),
            eng::TextAnchor::MiddleLeft);
        GameObject* money = UI("MoneyIcon", row, {0.5f, 0.5f}, {-200, -45}, {44, 44});
        Pic(money, "Coin");
        // Measured from the coin, not the row: -200 + 132 = -68. The box is 200 wide and so starts
        // at -168, 10 units right of the coin.
        Txt(money, "Text", {132, 0}, {200, 44}, 28, "0", kInk, eng::TextAnchor::MiddleLeft);
        GameObject* buy = Btn("BuyButton", row, {180, -10}, {170, 90}, "ButtonBlue", "");
        Pic(UI("DiamondImage", buy, {0.5f, 0.5f}, {-40, 0}, {40, 40}), "Diamond");
        Txt(buy, "Text", {20, 0}, {90, 44}, 30, "0");
    }
    panel->PorpPool = pool;
    return root;
}

// ---------------------------------------------------------------- air drop and piggy bank

GameObject* BuildAirDropPanel(GameObject* parent) {
    // The two claims stand side by side, one for diamonds and one by video, so both can be shown
    // at once.
    const Vec2 size{580, 580};
    auto [root, window] = Shell(parent, "AirDropPanel", size, L("AIR DROP", "空投"));
    auto* panel = root->AddComponent<panels::AirDropPanel>();
    // Centred on the wings, and behind them as the picture is added later.
    Bursts(window, "LevelUpParticle", {0, 90}, panel->effects);
    panel->btn_Close = CornerClose(window, size);
    Pic(UI("Icon", window, {0.5f, 0.5f}, {0, 90}, {150, 150}), "Wings");
    panel->text_Content = Txt(window, "text_Content", {0, -30}, {480, 60}, 38, "", kGold);
    GameObject* get = Btn("btn_Get", window, {-130, -170}, {220, 96}, "ButtonBlue", "");
    PriceTag(get, panels::AirDropPanel::kPrice);
    panel->btn_Get = get;
    panel->btn_Ad = Btn("btn_Ad", window, {130, -170}, {220, 96}, "ButtonGreen", L("FREE", "免费"), 30);
    return root;
}

// Has buttons for two layouts: `btn_Ad` alone in the middle, or the pair `btn_Diamond` and
// `btn_Ad2` at -130 and 130. The middle one is 260 wide and overlaps both others, so the layouts
// cannot be mixed.
GameObject* BuildPigPanel(GameObject* parent) {
    const Vec2 size{580, 600};
    auto [root, window] = Shell(parent, "PigPanel", size, L("PIGGY BANK", "存钱罐"));
    auto* panel = root->AddComponent<panels::PigPanel>();
    panel->btn_Close = CornerClose(window, size);
    Pic(UI("Icon", window, {0.5f, 0.5f}, {0, 120}, {150, 150}), "Piggy");
    Txt(window, "Desc", {0, 20}, {500, 40}, 24,
        L("One hour of income, for 300 kills", "击杀300个感染者，获得1小时收益"));
    GameObject* money = UI("MoneyIcon", window, {0.5f, 0.5f}, {-110, -40}, {56, 56});
    Pic(money, "Coin");
    panel->Money = Txt(window, "Money", {40, -40}, {280, 60}, 40, "0", kGold);
    Txt(window, "TimesLabel", {-60, -95}, {240, 36}, 22, L("Today", "今日次数"), Color(0.8f, 0.85f, 1, 1));
    // "3/3" is just the text at building; the count of the day has to be written by the panel.
    panel->KillRewardNumText = Txt(window, "KillRewardNumText", {60, -95}, {120, 36}, 24, "3/3");
    panel->btn_Ad = Btn("btn_Ad", window, {0, -190}, {260, 96}, "ButtonGreen", L("VIDEO", "看视频"), 30);
    panel->btn_Ad2 = Btn("btn_Ad2", window, {130, -190}, {220, 96}, "ButtonGreen", L("VIDEO", "看视频"), 30);
    GameObject* buy = Btn("btn_Diamond", window, {-130, -190}, {220, 96}, "ButtonBlue", "");
    // The other price tags take a constant from their panel; this one starts at 0 and the tag
    // hands back no text, so a real price must be written to the button's "PriceText".
    PriceTag(buy, 0);
    panel->btn_Diamond = buy;
    return root;
}

// ---------------------------------------------------------------- daily tasks and achievements

// A daily task row: its text, bar, reward, claim button and "taken" mark.
GameObject* TaskRow(GameObject* page, const std::string& name, float y, const std::string& desc,
                    const std::string& icon, const std::string& reward, eng::Handle<eng::Slider>& bar,
                    eng::Handle<eng::Text>& percent, eng::Handle<GameObject>& get,
                    eng::Handle<eng::Transform>& taken) {
    // The row's name also builds the names of its parts: "Video" gives btn_VideoGet and
    // VideoHaveGet. The parts the panel must change go out through the references, while the
    // description and reward are fixed text.
    GameObject* row = UI(name, page, {0.5f, 0.5f}, {0, y}, {600, 170});
    Pic(row, "Panel", Color(0.2f, 0.24f, 0.36f, 1));
    Txt(row, "Description", {-90, 45}, {380, 44}, 26, desc, kInk, eng::TextAnchor::MiddleLeft);
    bar = Bar(row, "Slider", {-140, -5}, {280, 26});
    percent = Txt(row, "PercentText", {50, -5}, {110, 34}, 22, "");
    Pic(UI("RewardIcon", row, {0.5f, 0.5f}, {-250, -50}, {40, 40}), icon);
    Txt(row, "RewardText", {-150, -50}, {160, 40}, 26, reward, kGold, eng::TextAnchor::MiddleLeft);
    get = Btn("btn_" + name + "Get", row, {200, 0}, {160, 84}, "ButtonWhite", L("GET", "领取"), 28);
    // Lies exactly over the claim button and is made after it, so switching it on hides the button
    // from view. It starts off, as nothing is claimed yet.
    GameObject* mark = UI(name + "HaveGet", row, {0.5f, 0.5f}, {200, 0}, {160, 84});
    Pic(mark, "ButtonGrey");
    Txt(mark, "Text", {0, 0}, {160, 84}, 26, L("DONE", "已领取"));
    mark->SetActive(false);
    // The panel keeps this mark by its transform, not as an object like the button.
    taken = mark->transform();
    return row;
}

// One achievement's row, registered as a template of its own so that a list can have as many as it
// needs. Nothing is stored in fields; whoever fills a row has to find the parts by the names given
// here.
GameObject* BuildAchievementItem(GameObject* parent) {
    GameObject* row = UI("AchievementItem", parent, {0.5f, 1}, {0, 0}, {600, 150});
    // With the pivot on the top edge, a row's position is that of its top, and its 150 units
    // extend downwards.
    eng::ui::RectOf(row)->set_pivot({0.5f, 1});
    Pic(row, "Panel", Color(0.2f, 0.24f, 0.36f, 1));
    Txt(row, "ItemName", {-110, 45}, {340, 40}, 26, "", kGold, eng::TextAnchor::MiddleLeft);
    Txt(row, "Description", {-110, 8}, {340, 32}, 20, "", Color(0.8f, 0.85f, 1, 1),
        eng::TextAnchor::MiddleLeft);
    // The text is a child of the bar and slightly taller, so it is centred over the fill and moves
    // with it.
    Txt(Bar(row, "Slider", {-150, -40}, {260, 24})->gameObject(), "PercentText", {0, 0}, {260, 28}, 18, "");
    GameObject* stars = UI("StarPool", row, {0.5f, 0.5f}, {80, 45}, {150, 30});
    // Five stars at -60, -30, 0, 30 and 60; at 28 wide they nearly touch. All start empty.
    for (int i = 0; i < 5; ++i)
        Pic(UI("Star" + std::to_string(i), stars, {0.5f, 0.5f}, {-60 + 30.0f * i, 0}, {28, 28}), "StarEmpty");
    GameObject* get = Btn("GetButton", row, {210, -10}, {150, 84}, "ButtonWhite", "");
    GameObject* diamond = UI("DiamondImage", get, {0.5f, 0.5f}, {-30, 0}, {40, 40});
    Pic(diamond, "Diamond");
    // Placed from the diamond, so its centre in the button is -30 + 55 = 25.
    Txt(diamond, "BuyDiamondText", {55, 0}, {70, 42}, 28, "0");
    GameObject* mark = UI("HaveGet", row, {0.5f, 0.5f}, {210, -10}, {150, 84});
    Pic(mark, "ButtonGrey");
    Txt(mark, "Text", {0, 0}, {150, 84}, 24, L("DONE", "已领取"));
    mark->SetActive(false);
    // The row is returned switched off, so it must be turned on once it has been filled.
    row->SetActive(false);
    return row;
}

// Two pages of the same size share one place in the window, and the two tabs above choose between
// them. The daily rows are fixed and built here; the achievement page is an empty scrolling list.
GameObject* BuildMissionPanel(GameObject* parent) {
    const Vec2 size{660, 1000};
    auto [root, window] = Shell(parent, "MissionPanel", size, L("TASKS", "任务"));
    auto* panel = root->AddComponent<panels::MissionPanel>();
    panel->btn_Close = CornerClose(window, size);
    panel->btn_Daily =
        Btn("btn_Daily", window, {-150, 380}, {260, 70}, "ButtonWhite", L("Daily", "每日任务"), 28);
    panel->btn_Achievement =
        Btn("btn_Achievement", window, {150, 380}, {260, 70}, "ButtonWhite", L("Achievements", "成就"), 28);
    // The tab colours have to match the pages' starting state: daily is on and green, achievements
    // off and grey.
    panels::Tint(panel->btn_Daily.get(), panel->color_Green);
    panels::Tint(panel->btn_Achievement.get(), panel->color_Grey);

    GameObject* daily = UI("DailyPanel", window, {0.5f, 0.5f}, {0, -60}, {620, 800});
    // Rows 170 high at 280 and 90 leave a gap of 20. The goals in the descriptions are plain text
    // and do not follow the panel's own counts.
    TaskRow(daily, "Video", 280, L("Watch 3 videos", "观看3次视频"), "Diamond", "5", panel->Slider_Video,
            panel->text_VideoPercent, panel->btn_VideoGet, panel->VideoHaveGet);
    TaskRow(daily, "Merge", 90, L("Merge 5 times", "合成5次"), "Coin", "20K", panel->Slider_Merge,
            panel->text_MergePercent, panel->btn_MergeGet, panel->MergeHaveGet);
    // Looks the rows up by the names passed to TaskRow just above. The result is used unchecked,
    // so a row renamed there must be renamed here too.
    panel->VideoItem = daily->Find("Video")->transform();
    panel->ComposeItem = daily->Find("Merge")->transform();
    panel->DailyPanel = daily;

    // The achievement list scrolls by dragging; rows hang from their top edge.
    GameObject* page = UI("AchievementPanel", window, {0.5f, 0.5f}, {0, -60}, {620, 800});
    GameObject* view = UI("Viewport", page, {0.5f, 0.5f}, {0, 0}, {620, 800});
    // The picture takes touches, which lets a drag that starts between the rows reach the list as
    // well.
    Pic(view, "White", Color(0, 0, 0, 0.2f), true);
    // No height yet, as there are no rows. Anchored and pivoted at the top, the content grows
    // downwards from the view's upper edge.
    GameObject* content = UI("Content", view, {0.5f, 1}, {0, 0}, {620, 0});
    eng::ui::RectOf(content)->set_pivot({0.5f, 1});
    auto* layout = content->AddComponent<eng::VerticalLayoutGroup>();
    layout->spacing = 10;
    auto* scroll = view->AddComponent<panels::ScrollList>();
    scroll->content = content;
    // One row's 150 units plus the spacing of 10. The tenth row therefore starts 9 * 160 = 1440
    // below the first; change the row's height or the spacing and this must change with them.
    scroll->rowPitch = 160;
    panel->AchievementContent = content;
    // The filled star, given to the panel as the counterpart of the empty ones in each row.
    panel->star_Yellow = Art("Star");
    // Switched off to leave the daily page showing first; done last, when the page is complete.
    page->SetActive(false);
    panel->AchievementPanel = page;
    return root;
}

// A panel type and the function that builds it under a given parent.
struct Entry {
    ComPanelType type;
    GameObject* (*build)(GameObject*);
};

// Read by both public functions below, so a panel added here is registered and listed in one go.
const Entry kPanels[] = {
    {ComPanelType::OfflinePanel, BuildOfflinePanel}, {ComPanelType::PlayerLevelPanel, BuildPlayerLevelPanel},
    {ComPanelType::UnlockPanel, BuildUnlockPanel},   {ComPanelType::LevelUpPanel, BuildLevelUpPanel},
    {ComPanelType::AddTiLiPanel, BuildAddTiLiPanel}, {ComPanelType::SettingPanel, BuildSettingPanel},
    {ComPanelType::SpeedPanel, BuildSpeedPanel},     {ComPanelType::TimePropPanel, BuildTimePropPanel},
    {ComPanelType::AirDropPanel, BuildAirDropPanel}, {ComPanelType::PigPanel, BuildPigPanel},
    {ComPanelType::MissionPanel, BuildMissionPanel},
};

// Forms the path for registering as well as for listing, which keeps the two identical.
std::string PathOf(ComPanelType type) { return std::string("Panels/") + ToString(type); }

}  // namespace

void RegisterPanelsTwoTemplates() {
    for (const Entry& e : kPanels) eng::Resources::RegisterTemplate(PathOf(e.type), e.build);
    // The achievement row is no panel and has no ComPanelType, so it is registered separately
    // under a path of its own.
    eng::Resources::RegisterTemplate("Panels/Items/AchievementItem", BuildAchievementItem);
}

// Lists only the panels of the table, in its order; the achievement row is left out.
std::vector<std::string> PanelsTwoTemplatePaths() {
    std::vector<std::string> paths;
    for (const Entry& e : kPanels) paths.push_back(PathOf(e.type));
    return paths;
}

}  // namespace fen::content
