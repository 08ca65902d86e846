// The frame cost of a campaign battle, headless: the real battle scene with 60 live
// enemies of every ground kind and creature walking in, attacking at the defence line
// and dying as ragdolls (one killed and one new every 10 frames, so about two dozen
// bodies lie about at any time), with physics, animators, the HUD and the panels'
// parent. The goal is at most 2 % of the 16.7 ms frame budget; the report splits the
// frame into physics, animation and the game's logic (first-frame set-ups, updates,
// routines, late updates).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "battle/SpawnManager.h"
#include "bench/BattleSetup.h"
#include "enemies/ZombieBase.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/physics/Physics.h"
#include "foundation/SaveDataCom.h"

namespace {

using Clock = std::chrono::steady_clock;

// Time spent in each phase of the frame, read from hooks that run last in each phase.
struct PhaseClock {
    Clock::time_point last;
    double physics = 0, animation = 0, logic = 0;
    void Install(eng::Engine& e) {
        auto mark = [this](double* into) {
            return [this, into] {
                const Clock::time_point now = Clock::now();
                if (into) *into += std::chrono::duration<double, std::micro>(now - last).count();
                last = now;
            };
        };
        e.AddHook(eng::Phase::Clocks, mark(nullptr));
        e.AddHook(eng::Phase::Starts, mark(&logic));
        e.AddHook(eng::Phase::Physics, mark(&physics));
        e.AddHook(eng::Phase::Input, mark(nullptr));
        e.AddHook(eng::Phase::Update, mark(&logic));
        e.AddHook(eng::Phase::Routines, mark(&logic));
        e.AddHook(eng::Phase::Tweens, mark(nullptr));
        e.AddHook(eng::Phase::Animators, mark(&animation));
        e.AddHook(eng::Phase::LateUpdate, mark(&logic));
    }
};

void BM_BattleFrame(benchmark::State& state) {
    eng::Log::SetQuiet(true);
    eng::Engine engine;
    std::vector<eng::Handle<ZombieBase>> alive;
    if (std::string missing = bench::StartCrowdedBattle(engine, &alive); !missing.empty()) {
        state.SkipWithError(missing.c_str());
        return;
    }
    SpawnManager* driver = SpawnManager::instance();
    int made = static_cast<int>(alive.size());
    engine.StepFrames(60 * 20);  // the crowd walks in; the first reach the line
    PhaseClock phases;
    phases.Install(engine);
    int frame = 0, dead = 0;
    for (auto _ : state) {
        if (++frame % 10 == 0) {
            // The oldest still standing falls as a ragdoll; a new one takes its place.
            for (auto& h : alive)
                if (ZombieBase* z = h.get(); z && z->state != ZombieBase::ZombieState::Die) {
                    z->Info.m_hp = 0;
                    h = bench::SpawnMixed(*driver, made++);
                    break;
                }
        }
        engine.Step(1.0 / 60.0);
    }
    for (ZombieBase* z : eng::GameObject::FindObjectsOfType<ZombieBase>())
        if (z->state == ZombieBase::ZombieState::Die) ++dead;
    const double n = static_cast<double>(state.iterations());
    state.counters["enemies"] =
        static_cast<double>(eng::GameObject::FindObjectsOfType<ZombieBase>().size() - dead);
    state.counters["ragdolls"] = dead;
    const eng::PhysicsWorld::Stats bodies = eng::PhysicsWorld::Get().stats();
    state.counters["dynamic"] = bodies.dynamic;
    state.counters["awake"] = bodies.awake;
    state.counters["kinematic"] = bodies.kinematic;
    state.counters["pairs"] = bodies.pairs;
    state.counters["contacts"] = bodies.manifolds;
    state.counters["physics_us"] = phases.physics / n;
    state.counters["animation_us"] = phases.animation / n;
    state.counters["logic_us"] = phases.logic / n;
    SaveDataCom::ResetInstanceForTests();
}
BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMicrosecond)->Iterations(3000);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    struct Reporter : benchmark::ConsoleReporter {
        void ReportRuns(const std::vector<Run>& runs) override {
            ConsoleReporter::ReportRuns(runs);
            for (auto& r : runs) {
                const double t = r.GetAdjustedRealTime();
                auto share = [&](const char* k) {
                    auto it = r.counters.find(k);
                    return it == r.counters.end() ? 0.0 : double(it->second);
                };
                std::printf(
                    "battle frame with 60 enemies and %.0f ragdolls: %.1f us (%.2f %% of 16.7 ms); physics "
                    "%.1f us "
                    "(%.0f %%), animation %.1f us (%.0f %%), logic %.1f us (%.0f %%)\n",
                    share("ragdolls"), t, t / 16667.0 * 100, share("physics_us"),
                    share("physics_us") / t * 100, share("animation_us"), share("animation_us") / t * 100,
                    share("logic_us"), share("logic_us") / t * 100);
            }
        }
    } reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
