// The battle HUD: "GameManager/Canvas" with its UIManager, "MainUI" and every piece the
// HUD, the level driver and the panels steer, and "PopUpWindows" above them for the
// battle's panels. Also the shield seen in front of the camera and the pet wolves with
// their home points, and the streak pop-up template "Prefabs/8kill".
#include "content/scenes/BattleHud.h"

#include <string>

#include "battle/HitPopUps.h"
#include "battle/SpawnManager.h"
#include "battle/UIManager.h"
#include "content/UiParts.h"
#include "content/scenes/Scenes.h"
#include "content/scenes/TutorialBattle.h"
#include "content/templates/BattleEffects.h"
#include "content/templates/PetWolf.h"
#include "engine/core/Mesh.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/scene3d/Material.h"
#include "engine/scene3d/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/GameManager.h"
#include "foundation/LoadSceneManager.h"

namespace fen::content {
namespace {

using eng::Color;
using eng::GameObject;
using eng::Vec2;

// A button of the HUD: a picture that takes touches and a caption.
GameObject* HudButton(const std::string& name, GameObject* parent, Vec2 anchor, Vec2 pos, Vec2 size,
                      const std::string& art, const std::string& caption, int fontSize = 30) {
    GameObject* go = UI(name, parent, anchor, pos, size);
    Picture(go, art, Color::White(), true);
    // The caption is a child as large as the button, so it moves and hides with it. An empty
    // caption adds no child.
    if (!caption.empty()) Label(go, "Caption", {0.5f, 0.5f}, {0, 0}, size, fontSize, caption);
    return go;
}

// A radial cover over a skill button (its fill is the time left).
eng::Image* Cover(GameObject* parent, const std::string& name, Color color, bool touch) {
    // Same size as the skill buttons and centred in the panel, so it covers them exactly. Callers
    // must create it after the button, because later siblings draw on top. `touch` decides whether
    // it also catches presses meant for the button.
    GameObject* go = UI(name, parent, {0.5f, 0.5f}, {0, 0}, {120, 120});
    eng::Image* img = Picture(go, "Circle", color, touch);
    img->type = eng::Image::Type::Filled;
    img->fillMethod = eng::Image::FillMethod::Radial360;
    img->fillOrigin = 2;
    img->fillClockwise = false;
    // Starts hidden. The image is returned rather than the object, since its fill is what changes
    // while a skill runs.
    go->SetActive(false);
    return img;
}

// A skill panel with its own canvas (its sort order lifts it above the lesson mask).
GameObject* SkillPanel(const std::string& name, GameObject* parent, Vec2 pos) {
    GameObject* panel = UI(name, parent, {0, 0}, pos, {130, 130});
    panel->AddComponent<eng::Canvas>();
    return panel;
}

// Sits in the panel's upper right corner and takes no touches, so a press on it still reaches the
// button underneath. Call it after the button and its cover, or they would draw over it.
GameObject* AdBadge(GameObject* panel) {
    GameObject* ad = UI("ad", panel, {1, 1}, {-14, -14}, {48, 30});
    Picture(ad, "ButtonYellow", Color::White(), false);
    Label(ad, "Text", {0.5f, 0.5f}, {0, 0}, {48, 30}, 18, "AD", Color(0.2f, 0.15f, 0.05f, 1));
    return ad;
}

// Creates the skill controls and stores them in the UIManager's fields. The super gun, shield and
// pet panels are left on; the special pet, the lesson mask and the gun assembly start hidden.
void BuildSkills(UIManager* ui, GameObject* mainUi) {
    // Super gun.
    GameObject* jili = SkillPanel("JiLiPanel", mainUi, {85, 330});
    ui->JiLiPanel = jili;
    ui->JiLiBtn =
        HudButton("JiLiBtn", jili, {0.5f, 0.5f}, {0, 0}, {120, 120}, "ButtonYellow", "SUPER\nGUN", 24);
    // Lets touches through, so the button can still be pressed while this cover shows. The covers
    // for the shield and the pet's running time do the same.
    ui->JiLiSlide = Cover(jili, "JiLiSlide", Color(0.1f, 0.1f, 0.1f, 0.65f), false);
    AdBadge(jili);
    // Shield.
    GameObject* defense = SkillPanel("DefensePanel", mainUi, {85, 470});
    ui->DefensePanel = defense;
    ui->Btn_UseDefense =
        HudButton("Btn_UseDefense", defense, {0.5f, 0.5f}, {0, 0}, {120, 120}, "ButtonBlue", "SHIELD", 24);
    ui->DefenseSlide = Cover(defense, "DefenseSlide", Color(0.1f, 0.1f, 0.1f, 0.65f), false);
    AdBadge(defense);
    // Pet.
    GameObject* pet = SkillPanel("PetPanel", mainUi, {85, 190});
    ui->PetPanel = pet;
    ui->PetBtn = HudButton("PetBtn", pet, {0.5f, 0.5f}, {0, 0}, {120, 120}, "ButtonGreen", "PET", 28);
    ui->PetSlide = Cover(pet, "PetSlide", Color(0.1f, 0.1f, 0.1f, 0.65f), false);
    // Unlike PetSlide this cover takes touches, so the pet button cannot be pressed while it is
    // on. It is created later and so lies above PetSlide.
    ui->PetCd = Cover(pet, "PetCd", Color(0.05f, 0.05f, 0.08f, 0.8f), true);
    // A child of the cover, so the countdown appears and disappears with it.
    ui->PetCDText = Label(ui->PetCd->gameObject(), "PetCDText", {0.5f, 0.5f}, {0, 0}, {120, 50}, 28, "05:00");
    GameObject* lock = UI("PetLock", pet, {0.5f, 0.5f}, {0, 0}, {120, 120});
    // The field holds the image, not the object. The lock is created last in the panel, lies over
    // the button and both covers, and takes the touches while it is on.
    ui->PetLock = Picture(lock, "ButtonGrey", Color::White(), true);
    Picture(UI("Lock", lock, {0.5f, 0.5f}, {0, 8}, {56, 56}), "Lock", Color::White(), false);
    Label(lock, "Caption", {0.5f, 0}, {0, 18}, {120, 30}, 20, "PET");
    lock->SetActive(false);
    // The special pet: out or home.
    GameObject* sp = SkillPanel("SpPetPanel", mainUi, {225, 190});
    ui->SpPetPanel = sp;
    ui->SpPetBtn = HudButton("SpPetBtn", sp, {0.5f, 0.5f}, {0, 0}, {120, 120}, "ButtonRed", "HOUND", 26);
    ui->SpPetBackBtn =
        HudButton("SpPetBackBtn", sp, {0.5f, 0.5f}, {0, 0}, {120, 120}, "ButtonGrey", "CALL\nBACK", 24);
    // Both special-pet buttons occupy the same spot, so exactly one should be on; the panel begins
    // with the one that sends the pet out.
    ui->SpPetBackBtn->SetActive(false);
    sp->SetActive(false);
    // The lessons of levels 10 and 20: a mask over the battle, a hand and a tip. The
    // hand and the tip lie on the mask, so they leave with it when the lesson ends.
    GameObject* mask = UI("MaskImage", mainUi, {0.5f, 0.5f}, {0, 0}, {720, 1280});
    // The 720 by 1280 given above is the design size; stretching makes the mask follow its parent
    // on other screen shapes.
    eng::ui::RectOf(mask)->Stretch();
    mask->AddComponent<eng::Canvas>();
    // Dark enough to dim the battle and set to take touches, so controls below the mask cannot be
    // pressed during a lesson.
    Picture(mask, "", Color(0, 0, 0, 0.7f), true);
    mask->SetActive(false);
    ui->MaskImage = mask;
    // The lessons move the hand between fixed points of their own; this frame lays those
    // points over the skill buttons: the level-10 press on the super gun, the level-20
    // press on the shield above it.
    GameObject* handSpace = UI("FingerSpace", mask, {0.5f, 0.5f}, {-416.1f, -310.1f}, {0, 0});
    // The super gun and shield panels are 140 pixels apart (330 and 470), and this scale turns a
    // step of 284 in the frame into those 140 pixels. The hand shrinks with it, from 224 to about
    // 110 pixels.
    handSpace->transform()->set_localScale({140.0f / 284, 140.0f / 284, 1});
    GameObject* finger = UI("Finger", handSpace, {0.5f, 0.5f}, {344.3f, 35.3f}, {224, 224});
    // With the pivot here, the hand's position says where the tip points rather than where the
    // middle of the picture is.
    eng::ui::RectOf(finger)->set_pivot({0.46f, 0.9f});  // the fingertip
    finger->AddComponent<eng::Canvas>()->overrideSorting = true;
    // The hand has its own sorting order, so it does not depend on sibling order to stay above the
    // mask. The tip below uses the same order.
    finger->GetComponent<eng::Canvas>()->sortingOrder = 4;
    Picture(finger, "HandUp", Color::White(), false);
    // Switched off separately from the mask, so turning on the mask does not bring up the hand;
    // the same goes for the tip.
    finger->SetActive(false);
    ui->Finger = finger;
    GameObject* tip = UI("TipText", mask, {0.5f, 0.5f}, {0, 80}, {640, 80});
    tip->AddComponent<eng::Canvas>()->overrideSorting = true;
    tip->GetComponent<eng::Canvas>()->sortingOrder = 4;
    Label(tip, "Text", {0.5f, 0.5f}, {0, 0}, {640, 80}, 40, "", Color(1, 0.9f, 0.3f, 1));
    tip->SetActive(false);
    ui->TipText = tip;
    // Bonus levels: the gun-assembly panel in place of the skills.
    GameObject* compose = UI("GunCompose", mainUi, {0, 0}, {150, 330}, {260, 300});
    GameObject* bg = UI("BG", compose, {0.5f, 0.5f}, {0, 0}, {260, 300});
    Picture(UI("dg", bg, {0.5f, 0.5f}, {0, 0}, {260, 300}), "Panel", Color(0.35f, 0.2f, 0.15f, 0.9f), false);
    // Same place and size as "dg"; being created second, it covers that one when both are on.
    Picture(UI("ak", bg, {0.5f, 0.5f}, {0, 0}, {260, 300}), "Panel", Color(0.15f, 0.25f, 0.35f, 0.9f), false);
    compose->SetActive(false);
    ui->ComposeGunPanel = compose;
}

// The crosshairs in the middle of the screen.
void BuildCrosshair(UIManager* ui, GameObject* mainUi) {
    // Parent of the crosshair forms that sit at the centre. The scope is made beside it under
    // MainUI, so it can fill the screen.
    GameObject* aim = UI("Aim", mainUi, {0.5f, 0.5f}, {0, 0}, {10, 10});
    GameObject* arms = UI("NoAimer", aim, {0.5f, 0.5f}, {0, 0}, {10, 10});
    // Top, right, bottom, left. Even indexes are therefore the upright arms; each is 26 long and
    // centred 28 out, which leaves 15 pixels free around the middle.
    const Vec2 armPos[4] = {{0, 28}, {28, 0}, {0, -28}, {-28, 0}};
    for (int i = 0; i < 4; ++i) {
        const bool vertical = i % 2 == 0;
        GameObject* arm = UI("Arm" + std::to_string(i), arms, {0.5f, 0.5f}, armPos[i],
                             vertical ? Vec2{6, 26} : Vec2{26, 6});
        ui->Bai[i] = Picture(arm, "White", Color::White(), false);
    }
    GameObject* dot = UI("Seg5", arms, {0.5f, 0.5f}, {0, 0}, {8, 8});
    // Slot 4 is the centre dot, after the four arms in slots 0 to 3. The spread crosshair below
    // fills its array in the same way.
    ui->Bai[4] = Picture(UI("Dot", dot, {0.5f, 0.5f}, {0, 0}, {8, 8}), "Circle", Color::White(), false);
    arms->SetActive(false);
    ui->NoAimer = arms;
    GameObject* corners = UI("SanDanNoAimer", aim, {0.5f, 0.5f}, {0, 0}, {10, 10});
    // Upper left, upper right, lower left, lower right; the slots in SanDanBai follow this order.
    const Vec2 cornerPos[4] = {{-36, 27}, {36, 27}, {-36, -27}, {36, -27}};
    for (int i = 0; i < 4; ++i) {
        GameObject* c = UI("Corner" + std::to_string(i), corners, {0.5f, 0.5f}, cornerPos[i], {18, 18});
        ui->SanDanBai[i] = Picture(c, "White", Color::White(), false);
    }
    GameObject* dot2 = UI("Seg5", corners, {0.5f, 0.5f}, {0, 0}, {8, 8});
    ui->SanDanBai[4] =
        Picture(UI("Dot", dot2, {0.5f, 0.5f}, {0, 0}, {8, 8}), "Circle", Color::White(), false);
    corners->SetActive(false);
    ui->SanDanNoAimer = corners;
    // The one crosshair form left on here, so it is what shows until another is chosen.
    GameObject* lifted = UI("AimerTaiQi", aim, {0.5f, 0.5f}, {0, 0}, {96, 96});
    Picture(lifted, "Crosshair", Color::White(), false);
    ui->AimerTaiQi = lifted;
    GameObject* scope = UI("JvJiAim", mainUi, {0.5f, 0.5f}, {0, 0}, {720, 1280});
    eng::ui::RectOf(scope)->Stretch();
    Picture(UI("Lens", scope, {0.5f, 0.5f}, {0, 0}, {640, 640}), "Crosshair", Color(0.1f, 0.1f, 0.1f, 0.9f),
            false);
    scope->SetActive(false);
    ui->JvJiAim = scope;
}

// Indexed by streak level from 0 to 5, in step with the Chinese list below. Both need six entries,
// because BuildPopUps makes one pop-up per level.
const char* const kStreakWords[6] = {"DOUBLE!", "TRIPLE!", "QUAD!", "MONSTER!", "RAMPAGE!", "UNSTOPPABLE!"};
const char* const kStreakWordsZh[6] = {"双杀!", "三杀!", "四杀!", "怪物杀手!", "暴走!", "无人能挡!"};

// A streak pop-up: two backings, the main picture and its Chinese tutorial form.
GameObject* BuildStreak(GameObject* parent, const std::string& name, int level) {
    // `level` picks from both word lists without a check, so it must be 0 to 5. The object is
    // returned switched on; a caller that wants it hidden must do that itself.
    GameObject* root = UI(name, parent, {0.5f, 0.5f}, {0, 0}, {300, 110});
    Picture(UI("Glow", root, {0.5f, 0.5f}, {0, 0}, {300, 110}), "Star", Color(1, 0.8f, 0.2f, 0.8f), false);
    Picture(UI("Back", root, {0.5f, 0.5f}, {0, 0}, {280, 90}), "ButtonRed", Color::White(), false);
    // The two words share one spot, and the Chinese one starts hidden. Whoever switches language
    // must turn one off and the other on.
    Label(root, "Word", {0.5f, 0.5f}, {0, 0}, {280, 90}, 40, kStreakWords[level], Color(1, 0.95f, 0.6f, 1));
    Label(root, "WordZh", {0.5f, 0.5f}, {0, 0}, {280, 90}, 40, kStreakWordsZh[level],
          Color(1, 0.95f, 0.6f, 1))
        ->gameObject()
        ->SetActive(false);
    return root;
}

void BuildPopUps(UIManager* ui, GameObject* mainUi) {
    GameObject* head = UI("BaoTou", mainUi, {0.5f, 0.5f}, {0, 170}, {360, 120});
    head->transform()->set_localScale({0.6f, 0.6f, 0.6f});
    Picture(UI("Image", head, {0.5f, 0.5f}, {0, 0}, {360, 120}), "ButtonYellow", Color::White(), false);
    Label(head, "Text", {0.5f, 0.5f}, {0, 0}, {360, 120}, 56, "HEADSHOT", Color(0.55f, 0.05f, 0.05f, 1));
    head->SetActive(false);
    ui->BaoTou = head;
    for (int i = 0; i < 6; ++i) {
        GameObject* s = BuildStreak(mainUi, "LianSha" + std::to_string(i), i);
        // Added here rather than in BuildStreak, so the "8kill" template, which uses the same
        // builder, comes without this component.
        s->AddComponent<LianSha>();
        s->SetActive(false);
        // Pushed in level order, so the index in the list is the streak level.
        ui->LianSha.push_back(s);
    }
}

// The shield seen through the camera while it is up.
void BuildShield(UIManager* ui, GameObject* player) {
    // Without a player or a child called "Main Camera" no shield is made and DefenseObj is left
    // untouched, so users of that field must allow for this.
    GameObject* cam = player ? player->Find("Main Camera") : nullptr;
    if (!cam) return;
    GameObject* shield = GameObject::Create("DefenseObj", cam);
    // Placed relative to the camera, its parent, so it stays in the same part of the view however
    // the player turns.
    shield->transform()->set_localPosition({0, -0.2f, 2.2f});
    shield->transform()->set_localScale({3.4f, 2.2f, 0.05f});
    shield->AddComponent<eng::MeshFilter>()->sharedMesh = eng::primitives::Get(eng::PrimitiveType::Box);
    auto m = std::make_shared<eng::Material>("Standard");
    // A quarter opaque, so the battle remains visible through the shield.
    m->SetColor("_Color", Color(0.45f, 0.7f, 1, 0.25f));
    m->SetColor("_HighlightColor", Color(0.43529412f, 0.3137255f, 0.20392157f, 1));
    shield->AddComponent<eng::MeshRenderer>()->set_sharedMaterial(m);
    shield->SetActive(false);
    ui->DefenseObj = shield;
}

// The 8-kill pop-up shown beside a level-5 streak that is still on screen.
GameObject* BuildEightKill(GameObject* parent) { return BuildStreak(parent, "8kill", 5); }

}  // namespace

// Order matters throughout. The UIManager comes first because the builders fill its fields, and
// siblings created later draw over earlier ones. `driver` may be null; the parts meant for it are
// then not handed over. The barrels must already be in the scene, since they are looked up here.
void BuildBattleHud(GameObject* rig, GameObject* player, SpawnManager* driver) {
    GameObject* canvasObject = eng::ui::CreateUIObject("Canvas", rig);
    canvasObject->AddComponent<eng::Canvas>();
    auto* ui = canvasObject->AddComponent<UIManager>();
    // Stored as resource paths such as "Panels/Battle/PausePanel"; no panel is created here.
    for (const char* panel : {"SettleMentPanel", "PausePanel", "EndlessPanel", "MinLevelPanel"})
        ui->PanelList.push_back(std::string("Panels/Battle/") + panel);
    GameObject* mainUi = UI("MainUI", canvasObject, {0.5f, 0.5f}, {0, 0}, {720, 1280});
    eng::ui::RectOf(mainUi)->Stretch();
    // The arrows sit under everything else the HUD draws.
    GameObject* arrows = UI("ArrowPool", mainUi, {0.5f, 0.5f}, {0, 0}, {10, 10});
    ui->ArrowPool = arrows;
    BuildCrosshair(ui, mainUi);
    GameObject* corpse = UI("Corpse", mainUi, {0.5f, 1}, {20, -70}, {300, 80});
    GameObject* bg = UI("bg", corpse, {0.5f, 0.5f}, {0, 0}, {300, 80});
    Picture(bg, "Panel", Color(0, 0, 0, 0.5f), false);
    GameObject* message = UI("CorpseMessage", bg, {0.5f, 0.5f}, {0, 0}, {300, 80});
    eng::Text* number = Label(message, "number", {0.5f, 0.5f}, {0, 0}, {290, 70}, 40, "");
    if (driver) driver->nowNumberText = number;
    // Health: a bar and its number.
    GameObject* hp = UI("Blood", mainUi, {0, 1}, {160, -150}, {260, 40});
    Picture(hp, "BarBack", Color::White(), false);
    // Four pixels smaller than the bar's back on each side, which leaves a rim visible.
    GameObject* fill = UI("Fill", hp, {0.5f, 0.5f}, {0, 0}, {252, 32});
    ui->PlayerBlood = Picture(fill, "BarFill", Color(0.9f, 0.2f, 0.2f, 1), false);
    // A filled image shortens by its fill amount, so health can change without resizing the bar or
    // moving its number.
    ui->PlayerBlood->type = eng::Image::Type::Filled;
    ui->PlayerBlood->fillMethod = eng::Image::FillMethod::Horizontal;
    ui->PlayerBloodText = Label(hp, "Text", {0.5f, 0.5f}, {0, 0}, {260, 40}, 28, "100");
    // The magazine: rounds left over its size.
    // Wide enough for the super gun's and the lesson's four-digit magazines.
    GameObject* bullets = UI("Bullet", mainUi, {1, 0}, {-135, 250}, {240, 70});
    Picture(bullets, "Panel", Color(0, 0, 0, 0.45f), false);
    ui->CurrentBulletCount =
        Label(bullets, "CurrentBulletCount", {0.5f, 0.5f}, {-50, 0}, {130, 60}, 40, "30");
    // A label of its own, with the slash as part of its text, so the rounds left can change
    // without touching the magazine size.
    ui->AllBulletCount = Label(bullets, "AllBulletCount", {0.5f, 0.5f}, {62, -5}, {110, 50}, 30, "/30");
    ui->ReloadBullet =
        HudButton("ReloadBullet", mainUi, {1, 0}, {-120, 150}, {190, 80}, "ButtonBlue", "RELOAD", 30);
    // Pause and vibration.
    GameObject* pause = HudButton("btn_Pause", mainUi, {1, 1}, {-70, -70}, {90, 90}, "ButtonBlue", "II", 40);
    ui->GamePause = pause;
    ui->ShakeButtonOpen =
        HudButton("ShakeButtonOpen", mainUi, {1, 1}, {-70, -175}, {90, 90}, "ButtonGrey", "VIB", 26);
    ui->ShakeButtonStop =
        HudButton("ShakeButtonStop", mainUi, {1, 1}, {-70, -175}, {90, 90}, "ButtonGreen", "VIB", 26);
    // Both vibration buttons lie in the same place. The green one starts on, and a toggle has to
    // swap the two.
    ui->ShakeButtonOpen->SetActive(false);
    GameObject* timer = UI("EndlessTimeObj", mainUi, {0.5f, 1}, {0, -150}, {240, 60});
    Label(timer, "Text", {0.5f, 0.5f}, {0, 0}, {240, 60}, 40, "00:60");
    timer->SetActive(false);
    ui->EndlessTimeObj = timer;
    GameObject* diamonds = UI("DiamandObj", mainUi, {1, 1}, {-70, -280}, {60, 60});
    Picture(diamonds, "Diamond", Color::White(), false);
    diamonds->SetActive(false);
    ui->DiamandObj = diamonds;
    BuildSkills(ui, mainUi);
    GameObject* banner = UI("LevelImage", mainUi, {0.5f, 0.5f}, {0, 250}, {560, 140});
    eng::Image* bannerImage = Picture(banner, "Panel", Color(0, 0, 0, 1), false);
    eng::Text* bannerText = Label(banner, "LevelInfo", {0.5f, 0.5f}, {0, 0}, {540, 120}, 70, "");
    GameObject* warning = UI("DragonWarning", mainUi, {0.5f, 0.5f}, {0, 100}, {500, 120});
    Picture(warning, "ButtonRed", Color::White(), false);
    GameObject* tips = UI("MergeTips", warning, {0.5f, 0.5f}, {0, 0}, {500, 120});
    Picture(UI("Image (1)", tips, {0, 0.5f}, {60, 0}, {100, 100}), "", Color::White(), false);
    ui->DragonTip_en =
        Label(tips, "DragonTip_en", {0.5f, 0.5f}, {40, 0}, {380, 100}, 40, "DRAGON!")->gameObject();
    // Both languages share one spot and are kept as objects rather than texts, so each can be
    // switched as a whole.
    ui->DragonTip_zh =
        Label(tips, "DragonTip_zh", {0.5f, 0.5f}, {40, 0}, {380, 100}, 40, "巨龙来袭!")->gameObject();
    warning->SetActive(false);
    // The driver receives the banner still switched on. With no driver to take it over, it is
    // hidden, or its opaque panel would stay in the middle of the screen.
    if (driver) {
        driver->LevelImage = bannerImage;
        driver->LevelInfo = bannerText;
        driver->DragonWarning = warning;
    } else {
        banner->SetActive(false);
    }
    BuildPopUps(ui, mainUi);
    GameObject* damage = UI("DamagePanel", mainUi, {0.5f, 0.5f}, {0, 0}, {720, 1280});
    eng::ui::RectOf(damage)->Stretch();
    // Fully transparent at first and set to take no touches; it covers the whole screen, so
    // catching them would block the controls beneath.
    Picture(damage, "", Color(1, 0, 0, 0), false);
    GameObject* edge = UI("Edge", damage, {0.5f, 0.5f}, {0, 0}, {720, 1280});
    eng::ui::RectOf(edge)->Stretch();
    auto* flash = damage->AddComponent<PlayerDamageAnim>();
    // Reads back the image that Picture put on this object above, so that call must come first.
    // The second image is the stretched edge.
    flash->damage_Image = damage->GetComponent<eng::Image>();
    flash->damage_Image2 = Picture(edge, "Panel", Color(1, 0, 0, 0), false);
    ui->DamagePanel = damage;
    ui->Player = player;
    BuildShield(ui, player);
    // The explosive barrels wait switched off; the HUD shows the ones it draws.
    for (GameObject* barrel : GameObject::FindGameObjectsWithTag("ExplosiveBarrel")) {
        // Switched off and remembered in the UIManager's list, which is how the HUD can find them
        // again to turn some on.
        barrel->SetActive(false);
        ui->OilDrumList.push_back(barrel);
    }
    BuildPetWolves(player);
    // The panels draw and take touches above the whole HUD.
    GameObject* popUps = eng::ui::CreateUIObject("PopUpWindows", canvasObject);
    eng::ui::RectOf(popUps)->Stretch();
    auto* popUpCanvas = popUps->AddComponent<eng::Canvas>();
    // Lets this canvas use its own sorting order instead of its place among its siblings, which
    // keeps the panels above HUD parts that have canvases of their own.
    popUpCanvas->overrideSorting = true;
    popUpCanvas->sortingOrder = kPopUpSortingOrder;
    AddGunAssemblyPanel(canvasObject);
    // Runs last, when the objects built above are all in place under the canvas.
    AddChineseVersions(canvasObject);
}

// Registers builders by name and creates no objects itself. The builder passed in is used for the
// tutorial scene alone and may be null.
void RegisterBattleHudTemplates(void (*buildBattle)(const char* sceneName)) {
    eng::Resources::RegisterTemplate("Prefabs/8kill", BuildEightKill);
    RegisterPetWolfTemplates();
    RegisterTutorialBattleTemplates();
    // An existing registration of the tutorial scene is kept, so calling this again does not
    // replace it. The function pointer is captured by value, because the scene may be built long
    // after this call returns.
    if (buildBattle && !eng::SceneManager::Has(LoadSceneManager::TutorialScene))
        eng::SceneManager::Register(LoadSceneManager::TutorialScene,
                                    [buildBattle] { buildBattle(LoadSceneManager::TutorialScene); });
}

}  // namespace fen::content
