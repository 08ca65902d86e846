// Effects and coins: pooled tracers return on time, the shotgun's pellets switch, and the
// battle coin is thrown, lands on the floor, rises, returns to the pool and comes back
// visible on its next use.
#include <gtest/gtest.h>

#include "battle/BattleEffects.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Rigidbody.h"
#include "foundation/ObjectPool.h"

namespace {

using eng::GameObject;

// Each test gets its own engine, constructed before SetUp registers the templates that the pool's
// objects are built from.
struct BattleEffectsTest : ::testing::Test {
    eng::Engine engine;
    void SetUp() override {
        eng::Resources::RegisterTemplate("Prefabs/Tracer", [](GameObject* p) {
            GameObject* go = GameObject::Create("Tracer", p);
            go->AddComponent<Bullet>();
            return go;
        });
        eng::Resources::RegisterTemplate("Prefabs/Coin", [](GameObject* p) {
            GameObject* go = GameObject::Create("Coin", p);
            go->transform()->set_localScale(eng::Vec3(0.5f));
            auto* c = go->AddComponent<eng::SphereCollider>();
            // A trigger on a kinematic body reports touching the floor without being pushed or
            // pulled by physics, so the coin's movement comes from its own component.
            c->set_isTrigger(true);
            go->AddComponent<eng::Rigidbody>()->set_isKinematic(true);
            go->AddComponent<CoinsBehavior>();
            return go;
        });
        eng::Resources::RegisterTemplate("Prefabs/金币结算",
                                         [](GameObject* p) { return GameObject::Create("Burst", p); });
    }
    // Turns seconds into frames at 60 a second; the added 0.5 rounds to the nearest frame, so 3 s
    // gives 180.
    void Run(double seconds) { engine.StepFrames(static_cast<int>(seconds * 60 + 0.5)); }
};

// The two checks bracket the lifetime: the tracer is still active after 11 frames (0.183 s) and
// gone after 14 (0.233 s).
TEST_F(BattleEffectsTest, ATracerReturnsOnceItsActiveTimePassesTheLifetime) {
    GameObject* tracer = ObjectPool::Instance()->GetObj("Tracer");
    ASSERT_NE(tracer, nullptr);
    engine.StepFrames(11);  // 0.183 s
    EXPECT_TRUE(tracer->activeSelf());
    engine.StepFrames(3);
    EXPECT_FALSE(tracer->activeSelf());
    EXPECT_EQ(ObjectPool::Instance()->pool["Tracer"].size(), 1u);
    EXPECT_EQ(tracer->GetComponent<Bullet>()->recyleTime, 0);
    // Handed out again, it counts from zero.
    EXPECT_EQ(ObjectPool::Instance()->GetObj("Tracer"), tracer);
    // Had the earlier time been carried over, 11 more frames would add up to 22 and the tracer
    // would already be gone.
    engine.StepFrames(11);
    EXPECT_TRUE(tracer->activeSelf());
}

TEST_F(BattleEffectsTest, OnlyOneHidesThePellets) {
    GameObject* go = GameObject::Create("Shotgun");
    auto* pellets = go->AddComponent<SanDanBullet>();
    GameObject* a = GameObject::Create("A", go);
    GameObject* b = GameObject::Create("B", go);
    pellets->Bullet = {a, b};
    // The order makes every step a change: 1 hides the pellets that start visible, 0 shows them, 1
    // hides them again and 2 shows them, so no result is left over from the step before.
    for (auto [j, shown] : {std::pair{1, false}, {0, true}, {1, false}, {2, true}}) {
        pellets->SetJianYin(j);
        EXPECT_EQ(a->activeSelf(), shown) << j;
        EXPECT_EQ(b->activeSelf(), shown) << j;
    }
}

TEST_F(BattleEffectsTest, ACoinLandsRisesReturnsAndComesBackVisible) {
    GameObject* floor = GameObject::Create("Floor");
    floor->set_layer(eng::Layers::Floor);
    // The box is 1 high and centred at -3, so its top is at -2.5. The resting height of -2.25
    // checked below puts the coin's centre 0.25 above that.
    floor->transform()->set_position({0, -3, 0});
    floor->AddComponent<eng::BoxCollider>()->set_size({200, 1, 200});
    // Seeded before the coin is taken, because its speed is already set when GetObj returns; the
    // fixed seed makes the throw repeatable.
    eng::Random::Seed(5);
    GameObject* coin = ObjectPool::Instance()->GetObj("Coin");
    ASSERT_NE(coin, nullptr);
    auto* c = coin->GetComponent<CoinsBehavior>();
    // Thrown out at a speed of 10, upwards.
    EXPECT_NEAR(glm::length(c->MoveSpeed), 10, 1e-4f);
    EXPECT_GE(c->MoveSpeed.y, 0);
    // The limit of 300 frames, or 5 s, turns a coin that never lands into a failed assertion
    // instead of an endless loop.
    int frames = 0;
    while (!c->isGround && frames < 300) engine.StepFrames(1), ++frames;
    ASSERT_TRUE(c->isGround);
    EXPECT_NEAR(coin->transform()->position().y, -2.25f, 0.3f) << "resting on the floor's top";
    const eng::Vec3 landed = coin->transform()->position();
    // It waits 2 s on the floor, then rises 2 units in 0.5 s and returns to the pool.
    frames = 0;
    while (c->b && frames < 300) engine.StepFrames(1), ++frames;
    // 2 s at 60 frames a second is 120, with 3 frames allowed either way.
    EXPECT_NEAR(frames, 120, 3);
    // It stopped moving by itself when it landed; only the rise lifts it.
    EXPECT_EQ(coin->transform()->position().x, landed.x);
    EXPECT_EQ(coin->transform()->position().z, landed.z);
    // The rise takes 30 frames. After 27 the coin is nearly 2 units up and still active; 6 more
    // make 33, just past the end.
    engine.StepFrames(27);
    EXPECT_TRUE(coin->activeSelf());
    EXPECT_NEAR(coin->transform()->position().y, landed.y + 2, 0.2f);
    engine.StepFrames(6);
    EXPECT_FALSE(coin->activeSelf()) << "returned to the pool";

    // The pool hands back the same object, so whatever the first flight changed has to be undone
    // before this second use.
    GameObject* again = ObjectPool::Instance()->GetObj("Coin");
    ASSERT_EQ(again, coin);
    EXPECT_EQ(coin->transform()->localScale(), eng::Vec3(0.5f)) << "a reused coin flies at its own size";
    EXPECT_FALSE(c->isGround);
    EXPECT_TRUE(c->b);
    // The size is checked again in flight, since a shrink that starts only after the coin is
    // handed out would not show in the first check.
    engine.StepFrames(10);
    EXPECT_EQ(coin->transform()->localScale(), eng::Vec3(0.5f));
}

// This test creates no floor. After 180 frames the coin must be below -20 and still active, so
// elapsed time alone does not send it back to the pool.
TEST_F(BattleEffectsTest, ACoinThatNeverTouchesTheFloorKeepsFalling) {
    GameObject* coin = ObjectPool::Instance()->GetObj("Coin");
    Run(3);
    auto* c = coin->GetComponent<CoinsBehavior>();
    EXPECT_FALSE(c->isGround);
    EXPECT_TRUE(coin->activeSelf());
    EXPECT_LT(coin->transform()->position().y, -20);
}

}  // namespace
