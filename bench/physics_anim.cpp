// One battle-sized frame of physics and animation: 60 kinematic enemies of five
// colliders each, walking (animator plus posed parts), 20 ray casts a frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/scene3d/RenderSystem.h"

using namespace eng;

namespace {
std::shared_ptr<AnimatorController> WalkController() {
    auto c = std::make_shared<AnimatorController>("Walk");
    c->Bool("Attack");
    c->State("Walk", 1.2f, true).Motion("walk").Event(0.5f, "Step");
    c->State("Attack", 0.8f).Motion("attack").Event(0.4f, "HitPlayerEvent");
    c->Transition("Walk", "Attack").When("Attack");
    c->Transition("Attack", "Walk").ExitTime(1);
    return c;
}

struct Walker : Component {
    int hits = 0;
    void Awake() override {
        AnimationEvents::Register(this, "Step", [](const AnimationEvent&) {});
        AnimationEvents::Register(this, "HitPlayerEvent", [this](const AnimationEvent&) { ++hits; });
    }
    void Update() override { transform()->Translate({0, 0, -0.5f * Time::deltaTime()}); }
};

void BuildCrowd() {
    auto ctrl = WalkController();
    const std::vector<ModelPart> parts = {
        {"Body", "", PrimitiveType::Box, {0, 1.1f, 0}, {}, {0.6f, 0.8f, 0.3f}, Color::White(), "body"},
        {"Head",
         "Body",
         PrimitiveType::Sphere,
         {0, 0.65f, 0},
         {},
         {0.45f, 0.45f, 0.45f},
         Color::White(),
         "head"},
        {"LegL",
         "",
         PrimitiveType::Capsule,
         {-0.18f, 0.4f, 0},
         {},
         {0.2f, 0.4f, 0.2f},
         Color::White(),
         "legL"},
        {"LegR",
         "",
         PrimitiveType::Capsule,
         {0.18f, 0.4f, 0},
         {},
         {0.2f, 0.4f, 0.2f},
         Color::White(),
         "legR"},
        {"ArmR",
         "Body",
         PrimitiveType::Capsule,
         {0.4f, 0.1f, 0},
         {},
         {0.15f, 0.35f, 0.15f},
         Color::White(),
         "armR"},
    };
    for (int i = 0; i < 60; ++i) {
        GameObject* z = BuildCompositeModel("Zombie" + std::to_string(i), parts);
        z->set_tag("Zombie");
        z->set_layer(Layers::Charactor);
        z->transform()->set_position({(i % 10) * 1.5f - 7.0f, 0, 10.0f + (i / 10) * 2.0f});
        z->AddComponent<Rigidbody>()->set_isKinematic(true);
        for (const char* n : {"Body", "Body/Head", "LegL", "LegR", "Body/ArmR"}) {
            GameObject* p = z->Find(n);
            p->set_layer(Layers::Charactor);
            p->set_tag(std::string(n) == "Body/Head" ? "HeadTarget" : "Target");
            if (std::string(n) == "Body/Head")
                p->AddComponent<SphereCollider>();
            else if (std::string(n) == "Body")
                p->AddComponent<BoxCollider>();
            else
                p->AddComponent<CapsuleCollider>();
        }
        z->AddComponent<Walker>();
        auto* a = z->AddComponent<Animator>();
        a->set_runtimeAnimatorController(ctrl);
    }
    auto* floor = GameObject::Create("Floor");
    floor->set_layer(Layers::Floor);
    floor->transform()->set_position({0, -0.5f, 10});
    floor->AddComponent<BoxCollider>()->set_size({40, 1, 40});
}

void BM_PhysicsAnimationFrame(benchmark::State& state) {
    Log::SetQuiet(true);
    Engine engine;
    BuildCrowd();
    engine.StepFrames(2);
    const uint32_t mask = LayerMask::GetMask({"Charactor", "floor"});
    int frame = 0, hits = 0;
    for (auto _ : state) {
        engine.Step(1.0 / 60.0);
        ApplyPoses();
        for (int r = 0; r < 20; ++r) {
            RaycastHit hit;
            Vec3 dir(std::sin(r * 0.07f - 0.7f) * 0.5f, 0.02f * (r % 5), 1);
            if (Physics::Raycast({0, 1.2f, 0}, dir, hit, 100, mask)) ++hits;
        }
        ++frame;
    }
    state.counters["ray_hits_per_frame"] = frame ? static_cast<double>(hits) / frame : 0;
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PhysicsAnimationFrame)->Unit(benchmark::kMicrosecond);
}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    struct Reporter : benchmark::ConsoleReporter {
        void ReportRuns(const std::vector<Run>& runs) override {
            ConsoleReporter::ReportRuns(runs);
            for (auto& r : runs)
                std::printf("cost per frame (60 bodies x 5 colliders, 20 rays): %.1f us\n",
                            r.GetAdjustedRealTime());
        }
    } reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
