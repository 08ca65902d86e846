/*
 * Checks rotation and vector helpers against values worked out by hand, and transforms against
 * both such values and an independent walk up the parent chain. The helpers come first, since the
 * transform tests lean on the same axis and turning order. The cache tests build small object
 * trees, read poses so that they are stored, make one change and read again. World versions are
 * held to the same standard: they must change with the world pose and hold still otherwise.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

using namespace eng;

namespace {
// Measures the straight-line distance, not each component. A NaN in either vector makes the
// comparison false, so it fails an EXPECT_TRUE.
bool Near(const Vec3& a, const Vec3& b, float tol = 1e-4f) { return glm::length(a - b) < tol; }
}  // namespace

TEST(EulerAngles, ReadBackInZeroTo360AndApplyZThenXThenY) {
    struct Case {
        Vec3 set;
        Vec3 read;
    };
    // Every x stays strictly between -90 and 90. At either limit y and z turn about the same axis,
    // and the three angles could not be told apart on reading back.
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
            // Compares round the circle: 359.999 read for an expected 0 gives d = 359.999, and 360
            // - d leaves an error of only 0.001.
            float d = std::fmod(std::abs(e[i] - c.read[i]), 360.0f);
            EXPECT_LT(std::min(d, 360.0f - d), 1e-2f);
        }
    }
    // Z first, then X, then Y: right turns up under z = 90, and y = 90 leaves up alone.
    EXPECT_TRUE(Near(math::FromEuler({0, 90, 90}) * math::Right(), math::Up()));
    // Left-handed: a positive x angle tips the nose down, a positive y turns it right.
    EXPECT_TRUE(Near(math::FromEuler({90, 0, 0}) * math::Forward(), {0, -1, 0}));
    EXPECT_TRUE(Near(math::FromEuler({0, 90, 0}) * math::Forward(), {1, 0, 0}));
    // 350 comes back as 350 - 360 = -10, while 170 is under half a turn and stays as it is.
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
    // forward() is already (1, 0, 0) in the world; turning it by y = 90 once more gives (0, 0,
    // -1), which is added to the earlier position.
    EXPECT_TRUE(Near(t->position(), {1, 0, -1}));
    t->Translate({0, 0, 2}, Space::World);
    EXPECT_TRUE(Near(t->position(), {1, 0, 1}));

    t->set_position({0, 0, 0});
    t->set_eulerAngles({0, 0, 0});
    t->LookAt({1, 0, 1});
    // Seen from the origin, the target lies equally far along x and z, hence a yaw of 45.
    EXPECT_NEAR(t->eulerAngles().y, 45, 1e-3f);
    t->LookAt({0, 5, 0});  // straight up: still a valid rotation
    // The view direction is now parallel to up, so their cross product has no length. Normalising
    // it without a guard would give NaN.
    EXPECT_TRUE(Near(t->forward(), {0, 1, 0}));
    EXPECT_FALSE(std::isnan(t->rotation().w));

    t->set_eulerAngles({0, 0, 0});
    t->Rotate({0, 30, 0}, Space::World);
    t->Rotate({10, 0, 0});
    // The world turn goes on the left and the own-axis turn on the right, giving y30 * x10. That
    // is what Euler {10, 30, 0} means when x is applied before y.
    EXPECT_TRUE(Near(t->eulerAngles(), {10, 30, 0}, 1e-3f));

    auto* child = GameObject::Create("Head", go);
    child->transform()->set_localPosition({0, 0, 1});
    EXPECT_TRUE(Near(child->transform()->position(), t->rotation() * Vec3(0, 0, 1)));
}

TEST(VectorHelpers, SafeNormaliseTolerantEqualityAndClampedLerp) {
    EXPECT_EQ(math::Normalize(Vec3(0)), Vec3(0));
    // A vector this short counts as zero: the result is exactly zero, not a unit vector made from
    // rounding noise.
    EXPECT_EQ(math::Normalize(Vec3(1e-6f, 0, 0)), Vec3(0));
    EXPECT_TRUE(Near(math::Normalize({0, 3, 4}), {0, 0.6f, 0.8f}));
    EXPECT_TRUE(math::Approximately(Vec3(1, 2, 3), Vec3(1, 2, 3 + 5e-6f)));
    EXPECT_FALSE(math::Approximately(Vec3(1, 2, 3), Vec3(1, 2, 3.001f)));
    // Without the clamp these two would give 20 and -10.
    EXPECT_EQ(math::Lerp(0.0f, 10.0f, 2.0f), 10.0f);
    EXPECT_EQ(math::Lerp(0.0f, 10.0f, -1.0f), 0.0f);
    EXPECT_TRUE(Near(math::ProjectOnPlane({1, 1, 0}, {0, 1, 0}), {1, 0, 0}));
    // Opposite vectors have no single turning axis, so only the turned vector is checked, not the
    // rotation chosen.
    EXPECT_TRUE(Near(math::FromToRotation({0, 1, 0}, {0, -1, 0}) * Vec3(0, 1, 0), {0, -1, 0}));
    EXPECT_TRUE(Near(math::FromToRotation({0, 1, 0}, {1, 0, 0}) * Vec3(0, 1, 0), {1, 0, 0}));
}

namespace {
// The world pose as the chain of local poses gives it, read without any cache.
struct ChainPose {
    Mat4 matrix{1};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1, 1, 1};
};
// Starts at the transform itself and puts each ancestor on the left, so the product reads root
// first and self last. Scale is multiplied component by component, without regard to rotation.
ChainPose ByChain(const Transform* t) {
    ChainPose p;
    for (; t; t = t->parent()) {
        p.matrix = t->localMatrix() * p.matrix;
        p.rotation = t->localRotation() * p.rotation;
        p.scale = t->localScale() * p.scale;
    }
    return p;
}
void ExpectPoseMatchesChain(const Transform* t) {
    ChainPose want = ByChain(t);
    EXPECT_TRUE(Near(t->position(), Vec3(want.matrix[3])));
    // A quaternion and its negative are the same rotation, so a dot product of -1 is as good a
    // match as 1.
    EXPECT_NEAR(std::abs(glm::dot(t->rotation(), want.rotation)), 1.0f, 1e-5f);
    EXPECT_TRUE(Near(t->lossyScale(), want.scale));
    EXPECT_TRUE(Near(t->TransformPoint({1, 2, 3}), Vec3(want.matrix * Vec4(1, 2, 3, 1))));
    // Takes the chain's world point back to local space, with a wider tolerance for the rounding
    // of the inverse. It needs every scale in the chain to be non-zero.
    EXPECT_TRUE(Near(t->InverseTransformPoint(Vec3(want.matrix * Vec4(1, 2, 3, 1))), {1, 2, 3}, 1e-3f));
}
}  // namespace

// Reads cache world poses; every change above a transform must reach it, however the
// change is made and whatever was read before.
TEST(TransformWorldCache, EveryChangeAboveReachesTheCachedPose) {
    // leaf hangs under mid and mid under root; other is a second root, used as a new parent.
    struct Tree {
        GameObject *root, *mid, *leaf, *other;
    };
    struct Case {
        const char* what;
        std::function<void(Tree&)> change;
    };
    const Case cases[] = {
        {"parent moved",
         [](Tree& t) {
             t.mid->transform()->set_localPosition({0, 4, 0});
         }},
        {"parent moved in world space",
         [](Tree& t) {
             t.mid->transform()->set_position({-3, 0, 2});
         }},
        {"grandparent turned",
         [](Tree& t) {
             t.root->transform()->set_localEulerAngles({0, 90, 30});
         }},
        {"grandparent turned in its own axes",
         [](Tree& t) {
             t.root->transform()->Rotate({10, 20, 0});
         }},
        {"grandparent scaled",
         [](Tree& t) {
             t.root->transform()->set_localScale({2, 3, 0.5f});
         }},
        {"grandparent moved after only the parent was read",
         [](Tree& t) {
             (void)t.mid->transform()->position();
             // The step follows root's own axes, turned 30 about y, so root goes from (1, 2, 3) to
             // about (3.5, 2, 7.33).
             t.root->transform()->Translate({0, 0, 5});
         }},
        {"reparented keeping the world pose, then the new parent moved",
         [](Tree& t) {
             t.leaf->SetParent(t.other, true);
             // The reparenting leaves leaf in place; moving other from (-5, 0, 0) then carries it
             // by (14, 9, 9).
             t.other->transform()->set_localPosition({9, 9, 9});
         }},
        {"reparented keeping the local pose", [](Tree& t) { t.leaf->SetParent(t.other, false); }},
        {"moved to the scene root", [](Tree& t) { t.leaf->SetParent(nullptr, false); }},
        {"parent moved while switched off, then switched on again",
         [](Tree& t) {
             // Everything below mid is inactive during both moves, so staleness must be tracked
             // for inactive objects too.
             t.mid->SetActive(false);
             t.root->transform()->set_localPosition({7, 0, 0});
             t.mid->transform()->set_localEulerAngles({0, 45, 0});
             t.mid->SetActive(true);
         }},
        {"grandparent moved back and forth between reads",
         [](Tree& t) {
             t.root->transform()->set_localPosition({1, 0, 0});
             (void)t.leaf->transform()->position();
             t.root->transform()->set_localPosition({2, 0, 0});
         }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        Engine engine;
        Tree t;
        t.root = GameObject::Create("Root");
        t.root->transform()->set_localPosition({1, 2, 3});
        t.root->transform()->set_localEulerAngles({0, 30, 0});
        t.mid = GameObject::Create("Mid", t.root);
        t.mid->transform()->set_localPosition({0, 1, 0});
        t.mid->transform()->set_localScale({2, 2, 2});
        t.leaf = GameObject::Create("Leaf", t.mid);
        // World position before the change: mid is at (1, 3, 3) with scale 2, so the offset
        // becomes 2 along a forward turned by 30, giving about (2, 3, 4.73).
        t.leaf->transform()->set_localPosition({0, 0, 1});
        t.leaf->transform()->set_localEulerAngles({10, 0, 0});
        t.other = GameObject::Create("Other");
        t.other->transform()->set_localPosition({-5, 0, 0});
        t.other->transform()->set_localEulerAngles({0, 0, 90});
        // Fills the caches before the change. Without this read a stale pose could not show up.
        for (GameObject* g : {t.root, t.mid, t.leaf, t.other}) ExpectPoseMatchesChain(g->transform());
        const Vec3 before = t.leaf->transform()->position();
        // Picks the case by the wording of its label, so rewording that label silently drops the
        // check below.
        const bool keepsWorld = std::string(c.what).find("keeping the world") != std::string::npos;

        c.change(t);
        if (keepsWorld) EXPECT_FALSE(Near(t.leaf->transform()->position(), before));
        for (GameObject* g : {t.root, t.mid, t.leaf, t.other}) {
            SCOPED_TRACE(g->name());
            ExpectPoseMatchesChain(g->transform());
            ExpectPoseMatchesChain(g->transform());  // a second read, from the cache
        }
    }
}

TEST(TransformWorldCache, WorldVersionMovesOnlyWithTheWorldPose) {
    Engine engine;
    auto* root = GameObject::Create("Root");
    auto* child = GameObject::Create("Child", root);
    auto* sibling = GameObject::Create("Sibling");
    Transform* c = child->transform();
    const uint64_t v0 = c->worldVersion();
    const uint64_t s0 = sibling->transform()->worldVersion();

    (void)c->position();
    c->set_localPosition(c->localPosition());  // the same value again
    root->transform()->set_localRotation(root->transform()->localRotation());
    // Writing an equal value, on the transform or on its parent, must not count as a change.
    EXPECT_EQ(c->worldVersion(), v0);

    root->transform()->set_localPosition({0, 1, 0});
    const uint64_t v1 = c->worldVersion();
    EXPECT_NE(v1, v0);
    EXPECT_EQ(c->worldVersion(), v1);  // reading does not move it
    EXPECT_EQ(sibling->transform()->worldVersion(), s0);

    child->SetParent(sibling, true);  // same world pose under another parent
    EXPECT_TRUE(Near(c->position(), {0, 1, 0}));
    sibling->transform()->set_localScale({2, 2, 2});
    // Doubling the scale of the new parent, which sits at the origin, moves the child from (0, 1,
    // 0) to (0, 2, 0).
    EXPECT_NE(c->worldVersion(), v1);
}

// A transform laid out by its UI parent follows that parent's layout as soon as it moves.
TEST(TransformWorldCache, ObjectsUnderARectTransformFollowItsLayout) {
    Engine engine;
    GameObject* panel = ui::CreateUIObject("Panel");
    auto* rt = ui::RectOf(panel);
    rt->Place({0, 0}, {100, 100}, {50, 50});
    GameObject* marker = GameObject::Create("Marker", panel);
    marker->transform()->set_localPosition({1, 0, 0});
    const Vec3 before = marker->transform()->position();
    const uint64_t version = marker->transform()->worldVersion();
    rt->set_anchoredPosition({300, 100});
    // The panel's anchored position goes from (100, 100) to (300, 100), so the marker shifts by
    // 200 in x and not at all in y.
    EXPECT_TRUE(Near(marker->transform()->position(), before + Vec3(200, 0, 0)));
    EXPECT_NE(marker->transform()->worldVersion(), version);
}
