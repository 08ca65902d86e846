// Splash damage by collider, layer and tag; the dragon's fireball and the thrown balls
// reaching the player with the shield down and up.
#include "battle/SplashDamage.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Rigidbody.h"
#include "foundation/ObjectPool.h"
#include "tests/battle/BattleFixture.h"

namespace battle_test {
namespace {

// Places bodies around a blast, or sends a ball at the player, then steps the engine and reads
// back the hit points that are left. The gun, the dragon's number and its health go into record
// before Build, while the shield is switched on through ui after Build. Victims come from Body,
// and Health gives them round numbers once their first frames have passed. Enemies are checked on
// their own Info, the dragon on the save's DragonHP, and the player through Gm().
class Splash : public BattleTest {
protected:
    // A body with a box collider and a rigid body at `at`; an enemy on it when `enemy`.
    ZombieBase* Body(eng::Vec3 at, int layer, const std::string& tag, bool boss = false, bool enemy = true) {
        GameObject* go = GameObject::Create(tag);
        go->transform()->set_position(at);
        go->set_layer(layer);
        go->set_tag(tag);
        go->AddComponent<eng::BoxCollider>();
        // Kinematic, so neither gravity nor a push moves the body and the distances stay as
        // placed.
        go->AddComponent<eng::Rigidbody>()->set_isKinematic(true);
        // The object stays in the scene with its collider, but there is no enemy to return, so the
        // caller must not use the result.
        if (!enemy) return nullptr;
        auto* z = go->AddComponent<ZombieBase>();
        z->isBoss = boss;
        return z;
    }
    // Current and maximum are set together, so the enemy stands at full health whichever of the
    // two the damage is worked from.
    void Health(ZombieBase* z, float hp) { z->Info.m_hp = z->Info.m_maxhp = hp; }
    void Blast(eng::Vec3 at) {
        GameObject* go = GameObject::Create("Blast");
        go->transform()->set_position(at);
        go->AddComponent<LiuDanEffect>();
        engine.StepFrames(1);
    }
};

TEST_F(Splash, ABarrelHalvesABossKillsWhatIsNearAndSkipsTheRest) {
    Build(3);
    ZombieBase* boss = Body({10, 0, 0}, eng::Layers::Ragdoll, "AnimalZombie", true);
    // A unit box 14 away: its nearest face is beyond the 12.5 radius.
    ZombieBase* near = Body({0, 0, 5}, eng::Layers::Charactor, "Zombie");
    // Its layer and tag match those of near, so distance alone spares it: the nearest face is at
    // 14 - 0.5 = 13.5.
    ZombieBase* far = Body({0, 0, 14}, eng::Layers::Charactor, "Zombie");
    // Only 4 away and on the same layer as near, so the tag alone keeps it out of the blast.
    ZombieBase* wrongTag = Body({0, 0, -4}, eng::Layers::Charactor, "Target");
    ZombieBase* pet = Body({-4, 0, 0}, eng::Layers::Pet, "AnimalZombie");
    Body({3, 0, 0}, eng::Layers::Charactor, "Zombie", false, false);  // counted, but no enemy on it
    engine.StepFrames(2);
    // Done after the two frames above, so that nothing the enemies set up on starting replaces the
    // 1000.
    for (ZombieBase* z : {boss, near, far, wrongTag, pet}) Health(z, 1000);
    GameObject* barrelObject = GameObject::Create("Barrel");
    barrelObject->set_layer(eng::Layers::OilDrum);
    auto* barrel = barrelObject->AddComponent<OilDrumExplose>();
    engine.StepFrames(1);
    barrel->explode = true;
    Run(0.5);
    EXPECT_FLOAT_EQ(boss->Info.m_hp, 500);
    EXPECT_LE(near->Info.m_hp, 0);
    EXPECT_LE(pet->Info.m_hp, 0);
    EXPECT_FLOAT_EQ(far->Info.m_hp, 1000);
    EXPECT_FLOAT_EQ(wrongTag->Info.m_hp, 1000);
    EXPECT_EQ(GameObject::FindByName("Barrel"), nullptr) << "the barrel is gone";
}

TEST_F(Splash, GrenadeAndRocketByGun) {
    // dragonLoss is what the save's DragonHP loses, while shown is the blast's attack and the
    // number in the hit text. The two differ for guns 41 and 49 (164 against 89, 196 against 140)
    // and agree at 200 for gun 50.
    struct Case {
        int gun;
        float bossAfter;
        int dragonLoss;
        float shown;
    };
    for (Case c : {Case{41, 500, 164, 89}, Case{49, 500, 196, 140}, Case{50, 0, 200, 200}}) {
        record.SelectGun = c.gun;
        // Set again for each gun, so every loss is counted from 10000 and not from what the last
        // case left.
        record.DragonHP = 10000;
        Build(3);
        ZombieBase* boss = Body({1, 0, 0}, eng::Layers::Ragdoll, "AnimalZombie", true);
        ZombieBase* dragon = Body({0, 1, 0}, eng::Layers::Ragdoll, "Dragon");
        GameObject* drum = GameObject::Create("Drum");
        drum->set_layer(eng::Layers::OilDrum);
        drum->transform()->set_position({-1, 0, 0});
        drum->AddComponent<eng::BoxCollider>();
        auto* barrel = drum->AddComponent<OilDrumExplose>();
        engine.StepFrames(2);
        Health(boss, 1000);
        GameObject* go = GameObject::Create("Blast");
        auto* blast = go->AddComponent<LiuDanEffect>();
        engine.StepFrames(1);
        // Damage can carry hit points below zero, so the value is clamped before it is compared
        // with the 0 expected for gun 50.
        EXPECT_FLOAT_EQ(std::max(0.0f, boss->Info.m_hp), c.bossAfter) << "gun " << c.gun;
        EXPECT_EQ(Save().DragonHP, 10000 - c.dragonLoss) << "gun " << c.gun;
        EXPECT_FLOAT_EQ(blast->attack, c.shown) << "gun " << c.gun;
        EXPECT_EQ(dragon->lastShootText.content, "-" + std::to_string(static_cast<int>(c.shown))) << c.gun;
        EXPECT_FLOAT_EQ(dragon->lastShootText.scale, 0.8f);
        EXPECT_FLOAT_EQ(blast->explosionR, c.gun == 50 ? 7 : 4);
        // Read after a single frame on purpose: a barrel that has gone off is later destroyed, and
        // a longer wait could leave this pointer dangling.
        EXPECT_TRUE(barrel->explode) << "a blast sets barrels off";
    }
}

TEST_F(Splash, AFireballReachingTheLineHurtsOnceAndNotThroughTheShield) {
    record.DragonID = 2;
    for (bool shield : {false, true}) {
        Build(3);
        ui->isDefense = shield;
        GameObject* line = GameObject::Create("Cordon");
        line->set_layer(eng::Layers::JingJieXian);
        auto* flashObject = GameObject::Create("Flash");
        auto* flash = flashObject->AddComponent<PlayerDamageAnim>();
        ui->DamagePanel = flashObject;
        GameObject* ball = GameObject::Create("Fireball");
        auto* fire = ball->AddComponent<ExplodingProjectile>();
        fire->Missile = true;
        engine.StepFrames(1);
        fire->Hit({0, 0, 0}, {0, 0, -1}, line);
        // Counting this second hit as well would take another 30 and leave 40 where 70 is
        // expected.
        fire->Hit({0, 0, 0}, {0, 0, -1}, line);  // a shot in the same frame
        EXPECT_TRUE(fire->isExplode);
        EXPECT_FLOAT_EQ(Gm().PlayerHp(), shield ? 100 : 70) << "dragon 2 burns 30";
        EXPECT_EQ(flash->played, shield ? 0 : 1);
        // The checks on fire come before this step, because the ball is destroyed by the end of
        // it.
        engine.StepFrames(1);
        EXPECT_EQ(GameObject::FindByName("Fireball"), nullptr) << "burst either way";
    }
}

TEST_F(Splash, AGrenadeBurstsAFireballBeforeItReachesTheLine) {
    Build(3);
    GameObject* ball = GameObject::Create("Fireball");
    ball->set_layer(eng::Layers::Ragdoll);
    ball->set_tag("FX");
    ball->AddComponent<eng::BoxCollider>();
    ball->AddComponent<eng::Rigidbody>()->set_isKinematic(true);
    auto* fire = ball->AddComponent<ExplodingProjectile>();
    fire->Missile = true;
    engine.StepFrames(2);
    // A handle turns false once its object is destroyed, so it can be tested after the blast, when
    // the raw pointer must not be touched.
    eng::Handle<ExplodingProjectile> kept(fire);
    GameObject::Create("Blast")->AddComponent<LiuDanEffect>();
    engine.StepFrames(1);
    EXPECT_FALSE(kept) << "burst and gone";
    EXPECT_EQ(GameObject::FindByName("Fireball"), nullptr);
    EXPECT_FLOAT_EQ(Gm().PlayerHp(), 100);
}

TEST_F(Splash, ABallLandsAtTheTargetsDepthWithTheDamageOfItsLaunch) {
    for (bool shield : {false, true}) {
        Build(3);
        ui->isDefense = shield;
        GameObject* camera = GameObject::Create("Camera");
        camera->transform()->set_position({0, 2, 0});
        auto* thrower = GameObject::Create("Spider")->AddComponent<ZombieBase>();
        engine.StepFrames(1);
        thrower->Info.m_damage = 12;
        GameObject* ball = GameObject::Create("SpiderPrison");
        ball->transform()->set_position({0, 0, 20});
        auto* missile = ball->AddComponent<MyMissile>();
        // Switched off while target and spider are filled in, so that switching it on launches
        // with both known. The damage already reads 12 below without a frame in between.
        missile->set_enabled(false);
        missile->target = camera;
        missile->spider = thrower;
        missile->set_enabled(true);
        EXPECT_FLOAT_EQ(missile->damage(), 12);
        // From here the ball has only the damage it took at launch, so a later read from the
        // thrower would fail.
        eng::Object::Destroy(thrower->gameObject());  // the spider dies while its ball flies
        Run(1);
        EXPECT_FLOAT_EQ(Gm().PlayerHp(), 100) << "still in the air";
        Run(6);
        EXPECT_FALSE(missile->enabled()) << "landed";
        EXPECT_LE(ball->transform()->position().z, 0.5f);
        // A landed ball is switched off but not destroyed, so it can still be read here. Without
        // the shield the player keeps 100 - 12 = 88.
        EXPECT_FLOAT_EQ(Gm().PlayerHp(), shield ? 100 : 88);
    }
}

}  // namespace
}  // namespace battle_test
