#pragma once
// Vector maths in the engine's conventions: left-handed, y up, z forward; Euler
// angles in degrees applied in the order Z, X, Y.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>

namespace eng {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    // Written out, so Color(r, g, b, a) needs no parenthesised aggregate initialisation.
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const Color&) const = default;
    static Color White() { return {1, 1, 1, 1}; }
    static Color Black() { return {0, 0, 0, 1}; }
    static Color Clear() { return {0, 0, 0, 0}; }
    static Color Red() { return {1, 0, 0, 1}; }
    // "#RRGGBB" or "#RRGGBBAA"; false on anything else.
    static bool FromHex(const std::string& text, Color& out);
};

// An axis-aligned box in world space.
struct Bounds {
    Vec3 center{0, 0, 0};
    Vec3 extents{0, 0, 0};  // half the size
    Vec3 size() const { return extents * 2.0f; }
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    void SetMinMax(const Vec3& lo, const Vec3& hi) {
        center = (lo + hi) * 0.5f;
        extents = (hi - lo) * 0.5f;
    }
    void Encapsulate(const Vec3& p);
    void Encapsulate(const Bounds& b);
    bool Contains(const Vec3& p) const;
};

namespace math {
constexpr float kEpsilon = 1e-5f;
inline Vec3 Forward() { return {0, 0, 1}; }
inline Vec3 Up() { return {0, 1, 0}; }
inline Vec3 Right() { return {1, 0, 0}; }

Quat FromEuler(const Vec3& degrees);
// Euler angles in degrees, each in [0, 360).
Vec3 ToEuler(const Quat& q);
Quat AngleAxis(float degrees, const Vec3& axis);
// Rotation whose forward is `forward` and whose up is as close to `up` as it can be.
Quat LookRotation(const Vec3& forward, const Vec3& up = Up());
// Zero for a zero or tiny vector, never NaN.
Vec3 Normalize(const Vec3& v);
// Equal within a squared distance of 1e-10.
bool Approximately(const Vec3& a, const Vec3& b);
bool Approximately(float a, float b);
float Repeat360(float degrees);
Vec3 MoveTowards(const Vec3& from, const Vec3& to, float maxStep);
float Angle(const Vec3& a, const Vec3& b);
// t is clamped to [0, 1].
float Lerp(float a, float b, float t);
Vec3 Lerp(const Vec3& a, const Vec3& b, float t);
Quat Slerp(const Quat& a, const Quat& b, float t);
Vec3 ProjectOnPlane(const Vec3& v, const Vec3& planeNormal);
float Distance(const Vec3& a, const Vec3& b);
// The shortest rotation taking direction `from` onto `to`.
Quat FromToRotation(const Vec3& from, const Vec3& to);
// Maps an angle in [0, 360) to (-180, 180].
float ClampAngle(float degrees);
}  // namespace math

}  // namespace eng
