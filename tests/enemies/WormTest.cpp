// The worm boss: it emerges at the level driver's points, burrows on its first hit and on
// each lower quarter of its health, attacks every 4 s with a blow in close combat or a
// thrown ball from further out, flinches between attacks, and books its death once.
#include <memory>

#include "battle/SpawnManager.h"
#include "battle/SplashDamage.h"
#include "enemies/Cylinder_Boss.h"
#include "enemies/InitDragonFire.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Widgets.h"
#include "foundation/ObjectPool.h"
#include "tests/enemies/BigEnemyFixture.h"

namespace enemies_test {
namespace {

using State = ZombieBase::ZombieState;

// The clip lasts one second and then passes into Done, so its end shows as a change of state name
// and not as a stopped animator.
std::shared_ptr<eng::AnimatorController> OneShot(const std::string& state) {
    auto c = std::make_shared<eng::AnimatorController>(state);
    c->State(state, 1);
    c->State("Done", 1, true);
    c->Transition(state, "Done").ExitTime(1);
    return c;
}

// Both kinds of attack share the one Attack clip, so its three events come up in close combat and
// from afar alike; the tests for the two distances check that just the fitting ones take effect.
// AttackType drives no transition here and is there to be read back.
std::shared_ptr<eng::AnimatorController> FightClips() {
    auto c = std::make_shared<eng::AnimatorController>("Fight");
    for (const char* t : {"Attack", "Hurt", "Death"}) c->Trigger(t);
    c->Float("AttackType");
    c->State("Idle", 1, true);
    c->State("Attack", 1)
        .Event(0.5f, "CylinderHitPlayerShakeCameraEvent", 1)
        .Event(0.3f, "InitCylinderFire", 2)
        .Event(0.6f, "StartAttack", 2);
    c->State("Hurt", 0.5f);
    c->State("Death", 1);
    c->SetEntry("Idle");
    // Death, Attack and Hurt are entered from whichever state is playing, so a trigger cuts the
    // running clip short. Attack and Hurt return to Idle at their end; Death has no way out and
    // stays current for a test to read.
    c->AnyState("Death").When("Death");
    c->AnyState("Attack").When("Attack");
    c->AnyState("Hurt").When("Hurt");
    c->Transition("Attack", "Idle").ExitTime(1);
    c->Transition("Hurt", "Idle").ExitTime(1);
    return c;
}

class Worm : public BigEnemyTest {
protected:
    void SetUp() override {
        BigEnemyTest::SetUp();
        driver = GameObject::Create("SpawnManager")->AddComponent<SpawnManager>();
        // Disabled, the driver serves as the holder of CylinderWay and runs no level of its own
        // during a test.
        driver->set_enabled(false);
        GameObject* way = GameObject::Create("CylinderWay");
        for (int i = 0; i < 4; ++i) GameObject::Create("P", way)->transform()->set_position(hole(i));
        driver->CylinderWay = way;
        // The ball comes with its missile switched off. That is how a test tells a ball that is
        // merely prepared from one in flight: MyMissile is enabled at the launch.
        eng::Resources::RegisterTemplate("Prefabs/CylinderPrison", [](GameObject* p) {
            GameObject* ball = GameObject::Create("CylinderPrison", p);
            ball->AddComponent<MyMissile>()->set_enabled(false);
            return ball;
        });
    }
    // Each point lies 3 to the right of the one before and 6 further out: point 0 is at (-4.5, 0,
    // 12), point 3 at (4.5, 0, 30). Point 0 is the nearest and the one that means close combat.
    static eng::Vec3 hole(int i) { return {i * 3.0f - 4.5f, 0, 12.0f + i * 6}; }

    GameObject* Group(GameObject* root, const char* name, std::shared_ptr<eng::AnimatorController> c) {
        GameObject* g = GameObject::Create(name, root);
        g->AddComponent<eng::Animator>()->set_runtimeAnimatorController(std::move(c));
        return g;
    }
    // A worm that emerges at the point the random source draws first after `seed`.
    Cylinder_Boss* MakeWorm(uint64_t seed = 1) {
        // Seeded before the worm exists, because SeedFor counts on the worm's choice of a point
        // being the first draw after the seed. Another draw in between would shift the point and
        // with it the kind of attack.
        eng::Random::Seed(seed);
        GameObject* root = GameObject::Create("地龙");
        root->AddComponent<eng::BoxCollider>();
        auto* worm = root->AddComponent<Cylinder_Boss>();
        worm->Group_Out = Group(root, "Group_Out", OneShot("Out"));
        worm->Group_Back = Group(root, "Group_Back", OneShot("Back"));
        GameObject* fight = Group(root, "Group_Fight", FightClips());
        worm->Group_Fight = fight;
        GameObject* muzzle = GameObject::Create("Muzzle", fight);
        muzzle->transform()->set_localPosition({0, 5, 0});
        fire = fight->AddComponent<InitDragonFire>();
        fire->DragonFire = muzzle;
        fight->AddComponent<CylinderBlowEvent>();
        GameObject::Create("AimArea", root);
        GameObject* canvas = GameObject::Create("Canvas", root);
        GameObject* info = GameObject::Create("ZombieInfo", canvas);
        GameObject::Create("Slider", GameObject::Create("background", info))->AddComponent<eng::Slider>();
        worm->PrefabName = "地龙";
        worm->isBoss = true;
        worm->Info.m_level = 1;
        worm->Info.m_type = "A";
        // Starts the count at 0, so a test can expect exactly 1 after the death.
        Save().SetBookKillCount("地龙", 0);
        // The stats are taken from the tables in this frame, so level, type and isBoss have to be
        // set above it.
        engine.StepFrames(1);
        return worm;
    }
    // Emerged and fighting.
    Cylinder_Boss* FightingWorm(uint64_t seed = 1) {
        auto* w = MakeWorm(seed);
        // The Out clip lasts 1 s, so the worm has been fighting for about 0.1 s when this returns;
        // the timed tests count from there.
        Run(1.1);
        EXPECT_EQ(w->state, State::Enter);
        return w;
    }
    // A seed whose first emergence is at point 0 (close combat) or elsewhere.
    uint64_t SeedFor(bool closeCombat) {
        // Draws from Range(0, 4) as the worm does for its point and looks for a seed where 0 comes
        // up, or does not. If none of the 199 seeds fitted, 1 would come back, and the callers'
        // own check of is_combat would report it.
        for (uint64_t s = 1; s < 200; ++s) {
            eng::Random::Seed(s);
            if ((eng::Random::Range(0, 4) == 0) == closeCombat) return s;
        }
        return 1;
    }
    bool BoxOn(Cylinder_Boss* w) { return w->gameObject()->GetComponent<eng::BoxCollider>()->enabled(); }

    SpawnManager* driver = nullptr;
    // Set by MakeWorm, so it belongs to the worm made last and is null before that.
    InitDragonFire* fire = nullptr;
};

TEST_F(Worm, EmergesAtADrawnPointOfTheWayAndFightsOnceItsOutClipIsOver) {
    auto* w = MakeWorm();
    EXPECT_FLOAT_EQ(w->Info.m_hp, bossHp);
    EXPECT_EQ(w->state, State::Spawn);
    engine.StepFrames(2);
    EXPECT_TRUE(w->Group_Out->activeSelf());
    EXPECT_FALSE(w->Group_Fight->activeSelf());
    EXPECT_FALSE(BoxOn(w)) << "no hits while emerging";
    EXPECT_TRUE(eng::math::Approximately(w->transform()->position(), hole(w->out_pos_id)));
    EXPECT_EQ(w->is_combat, w->out_pos_id == 0);
    Run(1.1);
    EXPECT_EQ(w->state, State::Enter);
    EXPECT_FALSE(w->Group_Out->activeSelf());
    EXPECT_TRUE(w->Group_Fight->activeSelf());
    EXPECT_TRUE(BoxOn(w));
}

// With 300 health the quarter lines are 225, 150 and 75. Hits of 10 get below them at the 8th,
// 16th and 23rd hit (220, 140 and 70); the very first hit makes the fourth burrow.
TEST_F(Worm, BurrowsOnItsFirstHitAndOnEachLowerQuarterAtMostFourTimes) {
    auto* w = FightingWorm();
    int burrows = 0;
    for (int i = 0; i < 29; ++i) {  // 29 hits of 10 from 300 leave 10
        // Each hit lands while it fights, whatever it was doing in between.
        for (int f = 0; f < 600 && w->state != State::Enter && w->state != State::Hurt; ++f)
            engine.StepFrames(1);
        // Going down, resting and coming up again take about three seconds, well inside the 600
        // frames allowed above. The state is read before the blow so that just a change into Back
        // is counted.
        const State before = w->state;
        w->Hit(10, false);
        if (w->state == State::Back && before != State::Back) ++burrows;
        engine.StepFrames(1);
    }
    EXPECT_EQ(burrows, 4) << "the first hit, then below 3/4, 1/2 and 1/4";
    EXPECT_FLOAT_EQ(w->Info.m_hp, 10);
}

TEST_F(Worm, HitsWhileEmergingOrBurrowingNeitherBurrowNorFlinch) {
    auto* w = MakeWorm();
    w->Hit(100, false);  // emerging, across the 3/4 line
    EXPECT_EQ(w->state, State::Spawn);
    Run(1.1);
    ASSERT_EQ(w->state, State::Enter);
    // With an attack under way the worm would not flinch, and an emptied timer keeps the next
    // attack 4 s away from the hits that follow.
    w->atktime = 0;    // between attacks
    w->Hit(1, false);  // the first hit while fighting: from 200 to 199 stays in its quarter
    EXPECT_EQ(w->state, State::Hurt) << "the boundary crossed while emerging is not remembered";
    // Outlasts the 0.5 s Hurt clip, so the next hit finds the worm fighting again.
    Run(0.6);
    w->Hit(60, false);  // 199 -> 139: below one half
    ASSERT_EQ(w->state, State::Back);
    engine.StepFrames(2);
    w->Hit(80, false);  // burrowing, across the 1/4 line
    EXPECT_EQ(w->state, State::Back);
    EXPECT_FLOAT_EQ(w->Info.m_hp, 59);
}

TEST_F(Worm, BurrowsThenRestsASecondThenEmergesAgainAtANewDraw) {
    auto* w = FightingWorm();
    w->Hit(1, false);
    ASSERT_EQ(w->state, State::Back);
    engine.StepFrames(2);
    EXPECT_TRUE(w->Group_Back->activeSelf());
    EXPECT_FALSE(w->Group_Fight->activeSelf());
    EXPECT_FALSE(BoxOn(w));
    // The way back up has three parts of about a second: the Back clip, the rest in Idle and the
    // Out clip. Each wait ends a little after one part is over, so small frame errors do not
    // matter.
    Run(1.1);
    EXPECT_EQ(w->state, State::Idle);
    EXPECT_FALSE(w->Group_Back->activeSelf());
    EXPECT_TRUE(w->EnemyCanvas->activeSelf()) << "the canvas stays while underground";
    Run(1);
    EXPECT_EQ(w->state, State::Spawn);
    engine.StepFrames(2);
    EXPECT_TRUE(w->Group_Out->activeSelf());
    Run(1.1);
    EXPECT_EQ(w->state, State::Enter);
}

TEST_F(Worm, InCloseCombatItStrikesEveryFourSecondsOfLoopTime) {
    auto* w = FightingWorm(SeedFor(true));
    ASSERT_TRUE(w->is_combat);
    // The timer starts at the sheet's span (2 s): the first attack 2 s after emerging.
    Run(1.8);
    EXPECT_FLOAT_EQ(PlayerHp(), 100);
    // The worm has fought for about 1.9 s by now. This takes it to 2.8, past the start of the
    // attack at 2 and the blow event half a second into the clip.
    Run(0.9);
    EXPECT_FLOAT_EQ(w->Ani->GetFloat("AttackType"), 0);
    EXPECT_FLOAT_EQ(PlayerHp(), 100 - bossAtk) << "the blow";
    EXPECT_EQ(Flashes(), 1);
    EXPECT_TRUE(GameObject::FindObjectsOfType<MyMissile>().empty()) << "no ball in close combat";
    // The clip lasts 1 s and does not count: the next blow 5 s after the first.
    Run(4.2);
    EXPECT_FLOAT_EQ(PlayerHp(), 100 - bossAtk);
    // The second attack starts at about 7 s of fighting (2, then the 1 s clip, then 4) and strikes
    // at 7.5. The wait above ended near 7.0; this one ends near 7.9.
    Run(0.9);
    EXPECT_FLOAT_EQ(PlayerHp(), 100 - 2 * bossAtk);
}

TEST_F(Worm, FromFurtherOutItThrowsABallThatHurtsWhereItLands) {
    auto* w = FightingWorm(SeedFor(false));
    ASSERT_FALSE(w->is_combat);
    Run(2.4);  // the attack starts 2 s in, the ball is prepared 0.3 s into its clip
    ASSERT_TRUE(fire->prisonBall);
    EXPECT_EQ(fire->prisonBall->name(), "CylinderPrison");
    // Passes both the blow event at 0.5 s of the clip and the launch at 0.6, so the missing blow
    // and the flying ball can be checked together.
    Run(0.5);  // launched
    EXPECT_FALSE(fire->isReadyToFire);
    EXPECT_TRUE(fire->prisonBall->GetComponent<MyMissile>()->enabled());
    EXPECT_FLOAT_EQ(PlayerHp(), 100) << "no blow from afar";
    // Gives the first ball time to land but ends near 7.5 s of fighting, before a second ball
    // could be launched at about 7.6, so the damage is that of one ball.
    Run(4.5);
    EXPECT_FLOAT_EQ(PlayerHp(), 100 - bossAtk) << "the ball landed";
}

TEST_F(Worm, KilledBySplashDuringAHurtReactionItIsBookedOnceAndItsBallGoesBack) {
    auto* w = FightingWorm(SeedFor(false));
    w->Hit(1, false);  // burrows
    Run(3.2);          // back up and fighting again
    ASSERT_EQ(w->state, State::Enter);
    w->is_combat = false;  // wherever it came up, it throws
    // The next attack prepares a ball; it is not launched yet.
    for (int f = 0; f < 600 && !fire->isReadyToFire; ++f) engine.StepFrames(1);
    ASSERT_TRUE(fire->isReadyToFire);
    // A handle of the test's own, to follow the ball after the worm has let go of it: still valid
    // but inactive means pooled, not destroyed.
    eng::Handle<GameObject> ball = fire->prisonBall;
    // The ball is prepared 0.3 s into the attack, when the worm would not flinch, so the attack is
    // ended by hand. The hit then takes 299 to 298, which crosses no quarter line, and brings on
    // Hurt instead of a burrow.
    w->is_attack = false;
    w->atktime = 0;
    w->Hit(1, false);
    ASSERT_EQ(w->state, State::Hurt);
    w->Info.m_hp = 0;  // a blast writes the health directly
    // Outlasts the Hurt clip, so the end of the reaction falls after the death; it must neither
    // send the worm back to fighting nor book the death again.
    Run(1);
    EXPECT_EQ(w->state, State::Die);
    EXPECT_EQ(Save().KillZombieNum, 1);
    EXPECT_EQ(Save().GetBookKillCount("地龙"), 1) << "booked once";
    ASSERT_TRUE(ball);
    EXPECT_FALSE(ball->activeSelf()) << "the prepared ball went back to the pool";
    EXPECT_TRUE(w->Group_Fight->activeSelf());
    // The handle turns false once the object is destroyed, so it can be asked when w may no longer
    // be used.
    eng::Handle<GameObject> root(w->gameObject());
    Run(1.2);
    EXPECT_FALSE(root);
}

TEST_F(Worm, KilledUndergroundItDiesInItsFightingPose) {
    auto* w = FightingWorm();
    w->Hit(1, false);
    // One second for the Back clip and about half of the second of rest, so the blow meets the
    // worm underground in Idle.
    Run(1.5);
    ASSERT_EQ(w->state, State::Idle);
    w->Hit(bossHp, false);
    engine.StepFrames(2);
    EXPECT_EQ(w->state, State::Die);
    EXPECT_TRUE(w->Group_Fight->activeSelf());
    EXPECT_FALSE(w->Group_Back->activeSelf());
    EXPECT_EQ(w->Ani->GetCurrentAnimatorStateInfo(0).name, "Death");
}

TEST_F(Worm, InTheBookItShowsItsFightingGroupAndAttacksOnATap) {
    // Has to be set before MakeWorm, which already runs the worm's first frame.
    gm->isBook = true;
    auto* w = MakeWorm();
    EXPECT_FLOAT_EQ(w->transform()->localScale().x, 0.7f);
    EXPECT_TRUE(w->Group_Fight->activeSelf());
    EXPECT_FALSE(w->EnemyCanvas->activeSelf());
    w->ChangeAction();
    engine.StepFrames(1);
    EXPECT_EQ(w->Ani->GetCurrentAnimatorStateInfo(0).name, "Attack");
    // Runs past the clip's events at 0.3, 0.5 and 0.6 s; in the book neither a blow nor a ball may
    // come of them.
    Run(1.2);
    EXPECT_FLOAT_EQ(PlayerHp(), 100);
    EXPECT_FALSE(fire->prisonBall) << "no ball in the book";
}

}  // namespace
}  // namespace enemies_test
