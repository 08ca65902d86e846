#pragma once
// Parabola maths of thrown objects (the boss missile). Gravity is the vertical
// acceleration and negative.
#include "engine/core/Math.h"

class MyUtil {
public:
    // Launch velocity from `from` that peaks at max(to.y + heightOff, from.y) and lands
    // `rangeOff` beyond `to` horizontally. When the flight has no duration (level start
    // and target with no lift, or no downward gravity) the horizontal speed covers the
    // distance in one second instead of dividing by zero.
    static eng::Vec3 GetParabolaInitVelocity(const eng::Vec3& from, const eng::Vec3& to, float gravity,
                                             float heightOff, float rangeOff);
    // position + (v.x, v.y + gravity * time, v.z) * time. The gravity term is g t^2, not
    // half of it: the missile adds g t to its own vertical speed after each step.
    static eng::Vec3 GetParabolaNextPosition(const eng::Vec3& position, const eng::Vec3& velocity, float gravity,
                                             float time);
};
