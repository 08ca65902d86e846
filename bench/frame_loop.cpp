// The frame loop and destroys under a crowd of objects, flat (every object a root) and
// deep (chains 25 objects deep). The counter "per_object" is the cost of one frame, or
// of one destroy pass, divided by the objects in it; "per_destroyed" the same for the
// objects a pass destroyed. Growth is linear when the counter stays flat from one row to
// the next; it rises once where the crowd outgrows the processor's caches (between
// 10,000 and 100,000 objects here) and the 300,000 row shows it flat again past them.
// Aim for the frame: under 100 ns an object on the desktop.
//
// Every object has one updating component; a quarter of them also carry a component
// that overrides no per-frame call and runs a per-frame routine, a timed one and a
// condition wait.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"

namespace {

constexpr int kDeep = 25;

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
    eng::Routine Watch() {
        co_await eng::WaitUntil([this] { return ticks < 0; });
    }
};

// `count` objects; `depth` 1 makes them all roots, otherwise chains of `depth`.
std::vector<eng::GameObject*> Populate(int count, int depth) {
    std::vector<eng::GameObject*> made;
    made.reserve(count);
    eng::GameObject* parent = nullptr;
    for (int i = 0; i < count; ++i) {
        if (i % depth == 0) parent = nullptr;
        auto* go = eng::GameObject::Create("obj", parent);
        go->AddComponent<Spinner>();
        if (i % 4 == 0) {
            auto* t = go->AddComponent<Ticker>();
            t->StartCoroutine(t->Tick(), "Tick");
            t->StartCoroutine(t->Blink(), "Blink");
            t->StartCoroutine(t->Watch(), "Watch");
        }
        made.push_back(go);
        parent = go;
    }
    return made;
}

void PerObject(benchmark::State& state, int count) {
    state.counters["per_object"] =
        benchmark::Counter(static_cast<double>(count),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_FrameLoop(benchmark::State& state) {
    eng::Log::SetQuiet(true);
    const int count = static_cast<int>(state.range(0));
    const int depth = static_cast<int>(state.range(1));
    eng::Engine engine;
    Populate(count, depth);
    engine.StepFrames(2);  // first-frame calls out of the way
    for (auto _ : state) engine.Step(1.0 / 60.0);
    PerObject(state, count);
    eng::Log::SetQuiet(false);
}

// Destroying every object at once (a wave cleared, a scene unloaded): in the deep rows
// each object is asked to go together with its ancestors, so the pass has to fold
// each request into the one of its root.
void BM_DestroyAll(benchmark::State& state) {
    eng::Log::SetQuiet(true);
    const int count = static_cast<int>(state.range(0));
    const int depth = static_cast<int>(state.range(1));
    eng::Engine engine;
    for (auto _ : state) {
        state.PauseTiming();
        auto made = Populate(count, depth);
        engine.Step(1.0 / 60.0);
        state.ResumeTiming();
        for (auto* go : made) eng::Object::Destroy(go);
        engine.Step(1.0 / 60.0);
    }
    PerObject(state, count);
    eng::Log::SetQuiet(false);
}

// Destroying a tenth of the objects while the rest stay (enemies dying in a crowd).
void BM_DestroySome(benchmark::State& state) {
    eng::Log::SetQuiet(true);
    const int count = static_cast<int>(state.range(0));
    const int depth = static_cast<int>(state.range(1));
    eng::Engine engine;
    auto made = Populate(count, depth);
    engine.Step(1.0 / 60.0);
    size_t next = 0;
    int destroyed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Once every root went, build the crowd again.
        if (next >= made.size()) {
            made = Populate(count, depth);
            engine.Step(1.0 / 60.0);
            next = 0;
        }
        state.ResumeTiming();
        // Whole chains (their roots), a tenth of the objects.
        int n = 0;
        for (; next < made.size() && n < count / 10; next += depth, n += depth)
            eng::Object::Destroy(made[next]);
        destroyed += n;
        engine.Step(1.0 / 60.0);
    }
    state.counters["per_destroyed"] =
        benchmark::Counter(static_cast<double>(destroyed) / state.iterations(),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    eng::Log::SetQuiet(false);
}

void Sizes(benchmark::internal::Benchmark* b) {
    for (int depth : {1, kDeep})
        for (int count : {1000, 10000, 30000, 100000, 300000}) b->Args({count, depth});
    b->ArgNames({"objects", "depth"});
}

BENCHMARK(BM_FrameLoop)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DestroyAll)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DestroySome)->Apply(Sizes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
