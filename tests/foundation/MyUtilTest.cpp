// Parabola launch velocity and step against hand-computed values.
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/MyUtil.h"

using eng::Vec3;

TEST(MyUtil, LaunchVelocityMatchesHandComputedFlights) {
    struct Case {
        const char* what;
        Vec3 from, to;
        float gravity, heightOff, rangeOff;
        Vec3 want;
    };
    const Case cases[] = {
        // H = 5, vy = 10, t1 = t2 = 1, s = 10 / 2.
        {"level ground with lift", {0, 0, 0}, {10, 0, 0}, -10, 5, 0, {5, 10, 0}},
        // The apex is the start height (0 + 1 is below 5): vy = 0, t1 = 0, t2 = 1.
        {"thrown from above", {0, 5, 0}, {10, 0, 0}, -10, 1, 0, {10, 0, 0}},
        // Along z with range offset: H = 20, vy = 20, t1 = 2, t2 = 2, s = (6 + 2) / 4.
        {"along z, landing beyond", {0, 0, 0}, {0, 0, 6}, -10, 20, 2, {0, 20, 2}},
        // Diagonal: L = 5 (3-4-5), H = 5, vy = 10, t1 = t2 = 1, s = 2.5 along (0.6, 0.8).
        {"diagonal", {1, 0, 1}, {4, 0, 5}, -10, 5, 0, {1.5f, 10, 2}},
        // No lift on level ground: no flight time; the horizontal speed covers L in 1 s.
        {"level, no lift", {0, 0, 0}, {10, 0, 0}, -10, 0, 0, {10, 0, 0}},
        {"level, negative lift", {0, 2, 0}, {8, 2, 0}, -9.8f, -3, 1, {9, 0, 0}},
        {"no gravity", {0, 0, 0}, {4, 0, 0}, 0, 5, 0, {4, 0, 0}},
        {"straight up, nowhere to go", {0, 0, 0}, {0, 0, 0}, -10, 5, 0, {0, 10, 0}},
    };
    for (const auto& c : cases) {
        Vec3 v = MyUtil::GetParabolaInitVelocity(c.from, c.to, c.gravity, c.heightOff, c.rangeOff);
        EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) << c.what;
        EXPECT_NEAR(v.x, c.want.x, 1e-4f) << c.what;
        EXPECT_NEAR(v.y, c.want.y, 1e-4f) << c.what;
        EXPECT_NEAR(v.z, c.want.z, 1e-4f) << c.what;
    }
}

TEST(MyUtil, NextPositionAddsTheFullGravityTerm) {
    // (1, 2, 3) + (4, 10 + (-10) * 0.5, 6) * 0.5 = (3, 4.5, 6): g t^2, not g t^2 / 2.
    Vec3 p = MyUtil::GetParabolaNextPosition({1, 2, 3}, {4, 10, 6}, -10, 0.5f);
    EXPECT_NEAR(p.x, 3.0f, 1e-6f);
    EXPECT_NEAR(p.y, 4.5f, 1e-6f);
    EXPECT_NEAR(p.z, 6.0f, 1e-6f);
}
