// The driver's fingers as the real UI sees them: taps give down, up and click on a
// button; drags give begin drag, drag, drop and end drag; `get` carries what the UI
// knows about an object.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/lib/Driver.h"
#include "engine/core/Automation.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

using nlohmann::json;

namespace {

// Entries such as "Gun.Down", in the order the handlers ran. Global because the scene builder
// creates the handlers; SetUp empties it.
std::vector<std::string> g_events;

// Handles each pointer event the tests follow except the drop, which is left to DropZone, so a
// drop is logged under the name of the receiving object.
struct Recorder : eng::Component,
                  eng::IPointerDownHandler,
                  eng::IPointerUpHandler,
                  eng::IPointerClickHandler,
                  eng::IBeginDragHandler,
                  eng::IDragHandler,
                  eng::IEndDragHandler {
    void Log(const char* what) { g_events.push_back(gameObject()->name() + "." + what); }
    void OnPointerDown(eng::PointerEventData&) override { Log("Down"); }
    void OnPointerUp(eng::PointerEventData&) override { Log("Up"); }
    void OnPointerClick(eng::PointerEventData&) override { Log("Click"); }
    void OnBeginDrag(eng::PointerEventData&) override { Log("BeginDrag"); }
    void OnDrag(eng::PointerEventData&) override { Log("Drag"); }
    void OnEndDrag(eng::PointerEventData&) override { Log("EndDrag"); }
};

struct DropZone : eng::Component, eng::IDropHandler {
    void OnDrop(eng::PointerEventData& e) override {
        // Names the object being dragged, so "Slot.Drop(Gun)" shows both sides. With no dragged
        // object the brackets stay empty.
        g_events.push_back(gameObject()->name() + ".Drop(" + (e.pointerDrag ? e.pointerDrag->name() : "") + ")");
    }
};

// Makes an 80 by 80 picture around `center`. With the pivot in the middle the position names the
// centre: a box at (360, 200) covers 320 to 400 across and 160 to 240 up. The image is what lets
// it take touches; the caller adds handlers to the returned object.
eng::GameObject* Box(const std::string& name, eng::GameObject* parent, eng::Vec2 center) {
    eng::GameObject* go = eng::ui::CreateUIObject(name, parent);
    auto* rt = eng::ui::RectOf(go);
    rt->Place({0, 0}, {0, 0}, {80, 80});
    rt->set_pivot({0.5f, 0.5f});
    rt->set_position(eng::Vec3(center, 0));
    go->AddComponent<eng::Image>();
    return go;
}

// Order matters here: where boxes overlap, the one created later lies on top and takes the touch.
// Moving Glass or Lid before its partner would turn the expected hits round.
void BuildShop() {
    eng::GameObject* canvas = eng::ui::CreateUIObject("Canvas");
    canvas->AddComponent<eng::Canvas>();
    Box("Buy Button", canvas, {360, 200})->AddComponent<Recorder>();
    Box("Gun", canvas, {100, 100})->AddComponent<Recorder>();
    Box("Slot", canvas, {400, 500})->AddComponent<DropZone>();
    // A button under a bare picture that takes touches but handles none, and one
    // under a picture that handles them itself.
    Box("Under Glass", canvas, {100, 1000})->AddComponent<Recorder>();
    Box("Glass", canvas, {100, 1000});
    Box("Under Lid", canvas, {600, 1000})->AddComponent<Recorder>();
    Box("Lid", canvas, {600, 1000})->AddComponent<Recorder>();
    // Over the top right corner of the buy button, clear of its centre.
    Box("Corner", canvas, {420, 260})->AddComponent<Recorder>();
}

class DriverUiTest : public ::testing::Test {
protected:
    // No locator or inspector is registered, so points and extra fields in the answers come from
    // the UI itself.
    void SetUp() override {
        g_events.clear();
        eng::SceneManager::Register("shop", BuildShop);
        engine = std::make_unique<eng::Engine>();
        eng::SceneManager::LoadScene("shop");
        engine->StepFrames(1);
    }
    void TearDown() override {
        // The engine is destroyed before the static registries are emptied for the next test.
        engine.reset();
        eng::Automation::Clear();
        eng::SceneManager::Clear();
    }
    // Runs a script to its end, which also quits the engine. A line that is not JSON makes the
    // parser throw and so fails the test.
    std::vector<json> Drive(const std::string& script) {
        std::istringstream in(script);
        std::ostringstream out;
        fen::Driver driver(*engine, in, out);
        status = driver.Run();
        std::vector<json> answers;
        std::istringstream lines(out.str());
        for (std::string line; std::getline(lines, line);) answers.push_back(json::parse(line));
        return answers;
    }
    std::unique_ptr<eng::Engine> engine;
    // Stays -1 until a script has run, so it cannot be mistaken for success.
    int status = -1;
};

TEST_F(DriverUiTest, TapOnAButtonGivesDownUpAndClick) {
    // The expected point is read from the rectangle, before the script runs and the engine quits.
    eng::Vec2 centre = eng::ui::RectOf(eng::GameObject::FindByPath("Canvas/Buy Button"))->ScreenCenter();
    auto answers = Drive("tap \"Canvas/Buy Button\"\n");
    EXPECT_EQ(answers[0]["point"], json::array({centre.x, centre.y})) << "the UI's own centre of the button";
    EXPECT_EQ(g_events, (std::vector<std::string>{"Buy Button.Down", "Buy Button.Up", "Buy Button.Click"}));
    EXPECT_EQ(status, 0);
}

TEST_F(DriverUiTest, DragBeginsDragsDropsAndEndsWithoutAClick) {
    Drive("drag Canvas/Gun Canvas/Slot\n");
    ASSERT_GE(g_events.size(), 5u);
    EXPECT_EQ(g_events.front(), "Gun.Down");
    auto begin = std::find(g_events.begin(), g_events.end(), "Gun.BeginDrag");
    auto drop = std::find(g_events.begin(), g_events.end(), "Slot.Drop(Gun)");
    ASSERT_NE(begin, g_events.end()) << "the first step passes the drag threshold";
    ASSERT_NE(drop, g_events.end());
    // At least one drag event must come between the begin and the drop, not merely somewhere in
    // the log.
    EXPECT_GE(std::count(begin, drop, "Gun.Drag"), 1);
    EXPECT_EQ(g_events.back(), "Gun.EndDrag") << "end drag after drop";
    // The finger is lifted over another object after a drag, so the press must not count as a
    // click.
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "Gun.Click"), 0);
}

TEST_F(DriverUiTest, PressThenReleaseElsewhereGivesNoClick) {
    // The up still goes to the button that took the down, but a click needs the lift to be over
    // the same object.
    Drive("press \"Canvas/Buy Button\"\nrelease Canvas/Slot\n");
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "Buy Button.Down"), 1);
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "Buy Button.Up"), 1);
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "Buy Button.Click"), 0);
}

TEST_F(DriverUiTest, FingerCommandsSayWhoTookTheTouch) {
    struct Step {
        const char* command;
        json hit;
    };
    // Runs as one script, so each press is followed by its release; a finger left down would make
    // the next tap or press fail. A nullptr here becomes JSON null: the touch landed on something
    // that handles none.
    const Step steps[] = {
        {"tap \"Canvas/Buy Button\"", "Canvas/Buy Button"},
        {"tap \"Canvas/Under Glass\"", nullptr},
        {"tap \"Canvas/Under Lid\"", "Canvas/Lid"},
        {"press \"Canvas/Buy Button\"", "Canvas/Buy Button"},
        {"release \"Canvas/Buy Button\"", "Canvas/Buy Button"},
        // The dragged object was pressed itself: the up is its own, the drop the slot's.
        {"press Canvas/Gun", "Canvas/Gun"},
        {"release Canvas/Slot", "Canvas/Gun"},
        // Up goes to the pressed object wherever the finger is lifted.
        {"press \"Canvas/Buy Button\"", "Canvas/Buy Button"},
        {"release \"Canvas/Under Glass\"", "Canvas/Buy Button"},
    };
    std::string script;
    for (const Step& s : steps) script += std::string(s.command) + "\n";
    auto answers = Drive(script);
    ASSERT_EQ(answers.size(), std::size(steps));
    for (size_t i = 0; i < answers.size(); ++i) {
        // Needed before the comparison: indexing a JSON object that lacks the key adds it as null,
        // so a missing "hit" would pass as the expected null.
        ASSERT_TRUE(answers[i].contains("hit")) << steps[i].command << " " << answers[i];
        EXPECT_EQ(answers[i]["hit"], steps[i].hit) << steps[i].command;
    }
}

TEST_F(DriverUiTest, TouchGridShowsWhoWouldTakeEachPartOfAnObject) {
    auto answers = Drive(
        "touch-grid \"Canvas/Buy Button\" 4\ntouch-grid \"Canvas/Under Lid\" 2\n"
        "touch-grid \"Canvas/Under Glass\" 2\ntouch-grid Canvas/Nothing\ntouch-grid Canvas/Slot 10\n");
    ASSERT_EQ(answers.size(), 5u);
    // Counts the points by the object that would take them, with null gathered under the word
    // "null".
    auto hits = [](const json& a) {
        std::map<std::string, int> n;
        for (const auto& p : a["points"]) n[p["hit"].is_null() ? "null" : p["hit"].get<std::string>()]++;
        return n;
    };
    // Four by four gives 16 cells of 20 by 20. Corner covers 380 to 460 across and 220 to 300 up,
    // so it overlaps the button in just one cell, 380 to 400 by 220 to 240.
    EXPECT_EQ(hits(answers[0]), (std::map<std::string, int>{{"Canvas/Buy Button", 15}, {"Canvas/Corner", 1}}));
    EXPECT_EQ(hits(answers[1]), (std::map<std::string, int>{{"Canvas/Lid", 4}}));
    // Glass covers the whole object and handles nothing, so all four points answer null rather
    // than the button beneath.
    EXPECT_EQ(hits(answers[2]), (std::map<std::string, int>{{"null", 4}}));
    EXPECT_EQ(answers[3]["error"], "touch-grid: no active UI object at \"Canvas/Nothing\"");
    EXPECT_EQ(answers[4]["error"], "touch-grid: N is a whole number from 1 to 9, not \"10\"");
    EXPECT_TRUE(g_events.empty()) << "nothing was touched";
}

TEST_F(DriverUiTest, HitNamesAnObjectTheClickDestroyed) {
    struct SelfDestroy : eng::Component, eng::IPointerClickHandler {
        void OnPointerClick(eng::PointerEventData&) override { eng::Object::Destroy(gameObject()); }
    };
    // Placed at (360, 700), clear of the shop's other boxes, so nothing else can take the touch.
    auto* go = Box("Once", eng::GameObject::FindByPath("Canvas"), {360, 700});
    go->AddComponent<SelfDestroy>();
    // The click during the release destroys the object, so its path has to be noted before it is
    // gone for the answer to name it.
    auto answers = Drive("press Canvas/Once\nrelease Canvas/Once\n");
    EXPECT_EQ(answers[1]["hit"], "Canvas/Once");
    EXPECT_EQ(eng::GameObject::FindByPath("Canvas/Once"), nullptr);
}

TEST_F(DriverUiTest, GetCarriesWhatTheUiKnows) {
    // The image that Box adds is the source of both fields. Only their presence is checked, not
    // their values.
    auto answers = Drive("get Canvas/Slot\n");
    ASSERT_EQ(answers[0]["ok"], true) << answers[0];
    EXPECT_TRUE(answers[0].contains("color")) << answers[0];
    EXPECT_TRUE(answers[0].contains("fill")) << answers[0];
}

}  // namespace
