// The frame loop with many updating components and running routines. The counter
// "per_component" is the cost of one frame divided by the components in it (aim: under
// 100 ns on the desktop).
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"

namespace {

struct Spinner : eng::Component {
    float angle = 0;
    void Update() override { angle += 90.0f * eng::Time::deltaTime(); }
};

struct Ticker : eng::Component {
    int ticks = 0;
    eng::Routine Tick() {
        for (;;) {
            ++ticks;
            co_await eng::NextFrame();
        }
    }
    eng::Routine Blink() {
        for (;;) co_await eng::WaitForSeconds(0.25f);
    }
};

// `components` updating components, a quarter of them with a per-frame routine and a
// timed one as well.
void BM_FrameLoop(benchmark::State& state) {
    eng::Log::SetQuiet(true);
    const int components = static_cast<int>(state.range(0));
    eng::Engine engine;
    for (int i = 0; i < components; ++i) {
        auto* go = eng::GameObject::Create("obj");
        go->AddComponent<Spinner>();
        if (i % 4 == 0) {
            auto* t = go->AddComponent<Ticker>();
            t->StartCoroutine(t->Tick(), "Tick");
            t->StartCoroutine(t->Blink(), "Blink");
        }
    }
    engine.StepFrames(2);  // first-frame calls out of the way
    for (auto _ : state) engine.Step(1.0 / 60.0);
    state.counters["per_component"] =
        benchmark::Counter(static_cast<double>(components),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    eng::Log::SetQuiet(false);
}
BENCHMARK(BM_FrameLoop)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Destroying many objects at once (a scene unload) while a quarter of them run
// routines: each destroy stops its owner's routines, which must not cost a pass over
// every routine in the game.
void BM_DestroyMany(benchmark::State& state) {
    eng::Log::SetQuiet(true);
    const int components = static_cast<int>(state.range(0));
    eng::Engine engine;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<eng::GameObject*> made;
        for (int i = 0; i < components; ++i) {
            auto* go = eng::GameObject::Create("obj");
            go->AddComponent<Spinner>();
            if (i % 4 == 0) {
                auto* t = go->AddComponent<Ticker>();
                t->StartCoroutine(t->Tick(), "Tick");
                t->StartCoroutine(t->Blink(), "Blink");
            }
            made.push_back(go);
        }
        engine.Step(1.0 / 60.0);
        state.ResumeTiming();
        for (auto* go : made) eng::Object::Destroy(go);
        engine.Step(1.0 / 60.0);
    }
    state.counters["per_component"] =
        benchmark::Counter(static_cast<double>(components),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    eng::Log::SetQuiet(false);
}
BENCHMARK(BM_DestroyMany)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
