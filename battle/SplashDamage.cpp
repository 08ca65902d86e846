/*
 * Deals blast damage by querying a sphere of colliders and writing enemy health, and flies
 * projectiles that move themselves step by step. A grenade or rocket resolves its whole blast in
 * Start, where it can also burst fireballs and arm barrels; an armed barrel goes off from its own
 * Update after a short delay. Fireballs end through one of two Hit overloads that share Burst,
 * with isExplode keeping the second from running. The lobbed ball must have its target and thrower
 * set before it is enabled, and goes back to the pool on landing.
 */
#include "battle/SplashDamage.h"

#include "battle/UIManager.h"
#include "enemies/ZombieBase.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "foundation/CompoundInterfaceObjectPool.h"
#include "foundation/MyUtil.h"
#include "foundation/ObjectPool.h"
#include "foundation/SaveDataCom.h"

namespace {

eng::GameObject* MainCamera() { return eng::GameObject::FindWithTag("MainCamera"); }

// An empty path or an unknown template spawns nothing, so each effect is optional.
void Spawn(const std::string& path, const eng::Vec3& at, const eng::Quat& rotation) {
    if (path.empty() || !eng::Resources::HasTemplate(path)) return;
    eng::Instantiate(path, at, rotation);
}

// A boss loses half its maximum health; anything else dies.
void Splash(ZombieBase& z, bool killsBosses) {
    // With m_maxhp 300 and m_hp 200, a boss is left with 50. Health is not clamped here, so a
    // second blast takes it below zero.
    if (z.isBoss && !killsBosses)
        z.Info.m_hp -= z.Info.m_maxhp / 2;
    else
        z.Info.m_hp = 0;
}

}  // namespace

ZombieBase* CountedEnemy(eng::Collider& c) {
    if (!c.attachedRigidbody()) return nullptr;
    eng::GameObject* go = c.gameObject();
    const int layer = go->layer();
    // The tag must match the layer: Zombie counts on Charactor, AnimalZombie on Ragdoll or Pet.
    const bool counted =
        (layer == eng::Layers::Charactor && go->CompareTag("Zombie")) ||
        ((layer == eng::Layers::Ragdoll || layer == eng::Layers::Pet) && go->CompareTag("AnimalZombie"));
    if (!counted) return nullptr;
    // A counted collider without an enemy on it is skipped.
    return go->GetComponent<ZombieBase>();
}

// ------------------------------------------------------------------ barrel

void OilDrumExplose::Update() {
    // Rerolled each frame, so barrels armed by the same blast go off at slightly different
    // moments.
    randomTime = eng::Random::Range(minTime, maxTime);
    if (!explode || routineStarted) return;
    // explode stays true while the delay runs; without this latch every frame would queue another
    // Blast.
    routineStarted = true;
    Invoke([this] { Blast(); }, randomTime, "Blast");
}

void OilDrumExplose::Blast() {
    const eng::Vec3 at = transform()->position();
    Spawn(destroyedBarrelPrefab, at, transform()->rotation());
    for (eng::Collider* c : eng::Physics::OverlapSphere(at, explosionRadius)) {
        if (!c || c->gameObject() == gameObject()) continue;
        // The push reaches only bodies on the wreck's layer. Start sets explosionForce to 2000, so
        // the force is 2000 * 50 = 100000.
        if (c->gameObject()->layer() == eng::Layers::OilDrumDestroy)
            if (eng::Rigidbody* body = c->attachedRigidbody())
                body->AddExplosionForce(explosionForce * 50, at, explosionRadius);
        if (ZombieBase* z = CountedEnemy(*c)) Splash(*z, false);
    }
    // The explosion effect sits on the ground, aligned to its normal; with nothing within 50 units
    // below, none appears.
    eng::RaycastHit hit;
    if (eng::Physics::Raycast(at, {0, -1, 0}, hit, 50))
        Spawn(explosionPrefab, hit.point, eng::math::LookRotation(hit.normal));
    eng::Object::Destroy(gameObject());
}

// ------------------------------------------------------------------ grenade and rocket

void LiuDanEffect::Start() {
    const int gun = SaveDataCom::Instance().SelectGun;
    const bool rocket = gun == 50;
    explosionR = rocket ? 7.0f : 4.0f;
    if (rocket && SuiPian) {
        // The callback holds its own handle and tests it, because the fragments may be gone when
        // the 0.3 seconds are up.
        eng::Handle<eng::GameObject> fragments = SuiPian;
        Invoke(
            [fragments] {
                if (fragments) fragments->SetActive(true);
            },
            0.3f);
    }
    const eng::Vec3 at = transform()->position();
    for (eng::Collider* c : eng::Physics::OverlapSphere(at, explosionR)) {
        if (!c) continue;
        eng::GameObject* go = c->gameObject();
        const bool body = c->attachedRigidbody() != nullptr;
        if (body && go->layer() == eng::Layers::Ragdoll && go->CompareTag("FX")) {
            if (auto* ball = go->GetComponent<ExplodingProjectile>()) ball->Hit();
        } else if (body && go->layer() == eng::Layers::Ragdoll && go->CompareTag("Dragon")) {
            // Health drops by four times the gun number, so gun 50 takes 200. The number shown is
            // attack, which keeps its earlier value for guns not listed here.
            SaveDataCom::Instance().DragonHP -= gun * 4;
            if (gun == 41) attack = 89;
            if (gun == 49) attack = 140;
            if (gun == 50) attack = 200;
            // The dragon shows the blast's number; its health is the record's, lowered above.
            if (auto* dragon = go->GetComponentInParent<ZombieBase>())
                dragon->HitEffectText(attack, false, 0.8f);
        } else if (ZombieBase* z = CountedEnemy(*c)) {
            Splash(*z, rocket);
        }
        // Stands outside the chain above and needs no rigid body. It only arms the barrel, whose
        // own Update starts the delay.
        if (go->layer() == eng::Layers::OilDrum)
            if (auto* barrel = go->GetComponent<OilDrumExplose>()) barrel->explode = true;
    }
    eng::Object::Destroy(gameObject(), 1.0f);
}

// ------------------------------------------------------------------ dragon fireball

void ExplodingProjectile::Start() { previousPosition = transform()->position(); }

void ExplodingProjectile::Update() {
    if (stoneObj) {
        float a = static_cast<float>(eng::Random::Range(0, 10)),
              b = static_cast<float>(eng::Random::Range(0, 10));
        eng::Vec3 e = stoneObj->transform()->eulerAngles();
        stoneObj->transform()->set_eulerAngles(
            {e.x + a * 50 * eng::Time::fixedDeltaTime(), e.y + b * 50 * eng::Time::fixedDeltaTime(), e.z});
    }
    timer += eng::Time::deltaTime();
    // This also removes a timed projectile that has already hit, since Hit leaves those alive for
    // the timer.
    if (explodeOnTimer && timer >= explosionTimer) {
        Spawn(explosionPrefab, transform()->position(), eng::Quat{});
        eng::Object::Destroy(gameObject());
    }
}

void ExplodingProjectile::FixedUpdate() {
    if (isExplode) return;
    eng::Transform* t = transform();
    if (Missile) {
        if (eng::GameObject* target = eng::GameObject::FindByName("Target")) {
            const eng::Vec3 to = target->transform()->position();
            // Homing speed is 5 units per second: a fixed step of 0.02 s moves it 0.1.
            t->set_position(eng::math::MoveTowards(t->position(), to, 5 * eng::Time::fixedDeltaTime()));
            t->LookAt(to);
        }
        if (isOnce) {
            isOnce = false;
            if (auto* body = gameObject()->GetComponent<eng::Rigidbody>())
                body->AddForce(ForceForward * 2.0f, eng::ForceMode::Impulse);
        }
    }
    if (LookRotation && timer >= 0.05f)
        if (auto* body = gameObject()->GetComponent<eng::Rigidbody>()) {
            // A nearly still body has no usable direction, so it keeps its rotation.
            const eng::Vec3 v = body->velocity();
            if (glm::length(v) > 1e-4f) t->set_rotation(eng::math::LookRotation(v));
        }
    const eng::Vec3 now = t->position();
    const float length = eng::math::Distance(previousPosition, now);
    eng::RaycastHit hit;
    // Sweeps the path covered since the last step, so a fast projectile can't skip over a thin
    // collider. The length test keeps Normalize away from a zero vector.
    if (length > 0 && eng::Physics::Raycast(previousPosition, eng::math::Normalize(now - previousPosition),
                                            hit, length, layer)) {
        if (hit.gameObject() != gameObject()) Hit(hit.point, hit.normal, hit.gameObject());
    }
    // Read again instead of using now, because Hit may have moved the projectile to the hit point.
    previousPosition = t->position();
}

void ExplodingProjectile::Burst() {
    isExplode = true;
    if (stoneObj) {
        // Detached first, or the stone would be destroyed with the projectile before its animation
        // plays. Clearing the handle afterwards stops Update from spinning it.
        stoneObj->SetParent(nullptr, true);
        if (auto* animator = stoneObj->GetComponent<eng::Animator>()) animator->Play("explode");
        eng::Object::Destroy(stoneObj.get(), 0.46f);
        stoneObj = {};
    }
}

void ExplodingProjectile::Hit(const eng::Vec3& point, const eng::Vec3& normal, eng::GameObject* hitObject) {
    if (isExplode) return;  // a second hit in the same frame: no second blow
    transform()->set_position(point);
    Burst();
    Spawn(impactPrefab, point, eng::math::LookRotation(normal));
    if (!Missile) {
        if (!explodeOnTimer) eng::Object::Destroy(gameObject());
        return;
    }
    UIManager* ui = UIManager::GetInstance();
    // Only a missile reaching this layer hurts the player. DragonID 3 gives 3 * 10 + 10 = 40.
    if (hitObject && hitObject->layer() == eng::Layers::JingJieXian && ui && !ui->isDefense) {
        ui->SetPlayerBlood(static_cast<float>(SaveDataCom::Instance().DragonID * 10 + 10));
        ui->Flash(1, 101 / 255.0f, 45 / 255.0f, 0.8f);
    }
    eng::Object::Destroy(gameObject());
}

void ExplodingProjectile::Hit() {
    if (isExplode) return;
    eng::GameObject* cam = MainCamera();
    eng::Vec3 at = transform()->position();
    // Moves up to 0.35 units toward the camera, without overshooting it; with no camera it bursts
    // in place.
    if (cam) at = eng::math::MoveTowards(at, cam->transform()->position(), 0.35f);
    transform()->set_position(at);
    Burst();
    Spawn(impactPrefab, at, cam ? eng::math::LookRotation(cam->transform()->position() - at) : eng::Quat{});
    // A timed projectile that is not a missile stays until its timer ends; the others go now.
    if (!(explodeOnTimer && !Missile)) eng::Object::Destroy(gameObject());
}

// ------------------------------------------------------------------ thrown ball

void MyMissile::OnEnable() {
    if (!target) return;  // not aimed yet (being built, or taken from the pool): no flight
    // spider wins if both are set; with neither, the ball does no damage.
    ZombieBase* thrower = spider ? spider.get() : cylinder.get();
    damage_ = thrower ? thrower->Info.m_damage : 0;
    fromSpider_ = static_cast<bool>(spider);
    // The aim point is fixed at launch, so a target that moves later is not followed.
    dest = target->transform()->position();
    position = transform()->position();
    velocity = MyUtil::GetParabolaInitVelocity(position, dest, gravity, hight, 0);
    FaceAhead(eng::Time::deltaTime());
    flying_ = true;
}

// Turns the ball toward where its arc takes it next.
void MyMissile::FaceAhead(float dt) {
    const eng::Vec3 next = MyUtil::GetParabolaNextPosition(position, velocity, gravity, dt);
    if (eng::math::Distance(next, position) > 1e-5f) transform()->LookAt(next);
}

void MyMissile::Update() {
    if (!flying_) return;
    const float dt = eng::Time::deltaTime();
    // Gravity is applied before the move: at velocity.y 5 and dt 0.1, the speed becomes 4.02 and
    // the ball rises 0.402. The stored velocity gets the same change below.
    position = position + (velocity + eng::Vec3{0, gravity * dt, 0}) * dt;
    transform()->set_position(position);
    velocity.y += gravity * dt;
    FaceAhead(dt);
    // Landing is judged by z alone, with flight toward smaller z: for dest.z 2, the ball flies on
    // at 2.1 and lands at 1.9. No collider is tested.
    if (position.z > dest.z) return;
    flying_ = false;
    UIManager* ui = UIManager::GetInstance();
    if (ui && !ui->isDefense) {
        ui->SetPlayerBlood(damage_);
        if (fromSpider_)
            ui->Flash(0, 1, 0, 0.8f);
        else
            ui->Flash(155 / 255.0f, 0, 130 / 255.0f, 0.8f);
    }
    set_enabled(false);
    if (ObjectPool* pool = ObjectPool::Instance()) pool->RecycleObj(gameObject());
}

// Dropping both throwers keeps a reused ball from taking its damage and flash colour from the
// previous throw.
void MyMissile::OnDisable() {
    flying_ = false;
    spider = {};
    cylinder = {};
}
