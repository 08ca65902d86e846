// The weapon controller's fire tests, the cool-down, and the resolution of released
// shots by the tag of what the ray hit.
#include <cmath>

#include "battle/GunBehaviour.h"
#include "battle/Sniper.h"
#include "battle/SpawnManager.h"
#include "battle/SplashDamage.h"
#include "enemies/Dragon_Boss_Zombie.h"
#include "enemies/ZombieBase.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/packages/Puppet.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene3d/ParticleSystem.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/tween/Tweens.h"
#include "foundation/ObjectPool.h"
#include "foundation/SaveDataCom.h"
#include "services/AppLogManager.h"

namespace {

// The distance to which single shots are traced. It can exceed shotRange, so a ray may meet an
// enemy that the gun cannot hurt; Resolve makes that second test.
constexpr float kLongRay = 100;
// A mark for lastFireBullet that differs from an ordinary round count, so the inequality in
// CoolDown holds until the interval has run out and bulletCount is copied back.
constexpr int kRequested = -5;

// The object a hit stands for: the object of the rigid body that owns the collider, or
// the collider's own object.
eng::GameObject* HitBody(const eng::RaycastHit& hit) {
    // Tags and components are looked up on the body that owns the collider, so all colliders of
    // one rigid body resolve to the same object. Resolve reads the collider itself only where it
    // needs the part that was struck.
    if (eng::Rigidbody* rb = hit.rigidbody()) return rb->gameObject();
    return hit.gameObject();
}

// The enemy of a ground model's body part: the ZombieBase on the Controller of the
// model's ZombieManager.
ZombieBase* EnemyOf(eng::GameObject* body) { return ZombieManager::EnemyOf(body); }

bool Dead(const ZombieBase* z) { return z->state == ZombieBase::ZombieState::Die || z->dead(); }

eng::MuscleHit* RelayOf(const eng::RaycastHit& hit) {
    // The relay is sought on the rigid body's own object. A collider without a rigid body yields
    // null, and both Resolve and the shotgun's side rays then do no damage.
    eng::Rigidbody* rb = hit.rigidbody();
    return rb ? rb->gameObject()->GetComponent<eng::MuscleHit>() : nullptr;
}

bool IsShotTag(const eng::GameObject* body) {
    // These are the tags Resolve branches on. A tag added there has to be added here too, or the
    // sniper and the grenade launcher will treat its objects as scenery.
    for (const char* tag :
         {"Target", "HeadTarget", "AnimalZombie", "FX", "Dragon", "Ragdoll", "ExplosiveBarrel"})
        if (body->CompareTag(tag)) return true;
    return false;
}

// An effect from the battle pool at the hit point under "Particle", facing back along
// the ray.
void PooledEffect(const std::string& name, const eng::Vec3& at, const eng::Vec3& along) {
    // With no pool, or no object for this name, the effect is dropped silently; the hit itself
    // does not depend on it.
    ObjectPool* pool = ObjectPool::Instance();
    eng::GameObject* fx = pool ? pool->GetObj(name) : nullptr;
    if (!fx) return;
    if (eng::GameObject* parent = eng::GameObject::FindByPath("Particle")) fx->SetParent(parent);
    fx->transform()->set_position(at);
    fx->transform()->set_rotation(eng::math::LookRotation(-along, eng::math::Up()));
    if (auto* ps = fx->GetComponent<eng::ParticleSystem>()) ps->Play();
}

}  // namespace

// The three fire styles ask this before they request a shot. Without a gun component the answer is
// false, so a missing gun does not count as reloading.
bool Sniper::InReloadClip() const { return gunBehaviour && gunBehaviour->isReload == 1; }

// The interval runs while isFire is set and lastFireBullet differs from bulletCount; it ends by
// making the two equal. The surplus time is dropped, so intervals round up to whole frames: with
// time2 = 0.1 and frames of 0.016 s, it ends on the seventh frame, at 0.112 s.
void Sniper::CoolDown(float dt) {
    if (fen::AppLogManager::Instance().GunAbcVersion == "A" && !isFire) {
        // A watchdog: a cool-down never stays stopped for more than 0.1 s.
        timetest += dt;
        if (timetest >= 0.1f) {
            isFire = true;
            timetest = 0;
        }
    }
    if (lastFireBullet != bulletCount && isFire) {
        time1 += dt;
        if (time1 >= time2) {
            isFire = false;
            time1 = 0;
            lastFireBullet = bulletCount;
        }
    }
}

// No round leaves here. This marks the request and raises the aim flag; the count falls later, in
// AutoFires or FireHuoJianTong.
void Sniper::RequestShot() {
    lastFireBullet = kRequested;
    if (gunBehaviour) gunBehaviour->isHaveAim = true;
}

// Moves the phase on by one step: Idle and Snipe lead to Snipe, and Watch leads back to Idle
// through DelayFire. Any other phase, Reload included, is left as it stands, so aiming cannot
// break into a reload from here.
void Sniper::AimStep() {
    GunBehaviour* g = gunBehaviour.get();
    switch (phase_) {
        case Phase::Idle:
        case Phase::Snipe:
            phase_ = Phase::Snipe;
            if (g) {
                g->FireToIdel(false);
                g->CancelAimBool(false);
                g->Aim1();
                g->FireToIdel(false);
            }
            break;
        case Phase::Watch:
            if (g) {
                g->ReloadToFire(false);
                g->FireToIdel(false);
            }
            // A DelayFire that is still waiting is dropped first, so each call in Watch starts the
            // 0.15 s afresh. This stops the component's other coroutines as well, which matters to
            // anyone who adds one.
            StopAllCoroutines();
            if (!isClickChangeBullet && !(g && g->isFir == 1))
                d = StartCoroutine(DelayFire(0.15f), "DelayFire");
            break;
        default:
            break;
    }
}

eng::Routine Sniper::DelayFire(float t) {
    co_await eng::WaitForSeconds(t);
    // Both conditions are tested again after the wait, because a touch or a hand reload may have
    // begun in the meantime and Idle would then be the wrong phase.
    if (!isClickChangeBullet && !touchOnScreen) phase_ = Phase::Idle;
}

void Sniper::FireStyle1() {
    eng::RaycastHit hit;
    // Here the ray only colours the crosshair; its result does not decide whether a shot is
    // requested.
    const bool got = eng::Physics::Raycast(ray, hit, shotRange, CanFirelayer);
    hud_.SetAimerColor(got, false);
    if (!InReloadClip() && Ready()) {
        // The super gun fires whether or not anything is under the crosshair.
        RequestShot();
        hud_.SetAimerScale();
    }
    AimStep();
    // Comes after AimStep, so that the phase and animator flags set by Reload are the ones that
    // remain.
    if (bulletCount <= 0) Reload();
}

// Requests a shot only while something on the gun's mask lies within shotRange. A target further
// off counts as a miss and sends the gun back to its aiming pose.
void Sniper::FireStyle2() {
    const bool rocket = Is(weapon::kRocket);
    // The grenade launcher looks for targets on the same mask that its released shot uses, the
    // rocket launcher on a mask of its own, and the other guns on CanFirelayer.
    const uint32_t mask = Is(weapon::kGrenade) ? layer : rocket ? HuoJianTongFireLayer : CanFirelayer;
    eng::RaycastHit hit;
    if (eng::Physics::Raycast(ray, hit, shotRange, mask)) {
        if (!rocket) hud_.SetAimerColor(true, false);
        if (!InReloadClip() && Ready()) {
            RequestShot();
            if (rocket)
                hud_.SetAimerForRPG(0);
            else if (!Is(weapon::kShotgun))
                hud_.SetAimerScale();
        }
        AimStep();
    } else {
        if (!rocket) hud_.SetAimerColor(false, false);
        // No shot is under way, so the gun just keeps aiming. This path returns before the
        // empty-magazine test at the end.
        if (phase_ == Phase::Idle || phase_ == Phase::Snipe) {
            AimStep();
            return;
        }
        // The target was lost after firing had begun: the fire flags are lowered and the aim
        // raised again. ReloadToIdel is raised only if the player started a reload by hand.
        phase_ = Phase::Idle;
        if (GunBehaviour* g = gunBehaviour.get()) {
            g->ReloadToFire(false);
            if (isClickChangeBullet) g->ReloadToIdel(true);
            g->Aim1();
            g->FireLast(false);
            g->AimBool();
        }
    }
    if (bulletCount <= 0) Reload();
}

// The ray goes to kLongRay instead of shotRange, so a shot can be requested at an enemy out of
// range; Resolve then lets it pass without damage. AimStep is not used in this style.
void Sniper::JvJiFireStyle() {
    eng::RaycastHit hit;
    if (!eng::Physics::Raycast(ray, hit, kLongRay, layer)) {
        if (isClickChangeBullet && gunBehaviour) gunBehaviour->ReloadToAim(true);
        if (bulletCount <= 0) Reload();
        return;
    }
    if (!IsShotTag(HitBody(hit))) return;  // scenery: the sniper does not fire
    if (!InReloadClip() && Ready()) RequestShot();
    if (bulletCount <= 0) Reload();
}

// Releases the rocket in place of AutoFires, which returns early for this weapon, and so does the
// count, sound, vibration and cool-down itself. It reloads after each rocket, whatever the count
// says.
void Sniper::FireHuoJianTong() {
    if (gunBehaviour && gunBehaviour->gunAnimator) gunBehaviour->gunAnimator->Play("Fire", 0, 0);
    eng::RaycastHit hit;
    // The target is the point hit on the rocket's mask, failing that NullTargetPoint, and failing
    // that the point 100 units along the ray.
    eng::Vec3 at = NullTargetPoint ? NullTargetPoint->transform()->position() : ray.GetPoint(kLongRay);
    if (eng::Physics::Raycast(ray, hit, kLongRay, HuoJianTongFireLayer)) at = hit.point;
    eng::Instantiate("Prefabs/HuoJianTongEffect", at + eng::Vec3(0, 4, 0), eng::Quat(1, 0, 0, 0));
    --bulletCount;
    if (gunBehaviour) gunBehaviour->PlaySound(2);
    hud_.SetAimerForRPG(1);
    Reload();
    Vibrate();
    isFire = true;
    time1 = 0;
}

// Releases one round according to the weapon kind, then does the bookkeeping shared by the kinds.
// Each firing routine lowers bulletCount itself, so a new branch must do so too or the magazine
// never empties. Index 1 selects the second barrel; other values select the first.
void Sniper::AutoFires(int index) {
    // The muzzle points move from the gun model to this object on the first shot; the parent test
    // skips them afterwards. OwnGun is used, so these are the points of the player's own gun even
    // while another is shown.
    if (GunBehaviour* own = OwnGun())
        for (eng::GameObject* point : {own->FirePoint.get(), own->FirePoint2.get()})
            if (point && point->parent() != gameObject()) point->SetParent(gameObject(), true);
    // Set before the shot, because Reload below may have to replace it with the Reload phase.
    phase_ = Phase::Watch;
    if (Is(weapon::kShotgun)) {
        FireSanDanGun();
        if (gunBehaviour) gunBehaviour->PlaySound(2);
        MuzzleFlash(0);
    } else if (Is(weapon::kGrenade)) {
        FireLiuDanGun();
    } else if (Is(weapon::kRocket)) {
        // The rocket leaves through FireHuoJianTong, so neither the count nor the cool-down is
        // touched here.
        return;
    } else if (Is(weapon::kSniper)) {
        eng::RaycastHit hit;
        if (eng::Physics::Raycast(ray, hit, kLongRay, layer)) Resolve(ray, hit, nullptr);
        --bulletCount;
        if (gunBehaviour) gunBehaviour->PlaySound(2);
    } else {
        TracerShot(index == 1 ? 1 : 0);
    }
    if (bulletCount < 1)
        Reload();
    else
        hud_.SetCurrentBulletCount(bulletCount);
    Vibrate();
    isFire = true;
    time1 = 0;
}

// Must follow directly on the enemy's Hit, since it reads the health which that hit left. Callers
// turn dead enemies away first, so one enemy is not counted twice in the streak.
void Sniper::KillCheck(ZombieBase* enemy, bool head) {
    if (enemy->Info.m_hp > 0) return;
    LianSha.Kill();
    if (head) hud_.ShowBaoTou();
}

// Applies the hit according to the tag. The result tells TracerShot whether the tracer flies:
// false for a missing or dead enemy, a body part without relay, or a shield. If barrel is given, a
// struck drum is handed back there for the caller to set off; with null it is set off at once.
bool Sniper::Resolve(const eng::Ray& r, const eng::RaycastHit& hit, eng::GameObject** barrel) {
    eng::GameObject* body = HitBody(hit);
    if (!body) return true;
    const float dist = glm::length(hit.point - transform()->position());
    const bool superGun = hud_.isAutoFire();
    const bool head = body->CompareTag("HeadTarget");
    if (head || body->CompareTag("Target")) {
        ZombieBase* enemy = EnemyOf(body);
        eng::MuscleHit* relay = RelayOf(hit);
        if (!enemy || Dead(enemy) || !relay) return false;
        if (superGun) hud_.SetAimerColor(true, false);
        // Range is measured from this object, not from the start of the ray. Beyond it the tracer
        // still flies, but there is no effect and no damage.
        if (dist > shotRange) return true;
        relay->Hit(0.1f, r.direction * 10000.0f, hit.point);
        HitEffect(r, hit);
        enemy->Hit(bulletAttack, head);
        KillCheck(enemy, head);
        return true;
    }
    if (body->CompareTag("AnimalZombie")) {
        // These enemies carry their ZombieBase on the tagged object itself, so neither EnemyOf nor
        // a relay is needed.
        ZombieBase* enemy = body->GetComponent<ZombieBase>();
        if (!enemy || Dead(enemy)) return false;
        if (superGun) hud_.SetAimerColor(true, false);
        if (dist > shotRange) return true;
        // The body's tag is already AnimalZombie, so a boss's head is recognised by the tag of the
        // struck collider. Other creatures have no head bonus.
        const bool bossHead = enemy->isBoss && hit.gameObject()->CompareTag("HeadTarget");
        HitEffect(r, hit);
        enemy->Hit(bulletAttack, bossHead);
        KillCheck(enemy, bossHead);
        return true;
    }
    if (body->CompareTag("FX")) {
        if (auto* ball = body->GetComponent<ExplodingProjectile>())
            ball->Hit(hit.point, hit.normal, hit.gameObject());
        return true;
    }
    if (body->CompareTag("Dragon")) {
        HitEffect(r, hit);
        // The dragon loses the gun's id, whatever the floating number says.
        SaveDataCom::Instance().DragonHP -= SaveDataCom::Instance().SelectGun;
        // Its number shows over the battle's dragon (the one the collider belongs to).
        SpawnManager* driver = SpawnManager::instance();
        eng::GameObject* dragonObj = driver ? driver->DragonObj.get() : nullptr;
        auto* dragon = dragonObj ? dragonObj->GetComponent<Dragon_Boss_Zombie>() : nullptr;
        if (!dragon) dragon = body->GetComponentInParent<Dragon_Boss_Zombie>();
        if (dragon) dragon->HitEffectText(bulletAttack, false);
        return true;
    }
    if (body->CompareTag("Ragdoll")) {
        // A shield belongs to the zombie that carries it: the model's enemy, or one above.
        ZombieBase* enemy = EnemyOf(body);
        if (!enemy) enemy = body->GetComponentInParent<ZombieBase>();
        if (enemy) enemy->PlayHitRagdollSound();
        HitDunPaiEffect(r, hit);
        // The shield takes the round: there is sound and an effect but no damage, and the tracer
        // stays behind.
        return false;
    }
    if (body->CompareTag("ExplosiveBarrel") && barrel)
        *barrel = body;
    else if (body->CompareTag("ExplosiveBarrel"))
        if (auto* drum = body->GetComponent<OilDrumExplose>()) drum->explode = true;
    return true;
}

// Fires one barrel, 0 for the first and 1 for the second. Damage is settled by the ray at once;
// tracer and casing are only for show, so an empty pool costs the picture and not the hit.
void Sniper::TracerShot(int b) {
    eng::GameObject* point = (b == 0 ? firePoint : firePoint2).get();
    eng::GameObject* placement = (b == 0 ? bulletMessage : bulletMessage2).get();
    GunBehaviour* g = gunBehaviour.get();
    eng::GameObject* casingAt = g ? (b == 0 ? g->DanKePos : g->DanKePos2).get() : nullptr;
    ObjectPool* pool = ObjectPool::Instance();
    eng::GameObject* tracer = pool ? pool->GetObj("子弹拖尾") : nullptr;
    if (tracer && point) {
        tracer->SetParent(point, false);
        if (placement) {
            tracer->transform()->set_localPosition(placement->transform()->localPosition());
            tracer->transform()->set_localEulerAngles(placement->transform()->localEulerAngles());
            tracer->transform()->set_localScale(placement->transform()->localScale());
        }
    }
    (b == 0 ? bullet : bullet2) = tracer;
    eng::GameObject* casing = pool ? pool->GetObj("Small_Casing_Prefab") : nullptr;
    if (casing) {
        if (casingAt) casing->SetParent(casingAt, false);
        casing->transform()->set_localScale(eng::Vec3(0.55f));
    }
    (b == 0 ? danke : danke2) = casing;

    eng::RaycastHit hit;
    const bool got = eng::Physics::Raycast(ray, hit, kLongRay, layer);
    eng::GameObject* barrel = nullptr;
    const bool flies = got ? Resolve(ray, hit, &barrel) : true;
    if (tracer && flies) {
        const eng::Vec3 to =
            got ? hit.point
                : (NullTargetPoint ? NullTargetPoint->transform()->position() : ray.GetPoint(kLongRay));
        eng::tween::Move(tracer->transform(), to, 0.06f).SetEase(eng::Ease::InExpo);
        // Once launched, the tracer leaves the muzzle point, so later movement of the gun does not
        // drag it along.
        if (BulletPool) tracer->SetParent(BulletPool.get(), true);
    }
    if (barrel)
        if (auto* drum = barrel->GetComponent<OilDrumExplose>()) drum->explode = true;
    --bulletCount;
    if (g) g->PlaySound(2);
    MuzzleFlash(b);
}

// The numbers in the names run against the barrels: barrel 0 uses FireTeXiao2 and barrel 1 uses
// FireTeXiao1. The anchor's first child is what plays.
void Sniper::MuzzleFlash(int b) {
    eng::GameObject* muzzle = (b == 0 ? FireTeXiao2 : FireTeXiao1).get();
    if (!muzzle || muzzle->children().empty()) return;
    eng::GameObject* flash = muzzle->children().front();
    if (fen::AppLogManager::Instance().GunAbcVersion == "A") {
        if (auto* ps = flash->GetComponent<eng::ParticleSystem>()) ps->Play();
    } else if (auto* anim = flash->GetComponent<eng::TweenAnimation>()) {
        anim->Restart();
    }
}

// Spends one round on five rays. The centre ray is resolved in full; the four side rays hurt only
// bodies tagged Target, and never as head shots. An enemy under several rays is hit by each with
// the full bulletAttack while it lives.
void Sniper::FireSanDanGun() {
    eng::RaycastHit hit;
    if (eng::Physics::Raycast(ray, hit, shotRange, layer)) {
        hud_.SetAimerColor(true, false);
        Resolve(ray, hit, nullptr);
    }
    const eng::Vec3 rig = transform()->position();
    for (const eng::Ray* side : {&ray1, &ray2, &ray3, &ray4}) {
        eng::RaycastHit h;
        if (!eng::Physics::Raycast(*side, h, shotRange, layer)) continue;
        eng::GameObject* body = HitBody(h);
        if (!body || !body->CompareTag("Target")) continue;
        ZombieBase* enemy = EnemyOf(body);
        if (!enemy || Dead(enemy) || !RelayOf(h) || glm::length(h.point - rig) > shotRange) continue;
        HitEffect(*side, h);
        enemy->Hit(bulletAttack, false);
        KillCheck(enemy, false);
    }
    --bulletCount;
    hud_.SetSanDanAimerScale();
}

// Does no damage itself: it places the blast where the ray meets a shootable object. The round is
// spent even if the ray finds nothing.
void Sniper::FireLiuDanGun() {
    eng::RaycastHit hit;
    if (eng::Physics::Raycast(ray, hit, kLongRay, layer) && IsShotTag(HitBody(hit)))
        if (eng::GameObject* blast = eng::Instantiate("Prefabs/爆炸", hit.point, eng::Quat(1, 0, 0, 0)))
            blast->transform()->set_localScale(eng::Vec3(0.05f));
    --bulletCount;
    if (gunBehaviour) gunBehaviour->PlaySound(2);
}

void Sniper::HitEffect(const eng::Ray& mray, const eng::RaycastHit& mhit) {
    PooledEffect("GreenBlood", mhit.point, mray.direction);
    PooledEffect("GreenExplode", mhit.point, mray.direction);
}

void Sniper::HitDunPaiEffect(const eng::Ray& mray, const eng::RaycastHit& mhit) {
    PooledEffect("PlaneExplose", mhit.point, mray.direction);
}

void Sniper::AutoRecycle() {
    if (ObjectPool* pool = ObjectPool::Instance(); pool && bullet) pool->RecycleObj(bullet.get());
}

void Sniper::Vibrate() {
    if (!hud_.GetShake()) return;
    jc.GetInstance(gameObject()->name()).SetVibrator({ls[0], ls[1]}, -1);
}
