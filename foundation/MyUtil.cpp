/*
 * Solves a throw by adding the time to climb to the apex to the time to fall from it, then
 * spreading the horizontal distance evenly over that flight.
 */
#include "foundation/MyUtil.h"

#include <algorithm>
#include <cmath>

eng::Vec3 MyUtil::GetParabolaInitVelocity(const eng::Vec3& from, const eng::Vec3& to, float gravity, float heightOff,
                                          float rangeOff) {
    eng::Vec3 d(to.x - from.x, 0.0f, to.z - from.z);
    float length = std::sqrt(d.x * d.x + d.z * d.z);
    eng::Vec3 u = length > 0.0f ? d / length : eng::Vec3(0.0f);
    float apex = std::max(to.y + heightOff, from.y);
    float vy = std::sqrt(std::max(0.0f, -2.0f * gravity * (apex - from.y)));
    float t1 = 0.0f, t2 = 0.0f;
    if (gravity < 0.0f) {
        // With gravity -10, both ends at height 0 and heightOff 5, vy is 10 and t1 and t2 are 1
        // each, so a length of 8 gives s = 4.
        t1 = std::sqrt(std::max(0.0f, -2.0f * (apex - from.y) / gravity));
        // A negative heightOff can put the target above the apex; the clamp keeps the root real.
        t2 = std::sqrt(std::max(0.0f, -2.0f * (apex - to.y) / gravity));
    }
    float flight = t1 + t2;
    if (!(flight > 0.0f)) flight = 1.0f;
    float s = (length + rangeOff) / flight;
    return {u.x * s, vy, u.z * s};
}

eng::Vec3 MyUtil::GetParabolaNextPosition(const eng::Vec3& position, const eng::Vec3& velocity, float gravity,
                                          float time) {
    return position + eng::Vec3(velocity.x, velocity.y + gravity * time, velocity.z) * time;
}
