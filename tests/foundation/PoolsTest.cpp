// The two object pools: the keyed pool's timed switch-off and reuse, the battle pool's
// name-keyed free lists, and both across a scene change.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "foundation/CompoundInterfaceObjectPool.h"
#include "foundation/ObjectPool.h"

using eng::GameObject;
using eng::Handle;

namespace {

// Steps both pools through a real engine and counts template runs in g_built, so that a reused
// object can be told from a newly built one. Each test has its own engine, and SetUp registers the
// templates and the two small scenes in it. Time passes only when a test steps frames, so a delay
// is checked by stepping a little short of it or past it. The keyed pool takes a key, a template
// path and a delay; the battle pool takes a name alone, which it looks up below Prefabs/. Where a
// scene load or a clear may destroy an object, a Handle watches it instead of a raw pointer.
int g_built = 0;

struct PoolsTest : ::testing::Test {
    eng::Engine engine;
    void SetUp() override {
        // The counter is global and would otherwise carry the copies of the previous test into
        // this one.
        g_built = 0;
        eng::Resources::RegisterTemplate("Test/Fx", [](GameObject* parent) {
            ++g_built;
            return GameObject::Create("Fx", parent);
        });
        eng::Resources::RegisterTemplate("Prefabs/PoolTestArrow", [](GameObject* parent) {
            ++g_built;
            return GameObject::Create("PoolTestArrow", parent);
        });
        eng::SceneManager::Register("poolA", [] { GameObject::Create("HudA"); });
        eng::SceneManager::Register("poolB", [] { GameObject::Create("HudB"); });
    }
    // Frames last 1/60 s. Adding 0.5 rounds to the nearest frame, so 1.1 s is 66 frames even if
    // the float product falls just below 66.
    void Seconds(float s) { engine.StepFrames(static_cast<int>(s * 60.0f + 0.5f)); }
    // A requested load is carried out by the following frame, so the step has to come before
    // anything looks at the new scene.
    void Load(const std::string& scene) {
        eng::SceneManager::LoadScene(scene);
        engine.StepFrames(1);
    }
};

}  // namespace

TEST_F(PoolsTest, KeyedPoolSwitchesObjectsOffAfterTheirDelayAndReusesTheFirstFreeOne) {
    auto* pool = CompoundInterface::ObjectPool::Instance();
    ASSERT_NE(pool, nullptr);
    GameObject* first = pool->CreateObject("合成特效", "Test/Fx", 2.0f);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->activeSelf());  // a new copy keeps the template's state
    Seconds(1.0f);
    GameObject* second = pool->CreateObject("合成特效", "Test/Fx", 2.0f);
    EXPECT_NE(second, first);  // the first is still in use
    EXPECT_EQ(g_built, 2);

    // The first object is now 2.1 s old and the second 1.1 s, with a delay of 2 s for both.
    Seconds(1.1f);  // the first timer has fired, the second has not
    EXPECT_FALSE(first->activeSelf());
    EXPECT_TRUE(second->activeSelf());
    GameObject* third = pool->CreateObject("合成特效", "Test/Fx", 0.5f);
    EXPECT_EQ(third, first);
    EXPECT_FALSE(third->activeSelf());  // handed back as it was left
    EXPECT_EQ(g_built, 2);

    third->SetActive(true);  // the caller switches it on; the new timer switches it off
    Seconds(0.6f);
    EXPECT_FALSE(third->activeSelf());
    // At 2.7 s the second object is still in use, as its timer runs out at 3.0 s, yet two are
    // counted: the list keeps objects in use as well as free ones.
    EXPECT_EQ(pool->cache["合成特效"].size(), 2u);
}

TEST_F(PoolsTest, KeyedPoolHoldsItsTimersAtTimeScaleZeroAndParentsNewCopies) {
    auto* pool = CompoundInterface::ObjectPool::Instance();
    GameObject* parent = GameObject::Create("IconParent");
    GameObject* icon = pool->CreateObject("金币物体", "Test/Fx", parent->transform(), 0.0f);
    GameObject* sound = pool->CreateObject("Click", "Test/Fx", parent->transform(), 10.0f);
    EXPECT_EQ(icon->parent(), parent);
    eng::Time::set_timeScale(0);
    // Twice the delay of the sound passes in frames, but none of it in scaled time.
    Seconds(20.0f);
    EXPECT_TRUE(sound->activeSelf());
    eng::Time::set_timeScale(1);
    Seconds(10.1f);
    EXPECT_FALSE(sound->activeSelf());
    EXPECT_TRUE(icon->activeSelf());  // delay 0: no timer at all
}

TEST_F(PoolsTest, KeyedPoolClearDestroysAKeyAndPendingTimersDoNotTouchTheDead) {
    auto* pool = CompoundInterface::ObjectPool::Instance();
    // A handle turns false when its object is destroyed, where a raw pointer could not be tested
    // any more.
    Handle<GameObject> a(pool->CreateObject("k", "Test/Fx", 1.0f));
    pool->CreateObject("other", "Test/Fx", 1.0f);
    pool->Clear("k");
    // Clearing a key that holds nothing must be harmless.
    pool->Clear("never-used");
    engine.StepFrames(1);
    EXPECT_FALSE(a);
    EXPECT_EQ(pool->cache.count("k"), 0u);
    Seconds(1.5f);  // the cleared object's timer fires on nothing
    GameObject* fresh = pool->CreateObject("k", "Test/Fx", 1.0f);
    EXPECT_NE(fresh, nullptr);
    pool->ClearAll();
    engine.StepFrames(1);
    EXPECT_TRUE(pool->cache.empty());
}

TEST_F(PoolsTest, KeyedPoolPoseOverloadSwitchesOnAndCountsNewCopies) {
    auto* pool = CompoundInterface::ObjectPool::Instance();
    eng::LogCapture log;
    GameObject* obj = pool->CreateObject("p", "Test/Fx", eng::Vec3(1, 2, 3), eng::Quat(1, 0, 0, 0));
    EXPECT_TRUE(obj->activeSelf());
    EXPECT_EQ(obj->transform()->position(), eng::Vec3(1, 2, 3));
    // The counter rises for a new copy only; after the reuse below it still reads 1.
    EXPECT_EQ(pool->i, 1);
    // The message carries the count from before this copy was added, hence 0 while i already reads
    // 1.
    EXPECT_TRUE(log.Contains("实例化物体数量：0"));
    pool->CollectObject(obj);
    EXPECT_FALSE(obj->activeSelf());
    // Unlike the timed overload, this one hands the free object back switched on and in the new
    // pose.
    EXPECT_EQ(pool->CreateObject("p", "Test/Fx", eng::Vec3(0), eng::Quat(1, 0, 0, 0)), obj);
    EXPECT_EQ(pool->i, 1);
    pool->CollectObject(nullptr);
}

TEST_F(PoolsTest, KeyedPoolBelongsToItsScene) {
    Load("poolA");
    auto* pool = CompoundInterface::ObjectPool::Instance();
    Handle<GameObject> fx(pool->CreateObject("刷钱特效", "Test/Fx", 2.0f));
    // The pool is itself an object of the scene, so it dies with the load and Instance must then
    // supply another one.
    Handle<CompoundInterface::ObjectPool> old(pool);
    Load("poolB");
    EXPECT_FALSE(old);
    EXPECT_FALSE(fx);
    auto* fresh = CompoundInterface::ObjectPool::Instance();
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->cache.empty());  // nothing of the old scene is handed out
    EXPECT_NE(fresh->CreateObject("刷钱特效", "Test/Fx", 2.0f), nullptr);
}

TEST_F(PoolsTest, BattlePoolHandsOutByNameAndLoadsEachTemplateOnce) {
    auto* pool = ObjectPool::Instance();
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(ObjectPool::GetInstance(), pool);
    GameObject* a = pool->GetObj("PoolTestArrow");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->name(), "PoolTestArrow");  // exactly the key, no "(Clone)"
    GameObject* b = pool->GetObj("PoolTestArrow");
    EXPECT_NE(a, b);
    // Two copies were made from one stored template.
    EXPECT_EQ(pool->prefabs.size(), 1u);

    pool->RecycleObj(a);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(pool->GetObj("PoolTestArrow"), a);
    // Here GetObj switches the object on itself; the caller does not have to, as with the timed
    // keyed pool.
    EXPECT_TRUE(a->activeSelf());
    EXPECT_EQ(g_built, 2);

    eng::LogCapture log;
    EXPECT_EQ(pool->GetObj("NoSuchThing"), nullptr);
    EXPECT_TRUE(log.Contains("Prefabs/NoSuchThing"));
}

TEST_F(PoolsTest, BattlePoolFilesByCurrentNameAndNeverListsAnObjectTwice) {
    auto* pool = ObjectPool::Instance();
    GameObject* a = pool->GetObj("PoolTestArrow");
    a->set_name("Renamed");
    pool->RecycleObj(a);
    EXPECT_NE(pool->GetObj("PoolTestArrow"), a);  // filed under the new name

    GameObject* b = pool->GetObj("PoolTestArrow");
    pool->RecycleObj(b);
    pool->RecycleObj(b);  // returned twice
    EXPECT_EQ(pool->pool["PoolTestArrow"].size(), 1u);
    EXPECT_EQ(pool->GetObj("PoolTestArrow"), b);
    // With b listed twice, this second request would hand the same object to two users at once.
    EXPECT_NE(pool->GetObj("PoolTestArrow"), b);
    pool->RecycleObj(nullptr);
}

TEST_F(PoolsTest, BattlePoolSurvivesSceneLoadsAndDropsObjectsThatDiedWithTheirScene) {
    Load("poolA");
    auto* pool = ObjectPool::Instance();
    GameObject* hud = GameObject::FindByName("HudA");
    GameObject* arrow = pool->GetObj("PoolTestArrow");
    arrow->SetParent(hud);  // arrows live under the HUD of their scene
    GameObject* loose = pool->GetObj("PoolTestArrow");
    // The loose arrow has no parent in the scene and is expected to die with it all the same.
    Handle<GameObject> arrowH(arrow), looseH(loose);
    pool->RecycleObj(arrow);
    pool->RecycleObj(loose);

    Load("poolB");
    EXPECT_EQ(ObjectPool::Instance(), pool);
    EXPECT_FALSE(arrowH);
    EXPECT_FALSE(looseH);
    // The free list still holds two dead entries at this point. They have to be dropped before a
    // new copy is made, which leaves the list empty.
    GameObject* next = pool->GetObj("PoolTestArrow");
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(Handle<GameObject>(next));
    EXPECT_TRUE(pool->pool["PoolTestArrow"].empty());
    EXPECT_EQ(pool->prefabs.size(), 1u);
}

namespace {
bool g_askedAtQuit = false;
ObjectPool* g_poolAtQuit = nullptr;
struct AsksForPoolWhenDestroyed : eng::Component {
    void OnDestroy() override {
        g_askedAtQuit = true;
        g_poolAtQuit = ObjectPool::Instance();
    }
};
}  // namespace

TEST_F(PoolsTest, BattlePoolIsNotCreatedWhileQuitting) {
    g_askedAtQuit = false;
    // A non-null marker that is only compared, never followed. The null found at the end must
    // therefore have been written by OnDestroy.
    g_poolAtQuit = reinterpret_cast<ObjectPool*>(&g_askedAtQuit);
    GameObject::Create("probe")->AddComponent<AsksForPoolWhenDestroyed>();
    engine.Quit();
    // The quit is carried out in this frame, which destroys the probe and makes it ask for the
    // pool.
    engine.StepFrames(1);
    EXPECT_TRUE(g_askedAtQuit);
    EXPECT_EQ(g_poolAtQuit, nullptr);
}
