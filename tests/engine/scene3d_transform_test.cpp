#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"

using namespace eng;

namespace {
bool Near(const Vec3& a, const Vec3& b, float tol = 1e-4f) { return glm::length(a - b) < tol; }
}  // namespace

TEST(EulerAngles, ReadBackInZeroTo360AndApplyZThenXThenY) {
    struct Case {
        Vec3 set;
        Vec3 read;
    };
    const Case cases[] = {
        {{10, 20, 30}, {10, 20, 30}},     {{-10, 0, 0}, {350, 0, 0}}, {{0, -90, 0}, {0, 270, 0}},
        {{45, 180, 270}, {45, 180, 270}}, {{0, 720, 0}, {0, 0, 0}},   {{80, 300, 10}, {80, 300, 10}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.set.x << "," << c.set.y << "," << c.set.z);
        Vec3 e = math::ToEuler(math::FromEuler(c.set));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.0f);
            EXPECT_LT(e[i], 360.0f);
            float d = std::fmod(std::abs(e[i] - c.read[i]), 360.0f);
            EXPECT_LT(std::min(d, 360.0f - d), 1e-2f);
        }
    }
    // Z first, then X, then Y: right turns up under z = 90, and y = 90 leaves up alone.
    EXPECT_TRUE(Near(math::FromEuler({0, 90, 90}) * math::Right(), math::Up()));
    // Left-handed: a positive x angle tips the nose down, a positive y turns it right.
    EXPECT_TRUE(Near(math::FromEuler({90, 0, 0}) * math::Forward(), {0, -1, 0}));
    EXPECT_TRUE(Near(math::FromEuler({0, 90, 0}) * math::Forward(), {1, 0, 0}));
    EXPECT_FLOAT_EQ(math::ClampAngle(350), -10);
    EXPECT_FLOAT_EQ(math::ClampAngle(170), 170);
}

TEST(TransformMotion, TranslateRotateAndLookAtInOwnAndWorldAxes) {
    Engine engine;
    auto* go = GameObject::Create("Enemy");
    Transform* t = go->transform();
    t->set_eulerAngles({0, 90, 0});
    // In its own axes a world-forward step becomes a step along the object's forward.
    t->Translate(math::Forward());
    EXPECT_TRUE(Near(t->position(), {1, 0, 0}));
    // A vector built from world axes still turns with the object (kept on purpose).
    t->Translate(t->forward());
    EXPECT_TRUE(Near(t->position(), {1, 0, -1}));
    t->Translate({0, 0, 2}, Space::World);
    EXPECT_TRUE(Near(t->position(), {1, 0, 1}));

    t->set_position({0, 0, 0});
    t->set_eulerAngles({0, 0, 0});
    t->LookAt({1, 0, 1});
    EXPECT_NEAR(t->eulerAngles().y, 45, 1e-3f);
    t->LookAt({0, 5, 0});  // straight up: still a valid rotation
    EXPECT_TRUE(Near(t->forward(), {0, 1, 0}));
    EXPECT_FALSE(std::isnan(t->rotation().w));

    t->set_eulerAngles({0, 0, 0});
    t->Rotate({0, 30, 0}, Space::World);
    t->Rotate({10, 0, 0});
    EXPECT_TRUE(Near(t->eulerAngles(), {10, 30, 0}, 1e-3f));

    auto* child = GameObject::Create("Head", go);
    child->transform()->set_localPosition({0, 0, 1});
    EXPECT_TRUE(Near(child->transform()->position(), t->rotation() * Vec3(0, 0, 1)));
}

TEST(VectorHelpers, SafeNormaliseTolerantEqualityAndClampedLerp) {
    EXPECT_EQ(math::Normalize(Vec3(0)), Vec3(0));
    EXPECT_EQ(math::Normalize(Vec3(1e-6f, 0, 0)), Vec3(0));
    EXPECT_TRUE(Near(math::Normalize({0, 3, 4}), {0, 0.6f, 0.8f}));
    EXPECT_TRUE(math::Approximately(Vec3(1, 2, 3), Vec3(1, 2, 3 + 5e-6f)));
    EXPECT_FALSE(math::Approximately(Vec3(1, 2, 3), Vec3(1, 2, 3.001f)));
    EXPECT_EQ(math::Lerp(0.0f, 10.0f, 2.0f), 10.0f);
    EXPECT_EQ(math::Lerp(0.0f, 10.0f, -1.0f), 0.0f);
    EXPECT_TRUE(Near(math::ProjectOnPlane({1, 1, 0}, {0, 1, 0}), {1, 0, 0}));
    EXPECT_TRUE(Near(math::FromToRotation({0, 1, 0}, {0, -1, 0}) * Vec3(0, 1, 0), {0, -1, 0}));
    EXPECT_TRUE(Near(math::FromToRotation({0, 1, 0}, {1, 0, 0}) * Vec3(0, 1, 0), {1, 0, 0}));
}
