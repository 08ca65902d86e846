// Scene loads (now and in the background), kept-alive objects, resources and finds.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

using namespace eng;

namespace {

// Shared by all markers, so it shows the order of calls across objects.
std::vector<std::string> g_calls;

struct PoseProbe : Component {
    // Starts at a value no pose in these tests uses, so an Awake that did not run cannot pass for
    // one that saw the right position.
    Vec3 seenInAwake{-1};
    void Awake() override { seenInAwake = transform()->position(); }
};

struct Marker : Component {
    std::string id;
    explicit Marker(std::string i = "m") : id(std::move(i)) {}
    void Awake() override { g_calls.push_back(id + ".Awake"); }
    void Start() override { g_calls.push_back(id + ".Start"); }
    void OnDestroy() override { g_calls.push_back(id + ".OnDestroy"); }
};

// Starts a background load and records what it sees each frame.
struct Loader : Component {
    std::shared_ptr<AsyncOperation> op;
    std::vector<float> progress;
    // Counts the frames in which a waiting script could still react after activation was allowed.
    int updatesAfterAllow = 0;
    bool allowed = false;
    void Update() override {
        // The test assigns the operation only after adding the component, so it may be empty here.
        if (!op) return;
        progress.push_back(op->progress());
        if (allowed) ++updatesAfterAllow;
    }
};

struct Scenes : ::testing::Test {
    // The scene builders go into a registry that belongs to no engine, so they can be registered
    // before one is made. They run only when their scene is loaded.
    void SetUp() override {
        g_calls.clear();
        SceneManager::Register("menu", [] {
            auto* canvas = GameObject::Create("Canvas");
            // Added before the child is created, which is why menuA wakes before menuB.
            canvas->AddComponent<Marker>("menuA");
            GameObject::Create("Button", canvas)->AddComponent<Marker>("menuB");
        });
        SceneManager::Register("battle",
                               [] { GameObject::Create("Player")->AddComponent<Marker>("battle"); });
        engine = std::make_unique<Engine>();
    }
    void TearDown() override {
        // The engine goes first, while the registry and the cache still exist. Those two outlive
        // it and would carry entries into the next test.
        engine.reset();
        SceneManager::Clear();
        Resources::ClearCache();
    }
    std::vector<std::string> Take() {
        std::vector<std::string> c;
        c.swap(g_calls);
        return c;
    }
    std::unique_ptr<Engine> engine;
};

}  // namespace

TEST_F(Scenes, ALoadTakesEffectAtTheEndOfTheFrameAndReplacesTheScene) {
    // Only notes the request: the active scene's name is still empty on the next line and changes
    // once the frame has been stepped.
    SceneManager::LoadScene("menu");
    EXPECT_EQ(SceneManager::ActiveSceneName(), "");
    engine->StepFrames(1);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "menu");
    // Every creation call of the scene before any first-frame call.
    EXPECT_EQ(Take(), (std::vector<std::string>{"menuA.Awake", "menuB.Awake"}));
    // The scene was built at the end of the previous frame, so this is the first frame in which
    // its objects can get Start.
    engine->StepFrames(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"menuA.Start", "menuB.Start"}));

    Handle<GameObject> button(GameObject::FindByPath("Canvas/Button"));
    auto* kept = GameObject::Create("PanelManager");
    kept->AddComponent<Marker>("kept");
    GameObject::DontDestroyOnLoad(kept);
    // Discards kept.Awake, so that the comparison below begins with the frame of the load.
    Take();
    SceneManager::LoadScene("battle");
    EXPECT_TRUE(button);  // the caller's frame still reads the old scene
    engine->StepFrames(1);
    EXPECT_FALSE(button);
    // Shows the order within the frame: first its normal calls, then the old scene is torn down
    // with parents before children, then the new one is built. The kept object gets no OnDestroy.
    EXPECT_EQ(Take(),
              (std::vector<std::string>{"kept.Start", "menuA.OnDestroy", "menuB.OnDestroy", "battle.Awake"}));
    EXPECT_EQ(SceneManager::ActiveSceneName(), "battle");
    EXPECT_NE(GameObject::FindByName("PanelManager"), nullptr);
    EXPECT_NE(GameObject::FindObjectOfType<Marker>(), nullptr);
}

TEST_F(Scenes, TheLastRequestOfAFrameWinsAndUnknownScenesAreRefused) {
    LogCapture log;
    // Refused and logged at once, without waiting for the end of the frame.
    SceneManager::LoadScene("nowhere");
    EXPECT_TRUE(log.Contains("\"nowhere\""));
    SceneManager::LoadScene("menu");
    SceneManager::LoadScene("battle");
    engine->StepFrames(1);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "battle");
    EXPECT_TRUE(log.Contains("several scene loads"));
    // The replaced request leaves no trace: the menu's builder did not run, so no menu marker
    // woke.
    EXPECT_EQ(Take(), (std::vector<std::string>{"battle.Awake"}));
}

TEST_F(Scenes, ABackgroundLoadHoldsAt09UntilAllowedAndActivatesOnALaterFrame) {
    auto* loader = GameObject::Create("Loader")->AddComponent<Loader>();
    // The recorder has to survive the scene change it is watching, because it is read again after
    // the menu is active.
    GameObject::DontDestroyOnLoad(loader->gameObject());
    loader->op = SceneManager::LoadSceneAsync("menu");
    // Set before any frame is stepped, so the load cannot activate on its own.
    loader->op->allowSceneActivation = false;
    engine->StepFrames(6);
    EXPECT_FALSE(loader->op->isDone());
    EXPECT_EQ(SceneManager::ActiveSceneName(), "");
    ASSERT_EQ(loader->progress.size(), 6u);
    // Update reads the value before that frame's progress is added, so the first sample is 0. It
    // then rises by 0.3 a frame and stays at 0.9 from the fourth.
    const float expected[] = {0.0f, 0.3f, 0.6f, 0.9f, 0.9f, 0.9f};
    for (size_t i = 0; i < 6; ++i) EXPECT_NEAR(loader->progress[i], expected[i], 1e-6) << "frame " << i + 1;

    loader->op->allowSceneActivation = true;
    loader->allowed = true;
    engine->StepFrames(1);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "");  // seen this frame, activated on a later one
    engine->StepFrames(1);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "menu");
    EXPECT_TRUE(loader->op->isDone());
    EXPECT_FLOAT_EQ(loader->op->progress(), 1.0f);
    EXPECT_GE(loader->updatesAfterAllow, 1);
}

// ---- resources ----

TEST_F(Scenes, TemplatesMakeNamedCopiesWhoseCreationRunsInsideTheCall) {
    // The builder receives the parent and has to attach its root to it. It returns the root, which
    // becomes the copy.
    Resources::RegisterTemplate("Prefabs/Arrow", [](GameObject* parent) {
        auto* root = GameObject::Create("Arrow", parent);
        root->AddComponent<Marker>("arrow");
        GameObject::Create("Tip", root)->AddComponent<Marker>("tip");
        root->transform()->set_localPosition({1, 2, 3});
        return root;
    });
    auto* parent = GameObject::Create("Pool");
    // Moved away from zero so that local and world positions differ: with the copy at local (1, 2,
    // 3), a mix-up of the two would show in x.
    parent->transform()->set_position({10, 0, 0});
    GameObject* copy = Instantiate("Prefabs/Arrow", parent);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "Arrow(Clone)");
    EXPECT_EQ(copy->parent(), parent);
    EXPECT_EQ(copy->transform()->localPosition(), Vec3(1, 2, 3));  // the template's local pose
    // No frame has been stepped, so these calls ran inside Instantiate, root before child.
    EXPECT_EQ(Take(), (std::vector<std::string>{"arrow.Awake", "tip.Awake"}));
    EXPECT_NE(copy->Find("Tip"), nullptr);

    GameObject* placed = Instantiate("Prefabs/Arrow", Vec3(5, 5, 5), Quat(1, 0, 0, 0));
    ASSERT_NE(placed, nullptr);
    // The pose passed in replaces the template's own (1, 2, 3).
    EXPECT_EQ(placed->transform()->position(), Vec3(5, 5, 5));

    // A copy made at a pose is already there when its creation calls run.
    Resources::RegisterTemplate("Prefabs/Probe", [](GameObject* parent) {
        auto* root = GameObject::Create("Probe", parent);
        root->AddComponent<PoseProbe>();
        return root;
    });
    // With a parent as well, the pose is still in world space: the parent stands at x = 10 and the
    // copy reads back x = 7.
    GameObject* probe = Instantiate("Prefabs/Probe", Vec3(7, 8, 9), Quat(1, 0, 0, 0), parent);
    EXPECT_EQ(probe->GetComponent<PoseProbe>()->seenInAwake, Vec3(7, 8, 9));
    EXPECT_EQ(probe->transform()->position(), Vec3(7, 8, 9));
}

TEST_F(Scenes, MissingResourcesGiveNullAndOneLogLineNamingThePath) {
    struct Table {
        int rows = 3;
    };
    Resources::Register<Table>("Data/gameLevelPool", [] { return std::make_shared<Table>(); });
    // This path is registered but its factory yields nothing, unlike "Data/nope" below, which is
    // not registered at all. Both must end in null.
    Resources::Register<Table>("Data/empty", [] { return std::shared_ptr<Table>(); });
    LogCapture log;
    EXPECT_EQ(Resources::Load<Table>("Data/empty"), nullptr);
    EXPECT_EQ(Resources::Load<Table>("Data/empty"), nullptr);
    // Two loads failed and one line was logged, so a script asking every frame does not flood the
    // log.
    EXPECT_EQ(log.Count("Data/empty"), 1u);
    EXPECT_EQ(Instantiate("Prefabs/Nope"), nullptr);
    EXPECT_EQ(Resources::Load<Table>("Data/nope"), nullptr);
    EXPECT_EQ(Resources::Load<Table>("Data/nope"), nullptr);
    EXPECT_EQ(Resources::Load<int>("Data/gameLevelPool"), nullptr);  // wrong type
    auto t = Resources::Load<Table>("Data/gameLevelPool");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->rows, 3);
    // Compares pointers: both calls return the same table, so callers share it and a change made
    // through one is seen by the other.
    EXPECT_EQ(Resources::Load<Table>("Data/gameLevelPool"), t);  // cached
    EXPECT_EQ(log.Count("Prefabs/Nope"), 1u);
    EXPECT_EQ(log.Count("Data/nope"), 1u);
}

// ---- finds ----

TEST_F(Scenes, SceneFindsSeeActiveObjectsAndChildFindsSeeAll) {
    auto* canvas = GameObject::Create("Canvas");
    auto* popups = GameObject::Create("PopUpWindows", canvas);
    auto* hidden = GameObject::Create("Image (1)", popups);
    // Hides the object and also the Text made under it below, which stays switched on itself.
    hidden->SetActive(false);
    hidden->set_tag("FX");
    GameObject::Create("Text", hidden);
    auto* kept = GameObject::Create("Kept");
    GameObject::Create("Target", kept)->set_tag("FX");
    GameObject::DontDestroyOnLoad(kept);

    EXPECT_EQ(GameObject::FindByName("PopUpWindows"), popups);
    EXPECT_EQ(GameObject::FindByPath("Canvas/PopUpWindows"), popups);
    EXPECT_EQ(GameObject::FindByName("Image (1)"), nullptr);
    EXPECT_EQ(GameObject::FindByPath("Canvas/PopUpWindows/Image (1)/Text"), nullptr);
    EXPECT_EQ(popups->Find("Image (1)"), hidden);
    // A search from a given object takes a path and looks into inactive children, unlike the
    // scene-wide finds above.
    EXPECT_NE(popups->Find("Image (1)/Text"), nullptr);
    EXPECT_EQ(popups->Find("Image (1)/Missing"), nullptr);
    EXPECT_EQ(GameObject::FindByName("Target"), kept->child(0));  // kept-alive objects are searched
    // Two objects carry the tag, but the hidden one is left out.
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("FX").size(), 1u);
    EXPECT_EQ(GameObject::FindWithTag("FX"), kept->child(0));
}

namespace {
// The search by name as the scene walk defines it: depth first over the active scene's
// active roots, then the kept-alive ones, skipping inactive subtrees.
GameObject* WalkFind(GameObject* g, const std::string& name) {
    // Ends the search for the whole branch, because nothing below an inactive object can be
    // active.
    if (!g->activeInHierarchy()) return nullptr;
    // The object is tested before its children, so a parent wins over a descendant of the same
    // name.
    if (g->name() == name) return g;
    for (size_t i = 0; i < g->childCount(); ++i)
        if (GameObject* f = WalkFind(g->child(i), name)) return f;
    return nullptr;
}
// A plain walk without any index, slow but easy to check, which the test below uses to judge
// FindByName. The active scene comes first, so a kept-alive object is found only if that scene has
// no match.
GameObject* ReferenceFind(const std::string& name) {
    World& w = Engine::Get().world();
    for (Scene* s : {&w.active(), &w.persistent()})
        for (GameObject* r : s->roots())
            if (GameObject* found = WalkFind(r, name)) return found;
    return nullptr;
}
}  // namespace

TEST_F(Scenes, FindByNameGivesTheFirstObjectTheSceneWalkMeetsThroughEveryChange) {
    // Several objects share a name at different depths and places; each change below can
    // alter which one the walk meets first, or whether any.
    auto* world = GameObject::Create("World");
    // Sky is created before the shallow Sun, so the walk goes down into Sky and meets the deep one
    // first.
    auto* deep = GameObject::Create("Sun", GameObject::Create("Sky", world));
    auto* shallow = GameObject::Create("Sun", world);
    auto* rootSun = GameObject::Create("Sun");
    auto* kept = GameObject::Create("Kept");
    GameObject::Create("Sun", kept);
    GameObject::DontDestroyOnLoad(kept);
    GameObject* moon = GameObject::Create("Moon");
    // The steps build on each other, so their order matters. For "Sun" the walk gives the deep
    // one, then the shallow one once the deep is off. That holds even when the deep is back on, as
    // Sky is now last. With the world off it is the root one, after its renaming the one under
    // Kept, and then the moon.
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"as built", [&] { EXPECT_EQ(GameObject::FindByName("Sun"), deep); }},
        {"the deep one switched off", [&] { deep->SetActive(false); }},
        {"its parent moved last", [&] { deep->parent()->SetAsLastSibling(); }},
        {"the deep one back on", [&] { deep->SetActive(true); }},
        {"the world root off", [&] { world->SetActive(false); }},
        {"the root one renamed", [&] { rootSun->set_name("Dawn"); }},
        {"the moon renamed to the name", [&] { moon->set_name("Sun"); }},
        {"the moon moved first", [&] { moon->SetSiblingIndex(0); }},
        {"the moon under the kept one", [&] { moon->SetParent(kept); }},
        {"the world back on", [&] { world->SetActive(true); }},
        {"the shallow one under the root one", [&] { shallow->SetParent(rootSun); }},
        {"the world gone",
         [&] {
             // Destruction waits for the end of the frame, so the step has to be part of the
             // change or the comparison would still see the old objects.
             Object::Destroy(world);
             engine->StepFrames(1);
         }},
        {"a new one made", [&] { GameObject::Create("Sun"); }},
        {"the root one named back", [&] { rootSun->set_name("Sun"); }},
        {"the kept ones gone",
         [&] {
             Object::Destroy(kept);
             // Takes the shallow Sun with it, which an earlier step moved under this object. Only
             // the newly made one is left.
             Object::Destroy(rootSun);
             engine->StepFrames(1);
         }},
    };
    for (auto& [what, change] : steps) {
        SCOPED_TRACE(what);
        change();
        // Every name is looked up after every change, including ones that match nothing at that
        // point, for which both searches must give null.
        for (const char* name : {"Sun", "Moon", "Dawn", "Sky", "Nothing"}) {
            GameObject* want = ReferenceFind(name);
            EXPECT_EQ(GameObject::FindByName(name), want) << name;
        }
    }
    // The loop would also pass if both searches returned null, so this makes sure the last state
    // still has something to find.
    EXPECT_NE(GameObject::FindByName("Sun"), nullptr);  // the new one, still about
}
