// The button relay and the self-running UI effects.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "foundation/SpriteAnim.h"
#include "foundation/TwinkleController.h"
#include "foundation/UIEventListener.h"

using namespace eng;

namespace {

// Each test gets its own Engine, an empty call log and no canvas until Button first needs one.
// Handlers append to calls, so one vector comparison checks which ran, in what order and for which
// object. The effect tests step time by hand and read the Image back instead.
struct UiHelpersTest : ::testing::Test {
    Engine engine;
    std::vector<std::string> calls;

    // The pivot is set to the middle before the position, so center is the middle of the 100 by
    // 100 rectangle. The Image is also what the flip-book and blink tests read their results from.
    GameObject* Button(const std::string& name, Vec2 center) {
        if (!canvas) {
            canvas = ui::CreateUIObject("Canvas");
            canvas->AddComponent<Canvas>();
        }
        GameObject* go = ui::CreateUIObject(name, canvas);
        auto* rt = ui::RectOf(go);
        rt->Place({0, 0}, {0, 0}, {100, 100});
        rt->set_pivot({0.5f, 0.5f});
        rt->set_position(Vec3(center, 0));
        go->AddComponent<Image>();
        return go;
    }
    // The small slack keeps rounding in the running sum from adding a step on short spans: 0.035 s
    // at 0.005 makes 7 steps. A span that is not a multiple of dt is rounded up to a whole step.
    void Step(float seconds, float dt = 0.005f) {
        for (float t = 0; t < seconds - 1e-6f; t += dt) engine.Step(dt);
    }
    GameObject* canvas = nullptr;
};

// Empty on purpose: it only gives a handler an owner whose lifetime the test controls.
struct Owner : Component {};

}  // namespace

TEST_F(UiHelpersTest, PointerEventsReachTheHandlersWithTheButtonObject) {
    GameObject* buy = Button("BuyButton", {200, 200});
    GameObject* sell = Button("SellButton", {400, 200});
    for (GameObject* b : {buy, sell}) {
        auto* l = UIEventListener::Get(b);
        EXPECT_EQ(UIEventListener::Get(b), l);  // one listener per object
        l->OnMouseDown.Add([this](GameObject* go) { calls.push_back(go->name() + ".Down"); });
        l->OnMouseUp.Add([this](GameObject* go) { calls.push_back(go->name() + ".Up"); });
        l->OnClick.Add([this](GameObject* go) { calls.push_back(go->name() + ".Click"); });
    }
    engine.StepFrames(1);
    // The buttons are 100 wide around x 200 and 400, so this touch lies inside SellButton (350 to
    // 450) and well outside BuyButton (150 to 250).
    Input::FingerDown(0, {400, 200});
    engine.StepFrames(1);
    Input::FingerUp(0, {400, 200});
    engine.StepFrames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"SellButton.Down", "SellButton.Up", "SellButton.Click"}));
}

TEST_F(UiHelpersTest, HandlersRunInOrderAndCanBeRemovedByTokenOrOwner) {
    GameObject* button = Button("B", {100, 100});
    auto* l = UIEventListener::Get(button);
    PointerEventData e;
    l->OnPointerEnter(e);  // no handlers: nothing happens

    auto first = l->OnMouseDown.Add([this](GameObject*) { calls.push_back("first"); });
    GameObject* panel = GameObject::Create("Panel");
    auto* owner = panel->AddComponent<Owner>();
    l->OnMouseDown.Add(owner, [this](GameObject*) { calls.push_back("panel"); });
    // This handler removes an earlier entry while the list is still being run, and all three calls
    // are still expected for that event.
    l->OnMouseDown.Add([this, l, first](GameObject*) {
        calls.push_back("third");
        l->OnMouseDown.Remove(first);  // takes effect from the next event
    });
    l->OnPointerDown(e);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "panel", "third"}));

    calls.clear();
    Object::Destroy(panel);
    engine.StepFrames(1);
    l->OnPointerDown(e);  // the destroyed panel's handler is dropped, never called
    EXPECT_EQ(calls, (std::vector<std::string>{"third"}));
    // One handler left by token and one with its owner. The third handler ran again and repeated
    // its Remove, so a spent token has to be harmless.
    EXPECT_EQ(l->OnMouseDown.size(), 1u);
    EXPECT_FALSE(l->OnMouseDown.Remove(first));

    auto* other = GameObject::Create("P2")->AddComponent<Owner>();
    l->OnMouseExit.Add(other, [this](GameObject*) { calls.push_back("exit"); });
    // The owner is still alive here, so only RemoveAll can explain the silence that follows.
    l->OnMouseExit.RemoveAll(other);
    l->OnPointerExit(e);
    EXPECT_EQ(calls, (std::vector<std::string>{"third"}));
}

TEST_F(UiHelpersTest, FlipBookShowsEachFrameThenHoldsTheLastThenStartsAgain) {
    GameObject* go = Button("Anim", {100, 100});
    // Inactive while being set up, so the sprites are in place before the component first becomes
    // active.
    go->SetActive(false);
    auto* anim = go->AddComponent<SpriteAnim>();
    std::vector<std::shared_ptr<Sprite>> frames;
    for (int i = 1; i <= 3; ++i) frames.push_back(Sprite::Make("f" + std::to_string(i), 4, 4));
    anim->animationSprites = frames;
    EXPECT_EQ(anim->AnimationAmount(), 3);
    auto* image = go->GetComponent<Image>();
    go->SetActive(true);
    auto shown = [&] { return image->sprite ? image->sprite->name : std::string("-"); };
    EXPECT_EQ(shown(), "f1");
    // At 0.03 s a frame, the total of 0.035 s falls in f2 (0.03 to 0.06), and the next step, to
    // 0.065 s, falls in f3.
    Step(0.035f);
    EXPECT_EQ(shown(), "f2");
    Step(0.03f);
    EXPECT_EQ(shown(), "f3");
    Step(9.9f);
    EXPECT_EQ(shown(), "f3");  // held for TimeSpan after the last frame
    Step(0.135f);              // 3 x 0.03 + 10 s after the start
    EXPECT_EQ(shown(), "f1");

    // Switching off and on starts from the first frame again.
    Step(0.05f);
    // About 0.06 s into the new round, on the border between f2 and f3, so the check only rules
    // out f1.
    EXPECT_NE(shown(), "f1");
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_EQ(shown(), "f1");
    // At time scale 0 the flip-book stands still.
    Time::set_timeScale(0);
    Step(1.0f);
    EXPECT_EQ(shown(), "f1");
    // The scale is set through the Time class and not through this engine, so it is put back
    // before the test ends.
    Time::set_timeScale(1);
}

TEST_F(UiHelpersTest, BlinkStepsAlphaByATenthAtTheSpeedAndTurnsAtTheEnds) {
    GameObject* go = Button("Blink", {100, 100});
    go->SetActive(false);
    auto* blink = go->AddComponent<TwinkleController>();
    blink->twinkleSpeed = 2;  // one step every 0.05 s
    go->SetActive(true);
    auto* image = go->GetComponent<Image>();
    EXPECT_NEAR(image->color().r, 164.0f / 255.0f, 1e-6f);
    EXPECT_NEAR(image->color().g, 164.0f / 255.0f, 1e-6f);

    // Runs of equal alpha and how long each was shown.
    struct Run {
        float alpha;
        float seconds;
    };
    std::vector<Run> runs{{image->color().a, 0}};
    const float dt = 0.005f;
    // 300 steps make 1.5 s. The expected runs take 1.15 s, which leaves time for the first step of
    // the next descent.
    for (int i = 0; i < 300; ++i) {
        engine.Step(dt);
        float a = image->color().a;
        if (std::fabs(a - runs.back().alpha) < 1e-4f)
            runs.back().seconds += dt;
        else
            runs.push_back({a, dt});
    }
    // 1 .9 ... .1, then 0 twice (the step that reaches 0, then the turn), .1 ... .9,
    // then 1 twice, then down again.
    std::vector<Run> want;
    for (int k = 10; k >= 1; --k) want.push_back({k / 10.0f, 0.05f});
    want.push_back({0.0f, 0.10f});
    for (int k = 1; k <= 9; ++k) want.push_back({k / 10.0f, 0.05f});
    want.push_back({1.0f, 0.10f});
    // Strictly greater, because the last alpha check reads the run just after the expected ones.
    ASSERT_GT(runs.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(runs[i].alpha, want[i].alpha, 1e-5f) << "run " << i;
        if (want[i].seconds > 0.06f) {
            // At an end, single-precision steps may land just past it (shown once) or on
            // it (shown for the step and the turn).
            EXPECT_GE(runs[i].seconds, 0.045f) << "run " << i;
            EXPECT_LE(runs[i].seconds, 0.1051f) << "run " << i;
        } else {
            // The tolerance is two engine steps of 0.005 s plus a little for rounding.
            EXPECT_NEAR(runs[i].seconds, want[i].seconds, 0.0101f) << "run " << i;
        }
    }
    EXPECT_NEAR(runs[want.size()].alpha, 0.9f, 1e-5f);

    // Disabled: no more steps.
    blink->set_enabled(false);
    float frozen = image->color().a;
    Step(0.5f);
    EXPECT_FLOAT_EQ(image->color().a, frozen);
}
