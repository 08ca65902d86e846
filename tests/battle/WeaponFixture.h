#pragma once
// A rig with the weapon controller, small gun templates whose clips carry the gun events,
// a gun table of our own, and enemies made of tagged colliders in front of the camera.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "battle/BattleModule.h"
#include "battle/GunBehaviour.h"
#include "battle/Sniper.h"
#include "battle/SplashDamage.h"
#include "battle/UIManager.h"
#include "battle/WeaponRules.h"
#include "enemies/EnemiesModule.h"
#include "enemies/ZombieBase.h"
#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/packages/Puppet.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene3d/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/ComEventCenter.h"
#include "foundation/FoundationModule.h"
#include "foundation/GameManager.h"
#include "foundation/GameTimeScale.h"
#include "foundation/GetAssetData.h"
#include "foundation/LanguageManager.h"
#include "foundation/SaveDataCom.h"
#include "platform/DeviceBridge.h"
#include "platform/PlatformLog.h"
#include "services/AppLogManager.h"
#include "services/ServicesModule.h"

namespace weapon_test {

using eng::GameObject;
using eng::Vec3;

// An enemy that writes down every hit it takes.
class Dummy : public ZombieBase {
public:
    std::vector<std::pair<float, bool>> hits;
    void Hit(float damage, bool isHead) override {
        hits.emplace_back(damage, isHead);
        ZombieBase::Hit(damage, isHead);
    }
};

// `barrels`: the "Fire" clip releases barrel 0, and barrel 1 halfway for two.
inline std::shared_ptr<eng::AnimatorController> TestGunController(int barrels) {
    auto c = std::make_shared<eng::AnimatorController>("TestGun" + std::to_string(barrels));
    for (const char* b : {"GunSightBool", "CancelBool", "FireToReload", "ReloadToFire", "ReloadToIdel",
                          "IdelToReload", "FireToIdel", "FireToAim", "FireLast", "AimToFire", "ReloadToAim"})
        c->Bool(b);
    c->State("Idle", 1, true);
    auto& fire = c->State("Fire", 0.05f).Event(0, "OpenFire", 0);
    if (barrels == 2) fire.Event(0.5f, "OpenFire", 1);
    c->State("Reload", 0.5f).Event(0, "SetIsReload", 1).Event(1, "SetIsReload", 0);
    c->SetEntry("Idle");
    c->AnyState("Reload").When("FireToReload");
    c->Transition("Idle", "Reload").When("IdelToReload");
    c->Transition("Reload", "Idle").When("ReloadToIdel").ExitTime(1);
    c->Transition("Reload", "Idle").When("ReloadToFire").ExitTime(1);
    c->Transition("Fire", "Idle").ExitTime(1);
    return c;
}

// A gun: "N" holding "Gun" with the gun component, its animator and its barrels.
inline GameObject* BuildTestGun(GameObject* parent, int id) {
    GameObject* root = GameObject::Create(std::to_string(id), parent);
    GameObject* go = GameObject::Create("Gun", root);
    auto* gun = go->AddComponent<GunBehaviour>();
    gun->CurrentWeapenType = weapon::KindOfGun(id, false);
    gun->BulletCount = 7;  // the template's numbers, kept when no table row is read
    gun->Attack = 1;
    gun->ShotRange = 5;
    gun->shotSpeed = 0.5f;
    for (int b = 0; b < (id == 7 ? 2 : 1); ++b) {
        const std::string n = b == 0 ? "" : "2";
        GameObject* fire = GameObject::Create("FirePoint" + n, go);
        GameObject* muzzle = GameObject::Create("KaiHuo" + n, go);
        GameObject::Create("Flash", muzzle);
        (b == 0 ? gun->FirePoint : gun->FirePoint2) = fire;
        (b == 0 ? gun->KaiHuo : gun->KaiHuo2) = muzzle;
        (b == 0 ? gun->Bullet : gun->Bullet2) = GameObject::Create("Bullet" + n, fire);
        (b == 0 ? gun->DanKePos : gun->DanKePos2) = GameObject::Create("DanKePos" + n, go);
    }
    go->AddComponent<eng::AudioSource>();
    go->AddComponent<eng::Animator>()->set_runtimeAnimatorController(
        eng::Resources::Load<eng::AnimatorController>(id == 7 ? "AniController/TestGun2"
                                                              : "AniController/TestGun1"));
    return root;
}

// Gun rows: attack = id, magazine = 10 + id, interval 0.2 s, range 40 (row 48: 0.05 s, 60).
inline std::shared_ptr<const GunTypePool3> TestGunTable(int missing = 0) {
    auto pool = std::make_shared<GunTypePool3>();
    for (int id = 1; id <= 50; ++id) {
        if (id == missing) continue;
        GunTypeData row;
        row.id = id;
        row.attack = static_cast<float>(id);
        row.bulletCount = 10 + id;
        row.speed = id == 48 ? 0.05f : 0.2f;
        row.range = id == 48 ? 60.0f : 40.0f;
        pool->gunTypeDatas3.push_back(row);
    }
    return pool;
}

class WeaponTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterFoundation();
        fen::RegisterServices();
        RegisterBattle();
        RegisterEnemies();
        LanguageManager::isChineseVersion = false;
        plat::DeviceBridge::Reset();
        record = SaveDataCom::GetDefaultSaveData();
        record.HaveComputeEnterGame = true;
        record.XinShouLevel = 1;
        record.NowLevel = 3;
        record.SelectGun = record.MaxGunLevel = 3;
        record.EffectVolume = 1;
        for (int barrels : {1, 2})
            eng::AnimatorController::Register("TestGun" + std::to_string(barrels),
                                              [barrels] { return TestGunController(barrels); });
        for (int id = 1; id <= 51; ++id)
            eng::Resources::RegisterTemplate("NewGunsPrefab/" + std::to_string(id),
                                             [id](GameObject* p) { return BuildTestGun(p, id); });
        for (const char* fx : {"子弹拖尾", "Small_Casing_Prefab", "GreenBlood", "GreenExplode",
                               "PlaneExplose", "QiangKouToShow", "爆炸", "HuoJianTongEffect"})
            eng::Resources::RegisterTemplate(std::string("Prefabs/") + fx,
                                             [fx](GameObject* p) { return GameObject::Create(fx, p); });
    }
    void TearDown() override {
        GameTimeScale::Clear();
        ComEventCenter::Clear();
        eng::Input::Reset();
        SaveDataCom::ResetInstanceForTests();
    }

    // The battle rig: "GameManager/Player" with the camera and "GunRoot", the HUD with the
    // magazine texts, the far point and the tracer parent; the controller's first frame
    // sets up the gun of the record.
    void Build(int missingRow = 0) {
        SaveDataCom::SetInstance(record);
        eng::SceneManager::Register("arena", [this] {
            GameObject::Create("GetAssetData")->AddComponent<GetAssetData>();
            GameObject* rig = GameObject::Create("GameManager");
            GameObject* player = GameObject::Create("Player", rig);
            GameObject* cam = GameObject::Create("Main Camera", player);
            cam->set_tag("MainCamera");
            camera = cam->AddComponent<eng::Camera>();
            camera->fieldOfView = 70;
            GameObject::Create("GunRoot", cam);
            GameObject* canvas = eng::ui::CreateUIObject("Canvas", rig);
            canvas->AddComponent<eng::Canvas>();
            ui = canvas->AddComponent<UIManager>();
            ui->CurrentBulletCount =
                eng::ui::CreateUIObject("CurrentBulletCount", canvas)->AddComponent<eng::Text>();
            ui->AllBulletCount = eng::ui::CreateUIObject("AllBulletCount", canvas)->AddComponent<eng::Text>();
            // The full-screen touch panel: fingers reach the controller through the UI.
            GameObject* panel = eng::ui::CreateUIObject("TouchPanel", canvas);
            eng::ui::RectOf(panel)->Stretch();
            panel->AddComponent<eng::Image>();
            panel->AddComponent<SniperTouchPanel>();
            GameObject::Create("NullTargetPoint")->transform()->set_position({0, 0, 60});
            GameObject::Create("BulletPool");
            GameObject::Create("Particle");
            sniper = player->AddComponent<Sniper>();
            const uint32_t all = (1u << eng::Layers::Charactor) | (1u << eng::Layers::Ragdoll) |
                                 (1u << eng::Layers::OilDrum) | 1u;
            sniper->layer = sniper->CanFirelayer = sniper->HuoJianTongFireLayer = all;
            sniper->NullTargetPoint = GameObject::FindByPath("NullTargetPoint");
            sniper->BulletPool = GameObject::FindByPath("BulletPool");
        });
        eng::SceneManager::LoadScene("arena");
        engine.StepFrames(1);
        // Our own gun rows, read when the controller sets up its gun on its first frame.
        GetAssetData::Instance()->gunTypePool3 = TestGunTable(missingRow);
        engine.StepFrames(1);
    }

    // A collider body at `at` (a unit box unless `size`), tagged, with a kinematic rigid
    // body and, unless `relay` is false, the ragdoll's muscle-hit relay.
    GameObject* Part(GameObject* parent, const std::string& tag, Vec3 at, Vec3 size = Vec3(1),
                     bool relay = true, int layer = eng::Layers::Charactor) {
        GameObject* go = GameObject::Create(tag, parent);
        go->transform()->set_position(at);
        go->set_tag(tag);
        go->set_layer(layer);
        go->AddComponent<eng::BoxCollider>()->set_size(size);
        go->AddComponent<eng::Rigidbody>()->set_isKinematic(true);
        if (relay) go->AddComponent<eng::MuscleHit>();
        return go;
    }
    // A ground model: the enemy on "Controller", one body part in front of the camera.
    Dummy* Ground(const std::string& partTag, float z, bool relay = true, Vec3 size = Vec3(1)) {
        GameObject* root = GameObject::Create("Model");
        GameObject* controller = GameObject::Create("Controller", root);
        root->AddComponent<ZombieManager>()->Controller = controller;
        auto* z0 = controller->AddComponent<Dummy>();
        Part(root, partTag, {0, 0, z}, size, relay);
        return z0;
    }
    // Runs the first frame of new enemies, then gives them `hp`.
    void Arm(std::initializer_list<Dummy*> enemies, float hp = 100) {
        eng::Physics::SyncTransforms();
        engine.StepFrames(1);
        for (Dummy* d : enemies) d->Info.m_hp = d->Info.m_maxhp = hp;
    }
    // A finger down and up at the screen centre, on the touch panel.
    void FingerDown() {
        eng::Input::FingerDown(0, Centre());
        engine.StepFrames(1);
        ASSERT_TRUE(sniper->touchOnScreen) << "the touch panel took the finger";
    }
    void FingerUp() {
        eng::Input::FingerUp(0, Centre());
        engine.StepFrames(1);
    }
    eng::Vec2 Centre() const {
        return {static_cast<float>(camera->pixelWidth() / 2), static_cast<float>(camera->pixelHeight() / 2)};
    }
    // Fires one released shot of barrel 0 as the gun's clip would.
    void Release(int barrel = 0) {
        sniper->gunBehaviour->isCanShot = true;
        sniper->gunBehaviour->OpenFire(barrel);
    }
    std::string Text(const char* name) {
        return GameObject::FindByPath("GameManager/Canvas/" + std::string(name))
            ->GetComponent<eng::Text>()
            ->text();
    }

    SaveDataCom& Save() { return SaveDataCom::Instance(); }

    eng::Engine engine;
    SaveDataCom record;
    Sniper* sniper = nullptr;
    UIManager* ui = nullptr;
    eng::Camera* camera = nullptr;
};

}  // namespace weapon_test
