/*
 * Keeps a body's settings and velocities in its own fields and mirrors them to a Bullet body while
 * a dynamic one exists. Enabling adds the component to the physics world, and disabling or
 * destroying removes it. Setters for mass, gravity, constraints and drag store the value first,
 * then tell the world, if there is one, that the body changed. Velocity and force calls act on the
 * Bullet body directly and wake it.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/Transform.h"
#include "engine/physics/PhysBody.h"
#include "engine/physics/Physics.h"

namespace eng {
namespace {
// Null for a missing, static or kinematic body, so callers then use the stored fields or do
// nothing.
btRigidBody* Dyn(PhysBody* b) { return b && b->kind == BodyKind::Dynamic ? b->obj.get() : nullptr; }
}  // namespace

Rigidbody::~Rigidbody() {
    // Also runs after OnDisable has removed the body, so Remove must accept one that is already
    // gone.
    if (auto* pw = PhysicsWorld::TryGet()) pw->Remove(this);
}

void Rigidbody::OnEnable() { PhysicsWorld::Get().Add(this); }

void Rigidbody::OnDisable() {
    if (auto* pw = PhysicsWorld::TryGet()) pw->Remove(this);
}

void Rigidbody::set_mass(float m) {
    // Zero, negative and NaN masses become 1e-4, which keeps the division by mass_ in AddForce
    // finite.
    mass_ = m > 0 ? m : 1e-4f;
    if (auto* pw = PhysicsWorld::TryGet()) pw->OnRigidbodyChanged(this);
}

void Rigidbody::set_useGravity(bool on) {
    useGravity_ = on;
    if (auto* pw = PhysicsWorld::TryGet()) pw->OnRigidbodyChanged(this);
}

void Rigidbody::set_isKinematic(bool on) {
    if (on == isKinematic_) return;
    // A velocity stored while kinematic must not launch the body when it turns dynamic, so this
    // comes before the world is told.
    if (!on) velocity_ = angularVelocity_ = Vec3(0);
    isKinematic_ = on;
    if (auto* pw = PhysicsWorld::TryGet()) pw->OnRigidbodyChanged(this);
}

void Rigidbody::set_constraints(uint32_t c) {
    constraints_ = c;
    if (auto* pw = PhysicsWorld::TryGet()) pw->OnRigidbodyChanged(this);
}

void Rigidbody::set_freezeRotation(bool on) {
    // Touches only the rotation bits; position constraints survive both ways.
    set_constraints(on ? (constraints_ | FreezeRotation)
                       : (constraints_ & ~static_cast<uint32_t>(FreezeRotation)));
}

void Rigidbody::set_drag(float d) {
    drag_ = d < 0 ? 0 : d;
    if (auto* pw = PhysicsWorld::TryGet()) pw->OnRigidbodyChanged(this);
}

void Rigidbody::set_angularDrag(float d) {
    angularDrag_ = d < 0 ? 0 : d;
    if (auto* pw = PhysicsWorld::TryGet()) pw->OnRigidbodyChanged(this);
}

Vec3 Rigidbody::velocity() const {
    if (auto* o = Dyn(body_)) return FromBt(o->getLinearVelocity());
    return isKinematic_ ? Vec3(0) : velocity_;
}

void Rigidbody::set_velocity(const Vec3& v) {
    velocity_ = v;
    if (auto* o = Dyn(body_)) {
        o->setLinearVelocity(ToBt(v));
        // Bullet does not move a sleeping body, so a new velocity would have no effect without
        // waking it.
        o->activate(true);
    }
}

Vec3 Rigidbody::angularVelocity() const {
    if (auto* o = Dyn(body_)) return FromBt(o->getAngularVelocity());
    return isKinematic_ ? Vec3(0) : angularVelocity_;
}

void Rigidbody::set_angularVelocity(const Vec3& w) {
    angularVelocity_ = w;
    if (auto* o = Dyn(body_)) {
        o->setAngularVelocity(ToBt(w));
        o->activate(true);
    }
}

Vec3 Rigidbody::position() const { return transform()->position(); }

void Rigidbody::AddForce(const Vec3& f, ForceMode mode) {
    if (isKinematic_) return;
    btRigidBody* o = Dyn(body_);
    switch (mode) {
        case ForceMode::Force:
            if (o) o->applyCentralForce(ToBt(f));
            break;
        case ForceMode::Acceleration:
            // Bullet divides force by mass, so multiplying first cancels it: 3 at mass 2 is
            // applied as force 6.
            if (o) o->applyCentralForce(ToBt(f * mass_));
            break;
        case ForceMode::Impulse:
            if (o)
                o->applyCentralImpulse(ToBt(f));
            else
                velocity_ += f / mass_;
            // With no dynamic body yet, the change gathers in velocity_: impulse 10 at mass 2 adds
            // 5. Continuous forces are dropped instead.
            break;
        case ForceMode::VelocityChange:
            if (o)
                o->setLinearVelocity(o->getLinearVelocity() + ToBt(f));
            else
                velocity_ += f;
            break;
    }
    if (o) o->activate(true);
}

void Rigidbody::AddTorque(const Vec3& t, ForceMode mode) {
    btRigidBody* o = Dyn(body_);
    if (!o) return;
    switch (mode) {
        case ForceMode::Force:
        case ForceMode::Acceleration:
            o->applyTorque(ToBt(mode == ForceMode::Acceleration ? t * mass_ : t));
            break;
        case ForceMode::Impulse:
            o->applyTorqueImpulse(ToBt(t));
            break;
        case ForceMode::VelocityChange:
            o->setAngularVelocity(o->getAngularVelocity() + ToBt(t));
            break;
    }
    o->activate(true);
}

void Rigidbody::AddExplosionForce(float force, const Vec3& centre, float radius, float upwardsModifier,
                                  ForceMode mode) {
    // Lowering the centre tilts the push upwards, and also changes the distance used for range and
    // falloff.
    Vec3 from = centre - Vec3(0, upwardsModifier, 0);
    Vec3 d = position() - from;
    float dist = glm::length(d);
    if (radius > 0 && dist > radius) return;
    // Linear falloff: force 100 at distance 4 of radius 10 gives 60. A radius of zero or less
    // means full force at any distance.
    float falloff = radius > 0 ? 1.0f - dist / radius : 1.0f;
    Vec3 dir = dist > 1e-5f ? d / dist : math::Up();
    AddForce(dir * (force * falloff), mode);
}

void Rigidbody::MovePosition(const Vec3& p) { transform()->set_position(p); }
void Rigidbody::MoveRotation(const Quat& q) { transform()->set_rotation(q); }

void Rigidbody::WakeUp() {
    if (auto* o = Dyn(body_)) o->activate(true);
}

void Rigidbody::Sleep() {
    if (auto* o = Dyn(body_)) o->setActivationState(ISLAND_SLEEPING);
}

bool Rigidbody::IsSleeping() const {
    auto* o = Dyn(body_);
    return o && o->getActivationState() == ISLAND_SLEEPING;
}

}  // namespace eng
