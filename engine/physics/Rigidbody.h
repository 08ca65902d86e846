#pragma once
// A body the physics world simulates (dynamic) or moves with its transform
// (kinematic). Its colliders are those on its object and children without a
// Rigidbody of their own.
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {

struct PhysBody;

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

enum RigidbodyConstraints : uint32_t {
    None = 0,
    FreezePositionX = 1 << 1,
    FreezePositionY = 1 << 2,
    FreezePositionZ = 1 << 3,
    FreezeRotationX = 1 << 4,
    FreezeRotationY = 1 << 5,
    FreezeRotationZ = 1 << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};

class Rigidbody : public Component {
public:
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void set_mass(float m);
    bool useGravity() const { return useGravity_; }
    void set_useGravity(bool on);
    bool isKinematic() const { return isKinematic_; }
    void set_isKinematic(bool on);
    uint32_t constraints() const { return constraints_; }
    void set_constraints(uint32_t c);
    void set_freezeRotation(bool on);
    float drag() const { return drag_; }
    void set_drag(float d);
    float angularDrag() const { return angularDrag_; }
    void set_angularDrag(float d);

    Vec3 velocity() const;
    void set_velocity(const Vec3& v);
    Vec3 angularVelocity() const;  // radians per second
    void set_angularVelocity(const Vec3& w);
    Vec3 position() const;
    Vec3 worldCenterOfMass() const { return position(); }

    void AddForce(const Vec3& f, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vec3& t, ForceMode mode = ForceMode::Force);
    // Pushes away from `centre`, weaker with distance; nothing beyond `radius` (0 = no limit).
    void AddExplosionForce(float force, const Vec3& centre, float radius, float upwardsModifier = 0.0f,
                           ForceMode mode = ForceMode::Force);
    void MovePosition(const Vec3& p);
    void MoveRotation(const Quat& q);
    void WakeUp();
    void Sleep();
    bool IsSleeping() const;

    void OnEnable() override;
    void OnDisable() override;

    // Physics world bookkeeping: the body, and the velocities kept while there is none
    // (or as last read back).
    PhysBody* body_ = nullptr;
    Vec3 velocity_{0, 0, 0};
    Vec3 angularVelocity_{0, 0, 0};

private:
    float mass_ = 1;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    uint32_t constraints_ = None;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
};

}  // namespace eng
