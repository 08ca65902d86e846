// The frame cost of a campaign battle, headless: the real battle scene with 60 live
// enemies walking to the defence line, physics, the HUD and the panels' parent. The goal is at most 2 % of
// the 16.7 ms frame budget.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/BattleSetup.h"
#include "enemies/ZombieBase.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "foundation/SaveDataCom.h"

namespace {

void BM_BattleFrame(benchmark::State& state) {
    eng::Log::SetQuiet(true);
    eng::Engine engine;
    if (std::string missing = bench::StartCrowdedBattle(engine); !missing.empty()) {
        state.SkipWithError(missing.c_str());
        return;
    }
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
