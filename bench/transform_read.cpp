// World poses read at the bottom of chains of 1 to 25 parents: with nothing moved the
// read costs the same at any depth; after a move at the top it pays for the chain once.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

using namespace eng;

namespace {

Transform* Chain(int depth, std::vector<Transform*>& all) {
    GameObject* go = GameObject::Create("0");
    all.push_back(go->transform());
    for (int i = 1; i < depth; ++i) {
        go = GameObject::Create(std::to_string(i), go);
        go->transform()->set_localPosition({0, 1, 0});
        go->transform()->set_localEulerAngles({0, 10, 0});
        all.push_back(go->transform());
    }
    return go->transform();
}

void BM_WorldPositionRead(benchmark::State& state) {
    Log::SetQuiet(true);
    Engine engine;
    std::vector<Transform*> all;
    Transform* leaf = Chain(static_cast<int>(state.range(0)), all);
    for (auto _ : state) benchmark::DoNotOptimize(leaf->position());
}
BENCHMARK(BM_WorldPositionRead)->Arg(1)->Arg(5)->Arg(25);

// The root moves before every read: the whole chain is stale each time.
void BM_WorldPositionReadAfterRootMoved(benchmark::State& state) {
    Log::SetQuiet(true);
    Engine engine;
    std::vector<Transform*> all;
    Transform* leaf = Chain(static_cast<int>(state.range(0)), all);
    float x = 0;
    for (auto _ : state) {
        all.front()->set_localPosition({x += 0.001f, 0, 0});
        benchmark::DoNotOptimize(leaf->position());
    }
}
BENCHMARK(BM_WorldPositionReadAfterRootMoved)->Arg(1)->Arg(5)->Arg(25);

}  // namespace

BENCHMARK_MAIN();
