// The panel stack: open and close order, one instance per type, the toast beside the
// stack, new scenes, missing templates, and the singleton lookup.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "foundation/PanelManager.h"

namespace {

// Checks PanelManager with panels that write each enter, pause, resume and exit to one shared
// list, so the order of calls across several panels can be compared as a whole. The list is static
// because the manager creates the panels from templates, and the fixture empties it before each
// test. The fixture also registers the templates, supplies their paths through the manager's
// static callbacks and creates the PopUpWindows object that panels are attached to. The last two
// tests cover how the manager's single instance is found, created and refused during quit.
std::vector<std::string>& Calls() {
    static std::vector<std::string> c;
    return c;
}

struct RecordingPanel : PanelBase {
    void OnEnter() override {
        Calls().push_back(gameObject()->name() + " enter");
        PanelBase::OnEnter();
    }
    // Pause and resume only record the call, while enter and exit also run the base class, whose
    // part in opening and closing is under test.
    void OnPause() override { Calls().push_back(gameObject()->name() + " pause"); }
    void OnResume() override { Calls().push_back(gameObject()->name() + " resume"); }
    void OnExit() override {
        Calls().push_back(gameObject()->name() + " exit");
        PanelBase::OnExit();
    }
};

// Panels made from a template carry the suffix "(Clone)", which the expected call lists must
// include.
std::string Short(ComPanelType t) { return std::string(ToString(t)) + "(Clone)"; }

class PanelStackTest : public ::testing::Test {
protected:
    void SetUp() override {
        Calls().clear();
        // StorePanel gets a template here but is left out of the path list below, so the manager
        // cannot find it until a test adds its path.
        for (ComPanelType t : {ComPanelType::RotateWheelPanel, ComPanelType::SpeedPanel, ComPanelType::TipsPanel,
                               ComPanelType::StorePanel})
            eng::Resources::RegisterTemplate(std::string("Panels/") + ToString(t), [t](eng::GameObject* parent) {
                auto* go = eng::GameObject::Create(ToString(t), parent);
                go->AddComponent<RecordingPanel>();
                return go;
            });
        list = {"Panels/RotateWheelPanel", "Panels/SpeedPanel", "Panels/TipsPanel"};
        // Hands out a pointer to the fixture's own list, so a path added later is seen at the next
        // lookup.
        PanelManager::MergePanelList = [this] { return &list; };
        PanelManager::BattlePanelList = nullptr;
        auto* root = eng::GameObject::Create("PanelManager");
        pm = root->AddComponent<PanelManager>();
        popups = eng::GameObject::Create("PopUpWindows");
        engine.StepFrames(1);
    }
    void TearDown() override {
        // The callback holds this fixture's address and is static, so it must be dropped before
        // the fixture goes.
        PanelManager::MergePanelList = nullptr;
        PanelManager::BattlePanelList = nullptr;
    }
    PanelBase* Panel(ComPanelType t) { return pm->GetUI(t); }
    // Only for a panel that has already been opened, as GetUI is used here without a check for
    // null.
    float ScaleOf(ComPanelType t) { return Panel(t)->transform()->localScale().x; }

    eng::Engine engine;
    PanelManager::TemplateList list;
    PanelManager* pm = nullptr;
    eng::GameObject* popups = nullptr;
};

TEST_F(PanelStackTest, PanelsPauseResumeAndScaleInStackOrder) {
    const ComPanelType A = ComPanelType::RotateWheelPanel, B = ComPanelType::SpeedPanel;
    pm->PushPanel(A);
    pm->PushPanel(B);
    // A panel opens at scale 0 and grows to 1 within the 15 frames stepped next.
    EXPECT_EQ(ScaleOf(B), 0);
    engine.StepFrames(15);  // 0.25 s
    EXPECT_FLOAT_EQ(ScaleOf(B), 1);
    pm->PopPanel();
    engine.StepFrames(15);
    EXPECT_FLOAT_EQ(ScaleOf(B), 0);
    EXPECT_TRUE(Panel(B)->gameObject()->activeSelf());  // shrunk, not switched off
    pm->PopPanel();
    pm->PopPanel();  // empty: nothing
    EXPECT_EQ(pm->GetPopPeek(), nullptr);
    // Pushing B pauses A before B enters, and popping B lets it exit before A resumes. The extra
    // pop on the empty stack adds no entry.
    EXPECT_EQ(Calls(), (std::vector<std::string>{Short(A) + " enter", Short(A) + " pause", Short(B) + " enter",
                                                 Short(B) + " exit", Short(A) + " resume", Short(A) + " exit"}));
    EXPECT_EQ(Panel(A)->gameObject()->parent(), popups);
}

TEST_F(PanelStackTest, AClosedPanelIsReopenedNotCopied) {
    const ComPanelType A = ComPanelType::RotateWheelPanel;
    pm->PushPanel(A);
    PanelBase* first = Panel(A);
    pm->PopPanel();
    // Switched off by hand, since closing alone leaves it active. The next push has to find this
    // instance and turn it on again.
    first->gameObject()->SetActive(false);
    pm->PushPanel(A);
    EXPECT_EQ(Panel(A), first);
    EXPECT_TRUE(first->gameObject()->activeSelf());
    // A single child shows that no second copy was made.
    EXPECT_EQ(popups->childCount(), 1u);

    // Pushed while open, it is on the stack twice (the stack is kept as the game had it).
    pm->PushPanel(A);
    EXPECT_EQ(pm->StackSize(), 2u);
    pm->PopPanel();
    // One of the two entries is gone, and the other is the same panel.
    EXPECT_EQ(pm->GetPopPeek(), first);
}

TEST_F(PanelStackTest, TheToastStaysOutOfTheStack) {
    pm->PushPanel(ComPanelType::RotateWheelPanel);
    pm->PushTips(ComPanelType::TipsPanel);
    EXPECT_EQ(pm->StackSize(), 1u);
    EXPECT_EQ(Calls().back(), Short(ComPanelType::TipsPanel) + " enter");
    pm->PopPanel();
    // The pop reaches the wheel panel, not the toast that was opened after it, because the toast
    // has no entry on the stack.
    EXPECT_EQ(Calls().back(), Short(ComPanelType::RotateWheelPanel) + " exit");
    EXPECT_EQ(pm->StackSize(), 0u);
}

TEST_F(PanelStackTest, AMissingTemplateChangesNothingAndIsLookedUpAgain) {
    pm->PushPanel(ComPanelType::RotateWheelPanel);
    eng::LogCapture log;
    pm->PushPanel(ComPanelType::StorePanel);
    EXPECT_TRUE(log.Contains("StorePanel"));
    EXPECT_EQ(pm->StackSize(), 1u);
    // The template is looked for before the open panel is paused, so a failed push leaves that
    // panel as it was.
    EXPECT_EQ(Calls().back(), Short(ComPanelType::RotateWheelPanel) + " enter");  // not paused

    // A failed lookup is not remembered, so adding the path is enough for the next push to
    // succeed.
    list.push_back("Panels/StorePanel");
    pm->PushPanel(ComPanelType::StorePanel);
    EXPECT_EQ(pm->StackSize(), 2u);
    EXPECT_NE(pm->GetUI(ComPanelType::StorePanel), nullptr);

    // Neither list: the battle list is asked when there is no merge controller.
    PanelManager::MergePanelList = [] { return static_cast<const PanelManager::TemplateList*>(nullptr); };
    PanelManager::TemplateList battle = {"Panels/SpeedPanel"};
    PanelManager::BattlePanelList = [&] { return &battle; };
    pm->PushPanel(ComPanelType::SpeedPanel);
    EXPECT_EQ(pm->StackSize(), 3u);
}

TEST_F(PanelStackTest, PopOnceSkipsTheExit) {
    pm->PushPanel(ComPanelType::RotateWheelPanel);
    // The second argument skips the new panel's enter, yet the panel underneath is still paused.
    pm->PushPanel(ComPanelType::SpeedPanel, true);
    EXPECT_EQ(Calls().back(), Short(ComPanelType::RotateWheelPanel) + " pause");  // no enter with once
    pm->PopPanel(true);
    // The exit is skipped in the same way, while the panel underneath still resumes.
    EXPECT_EQ(Calls().back(), Short(ComPanelType::RotateWheelPanel) + " resume");
}

TEST_F(PanelStackTest, ANewSceneGetsItsOwnInstances) {
    // The next scene brings its own PopUpWindows but no manager, so the instance found after the
    // load can only be the one that survived.
    eng::SceneManager::Register("panels-next", [] { eng::GameObject::Create("PopUpWindows"); });
    pm->PushPanel(ComPanelType::RotateWheelPanel);
    pm->LoadScene("panels-next");
    engine.StepFrames(2);
    ASSERT_EQ(PanelManager::Instance(), pm);  // the manager survived the load
    pm->PushPanel(ComPanelType::RotateWheelPanel);
    PanelBase* p = Panel(ComPanelType::RotateWheelPanel);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->gameObject()->parent(), eng::GameObject::FindByName("PopUpWindows"));
    // One and not two: the panel pushed before the load is off the stack.
    EXPECT_EQ(pm->StackSize(), 1u);

    // A scene that forgot ClearAll leaves destroyed panels behind: they are skipped.
    eng::SceneManager::LoadScene("panels-next");
    engine.StepFrames(2);
    EXPECT_EQ(pm->GetPopPeek(), nullptr);
    pm->PushPanel(ComPanelType::RotateWheelPanel);
    EXPECT_NE(Panel(ComPanelType::RotateWheelPanel), nullptr);
    EXPECT_EQ(pm->StackSize(), 1u);
}

// Asks for the manager while the scene is still being created.
struct EarlyAsker : eng::Component {
    PanelManager* seen = nullptr;
    void Awake() override { seen = PanelManager::Instance(); }
};

TEST(MonoSingletonTest, FoundInTheSceneBeforeItRegisteredOrCreatedWhenMissing) {
    eng::Engine engine;
    EarlyAsker* asker = nullptr;
    PanelManager* manager = nullptr;
    eng::SceneManager::Register("singleton-scene", [&] {
        // The asker is created before the manager, so its Awake asks for an instance that has not
        // registered yet. The lookup has to search the scene; creating a new manager instead would
        // make the comparison below fail.
        asker = eng::GameObject::Create("Asker")->AddComponent<EarlyAsker>();
        manager = eng::GameObject::Create("PanelManager")->AddComponent<PanelManager>();
    });
    eng::SceneManager::LoadScene("singleton-scene");
    engine.StepFrames(1);
    EXPECT_EQ(asker->seen, manager);
    EXPECT_EQ(PanelManager::Instance(), manager);

    eng::Object::Destroy(manager->gameObject());
    engine.StepFrames(1);
    // With no manager left in the scene, the lookup makes one on an object of its own. Asking
    // again must return that same one.
    PanelManager* made = PanelManager::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject()->name(), "Vorlik Single ofPanelManager");
    EXPECT_EQ(PanelManager::Instance(), made);
}

// Asks for the manager while the game quits.
struct QuitAsker : eng::Component {
    // Points at a variable of the test, because the component itself is gone by the time the
    // answer is read.
    bool* askedNull;
    explicit QuitAsker(bool* out) : askedNull(out) {}
    void OnDestroy() override { *askedNull = PanelManager::Instance() == nullptr; }
};

TEST(MonoSingletonTest, NothingIsCreatedOnceQuitHasBegun) {
    eng::Engine engine;
    auto* manager = eng::GameObject::Create("PanelManager")->AddComponent<PanelManager>();
    ASSERT_EQ(PanelManager::Instance(), manager);
    // Starts false, so the test also fails if OnDestroy is not reached.
    bool askedNull = false;
    eng::GameObject::Create("Asker")->AddComponent<QuitAsker>(&askedNull);
    // The asker is destroyed while the game shuts down. Its lookup must get null then, instead of
    // a new object created in the middle of the teardown.
    engine.Quit();
    engine.StepFrames(2);
    EXPECT_TRUE(askedNull);
}

}  // namespace
