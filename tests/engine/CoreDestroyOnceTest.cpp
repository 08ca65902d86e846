// Every component gets one OnDisable and one OnDestroy however it goes; handles keep
// their identity after destroy; the per-frame call lists hold what each class overrides
// and keep execution order as components come and go.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

using namespace eng;

namespace {

struct Counts {
    int disables = 0;
    int destroys = 0;
};
std::map<std::string, Counts> g_counts;
std::vector<std::string> g_calls;

struct Counted : Component {
    std::string id;
    explicit Counted(std::string i) : id(std::move(i)) {}
    void OnDisable() override { ++g_counts[id].disables; }
    void OnDestroy() override { ++g_counts[id].destroys; }
};

// a / p / {t, s}: the component under test sits on t.
struct Tree {
    GameObject *a, *p, *t, *s;
    Counted* target;
};

Tree Grow() {
    Tree tr;
    tr.a = GameObject::Create("a");
    tr.p = GameObject::Create("p", tr.a);
    tr.t = GameObject::Create("t", tr.p);
    tr.s = GameObject::Create("s", tr.p);
    tr.a->AddComponent<Counted>("a");
    tr.p->AddComponent<Counted>("p");
    tr.target = tr.t->AddComponent<Counted>("t");
    tr.s->AddComponent<Counted>("s");
    return tr;
}

enum class Mode { Now, Delayed, SceneLoad };

struct Case {
    const char* name;
    // Objects asked to go besides the target component, in the order asked (null: the
    // target component itself, to vary where it comes in the batch).
    std::vector<GameObject * Tree::*> others;
    bool targetFirst;
    bool inactiveBefore;         // t switched off a frame earlier
    bool switchedOffAfter;       // p switched off in the frame of the destroy, after asking
    std::set<std::string> gone;  // components destroyed (unless the scene goes)
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

struct DestroyOnce : ::testing::TestWithParam<std::tuple<Case, Mode>> {
    void SetUp() override {
        g_counts.clear();
        SceneManager::Register("arena", [] { Grow(); });
        SceneManager::Register("empty", [] {});
        engine = std::make_unique<Engine>();
    }
    void TearDown() override {
        engine.reset();
        SceneManager::Clear();
    }
    std::unique_ptr<Engine> engine;
};

const Case kCases[] = {
    {"Self", {&Tree::t}, true, false, false, {"t"}},
    {"Parent", {&Tree::p}, true, false, false, {"p", "t", "s"}},
    {"Ancestor", {&Tree::a}, false, false, false, {"a", "p", "t", "s"}},
    {"Sibling", {&Tree::s}, true, false, false, {"t", "s"}},
    {"AlreadyInactive", {&Tree::p}, true, true, false, {"p", "t", "s"}},
    {"SwitchedOffInTheSameFrame", {&Tree::p, &Tree::t}, false, false, true, {"p", "t", "s"}},
};

}  // namespace

TEST_P(DestroyOnce, EachComponentGetsOneDisableAndOneDestroy) {
    const auto& [c, mode] = GetParam();
    SceneManager::LoadScene("arena");
    engine->StepFrames(2);  // built, started
    Tree tr;
    tr.a = GameObject::FindByName("a");
    tr.p = tr.a->Find("p");
    tr.t = tr.p->Find("t");
    tr.s = tr.p->Find("s");
    tr.target = tr.t->GetComponent<Counted>();
    Handle<Counted> target(tr.target);
    if (c.inactiveBefore) {
        tr.t->SetActive(false);
        engine->StepFrames(1);
    }
    const float delay = mode == Mode::Now ? 0.0f : 0.25f;
    if (c.targetFirst) Object::Destroy(tr.target, delay);
    for (auto member : c.others) Object::Destroy(tr.*member, delay);
    if (!c.targetFirst) Object::Destroy(tr.target, delay);
    if (c.switchedOffAfter) tr.p->SetActive(false);
    if (mode == Mode::SceneLoad) SceneManager::LoadScene("empty");

    engine->StepFrames(1);
    if (mode == Mode::Delayed) {
        EXPECT_TRUE(target);  // not due yet
        engine->StepFrames(20);
    }
    EXPECT_FALSE(target);
    engine->StepFrames(20);  // requests left over from a scene load are past due by now

    const std::set<std::string> gone =
        mode == Mode::SceneLoad ? std::set<std::string>{"a", "p", "t", "s"} : c.gone;
    for (const char* id : {"a", "p", "t", "s"}) {
        const int want = gone.count(id) ? 1 : 0;
        EXPECT_EQ(g_counts[id].disables, want) << id;
        EXPECT_EQ(g_counts[id].destroys, want) << id;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DestroyOnce,
                         ::testing::Combine(::testing::ValuesIn(kCases),
                                            ::testing::Values(Mode::Now, Mode::Delayed, Mode::SceneLoad)),
                         [](const auto& info) {
                             const Mode m = std::get<1>(info.param);
                             return std::string(std::get<0>(info.param).name) + (m == Mode::Now ? "Now"
                                                                                 : m == Mode::Delayed
                                                                                     ? "Delayed"
                                                                                     : "SceneLoad");
                         });

namespace {
struct StartProbe : Component {
    void Start() override { g_calls.push_back("Start"); }
};
// Makes two probes during its first Update: one it destroys at once, one it switches
// off and on again; both wait for the next frame's Start.
struct Spawns : Component {
    bool done = false;
    void Update() override {
        if (done) return;
        done = true;
        auto* go = GameObject::Create("spawned");
        Object::Destroy(go->AddComponent<StartProbe>());
        auto* kept = go->AddComponent<StartProbe>();
        kept->set_enabled(false);
        kept->set_enabled(true);
    }
};
}  // namespace

TEST(DestroyBeforeStart, AComponentGoneBeforeItsFirstFrameNeverStarts) {
    g_calls.clear();
    Engine engine;
    GameObject::Create("spawner")->AddComponent<Spawns>();
    engine.StepFrames(4);
    EXPECT_EQ(g_calls, std::vector<std::string>{"Start"});
}

// ---- handles ----

TEST(HandleIdentity, AHandleKeepsItsPlaceAsAKeyAfterItsObjectIsDestroyed) {
    Engine engine;
    Handle<GameObject> a(GameObject::Create("a")), b(GameObject::Create("b"));
    Handle<Transform> at(a->transform());
    std::unordered_set<Handle<GameObject>> set{a, b};
    std::unordered_map<Handle<GameObject>, int> map{{a, 1}, {b, 2}};
    Object::Destroy(a);
    Object::Destroy(b);
    engine.StepFrames(1);

    EXPECT_TRUE(a == nullptr && b == nullptr);  // they read null...
    EXPECT_NE(a, b);                            // ...but still name two objects
    EXPECT_NE(a, Handle<GameObject>());
    EXPECT_EQ(Handle<GameObject>(), Handle<GameObject>(nullptr));
    EXPECT_EQ(set.count(a), 1u);
    EXPECT_EQ(map.at(b), 2);
    EXPECT_EQ(set.erase(a), 1u);
    EXPECT_EQ(map.erase(a), 1u);
    EXPECT_EQ(set.size(), 1u);
    EXPECT_EQ(map.size(), 1u);
    // Up- and down-cast copies keep the identity.
    Handle<Component> asComponent(at);
    EXPECT_EQ(asComponent, at);
    EXPECT_NE(Handle<Object>(asComponent), Handle<Object>(a));
}

// ---- per-frame call lists ----

namespace {
struct OnlyLate : Component {
    void LateUpdate() override { g_calls.push_back("late.LateUpdate"); }
};
struct UpdatingBase : Component {
    std::string id;
    explicit UpdatingBase(std::string i) : id(std::move(i)) {}
    void Update() override { g_calls.push_back(id + ".Update"); }
};
struct Inherits : UpdatingBase {  // overrides nothing itself
    Inherits() : UpdatingBase("inherits") {}
};
class Hidden : public Component {
    void Update() override { g_calls.push_back("hidden.Update"); }
};
struct Overloaded : Component {
    void Update() override { g_calls.push_back("overloaded.Update"); }
    void Update(int) {}
};
struct Fixed : Component {
    void FixedUpdate() override { g_calls.push_back("fixed.FixedUpdate"); }
};
struct First : UpdatingBase {
    using UpdatingBase::UpdatingBase;
};
}  // namespace

TEST(FrameCalls, EveryOverrideIsCalledWhereverItIsDeclared) {
    g_calls.clear();
    Engine engine;
    auto* go = GameObject::Create("g");
    go->AddComponent<OnlyLate>();
    go->AddComponent<Inherits>();
    go->AddComponent<Hidden>();
    go->AddComponent<Overloaded>();
    go->AddComponent<Fixed>();
    engine.StepFrames(1);
    g_calls.clear();
    engine.Step(0.02);  // one fixed step
    EXPECT_EQ(g_calls, (std::vector<std::string>{"fixed.FixedUpdate", "inherits.Update", "hidden.Update",
                                                 "overloaded.Update", "late.LateUpdate"}));
}

TEST(FrameCalls, ComponentsJoiningAndLeavingKeepExecutionOrder) {
    g_calls.clear();
    Engine engine;
    ExecutionOrder::Set(typeid(First), -10);
    std::vector<Handle<GameObject>> made;
    for (const char* id : {"u1", "u2", "u3", "u4", "u5"}) {
        auto* go = GameObject::Create(id);
        go->AddComponent<UpdatingBase>(id);
        made.emplace_back(go);
    }
    engine.StepFrames(2);
    // Holes in the middle, newcomers of an earlier and of the same order.
    Object::Destroy(made[1]);
    Object::Destroy(made[3]);
    GameObject::Create("late")->AddComponent<UpdatingBase>("late");
    GameObject::Create("first")->AddComponent<First>("first");
    engine.StepFrames(2);
    g_calls.clear();
    made[2]->SetActive(false);
    engine.StepFrames(1);
    ExecutionOrder::Set(typeid(First), 0);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"first.Update", "u1.Update", "u5.Update", "late.Update"}));
}
