// The merge scene "demo": the controller first, then the board (spaces, then units),
// the counters, the sell button and the car, the 3D showcase of the equipped gun, and
// the parents that panels, particles and merged-away units go under. Also the templates
// the merge screen loads: the unit, the space, the showcase models, the particles.
#include <algorithm>
#include <string>

#include "battle/RenderHelpers.h"
#include "content/art/Guns.h"
#include "content/scenes/Scenes.h"
#include "content/templates/PanelsThree.h"
#include "content/templates/PanelsTwo.h"
#include "content/templates/Templates.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Mesh.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/scene3d/Camera.h"
#include "engine/scene3d/ParticleSystem.h"
#include "engine/scene3d/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "foundation/ComPanelType.h"
#include "foundation/GetAssetData.h"
#include "merge/BowsManager.h"
#include "merge/ComposeGameController.h"
#include "merge/ComposeUIManager.h"
#include "merge/DisplayManager.h"
#include "merge/Draggable.h"
#include "merge/Droppable.h"
#include "merge/MergeCounters.h"
#include "merge/SpacesManager.h"

namespace fen::content {
namespace {

using eng::GameObject;
using eng::Vec2;
using eng::Vec3;

constexpr const char* kUnitTemplate = "ComResources/2DPrefabs/Unit";
constexpr const char* kSpaceTemplate = "ComResources/2DPrefabs/Space";
constexpr const char* kGunController = "ShowcaseGun";
const eng::Color kShowcaseOutline{1.0f, 0.78f, 0.3f, 1};

std::shared_ptr<eng::Sprite> Art(const std::string& name) {
    return eng::Resources::Load<eng::Sprite>("Art/" + name);
}
std::shared_ptr<eng::Font> MainFont() { return eng::Resources::Load<eng::Font>("DejaVuSans"); }

eng::Image* AddImage(GameObject* go, const std::string& art, eng::Color color = eng::Color::White()) {
    auto* img = go->AddComponent<eng::Image>();
    if (!art.empty()) img->sprite = Art(art);
    img->set_color(color);
    return img;
}

eng::Text* AddText(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size,
                   int fontSize, const std::string& text,
                   eng::TextAnchor align = eng::TextAnchor::MiddleCenter) {
    GameObject* go = eng::ui::CreateUIObject(name, parent);
    eng::ui::RectOf(go)->Place(anchor, pos, size);
    auto* t = go->AddComponent<eng::Text>();
    t->font = MainFont();
    t->fontSize = fontSize;
    t->alignment = align;
    t->raycastTarget = false;
    t->set_text(text);
    return t;
}

GameObject* UI(const std::string& name, GameObject* parent, Vec2 anchor, Vec2 pos, Vec2 size) {
    GameObject* go = eng::ui::CreateUIObject(name, parent);
    eng::ui::RectOf(go)->Place(anchor, pos, size);
    return go;
}

// ------------------------------------------------------------------ templates

GameObject* BuildUnit(GameObject* parent) {
    GameObject* unit = UI("Unit", parent, {0.5f, 0.5f}, {0, 0}, {140, 140});
    unit->set_tag("Draggable");
    auto* effect = AddImage(UI("Effect", unit, {0.5f, 0.5f}, {0, 0}, {150, 150}), "Circle",
                            eng::Color(1, 0.9f, 0.2f, 0.8f));
    effect->raycastTarget = false;
    GameObject* picture = UI("Image", unit, {0.5f, 0.5f}, {0, 0}, {120, 120});
    AddImage(picture, "");
    for (const char* half : {"Left", "Right"}) {
        GameObject* h = UI(half, unit, {0.5f, 0.5f}, {0, 0}, {120, 120});
        AddImage(h, "")->raycastTarget = false;
        h->SetActive(false);
    }
    // The level, once: a badge whose frame tells the band, the number on it.
    AddImage(UI("LevelMask", unit, {0, 1}, {2, -2}, {46, 46}), "Badge0")->raycastTarget = false;
    GameObject* levelBg = UI("LevelBg", unit, {0, 1}, {2, -2}, {46, 46});
    auto* levelText = AddText(levelBg, "LevelText", {0.5f, 0.5f}, {0, 0}, {46, 46}, 22, "1");
    auto* outline = levelText->gameObject()->AddComponent<eng::Shadow>();
    outline->effectColor = eng::Color(0, 0, 0, 0.8f);
    outline->effectDistance = {1.5f, -1.5f};
    auto* income = AddText(unit, "IncomeText", {0.5f, 1}, {0, 10}, {160, 30}, 20, "");
    income->set_color(eng::Color(1, 1, 1, 0));
    unit->AddComponent<CompoundInterface::Draggable>();
    unit->AddComponent<CompoundInterface::Droppable>();
    return unit;
}

GameObject* BuildSpace(GameObject* parent) {
    GameObject* space = UI("Space", parent, {0.5f, 0.5f}, {0, 0}, {150, 150});
    space->set_tag("Space");
    AddImage(space, "Panel", eng::Color(0.25f, 0.3f, 0.4f, 0.9f));
    GameObject* item = UI("Item", space, {0.5f, 0.5f}, {0, 0}, {120, 120});
    AddImage(item, "Circle", eng::Color(1, 1, 1, 0.08f))->raycastTarget = false;
    space->AddComponent<CompoundInterface::DroppableSpace>();
    return space;
}

// A showcase gun: the unit's own kind and look (content/art/Guns.h), lying with its
// muzzle towards +x; a twin-barrelled gun has a second fire point.
GameObject* BuildModel(GameObject* parent, int level, bool variantC) {
    GameObject* root = GameObject::Create("Model", parent);
    fen::art::GunModel model = fen::art::GunModelOf(level, variantC);
    GameObject* shape = eng::BuildCompositeModel("Shape", model.parts, root);
    shape->transform()->set_localEulerAngles({0, 90, 0});
    shape->transform()->set_localScale(Vec3(2.0f));
    auto* gun = root->AddComponent<GunBehaviourToShow>();
    for (size_t i = 0; i < model.muzzles.size() && i < 2; ++i) {
        GameObject* fire = GameObject::Create(i == 0 ? "FirePoint" : "FirePoint2", shape);
        fire->transform()->set_localPosition(model.muzzles[i]);
        (i == 0 ? gun->FirePoint : gun->FirePoint2) = fire;
    }
    auto* audio = root->AddComponent<eng::AudioSource>();
    gun->audiosource = audio;
    gun->FireSound = eng::Resources::Load<eng::AudioClip>("ComResources/Audio/Exchange");
    auto* anim = root->AddComponent<eng::Animator>();
    anim->set_runtimeAnimatorController(
        eng::Resources::Load<eng::AnimatorController>(std::string("AniController/") + kGunController));
    return root;
}

GameObject* BuildParticle(GameObject* parent, eng::Color color) {
    GameObject* go = GameObject::Create("Particle", parent);
    auto* ps = go->AddComponent<eng::ParticleSystem>();
    ps->loop = false;
    ps->playOnAwake = false;  // whoever takes a copy plays it
    ps->duration = 0.5f;
    ps->startColor = color;
    ps->emissionRate = 40;
    return go;
}

void RegisterTemplates() {
    eng::Resources::RegisterTemplate(kUnitTemplate, BuildUnit);
    eng::Resources::RegisterTemplate(kSpaceTemplate, BuildSpace);
    // The second folder holds the models of the default variant "A", the first those of "C".
    for (int level = 1; level <= 50; ++level)
        for (bool variantC : {true, false})
            eng::Resources::RegisterTemplate(
                std::string(variantC ? "ComResources/New3DItemCaiZhi/" : "ComResources/New3DItemCaiZhi2/") +
                    std::to_string(level),
                [level, variantC](GameObject* parent) { return BuildModel(parent, level, variantC); });
    eng::Resources::RegisterTemplate("Prefabs/QiangKouToShow", [](GameObject* p) {
        return BuildParticle(p, eng::Color(1, 0.8f, 0.2f, 1));
    });
    eng::Resources::RegisterTemplate("ComResources/Particles/Compose", [](GameObject* p) {
        return BuildParticle(p, eng::Color(1, 1, 0.4f, 1));
    });
    eng::Resources::RegisterTemplate("ComResources/Particles/Recover", [](GameObject* p) {
        return BuildParticle(p, eng::Color(1, 0.8f, 0, 1));
    });
    eng::Resources::RegisterTemplate("ComResources/Particles/FreshMoney", [](GameObject* p) {
        return BuildParticle(p, eng::Color(1, 0.9f, 0.3f, 1));
    });
    eng::AnimatorController::Register(kGunController, [] {
        auto c = std::make_shared<eng::AnimatorController>();
        c->State("FireStart", 0.1f);
        c->State("Fire", 0.12f);
        return c;
    });
}

// ------------------------------------------------------------------ the scene

// Lays the spaces out as a centred grid of one to three rows that fits the board at
// every number of spaces, whatever width the spaces' container is given, and keeps the
// units' container in step (same scale) so every unit stays on its space.
class BoardFit : public eng::Component {
public:
    eng::Vec2 area{690, 466};
    eng::Handle<GameObject> units;

    // Columns for a number of spaces: one row up to 4, two up to 8, three after.
    static int Columns(int spaces) {
        int rows = spaces <= 4 ? 1 : spaces <= 8 ? 2 : 3;
        return std::max(1, (spaces + rows - 1) / rows);
    }

    void LateUpdate() override {
        auto* grid = gameObject()->GetComponent<eng::GridLayoutGroup>();
        if (!grid) return;
        int count = 0;
        for (GameObject* child : gameObject()->children()) count += child->activeSelf() ? 1 : 0;
        if (resnap_) {  // the layout of the last frame has placed the spaces
            resnap_ = false;
            SnapUnits();
        }
        if (count == count_) return;
        count_ = count;
        int cols = Columns(std::max(count, 1));
        int rows = (std::max(count, 1) + cols - 1) / cols;
        grid->constraintCount = cols;
        grid->paddingLeft = grid->paddingRight = grid->paddingTop = grid->paddingBottom = 0;
        grid->childAlignment = eng::TextAnchor::MiddleCenter;
        float w = cols * grid->cellSize.x + (cols - 1) * grid->spacing.x;
        float h = rows * grid->cellSize.y + (rows - 1) * grid->spacing.y;
        float s = std::min({1.0f, area.x / w, area.y / h});
        transform()->set_localScale({s, s, 1});
        if (GameObject* u = units.get()) u->transform()->set_localScale({s, s, 1});
        resnap_ = true;
    }

private:
    void SnapUnits() {
        GameObject* u = units.get();
        if (!u) return;
        for (GameObject* child : u->children()) {
            auto* d = child->GetComponent<CompoundInterface::Draggable>();
            if (d && !d->isDraging && d->currentOccupiedSpace)
                child->transform()->set_position(d->currentOccupiedSpace->transform()->position());
        }
    }
    int count_ = -1;
    bool resnap_ = false;
};

// What the panels read of the scene: their templates, the counters' icons the reward
// icons fly to, the "+" label of a diamond grant and the prize pictures of the banner.
void HookPanels(ComposeGameController* controller, ComposeUIManager* hud) {
    controller->PanelList = PanelTemplatePaths();
    controller->CoinsParticle = "ComResources/Particles/FreshMoney";
    controller->DiamondParticle = "ComResources/Particles/FreshMoney";
    for (const char* art : {"ButtonGreen", "Coin", "ButtonBlue", "Diamond", "Star", "Coin"})
        controller->RewardIconList.push_back(Art(art));
    if (!hud) return;
    if (hud->text_Gold && hud->text_Gold->gameObject()->parent())
        if (GameObject* icon = hud->text_Gold->gameObject()->parent()->Find("Icon"))
            controller->coinsImage = icon->transform();
    if (GameObject* display = hud->DiamondDisplay.get()) {
        if (GameObject* icon = display->Find("Icon")) controller->diamondImage = icon->transform();
        GameObject* plus = UI("DiamondAddText", display, {1, 0.5f}, {-10, -44}, {120, 30});
        auto* text = plus->AddComponent<eng::Text>();
        text->font = MainFont();
        text->fontSize = 24;
        text->alignment = eng::TextAnchor::MiddleRight;
        text->raycastTarget = false;
        text->set_color(eng::Color(1, 0.84f, 0.2f, 1));
        plus->SetActive(false);
        controller->DiamondAddText = text;
    }
}

// The showcase's looks: a gold outline around whichever gun it shows (the effect draws
// the mesh filters under "Display", so a new model is outlined as soon as it is shown),
// and the tilt that turns the stand as the phone tilts.
void DressShowcase(eng::Camera* camera, GameObject* display) {
    // The effect renders its extra camera itself, into its mask: one left on would also be
    // drawn by the frame, over the screen.
    GameObject* maskObject = GameObject::Create("OutlineCamera", camera->gameObject());
    auto* maskCamera = maskObject->AddComponent<eng::Camera>();
    maskCamera->set_enabled(false);
    auto* outline = camera->gameObject()->AddComponent<DrawOutline3>();
    outline->targetShader = "Outline/Composite";
    outline->drawOccupied = "Outline/Mask";
    outline->additionalCamera = maskCamera;
    // Warm gold, a few pixels wide, its outer half softened: it reads over the dark stand.
    outline->outlineColor = kShowcaseOutline;
    outline->outlineWidth = 5;
    outline->iterations = 2;
    outline->targets = std::make_unique<std::vector<eng::Handle<GameObject>>>();
    outline->targets->emplace_back(display);

    // Turning, not sliding: the stand has no holder of its own at the origin to slide
    // (the tilt's target position is absolute), and the showcase turns only its models, so
    // the stand's own rotation is free. Level, it stays unturned; the desktop reads no tilt.
    auto* tilt = display->AddComponent<GravityAnimation>();
    tilt->tager = display->transform();
    tilt->motionMode = GravityAnimation::MotionMode::Rotation;
}

void BuildDemo() {
    // The shooter tables' holder comes before everything that reads them (the start
    // button reads the level table through it).
    GameObject::Create("GetAssetData")->AddComponent<GetAssetData>();
    // The controller is created next: the board's managers register in it.
    GameObject* controllerObject = GameObject::Create("ComposeGameController");
    auto* controller = controllerObject->AddComponent<ComposeGameController>();

    // 3D: the camera and the showcase.
    GameObject* cam = GameObject::Create("Main Camera");
    cam->set_tag("MainCamera");
    cam->transform()->set_position({0, 0, -10});
    auto* camera = cam->AddComponent<eng::Camera>();
    camera->clearFlags = eng::CameraClearFlags::SolidColor;
    camera->backgroundColor = eng::Color(0.12f, 0.16f, 0.24f, 1);
    GameObject* lightObject = GameObject::Create("Point Light");
    lightObject->transform()->set_position({0, 4, -4});
    auto* light = lightObject->AddComponent<eng::Light>();
    GameObject* sun = GameObject::Create("Directional Light");
    sun->transform()->set_eulerAngles({50, -30, 0});
    sun->AddComponent<eng::Light>()->type = eng::LightType::Directional;
    GameObject* display = GameObject::Create("Display");
    // Centred in the band between the widgets and the board, right of the car.
    display->transform()->set_position({0.27f, 1.75f, 0});
    display->transform()->set_localScale({0.6f, 0.6f, 0.6f});
    auto* showcase = display->AddComponent<DisplayManager>();
    showcase->PointLight = light;
    DressShowcase(camera, display);

    // UI.
    GameObject* canvasObject = eng::ui::CreateUIObject("Canvas");
    canvasObject->AddComponent<eng::Canvas>();

    // The model area (presses turn and fire the showcase) and the car that equips. Both
    // come before the HUD, so they lie under it: the transparent area only takes the
    // touches that no HUD button over it takes, and the flying air-drop button passes
    // over the car.
    GameObject* modelArea = UI("ModelArea", canvasObject, {0.5f, 0}, {30, 704}, {420, 260});
    AddImage(modelArea, "", eng::Color(1, 1, 1, 0));
    modelArea->AddComponent<Clickable>();
    GameObject* car = UI("CarBg", canvasObject, {0, 0}, {10, 786}, {160, 96});
    AddImage(car, "ButtonBlue");
    car->AddComponent<CompoundInterface::Droppable>();
    AddText(car, "CarText", {0.5f, 0.5f}, {0, 0}, {150, 40}, 26, "EQUIP");

    // The merge HUD: counters, buttons, clocks, start buttons and quick buy.
    GameObject* compose = BuildComposeHud(canvasObject);
    HookPanels(controller, compose->GetComponent<ComposeUIManager>());

    // The board.
    GameObject* board = UI("Board", canvasObject, {0.5f, 0}, {0, 222}, {700, 472});
    GameObject* spaces = UI("Spaces", board, {0.5f, 0.5f}, {0, 0}, {650, 460});
    auto* grid = spaces->AddComponent<eng::GridLayoutGroup>();
    grid->cellSize = {150, 150};
    grid->spacing = {12, 12};
    grid->childAlignment = eng::TextAnchor::MiddleCenter;
    auto* spacesManager = spaces->AddComponent<CompoundInterface::SpacesManager>();
    spacesManager->spacePrefab = kSpaceTemplate;
    GameObject* units = UI("Bows", board, {0.5f, 0.5f}, {0, 0}, {650, 460});
    auto* bows = units->AddComponent<CompoundInterface::BowsManager>();
    bows->unitTemplate = kUnitTemplate;
    spaces->AddComponent<BoardFit>()->units = units;
    GameObject* drag = UI("Image_Drag", units, {0.5f, 0.5f}, {0, 0}, {120, 120});
    auto* dragImage = AddImage(drag, "");
    dragImage->raycastTarget = false;
    drag->SetActive(false);
    bows->Image_Drag = dragImage;

    // The sell button.
    GameObject* recycle = UI("RecycleButton", canvasObject, {0, 0}, {10, 14}, {340, 126});
    auto* recycleImage = AddImage(recycle, "ButtonRed", eng::Color(1, 1, 1, 200.0f / 255.0f));
    recycle->AddComponent<CompoundInterface::Droppable>();
    AddText(recycle, "RecycleText", {0.5f, 0.5f}, {0, 4}, {320, 48}, 32, "SELL");

    // Parents of panels, particles and units that were merged away (kept off screen).
    // Panels draw and take touches above every part of the HUD, its own sorted
    // canvases (side menu, quick buy, counters) included.
    GameObject* popUps = eng::ui::CreateUIObject("PopUpWindows", canvasObject);
    eng::ui::RectOf(popUps)->Stretch();
    auto* popUpCanvas = popUps->AddComponent<eng::Canvas>();
    popUpCanvas->overrideSorting = true;
    popUpCanvas->sortingOrder = kPopUpSortingOrder;
    GameObject* particles = UI("ParticlePool", canvasObject, {0.5f, 0.5f}, {0, 0}, {10, 10});
    GameObject* waiting = UI("WaitToDesPool", canvasObject, {0, 0}, {-2000, -2000}, {10, 10});

    controller->ParticlePool = particles;
    controller->WaitToDesPool = waiting;
    controller->recyleButtonImage = recycleImage;
    controller->ComposeParticle = "ComResources/Particles/Compose";
    controller->OpenBoxParticle = "ComResources/Particles/Compose";
    controller->RecoverParticle = "ComResources/Particles/Recover";
    controller->FreshMoneyParticle = "ComResources/Particles/FreshMoney";
    for (int i = 0; i < 5; ++i) controller->GunLevelMask.push_back(Art("Badge" + std::to_string(i)));

    // Appended last, so a list set earlier in the build keeps its own panels too.
    for (const std::string& path : PanelsTwoTemplatePaths()) controller->PanelList.push_back(path);
    for (const std::string& path : PanelsThreeTemplatePaths()) controller->PanelList.push_back(path);
    AttachIdleHint(canvasObject, units);
    AddChineseVersions(canvasObject);
}

}  // namespace

void RegisterDemoPlaceholder() {
    RegisterTemplates();
    RegisterGiftBoxes();
    RegisterPanelTemplates();
    RegisterPanelsTwoTemplates();
    RegisterPanelsThreeTemplates();
    if (!eng::SceneManager::Has("demo")) eng::SceneManager::Register("demo", BuildDemo);
}

}  // namespace fen::content
