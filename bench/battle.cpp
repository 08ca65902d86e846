// The frame cost of a campaign battle, headless: the real battle scene with 60 live
// enemies (stand-in bodies walking to the defence line), physics, the HUD and the
// panels' parent. The goal is at most 2 % of the 16.7 ms frame budget.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "app/lib/App.h"
#include "battle/SpawnManager.h"
#include "battle/UIManager.h"
#include "enemies/ZombieBase.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "foundation/GameManager.h"
#include "foundation/PanelManager.h"
#include "foundation/SaveDataCom.h"

namespace {

void BM_BattleFrame(benchmark::State& state) {
    eng::Log::SetQuiet(true);
    eng::Engine engine;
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
    if (!driver || !ui) {
        state.SkipWithError("no battle scene");
        return;
    }
    ui->isDefense = true;  // the crowd strikes, the player stays alive
    driver->StopAllCoroutines();
    for (int i = 0; i < 60; ++i) driver->CreateZombie("A", 1 + i % 10);
    engine.StepFrames(2);
    int live = 0;
    for (auto _ : state) {
        engine.Step(1.0 / 60.0);
        live = static_cast<int>(eng::GameObject::FindObjectsOfType<ZombieBase>().size());
    }
    state.counters["enemies"] = live;
    SaveDataCom::ResetInstanceForTests();
}
BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    struct Reporter : benchmark::ConsoleReporter {
        void ReportRuns(const std::vector<Run>& runs) override {
            ConsoleReporter::ReportRuns(runs);
            for (auto& r : runs)
                std::printf("battle frame with 60 enemies: %.1f us (%.2f %% of 16.7 ms)\n",
                            r.GetAdjustedRealTime(), r.GetAdjustedRealTime() / 16667.0 * 100);
        }
    } reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
