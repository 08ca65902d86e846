// The real battlefield with its own templates: every battle scene name builds the pieces
// the battle code finds by path and looks unlike the others; the dragon's fireball of
// each generation flies from the sky to the defence line and burns the player by its
// generation; the lobbed balls come from the pool and land on the player; a barrel's
// blast leaves its remains and its flash on the ground; the barrels cast shadows and glow;
// the ground is one collider, and the spawn strips stop neither shots nor limbs.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "battle/BattleModule.h"
#include "battle/BattlePanels.h"
#include "battle/RenderHelpers.h"
#include "battle/Sniper.h"
#include "battle/SpawnManager.h"
#include "battle/SplashDamage.h"
#include "battle/UIManager.h"
#include "content/Content.h"
#include "enemies/EnemiesModule.h"
#include "enemies/EnemyCommands.h"
#include "enemies/ZombieBase.h"
#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene3d/Camera.h"
#include "engine/scene3d/Material.h"
#include "engine/scene3d/RenderSystem.h"
#include "engine/scene3d/Renderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "foundation/FoundationModule.h"
#include "foundation/GameManager.h"
#include "foundation/ObjectPool.h"
#include "foundation/PanelManager.h"
#include "foundation/SaveDataCom.h"
#include "services/ServicesModule.h"
#include "tests/battle/BattleFixture.h"

namespace {

using eng::GameObject;

class BattleScene : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterFoundation();
        fen::RegisterServices();
        RegisterBattle();
        RegisterEnemies();
        fen::content::RegisterAll();
        record = SaveDataCom::GetDefaultSaveData();
        record.NowLevel = 8;  // a barrel level: the HUD shows the scene's barrels
        record.HaveComputeEnterGame = true;
        battle_test::CreateRunLongObjects();
    }
    void TearDown() override { SaveDataCom::ResetInstanceForTests(); }

    void Load(const std::string& scene) {
        SaveDataCom::SetInstance(record);
        eng::SceneManager::LoadScene(scene);
        engine.StepFrames(3);
        ui = UIManager::GetInstance();
        ASSERT_NE(ui, nullptr);
        // A still battle: no waves (the tutorial battle has no level driver).
        if (SpawnManager* driver = SpawnManager::instance()) driver->StopAllCoroutines();
    }
    void Run(double seconds) { engine.StepFrames(static_cast<int>(seconds * 60 + 0.5)); }
    // The object at a scene path, switched off or not (the HUD keeps some barrels off).
    static GameObject* At(const std::string& path) {
        const size_t slash = path.find('/');
        GameObject* root = GameObject::FindByPath(path.substr(0, slash));
        if (!root || slash == std::string::npos) return root;
        return root->Find(path.substr(slash + 1));
    }
    float Hp() { return GameManager::Instance()->PlayerHp(); }
    eng::Color ColorOf(const std::string& path) {
        GameObject* go = At(path);
        return go ? go->GetComponent<eng::MeshRenderer>()->sharedMaterial()->color() : eng::Color{};
    }

    eng::Engine engine;
    SaveDataCom record;
    UIManager* ui = nullptr;
};

TEST_F(BattleScene, EverySceneHoldsThePiecesAndLooksItsOwn) {
    const char* scenes[] = {"brinkfold", "Demo_Main 1", "Demo_Main 2", "Demo_Main 3",
                            "westren",   "westren 1",   "westren 2",   "newScene"};
    const char* pieces[] = {"GameManager/Player/Main Camera/GunRoot",
                            "GameManager/SpawnManager/InitPos5",
                            "GameManager/Canvas/MainUI/Corpse/bg/CorpseMessage/number",
                            "GameManager/Canvas/PopUpWindows",
                            "World/Cordon",
                            "World/OilDrum0",
                            "World/DragonWay",
                            "World/CylinderWay",
                            "Target",
                            "NullTargetPoint",
                            "Particle",
                            "BulletPool"};
    std::set<std::string> looks;
    for (const char* scene : scenes) {
        Load(scene);
        for (const char* piece : pieces) EXPECT_NE(At(piece), nullptr) << scene << ": " << piece;
        GameObject* camObject = At("GameManager/Player/Main Camera");
        ASSERT_NE(camObject, nullptr) << scene;
        const auto* cam = camObject->GetComponent<eng::Camera>();
        const eng::Color ground = ColorOf("World/Ground"), sky = cam->backgroundColor;
        looks.insert(std::to_string(ground.r) + std::to_string(ground.g) + std::to_string(sky.r) +
                     std::to_string(sky.b));
    }
    EXPECT_EQ(looks.size(), std::size(scenes)) << "no two scenes share their ground and sky";
}

// A bar fills just its share: every enemy kind's health bar and the revive countdown.
TEST_F(BattleScene, EveryBarFillsItsShareOfTheBar) {
    const auto inChildren = [](GameObject* go) { return go->GetComponentInChildren<eng::Slider>(true); };
    const auto countdown = [](GameObject* go) {
        return go->GetComponent<SettleMentPanel>()->countDownSlider.get();
    };
    const struct {
        const char* templ;
        eng::Slider* (*slider)(GameObject*);
    } cases[] = {
        {"Prefabs/ZombieA", inChildren},
        {"Prefabs/Wolf", inChildren},
        {"Prefabs/Bat", inChildren},
        {"Prefabs/Butcher", inChildren},
        {"Panels/Battle/SettleMentPanel", countdown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.templ);
        GameObject* go = eng::Instantiate(c.templ);
        ASSERT_NE(go, nullptr);
        eng::Slider* slider = c.slider(go);
        ASSERT_NE(slider, nullptr);
        ASSERT_TRUE(slider->fillRect);
        const auto* bar = eng::ui::RectOf(slider->gameObject());
        for (float v : {1.0f, 0.5f, 0.2f, 0.0f}) {
            slider->set_value(v);
            const eng::Rect fill = eng::ui::RelativeRectBounds(bar, slider->fillRect.get());
            EXPECT_NEAR(fill.x, bar->rect().x, 1e-3f) << v;
            EXPECT_NEAR(fill.width, bar->rect().width * v, 1e-3f) << v;
            EXPECT_NEAR(fill.y, bar->rect().y, 1e-3f) << v;
            EXPECT_NEAR(fill.height, bar->rect().height, 1e-3f) << v;
        }
        eng::Object::Destroy(go);
    }
}

TEST_F(BattleScene, EachDragonsFireballBurnsTheLineByItsGeneration) {
    struct Case {
        int dragon;
        bool shield;
        float hpAfter;
    };
    for (Case c : {Case{0, false, 90}, Case{3, false, 60}, Case{4, false, 50}, Case{2, true, 100}}) {
        record.DragonID = c.dragon;
        Load("brinkfold");
        ui->isDefense = c.shield;
        GameObject* ball = eng::Instantiate("Prefabs/DragonFire" + std::to_string(c.dragon));
        ASSERT_NE(ball, nullptr) << "dragon " << c.dragon;
        ball->transform()->set_position({0, 14, 40});
        auto* fire = ball->GetComponent<ExplodingProjectile>();
        fire->ForceForward = {0, 0, -1};
        eng::Handle<ExplodingProjectile> flying(fire);
        Run(12);
        EXPECT_FALSE(flying) << "dragon " << c.dragon << ": burst at the line";
        EXPECT_FLOAT_EQ(Hp(), c.hpAfter) << "dragon " << c.dragon;
    }
}

TEST_F(BattleScene, APooledBallLandsOnThePlayerWithItsThrowersDamage) {
    Load("brinkfold");
    for (const char* name : {"SpiderPrison", "CylinderPrison"}) {
        GameManager::Instance()->set_PlayerHp(100);
        auto* thrower = GameObject::Create("Thrower")->AddComponent<ZombieBase>();
        engine.StepFrames(1);
        thrower->Info.m_damage = 7;
        GameObject* ball = ObjectPool::Instance()->GetObj(name);
        ASSERT_NE(ball, nullptr) << name;
        auto* missile = ball->GetComponent<MyMissile>();
        ASSERT_FALSE(missile->enabled()) << name << ": taking it from the pool does not launch it";
        ball->transform()->set_position({3, 1, 30});
        missile->target = GameObject::FindWithTag("MainCamera");
        (std::string(name) == "SpiderPrison" ? missile->spider : missile->cylinder) = thrower;
        missile->set_enabled(true);
        Run(8);
        EXPECT_FLOAT_EQ(Hp(), 93) << name;
        EXPECT_FALSE(ball->activeSelf()) << name << ": back in the pool";
        EXPECT_EQ(ObjectPool::Instance()->GetObj(name), ball) << name << ": handed out again";
        ObjectPool::Instance()->RecycleObj(ball);
    }
}

TEST_F(BattleScene, ABarrelBlastLeavesItsRemainsAndItsFlashOnTheGround) {
    Load("brinkfold");
    GameObject* drum = At("World/OilDrum0");
    ASSERT_NE(drum, nullptr);
    drum->SetActive(true);
    drum->GetComponent<OilDrumExplose>()->explode = true;
    Run(0.3);
    EXPECT_EQ(At("World/OilDrum0"), nullptr);
    EXPECT_NE(GameObject::FindByName("OilDrumBroken(Clone)"), nullptr);
    EXPECT_NE(GameObject::FindByName("OilDrumBlast(Clone)"), nullptr) << "the downward ray met the ground";
    Run(1);
    EXPECT_EQ(GameObject::FindByName("OilDrumBlast(Clone)"), nullptr) << "the flash fades and goes";
}

TEST_F(BattleScene, TheBarrelsCastShadowsAndGlowAndTheCameraAsksForDepth) {
    Load("brinkfold");
    GameObject* camObject = At("GameManager/Player/Main Camera");
    ASSERT_NE(camObject, nullptr);
    auto* cam = camObject->GetComponent<eng::Camera>();
    EXPECT_TRUE(cam->depthTextureMode & eng::DepthTextureDepth);
    const eng::Vec3 light = GameObject::FindByName("Directional light")->transform()->forward();
    for (const char* path : {"World/OilDrum0", "World/OilDrum1"}) {
        GameObject* drum = At(path);
        ASSERT_NE(drum, nullptr) << path;
        drum->SetActive(true);
        engine.StepFrames(2);
        auto* renderer = drum->GetComponent<eng::MeshRenderer>();
        auto m = renderer->material();
        // Projected along the light onto the ground the drum stands on (its foot).
        const eng::Vec4 dir = m->GetVector(shadow_props::kProjDir),
                        plane = m->GetVector(shadow_props::kPlane);
        EXPECT_NEAR(glm::distance(eng::Vec3(dir), light), 0, 1e-4f) << path;
        EXPECT_NEAR(plane.w, drum->transform()->position().y - 0.7f, 1e-4f) << path;
        EXPECT_NEAR(plane.w, 0, 1e-4f) << path << ": the ground's top";
        bool drawn = false;
        for (const auto& item : eng::RenderSystem::Get().CollectDrawItems(*cam)) {
            if (item.renderer != renderer) continue;
            drawn = true;
            EXPECT_TRUE(item.tinted) << path;
            EXPECT_EQ(eng::Color(item.tint.r, item.tint.g, item.tint.b, 1), eng::Color(0, 1, 0, 1)) << path;
            EXPECT_GT(item.tint.a, 0.2f) << path << ": a glow that shows";
            EXPECT_LT(item.tint.a, 0.6f) << path << ": over the drum's own colour, not instead of it";
        }
        EXPECT_TRUE(drawn) << path;
    }
}

// Coins land on, parachutists touch down on and limbs fall onto the floor; one collider
// there, not two on top of each other, or everything on the ground has its contacts twice.
TEST_F(BattleScene, EveryBattleSceneHasOneColliderOnTheGround) {
    const char* scenes[] = {"brinkfold", "Demo_Main 1", "Demo_Main 2", "Demo_Main 3", "westren",
                            "westren 1", "westren 2",   "newScene",    "Leve1"};
    const eng::Vec3 above[] = {{0, 5, 10}, {-20, 5, 30}, {20, 5, 70}, {0, 5, 48}, {8, 5, 40}};
    for (const char* scene : scenes) {
        Load(scene);
        for (const eng::Vec3& at : above) {
            std::vector<std::string> ground;
            for (const eng::RaycastHit& h :
                 eng::Physics::RaycastAll(at, {0, -1, 0}, 20, eng::LayerMask::Everything))
                if (std::abs(h.point.y) < 0.01f) ground.push_back(h.gameObject()->Path());
            EXPECT_EQ(ground, std::vector<std::string>{"World/Floor"})
                << scene << " at x " << at.x << " z " << at.z;
            eng::RaycastHit first;
            ASSERT_TRUE(eng::Physics::Raycast(at, {0, -1, 0}, first, 20, 1u << eng::Layers::Floor)) << scene;
            EXPECT_NEAR(first.point.y, 0, 1e-3) << scene << ": the floor is level with the ground's top";
        }
    }
}

// The driver reads only a spawn point's width. An enemy crouched in its strip is still hit
// by the weapon's rays and the driver's shot, and a limb falling there lands on the floor.
TEST_F(BattleScene, SpawnStripsStopNeitherShotsNorLimbs) {
    Load("brinkfold");
    SpawnManager* driver = SpawnManager::instance();
    auto* sniper = GameObject::FindObjectOfType<Sniper>();
    ASSERT_TRUE(driver && sniper);
    sniper->set_enabled(false);  // the test aims, not the rig
    const eng::Vec3 eye = eng::Camera::main()->transform()->position();
    for (size_t i = 0; i < driver->InitPos.size(); ++i) {
        GameObject* point = driver->InitPos[i].get();
        ASSERT_NE(point, nullptr);
        const std::string name = point->name();
        // Parented to the point as a spawned enemy is; the body low, inside the strip's box.
        GameObject* root = GameObject::Create("Crouched", point);
        auto* manager = root->AddComponent<ZombieManager>();
        GameObject* body = GameObject::Create("Controller", root);
        manager->Controller = body;
        auto* z = body->AddComponent<ZombieBase>();
        z->Info.m_level = 1;
        z->Info.m_type = "A";
        GameObject* limb = GameObject::Create("Limb", body);
        limb->set_tag("Target");
        limb->set_layer(eng::Layers::Ragdoll);
        limb->transform()->set_localPosition({0.5f, 0.2f, 0});
        limb->transform()->set_localScale(eng::Vec3(0.3f));
        limb->AddComponent<eng::BoxCollider>();
        limb->AddComponent<eng::Rigidbody>()->set_isKinematic(true);
        engine.StepFrames(2);  // the enemy turns to the camera on its first frame

        const eng::Vec3 aim = limb->transform()->position();
        for (uint32_t mask : {sniper->layer, sniper->CanFirelayer, sniper->HuoJianTongFireLayer}) {
            eng::RaycastHit hit;
            ASSERT_TRUE(eng::Physics::Raycast(eye, eng::math::Normalize(aim - eye), hit, 200, mask)) << name;
            EXPECT_EQ(hit.gameObject(), limb)
                << name << ": the weapon's ray met " << hit.gameObject()->Path();
        }
        const ShotResult shot = ShootEnemy(*z, false, 1);
        EXPECT_EQ(shot.enemy, z) << name << ": the driver's shot met " << shot.object;

        // A dead limb dropped into the strip comes to rest on the floor.
        GameObject* fallen = GameObject::Create("Fallen");
        fallen->set_layer(eng::Layers::Ragdoll);
        fallen->transform()->set_position(point->transform()->position() + eng::Vec3{-1, 1.5f, 0});
        fallen->transform()->set_localScale(eng::Vec3(0.3f));
        fallen->AddComponent<eng::BoxCollider>();
        fallen->AddComponent<eng::Rigidbody>()->set_mass(8);
        Run(1.5);
        EXPECT_NEAR(fallen->transform()->position().y, 0.15f, 0.02f) << name;
        eng::Object::Destroy(fallen);
        eng::Object::Destroy(root);
        engine.StepFrames(1);
    }
}

}  // namespace
