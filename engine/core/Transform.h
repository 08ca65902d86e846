#pragma once
// Position, rotation and scale of an object, local to its parent.
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {

enum class Space { Self, World };

class Transform : public Component {
public:
    Transform* parent() const;

    virtual Vec3 localPosition() const { return localPosition_; }
    virtual void set_localPosition(const Vec3& p) { localPosition_ = p; }
    Quat localRotation() const { return localRotation_; }
    void set_localRotation(const Quat& q) { localRotation_ = glm::normalize(q); }
    Vec3 localScale() const { return localScale_; }
    void set_localScale(const Vec3& s) { localScale_ = s; }
    Vec3 localEulerAngles() const { return math::ToEuler(localRotation_); }
    void set_localEulerAngles(const Vec3& e) { localRotation_ = math::FromEuler(e); }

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
    Mat4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
    Vec3 TransformPoint(const Vec3& p) const;
    Vec3 InverseTransformPoint(const Vec3& p) const;
    Vec3 TransformDirection(const Vec3& d) const { return rotation() * d; }
    Vec3 InverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }

    // Moves by v; in Space::Self, v is taken in the object's own axes.
    void Translate(const Vec3& v, Space space = Space::Self);
    void Rotate(const Vec3& eulerDegrees, Space space = Space::Self);
    void RotateAround(const Vec3& point, const Vec3& axis, float degrees);
    void LookAt(const Vec3& worldPoint, const Vec3& up = math::Up());

protected:
    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
};

}  // namespace eng
