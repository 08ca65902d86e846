// The weapon controller on a small rig: drag aiming with one and two fingers, the touch
// panel and focus, the scope, shots resolved by the tag of what they hit, the shotgun,
// grenade and rocket, the magazine and its reload through the gun's clip events, the
// super gun, the gun set-up and vibration.
#include "enemies/Dragon_Boss_Zombie.h"
#include "tests/battle/WeaponFixture.h"

namespace weapon_test {
namespace {

using weapon::kRifle;

// Euler angles are read back as 0 to 360. Clamping to -180..180 uses the fold above 180 to give a
// signed angle, so a turn to the left reads as -10 and not 350.
float Yaw(Sniper* s) { return weapon::ClampAngle(s->transform()->localEulerAngles().y, -180, 180); }
float Pitch(Sniper* s) { return weapon::ClampAngle(s->transform()->localEulerAngles().x, -180, 180); }

// With gun 3 a pixel turns the view by 0.1 degree, so 10 px give 1 degree; gun 20 turns half as
// far for the same drag.
TEST_F(WeaponTest, ADragTurnsTheRigByHalfItsPixelsTimesTheSliding) {
    struct Case {
        int gun;
        float yaw;
    };
    for (Case c : {Case{3, 1.0f}, Case{20, 0.5f}}) {
        // The guns go into the record before Build, which sets up the rig from it.
        record.SelectGun = record.MaxGunLevel = c.gun;
        Build();
        FingerDown();
        eng::Input::FingerMove(0, Centre() + eng::Vec2(10, 0));
        engine.StepFrames(1);
        EXPECT_NEAR(Yaw(sniper), c.yaw, 1e-4) << "gun " << c.gun;
        EXPECT_NEAR(Pitch(sniper), 0, 1e-4);
        // Dragging up lowers the pitch angle.
        eng::Input::FingerMove(0, Centre() + eng::Vec2(10, 20));
        engine.StepFrames(1);
        // The finger went from (10, 0) to (10, 20), so only the 20 px upwards count in this frame:
        // twice the first drag, with the sign reversed.
        EXPECT_NEAR(Pitch(sniper), -2 * c.yaw, 1e-4) << "gun " << c.gun;
        // The finger is lifted before the next gun's Build, so that no old touch is carried into
        // the new rig.
        FingerUp();
    }
}

TEST_F(WeaponTest, TheTurnStopsAtTheSceneLimitsOrTheTutorialsLimits) {
    struct Case {
        int xinShou;
        float yawLimit, pitchLimit;
    };
    for (Case c : {Case{1, 30, -15}, Case{0, 18, -15}}) {
        record.XinShouLevel = c.xinShou;
        Build();
        // Set after Build, on the sniper it has just made. With XinShouLevel 0 these two do not
        // count: the yaw stops at 18 instead of 30 and the pitch at -15 instead of -25.
        sniper->Xright = 30;
        sniper->Ydown = -25;
        FingerDown();
        // Forty moves of 20 px make 800 px each way, about 80 degrees at 0.1 degree a pixel, so
        // both axes run well past their limits and must be held there.
        for (int i = 1; i <= 40; ++i) {
            eng::Input::FingerMove(0, Centre() + eng::Vec2(20.0f * i, 20.0f * i));
            engine.StepFrames(1);
        }
        EXPECT_NEAR(Yaw(sniper), c.yawLimit, 1e-3) << "XinShouLevel " << c.xinShou;
        EXPECT_NEAR(Pitch(sniper), c.xinShou ? -25.0f : -15.0f, 1e-3) << "XinShouLevel " << c.xinShou;
        FingerUp();
    }
}

TEST_F(WeaponTest, OnlyASingleMovingFingerOfTwoTurnsTheView) {
    Build();
    eng::Input::FingerDown(0, {100, 100});
    eng::Input::FingerDown(1, {300, 300});
    // This frame lets both touches register where they start, so that the later positions count as
    // movement.
    engine.StepFrames(1);
    ASSERT_TRUE(sniper->touchOnScreen);
    eng::Input::FingerMove(0, {120, 100});
    eng::Input::FingerMove(1, {320, 300});
    engine.StepFrames(1);
    EXPECT_NEAR(Yaw(sniper), 0, 1e-4) << "both moved: no turn";
    // Finger 0 stays where it is in this frame, which leaves one moving finger: its 20 px turn the
    // view by 2 degrees.
    eng::Input::FingerMove(1, {340, 300});
    engine.StepFrames(1);
    EXPECT_NEAR(Yaw(sniper), 2, 1e-3) << "the second alone turns it";
}

TEST_F(WeaponTest, ALiftedCancelledOrUnfocusedTouchStopsTheFire) {
    Build();
    FingerDown();
    ASSERT_TRUE(sniper->touchOnScreen);
    engine.PostFocus(false);
    engine.StepFrames(1);
    EXPECT_FALSE(sniper->touchOnScreen) << "a focus loss lifts the finger";
    eng::Input::FingerUp(0, Centre());
    engine.StepFrames(2);
    // The flag is raised by hand with no finger down, so the handler sees a touch count of 0. The
    // event passed to it is null, so it must work without reading it.
    sniper->touchOnScreen = true;
    // No touch at all when the up arrives (a cancelled touch).
    sniper->OnTouchPanelUp(nullptr);
    EXPECT_FALSE(sniper->touchOnScreen);
}

TEST_F(WeaponTest, RestingWithoutATouchRefillsTheMagazineAndIdles) {
    Build();
    sniper->bulletCount = 2;
    // Phase and flag are forced while no real finger is down. Within one frame the controller must
    // notice this, fill the two bullets up to a full magazine and send the gun back to idle.
    sniper->SetCurrentPhase(Sniper::Phase::Watch);
    sniper->touchOnScreen = true;
    engine.StepFrames(1);
    EXPECT_EQ(sniper->bulletCount, sniper->allBulletCount);
    EXPECT_EQ(sniper->gunBehaviour->isFir, 1);
    EXPECT_TRUE(sniper->gunBehaviour->gunAnimator->GetBool("ReloadToIdel"));
}

TEST_F(WeaponTest, TheScopeNarrowsHidesLayer16SlowsTimeAndNeverWakesAPause) {
    record.SelectGun = record.MaxGunLevel = 20;
    Build();
    ASSERT_EQ(sniper->CurrentWeapenType, weapon::kSniper);
    FingerDown();
    // Thirty frames leave room to spare: the 60 degrees from 70 to 10 take six steps of 10, or
    // twelve of 5 should the slowed time halve them.
    engine.StepFrames(30);
    EXPECT_NEAR(camera->fieldOfView, 10, 1e-3) << "70 / 8 = 8.75: the last step inside";
    // Bit 16 of the culling mask stands for layer 16; with the bit cleared the camera does not
    // draw that layer.
    EXPECT_EQ(camera->cullingMask & (1u << 16), 0u);
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0.5f);
    eng::Time::set_timeScale(0);  // a pause arrives while the scope is held
    // The finger still holds the scope during these frames. If the controller wrote its 0.5 again
    // on each of them, the paused battle would start to run.
    engine.StepFrames(3);
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0);
    eng::Time::set_timeScale(0.5f);
    FingerUp();
    engine.StepFrames(30);
    EXPECT_NEAR(camera->fieldOfView, 70, 1e-3);
    EXPECT_NE(camera->cullingMask & (1u << 16), 0u);
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1);
}

TEST_F(WeaponTest, ShotsResolveByTheTagOfTheBodyHit) {
    struct Case {
        const char* name;
        std::string tag;
        float z;
        bool relay;
        bool head;
        float damage;  // health lost
    };
    // Gun 3 has an attack of 3: a body loses 3 and a head three times that, 9. The other rows lose
    // nothing: no relay to pass the hit on, a distance of 45 against a range of 40, or a tag that
    // takes no damage.
    const std::vector<Case> cases = {
        {"body", "Target", 10, true, false, 3},
        {"head", "HeadTarget", 10, true, true, 9},
        {"body without the ragdoll relay", "Target", 10, false, false, 0},
        {"body beyond the range", "Target", 45, true, false, 0},
        {"shield", "Ragdoll", 10, true, false, 0},
        {"untagged", "Untagged", 10, true, false, 0},
    };
    Build();
    ASSERT_EQ(sniper->shotRange, 40) << "gun 3's row";
    for (const Case& c : cases) {
        Dummy* z = Ground(c.tag, c.z, c.relay);
        Arm({z});
        Release();
        EXPECT_FLOAT_EQ(100 - z->Info.m_hp, c.damage) << c.name;
        if (c.damage > 0) {
            ASSERT_EQ(z->hits.size(), 1u) << c.name;
            // The recorded attack is 3 for the head too, although it loses 9 health: the tripling
            // comes after the attack has been handed over.
            EXPECT_EQ(z->hits[0], std::make_pair(3.0f, c.head)) << c.name;
        } else {
            EXPECT_TRUE(z->hits.empty()) << c.name;
        }
        // The parent goes, and with it the whole enemy. The frame after it lets the removal take
        // effect, so that the next body in the line of fire is not hidden behind this one.
        eng::Object::Destroy(z->gameObject()->parent());
        engine.StepFrames(1);
    }
}

// Each target stands alone at z 10 and is removed before the next one is placed, because a shot
// resolves against what stands in front.
TEST_F(WeaponTest, CreaturesBossHeadsBarrelsFireballsAndTheDragon) {
    Build();
    // A boss: one body tagged "AnimalZombie" with its head collider tagged "HeadTarget".
    GameObject* boss = Part(nullptr, "AnimalZombie", {0, 0, 10}, Vec3(1), false, eng::Layers::Ragdoll);
    auto* z = boss->AddComponent<Dummy>();
    z->isBoss = true;
    Arm({z}, 10);
    Release();
    EXPECT_EQ(z->hits, (std::vector<std::pair<float, bool>>{{3.0f, false}}));
    GameObject* head = GameObject::Create("Head", boss);
    head->set_tag("HeadTarget");
    head->set_layer(eng::Layers::Ragdoll);
    // The head's front face lies at 10 - 0.6 - 0.25 = 9.15, before the body's at 9.5, so the same
    // straight shot now meets the head first.
    head->transform()->set_localPosition({0, 0, -0.6f});
    head->AddComponent<eng::BoxCollider>()->set_size(Vec3(0.5f));
    // The head collider was added and moved within this frame; without the sync the physics world
    // would not yet have it in place for the ray.
    eng::Physics::SyncTransforms();
    Release();
    EXPECT_EQ(z->hits.back(), std::make_pair(3.0f, true));
    // The body shot left 7 of the 10 health, so the head hit must take at least 7 to kill.
    EXPECT_LE(z->Info.m_hp, 0);
    EXPECT_TRUE(sniper->LianSha.EnemyDie) << "the kill is read from the health after the hit";
    EXPECT_EQ(sniper->Hud().calls.back(), "ShowBaoTou");
    engine.StepFrames(2);
    const size_t before = z->hits.size();
    Release();
    EXPECT_EQ(z->hits.size(), before) << "a dead enemy takes no more hits";
    eng::Object::Destroy(boss);
    engine.StepFrames(1);

    GameObject* barrel = Part(nullptr, "ExplosiveBarrel", {0, 0, 10}, Vec3(1), false, eng::Layers::OilDrum);
    auto* drum = barrel->AddComponent<OilDrumExplose>();
    // Equal bounds leave no spread in the drawn time.
    drum->minTime = drum->maxTime = 5;
    Arm({});
    Release();
    EXPECT_TRUE(drum->explode);
    eng::Object::Destroy(barrel);
    engine.StepFrames(1);

    // Written to the live save without a new Build: the rig keeps gun 3 and its attack of 3 while
    // the selected id is 20. That tells the two apart, as 1000 falls to 980 and not to 997.
    Save().SelectGun = 20;
    Save().DragonHP = 1000;
    GameObject* dragon = Part(nullptr, "Dragon", {0, 0, 10}, Vec3(1), false, eng::Layers::Ragdoll);
    auto* dragonBoss = dragon->AddComponent<Dragon_Boss_Zombie>();
    dragonBoss->set_enabled(false);  // no flight: only its floating number is asked for
    Arm({});
    Release();
    EXPECT_EQ(Save().DragonHP, 980) << "the dragon loses the gun id, not the attack";
    // rfind with position 0 matches only at the start, so this asks whether the text begins with a
    // minus sign.
    EXPECT_EQ(dragonBoss->lastHitText.rfind("-", 0), 0u) << "the dragon shows the shot's attack";
    eng::Object::Destroy(dragon);
    engine.StepFrames(1);

    GameObject* fire = Part(nullptr, "FX", {0, 0, 10}, Vec3(1), false, eng::Layers::Ragdoll);
    auto* ball = fire->AddComponent<ExplodingProjectile>();
    Arm({});
    Release();
    EXPECT_TRUE(ball->isExplode) << "a shot brings the fireball down";
}

// One pull of the trigger sends a ray through the centre and four beside it. Each one that meets a
// body deals the full attack of 8, so five take 40, yet only one bullet is spent.
TEST_F(WeaponTest, AShotgunShotLandsFiveBodyHitsOnOneEnemy) {
    record.SelectGun = record.MaxGunLevel = 8;
    Build();
    ASSERT_EQ(sniper->CurrentWeapenType, weapon::kShotgun);
    // Wide enough for the four side rays 60 px off the centre.
    Dummy* z = Ground("Target", 5, true, {6, 6, 1});
    Arm({z}, 1000);
    const int bullets = sniper->bulletCount;
    Release();
    EXPECT_EQ(z->hits.size(), 5u);
    EXPECT_FLOAT_EQ(1000 - z->Info.m_hp, 5 * 8.0f);
    EXPECT_EQ(sniper->bulletCount, bullets - 1);
    // A head under the centre: one head hit; the side rays count only body parts.
    eng::Object::Destroy(z->gameObject()->parent());
    engine.StepFrames(1);
    Dummy* h = Ground("HeadTarget", 5, true, {6, 6, 1});
    Arm({h}, 1000);
    Release();
    EXPECT_EQ(h->hits, (std::vector<std::pair<float, bool>>{{8.0f, true}}));
}

TEST_F(WeaponTest, GrenadesBurstWhereTheyHitAndRocketsFireOnLiftAndReload) {
    record.SelectGun = record.MaxGunLevel = 41;
    Build();
    ASSERT_EQ(sniper->CurrentWeapenType, weapon::kGrenade);
    Dummy* z = Ground("Target", 10);
    Arm({z});
    Release();
    GameObject* blast = GameObject::FindByName("爆炸(Clone)");
    ASSERT_NE(blast, nullptr);
    // The box is 1 deep around z 10, so its near face, where the grenade bursts, is at 9.5.
    EXPECT_NEAR(blast->transform()->position().z, 9.5f, 1e-3);
    EXPECT_FLOAT_EQ(blast->transform()->localScale().x, 0.05f);
    EXPECT_TRUE(z->hits.empty()) << "the blast's splash does the damage";

    record.SelectGun = record.MaxGunLevel = 50;
    Build();
    ASSERT_EQ(sniper->CurrentWeapenType, weapon::kRocket);
    engine.StepFrames(40);  // ready
    // Holding the finger only aims the rocket launcher; the shot leaves when the finger is lifted.
    // Nothing stands in front here, so the rocket heads for the far point of the aim.
    FingerDown();
    engine.StepFrames(2);
    EXPECT_TRUE(sniper->HuoJianTongAim);
    FingerUp();
    GameObject* rocket = GameObject::FindByName("HuoJianTongEffect(Clone)");
    ASSERT_NE(rocket, nullptr) << "fired at the sky";
    EXPECT_EQ(rocket->transform()->position(), Vec3(0, 4, 60)) << "4 above the far point";
    EXPECT_EQ(sniper->bulletCount, sniper->allBulletCount - 1);
    engine.StepFrames(1);
    EXPECT_TRUE(sniper->gunBehaviour->InReloadState()) << "every rocket reloads at once";
}

TEST_F(WeaponTest, HoldingOnAnEnemyFiresAtTheIntervalAndEmptiesIntoAReloadThroughTheClip) {
    Build();
    Dummy* z = Ground("Target", 10);
    // With a million health the enemy outlives the whole magazine, so the number of hits equals
    // the number of shots.
    Arm({z}, 1e6f);
    ASSERT_EQ(sniper->allBulletCount, 13);
    EXPECT_EQ(Text("AllBulletCount"), "/13");
    FingerDown();
    // The first shot waits one interval (0.2 s), then one every 0.2 s.
    engine.StepFrames(60);
    // Sixty frames are about a second, room for five intervals of 0.2 s. The fifth shot may fall
    // just beyond the last frame, so 4 is accepted too.
    const size_t shots = z->hits.size();
    EXPECT_GE(shots, 4u);
    EXPECT_LE(shots, 5u);
    EXPECT_EQ(Text("CurrentBulletCount"), std::to_string(13 - static_cast<int>(shots)));
    // The frame limit ends the test with a failure should the reload never come, instead of
    // looping for good.
    for (int i = 0; i < 300 && sniper->CurrentPhase() != Sniper::Phase::Reload; ++i) engine.StepFrames(1);
    EXPECT_EQ(z->hits.size(), 13u) << "the magazine empties into a reload";
    EXPECT_EQ(Text("CurrentBulletCount"), "0");
    // The reload clip runs: SetIsReload(1), then (0) finishes it and the fire goes on.
    for (int i = 0; i < 120 && sniper->bulletCount != 13; ++i) engine.StepFrames(1);
    EXPECT_EQ(sniper->bulletCount, 13);
    EXPECT_EQ(Text("CurrentBulletCount"), "13");
    engine.StepFrames(30);
    // The finger has been down all along, so firing resumes after the reload without a new touch.
    EXPECT_GT(z->hits.size(), 13u);
    FingerUp();
}

// The clip reports its start with SetIsReload(1) and its end with SetIsReload(0). Only an end that
// follows a start fills the magazine.
TEST_F(WeaponTest, AReloadEndsOnlyAfterTheClipMarkedItsStart) {
    Build();
    GunBehaviour* gun = sniper->gunBehaviour.get();
    sniper->bulletCount = 3;
    gun->SetIsReload(0);
    engine.StepFrames(1);
    EXPECT_EQ(sniper->bulletCount, 3) << "an end without a start is only stored";
    sniper->ChangeBullet();
    EXPECT_EQ(sniper->CurrentPhase(), Sniper::Phase::Reload);
    engine.StepFrames(2);
    ASSERT_TRUE(gun->InReloadState());
    EXPECT_TRUE(sniper->isReload1);
    EXPECT_EQ(Text("CurrentBulletCount"), "0");
    // A count of 1 serves as a marker: a second request that got through during the clip would
    // change it.
    sniper->bulletCount = 1;
    sniper->ChangeBullet();  // ignored while the clip plays
    EXPECT_EQ(sniper->bulletCount, 1);
    engine.StepFrames(40);
    EXPECT_EQ(sniper->bulletCount, 13);
    EXPECT_EQ(sniper->CurrentPhase(), Sniper::Phase::Idle);
    EXPECT_FALSE(sniper->isClickChangeBullet);
    EXPECT_TRUE(sniper->Ready()) << "ready at once after a reload";
}

TEST_F(WeaponTest, TheSuperGunSwapsInWithItsNumbersAndBackWithAFullMagazine) {
    record.SelectGun = 23;
    // The equipped gun and the highest level differ on purpose. The super gun's attack comes from
    // the highest, 3 x 30 = 90, and not from 3 x 23 = 69.
    record.MaxGunLevel = 30;
    Build();
    ASSERT_EQ(sniper->CurrentWeapenType, weapon::kShotgun);
    sniper->bulletCount = 2;
    // The swap is driven by this flag of the HUD, which the controller reads on its next frame in
    // both directions.
    ui->isClickJiLi = true;
    engine.StepFrames(1);
    EXPECT_EQ(sniper->CurrentWeapenType, kRifle);
    EXPECT_EQ(sniper->bulletCount, 1000);
    EXPECT_FLOAT_EQ(sniper->bulletAttack, 90) << "three times the row of MaxGunLevel 30";
    EXPECT_FLOAT_EQ(sniper->shotRange, 60) << "row 48";
    EXPECT_FLOAT_EQ(sniper->time2, 0.05f);
    EXPECT_TRUE(sniper->DaoJuGun->activeSelf());
    EXPECT_FALSE(sniper->CurrentGun->activeSelf());
    ui->isClickJiLi = false;
    engine.StepFrames(1);
    EXPECT_EQ(sniper->CurrentWeapenType, weapon::kShotgun) << "gun 23 is a shotgun again";
    // The shotgun held 2 bullets before the swap. It comes back with its full 33, so the old count
    // is not kept.
    EXPECT_EQ(sniper->bulletCount, 33);
    EXPECT_FLOAT_EQ(sniper->bulletAttack, 23);
    EXPECT_FALSE(sniper->DaoJuGun->activeSelf());
}

TEST_F(WeaponTest, TheGunSetUpTakesTheModelOfTheHighestLevelAndTheNumbersOfTheEquipped) {
    record.SelectGun = 30;
    record.MaxGunLevel = 25;
    Build();
    EXPECT_EQ(sniper->CurrentGun->name(), "25(Clone)");
    EXPECT_EQ(sniper->allBulletCount, 40) << "row 30";
    EXPECT_FLOAT_EQ(sniper->bulletAttack, 30);
    EXPECT_EQ(sniper->CurrentWeapenType, kRifle);

    // With both levels at 0 the tutorial set-up replaces the record's guns: model 14 with fixed
    // numbers and no gun kind, although 30 and 25 are still stored.
    record.XinShouLevel = 0;
    record.NowLevel = 0;
    Build();
    EXPECT_EQ(sniper->CurrentGun->name(), "14(Clone)");
    EXPECT_EQ(sniper->allBulletCount, 1000);
    EXPECT_FLOAT_EQ(sniper->bulletAttack, 10);
    EXPECT_FLOAT_EQ(sniper->shotRange, 50);
    EXPECT_FLOAT_EQ(sniper->time2, 0.1f);
    EXPECT_EQ(sniper->CurrentWeapenType, "");
    EXPECT_FLOAT_EQ(sniper->gunBehaviour->JiLiAttack, 3) << "the tutorial's super gun: row 1";
}

// Build leaves row 12 out of the gun table. The set-up must then leave the numbers the template
// came with, 7 bullets, attack 1 and range 5, rather than overwrite them.
TEST_F(WeaponTest, AMissingGunRowKeepsTheTemplatesNumbers) {
    record.SelectGun = record.MaxGunLevel = 12;
    Build(/*missingRow=*/12);
    EXPECT_EQ(sniper->allBulletCount, 7);
    EXPECT_FLOAT_EQ(sniper->bulletAttack, 1);
    EXPECT_FLOAT_EQ(sniper->shotRange, 5);
}

TEST_F(WeaponTest, EachShotVibratesOnlyWhileVibrationIsOn) {
    for (bool mute : {false, true}) {
        record.MuteVibrate = mute;
        // The bridge counts vibrations statically, so the count is cleared before each pass.
        plat::DeviceBridge::Reset();
        Build();
        Dummy* z = Ground("Target", 10);
        Arm({z});
        Release();
        Release();
        EXPECT_EQ(plat::DeviceBridge::vibrations(), mute ? 0 : 2) << "muted " << mute;
        eng::Object::Destroy(z->gameObject()->parent());
    }
}

TEST_F(WeaponTest, GunSoundsFollowTheEffectsSwitch) {
    Build();
    engine.StepFrames(1);
    GunBehaviour* gun = sniper->gunBehaviour.get();
    auto* source = gun->gameObject()->GetComponent<eng::AudioSource>();
    ASSERT_NE(source, nullptr);
    // A clip that the gun does not own makes any change of the source visible.
    auto clip = eng::AudioClip::FromSamples("before", std::vector<float>(10, 0.0f), 22050);
    source->clip = clip;
    Save().MuteEffect = true;
    gun->PlaySound(1);
    EXPECT_EQ(source->clip, clip) << "muted: the source is left as it was";
    Save().MuteEffect = false;
    gun->ReloadSound = eng::AudioClip::FromSamples("reload", std::vector<float>(10, 0.0f), 22050);
    gun->PlaySound(1);
    EXPECT_EQ(source->clip, gun->ReloadSound);
    // Number 9 has no sound. The source is emptied instead of keeping the reload clip of the call
    // before.
    gun->PlaySound(9);
    EXPECT_EQ(source->clip, nullptr);
}

TEST_F(WeaponTest, AReleaseBeforeTheFirstRequestIsIgnored) {
    Build();
    Dummy* z = Ground("Target", 10);
    Arm({z});
    const int bullets = sniper->bulletCount;
    // Called directly while no shot has been asked for; neither the enemy nor the magazine may
    // change.
    sniper->gunBehaviour->OpenFire(0);
    EXPECT_TRUE(z->hits.empty());
    EXPECT_EQ(sniper->bulletCount, bullets);
}

}  // namespace
}  // namespace weapon_test
