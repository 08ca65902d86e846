#include "engine/core/Transform.h"

#include <glm/gtc/quaternion.hpp>

namespace eng {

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
}

const Transform::WorldPose& Transform::Pose() const {
    if (!stale_) return world_;
    WorldPose w;
    bool uncached = derivedLocalPose_;
    Mat4 local = localMatrix();
    if (Transform* p = parent()) {
        const WorldPose& pw = p->Pose();
        uncached = uncached || p->uncached_;
        w.matrix = pw.matrix * local;
        w.rotation = pw.rotation * localRotation_;
        w.scale = pw.scale * localScale_;
    } else {
        w.matrix = local;
        w.rotation = localRotation_;
        w.scale = localScale_;
    }
    if (uncached || w.matrix != world_.matrix) ++version_;
    world_ = w;
    uncached_ = uncached;
    // Children are stale while this is (nothing told them when the parent's layout moved).
    stale_ = uncached;
    return world_;
}

uint64_t Transform::worldVersion() const {
    if (derivedLocalPose_) return ++version_;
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

// Reads: the cached pose when it is current. Transforms laid out by their parents are
// never cached: their reads compute just what is asked, straight up the chain, as do
// reads of a moved plain transform at the root.

Mat4 Transform::localToWorldMatrix() const {
    if (!stale_) return world_.matrix;
    if (derivedLocalPose_) {
        Transform* p = parent();
        return p ? p->localToWorldMatrix() * localMatrix() : localMatrix();
    }
    return Pose().matrix;
}

Vec3 Transform::position() const {
    if (!stale_) return Vec3(world_.matrix[3]);
    if (derivedLocalPose_) {
        Transform* p = parent();
        return p ? p->TransformPoint(localPosition()) : localPosition();
    }
    if (stale_ && !parent()) return localPosition_;
    return Vec3(Pose().matrix[3]);
}

void Transform::set_position(const Vec3& w) {
    Transform* p = parent();
    set_localPosition(p ? p->InverseTransformPoint(w) : w);
}

Quat Transform::rotation() const {
    if (!stale_) return world_.rotation;
    if (derivedLocalPose_) {
        Transform* p = parent();
        return p ? p->rotation() * localRotation_ : localRotation_;
    }
    if (stale_ && !parent()) return localRotation_;
    return Pose().rotation;
}

void Transform::set_rotation(const Quat& q) {
    Transform* p = parent();
    SetLocalRotation(glm::normalize(p ? glm::inverse(p->rotation()) * q : q));
}

Vec3 Transform::lossyScale() const {
    if (!stale_) return world_.scale;
    if (derivedLocalPose_) {
        Transform* p = parent();
        return p ? p->lossyScale() * localScale_ : localScale_;
    }
    if (stale_ && !parent()) return localScale_;
    return Pose().scale;
}

Mat4 Transform::worldToLocalMatrix() const {
    if (derivedLocalPose_) return glm::inverse(localToWorldMatrix());
    const WorldPose& w = Pose();
    // The version names the matrix while the pose is cached; an uncached one has none.
    if (uncached_) return glm::inverse(w.matrix);
    if (inverseFor_ != version_) {
        inverse_ = glm::inverse(w.matrix);
        inverseFor_ = version_;
    }
    return inverse_;
}

Vec3 Transform::TransformPoint(const Vec3& pt) const { return Vec3(localToWorldMatrix() * Vec4(pt, 1)); }

Vec3 Transform::InverseTransformPoint(const Vec3& pt) const {
    return Vec3(worldToLocalMatrix() * Vec4(pt, 1));
}

void Transform::Translate(const Vec3& v, Space space) {
    set_position(position() + (space == Space::Self ? rotation() * v : v));
}

void Transform::Rotate(const Vec3& e, Space space) {
    Quat r = math::FromEuler(e);
    if (space == Space::Self)
        SetLocalRotation(glm::normalize(localRotation_ * r));
    else
        set_rotation(r * rotation());
}

void Transform::RotateAround(const Vec3& point, const Vec3& axis, float degrees) {
    Quat q = math::AngleAxis(degrees, axis);
    set_position(point + q * (position() - point));
    set_rotation(q * rotation());
}

void Transform::LookAt(const Vec3& worldPoint, const Vec3& up) {
    Vec3 d = worldPoint - position();
    if (glm::dot(d, d) < 1e-12f) return;
    set_rotation(math::LookRotation(d, up));
}

}  // namespace eng
