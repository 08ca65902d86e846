#pragma once
// Physics queries, contacts and the fixed step, over Bullet.
//
// The world steps in fixed steps of 0.02 s of scaled time during the physics phase
// (none at time scale 0, at most kMaxStepsPerFrame a frame). Each step: the
// FixedUpdate calls, then static and kinematic bodies take their transforms' poses,
// then the simulation, then dynamic bodies write their poses back, then contact and
// trigger begin/end calls from comparing this step's touching pairs with the last.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Rigidbody.h"

namespace eng {

class GameObject;
class Transform;

struct Ray {
    Vec3 origin{0, 0, 0};
    Vec3 direction{0, 0, 1};  // unit length
    Ray() = default;
    Ray(const Vec3& o, const Vec3& d) : origin(o), direction(math::Normalize(d)) {}
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

struct RaycastHit {
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 0};
    float distance = 0;
    Collider* collider = nullptr;  // valid within the frame it was returned
    // The collider's own object, and the object of the body it moves with.
    GameObject* gameObject() const { return collider ? collider->gameObject() : nullptr; }
    Rigidbody* rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
    Transform* transform() const;
};

struct ContactPoint {
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 0};
};

// What a component learns about the other side of a contact.
struct Collision {
    Collider* collider = nullptr;    // the other collider
    Rigidbody* rigidbody = nullptr;  // its body, may be null
    GameObject* gameObject = nullptr;
    Vec3 relativeVelocity{0, 0, 0};
    std::vector<ContactPoint> contacts;
    Transform* transform() const;
};

enum class QueryTriggers { Collide, Ignore };

class Physics {
public:
    static constexpr float kInfinity = 1e6f;

    static Vec3 gravity();
    static void set_gravity(const Vec3& g);

    static bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                        float maxDistance = kInfinity, uint32_t mask = LayerMask::DefaultRaycastLayers,
                        QueryTriggers t = QueryTriggers::Collide);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                        uint32_t mask = LayerMask::DefaultRaycastLayers,
                        QueryTriggers t = QueryTriggers::Collide) {
        return Raycast(ray.origin, ray.direction, hit, maxDistance, mask, t);
    }
    static bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                        uint32_t mask = LayerMask::DefaultRaycastLayers) {
        RaycastHit h;
        return Raycast(origin, direction, h, maxDistance, mask);
    }
    // Every hit along the ray, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction,
                                              float maxDistance = kInfinity,
                                              uint32_t mask = LayerMask::DefaultRaycastLayers,
                                              QueryTriggers t = QueryTriggers::Collide);
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity,
                                              uint32_t mask = LayerMask::DefaultRaycastLayers) {
        return RaycastAll(ray.origin, ray.direction, maxDistance, mask);
    }
    static bool Linecast(const Vec3& start, const Vec3& end, RaycastHit& hit,
                         uint32_t mask = LayerMask::DefaultRaycastLayers);
    static std::vector<Collider*> OverlapSphere(const Vec3& centre, float radius,
                                                uint32_t mask = LayerMask::Everything,
                                                QueryTriggers t = QueryTriggers::Collide);
    // The capsule between the centres of its two end spheres.
    static std::vector<Collider*> OverlapCapsule(const Vec3& a, const Vec3& b, float radius,
                                                 uint32_t mask = LayerMask::Everything,
                                                 QueryTriggers t = QueryTriggers::Collide);
    // Whether the shape overlaps anything: as the overlap is not empty, but it stops at the
    // first collider found.
    static bool CheckCapsule(const Vec3& a, const Vec3& b, float radius,
                             uint32_t mask = LayerMask::DefaultRaycastLayers,
                             QueryTriggers t = QueryTriggers::Collide);
    static bool CheckSphere(const Vec3& centre, float radius,
                            uint32_t mask = LayerMask::DefaultRaycastLayers);

    // The layer collision matrix (all pairs collide at first).
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);
    static void IgnoreCollision(Collider* a, Collider* b, bool ignore = true);

    // Runs n fixed steps now (tests, tools); the frame loop does this by itself.
    static void Simulate(int steps = 1);
    // Brings every static and kinematic body to its transform now.
    static void SyncTransforms();
};

class PhysicsWorld : public EngineService {
public:
    static constexpr int kMaxStepsPerFrame = 8;

    PhysicsWorld();
    ~PhysicsWorld() override;
    static PhysicsWorld& Get();
    static PhysicsWorld* TryGet();

    void Add(Collider* c);
    void Remove(Collider* c);
    void Add(Rigidbody* rb);
    void Remove(Rigidbody* rb);
    void OnRigidbodyChanged(Rigidbody* rb);
    void OnColliderChanged(Collider* c);

    // The physics phase of one frame.
    void FrameStep(double scaledDelta);
    void Step(float dt);
    // Brings static and kinematic bodies to their transforms (once a frame unless forced).
    void SyncAll(bool force);

    // What the world holds now, for benches and tools.
    struct Stats {
        int statics = 0, kinematic = 0, dynamic = 0, triggers = 0;
        int awake = 0;      // dynamic bodies that are not asleep
        int pairs = 0;      // body pairs whose boxes overlap and that may touch
        int manifolds = 0;  // body pairs with contact points
        int touching = 0;   // collider pairs touching after the last step
    };
    Stats stats() const;

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    // Syncs every body whose transforms moved and refits the boxes of all but the awake
    // dynamic ones; `boxes`: those too (between steps, for queries).
    void SyncBodies(bool boxes);

    std::unique_ptr<Impl> impl_;
    double accumulator_ = 0;
};

void InstallPhysics(Engine& engine);

}  // namespace eng
