// Time to build every table of the workbook from its compiled-in sheet: the eight
// shooter tables and the fourteen merge tables of all four variants (what a scene
// start costs with an empty resource cache), and the single scene-start loads.
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "foundation/GetAssetData.h"
#include "foundation/TableAssets.h"
#include "foundation/WorkbookCatalog.h"

namespace {

void AllTablesBothVariants(benchmark::State& state) {
    // The engine and the table registrations are set up before the timed loop, so their cost stays
    // out of the result.
    eng::Log::SetQuiet(true);
    eng::Engine engine;
    TableAssets::Install();
    for (auto _ : state) {
        // Without this, later iterations could be served from the cache and would no longer
        // measure a build.
        eng::Resources::ClearCache();
        auto* loader = eng::GameObject::Create("Data")->AddComponent<GetAssetData>();
        // No frame is stepped between adding the component and reading its pool, so the timing
        // covers what AddComponent does by itself.
        benchmark::DoNotOptimize(loader->gameLevelPool.get());
        for (const auto& suffix : sheets::MergeVariantSuffixes()) {
            // Each variant's tables go out of scope at the end of their pass, so freeing them is
            // timed as well.
            auto t = CompoundInterface::MergeTables::Load(suffix);
            benchmark::DoNotOptimize(t.bowsPool.get());
        }
        // Teardown is left out of the timing: the loader is destroyed and one frame stepped before
        // the next iteration creates its own.
        state.PauseTiming();
        eng::Object::Destroy(loader->gameObject());
        engine.StepFrames(1);
        state.ResumeTiming();
    }
    state.counters["sheets"] = static_cast<double>(sheets::WorkbookSheets().size() - 2);
}
BENCHMARK(AllTablesBothVariants)->Unit(benchmark::kMillisecond);

void ShooterTablesSceneStart(benchmark::State& state) {
    eng::Log::SetQuiet(true);
    eng::Engine engine;
    TableAssets::Install();
    for (auto _ : state) {
        eng::Resources::ClearCache();
        auto* loader = eng::GameObject::Create("Data")->AddComponent<GetAssetData>();
        benchmark::DoNotOptimize(loader->zombieTypePool.get());
        state.PauseTiming();
        eng::Object::Destroy(loader->gameObject());
        engine.StepFrames(1);
        state.ResumeTiming();
    }
}
BENCHMARK(ShooterTablesSceneStart)->Unit(benchmark::kMillisecond);

void MergeTablesOneVariant(benchmark::State& state) {
    eng::Log::SetQuiet(true);
    eng::Engine engine;
    TableAssets::Install();
    // Load returns its tables by value and no game object is created, so there is nothing to tear
    // down with the clock paused.
    for (auto _ : state) {
        eng::Resources::ClearCache();
        auto t = CompoundInterface::MergeTables::Load("AEN");
        benchmark::DoNotOptimize(t.bowsPool.get());
    }
}
BENCHMARK(MergeTablesOneVariant)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
