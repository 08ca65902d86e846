// The battle's physics-and-animation frame as a fixed workload, and beside it bare
// Bullet doing the same bodies, contacts and rays: the floor the engine's physics is
// measured against.
//
// 60 enemies of six ragdoll muscles each (a rigid body and a collider per body part).
// Alive, the muscles are kinematic and follow the walk the animator drives and the pose
// hook draws; one enemy dies every ten frames and lies as dynamic bodies on the ground
// for 40 frames before it gets up again where it started, so four are falling or lying
// at any moment and every run of whole cycles does the same work. The animators get a
// float every frame, a bool while in reach and a trigger when shot, and fire step and
// hit events. The battle's 20 shot rays a frame hit the crowd and the floor.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/packages/Puppet.h"
#include "engine/physics/Physics.h"
#include "engine/scene3d/RenderSystem.h"

using namespace eng;

namespace {

constexpr int kEnemies = 60;
constexpr int kPeriod = 600;     // frames of one enemy's life and death
constexpr int kDeadFrames = 40;  // frames it lies as a ragdoll
constexpr int kRays = 20;
constexpr int kCycles = 2;  // timed frames = whole cycles, so the work never depends on run length
constexpr double kFrame = 1.0 / 60.0;
constexpr float kWalkSpeed = 0.5f;

// Where enemy i stands when it (re)spawns, and which frame of the cycle it dies on.
Vec3 SpawnPoint(int i) { return {(i % 10) * 1.5f - 6.75f, 0, 12.0f + (i / 10) * 2.0f}; }
int DeathFrame(int i) { return (i * (kPeriod / kEnemies) + kPeriod - kDeadFrames) % kPeriod; }
// Frames since enemy i last got up, at frame f of the run.
int LifeFrame(int i, int f) { return ((f - DeathFrame(i) - kDeadFrames) % kPeriod + kPeriod) % kPeriod; }

// The shot rays: a fan across the crowd at body and head height, from the player.
const Vec3 kEye{0, 1.5f, 0};
Vec3 RayDirection(int r) {
    float yaw = -0.6f + 1.2f * r / (kRays - 1);
    float pitch = (r % 2 ? -0.02f : -0.045f);
    return math::Normalize(Vec3(std::sin(yaw), pitch, std::cos(yaw)));
}
constexpr float kShotRange = 100;

// The game's standing figure: legs, body, head and arms, all under the root.
struct LimbShape {
    const char* name;
    const char* role;
    PrimitiveType shape;
    Vec3 position, scale, euler;
};
const LimbShape kLimbs[] = {
    {"LegL", "legL", PrimitiveType::Box, {-0.15f, 0.45f, 0}, {0.2f, 0.9f, 0.22f}, {0, 0, 0}},
    {"LegR", "legR", PrimitiveType::Box, {0.15f, 0.45f, 0}, {0.2f, 0.9f, 0.22f}, {0, 0, 0}},
    {"Body", "body", PrimitiveType::Box, {0, 1.25f, 0.015f}, {0.55f, 0.7f, 0.3f}, {6, 0, 0}},
    {"Head", "head", PrimitiveType::Sphere, {0, 1.82f, 0.036f}, {0.42f, 0.42f, 0.42f}, {0, 0, 0}},
    {"ArmL", "armL", PrimitiveType::Box, {-0.38f, 1.45f, 0.25f}, {0.16f, 0.16f, 0.6f}, {0, 0, 0}},
    {"ArmR", "armR", PrimitiveType::Box, {0.38f, 1.45f, 0.25f}, {0.16f, 0.16f, 0.6f}, {0, 0, 0}},
};
constexpr int kMuscles = 6;

// The walk the pose hook plays, for the bare-Bullet side: the same swing on the same parts.
void WalkPose(int part, float phase, Vec3& offset, Vec3& euler) {
    float s = std::sin(phase * 6.2831853f);
    offset = Vec3(0);
    euler = Vec3(0);
    std::string r = kLimbs[part].role;
    if (r == "legL" || r == "armR") euler.x = 25.0f * s;
    if (r == "legR" || r == "armL") euler.x = -25.0f * s;
    if (r == "body") offset.y = 0.03f * std::abs(s);
}

// ---- the engine's frame -----------------------------------------------------------

std::shared_ptr<AnimatorController> EnemyController() {
    auto c = std::make_shared<AnimatorController>("Enemy");
    c->Float("Speed", 1);
    c->Bool("Attack");
    c->Trigger("Hit");
    c->State("Walk", 1.2f, true).Motion("walk").Event(0.25f, "Step").Event(0.75f, "Step");
    c->State("Attack", 0.8f).Motion("attack").Event(0.4f, "HitPlayerEvent");
    c->State("Hit", 0.3f).Motion("hit");
    c->Transition("Walk", "Attack").When("Attack");
    c->Transition("Attack", "Walk").ExitTime(1);
    c->AnyState("Hit").When("Hit");
    c->Transition("Hit", "Walk").ExitTime(1);
    return c;
}

// One enemy's own per-frame work, as the battle's enemy does it: walk, drive the
// animator, die on cue and get up again.
struct Enemy : Component {
    int index = 0;
    int frame = 0;  // of the run, advanced by the bench
    int steps = 0, hits = 0;
    Animator* animator = nullptr;
    Puppet* puppet = nullptr;
    std::vector<Rigidbody*> muscles;

    void Awake() override {
        AnimationEvents::Register(this, "Step", [this](const AnimationEvent&) { ++steps; });
        AnimationEvents::Register(this, "HitPlayerEvent", [this](const AnimationEvent&) { ++hits; });
    }
    void Update() override {
        int life = LifeFrame(index, frame);
        bool dead = life >= kPeriod - kDeadFrames;
        if (dead) {
            if (puppet->state() != Puppet::State::Dead) {
                puppet->set_state(Puppet::State::Dead);
                animator->set_enabled(false);
            }
            return;
        }
        if (puppet->state() == Puppet::State::Dead || life == 0) GetUp();
        float t = static_cast<float>(life * kFrame);
        transform()->set_position(SpawnPoint(index) - Vec3(0, 0, kWalkSpeed * t));
        animator->SetFloat("Speed", 1.0f + 0.1f * std::sin(t));
        animator->SetBool("Attack", life % 240 > 200);
    }
    void GetUp() {
        puppet->set_state(Puppet::State::Alive);
        for (Rigidbody* rb : muscles) rb->set_isKinematic(true);
        animator->set_enabled(true);
    }
};

// The player's gun: 20 rays a frame, each hit told to the muscle it struck.
struct Shooter : Component {
    uint32_t mask = 0;
    long rays = 0, hits = 0;
    void Update() override {
        for (int r = 0; r < kRays; ++r) {
            RaycastHit hit;
            ++rays;
            if (!Physics::Raycast(kEye, RayDirection(r), hit, kShotRange, mask)) continue;
            ++hits;
            if (!hit.collider->gameObject()->CompareTag("Target") &&
                !hit.collider->gameObject()->CompareTag("HeadTarget"))
                continue;
            if (auto* relay = hit.collider->GetComponent<MuscleHit>())
                relay->Hit(0.1f, RayDirection(r) * 10.0f, hit.point);
            if (r % 5 == 0)
                if (auto* a = hit.collider->gameObject()->GetComponentInParent<Animator>())
                    a->SetTrigger("Hit");
        }
    }
};

std::vector<Enemy*> BuildCrowd() {
    auto ctrl = EnemyController();
    std::vector<ModelPart> parts;
    for (auto& p : kLimbs) {
        ModelPart m;
        m.name = p.name;
        m.shape = p.shape;
        m.position = p.position;
        m.euler = p.euler;
        m.scale = p.scale;
        m.role = p.role;
        parts.push_back(m);
    }
    // The eyes: drawn parts with no muscle.
    for (float x : {-0.09f, 0.09f}) {
        ModelPart eye;
        eye.name = x < 0 ? "EyeL" : "EyeR";
        eye.shape = PrimitiveType::Sphere;
        eye.position = {x, 1.87f, 0.23f};
        eye.scale = Vec3(0.07f);
        parts.push_back(eye);
    }
    std::vector<Enemy*> crowd;
    for (int i = 0; i < kEnemies; ++i) {
        GameObject* z = BuildCompositeModel("Zombie" + std::to_string(i), parts);
        z->set_tag("Zombie");
        z->set_layer(Layers::Charactor);
        z->transform()->set_position(SpawnPoint(i));
        auto* enemy = z->AddComponent<Enemy>();
        enemy->index = i;
        enemy->puppet = z->AddComponent<Puppet>();
        for (auto& p : kLimbs) {
            GameObject* part = z->Find(p.name);
            part->set_layer(Layers::Charactor);
            part->set_tag(p.shape == PrimitiveType::Sphere ? "HeadTarget" : "Target");
            auto* rb = part->AddComponent<Rigidbody>();
            rb->set_isKinematic(true);
            rb->set_mass(p.shape == PrimitiveType::Sphere ? 5.0f : 10.0f);
            if (p.shape == PrimitiveType::Sphere)
                part->AddComponent<SphereCollider>();
            else
                part->AddComponent<BoxCollider>();
            part->AddComponent<MuscleHit>();
            enemy->muscles.push_back(rb);
        }
        enemy->animator = z->AddComponent<Animator>();
        enemy->animator->set_runtimeAnimatorController(ctrl);
        crowd.push_back(enemy);
    }
    auto* floor = GameObject::Create("Floor");
    floor->set_layer(Layers::Floor);
    floor->transform()->set_position({0, -0.5f, 10});
    floor->AddComponent<BoxCollider>()->set_size({60, 1, 60});
    return crowd;
}

void EngineFrame(Engine& engine, std::vector<Enemy*>& crowd, int frame) {
    for (Enemy* e : crowd) e->frame = frame;
    engine.Step(kFrame);
    ApplyPoses();  // as the desktop backend does before it draws
}

void BM_EngineBattleFrame(benchmark::State& state) {
    Log::SetQuiet(true);
    Engine engine;
    auto crowd = BuildCrowd();
    auto* shooter = GameObject::Create("Player")->AddComponent<Shooter>();
    shooter->mask = LayerMask::GetMask({"Charactor", "floor"});
    int frame = 0;
    // One whole cycle first: every enemy has died and got up once.
    for (int i = 0; i < kPeriod; ++i) EngineFrame(engine, crowd, frame++);
    shooter->rays = shooter->hits = 0;
    long dead = 0;
    for (auto _ : state) {
        EngineFrame(engine, crowd, frame++);
        for (Enemy* e : crowd) dead += e->puppet->state() == Puppet::State::Dead;
    }
    long steps = 0, attacks = 0;
    for (Enemy* e : crowd) steps += e->steps, attacks += e->hits;
    const double frames = static_cast<double>(state.iterations());
    state.counters["ray_hits_per_frame"] = shooter->hits / frames;
    state.counters["dead_per_frame"] = dead / frames;
    state.counters["events_per_frame"] = (steps + attacks) / frames;
}
BENCHMARK(BM_EngineBattleFrame)->Unit(benchmark::kMicrosecond)->Iterations(kPeriod* kCycles)->Repetitions(3);

// ---- the floor: bare Bullet, same bodies, contacts and rays -----------------------

struct BareWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    struct Muscle {
        btRigidBody* body;
        int part;
    };
    std::vector<std::vector<Muscle>> enemies;
    std::vector<bool> dead;
    double accumulator = 0;
    int frame = 0;

    BareWorld() {
        world.setGravity({0, -9.81f, 0});
        auto floorShape = std::make_unique<btBoxShape>(btVector3(30, 0.5f, 30));
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, floorShape.get());
        auto floor = std::make_unique<btRigidBody>(info);
        floor->setWorldTransform(btTransform(btQuaternion::getIdentity(), {0, -0.5f, 10}));
        world.addRigidBody(floor.get());
        shapes.push_back(std::move(floorShape));
        bodies.push_back(std::move(floor));
        for (int i = 0; i < kEnemies; ++i) {
            std::vector<Muscle> muscles;
            for (int p = 0; p < kMuscles; ++p) {
                const LimbShape& limb = kLimbs[p];
                std::unique_ptr<btCollisionShape> shape;
                if (limb.shape == PrimitiveType::Sphere) {
                    shape = std::make_unique<btSphereShape>(0.5f * limb.scale.x);
                } else {
                    Vec3 h = limb.scale * 0.5f;
                    auto box = std::make_unique<btBoxShape>(btVector3(h.x, h.y, h.z));
                    box->setMargin(std::min(0.04f, std::min({h.x, h.y, h.z}) * 0.5f));
                    shape = std::move(box);
                }
                btRigidBody::btRigidBodyConstructionInfo bi(0, nullptr, shape.get());
                auto body = std::make_unique<btRigidBody>(bi);
                MakeKinematic(body.get());
                world.addRigidBody(body.get());
                muscles.push_back({body.get(), p});
                shapes.push_back(std::move(shape));
                bodies.push_back(std::move(body));
            }
            enemies.push_back(std::move(muscles));
        }
        dead.assign(kEnemies, false);
    }

    static void MakeKinematic(btRigidBody* b) {
        b->setMassProps(0, btVector3(0, 0, 0));
        b->setCollisionFlags(b->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        b->setLinearVelocity({0, 0, 0});
        b->setAngularVelocity({0, 0, 0});
        b->forceActivationState(DISABLE_DEACTIVATION);
    }
    void SetDynamic(btRigidBody* b, int part) {
        world.removeRigidBody(b);
        b->setCollisionFlags(b->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        float mass = kLimbs[part].shape == PrimitiveType::Sphere ? 5.0f : 10.0f;
        btVector3 inertia;
        b->getCollisionShape()->calculateLocalInertia(mass, inertia);
        b->setMassProps(mass, inertia);
        b->updateInertiaTensor();
        b->forceActivationState(ACTIVE_TAG);
        world.addRigidBody(b);
    }
    void SetKinematic(btRigidBody* b) {
        world.removeRigidBody(b);
        MakeKinematic(b);
        world.addRigidBody(b);
    }

    // The pose each live muscle follows: the walk on top of its rest pose.
    btTransform MusclePose(int enemy, int part, int life) const {
        float t = static_cast<float>(life * kFrame);
        Vec3 root = SpawnPoint(enemy) - Vec3(0, 0, kWalkSpeed * t);
        Vec3 offset, euler;
        WalkPose(part, std::fmod(t / 1.2f, 1.0f), offset, euler);
        Quat q = math::FromEuler(kLimbs[part].euler) * math::FromEuler(euler);
        Vec3 p = root + kLimbs[part].position + offset;
        return btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z));
    }

    int rayHits = 0;
    void Frame() {
        for (int i = 0; i < kEnemies; ++i) {
            bool nowDead = LifeFrame(i, frame) >= kPeriod - kDeadFrames;
            if (nowDead == dead[i]) continue;
            dead[i] = nowDead;
            for (auto& m : enemies[i]) {
                if (nowDead)
                    SetDynamic(m.body, m.part);
                else
                    SetKinematic(m.body);
            }
        }
        for (int r = 0; r < kRays; ++r) {
            Vec3 d = RayDirection(r) * kShotRange;
            btVector3 from(kEye.x, kEye.y, kEye.z), to(kEye.x + d.x, kEye.y + d.y, kEye.z + d.z);
            btCollisionWorld::ClosestRayResultCallback cb(from, to);
            // Bullet's own nearest-hit ray, as plain Bullet code casts it. (The engine asks for
            // the slower, exact GJK cast and makes up for it by testing fewer shapes.)
            world.rayTest(from, to, cb);
            if (!cb.hasHit()) continue;
            ++rayHits;
            auto* body = const_cast<btRigidBody*>(btRigidBody::upcast(cb.m_collisionObject));
            if (body && !body->isStaticOrKinematicObject()) {
                Vec3 f = RayDirection(r) * 10.0f;
                body->applyCentralForce({f.x, f.y, f.z});
            }
        }
        accumulator += kFrame;
        while (accumulator + 1e-9 >= 0.02) {
            accumulator -= 0.02;
            for (int i = 0; i < kEnemies; ++i) {
                if (dead[i]) continue;
                int life = LifeFrame(i, frame);
                for (auto& m : enemies[i]) m.body->setWorldTransform(MusclePose(i, m.part, life));
            }
            world.stepSimulation(0.02f, 0, 0.02f);
        }
        ++frame;
    }
};

void BM_BareBulletBattleFrame(benchmark::State& state) {
    BareWorld w;
    for (int i = 0; i < kPeriod; ++i) w.Frame();
    w.rayHits = 0;
    long manifolds = 0;
    for (auto _ : state) {
        w.Frame();
        for (int m = 0; m < w.dispatcher.getNumManifolds(); ++m)
            manifolds += w.dispatcher.getManifoldByIndexInternal(m)->getNumContacts() > 0;
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["ray_hits_per_frame"] = w.rayHits / frames;
    state.counters["touching_pairs_per_frame"] = manifolds / frames;
}
BENCHMARK(BM_BareBulletBattleFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kPeriod* kCycles)
    ->Repetitions(3);

// Prints the console table, then one summary from the medians of the repetitions:
// each side's frame, the engine's share of the frame budget and its ratio to the floor.
// CPU time, so that a busy machine's waits do not count as work.
struct Reporter : benchmark::ConsoleReporter {
    std::map<std::string, double> medianUs;
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (auto& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                medianUs[r.run_name.function_name] = r.GetAdjustedCPUTime();
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        auto engine = medianUs.find("BM_EngineBattleFrame");
        auto floor = medianUs.find("BM_BareBulletBattleFrame");
        if (engine != medianUs.end())
            std::printf("engine frame (60 enemies, 20 rays), median CPU: %.1f us = %.2f %% of 16.7 ms\n",
                        engine->second, engine->second / 16667.0 * 100);
        if (floor != medianUs.end())
            std::printf("bare Bullet floor, same bodies and rays, median CPU: %.1f us\n", floor->second);
        if (engine != medianUs.end() && floor != medianUs.end() && floor->second > 0)
            std::printf("engine / floor: %.2f\n", engine->second / floor->second);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
