// The dragon event boss: its flight in, its 20 seconds of attacks and its exit, its
// death from the saved health, the fire balls and the blow, its name and colouring by
// dragon id, and its book poses.
#include <memory>

#include "battle/SpawnManager.h"
#include "battle/SplashDamage.h"
#include "enemies/Dragon_Boss_Zombie.h"
#include "enemies/InitDragonFire.h"
#include "engine/physics/Collider.h"
#include "engine/scene3d/Material.h"
#include "engine/scene3d/Renderer.h"
#include "tests/enemies/BigEnemyFixture.h"

namespace enemies_test {
namespace {

// Flies one dragon boss at a time through scripted clips and a disabled SpawnManager, then
// compares the boss, the save and the player after measured spans. SetUp lays out the flight path
// and the templates the fire code loads; MakeDragon builds the boss inactive, fills it in,
// switches it on and runs one frame. The saved DragonHP is its health and DragonID picks its
// variant, so these and gm->isBook are set before MakeDragon when they must hold from the first
// frame. driver->DragonTime starts true and must be false once the dragon has died or flown off.
std::shared_ptr<eng::AnimatorController> DragonClips() {
    auto c = std::make_shared<eng::AnimatorController>("TestDragon");
    for (const char* t :
         {"Idle", "landing", "fly", "Die", "Attack", "Attack1", "Attack2", "Attack3", "Attack4", "Attack5"})
        c->Trigger(t);
    c->Bool("Run");
    c->State("fly", 1, true);
    c->State("idle1", 1, true);
    c->State("run", 1, true);
    for (int i = 1; i <= 5; ++i) c->State("Attack" + std::to_string(i), 1);
    c->State("die", 1);
    c->SetEntry("fly");
    c->AnyState("die").When("Die");
    c->AnyState("fly").When("fly");
    c->AnyState("idle1").When("landing");
    c->AnyState("idle1").When("Idle");
    for (int i = 1; i <= 5; ++i) c->AnyState("Attack" + std::to_string(i)).When("Attack" + std::to_string(i));
    // The plain Attack trigger has no clip of its own and shares the state of Attack1.
    c->AnyState("Attack1").When("Attack");
    // Attack clips last 1 s and do not loop, so each hands back to idle1 at its end; without this
    // the animator would stay in the last attack.
    for (int i = 1; i <= 5; ++i) c->Transition("Attack" + std::to_string(i), "idle1").ExitTime(1);
    // Run is a bool, not a trigger, so the run pose holds until something clears it.
    c->Transition("idle1", "run").When("Run");
    c->Transition("run", "idle1").When("Run", eng::ConditionMode::IfNot);
    return c;
}

class DragonEvent : public BigEnemyTest {
protected:
    void SetUp() override {
        BigEnemyTest::SetUp();
        // A level driver that does not run a level: only its dragon fields are used.
        GameObject* d = GameObject::Create("SpawnManager");
        driver = d->AddComponent<SpawnManager>();
        driver->set_enabled(false);
        GameObject* way = GameObject::Create("DragonWay");
        // Child order is the route: start, approach point, landing point, exit. In z that is 60,
        // 40, 30, 60, so z alone tells how far a flight has come.
        for (eng::Vec3 p : {eng::Vec3{-30, 20, 60}, {-10, 10, 40}, {0, 0, 30}, {30, 20, 60}})
            GameObject::Create("P", way)->transform()->set_position(p);
        driver->DragonWay = way;
        driver->DragonTime = true;
        // Only the ball of id 2 is registered, so a test that throws fire sets DragonID to 2
        // first. The attack clips raise no events, which is why tests call InitFire and
        // ShakeCamera themselves.
        eng::Resources::RegisterTemplate("Prefabs/DragonFire" + std::to_string(2), [](GameObject* p) {
            GameObject* ball = GameObject::Create("Fire", p);
            ball->AddComponent<ExplodingProjectile>()->Missile = true;
            return ball;
        });
        eng::Resources::RegisterTemplate("Prefabs/DragonFlare",
                                         [](GameObject* p) { return GameObject::Create("Flare", p); });
    }

    Dragon_Boss_Zombie* MakeDragon() {
        GameObject* root = GameObject::Create("Dragon");
        root->transform()->set_position({-30, 20, 60});
        // Kept inactive while it is built, so the boss and the fire component wake only after the
        // animator, colourings and muzzle are in place.
        root->SetActive(false);
        auto* anim = root->AddComponent<eng::Animator>();
        anim->set_runtimeAnimatorController(DragonClips());
        auto* dragon = root->AddComponent<Dragon_Boss_Zombie>();
        dragon->ani = anim;
        // Four colourings, Skin0 to Skin3, so id 4 lies past the end of the list.
        for (int i = 0; i < 4; ++i) {
            auto m = std::make_shared<eng::Material>("Standard");
            m->name = "Skin" + std::to_string(i);
            dragon->matList.push_back(m);
        }
        GameObject* body = GameObject::Create("Body", root);
        body->AddComponent<eng::MeshRenderer>();
        body->AddComponent<eng::BoxCollider>();
        GameObject* muzzle = GameObject::Create("DragonFire", root);
        // Set off from the root, so a ball spawned at the dragon's own position would fail the
        // muzzle check.
        muzzle->transform()->set_localPosition({0, 3, 2});
        fire = root->AddComponent<InitDragonFire>();
        fire->DragonFire = muzzle;
        root->SetActive(true);  // the level driver's roll switches it on
        engine.StepFrames(1);
        return dragon;
    }
    float Z(Dragon_Boss_Zombie* d) { return d->transform()->position().z; }

    SpawnManager* driver = nullptr;
    InitDragonFire* fire = nullptr;
};

TEST_F(DragonEvent, FliesInLandsAttacksForTwentySecondsThenLeavesAndFreesTheVictory) {
    Save().DragonHP = 12345;
    auto* d = MakeDragon();
    // 0 means met but not killed; an entry never met reads -1, as the book test shows.
    EXPECT_EQ(Save().GetBookKillCount("Dragon"), 0) << "met from its first frame";
    // Linear flight gives 60 - 20 * 1.95 / 2 = 40.5. A quadratic ease-out would already be near
    // 40.01, outside the tolerance, while the frame MakeDragon ran shifts z by only 0.17.
    Run(1.95);
    EXPECT_NEAR(Z(d), 40.5f, 0.2f) << "nearly at the approach point after 2 s, linearly";
    Run(3.1);
    EXPECT_NEAR(Z(d), 30, 0.01f) << "landed 3 s later";
    engine.StepFrames(2);
    EXPECT_EQ(d->state, DragonState::Attack);
    // The flight in takes 2 + 3 = 5 s, so the attacks end near 25 s. This run stops at about 24.6
    // s and the next at about 25.6 s, one on each side of the change.
    Run(19.5);
    EXPECT_EQ(d->state, DragonState::Attack);
    EXPECT_TRUE(driver->DragonTime) << "the victory still waits";
    Run(1);
    EXPECT_EQ(d->state, DragonState::Leave);
    Run(0.5);
    EXPECT_FALSE(driver->DragonTime) << "cleared when the exit flight starts";
    EXPECT_TRUE(d->isFlyOrDie);
    EXPECT_LT(Z(d), 59) << "the exit flight is under way, not over";
    Run(2);
    EXPECT_NEAR(Z(d), 60, 0.01f) << "at the exit point 2 s later";
    EXPECT_EQ(Save().DragonHP, 12345) << "the health it kept waits for its next visit";
    EXPECT_EQ(Save().GetBookKillCount("Dragon"), 0);
}

TEST_F(DragonEvent, KilledDuringItsFlightItDiesOnceAndStillLandsWithoutAttacking) {
    auto* d = MakeDragon();
    Run(1);
    // No hit is needed: the dragon finds the empty health in the save on its next frame.
    Save().DragonHP = 0;
    engine.StepFrames(1);
    EXPECT_EQ(d->state, DragonState::Die);
    EXPECT_TRUE(d->isFlyOrDie);
    EXPECT_FALSE(driver->DragonTime);
    EXPECT_FALSE(d->gameObject()->Find("Body")->GetComponent<eng::BoxCollider>()->enabled())
        << "no more hits";
    EXPECT_EQ(Save().GetBookKillCount("Dragon"), 1);
    // One of the 5 s of flight is gone, so this runs past the landing and leaves time for a wrong
    // attack or a second kill to show.
    Run(5);
    EXPECT_NEAR(Z(d), 30, 0.01f) << "the tweens carry it to the landing point";
    EXPECT_EQ(d->state, DragonState::Die) << "no attacks after landing";
    EXPECT_EQ(Save().GetBookKillCount("Dragon"), 1) << "one book kill";
}

TEST_F(DragonEvent, KilledDuringItsAttacksItNeverLeaves) {
    auto* d = MakeDragon();
    // 5 s of flight and 3 s of attacks. The 20 s run below ends at 28 s, when a living dragon
    // would have left for z 60.
    Run(8);
    ASSERT_EQ(d->state, DragonState::Attack);
    // Health below zero must count as dead just as zero does.
    Save().DragonHP = -5;
    Run(20);
    EXPECT_EQ(d->state, DragonState::Die);
    EXPECT_NEAR(Z(d), 30, 0.01f);
    EXPECT_EQ(Save().GetBookKillCount("Dragon"), 1);
}

TEST_F(DragonEvent, ItsIdNamesItsBookEntryColoursItAndSetsItsFireAndBlow) {
    // The blow is 10 * (id + 1): 10, 30 and 50. Id 0 keeps the bare name, the other ids are
    // appended to it.
    struct Case {
        int id;
        const char* name;
        const char* skin;
        float blow;
    } cases[] = {{0, "Dragon", "Skin0", 10}, {2, "Dragon2", "Skin2", 30}, {4, "Dragon4", "Skin3", 50}};
    for (const Case& c : cases) {
        Save().DragonID = c.id;
        auto* d = MakeDragon();
        EXPECT_EQ(d->gameObject()->name(), c.name);
        EXPECT_EQ(Save().GetBookKillCount(c.name), 0);
        auto* body = d->gameObject()->Find("Body")->GetComponent<eng::MeshRenderer>();
        EXPECT_EQ(body->sharedMaterial()->name, c.skin) << "an id past the colourings takes the last";
        // Read afresh for each dragon because the damage adds up: 100 falls to 90, 60 and then 10,
        // so the player outlives all three.
        const float before = PlayerHp();
        fire->ShakeCamera();
        EXPECT_FLOAT_EQ(before - PlayerHp(), c.blow) << c.id;
        eng::Object::Destroy(d->gameObject());
        engine.StepFrames(1);
    }
}

TEST_F(DragonEvent, EachFireBallStartsAtTheMuzzleAlongItAndAddsAFlare) {
    Save().DragonID = 2;
    MakeDragon();
    fire->InitFire();
    fire->InitFire();
    // No frame has run since the throws, so the balls still sit where they were spawned.
    auto balls = GameObject::FindObjectsOfType<ExplodingProjectile>();
    ASSERT_EQ(balls.size(), 2u) << "one new ball per throw, of the dragon's own template";
    const eng::Transform* muzzle = fire->DragonFire->transform();
    EXPECT_TRUE(eng::math::Approximately(balls[0]->transform()->position(), muzzle->position()));
    EXPECT_TRUE(eng::math::Approximately(balls[0]->ForceForward, muzzle->forward()));
    // One flare per throw hangs under the muzzle; balls parented there too would make the count 4.
    EXPECT_EQ(fire->DragonFire->childCount(), 2u) << "the flares stay";
}

TEST_F(DragonEvent, TheBlowShakesTheCameraButTheShieldStopsItsDamage) {
    MakeDragon();
    // No animator on the camera: no shake, the blow still lands.
    fire->ShakeCamera();
    EXPECT_FLOAT_EQ(PlayerHp(), 90);
    EXPECT_EQ(Flashes(), 1);
    // Added after a blow has already landed, so the camera's animator cannot be looked up once at
    // the start and kept.
    auto* shake = camera->AddComponent<eng::Animator>();
    auto clips = std::make_shared<eng::AnimatorController>("Shake");
    clips->Trigger("CameraShakeTrigger");
    clips->State("Still", 1, true);
    clips->State("Shake", 1);
    clips->AnyState("Shake").When("CameraShakeTrigger");
    shake->set_runtimeAnimatorController(clips);
    ui->isDefense = true;
    fire->ShakeCamera();
    // The trigger takes effect when the animator next updates. Shake has no way out, so the state
    // is still there to read.
    engine.StepFrames(1);
    EXPECT_EQ(shake->GetCurrentAnimatorStateInfo(0).name, "Shake");
    EXPECT_FLOAT_EQ(PlayerHp(), 90) << "no damage behind the shield";
    EXPECT_EQ(Flashes(), 1) << "and no flash";
}

TEST_F(DragonEvent, AHitShowsItsWholeDamage) {
    auto* d = MakeDragon();
    // The fraction is cut, not rounded: 7.9 shows as 7, where rounding would give 8.
    d->HitEffectText(7.9f, false);
    EXPECT_EQ(d->lastHitText, "-7");
}

TEST_F(DragonEvent, InTheBookItOnlyPosesAndNeverDies) {
    gm->isBook = true;
    // With no health left, a dragon outside the book would die on its first frame, so staying Idle
    // shows that the book skips the death check.
    Save().DragonHP = 0;
    auto* d = MakeDragon();
    EXPECT_EQ(d->state, DragonState::Idle);
    EXPECT_FLOAT_EQ(d->transform()->localScale().x, 0.3f);
    fire->InitFire();
    fire->ShakeCamera();
    Run(3);
    EXPECT_EQ(d->state, DragonState::Idle);
    EXPECT_TRUE(GameObject::FindObjectsOfType<ExplodingProjectile>().empty());
    EXPECT_FLOAT_EQ(PlayerHp(), 100);
    EXPECT_EQ(Save().GetBookKillCount("Dragon"), -1) << "the book counts nothing";
    // The controller enters at fly, so idle1 shows that the book dragon was sent to its resting
    // pose by a trigger.
    EXPECT_EQ(d->ani->GetCurrentAnimatorStateInfo(0).name, "idle1");
    // Poses: running stops on the next tap; flying lands on the next tap.
    d->ani->SetBool("Run", true);
    d->ChangeAction();
    EXPECT_FALSE(d->ani->GetBool("Run"));
    d->is_fly = true;
    d->ChangeAction();
    EXPECT_FALSE(d->is_fly);
}

}  // namespace
}  // namespace enemies_test
