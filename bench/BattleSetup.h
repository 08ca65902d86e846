#pragma once
// The campaign battle both battle benches measure: the game registered, the run-long
// objects the loading scene leaves, "brinkfold" at level 25 (gun 30) with its waves replaced by
// 60 enemies of every ground kind and creature at once, and the shield up so that the
// crowd at the line cannot end it.
#include <iterator>
#include <string>
#include <vector>

#include "app/lib/App.h"
#include "battle/SpawnManager.h"
#include "battle/UIManager.h"
#include "enemies/ZombieBase.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "foundation/GameManager.h"
#include "foundation/PanelManager.h"
#include "foundation/SaveDataCom.h"

namespace bench {

// Enemy number n of the crowd: the kinds and levels take turns.
inline ZombieBase* SpawnMixed(SpawnManager& driver, int n) {
    static const char* const kLetters[] = {"A", "B", "C", "D", "E", "F", "J", "K", "I", "H", "G"};
    const std::string letter = kLetters[n % std::size(kLetters)];
    const int level = 1 + n % 10;
    if (letter == "I" || letter == "H" || letter == "G") return driver.CreateConstZombie(letter, level);
    return driver.CreateRandomModelZombie(letter, level);
}

// An empty text when the battle runs; otherwise what is missing. The crowd's handles go
// to `crowd` when it is given.
inline std::string StartCrowdedBattle(eng::Engine& engine,
                                      std::vector<eng::Handle<ZombieBase>>* crowd = nullptr) {
    fen::RegisterGame();
    SaveDataCom record = SaveDataCom::GetDefaultSaveData();
    record.NowLevel = 25;
    // A gun fit for the level, so that no minimum-level warning pauses the battle.
    record.MaxGunLevel = 30;
    record.SelectGun = 30;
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
    for (int i = 0; i < 60; ++i) {
        ZombieBase* z = SpawnMixed(*driver, i);
        if (crowd) crowd->emplace_back(z);
    }
    engine.StepFrames(2);
    return "";
}

}  // namespace bench
