/*
 * Runs a worm that does not walk but burrows and comes up again, using three model groups with an
 * animator each. AniSpawn picks an emerge point, plays the Out group and hands over to the Fight
 * group in Enter, where a loop strikes on a timer. Hit leads to Hurt or, when a health segment is
 * crossed, to Back, and BackIenum returns the worm to Spawn. Death stops the routines and plays on
 * the Fight group. A separate component turns the blow's animation event into the hit on the
 * player.
 */
#include "enemies/Cylinder_Boss.h"

#include <cmath>

#include "battle/SpawnManager.h"
#include "enemies/BossKit.h"
#include "enemies/InitDragonFire.h"
#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Widgets.h"

namespace {
// A null result is allowed: the bosskit waits hold at once without an animator, so a missing group
// does not stall a routine.
eng::Animator* AnimatorOf(const eng::Handle<eng::GameObject>& group) {
    return group ? group->GetComponent<eng::Animator>() : nullptr;
}
void Show(const eng::Handle<eng::GameObject>& group, bool on) {
    if (group) group->SetActive(on);
}
}  // namespace

void Cylinder_Boss::SetBoxCollider(bool on) {
    if (auto* box = gameObject()->GetComponent<eng::BoxCollider>()) box->set_enabled(on);
}

void Cylinder_Boss::InitCylinder() {
    eng::GameObject* go = gameObject();
    Ani = AnimatorOf(Group_Fight);
    Ani_Out = AnimatorOf(Group_Out);
    Ani_Back = AnimatorOf(Group_Back);
    source = go->GetComponent<eng::AudioSource>();
    // The groups are switched off before SetRenderers runs below. By default that call skips
    // switched-off objects, so the groups' own renderers keep their setting.
    Show(Group_Out, false);
    Show(Group_Back, false);
    Show(Group_Fight, false);
    eng::Transform* cam = bosskit::MainCameraTransform();
    distance = cam ? eng::math::Distance(transform()->position(), cam->position()) : 0;
    EnemyCanvas = go->Find("Canvas");
    HPslider = bosskit::HealthSlider(EnemyCanvas.get());
    if (bosskit::BookMode()) {
        transform()->set_localScale({0.7f, 0.7f, 0.7f});
        if (EnemyCanvas) EnemyCanvas->SetActive(false);
        Show(Group_Fight, true);
        return;
    }
    const bosskit::StatRows rows = bosskit::BossRows(Info.m_level, Info.m_type, go->name());
    bosskit::ApplyBossStats(Info, rows);
    Info.m_moveSpeed = rows.type.speed;
    atktime = Info.m_atkSpan;
    if (SpawnManager::instance()) TintMarkers(SpawnManager::GetArrowColor(Info.m_level));
    bosskit::SetRenderers(go, false);
    bosskit::SetActive(go, "AimArea", false);
    is_need_Look_at = true;
}

eng::Vec3 Cylinder_Boss::GetOutPos() {
    const int i = eng::Random::Range(0, 4);
    out_pos_id = i;
    // Point 0 alone selects the combat attack type. Both fields are set even when the point turns
    // out to be missing and the worm stays put.
    is_combat = i == 0;
    SpawnManager* driver = SpawnManager::instance();
    eng::GameObject* way = driver ? driver->CylinderWay.get() : nullptr;
    eng::GameObject* point = way ? way->child(static_cast<size_t>(i)) : nullptr;
    if (!point) {
        eng::Log::Error("worm: the level driver has no emerge point " + std::to_string(i) +
                        "; it stays where it is");
        return transform()->position();
    }
    return point->transform()->position();
}

// ------------------------------------------------------------------ emerging, attacking

eng::Routine Cylinder_Boss::AniSpawn() {
    is_combat = false;
    transform()->set_position(GetOutPos());
    bosskit::SetActive(gameObject(), "AimArea", true);
    // The root's box stays off while the worm emerges and comes back together with the Fight
    // group.
    SetBoxCollider(false);
    Show(Group_Out, true);
    if (EnemyCanvas) EnemyCanvas->SetActive(true);
    if (state == ZombieState::Spawn) {
        co_await eng::WaitUntil(bosskit::Shows(Ani_Out, "Out"));
        co_await eng::WaitUntil(bosskit::Left(Ani_Out, "Out"));
        Show(Group_Out, false);
        Show(Group_Fight, true);
        // Has to follow Show, because SetRenderers leaves switched-off objects alone.
        bosskit::SetRenderers(Group_Fight.get(), true);
        SetBoxCollider(true);
        state = ZombieState::Enter;
        enterOnce = true;
    }
    co_await eng::NextFrame();
}

void Cylinder_Boss::EnterUpdate() {
    if (!enterOnce) return;
    enterOnce = false;
    // No handle guards against a second loop. A flinch is refused during a blow, so the old loop
    // is then only waiting for its next frame and ends there, and a burrow stops all routines.
    StartCoroutine(EnterIenum(), "EnterIenum");
}

eng::Routine Cylinder_Boss::EnterIenum() {
    for (;;) {
        if (state != ZombieState::Enter) {
            co_await eng::NextFrame();
            co_return;
        }
        atktime += eng::Time::deltaTime();
        if (atktime > CYLINDER_BOSS_ATTACK_TIME) {
            is_attack = true;
            if (Ani) {
                // The type is 0 when the worm came up at point 0 and 1 at the other three.
                Ani->SetFloat("AttackType", is_combat ? 0.0f : 1.0f);
                Ani->SetTrigger("Attack");
            }
            atktime = 0;
        }
        if (is_attack) {
            // The state is not tested during these waits; a burrow or a death ends them from
            // outside through StopAllCoroutines.
            co_await eng::WaitUntil(bosskit::Shows(Ani, "Attack"));
            co_await eng::WaitUntil(bosskit::Left(Ani, "Attack"));
            is_attack = false;
            continue;
        }
        co_await eng::NextFrame();
    }
}

// ------------------------------------------------------------------ hits

void Cylinder_Boss::Hit(float damage, bool isHead) {
    const float before = Info.m_hp;
    if (!TakeHit(damage, isHead)) return;  // no hit sound for the worm
    // While the worm emerges or burrows, a hit only costs health. A boundary crossed then is not
    // made up for later, since each hit compares just its own before and after.
    if (Info.m_hp > 0 && state != ZombieState::Spawn && state != ZombieState::Back) {
        // With 400 health in 4 segments, a hit from 310 to 290 goes from index 3 to 2. This is
        // tested before the flinch and does not look at is_attack, so a burrow interrupts a blow.
        if (bosskit::CrossesSegment(before, Info.m_hp, Info.m_maxhp, BOSS_BACK_TIME)) {
            backOnce = true;
            state = ZombieState::Back;
        } else if (state != ZombieState::Hurt && !is_attack && atktime <= Info.m_atkSpan) {
            hurtOnce = true;
            state = ZombieState::Hurt;
        }
    }
    if (Info.m_hp <= 0) {
        // Stopped at the killing hit itself: a routine for emerging or flinching would otherwise
        // end by setting the state to Enter.
        StopAllCoroutines();
        for (eng::BoxCollider* box : gameObject()->GetComponentsInChildren<eng::BoxCollider>())
            box->set_enabled(false);
    }
}

void Cylinder_Boss::HurtUpdate() {
    if (hurtOnce) {
        if (Ani) Ani->SetTrigger("Hurt");
        hurtOnce = false;
        StartCoroutine(HurtIenum(), "HurtIenum");
    }
    // The worm has no approach, so its timer runs on in every flinch without the reach test the
    // bosses make.
    atktime += eng::Time::deltaTime();
}

eng::Routine Cylinder_Boss::HurtIenum() {
    co_await eng::WaitUntil(bosskit::Shows(Ani, "Hurt"));
    co_await eng::WaitUntil(bosskit::Left(Ani, "Hurt"));
    state = ZombieState::Enter;
    enterOnce = true;
}

// ------------------------------------------------------------------ burrowing

void Cylinder_Boss::BackUpdate() {
    if (!backOnce) return;
    backOnce = false;
    StopAllCoroutines();
    // The loop clears this only after its blow has been left, and it may just have been stopped
    // before that. Left set, it would make the next loop wait for an "Attack" state that no
    // trigger had started, and would rule out flinches.
    is_attack = false;
    SetBoxCollider(false);
    StartCoroutine(BackIenum(), "BackIenum");
}

eng::Routine Cylinder_Boss::BackIenum() {
    Show(Group_Back, true);
    Show(Group_Fight, false);
    co_await eng::WaitUntil(bosskit::Shows(Ani_Back, "Back"));
    co_await eng::WaitUntil(bosskit::Left(Ani_Back, "Back"));
    // Idle covers the second underground. The root's box is still off from BackUpdate and returns
    // only when the worm has emerged.
    state = ZombieState::Idle;
    Show(Group_Back, false);
    bosskit::SetActive(gameObject(), "AimArea", false);
    co_await eng::WaitForSeconds(1);
    // Set together with Spawn so that the worm can emerge again. AniSpawn draws its point anew,
    // which may be the same one.
    isOnce = true;
    state = ZombieState::Spawn;
    co_await eng::NextFrame();
}

// ------------------------------------------------------------------ death

void Cylinder_Boss::DieUpdate() {
    if (!isOnce2) return;
    isOnce2 = false;
    // Nothing that ran before the death may move the worm out of Die again.
    StopAllCoroutines();
    // A ball held ready goes back to the pool; one already thrown flies on.
    if (Group_Fight)
        if (auto* fire = Group_Fight->GetComponent<InitDragonFire>()) fire->ReturnReadyBall();
    Show(Group_Out, false);
    Show(Group_Back, false);
    // The Fight group has to be active before the trigger below, since Ani belongs to it; a worm
    // killed while emerging or burrowing can still have it switched off.
    Show(Group_Fight, true);
    if (EnemyCanvas) EnemyCanvas->SetActive(false);
    CountBattleKill();
    bosskit::SetActive(gameObject(), "AimArea", false);
    if (Ani) Ani->SetTrigger("Death");
    StartCoroutine(AniDie(), "AniDie");
}

eng::Routine Cylinder_Boss::AniDie() {
    co_await eng::WaitForSeconds(1.5f);
    // The worm goes 2 s after this routine starts. Destroy is only scheduled, so its boxes can
    // still be reached on the next lines.
    eng::Object::Destroy(gameObject(), 0.5f);
    for (eng::BoxCollider* box : gameObject()->GetComponentsInChildren<eng::BoxCollider>())
        box->set_enabled(false);
}

void Cylinder_Boss::SetAttack() {
    if (!Ani) return;
    // No emerge point is drawn in the book, so the attack type is picked at random, 0 or 1.
    Ani->SetFloat("AttackType", static_cast<float>(eng::Random::Range(0, 2)));
    Ani->SetTrigger("Attack");
}

// ------------------------------------------------------------------ the blow

void CylinderBlowEvent::Awake() {
    // The callback holds a handle and tests it first, so an event that arrives after the component
    // is gone does nothing.
    eng::Handle<CylinderBlowEvent> self(this);
    eng::AnimationEvents::Register(
        this, "CylinderHitPlayerShakeCameraEvent", [self](const eng::AnimationEvent& e) {
            if (!self || bosskit::BookMode()) return;
            if (!InitDragonFire::EventApplies(e, self->gameObject()->GetComponent<eng::Animator>())) return;
            eng::GameObject* parent = self->gameObject()->parent();
            // The ZombieBase is looked up on the direct parent, so this component belongs on an
            // object just below the worm's root. The camera shakes even when none is found there.
            if (auto* worm = parent ? parent->GetComponent<ZombieBase>() : nullptr) worm->mHitPlayer();
            bosskit::ShakeCamera();
        });
}

// Uses the same key, `this`, under which Awake registered the callback.
void CylinderBlowEvent::OnDestroy() { eng::AnimationEvents::Unregister(this); }
