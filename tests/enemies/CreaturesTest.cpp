// The creatures through their states: the bat's arrival strike and hops, the wolf's
// walk or run with its roar and hit reactions, the spider's single throw and the ball it
// holds ready (given back when the spider dies before the launch).
#include "battle/SplashDamage.h"
#include "enemies/Creatures.h"
#include "enemies/InitDragonFire.h"
#include "tests/enemies/EnemyFixture.h"

namespace enemies_test {
namespace {

class CreaturesTest : public EnemyTest {
protected:
    // The base fixture goes first, then the template is added. The ball's MyMissile starts
    // disabled, so a ball that is prepared but not launched stays where it was put; the tests read
    // that flag to tell waiting from flying.
    void SetUp() override {
        EnemyTest::SetUp();
        eng::Resources::RegisterTemplate("Prefabs/SpiderPrison", [](GameObject* p) {
            GameObject* ball = GameObject::Create("SpiderPrison", p);
            ball->AddComponent<MyMissile>()->set_enabled(false);
            return ball;
        });
    }
    // A creature template as the level driver finds it: behaviour, animator, body and
    // canvas on the root, placed at `at`.
    template <class T>
    T* Creature(const std::string& name, const std::string& letter, const Vec3& at, int level = 1) {
        // The behaviour T is added after the animator, body and canvas, so they are in place when
        // it starts. Level and type are filled in after that and no frame is stepped here: the
        // caller must step one before it relies on the creature's stats.
        GameObject* root = GameObject::Create(name);
        root->transform()->set_position(at);
        root->set_tag("AnimalZombie");
        root->AddComponent<eng::Rigidbody>()->set_isKinematic(true);
        root->AddComponent<eng::BoxCollider>();
        root->AddComponent<eng::Animator>()->set_runtimeAnimatorController(ScriptedController(name));
        root->AddComponent<eng::AudioSource>();
        root->AddComponent<NewZombieAnimEvent>();
        GameObject* canvas = eng::ui::CreateUIObject("Canvas", root);
        GameObject* info = eng::ui::CreateUIObject("ZombieInfo", canvas);
        eng::ui::CreateUIObject("Slider", eng::ui::CreateUIObject("background", info))
            ->AddComponent<eng::Slider>();
        info->SetActive(false);
        GameObject::Create("AimArea", root);
        T* z = root->AddComponent<T>();
        z->PrefabName = name;
        z->Info.m_level = level;
        z->Info.m_type = letter;
        return z;
    }
    // Measured from the world origin on all three axes, so height counts too: a bat lifted to
    // (2.5, 4.5, 20) is about 20.65 away, not 20.
    float Distance(ZombieBase& z) { return glm::length(z.transform()->position()); }
};

TEST_F(CreaturesTest, TheBatStrikesOnArrivalAndAgainWithAHopOnTheNextFrame) {
    // The draws must be scripted before the bat's first frame, which uses them: side 2 moves x
    // from 0.5 to 2.5 and lift 4.5 raises y from 0.
    eng::Random::Script({0.5, 0.5});  // lift 4.5, side 2
    auto* bat = Creature<Bat_Zombie>("Bat", "H", {0.5f, 0, 20});
    Frame();
    EXPECT_NEAR(bat->transform()->position().y, 4.5f, 1e-3);
    EXPECT_NEAR(bat->transform()->position().x, 2.5f, 1e-3);
    EXPECT_EQ(bat->state, State::Move) << "no spawn";
    // The frame cap ends the loop if the bat never arrives, and the assertion after it then
    // reports the state.
    for (int i = 0; i < 600 && bat->state == State::Move; ++i) Frame();
    ASSERT_EQ(bat->state, State::Enter);
    EXPECT_LE(Distance(*bat), 3.05f);
    EXPECT_FALSE(bat->m_AttackBool);
    Frame();
    EXPECT_FLOAT_EQ(bat->atktime, 0) << "the full timer strikes again at once";
    // Taken right after the second strike, so the 1.05 seconds that follow just cover the
    // one-second wait before the hop.
    const Vec3 before = bat->transform()->position();
    Run(1.05);
    EXPECT_NE(bat->transform()->position(), before) << "the hop a second after the strike";
    EXPECT_EQ(Sounds(AudioType::ZombieHit), 0);
    bat->Hit(1, false);
    EXPECT_EQ(Sounds(AudioType::ZombieHit), 0) << "the bat's hits are silent";
    // Health is emptied directly, not through Hit, so it is the next frame that notices the death
    // and starts the fall.
    bat->Info.m_hp = 0;
    Frame();
    EXPECT_TRUE(bat->GetComponent<eng::Rigidbody>()->useGravity()) << "it drops";
    EXPECT_EQ(bat->gameObject()->layer(), eng::Layers::Charactor);
    EXPECT_FLOAT_EQ(bat->GetComponent<eng::BoxCollider>()->center().y, -1.15f);
    // A handle turns false once its object is destroyed, so the removal can be checked where a raw
    // pointer would dangle.
    eng::Handle<GameObject> root(bat->gameObject());
    Run(4.1);
    EXPECT_FALSE(root);
    EXPECT_EQ(Save().KillZombieNum, 1);
}

TEST_F(CreaturesTest, TheWolfWalksAtHalfSpeedOrRunsAndRoarsOnceHalfway) {
    // One scripted draw picks the gait: 0.1 gives a walker at half the row's speed, 6 * 0.5 = 3,
    // and 0.9 a runner at the full 6.
    for (auto [draw, runner] : {std::pair{0.1, false}, {0.9, true}}) {
        SCOPED_TRACE(runner);
        eng::Random::Script({draw});
        auto* wolf = Creature<Wolf_Zombie>("Wolf", "G", {0.5f, 0, 30});
        Frame();   // first frame: Spawn draws walker or runner
        Run(0.3);  // out of the controller's entry state
        EXPECT_EQ(wolf->RandomType, runner ? 1 : 0);
        const float d0 = Distance(*wolf);
        // Over exactly one second the distance lost equals the speed, so no division is needed.
        Run(1);
        const float speed = d0 - Distance(*wolf);
        EXPECT_NEAR(speed, runner ? 6.0f : 3.0f, 0.15f) << "the type row's speed is 6";
        // temp_b2 goes false at the halfway point. From a start about 30 away, the bound checked
        // next is about 15.2.
        for (int i = 0; i < 900 && wolf->temp_b2; ++i) Frame();
        EXPECT_LT(Distance(*wolf), wolf->distance * 0.5f + 0.2f);
        EXPECT_EQ(wolf->isHit, runner) << "a runner stands for its roar";
        for (int i = 0; i < 900 && wolf->state == State::Move; ++i) Frame();
        EXPECT_EQ(wolf->state, State::Enter);
        EXPECT_LE(Distance(*wolf), 5.01f);
        EXPECT_TRUE(wolf->Ani->GetBool("IsEnter"));
        // The wolf is switched off once it has arrived, so it neither bites during the next pass
        // nor adds to the attack sounds counted after the loop.
        wolf->gameObject()->SetActive(false);
    }
    EXPECT_EQ(Sounds(AudioType::WolfAttack1) + Sounds(AudioType::WolfAttack2), 0);
}

TEST_F(CreaturesTest, TheWolfsHitReactionDependsOnItsHealthAndItsState) {
    struct Case {
        float hpBefore;  // of 25
        float damage;
        State state;
        const char* trigger;  // the reaction, or none
    } cases[] = {
        {25, 5, State::Move, "Hit"},     // full health, survives the hit
        {25, 25, State::Move, nullptr},  // full health but the hit would empty it
        {20, 5, State::Move, nullptr},   // hurt, not biting
        {20, 5, State::Enter, "Hit2"},   // hurt and biting
    };
    // The first frame comes before the health is set, because it fills in the stats and would
    // overwrite the case's value. The state is forced too, which saves walking the wolf into
    // biting range.
    for (const Case& c : cases) {
        auto* wolf = Creature<Wolf_Zombie>("Wolf", "G", {0.5f, 0, 30});
        Frame();
        wolf->Info.m_hp = c.hpBefore;
        wolf->state = c.state;
        // Both triggers are cleared so that one left from the first frame can't pass for a
        // reaction to this hit.
        wolf->Ani->ResetTrigger("Hit");
        wolf->Ani->ResetTrigger("Hit2");
        wolf->Hit(c.damage, false);
        SCOPED_TRACE(c.hpBefore);
        // Read before another frame can consume the trigger. Both names are checked, so a wrong
        // reaction fails as well as a missing one; a null trigger expects neither, and the &&
        // keeps std::string from being built from null.
        for (const char* t : {"Hit", "Hit2"})
            EXPECT_EQ(wolf->Ani->GetBool(t), c.trigger && std::string(c.trigger) == t) << t;
        // The damage is taken in full whether or not the wolf reacts: 25 - 25 leaves 0 in the
        // second case.
        EXPECT_FLOAT_EQ(wolf->Info.m_hp, c.hpBefore - c.damage);
        wolf->gameObject()->SetActive(false);
    }
    EXPECT_EQ(Sounds(AudioType::ZombieHit), 0);
}

TEST_F(CreaturesTest, TheSpiderThrowsOneBallHalfwayAndGivesBackABallItDiedHolding) {
    auto* spider = Creature<Spider_Zombie>("Spider", "I", {0.5f, 0, 24});
    auto* fire = spider->gameObject()->AddComponent<InitDragonFire>();
    GameObject* muzzle = GameObject::Create("InitPrisonPos", spider->gameObject());
    muzzle->transform()->set_localPosition({0, 0.5f, 0.5f});
    spider->InitPrisonPos = muzzle;
    // temp_b1 goes false when the spider begins its attack, about 12 from the origin after a start
    // at about 24.
    for (int i = 0; i < 1200 && spider->temp_b1; ++i) Frame();
    ASSERT_FALSE(spider->temp_b1) << "attacks at half its start distance";
    EXPECT_LE(Distance(*spider), spider->distance * 0.5f + 0.05f);
    const Vec3 stop = spider->transform()->position();
    Run(2);
    EXPECT_EQ(spider->transform()->position(), stop) << "it stays put";
    // Unlike the wolf and the bat, the spider attacks without changing to Enter.
    EXPECT_EQ(spider->state, State::Move);

    fire->StartAttack();  // before any prepare: nothing to launch
    EXPECT_FALSE(fire->prisonBall);
    // The test calls the prepare and launch steps itself, so it can hold the spider between them,
    // with a ball ready but not thrown.
    fire->InitSpiderPrison();
    ASSERT_TRUE(fire->isReadyToFire);
    // The raw pointer is kept because prisonBall is emptied on death, while the ball itself is
    // only deactivated and can still be inspected.
    GameObject* ball = fire->prisonBall.get();
    ASSERT_NE(ball, nullptr);
    EXPECT_LT(eng::math::Distance(ball->transform()->position(), muzzle->transform()->position()), 1e-4);
    EXPECT_FALSE(ball->GetComponent<MyMissile>()->enabled()) << "waits at the muzzle";
    spider->Info.m_hp = 0;
    Frame();
    EXPECT_FALSE(ball->activeSelf()) << "back in the pool";
    EXPECT_FALSE(fire->isReadyToFire);
    EXPECT_FALSE(fire->prisonBall);
    fire->StartAttack();
    EXPECT_FALSE(ball->GetComponent<MyMissile>()->enabled()) << "a late launch event finds no ball";
}

TEST_F(CreaturesTest, ALaunchedBallHurtsThePlayerByTheSpidersBlowUnlessTheShieldIsUp) {
    for (bool shield : {false, true}) {
        // Health is restored on each pass; otherwise the shielded pass would start from the 95
        // left by the first.
        gm->set_PlayerHp(100);
        ui->isDefense = shield;
        auto* spider = Creature<Spider_Zombie>("Spider", "I", {0.5f, 0, 24}, 2);
        auto* fire = spider->gameObject()->AddComponent<InitDragonFire>();
        // One frame gives the level 2 spider its stats before the ball is prepared; its blow then
        // takes 5 from the player's 100.
        Frame();
        fire->InitSpiderPrison();
        fire->StartAttack();
        EXPECT_FALSE(fire->isReadyToFire);
        spider->Info.m_hp = 0;  // the ball flies on after its thrower died
        Run(6);
        EXPECT_FLOAT_EQ(gm->PlayerHp(), shield ? 100 : 95) << shield;
    }
}

TEST_F(CreaturesTest, InTheBookCreaturesReadNoStatsAndTheirActionPlaysOnlyTheAttack) {
    // Set before the creatures exist, so their first frame already runs in book mode: it leaves
    // the maximum health at 0 and replaces the given position with each kind's own pose offset.
    gm->isBook = true;
    auto* wolf = Creature<Wolf_Zombie>("Wolf", "G", {0.5f, 0, 10});
    auto* bat = Creature<Bat_Zombie>("Bat", "H", {0.5f, 0, 10});
    Frame();
    EXPECT_FLOAT_EQ(wolf->Info.m_maxhp, 0);
    EXPECT_EQ(wolf->transform()->localPosition(), (Vec3{0, 0.3f, 0}));
    EXPECT_EQ(bat->transform()->localPosition(), (Vec3{0, 1.5f, 0}));
    wolf->ChangeAction();
    bat->ChangeAction();
    EXPECT_TRUE(wolf->Ani->GetBool("Attack"));
    EXPECT_TRUE(bat->Ani->GetBool("Attack"));
    // The two attack sounds are summed so the check holds whichever one plays; the total of 1
    // covers both ChangeAction calls.
    EXPECT_EQ(Sounds(AudioType::WolfAttack1) + Sounds(AudioType::WolfAttack2), 1);
}

}  // namespace
}  // namespace enemies_test
