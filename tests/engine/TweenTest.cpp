/*
 * Runs tweens against a live engine in fixed time steps and checks the values, callbacks and
 * handle states after known amounts of time. A test builds a tween through the tween functions,
 * chains settings on the returned handle, then steps the engine, which writes the values through
 * setters or into scene objects. Many setters and callbacks capture locals by reference, so frames
 * must be stepped while those locals are in scope. Apart from the ease tests, which evaluate
 * curves directly, the tests share a fixture whose engine is new for each one. Expected numbers
 * follow from the step length, so changing a step or a duration means working them out again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

using namespace eng;

namespace {

// Frames of a quarter second keep the arithmetic exact.
struct TweenTest : ::testing::Test {
    Engine engine;
    // Steps n frames of dt seconds each; four default frames make one second.
    void Frames(int n, double dt = 0.25) {
        for (int i = 0; i < n; ++i) engine.Step(dt);
    }
};

// ---- Eases ----

TEST(EaseTest, EveryEaseStartsAtZeroAndEndsAtOneExactly) {
    // Walks the enum by number, so a new ease is covered as long as it is placed before Count.
    for (int i = 0; i < static_cast<int>(Ease::Count); ++i) {
        Ease e = static_cast<Ease>(i);
        EXPECT_EQ(tween::Evaluate(e, 0), 0.0f) << tween::EaseName(e);
        EXPECT_EQ(tween::Evaluate(e, 1), 1.0f) << tween::EaseName(e);
        // Input outside 0 to 1 is held at the ends, also for the eases that overshoot between
        // them.
        EXPECT_EQ(tween::Evaluate(e, -0.5f), 0.0f) << tween::EaseName(e);
        EXPECT_EQ(tween::Evaluate(e, 1.5f), 1.0f) << tween::EaseName(e);
        Ease back;
        // Stops the test on failure, because back has no value to compare unless the name was
        // parsed.
        ASSERT_TRUE(tween::ParseEase(tween::EaseName(e), back));
        EXPECT_EQ(back, e);
    }
}

TEST(EaseTest, CurvesHaveTheirKnownShapes) {
    struct Case {
        Ease e;
        float t, expect;
    };
    // The values come from the usual formulas. InOutQuad at 0.25 is 2 * 0.25^2 = 0.125, OutQuint
    // at 0.5 is 1 - 0.5^5 = 0.96875, and InExpo at 0.5 is 2^-5 = 1/32. OutBounce at 0.5 lies in
    // its second arc: 7.5625 * (0.5 - 1.5/2.75)^2 + 0.75 = 0.765625.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuart, 0.5f, 0.9375f},
        {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::InOutQuint, 0.5f, 0.5f},
        {Ease::InSine, 0.5f, 1 - std::sqrt(0.5f)},
        {Ease::OutSine, 0.5f, std::sqrt(0.5f)},
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InExpo, 0.5f, 1.0f / 32},
        {Ease::OutExpo, 0.5f, 1 - 1.0f / 32},
        {Ease::InOutCirc, 0.5f, 0.5f},
        {Ease::OutBounce, 0.5f, 0.765625f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(tween::Evaluate(c.e, c.t), c.expect, 1e-5f) << tween::EaseName(c.e);
}

TEST(EaseTest, BackEasesOvershootAndElasticRings) {
    // Finds the highest or lowest value over 999 inner points. The two ends are left out, since
    // they are exactly 0 and 1 and say nothing about overshoot.
    auto extreme = [](Ease e, bool max) {
        float best = max ? -1e9f : 1e9f;
        for (int i = 1; i < 1000; ++i) {
            float v = tween::Evaluate(e, i / 1000.0f);
            best = max ? std::max(best, v) : std::min(best, v);
        }
        return best;
    };
    // The usual overshoot of 1.70158 goes about 10% past the end.
    EXPECT_NEAR(extreme(Ease::OutBack, true), 1.1f, 0.005f);
    // InBack mirrors OutBack, so it dips as far below 0 at the start as the other rises above 1
    // near the end.
    EXPECT_NEAR(extreme(Ease::InBack, false), -0.1f, 0.005f);
    EXPECT_GT(extreme(Ease::InOutBack, true), 1.0f);
    EXPECT_LT(extreme(Ease::InOutBack, false), 0.0f);
    EXPECT_GT(extreme(Ease::OutElastic, true), 1.0f);
    // A larger overshoot goes further.
    EXPECT_GT(tween::Evaluate(Ease::OutBack, 0.6f, 3.0f), tween::Evaluate(Ease::OutBack, 0.6f));
}

// ---- Running tweens ----

TEST_F(TweenTest, PanelGrowsWithOvershootAndSettlesAtOneButStaysAtZeroWhenTimeStops) {
    Transform* panel = GameObject::Create("Panel")->transform();
    panel->set_localScale(Vec3(0));
    tween::Scale(panel, 1.0f, 0.2f).SetEase(Ease::OutBack);
    float peak = 0;
    for (int i = 0; i < 12; ++i) {  // 0.2 s at 60 frames a second
        engine.Step(1.0 / 60);
        peak = std::max(peak, panel->localScale().x);
    }
    EXPECT_GT(peak, 1.0f);
    // Compared exactly: the sum of twelve rounded steps must not leave the panel a hair off its
    // end value, nor may any overshoot remain.
    EXPECT_EQ(panel->localScale(), Vec3(1));
    engine.StepFrames(3);
    EXPECT_EQ(panel->localScale(), Vec3(1));

    Transform* frozen = GameObject::Create("Frozen")->transform();
    frozen->set_localScale(Vec3(0));
    // Tweens follow scaled time unless told otherwise, so the 30 frames below add no time to this
    // one.
    Time::set_timeScale(0);
    tween::Scale(frozen, 1.0f, 0.2f).SetEase(Ease::OutBack);
    engine.StepFrames(30);
    EXPECT_EQ(frozen->localScale(), Vec3(0));
}

TEST_F(TweenTest, LoopsOfEachKind) {
    // One loop setup with the values expected after each sample. The lists run past the end of the
    // tween, so their last entries also check that the value holds once it is complete.
    struct Case {
        const char* name;
        int loops;
        LoopType type;
        std::vector<float> expect;  // 1-second legs from 0 to 1, sampled every `stride` quarter seconds
        int stride = 1;
    };
    // An inner leg boundary belongs to the next leg: restarting reads 0 at one second, not 1, and
    // only the last leg shows its end. Yoyo therefore ends at 0 after an even number of legs and
    // at 1 after an odd one. Incremental starts each leg where the previous one ended, so three
    // legs reach 3.
    const std::vector<Case> cases = {
        {"once", 1, LoopType::Restart, {0.25f, 0.5f, 0.75f, 1, 1, 1}},
        {"restart twice", 2, LoopType::Restart, {0.25f, 0.5f, 0.75f, 0, 0.25f, 0.5f, 0.75f, 1, 1}},
        {"yoyo: two legs, there and back",
         2,
         LoopType::Yoyo,
         {0.25f, 0.5f, 0.75f, 1, 0.75f, 0.5f, 0.25f, 0, 0}},
        {"yoyo: three legs end at the far side", 3, LoopType::Yoyo, {0.5f, 1, 0.5f, 0, 0.5f, 1, 1}, 2},
        {"incremental", 3, LoopType::Incremental, {0.5f, 1, 1.5f, 2, 2.5f, 3, 3}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float v = 0;
        bool done = false;
        auto h = tween::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0f)
                     .SetEase(Ease::Linear)
                     .SetLoops(c.loops, c.type)
                     .OnComplete([&] { done = true; });
        for (size_t i = 0; i < c.expect.size(); ++i) {
            // With a stride of 2, seven samples cover 3.5 seconds, half a second more than three
            // legs need.
            Frames(c.stride);
            EXPECT_FLOAT_EQ(v, c.expect[i]) << "step " << i;
        }
        EXPECT_TRUE(done);
        EXPECT_FALSE(h.IsActive());
    }
}

// A loop count of -1 has no last leg, so no amount of time completes the tween; here only
// Kill(true) does.
TEST_F(TweenTest, EndlessLoopsNeverComplete) {
    float v = 0;
    bool done = false;
    auto h = tween::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0f)
                 .SetEase(Ease::Linear)
                 .SetLoops(-1, LoopType::Yoyo)
                 .OnComplete([&] { done = true; });
    Frames(42);  // 10.5 s: the eleventh leg, going out again
    EXPECT_FLOAT_EQ(v, 0.5f);
    // Now at 11.5 s, in the twelfth leg, which runs from 1 to 0. The value equals the one before,
    // so only the kill below shows the direction.
    Frames(4);
    EXPECT_FLOAT_EQ(v, 0.5f);  // on the way back
    EXPECT_TRUE(h.IsPlaying());
    EXPECT_FALSE(done);
    h.Kill(true);  // completes where the current leg (going back) ends
    EXPECT_FLOAT_EQ(v, 0);
    EXPECT_TRUE(done);
}

TEST_F(TweenTest, ScaledTweensFreezeAtTimeScaleZeroWhileUnscaledOnesRun) {
    float scaled = 0, unscaled = 0;
    tween::To([&] { return scaled; }, [&](float x) { scaled = x; }, 1.0f, 1.0f).SetEase(Ease::Linear);
    tween::To([&] { return unscaled; }, [&](float x) { unscaled = x; }, 1.0f, 1.0f)
        .SetEase(Ease::Linear)
        .SetUpdate(true);
    Frames(1);
    Time::set_timeScale(0);
    Frames(2);
    EXPECT_FLOAT_EQ(scaled, 0.25f);
    EXPECT_FLOAT_EQ(unscaled, 0.75f);
    // At half speed two frames add 0.25 s to the scaled tween, giving 0.25 + 0 + 0.25 = 0.5. The
    // unscaled one has had 1.25 s by then and rests at its end.
    Time::set_timeScale(0.5f);
    Frames(2);
    EXPECT_FLOAT_EQ(scaled, 0.5f);
    EXPECT_FLOAT_EQ(unscaled, 1);
}

TEST_F(TweenTest, DelayRunsInTheTweensOwnTimeAndTheStartIsReadAfterIt) {
    float v = 0;
    tween::To([&] { return v; }, [&](float x) { v = x; }, 10.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f);
    Frames(1);
    v = 6;  // changed during the delay: the tween starts from here
    // This frame uses up the rest of the delay exactly, so the tween is at progress 0 and writes
    // back the 6 it has just read.
    Frames(1);
    EXPECT_FLOAT_EQ(v, 6);
    // Halfway from 6 to 10 is 8; a start value read at creation would have given 5.
    Frames(2);
    EXPECT_FLOAT_EQ(v, 8);
}

TEST_F(TweenTest, CallbacksComeInOrderAndNeverOnKill) {
    std::vector<std::string> calls;
    float v = 0;
    // The delay ends in frame 1, which brings start, play and a first update at progress 0. Frame
    // 2 updates at the halfway point, and frame 3 updates and then completes. Frame 4 must add
    // nothing.
    tween::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 0.5f)
        .SetDelay(0.25f)
        .OnStart([&] { calls.push_back("start"); })
        .OnPlay([&] { calls.push_back("play"); })
        .OnUpdate([&] { calls.push_back("update"); })
        .OnComplete([&] { calls.push_back("complete"); });
    Frames(4);
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "play", "update", "update", "update", "complete"}));

    calls.clear();
    auto killed = tween::To([&] { return v; }, [&](float x) { v = x; }, 5.0f, 1.0f)
                      .OnUpdate([&] { calls.push_back("update"); })
                      .OnComplete([&] { calls.push_back("complete"); });
    Frames(1);
    // A plain Kill stops the tween where it is: the frames after it bring neither an update nor a
    // completion.
    killed.Kill();
    Frames(4);
    EXPECT_EQ(calls, (std::vector<std::string>{"update"}));

    // Kill(true) completes first: the end value and the completion.
    calls.clear();
    float w = 0;
    auto finished = tween::To([&] { return w; }, [&](float x) { w = x; }, 5.0f, 1.0f).OnComplete([&] {
        calls.push_back("complete");
    });
    Frames(1);
    finished.Kill(true);
    EXPECT_FLOAT_EQ(w, 5);
    EXPECT_EQ(calls, (std::vector<std::string>{"complete"}));
    EXPECT_FALSE(finished.IsActive());
}

TEST_F(TweenTest, ZeroOrNegativeDurationCompletesAtTheFirstStep) {
    for (float d : {0.0f, -3.0f}) {
        Image* img = ui::CreateUIObject("Bar")->AddComponent<Image>();
        // Starts away from 1, so the check below proves that a tween with no duration still writes
        // its end value.
        img->set_fillAmount(0.3f);
        bool done = false;
        tween::Fill(img, 1, d).OnComplete([&] { done = true; });
        // Nothing may complete at creation, or an OnComplete chained on afterwards would come too
        // late.
        EXPECT_FALSE(done);
        Frames(1);
        EXPECT_TRUE(done) << d;
        EXPECT_EQ(img->fillAmount(), 1.0f);
    }
}

TEST_F(TweenTest, TweenMadeInATweenCallbackFirstRunsNextFrame) {
    float a = 0, b = 0;
    tween::To([&] { return a; }, [&](float x) { a = x; }, 1.0f, 0.25f).OnComplete([&] {
        tween::To([&] { return b; }, [&](float x) { b = x; }, 1.0f, 0.5f).SetEase(Ease::Linear);
    });
    // The inner tween is made during this step but must not be advanced by it, so b is still 0.
    // The next quarter second is half of its 0.5 s.
    Frames(1);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    Frames(1);
    EXPECT_FLOAT_EQ(b, 0.5f);
}

TEST_F(TweenTest, TweenDiesSilentlyWhenItsTargetIsDestroyed) {
    GameObject* box = GameObject::Create("Box");
    int updates = 0;
    bool done = false;
    auto h = tween::MoveLocalX(box->transform(), 100, 1).OnUpdate([&] { ++updates; }).OnComplete([&] {
        done = true;
    });
    Frames(1);
    Object::Destroy(box);  // the box lives until the end of the next frame
    Frames(8);
    // One update before Destroy and one in the frame that ends with the box gone; the later frames
    // add none.
    EXPECT_EQ(updates, 2);
    EXPECT_FALSE(done);
    EXPECT_FALSE(h.IsActive());
    // The handle stays safe to use.
    h.Restart();
    h.Kill(true);
    h.SetEase(Ease::Linear).OnComplete([] {});
    EXPECT_FALSE(h.IsPlaying());
}

TEST_F(TweenTest, HandleOfATweenWhoseTargetJustDiedTouchesNothing) {
    // Between the end of the frame that destroyed the target and the next tween step.
    for (int op = 0; op < 4; ++op) {
        GameObject* box = GameObject::Create("Box");
        Transform* tr = box->transform();
        bool done = false;
        // Kept after completion, so restarting or rewinding would be allowed if the target were
        // still there.
        auto h = tween::Scale(tr, 2.0f, 1).SetAutoKill(false).OnComplete([&] { done = true; });
        Frames(1);
        Object::Destroy(box);
        // The box dies at the end of this frame, after its tween was stepped, so the handle's next
        // use is what has to notice the death.
        Frames(1);
        switch (op) {
            case 0:
                h.Kill(true);
                break;
            case 1:
                h.Complete();
                break;
            case 2:
                h.Restart();
                break;
            case 3:
                h.Rewind();
                break;
        }
        EXPECT_FALSE(done) << op;
        EXPECT_FALSE(h.IsActive()) << op;
        // Killing by target counts nothing either, since the tween is already dead.
        EXPECT_EQ(tween::Kill(tr, true), 0);
    }
}

TEST_F(TweenTest, LinkedObjectTakesItsValueTweensWithIt) {
    GameObject* owner = GameObject::Create("Owner");
    float v = 0;
    // A tween on plain values has no target to watch, so the link is what ties its life to the
    // owner.
    auto h = tween::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0f).SetLink(owner);
    Object::Destroy(owner);
    Frames(1);
    // Read after the frame that destroys the owner, because the tween may still have moved during
    // it.
    float seen = v;
    Frames(2);
    EXPECT_EQ(v, seen);
    EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenTest, KillByTargetStopsOnlyThatTargetsTweens) {
    Transform* a = GameObject::Create("A")->transform();
    Transform* b = GameObject::Create("B")->transform();
    tween::MoveLocalX(a, 10, 1).SetEase(Ease::Linear);
    tween::Scale(a, 2.0f, 1).SetEase(Ease::Linear);
    tween::MoveLocalX(b, 10, 1).SetEase(Ease::Linear);
    Frames(1);
    EXPECT_TRUE(tween::IsTweening(a));
    // Kill returns how many tweens it stopped: the move and the scale on a, but not the move on b.
    EXPECT_EQ(tween::Kill(a), 2);
    Frames(1);
    // a keeps its value from the first frame, a quarter of 10, as killing neither completes nor
    // rewinds. b has gone on for a second quarter.
    EXPECT_FLOAT_EQ(a->localPosition().x, 2.5f);
    EXPECT_FLOAT_EQ(b->localPosition().x, 5);
    EXPECT_FALSE(tween::IsTweening(a));
}

TEST_F(TweenTest, SwitchedOffTargetsKeepTweeningAndComplete) {
    GameObject* go = GameObject::Create("Hidden");
    // An inactive object is not a dead one: only destroying the target ends its tweens.
    go->SetActive(false);
    bool done = false;
    tween::MoveLocalY(go->transform(), -130, 0.5f).OnComplete([&] { done = true; });
    Frames(2);
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(go->transform()->localPosition().y, -130);
}

TEST_F(TweenTest, KeptTweenRestartsAndRewindsToItsFirstStartValues) {
    Image* img = ui::CreateUIObject("Flash")->AddComponent<Image>();
    img->set_color({1, 0, 0, 0.8f});
    // Without SetAutoKill(false) the tween would be gone once complete, and the handle could not
    // restart it.
    auto fade = tween::Fade(img, 0, 1).SetEase(Ease::Linear).SetAutoKill(false);
    Frames(4);
    EXPECT_FLOAT_EQ(img->color().a, 0);
    EXPECT_TRUE(fade.IsActive());
    EXPECT_TRUE(fade.IsComplete());
    img->set_color({0, 1, 0, 0.3f});  // not a new start: restart returns to 0.8
    fade.Restart();
    // A quarter of the way from the remembered 0.8 down to 0 is 0.6; starting from the 0.3 set
    // above would give 0.225.
    Frames(1);
    EXPECT_FLOAT_EQ(img->color().a, 0.6f);
    EXPECT_FLOAT_EQ(img->color().g, 1);  // the fade touches alpha only
    // Rewind writes the start value at once, without waiting for a frame, and leaves the tween
    // paused.
    fade.Rewind();
    EXPECT_FLOAT_EQ(img->color().a, 0.8f);
    Frames(2);
    EXPECT_FLOAT_EQ(img->color().a, 0.8f);  // rewound tweens wait
    fade.Play();
    Frames(2);
    EXPECT_FLOAT_EQ(img->color().a, 0.4f);
}

TEST_F(TweenTest, PauseHoldsAndPlayGoesOnWithAnotherPlayCallback) {
    float v = 0;
    int plays = 0;
    auto h =
        tween::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0f).SetEase(Ease::Linear).OnPlay([&] {
            ++plays;
        });
    Frames(1);
    h.Pause();
    // Paused frames are not made up for later: after Play the value goes on from 0.25 to 0.5.
    Frames(3);
    EXPECT_FLOAT_EQ(v, 0.25f);
    EXPECT_FALSE(h.IsPlaying());
    h.Play();
    Frames(1);
    EXPECT_FLOAT_EQ(v, 0.5f);
    // OnPlay runs at the first start and again on resuming, whereas a start callback belongs to
    // the start alone.
    EXPECT_EQ(plays, 2);
}

TEST_F(TweenTest, RelativeFromAndSpeedBasedValues) {
    Transform* t = GameObject::Create("T")->transform();
    t->set_localPosition({100, 50, 0});
    // SetRelative makes 188 a distance from the start, so the end is 100 + 188 = 288.
    tween::MoveLocalX(t, 188, 1).SetRelative().SetEase(Ease::Linear);
    Frames(4);
    EXPECT_FLOAT_EQ(t->localPosition().x, 288);

    RectTransform* toast = ui::RectOf(ui::CreateUIObject("Toast"));
    toast->set_anchoredPosition({0, 0});
    // From gives the start value, and the tween runs from there to the 0 passed as its end. The
    // toast is already at 0, so without From it would not move.
    tween::AnchorPosY(toast, 0, 1).From(-750).SetEase(Ease::Linear);
    EXPECT_FLOAT_EQ(toast->anchoredPosition().y, -750);  // jumps there at once
    Frames(2);
    EXPECT_FLOAT_EQ(toast->anchoredPosition().y, -375);

    Transform* s = GameObject::Create("S")->transform();
    tween::Move(s, {30, 40, 0}, 10).SetSpeedBased().SetEase(Ease::Linear);  // 50 units at 10 a second
    // With SetSpeedBased the 10 is a speed, so the tween lasts 5 s. These ten frames are 2.5 s,
    // half the way, which puts x at 15.
    Frames(10);
    EXPECT_FLOAT_EQ(s->position().x, 15);
    Frames(10);
    EXPECT_FLOAT_EQ(s->position().y, 40);

    LogCapture log;
    // The tween moves a single number, so a vector start does not fit and is reported in the log.
    tween::MoveLocalX(t, 1, 1).From(Vec3(1, 2, 3));
    EXPECT_TRUE(log.Contains("does not match"));
}

TEST_F(TweenTest, RotationsTurnTheShortWayUnlessAskedToSpin) {
    Transform* t = GameObject::Create("T")->transform();
    t->set_localEulerAngles({0, 350, 0});
    // From 350 to 10 the short way is 20 degrees forward through 360, so the halfway point reads
    // 0. The long way back would pass 180.
    tween::RotateLocal(t, {0, 10, 0}, 1).SetEase(Ease::Linear);
    Frames(2);
    EXPECT_NEAR(t->localEulerAngles().y, 0, 1e-3);

    Transform* wheel = GameObject::Create("Wheel")->transform();
    // 0 and 360 are the same orientation, so the short way would not turn at all; FastBeyond360
    // keeps the full angle. Incremental loops carry on from each finished turn, which gives 540
    // degrees after 1.5 s, read back as 180.
    tween::RotateLocal(wheel, {0, 0, 360}, 1, RotateMode::FastBeyond360)
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Incremental);
    Frames(6);  // one and a half turns
    EXPECT_NEAR(wheel->localEulerAngles().z, 180, 1e-2);
}

TEST_F(TweenTest, PathGoesThroughEveryPointAtAnEvenSpeed) {
    Transform* t = GameObject::Create("Part")->transform();
    bool done = false;
    // The path starts where the object stands, here the origin, so its legs are 10, 10 and 20
    // units long. Time is shared out by length: with an equal third for each leg, the first check
    // would find x at 7.5 rather than 10.
    tween::Path(t, {{10, 0, 0}, {10, 10, 0}, {10, 10, 20}}, 0.5f).SetEase(Ease::Linear).OnComplete([&] {
        done = true;
    });
    // 40 units in all: each quarter of the time covers 10.
    engine.Step(0.125);
    EXPECT_TRUE(math::Approximately(t->position(), {10, 0, 0}));
    engine.Step(0.125);
    EXPECT_TRUE(math::Approximately(t->position(), {10, 10, 0}));
    engine.Step(0.25);
    EXPECT_TRUE(math::Approximately(t->position(), {10, 10, 20}));
    EXPECT_TRUE(done);
}

TEST_F(TweenTest, LookAtTurnsToFaceThePoint) {
    Transform* rig = GameObject::Create("Rig")->transform();
    // The rig stands at the origin, so the direction to the point is exactly the x axis.
    tween::LookAt(rig, {10, 0, 0}, 0.5f);
    Frames(2);
    EXPECT_TRUE(math::Approximately(rig->forward(), {1, 0, 0}));
}

TEST_F(TweenTest, IntegerTweenRounds) {
    int size = 80;
    // Getter and setter work on int while the tween passes through fractions: 80 - 30 / 4 = 72.5,
    // where cutting off would give 72.
    tween::To([&] { return size; }, [&](int v) { size = v; }, 50, 1).SetEase(Ease::Linear);
    Frames(1);
    EXPECT_EQ(size, 73);  // 72.5 rounds away from zero
    Frames(3);
    EXPECT_EQ(size, 50);
}

TEST_F(TweenTest, SequenceRunsItsPartsOnOneTimeLine) {
    Transform* t = GameObject::Create("Counter")->transform();
    std::vector<std::string> calls;
    auto seq = tween::Sequence();
    // Append puts a part at the end of the line, and Join starts one together with the part
    // appended last. The first scale takes 0 to 0.5 s with the move inside it, the gap lasts until
    // 0.75 s, the callback sits there, and the second scale ends at 1.25 s. The joined move is
    // shorter than its neighbour, so it adds no length.
    seq.Append(
           tween::Scale(t, 1.2f, 0.5f).SetEase(Ease::Linear).OnComplete([&] { calls.push_back("grown"); }))
        .Join(tween::MoveLocalX(t, 10, 0.25f).SetEase(Ease::Linear))
        .AppendInterval(0.25f)
        .AppendCallback([&] { calls.push_back("middle"); })
        .Append(tween::Scale(t, 1.0f, 0.5f).SetEase(Ease::Linear));
    seq.OnComplete([&] { calls.push_back("done"); });
    EXPECT_FLOAT_EQ(seq.Duration(), 1.25f);
    Frames(1);
    EXPECT_FLOAT_EQ(t->localScale().x, 1.1f);
    EXPECT_FLOAT_EQ(t->localPosition().x, 10);
    // Lands on 0.75 s exactly: the callback has run, while the second scale is only at its start
    // and still shows 1.2.
    Frames(2);
    EXPECT_FLOAT_EQ(t->localScale().x, 1.2f);
    EXPECT_EQ(calls, (std::vector<std::string>{"grown", "middle"}));
    Frames(1);
    EXPECT_FLOAT_EQ(t->localScale().x, 1.1f);  // the second scale starts from where the first ended
    Frames(1);
    EXPECT_FLOAT_EQ(t->localScale().x, 1.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"grown", "middle", "done"}));
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenTest, YoyoSequenceGoesBackThroughItsParts) {
    float a = 0, b = 0;
    auto seq = tween::Sequence();
    seq.Append(tween::To([&] { return a; }, [&](float x) { a = x; }, 1.0f, 0.5f).SetEase(Ease::Linear))
        .Append(tween::To([&] { return b; }, [&](float x) { b = x; }, 1.0f, 0.5f).SetEase(Ease::Linear))
        .SetLoops(2, LoopType::Yoyo);
    Frames(4);
    EXPECT_FLOAT_EQ(a, 1);
    EXPECT_FLOAT_EQ(b, 1);
    // The way back plays the line in reverse, so b, the last part, undoes itself first. At 1.25 s
    // it is half undone, and a has not yet begun to return.
    Frames(1);
    EXPECT_FLOAT_EQ(a, 1);
    EXPECT_FLOAT_EQ(b, 0.5f);
    Frames(3);
    EXPECT_FLOAT_EQ(a, 0);
    EXPECT_FLOAT_EQ(b, 0);
}

TEST_F(TweenTest, SequenceGoesOnWithoutAPartWhoseTargetDied) {
    GameObject* a = GameObject::Create("A");
    Transform* b = GameObject::Create("B")->transform();
    auto seq = tween::Sequence();
    // On each loop a takes the first half second and b the second.
    seq.Append(tween::Scale(a->transform(), 2.0f, 0.5f).SetEase(Ease::Linear))
        .Append(tween::Scale(b, 2.0f, 0.5f).SetEase(Ease::Linear))
        .SetLoops(3, LoopType::Restart)
        .SetAutoKill(false);
    Frames(3);
    Object::Destroy(a);
    Frames(1);
    // Restart has to put b back to its start scale and cope with a part that can no longer be
    // rewound.
    seq.Restart();
    // The dead part keeps its place on the time line: b waits out the same half second before it
    // grows.
    Frames(2);
    EXPECT_FLOAT_EQ(b->localScale().x, 1);
    Frames(1);
    EXPECT_FLOAT_EQ(b->localScale().x, 1.5f);
    // That makes 15 frames since the restart, or 3.75 s, enough for all three loops of one second.
    Frames(12);
    EXPECT_TRUE(seq.IsComplete());
    EXPECT_FLOAT_EQ(b->localScale().x, 2);
}

TEST_F(TweenTest, ACallbackThatThrowsIsLoggedAndTheTweenFinishes) {
    LogCapture log;
    float v = 0;
    bool done = false;
    tween::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 0.5f)
        .OnUpdate([] { throw std::runtime_error("bad update"); })
        .OnComplete([&] { done = true; });
    Frames(2);
    EXPECT_TRUE(log.Contains("bad update"));
    EXPECT_TRUE(done);
}

TEST_F(TweenTest, TweenAnimationComponentRestartsPausesAndPlays) {
    GameObject* go = GameObject::Create("Wheel2");
    auto* anim = go->AddComponent<TweenAnimation>();
    // The fields are set before the first frame, because that is when the component builds its
    // tween from them.
    anim->kind = TweenAnimation::Kind::LocalMove;
    anim->endValue = {4, 0, 0, 0};
    anim->duration = 1;
    anim->ease = Ease::Linear;
    Frames(1);  // first frame: made and started
    Frames(1);
    // Kept for comparison rather than checked against a number; the pause only has to hold
    // whatever was reached.
    float x = go->transform()->localPosition().x;
    EXPECT_GT(x, 0);
    anim->Pause();
    Frames(2);
    EXPECT_EQ(go->transform()->localPosition().x, x);
    anim->Play();
    // Twice the full duration, so the end is reached wherever the pause fell.
    Frames(8);
    EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 4);
    // The object is moved back to the start at once, before any frame; two frames later it is
    // halfway to 4.
    anim->Restart();  // kept after completing, so it runs again from the start
    EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 0);
    Frames(2);
    EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 2);
}

TEST_F(TweenTest, TweenAnimationPausedBeforeItsFirstFrameStaysPaused) {
    GameObject* go = GameObject::Create("Wheel2");
    auto* anim = go->AddComponent<TweenAnimation>();
    anim->kind = TweenAnimation::Kind::LocalRotate;
    anim->endValue = {0, 0, 360, 0};
    anim->Pause();  // the HUD locks the wheel on its first frame, which may come first
    // The pause came before there was a tween to hold, so the component has to remember it until
    // the tween is made.
    Frames(4);
    EXPECT_EQ(go->transform()->localEulerAngles().z, 0);
    anim->Play();
    Frames(1);
    // The duration is left at its default, so the test asks only that the wheel has turned.
    EXPECT_GT(go->transform()->localEulerAngles().z, 0);
}

TEST_F(TweenTest, CanvasGroupFadeAndColourTween) {
    GameObject* go = ui::CreateUIObject("Panel");
    auto* group = go->AddComponent<CanvasGroup>();
    auto* img = go->AddComponent<Image>();
    // The target's type decides what Fade changes: the group's own alpha here, the alpha of the
    // colour for an image.
    tween::Fade(group, 0, 1).SetEase(Ease::Linear);
    tween::Color(img, {1, 0, 0, 1}, 1).SetEase(Ease::Linear);
    // Both start from their defaults, an alpha of 1 and white. Halfway to red, green and blue have
    // dropped to 0.5 while red and alpha stay at 1.
    Frames(2);
    EXPECT_FLOAT_EQ(group->alpha, 0.5f);
    EXPECT_EQ(img->color(), (Color{1, 0.5f, 0.5f, 1}));
}

}  // namespace
