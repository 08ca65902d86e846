/*
 * Steps an Engine frame by frame to check when component callbacks run, when a destroyed object
 * really goes and when a timed routine resumes. Callbacks append to one shared list, so a test
 * compares their order as well as their presence. The fixture makes a new Engine for each test and
 * empties that list, which would otherwise carry over. Creation calls show up at once, while
 * first-frame calls and destruction need StepFrames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"

using namespace eng;

namespace {
std::vector<std::string> g_calls;

struct Recorder : Component {
    std::string tag;
    explicit Recorder(std::string t = "r") : tag(std::move(t)) {}
    void Awake() override { g_calls.push_back(tag + ".Awake"); }
    void OnEnable() override { g_calls.push_back(tag + ".OnEnable"); }
    void Start() override { g_calls.push_back(tag + ".Start"); }
    void Update() override { g_calls.push_back(tag + ".Update"); }
    void OnDisable() override { g_calls.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(tag + ".OnDestroy"); }
};

struct LifecycleTest : ::testing::Test {
    void SetUp() override { g_calls.clear(); }
    Engine engine;
};
}  // namespace

TEST_F(LifecycleTest, CreationRunsAwakeAndEnableAtOnceAndStartNextFrame) {
    auto* go = GameObject::Create("a");
    go->AddComponent<Recorder>("a");
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    engine.StepFrames(1);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredAndHandlesReadNull) {
    auto* go = GameObject::Create("a");
    go->AddComponent<Recorder>("a");
    // The handle, unlike the raw pointer, can be asked whether the object still exists, so only it
    // is used after the destroying frame.
    Handle<GameObject> h(go);
    engine.StepFrames(1);
    Object::Destroy(go);
    EXPECT_TRUE(h);  // still usable until the end of the frame
    engine.StepFrames(1);
    EXPECT_FALSE(h);
    EXPECT_EQ(g_calls.back(), "a.OnDestroy");
}

TEST_F(LifecycleTest, RoutineWaitsScaledSeconds) {
    struct R : Component {
        int step = 0;
        Routine Run() {
            step = 1;
            co_await WaitForSeconds(0.5f);
            step = 2;
        }
    };
    auto* r = GameObject::Create("a")->AddComponent<R>();
    r->StartCoroutine(r->Run());
    EXPECT_EQ(r->step, 1);
    // 29 frames of 1/60 s are 0.483 s, just short of the wait. The two frames after that reach
    // 0.517 s, which leaves room for rounding at the thirtieth.
    engine.StepFrames(29);
    EXPECT_EQ(r->step, 1);
    engine.StepFrames(2);
    EXPECT_EQ(r->step, 2);
}
