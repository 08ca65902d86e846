// Lifecycle calls, their order, destroys, handles, notifications, quit and the clocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

using namespace eng;

namespace {

// Steps an Engine one frame at a time and compares the exact sequence of calls its components
// receive with a written list. Small test components append "id.Call" strings to this one shared
// log, and tests read it back with Take(), which also empties it, so a comparison covers just what
// happened since the log was last emptied. Most tests use a fixture that owns the engine and
// clears the log before the body runs. The tests that build their own engine clear the log by
// hand, because an engine being torn down still writes to it.
std::vector<std::string> g_calls;
using Calls = std::vector<std::string>;

// The id prefix keeps several recorders apart in one log, and focus and pause entries carry their
// argument, so a wrong value fails a comparison just as a wrong order does.
struct Recorder : Component {
    std::string id;
    explicit Recorder(std::string i = "r") : id(std::move(i)) {}
    void Note(const char* what) { g_calls.push_back(id + "." + what); }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationFocus(bool f) override { Note(f ? "Focus(true)" : "Focus(false)"); }
    void OnApplicationPause(bool p) override { Note(p ? "Pause(true)" : "Pause(false)"); }
    void OnApplicationQuit() override { Note("Quit"); }
};

// Records Awake/Start/Update only, to keep order tests readable.
struct Quiet : Component {
    std::string id;
    explicit Quiet(std::string i) : id(std::move(i)) {}
    void Awake() override { g_calls.push_back(id + ".Awake"); }
    void Start() override { g_calls.push_back(id + ".Start"); }
    void Update() override { g_calls.push_back(id + ".Update"); }
};
// A type of its own, though it adds nothing to Quiet, because execution order is set per type:
// giving Early an order leaves plain Quiet components at 0.
struct Early : Quiet {
    using Quiet::Quiet;
};
struct Late : Quiet {
    using Quiet::Quiet;
};

struct Core : ::testing::Test {
    // The engine member is built before this runs and destroyed after TearDown, so calls logged
    // while the previous test's engine went down are dropped here.
    void SetUp() override { g_calls.clear(); }
    void TearDown() override {
        // Orders are set through a static call and do not belong to one engine. Putting them back
        // to 0 keeps one test's order from reaching the next.
        ExecutionOrder::Set(typeid(Early), 0);
        ExecutionOrder::Set(typeid(Late), 0);
    }
    Engine engine;
    // Swapping with an empty list hands out the log and clears it in one step. Calling this
    // without using the result is how tests throw away calls they do not care about.
    Calls Take() {
        Calls c;
        c.swap(g_calls);
        return c;
    }
};

}  // namespace

// ---- creation and first frame ----

TEST_F(Core, CreationCallsRunInsideAddAndStartWaitsForTheNextFrame) {
    auto* go = GameObject::Create("a");
    go->AddComponent<Recorder>("a");
    // No frame has been stepped yet, so these two calls can come only from inside AddComponent.
    EXPECT_EQ(Take(), (Calls{"a.Awake", "a.OnEnable"}));
    engine.StepFrames(1);
    EXPECT_EQ(Take(), (Calls{"a.Start", "a.Update", "a.LateUpdate"}));
    // A second frame shows that Start runs once: the list is the same as before but without it.
    engine.StepFrames(1);
    EXPECT_EQ(Take(), (Calls{"a.Update", "a.LateUpdate"}));
}

namespace {
// Creates a Quiet component in its Update of the first frame, and another from a
// posted callback, which runs before this frame's first-frame step.
struct Spawner : Component {
    int frames = 0;
    void Update() override {
        if (frames++ == 0) {
            // Awake runs inside AddComponent, so "u.Awake" is logged before the "spawner.Update"
            // pushed at the end of this same call.
            GameObject::Create("fromUpdate")->AddComponent<Quiet>("u");
            Engine::Get().Post([] { GameObject::Create("fromQueue")->AddComponent<Quiet>("q"); });
        }
        g_calls.push_back("spawner.Update");
    }
};
}  // namespace

TEST_F(Core, ComponentsMadeDuringAFrameStartInTheNextOneBeforeAnyUpdate) {
    GameObject::Create("s")->AddComponent<Spawner>();
    engine.StepFrames(1);
    EXPECT_EQ(Take(), (Calls{"u.Awake", "spawner.Update"}));
    engine.StepFrames(1);  // the posted creation runs at step 2 of this frame
    // u was made in frame 1, so it starts here and gets its first Update. q is made in this frame,
    // and although its Awake comes before u.Start, it still has to wait for frame 3 to start.
    EXPECT_EQ(Take(), (Calls{"q.Awake", "u.Start", "spawner.Update", "u.Update"}));
    engine.StepFrames(1);
    EXPECT_EQ(Take(), (Calls{"q.Start", "spawner.Update", "u.Update", "q.Update"}));
}

TEST_F(Core, ExecutionOrderDecidesCreationStartAndUpdateOrder) {
    ExecutionOrder::Set(typeid(Early), -10);
    ExecutionOrder::Set(typeid(Late), 10);
    // Build holds back the creation calls until the callback returns and then runs them sorted.
    // With plain Create and AddComponent, "late.Awake" would come first, since Awake would run as
    // each component was added.
    Build([] {
        auto* root = GameObject::Create("root");
        root->AddComponent<Late>("late");
        root->AddComponent<Quiet>("mid1");
        GameObject::Create("child", root)->AddComponent<Early>("early");
        root->AddComponent<Quiet>("mid2");
        return root;
    });
    // Order -10 comes first, then the two at 0 in the order they were added, then 10. The
    // hierarchy does not override this: early sits on the child and still goes before the
    // components of the root.
    EXPECT_EQ(Take(), (Calls{"early.Awake", "mid1.Awake", "mid2.Awake", "late.Awake"}));
    engine.StepFrames(1);
    // Both components and phases are ordered: the last Start, late.Start, comes before the first
    // Update, early.Update.
    EXPECT_EQ(Take(), (Calls{"early.Start", "mid1.Start", "mid2.Start", "late.Start", "early.Update",
                             "mid1.Update", "mid2.Update", "late.Update"}));
}

TEST_F(Core, UpdatesKeepTheirOrderThroughRemovalsAndNewcomersOfEveryOrder) {
    // Removals leave holes and newcomers join the ordered lists; each frame's updates must
    // still run once each, in order, and a component removed after a renumbering must
    // leave exactly its own place.
    ExecutionOrder::Set(typeid(Early), -10);
    ExecutionOrder::Set(typeid(Late), 10);
    // The test's own model of the update list, kept beside the engine's so that the two can be
    // compared after each round.
    struct Live {
        int order;
        std::string id;
        Component* c;
    };
    std::vector<Live> live;  // in update order
    int made = 0;
    auto add = [&](int kind) {
        const std::string id = "c" + std::to_string(made++);
        GameObject* go = GameObject::Create(id);
        Component* c = kind < 0   ? static_cast<Component*>(go->AddComponent<Early>(id))
                       : kind > 0 ? go->AddComponent<Late>(id)
                                  : go->AddComponent<Quiet>(id);
        const int order = kind * 10;
        // Finds the first entry with a greater order, so a newcomer goes behind those of equal
        // order. With orders -10, 0, 0, 10, a new 0 goes in at index 3, just before the 10.
        auto at = std::find_if(live.begin(), live.end(), [&](const Live& l) { return l.order > order; });
        live.insert(at, {order, id, c});
    };
    // Clears the log first, steps one frame and keeps just the Update entries, so Awake and Start
    // calls of newcomers do not disturb the comparison.
    auto expectUpdates = [&](int round) {
        Take();
        engine.StepFrames(1);
        Calls want;
        for (const Live& l : live) want.push_back(l.id + ".Update");
        Calls got;
        for (const std::string& call : Take())
            if (call.ends_with(".Update")) got.push_back(call);
        EXPECT_EQ(got, want) << "round " << round;
    };
    // i % 3 - 1 runs through -1, 0, 1, so the 24 components are 8 of each kind, added interleaved.
    // The update order therefore differs from the creation order from the beginning.
    for (int i = 0; i < 24; ++i) add(i % 3 - 1);
    engine.StepFrames(1);
    expectUpdates(0);
    // Each round: a few go from the front, the middle and the end, and newcomers of
    // every order join.
    const int kinds[][3] = {{0, 0, 0}, {1, -1, 0}, {-1, -1, 1}, {1, 1, 1}, {0, -1, 1}};
    for (int round = 1; round <= 5; ++round) {
        for (size_t at : {size_t{0}, live.size() / 2, live.size() - 1}) {
            Object::Destroy(live[at].c->gameObject());
            live.erase(live.begin() + static_cast<std::ptrdiff_t>(at));
        }
        for (int kind : kinds[round - 1]) add(kind);
        engine.StepFrames(1);  // the newcomers start
        expectUpdates(round);
    }
}

TEST_F(Core, AnObjectSavedInactiveIsCreatedWhenFirstSwitchedOn) {
    GameObject* go = Build([] {
        auto* g = GameObject::Create("off");
        // Switched off before the component is added and inside Build, so the component never sees
        // an active object and gets neither Awake nor OnEnable.
        g->SetActive(false);
        g->AddComponent<Recorder>("off");
        return g;
    });
    engine.StepFrames(3);
    EXPECT_TRUE(Take().empty());
    auto* r = go->GetComponent<Recorder>();
    ASSERT_NE(r, nullptr);  // found although never created
    EXPECT_FALSE(r->awoken());
    // Switching on runs the held-back Awake and OnEnable inside this call, while Start waits for
    // the next frame, just as for a newly added component.
    go->SetActive(true);
    EXPECT_EQ(Take(), (Calls{"off.Awake", "off.OnEnable"}));
    engine.StepFrames(1);
    EXPECT_EQ(Take(), (Calls{"off.Start", "off.Update", "off.LateUpdate"}));
}

TEST_F(Core, EnableAndDisableFireOnlyOnTransitions) {
    auto* parent = GameObject::Create("p");
    auto* child = GameObject::Create("c", parent);
    auto* r = child->AddComponent<Recorder>("c");
    engine.StepFrames(1);
    Take();
    struct Step {
        std::function<void()> act;
        Calls expected;
    };
    // The steps build on each other, so their order matters. The component counts as on while it
    // is enabled and its object and the parent are active, and a call is expected when that
    // combined state flips. Step 3 enables the component under an inactive parent and logs
    // nothing; step 4 activates the parent and so brings the OnEnable.
    const Step steps[] = {
        {[&] { r->set_enabled(false); }, {"c.OnDisable"}},
        {[&] { r->set_enabled(false); }, {}},
        {[&] { parent->SetActive(false); }, {}},  // already off: nothing more
        {[&] { r->set_enabled(true); }, {}},      // enabled, but the object is off
        {[&] { parent->SetActive(true); }, {"c.OnEnable"}},
        {[&] { child->SetActive(true); }, {}},
        {[&] { parent->SetActive(false); }, {"c.OnDisable"}},
        {[&] { child->SetActive(false); }, {}},
        {[&] { parent->SetActive(true); }, {}},  // the child itself is still off
        {[&] { child->SetActive(true); }, {"c.OnEnable"}},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        steps[i].act();
        EXPECT_EQ(Take(), steps[i].expected) << "step " << i;
    }
    r->set_enabled(false);
    Take();
    engine.StepFrames(1);
    EXPECT_TRUE(Take().empty());  // a disabled component gets no updates
    // Being disabled stops the updates but does not hide the component from a lookup.
    EXPECT_EQ(child->GetComponent<Recorder>(), r);
}

// ---- destroy and handles ----

TEST_F(Core, DestroyWaitsForTheEndOfTheFrameParentFirst) {
    auto* parent = GameObject::Create("p");
    parent->AddComponent<Recorder>("p");
    auto* child = GameObject::Create("c", parent);
    child->AddComponent<Recorder>("c");
    // Handles are taken to the child and its component as well, although only the parent gets
    // destroyed, to show that the whole subtree goes with it.
    Handle<GameObject> hp(parent), hc(child);
    Handle<Recorder> hr(child->GetComponent<Recorder>());
    engine.StepFrames(1);
    Take();
    Object::Destroy(parent);
    EXPECT_TRUE(hp && hc && hr);  // usable until the frame ends
    EXPECT_EQ(GameObject::FindByPath("p/c"), child);
    engine.StepFrames(1);
    // The object still gets its full last frame. Afterwards OnDisable runs through the whole
    // subtree before the first OnDestroy, with the parent ahead of the child in both passes.
    EXPECT_EQ(Take(), (Calls{"p.Update", "c.Update", "p.LateUpdate", "c.LateUpdate", "p.OnDisable",
                             "c.OnDisable", "p.OnDestroy", "c.OnDestroy"}));
    EXPECT_FALSE(hp);
    EXPECT_FALSE(hc);
    EXPECT_FALSE(hr);
    EXPECT_EQ(hr.get(), nullptr);
    // A dead handle has two ways to answer: get() returns null, while going through the arrow
    // throws.
    EXPECT_THROW(hr->id, NullReference);
    EXPECT_EQ(GameObject::FindByName("c"), nullptr);
}

TEST_F(Core, DestroyingAComponentLeavesItsObject) {
    auto* go = GameObject::Create("a");
    auto* r = go->AddComponent<Recorder>("a");
    Object::Destroy(r);
    engine.StepFrames(1);
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
    EXPECT_NE(go->transform(), nullptr);
    // Only the last entry is checked, so this test does not fix which calls the component still
    // receives in the frame it is destroyed in.
    Calls c = Take();
    EXPECT_EQ(c.back(), "a.OnDestroy");
}

TEST_F(Core, DelayedDestroyCountsGameTimeAndStopsAtTimeScaleZero) {
    auto* go = GameObject::Create("a");
    Handle<GameObject> h(go);
    Object::Destroy(go, 0.5f);
    // At 60 frames a second, 29 frames make about 0.483 s, one frame short of the 0.5 s delay.
    engine.StepFrames(29);
    EXPECT_TRUE(h);
    engine.timeScale = 0;
    // These 100 frames would be far more than the delay needs, but at scale 0 they add no game
    // time.
    engine.StepFrames(100);
    EXPECT_TRUE(h);
    engine.timeScale = 1;
    engine.StepFrames(1);  // the scale written above applies from this frame: 30 frames = 0.5 s
    EXPECT_FALSE(h);
}

TEST_F(Core, InactiveObjectsAreDestroyedWithoutCallsTheyNeverHad) {
    GameObject* go = Build([] {
        auto* g = GameObject::Create("off");
        g->SetActive(false);
        g->AddComponent<Recorder>("off");
        return g;
    });
    Object::Destroy(go);
    engine.StepFrames(1);
    // The recorder never had its Awake, so it gets no OnDisable or OnDestroy either.
    EXPECT_TRUE(Take().empty());
}

TEST_F(Core, HandlersOwnedByADestroyedObjectAreDroppedNotCalled) {
    auto* owner = GameObject::Create("owner")->AddComponent<Recorder>("owner");
    Handle<Recorder> kept(owner);
    int calls = 0;
    // Owned ties the callback to the life of its owner. The running sum tells which calls got
    // through: 1 directly, 10 and 100 from the queue, so 111, and neither the 1000 nor the last
    // direct call is added after the destroy.
    std::function<void(int)> handler = Owned(owner, [&](int n) { calls += n; });
    handler(1);
    engine.Post(Owned(owner, [&] { calls += 10; }));
    engine.StepFrames(1);
    EXPECT_EQ(calls, 11);
    engine.Post(Owned(owner, [&] { calls += 100; }));  // queued before the destroy...
    Object::Destroy(owner->gameObject());
    engine.StepFrames(1);  // ...runs at step 2, while the owner still lives
    EXPECT_EQ(calls, 111);
    // The handle is already dead when it is wrapped, which must lead to a dropped callback, not to
    // an exception.
    engine.Post(Owned(kept, [&] { calls += 1000; }));
    handler(1);
    engine.StepFrames(1);
    EXPECT_EQ(calls, 111);
}

// ---- the exception barrier ----

namespace {
// Fails in two different ways: Update throws through a dead handle, and LateUpdate throws a plain
// int, which a handler for std::exception alone would let through.
struct Thrower : Component {
    Handle<GameObject> stale;
    void Update() override {
        stale->name();  // a destroyed reference
    }
    void LateUpdate() override { throw 42; }
};
}  // namespace

TEST_F(Core, ExceptionsInCallsAreLoggedWithThePathAndTheFrameGoesOn) {
    auto* parent = GameObject::Create("Canvas");
    auto* t = GameObject::Create("Thrower", parent)->AddComponent<Thrower>();
    auto* gone = GameObject::Create("gone");
    t->stale = gone;
    Object::Destroy(gone);
    GameObject::Create("after")->AddComponent<Quiet>("after");
    // The destroy takes effect at the end of this frame, so the stale handle still works in its
    // Update. The Update failure first shows in the next frame, which is why the log capture is
    // opened after this one.
    engine.StepFrames(1);
    Take();
    LogCapture log;
    engine.StepFrames(1);
    // The later component still gets its Update, although the one before it threw in the same
    // pass.
    EXPECT_EQ(Take(), (Calls{"after.Update"}));
    EXPECT_TRUE(log.Contains("Thrower on \"Canvas/Thrower\" failed"));
    EXPECT_TRUE(log.Contains("LateUpdate of"));
    EXPECT_TRUE(log.Contains("destroyed object"));
    engine.Post([] { throw std::runtime_error("posted boom"); });
    engine.StepFrames(1);
    EXPECT_TRUE(log.Contains("posted boom"));
}

// ---- notifications and quit ----

TEST_F(Core, NotificationsReachLiveComponentsInThePostedOrder) {
    GameObject::Create("a")->AddComponent<Recorder>("a");
    auto* off = GameObject::Create("off");
    off->AddComponent<Recorder>("off");
    off->SetActive(false);
    auto* disabled = GameObject::Create("d")->AddComponent<Recorder>("d");
    disabled->set_enabled(false);
    engine.StepFrames(1);
    Take();
    struct Case {
        const char* platform;
        std::vector<std::pair<bool, bool>> posts;  // (isFocus, value)
        Calls expected;
    };
    // Leaving posts focus before pause and returning posts pause before focus. Both orders must
    // come through as posted, not sorted by kind.
    const Case cases[] = {
        {"leaving", {{true, false}, {false, true}}, {"a.Focus(false)", "a.Pause(true)"}},
        {"returning", {{false, false}, {true, true}}, {"a.Pause(false)", "a.Focus(true)"}},
    };
    for (const auto& c : cases) {
        for (auto [isFocus, v] : c.posts) isFocus ? engine.PostFocus(v) : engine.PostPause(v);
        engine.StepFrames(1);
        Calls got = Take();
        // The search for "Update" also matches "LateUpdate", so both kinds of frame call are
        // removed and just the notifications remain.
        got.erase(std::remove_if(got.begin(), got.end(),
                                 [](auto& s) { return s.find("Update") != std::string::npos; }),
                  got.end());
        EXPECT_EQ(got, c.expected) << c.platform;
    }
}

TEST(CoreLaunch, TheLaunchFocusGainComesOnceAfterTheFirstScene) {
    g_calls.clear();
    SceneManager::Register("first", [] { GameObject::Create("a")->AddComponent<Recorder>("a"); });
    Engine engine(EngineOptions{.launchFocus = true});
    engine.StepFrames(2);
    EXPECT_TRUE(g_calls.empty());  // no scene yet: nobody to tell
    SceneManager::LoadScene("first");
    // Three frames give only two updates: the scene's objects are made too late to start in the
    // first. The focus gain arrives before Start, and the later frames do not repeat it.
    engine.StepFrames(3);
    EXPECT_EQ(g_calls, (Calls{"a.Awake", "a.OnEnable", "a.Focus(true)", "a.Start", "a.Update", "a.LateUpdate",
                              "a.Update", "a.LateUpdate"}));
    SceneManager::Clear();
}

namespace {
struct QuitsInUpdate : Component {
    void Update() override {
        // Quit returns to its caller here, so the entry pushed after it is still logged.
        Engine::Get().Quit();
        g_calls.push_back("quitter.Update");
    }
    void LateUpdate() override { g_calls.push_back("quitter.LateUpdate"); }
};
}  // namespace

TEST_F(Core, QuitRunsHandlersThenDestroysKeptObjectsLast) {
    auto* kept = GameObject::Create("kept");
    kept->AddComponent<Recorder>("kept");
    GameObject::DontDestroyOnLoad(kept);
    GameObject::Create("scene")->AddComponent<Recorder>("scene");
    engine.StepFrames(1);
    Take();
    engine.Quit();  // between frames: at once
    EXPECT_TRUE(engine.hasQuit());
    // Every recorder hears the quit before anything is torn down. Then the scene's object goes
    // completely, and the object kept across loads follows, although it was created first.
    EXPECT_EQ(Take(), (Calls{"kept.Quit", "scene.Quit", "scene.OnDisable", "scene.OnDestroy",
                             "kept.OnDisable", "kept.OnDestroy"}));
    // After the quit, stepping has no effect: no updates and no repeated quit calls.
    engine.StepFrames(5);
    EXPECT_TRUE(Take().empty());
}

TEST_F(Core, QuitAskedDuringAFrameFinishesThatFrameFirst) {
    GameObject::Create("q")->AddComponent<QuitsInUpdate>();
    GameObject::Create("r")->AddComponent<Recorder>("r");
    // Drops the Awake and OnEnable of r, so the expected list begins with the frame itself.
    Take();
    engine.StepFrames(1);
    EXPECT_TRUE(engine.hasQuit());
    // The quit is asked for in the first Update, yet r still gets its Update and both get their
    // LateUpdate. The quit calls and the teardown follow within the same step.
    EXPECT_EQ(Take(), (Calls{"r.Start", "quitter.Update", "r.Update", "quitter.LateUpdate", "r.LateUpdate",
                             "r.Quit", "r.OnDisable", "r.OnDestroy"}));
    uint64_t frames = engine.frameCount;
    engine.StepFrames(3);
    EXPECT_EQ(engine.frameCount, frames);
}

namespace {
struct QuitsWhenDestroyed : Component {
    void OnDestroy() override {
        g_calls.push_back("quitter.OnDestroy");
        Engine::Get().Quit();
    }
};
}  // namespace

TEST(CoreTeardown, AQuitAskedWhileTheEngineIsTornDownIsIgnored) {
    g_calls.clear();
    {
        Engine engine;
        GameObject::Create("a")->AddComponent<QuitsWhenDestroyed>();
        GameObject::Create("b")->AddComponent<Recorder>("b");
        // Drops the creation calls, so the log holds just what the engine's destructor causes at
        // the closing brace.
        g_calls.clear();
    }
    // There is no "b.Quit": tearing the engine down sends no quit notification, and asking for one
    // from OnDestroy does not add it. The disable calls come before the first OnDestroy here too.
    EXPECT_EQ(g_calls, (Calls{"b.OnDisable", "quitter.OnDestroy", "b.OnDestroy"}));
}

// ---- clocks ----

namespace {
struct DeltaProbe : Component {
    std::vector<float> deltas;
    void Update() override { deltas.push_back(Time::deltaTime()); }
};
}  // namespace

TEST_F(Core, TimeScaleAppliesFromTheNextFrameAndUpdatesRunAtZero) {
    auto* p = GameObject::Create("p")->AddComponent<DeltaProbe>();
    engine.Step(0.1);  // Start + first Update
    Time::set_timeScale(0);
    // Writing the scale leaves the current delta alone, so code that reads it later in the same
    // frame gets the same value.
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.1f);  // this frame's delta stays
    engine.Step(0.1);
    Time::set_timeScale(0.5f);
    engine.Step(0.1);
    Time::set_timeScale(1);
    engine.Step(2.0);  // a stall: game time is clamped, real time is not
    // The four steps give 0.1 × 1, 0.1 × 0, 0.1 × 0.5, and then 2.0 cut down to 1/3. The second
    // entry shows that Update still runs at scale 0, with a delta of zero.
    EXPECT_EQ(p->deltas, (std::vector<float>{0.1f, 0.0f, 0.05f, 1.0f / 3.0f}));
    EXPECT_DOUBLE_EQ(engine.unscaledDelta, 2.0);
    EXPECT_NEAR(engine.scaledTime, 0.1 + 0.05 + 1.0 / 3.0, 1e-9);
    // Real time ignores both the scale and the clamp: 0.1 + 0.1 + 0.1 + 2.0 = 2.3.
    EXPECT_NEAR(engine.realSinceStartup, 2.3, 1e-9);
    EXPECT_EQ(engine.frameCount, 4u);
    // A negative scale is stored as 0, so game time cannot run backwards.
    Time::set_timeScale(-1);
    EXPECT_EQ(Time::timeScale(), 0.0f);
}
