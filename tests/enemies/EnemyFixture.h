#pragma once
// A small battlefield for one enemy at a time: a camera at the origin looking down +z,
// the battle HUD with its damage flash, the sound service, two zombie tables the test
// can read at a glance, and a ground model built like the game's (holder, body with
// capsule and rigid body, model with animator, props, info canvas). The animators run
// scripted controllers: named states of fixed lengths, so a test knows when each clip
// ends, and Animator::Play forces a state.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "battle/BattleModule.h"
#include "battle/SpawnManager.h"
#include "battle/UIManager.h"
#include "enemies/EnemiesModule.h"
#include "enemies/ZombieBase.h"
#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/packages/Puppet.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene3d/Camera.h"
#include "engine/scene3d/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "foundation/ComAudio.h"
#include "foundation/FoundationModule.h"
#include "foundation/GameManager.h"
#include "foundation/GetAssetData.h"
#include "foundation/ObjectPool.h"
#include "foundation/SaveDataCom.h"

namespace enemies_test {

using eng::GameObject;
using eng::Vec3;
using State = ZombieBase::ZombieState;

// Level rows: 1 (hp 25, atk 5, span 2, scale 1.5), 2 (hp 100), 1000 (the golden one).
// Type rows: A walker (speed 2), B runner (hp x 1.5, atk x 1.5), I spider, H bat, G wolf.
inline void InstallTables(GetAssetData& data) {
    auto levels = std::make_shared<ZombieLevelPool>();
    levels->zombieLevelDatas = {
        {1, "white", 25, 5, 1.5f, 2}, {2, "green", 100, 5, 1, 2}, {1000, "gold", 40, 1, 1, 3}};
    auto types = std::make_shared<ZombieTypePool>();
    types->zombieTypeDatas = {{1, "Normal_Walk_Zombie", 2, "A", "0", 1, 1, 1},
                              {2, "Normal_Run_Zombie", 4, "B", "0", 1.5f, 1.5f, 0.5f},
                              {3, "Normal_Walk_Zombie", 3, "I", "0", 1, 1, 1},
                              {4, "FlyZombie", 5, "H", "0", 1, 1, 1},
                              {5, "Normal_Run_Zombie", 6, "G", "0", 1, 1, 1}};
    data.zombieLevelPool = levels;
    data.zombieTypePool = types;
}

// A controller every kind can run: the entry state "Start" leaves at once for "Emerge"
// (Pachu 1, 2 s) or "Walk" (Pachu 2, or anything else after 0.1 s); "Attack" (1 s)
// raises the blow at its middle; "Roar" (1 s) and "Defend" (while the bool holds) come
// from their parameters; "Run" and "Hit2" are there to be played.
inline std::shared_ptr<eng::AnimatorController> ScriptedController(const std::string& name) {
    auto c = std::make_shared<eng::AnimatorController>(name);
    c->Int("Pachu").Float("Random").Float("AtkRandom").Float("RoarRandom").Bool("Roar").Bool("Defend");
    c->Bool("IsEnter").Bool("Walk").Trigger("Attack").Trigger("Move").Trigger("Hit").Trigger("Hit2");
    c->Trigger("Roar2").Trigger("Die").Trigger("Death");
    c->State("Start", 0.1f);
    c->State("Emerge", 2.0f);
    c->State("Walk", 1.0f, true);
    c->State("Run", 1.0f, true);
    c->State("Attack", 1.0f).Event(0.5f, "HitPlayerEvent").Event(0.5f, "NewHitPlayerEvent");
    c->State("Roar", 1.0f);
    c->State("WalkOn", 1.0f, true);
    c->State("Defend", 1.0f, true);
    c->State("Hit2", 0.5f);
    c->Transition("Start", "Emerge").When("Pachu", eng::ConditionMode::Equals, 1);
    c->Transition("Start", "Walk").When("Pachu", eng::ConditionMode::Equals, 2);
    c->Transition("Start", "Walk").ExitTime(1);
    c->Transition("Emerge", "Walk").ExitTime(1);
    c->AnyState("Attack").When("Attack");
    c->Transition("Attack", "Walk").ExitTime(1);
    c->Transition("Walk", "Roar").When("Roar");
    c->Transition("Roar", "WalkOn").ExitTime(1);
    c->Transition("Walk", "Defend").When("Defend");
    c->Transition("Defend", "Walk").When("Defend", eng::ConditionMode::IfNot);
    c->Transition("Hit2", "Run").ExitTime(1);
    return c;
}

inline void RegisterScriptedControllers() {
    for (const char* n : {"Normal_Walk_Controller", "Normal_Run_Controller", "Crawl_Normal_Controller",
                          "Crawl_Run_Controller", "Shield_Controller", "FallController", "WalkController",
                          "FlyController", "JumpController"})
        eng::AnimatorController::Register(n, [name = std::string(n)] { return ScriptedController(name); });
}

// A ground model like the game's, at `at`.
inline GameObject* GroundModel(const Vec3& at) {
    GameObject* root = GameObject::Create("Walker");
    root->transform()->set_position(at);
    auto* m = root->AddComponent<ZombieManager>();
    m->source = root->AddComponent<eng::AudioSource>();
    GameObject* body = GameObject::Create("Controller", root);
    body->set_tag("Zombie");
    body->set_layer(eng::Layers::Charactor);
    auto* rb = body->AddComponent<eng::Rigidbody>();
    rb->set_isKinematic(true);
    auto* cap = body->AddComponent<eng::CapsuleCollider>();
    cap->set_center({0, 1, 0});
    m->Controller = body;
    GameObject::Create("AimArea", body);
    GameObject* model = GameObject::Create("Model", body);
    m->ZombieAnimator = model->AddComponent<eng::Animator>();
    model->AddComponent<ZombieAnimEvent>();
    m->ZombiePuppet = model->AddComponent<eng::Puppet>();
    GameObject* limb = GameObject::Create("Head", model);
    limb->set_tag("HeadTarget");
    limb->AddComponent<eng::BoxCollider>();
    limb->AddComponent<eng::Rigidbody>()->set_isKinematic(true);
    limb->AddComponent<eng::MeshRenderer>()->set_enabled(false);
    for (const char* prop : {"shield", "Parachute", "balloon", "bounce"}) {
        GameObject* p = GameObject::Create(prop, body);
        p->AddComponent<eng::Animator>();
        p->SetActive(false);
    }
    GameObject* shield = body->Find("shield");
    shield->set_tag("Ragdoll");
    shield->AddComponent<eng::MeshCollider>();
    shield->AddComponent<eng::BoxCollider>()->set_enabled(false);
    shield->AddComponent<eng::Rigidbody>()->set_isKinematic(true);
    GameObject* bounce = body->Find("bounce");
    bounce->AddComponent<eng::CapsuleCollider>()->set_enabled(false);
    bounce->AddComponent<eng::Rigidbody>()->set_isKinematic(true);
    GameObject* canvas = eng::ui::CreateUIObject("ZombieCanvas", root);
    canvas->AddComponent<eng::Canvas>()->renderMode = eng::RenderMode::WorldSpace;
    GameObject* info = eng::ui::CreateUIObject("ZombieInfo", canvas);
    GameObject* bg = eng::ui::CreateUIObject("background", info);
    eng::ui::CreateUIObject("Slider", bg)->AddComponent<eng::Slider>();
    eng::ui::CreateUIObject("Level", info)->AddComponent<eng::Text>();
    info->SetActive(false);
    eng::ui::CreateUIObject("Image", eng::ui::CreateUIObject("Arrow", canvas))->AddComponent<eng::Image>();
    m->ZombieCanvas = canvas;
    return root;
}

class EnemyTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterFoundation();
        RegisterBattle();
        RegisterEnemies();
        RegisterScriptedControllers();
        SaveDataCom::SetInstance(SaveDataCom::GetDefaultSaveData());
        GameObject* root = GameObject::Create("GameRoot");
        gm = root->AddComponent<GameManager>();
        root->AddComponent<ComAudio>();
        data = GameObject::Create("GetAssetData")->AddComponent<GetAssetData>();
        InstallTables(*data);
        GameObject* cam = GameObject::Create("Main Camera");
        cam->set_tag("MainCamera");
        cam->AddComponent<eng::Camera>();
        camera = cam;
        GameObject* hud = eng::ui::CreateUIObject("Canvas", GameObject::Create("GameManager"));
        hud->AddComponent<eng::Canvas>();
        ui = hud->AddComponent<UIManager>();
        GameObject* flash = eng::ui::CreateUIObject("DamagePanel", hud);
        flash->AddComponent<eng::Image>();
        damage = flash->AddComponent<PlayerDamageAnim>();
        ui->DamagePanel = flash;
        ui->DiamandObj = eng::ui::CreateUIObject("DiamandObj", hud);
        ui->DiamandObj->SetActive(false);
        engine.StepFrames(1);
        gm->set_PlayerHp(100);
    }
    void TearDown() override { SaveDataCom::ResetInstanceForTests(); }

    // A ground zombie of `kind` at `at`, with the identity the level driver gives it.
    template <class T = ZombieBase>
    T* Ground(const std::string& kind, const Vec3& at = {0, 0, 20}, int level = 1,
              const std::string& letter = "A") {
        GameObject* root = GroundModel(at);
        ZombieBase* z = AddZombieBehaviour(*root->Find("Controller"), kind);
        z->PrefabName = "Walker";
        z->Info.m_level = level;
        z->Info.m_type = letter;
        return dynamic_cast<T*>(z);
    }
    // Runs whole frames of 1/60 s for `seconds`.
    void Run(double seconds) { engine.StepFrames(static_cast<int>(seconds * 60 + 0.5)); }
    void Frame() { engine.StepFrames(1); }
    int Sounds(AudioType t) const {
        int n = 0;
        for (const auto& c : ComAudio::Calls())
            if (c.call == "PlaySound" && c.type == t) ++n;
        return n;
    }
    SaveDataCom& Save() { return SaveDataCom::Instance(); }

    eng::Engine engine;
    GameManager* gm = nullptr;
    GetAssetData* data = nullptr;
    UIManager* ui = nullptr;
    PlayerDamageAnim* damage = nullptr;
    GameObject* camera = nullptr;
};

}  // namespace enemies_test
