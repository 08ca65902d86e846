#include "engine/physics/Physics.h"

#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/Mesh.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysBody.h"

namespace eng {
namespace {
PhysicsWorld* g_physics = nullptr;

PhysBody* BodyOf(const btCollisionObject* o) {
    return o ? static_cast<PhysBody*>(o->getUserPointer()) : nullptr;
}

bool LayerIn(uint32_t mask, int layer) { return layer >= 0 && layer < 32 && (mask & (1u << layer)) != 0; }

// Whether any collider of the body can pass a query's layer mask and trigger rule: a body
// with none is not tested at all, as its hits would only be dropped.
bool MayReport(const PhysBody* b, uint32_t mask, bool triggers) {
    for (const Collider* c : b->parts)
        if (LayerIn(mask, c->gameObject()->layer()) && (triggers || !c->isTrigger())) return true;
    return false;
}

Rigidbody* NearestRigidbody(GameObject* go) {
    for (GameObject* g = go; g; g = g->parent())
        if (auto* rb = g->GetComponent<Rigidbody>())
            if (rb->body_) return rb;
    return nullptr;
}

// A triangle-mesh shape that owns its triangles.
class OwnedTriangleShape : public btBvhTriangleMeshShape {
public:
    explicit OwnedTriangleShape(std::unique_ptr<btTriangleMesh> m)
        : btBvhTriangleMeshShape(m.get(), true), mesh_(std::move(m)) {}

private:
    std::unique_ptr<btTriangleMesh> mesh_;
};

std::unique_ptr<btCollisionShape> MakeMeshShape(MeshCollider* mc, const Vec3& scale, bool dynamic) {
    auto mesh = mc->sharedMesh();
    if (!mesh || mesh->vertices.empty()) return std::make_unique<btEmptyShape>();
    if (mc->convex() || dynamic) {
        auto hull = std::make_unique<btConvexHullShape>();
        for (auto& v : mesh->vertices) hull->addPoint(ToBt(v * scale), false);
        hull->recalcLocalAabb();
        return hull;
    }
    auto tris = std::make_unique<btTriangleMesh>();
    const auto& vs = mesh->vertices;
    const int n = static_cast<int>(vs.size());
    for (size_t i = 0; i + 2 < mesh->triangles.size(); i += 3) {
        int a = mesh->triangles[i], b = mesh->triangles[i + 1], c = mesh->triangles[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
        tris->addTriangle(ToBt(vs[a] * scale), ToBt(vs[b] * scale), ToBt(vs[c] * scale), false);
    }
    if (tris->getNumTriangles() == 0) return std::make_unique<btEmptyShape>();
    return std::make_unique<OwnedTriangleShape>(std::move(tris));
}

std::unique_ptr<btCollisionShape> MakeShape(Collider* c, const Vec3& scaleIn, bool dynamic) {
    if (auto* mc = dynamic_cast<MeshCollider*>(c)) return MakeMeshShape(mc, scaleIn, dynamic);
    Vec3 s = glm::abs(scaleIn);
    constexpr float kMin = 1e-3f;
    if (auto* box = dynamic_cast<BoxCollider*>(c)) {
        Vec3 h = glm::max(glm::abs(box->size()) * s * 0.5f, Vec3(kMin));
        auto shape = std::make_unique<btBoxShape>(ToBt(h));
        shape->setMargin(std::min(0.04f, std::min({h.x, h.y, h.z}) * 0.5f));
        return shape;
    }
    if (auto* sp = dynamic_cast<SphereCollider*>(c))
        return std::make_unique<btSphereShape>(
            std::max(kMin, std::abs(sp->radius()) * std::max({s.x, s.y, s.z})));
    if (auto* cap = dynamic_cast<CapsuleCollider*>(c)) {
        int d = cap->direction();
        float axisScale = s[d];
        float otherScale = std::max(s[(d + 1) % 3], s[(d + 2) % 3]);
        float r = std::max(kMin, std::abs(cap->radius()) * otherScale);
        float h = std::max(cap->height() * axisScale, 2 * r);
        float cyl = h - 2 * r;
        if (d == 0) return std::make_unique<btCapsuleShapeX>(r, cyl);
        if (d == 2) return std::make_unique<btCapsuleShapeZ>(r, cyl);
        return std::make_unique<btCapsuleShape>(r, cyl);
    }
    return std::make_unique<btSphereShape>(kMin);
}

Vec3 CenterOf(Collider* c) {
    if (auto* box = dynamic_cast<BoxCollider*>(c)) return box->center();
    if (auto* sp = dynamic_cast<SphereCollider*>(c)) return sp->center();
    if (auto* cap = dynamic_cast<CapsuleCollider*>(c)) return cap->center();
    return Vec3(0);
}

bool PoseEqual(const Vec3& a, const Quat& qa, const Vec3& b, const Quat& qb) {
    return math::Approximately(a, b) && std::abs(glm::dot(qa, qb)) > 1.0f - 1e-7f;
}

// A kinematic body or trigger keeps a box this much larger than itself on every side, so
// that a limb the animation moves a little each step leaves it (and costs a broadphase
// move and a new pair search) only every few steps.
constexpr float kLooseBox = 0.15f;

// A dynamic body falls asleep once it has moved slower than kSleepSpeed (m/s) and turned
// slower than kSleepSpin (rad/s) for kSleepAfter seconds: a settled body costs nothing
// until something touches or moves it. Slow enough that nothing visibly moving stops.
constexpr float kSleepAfter = 0.4f, kSleepSpeed = 0.1f, kSleepSpin = 0.2f;

// Whether two bodies need contacts at all: a trigger needs a body with a Rigidbody on
// one side; a solid contact needs a simulated side.
bool PairWanted(const PhysBody* a, const PhysBody* b, const uint32_t* matrix) {
    if (!a || !b || a == b) return false;
    if (a->parts.empty() || b->parts.empty()) return false;
    if (a->rigid && a->rigid == b->rigid && (a->kind == BodyKind::Trigger || b->kind == BodyKind::Trigger))
        return false;  // a body's own trigger does not touch the body
    if (!(matrix[a->layer & 31] & (1u << (b->layer & 31)))) return false;
    bool trigger = a->kind == BodyKind::Trigger || b->kind == BodyKind::Trigger;
    if (trigger) return a->rigid || b->rigid;
    return a->simulated() || b->simulated();
}
}  // namespace

struct PhysicsWorld::Impl {
    struct Filter : btOverlapFilterCallback {
        Impl* impl = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
            auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
            return impl->Wanted(BodyOf(o0), BodyOf(o1));
        }
    };
    struct Dispatcher : btCollisionDispatcher {
        Impl* impl = nullptr;
        using btCollisionDispatcher::btCollisionDispatcher;
        bool needsCollision(const btCollisionObject* o0, const btCollisionObject* o1) override {
            // Two sleepers (a settled body on the static floor) keep the contact they had.
            if (!o0->isActive() && !o1->isActive()) return false;
            return impl->Wanted(BodyOf(o0), BodyOf(o1));
        }
    };

    // Bullet's step refits the box of every active body and derives the velocity of every
    // kinematic one from its motion. Here the step does that only for what can have
    // changed: it refits the awake dynamic bodies (it moves them), while the sync refits
    // the static and kinematic ones it moves; only the kinematic bodies that moved since
    // the last step, or during it, get their velocities again (an unmoved one keeps what
    // the same sum gave last time).
    struct StepWorld : btDiscreteDynamicsWorld {
        Impl* impl = nullptr;
        using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
        void updateAabbs() override {
            for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
                btRigidBody* o = m_nonStaticRigidBodies[i];
                if (o->isActive() && !o->isKinematicObject()) updateSingleAabb(o);
            }
        }
        void saveKinematicState(btScalar dt) override { impl->SaveKinematicVelocities(dt); }
    };

    btDefaultCollisionConfiguration config;
    Dispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    std::unique_ptr<StepWorld> world;
    // Kinematic bodies that nothing in the world can touch (Idle) wait here, out of the
    // simulation: they follow their transforms and answer queries as before, but moving
    // them costs no pair search and the step does not walk them. Its broadphase never
    // looks for pairs.
    btCollisionDispatcher queryDispatcher{&config};
    btDbvtBroadphase queryBroadphase;
    std::unique_ptr<btCollisionWorld> queryWorld;
    // The layers of the dynamic bodies and triggers, as the last sync found them: what a
    // kinematic body may touch (all layers until the first sync).
    uint32_t partnerLayers = ~0u;
    Filter filter;
    std::vector<std::unique_ptr<PhysBody>> bodies;
    std::vector<Handle<Collider>> orphans;  // colliders whose body went away with its Rigidbody
    uint32_t matrix[32];
    std::set<std::pair<uint64_t, uint64_t>> ignoredPairs;
    Vec3 gravity{0, -9.81f, 0};
    uint64_t syncedFrame = ~0ull;
    // Kinematic bodies and triggers whose velocities the next step derives, and the last
    // step's time.
    std::vector<PhysBody*> velocityList;
    btScalar stepTime = 0;

    using Key = std::pair<uint64_t, uint64_t>;  // the colliders' ids, lower first
    struct Pair {
        Key key{0, 0};
        Handle<Collider> a, b;
        bool trigger = false;
        bool fresh = false;  // this step: began now; last step's: still touching
        uint32_t order = 0;  // this step: when it was met
        Vec3 point{0}, normal{0};
        Vec3 relativeVelocity{0};
    };
    // The pairs touching after the last step, sorted by key. `began` and `merged` are the
    // step's work lists, kept between steps for their storage.
    std::vector<Pair> touching, began, merged;

    Pair* Touching(const Key& key) {
        auto it = std::lower_bound(touching.begin(), touching.end(), key,
                                   [](const Pair& p, const Key& k) { return p.key < k; });
        return it != touching.end() && it->key == key ? &*it : nullptr;
    }

    Impl() {
        for (auto& m : matrix) m = 0xFFFFFFFFu;
        filter.impl = this;
        dispatcher.impl = this;
        world = std::make_unique<StepWorld>(&dispatcher, &broadphase, &solver, &config);
        world->impl = this;
        world->getPairCache()->setOverlapFilterCallback(&filter);
        // Bullet refits the boxes of awake bodies in each step; the sync refits the
        // sleeping and static ones it moves (Refit).
        world->setForceUpdateAllAabbs(false);
        gDeactivationTime = kSleepAfter;
        world->setGravity(ToBt(gravity));
        queryBroadphase.m_deferedcollide = true;
        queryWorld = std::make_unique<btCollisionWorld>(&queryDispatcher, &queryBroadphase, &config);
    }
    ~Impl() {
        for (auto& b : bodies) {
            RemoveFromWorld(b.get());
            for (Collider* c : b->parts) c->body_ = nullptr, c->part_ = -1;
            if (b->rigid && b->rigid->body_ == b.get()) b->rigid->body_ = nullptr;
        }
        bodies.clear();
        world.reset();
    }

    bool Wanted(const PhysBody* a, const PhysBody* b) const {
        if (!PairWanted(a, b, matrix)) return false;
        if (!ignoredPairs.empty() && a->parts.size() == 1 && b->parts.size() == 1) {
            uint64_t x = a->parts[0]->InstanceId(), y = b->parts[0]->InstanceId();
            if (ignoredPairs.count({std::min(x, y), std::max(x, y)})) return false;
        }
        return true;
    }

    PhysBody* NewBody(BodyKind kind, GameObject* root, Rigidbody* rigid) {
        auto b = std::make_unique<PhysBody>();
        b->kind = kind;
        b->root = root;
        b->rigid = rigid;
        b->compound = std::make_unique<btCompoundShape>();
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, b->compound.get());
        b->obj = std::make_unique<btRigidBody>(info);
        b->obj->setUserPointer(b.get());
        PhysBody* raw = b.get();
        bodies.push_back(std::move(b));
        return raw;
    }

    void DeleteBody(PhysBody* b) {
        RemoveFromWorld(b);
        if (b->velocityListed) std::erase(velocityList, b);
        bodies.erase(std::remove_if(bodies.begin(), bodies.end(), [b](auto& p) { return p.get() == b; }),
                     bodies.end());
    }

    // The body's pose: its root object's world position and rotation.
    void RootPose(PhysBody* b, Vec3& pos, Quat& rot) {
        Transform* t = b->root ? b->root->transform() : nullptr;
        pos = t ? t->position() : Vec3(0);
        rot = t ? t->rotation() : Quat(1, 0, 0, 0);
    }

    btTransform PartLocal(PhysBody* b, Collider* c, const Vec3& rootPos, const Quat& rootRot) {
        Transform* t = c->transform();
        Quat inv = glm::inverse(rootRot);
        Vec3 origin = inv * (t->TransformPoint(CenterOf(c)) - rootPos);
        Quat rot = glm::normalize(inv * t->rotation());
        (void)b;
        return btTransform(ToBt(rot), ToBt(origin));
    }

    void ApplyKind(PhysBody* b) {
        btRigidBody* o = b->obj.get();
        int flags = o->getCollisionFlags() &
                    ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                      btCollisionObject::CF_NO_CONTACT_RESPONSE);
        Rigidbody* rb = b->rigid;
        if (b->kind == BodyKind::Dynamic) {
            float mass = std::max(rb ? rb->mass() : 1.0f, 1e-4f);
            btVector3 inertia(0, 0, 0);
            b->compound->calculateLocalInertia(mass, inertia);
            if (!(inertia.x() > 0) || !(inertia.y() > 0) || !(inertia.z() > 0))
                inertia = btVector3(mass, mass, mass) * 0.1f;
            o->setCollisionFlags(flags);
            o->setMassProps(mass, inertia);
            o->setFlags(o->getFlags() | BT_DISABLE_WORLD_GRAVITY);
            o->setGravity(rb && rb->useGravity() ? ToBt(gravity) : btVector3(0, 0, 0));
            o->setDamping(rb ? rb->drag() / (1 + rb->drag()) : 0,
                          rb ? rb->angularDrag() / (1 + rb->angularDrag()) : 0);
            uint32_t c = rb ? rb->constraints() : 0;
            o->setLinearFactor(btVector3(c & FreezePositionX ? 0 : 1, c & FreezePositionY ? 0 : 1,
                                         c & FreezePositionZ ? 0 : 1));
            o->setAngularFactor(btVector3(c & FreezeRotationX ? 0 : 1, c & FreezeRotationY ? 0 : 1,
                                          c & FreezeRotationZ ? 0 : 1));
            o->forceActivationState(ACTIVE_TAG);
            o->setDeactivationTime(0);
            o->setSleepingThresholds(kSleepSpeed, kSleepSpin);
        } else {
            int extra = b->kind == BodyKind::Static ? btCollisionObject::CF_STATIC_OBJECT
                                                    : btCollisionObject::CF_KINEMATIC_OBJECT;
            if (b->kind == BodyKind::Trigger) extra |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
            o->setCollisionFlags(flags | extra);
            o->setMassProps(0, btVector3(0, 0, 0));
            o->setLinearVelocity(btVector3(0, 0, 0));
            o->setAngularVelocity(btVector3(0, 0, 0));
            o->forceActivationState(b->kind == BodyKind::Static ? ACTIVE_TAG : DISABLE_DEACTIVATION);
            if (b->kind != BodyKind::Static) ListVelocity(b, 1);
        }
        o->updateInertiaTensor();
    }

    // The next `steps` steps derive the body's velocity from its motion.
    void ListVelocity(PhysBody* b, int steps) {
        b->velocitySteps = std::max(b->velocitySteps, steps);
        if (b->velocityListed) return;
        b->velocityListed = true;
        velocityList.push_back(b);
    }

    // What Bullet's step does for every kinematic body, for those on the list: the velocity
    // from the pose at the last step to the pose now. A body stays one more step after it
    // last moved, for the velocity of standing still. One beside the simulation only moves
    // its step poses along.
    void SaveKinematicVelocities(btScalar dt) {
        if (dt == 0) return;
        stepTime = dt;
        size_t kept = 0;
        for (PhysBody* b : velocityList) {
            btRigidBody* o = b->obj.get();
            if (b->inWorld && b->queryOnly) {
                b->stepBefore = o->getInterpolationWorldTransform();
                o->setInterpolationWorldTransform(o->getWorldTransform());
            } else if (b->inWorld && o->isKinematicObject() && o->getActivationState() != ISLAND_SLEEPING) {
                o->saveKinematicState(dt);
            }
            if (--b->velocitySteps > 0) {
                velocityList[kept++] = b;
            } else {
                b->velocitySteps = 0;
                b->velocityListed = false;
            }
        }
        velocityList.resize(kept);
    }

    // A kinematic body touches only dynamic bodies and triggers, and only on the layers
    // its own may collide with: with none of them about, it needs no place in the
    // simulation.
    bool Idle(const PhysBody* b) const {
        return b->kind == BodyKind::Kinematic && (matrix[b->layer & 31] & partnerLayers) == 0;
    }
    static bool Partner(const PhysBody* b) {
        return (b->kind == BodyKind::Dynamic || b->kind == BodyKind::Trigger) && b->inWorld &&
               !b->parts.empty();
    }

    btCollisionWorld& WorldOf(const PhysBody* b) { return b->queryOnly ? *queryWorld : *world; }

    void RemoveFromWorld(PhysBody* b) {
        if (!b->inWorld) return;
        if (b->queryOnly)
            queryWorld->removeCollisionObject(b->obj.get());
        else
            world->removeRigidBody(b->obj.get());
        b->inWorld = false;
    }

    // Puts the body in the simulation, or an idle one beside it, with its box where the
    // step expects it.
    void AddToWorld(PhysBody* b) {
        b->queryOnly = Idle(b);
        if (b->queryOnly)
            queryWorld->addCollisionObject(b->obj.get(), 1, -1);
        else
            world->addRigidBody(b->obj.get(), 1, -1);
        b->inWorld = true;
        if (b->kind == BodyKind::Kinematic || b->kind == BodyKind::Trigger) Refit(b);
    }

    // Moves a kinematic body into the simulation once something it can touch appears, and
    // out once nothing is left. Coming in, its first step derives its velocity from its pose
    // at the last step, as if it had never been away.
    void Place(PhysBody* b) {
        if (!b->inWorld || b->kind != BodyKind::Kinematic || Idle(b) == b->queryOnly) return;
        RemoveFromWorld(b);
        AddToWorld(b);
        ListVelocity(b, 1);
    }

    // The velocity a kinematic body beside the simulation had at the last step, as the
    // simulation would have derived it (a limb turning dynamic keeps the swing it had).
    void TakeStepVelocity(PhysBody* b) {
        if (!(stepTime > 0)) return;
        btVector3 linear, angular;
        btTransformUtil::calculateVelocity(b->stepBefore, b->obj->getInterpolationWorldTransform(), stepTime,
                                           linear, angular);
        b->obj->setLinearVelocity(linear);
        b->obj->setAngularVelocity(angular);
    }

    void Rebuild(PhysBody* b) {
        RemoveFromWorld(b);
        Vec3 pos;
        Quat rot;
        RootPose(b, pos, rot);
        auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b->parts.size()) + 1);
        std::vector<std::unique_ptr<btCollisionShape>> shapes;
        b->partScale.clear();
        for (size_t i = 0; i < b->parts.size(); ++i) {
            Collider* c = b->parts[i];
            Vec3 scale = c->transform()->lossyScale();
            shapes.push_back(MakeShape(c, scale, b->kind == BodyKind::Dynamic));
            compound->addChildShape(PartLocal(b, c, pos, rot), shapes.back().get());
            b->partScale.push_back(scale);
            c->part_ = static_cast<int>(i);
            c->shapeDirty_ = false;
        }
        if (b->parts.empty()) {
            // Bullet wants a shape; this one never reports anything (no parts to map to).
            shapes.push_back(std::make_unique<btSphereShape>(0.01f));
            compound->addChildShape(btTransform::getIdentity(), shapes.back().get());
        }
        // A lone primitive on the body's own object, centred, needs no compound around it:
        // rays and contacts then test the shape itself. The compound stays for the mass.
        Collider* only = b->parts.size() == 1 ? b->parts[0] : nullptr;
        bool direct = only && only->gameObject() == b->root && !dynamic_cast<MeshCollider*>(only) &&
                      CenterOf(only) == Vec3(0);
        b->obj->setCollisionShape(direct ? shapes[0].get() : compound.get());
        b->compound = std::move(compound);
        b->shapes = std::move(shapes);
        b->rootOnly = std::all_of(b->parts.begin(), b->parts.end(),
                                  [b](Collider* c) { return c->gameObject() == b->root; });
        b->layer = b->root ? b->root->layer() : 0;
        ApplyKind(b);
        btTransform tr(ToBt(rot), ToBt(pos));
        b->obj->setWorldTransform(tr);
        b->obj->setInterpolationWorldTransform(tr);
        b->stepBefore = tr;
        b->lastPos = pos;
        b->lastRot = rot;
        b->shapesDirty = false;
        AddToWorld(b);
        SeenVersions(b);
    }

    static uint64_t VersionOf(const GameObject* go) {
        Transform* t = go ? go->transform() : nullptr;
        return t ? t->worldVersion() : 0;
    }

    // Remembers the poses the body now mirrors.
    static void SeenVersions(PhysBody* b) {
        b->rootVersion = VersionOf(b->root);
        b->partVersion.resize(b->parts.size());
        for (size_t i = 0; i < b->parts.size(); ++i) b->partVersion[i] = VersionOf(b->parts[i]->gameObject());
    }

    // Brings the body to its transforms; false when none of them moved (nothing to do).
    bool Sync(PhysBody* b) {
        b->layer = b->root ? b->root->layer() : 0;
        bool dirty = b->shapesDirty || b->partVersion.size() != b->parts.size();
        // The versions read here are the ones remembered: a body that moved mirrors them next.
        const uint64_t rootVersion = VersionOf(b->root);
        bool moved = dirty || rootVersion != b->rootVersion;
        b->rootVersion = rootVersion;
        if (b->rootOnly) {
            // The parts share the root's pose: only a new scale changes their shapes.
            if (moved && !dirty && !b->partScale.empty() &&
                !math::Approximately(b->root->transform()->lossyScale(), b->partScale[0]))
                dirty = true;
        } else {
            for (size_t i = 0; i < b->parts.size() && !dirty; ++i) {
                Collider* c = b->parts[i];
                GameObject* go = c->gameObject();
                const uint64_t version = go == b->root ? rootVersion : VersionOf(go);
                if (version != b->partVersion[i]) {
                    b->partVersion[i] = version;
                    moved = true;
                    if (!math::Approximately(c->transform()->lossyScale(), b->partScale[i])) dirty = true;
                }
            }
        }
        if (dirty) {
            Rebuild(b);
            return true;
        }
        if (!moved) return false;
        b->restWritten = false;
        Vec3 pos;
        Quat rot;
        RootPose(b, pos, rot);
        btRigidBody* o = b->obj.get();
        if (b->kind != BodyKind::Dynamic || !PoseEqual(pos, rot, b->lastPos, b->lastRot)) {
            btTransform tr(ToBt(rot), ToBt(pos));
            o->setWorldTransform(tr);
            if (b->kind != BodyKind::Kinematic) o->setInterpolationWorldTransform(tr);
            b->lastPos = pos;
            b->lastRot = rot;
            if (b->kind == BodyKind::Dynamic)
                o->activate(true);
            else if (b->kind != BodyKind::Static)
                ListVelocity(b, 2);
        }
        // Children of the root may move on their own (animated bones).
        if (!b->rootOnly) {
            for (size_t i = 0; i < b->parts.size(); ++i)
                b->compound->updateChildTransform(static_cast<int>(i), PartLocal(b, b->parts[i], pos, rot),
                                                  false);
            b->compound->recalculateLocalAabb();
        }
        return true;
    }

    void WriteBack(PhysBody* b) {
        if (b->kind != BodyKind::Dynamic || !b->root) return;
        if (!b->obj->isActive()) {
            if (b->restWritten) return;
            b->restWritten = true;
        } else {
            b->restWritten = false;
        }
        const btTransform& tr = b->obj->getWorldTransform();
        Transform* t = b->root->transform();
        t->set_position(FromBt(tr.getOrigin()));
        t->set_rotation(FromBt(tr.getRotation()));
        b->lastPos = t->position();
        b->lastRot = t->rotation();
        SeenVersions(b);  // the body put them there
        if (b->rigid) {
            b->rigid->velocity_ = FromBt(b->obj->getLinearVelocity());
            b->rigid->angularVelocity_ = FromBt(b->obj->getAngularVelocity());
        }
    }

    // Puts a moved body's box where the body now is. A static body that moved wakes the
    // sleepers about its old and new place: one resting on it must find its support gone,
    // one it moved into must be pushed out.
    void Refit(PhysBody* b) {
        btBroadphaseProxy* proxy = b->obj->getBroadphaseHandle();
        if (!proxy) return;
        if (b->kind == BodyKind::Kinematic || b->kind == BodyKind::Trigger) {
            FitLoose(b, proxy);
            return;
        }
        const btVector3 oldMin = proxy->m_aabbMin, oldMax = proxy->m_aabbMax;
        world->updateSingleAabb(b->obj.get());
        if (b->kind != BodyKind::Static) return;
        if (oldMin == proxy->m_aabbMin && oldMax == proxy->m_aabbMax) return;
        btVector3 lo = oldMin, hi = oldMax;
        lo.setMin(proxy->m_aabbMin);
        hi.setMax(proxy->m_aabbMax);
        struct Waker : btBroadphaseAabbCallback {
            bool process(const btBroadphaseProxy* p) override {
                auto* o = static_cast<btCollisionObject*>(p->m_clientObject);
                if (o->getActivationState() == ISLAND_SLEEPING) o->activate(false);
                return true;
            }
        } waker;
        broadphase.aabbTest(lo, hi, waker);
    }

    // The box Bullet would give the body (its shape's box with the contact reach around
    // it), kept loose: moved only once the body leaves the box it has.
    void FitLoose(PhysBody* b, btBroadphaseProxy* proxy) {
        btVector3 lo, hi;
        b->obj->getCollisionShape()->getAabb(b->obj->getWorldTransform(), lo, hi);
        const btVector3 reach(gContactBreakingThreshold, gContactBreakingThreshold,
                              gContactBreakingThreshold);
        lo -= reach;
        hi += reach;
        const btVector3& haveLo = proxy->m_aabbMin;
        const btVector3& haveHi = proxy->m_aabbMax;
        if (haveLo.x() <= lo.x() && haveLo.y() <= lo.y() && haveLo.z() <= lo.z() && hi.x() <= haveHi.x() &&
            hi.y() <= haveHi.y() && hi.z() <= haveHi.z())
            return;
        btCollisionWorld& w = WorldOf(b);
        // Bullet takes an absurdly large moving box out of the simulation, with a warning.
        if (!((hi - lo).length2() < btScalar(1e12))) {
            w.updateSingleAabb(b->obj.get());
            return;
        }
        const btVector3 slack(kLooseBox, kLooseBox, kLooseBox);
        w.getBroadphase()->setAabb(proxy, lo - slack, hi + slack, w.getDispatcher());
    }

    void ReAddOrphans() {
        std::vector<Handle<Collider>> list;
        list.swap(orphans);
        for (auto& h : list)
            if (Collider* c = h.get())
                if (c->isActiveAndEnabled() && !c->body_) AddCollider(c);
    }

    void AddCollider(Collider* c) {
        if (c->body_) return;
        Rigidbody* rb = NearestRigidbody(c->gameObject());
        PhysBody* b;
        if (rb && !c->isTrigger()) {
            b = rb->body_;
        } else {
            b = NewBody(c->isTrigger() ? BodyKind::Trigger : BodyKind::Static, c->gameObject(), rb);
        }
        b->parts.push_back(c);
        b->shapesDirty = true;
        c->body_ = b;
        syncedFrame = ~0ull;
    }

    void RemoveCollider(Collider* c) {
        PhysBody* b = c->body_;
        if (!b) return;
        c->body_ = nullptr;
        c->part_ = -1;
        uint64_t id = c->InstanceId();
        std::erase_if(touching, [id](const Pair& p) { return p.key.first == id || p.key.second == id; });
        b->parts.erase(std::remove(b->parts.begin(), b->parts.end(), c), b->parts.end());
        syncedFrame = ~0ull;
        if (b->kind == BodyKind::Static || b->kind == BodyKind::Trigger) {
            DeleteBody(b);
        } else {
            b->shapesDirty = true;
        }
    }

    // Triggers that moved with this body lose their link to it.
    void UnlinkTriggers(Rigidbody* rb) {
        for (auto& b : bodies)
            if (b->kind == BodyKind::Trigger && b->rigid == rb) b->rigid = nullptr;
    }
};

Transform* RaycastHit::transform() const { return collider ? collider->transform() : nullptr; }
Transform* Collision::transform() const { return gameObject ? gameObject->transform() : nullptr; }

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) { g_physics = this; }

PhysicsWorld::~PhysicsWorld() {
    impl_.reset();
    if (g_physics == this) g_physics = nullptr;
}

PhysicsWorld& PhysicsWorld::Get() { return Engine::Get().Service<PhysicsWorld>(); }
PhysicsWorld* PhysicsWorld::TryGet() { return g_physics; }

void PhysicsWorld::Add(Collider* c) { impl_->AddCollider(c); }
void PhysicsWorld::Remove(Collider* c) { impl_->RemoveCollider(c); }

void PhysicsWorld::Add(Rigidbody* rb) {
    if (rb->body_) return;
    PhysBody* b =
        impl_->NewBody(rb->isKinematic() ? BodyKind::Kinematic : BodyKind::Dynamic, rb->gameObject(), rb);
    rb->body_ = b;
    b->obj->setLinearVelocity(ToBt(rb->velocity_));
    b->obj->setAngularVelocity(ToBt(rb->angularVelocity_));
    // Colliders below that now belong to this body move over.
    for (Collider* c : rb->gameObject()->GetComponentsInChildren<Collider>(false)) {
        if (!c->body_ || NearestRigidbody(c->gameObject()) != rb) continue;
        impl_->RemoveCollider(c);
        impl_->AddCollider(c);
    }
    impl_->Rebuild(b);
    b->obj->setLinearVelocity(ToBt(rb->velocity_));
    b->obj->setAngularVelocity(ToBt(rb->angularVelocity_));
}

void PhysicsWorld::Remove(Rigidbody* rb) {
    PhysBody* b = rb->body_;
    if (!b) return;
    rb->velocity_ = FromBt(b->obj->getLinearVelocity());
    rb->angularVelocity_ = FromBt(b->obj->getAngularVelocity());
    std::vector<Collider*> parts = b->parts;
    for (Collider* c : parts) c->body_ = nullptr, c->part_ = -1;
    b->parts.clear();
    rb->body_ = nullptr;
    impl_->UnlinkTriggers(rb);
    impl_->DeleteBody(b);
    for (Collider* c : parts) impl_->orphans.emplace_back(c);
    impl_->syncedFrame = ~0ull;
}

void PhysicsWorld::OnRigidbodyChanged(Rigidbody* rb) {
    PhysBody* b = rb->body_;
    if (!b) return;
    BodyKind want = rb->isKinematic() ? BodyKind::Kinematic : BodyKind::Dynamic;
    const bool fromBeside =
        b->inWorld && b->queryOnly && b->kind == BodyKind::Kinematic && want == BodyKind::Dynamic;
    impl_->RemoveFromWorld(b);
    b->kind = want;
    impl_->ApplyKind(b);
    if (fromBeside) impl_->TakeStepVelocity(b);
    impl_->AddToWorld(b);
}

void PhysicsWorld::OnColliderChanged(Collider* c) {
    if (!c->body_) return;
    impl_->RemoveCollider(c);
    impl_->AddCollider(c);
}

PhysicsWorld::Stats PhysicsWorld::stats() const {
    Stats s;
    for (auto& b : impl_->bodies) {
        switch (b->kind) {
            case BodyKind::Static:
                ++s.statics;
                break;
            case BodyKind::Kinematic:
                ++s.kinematic;
                break;
            case BodyKind::Dynamic:
                ++s.dynamic;
                if (b->inWorld && b->obj->isActive()) ++s.awake;
                break;
            case BodyKind::Trigger:
                ++s.triggers;
                break;
        }
    }
    s.pairs = impl_->world->getPairCache()->getNumOverlappingPairs();
    for (int i = 0, n = impl_->dispatcher.getNumManifolds(); i < n; ++i)
        if (impl_->dispatcher.getManifoldByIndexInternal(i)->getNumContacts() > 0) ++s.manifolds;
    s.touching = static_cast<int>(impl_->touching.size());
    return s;
}

void PhysicsWorld::SyncAll(bool force) {
    Engine* e = Engine::TryGet();
    uint64_t frame = e ? e->frameCount : 0;
    if (!force && frame == impl_->syncedFrame) return;
    SyncBodies(true);
}

void PhysicsWorld::SyncBodies(bool boxes) {
    Engine* e = Engine::TryGet();
    impl_->syncedFrame = e ? e->frameCount : 0;
    impl_->ReAddOrphans();
    uint32_t partners = 0;
    for (auto& b : impl_->bodies) {
        if (impl_->Sync(b.get()) && b->inWorld &&
            (boxes || b->kind != BodyKind::Dynamic || !b->obj->isActive()))
            impl_->Refit(b.get());
        if (Impl::Partner(b.get())) partners |= 1u << (b->layer & 31);
    }
    // With the layers as they are now, before the step looks for pairs.
    impl_->partnerLayers = partners;
    for (auto& b : impl_->bodies) impl_->Place(b.get());
}

void PhysicsWorld::FrameStep(double scaledDelta) {
    if (!(scaledDelta > 0)) return;
    double fixed = Engine::Get().fixedDelta;
    if (!(fixed > 0)) return;
    accumulator_ += scaledDelta;
    int steps = 0;
    while (accumulator_ + 1e-9 >= fixed && steps < kMaxStepsPerFrame) {
        accumulator_ -= fixed;
        ++steps;
        Step(static_cast<float>(fixed));
    }
    // After a long stall we drop the backlog rather than spiral.
    if (steps == kMaxStepsPerFrame) accumulator_ = std::min(accumulator_, fixed);
}

void PhysicsWorld::Step(float dt) {
    Engine& engine = Engine::Get();
    // Inside a step, the frame time game code reads is the step's.
    struct StepClock {
        Engine& e;
        double saved;
        StepClock(Engine& en, double dt) : e(en), saved(en.scaledDelta) {
            e.scaledDelta = dt;
            e.inFixedStep = true;
        }
        ~StepClock() {
            e.scaledDelta = saved;
            e.inFixedStep = false;
        }
    } clock(engine, dt);
    engine.world().RunFixedUpdates();
    SyncBodies(false);  // the step refits the boxes of the awake bodies itself
    impl_->world->stepSimulation(dt, 0, dt);
    // The step placed the boxes of the dynamic bodies before the solver moved them; queries
    // until the next step must find them where they are now (contacts can push a body off
    // the path its box was swept along).
    for (auto& b : impl_->bodies) {
        impl_->WriteBack(b.get());
        if (b->kind == BodyKind::Dynamic && b->inWorld && b->obj->isActive())
            impl_->world->updateSingleAabb(b->obj.get());
    }

    // Touching pairs of this step. A new pair needs real overlap; a known pair lasts
    // while its manifold keeps any point, which keeps begin/end from flickering. Known pairs
    // are marked where they stand in the sorted list; only the few that began are sorted in.
    using Key = Impl::Key;
    std::vector<Impl::Pair>& began = impl_->began;
    began.clear();
    auto& disp = impl_->dispatcher;
    int n = disp.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = disp.getManifoldByIndexInternal(i);
        int count = m->getNumContacts();
        if (count == 0) continue;
        PhysBody* b0 = BodyOf(m->getBody0());
        PhysBody* b1 = BodyOf(m->getBody1());
        if (!b0 || !b1) continue;
        // Between two bodies of one collider each, every point names the same pair: the first
        // point decides, and the rest need reading only while none has touched yet.
        const bool single = b0->parts.size() == 1 && b1->parts.size() == 1;
        Key last{0, 0};  // the pair this manifold added last (ids start at 1)
        for (int j = 0; j < count; ++j) {
            if (single && j > 0 && m->getContactPoint(j).getDistance() > 0.0f) continue;
            const btManifoldPoint& pt = m->getContactPoint(j);
            Collider* c0 = b0->PartAt(b0->parts.size() == 1 ? 0 : pt.m_index0);
            Collider* c1 = b1->PartAt(b1->parts.size() == 1 ? 0 : pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            uint64_t id0 = c0->InstanceId(), id1 = c1->InstanceId();
            Key key{std::min(id0, id1), std::max(id0, id1)};
            if (key == last) continue;  // the first point of a pair speaks for it
            Impl::Pair* p = impl_->Touching(key);
            if (p && p->fresh) continue;  // found in another manifold already
            if (!p && pt.getDistance() > 0.0f) continue;
            bool swap = id0 > id1;
            if (p) {
                p->fresh = true;  // still touching: the pair keeps its handles
            } else {
                p = &began.emplace_back();
                p->key = key;
                p->order = static_cast<uint32_t>(began.size());
                p->a = swap ? c1 : c0;
                p->b = swap ? c0 : c1;
                p->fresh = true;
            }
            p->trigger = c0->isTrigger() || c1->isTrigger();
            p->point = FromBt(pt.getPositionWorldOnB());
            p->normal = FromBt(pt.m_normalWorldOnB) * (swap ? -1.0f : 1.0f);
            p->relativeVelocity = FromBt(m->getBody0()->getInterpolationLinearVelocity() -
                                         m->getBody1()->getInterpolationLinearVelocity()) *
                                  (swap ? -1.0f : 1.0f);
            last = key;
            if (single) break;
        }
    }
    // One entry per new pair, in key order; a pair met twice keeps its first.
    std::sort(began.begin(), began.end(), [](const Impl::Pair& x, const Impl::Pair& y) {
        return x.key != y.key ? x.key < y.key : x.order < y.order;
    });
    began.erase(std::unique(began.begin(), began.end(),
                            [](const Impl::Pair& x, const Impl::Pair& y) { return x.key == y.key; }),
                began.end());
    std::vector<std::pair<Impl::Pair, bool>> events;  // pair, began
    for (auto& p : began) events.push_back({p, true});
    bool ended = false;
    for (auto& p : impl_->touching)
        if (!p.fresh) {
            events.push_back({std::move(p), false});
            ended = true;
        }
    auto& touching = impl_->touching;
    if (ended) std::erase_if(touching, [](const Impl::Pair& p) { return !p.fresh; });
    if (!began.empty()) {
        std::vector<Impl::Pair>& merged = impl_->merged;
        merged.clear();
        merged.reserve(touching.size() + began.size());
        std::merge(std::make_move_iterator(touching.begin()), std::make_move_iterator(touching.end()),
                   std::make_move_iterator(began.begin()), std::make_move_iterator(began.end()),
                   std::back_inserter(merged),
                   [](const Impl::Pair& x, const Impl::Pair& y) { return x.key < y.key; });
        std::swap(touching, merged);
        merged.clear();
        began.clear();
    }
    for (auto& p : touching) p.fresh = false;

    auto deliver = [](Collider* self, Collider* other, const Impl::Pair& p, bool began, bool mineFirst) {
        std::vector<GameObject*> targets{self->gameObject()};
        if (Rigidbody* rb = self->attachedRigidbody())
            if (rb->gameObject() != self->gameObject()) targets.push_back(rb->gameObject());
        Collision col;
        col.collider = other;
        col.rigidbody = other->attachedRigidbody();
        col.gameObject = other->gameObject();
        col.relativeVelocity = mineFirst ? p.relativeVelocity : -p.relativeVelocity;
        col.contacts.push_back({p.point, mineFirst ? p.normal : -p.normal});
        Handle<Collider> otherH(other);
        for (GameObject* go : targets) {
            std::vector<Handle<Component>> comps;
            for (auto& c : go->components()) comps.emplace_back(c.get());
            for (auto& h : comps) {
                Component* c = h.get();
                if (!c || !c->isActiveAndEnabled() || !otherH) continue;
                if (p.trigger) {
                    if (began)
                        World::Call(*c, "OnTriggerEnter", [&] { c->OnTriggerEnter(*other); });
                    else
                        World::Call(*c, "OnTriggerExit", [&] { c->OnTriggerExit(*other); });
                } else {
                    if (began)
                        World::Call(*c, "OnCollisionEnter", [&] { c->OnCollisionEnter(col); });
                    else
                        World::Call(*c, "OnCollisionExit", [&] { c->OnCollisionExit(col); });
                }
            }
        }
    };
    for (auto& [p, began] : events) {
        Collider* a = p.a.get();
        Collider* b = p.b.get();
        if (!a || !b) continue;
        deliver(a, b, p, began, false);
        if ((a = p.a.get()) && (b = p.b.get())) deliver(b, a, p, began, true);
    }
}

void InstallPhysics(Engine& engine) {
    engine.AddHook(Phase::Physics, [&engine] { PhysicsWorld::Get().FrameStep(engine.scaledDelta); });
}

// ---- queries ----------------------------------------------------------------------

namespace {
// Ray hits as the engine reports them: the collider of the compound child hit, on a
// layer in the mask, triggers only when asked for. With `closest`, only the nearest
// accepted hit is kept and the ray is cut short at it, so nothing beyond is tested.
struct RayCollector : btCollisionWorld::RayResultCallback {
    btVector3 from, to;
    float length = 0;
    uint32_t mask = 0;
    bool triggers = true;
    bool closest = false;
    std::vector<RaycastHit> hits;
    // With `closest`: the objects whose boxes the ray crosses, with where it enters them.
    std::vector<std::pair<btScalar, const btCollisionObject*>>* gathered = nullptr;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        const PhysBody* b = BodyOf(o);
        if (!b || !MayReport(b, mask, triggers)) return false;
        const btScalar reach = closest ? m_closestHitFraction : 1;
        btScalar entry = 0;
        if (closest) {
            const btVector3 bounds[2] = {proxy->m_aabbMin, proxy->m_aabbMax};
            if (!Crosses(from, to, bounds, reach, &entry)) return false;
        }
        if (!MayHit(*o, reach)) return false;
        if (!gathered) return true;
        gathered->push_back({entry, o});
        return false;  // tested later, nearest box first
    }

    // Whether the segment from a to a + (b - a) * reach crosses the box (slab test), and
    // where it enters.
    static bool Crosses(const btVector3& a, const btVector3& b, const btVector3 (&box)[2], btScalar reach,
                        btScalar* entry = nullptr) {
        btVector3 d = b - a;
        btScalar t0 = 0, t1 = reach;
        for (int i = 0; i < 3; ++i) {
            if (std::abs(d[i]) < SIMD_EPSILON) {
                if (a[i] < box[0][i] || a[i] > box[1][i]) return false;
                continue;
            }
            btScalar inv = 1 / d[i];
            btScalar n = (box[0][i] - a[i]) * inv, f = (box[1][i] - a[i]) * inv;
            if (n > f) std::swap(n, f);
            t0 = std::max(t0, n);
            t1 = std::min(t1, f);
            if (t0 > t1) return false;
        }
        if (entry) *entry = t0;
        return true;
    }

    // A cheap exact miss for a lone box or sphere, so that the convex cast only runs on
    // shapes the ray can reach. Slightly generous: the cast has the last word.
    bool MayHit(const btCollisionObject& o, btScalar reach) const {
        const btCollisionShape* shape = o.getCollisionShape();
        constexpr btScalar kSlack = 1e-3f;
        if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            btVector3 h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin() +
                          btVector3(kSlack, kSlack, kSlack);
            const btTransform inv = o.getWorldTransform().inverse();
            const btVector3 box[2] = {-h, h};
            return Crosses(inv * from, inv * to, box, reach);
        }
        if (shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
            btScalar r = static_cast<const btSphereShape*>(shape)->getRadius() + kSlack;
            btVector3 d = (to - from) * reach;
            btVector3 c = o.getWorldTransform().getOrigin() - from;
            btScalar len2 = d.length2();
            btScalar t =
                len2 > SIMD_EPSILON ? btClamped(c.dot(d) / len2, btScalar(0), btScalar(1)) : btScalar(0);
            return (c - d * t).length2() <= r * r;
        }
        return true;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        PhysBody* b = BodyOf(r.m_collisionObject);
        if (!b) return m_closestHitFraction;
        Collider* c = nullptr;
        if (b->parts.size() == 1) {
            c = b->parts[0];
        } else if (r.m_localShapeInfo && r.m_localShapeInfo->m_shapePart == -1) {
            c = b->PartAt(r.m_localShapeInfo->m_triangleIndex);  // compound child index
        } else {
            // A triangle inside a mesh child: the hit names the triangle, not the child.
            for (Collider* p : b->parts)
                if (dynamic_cast<MeshCollider*>(p)) c = p;
        }
        if (!c || !LayerIn(mask, c->gameObject()->layer())) return m_closestHitFraction;
        if (!triggers && c->isTrigger()) return m_closestHitFraction;
        // Equal distances keep the hit reported first, as the sorted list does.
        if (closest && !hits.empty() && r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        RaycastHit h;
        h.collider = c;
        h.distance = r.m_hitFraction * length;
        h.point = FromBt(from.lerp(to, r.m_hitFraction));
        btVector3 nrm = normalInWorld
                            ? r.m_hitNormalLocal
                            : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        h.normal = math::Normalize(FromBt(nrm));
        m_collisionObject = r.m_collisionObject;
        if (closest) {
            hits.assign(1, h);
            m_closestHitFraction = r.m_hitFraction;
        } else {
            hits.push_back(h);
        }
        return m_closestHitFraction;
    }
};

struct OverlapCollector : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* self = nullptr;
    uint32_t mask = 0;
    bool triggers = true;
    bool anyOnly = false;  // the first collider found answers the query
    std::vector<Collider*> found;
    std::set<Collider*> seen;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (anyOnly && !found.empty()) return false;
        const PhysBody* b = BodyOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return b && MayReport(b, mask, triggers);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        if (cp.getDistance() > 1e-4f) return 0;
        bool firstIsSelf = w0->getCollisionObject() == self;
        const btCollisionObject* other = firstIsSelf ? w1->getCollisionObject() : w0->getCollisionObject();
        int index = firstIsSelf ? index1 : index0;
        PhysBody* b = BodyOf(other);
        if (!b) return 0;
        Collider* c = b->PartAt(b->parts.size() == 1 ? 0 : index);
        if (!c || !LayerIn(mask, c->gameObject()->layer())) return 0;
        if (!triggers && c->isTrigger()) return 0;
        if (seen.insert(c).second) found.push_back(c);
        return 0;
    }
};

// Every hit along the ray nearest first, or with `closest` only the nearest.
std::vector<RaycastHit> Cast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t mask,
                             QueryTriggers t, bool closest) {
    PhysicsWorld& pw = PhysicsWorld::Get();
    Vec3 d = math::Normalize(direction);
    if (d == Vec3(0) || !(maxDistance > 0)) return {};
    float len = std::min(maxDistance, Physics::kInfinity);
    pw.SyncAll(false);
    RayCollector cb;
    cb.from = ToBt(origin);
    cb.to = ToBt(origin + d * len);
    cb.length = len;
    cb.mask = mask;
    cb.triggers = t == QueryTriggers::Collide;
    cb.closest = closest;
    cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    auto& impl = pw.impl();
    if (!closest) {
        impl.world->rayTest(cb.from, cb.to, cb);
        impl.queryWorld->rayTest(cb.from, cb.to, cb);
        std::stable_sort(cb.hits.begin(), cb.hits.end(),
                         [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
        return std::move(cb.hits);
    }
    // The nearest hit: the shapes in the order the ray enters their boxes, until the next
    // box starts beyond the nearest hit so far. Equal entries keep the broadphase's order.
    std::vector<std::pair<btScalar, const btCollisionObject*>> candidates;
    cb.gathered = &candidates;
    impl.world->rayTest(cb.from, cb.to, cb);
    impl.queryWorld->rayTest(cb.from, cb.to, cb);
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    const btTransform fromT(btQuaternion::getIdentity(), cb.from), toT(btQuaternion::getIdentity(), cb.to);
    for (auto& [entry, o] : candidates) {
        if (!cb.hits.empty() && entry > cb.m_closestHitFraction) break;
        btCollisionWorld::rayTestSingle(fromT, toT, const_cast<btCollisionObject*>(o), o->getCollisionShape(),
                                        o->getWorldTransform(), cb);
    }
    return std::move(cb.hits);
}

std::vector<Collider*> Overlap(btCollisionShape& shape, const btTransform& pose, uint32_t mask,
                               QueryTriggers t, bool anyOnly = false) {
    PhysicsWorld& pw = PhysicsWorld::Get();
    pw.SyncAll(false);
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(pose);
    OverlapCollector cb;
    cb.self = &probe;
    cb.mask = mask;
    cb.triggers = t == QueryTriggers::Collide;
    cb.anyOnly = anyOnly;
    pw.impl().world->contactTest(&probe, cb);
    if (!anyOnly || cb.found.empty()) pw.impl().queryWorld->contactTest(&probe, cb);
    return cb.found;
}
}  // namespace

Vec3 Physics::gravity() { return PhysicsWorld::Get().impl().gravity; }

void Physics::set_gravity(const Vec3& g) {
    auto& impl = PhysicsWorld::Get().impl();
    impl.gravity = g;
    impl.world->setGravity(ToBt(g));
    // A new pull moves the sleepers too.
    for (auto& b : impl.bodies)
        if (b->kind == BodyKind::Dynamic && b->rigid && b->rigid->useGravity()) {
            b->obj->setGravity(ToBt(g));
            b->obj->activate(true);
        }
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                      uint32_t mask, QueryTriggers t) {
    auto hits = Cast(origin, direction, maxDistance, mask, t, true);
    if (hits.empty()) return false;
    hit = hits.front();
    return true;
}

std::vector<RaycastHit> Physics::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                            uint32_t mask, QueryTriggers t) {
    return Cast(origin, direction, maxDistance, mask, t, false);
}

bool Physics::Linecast(const Vec3& start, const Vec3& end, RaycastHit& hit, uint32_t mask) {
    float len = glm::length(end - start);
    if (len < 1e-6f) return false;
    return Raycast(start, end - start, hit, len, mask);
}

namespace {
std::vector<Collider*> SphereOverlap(const Vec3& centre, float radius, uint32_t mask, QueryTriggers t,
                                     bool anyOnly) {
    btSphereShape shape(std::max(radius, 1e-4f));
    return Overlap(shape, btTransform(btQuaternion::getIdentity(), ToBt(centre)), mask, t, anyOnly);
}

std::vector<Collider*> CapsuleOverlap(const Vec3& a, const Vec3& b, float radius, uint32_t mask,
                                      QueryTriggers t, bool anyOnly) {
    Vec3 axis = b - a;
    float len = glm::length(axis);
    btCapsuleShape shape(std::max(radius, 1e-4f), len);
    Quat rot = len > 1e-6f ? math::FromToRotation(math::Up(), axis) : Quat(1, 0, 0, 0);
    return Overlap(shape, btTransform(ToBt(rot), ToBt((a + b) * 0.5f)), mask, t, anyOnly);
}
}  // namespace

std::vector<Collider*> Physics::OverlapSphere(const Vec3& centre, float radius, uint32_t mask,
                                              QueryTriggers t) {
    return SphereOverlap(centre, radius, mask, t, false);
}

std::vector<Collider*> Physics::OverlapCapsule(const Vec3& a, const Vec3& b, float radius, uint32_t mask,
                                               QueryTriggers t) {
    return CapsuleOverlap(a, b, radius, mask, t, false);
}

bool Physics::CheckCapsule(const Vec3& a, const Vec3& b, float radius, uint32_t mask, QueryTriggers t) {
    return !CapsuleOverlap(a, b, radius, mask, t, true).empty();
}

bool Physics::CheckSphere(const Vec3& centre, float radius, uint32_t mask) {
    return !SphereOverlap(centre, radius, mask, QueryTriggers::Collide, true).empty();
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Log::Warning("Physics.IgnoreLayerCollision: layer out of range");
        return;
    }
    auto& m = PhysicsWorld::Get().impl().matrix;
    if (ignore) {
        m[a] &= ~(1u << b);
        m[b] &= ~(1u << a);
    } else {
        m[a] |= 1u << b;
        m[b] |= 1u << a;
    }
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return !(PhysicsWorld::Get().impl().matrix[a] & (1u << b));
}

void Physics::IgnoreCollision(Collider* a, Collider* b, bool ignore) {
    if (!a || !b) return;
    uint64_t x = a->InstanceId(), y = b->InstanceId();
    auto& s = PhysicsWorld::Get().impl().ignoredPairs;
    if (ignore)
        s.insert({std::min(x, y), std::max(x, y)});
    else
        s.erase({std::min(x, y), std::max(x, y)});
}

void Physics::Simulate(int steps) {
    auto& pw = PhysicsWorld::Get();
    for (int i = 0; i < steps; ++i) pw.Step(static_cast<float>(Engine::Get().fixedDelta));
}

void Physics::SyncTransforms() { PhysicsWorld::Get().SyncAll(true); }

}  // namespace eng
