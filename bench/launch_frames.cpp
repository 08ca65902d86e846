// The launch as a player meets it: the loading scene's counter climbs to 100 %, then the
// merge screen opens. Each iteration is one whole launch on a fresh engine and a fresh
// picture cache (a first start). Counters, in milliseconds of one frame:
//   after_100_max   the longest frame once the counter has reached 100 % (goal: under
//                   the 16.7 ms of a 60 Hz frame)
//   first_merge     the longest of the merge screen's first three frames
//   loading_max     the longest frame while the counter climbs
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include "content/Content.h"
#include "engine/core/App.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "foundation/LoadManager.h"

namespace {

using Clock = std::chrono::steady_clock;

double StepMs(eng::Engine& engine) {
    const auto t0 = Clock::now();
    engine.Step(1.0 / 60.0);
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

void BM_LaunchToMergeScreen(benchmark::State& state) {
    eng::Log::SetQuiet(true);
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("fen_bench_launch_" + std::to_string(getpid()));
    fen::content::RegisterAll();
    double after100 = 0, firstMerge = 0, loading = 0;
    for (auto _ : state) {
        std::filesystem::remove_all(dir);
        eng::Application::SetPersistentDataPath(dir.string());
        eng::Resources::ClearCache();
        eng::EngineOptions options;
        options.launchFocus = true;
        eng::Engine engine(options);
        eng::SceneManager::LoadScene("start");
        bool reached = false;
        int mergeFrames = 0;
        for (int frame = 0; frame < 2000 && mergeFrames < 120; ++frame) {
            const bool inMerge = eng::SceneManager::ActiveSceneName() == LoadManager::kMergeScene;
            const double ms = StepMs(engine);
            if (inMerge || reached) {
                after100 = std::max(after100, ms);
                if (eng::SceneManager::ActiveSceneName() == LoadManager::kMergeScene && mergeFrames++ < 3)
                    firstMerge = std::max(firstMerge, ms);
            } else {
                loading = std::max(loading, ms);
            }
            if (auto* loader = eng::GameObject::FindObjectOfType<LoadManager>();
                loader && loader->nowProcess >= 100)
                reached = true;
        }
        if (mergeFrames == 0) state.SkipWithError("the merge screen never opened");
    }
    std::filesystem::remove_all(dir);
    state.counters["after_100_max"] = after100;
    state.counters["first_merge"] = firstMerge;
    state.counters["loading_max"] = loading;
    eng::Log::SetQuiet(false);
}
BENCHMARK(BM_LaunchToMergeScreen)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
