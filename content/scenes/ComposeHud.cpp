// The merge HUD "Canvas/Compose": counters along the top, a row of panel buttons, the
// stamina, piggy-bank and dragon widgets, the sliding side menu, the start buttons and
// the endless lock, the flying air-drop button and the quick-buy button with its sweep.
// Laid out for a 720 x 1280 screen around the board and showcase of the merge scene.
#include <memory>
#include <string>

#include "content/UiParts.h"
#include "content/scenes/Scenes.h"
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

// Attaches the image to the object it is given instead of creating a child, so callers nest a
// UI(...) call inside when they need a new one. Touches are on by default; decorations lying on a
// button pass false so that the press reaches the button's own picture.
eng::Image* Picture(GameObject* go, const std::string& art, eng::Color color = eng::Color::White(),
                    bool touch = true) {
    auto* img = go->AddComponent<eng::Image>();
    // With an empty name there is no lookup and the sprite stays unset, as for "Image_Buy" in the
    // quick-buy button.
    if (!art.empty()) img->sprite = Art(art);
    img->set_color(color);
    img->raycastTarget = touch;
    return img;
}

// Creates a child object for the text but returns the Text component, so a caller that wants to
// hide the label has to go through gameObject().
eng::Text* Label(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size, int fontSize,
                 const std::string& text, eng::Color color = eng::Color::White()) {
    GameObject* go = UI(name, parent, anchor, pos, size);
    auto* t = go->AddComponent<eng::Text>();
    t->font = eng::Resources::Load<eng::Font>("DejaVuSans");
    t->fontSize = fontSize;
    t->alignment = eng::TextAnchor::MiddleCenter;
    // A label lies over its button's picture, so it must not take the touch meant for that
    // picture.
    t->raycastTarget = false;
    t->set_color(color);
    t->set_text(text);
    return t;
}

// A button: a picture that takes touches, with a caption.
GameObject* Btn(const std::string& name, GameObject* parent, Vec2 anchor, Vec2 pos, Vec2 size,
                const std::string& art, const std::string& caption, int fontSize = 20) {
    GameObject* go = UI(name, parent, anchor, pos, size);
    Picture(go, art);
    // An empty caption creates no child at all. Buttons that place their own label, keep a
    // reference to it or count on their child order pass "".
    if (!caption.empty()) Label(go, "Caption", {0.5f, 0.5f}, {0, 0}, size, fontSize, caption);
    return go;
}

// Sits in the parent's upper right corner and starts hidden. The caller stores the returned object
// so that it can be switched on later.
GameObject* RedPoint(GameObject* parent) {
    GameObject* dot = UI("RedPoint", parent, {1, 1}, {-8, -8}, {18, 18});
    Picture(dot, "Circle", eng::Color(0.95f, 0.2f, 0.2f, 1), false);
    dot->SetActive(false);
    return dot;
}

// Uses the same corner as RedPoint but is visible from the start. The object is called "Free"
// whatever text it is given.
GameObject* Badge(GameObject* parent, const std::string& text) {
    GameObject* free = UI("Free", parent, {1, 1}, {-14, -10}, {46, 22});
    Picture(free, "ButtonRed", eng::Color::White(), false);
    Label(free, "Text", {0.5f, 0.5f}, {0, 0}, {46, 22}, 14, text);
    return free;
}

// Gives part of the HUD its own place in the drawing order. Without overrideSorting the order
// number would not count, and the part would be sorted with the canvas around it.
eng::Canvas* SubCanvas(GameObject* go, int order) {
    auto* c = go->AddComponent<eng::Canvas>();
    c->overrideSorting = true;
    c->sortingOrder = order;
    return c;
}

}  // namespace

// Returns "Compose", from which the scene fetches the ComposeUIManager to hook up the panels. The
// start buttons and the quick-buy button are parented to the canvas itself, so switching "Compose"
// off does not hide them, although the same manager holds their references.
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
    // The screen from the top: counters, their rates, the panel buttons, the widgets, the
    // showcase between the car and nothing, the board, the start buttons, sell and buy.
    GameObject* top = UI("Top", ui, {0.5f, 1}, {0, -12}, {720, 72});
    // Builds one counter and returns its box and its number. HookPanels finds the gold icon by
    // going from the number to its parent and asking for "Icon", so both must stay direct children
    // of the box. The number starts at 56, past the icon's end at 8 + 44 = 52, and width - 64
    // leaves 8 free on the right.
    auto counter = [&](const std::string& name, const std::string& icon, float x, float width) {
        GameObject* box = UI(name + "Display", top, {0, 0.5f}, {x, 0}, {width, 64});
        Picture(box, "Panel", eng::Color(0, 0, 0, 0.45f), false);
        Picture(UI("Icon", box, {0, 0.5f}, {8, 0}, {44, 44}), icon, eng::Color::White(), false);
        return std::make_pair(box, Label(box, name, {0, 0.5f}, {56, 0}, {width - 64, 56}, 28, "0"));
    };
    // The three boxes share the 720 width with gaps of 8: gold covers 10 to 246, diamond 254 to
    // 454 and the level box 462 to 710.
    auto gold = counter("text_Gold", "Coin", 10, 236);
    auto diamond = counter("text_Diamond", "Diamond", 254, 200);
    SubCanvas(diamond.first, 0);
    hud->text_Gold = gold.second;
    hud->text_Diamond = diamond.second;
    // This is the box, not the number: HookPanels looks for "Icon" in it and hangs the
    // "DiamondAddText" label under it.
    hud->DiamondDisplay = diamond.first;
    GameObject* level = UI("LevelDisplay", top, {0, 0.5f}, {462, 0}, {248, 64});
    Picture(level, "Panel", eng::Color(0, 0, 0, 0.45f), false);
    Picture(UI("Icon", level, {0, 0.5f}, {8, 0}, {44, 44}), "Star", eng::Color::White(), false);
    GameObject* sliderObj = UI("LevelSlider", level, {0, 0}, {60, 10}, {176, 14});
    Picture(sliderObj, "BarBack", eng::Color::White(), false);
    // The zero size is only a start value; Stretch on the next line makes the fill follow the
    // slider's rectangle.
    GameObject* fill = UI("Fill", sliderObj, {0, 0}, {0, 0}, {0, 0});
    eng::ui::RectOf(fill)->Stretch();
    Picture(fill, "BarFill", eng::Color::White(), false);
    auto* slider = sliderObj->AddComponent<eng::Slider>();
    // The slider only displays progress, so the player must not be able to drag it.
    slider->interactable = false;
    slider->fillRect = eng::ui::RectOf(fill);
    hud->LevelSlider = slider;
    hud->text_Level = Label(level, "text_Level", {0, 1}, {60, -2}, {176, 36}, 24, "1");
    GameObject* rates = UI("Rates", ui, {0.5f, 1}, {0, -86}, {720, 32});
    // The rates repeat the x positions and widths of the counters above (10/236, 254/200,
    // 462/248), so each stays under its box. Move both rows together.
    hud->text_GoldSecond = Label(rates, "text_GoldSecond", {0, 0.5f}, {10, 0}, {236, 32}, 22, "0.00/s");
    hud->text_Income = Label(rates, "text_Income", {0, 0.5f}, {254, 0}, {200, 32}, 20, "");
    hud->text_Speed = Label(rates, "text_Speed", {0, 0.5f}, {462, 0}, {248, 32}, 20, "");

    // ---- the row of panel buttons ----
    GameObject* row = UI("Buttons", ui, {0.5f, 1}, {0, -124}, {720, 88});
    const Vec2 small{88, 80};
    // Slots are 100 apart and buttons 88 wide, which leaves gaps of 12: slot 1 starts at 114, and
    // slot 6 at 614 and ends at 702. Slot 0 is left for the menu button, which is built further
    // down.
    auto rowButton = [&](const std::string& name, int slot, const std::string& art,
                         const std::string& caption) {
        return Btn(name, row, {0, 0.5f}, {14.0f + 100.0f * slot, 0}, small, art, caption, 18);
    };
    GameObject* wheel = rowButton("btn_RotateWheel", 1, "ButtonYellow", "");
    for (const char* n : {"1", "2", "3"}) {
        // The digit in the name sets the offset from the middle: "1" gives -24, "2" gives 0 and
        // "3" gives 24. At 22 wide, the circles stay 2 apart.
        float dx = (n[0] - '2') * 24.0f;
        Picture(UI(n, wheel, {0.5f, 0.5f}, {dx, 8}, {22, 22}), "Circle", eng::Color::White(), false);
    }
    // Only the middle circle is animated, and it is found by the name given in the loop above.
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
    // Btn returns only the button object, so a label whose text the manager changes is made
    // separately and its reference kept.
    hud->text_SpeedButton = Label(speed, "text_SpeedButton", {0.5f, 0.5f}, {0, 0}, small, 22, "x2");
    hud->btn_Double = speed;
    hud->btn_Change = rowButton("btn_Change", 5, "ButtonBlue", "GUNS");
    hud->btn_Book = rowButton("btn_Book", 6, "ButtonGrey", "BOOK");

    // ---- second row: stamina, piggy bank, dragon, pet, stores, no ads ----
    GameObject* row2 = UI("Widgets", ui, {0.5f, 1}, {0, -220}, {720, 76});
    GameObject* tili = UI("TiLiDisplay", row2, {0, 0.5f}, {10, 0}, {190, 64});
    SubCanvas(tili, 1);
    Picture(tili, "Panel", eng::Color(0, 0, 0, 0.45f));
    Picture(UI("Icon", tili, {0, 0.5f}, {6, 0}, {36, 36}), "Energy", eng::Color::White(), false);
    // Boxes are as tall as the Chinese face's lines, which are taller than the English.
    hud->TiLiText = Label(tili, "TiLiText", {0, 0.5f}, {44, 12}, {100, 36}, 22, "15/15");
    hud->LastTime = Label(tili, "LastTime", {0, 0.5f}, {44, -18}, {100, 24}, 15, "00:00");
    hud->btn_AddTiLi = Btn("btn_AddTiLi", tili, {1, 0.5f}, {-6, 0}, {38, 38}, "ButtonGreen", "+", 24);
    hud->TiLiDisplay = tili;
    // The image and its text are children of the row, not of the stamina box, so they stay outside
    // that box's own canvas. Both start hidden.
    GameObject* tween = UI("TiLiTweenImage", row2, {0, 0.5f}, {40, -64}, {40, 40});
    Picture(tween, "Energy", eng::Color::White(), false);
    tween->SetActive(false);
    hud->TiLiTweenImage = tween;
    auto* tweenText = Label(row2, "TiLiTweenText", {0, 0.5f}, {84, -64}, {60, 30}, 24, "-1");
    tweenText->gameObject()->SetActive(false);
    hud->TiLiTweenText = tweenText;

    GameObject* pig = Btn("btn_CunQian", row2, {0, 0.5f}, {208, 0}, {180, 64}, "Panel", "");
    Picture(UI("Icon", pig, {0, 0.5f}, {6, 0}, {44, 44}), "Piggy", eng::Color::White(), false);
    // The back and the gauge share one rectangle, and the gauge is created second so that it draws
    // on top. It is a filled image: its fill amount cuts the picture off, while the level slider
    // works on a fill rectangle.
    GameObject* gaugeBack = UI("Gauge", pig, {0, 0}, {54, 6}, {118, 10});
    Picture(gaugeBack, "BarBack", eng::Color::White(), false);
    GameObject* gauge = UI("CunQianImage", pig, {0, 0}, {54, 6}, {118, 10});
    auto* gaugeImage = Picture(gauge, "BarFill", eng::Color::White(), false);
    gaugeImage->type = eng::Image::Type::Filled;
    gaugeImage->fillMethod = eng::Image::FillMethod::Horizontal;
    hud->CunQianImage = gaugeImage;
    GameObject* full = UI("CunQianMovieImage", pig, {0.5f, 0.5f}, {0, 0}, {180, 64});
    // This covers the whole button, so it must let touches through or the piggy bank could not be
    // pressed while it shows.
    Picture(full, "Star", eng::Color(1, 1, 1, 0.6f), false);
    full->SetActive(false);
    hud->CunQianMovieImage = full;
    hud->KillNumText = Label(pig, "KillNumText", {0, 1}, {54, -1}, {118, 26}, 17, "[0/300]");
    hud->KillRewardNumText = Label(pig, "KillRewardNumText", {0, 1}, {54, -27}, {118, 20}, 13, "3/3");
    hud->btn_CunQian = pig;

    // The numbers at the line ends are the positions of the dragon's children. Keep this order and
    // add new parts after "Info". The empty caption matters too: a "Caption" child would take
    // position 0 and shift all the others.
    GameObject* dragon = Btn("btn_Dragon", row2, {0, 0.5f}, {396, 0}, {72, 72}, "ButtonRed", "");
    SubCanvas(dragon, 0);
    Picture(UI("Icon", dragon, {0.5f, 0.5f}, {0, 4}, {40, 40}), "Star", eng::Color::White(), false);  // 0
    GameObject* hpBar = UI("HP", dragon, {0.5f, 0}, {0, 8}, {60, 8});                                 // 1
    auto* hp = Picture(hpBar, "BarFill", eng::Color(0.9f, 0.2f, 0.2f, 1), false);
    hp->type = eng::Image::Type::Filled;
    hp->fillMethod = eng::Image::FillMethod::Horizontal;
    hud->image_DragonHP = hp;
    Label(dragon, "Name", {0.5f, 1}, {0, -1}, {70, 16}, 12, "DRAGON");     // 2
    // It has no picture, but it holds position 3, which keeps "Reward" at 4 and "Info" at 5.
    UI("Glow", dragon, {0.5f, 0.5f}, {0, 0}, {90, 90})->SetActive(false);  // 3
    Label(dragon, "Reward", {0.5f, 0.5f}, {0, -30}, {90, 22}, 16, "+500")
        ->gameObject()
        ->SetActive(false);                                                 // 4
    GameObject* info = UI("Info", dragon, {0.5f, 0}, {0, -60}, {220, 60});  // 5
    Picture(info, "Panel", eng::Color(0, 0, 0, 0.7f), false);
    // AddChineseVersions looks this sentence up by its exact text, so a change here needs the same
    // change in the Captions table, or Chinese players get the English words in the Chinese font.
    // The same goes for the other captions listed there.
    Label(info, "Text", {0.5f, 0.5f}, {0, 0}, {210, 56}, 14, "Beat the dragon for 500 diamonds");
    info->SetActive(false);
    // Odd ids get the full star and even ids the empty one: 0, 2 and 4 are "StarEmpty", 1 and 3
    // are "Star".
    for (int id = 0; id < 5; ++id) hud->DragonIcon.push_back(Art(id % 2 ? "Star" : "StarEmpty"));
    hud->btn_Dragon = dragon;

    hud->btn_SpPet = Btn("btn_SpPet", row2, {0, 0.5f}, {476, 0}, {72, 72}, "ButtonYellow", "PET", 16);
    hud->btn_GoldStore = Btn("btn_GoldStore", row2, {0, 0.5f}, {556, 0}, {48, 48}, "Coin", "");
    hud->btn_DiamonStore = Btn("btn_DiamonStore", row2, {0, 0.5f}, {610, 0}, {48, 48}, "Diamond", "");
    hud->btn_NoAds = Btn("btn_NoAds", row2, {0, 0.5f}, {664, 0}, {48, 44}, "ButtonGrey", "ADS", 14);

    // ---- side menu: the button slides out by 188, carrying its panel ----
    // While the menu is open its full-screen blocker lies over the whole HUD (a tap
    // beside the menu closes it), and the menu over the blocker.
    GameObject* menuClose = UI("btn_MenuClose", compose, {0.5f, 0.5f}, {0, 0}, {720, 1280});
    // The picture is fully transparent but still takes touches, which is what lets it catch a tap
    // beside the menu.
    Picture(menuClose, "White", eng::Color(0, 0, 0, 0));
    SubCanvas(menuClose, kMenuBlockerSortingOrder);
    // It must start off, since an active blocker would take the taps meant for the HUD below it.
    menuClose->SetActive(false);
    hud->btn_MenuClose = menuClose;
    GameObject* menu = rowButton("btn_Menu", 0, "ButtonBlue", "MENU");
    // The menu button sits in the ordinary row, so only its own canvas lifts it, and the panel it
    // carries, over the blocker.
    SubCanvas(menu, kMenuSortingOrder);
    hud->redPoint1 = RedPoint(menu);
    // Off the left edge until the button slides out, then beside it.
    GameObject* menuPanel = UI("MenuPanel", menu, {0.5f, 0.5f}, {-150, -270}, {180, 440});
    // The panel takes touches itself, so a tap in the gaps between its buttons does not fall
    // through to the blocker behind.
    Picture(menuPanel, "Panel", eng::Color(0, 0, 0, 0.6f));
    const char* menuNames[] = {"btn_Setting", "btn_SignIn", "btn_DailyAD", "btn_Mission", "btn_Charts"};
    const char* menuCaptions[] = {"SETTINGS", "SIGN IN", "DAILY GIFT", "TASKS", "RANKS"};
    // The names, captions and fields are matched by index, so a new entry has to go into all three
    // arrays at the same place and the loop's count has to grow with them. The buttons step down
    // by 84, from -50 for the first to -386 for the fifth, with 12 between them.
    eng::Handle<GameObject>* menuFields[] = {&hud->btn_Setting, &hud->btn_SignIn, &hud->btn_DailyAD,
                                             &hud->btn_Mission, &hud->btn_Charts};
    for (int i = 0; i < 5; ++i)
        *menuFields[i] = Btn(menuNames[i], menuPanel, {0.5f, 1}, {0, -50.0f - 84.0f * i}, {160, 72},
                             "ButtonGreen", menuCaptions[i], 18);
    // This has to come after the loop, which is what fills btn_SignIn.
    hud->redPoint2 = RedPoint(hud->btn_SignIn.get());
    hud->btn_Menu = menu;

    // ---- start buttons, level banner, endless lock ----
    GameObject* start = UI("Start", canvas, {0.5f, 0}, {0, 150}, {720, 64});
    hud->btn_Start = Btn("btn_Start", start, {0.5f, 0.5f}, {-120, 0}, {220, 62}, "ButtonGreen", "START", 28);
    // This label and the next one occupy the same place, so only one of them should carry text at
    // a time; the second starts empty.
    hud->text_NowGameLevel = Label(start, "text_NowGameLevel", {0, 0.5f}, {8, 12}, {118, 30}, 20, "Day 0");
    hud->text_NowGameLevelForZh =
        Label(start, "text_NowGameLevelForZh", {0, 0.5f}, {8, 12}, {118, 30}, 18, "");
    GameObject* startImage = UI("StartImage", start, {0, 0.5f}, {52, -16}, {26, 26});
    Picture(startImage, "Star", eng::Color::White(), false);
    startImage->SetActive(false);
    hud->StartImage = startImage;
    GameObject* endless = Btn("btn_StartEndless", start, {0.5f, 0.5f}, {120, 0}, {220, 62}, "ButtonRed", "");
    // Each language has its own caption object here, so the button gets none from Btn. "ENDLESS"
    // is not in the Captions table: the Chinese words are in "EndlessImage", which starts hidden.
    GameObject* en = UI("Endless_en", endless, {0.5f, 0.5f}, {0, 0}, {220, 62});
    Label(en, "Text", {0.5f, 0.5f}, {0, 0}, {220, 62}, 26, "ENDLESS");
    hud->Endless_en.push_back(eng::Handle<GameObject>(en));
    GameObject* zh = UI("EndlessImage", endless, {0.5f, 0.5f}, {0, 0}, {220, 62});
    Label(zh, "Text", {0.5f, 0.5f}, {0, 0}, {220, 62}, 26, "无尽模式");
    zh->SetActive(false);
    hud->EndlessImage = zh;
    // The endless button and "DisableEndless" share the same position and size, so just one should
    // be active. The HUD starts with the lock showing.
    endless->SetActive(false);
    hud->btn_StartEndless = endless;
    GameObject* locked = UI("DisableEndless", start, {0.5f, 0.5f}, {120, 0}, {220, 62});
    Picture(locked, "ButtonGrey");
    Picture(UI("Lock", locked, {0, 0.5f}, {14, 0}, {36, 36}), "Lock", eng::Color::White(), false);
    hud->EndlessTime = Label(locked, "EndlessTime", {0, 0.5f}, {56, 0}, {150, 40}, 24, "24:00:00");
    hud->DisableEndless = locked;
    // The endless mode's best kill count, under a crosshair.
    Picture(UI("HighKillIcon", start, {1, 0.5f}, {-48, 14}, {30, 30}), "Crosshair", eng::Color::White(),
            false);
    hud->HighKill = Label(start, "HighKill", {1, 0.5f}, {-8, -16}, {110, 28}, 20, "0");
    // An unused race mode: the button exists and does nothing, out of sight.
    hud->btn_DistanceRace =
        Btn("btn_DistanceRace", start, {0.5f, 0.5f}, {0, -2000}, {40, 40}, "ButtonGrey", "");

    // ---- air drop: flies between its place and LastPosObj ----
    GameObject* airdrop =
        Btn("btn_Airdrop", compose, {0.5f, 0.5f}, {-300, 180}, {90, 90}, "ButtonYellow", "DROP", 18);
    airdrop->SetActive(false);
    hud->btn_Airdrop = airdrop;
    // It has no picture and only marks a position. It shares the button's parent and anchor, so
    // the two positions compare directly: from -300 to 300 at the same height of 180.
    hud->LastPosObj = UI("LastPosObj", compose, {0.5f, 0.5f}, {300, 180}, {10, 10});

    // ---- quick buy ----
    // Picture on the left with its level under it; the name (two lines) and the price beside.
    GameObject* buy = Btn("btn_Buy", canvas, {1, 0}, {-10, 14}, {340, 126}, "ButtonBlue", "");
    // The button hangs on the scene's canvas and has its own sorting, below the order that the
    // scene gives the pop-up panels.
    SubCanvas(buy, 0);
    Picture(UI("Image (1)", buy, {0.5f, 0.5f}, {0, 0}, {330, 116}), "ButtonBlue", eng::Color(1, 1, 1, 0.4f),
            false);
    GameObject* sweep = UI("Image (2)", buy, {0.5f, 0.5f}, {0, 0}, {330, 116});
    Picture(sweep, "ButtonBlue", eng::Color(1, 1, 1, 0.2f), false);
    sweep->AddComponent<SetFlowTexMaterial>();
    Picture(UI("Image_Buy", buy, {0, 1}, {14, -8}, {80, 80}), "", eng::Color::White(), false);
    Label(buy, "Name", {0, 1}, {104, -12}, {226, 50}, 18, "");
    GameObject* lvBg = UI("LevelBg", buy, {0, 0}, {14, 12}, {80, 24});
    Picture(lvBg, "Panel", eng::Color(0, 0, 0, 0.5f), false);
    Label(lvBg, "Text", {0.5f, 0.5f}, {0, 0}, {80, 24}, 16, "Lv.1");
    Picture(UI("Coin", buy, {0, 0}, {108, 18}, {32, 32}), "Coin", eng::Color::White(), false);
    // The price is the "Text" directly under the button; the level badge has another "Text" one
    // step deeper, so a search by name must start from the right parent. It begins at 146, just
    // past the coin's end at 108 + 32 = 140.
    hud->text_BuyMoney = Label(buy, "Text", {0, 0}, {146, 14}, {180, 40}, 28, "0");
    hud->Grey_sprite = Art("ButtonGrey");
    hud->btn_Buy = buy;

    // Activation lets the manager's creation step run, so a reference that step needs must be
    // assigned above this line.
    compose->SetActive(true);
    return compose;
}

}  // namespace fen::content
