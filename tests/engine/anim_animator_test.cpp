/*
 * Drives an Animator through a small zombie state machine and checks the states it reports, the
 * events it fires and the lines it logs. SetUp puts an EventLog and an Animator on one object and
 * hands the animator the controller from ZombieController. The tests then set parameters, advance
 * time with Animator::Update or Engine::StepFrames, and read the outcome through State() and
 * log->calls. A parameter takes effect at a later update, while Play takes effect at once.
 * GoogleTest builds a new fixture for each test, so no test sees another's object or controller.
 * One further test covers the simpler Animation component, which plays clips by name.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"

using namespace eng;

namespace {

// Each call builds a new controller. Idle is declared first, which makes it the entry state: the
// animator starts there and returns there after being switched off and on.
std::shared_ptr<AnimatorController> ZombieController() {
    auto c = std::make_shared<AnimatorController>("Zombie");
    c->Bool("Move").Trigger("Attack").Trigger("Death").Float("AtkRandom").Int("Pachu");
    c->State("Idle", 1.0f, true).Event(0.5f, "Breathe", 7).Motion("idle");
    c->State("Walk", 2.0f, true).Motion("walk");
    c->State("Attack", 1.0f).Event(0.25f, "HitPlayerEvent", 1).Event(0.75f, "Swing").Motion("attack");
    c->State("Attack2", 0.5f);
    c->State("Emerge", 1.0f).Event(0.0f, "Dust");
    c->State("Die", 1.0f).Motion("die");
    c->Transition("Idle", "Walk").When("Move");
    c->Transition("Walk", "Idle").When("Move", ConditionMode::IfNot);
    // Both conditions must hold. With AtkRandom at 0.9 this transition is taken; at 0 the second
    // condition fails and the plain Attack below is tried with the same trigger. It has to stay
    // above that one, since the first match wins and Attack would otherwise be taken for any
    // AtkRandom.
    c->Transition("Walk", "Attack2").When("Attack").When("AtkRandom", ConditionMode::Greater, 0.5f);
    c->Transition("Walk", "Attack").When("Attack");
    c->Transition("Attack", "Idle").ExitTime(1.0f);
    // The duration makes this a cross-fade that spans updates. The transitions without a duration
    // switch state within one update.
    c->Transition("Attack2", "Walk").ExitTime(1.0f).Duration(0.25f);
    c->Transition("Idle", "Emerge").When("Pachu", ConditionMode::Equals, 1);
    c->AnyState("Die").When("Death");
    return c;
}

struct EventLog : Component {
    std::vector<std::string> calls;
    // The handlers are registered with this component as their owner and write into its calls
    // through this, so none of them may run once the component is destroyed.
    void Awake() override {
        for (const char* n : {"Breathe", "HitPlayerEvent", "Swing", "Dust"})
            AnimationEvents::Register(this, n, [this](const AnimationEvent& e) {
                calls.push_back(e.functionName + "(" + std::to_string(e.intParameter) + ")");
            });
    }
};

struct EnterCounter : StateBehaviour {
    std::vector<std::string> entered;
    void OnStateEnter(Animator& a, const AnimatorStateInfo& info) override {
        entered.push_back(a.gameObject()->name() + ":" + info.name);
    }
};

struct AnimatorTest : ::testing::Test {
    Engine engine;
    GameObject* go = nullptr;
    Animator* anim = nullptr;
    EventLog* log = nullptr;
    void SetUp() override {
        go = GameObject::Create("Zombie01");
        log = go->AddComponent<EventLog>();
        anim = go->AddComponent<Animator>();
        anim->set_runtimeAnimatorController(ZombieController());
    }
    // Gives the name of the current state on layer 0, or an empty string while the animator is
    // switched off.
    std::string State() const { return anim->GetCurrentAnimatorStateInfo(0).name; }
};
}  // namespace

TEST_F(AnimatorTest, WalksThroughStatesOnParametersAndExitTime) {
    struct Step {
        const char* action;  // what the game does before the update
        float dt;
        const char* state;  // the state reported after it
    };
    // One update takes at most one transition. Attack is entered at time 0, stands at 0.5 after
    // the next row and at 1.1 after the one with 0.6, which passes its exit time and leads to
    // Idle. Move is still set by then, yet Walk comes with the following row, not in the same
    // update. The last row shows that Die, which has no way out, holds far beyond its length of 1
    // s.
    const Step steps[] = {
        {"", 0.0f, "Idle"},     {"", 0.4f, "Idle"},
        {"Move", 0.1f, "Walk"}, {"Attack", 0.1f, "Attack"},  // AtkRandom is 0: the plain attack
        {"", 0.5f, "Attack"},   {"", 0.6f, "Idle"},          // exit time 1 reached
        {"", 0.1f, "Walk"},                                  // Move is still on
        {"Stop", 0.1f, "Idle"}, {"Death", 0.1f, "Die"},      // from any state
        {"", 5.0f, "Die"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(std::string(s.action) + " -> " + s.state);
        std::string a = s.action;
        if (a == "Move") anim->SetBool("Move", true);
        if (a == "Stop") anim->SetBool("Move", false);
        if (a == "Attack") anim->SetTrigger("Attack");
        if (a == "Death") anim->SetTrigger("Death");
        anim->Update(s.dt);
        EXPECT_EQ(State(), s.state);
    }
    // A state answers to its name with the layer in front, and the two hashes keep the short and
    // the full form apart.
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("Base Layer.Die"));
    EXPECT_EQ(anim->GetCurrentAnimatorStateInfo(0).shortNameHash, StringToHash("Die"));
    EXPECT_EQ(anim->GetCurrentAnimatorStateInfo(0).fullPathHash, StringToHash("Base Layer.Die"));
    EXPECT_NE(StringToHash("Die"), StringToHash("Idle"));
    EXPECT_EQ(anim->currentMotion(), "die");
}

TEST_F(AnimatorTest, StateInfoHashesFollowTheStateNowShown) {
    // Each state is read by its place in the controller: a new controller whose first
    // state has another name must report that name's hashes, not the old one's.
    anim->Update(0);
    EXPECT_EQ(anim->GetCurrentAnimatorStateInfo(0).shortNameHash, StringToHash("Idle"));
    auto other = std::make_shared<AnimatorController>("Crawler");
    other->Bool("Move");
    other->State("Crawl", 1.0f, true);
    // The new controller's first state takes the same place in the list that Idle had, so a hash
    // remembered by place alone would still be Idle's here.
    anim->set_runtimeAnimatorController(other);
    anim->Update(0);
    const AnimatorStateInfo info = anim->GetCurrentAnimatorStateInfo(0);
    EXPECT_EQ(info.name, "Crawl");
    EXPECT_EQ(info.shortNameHash, StringToHash("Crawl"));
    EXPECT_EQ(info.fullPathHash, StringToHash("Base Layer.Crawl"));
    EXPECT_TRUE(info.IsName("Base Layer.Crawl"));
}

TEST_F(AnimatorTest, TriggersWaitUntilATransitionConsumesThem) {
    anim->Update(0);
    anim->SetTrigger("Attack");  // Idle has no attack transition: the trigger waits
    anim->Update(0.1f);
    EXPECT_EQ(State(), "Idle");
    // A trigger that is still waiting reads as true through GetBool, and as false once a
    // transition has used it up.
    EXPECT_TRUE(anim->GetBool("Attack"));
    anim->SetFloat("AtkRandom", 0.9f);
    anim->SetBool("Move", true);
    // The waiting trigger already satisfies Walk's transitions, but this update stops at Walk. The
    // attack starts with the next one.
    anim->Update(0.1f);
    EXPECT_EQ(State(), "Walk");
    anim->Update(0.1f);
    EXPECT_EQ(State(), "Attack2");  // first matching transition in order wins
    EXPECT_FALSE(anim->GetBool("Attack"));

    // During a cross-fade the query still names the source state.
    anim->Update(0.5f);
    EXPECT_TRUE(anim->IsInTransition(0));
    EXPECT_EQ(State(), "Attack2");
    EXPECT_EQ(anim->GetNextAnimatorStateInfo(0).name, "Walk");
    anim->Update(0.3f);
    EXPECT_FALSE(anim->IsInTransition(0));
    EXPECT_EQ(State(), "Walk");

    // A trigger taken back before the next update must leave no trace, even though Walk has a
    // transition waiting for it.
    anim->SetTrigger("Attack");
    anim->ResetTrigger("Attack");
    anim->Update(0.1f);
    EXPECT_EQ(State(), "Walk");
}

TEST_F(AnimatorTest, EventsFireOnceAtTheirTimesAndInOrder) {
    anim->SetBool("Move", true);
    anim->Update(0);
    anim->Update(0.1f);  // Walk
    anim->SetTrigger("Attack");
    anim->Update(0.01f);  // Attack, at time 0
    ASSERT_EQ(State(), "Attack");
    std::vector<std::string> seen;
    std::vector<float> times;
    // Nine steps of 0.1 s end at 0.9, short of the exit at 1. The event at 0.25 is crossed by the
    // step from 0.2 to 0.3 and the one at 0.75 by the step from 0.7 to 0.8, which is why the times
    // noted below are 0.3 and 0.8.
    for (int i = 0; i < 9; ++i) {
        anim->Update(0.1f);
        // Copies just the calls added by the last update, pairing each with the time the state had
        // reached when it arrived.
        for (size_t k = seen.size(); k < log->calls.size(); ++k) {
            seen.push_back(log->calls[k]);
            times.push_back(anim->GetCurrentAnimatorStateInfo(0).normalizedTime);
        }
    }
    ASSERT_EQ(seen, (std::vector<std::string>{"HitPlayerEvent(1)", "Swing(0)"}));
    EXPECT_NEAR(times[0], 0.3f, 1e-4f);
    EXPECT_NEAR(times[1], 0.8f, 1e-4f);

    // A single long frame crosses both in time order.
    log->calls.clear();
    // Play starts Attack again from 0 although it is already the current state, so both events are
    // due once more.
    anim->Play("Attack");
    anim->Update(0.9f);
    EXPECT_EQ(log->calls, (std::vector<std::string>{"HitPlayerEvent(1)", "Swing(0)"}));
}

TEST_F(AnimatorTest, LoopingStatesFireEveryLoopAndNormalisedTimeKeepsGrowing) {
    anim->Update(0);
    for (int i = 0; i < 10; ++i) anim->Update(0.3f);  // 3 s of a 1 s loop
    // Breathe sits at 0.5 of a one-second loop, so reaching 3.0 crosses it at 0.5, 1.5 and 2.5.
    EXPECT_EQ(log->calls, (std::vector<std::string>(3, "Breathe(7)")));
    EXPECT_NEAR(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 3.0f, 1e-4f);
    log->calls.clear();
    anim->Update(2.0f);  // crosses 3.5 and 4.5 in one frame
    EXPECT_EQ(log->calls.size(), 2u);
    // The phase is the position within the current loop: a normalised time of 5.0 gives 0.
    EXPECT_NEAR(anim->motionPhase(), 0.0f, 1e-3f);
}

TEST_F(AnimatorTest, EventAtTheStartFiresOnEnteringTheState) {
    anim->Update(0);
    anim->SetInteger("Pachu", 1);
    anim->Update(0.1f);
    ASSERT_EQ(State(), "Emerge");
    // A transition enters the state at the end of its update, so an event at time 0 is not yet
    // delivered here. It comes with the next update.
    EXPECT_TRUE(log->calls.empty());
    anim->Update(0.1f);
    EXPECT_EQ(log->calls, (std::vector<std::string>{"Dust(0)"}));
    anim->Play("Emerge");
    // After Play, an update of zero length is enough to deliver the event at time 0. The half
    // second that follows must not deliver it again.
    anim->Update(0);
    EXPECT_EQ(log->calls, (std::vector<std::string>{"Dust(0)", "Dust(0)"}));
    anim->Update(0.5f);
    EXPECT_EQ(log->calls.size(), 2u);
}

TEST_F(AnimatorTest, NothingAdvancesAtTimeScaleZeroAndFramesUseScaledTime) {
    anim->Play("Idle");
    engine.StepFrames(1);
    float t0 = anim->GetCurrentAnimatorStateInfo(0).normalizedTime;
    engine.StepFrames(30);  // half a second: the 0.5 event fires once
    float t1 = anim->GetCurrentAnimatorStateInfo(0).normalizedTime;
    EXPECT_NEAR(t1 - t0, 0.5f, 1e-3f);
    EXPECT_EQ(log->calls.size(), 1u);

    Time::set_timeScale(0);
    engine.StepFrames(120);
    // Exact equality is intended: with the clock stopped, time must not creep at all over 120
    // frames.
    EXPECT_EQ(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, t1);
    EXPECT_EQ(log->calls.size(), 1u);
    // Setting a parameter is allowed while time stands still, but no transition may follow from
    // it. The value is kept, and Walk is reached within two frames once the scale is 2.
    anim->SetBool("Move", true);
    engine.StepFrames(5);
    EXPECT_EQ(State(), "Idle");

    Time::set_timeScale(2);
    engine.StepFrames(2);
    EXPECT_EQ(State(), "Walk");
}

TEST_F(AnimatorTest, PlayJumpsAtOnceAndCancelsTransitions) {
    LogCapture capture;
    anim->Update(0);
    anim->SetFloat("AtkRandom", 1);
    anim->SetBool("Move", true);
    anim->Update(0.1f);
    anim->SetTrigger("Attack");
    anim->Update(0.1f);
    // Attack2 lasts 0.5 s, so this update brings it to its exit time and opens the cross-fade to
    // Walk that Play has to cancel.
    anim->Update(0.5f);
    ASSERT_TRUE(anim->IsInTransition(0));
    anim->Play("Die");
    EXPECT_FALSE(anim->IsInTransition(0));
    EXPECT_EQ(State(), "Die");
    EXPECT_EQ(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
    EXPECT_FLOAT_EQ(anim->GetCurrentAnimatorStateInfo(0).length, 1.0f);

    // An unknown name leaves the current state alone, and asking twice logs one line.
    anim->Play("NoSuchState");
    anim->Play("NoSuchState");
    EXPECT_EQ(State(), "Die");
    EXPECT_EQ(capture.Count("NoSuchState"), 1u);
}

TEST_F(AnimatorTest, SwitchedOffAnimatorsStopAndRestartAtTheEntryState) {
    anim->SetBool("Move", true);
    engine.StepFrames(3);
    ASSERT_EQ(State(), "Walk");
    anim->set_enabled(false);
    EXPECT_EQ(State(), "");
    // Update does nothing on a disabled animator. Enabling it again starts over at Idle and clears
    // the parameters, so Move has to be set anew below.
    anim->Update(1.0f);
    anim->set_enabled(true);
    engine.StepFrames(1);
    EXPECT_EQ(State(), "Idle");
    EXPECT_FALSE(anim->GetBool("Move"));

    anim->SetBool("Move", true);
    engine.StepFrames(2);
    ASSERT_EQ(State(), "Walk");
    go->SetActive(false);
    EXPECT_FALSE(anim->GetCurrentAnimatorStateInfo(0).IsName("Walk"));
    // Sixty frames are a second, enough for an Idle state that had restarted to reach Breathe at
    // 0.5. The empty log shows that this did not happen while the object was inactive.
    engine.StepFrames(60);
    EXPECT_TRUE(log->calls.empty());
    go->SetActive(true);
    engine.StepFrames(1);
    EXPECT_EQ(State(), "Idle");
}

TEST_F(AnimatorTest, ControllersLoadByNameSwapAtRunTimeAndShareSafely) {
    AnimatorController::Register("WalkController", [] {
        auto c = std::make_shared<AnimatorController>("WalkController");
        c->Float("Random");
        c->State("Land", 0.5f);
        c->State("Walk", 1.0f, true);
        c->Transition("Land", "Walk").ExitTime(1);
        return c;
    });
    // The controller is found by the last part of the path, the name it was registered under.
    auto walk = Resources::Load<AnimatorController>("AniController/WalkController");
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(Resources::Load<AnimatorController>("AniController/Missing"), nullptr);

    anim->SetBool("Move", true);
    anim->Update(0.1f);
    anim->set_runtimeAnimatorController(walk);
    anim->Update(0);
    EXPECT_EQ(State(), "Land");
    EXPECT_FALSE(anim->HasParameter("Move"));

    // Both animators use the same controller object but keep their own position in it: 0.6 s takes
    // the first past the 0.5 s of Land, while 0.1 s leaves the second inside it.
    auto* other = GameObject::Create("Parachute")->AddComponent<Animator>();
    other->set_runtimeAnimatorController(walk);
    anim->Update(0.6f);
    other->Update(0.1f);
    EXPECT_EQ(State(), "Walk");
    EXPECT_EQ(other->GetCurrentAnimatorStateInfo(0).name, "Land");
}

TEST_F(AnimatorTest, StateBehavioursAndUnknownEventsAreHandledSafely) {
    auto counter = std::make_shared<EnterCounter>();
    auto c = std::make_shared<AnimatorController>("Fx");
    c->State("Idle", 1, true);
    c->State("Boom", 1).Behaviour(counter).Event(0.5f, "NobodyListens");
    c->Transition("Idle", "Boom").ExitTime(0.5f);
    anim->set_runtimeAnimatorController(c);
    LogCapture capture;
    anim->Update(0.6f);
    EXPECT_EQ(counter->entered, (std::vector<std::string>{"Zombie01:Boom"}));
    anim->Update(0.6f);
    // Playing the state it is already in counts as entering it, so the counter reaches 2. The
    // event without a receiver is crossed a second time and is still logged once.
    anim->Play("Boom");
    anim->Update(0.6f);
    EXPECT_EQ(capture.Count("NobodyListens"), 1u);
    EXPECT_EQ(counter->entered.size(), 2u);

    // A receiver destroyed mid-game is never called again.
    Object::Destroy(log);
    // The frame lets the destruction take effect. The fixture's log pointer must not be used from
    // here on.
    engine.StepFrames(1);
    anim->set_runtimeAnimatorController(ZombieController());
    anim->Update(0);
    anim->Update(0.6f);  // "Breathe" has no receiver left: logged, no crash
    EXPECT_TRUE(capture.Contains("Breathe"));
}

TEST(LegacyAnimation, ClipsPlayByNameAndStopAtTheirEnd) {
    Engine engine;
    auto* gun = GameObject::Create("DebugGun")->AddComponent<Animation>();
    gun->AddClip("reload", 0.5f);
    gun->AddClip("fire", 0.1f);
    LogCapture log;
    EXPECT_FALSE(gun->Play("jump"));
    EXPECT_TRUE(log.Contains("jump"));
    ASSERT_TRUE(gun->Play("reload"));
    // Twelve frames are 0.2 s of the 0.5 s clip; the twenty after them bring it to about 0.53 s,
    // past its end.
    engine.StepFrames(12);
    EXPECT_TRUE(gun->IsPlaying("reload"));
    engine.StepFrames(20);
    EXPECT_FALSE(gun->isPlaying());
    gun->Play("fire");
    // The clip lasts 0.1 s and would end within these 30 frames if it ran on unscaled time.
    Time::set_timeScale(0);
    engine.StepFrames(30);
    EXPECT_TRUE(gun->IsPlaying("fire"));
}

#ifdef FEN_DEBUG_FEATURES
TEST_F(AnimatorTest, AskingForAStateTheControllerLacksIsLoggedOnce) {
    anim->Update(0);
    LogCapture capture;
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(anim->GetCurrentAnimatorStateInfo(0).IsName("Reload"));
    EXPECT_EQ(capture.Count("\"Reload\""), 1u);
    // Walk exists in the controller but is not current, so the answer is false without a new log
    // line.
    EXPECT_FALSE(anim->GetCurrentAnimatorStateInfo(0).IsName("Walk"));
    EXPECT_EQ(capture.Lines().size(), 1u);
}
#endif

// Receivers come and go in waves (pooled enemies): the registry drops the gone ones
// now and then, and never a live one.
TEST_F(AnimatorTest, EventsReachLiveReceiversWhileManyComeAndGo) {
    auto c = std::make_shared<AnimatorController>("Blink");
    c->State("Idle", 1.0f, true).Event(0.5f, "Breathe", 3);
    std::vector<GameObject*> previous;
    for (int wave = 0; wave < 6; ++wave) {
        for (GameObject* g : previous) Object::Destroy(g);
        // Completes the destruction before the next wave registers its receivers. It also moves
        // the fixture's own animator on by a frame, about 0.1 s over the six waves, so the 0.6 s
        // after the loop takes it to 0.7 and across Breathe once.
        engine.StepFrames(1);
        std::vector<GameObject*> current;
        for (int i = 0; i < 50; ++i) {
            GameObject* g = GameObject::Create("Enemy");
            g->AddComponent<EventLog>();
            g->AddComponent<Animator>()->set_runtimeAnimatorController(c);
            current.push_back(g);
        }
        for (GameObject* g : current) g->GetComponent<Animator>()->Update(0.6f);
        // All fifty share one controller and one event name. Exactly one call each means that an
        // event reaches the receiver on its own object and no other.
        for (GameObject* g : current)
            ASSERT_EQ(g->GetComponent<EventLog>()->calls, (std::vector<std::string>{"Breathe(3)"})) << wave;
        previous = current;
    }
    anim->Update(0.6f);  // the first receiver, alive all along
    EXPECT_EQ(log->calls, (std::vector<std::string>{"Breathe(7)"}));
}
