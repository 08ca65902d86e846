// The boss family: the health segments that make a boss taunt (in single precision), the
// hurt reaction between blows, the walk to the stop distance and the attack loop, the
// death and its removal, the kinds' tuning, and the book poses.
#include <memory>

#include "battle/SpawnManager.h"
#include "enemies/BossKit.h"
#include "enemies/Boss_Base_Zombie.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene3d/Renderer.h"
#include "engine/ui/Widgets.h"
#include "tests/enemies/BigEnemyFixture.h"

namespace enemies_test {
namespace {

// The states the boss routines wait for, with short clips: a blow at the middle of a
// one-second swing.
std::shared_ptr<eng::AnimatorController> BossClips() {
    auto c = std::make_shared<eng::AnimatorController>("TestBoss");
    for (const char* t : {"Attack", "Hurt", "Provocative", "Death", "Idle"}) c->Trigger(t);
    c->Bool("Run");
    for (const char* f : {"AtkRandom", "RamdonSuffer", "RandomProvocative"}) c->Float(f);
    c->State("Idle", 1, true);
    c->State("Run", 1, true);
    c->State("Attack", 1).Event(0.5f, "NewHitPlayerEvent");
    c->State("Suffer", 0.5f);
    c->State("Provocative", 1);
    c->State("Death", 1);
    c->SetEntry("Idle");
    c->AnyState("Death").When("Death");
    c->AnyState("Attack").When("Attack");
    c->AnyState("Suffer").When("Hurt");
    c->AnyState("Provocative").When("Provocative");
    c->AnyState("Idle").When("Idle");
    c->Transition("Idle", "Run").When("Run");
    c->Transition("Run", "Idle").When("Run", eng::ConditionMode::IfNot);
    for (const char* s : {"Attack", "Suffer", "Provocative"}) c->Transition(s, "Idle").ExitTime(1);
    return c;
}

class BossFamily : public BigEnemyTest {
protected:
    template <class Kind = Boss_Base_Zombie>
    Kind* MakeBoss(float z) {
        GameObject* root = GameObject::Create("Butcher");
        root->transform()->set_position({0.5f, 0, z});  // off the axis: facing straight away gives no turn
        root->AddComponent<eng::BoxCollider>();
        root->AddComponent<eng::Rigidbody>()->set_isKinematic(true);
        root->AddComponent<eng::Animator>()->set_runtimeAnimatorController(BossClips());
        GameObject::Create("Body", root)->AddComponent<eng::MeshRenderer>();
        GameObject::Create("AimArea", root);
        GameObject* canvas = GameObject::Create("Canvas", root);
        GameObject* slider = GameObject::Create(
            "Slider", GameObject::Create("background", GameObject::Create("ZombieInfo", canvas)));
        slider->AddComponent<eng::Slider>();
        canvas->Find("ZombieInfo")->SetActive(false);
        auto* boss = root->AddComponent<Kind>();
        root->AddComponent<NewZombieAnimEvent>();
        boss->PrefabName = "Butcher";
        boss->isBoss = true;
        boss->Info.m_level = 1;
        boss->Info.m_type = "A";
        engine.StepFrames(1);
        return boss;
    }
    // A boss that has reached its stop distance and stands in its attack loop.
    Boss_Base_Zombie* StandingBoss() {
        auto* b = MakeBoss(5);
        Run(0.6);
        EXPECT_EQ(b->state, ZombieBase::ZombieState::Enter);
        return b;
    }
    bool Visible(Boss_Base_Zombie* b) {
        return b->gameObject()->Find("Body")->GetComponent<eng::MeshRenderer>()->enabled();
    }
};

using State = ZombieBase::ZombieState;

TEST(BossSegments, AnUnharmedBossIsInItsTopSegmentInSinglePrecision) {
    // Health values of the sheets and of multipliers: max / (max / 3) truncates to 3.
    for (float max : {435.6f, 579.8f, 701.5f, 933.7f, 1307.1f, 3 * 435.6f, 100000.7f, 0.3f})
        EXPECT_EQ(bosskit::SegmentIndex(max, max, 3), 3) << max;
    EXPECT_EQ(bosskit::SegmentIndex(1000, 1000, 4), 4) << "the worm's quarters";
}

TEST(BossSegments, HitsCrossABoundaryOnlyWhenTheyLeaveTheirSegment) {
    struct Case {
        float before, after;
        bool crosses;
    } cases[] = {
        {300, 299.9f, true},  // the first hit always taunts
        {299, 201, false},    // within the top third
        {201, 199, true},     // below two thirds
        {199, 99, true},      // over one boundary into the last third
        {250, 50, true},      // over two boundaries: still one taunt
        {99, 1, false},       // within the last third
    };
    for (const Case& c : cases)
        EXPECT_EQ(bosskit::CrossesSegment(c.before, c.after, 300, 3), c.crosses)
            << c.before << " -> " << c.after;
}

TEST_F(BossFamily, ShowsItselfHalfASecondAfterItsFirstFrameThenWalksToItsStopDistance) {
    auto* b = MakeBoss(20);
    EXPECT_FALSE(Visible(b)) << "created invisible";
    EXPECT_FLOAT_EQ(b->Info.m_hp, bossHp);
    EXPECT_FLOAT_EQ(b->Info.m_moveSpeed, 2) << "the boss's own speed, not the type's";
    Run(0.45);
    EXPECT_FALSE(Visible(b));
    Run(0.1);
    EXPECT_TRUE(Visible(b));
    EXPECT_EQ(b->state, State::Move);
    EXPECT_TRUE(b->Ani->GetBool("Run"));
    Run(3);
    const float z = b->transform()->position().z;
    EXPECT_LT(z, 20 - 5.5f) << "walked towards the camera at 2 m/s";
    Run(10);
    EXPECT_EQ(b->state, State::Enter);
    EXPECT_TRUE(b->is_can_attack);
    EXPECT_NEAR(b->transform()->position().z, 6, 0.1f) << "stopped 6 m from the camera";
    EXPECT_FALSE(b->Ani->GetBool("Run"));
}

TEST_F(BossFamily, StrikesAtOnceOnStoppingThenEveryAttackSpanOfLoopTime) {
    auto* b = MakeBoss(5);  // already inside its stop distance
    Run(0.5);
    // The timer starts full: the first swing starts the frame the boss stops, its blow
    // lands half a second later.
    Run(0.7);
    EXPECT_FLOAT_EQ(PlayerHp(), 100 - bossAtk);
    EXPECT_EQ(Flashes(), 1);
    // The swing lasts 1 s; the 2-s span counts only after it: the next blow ~3.5 s later.
    Run(2.6);
    EXPECT_FLOAT_EQ(PlayerHp(), 100 - bossAtk);
    Run(0.8);
    EXPECT_FLOAT_EQ(PlayerHp(), 100 - 2 * bossAtk);
    (void)b;
}

TEST_F(BossFamily, TheShieldStopsTheBlowAndItsFlash) {
    ui->isDefense = true;
    StandingBoss();
    Run(4);
    EXPECT_FLOAT_EQ(PlayerHp(), 100);
    EXPECT_EQ(Flashes(), 0);
}

TEST_F(BossFamily, TauntsOnItsFirstHitAndOnEachLowerThirdAtMostThreeTimes) {
    auto* b = StandingBoss();
    Run(2);  // past the first swing
    int taunts = 0;
    for (int i = 0; i < 29; ++i) {  // 29 hits of 10 from 300: the last leaves 10
        State before = b->state;
        b->Hit(10, false);
        if (b->state == State::Provocative && before != State::Provocative) ++taunts;
        Run(0.3);
    }
    EXPECT_EQ(taunts, 3);
    EXPECT_FLOAT_EQ(b->Info.m_hp, 10);
}

TEST_F(BossFamily, AHeadShotCountsTrebleInTheHealthAndTheBoundaryTest) {
    auto* b = StandingBoss();
    b->Hit(1, false);  // the first taunt
    Run(1.5);
    ASSERT_EQ(b->state, State::Enter);
    b->Info.m_hp = 205;
    b->Hit(2, true);  // 6 from 205: below two thirds
    EXPECT_FLOAT_EQ(b->Info.m_hp, 199);
    EXPECT_EQ(b->state, State::Provocative);
}

TEST_F(BossFamily, FlinchesBetweenBlowsButNotDuringASwingOrWithTheTimerPastItsSpan) {
    auto* b = StandingBoss();
    b->Hit(1, false);  // the first hit taunts
    Run(1.5);
    ASSERT_EQ(b->state, State::Enter);
    // Between blows, within a segment: a hurt reaction, then back to the loop.
    b->atktime = 0;
    b->is_attack = false;
    b->Hit(1, false);
    EXPECT_EQ(b->state, State::Hurt);
    Run(0.7);
    EXPECT_EQ(b->state, State::Enter);
    // During a swing: nothing.
    b->is_attack = true;
    b->Hit(1, false);
    EXPECT_EQ(b->state, State::Enter);
    // With the timer past the span: nothing.
    b->is_attack = false;
    b->atktime = bossSpan + 0.1f;
    b->Hit(1, false);
    EXPECT_EQ(b->state, State::Enter);
}

TEST_F(BossFamily, AHitWhileWalkingHoldsTheRunPoseThenWalksOn) {
    auto* b = MakeBoss(30);
    Run(1);
    ASSERT_EQ(b->state, State::Move);
    b->Hit(1, false);  // taunts
    Run(1.2);
    b->Hit(1, false);  // within the segment: hurt
    ASSERT_EQ(b->state, State::Hurt);
    const float z = b->transform()->position().z;
    Run(0.2);
    EXPECT_FLOAT_EQ(b->transform()->position().z, z) << "stands still while flinching";
    EXPECT_TRUE(b->Ani->GetBool("Run"));
    Run(0.6);
    EXPECT_EQ(b->state, State::Move);
    EXPECT_FALSE(b->is_can_attack);
}

TEST_F(BossFamily, AKillingHitNeverTauntsAndTheBossIsBookedOnceAndRemovedLater) {
    Save().SetBookKillCount("Butcher", 0);
    auto* b = StandingBoss();
    eng::Handle<GameObject> root(b->gameObject());
    b->Hit(bossHp, false);
    EXPECT_NE(b->state, State::Provocative);
    engine.StepFrames(1);
    EXPECT_EQ(b->state, State::Die);
    EXPECT_EQ(Save().KillZombieNum, 1);
    EXPECT_EQ(Save().GetBookKillCount("Butcher"), 1);
    EXPECT_EQ(b->Ani->GetCurrentAnimatorStateInfo(0).name, "Death");
    Run(1.45);
    EXPECT_TRUE(root->GetComponent<eng::BoxCollider>()->enabled());
    Run(0.1);
    EXPECT_FALSE(root->GetComponent<eng::BoxCollider>()->enabled()) << "colliders off at 1.5 s";
    Run(0.9);
    ASSERT_TRUE(root);
    Run(0.2);
    EXPECT_FALSE(root) << "removed BOSS_DEATH_TIME later";
    EXPECT_EQ(Save().KillZombieNum, 1) << "booked once";
}

TEST_F(BossFamily, SplashDamageKillsWithoutATaunt) {
    auto* b = StandingBoss();
    b->Info.m_hp = 0;
    engine.StepFrames(1);
    EXPECT_EQ(b->state, State::Die);
    EXPECT_EQ(Save().KillZombieNum, 1);
}

TEST_F(BossFamily, AShotBeforeTheFirstFrameIsLost) {
    GameObject* root = GameObject::Create("Early");
    auto* b = root->AddComponent<Boss_Base_Zombie>();
    b->Info.m_level = 1;
    b->Info.m_type = "A";
    b->Hit(50, false);
    engine.StepFrames(1);
    EXPECT_FLOAT_EQ(b->Info.m_hp, bossHp);
}

TEST_F(BossFamily, EachKindSetsItsTuningAndKeepsTheTemplatesOtherwise) {
    struct Case {
        const char* kind;
        float speed, stop;
    } cases[] = {
        {"ArmourOrcish_Boss_Zombie", 2.5f, 6.2f},
        {"BarbarianGiant_Boss_Zombie", 2.5f, 6},
        {"Butcher_Boss_Zombie", 2.2f, 6},
        {"Dwarf_Boss_Zombie", 2.5f, 6},
        {"ElementalGolem_Boss_Zombie", 2, 6.5f},
        {"FortGolem_Boss_Zombie", 7, 6},
        {"MechanicalGolem_Boss_Zombie", 7, 6.5f},
        {"MutantGuy_Boss_Zombie", 2.5f, 6.5f},
        {"Orcish_Boss_Zombie", 7, 6},
        {"Pigman_Boss_Zombie", 7, 6},
        {"RedDemon_Boss_Zombie", 7, 6.5f},
        {"Slayer_Boss_Zombie", 7, 6.5f},
    };
    ASSERT_EQ(BossKinds().size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        ASSERT_STREQ(BossKinds()[i].name, cases[i].kind);
        GameObject* go = GameObject::Create(cases[i].kind);
        go->transform()->set_position({0, 0, 40});
        Boss_Base_Zombie* b = BossKinds()[i].add(*go);
        b->BOSS_MOVE_SPPED = 7;  // a template's own value
        b->Info.m_type = "A";
        b->Info.m_level = 1;
        engine.StepFrames(1);
        EXPECT_FLOAT_EQ(b->Info.m_moveSpeed, cases[i].speed) << cases[i].kind;
        EXPECT_FLOAT_EQ(b->BOSS_ATTACK_DIS, cases[i].stop) << cases[i].kind;
        EXPECT_FLOAT_EQ(b->BOSS_PROVOVATIVE_TIME, 3) << cases[i].kind;
    }
}

TEST_F(BossFamily, InTheBookABossOnlyPoses) {
    gm->isBook = true;
    auto* b = MakeBoss(5);
    auto* butcher = MakeBoss<Butcher_Boss_Zombie>(8);
    EXPECT_FLOAT_EQ(b->Info.m_hp, 0) << "no stats";
    EXPECT_FALSE(b->EnemyCanvas->activeSelf());
    EXPECT_TRUE(Visible(b)) << "the model stays visible";
    EXPECT_FLOAT_EQ(b->transform()->localScale().x, 1.5f);
    EXPECT_FLOAT_EQ(butcher->transform()->localScale().x, 1) << "the butcher keeps its size";
    EXPECT_TRUE(b->gameObject()->GetComponent<eng::Rigidbody>()->isKinematic());
    Run(3);
    EXPECT_FLOAT_EQ(PlayerHp(), 100) << "no attacks";
    b->SetMove();
    engine.StepFrames(1);
    EXPECT_EQ(b->Ani->GetCurrentAnimatorStateInfo(0).name, "Run");
    b->ChangeAction();  // running: stops
    engine.StepFrames(1);
    EXPECT_FALSE(b->Ani->GetBool("Run"));
    EXPECT_EQ(b->Ani->GetCurrentAnimatorStateInfo(0).name, "Idle");
    b->SetAttack();
    engine.StepFrames(1);
    EXPECT_EQ(b->Ani->GetCurrentAnimatorStateInfo(0).name, "Attack");
    Run(1);
    EXPECT_FLOAT_EQ(PlayerHp(), 100) << "the swing's blow does nothing in the book";
}

}  // namespace
}  // namespace enemies_test
