// Routines: every wait, starting and stopping, owners going away, nesting, errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"

using namespace eng;

namespace {

// Shared by all hosts and by the engine callbacks, so it shows the order in which routines and
// Update or LateUpdate ran.
std::vector<std::string> g_log;

// Counts coroutine frames alive, to prove a dropped routine is freed.
int g_alive = 0;
// Declared as a local in a coroutine, it counts up when the body first runs and down when the body
// ends or its suspended frame is destroyed. A stopped routine whose frame leaked would keep
// g_alive above zero.
struct AliveGuard {
    AliveGuard() { ++g_alive; }
    ~AliveGuard() { --g_alive; }
};

// Most routines here set step to 1 before their wait and 2 after it, and note the frame they
// resumed on, so a test can tell not started, waiting and done apart.
struct Host : Component {
    int step = 0;
    bool flag = false;
    int resource = 1;  // one free slot
    uint64_t resumedFrame = 0;

    void Update() override { g_log.push_back("Update"); }
    void LateUpdate() override { g_log.push_back("LateUpdate"); }

    Routine Scaled(float s) {
        AliveGuard g;
        step = 1;
        co_await WaitForSeconds(s);
        step = 2;
        resumedFrame = Engine::Get().frameCount;
    }
    Routine Real(float s) {
        step = 1;
        co_await WaitForSecondsRealtime(s);
        step = 2;
        resumedFrame = Engine::Get().frameCount;
    }
    Routine Next() {
        step = 1;
        co_await NextFrame();
        step = 2;
        resumedFrame = Engine::Get().frameCount;
    }
    Routine Eof() {
        step = 1;
        co_await EndOfFrame();
        // Logged so that a test can place this resume relative to LateUpdate of the same frame.
        g_log.push_back("EndOfFrame");
        step = 2;
        resumedFrame = Engine::Get().frameCount;
    }
    Routine Until() {
        step = 1;
        co_await WaitUntil([this] {
            // Each evaluation leaves an entry, which lets tests count how often the engine asks
            // and see that it does not ask during the start.
            g_log.push_back("check");
            return flag;
        });
        step = 2;
        resumedFrame = Engine::Get().frameCount;
    }
    Routine While() {
        step = 1;
        // The condition is the reverse of the one in Until, so setting flag ends both kinds of
        // wait.
        co_await WaitWhile([this] { return !flag; });
        step = 2;
    }
    // `who` is taken by value because a coroutine keeps its parameters in its own frame; a
    // reference to the caller's temporary would dangle after the first wait. `got` is a plain
    // pointer, so the counter must outlive the routine.
    Routine Take(std::string who, int* got) {
        co_await WaitUntil([this] { return resource > 0; });
        // Follows the successful check with no wait in between, so the next waiter's check already
        // sees the slot gone.
        --resource;
        *got += 1;
        g_log.push_back(who);
    }
    // Logs once when started and once for each frame after that, and ends only when stopped.
    Routine Named(std::string name) {
        for (;;) {
            g_log.push_back(name);
            co_await NextFrame();
        }
    }
    Routine StopsItself() {
        g_log.push_back("before");
        // Works only if the routine was started under the name "self". The stop does not cut the
        // running step short: the next line still runs, and the routine ends at its following
        // wait.
        StopCoroutine("self");
        g_log.push_back("same step");
        co_await NextFrame();
        g_log.push_back("never");
    }
    Routine Child(int frames) {
        AliveGuard g;
        g_log.push_back("child start");
        for (int i = 0; i < frames; ++i) co_await NextFrame();
        g_log.push_back("child end");
    }
    Routine Parent() {
        g_log.push_back("parent start");
        // Awaiting another routine starts it at once and holds this one until it has ended.
        co_await Child(2);
        g_log.push_back("parent after child");
        resumedFrame = Engine::Get().frameCount;
    }
    Routine Fails() {
        g_log.push_back("fails start");
        co_await NextFrame();
        // Thrown after a wait, so the error comes up while the engine resumes the routine and not
        // inside StartCoroutine.
        throw std::out_of_range("GetGunNum index 9");
    }
    Routine BadCondition() {
        // Here the condition fails instead of the routine's body, so the error arises while the
        // engine is checking the wait.
        co_await WaitUntil([]() -> bool { throw std::runtime_error("condition broke"); });
        g_log.push_back("never");
    }
};

// Members are initialised in the order they are declared, so the engine exists before the object
// and the object before its component. SetUp runs after all three.
struct Routines : ::testing::Test {
    Engine engine;  // 1/60 s frames
    GameObject* go = GameObject::Create("host");
    Host* h = go->AddComponent<Host>();
    void SetUp() override {
        g_log.clear();
        g_alive = 0;
    }
    // Swapping empties g_log, so each call returns only what was logged since the one before.
    std::vector<std::string> Take() {
        std::vector<std::string> c;
        c.swap(g_log);
        return c;
    }
};

}  // namespace

TEST_F(Routines, StartRunsToTheFirstWaitAtOnce) {
    h->StartCoroutine(h->Scaled(1));
    EXPECT_EQ(h->step, 1);
}

TEST_F(Routines, EachWaitResumesOnTheFrameItPromises) {
    struct Case {
        const char* wait;
        std::function<Routine()> start;
        // 0.5 s is 30 frames of 1/60 s. A wait of 0 s still costs a frame, just as NextFrame does.
        uint64_t frame;  // frame of the resume, counting from the next step as 1
    };
    const Case cases[] = {
        {"0.5 s scaled", [&] { return h->Scaled(0.5f); }, 30},
        {"0 s scaled", [&] { return h->Scaled(0); }, 1},
        {"0.5 s real", [&] { return h->Real(0.5f); }, 30},
        {"next frame", [&] { return h->Next(); }, 1},
        {"end of frame", [&] { return h->Eof(); }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wait);
        // The rows share one engine, so frames are counted from here instead of from zero.
        uint64_t base = engine.frameCount;
        h->step = 0;
        h->resumedFrame = 0;
        h->StartCoroutine(c.start());
        // Stops at the first resume. The cap of 40 turns a wait that does not end into a failed
        // comparison instead of an endless loop.
        for (int i = 0; i < 40 && h->step != 2; ++i) engine.StepFrames(1);
        EXPECT_EQ(h->resumedFrame - base, c.frame);
    }
}

TEST_F(Routines, EndOfFrameResumesAfterLateUpdateOfTheSameFrame) {
    engine.StepFrames(1);
    Take();
    h->StartCoroutine(h->Eof());
    engine.StepFrames(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"Update", "LateUpdate", "EndOfFrame"}));
}

TEST_F(Routines, AtTimeScaleZeroScaledWaitsFreezeAndTheOthersGoOn) {
    engine.timeScale = 0;
    // Lets the new scale take hold before the waits begin; otherwise the first frame could still
    // count at the old one.
    engine.StepFrames(1);
    h->StartCoroutine(h->Scaled(0.1f));
    Host* r = GameObject::Create("r")->AddComponent<Host>();
    r->StartCoroutine(r->Real(0.1f));
    Host* u = GameObject::Create("u")->AddComponent<Host>();
    u->StartCoroutine(u->Until());
    engine.StepFrames(10);
    EXPECT_EQ(h->step, 1);
    EXPECT_EQ(r->step, 2);
    // One check for each of the ten frames: stopped game time does not slow conditions down.
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "check"), 10);
    u->flag = true;
    engine.StepFrames(1);
    EXPECT_EQ(u->step, 2);
    // 100 frames are over 1.6 s of real time, yet the scaled wait of 0.1 s has not moved.
    engine.StepFrames(100);
    EXPECT_EQ(h->step, 1);
    engine.timeScale = 1;
    engine.StepFrames(7);  // 0.1 s needs six frames of 1/60 s; the scale applies a frame late
    EXPECT_EQ(h->step, 2);
}

TEST_F(Routines, ConditionsAreFirstCheckedNextFrameThenOnceAFrame) {
    h->flag = true;  // already true: still waits for the next frame
    h->StartCoroutine(h->Until());
    EXPECT_EQ(h->step, 1);
    // The log is empty, so starting the routine did not evaluate the condition at all.
    EXPECT_TRUE(Take().empty());
    engine.StepFrames(1);
    EXPECT_EQ(h->step, 2);
    Host* w = GameObject::Create("w")->AddComponent<Host>();
    w->StartCoroutine(w->While());
    engine.StepFrames(3);
    EXPECT_EQ(w->step, 1);
    w->flag = true;
    engine.StepFrames(1);
    EXPECT_EQ(w->step, 2);
}

TEST_F(Routines, WaitersOnOneResourceAreCheckedOneAfterAnother) {
    int first = 0, second = 0;
    h->StartCoroutine(h->Take("first", &first));
    h->StartCoroutine(h->Take("second", &second));
    // In the first frame "first" finds one slot and takes it, leaving 0 for the check of "second".
    // The other two frames change nothing, as nobody gives the slot back.
    engine.StepFrames(3);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);  // saw the slot taken at its own check
    h->resource = 1;
    engine.StepFrames(1);
    EXPECT_EQ(second, 1);
}

TEST_F(Routines, RoutinesResumeInTheOrderTheyWereStarted) {
    Host* other = GameObject::Create("other")->AddComponent<Host>();
    other->StartCoroutine(other->Named("b"), "b");
    h->StartCoroutine(h->Named("a"), "a");
    other->StartCoroutine(other->Named("c"), "c");
    // Drops the entries the three routines logged when they were started, so only those from the
    // resumed frame remain.
    Take();
    engine.StepFrames(1);
    std::vector<std::string> got = Take();
    // Keeps the one-letter routine names and removes the Update and LateUpdate entries of both
    // hosts.
    got.erase(std::remove_if(got.begin(), got.end(), [](auto& s) { return s.size() > 1; }), got.end());
    // "a" belongs to another host and still comes between "b" and "c", so the order follows the
    // starts across all objects and is not grouped by owner.
    EXPECT_EQ(got, (std::vector<std::string>{"b", "a", "c"}));
}

TEST_F(Routines, StopByHandleByNameAndAll) {
    auto a = h->StartCoroutine(h->Named("a"), "a");
    h->StartCoroutine(h->Named("b"), "b");
    h->StartCoroutine(h->Named("b"), "b");
    h->StartCoroutine(h->Named("c"), "c");
    Take();
    h->StopCoroutine(a);
    EXPECT_FALSE(IsRunning(a));
    h->StopCoroutine(a);  // finished handle: nothing happens
    // A handle that does not refer to any routine is accepted and ignored.
    h->StopCoroutine(RoutineHandle{});
    h->StopCoroutine("b");  // every instance of the name
    engine.StepFrames(1);
    // The surviving routine resumes after Update and before LateUpdate.
    EXPECT_EQ(Take(), (std::vector<std::string>{"Update", "c", "LateUpdate"}));
    h->StopAllCoroutines();
    engine.StepFrames(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"Update", "LateUpdate"}));
    h->StartCoroutine(h->StopsItself(), "self");
    engine.StepFrames(2);
    EXPECT_EQ(Take(), (std::vector<std::string>{"before", "same step", "Update", "LateUpdate", "Update",
                                                "LateUpdate"}));
}

TEST_F(Routines, ARoutineEndsWithItsObjectAndIsFreed) {
    struct Case {
        const char* what;
        std::function<void(GameObject*, Host*)> act;
        int expectedStep;
    };
    // Destroying the component, or switching off its object or a parent, ends the routine and
    // leaves step at 1. Disabling just the component does not, so the last row reaches 2.
    const Case cases[] = {
        {"object destroyed mid-wait", [](GameObject* g, Host*) { Object::Destroy(g); }, 1},
        {"component destroyed mid-wait", [](GameObject*, Host* c) { Object::Destroy(c); }, 1},
        {"object switched off", [](GameObject* g, Host*) { g->SetActive(false); }, 1},
        {"parent switched off", [](GameObject* g, Host*) { g->parent()->SetActive(false); }, 1},
        {"only the component disabled", [](GameObject*, Host* c) { c->set_enabled(false); }, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* parent = GameObject::Create("parent");
        auto* g = GameObject::Create("g", parent);
        auto* host = g->AddComponent<Host>();
        Handle<Host> hh(host);
        auto r = host->StartCoroutine(host->Scaled(0.1f));
        EXPECT_EQ(g_alive, 1);
        c.act(g, host);
        // The wait of 0.1 s needs six frames, so ten are enough for a routine that is still alive
        // to finish.
        engine.StepFrames(10);
        if (c.expectedStep == 1) {
            EXPECT_FALSE(IsRunning(r));
            EXPECT_EQ(g_alive, 0);  // the coroutine frame and its locals are gone
            if (hh) {
                EXPECT_EQ(hh->step, 1);
            }
        } else {
            EXPECT_EQ(hh->step, 2);
        }
        // A switched-off object does not get its routines back.
        if (hh && !g->activeInHierarchy()) {
            parent->SetActive(true);
            g->SetActive(true);
            engine.StepFrames(10);
            EXPECT_EQ(hh->step, 1);
        }
        // Removes this row's objects before the next one counts g_alive; the destruction takes
        // effect in the frame stepped below.
        Object::Destroy(parent);
        engine.StepFrames(1);
    }
}

TEST_F(Routines, StartingOnAnInactiveObjectIsRefused) {
    go->SetActive(false);
    LogCapture log;
    // Calling Next() builds the routine without running its body, so a refused start leaves step
    // at 0.
    auto r = h->StartCoroutine(h->Next(), "Next");
    EXPECT_FALSE(IsRunning(r));
    EXPECT_EQ(h->step, 0);
    EXPECT_TRUE(log.Contains("inactive"));
}

TEST_F(Routines, AParentResumesInTheStepItsChildEnds) {
    h->StartCoroutine(h->Parent(), "Parent");
    EXPECT_EQ(Take(), (std::vector<std::string>{"parent start", "child start"}));
    // The child waits twice. In the first frame it goes round its loop, in the second it ends, and
    // the parent goes on within that same step and not a frame later.
    engine.StepFrames(2);
    std::vector<std::string> got = Take();
    EXPECT_EQ(got.back(), "LateUpdate");
    got.erase(
        std::remove_if(got.begin(), got.end(), [](auto& s) { return s == "Update" || s == "LateUpdate"; }),
        got.end());
    EXPECT_EQ(got, (std::vector<std::string>{"child end", "parent after child"}));
    EXPECT_EQ(h->resumedFrame, 2u);
}

TEST_F(Routines, StoppingAParentLeavesItsChildUnlessAskedOtherwise) {
    auto p = h->StartCoroutine(h->Parent(), "Parent");
    h->StopCoroutine("Parent");  // by name: the parent only
    EXPECT_FALSE(IsRunning(p));
    // The one guard still alive is the child's; Parent has none of its own.
    EXPECT_EQ(g_alive, 1);
    // One frame more than the child needs, so its end is logged, while the stopped parent has
    // nothing left to resume it.
    engine.StepFrames(3);
    std::vector<std::string> got = Take();
    EXPECT_NE(std::find(got.begin(), got.end(), "child end"), got.end());
    EXPECT_EQ(std::find(got.begin(), got.end(), "parent after child"), got.end());

    auto q = h->StartCoroutine(h->Parent(), "Parent");
    // Stops the awaited child as well, so its guard is gone at once, without a frame being
    // stepped.
    h->StopCoroutineWithChildren(q);
    EXPECT_EQ(g_alive, 0);
    engine.StepFrames(3);
    got = Take();
    EXPECT_EQ(std::find(got.begin(), got.end(), "child end"), got.end());
}

TEST_F(Routines, AFailingStepEndsOnlyThatRoutine) {
    LogCapture log;
    auto f = h->StartCoroutine(h->Fails(), "Fails");
    auto c = h->StartCoroutine(h->BadCondition(), "BadCondition");
    auto n = h->StartCoroutine(h->Named("still"), "still");
    // Both failing routines end in the first of these frames, one in its body and one in its
    // condition. The third goes on, with one entry from its start and one from each frame, four in
    // all.
    engine.StepFrames(3);
    EXPECT_FALSE(IsRunning(f));
    EXPECT_FALSE(IsRunning(c));
    EXPECT_TRUE(IsRunning(n));
    EXPECT_TRUE(log.Contains("routine \"Fails\" of"));
    EXPECT_TRUE(log.Contains("\"host\" failed: GetGunNum index 9"));
    EXPECT_TRUE(log.Contains("condition broke"));
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "never"), 0);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "still"), 4);
}

TEST_F(Routines, ADelayedCallRunsOnceAfterGameTimeAndDiesWithItsObject) {
    int calls = 0;
    // 0.5 s is 30 frames, so the call comes in the single frame stepped after the first 29.
    h->Invoke([&] { ++calls; }, 0.5f, "autoOpen");
    engine.StepFrames(29);
    EXPECT_EQ(calls, 0);
    engine.StepFrames(1);
    EXPECT_EQ(calls, 1);
    engine.StepFrames(60);
    EXPECT_EQ(calls, 1);

    h->Invoke([&] { ++calls; }, 0);  // next frame
    engine.StepFrames(1);
    EXPECT_EQ(calls, 2);

    h->Invoke([&] { ++calls; }, 0.1f, "autoOpen");
    // A delayed call is stopped by name like a routine. The unnamed one below is ended by
    // destroying its object instead, so neither adds to the count of 2.
    h->StopCoroutine("autoOpen");
    h->Invoke([&] { ++calls; }, 0.1f);
    Object::Destroy(go);
    engine.StepFrames(30);
    EXPECT_EQ(calls, 2);
}
