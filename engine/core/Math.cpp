/*
 * Parses hex colours, grows axis-aligned boxes and does the vector, angle and quaternion work of
 * the math namespace. The functions keep no state between calls. Normalize is the shared guard: it
 * returns exactly Vec3(0) for a direction too short to use, and LookRotation and FromToRotation
 * test for that value and answer with the identity rotation. FromEuler and ToEuler have to agree
 * on the product Y * X * Z, or angles would not survive a round trip.
 */
#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace eng {

// Reads two digits per channel and leaves `out` untouched on failure. "#FF8000" gives the bytes
// 255, 128 and 0, while alpha keeps its preset 255.
bool Color::FromHex(const std::string& text, Color& out) {
    if (text.size() != 7 && text.size() != 9) return false;
    if (text[0] != '#') return false;
    unsigned v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        unsigned byte = 0;
        for (int k = 0; k < 2; ++k) {
            char c = text[1 + i * 2 + k];
            int d = (c >= '0' && c <= '9') ? c - '0'
                    : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                    : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                             : -1;
            if (d < 0) return false;
            byte = byte * 16 + static_cast<unsigned>(d);
        }
        v[i] = byte;
    }
    out = {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
    return true;
}

// The old corners take part, so a default box, which is a point at the origin, grows to hold the
// origin as well as `p`.
void Bounds::Encapsulate(const Vec3& p) { SetMinMax(glm::min(min(), p), glm::max(max(), p)); }

void Bounds::Encapsulate(const Bounds& b) {
    Encapsulate(b.min());
    Encapsulate(b.max());
}

bool Bounds::Contains(const Vec3& p) const {
    Vec3 lo = min(), hi = max();
    return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
}

namespace math {

Quat AngleAxis(float degrees, const Vec3& axis) {
    return glm::angleAxis(glm::radians(degrees), Normalize(axis));
}

Quat FromEuler(const Vec3& e) {
    // Z first, then X, then Y.
    return AngleAxis(e.y, Up()) * AngleAxis(e.x, Right()) * AngleAxis(e.z, Forward());
}

float Repeat360(float d) {
    float r = std::fmod(d, 360.0f);
    // fmod keeps the sign of its input: -30 stays -30 and becomes 330 here.
    if (r < 0) r += 360.0f;
    // A tiny negative such as -1e-6 plus 360 rounds to 360 itself, which has to fold to 0.
    if (r >= 360.0f) r -= 360.0f;
    return r;
}

Vec3 ToEuler(const Quat& qIn) {
    Quat q = glm::normalize(qIn);
    // Rotation matrix of q = Ry * Rx * Rz; pull the angles out of its elements.
    glm::mat3 m = glm::mat3_cast(q);
    // m[col][row]
    float sx = -m[2][1];
    // Rounding can push the sine just past 1, where asin would return NaN.
    sx = std::clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: put everything in y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {Repeat360(glm::degrees(x)), Repeat360(glm::degrees(y)), Repeat360(glm::degrees(z))};
}

Quat LookRotation(const Vec3& forwardIn, const Vec3& upIn) {
    Vec3 f = Normalize(forwardIn);
    if (f == Vec3(0)) return Quat(1, 0, 0, 0);
    Vec3 r = glm::cross(upIn, f);
    // An up vector parallel to forward gives a zero cross product, so an axis that is not parallel
    // stands in for it.
    if (glm::dot(r, r) < 1e-12f) r = glm::cross(std::fabs(f.y) < 0.99f ? Up() : Right(), f);
    r = glm::normalize(r);
    Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

Vec3 Normalize(const Vec3& v) {
    float len = glm::length(v);
    // Negated so that a NaN length also yields zero.
    if (!(len > kEpsilon)) return Vec3(0);
    return v / len;
}

bool Approximately(const Vec3& a, const Vec3& b) {
    Vec3 d = a - b;
    return glm::dot(d, d) < 1e-10f;
}

bool Approximately(float a, float b) {
    // The tolerance is relative with a floor for small values: near 1000 it is about 0.001.
    return std::fabs(b - a) <
           std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), std::numeric_limits<float>::epsilon() * 8);
}

Vec3 MoveTowards(const Vec3& from, const Vec3& to, float maxStep) {
    Vec3 d = to - from;
    float len = glm::length(d);
    if (len <= maxStep || len == 0.0f) return to;
    return from + d / len * maxStep;
}

float Angle(const Vec3& a, const Vec3& b) {
    float denom = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
    if (denom < 1e-15f) return 0;
    float c = std::clamp(glm::dot(a, b) / denom, -1.0f, 1.0f);
    return glm::degrees(std::acos(c));
}

float Lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

Quat Slerp(const Quat& a, const Quat& b, float t) { return glm::normalize(glm::slerp(a, b, std::clamp(t, 0.0f, 1.0f))); }

Vec3 ProjectOnPlane(const Vec3& v, const Vec3& n) {
    float sq = glm::dot(n, n);
    if (sq < 1e-12f) return v;
    return v - n * (glm::dot(v, n) / sq);
}

Quat FromToRotation(const Vec3& fromIn, const Vec3& toIn) {
    Vec3 a = Normalize(fromIn), b = Normalize(toIn);
    if (a == Vec3(0) || b == Vec3(0)) return Quat(1, 0, 0, 0);
    float c = glm::dot(a, b);
    // Opposite directions leave no cross product to turn about, so this makes a half turn about an
    // axis perpendicular to `a`.
    if (c < -0.999999f) {
        Vec3 axis = glm::cross(Right(), a);
        if (glm::dot(axis, axis) < 1e-6f) axis = glm::cross(Up(), a);
        return glm::angleAxis(glm::pi<float>(), glm::normalize(axis));
    }
    Vec3 axis = glm::cross(a, b);
    // This is the half-angle quaternion before scaling: at 90 degrees c is 0 and the cross product
    // has length 1, a half angle of 45 degrees.
    return glm::normalize(Quat(1 + c, axis.x, axis.y, axis.z));
}

float Distance(const Vec3& a, const Vec3& b) { return glm::length(a - b); }

float ClampAngle(float d) { return d > 180.0f ? d - 360.0f : d; }

}  // namespace math
}  // namespace eng
