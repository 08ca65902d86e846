// The enemy base: stats from the tables, hits and their numbers, the one-time death with
// its bookkeeping, blows on the animation event, the defence line, the health panel,
// facing, book mode, and the mended faults (missing rows, a hit before the first frame,
// the spawn's end overwriting an attack).
#include "enemies/GroundZombies.h"
#include "enemies/StuntZombies.h"
#include "tests/enemies/EnemyFixture.h"

namespace enemies_test {
namespace {

// Enemies here run through real frames, and a test chooses how they appear by scripting the random
// draw: 0.9 makes them walk in, 0.1 makes them emerge from a 2 s clip.
class ZombieBaseTest : public EnemyTest {
protected:
    // A walker that has walked in and stands in Move.
    Normal_Walk_Zombie* Walking(int level = 1, const std::string& letter = "A") {
        eng::Random::Script({0.9});  // walks in (Far)
        auto* z = Ground<Normal_Walk_Zombie>("Normal_Walk_Zombie", {0, 0, 20}, level, letter);
        // Outlasts the walk-in, so the enemy has finished its spawn routine and nothing of it
        // disturbs the test that follows.
        Run(0.6);
        EXPECT_EQ(z->state, State::Move);
        return z;
    }
    SpawnManager* Driver() {
        auto* d = GameObject::Create("SpawnManager")->AddComponent<SpawnManager>();
        d->set_enabled(false);  // the counter only, no level
        return d;
    }
};

TEST_F(ZombieBaseTest, StatsComeFromTheLevelAndTypeRowsAndAMissingRowFallsBackToTheFirst) {
    // Attack span and speed follow the type row (2 and 2 for A, 1 and 4 for B), the scale follows
    // the level row (1.5 at level 1, 1 at level 2). Health and damage combine both rows with the
    // multiplier, and only the damage is cut to a whole number.
    struct Case {
        int level;
        const char* letter;
        int multiplier;
        float hp, damage, span, speed, scale;
    } cases[] = {
        {1, "A", 1, 25, 5, 2, 2, 1.5f},  {2, "B", 3, 450, 22, 1, 4, 1},  // 100 x 1.5 x 3; trunc(1.5 x 5 x 3)
        {2, "B", 1, 150, 7, 1, 4, 1},                                    // trunc(7.5)
        {77, "A", 1, 25, 5, 2, 2, 1.5f},                                 // no level 77: level 1 stands in
        {2, "Z", 1, 100, 5, 2, 2, 1},  // no letter Z: the first type row stands in
    };
    for (const Case& c : cases) {
        auto* z = Ground("Normal_Walk_Zombie", {0, 0, 20}, c.level, c.letter);
        // The multipliers must be in place before the first frame, where the stats are worked out;
        // a later change would not show in the values checked below.
        z->Info.m_hpIndex = z->Info.m_atkIndex = c.multiplier;
        Frame();
        SCOPED_TRACE(std::to_string(c.level) + c.letter);
        EXPECT_FLOAT_EQ(z->Info.m_maxhp, c.hp);
        EXPECT_FLOAT_EQ(z->Info.m_hp, c.hp);
        EXPECT_FLOAT_EQ(z->Info.m_damage, c.damage);
        EXPECT_FLOAT_EQ(z->Info.m_atkSpan, c.span);
        EXPECT_FLOAT_EQ(z->atktime, c.span) << "the first blow comes at once";
        EXPECT_FLOAT_EQ(z->Info.m_moveSpeed, c.speed);
        EXPECT_FLOAT_EQ(z->Info.m_scale, c.scale);
        EXPECT_FLOAT_EQ(z->puppet->masterScale, c.scale);
    }
}

TEST_F(ZombieBaseTest, AnEnemyWithoutAnyTableStillDiesAndCounts) {
    // With both pools gone there is no first row to stand in either. The test leaves open how much
    // health the enemy then has, asks just that it is above 0, and takes the size of the killing
    // hit from it.
    data->zombieLevelPool = nullptr;
    data->zombieTypePool = nullptr;
    auto* z = Walking();
    EXPECT_GT(z->Info.m_hp, 0);
    z->Hit(z->Info.m_hp, false);
    Frame();
    EXPECT_EQ(z->state, State::Die);
    EXPECT_EQ(Save().KillZombieNum, 1);
}

TEST_F(ZombieBaseTest, HitsShowTheirNumberAndLowerTheHealthThreeTimesOnTheHead) {
    // On the head 10 counts as 30, so 25 health ends at -5: health is not held at zero. On the
    // body 7.9 is shown as 7, yet the full 7.9 is taken off.
    struct Case {
        bool head;
        float damage;
        const char* text;
        float scale;
        eng::Color color;
        float hpAfter;
    } cases[] = {
        {true, 10, "-30", 1.2f, {1, 0, 0, 1}, -5},
        {false, 7.9f, "-7", 0.8f, eng::Color::White(), 25 - 7.9f},
    };
    for (const Case& c : cases) {
        // A fresh enemy for each case, since the head shot leaves the first one below zero.
        auto* z = Walking();
        z->Hit(c.damage, c.head);
        EXPECT_EQ(z->lastShootText.content, c.text);
        EXPECT_FLOAT_EQ(z->lastShootText.scale, c.scale);
        EXPECT_EQ(z->lastShootText.color, c.color);
        EXPECT_FLOAT_EQ(z->Info.m_hp, c.hpAfter);
        EXPECT_TRUE(z->EnemyCanvas->Find("ZombieInfo")->activeSelf());
    }
    // One sound for each of the two hits, the deadly one included.
    EXPECT_EQ(Sounds(AudioType::ZombieHit), 2);
}

TEST_F(ZombieBaseTest, AHitBeforeTheFirstFrameDoesNothing) {
    auto* z = Ground("Normal_Walk_Zombie");
    // Stats are not loaded yet, so this hit has no health to work on. Were it let through, it
    // would show a number or leave the enemy dead; instead the next frame fills the health to the
    // full 25.
    z->Hit(1000, true);
    EXPECT_EQ(z->lastShootText.content, "");
    Frame();
    EXPECT_FLOAT_EQ(z->Info.m_hp, 25);
    EXPECT_NE(z->state, State::Die);
}

TEST_F(ZombieBaseTest, DeathIsBookedOnceEvenWhenKilledTwiceInAFrameAndThenBySplash) {
    // Made before the enemy dies so that the death can be counted in nowNum, which must rise by
    // one and not by one for each blow.
    SpawnManager* driver = Driver();
    auto* z = Walking();
    Save().SetBookKillCount("Walker", 0);
    // A head hit of 10 takes 30 from 25 health, so this one already kills. The second lands on an
    // enemy at -5 before a frame has passed, and the direct write below adds a third cause of
    // death.
    z->Hit(10, true);
    z->Hit(10, true);
    z->Info.m_hp = 0;  // and a blast in the same frame
    Frame();
    EXPECT_EQ(z->state, State::Die);
    Run(1);
    EXPECT_EQ(Save().KillZombieNum, 1);
    EXPECT_EQ(Save().GetBookKillCount("Walker"), 1);
    EXPECT_EQ(driver->nowNum, 1);
    // At most one: the test forbids a second death sound but does not insist on a first.
    EXPECT_LE(Sounds(AudioType::ZombieDie), 1);
    EXPECT_FALSE(z->EnemyCanvas->activeSelf());
    EXPECT_FALSE(z->gameObject()->Find("AimArea")->activeSelf());
    EXPECT_FALSE(z->Ani->enabled());
    EXPECT_EQ(z->puppet->state(), eng::Puppet::State::Dead);
    // The enemy component sits on a child of the template root. The handle watches the parent,
    // because the whole template has to go and not just the body.
    eng::Handle<GameObject> root(z->gameObject()->parent());
    // One frame and 1 s have passed since the death, so this ends at about 3.8 s and the next wait
    // at about 4.2, on either side of the 4 s limit.
    Run(2.8);  // 3.8 s after the death
    EXPECT_TRUE(root);
    Run(0.4);
    EXPECT_FALSE(root) << "the template root goes 4 s after the death";
    EXPECT_EQ(Save().KillZombieNum, 1);
}

TEST_F(ZombieBaseTest, AnEnemyKilledDuringItsSpawnStaysDeadAndCountsOnce) {
    eng::Random::Script({0.1});  // emerges: the routine waits out the 2-s clip
    auto* z = Ground("Normal_Walk_Zombie");
    Run(0.8);
    ASSERT_EQ(z->state, State::Spawn);
    // Kills the enemy 0.8 s into the 2 s clip, while the spawn routine is still waiting.
    z->Hit(100, false);
    // Carries on to 2.8 s, past the point where the routine would have ended. Its end must not
    // replace Die with Move, which would let the enemy walk on and be killed a second time.
    Run(2);
    EXPECT_EQ(z->state, State::Die);
    EXPECT_EQ(Save().KillZombieNum, 1);
}

TEST_F(ZombieBaseTest, TheGoldenZombiePaysItsDiamondAtTheStartOfItsDeathRoutine) {
    struct Case {
        const char* kind;
        int diamonds;
    } cases[] = {{"Normal_Walk_Zombie", 1}, {"JumpZombie", 0}};  // the pogo zombie's own routine pays none
    for (const Case& c : cases) {
        // Both cases share the same game manager and interface, so the first case's diamond has to
        // be cleared or the second would seem to pay as well.
        gm->EndlessDiamondReward = 0;
        ui->DiamandObj->SetActive(false);
        eng::Random::Script({0.9});
        auto* z = Ground(c.kind, {0, 0, 20}, 1000);
        z->PrefabName = "";
        // Long enough for either kind to finish appearing before it is killed.
        Run(3);
        z->Hit(1000, false);
        // A single frame: the diamond is due at the start of the death routine, not when the body
        // is removed 4 s later.
        Frame();
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(gm->EndlessDiamondReward, c.diamonds);
        EXPECT_EQ(ui->DiamandObj->activeSelf(), c.diamonds == 1);
        ASSERT_TRUE(Save().BookZombieKillCount);
        EXPECT_NE(Save().BookZombieKillCount->Find(""), nullptr) << "counted under the empty name";
    }
}

TEST_F(ZombieBaseTest, TheFirstBlowComesAtOnceThenEveryAttackSpanAndNoneWhileTheShieldIsUp) {
    auto* z = Walking();
    // Sets the state that touching the defence line would bring, without a line in the scene.
    z->state = State::Enter;
    Frame();  // the timer starts full: "Attack" at once
    Run(0.55);
    EXPECT_FLOAT_EQ(gm->PlayerHp(), 95) << "the blow lands on the clip's event";
    // About 1.55 s after the first attack began, so still inside the 2 s span. The next wait ends
    // near 2.65, past the start of the second attack and its blow event.
    Run(1.0);
    EXPECT_FLOAT_EQ(gm->PlayerHp(), 95) << "not before the attack span";
    Run(1.1);
    EXPECT_FLOAT_EQ(gm->PlayerHp(), 90);
    EXPECT_GT(damage->played, 0);
    ui->isDefense = true;
    // There are two attack voices and the test does not care which one plays, so it compares their
    // sum.
    const int voices = Sounds(AudioType::ZombieAtk1) + Sounds(AudioType::ZombieAtk2);
    // Slightly more than one span, so an attack falls due behind the shield: it makes its sound
    // but takes no health.
    Run(2.1);
    EXPECT_FLOAT_EQ(gm->PlayerHp(), 90);
    EXPECT_GT(Sounds(AudioType::ZombieAtk1) + Sounds(AudioType::ZombieAtk2), voices)
        << "the voice plays anyway";
}

TEST_F(ZombieBaseTest, TheDefenceLineSwitchesBetweenAttackingAndWalking) {
    auto* z = Walking();
    auto* line = GameObject::Create("HitCollider")->AddComponent<HitCollider>();
    // The contact is made by hand and passed to the handlers directly, so no physics step is
    // needed and the order of touching and leaving is exact.
    eng::Collision contact;
    contact.gameObject = z->gameObject();
    line->OnCollisionEnter(contact);
    EXPECT_EQ(z->state, State::Enter);
    // A timer partly run down, as in the middle of a fight. Leaving the line must fill it to the
    // whole span again; kept at 0.5, it would make the enemy wait 1.5 s at its next contact.
    z->atktime = 0.5f;
    line->OnCollisionExit(contact);
    EXPECT_EQ(z->state, State::Move);
    EXPECT_FLOAT_EQ(z->atktime, z->Info.m_atkSpan) << "the next contact attacks at once";
    // Another tag, or a dead enemy, is ignored.
    z->gameObject()->set_tag("Untagged");
    line->OnCollisionEnter(contact);
    EXPECT_EQ(z->state, State::Move);
    z->gameObject()->set_tag("Zombie");
    // Neither touching nor leaving the line may bring a dead enemy back to Enter or Move, so both
    // handlers are tried.
    z->state = State::Die;
    line->OnCollisionEnter(contact);
    line->OnCollisionExit(contact);
    EXPECT_EQ(z->state, State::Die);
}

TEST_F(ZombieBaseTest, TheEndOfTheSpawnLeavesAnEnemyThatReachedTheLineAttacking) {
    eng::Random::Script({0.9});
    auto* z = Ground("Normal_Walk_Zombie");
    Frame();
    z->state = State::Enter;  // touched the line during its appearance
    // Outlasts the walk-in. The routine's end sets Move just for an enemy still spawning; here it
    // has to leave Enter alone and still finish its own work, which the puppet's scaling flag
    // shows.
    Run(1);
    EXPECT_EQ(z->state, State::Enter);
    EXPECT_FALSE(z->puppet->puppetScaleEnabled) << "the appearance still ended";
}

TEST_F(ZombieBaseTest, TheHealthPanelHidesTwoSecondsAfterTheLastHit) {
    auto* z = Walking(2);
    GameObject* info = z->EnemyCanvas->Find("ZombieInfo");
    z->Hit(1, false);
    // The second hit comes 1.5 s after the first and has to start the two seconds anew. At the
    // first check 3.4 s have passed since the first hit but 1.9 since the second; at the last
    // check it is 2.1.
    Run(1.5);
    z->Hit(1, false);
    Run(1.9);
    EXPECT_TRUE(info->activeSelf());
    Run(0.2);
    EXPECT_FALSE(info->activeSelf());
}

TEST_F(ZombieBaseTest, ItFacesTheCameraAndWalksTowardItInItsOwnAxes) {
    auto* z = Ground("Normal_Walk_Zombie", {6, 0, 8});
    // Set after the enemy is made but before its first frame, which is early enough for the draw
    // that decides how it appears.
    eng::Random::Script({0.9});
    Run(0.6);
    // From (6, 0, 8) to the origin is a distance of 10, so the wanted direction is (-0.6, 0,
    // -0.8). A slanted position is used so that a walk along the world's z axis would not pass.
    const Vec3 want = eng::math::Normalize(Vec3{-6, 0, -8});
    EXPECT_NEAR(glm::dot(z->transform()->forward(), want), 1, 1e-3);
    const Vec3 before = z->transform()->position();
    Frame();
    EXPECT_LT(eng::math::Distance(z->transform()->position(), {0, 0, 0}),
              eng::math::Distance(before, {0, 0, 0}));
    // At speed 2 one frame of 1/60 s covers about 0.033. Checking the length as well as the
    // approach shows that the step is taken along the enemy's own forward axis at its full speed.
    EXPECT_NEAR(eng::math::Distance(z->transform()->position(), before), 2.0f / 60, 1e-3);
}

TEST_F(ZombieBaseTest, AnEnemyFacingTheCameraFollowsItOnlyByTurnsThatShow) {
    auto* z = Ground("Normal_Walk_Zombie", {6, 0, 8});
    eng::Random::Script({0.9});
    Run(0.6);
    // Walking would change the transform in each frame; with the speed at 0 a turn is what remains
    // to raise the version.
    z->Info.m_moveSpeed = 0;
    Frame();
    eng::Transform* t = z->transform();
    // Compares directions on the ground, leaving out the height, and accepts any angle smaller
    // than the given one: a larger dot product than the cosine means a smaller angle.
    auto facesCamera = [&](float degrees) {
        Vec3 to = camera->transform()->position() - t->position();
        to.y = 0;
        return glm::dot(t->forward(), eng::math::Normalize(to)) > std::cos(glm::radians(degrees));
    };
    EXPECT_TRUE(facesCamera(0.1f));
    // The camera shakes by a fraction of a millimetre, a thousandth of a degree from ten
    // metres: turning would move the body and every part's pose and physics for nothing seen.
    const uint64_t still = t->worldVersion();
    for (Vec3 at : {Vec3{0.0002f, 0, 0}, Vec3{0, 0.0003f, 0.0001f}, Vec3{-0.0002f, 0, 0}}) {
        camera->transform()->set_position(at);
        Frame();
    }
    // The version changes whenever the transform is written, so an equal value proves that no turn
    // was made, which comparing rotations within a tolerance could not.
    EXPECT_EQ(t->worldVersion(), still);
    EXPECT_TRUE(facesCamera(0.1f));
    // Moves that show are followed at once.
    for (Vec3 at : {Vec3{0.1f, 0, 0}, Vec3{1, 0, 0}, Vec3{-3, 0, 1}}) {
        camera->transform()->set_position(at);
        Frame();
        // Even the smallest of these moves, 0.1 to the side, shifts the direction by about half a
        // degree. That is more than the 0.1 degrees allowed below, so an enemy that had not turned
        // would fail.
        EXPECT_NE(t->worldVersion(), still);
        EXPECT_TRUE(facesCamera(0.1f)) << at.x;
    }
}

TEST_F(ZombieBaseTest, TheInfoCanvasScalesWithTheDistanceToTheCamera) {
    auto* z = Walking();
    const float d = z->distance;
    // Twice and half the distance are a factor of four apart, yet the scales are just a factor of
    // three apart (0.018 and 0.006), so the scale is not simply proportional to the distance.
    for (auto [factor, scale] : {std::pair{2.0f, 0.018f}, {0.5f, 0.006f}}) {
        // Measured from where the enemy stands now, as it keeps walking between the passes; the
        // step it takes in the next frame is covered by the tolerance.
        camera->transform()->set_position(z->transform()->position() - Vec3{0, 0, d * factor});
        Frame();
        EXPECT_NEAR(z->EnemyCanvas->transform()->localScale().x, scale, 2e-4);
    }
}

// The health bar and the info canvas read remembered layouts and poses: a blow, or the
// camera moving, shows in the very frame it happens.
TEST_F(ZombieBaseTest, TheHealthBarAndItsCanvasFollowBlowsAndTheCameraInTheSameFrame) {
    auto* z = Walking(2);  // 100 health
    GameObject* bar = z->EnemyCanvas->Find("ZombieInfo/background/Slider");
    // The bar is 140 wide and the fill has no size of its own, so the width measured below comes
    // from the slider alone: 140 times the share of health left.
    eng::ui::RectOf(bar)->set_sizeDelta({140, 18});
    GameObject* fill = eng::ui::CreateUIObject("Fill", bar);
    eng::ui::RectOf(fill)->set_sizeDelta({0, 0});
    z->HPslider->fillRect = eng::ui::RectOf(fill);
    Frame();
    auto fillWidth = [&] {
        return eng::ui::RelativeRectBounds(eng::ui::RectOf(bar), eng::ui::RectOf(fill)).width;
    };
    EXPECT_NEAR(fillWidth(), 140, 1e-3);
    // Health goes 100, 75, 25, 25, 20, which gives 105, 35, 35 and 28. The blow of 0 is not struck
    // at all: that pass checks that a frame without a change keeps the width.
    for (auto [blow, width] : {std::pair{25.0f, 105.0f}, {50.0f, 35.0f}, {0.0f, 35.0f}, {5.0f, 28.0f}}) {
        if (blow > 0) z->Hit(blow, false);
        Frame();
        EXPECT_NEAR(fillWidth(), width, 1e-3) << "after a blow of " << blow;
    }
    // The last position repeats the one before, so the canvas must also keep facing a camera that
    // stands still while the enemy itself walks on.
    for (Vec3 eye : {Vec3{4, 2, 0}, Vec3{-3, 1, 5}, Vec3{-3, 1, 5}}) {
        camera->transform()->set_position(eye);
        Frame();
        eng::Transform* canvas = z->EnemyCanvas->transform();
        // Unlike the body, the canvas tilts: the height of the camera is part of the direction
        // here.
        const Vec3 to = eng::math::Normalize(eye - canvas->position());
        EXPECT_NEAR(glm::dot(canvas->forward(), to), 1, 1e-4) << "camera at " << eye.x << ", " << eye.z;
    }
}

TEST_F(ZombieBaseTest, MarkersTakeTheColourOfTheLevelBand) {
    Driver();
    // Levels 13 and 55 share a colour, while 56 and 0 take entry 6 of the table, so a band ends at
    // 55. Level 1000 has a colour of its own and level 1 is white.
    struct Case {
        int level;
        eng::Color colour;
    } cases[] = {{0, ZombieBase::levelColor[6]},  {56, ZombieBase::levelColor[6]},
                 {13, {1, 130 / 255.0f, 0, 1}},   {55, {1, 130 / 255.0f, 0, 1}},
                 {1000, {1, 215 / 255.0f, 0, 1}}, {1, eng::Color::White()}};
    for (const Case& c : cases) {
        auto* z = Ground("Normal_Walk_Zombie", {0, 0, 20}, c.level);
        Frame();
        SCOPED_TRACE(c.level);
        EXPECT_EQ(z->EnemyCanvas->Find("Arrow/Image")->GetComponent<eng::Image>()->color(), c.colour);
        EXPECT_EQ(z->EnemyCanvas->Find("ZombieInfo/Level")->GetComponent<eng::Text>()->color(), c.colour);
    }
}

TEST_F(ZombieBaseTest, InBookModeAnEnemyOnlyPoses) {
    gm->isBook = true;
    auto* z = Ground("Normal_Walk_Zombie", {3, 0, 20});
    // Otherwise it would turn to the camera even in the book, and the rotation could not be
    // compared with its starting value.
    z->is_need_Look_at = false;
    const eng::Quat turn = z->transform()->rotation();
    Run(2);
    EXPECT_EQ(z->state, State::Spawn) << "no spawn routine";
    EXPECT_EQ(z->transform()->position(), (Vec3{3, 0, 20}));
    EXPECT_EQ(z->transform()->rotation(), turn);
    // In battle a health of 0 is a death and gets booked. In the book it must pass without a
    // trace, as models there stand with no health at all.
    z->Info.m_hp = 0;
    Frame();
    EXPECT_EQ(Save().KillZombieNum, 0);
    // Calls the blow's event by hand, because no attack clip plays here that would raise it.
    z->Ani->gameObject()->GetComponent<ZombieAnimEvent>()->HitPlayerEvent();
    EXPECT_FLOAT_EQ(gm->PlayerHp(), 100) << "events do nothing in the book";
}

}  // namespace
}  // namespace enemies_test
