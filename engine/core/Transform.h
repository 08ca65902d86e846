#pragma once
// Position, rotation and scale of an object, local to its parent.
//
// World poses are cached: a read walks no parent chain unless something on it moved.
// Every change of a local pose marks the transform and everything below it stale (a
// stale transform's whole subtree is stale already, so marking stops there); a read
// brings the stale part of the chain up to date once. A transform whose local pose
// follows from its parent's layout (a rect transform) is never cached, nor is anything
// below it.
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {

enum class Space { Self, World };

class Transform : public Component {
public:
    Transform* parent() const;

    virtual Vec3 localPosition() const { return localPosition_; }
    virtual void set_localPosition(const Vec3& p) {
        if (p == localPosition_) return;
        localPosition_ = p;
        Moved();
    }
    Quat localRotation() const { return localRotation_; }
    void set_localRotation(const Quat& q) { SetLocalRotation(glm::normalize(q)); }
    Vec3 localScale() const { return localScale_; }
    void set_localScale(const Vec3& s) {
        if (s == localScale_) return;
        localScale_ = s;
        Moved();
    }
    Vec3 localEulerAngles() const { return math::ToEuler(localRotation_); }
    void set_localEulerAngles(const Vec3& e) { SetLocalRotation(math::FromEuler(e)); }

    Vec3 position() const;
    void set_position(const Vec3& p);
    Quat rotation() const;
    void set_rotation(const Quat& q);
    Vec3 eulerAngles() const { return math::ToEuler(rotation()); }
    void set_eulerAngles(const Vec3& e) { set_rotation(math::FromEuler(e)); }
    Vec3 lossyScale() const;

    Vec3 forward() const { return rotation() * math::Forward(); }
    Vec3 up() const { return rotation() * math::Up(); }
    Vec3 right() const { return rotation() * math::Right(); }

    Mat4 localMatrix() const;
    Mat4 localToWorldMatrix() const;
    // Kept until the world pose changes: many writers place children under one still
    // parent every frame (the HUD's markers), each through this inverse.
    Mat4 worldToLocalMatrix() const;
    Vec3 TransformPoint(const Vec3& p) const;
    Vec3 InverseTransformPoint(const Vec3& p) const;
    Vec3 TransformDirection(const Vec3& d) const { return rotation() * d; }
    Vec3 InverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }

    // Moves by v; in Space::Self, v is taken in the object's own axes.
    void Translate(const Vec3& v, Space space = Space::Self);
    void Rotate(const Vec3& eulerDegrees, Space space = Space::Self);
    void RotateAround(const Vec3& point, const Vec3& axis, float degrees);
    void LookAt(const Vec3& worldPoint, const Vec3& up = math::Up());

    // Changes whenever the world pose read through this transform changes: a system that mirrors world poses
    // compares it with the one it saw last instead of comparing the poses.
    uint64_t worldVersion() const;

    // The object moved to another parent, or its transform was replaced: the world
    // poses here and below are stale.
    void HierarchyChanged();

protected:
    // The local pose changed: the world poses here and below are stale.
    void Moved();
    // What a layout here follows from may have changed: this object's parent, or the
    // transform of the parent (called on the transform and on its children's).
    virtual void LayoutParentChanged() {}
    void SetLocalRotation(const Quat& q) {
        if (q == localRotation_) return;
        localRotation_ = q;
        Moved();
    }

    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};

private:
    struct WorldPose {
        Mat4 matrix{1};
        Quat rotation{1, 0, 0, 0};
        Vec3 scale{1, 1, 1};
    };
    const WorldPose& Pose() const;

    mutable WorldPose world_;
    mutable uint64_t version_ = 0;
    mutable Mat4 inverse_{1};
    mutable uint64_t inverseVersion_ = ~uint64_t{0};  // the version inverse_ belongs to
    mutable bool stale_ = true;
};

}  // namespace eng
