/*
 * Checks ray, line, sphere and capsule queries, collider bounds and the layer table against small
 * scenes placed by hand, so that each expected number follows from simple arithmetic. A fixture
 * holds the Engine, objects are built through static Create calls, and the static Physics queries
 * then read the resulting world. Tests that move, switch or destroy something do so through the
 * GameObject, its Transform or its components, in places step frames, and query again. For a ray
 * along +z, the expected distance is the z of the near face minus the z of the origin.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Mesh.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"

using namespace eng;

namespace {

// Positions are world positions even when a parent is given: the head is passed {0, 2, 10} under a
// root already at z 10 and is expected there, not at z 20. Place the parent before calling this,
// because moving it afterwards carries the child along.
GameObject* Box(const std::string& name, const Vec3& pos, const Vec3& size, int layer = 0,
                const std::string& tag = "Untagged", GameObject* parent = nullptr) {
    auto* go = GameObject::Create(name, parent);
    go->transform()->set_position(pos);
    go->set_layer(layer);
    go->set_tag(tag);
    go->AddComponent<BoxCollider>()->set_size(size);
    return go;
}

// GoogleTest builds a new fixture object for each test, so objects left by one test do not reach
// the next. As a base class member, the engine exists before any SetUp or test body creates a
// GameObject.
struct PhysicsQueryTest : ::testing::Test {
    Engine engine;
};

// A zombie-like body: a kinematic root with a torso and a head on child objects,
// plus a wall on another layer in front of it.
struct ShotScene : PhysicsQueryTest {
    // Plain pointers for the tests to compare against; the fixture does not delete them. They must
    // not be followed once the object has been destroyed and a frame has run.
    GameObject* zombie = nullptr;
    GameObject* head = nullptr;
    GameObject* torso = nullptr;
    GameObject* wall = nullptr;
    void SetUp() override {
        zombie = GameObject::Create("Zombie");
        zombie->set_tag("Zombie");
        zombie->transform()->set_position({0, 0, 10});
        // The only Rigidbody in this scene is on the root, so hits on the torso and head are
        // expected to report this body. Being kinematic, it is not pulled down by gravity while
        // frames are stepped.
        zombie->AddComponent<Rigidbody>()->set_isKinematic(true);
        torso = Box("Torso", {0, 1, 10}, {1, 1, 1}, Layers::Charactor, "Target", zombie);
        head = Box("Head", {0, 2, 10}, {0.5f, 0.5f, 0.5f}, Layers::Charactor, "HeadTarget", zombie);
        // The wall spans y -1 to 3, so it stands in front of both the torso line at y 1 and the
        // head line at y 2. Its near face is at 5 - 0.1 = 4.9.
        wall = Box("Wall", {0, 1, 5}, {4, 4, 0.2f}, Layers::JingJieXian, "Untagged");
    }
};
}  // namespace

TEST_F(ShotScene, RaycastHonoursMaskAndReportsColliderTagAndOwner) {
    struct Case {
        const char* what;
        Vec3 origin;
        uint32_t mask;
        float maxDistance;
        const char* hitName;  // nullptr: no hit
        float distance;
    };
    const uint32_t charactor = LayerMask::GetMask({"Charactor"});
    // Near faces give the distances: torso 10 - 0.5 = 9.5, head 10 - 0.25 = 9.75. The length 9
    // therefore stops short of the head, and the origin at x 3 passes the torso, which reaches
    // only x 0.5.
    const Case cases[] = {
        {"wall blocks everything", {0, 1, 0}, LayerMask::Everything, 100, "Wall", 4.9f},
        {"mask skips the wall", {0, 1, 0}, charactor, 100, "Torso", 9.5f},
        {"head line", {0, 2, 0}, charactor, 100, "Head", 9.75f},
        {"too short", {0, 2, 0}, charactor, 9.0f, nullptr, 0},
        {"mask without the layer", {0, 2, 0}, LayerMask::GetMask({"floor"}), 100, nullptr, 0},
        {"passes beside", {3, 1, 0}, charactor, 100, nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RaycastHit hit;
        bool got = Physics::Raycast(c.origin, {0, 0, 1}, hit, c.maxDistance, c.mask);
        // A failed ASSERT leaves the whole test, so the remaining cases do not run; the hit is
        // read only after this agrees that there was one.
        ASSERT_EQ(got, c.hitName != nullptr);
        if (!got) continue;
        EXPECT_EQ(hit.gameObject()->name(), c.hitName);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        // Adding the distance to the origin's z works only because the direction is exactly +z
        // with length one. The faces hit look back at the origin, hence the normal of -1 in z.
        EXPECT_NEAR(hit.point.z, c.origin.z + c.distance, 1e-3f);
        EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    }
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 2, 0}, {0, 0, 1}, hit, 100, charactor));
    // The hit's gameObject is the child that carries the collider, with its own tag and layer,
    // while its rigidbody is the one on the parent. Code that needs the whole character has to go
    // through the rigidbody.
    EXPECT_EQ(hit.gameObject()->tag(), "HeadTarget");
    EXPECT_EQ(hit.gameObject()->layer(), Layers::Charactor);
    ASSERT_NE(hit.rigidbody(), nullptr);
    EXPECT_EQ(hit.rigidbody()->gameObject(), zombie);
    EXPECT_EQ(hit.collider, head->GetComponent<Collider>());
}

TEST_F(ShotScene, RaycastSeesBodiesMovedByTheirTransformsAndRaycastAllSortsByDistance) {
    // Moving only the root carries the children along: the head goes to z 20, so its near face is
    // at 20 - 0.25 = 19.75.
    zombie->transform()->set_position({0, 0, 20});
    engine.StepFrames(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 2, 0}, {0, 0, 1}, hit, 100, LayerMask::GetMask({"Charactor"})));
    EXPECT_NEAR(hit.distance, 19.75f, 1e-3f);

    // At y 1 the ray crosses the wall at 4.9 and the torso at 19.5. The head starts at y 1.75 and
    // is not on this line, so two hits are expected.
    auto all = Physics::RaycastAll(Vec3(0, 1, 0), Vec3(0, 0, 1), 100.0f, LayerMask::Everything);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].gameObject(), wall);
    EXPECT_EQ(all[1].gameObject(), torso);

    RaycastHit line;
    // The second argument is an end point, not a direction. A line ending at z 4 stops before the
    // wall's face at 4.9; one ending at z 30 also crosses the torso but must report the wall as
    // the nearer.
    EXPECT_FALSE(Physics::Linecast({0, 1, 0}, {0, 1, 4}, line));
    ASSERT_TRUE(Physics::Linecast({0, 1, 0}, {0, 1, 30}, line));
    EXPECT_EQ(line.gameObject(), wall);
}

TEST_F(ShotScene, SwitchedOffAndDestroyedObjectsLeaveTheWorld) {
    // No frame is stepped between the switch and the query, so SetActive has to take effect for
    // the very next ray, both off and on.
    wall->SetActive(false);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject(), torso);
    wall->SetActive(true);
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject(), wall);

    // Disabling the component alone is enough, with the object still active. The mask leaves out
    // the wall, and the head lies above y 1, so nothing remains on this line.
    torso->GetComponent<Collider>()->set_enabled(false);
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit, 100, LayerMask::GetMask({"Charactor"})) == false);

    // Destroying the root must take the head with it. The frame is stepped before the query, so
    // this does not require the objects to be gone immediately after Destroy. The ray runs at y 2
    // because the torso's collider is already off and would prove nothing.
    Object::Destroy(zombie);
    engine.StepFrames(1);
    EXPECT_FALSE(Physics::Raycast({0, 2, 0}, {0, 0, 1}, hit, 100, LayerMask::GetMask({"Charactor"})));
}

TEST_F(PhysicsQueryTest, OverlapsFindCollidersTouchingTheShape) {
    // Centred at y -0.5 and one unit thick, the floor has its top exactly at y 0, the height the
    // capsule checks below are measured from.
    auto* floor = Box("Floor", {0, -0.5f, 0}, {20, 1, 20}, Layers::Floor);
    auto* barrel = GameObject::Create("Barrel");
    barrel->set_layer(Layers::OilDrum);
    barrel->transform()->set_position({3, 1, 0});
    barrel->AddComponent<SphereCollider>()->set_radius(0.5f);
    // The body is added after the collider and must still become its attachedRigidbody. It is
    // dynamic, but this test steps no frames, so the barrel stays where it was placed.
    barrel->AddComponent<Rigidbody>();
    auto* far = Box("Far", {30, 1, 0}, {1, 1, 1});

    // Sorts the names so the comparisons do not depend on the order in which the overlap returns
    // its colliders.
    auto names = [](const std::vector<Collider*>& cs) {
        std::vector<std::string> out;
        for (auto* c : cs) out.push_back(c->gameObject()->name());
        std::sort(out.begin(), out.end());
        return out;
    };
    // The barrel's centre is sqrt(9 + 1) = 3.16 from the origin and its surface 2.66, so radius 4
    // reaches it and 2.4 does not. The sphere at y 3 with radius 1 ends at y 2, clear of the floor
    // and of the barrel.
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 4)), (std::vector<std::string>{"Barrel", "Floor"}));
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 2.4f)), (std::vector<std::string>{"Floor"}));
    EXPECT_EQ(names(Physics::OverlapSphere({0, 3, 0}, 1)), (std::vector<std::string>{}));
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 4, LayerMask::GetMask({"OilDrum"}))),
              (std::vector<std::string>{"Barrel"}));
    // This sphere lies wholly inside the barrel, so being enclosed by a collider counts as an
    // overlap too.
    auto barrels = Physics::OverlapSphere({3, 1, 0}, 0.1f);
    ASSERT_EQ(barrels.size(), 1u);
    ASSERT_NE(barrels[0]->attachedRigidbody(), nullptr);

    // Standing on the floor: a capsule from the feet up reaches the floor only when low enough.
    uint32_t floorMask = LayerMask::GetMask({"floor"});
    // The two points are the centres of the end spheres, not the tips. The lowest point is 0.3 -
    // 0.35 = -0.05, just under the floor's top; from 1.0 it is 0.65 and clear of it.
    EXPECT_TRUE(Physics::CheckCapsule({-3, 0.3f, 0}, {-3, 2.3f, 0}, 0.35f, floorMask));
    EXPECT_FALSE(Physics::CheckCapsule({-3, 1.0f, 0}, {-3, 3.0f, 0}, 0.35f, floorMask));
    EXPECT_FALSE(Physics::CheckCapsule({3, 0.3f, 0}, {3, 2.3f, 0}, 0.35f, LayerMask::GetMask({"Pet"})));
    // Through the barrel and into the floor: whatever else it meets, the mask decides.
    EXPECT_TRUE(Physics::CheckCapsule({3, 0.3f, 0}, {3, 2.3f, 0}, 0.35f, floorMask));
    // Raised to 0.6, the capsule ends at y 0.25, above the floor, but still runs through the
    // barrel at y 1. The same shape thus answers true or false by mask alone.
    EXPECT_TRUE(Physics::CheckCapsule({3, 0.6f, 0}, {3, 2.3f, 0}, 0.35f, LayerMask::GetMask({"OilDrum"})));
    EXPECT_FALSE(Physics::CheckCapsule({3, 0.6f, 0}, {3, 2.3f, 0}, 0.35f, floorMask));

    // A trigger is found unless the query leaves triggers out.
    auto* strip = Box("Strip", {-6, 1, 0}, {1, 2, 1}, Layers::IgnoreRaycast);
    strip->GetComponent<BoxCollider>()->set_isTrigger(true);
    // The sphere reaches down to y 0.5 and so misses the floor, leaving the strip as the only
    // candidate. Its layer does not hide it from an overlap made without a mask.
    EXPECT_EQ(names(Physics::OverlapSphere({-6, 1, 0}, 0.5f)), (std::vector<std::string>{"Strip"}));
    EXPECT_EQ(names(Physics::OverlapSphere({-6, 1, 0}, 0.5f, LayerMask::Everything, QueryTriggers::Ignore)),
              (std::vector<std::string>{}));
    (void)floor;
    (void)far;
}

// Bounds are in world space, so the object's scale of 2 applies to the collider's centre offset as
// well as to its size. They are read straight after the setters, with no frame stepped.
TEST_F(PhysicsQueryTest, ColliderBoundsFollowCentreSizeScaleAndDirection) {
    auto* go = GameObject::Create("Bat");
    go->transform()->set_position({1, 2, 3});
    go->transform()->set_localScale({2, 2, 2});
    auto* box = go->AddComponent<BoxCollider>();
    box->set_center({0, -1.15f, 0});
    box->set_size({1, 0.5f, 2});
    Bounds b = box->bounds();
    // The offset -1.15 doubles to -2.3, which puts the centre at y 2 - 2.3 = -0.3, and the size
    // {1, 0.5, 2} doubles to {2, 1, 4}.
    EXPECT_TRUE(math::Approximately(b.center, Vec3(1, 2 - 2.3f, 3)));
    EXPECT_TRUE(math::Approximately(b.size(), Vec3(2, 1, 4)));

    auto* cap = go->AddComponent<CapsuleCollider>();
    // Direction 2 lays the capsule along z. The height includes the round ends, so z measures 1.5
    // x 2 = 3, while x and y measure the diameter, 2 x 0.25 x 2 = 1.
    cap->set_direction(2);
    cap->set_center({0, 0.3f, 0});
    cap->set_radius(0.25f);
    cap->set_height(1.5f);
    Bounds c = cap->bounds();
    EXPECT_TRUE(math::Approximately(c.center, Vec3(1, 2.6f, 3)));
    EXPECT_TRUE(math::Approximately(c.size(), Vec3(1, 1, 3)));
}

// Uses no fixture, so the layer table has to answer without an Engine having been created by this
// test.
TEST(LayerTable, NamesAndMasksMatchBothWays) {
    const std::vector<std::string> names = {
        "Default", "Ignore Raycast", "UI",          "Charactor", "Ragdoll",   "Pet",
        "OilDrum", "OilDrumDestroy", "JingJieXian", "floor",     "PostEffect"};
    std::vector<int> seen;
    for (auto& n : names) {
        int l = LayerMask::NameToLayer(n);
        // Must come before the shift below, since a missing name gives -1 and shifting by a
        // negative count is undefined.
        ASSERT_GE(l, 0) << n;
        EXPECT_EQ(LayerMask::LayerToName(l), n);
        EXPECT_EQ(LayerMask::GetMask({n}), 1u << l);
        seen.push_back(l);
    }
    // std::unique drops only neighbouring duplicates, so the sort comes first; getting end() back
    // then means no two names share a number.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end());
    EXPECT_EQ(LayerMask::LayerToName(16), "");
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 16), 0);
    EXPECT_EQ(LayerMask::NameToLayer("NoSuchLayer"), -1);
    // An unknown name adds nothing to a mask and leaves the bits of the known names intact.
    EXPECT_EQ(LayerMask::GetMask({"floor", "NoSuchLayer"}), 1u << LayerMask::NameToLayer("floor"));
}

TEST_F(PhysicsQueryTest, MeshCollidersHitOnTheirTrianglesAndFollowANewMesh) {
    auto quad = std::make_shared<Mesh>();
    quad->vertices = {{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}};
    // Two triangles share the diagonal from vertex 0 to vertex 2. With this order the cross
    // product of their edges points to -z, towards the origins of the rays below.
    quad->triangles = {0, 1, 2, 0, 2, 3};
    auto* dragon = GameObject::Create("Dragon");
    dragon->set_tag("Dragon");
    dragon->set_layer(Layers::Ragdoll);
    dragon->transform()->set_position({0, 0, 10});
    dragon->AddComponent<Rigidbody>()->set_isKinematic(true);
    auto* mc = dragon->AddComponent<MeshCollider>();
    mc->set_sharedMesh(quad);
    // A box under the same body and on the same layer as the mesh, so a hit must be told apart by
    // its collider and not by its body.
    auto* wing = Box("Wing", {5, 0, 10}, {1, 1, 1}, Layers::Ragdoll, "Dragon", dragon);

    RaycastHit hit;
    // At x 0, y 0.5 the ray meets the inside of the first triangle rather than the shared
    // diagonal. The mesh is flat at z 10, so the distance is 10 with no half depth to take off.
    ASSERT_TRUE(Physics::Raycast({0, 0.5f, 0}, {0, 0, 1}, hit, 100, LayerMask::GetMask({"Ragdoll"})));
    EXPECT_EQ(hit.collider, mc);
    EXPECT_NEAR(hit.distance, 10, 1e-3f);
    ASSERT_TRUE(Physics::Raycast({5, 0, 0}, {0, 0, 1}, hit, 100));
    EXPECT_EQ(hit.gameObject(), wing);
    // The quad ends at y 1, so y 1.5 misses it. The same ray is cast again after the mesh is
    // replaced and must then hit.
    EXPECT_FALSE(Physics::Raycast({0, 1.5f, 0}, {0, 0, 1}, hit, 100));

    // A new pose baked into the mesh moves where hits land.
    auto raised = std::make_shared<Mesh>(*quad);
    // The raised quad covers y 1 to 3. It is a second Mesh handed over through set_sharedMesh, so
    // this covers replacing the mesh, not editing the vertices of one already in use.
    for (auto& v : raised->vertices) v.y += 2;
    mc->set_sharedMesh(raised);
    engine.StepFrames(1);
    ASSERT_TRUE(Physics::Raycast({0, 1.5f, 0}, {0, 0, 1}, hit, 100));
    EXPECT_EQ(hit.collider, mc);

    mc->set_enabled(false);
    EXPECT_FALSE(Physics::Raycast({0, 1.5f, 0}, {0, 0, 1}, hit, 100));
    // Bounds stay readable on a disabled collider and follow the new mesh: y from 1 to 3 gives a
    // centre of 2.
    EXPECT_TRUE(math::Approximately(mc->bounds().center, Vec3(0, 2, 10)));
}

// The nearest hit is what the sorted list of all hits starts with, for any mask,
// trigger setting and length, however the bodies were added.
TEST_F(PhysicsQueryTest, NearestHitIsTheFirstOfAllHits) {
    // Far ones first, so the broadphase meets them before the near ones.
    Box("FarWall", {0, 1, 30}, {10, 10, 1}, Layers::JingJieXian);
    auto* zombie = GameObject::Create("Zombie");
    zombie->transform()->set_position({0, 0, 20});
    zombie->AddComponent<Rigidbody>()->set_isKinematic(true);
    Box("Back", {0, 1, 21}, {1, 1, 1}, Layers::Charactor, "Target", zombie);
    Box("Front", {0, 1, 19}, {1, 1, 1}, Layers::Charactor, "Target", zombie);
    auto* ball = GameObject::Create("Ball");
    ball->set_layer(Layers::OilDrum);
    ball->transform()->set_position({0, 1, 12});
    ball->AddComponent<SphereCollider>()->set_radius(0.75f);
    // A trigger between the pole and the ball, so that the trigger setting changes which hits are
    // listed along the centre line.
    auto* zone = Box("Zone", {0, 1, 8}, {3, 3, 1}, Layers::Default);
    zone->GetComponent<Collider>()->set_isTrigger(true);
    auto* pole = GameObject::Create("Pole");
    pole->transform()->set_position({0.2f, 1, 5});
    pole->AddComponent<CapsuleCollider>()->set_radius(0.3f);
    // Two boxes in exactly the same place give equal distances. Raycast and RaycastAll must then
    // settle the tie on the same collider.
    Box("TwinA", {2, 1, 10}, {1, 1, 1});
    Box("TwinB", {2, 1, 10}, {1, 1, 1});
    engine.StepFrames(1);

    struct Case {
        const char* what;
        Vec3 origin, direction;
        float maxDistance;
        uint32_t mask;
        QueryTriggers triggers;
    };
    const uint32_t all = LayerMask::Everything;
    // Some answers follow from the layout: the pole's surface at about 4.78 is out of reach for
    // length 4, and length 19 ends in the middle of Front, which spans z 18.5 to 19.5. No
    // distances are listed, because the two queries are checked against each other.
    const Case cases[] = {
        {"everything in line", {0, 1, 0}, {0, 0, 1}, 100, all, QueryTriggers::Collide},
        {"triggers ignored", {0, 1, 0}, {0, 0, 1}, 100, all, QueryTriggers::Ignore},
        {"past the pole", {-0.5f, 1, 0}, {0, 0, 1}, 100, all, QueryTriggers::Ignore},
        {"body parts only",
         {0, 1, 0},
         {0, 0, 1},
         100,
         LayerMask::GetMask({"Charactor"}),
         QueryTriggers::Collide},
        {"from behind",
         {0, 1, 50},
         {0, 0, -1},
         100,
         LayerMask::GetMask({"Charactor"}),
         QueryTriggers::Collide},
        {"too short to reach", {0, 1, 0}, {0, 0, 1}, 4, all, QueryTriggers::Collide},
        {"ends inside the body",
         {0, 1, 0},
         {0, 0, 1},
         19,
         LayerMask::GetMask({"Charactor", "OilDrum"}),
         QueryTriggers::Collide},
        {"slanted through the ball", {0, 3, 0}, {0, -0.17f, 1}, 100, all, QueryTriggers::Ignore},
        {"two boxes in one place", {2, 1, 0}, {0, 0, 1}, 100, all, QueryTriggers::Collide},
        {"nothing on the mask",
         {0, 1, 0},
         {0, 0, 1},
         100,
         LayerMask::GetMask({"Pet"}),
         QueryTriggers::Collide},
        {"pointing away", {0, 1, 0}, {0, 0, -1}, 100, all, QueryTriggers::Collide},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto hits = Physics::RaycastAll(c.origin, c.direction, c.maxDistance, c.mask, c.triggers);
        RaycastHit hit;
        bool got = Physics::Raycast(c.origin, c.direction, hit, c.maxDistance, c.mask, c.triggers);
        ASSERT_EQ(got, !hits.empty());
        // Must stay ahead of the checks below, as front() on an empty vector is undefined.
        if (!got) continue;
        EXPECT_EQ(hit.collider, hits.front().collider)
            << hit.gameObject()->name() << " vs " << hits.front().gameObject()->name();
        EXPECT_FLOAT_EQ(hit.distance, hits.front().distance);
        EXPECT_TRUE(math::Approximately(hit.point, hits.front().point));
        EXPECT_TRUE(math::Approximately(hit.normal, hits.front().normal));
        // Less-or-equal rather than less, because the twin boxes are hit at the same distance.
        for (size_t i = 1; i < hits.size(); ++i) EXPECT_LE(hits[i - 1].distance, hits[i].distance);
    }
    // And the all-hits list still holds everything behind the nearest.
    auto line = Physics::RaycastAll(Vec3(0, 1, 0), Vec3(0, 0, 1), 100.0f, all, QueryTriggers::Collide);
    std::vector<std::string> names;
    for (auto& h : line) names.push_back(h.gameObject()->name());
    // The order is by distance, not by creation: FarWall was built first and comes last. The twins
    // are missing because they start at x 1.5, beside this line.
    EXPECT_EQ(names, (std::vector<std::string>{"Pole", "Zone", "Ball", "Front", "Back", "FarWall"}));
}

// Bodies are brought to their transforms only when one moved, and a move anywhere
// above a collider counts.
TEST_F(PhysicsQueryTest, QueriesFollowMovesMadeAboveTheColliders) {
    // Crowd and Group carry neither collider nor body. Post has no Rigidbody above it, while Limb
    // belongs to the kinematic zombie, so moving either parent tests both kinds at once.
    auto* crowd = GameObject::Create("Crowd");
    auto* group = GameObject::Create("Group", crowd);
    auto* post = Box("Post", {0, 1, 10}, {1, 2, 1}, 0, "Untagged", group);
    auto* zombie = GameObject::Create("Zombie", group);
    zombie->transform()->set_position({3, 0, 10});
    zombie->AddComponent<Rigidbody>()->set_isKinematic(true);
    auto* limb = Box("Limb", {3, 1, 10}, {1, 1, 1}, Layers::Charactor, "Target", zombie);
    engine.StepFrames(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);

    struct Case {
        const char* what;
        std::function<void()> move;
        Vec3 origin;
        GameObject* expect;
        float distance;
    };
    // The cases build on each other: every move starts from the state the previous ones left, so
    // reordering or removing one changes the distances expected after it.
    const Case cases[] = {
        {"grandparent of a static collider moved",
         [&] {
             // The post goes from z 10 to 15, and half its depth of 1 comes off: 14.5.
             crowd->transform()->set_position({0, 0, 5});
         },
         {0, 1, 0},
         post,
         14.5f},
        // Post at z 5 + 3 x 10, three times as deep.
        {"parent scaled: the shape grows and moves",
         [&] {
             // The post's centre is at z 35 and its depth is now 3, so the near face is at 35 -
             // 1.5 = 33.5.
             group->transform()->set_localScale({1, 1, 3});
         },
         {0, 1, 0},
         post,
         33.5f},
        // The body stands at z 35; the limb 3 x 5 in front of it.
        {"a part moved inside its kinematic body",
         [&] {
             // The parent's scale applies to the local offset: 35 - 15 = 20, less half the scaled
             // depth, 1.5, gives 18.5.
             limb->transform()->set_localPosition({0, 1, -5});
         },
         {3, 1, 0},
         limb,
         18.5f},
        {"nothing moved", [] {}, {3, 1, 0}, limb, 18.5f},
        {"switched off and on again after the parent moved",
         [&] {
             // The move happens while the body is inactive and must not be lost when it returns.
             // Group is now at z 5 - 10 = -5, the zombie at -5 + 30 = 25 and the limb at 25 - 15 =
             // 10, so the face is at 8.5.
             zombie->SetActive(false);
             group->transform()->set_localPosition({0, 0, -10});
             zombie->SetActive(true);
         },
         {3, 1, 0},
         limb,
         8.5f},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.move();
        engine.StepFrames(2);
        ASSERT_TRUE(Physics::Raycast(c.origin, {0, 0, 1}, hit, 100));
        EXPECT_EQ(hit.gameObject(), c.expect) << hit.gameObject()->name();
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    }
}

// A kinematic body with nothing it could touch stays out of the simulation's pair search
// and keeps a box larger than itself there; queries still meet its own shape, wherever its
// transform put it, before and after something appears that it can touch.
TEST_F(PhysicsQueryTest, KinematicBodiesAnswerQueriesOnTheirOwnShapeWhereverTheyMoved) {
    auto* zombie = GameObject::Create("Zombie");
    zombie->transform()->set_position({0, 0, 10});
    zombie->AddComponent<Rigidbody>()->set_isKinematic(true);
    auto* limb = Box("Limb", {0, 1, 10}, {1, 1, 1}, Layers::Ragdoll, "Target", zombie);
    engine.StepFrames(1);

    struct Case {
        const char* what;
        Vec3 at;  // where the zombie's root is moved to
    };
    // Positions are absolute and the last one equals the starting place, so the second pass below
    // begins where the first did. The steps range from a few hundredths to several units, so both
    // slight and large moves are covered.
    const Case cases[] = {
        {"a little", {0.03f, 0, 10}},
        {"a little more", {0.06f, 0.02f, 10.04f}},
        {"far", {4, 0, 20}},
        {"back", {0, 0, 10}},
    };
    // An ASSERT that fails in here leaves only this lambda, and the loop goes on to the next case.
    auto check = [&](const Vec3& at) {
        const Vec3 centre = at + Vec3(0, 1, 0);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(centre - Vec3(0, 0, 10), {0, 0, 1}, hit));
        EXPECT_EQ(hit.gameObject(), limb);
        EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
        // Just beside the box, within its loose box: nothing.
        EXPECT_FALSE(Physics::Raycast(centre + Vec3(0.55f, 0, -10), {0, 0, 1}, hit));
        EXPECT_FALSE(Physics::Raycast(centre + Vec3(0, 0.55f, -10), {0, 0, 1}, hit));
        EXPECT_EQ(Physics::RaycastAll(centre - Vec3(0, 0, 10), {0, 0, 1}).size(), 1u);
        // The box ends 0.5 from its centre. A sphere at 0.6 with radius 0.05 reaches in to 0.55
        // and misses; the one at 0.5 straddles the face and must find the limb.
        EXPECT_EQ(Physics::OverlapSphere(centre + Vec3(0.6f, 0, 0), 0.05f).size(), 0u);
        auto touched = Physics::OverlapSphere(centre + Vec3(0.5f, 0, 0), 0.05f);
        ASSERT_EQ(touched.size(), 1u);
        EXPECT_EQ(touched[0]->gameObject(), limb);
    };
    // The order matters: the ball is never removed, so the pass without it has to come first.
    for (bool partner : {false, true}) {
        if (partner) {
            // A dynamic body on a layer the limb collides with: the limb joins the simulation.
            auto* ball = GameObject::Create("Ball");
            // Far from every query, and with gravity off so that it does not fall while frames are
            // stepped. It must not show up in the checks that count exactly one hit.
            ball->transform()->set_position({-30, 0, 0});
            ball->AddComponent<SphereCollider>();
            ball->AddComponent<Rigidbody>()->set_useGravity(false);
        }
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (partner ? ", in the simulation" : ", out of it"));
            zombie->transform()->set_position(c.at);
            engine.StepFrames(1);
            check(c.at);
        }
    }
}
