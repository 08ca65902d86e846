// The merge HUD "Canvas/Compose": counters along the top, a row of panel buttons, the
// stamina, piggy-bank and dragon widgets, the sliding side menu, the start buttons and
// the endless lock, the flying air-drop button and the quick-buy button with its sweep.
// Laid out for a 720 x 1280 screen around the board and showcase of the merge scene.
#include <memory>
#include <string>

#include "content/scenes/Scenes.h"
#include "content/scenes/UiParts.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "merge/ComposeUIManager.h"
#include "merge/SetFlowTexMaterial.h"

namespace fen::content {
namespace {

using eng::GameObject;
using eng::Vec2;
using ui::Label;
using ui::Picture;
using ui::UI;

std::shared_ptr<eng::Sprite> Art(const std::string& name) {
    return eng::Resources::Load<eng::Sprite>("Art/" + name);
}

// A button: a picture that takes touches, with a caption.
GameObject* Btn(const std::string& name, GameObject* parent, Vec2 anchor, Vec2 pos, Vec2 size,
                const std::string& art, const std::string& caption, int fontSize = 20) {
    GameObject* go = UI(name, parent, anchor, pos, size);
    Picture(go, art);
    if (!caption.empty()) Label(go, "Caption", {0.5f, 0.5f}, {0, 0}, size, fontSize, caption);
    return go;
}

GameObject* RedPoint(GameObject* parent) {
    GameObject* dot = UI("RedPoint", parent, {1, 1}, {-8, -8}, {18, 18});
    Picture(dot, "Circle", eng::Color(0.95f, 0.2f, 0.2f, 1), false);
    dot->SetActive(false);
    return dot;
}

GameObject* Badge(GameObject* parent, const std::string& text) {
    GameObject* free = UI("Free", parent, {1, 1}, {-14, -10}, {46, 22});
    Picture(free, "ButtonRed", eng::Color::White(), false);
    Label(free, "Text", {0.5f, 0.5f}, {0, 0}, {46, 22}, 14, text);
    return free;
}

eng::Canvas* SubCanvas(GameObject* go, int order) {
    auto* c = go->AddComponent<eng::Canvas>();
    c->overrideSorting = true;
    c->sortingOrder = order;
    return c;
}

}  // namespace

GameObject* BuildComposeHud(GameObject* canvas) {
    GameObject* compose = eng::ui::CreateUIObject("Compose", canvas);
    eng::ui::RectOf(compose)->Stretch();
    // The references are filled before the component is added, so its creation step
    // already sees them.
    compose->SetActive(false);
    auto* hud = compose->AddComponent<ComposeUIManager>();
    GameObject* ui = eng::ui::CreateUIObject("UI", compose);
    eng::ui::RectOf(ui)->Stretch();

    // ---- counters ----
    GameObject* top = UI("Top", ui, {0.5f, 1}, {0, -60}, {720, 110});
    auto counter = [&](const std::string& name, const std::string& icon, float x) {
        GameObject* box = UI(name + "Display", top, {0, 0.5f}, {x, 0}, {220, 64});
        Picture(box, "Panel", eng::Color(0, 0, 0, 0.45f), false);
        Picture(UI("Icon", box, {0, 0.5f}, {32, 0}, {48, 48}), icon, eng::Color::White(), false);
        return std::make_pair(box, Label(box, name, {0.5f, 0.5f}, {24, 0}, {160, 56}, 28, "0"));
    };
    auto gold = counter("text_Gold", "Coin", 10);
    auto diamond = counter("text_Diamond", "Diamond", 240);
    SubCanvas(diamond.first, 0);
    hud->text_Gold = gold.second;
    hud->text_Diamond = diamond.second;
    hud->DiamondDisplay = diamond.first;
    GameObject* level = UI("LevelDisplay", top, {0, 0.5f}, {480, 0}, {200, 64});
    GameObject* sliderObj = UI("LevelSlider", level, {0.5f, 0.5f}, {0, -22}, {180, 16});
    Picture(sliderObj, "BarBack", eng::Color::White(), false);
    GameObject* fill = UI("Fill", sliderObj, {0, 0}, {0, 0}, {0, 0});
    eng::ui::RectOf(fill)->Stretch();
    Picture(fill, "BarFill", eng::Color::White(), false);
    auto* slider = sliderObj->AddComponent<eng::Slider>();
    slider->interactable = false;
    slider->fillRect = eng::ui::RectOf(fill);
    hud->LevelSlider = slider;
    hud->text_Level = Label(level, "text_Level", {0.5f, 0.5f}, {0, 10}, {180, 40}, 28, "1");
    GameObject* rates = UI("Rates", ui, {0.5f, 1}, {0, -140}, {720, 40});
    hud->text_GoldSecond = Label(rates, "text_GoldSecond", {0, 0.5f}, {20, 0}, {220, 40}, 24, "0.00/s");
    hud->text_Income = Label(rates, "text_Income", {0, 0.5f}, {250, 0}, {220, 40}, 22, "");
    hud->text_Speed = Label(rates, "text_Speed", {0, 0.5f}, {480, 0}, {220, 40}, 22, "");

    // ---- the row of panel buttons ----
    GameObject* row = UI("Buttons", ui, {0.5f, 1}, {0, -210}, {720, 90});
    const Vec2 small{88, 80};
    auto rowButton = [&](const std::string& name, int slot, const std::string& art,
                         const std::string& caption) {
        return Btn(name, row, {0, 0.5f}, {14.0f + 100.0f * slot, 0}, small, art, caption, 18);
    };
    GameObject* wheel = rowButton("btn_RotateWheel", 1, "ButtonYellow", "");
    for (const char* n : {"1", "2", "3"}) {
        float dx = (n[0] - '2') * 24.0f;
        Picture(UI(n, wheel, {0.5f, 0.5f}, {dx, 8}, {22, 22}), "Circle", eng::Color::White(), false);
    }
    if (GameObject* two = wheel->Find("2")) {
        auto* spin = two->AddComponent<eng::TweenAnimation>();
        (void)spin;  // its look is the default pulse
    }
    Label(wheel, "Text", {0.5f, 0.5f}, {0, -22}, {88, 24}, 16, "WHEEL");
    Badge(wheel, "Free");
    hud->btn_RotateWheel = wheel;
    GameObject* shop = rowButton("btn_Shop", 2, "ButtonBlue", "SHOP");
    Badge(shop, "Free");
    hud->btn_Shop = shop;
    hud->btn_Gift = rowButton("btn_Gift", 3, "ButtonGreen", "TIME");
    GameObject* speed = rowButton("btn_Double", 4, "ButtonGreen", "");
    hud->text_SpeedButton = Label(speed, "text_SpeedButton", {0.5f, 0.5f}, {0, 0}, small, 22, "x2");
    hud->btn_Double = speed;
    hud->btn_Change = rowButton("btn_Change", 5, "ButtonBlue", "GUNS");
    hud->btn_Book = rowButton("btn_Book", 6, "ButtonGrey", "BOOK");

    // ---- second row: stamina, piggy bank, dragon, pet, stores, no ads ----
    GameObject* row2 = UI("Widgets", ui, {0.5f, 1}, {0, -300}, {720, 80});
    GameObject* tili = UI("TiLiDisplay", row2, {0, 0.5f}, {160, 0}, {150, 64});
    SubCanvas(tili, 1);
    Picture(tili, "Panel", eng::Color(0, 0, 0, 0.45f));
    Picture(UI("Icon", tili, {0, 0.5f}, {26, 0}, {40, 40}), "Energy", eng::Color::White(), false);
    hud->TiLiText = Label(tili, "TiLiText", {0.5f, 0.5f}, {10, 10}, {100, 34}, 24, "15/15");
    hud->LastTime = Label(tili, "LastTime", {0.5f, 0.5f}, {10, -18}, {100, 24}, 18, "00:00");
    hud->btn_AddTiLi = Btn("btn_AddTiLi", tili, {1, 0.5f}, {-14, 0}, {30, 30}, "ButtonGreen", "+", 22);
    hud->TiLiDisplay = tili;
    GameObject* tween = UI("TiLiTweenImage", row2, {0, 0.5f}, {170, -70}, {40, 40});
    Picture(tween, "Energy", eng::Color::White(), false);
    tween->SetActive(false);
    hud->TiLiTweenImage = tween;
    auto* tweenText = Label(row2, "TiLiTweenText", {0, 0.5f}, {215, -70}, {60, 30}, 24, "-1");
    tweenText->gameObject()->SetActive(false);
    hud->TiLiTweenText = tweenText;

    GameObject* pig = Btn("btn_CunQian", row2, {0, 0.5f}, {318, 0}, {160, 64}, "Panel", "");
    GameObject* gauge = UI("CunQianImage", pig, {0.5f, 0}, {0, 10}, {150, 12});
    auto* gaugeImage = Picture(gauge, "BarFill", eng::Color::White(), false);
    gaugeImage->type = eng::Image::Type::Filled;
    gaugeImage->fillMethod = eng::Image::FillMethod::Horizontal;
    hud->CunQianImage = gaugeImage;
    GameObject* full = UI("CunQianMovieImage", pig, {0.5f, 0.5f}, {0, 0}, {170, 64});
    Picture(full, "Star", eng::Color(1, 1, 1, 0.6f), false);
    full->SetActive(false);
    hud->CunQianMovieImage = full;
    hud->KillNumText = Label(pig, "KillNumText", {0.5f, 0.5f}, {0, 14}, {160, 26}, 18, "[0/300]");
    hud->KillRewardNumText = Label(pig, "KillRewardNumText", {0.5f, 0.5f}, {0, -6}, {160, 22}, 16, "3/3");
    hud->btn_CunQian = pig;

    GameObject* dragon = Btn("btn_Dragon", row2, {0, 0.5f}, {486, 0}, {72, 72}, "ButtonRed", "");
    SubCanvas(dragon, 0);
    Picture(UI("Icon", dragon, {0.5f, 0.5f}, {0, 6}, {52, 52}), "Star", eng::Color::White(), false);  // 0
    GameObject* hpBar = UI("HP", dragon, {0.5f, 0}, {0, 6}, {64, 8});                                 // 1
    auto* hp = Picture(hpBar, "BarFill", eng::Color(0.9f, 0.2f, 0.2f, 1), false);
    hp->type = eng::Image::Type::Filled;
    hp->fillMethod = eng::Image::FillMethod::Horizontal;
    hud->image_DragonHP = hp;
    Label(dragon, "Name", {0.5f, 1}, {0, 10}, {90, 20}, 14, "DRAGON");     // 2
    UI("Glow", dragon, {0.5f, 0.5f}, {0, 0}, {90, 90})->SetActive(false);  // 3
    Label(dragon, "Reward", {0.5f, 0.5f}, {0, -30}, {90, 22}, 16, "+500")
        ->gameObject()
        ->SetActive(false);                                                 // 4
    GameObject* info = UI("Info", dragon, {0.5f, 0}, {0, -60}, {220, 60});  // 5
    Picture(info, "Panel", eng::Color(0, 0, 0, 0.7f), false);
    Label(info, "Text", {0.5f, 0.5f}, {0, 0}, {210, 56}, 14, "Beat the dragon for 500 diamonds");
    info->SetActive(false);
    for (int id = 0; id < 5; ++id) hud->DragonIcon.push_back(Art(id % 2 ? "Star" : "StarEmpty"));
    hud->btn_Dragon = dragon;

    hud->btn_SpPet = Btn("btn_SpPet", row2, {0, 0.5f}, {566, 0}, {72, 72}, "ButtonYellow", "PET", 16);
    hud->btn_GoldStore = Btn("btn_GoldStore", row2, {0, 0.5f}, {646, -72}, {60, 60}, "Coin", "");
    hud->btn_DiamonStore = Btn("btn_DiamonStore", row2, {0, 0.5f}, {646, -134}, {60, 60}, "Diamond", "");
    hud->btn_NoAds = Btn("btn_NoAds", row2, {0, 0.5f}, {650, -192}, {52, 44}, "ButtonGrey", "ADS", 14);

    // ---- side menu: the button slides out by 188, carrying its panel ----
    // While the menu is open its full-screen blocker lies over the whole HUD (a tap
    // beside the menu closes it), and the menu over the blocker.
    GameObject* menuClose = UI("btn_MenuClose", compose, {0.5f, 0.5f}, {0, 0}, {720, 1280});
    Picture(menuClose, "White", eng::Color(0, 0, 0, 0));
    SubCanvas(menuClose, kMenuBlockerSortingOrder);
    menuClose->SetActive(false);
    hud->btn_MenuClose = menuClose;
    GameObject* menu = rowButton("btn_Menu", 0, "ButtonBlue", "MENU");
    SubCanvas(menu, kMenuSortingOrder);
    hud->redPoint1 = RedPoint(menu);
    GameObject* menuPanel = UI("MenuPanel", menu, {0.5f, 0.5f}, {-202, -270}, {180, 440});
    Picture(menuPanel, "Panel", eng::Color(0, 0, 0, 0.6f));
    const char* menuNames[] = {"btn_Setting", "btn_SignIn", "btn_DailyAD", "btn_Mission", "btn_Charts"};
    const char* menuCaptions[] = {"SETTINGS", "SIGN IN", "DAILY GIFT", "TASKS", "RANKS"};
    eng::Handle<GameObject>* menuFields[] = {&hud->btn_Setting, &hud->btn_SignIn, &hud->btn_DailyAD,
                                             &hud->btn_Mission, &hud->btn_Charts};
    for (int i = 0; i < 5; ++i)
        *menuFields[i] = Btn(menuNames[i], menuPanel, {0.5f, 1}, {0, -50.0f - 84.0f * i}, {160, 72},
                             "ButtonGreen", menuCaptions[i], 18);
    hud->redPoint2 = RedPoint(hud->btn_SignIn.get());
    hud->btn_Menu = menu;

    // ---- start buttons, level banner, endless lock ----
    GameObject* start = UI("Start", canvas, {0.5f, 0}, {0, 224}, {720, 64});
    hud->btn_Start = Btn("btn_Start", start, {0.5f, 0.5f}, {-150, 0}, {230, 62}, "ButtonGreen", "START", 28);
    hud->text_NowGameLevel =
        Label(start, "text_NowGameLevel", {0.5f, 0.5f}, {-315, 0}, {90, 30}, 20, "Day 0");
    hud->text_NowGameLevelForZh =
        Label(start, "text_NowGameLevelForZh", {0.5f, 0.5f}, {-315, 0}, {90, 30}, 18, "");
    GameObject* startImage = UI("StartImage", start, {0.5f, 0.5f}, {-250, 0}, {30, 30});
    Picture(startImage, "Star", eng::Color::White(), false);
    startImage->SetActive(false);
    hud->StartImage = startImage;
    GameObject* endless = Btn("btn_StartEndless", start, {0.5f, 0.5f}, {150, 0}, {230, 62}, "ButtonRed", "");
    GameObject* en = UI("Endless_en", endless, {0.5f, 0.5f}, {0, 0}, {230, 62});
    Label(en, "Text", {0.5f, 0.5f}, {0, 0}, {230, 62}, 26, "ENDLESS");
    hud->Endless_en.push_back(eng::Handle<GameObject>(en));
    GameObject* zh = UI("EndlessImage", endless, {0.5f, 0.5f}, {0, 0}, {230, 62});
    Label(zh, "Text", {0.5f, 0.5f}, {0, 0}, {230, 62}, 26, "无尽模式");
    zh->SetActive(false);
    hud->EndlessImage = zh;
    endless->SetActive(false);
    hud->btn_StartEndless = endless;
    GameObject* locked = UI("DisableEndless", start, {0.5f, 0.5f}, {150, 0}, {230, 62});
    Picture(locked, "ButtonGrey");
    Picture(UI("Lock", locked, {0, 0.5f}, {30, 0}, {36, 36}), "Lock", eng::Color::White(), false);
    hud->EndlessTime = Label(locked, "EndlessTime", {0.5f, 0.5f}, {20, 0}, {170, 40}, 24, "24:00:00");
    hud->DisableEndless = locked;
    hud->HighKill = Label(start, "HighKill", {0.5f, 0.5f}, {315, 0}, {80, 30}, 20, "0");
    // An unused race mode: the button exists and does nothing, out of sight.
    hud->btn_DistanceRace =
        Btn("btn_DistanceRace", start, {0.5f, 0.5f}, {0, -2000}, {40, 40}, "ButtonGrey", "");

    // ---- air drop: flies between its place and LastPosObj ----
    GameObject* airdrop =
        Btn("btn_Airdrop", compose, {0.5f, 0.5f}, {-300, 200}, {90, 90}, "ButtonYellow", "DROP", 18);
    airdrop->SetActive(false);
    hud->btn_Airdrop = airdrop;
    hud->LastPosObj = UI("LastPosObj", compose, {0.5f, 0.5f}, {300, 200}, {10, 10});

    // ---- quick buy ----
    GameObject* buy = Btn("btn_Buy", canvas, {0.5f, 0}, {240, 110}, {210, 110}, "ButtonBlue", "");
    SubCanvas(buy, 0);
    Picture(UI("Image (1)", buy, {0.5f, 0.5f}, {0, 0}, {200, 100}), "ButtonBlue", eng::Color(1, 1, 1, 0.4f),
            false);
    GameObject* sweep = UI("Image (2)", buy, {0.5f, 0.5f}, {0, 0}, {200, 100});
    Picture(sweep, "ButtonBlue", eng::Color(1, 1, 1, 0.2f), false);
    sweep->AddComponent<SetFlowTexMaterial>();
    Picture(UI("Image_Buy", buy, {0, 0.5f}, {42, 8}, {64, 64}), "", eng::Color::White(), false);
    Label(buy, "Name", {0.5f, 1}, {26, -18}, {130, 26}, 16, "");
    GameObject* lvBg = UI("LevelBg", buy, {0, 1}, {30, -10}, {54, 22});
    Picture(lvBg, "Panel", eng::Color(0, 0, 0, 0.5f), false);
    Label(lvBg, "Text", {0.5f, 0.5f}, {0, 0}, {54, 22}, 14, "Lv.1");
    Picture(UI("Coin", buy, {0, 0}, {90, 24}, {26, 26}), "Coin", eng::Color::White(), false);
    hud->text_BuyMoney = Label(buy, "Text", {0.5f, 0}, {40, 24}, {120, 30}, 22, "0");
    hud->Grey_sprite = Art("ButtonGrey");
    hud->btn_Buy = buy;

    compose->SetActive(true);
    return compose;
}

}  // namespace fen::content
