// The battle scenes: every campaign scene name is the same battlefield built in code,
// each with its own ground, props and light. The rig "GameManager/Player" holds the main
// camera and "GunRoot"; the level driver has its five spawn points; the defence line,
// the barrels, the dragon and its paths, the HUD with the kill counter and banner, and
// "PopUpWindows" with the battle's panels. Also the enemy, arrow and panel templates.
#include <map>
#include <string>

#include "battle/BattlePanels.h"
#include "battle/RenderHelpers.h"
#include "battle/SpawnManager.h"
#include "battle/SplashDamage.h"
#include "battle/UIManager.h"
#include "content/UiParts.h"
#include "content/scenes/BattleHud.h"
#include "content/scenes/Scenes.h"
#include "content/scenes/TutorialBattle.h"
#include "content/templates/BattleEffects.h"
#include "content/templates/BattleGuns.h"
#include "content/templates/Bosses.h"
#include "content/templates/Enemies.h"
#include "content/templates/Templates.h"
#include "enemies/ZombieBase.h"
#include "engine/core/Engine.h"
#include "engine/core/Mesh.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/packages/Highlighter.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene3d/Camera.h"
#include "engine/scene3d/Material.h"
#include "engine/scene3d/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "foundation/ComPanelType.h"
#include "foundation/GameManager.h"
#include "foundation/GetAssetData.h"
#include "foundation/LoadSceneManager.h"
#include "foundation/UIEventListener.h"

namespace fen::content {
namespace {

using eng::GameObject;
using eng::Vec2;
using eng::Vec3;

struct Look {
    eng::Color sky, ground, prop, light;
};

// Each battlefield's colours: ground, props and light differ from scene to scene.
const std::map<std::string, Look>& Looks() {
    static const std::map<std::string, Look> looks = {
        {"brinkfold",
         {{0.45f, 0.6f, 0.8f, 1}, {0.35f, 0.5f, 0.25f, 1}, {0.45f, 0.3f, 0.2f, 1}, {1, 0.95f, 0.85f, 1}}},
        {"Demo_Main 1",
         {{0.3f, 0.3f, 0.38f, 1}, {0.4f, 0.4f, 0.42f, 1}, {0.6f, 0.2f, 0.15f, 1}, {0.9f, 0.9f, 1, 1}}},
        {"Demo_Main 2",
         {{0.2f, 0.15f, 0.25f, 1}, {0.3f, 0.25f, 0.2f, 1}, {0.3f, 0.45f, 0.6f, 1}, {1, 0.8f, 0.7f, 1}}},
        {"Demo_Main 3",
         {{0.1f, 0.12f, 0.2f, 1}, {0.2f, 0.3f, 0.3f, 1}, {0.7f, 0.6f, 0.2f, 1}, {0.7f, 0.8f, 1, 1}}},
        {"westren",
         {{0.85f, 0.65f, 0.4f, 1}, {0.75f, 0.6f, 0.35f, 1}, {0.4f, 0.55f, 0.2f, 1}, {1, 0.85f, 0.6f, 1}}},
        {"westren 1",
         {{0.8f, 0.5f, 0.35f, 1}, {0.65f, 0.45f, 0.3f, 1}, {0.35f, 0.5f, 0.25f, 1}, {1, 0.75f, 0.55f, 1}}},
        {"westren 2",
         {{0.6f, 0.4f, 0.4f, 1}, {0.55f, 0.35f, 0.3f, 1}, {0.2f, 0.4f, 0.3f, 1}, {1, 0.7f, 0.7f, 1}}},
        {"newScene",
         {{0.55f, 0.75f, 0.85f, 1}, {0.85f, 0.88f, 0.92f, 1}, {0.15f, 0.35f, 0.3f, 1}, {0.85f, 0.95f, 1, 1}}},
    };
    return looks;
}

const char* const kGroundModels[] = {"ZombieA", "ZombieB", "ZombieC"};
constexpr float kBarrelGlow = 0.4f;

std::shared_ptr<eng::Material> Colored(eng::Color c) {
    auto m = std::make_shared<eng::Material>("Standard");
    m->SetColor("_Color", c);
    return m;
}

GameObject* Block(GameObject* parent, const std::string& name, Vec3 pos, Vec3 scale, eng::Color color) {
    GameObject* b = GameObject::Create(name, parent);
    b->transform()->set_localPosition(pos);
    b->transform()->set_localScale(scale);
    b->AddComponent<eng::MeshFilter>()->sharedMesh = eng::primitives::Get(eng::PrimitiveType::Box);
    b->AddComponent<eng::MeshRenderer>()->set_sharedMaterial(Colored(color));
    return b;
}

GameObject* Btn(const std::string& name, GameObject* parent, Vec2 pos, const std::string& art,
                const std::string& caption) {
    GameObject* go = UI(name, parent, {0.5f, 0.5f}, pos, {240, 90});
    Picture(go, art, eng::Color::White(), true);
    Label(go, "Caption", {0.5f, 0.5f}, {0, 0}, {240, 90}, 30, caption);
    return go;
}

// ------------------------------------------------------------------ props

// What stands along the field, by the family the scene name belongs to: a wood on the
// brink, a ruined town in the "Demo_Main" scenes, a desert in the "westren" ones, a
// snowy pinewood in "newScene". Everything keeps out of the corridor the enemies walk
// (|x| < 10) and, far off, a ridge closes the view.
enum class Land { Wood, Town, Desert, Snow };

Land LandOf(const std::string& scene) {
    if (scene.rfind("Demo_Main", 0) == 0) return Land::Town;
    if (scene.rfind("westren", 0) == 0) return Land::Desert;
    if (scene == "newScene") return Land::Snow;
    return Land::Wood;
}

eng::Color Shade(eng::Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

void BuildProps(GameObject* world, const std::string& scene, const Look& look) {
    const Land land = LandOf(scene);
    // The scene's own number moves its props, so that two scenes of a family differ too.
    const float shift = static_cast<float>(scene.empty() ? 0 : scene.back() % 4) * 2.5f;
    GameObject* props = GameObject::Create("Props", world);
    for (int i = 0; i < 10; ++i) {
        const float side = i % 2 ? 1.0f : -1.0f;
        const float x = side * (12.0f + (i * 7 % 5)), z = 10.0f + i * 6.5f + shift;
        const std::string n = "Prop" + std::to_string(i);
        switch (land) {
            case Land::Wood: {
                Block(props, n + "Trunk", {x, 1.5f, z}, {0.7f, 3, 0.7f}, Shade(look.prop, 0.8f));
                Block(props, n + "Crown", {x, 4, z}, {3, 2.6f, 3}, {0.2f, 0.45f, 0.2f, 1});
                break;
            }
            case Land::Town: {
                const float h = 6.0f + static_cast<float>(i * 5 % 7);
                Block(props, n, {x + side * 2, h / 2, z}, {5, h, 5},
                      Shade(look.prop, 0.7f + 0.06f * (i % 4)));
                if (i % 3 == 0) Block(props, n + "Car", {side * 9.5f, 0.5f, z + 3}, {1.6f, 1, 3}, look.prop);
                break;
            }
            case Land::Desert: {
                if (i % 3 == 2) {
                    Block(props, n + "Rock", {x, 0.8f, z}, {3.5f, 1.6f, 2.5f}, Shade(look.ground, 0.7f));
                    break;
                }
                Block(props, n + "Cactus", {x, 2, z}, {0.8f, 4, 0.8f}, look.prop);
                Block(props, n + "Arm", {x + 0.8f, 2.6f, z}, {0.9f, 0.5f, 0.5f}, look.prop);
                Block(props, n + "ArmTip", {x + 1.1f, 3.2f, z}, {0.5f, 1.2f, 0.5f}, look.prop);
                break;
            }
            case Land::Snow: {
                Block(props, n + "Trunk", {x, 0.8f, z}, {0.5f, 1.6f, 0.5f}, {0.35f, 0.25f, 0.2f, 1});
                for (int k = 0; k < 3; ++k)
                    Block(props, n + "Tier" + std::to_string(k), {x, 2.0f + k * 1.3f, z},
                          {3.2f - k * 0.9f, 1.2f, 3.2f - k * 0.9f}, look.prop);
                break;
            }
        }
    }
    // The ridge on the horizon.
    for (int i = 0; i < 5; ++i)
        Block(props, "Ridge" + std::to_string(i), {-32.0f + i * 16, 3.0f + (i % 2) * 2.5f, 84},
              {18, 6.0f + (i % 2) * 5, 4}, Shade(look.ground, 0.75f));
}

// ------------------------------------------------------------------ enemy templates

// A ground model: the root holds the body; "Controller" receives the behaviour class.
GameObject* BuildGroundModel(GameObject* parent, eng::Color skin) {
    GameObject* root = GameObject::Create("Zombie", parent);
    GameObject* controller = GameObject::Create("Controller", root);
    GameObject* body = Block(controller, "Body", {0, 1.0f, 0}, {0.9f, 1.4f, 0.5f}, skin);
    GameObject* head =
        Block(controller, "Head", {0, 2.0f, 0}, {0.55f, 0.55f, 0.55f}, {0.55f, 0.7f, 0.45f, 1});
    ShootableParts(body, head);
    Block(controller, "ArmL", {-0.3f, 1.3f, -0.5f}, {0.22f, 0.22f, 0.9f}, skin);
    Block(controller, "ArmR", {0.3f, 1.3f, -0.5f}, {0.22f, 0.22f, 0.9f}, skin);
    GameObject* canvas = GameObject::Create("ZombieCanvas", root);
    GameObject::Create("Arrow", canvas)->transform()->set_localPosition({0, 2.6f, 0});
    return root;
}

// A creature or boss: its own behaviour on the root and the marker under "Canvas".
GameObject* BuildBeast(GameObject* parent, const std::string& name, Vec3 size, eng::Color skin, bool boss) {
    GameObject* root = GameObject::Create(name, parent);
    GameObject* body = Block(root, "Body", {0, size.y / 2, 0}, size, skin);
    body->set_tag("AnimalZombie");
    body->set_layer(eng::Layers::Ragdoll);
    root->set_tag("AnimalZombie");
    root->set_layer(eng::Layers::Ragdoll);
    root->AddComponent<eng::BoxCollider>()->set_size(size);
    root->AddComponent<eng::Rigidbody>()->set_isKinematic(true);
    root->AddComponent<StandInZombie>();
    (void)boss;
    GameObject* canvas = GameObject::Create("Canvas", root);
    GameObject::Create("Arrow", canvas)->transform()->set_localPosition({0, size.y + 0.6f, 0});
    return root;
}

GameObject* BuildArrow(GameObject* parent) {
    // Small: it grows to twice this as its enemy comes near, and must not hide the head.
    GameObject* arrow = UI("Arrow", parent, {0.5f, 0.5f}, {0, 0}, {18, 18});
    Picture(arrow, "Circle", eng::Color::White(), false);
    return arrow;
}

// ------------------------------------------------------------------ panel templates

GameObject* PanelRoot(GameObject* parent, const std::string& name) {
    GameObject* root = eng::ui::CreateUIObject(name, parent);
    eng::ui::RectOf(root)->Stretch();
    Picture(root, "", eng::Color(0, 0, 0, 0.6f), true);
    return root;
}

GameObject* BuildSettleMent(GameObject* parent) {
    GameObject* root = PanelRoot(parent, "SettleMentPanel");
    auto* p = root->AddComponent<SettleMentPanel>();
    GameObject* common = UI("CommonCon", root, {0.5f, 0.5f}, {0, 0}, {620, 760});
    Picture(common, "Panel", eng::Color(0.2f, 0.22f, 0.3f, 0.95f), false);
    p->CommonCon = common;
    p->TryAgaainnText = Label(common, "TryAgaainnText", {0.5f, 1}, {0, -80}, {560, 90}, 60, "");
    p->CurrentScoreText = Label(common, "CurrentScoreText", {0.5f, 1}, {0, -180}, {560, 60}, 40, "");
    p->MaxScoreText = Label(common, "MaxScoreText", {0.5f, 1}, {0, -240}, {560, 50}, 30, "");
    GameObject* slider = UI("countDownSlider", common, {0.5f, 0.5f}, {0, 40}, {460, 30});
    Picture(slider, "", eng::Color(0.1f, 0.1f, 0.1f, 1), false);
    // The slider's anchors give the fill its whole size: no size beyond them.
    GameObject* fill = UI("Fill", slider, {0, 0.5f}, {0, 0}, {0, 0});
    Picture(fill, "", eng::Color(0.95f, 0.75f, 0.1f, 1), false);
    auto* s = slider->AddComponent<eng::Slider>();
    s->fillRect = eng::ui::RectOf(fill);
    p->countDownSlider = s;
    p->movieButton = Btn("movieButton", common, {0, -80}, "ButtonGreen", "REVIVE (AD)");
    p->SKIP = UI("SKIP", common, {0.5f, 0.5f}, {0, -180}, {200, 60});
    p->restartButton = Btn("restartButton", common, {-140, -280}, "ButtonBlue", "RETRY");
    p->homeButton = Btn("homeButton", common, {140, -280}, "ButtonRed", "HOME");
    GameObject* win = UI("Vectory", root, {0.5f, 0.5f}, {0, 0}, {620, 760});
    Picture(win, "Panel", eng::Color(0.25f, 0.2f, 0.1f, 0.95f), false);
    p->Vectory = win;
    // The ribbon of two stripes slides in under the title; the glow and the crown sit on
    // top of the panel. The panel moves and grows them in when it shows the victory.
    p->mt = std::make_shared<eng::Material>("UI/Default");
    p->HuangTiao1 = UI("HuangTiao1", win, {0.5f, 0.5f}, {-903, 300}, {600, 80});
    Picture(p->HuangTiao1.get(), "ButtonRed", eng::Color::White(), false);
    p->HuangTiao2 = UI("HuangTiao2", win, {0.5f, 0.5f}, {1138, 567}, {600, 80});
    Picture(p->HuangTiao2.get(), "ButtonYellow", eng::Color::White(), false);
    p->Bg = UI("Bg", win, {0.5f, 0.5f}, {0, 450}, {280, 280});
    Picture(p->Bg.get(), "Circle", eng::Color(1, 0.9f, 0.4f, 0.4f), false);
    p->HuangGuan = UI("HuangGuan", win, {0.5f, 0.5f}, {0, 450}, {150, 150});
    Picture(p->HuangGuan.get(), "Star", eng::Color::White(), false);
    p->WenZi = Label(win, "WenZi", {0.5f, 0.5f}, {0, 320}, {560, 90}, 64, "VICTORY",
                     eng::Color(0.35f, 0.1f, 0.05f, 1))
                   ->gameObject();
    p->VectoryLevel = Label(win, "VectoryLevel", {0.5f, 1}, {0, -180}, {560, 60}, 40, "");
    GameObject* diamond = UI("DiamondImage", win, {0.5f, 0.5f}, {-60, 40}, {70, 70});
    Picture(diamond, "Diamond", eng::Color::White(), false);
    p->DiamondImage = diamond;
    p->DiamondCount = Label(win, "DiamondCount", {0.5f, 0.5f}, {60, 40}, {160, 60}, 40, "x 1");
    p->GetButton = Btn("GetButton", win, {0, -120}, "ButtonGreen", "COLLECT");
    p->ThreeTimeButton = Btn("ThreeTimeButton", win, {0, -230}, "ButtonBlue", "x3 (AD)");
    p->ThreeTimeText = p->ThreeTimeButton->Find("Caption")->GetComponent<eng::Text>();
    p->NextLevel = Btn("NextLevel", win, {0, -330}, "ButtonRed", "HOME");
    common->SetActive(false);
    win->SetActive(false);
    return root;
}

template <class P>
GameObject* BuildTwoButtonPanel(GameObject* parent, const std::string& name, const std::string& title,
                                const char* home, const char* cont, P** out) {
    GameObject* root = PanelRoot(parent, name);
    P* p = root->AddComponent<P>();
    GameObject* box = UI("Box", root, {0.5f, 0.5f}, {0, 0}, {600, 520});
    Picture(box, "Panel", eng::Color(0.2f, 0.22f, 0.3f, 0.95f), false);
    Label(box, "Title", {0.5f, 1}, {0, -70}, {560, 80}, 52, title);
    Btn(home, box, {-140, -150}, "ButtonRed", "HOME");
    Btn(cont, box, {140, -150}, "ButtonGreen", "CONTINUE");
    *out = p;
    return root;
}

GameObject* BuildPause(GameObject* parent) {
    PausePanel* p = nullptr;
    GameObject* root =
        BuildTwoButtonPanel(parent, "PausePanel", "PAUSED", "homeButton", "continueButton", &p);
    p->homeButton = root->Find("Box/homeButton");
    p->continueButton = root->Find("Box/continueButton");
    p->CurrentLevel = Label(root->Find("Box"), "CurrentLevel", {0.5f, 1}, {0, -160}, {560, 60}, 36, "");
    return root;
}

GameObject* BuildEndlessBreak(GameObject* parent) {
    EndlessPanel* p = nullptr;
    GameObject* root =
        BuildTwoButtonPanel(parent, "EndlessPanel", "STAGE CLEAR", "homeButton", "continueButton", &p);
    p->homeButton = root->Find("Box/homeButton");
    p->continueButton = root->Find("Box/continueButton");
    return root;
}

GameObject* BuildMinLevel(GameObject* parent) {
    MinLevelPanel* p = nullptr;
    GameObject* root =
        BuildTwoButtonPanel(parent, "MinLevelPanel", "YOUR GUN IS WEAK", "btn_home", "btn_continue", &p);
    p->btn_home = root->Find("Box/btn_home");
    p->btn_continue = root->Find("Box/btn_continue");
    return root;
}

// ------------------------------------------------------------------ scene pieces

// The defence line's stripes scroll toward the player.
class Cordon : public eng::Component {
public:
    void Update() override {
        offset_ += eng::Time::deltaTime();
        auto* r = gameObject()->GetComponent<eng::MeshRenderer>();
        if (!r || !r->sharedMaterial()) return;
        float pulse = 0.75f + 0.25f * (offset_ - static_cast<int>(offset_));
        r->sharedMaterial()->SetColor("_Color", eng::Color{pulse, 0.15f, 0.1f, 1});
    }

private:
    float offset_ = 0;
};

void BuildBattleScene(const std::string& sceneName) {
    GameManager* gm = GameManager::Instance();
    const Look& look = Looks().count(sceneName) ? Looks().at(sceneName) : Looks().at("brinkfold");
    GameObject::Create("GetAssetData")->AddComponent<GetAssetData>();
    // The dragon warning's picture of each of the four dragons.
    if (gm && gm->DragonSpriteList.empty())
        for (int id = 0; id < 4; ++id) gm->DragonSpriteList.push_back("Art/Badge" + std::to_string(id));

    // The rig: camera and gun root.
    GameObject* rig = GameObject::Create("GameManager");
    GameObject* player = GameObject::Create("Player", rig);
    player->transform()->set_position({0, 2.2f, 0});
    GameObject* cam = GameObject::Create("Main Camera", player);
    cam->set_tag("MainCamera");
    cam->transform()->set_localEulerAngles({6, 0, 0});
    auto* camera = cam->AddComponent<eng::Camera>();
    camera->clearFlags = eng::CameraClearFlags::SolidColor;
    camera->backgroundColor = look.sky;
    camera->fieldOfView = 70;
    cam->AddComponent<TestFanghuzhao>();
    GameObject* gunRoot = GameObject::Create("GunRoot", cam);
    gunRoot->transform()->set_localPosition({0.5f, -0.5f, 1.2f});

    GameObject* sun = GameObject::Create("Directional light");
    sun->transform()->set_eulerAngles({50, -30, 0});
    auto* light = sun->AddComponent<eng::Light>();
    light->type = eng::LightType::Directional;
    light->color = look.light;

    // Ground, props, the defence line and the barrels.
    GameObject* world = GameObject::Create("World");
    // The ground is only seen: the battlefield's "Floor" below it, level with its top, is what
    // coins land on, parachutists touch down on and limbs fall onto. A second collider in the
    // same place would double every contact on the ground.
    Block(world, "Ground", {0, -0.5f, 40}, {60, 1, 90}, look.ground);
    BuildProps(world, sceneName, look);
    GameObject* line = Block(world, "Cordon", {0, 0.05f, 6}, {24, 0.1f, 0.6f}, {1, 0.15f, 0.1f, 1});
    line->set_layer(eng::Layers::JingJieXian);
    line->AddComponent<eng::BoxCollider>();
    line->AddComponent<Cordon>();
    AddEnemyBattlefield(world, 6);
    for (int i = 0; i < 2; ++i) {
        GameObject* barrel =
            Block(world, "OilDrum" + std::to_string(i), {i ? 6.0f : -7.0f, 0.7f, 22.0f + 6 * i},
                  {1.1f, 1.4f, 1.1f}, {0.8f, 0.2f, 0.1f, 1});
        barrel->set_tag("ExplosiveBarrel");
        barrel->set_layer(eng::Layers::OilDrum);
        barrel->AddComponent<eng::BoxCollider>();
        auto* drum = barrel->AddComponent<OilDrumExplose>();
        drum->destroyedBarrelPrefab = "Prefabs/OilDrumBroken";
        drum->explosionPrefab = "Prefabs/OilDrumBlast";
        // A shadow on the ground like the enemies', and a flash that says "shoot me".
        barrel->AddComponent<UpdateMeshShader>();
        // A glow over the drum's own red, not a coat of paint.
        barrel->AddComponent<eng::Highlighter>()->strength = kBarrelGlow;
        barrel->AddComponent<HighLightControl>();
    }
    // The fireballs home on this point, on the defence line, so that their sweep meets it.
    GameObject* target = GameObject::Create("Target");
    target->transform()->set_position({0, 0.05f, 6});
    GameObject::Create("NullTargetPoint")->transform()->set_position({0, 2, 60});
    GameObject::Create("Particle");
    GameObject::Create("BulletPool");

    // The level driver and its spawn points.
    GameObject* driverObject = GameObject::Create("SpawnManager", rig);
    auto* driver = driverObject->AddComponent<SpawnManager>();
    for (int i = 0; i < 5; ++i) {
        GameObject* point = GameObject::Create("InitPos" + std::to_string(i + 1), driverObject);
        // Points 1-3 in front, 4 and 5 wide on the flanks; all inside the portrait view.
        const float x = i < 3 ? (i - 1) * 4.0f : (i == 3 ? -8.0f : 8.0f);
        point->transform()->set_position({x, 0, i < 3 ? 48.0f : 40.0f});
        // The driver only reads the box's width: a trigger that rays skip, so that no limb
        // rests on it and no shot at an enemy standing in it stops at an invisible wall.
        point->set_layer(eng::Layers::IgnoreRaycast);
        auto* strip = point->AddComponent<eng::BoxCollider>();
        strip->set_size({4, 1, 1});
        strip->set_isTrigger(true);
        driver->InitPos[static_cast<size_t>(i)] = point;
    }
    for (const char* m : kGroundModels) driver->APrefeb.push_back(m);
    driver->BPrefeb = BossTemplateNames();
    driver->CPrefeb = {"Spider", "Bat", "Wolf"};
    BuildDragonObject(world, *driver);

    BuildBattleHud(rig, player, driver);
    AddBattleWeapons(player, rig->Find("Canvas"));
    if (sceneName == LoadSceneManager::TutorialScene) BuildTutorialBattle(rig, player, driverObject);
}

void RegisterTemplates() {
    const eng::Color skins[] = {{0.35f, 0.45f, 0.3f, 1}, {0.4f, 0.3f, 0.45f, 1}, {0.5f, 0.4f, 0.3f, 1}};
    for (int i = 0; i < 3; ++i) {
        eng::Color skin = skins[i];
        eng::Resources::RegisterTemplate(std::string("Prefabs/") + kGroundModels[i],
                                         [skin](GameObject* p) { return BuildGroundModel(p, skin); });
    }
    eng::Resources::RegisterTemplate("Prefabs/BossA", [](GameObject* p) {
        return BuildBeast(p, "BossA", {2.4f, 4, 1.6f}, {0.5f, 0.1f, 0.1f, 1}, true);
    });
    eng::Resources::RegisterTemplate("Prefabs/Spider", [](GameObject* p) {
        return BuildBeast(p, "Spider", {1.6f, 0.7f, 1.6f}, {0.15f, 0.15f, 0.15f, 1}, false);
    });
    eng::Resources::RegisterTemplate("Prefabs/Bat", [](GameObject* p) {
        return BuildBeast(p, "Bat", {1.2f, 0.5f, 0.6f}, {0.3f, 0.2f, 0.3f, 1}, false);
    });
    eng::Resources::RegisterTemplate("Prefabs/Wolf", [](GameObject* p) {
        return BuildBeast(p, "Wolf", {0.8f, 0.9f, 1.6f}, {0.45f, 0.45f, 0.5f, 1}, false);
    });
    eng::Resources::RegisterTemplate("Prefabs/Arrow", BuildArrow);
    RegisterProjectileTemplates();
    eng::Resources::RegisterTemplate("Panels/Battle/SettleMentPanel", BuildSettleMent);
    eng::Resources::RegisterTemplate("Panels/Battle/PausePanel", BuildPause);
    eng::Resources::RegisterTemplate("Panels/Battle/EndlessPanel", BuildEndlessBreak);
    eng::Resources::RegisterTemplate("Panels/Battle/MinLevelPanel", BuildMinLevel);
}

}  // namespace

void RegisterBattleScenes() {
    RegisterTemplates();
    RegisterBossTemplates();
    RegisterBattleHudTemplates([](const char* name) { BuildBattleScene(name); });
    for (const auto& [name, look] : Looks()) {
        (void)look;
        if (!eng::SceneManager::Has(name))
            eng::SceneManager::Register(name, [n = name] { BuildBattleScene(n); });
    }
}

}  // namespace fen::content
