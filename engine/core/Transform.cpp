/*
 * Converts between local and world poses, computing world poses lazily. A change of local pose
 * marks the subtree stale through Moved, and the next read that needs it rebuilds through Pose,
 * climbing only as far as the first current ancestor. World setters turn their argument into the
 * parent's space and store it as a local value, so they too end in Moved. The version counter ties
 * the cached inverse to the pose it was made from.
 */
#include "engine/core/Transform.h"

#include <glm/gtc/quaternion.hpp>

namespace eng {

// Null for a root and also for a component with no object, so both are treated as having local
// equal to world.
Transform* Transform::parent() const {
    GameObject* p = gameObject() ? gameObject()->parent() : nullptr;
    return p ? p->transform() : nullptr;
}

void Transform::Moved() {
    // A stale transform's subtree is stale already, so the walk stops at the first one.
    if (stale_) return;
    stale_ = true;
    GameObject* go = gameObject();
    if (!go) return;
    for (size_t i = 0, n = go->childCount(); i < n; ++i)
        if (Transform* t = go->child(i)->transform()) t->Moved();
}

void Transform::HierarchyChanged() {
    // A new transform starts stale, but the children may still hold poses under the old one.
    stale_ = false;
    Moved();
    LayoutParentChanged();
    if (GameObject* go = gameObject())
        for (size_t i = 0, n = go->childCount(); i < n; ++i)
            if (Transform* t = go->child(i)->transform()) t->LayoutParentChanged();
}

const Transform::WorldPose& Transform::Pose() const {
    if (!stale_) return world_;
    WorldPose w;
    Mat4 local = localMatrix();
    if (Transform* p = parent()) {
        const WorldPose& pw = p->Pose();
        w.matrix = pw.matrix * local;
        w.rotation = pw.rotation * localRotation_;
        // Scales multiply per axis and ignore rotation, so under a rotated, unevenly scaled parent
        // this only approximates what the matrix does.
        w.scale = pw.scale * localScale_;
    } else {
        w.matrix = local;
        w.rotation = localRotation_;
        w.scale = localScale_;
    }
    // Compared before world_ is overwritten. A transform moved and put back between two reads
    // keeps its version, and so its cached inverse.
    if (w.matrix != world_.matrix) ++version_;
    world_ = w;
    stale_ = false;
    return world_;
}

uint64_t Transform::worldVersion() const {
    Pose();
    return version_;
}

Mat4 Transform::localMatrix() const {
    // Translation x rotation x scale, written out.
    Mat4 m = glm::mat4_cast(localRotation_);
    m[0] *= localScale_.x;
    m[1] *= localScale_.y;
    m[2] *= localScale_.z;
    m[3] = Vec4(localPosition(), 1);
    return m;
}

// Reads: the cached pose when it is current; reads of a moved transform at the root
// compute just what is asked.

Mat4 Transform::localToWorldMatrix() const {
    if (!stale_) return world_.matrix;
    return Pose().matrix;
}

Vec3 Transform::position() const {
    if (!stale_) return Vec3(world_.matrix[3]);
    // This shortcut leaves stale_ set, so the matrix is still built when something asks for it.
    if (!parent()) return localPosition();
    return Vec3(Pose().matrix[3]);
}

void Transform::set_position(const Vec3& w) {
    Transform* p = parent();
    set_localPosition(p ? p->InverseTransformPoint(w) : w);
}

Quat Transform::rotation() const {
    if (!stale_) return world_.rotation;
    if (!parent()) return localRotation_;
    return Pose().rotation;
}

void Transform::set_rotation(const Quat& q) {
    Transform* p = parent();
    // Undoes the parent's turn: with the parent at 90 degrees and a target of 120 about the same
    // axis, 30 is stored. Normalizing keeps rounding errors from building up over repeated turns.
    SetLocalRotation(glm::normalize(p ? glm::inverse(p->rotation()) * q : q));
}

Vec3 Transform::lossyScale() const {
    if (!stale_) return world_.scale;
    if (!parent()) return localScale_;
    return Pose().scale;
}

Mat4 Transform::worldToLocalMatrix() const {
    // Pose must run before the versions are compared, because it may raise version_.
    const Mat4& m = Pose().matrix;
    if (inverseVersion_ != version_) {
        inverse_ = glm::inverse(m);
        inverseVersion_ = version_;
    }
    return inverse_;
}

Vec3 Transform::TransformPoint(const Vec3& pt) const { return Vec3(localToWorldMatrix() * Vec4(pt, 1)); }

Vec3 Transform::InverseTransformPoint(const Vec3& pt) const {
    return Vec3(worldToLocalMatrix() * Vec4(pt, 1));
}

void Transform::Translate(const Vec3& v, Space space) {
    // Only rotation is applied to v, so a Self move covers the same world distance whatever the
    // object's scale.
    set_position(position() + (space == Space::Self ? rotation() * v : v));
}

void Transform::Rotate(const Vec3& e, Space space) {
    Quat r = math::FromEuler(e);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::Self)
        SetLocalRotation(glm::normalize(localRotation_ * r));
    else
        set_rotation(r * rotation());
}

void Transform::RotateAround(const Vec3& point, const Vec3& axis, float degrees) {
    Quat q = math::AngleAxis(degrees, axis);
    // Turns the offset from the pivot: pivot (1,0,0), position (3,0,0) and 180 degrees about Y
    // take offset (2,0,0) to (-2,0,0), ending at (-1,0,0).
    set_position(point + q * (position() - point));
    set_rotation(q * rotation());
}

void Transform::LookAt(const Vec3& worldPoint, const Vec3& up) {
    Vec3 d = worldPoint - position();
    // A squared length, so the limit is a distance of 1e-6. Closer than that there is no usable
    // direction and the rotation stays.
    if (glm::dot(d, d) < 1e-12f) return;
    set_rotation(math::LookRotation(d, up));
}

}  // namespace eng
