// Each ground kind through its states with the scripted controllers and the frame clock:
// how it comes into view, its walk with its one pause (roar or guard), its props, and
// what its death does to them.
#include "enemies/GroundZombies.h"
#include "enemies/StuntZombies.h"
#include "tests/enemies/EnemyFixture.h"

namespace enemies_test {
namespace {

// Takes each ground zombie kind from spawn to walk, pause and death, using scripted random draws
// and clips of known length. A test scripts its draws where they matter, places the enemy with
// Ground, lets SecondsToMove run it out of Spawn, then advances the clock and compares positions,
// animator parameters and props. Pauses are timed from the moment SecondsToMove returns. Tests
// write state, timeSpan and Info.m_hp directly to bring on an attack, a pause or a death, and the
// enemy acts on them in the frames that follow.
class KindsTest : public EnemyTest {
protected:
    void SetUp() override {
        EnemyTest::SetUp();
        eng::Resources::RegisterTemplate("Prefabs/震碎",
                                         [](GameObject* p) { return GameObject::Create("震碎", p); });
    }
    // Frames until the enemy leaves Spawn, in seconds after its first frame.
    double SecondsToMove(ZombieBase& z) {
        Frame();  // the first frame
        // The frame above is not counted, so a change on the 30th frame here reads as 0.5 s. The
        // search ends just short of 10 s, and the -1 then fails any comparison with an expected
        // span.
        for (int i = 1; i < 600; ++i) {
            Frame();
            if (z.state != State::Spawn) return i / 60.0;
        }
        return -1;
    }
    // Finds the effect by name only, so one left from an earlier case would be taken for a new
    // one; looping tests rename the old one first.
    GameObject* Shatter() { return GameObject::FindByName("震碎"); }
    void Floor() {
        GameObject* floor = GameObject::Create("Floor");
        floor->set_layer(eng::Layers::Floor);
        // The box is 1 high and centred half a unit down, which puts its top at y = 0.
        floor->transform()->set_position({0, -0.5f, 0});
        floor->AddComponent<eng::BoxCollider>()->set_size({100, 1, 200});
    }
};

TEST_F(KindsTest, EmergingKindsWalkInAfterHalfASecondOrRiseWithTheirTwoSecondClip) {
    struct Case {
        const char* kind;
        double draw;  // the walk-in draw: below 0.5 emerges
        int pachu;
        double seconds;
    } cases[] = {
        {"Normal_Walk_Zombie", 0.9, 2, 0.5},  {"Normal_Walk_Zombie", 0.1, 1, 2.0},
        {"Normal_Run_Zombie", 0.9, 2, 0.5},   {"Normal_Run_Zombie", 0.1, 1, 2.0},
        {"Crawl_Normal_Zombie", 0.9, 2, 0.5}, {"Crawl_Run_Zombie", 0.1, 1, 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.draw));
        if (GameObject* old = Shatter()) old->set_name("used");
        // The draw is used up while Ground adds the behaviour, since the shatter is checked before
        // any frame runs, so it has to be scripted first.
        eng::Random::Script({c.draw});
        ZombieBase* z = Ground(c.kind);
        EXPECT_EQ(Shatter() != nullptr, c.pachu == 1) << "the ground shatters where it emerges";
        // 2.0 is the length of the Emerge clip. With Pachu 2 the animator goes straight to the
        // looping Walk, so the 0.5 s comes from the enemy, not from a clip. The tolerance is a
        // little over two frames.
        EXPECT_NEAR(SecondsToMove(*z), c.seconds, 0.04);
        EXPECT_EQ(z->puppet->mode(), eng::Puppet::Mode::Active);
        EXPECT_EQ(z->Ani->GetInteger("Pachu"), c.pachu);
        EXPECT_EQ(z->state, State::Move);
        // The model is built with this renderer off, so finding it on shows that the enemy has
        // revealed itself.
        EXPECT_TRUE(z->gameObject()->Find("Model/Head")->GetComponent<eng::MeshRenderer>()->enabled());
    }
}

TEST_F(KindsTest, CrawlersLieTheirCapsuleDownTheNormalOneFromTheStart) {
    for (auto [kind, fromStart] : {std::pair{"Crawl_Normal_Zombie", true}, {"Crawl_Run_Zombie", false}}) {
        eng::Random::Script({0.9});
        ZombieBase* z = Ground(kind);
        auto* cap = z->GetComponent<eng::CapsuleCollider>();
        // Direction 2 is the z axis, the capsule lying along the ground. Crawl_Normal_Zombie has
        // it before its first frame, Crawl_Run_Zombie only by the time it moves.
        EXPECT_EQ(cap->direction() == 2, fromStart) << kind;
        SecondsToMove(*z);
        EXPECT_EQ(cap->direction(), 2) << kind;
        EXPECT_EQ(cap->center(), (Vec3{0, 0.3f, 0})) << kind;
    }
}

TEST_F(KindsTest, WalkersRoarOnceAfterTheirSpanAndStandWhileTheRoarPlays) {
    struct Case {
        const char* kind;
        bool women;
        AudioType voice;
    } cases[] = {{"Normal_Walk_Zombie", false, AudioType::ZombieRoar1},
                 {"Normal_Run_Zombie", true, AudioType::ZombieRoarw1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        eng::Random::Script({0.9, 0, 0.5, 0.0});  // walk in, roar variant 0, span 4.5 (walker) / 6 (runner)
        auto* z = Ground<RoaringZombie>(c.kind);
        z->gameObject()->parent()->GetComponent<ZombieManager>()->isWomen = c.women;
        // Overrides the drawn span, so both kinds are due to roar 4 s after they start to move;
        // the runs of 3.9 and 0.15 s fall on either side.
        z->timeSpan = 4;
        SecondsToMove(*z);
        Run(3.9);
        EXPECT_FALSE(z->Ani->GetBool("Roar"));
        Run(0.15);
        EXPECT_TRUE(z->Ani->GetBool("Roar"));
        EXPECT_FALSE(z->roar);
        // The animator needs a moment to follow the bool from Walk to Roar. The roar lasts 1 s, so
        // the position check half a second later is still inside it.
        Run(0.1);
        ASSERT_TRUE(z->InState("Roar"));
        const Vec3 at = z->transform()->position();
        Run(0.5);
        EXPECT_EQ(z->transform()->position(), at) << "stands for the roar";
        Run(1);
        EXPECT_FALSE(z->InState("Roar"));
        EXPECT_NE(z->transform()->position(), at) << "walks on";
        // Longer than the 4 s span, so a repeated roar would show in the count.
        Run(5);
        const int roars =
            Sounds(AudioType::ZombieRoar1) + Sounds(AudioType::ZombieRoar2) + Sounds(AudioType::ZombieRoarw1);
        // The sound log is not cleared between cases, so the second case also sees the walker's
        // roar: 1, then 2.
        EXPECT_EQ(roars, c.women ? 2 : 1) << "one roar each";
        if (c.women) EXPECT_EQ(Sounds(c.voice), 1) << "the female roar is always the same";
    }
}

TEST_F(KindsTest, TheShieldBearerGuardsBetweenItsSpansOnBothAnimatorsAndDropsTheShieldAtDeath) {
    auto* z = Ground<Shield_Zombie>("Shield_Zombie");
    ASSERT_TRUE(z->shield);
    EXPECT_TRUE(z->shield->activeSelf());
    ASSERT_TRUE(z->shieldAni);
    EXPECT_EQ(z->shieldAni->runtimeAnimatorController()->name(), "Shield_Controller");
    z->timeSpan = 3;
    z->defendSpan = 5;
    // The guard runs from 3 s to 3 + 5 = 8 s of walking time. The checks below fall at 2.9, 3.1,
    // 7.3 and 8.3 s.
    SecondsToMove(*z);
    Run(2.9);
    EXPECT_FALSE(z->Ani->GetBool("Defend"));
    Run(0.2);
    EXPECT_TRUE(z->Ani->GetBool("Defend"));
    EXPECT_TRUE(z->shieldAni->GetBool("Defend"));
    Run(0.2);
    const Vec3 at = z->transform()->position();
    Run(4);
    EXPECT_EQ(z->transform()->position(), at) << "stands behind the shield";
    Run(1);  // time passes 8 s
    EXPECT_FALSE(z->Ani->GetBool("Defend"));
    EXPECT_FALSE(z->shieldAni->GetBool("Defend"));
    Run(0.3);
    EXPECT_NE(z->transform()->position(), at);

    // Puts the enemy at its attack line without the walk; the next frame starts the blow, so the
    // death below interrupts an attack.
    z->state = State::Enter;
    Frame();
    EXPECT_TRUE(z->InState("Attack"));
    z->Info.m_hp = 0;
    Frame();
    GameObject* shield = z->shield.get();
    // The shield stops being animated, swaps its mesh collider for the box that was built
    // disabled, and is handed to physics as a non-kinematic body.
    EXPECT_FALSE(z->shieldAni->enabled());
    EXPECT_FALSE(shield->GetComponent<eng::MeshCollider>()->enabled());
    EXPECT_TRUE(shield->GetComponent<eng::BoxCollider>()->enabled());
    EXPECT_FALSE(shield->GetComponent<eng::Rigidbody>()->isKinematic()) << "the shield falls loose";
    EXPECT_EQ(Save().KillZombieNum, 1);
}

TEST_F(KindsTest, TheParachuteZombieHangsFallsLandsAndWalksWhileItsParachuteClimbs) {
    // The fixture has no ground of its own, and this zombie must land before it can walk.
    Floor();
    auto* z = Ground<FallZombie>("FallZombie", {0, 0, 20});
    const Vec3 start = z->transform()->position();
    // Raised to (0, 3, 20), it is sqrt(9 + 400) = 20.22 from the camera. Moving 6 along that line
    // leaves 0.703 of each coordinate: y 2.11, z 14.07.
    EXPECT_NEAR(start.y, 3 - 3 * 6 / std::sqrt(409.0f), 1e-3) << "3 up, then 6 toward the camera";
    EXPECT_NEAR(start.z, 20 - 20 * 6 / std::sqrt(409.0f), 1e-3);
    EXPECT_FALSE(z->GetComponent<eng::Rigidbody>()->useGravity());
    EXPECT_TRUE(z->Parachute->activeSelf());
    EXPECT_NEAR(SecondsToMove(*z), 0.5, 0.04);
    EXPECT_NEAR(z->transform()->position().y, start.y, 1e-4) << "hangs during its spawn";
    Run(1);
    EXPECT_NEAR(z->transform()->position().y, start.y - 1, 0.05) << "one unit a second";
    // About 1.1 units of height remain at one unit a second, so the fall ends early in this run
    // and nearly 2 s are left for walking.
    Run(3);
    ASSERT_FALSE(z->b_temp) << "landed";
    EXPECT_TRUE(z->GetComponent<eng::Rigidbody>()->useGravity());
    EXPECT_EQ(z->Ani->runtimeAnimatorController()->name(), "WalkController");
    EXPECT_LE(z->Ani->GetFloat("Random"), 3);
    EXPECT_LT(z->transform()->position().z, start.z - 0.5f) << "walks toward the camera";
    EXPECT_FLOAT_EQ(z->sanSpeed, 7) << "the parachute's climb is capped";
}

TEST_F(KindsTest, TheBalloonZombieAppearsThenGlidesDownAndHangsAtTheLine) {
    auto* z = Ground<FlyZombie>("FlyZombie", {0, 0, 40});
    EXPECT_FLOAT_EQ(z->transform()->localPosition().y, 5);
    EXPECT_NEAR(SecondsToMove(*z), 3.0, 0.04);
    const Vec3 a = z->transform()->position();
    Run(1);
    const Vec3 b = z->transform()->position();
    // Height is left out, so the glide can be checked as a slope: it sinks 1 unit for every 5 it
    // travels across.
    const float across = glm::length(Vec3{b.x - a.x, 0, b.z - a.z});
    EXPECT_NEAR(a.y - b.y, 0.2f * across, 1e-3);
    EXPECT_NEAR(across, z->Info.m_moveSpeed, 0.05);
    z->state = State::Enter;
    Frame();
    EXPECT_TRUE(z->GetComponent<eng::Rigidbody>()->isKinematic());
    z->Info.m_hp = 0;
    // Read before the death frame, so the rise is measured from where the balloon hung while still
    // attached.
    const float balloonY = z->balloon->transform()->position().y;
    Run(1);
    EXPECT_GT(z->balloon->transform()->position().y, balloonY + 2) << "the balloon rises off";
    EXPECT_FLOAT_EQ(z->qiqiuSpeed, 5);
}

TEST_F(KindsTest, ThePogoZombieLosesItsPropAtDeathAndIsGoneFourSecondsLater) {
    auto* z = Ground<JumpZombie>("JumpZombie");
    EXPECT_TRUE(z->bounce->activeSelf());
    EXPECT_NEAR(SecondsToMove(*z), 2.5, 0.04);
    z->Info.m_hp = 0;
    Frame();
    GameObject* prop = z->bounce.get();
    EXPECT_FALSE(prop->GetComponent<eng::Animator>()->enabled());
    EXPECT_TRUE(prop->GetComponent<eng::CapsuleCollider>()->enabled());
    EXPECT_FALSE(prop->GetComponent<eng::Rigidbody>()->isKinematic());
    // A handle turns empty when its object is destroyed, so it can be tested afterwards where a
    // raw pointer could not.
    eng::Handle<GameObject> root(z->gameObject()->parent());
    // With the death frame this makes about 3.92 s; the next run reaches 4.12 s, past the removal
    // at 4 s.
    Run(3.9);
    EXPECT_TRUE(root);
    Run(0.2);
    EXPECT_FALSE(root);
}

TEST_F(KindsTest, TutorialZombiesHaveSixtyHealthWhiteMarkersAndStandToRoar) {
    for (bool first : {true, false}) {
        SCOPED_TRACE(first);
        if (GameObject* old = Shatter()) old->set_name("used");
        GameObject* root = GroundModel({0, 0, 12});
        GameObject* body = root->Find("Controller");
        // The tutorial scene sets the flag on its template before the object wakes.
        body->SetActive(false);
        auto* z = body->AddComponent<GuideZombie>();
        z->isFirst = first;
        body->SetActive(true);
        EXPECT_EQ(Shatter() != nullptr, !first);
        EXPECT_NEAR(SecondsToMove(*z), first ? 0.5 : 2.0, 0.04);
        EXPECT_EQ(z->Ani->GetInteger("Pachu"), first ? 2 : 1);
        EXPECT_FLOAT_EQ(z->Info.m_hp, 60);
        EXPECT_FLOAT_EQ(z->Info.m_damage, 0);
        EXPECT_EQ(z->EnemyCanvas->Find("ZombieInfo/Level")->GetComponent<eng::Text>()->color(),
                  eng::Color::White());
        const Vec3 at = z->transform()->position();
        // Shortened so the roar is due within the next run; an enemy that walked would have left
        // its place in that time.
        z->timeSpan = 1;
        Run(1.1);
        EXPECT_TRUE(z->Ani->GetBool("Roar"));
        EXPECT_EQ(z->transform()->position(), at) << "it never walks";
        z->Hit(20, true);
        // The hit counts for 60 although 20 was passed in, which is the whole health, so this
        // single hit is enough for the next frame to turn it to Die.
        EXPECT_EQ(z->lastShootText.content, "-60");
        Frame();
        EXPECT_EQ(z->state, State::Die);
    }
}

}  // namespace
}  // namespace enemies_test
