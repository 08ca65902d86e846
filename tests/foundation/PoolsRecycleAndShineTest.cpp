// The shine driver and the particle effect's return to the battle pool.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/scene3d/Material.h"
#include "engine/scene3d/ParticleSystem.h"
#include "foundation/ObjectPool.h"
#include "foundation/RecyclePool.h"
#include "foundation/UILightControl.h"

using namespace eng;

namespace {
struct EffectsTest : ::testing::Test {
    Engine engine;
    void Step(float seconds, float dt = 0.01f) {
        for (float t = 0; t < seconds - 1e-6f; t += dt) engine.Step(dt);
    }
};
}  // namespace

TEST_F(EffectsTest, ShineFallsToHalfThenHoldsEachPeriod) {
    auto* light = GameObject::Create("Shine")->AddComponent<UILightControl>();
    light->mat = std::make_shared<Material>("UI/Shine");
    light->Rate = 4;
    engine.StepFrames(1);  // the first frame begins a period
    EXPECT_FLOAT_EQ(light->mat->GetFloat("_angle"), 0.0f);
    float start = Time::time();
    Step(1.0f);
    EXPECT_NEAR(light->mat->GetFloat("_angle"), 0.75f, 0.01f);
    Step(1.05f);
    EXPECT_NEAR(light->mat->GetFloat("_angle"), 0.5f, 0.01f);
    Step(1.5f);
    EXPECT_NEAR(light->mat->GetFloat("_angle"), 0.5f, 0.01f);  // held in the second half
    while (Time::time() < start + 4.0f) engine.Step(0.01f);
    EXPECT_FLOAT_EQ(light->mat->GetFloat("_angle"), 0.0f);  // the next period begins
    light->mat = nullptr;
    engine.StepFrames(2);  // no material: nothing to write, no fault
}

TEST_F(EffectsTest, ParticleEffectsGoBackToTheBattlePoolWhenAllSystemsStop) {
    Resources::RegisterTemplate("Prefabs/TestBlood", [](GameObject* parent) {
        GameObject* root = GameObject::Create("TestBlood", parent);
        auto* a = root->AddComponent<ParticleSystem>();
        a->loop = false;
        a->duration = 0.2f;
        a->startLifetime = 0.1f;
        GameObject* child = GameObject::Create("Sparks", root);
        auto* b = child->AddComponent<ParticleSystem>();
        b->loop = false;
        b->duration = 0.5f;
        b->startLifetime = 0.2f;
        root->AddComponent<RecyclePool>();
        return root;
    });
    Resources::RegisterTemplate("Prefabs/TestPlain", [](GameObject* parent) {
        GameObject* root = GameObject::Create("TestPlain", parent);
        root->AddComponent<RecyclePool>();
        return root;
    });
    auto* pool = ObjectPool::Instance();
    GameObject* blood = pool->GetObj("TestBlood");
    GameObject* plain = pool->GetObj("TestPlain");
    engine.StepFrames(1);
    EXPECT_FALSE(plain->activeSelf());  // nothing to wait for: back on its first frame
    EXPECT_EQ(pool->pool["TestPlain"].size(), 1u);
    EXPECT_TRUE(blood->activeSelf());
    Step(0.4f);
    EXPECT_TRUE(blood->activeSelf());  // the child system still runs
    Step(0.6f);
    EXPECT_FALSE(blood->activeSelf());
    EXPECT_EQ(pool->pool["TestBlood"].size(), 1u);
    Step(0.5f);
    EXPECT_EQ(pool->pool["TestBlood"].size(), 1u);  // switched off: no further returns

    EXPECT_EQ(pool->GetObj("TestBlood"), blood);  // handed out again, it plays again
    engine.StepFrames(1);
    EXPECT_TRUE(blood->activeSelf());
}
