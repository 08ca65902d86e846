// The merge scene "demo": the controller first, then the board (spaces, then units),
// the counters, the sell button and the car, the 3D showcase of the equipped gun, and
// the parents that panels, particles and merged-away units go under. Also the templates
// the merge screen loads: the unit, the space, the showcase models, the particles.
#include <string>

#include "content/scenes/Scenes.h"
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
    AddImage(UI("LevelMask", unit, {0, 1}, {22, -22}, {40, 40}), "Star")->raycastTarget = false;
    GameObject* levelBg = UI("LevelBg", unit, {0, 1}, {22, -22}, {40, 40});
    AddText(levelBg, "LevelText", {0.5f, 0.5f}, {0, 0}, {40, 40}, 22, "1");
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

std::shared_ptr<eng::Material> Colored(eng::Color c) {
    auto m = std::make_shared<eng::Material>("Standard");
    m->SetColor("_Color", c);
    return m;
}

void Block(GameObject* parent, const std::string& name, Vec3 pos, Vec3 scale,
           const std::shared_ptr<eng::Material>& m) {
    GameObject* b = GameObject::Create(name, parent);
    b->transform()->set_localPosition(pos);
    b->transform()->set_localScale(scale);
    b->AddComponent<eng::MeshFilter>()->sharedMesh = eng::primitives::Get(eng::PrimitiveType::Box);
    b->AddComponent<eng::MeshRenderer>()->set_sharedMaterial(m);
}

// A showcase gun: body, barrel, stock and grip whose size and colour grow with the level;
// levels 20 and up carry a second barrel.
GameObject* BuildModel(GameObject* parent, int level) {
    GameObject* root = GameObject::Create("Model", parent);
    float t = (level - 1) / 49.0f;
    eng::Color body(0.3f + 0.6f * t, 0.35f + 0.2f * (1 - t), 0.5f - 0.3f * t, 1);
    auto metal = Colored(body);
    auto dark = Colored(eng::Color(0.15f, 0.15f, 0.18f, 1));
    float len = 2.4f + 1.2f * t;
    Block(root, "Body", {0, 0, 0}, {len, 0.45f, 0.35f}, metal);
    Block(root, "Barrel", {len * 0.5f + 0.6f, 0.08f, 0}, {1.2f, 0.15f, 0.15f}, dark);
    Block(root, "Stock", {-len * 0.5f - 0.35f, -0.1f, 0}, {0.7f, 0.4f, 0.3f}, metal);
    Block(root, "Grip", {-0.3f, -0.45f, 0}, {0.25f, 0.6f, 0.25f}, dark);
    GameObject* fire = GameObject::Create("FirePoint", root);
    fire->transform()->set_localPosition({len * 0.5f + 1.25f, 0.08f, 0});
    auto* gun = root->AddComponent<GunBehaviourToShow>();
    gun->FirePoint = fire;
    if (level >= 20) {
        Block(root, "Barrel2", {len * 0.5f + 0.6f, -0.12f, 0}, {1.2f, 0.15f, 0.15f}, dark);
        GameObject* fire2 = GameObject::Create("FirePoint2", root);
        fire2->transform()->set_localPosition({len * 0.5f + 1.25f, -0.12f, 0});
        gun->FirePoint2 = fire2;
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
    for (int level = 1; level <= 50; ++level)
        for (const char* folder : {"ComResources/New3DItemCaiZhi/", "ComResources/New3DItemCaiZhi2/"})
            eng::Resources::RegisterTemplate(folder + std::to_string(level), [level](GameObject* parent) {
                return BuildModel(parent, level);
            });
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

// Keeps the spaces' container inside the screen when it widens.
class FitWidth : public eng::Component {
public:
    float maxWidth = 700;
    void LateUpdate() override {
        auto* rect = eng::ui::RectOf(gameObject());
        if (!rect) return;
        float w = rect->size().x;
        float s = w > maxWidth ? maxWidth / w : 1.0f;
        transform()->set_localScale({s, s, 1});
        if (GameObject* units = target.get()) units->transform()->set_localScale({s, s, 1});
    }
    eng::Handle<GameObject> target;
};

void Counter(GameObject* top, const std::string& name, const std::string& icon, float x,
             const std::string& text) {
    GameObject* box = UI(name + "Display", top, {0, 0.5f}, {x, 0}, {220, 64});
    AddImage(box, "Panel", eng::Color(0, 0, 0, 0.45f))->raycastTarget = false;
    AddImage(UI("Icon", box, {0, 0.5f}, {32, 0}, {48, 48}), icon)->raycastTarget = false;
    AddText(box, name, {0.5f, 0.5f}, {24, 0}, {160, 56}, 30, text);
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
    display->transform()->set_position({0.4f, 2.7f, 0});
    display->transform()->set_localScale({0.6f, 0.6f, 0.6f});
    auto* showcase = display->AddComponent<DisplayManager>();
    showcase->PointLight = light;

    // UI.
    GameObject* canvasObject = eng::ui::CreateUIObject("Canvas");
    canvasObject->AddComponent<eng::Canvas>();

    // The model area (presses turn and fire the showcase) and the car that equips. Both
    // come before the HUD, so they lie under it: the transparent area only takes the
    // touches that no HUD button over it takes, and the flying air-drop button passes
    // over the car.
    GameObject* modelArea = UI("ModelArea", canvasObject, {0.5f, 0}, {0, 780}, {480, 320});
    AddImage(modelArea, "", eng::Color(1, 1, 1, 0));
    modelArea->AddComponent<Clickable>();
    GameObject* car = UI("CarBg", canvasObject, {0, 0}, {24, 770}, {170, 100});
    AddImage(car, "ButtonBlue");
    car->AddComponent<CompoundInterface::Droppable>();
    AddText(car, "CarText", {0.5f, 0.5f}, {0, 0}, {160, 40}, 26, "EQUIP");

    // The merge HUD: counters, buttons, clocks, start buttons and quick buy.
    BuildComposeHud(canvasObject);

    // The board.
    GameObject* board = UI("Board", canvasObject, {0.5f, 0}, {0, 290}, {650, 460});
    GameObject* spaces = UI("Spaces", board, {0.5f, 0.5f}, {0, 0}, {650, 460});
    auto* grid = spaces->AddComponent<eng::GridLayoutGroup>();
    grid->cellSize = {150, 150};
    grid->spacing = {12, 12};
    grid->paddingLeft = grid->paddingTop = 8;
    grid->childAlignment = eng::TextAnchor::UpperCenter;
    auto* spacesManager = spaces->AddComponent<CompoundInterface::SpacesManager>();
    spacesManager->spacePrefab = kSpaceTemplate;
    GameObject* units = UI("Bows", board, {0.5f, 0.5f}, {0, 0}, {650, 460});
    auto* bows = units->AddComponent<CompoundInterface::BowsManager>();
    bows->unitTemplate = kUnitTemplate;
    auto* fit = spaces->AddComponent<FitWidth>();
    fit->target = units;
    GameObject* drag = UI("Image_Drag", units, {0.5f, 0.5f}, {0, 0}, {120, 120});
    auto* dragImage = AddImage(drag, "");
    dragImage->raycastTarget = false;
    drag->SetActive(false);
    bows->Image_Drag = dragImage;

    // The sell button.
    GameObject* recycle = UI("RecycleButton", canvasObject, {0.5f, 0}, {0, 110}, {200, 110});
    auto* recycleImage = AddImage(recycle, "ButtonRed", eng::Color(1, 1, 1, 200.0f / 255.0f));
    recycle->AddComponent<CompoundInterface::Droppable>();
    AddText(recycle, "RecycleText", {0.5f, 0.5f}, {0, 0}, {190, 40}, 28, "SELL");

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
    for (int i = 0; i < 5; ++i) controller->GunLevelMask.push_back(Art(i < 2 ? "StarEmpty" : "Star"));

    // Appended last, so a list set earlier in the build keeps its own panels too.
    for (const std::string& path : PanelsTwoTemplatePaths()) controller->PanelList.push_back(path);
    AddChineseVersions(canvasObject);
}

}  // namespace

void RegisterDemoPlaceholder() {
    RegisterTemplates();
    RegisterGiftBoxes();
    RegisterPanelsTwoTemplates();
    if (!eng::SceneManager::Has("demo")) eng::SceneManager::Register("demo", BuildDemo);
}

}  // namespace fen::content
