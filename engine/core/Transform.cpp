#include "engine/core/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

namespace eng {

Transform* Transform::parent() const {
    GameObject* p = gameObject() ? gameObject()->parent() : nullptr;
    return p ? p->transform() : nullptr;
}

Mat4 Transform::localMatrix() const {
    Mat4 m = glm::translate(Mat4(1), localPosition());
    m = m * glm::mat4_cast(localRotation_);
    return glm::scale(m, localScale_);
}

Mat4 Transform::localToWorldMatrix() const {
    Transform* p = parent();
    return p ? p->localToWorldMatrix() * localMatrix() : localMatrix();
}

Vec3 Transform::position() const {
    Transform* p = parent();
    return p ? p->TransformPoint(localPosition()) : localPosition();
}

void Transform::set_position(const Vec3& w) {
    Transform* p = parent();
    set_localPosition(p ? p->InverseTransformPoint(w) : w);
}

Quat Transform::rotation() const {
    Transform* p = parent();
    return p ? p->rotation() * localRotation_ : localRotation_;
}

void Transform::set_rotation(const Quat& q) {
    Transform* p = parent();
    localRotation_ = glm::normalize(p ? glm::inverse(p->rotation()) * q : q);
}

Vec3 Transform::lossyScale() const {
    Transform* p = parent();
    return p ? p->lossyScale() * localScale_ : localScale_;
}

Vec3 Transform::TransformPoint(const Vec3& pt) const { return Vec3(localToWorldMatrix() * Vec4(pt, 1)); }

Vec3 Transform::InverseTransformPoint(const Vec3& pt) const { return Vec3(worldToLocalMatrix() * Vec4(pt, 1)); }

void Transform::Translate(const Vec3& v, Space space) {
    set_position(position() + (space == Space::Self ? rotation() * v : v));
}

void Transform::Rotate(const Vec3& e, Space space) {
    Quat r = math::FromEuler(e);
    if (space == Space::Self)
        localRotation_ = glm::normalize(localRotation_ * r);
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
