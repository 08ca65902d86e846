// The arc maths against values worked by hand, the ribbon mesh, and the components that
// draw or follow an arc in a small scene.
#include <gtest/gtest.h>

#include <cmath>

#include "battle/Trajectory.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/scene3d/Camera.h"
#include "engine/scene3d/Renderer.h"

namespace {

using eng::GameObject;
using eng::Vec3;

void ExpectNear(const Vec3& got, const Vec3& want, float tol = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tol) << "x";
    EXPECT_NEAR(got.y, want.y, tol) << "y";
    EXPECT_NEAR(got.z, want.z, tol) << "z";
}

TEST(TrajectoryMaths, LaunchVelocityReachesTheApexAndLandsOnTheTarget) {
    struct Case {
        Vec3 from, to;
        float height, gravity;
        Vec3 velocity;
        float flight;  // t1 + t2
    } cases[] = {
        // apex 5, k 0.2: t1 = t2 = 1.
        {{0, 0, 0}, {10, 0, 0}, 5, -10, {5, 10, 0}, 2},
        // apex 5 above the start, level with the target: t1 = 1, t2 = 0.
        {{0, 0, 0}, {6, 5, 2}, 0, -10, {6, 10, 2}, 1},
        // from above: apex 4 + 1 = 5, t1 = sqrt(0.2) , t2 = 1.
        {{0, 4, 0},
         {0, 0, -3},
         1,
         -10,
         {0, std::sqrt(0.2f) * 10, -3 / (std::sqrt(0.2f) + 1)},
         std::sqrt(0.2f) + 1},
    };
    for (const Case& c : cases) {
        Vec3 v = PhysicsUtil::GetParabolaInitVelocity(c.from, c.to, c.height, c.gravity);
        ExpectNear(v, c.velocity);
        ExpectNear(trajectory::PositionAt(c.from, v, c.gravity, c.flight), c.to);
    }
}

TEST(TrajectoryMaths, GuardsGiveZeroInsteadOfNaN) {
    Vec3 from{0, 0, 0}, to{4, 0, 0};
    for (float g : {0.0f, 10.0f}) ExpectNear(trajectory::LaunchVelocity(from, to, 5, g), Vec3(0));
    // Level ends and no rise: the flight takes no time.
    ExpectNear(trajectory::LaunchVelocity(from, to, 0, -10), Vec3(0));
    // An apex below the start: no real rise time, still a number.
    Vec3 v = trajectory::LaunchVelocity({0, 3, 0}, to, -1, -10);
    EXPECT_FALSE(std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z));
    for (float t : {0.0f, -1.0f}) ExpectNear(trajectory::FlightVelocity(from, to, t, -10), Vec3(0));
    EXPECT_EQ(trajectory::ArcSlope({0, 1, 0}), 0);
    EXPECT_EQ(trajectory::ArcSlope({0, 0, 0}), 0);
}

TEST(TrajectoryMaths, PointsOnTheCurves) {
    ExpectNear(trajectory::PositionAt({1, 2, 3}, {1, 1, 1}, -10, 2), {3, -16, 5});
    // (6, 3) in 3 s under -10: rise 1 per second plus 15 to make up the pull.
    ExpectNear(trajectory::FlightVelocity({0, 0, 0}, {6, 3, 0}, 3, -10), {2, 16, 0});
    ExpectNear(trajectory::QuadraticPoint({0, 0, 0}, {1, 2, 0}, {2, 0, 0}, 0.5f), {1, 1, 0});
    EXPECT_NEAR(trajectory::ArcSlope({0.6f, 0.8f, 0}), 0.8f / 0.6f, 1e-5f);
    // y = 0.1 z^2 + 2 z + 1 at z = 10 along +x.
    ExpectNear(trajectory::ArcPoint({0, 1, 0}, {1, 0.5f, 0}, 0.1f, 2, 10), {10, 31, 0});
}

TEST(TrajectoryMaths, RibbonMeshOfThreeOneAndNoPoints) {
    MeshData three({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, 0.5f);
    ASSERT_EQ(three.vertices.size(), 6u);
    EXPECT_EQ(three.triangles, (std::vector<int>{0, 4, 3, 4, 0, 1, 1, 5, 4, 5, 1, 2}));
    ExpectNear(three.vertices[1], {1, 0.5f, 0});
    ExpectNear(three.vertices[4], {1, -0.5f, 0});
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(three.uvs[i].x, i / 3.0f);
        EXPECT_FLOAT_EQ(three.uvs[i].y, 0);
        EXPECT_FLOAT_EQ(three.uvs[i + 3].y, 1);
    }
    EXPECT_TRUE(three.CreateMesh()->Validate());

    MeshData one({{0, 0, 0}}, 1);
    EXPECT_EQ(one.vertices.size(), 2u);
    EXPECT_TRUE(one.triangles.empty());
    MeshData none({}, 1);
    auto empty = none.CreateMesh();
    EXPECT_TRUE(empty->vertices.empty());
    EXPECT_TRUE(empty->triangles.empty());
}

struct TrajectoryScene : ::testing::Test {
    eng::Engine engine;
    void TearDown() override { parabola::Pointer = false; }
};

TEST_F(TrajectoryScene, GrenadeArcIsSimulatedOnceAndDrawnAsARibbon) {
    GameObject* go = GameObject::Create("Grenade");
    auto* filter = go->AddComponent<eng::MeshFilter>();
    auto* arc = go->AddComponent<ShouLei>();
    arc->TrackRender = filter;
    arc->PointsCount = 3;
    arc->velocity = {1, 0, 0};
    arc->Gravity = 10;
    engine.StepFrames(2);
    ASSERT_EQ(arc->Points.size(), 3u);
    ExpectNear(arc->Points[1], {0.1f, -0.1f, 0});
    ExpectNear(arc->Points[2], {0.2f, -0.3f, 0});
    ExpectNear(go->transform()->position(), {0.3f, -0.6f, 0});
    ASSERT_TRUE(filter->sharedMesh);
    EXPECT_EQ(filter->sharedMesh->vertices.size(), 6u);
}

TEST_F(TrajectoryScene, CurvedLineMarkerRunsToTheEndAndStays) {
    GameObject* go = GameObject::Create("Curve");
    auto* lr = go->AddComponent<eng::LineRenderer>();
    auto* curve = go->AddComponent<DrawRender>();
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    b->transform()->set_position({4, 0, 0});
    curve->controlPoints = {a->transform(), b->transform()};
    curve->sphere = GameObject::Create("Marker");
    engine.StepFrames(61);  // one second: the marker is half way
    EXPECT_EQ(lr->positionCount(), 20);
    EXPECT_LT(curve->sphere->transform()->localPosition().x, 3.0f);
    // The middle point is lifted by half the control height: (1 - t) t x 2 x 0.1 at t = 0.5.
    ExpectNear(lr->GetPosition(9), {2, 0.05f, 0});
    engine.StepFrames(60);
    EXPECT_FLOAT_EQ(curve->length, 19);
    ExpectNear(curve->sphere->transform()->localPosition(), {4, 0, 0});
}

TEST_F(TrajectoryScene, AimArcStopsAtTheFirstHitAndDrawsToTheGround) {
    GameObject* wall = GameObject::Create("Wall");
    wall->transform()->set_position({0, 0, 7});
    wall->AddComponent<eng::BoxCollider>()->set_size({20, 20, 1});
    GameObject* go = GameObject::Create("Aim");
    auto* lr = go->AddComponent<eng::LineRenderer>();
    auto* ray = go->AddComponent<ParabolaRay>();
    ray->line = lr;
    ray->density = 4;
    ray->space = 10;
    ray->sphere = GameObject::Create("Impact");
    engine.StepFrames(2);
    ASSERT_EQ(ray->points.size(), 4u);
    // Sample 0 at the start, sample 1 beyond the wall: the ray from 0 to 1 hits it.
    ExpectNear(ray->points[1]->transform()->position(), {0, 0, 10});
    ExpectNear(ray->points[2]->transform()->position(), {0, 0, 0});
    ExpectNear(ray->sphere->transform()->position(), {0, 0, 6.5f});
    ExpectNear(lr->GetPosition(4), {0, 0, 6.5f});
    ExpectNear(lr->GetPosition(2), {0, 0, 3.25f});
    ExpectNear(ray->prevPoint, go->transform()->position());
}

TEST_F(TrajectoryScene, DashedArcWithoutAHitShowsEverySegment) {
    GameObject* player = GameObject::Create("Player");
    GameObject::Create("Arc", player);
    GameObject* target = GameObject::Create("Target");
    auto* arc = player->AddComponent<parabola>();
    arc->player = player->transform();
    arc->startVelocity = 5;
    arc->segmentCount = 8;
    engine.StepFrames(3);
    EXPECT_FALSE(parabola::Pointer);
    EXPECT_FALSE(target->activeSelf()) << "the scene's Target is taken as the hidden bullseye";
    ASSERT_EQ(arc->LineRendererList.size(), 8u);
    for (auto& lr : arc->LineRendererList) EXPECT_TRUE(lr->enabled());
    EXPECT_EQ(player->Find("Arc/Arc_7")->name(), "Arc_7");

    // A wall across the arc: the segments past it are hidden and the bullseye shows.
    GameObject* wall = GameObject::Create("Wall");
    wall->transform()->set_position({0, 0, 7});
    wall->AddComponent<eng::BoxCollider>()->set_size({20, 20, 1});
    engine.StepFrames(3);
    EXPECT_TRUE(parabola::Pointer);
    EXPECT_TRUE(target->activeSelf());
    EXPECT_TRUE(arc->LineRendererList.front()->enabled());
    EXPECT_FALSE(arc->LineRendererList.back()->enabled());
}

TEST_F(TrajectoryScene, FlightReachesTheCameraInItsTime) {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->set_tag("MainCamera");
    cam->AddComponent<eng::Camera>();
    cam->transform()->set_position({0, 3, 6});
    GameObject* start = GameObject::Create("Start");
    GameObject* go = GameObject::Create("Coin");
    auto* fly = go->AddComponent<MyParabola>();
    fly->pointA = start->transform();
    engine.StepFrames(1);
    ExpectNear(fly->speed, {0, 1 + 15, 2});
    for (int i = 0; i < 400 && fly->dTime < 3 - 1e-3f; ++i) engine.StepFrames(1);
    ASSERT_NEAR(fly->dTime, 3, 1e-3f);
    // Summing the pull per step overshoots the exact fall by g x step x t / 2 = 0.3.
    ExpectNear(go->transform()->position(), {0, 3, 6}, 0.35f);
}

TEST_F(TrajectoryScene, MissileFliesToItsTargetAndOneWithoutATargetDoesNothing) {
    GameObject* goal = GameObject::Create("Goal");
    goal->transform()->set_position({10, 0, 0});
    GameObject* go = GameObject::Create("Missile");
    go->AddComponent<eng::MeshFilter>();
    auto* missile = go->AddComponent<MissileTest>();
    missile->target = goal->transform();
    missile->gravity = -10;
    missile->hight = 5;
    engine.StepFrames(1);
    // Launched at (5, 10, 0) and already one frame into the pull.
    ExpectNear(missile->velocity, {5, 10 - 10.0f / 60, 0}, 1e-3f);
    EXPECT_EQ(MissileTest::GetInstance(), missile);
    engine.StepFrames(150);
    EXPECT_FALSE(missile->enabled()) << "it stops at the target's height";
    EXPECT_NEAR(go->transform()->position().x, 10, 0.2f);
    EXPECT_FALSE(missile->Points.empty()) << "each step records trail samples";

    eng::Object::Destroy(go);
    engine.StepFrames(1);
    // The helper makes a test missile of its own; without a target it stays put.
    Vec3 next = PhysicsUtil::GetParabolaNextPosition({0, 0, 0}, {1, 1, 0}, -10, 1);
    ExpectNear(next, {1, -4, 0});
    MissileTest* made = MissileTest::GetInstance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Points.size(), 100u);
    engine.StepFrames(3);
    ExpectNear(made->transform()->position(), {0, 0, 0});
}

}  // namespace
