/*
 * Builds small physics scenes, steps them and checks which contact messages arrive and where the
 * bodies end up. ContactLog turns each message into a short string, so a test can compare the
 * whole history in order, and a repeated or lost message shows up as a difference. Trigger and
 * Ball make colliders without a Rigidbody; a test adds one where it wants a moving body.
 * StepFrames advances frames of 1/60 s while physics runs in fixed steps of 0.02 s, so one frame
 * may hold no step at all. For that reason the tests wait several frames after moving something by
 * its transform.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"

using namespace eng;

namespace {

struct ContactLog : Component {
    std::vector<std::string> events;  // "enter:Zombie", "exit:Zombie", "hit:floor"...
    void OnTriggerEnter(Collider& other) override { events.push_back("enter:" + other.gameObject()->tag()); }
    void OnTriggerExit(Collider& other) override { events.push_back("exit:" + other.gameObject()->tag()); }
    void OnCollisionEnter(const Collision& c) override {
        // The layer name is added here and not in the other messages, so the tests can see that
        // tag and layer both come from the object that was touched.
        events.push_back("hit:" + c.gameObject->tag() + "@" + LayerMask::LayerToName(c.gameObject->layer()));
    }
    void OnCollisionExit(const Collision& c) override { events.push_back("left:" + c.gameObject->tag()); }
};

struct StepCounter : Component {
    int fixed = 0;
    float seenDelta = 0;
    void FixedUpdate() override {
        ++fixed;
        // Read inside FixedUpdate, where deltaTime must give the length of a fixed step.
        seenDelta = Time::deltaTime();
    }
};

struct PhysicsContactTest : ::testing::Test {
    Engine engine;

    // The box has no Rigidbody, so it stays where it is put and reports what moves through it.
    GameObject* Trigger(const Vec3& pos, const Vec3& size) {
        auto* go = GameObject::Create("Line");
        go->set_layer(Layers::JingJieXian);
        go->set_tag("Line");
        go->transform()->set_position(pos);
        auto* box = go->AddComponent<BoxCollider>();
        box->set_size(size);
        box->set_isTrigger(true);
        return go;
    }
    // The radius of 0.5 enters the expected numbers throughout: a ball at rest on a surface has
    // its centre half a unit above it.
    GameObject* Ball(const Vec3& pos, const std::string& tag = "Zombie") {
        auto* go = GameObject::Create("Ball");
        go->set_tag(tag);
        go->transform()->set_position(pos);
        go->AddComponent<SphereCollider>()->set_radius(0.5f);
        return go;
    }
};
}  // namespace

TEST_F(PhysicsContactTest, MovingBodyThroughTriggerBeginsAndEndsOnceOnBothSides) {
    auto* line = Trigger({0, 0, 0}, {1, 4, 4});
    auto* lineLog = line->AddComponent<ContactLog>();
    auto* ball = Ball({-4, 0, 0});
    auto* ballLog = ball->AddComponent<ContactLog>();
    auto* rb = ball->AddComponent<Rigidbody>();
    rb->set_useGravity(false);
    rb->set_velocity({4, 0, 0});

    // The box reaches from -0.5 to 0.5 and the ball's radius adds 0.5 on either side, so they
    // overlap while the centre is between -1 and 1. From -4 at 4 m/s the ball enters after 0.75 s;
    // 50 frames are 0.83 s and put it near -0.67.
    engine.StepFrames(50);  // the ball is inside by now
    EXPECT_EQ(lineLog->events, (std::vector<std::string>{"enter:Zombie"}));
    EXPECT_EQ(ballLog->events, (std::vector<std::string>{"enter:Line"}));
    EXPECT_GT(ball->transform()->position().x, -1.5f);

    // After 140 frames in all the ball is near 5.3, well past the point at 1 where the overlap
    // ends.
    engine.StepFrames(90);
    EXPECT_EQ(lineLog->events, (std::vector<std::string>{"enter:Zombie", "exit:Zombie"}));
    EXPECT_EQ(ballLog->events, (std::vector<std::string>{"enter:Line", "exit:Line"}));
    EXPECT_GT(ball->transform()->position().x, 3.0f);
}

TEST_F(PhysicsContactTest, KinematicBodyMovedByItsTransformTriggersToo) {
    auto* line = Trigger({0, 0, 0}, {1, 1, 1});
    auto* log = line->AddComponent<ContactLog>();
    auto* coin = Ball({0, 5, 0}, "Coin");
    coin->AddComponent<Rigidbody>()->set_isKinematic(true);
    engine.StepFrames(3);
    EXPECT_TRUE(log->events.empty());
    coin->transform()->set_position({0, 0.2f, 0});
    // Three frames are 0.05 s and hold at least two fixed steps, so the new position is sure to be
    // seen by the simulation.
    engine.StepFrames(3);
    coin->transform()->set_position({0, 0.1f, 0});  // still inside: no second begin
    engine.StepFrames(3);
    coin->transform()->set_position({0, 5, 0});
    engine.StepFrames(3);
    EXPECT_EQ(log->events, (std::vector<std::string>{"enter:Coin", "exit:Coin"}));
}

TEST_F(PhysicsContactTest, PairsBeginningAndEndingTogetherEachReportOnce) {
    // Three gates and three balls moved by code. The pairs begin in an order unlike their
    // ids' (a new pair sorts between two touching ones), one ball leaves a gate for the next
    // in one step, and two leave together: every visit begins once and ends once.
    std::vector<ContactLog*> gates;
    for (int i = 0; i < 3; ++i)
        gates.push_back(Trigger({10.0f * i, 0, 0}, {2, 2, 2})->AddComponent<ContactLog>());
    std::vector<GameObject*> balls;
    for (int i = 0; i < 3; ++i) {
        balls.push_back(Ball({-20, 10.0f * (i + 1), 0}, "B" + std::to_string(i + 1)));
        balls.back()->AddComponent<Rigidbody>()->set_isKinematic(true);
    }
    // Puts a ball in the middle of a gate, or with a negative gate back at its starting place,
    // which lies outside all three gates.
    auto at = [&](int ball, int gate) {
        balls[ball]->transform()->set_position(gate < 0 ? Vec3(-20, 10.0f * (ball + 1), 0)
                                                        : Vec3(10.0f * gate, 0, 0));
    };
    engine.StepFrames(3);
    // The first and last gates are filled before the middle one, so the pair that begins next
    // belongs between two pairs that are already touching.
    at(0, 0), at(1, 2);
    engine.StepFrames(3);
    at(2, 1);
    engine.StepFrames(3);
    at(0, 1);  // from the first gate to the second in one step
    // Twelve frames hold about ten steps with nothing moving, which would expose a visit reported
    // again while it lasts.
    engine.StepFrames(12);
    at(0, -1), at(2, -1);
    engine.StepFrames(3);
    at(1, -1);
    engine.StepFrames(3);
    EXPECT_EQ(gates[0]->events, (std::vector<std::string>{"enter:B1", "exit:B1"}));
    // B3 came into this gate first, but the two leave in the same step and are reported as B1,
    // then B3. The comparison fixes that order too.
    EXPECT_EQ(gates[1]->events, (std::vector<std::string>{"enter:B3", "enter:B1", "exit:B1", "exit:B3"}));
    EXPECT_EQ(gates[2]->events, (std::vector<std::string>{"enter:B2", "exit:B2"}));
}

TEST_F(PhysicsContactTest, RestingContactBeginsOnceAndNeverFlickers) {
    auto* floor = GameObject::Create("Floor");
    floor->set_layer(Layers::Floor);
    floor->set_tag("Ground");
    floor->transform()->set_position({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->set_size({10, 1, 10});
    auto* ball = Ball({0, 2, 0});
    auto* log = ball->AddComponent<ContactLog>();
    ball->AddComponent<Rigidbody>();

    // The floor's top is at 0, so the ball comes to rest with its centre at 0.5. It needs little
    // more than half a second to fall there; the rest of the three seconds would reveal a contact
    // that keeps ending and beginning again.
    engine.StepFrames(180);
    EXPECT_EQ(log->events, (std::vector<std::string>{"hit:Ground@floor"}));
    EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.05f);

    // Lifted off by code: the contact ends and the ball falls back.
    ball->transform()->set_position({0, 3, 0});
    ball->GetComponent<Rigidbody>()->set_velocity({0, 0, 0});
    // In five frames the ball drops only a few centimetres from 3, so the contact has ended and
    // the next one has not begun. The later two seconds bring it down again, for the third event.
    engine.StepFrames(5);
    EXPECT_EQ(log->events.back(), "left:Ground");
    engine.StepFrames(120);
    EXPECT_EQ(log->events.size(), 3u);
}

TEST_F(PhysicsContactTest, IgnoredLayerPairsPassThrough) {
    auto* floor = GameObject::Create("Floor");
    floor->set_layer(Layers::Floor);
    floor->AddComponent<BoxCollider>()->set_size({10, 1, 10});
    auto* ball = Ball({0, 2, 0});
    ball->set_layer(Layers::OilDrumDestroy);
    ball->AddComponent<Rigidbody>();
    Physics::IgnoreLayerCollision(Layers::Floor, Layers::OilDrumDestroy);
    // Asks with the layers in the opposite order to the call above, since ignoring a pair holds
    // both ways.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(Layers::OilDrumDestroy, Layers::Floor));
    // The floor's underside is at -0.5. A second of free fall takes the ball from 2 to about -2.9,
    // far below it.
    engine.StepFrames(60);
    EXPECT_LT(ball->transform()->position().y, -1.0f);
}

TEST_F(PhysicsContactTest, ExplosionPushesBodiesInRangeOutwardNearerOnesHarder) {
    struct Case {
        Vec3 pos;
        bool pushed;
    };
    const Vec3 centre{0, 0, 0};
    // The distances from the centre are 2, 4, about 4.2 and 20. The explosion is given a radius of
    // 12.5, so the last body is out of reach.
    const Case cases[] = {{{2, 0, 0}, true}, {{0, 0, -4}, true}, {{-3, 3, 0}, true}, {{20, 0, 0}, false}};
    std::vector<Rigidbody*> bodies;
    for (auto& c : cases) {
        auto* go = Ball(c.pos, "Debris");
        auto* rb = go->AddComponent<Rigidbody>();
        rb->set_useGravity(false);
        rb->set_mass(2);
        bodies.push_back(rb);
    }
    engine.StepFrames(1);
    for (auto* rb : bodies) rb->AddExplosionForce(2000, centre, 12.5f);
    Physics::Simulate(1);
    for (size_t i = 0; i < bodies.size(); ++i) {
        SCOPED_TRACE(i);
        Vec3 v = bodies[i]->velocity();
        if (!cases[i].pushed) {
            EXPECT_LT(glm::length(v), 1e-4f);
            continue;
        }
        Vec3 out = math::Normalize(cases[i].pos - centre);
        // A dot product above 0.99 keeps the direction within about eight degrees of straight
        // outward. The strength is compared at the end between the bodies at distances 2 and 4,
        // which have the same mass.
        EXPECT_GT(glm::dot(math::Normalize(v), out), 0.99f);
    }
    EXPECT_GT(glm::length(bodies[0]->velocity()), glm::length(bodies[1]->velocity()));
}

TEST_F(PhysicsContactTest, FixedStepsFollowScaledTimeAndStopAtTimeScaleZero) {
    auto* go = GameObject::Create("Counter");
    auto* counter = go->AddComponent<StepCounter>();
    auto* ball = Ball({0, 10, 0});
    ball->AddComponent<Rigidbody>();
    engine.StepFrames(1);
    counter->fixed = 0;

    engine.StepFrames(60);  // one second
    // One second divided by 0.02 s is 50 steps. The margin of one allows for the part of a step
    // carried over from earlier frames.
    EXPECT_NEAR(counter->fixed, 50, 1);
    EXPECT_FLOAT_EQ(counter->seenDelta, 0.02f);  // a step's time, not the frame's
    float y = ball->transform()->position().y;
    EXPECT_LT(y, 10.0f);

    Time::set_timeScale(0);
    engine.StepFrames(1);  // the frame that picks up the new scale
    counter->fixed = 0;
    engine.StepFrames(60);
    EXPECT_EQ(counter->fixed, 0);
    // The tolerance covers the one frame that picks up the new scale, in which the falling ball
    // may still move. After that the position is compared exactly.
    EXPECT_NEAR(ball->transform()->position().y, y, 0.2f);
    float frozen = ball->transform()->position().y;
    engine.StepFrames(30);
    EXPECT_EQ(ball->transform()->position().y, frozen);

    Time::set_timeScale(0.5f);
    engine.StepFrames(1);
    counter->fixed = 0;
    engine.StepFrames(60);
    // Sixty frames at half speed are 0.5 s of scaled time, or 25 steps.
    EXPECT_NEAR(counter->fixed, 25, 1);
}

TEST_F(PhysicsContactTest, FreezingRotationAndGravityCanBeChanged) {
    Physics::set_gravity({0, 0, 0});
    auto* ball = Ball({0, 0, 0});
    auto* rb = ball->AddComponent<Rigidbody>();
    rb->set_constraints(FreezeRotation);
    // Without the constraint this impulse would set the ball spinning. With no gravity and no
    // other force its position must stay put as well.
    rb->AddTorque({0, 100, 0}, ForceMode::Impulse);
    engine.StepFrames(30);
    EXPECT_TRUE(math::Approximately(ball->transform()->position(), Vec3(0)));
    EXPECT_LT(glm::length(rb->angularVelocity()), 1e-4f);
    // The change must also reach a body that has been at rest in the world for half a second.
    // Another half second of falling takes it down about 1.2 units.
    Physics::set_gravity({0, -9.81f, 0});
    engine.StepFrames(30);
    EXPECT_LT(ball->transform()->position().y, -0.5f);
}

TEST_F(PhysicsContactTest, CompoundBodyMovesAsOneAndColliderOwnershipFollowsTheRigidbody) {
    auto* floor = GameObject::Create("Floor");
    floor->transform()->set_position({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->set_size({20, 1, 20});

    // Colliders first, the body after: they join it.
    auto* crate = GameObject::Create("Crate");
    crate->transform()->set_position({0, 3, 0});
    auto* left = GameObject::Create("Left", crate);
    left->transform()->set_localPosition({-0.5f, 0, 0});
    left->AddComponent<BoxCollider>();
    auto* right = GameObject::Create("Right", crate);
    right->set_tag("Handle");
    right->transform()->set_localPosition({0.5f, 0, 0});
    right->AddComponent<BoxCollider>();
    auto* sensor = GameObject::Create("Sensor", crate);
    auto* sensorBox = sensor->AddComponent<BoxCollider>();
    sensorBox->set_isTrigger(true);
    sensorBox->set_size({3, 0.2f, 3});
    // The sensor hangs 0.4 below the undersides of the boxes. With the crate at rest at 0.5 it
    // lies inside the floor, between -0.6 and -0.4, so it enters once and does not leave.
    sensor->transform()->set_localPosition({0, -1, 0});
    auto* log = sensor->AddComponent<ContactLog>();
    auto* rb = crate->AddComponent<Rigidbody>();
    // The body was added to the parent after the children already had their colliders, and they
    // must still report it as theirs.
    EXPECT_EQ(right->GetComponent<Collider>()->attachedRigidbody(), rb);

    engine.StepFrames(120);
    EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.05f);
    EXPECT_NEAR(right->transform()->position().x - left->transform()->position().x, 1.0f, 1e-3f);
    // The body's own trigger does not touch the body; it touches the floor.
    EXPECT_EQ(log->events, (std::vector<std::string>{"enter:Untagged"}));

    RaycastHit hit;
    // The ray comes down through the middle of the right box and meets its top at 1. The hit names
    // the child that owns the collider but gives the parent's Rigidbody.
    ASSERT_TRUE(
        Physics::Raycast({0.5f, 5, 0}, {0, -1, 0}, hit, 10, LayerMask::Everything, QueryTriggers::Ignore));
    EXPECT_EQ(hit.gameObject(), right);
    EXPECT_EQ(hit.rigidbody(), rb);

    // Without the body the colliders stay where they are, as static ones.
    Object::Destroy(rb);
    // Gives the removal time to take effect. The same ray must then find the same box at its
    // place, now without a body.
    engine.StepFrames(2);
    ASSERT_TRUE(
        Physics::Raycast({0.5f, 5, 0}, {0, -1, 0}, hit, 10, LayerMask::Everything, QueryTriggers::Ignore));
    EXPECT_EQ(hit.gameObject(), right);
    EXPECT_EQ(hit.rigidbody(), nullptr);
}

TEST_F(PhysicsContactTest, ContactsNameTheChildColliderThatTouched) {
    struct Seen : Component {
        std::vector<std::string> names;
        // The script sits on the post, which has no Rigidbody. It records the object that owns the
        // touching collider, which is a child of the falling body.
        void OnCollisionEnter(const Collision& c) override {
            names.push_back(c.collider->gameObject()->name());
        }
    };
    auto* post = GameObject::Create("Post");
    post->transform()->set_position({1, 0, 0});
    post->AddComponent<BoxCollider>()->set_size({0.5f, 1, 0.5f});
    auto* seen = post->AddComponent<Seen>();

    auto* body = GameObject::Create("Body");
    body->transform()->set_position({0, 2, 0});
    for (auto [name, x] : {std::pair{"Left", -1.0f}, std::pair{"Right", 1.0f}}) {
        auto* part = GameObject::Create(name, body);
        part->transform()->set_localPosition({x, 0, 0});
        part->AddComponent<SphereCollider>()->set_radius(0.3f);
    }
    // Both spheres belong to this one body. The right one is straight above the post and touches
    // it after falling 1.2 units, while the left one comes down two units to the side of it.
    auto* rb = body->AddComponent<Rigidbody>();
    rb->set_constraints(FreezeRotation);
    engine.StepFrames(60);
    ASSERT_FALSE(seen->names.empty());
    // Later contacts are left open, since the first one already tells the two children apart.
    EXPECT_EQ(seen->names[0], "Right");
}

TEST_F(PhysicsContactTest, AStaticColliderMovedByCodeWakesTheSleepersItLeavesOrReaches) {
    // Side by side, far apart: a ball asleep on a floor that slides away from under it,
    // and one asleep on a floor that a wall is moved into.
    struct Case {
        const char* what;
        bool moveFloor;     // else the wall moves
        std::string event;  // a contact event the ball must get after the move
    };
    const Case cases[] = {
        {"the floor slides away from under it", true, "left:Ground"},
        {"a wall moves into it", false, "hit:Wall@Default"},
    };
    struct Scene {
        GameObject *floor, *wall, *ball;
        Rigidbody* rb;
        ContactLog* log;
        Vec3 rest;
    };
    std::vector<Scene> scenes;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const float x = 100.0f * static_cast<float>(i);
        Scene s;
        s.floor = GameObject::Create("Floor");
        s.floor->set_layer(Layers::Floor);
        s.floor->set_tag("Ground");
        s.floor->transform()->set_position({x, -0.5f, 0});
        s.floor->AddComponent<BoxCollider>()->set_size({10, 1, 10});
        s.wall = GameObject::Create("Wall");
        s.wall->set_tag("Wall");
        s.wall->transform()->set_position({x + 3, 0.5f, 0});
        s.wall->AddComponent<BoxCollider>();
        s.ball = Ball({x, 0.6f, 0});
        s.log = s.ball->AddComponent<ContactLog>();
        s.rb = s.ball->AddComponent<Rigidbody>();
        scenes.push_back(s);
    }
    // Four seconds let both balls settle and fall asleep. The checks below insist on it, because a
    // ball that is still awake would react to the move anyway and prove nothing about waking.
    engine.StepFrames(240);
    for (size_t i = 0; i < scenes.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        ASSERT_TRUE(scenes[i].rb->IsSleeping());
        ASSERT_EQ(scenes[i].log->events, (std::vector<std::string>{"hit:Ground@floor"}));
        scenes[i].rest = scenes[i].ball->transform()->position();
        const float x = 100.0f * static_cast<float>(i);
        // The floor is 10 wide, so at x + 30 it no longer lies under the ball. The wall's face
        // ends up at x + 0.4 while the ball reaches to x + 0.5, an overlap of 0.1 that has to push
        // it back.
        if (cases[i].moveFloor)
            scenes[i].floor->transform()->set_position({x + 30, -0.5f, 0});
        else
            scenes[i].wall->transform()->set_position({x + 0.9f, 0.5f, 0});
    }
    engine.StepFrames(30);
    for (size_t i = 0; i < scenes.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        const Scene& s = scenes[i];
        // Searches the whole history, because the ball may get other contact events around the
        // move.
        EXPECT_NE(std::find(s.log->events.begin(), s.log->events.end(), cases[i].event), s.log->events.end());
        const Vec3 now = s.ball->transform()->position();
        if (cases[i].moveFloor)
            EXPECT_LT(now.y, s.rest.y - 1.0f);  // it fell
        else
            EXPECT_LT(now.x, s.rest.x - 0.05f);  // pushed out of the wall
    }
}

// A kinematic body with nothing it could touch is left out of the simulation; it must
// take part again as soon as something it can touch appears, wherever it moved meanwhile.
TEST_F(PhysicsContactTest, KinematicBodyWithNothingToTouchMeetsWhatAppearsLater) {
    struct Case {
        const char* what;
        int paddleLayer, ballLayer;
        bool restsOnPaddle;
    };
    // The pets' layer collides with neither ball.
    Physics::IgnoreLayerCollision(Layers::Pet, Layers::Default);
    Physics::IgnoreLayerCollision(Layers::Pet, Layers::OilDrumDestroy);
    const Case cases[] = {
        {"a ball on a layer it collides with", Layers::Ragdoll, Layers::Default, true},
        {"a ball on a layer it ignores", Layers::Pet, Layers::OilDrumDestroy, false},
    };
    std::vector<GameObject*> paddles;
    for (size_t i = 0; i < std::size(cases); ++i) {
        auto* paddle = GameObject::Create("Paddle");
        paddle->set_tag("Paddle");
        paddle->set_layer(cases[i].paddleLayer);
        paddle->AddComponent<BoxCollider>()->set_size({2, 0.5f, 2});
        paddle->AddComponent<Rigidbody>()->set_isKinematic(true);
        paddles.push_back(paddle);
    }
    // Alone, the paddles slide five units to where the balls will fall.
    for (int step = 0; step <= 10; ++step) {
        for (size_t i = 0; i < paddles.size(); ++i)
            paddles[i]->transform()->set_position({50.0f * i - 5 + 0.5f * step, 0, 0});
        engine.StepFrames(1);
    }
    std::vector<std::pair<GameObject*, ContactLog*>> balls;
    for (size_t i = 0; i < std::size(cases); ++i) {
        auto* ball = Ball({50.0f * i, 1.5f, 0});
        ball->set_layer(cases[i].ballLayer);
        auto* log = ball->AddComponent<ContactLog>();
        ball->AddComponent<Rigidbody>();
        balls.push_back({ball, log});
    }
    // The paddle's top is at 0.25, which puts a resting ball at 0.75. In 1.5 s the other ball
    // falls about 11 units, straight through its paddle.
    engine.StepFrames(90);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        auto [ball, log] = balls[i];
        if (cases[i].restsOnPaddle) {
            EXPECT_EQ(log->events, (std::vector<std::string>{"hit:Paddle@Ragdoll"}));
            EXPECT_NEAR(ball->transform()->position().y, 0.75f, 0.05f);
        } else {
            EXPECT_TRUE(log->events.empty());
            EXPECT_LT(ball->transform()->position().y, -1.0f);
        }
    }
}

// The same for a trigger placed after the kinematic body has been moving about alone.
TEST_F(PhysicsContactTest, KinematicBodyWithNothingToTouchEntersATriggerMadeLater) {
    auto* coin = Ball({0, 5, 0}, "Coin");
    coin->AddComponent<Rigidbody>()->set_isKinematic(true);
    // The coin wanders at height 5 and ends at x = 4, away from where the trigger is then placed,
    // so the first check finds no event.
    for (int i = 0; i < 5; ++i) {
        coin->transform()->set_position({static_cast<float>(i), 5, 0});
        engine.StepFrames(1);
    }
    auto* line = Trigger({0, 0, 0}, {1, 1, 1});
    auto* log = line->AddComponent<ContactLog>();
    engine.StepFrames(3);
    EXPECT_TRUE(log->events.empty());
    coin->transform()->set_position({0, 0.2f, 0});
    engine.StepFrames(3);
    coin->transform()->set_position({0, 5, 0});
    engine.StepFrames(3);
    EXPECT_EQ(log->events, (std::vector<std::string>{"enter:Coin", "exit:Coin"}));
}

// A kinematic body moved by its transform pushes with the speed it moves at, and once it
// stops it pushes nothing any more.
TEST_F(PhysicsContactTest, KinematicBodyPushesWithItsSpeedAndStopsPushingWhenItStops) {
    Physics::set_gravity({0, 0, 0});
    auto* paddle = GameObject::Create("Paddle");
    paddle->transform()->set_position({-2, 0, 0});
    paddle->AddComponent<BoxCollider>()->set_size({0.5f, 2, 8});
    paddle->AddComponent<Rigidbody>()->set_isKinematic(true);
    auto* ball = Ball({0, 0, 0});
    auto* rb = ball->AddComponent<Rigidbody>();
    engine.StepFrames(2);

    // 3 m/s for half a second: the ball, met after about 0.4 s, flies off at about that speed.
    for (int i = 0; i < 30; ++i) {
        paddle->transform()->set_position({-2 + 0.05f * static_cast<float>(i + 1), 0, 0});
        engine.StepFrames(1);
    }
    // The paddle now stands with its face at x = -0.25. These frames let its motion die out before
    // a second ball is set against it.
    engine.StepFrames(10);
    EXPECT_GT(rb->velocity().x, 2.0f);

    // A ball set against the face of the stopped paddle stays where it was put.
    auto* still = Ball({0.25f, 0, 3});
    auto* stillRb = still->AddComponent<Rigidbody>();
    engine.StepFrames(30);
    EXPECT_LT(std::abs(stillRb->velocity().x), 0.05f);
    EXPECT_NEAR(still->transform()->position().x, 0.25f, 0.02f);
}

// A kinematic body that turns dynamic carries on with the motion its transform gave it over
// the last step, the same whether or not it had anything to touch before (a dying zombie's
// swinging limb).
TEST_F(PhysicsContactTest, KinematicBodyTurnedDynamicKeepsTheSpeedItMovedAt) {
    Physics::set_gravity({0, 0, 0});
    std::vector<float> speeds;
    // The lone case has to come first: its limb stays in the scene as a dynamic body and would
    // give a later kinematic one something to touch.
    for (bool alone : {true, false}) {
        SCOPED_TRACE(alone ? "nothing to touch" : "a dynamic body about");
        const float z = alone ? 0.0f : 20.0f;
        if (!alone) Ball({40, 0, z})->AddComponent<Rigidbody>();
        auto* limb = GameObject::Create("Limb");
        limb->transform()->set_position({0, 0, z});
        limb->AddComponent<BoxCollider>();
        auto* rb = limb->AddComponent<Rigidbody>();
        rb->set_isKinematic(true);
        for (int i = 1; i <= 20; ++i) {
            limb->transform()->set_position({0.05f * i, 0, z});  // 3 m/s, in frames of 1/60 s
            engine.StepFrames(1);
        }
        // From here the body moves on its own, and with gravity off the speed it took over should
        // remain through the ten frames.
        rb->set_isKinematic(false);
        engine.StepFrames(10);
        // The last step took one or two frames' moves.
        EXPECT_GT(rb->velocity().x, 2.4f);
        // A frame's move is 0.05, so over a step of 0.02 s one move gives 2.5 m/s and two give 5.
        // The bounds enclose both.
        EXPECT_LT(rb->velocity().x, 5.1f);
        EXPECT_LT(std::abs(rb->velocity().y) + std::abs(rb->velocity().z), 1e-3f);
        speeds.push_back(rb->velocity().x);
    }
    // Each round takes 30 frames, which is 0.5 s or 25 whole steps, so both start at the same
    // point between steps and the speeds can be compared directly.
    EXPECT_FLOAT_EQ(speeds[0], speeds[1]);
}
