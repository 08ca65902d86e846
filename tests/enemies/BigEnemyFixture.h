/*
 * Gives every test of a derived class its own engine and a small scene built in code. SetUp
 * registers the modules, installs a save record, creates the objects and steps one frame, so a
 * test body starts with components that have already run. The test then adds its enemy, moves time
 * on with Run and reads the outcome through PlayerHp, Flashes and Save. The save record, time
 * scale and event centre are reached through static calls, so TearDown resets them for the next
 * test.
 */
#pragma once
// A bare battlefield for the big enemies: the run-long game state, the camera at the
// origin, the HUD with its damage flash, and the shooter tables reduced to one boss level
// row and the type "A". No level driver unless a test asks for one, so nothing else
// spawns.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "battle/BattleModule.h"
#include "battle/UIManager.h"
#include "enemies/EnemiesModule.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/scene3d/Camera.h"
#include "foundation/ComEventCenter.h"
#include "foundation/FoundationModule.h"
#include "foundation/GameManager.h"
#include "foundation/GameTimeScale.h"
#include "foundation/GetAssetData.h"
#include "foundation/PanelManager.h"
#include "foundation/SaveDataCom.h"
#include "services/ServicesModule.h"

namespace enemies_test {

using eng::GameObject;

class BigEnemyTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterFoundation();
        fen::RegisterServices();
        RegisterBattle();
        RegisterEnemies();
        SaveDataCom record = SaveDataCom::GetDefaultSaveData();
        record.HaveComputeEnterGame = true;
        SaveDataCom::SetInstance(record);
        GameObject* root = GameObject::Create("GameRoot");
        GameObject::DontDestroyOnLoad(root);
        gm = root->AddComponent<GameManager>();
        GameObject* pm = GameObject::Create("PanelManager");
        GameObject::DontDestroyOnLoad(pm);
        pm->AddComponent<PanelManager>();
        GameObject* cam = GameObject::Create("Main Camera");
        cam->set_tag("MainCamera");
        cam->AddComponent<eng::Camera>();
        camera = cam;
        auto* data = GameObject::Create("GetAssetData")->AddComponent<GetAssetData>();
        auto bosses = std::make_shared<BossLevelPool>();
        // A test enemy finds its numbers here only with m_level 1 and m_type "A", the keys of this
        // row and of the type row below.
        bosses->bossLevelDatas = {{1, "white", bossHp, bossAtk, 1.6f, bossSpan}};
        data->bossLevelPool = bosses;
        auto types = std::make_shared<ZombieTypePool>();
        types->zombieTypeDatas = {{1, "Normal_Walk_Zombie", 1, "A", "0", 1, 1, 1}};
        data->zombieTypePool = types;
        GameObject* hud = GameObject::Create("Canvas");
        ui = hud->AddComponent<UIManager>();
        GameObject* flash = GameObject::Create("DamagePanel", hud);
        flash->AddComponent<PlayerDamageAnim>();
        ui->DamagePanel = flash;
        engine.StepFrames(1);
    }
    // Runs before the fixture's members are destroyed, so the engine still exists while the shared
    // state is cleared.
    void TearDown() override {
        GameTimeScale::Clear();
        ComEventCenter::Clear();
        SaveDataCom::ResetInstanceForTests();
    }

    // Adding 0.5 rounds to the nearest frame at 60 a second: Run(0.45) steps 27 frames, even if
    // the product lands just below 27.
    void Run(double seconds) { engine.StepFrames(static_cast<int>(seconds * 60 + 0.5)); }
    float PlayerHp() const { return gm->PlayerHp(); }
    int Flashes() const { return ui->DamagePanel->GetComponent<PlayerDamageAnim>()->played; }
    SaveDataCom& Save() { return SaveDataCom::Instance(); }

    // The boss row is built from these and tests compare against them, so one blow takes the
    // player from 100 to 90.
    static constexpr float bossHp = 300, bossAtk = 10, bossSpan = 2;
    // Constructed with the fixture, so it exists before SetUp creates the first object.
    eng::Engine engine;
    GameManager* gm = nullptr;
    UIManager* ui = nullptr;
    eng::Handle<GameObject> camera;
};

}  // namespace enemies_test
