// The automation driver, run in-process on a small scene: a menu whose button loads
// the game scene, two drag spots and a finger recorder that reads raw touches.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/lib/Driver.h"
#include "engine/core/Automation.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

using nlohmann::json;

namespace {

// Where a finger lands to hit the object; found by the test locator.
struct ScreenSpot : eng::Component {
    // In the same coordinates as a touch position, so the two can be compared directly; the
    // locator in SetUp hands it to the driver unchanged.
    eng::Vec2 point;
    explicit ScreenSpot(eng::Vec2 p) : point(p) {}
};

// Text that the inspector in SetUp copies into the answer of `get`, under the key "text".
struct Label : eng::Component {
    std::string text;
    explicit Label(std::string t) : text(std::move(t)) {}
};

// Loads a scene when a finger lifts on its spot, as a button would on click.
struct LoadOnTap : eng::Component {
    std::string scene;
    explicit LoadOnTap(std::string s) : scene(std::move(s)) {}
    // Needs a ScreenSpot on the same object, since the lookup result is used without a null test;
    // BuildMenu adds the spot before this component.
    void Update() override {
        eng::Vec2 at = gameObject()->GetComponent<ScreenSpot>()->point;
        // Only the lift counts, and only within one unit of the spot. A tap at (360, 200) on the
        // play button gives a distance of 0 and loads; a finger lifted at (400, 500) does nothing.
        for (const auto& t : eng::Input::touches())
            if (t.phase == eng::TouchPhase::Ended && glm::length(t.position - at) < 1.0f)
                eng::SceneManager::LoadScene(scene);
    }
};

// One finger on one frame, kept only when its phase is something other than Stationary.
struct FingerSample {
    uint64_t frame;
    eng::TouchPhase phase;
    eng::Vec2 position;
};

// What the recorder saw during one test. It is global because scene builders create the components
// and have no way to reach the fixture.
struct Record {
    std::vector<FingerSample> fingers;
    // Down holds the frame a press starts, held holds each frame the key is down; a key pressed
    // for a single frame puts the same number in both.
    std::vector<uint64_t> spaceDownFrames, spaceHeldFrames;
    // Application callbacks in the order they arrived, which is what the focus, pause and quit
    // tests compare.
    std::vector<std::string> notices;
};
Record g_record;

// Writes down what a finger and the keyboard give, frame by frame.
struct InputRecorder : eng::Component {
    // Stationary touches are left out, so a finger resting through `frames 3` adds no samples and
    // the tests can count the phase changes alone. The frame number still shows how long the rest
    // was.
    void Update() override {
        uint64_t f = eng::Time::frameCount();
        for (const auto& t : eng::Input::touches())
            if (t.phase != eng::TouchPhase::Stationary) g_record.fingers.push_back({f, t.phase, t.position});
        if (eng::Input::GetKeyDown("Space")) g_record.spaceDownFrames.push_back(f);
        if (eng::Input::GetKey("Space")) g_record.spaceHeldFrames.push_back(f);
    }
    void OnApplicationFocus(bool on) override { g_record.notices.push_back(on ? "focus" : "blur"); }
    void OnApplicationPause(bool on) override { g_record.notices.push_back(on ? "pause" : "resume"); }
    void OnApplicationQuit() override { g_record.notices.push_back("quit"); }
};

// Creates an object after a number of frames, for `until`.
struct LateSpawner : eng::Component {
    // Counts down once per update. Starting at 5 it reaches 0 in the fifth update and is negative
    // after that, so the object is created once.
    int framesLeft;
    explicit LateSpawner(int n) : framesLeft(n) {}
    void Update() override {
        if (--framesLeft == 0) eng::GameObject::Create("Spawned", gameObject());
    }
};

// Builds plain objects without UI components. The driver can therefore find points only through
// the ScreenSpot locator, and touches are seen only by components that poll the input.
void BuildMenu() {
    auto* canvas = eng::GameObject::Create("Canvas");
    canvas->AddComponent<InputRecorder>();
    auto* play = eng::GameObject::Create("Play Button", canvas);
    play->AddComponent<ScreenSpot>(eng::Vec2{360, 200});
    play->AddComponent<Label>("Play");
    play->AddComponent<LoadOnTap>("game");
    // The world position is unrelated to the spot at (360, 200), so a test can tell the "position"
    // of `get` from its "screen".
    play->transform()->set_position({3, 4, 5});
    eng::GameObject::Create("Icon", play);
    // An inactive child: it must still be listed among the button's children and be readable by
    // path.
    eng::GameObject::Create("Glow", play)->SetActive(false);
    eng::GameObject::Create("From", canvas)->AddComponent<ScreenSpot>(eng::Vec2{100, 100});
    eng::GameObject::Create("To", canvas)->AddComponent<ScreenSpot>(eng::Vec2{400, 500});
    eng::GameObject::Create("Near", canvas)->AddComponent<ScreenSpot>(eng::Vec2{105, 100});
    // Has a spot as well, so when `tap` refuses it the reason can only be that it is inactive, not
    // that no point was found.
    auto* hidden = eng::GameObject::Create("Hidden", canvas);
    hidden->AddComponent<ScreenSpot>(eng::Vec2{50, 50});
    hidden->SetActive(false);
    eng::GameObject::Create("Offscreen", canvas);  // nothing locates it
    eng::GameObject::Create("Spawner", canvas)->AddComponent<LateSpawner>(5);
}

// The outcome of one script: the exit status, each output line parsed, and the same lines as raw
// text for failure messages.
struct Result {
    int status;
    std::vector<json> answers;
    std::vector<std::string> lines;
};

class DriverTest : public ::testing::Test {
protected:
    // The scenes are registered before the load that names one of them, and the locator and
    // inspector are in place before a driver runs.
    void SetUp() override {
        // The record outlives the fixture, and each driver run ends with a quit notice, so without
        // this reset a test would start with the notices of the one before.
        g_record = {};
        eng::SceneManager::Register("menu", BuildMenu);
        eng::SceneManager::Register("game", [] { eng::GameObject::Create("World"); });
        // Registered but loaded by nobody, so waiting for it runs into the timeout instead of
        // failing at once as an unknown scene.
        eng::SceneManager::Register("never", [] {});
        // Returning nullopt means this locator has no point for the object. For "Offscreen" that
        // leaves none at all, which gives the "no screen point" error.
        eng::Automation::AddLocator([](eng::GameObject& go) -> std::optional<eng::Vec2> {
            if (auto* s = go.GetComponent<ScreenSpot>()) return s->point;
            return std::nullopt;
        });
        eng::Automation::AddInspector([](eng::GameObject& go, json& out) {
            if (auto* l = go.GetComponent<Label>()) out["text"] = l->text;
        });
        engine = std::make_unique<eng::Engine>();
        eng::SceneManager::LoadScene("menu");
        // A scene load takes effect at the end of a frame, so one step makes the menu active. Its
        // components have had no update yet, which is why LateSpawner needs all five of its frames
        // inside the test.
        engine->StepFrames(1);
    }
    void TearDown() override {
        // The engine goes first, then the registrations. Those are static and would carry over
        // into the next test, along with lambdas that refer to local variables of a finished test.
        engine.reset();
        eng::Automation::Clear();
        eng::SceneManager::Clear();
    }

    // Runs a whole script through a new driver and checks the form of each output line. The run
    // ends by quitting the engine even when the script has no `quit`, so a test puts all its
    // commands into one call.
    Result Drive(const std::string& script) {
        std::istringstream in(script);
        std::ostringstream out;
        fen::Driver driver(*engine, in, out);
        Result r;
        r.status = driver.Run();
        std::istringstream lines(out.str());
        for (std::string line; std::getline(lines, line);) {
            r.lines.push_back(line);
            // With exceptions turned off a malformed line becomes a discarded value, which is not
            // an object, so the check below reports the line instead of the parser throwing.
            json j = json::parse(line, nullptr, false);
            EXPECT_TRUE(j.is_object()) << "not one JSON object: " << line;
            // Checked on the raw text because the parsed object sorts its keys and no longer knows
            // which came first. Searching backwards from position 0 can match only at the start of
            // the line.
            EXPECT_EQ(line.rfind("{\"ok\":", 0), 0u) << "answers lead with ok: " << line;
            r.answers.push_back(j);
        }
        return r;
    }

    // Tests pass frameCount + 1 taken before the script, which is the number of the first frame
    // the driver runs.
    std::vector<FingerSample> FingersFrom(uint64_t frame) const {
        std::vector<FingerSample> out;
        for (auto& s : g_record.fingers)
            if (s.frame >= frame) out.push_back(s);
        return out;
    }

    // Held by pointer so that TearDown can destroy it before the registries are cleared.
    std::unique_ptr<eng::Engine> engine;
};

TEST_F(DriverTest, TapGoesDownOnOneFrameAndUpOnTheNextAtTheObjectsPoint) {
    uint64_t first = engine->frameCount + 1;
    // The path is quoted because it contains a blank. The recorder belongs to the menu and still
    // sees both phases, as the game scene replaces the menu only at the end of the second frame.
    Result r = Drive("tap \"Canvas/Play Button\"\nscene\n");
    ASSERT_EQ(r.answers.size(), 2u);
    // Only a locator here, no UI: nothing handles the touch.
    EXPECT_EQ(r.answers[0], json::parse(R"({"ok":true,"point":[360.0,200.0],"hit":null})"));
    auto f = FingersFrom(first);
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[0].phase, eng::TouchPhase::Began);
    EXPECT_EQ(f[1].phase, eng::TouchPhase::Ended);
    EXPECT_EQ(f[1].frame, f[0].frame + 1);
    EXPECT_EQ(f[0].position, eng::Vec2(360, 200));
    EXPECT_EQ(f[1].position, eng::Vec2(360, 200));
    // The button's scene load ran at the end of the tap's last frame.
    EXPECT_EQ(r.answers[1]["scene"], "game");
    // Neither command failed; a single failed command would make the status 1.
    EXPECT_EQ(r.status, 0);
}

TEST_F(DriverTest, DragMovesInStepsThatStartADragAndLiftsAtTheTarget) {
    uint64_t first = engine->frameCount + 1;
    Result r = Drive("drag Canvas/From Canvas/To\n");
    ASSERT_EQ(r.answers.size(), 1u);
    ASSERT_TRUE(r.answers[0]["ok"]) << r.lines[0];
    auto f = FingersFrom(first);
    // The distance from (100, 100) to (400, 500) is 500, so the finger has room for several steps
    // of at least 10.
    ASSERT_GE(f.size(), 4u) << "down, several moves, up";
    EXPECT_EQ(f.front().phase, eng::TouchPhase::Began);
    EXPECT_EQ(f.front().position, eng::Vec2(100, 100));
    EXPECT_EQ(f.back().phase, eng::TouchPhase::Ended);
    EXPECT_EQ(f.back().position, eng::Vec2(400, 500));
    EXPECT_EQ(f[f.size() - 2].position, eng::Vec2(400, 500)) << "the finger arrives before it lifts";
    // Leaves out the first sample, which has no step before it, and the last, which is the lift:
    // that one happens in place and would fail the minimum distance.
    for (size_t i = 1; i + 1 < f.size(); ++i) {
        EXPECT_EQ(f[i].phase, eng::TouchPhase::Moved);
        EXPECT_GE(glm::length(f[i].position - f[i - 1].position), 10.0f) << "step " << i;
    }
    // Runs up to the lift, so no frame is skipped between the down, the moves and the up.
    for (size_t i = 1; i < f.size(); ++i) EXPECT_EQ(f[i].frame, f[i - 1].frame + 1) << "one phase per frame";
    // Each frame of the drag left one sample, with no stationary frame among them, so the two
    // counts must agree.
    EXPECT_EQ(r.answers[0]["frames"], f.size());
}

TEST_F(DriverTest, PressHoldsTheFingerUntilReleaseSlidesItToItsTarget) {
    uint64_t first = engine->frameCount + 1;
    Result r = Drive("press Canvas/From\nframes 3\nrelease Canvas/To\n");
    ASSERT_EQ(r.status, 0) << r.lines[0];
    auto f = FingersFrom(first);
    // Down, one move, up. The release jumps to its target in a single move, where `drag` and
    // `move` go in several steps.
    ASSERT_EQ(f.size(), 3u);
    EXPECT_EQ(f[0].phase, eng::TouchPhase::Began);
    EXPECT_EQ(f[0].position, eng::Vec2(100, 100));
    EXPECT_EQ(f[1].phase, eng::TouchPhase::Moved);
    EXPECT_EQ(f[2].phase, eng::TouchPhase::Ended);
    EXPECT_EQ(f[2].position, eng::Vec2(400, 500));
    // One frame for the press and three stationary ones that are not recorded, so the move comes
    // four frames after the down.
    EXPECT_EQ(f[1].frame, f[0].frame + 4);
}

// Covers bare coordinates and `move`. The value 120.5 is exact in a float, so positions can be
// compared for equality.
TEST_F(DriverTest, ScreenPointsAndMoveSteerTheFingerAsPathsDo) {
    uint64_t first = engine->frameCount + 1;
    Result r = Drive("press 100 100\nmove Canvas/To\nframes 2\nmove 120.5 100\nrelease 120.5 100\n");
    ASSERT_EQ(r.status, 0) << r.lines[1];
    EXPECT_EQ(r.answers[0]["point"], json::parse("[100.0,100.0]"));
    EXPECT_EQ(r.answers[1]["from"], json::parse("[100.0,100.0]"));
    EXPECT_EQ(r.answers[1]["to"], json::parse("[400.0,500.0]"));
    auto f = FingersFrom(first);
    ASSERT_GE(f.size(), 5u);
    EXPECT_EQ(f.front().phase, eng::TouchPhase::Began);
    EXPECT_EQ(f.front().position, eng::Vec2(100, 100));
    // The held finger slides over several frames in steps a drag notices, one a frame.
    const size_t slide = r.answers[1]["frames"].get<size_t>();
    // Sample 0 is the press, so the samples of the slide are 1 to `slide`, and the one at index
    // `slide` must be at the target.
    ASSERT_GT(slide, 1u);
    for (size_t i = 1; i <= slide; ++i) {
        EXPECT_EQ(f[i].phase, eng::TouchPhase::Moved) << i;
        EXPECT_EQ(f[i].frame, f[i - 1].frame + 1) << i;
        EXPECT_GE(glm::length(f[i].position - f[i - 1].position), 10.0f) << i;
    }
    EXPECT_EQ(f[slide].position, eng::Vec2(400, 500));
    // It stays down through `frames`, goes back, and lifts where it already is.
    EXPECT_EQ(f.back().phase, eng::TouchPhase::Ended);
    EXPECT_EQ(f.back().position, eng::Vec2(120.5f, 100));
    // The last move had already arrived, so the release only lifts the finger.
    EXPECT_EQ(f[f.size() - 2].position, eng::Vec2(120.5f, 100));
    // The two frames of `frames 2` are stationary and unrecorded, so the first move back comes
    // three frames after the last one out.
    EXPECT_EQ(f[slide + 1].frame, f[slide].frame + 3);
}

TEST_F(DriverTest, DragAndTapTakeAPathOrAPointForEachEnd) {
    // A path is one word and a point two, so these lines have 2, 3, 3 and 4 arguments. The two
    // with 3 can be told apart only by looking at the words themselves.
    const std::vector<std::string> drags = {"drag Canvas/From Canvas/To", "drag 100 100 Canvas/To",
                                            "drag Canvas/From 400 500", "drag 100 100 400 500"};
    std::string script;
    for (const auto& line : drags) script += line + "\n";
    // The drags give answers 0 to 3, the tap is answer 4 and the scene query answer 5.
    Result r = Drive(script + "tap 360 200\nscene\n");
    ASSERT_EQ(r.status, 0);
    for (size_t i = 0; i < drags.size(); ++i) {
        EXPECT_EQ(r.answers[i]["from"], json::parse("[100.0,100.0]")) << drags[i];
        EXPECT_EQ(r.answers[i]["to"], json::parse("[400.0,500.0]")) << drags[i];
    }
    EXPECT_EQ(r.answers[4]["point"], json::parse("[360.0,200.0]"));
    EXPECT_EQ(r.answers[5]["scene"], "game") << "a point taps whatever lies under it";
}

TEST_F(DriverTest, GetAnswersTheScreenPointTapWouldPress) {
    // The tap comes last because it loads the game scene, after which none of these paths would
    // exist.
    Result r = Drive(
        "get \"Canvas/Play Button\"\nget Canvas/Offscreen\nget Canvas/Hidden\ntap \"Canvas/Play Button\"\n");
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.answers[0]["screen"], r.answers[3]["point"]);
    EXPECT_FALSE(r.answers[1].contains("screen")) << "no locator places it";
    EXPECT_FALSE(r.answers[2].contains("screen")) << "tap refuses an inactive object";
}

TEST_F(DriverTest, GetReportsActivityWorldPositionInspectedFieldsAndChildren) {
    Result r =
        Drive("get \"Canvas/Play Button\"\nget Canvas/Play Button/Glow\nget \"Canvas/Play Button/Glow\"\n");
    // The second line is unquoted and splits into Canvas/Play and Button/Glow, hence the error
    // about two arguments.
    ASSERT_EQ(r.answers.size(), 3u);
    const json& button = r.answers[0];
    EXPECT_EQ(button["active"], true);
    EXPECT_EQ(button["position"], json::parse("[3.0,4.0,5.0]"));
    EXPECT_EQ(button["text"], "Play");
    // Direct children only, in the order they were created, inactive ones included.
    EXPECT_EQ(button["children"], json::parse(R"(["Icon","Glow"])"));
    EXPECT_EQ(r.answers[1]["error"], "get takes 1 argument, got 2: get PATH")
        << "unquoted blanks split words";
    EXPECT_EQ(r.answers[2]["active"], false) << "inactive objects can still be read";
    // No children gives an empty array; the key is neither missing nor null.
    EXPECT_EQ(r.answers[2]["children"], json::array());
}

TEST_F(DriverTest, PathsReachKeptAliveObjectsAndPreferTheActiveOfTwins) {
    auto* keeper = eng::GameObject::Create("Keeper");
    eng::GameObject::Create("Badge", keeper);
    eng::GameObject::DontDestroyOnLoad(keeper);
    // The inactive twin is created first, so a lookup that simply took the first match would
    // return the wrong one.
    eng::GameObject::Create("Twin")->SetActive(false);
    // The inner call creates the second, active twin. Its child Leaf shows in the answer which of
    // the two was found.
    eng::GameObject::Create("Leaf", eng::GameObject::Create("Twin"));
    // A timeout of 0 still looks once before giving up, so `until` succeeds here without running a
    // frame.
    Result r = Drive("get Twin\nuntil Twin 0\ntap \"Canvas/Play Button\"\nget Keeper/Badge\nget Twin\n");
    ASSERT_EQ(r.answers.size(), 5u);
    EXPECT_EQ(r.answers[0]["active"], true);
    EXPECT_EQ(r.answers[0]["children"], json::parse(R"(["Leaf"])"));
    EXPECT_EQ(r.answers[1]["frames"], 0);
    EXPECT_EQ(r.answers[3]["path"], "Keeper/Badge") << "kept alive across the switch to the game scene";
    EXPECT_EQ(r.answers[4]["error"], "no object at \"Twin\"") << "the menu's objects went with it";
}

TEST_F(DriverTest, UntilSceneWaitsForTheLoadAndFailsAfterItsTimeout) {
    uint64_t before = engine->frameCount;
    Result r = Drive(
        "until-scene menu\ntap \"Canvas/Play Button\"\nuntil-scene game\nuntil-scene never 0.5\n"
        "until-scene nowhere\nscene\n");
    ASSERT_EQ(r.answers.size(), 6u);
    // A scene that is already active is answered without running a frame.
    EXPECT_EQ(r.answers[0], json::parse(R"({"ok":true,"scene":"menu","frames":0})"));
    // The tap's own second frame finished the load, so nothing is left to wait for.
    EXPECT_EQ(r.answers[2], json::parse(R"({"ok":true,"scene":"game","frames":0})"));
    EXPECT_EQ(r.answers[3]["error"], "scene \"never\" not active after 0.5 s (the active scene is \"game\")");
    // A name that was never registered is refused before any waiting, so it adds nothing to the
    // frame count below.
    EXPECT_EQ(r.answers[4]["error"], "scene \"nowhere\" is not registered");
    EXPECT_EQ(r.answers[5]["scene"], "game");
    // Two frames for the tap, thirty for the timeout; the closing quit needs no frame.
    EXPECT_EQ(engine->frameCount - before, 2u + 30u);
    // One failed command is enough for status 1, even though the last command succeeded.
    EXPECT_EQ(r.status, 1);
}

TEST_F(DriverTest, UntilWaitsForAnActiveObjectAtThePath) {
    // The hidden object exists at its path the whole time, but `until` counts active objects only,
    // so it waits the full 0.1 s.
    Result r = Drive("until Canvas/Spawner/Spawned\nuntil Canvas/Hidden 0.1\n");
    ASSERT_EQ(r.answers.size(), 2u);
    EXPECT_EQ(r.answers[0]["ok"], true);
    EXPECT_EQ(r.answers[0]["frames"], 5) << "spawned in its fifth update";
    EXPECT_EQ(r.answers[1]["error"], "no active object at \"Canvas/Hidden\" after 0.1 s");
}

TEST_F(DriverTest, FramesAndSecondsRunFixedSteps) {
    uint64_t before = engine->frameCount;
    double realBefore = engine->realSinceStartup;
    // At 60 steps a second 0.5 s is 30 frames, which with 5 and 0 makes 35.
    Result r = Drive("frames 5\nseconds 0.5\nframes 0\n");
    EXPECT_EQ(r.answers[0]["frames"], 5);
    EXPECT_EQ(r.answers[1]["frames"], 30);
    EXPECT_EQ(r.answers[2]["frames"], 0);
    EXPECT_EQ(engine->frameCount - before, 35u);
    // Time advances by the fixed step and not by the wall clock, so the sum is known in advance;
    // the tolerance covers the rounding of 35 additions.
    EXPECT_NEAR(engine->realSinceStartup - realBefore, 35.0 / 60.0, 1e-9);
}

TEST_F(DriverTest, KeyIsDownForOneFrameAndReleasedOnTheNext) {
    uint64_t first = engine->frameCount + 1;
    // The two extra frames give the recorder a chance to see a key that stayed down; both lists
    // must still hold only the first frame.
    Result r = Drive("key Space\nframes 2\n");
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(g_record.spaceDownFrames, std::vector<uint64_t>{first});
    EXPECT_EQ(g_record.spaceHeldFrames, std::vector<uint64_t>{first});
}

TEST_F(DriverTest, FocusPauseAndQuitReachTheComponents) {
    Result r = Drive("focus false\nfocus true\npause true\npause false\nquit\nframes 1\n");
    // Quit appears once: the explicit command is not followed by a second notice when the run
    // ends.
    EXPECT_EQ(g_record.notices, (std::vector<std::string>{"blur", "focus", "pause", "resume", "quit"}));
    EXPECT_EQ(r.answers.size(), 5u) << "nothing after quit is read";
    EXPECT_EQ(r.answers.back(), json::parse(R"({"ok":true})"));
    EXPECT_TRUE(engine->hasQuit());
    EXPECT_EQ(r.status, 0);
}

TEST_F(DriverTest, ScriptWithoutQuitStillRunsTheQuitHandlers) {
    Result r = Drive("frames 1\n");
    // The quit that closes the script writes no answer, so only `frames` has one.
    EXPECT_EQ(r.answers.size(), 1u);
    EXPECT_EQ(g_record.notices, std::vector<std::string>{"quit"});
    EXPECT_TRUE(engine->hasQuit());
}

TEST_F(DriverTest, ErrorsNameWhatIsWrongAndTheRunGoesOn) {
    struct Case {
        std::string line;
        std::string error;
    };
    // Messages are compared word for word. The shape, depth and size of `set-save` JSON are
    // checked before the missing record is reported, so each has its own error. The size case has
    // 1048576 letters plus 18 characters around them, which makes 1048594. The game scene in the
    // negative timeout case is registered, so only the timeout can be at fault.
    const std::vector<Case> cases = {
        {"jump 3", "unknown command \"jump\""},
        {"frames", "frames takes 1 argument, got 0: frames N"},
        {"frames 2.5", "the frame count must be a whole number of 0 or more, not \"2.5\""},
        {"frames -1", "the frame count must be a whole number of 0 or more, not \"-1\""},
        {"seconds soon", "the seconds must be a number, not \"soon\""},
        {"seconds nan", "the seconds must be a number, not \"nan\""},
        {"until-scene game -2", "the timeout cannot be negative (-2)"},
        {"get Canvas/Nothing", "no object at \"Canvas/Nothing\""},
        {"get \"Canvas/Play Button", "get: unclosed quote at column 1"},
        {"tap Canvas/Nothing", "no object at \"Canvas/Nothing\""},
        {"tap Canvas/Hidden", "\"Canvas/Hidden\" is not active"},
        {"tap Canvas/Offscreen",
         "no screen point for \"Canvas/Offscreen\" (neither the UI nor a camera shows it)"},
        {"drag Canvas/From Canvas/Nothing", "no object at \"Canvas/Nothing\""},
        {"drag Canvas/From", "drag takes 2 to 4 arguments, got 1: drag FROM TO (each PATH or X Y)"},
        {"drag 1 2 3 4 5", "drag takes 2 to 4 arguments, got 5: drag FROM TO (each PATH or X Y)"},
        {"drag Canvas/From 400 far", "drag: a screen point is two numbers, not \"400\" \"far\""},
        {"tap 10 abc", "tap: a screen point is two numbers, not \"10\" \"abc\""},
        {"tap 10 inf", "tap: a screen point is two numbers, not \"10\" \"inf\""},
        {"move Canvas/To", "no finger is down; press first"},
        {"move 10 10", "no finger is down; press first"},
        {"release Canvas/To", "no finger is down; press first"},
        {"focus maybe", "expected true or false, not \"maybe\""},
        {"timescale 2", "timescale takes 0 arguments, got 1: timescale"},
        {"save", "no player record in this build"},
        {"set-save {\"coins\":1}", "no player record in this build"},
        {"set-save [1,2]", "set-save needs a JSON object, e.g. set-save {\"coins\":100}; got \"[1,2]\""},
        {"set-save", "set-save needs a JSON argument: set-save JSON"},
        {"set-save {\"BeiList\":" + std::string(100'000, '[') + std::string(100'000, ']') + "}",
         "set-save refused: the JSON text nests lists and objects deeper than 256 levels"},
        {"set-save {\"DeepLinkUri\":\"" + std::string(1 << 20, 'x') + "\"}",
         "set-save refused: the JSON text is 1048594 bytes, more than the limit of 1048576"},
        {"events", "no analytics or attribution records in this build"},
        {"screenshot /tmp/never.png", "screenshots need the desktop backend; this run is headless"},
        {"clock tomorrow",
         "\"tomorrow\" is not an ISO 8601 date-time; write e.g. 2024-05-01T08:30:00 or "
         "2024-05-01T08:30:00+08:00"},
        {"clock +x", "the clock step must be a number, not \"x\""},
    };
    std::string script;
    // A harmless query after each bad line shows that the error neither ended the run nor
    // swallowed the next line, not even after an unclosed quote.
    for (auto& c : cases) script += c.line + "\nscene\n";
    Result r = Drive(script);
    ASSERT_EQ(r.answers.size(), cases.size() * 2);
    for (size_t i = 0; i < cases.size(); ++i) {
        // Answer 2i belongs to the bad line and 2i + 1 to the query after it. The whole object is
        // compared, so an error answer carries no other fields.
        EXPECT_EQ(r.answers[2 * i], json({{"ok", false}, {"error", cases[i].error}})) << cases[i].line;
        EXPECT_EQ(r.answers[2 * i + 1]["ok"], true) << "after " << cases[i].line;
    }
    EXPECT_EQ(r.status, 1);
}

TEST_F(DriverTest, FingerHeldByPressBlocksOtherTouchesUntilReleased) {
    // The refused tap and drag must leave the held finger as it was, or the release after them
    // would fail.
    Result r = Drive(
        "press Canvas/From\ntap Canvas/To\ndrag Canvas/From Canvas/To\nrelease Canvas/From\ntap Canvas/To\n");
    ASSERT_EQ(r.answers.size(), 5u);
    EXPECT_EQ(r.answers[1]["error"], "a finger is still down from press; release it first");
    EXPECT_EQ(r.answers[2]["error"], "a finger is still down from press; release it first");
    EXPECT_EQ(r.answers[3]["ok"], true);
    EXPECT_EQ(r.answers[4]["ok"], true);
}

TEST_F(DriverTest, SaveAndSetSaveGoThroughTheRegisteredRecord) {
    json record = {{"coins", 10}, {"nick", "x"}};
    // Both lambdas refer to the local record, so it has to live until the run is over.
    eng::Automation::SetSaveAccess([&] { return record; },
                                   [&](const json& m, std::string& error) {
                                       // Tested before the update, so a refused change leaves the
                                       // record untouched. The text put into `error` becomes the
                                       // error of the answer.
                                       if (m.contains("bogus")) {
                                           error = "no member \"bogus\" in the player record";
                                           return false;
                                       }
                                       record.update(m);
                                       return true;
                                   });
    // The JSON is taken as the rest of the line, so blanks inside it need no extra quoting, unlike
    // the words of a path.
    Result r = Drive("set-save {\"coins\": 250, \"nick\": \"a b\"}\nsave\nset-save {\"bogus\":1}\n");
    EXPECT_EQ(r.answers[0], json::parse(R"({"ok":true})"));
    EXPECT_EQ(r.answers[1]["save"], json::parse(R"({"coins":250,"nick":"a b"})"));
    EXPECT_EQ(r.answers[2]["error"], "no member \"bogus\" in the player record");
}

TEST_F(DriverTest, UnknownNamesGoToCommandsTheGameAdds) {
    std::vector<std::string> seen;
    eng::Automation::AddCommand("link",
                                [&](const std::vector<std::string>& args, json& answer, std::string&) {
                                    // The handler gets the words after the command name, with
                                    // quotes removed and the blank inside them kept. It adds only
                                    // its own fields; the driver puts in "ok".
                                    seen = args;
                                    answer["opened"] = true;
                                    return true;
                                });
    eng::Automation::AddCommand("explode", [](const std::vector<std::string>&, json&, std::string&) -> bool {
        // The driver must catch this, report it with the command's name, and still run the line
        // after it.
        throw std::runtime_error("boom");
    });
    Result r = Drive("link \"app://open level\" 3\nexplode\nscene\n");
    EXPECT_EQ(seen, (std::vector<std::string>{"app://open level", "3"}));
    EXPECT_EQ(r.answers[0], json::parse(R"({"ok":true,"opened":true})"));
    EXPECT_EQ(r.answers[1]["error"], "explode failed: boom");
    EXPECT_EQ(r.answers[2]["ok"], true);
}

TEST_F(DriverTest, ClockIsSetOrAdvancedAndThenRunsWithRealTime) {
    // The plus marks a step and the rest is a signed number, so +-86400 goes back one day. A step
    // of +0 reads the clock without moving it.
    Result r = Drive(
        "clock 2024-02-28T23:59:30+08:00\nclock +60\nclock +-86400\nframes 60\nclock +0\n"
        "clock +1e300\n");
    EXPECT_EQ(r.answers[0]["clock"], "2024-02-28T23:59:30.0000000+08:00") << "the written zone becomes local";
    // 2024 is a leap year, so 60 s after 23:59:30 on 28 February is 29 February and not 1 March.
    EXPECT_EQ(r.answers[1]["clock"], "2024-02-29T00:00:30.0000000+08:00");
    EXPECT_EQ(r.answers[2]["clock"], "2024-02-28T00:00:30.0000000+08:00");
    // The 60 frames between the two readings are exactly one second, from 00:00:30 to 00:00:31.
    EXPECT_EQ(r.answers[4]["clock"], "2024-02-28T00:00:31.0000000+08:00");
    EXPECT_EQ(r.answers[5]["error"], "moving the clock by 1e+300 s leaves the years 1 to 9999");
}

TEST_F(DriverTest, CommandsAfterTheGameQuitItselfAreErrors) {
    struct QuitOnTap : eng::Component {
        void Update() override {
            for (const auto& t : eng::Input::touches())
                if (t.phase == eng::TouchPhase::Ended) eng::Engine::Get().Quit();
        }
    };
    // The component goes onto an object of the menu SetUp loaded, so the quit comes from inside
    // the tap's last frame.
    eng::GameObject::FindByName("From")->AddComponent<QuitOnTap>();
    Result r = Drive("tap Canvas/From\nframes 3\nscene\nquit\n");
    EXPECT_EQ(r.answers[0]["ok"], true) << "the tap itself went through";
    EXPECT_EQ(r.answers[1]["error"], "the game has quit");
    // Even a query that needs no frame is refused once the game has quit; only `quit` is still
    // accepted.
    EXPECT_EQ(r.answers[2]["error"], "the game has quit");
    EXPECT_EQ(r.answers[3]["ok"], true);
    EXPECT_EQ(g_record.notices, std::vector<std::string>{"quit"});
}

TEST_F(DriverTest, NamesThatAreNotTextStillGiveOneJsonLine) {
    // These two bytes are not valid UTF-8, and nlohmann::json by default throws when asked to
    // write such a string. An error that repeats the path has to get round that and still be one
    // parseable line.
    Result r = Drive("get \"Canvas/\xff\xfe\"\n");
    ASSERT_EQ(r.answers.size(), 1u);
    EXPECT_EQ(r.answers[0]["ok"], false);
}

}  // namespace
