#pragma once
// The campaign battle both battle benches measure: the game registered, the run-long
// objects the loading scene leaves, "brinkfold" at level 25 with its waves replaced by
// 60 enemies at once, and the shield up so that the crowd at the line cannot end it.
#include <string>

#include "app/lib/App.h"
#include "battle/SpawnManager.h"
#include "battle/UIManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "foundation/GameManager.h"
#include "foundation/PanelManager.h"
#include "foundation/SaveDataCom.h"

namespace bench {

// An empty text when the battle runs; otherwise what is missing.
inline std::string StartCrowdedBattle(eng::Engine& engine) {
    fen::RegisterGame();
    SaveDataCom record = SaveDataCom::GetDefaultSaveData();
    record.NowLevel = 25;
    SaveDataCom::SetInstance(record);
    eng::GameObject* root = eng::GameObject::Create("GameRoot");
    eng::GameObject::DontDestroyOnLoad(root);
    root->AddComponent<GameManager>();
    eng::GameObject* panels = eng::GameObject::Create("PanelManager");
    eng::GameObject::DontDestroyOnLoad(panels);
    panels->AddComponent<PanelManager>();
    eng::SceneManager::LoadScene("brinkfold");
    engine.StepFrames(3);
    SpawnManager* driver = SpawnManager::instance();
    UIManager* ui = UIManager::GetInstance();
    if (!driver || !ui) return "no battle scene";
    ui->isDefense = true;
    driver->StopAllCoroutines();
    for (int i = 0; i < 60; ++i) driver->CreateZombie("A", 1 + i % 10);
    engine.StepFrames(2);
    return "";
}

}  // namespace bench
