#pragma once
// Internal to the physics folder: how a Rigidbody or a lone collider sits in Bullet.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

class Collider;
class Rigidbody;
class GameObject;

enum class BodyKind { Static, Kinematic, Dynamic, Trigger };

// One Bullet object with a compound shape, one child per collider. A Rigidbody's
// colliders share its body; a collider without a body, or a trigger, gets its own.
struct PhysBody {
    BodyKind kind = BodyKind::Static;
    std::unique_ptr<btRigidBody> obj;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<Collider*> parts;  // colliders leave before they die
    std::vector<Vec3> partScale;
    Rigidbody* rigid = nullptr;  // the owner, or for a trigger the body it moves with
    GameObject* root = nullptr;  // whose pose the body takes
    int layer = 0;
    bool inWorld = false;
    bool queryOnly = false;   // in the world beside the simulation that only answers queries
    bool shapesDirty = true;  // set by a part whose shape changed, too
    bool rootOnly = false;    // every part is on the root object: the parts move only with it
    Vec3 lastPos{0, 0, 0};
    Quat lastRot{1, 0, 0, 0};
    // The world versions of the root's and each part's transform when last synced:
    // a body none of whose transforms moved is left alone.
    uint64_t rootVersion = 0;
    std::vector<uint64_t> partVersion;
    // A sleeping dynamic body whose pose went back to its transform since it fell asleep:
    // until it wakes or is moved, writing it back again changes nothing.
    bool restWritten = false;
    // A kinematic body or trigger: the steps that still derive its velocity from its
    // motion (it moved, or moved during the last step), and whether it is on that list.
    int velocitySteps = 0;
    bool velocityListed = false;
    // A kinematic body beside the simulation keeps its poses at the last two steps (this one
    // and its interpolation pose) instead of a velocity: what it would have moved at is
    // worked out only when it turns dynamic.
    btTransform stepBefore = btTransform::getIdentity();

    Collider* PartAt(int index) const {
        return index >= 0 && index < static_cast<int>(parts.size()) ? parts[index] : nullptr;
    }
    bool simulated() const { return kind == BodyKind::Dynamic; }
};

inline btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

}  // namespace eng
