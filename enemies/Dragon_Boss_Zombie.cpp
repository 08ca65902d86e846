/*
 * Runs the dragon as a state machine: Update acts on the current state, and the routines and tween
 * callbacks move it on from Spawn to Attack to Leave. In battle, health is read from the save
 * record every frame, so a drop to 0 turns whatever state it is in to Die. One flag per state
 * starts that state's work once, however many frames the state lasts. The callbacks that change
 * the state leave Die alone, so a late one can't bring the dragon back.
 */
#include "enemies/Dragon_Boss_Zombie.h"

#include <algorithm>
#include <cmath>

#include "battle/SpawnManager.h"
#include "enemies/BossKit.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/scene3d/Renderer.h"
#include "engine/tween/Tweens.h"
#include "foundation/GameManager.h"
#include "foundation/SaveDataCom.h"

namespace {
void ClearDragonTime() {
    if (SpawnManager* driver = SpawnManager::instance()) driver->DragonTime = false;
}
}  // namespace

// ------------------------------------------------------------------ the dragon

void Dragon_Boss_Zombie::Start() {
    if (bosskit::BookMode()) {
        state = DragonState::Idle;
        transform()->set_localPosition({0, 0, 0});
        transform()->set_localScale({0.3f, 0.3f, 0.3f});
        SetIdle();
        return;
    }
    SaveDataCom& save = SaveDataCom::Instance();
    SetPal(save.DragonID);
    // The name goes into the kill count call below, so it is set first: DragonID 2 gives
    // "Dragon2", while id 0 keeps the object's own name.
    if (save.DragonID != 0) gameObject()->set_name("Dragon" + std::to_string(save.DragonID));
    save.SetBookKillCount(gameObject()->name(), 0);
}

void Dragon_Boss_Zombie::Update() {
    if (is_need_Look_at)
        if (eng::Transform* cam = bosskit::MainCameraTransform())
            bosskit::LookAtTarget(*transform(), cam->position());
    if (bosskit::BookMode()) return;
    SaveDataCom& save = SaveDataCom::Instance();
    // Setting Die together with the booking keeps the kill from being booked again next frame,
    // when DragonHP is still 0 or less.
    if (save.DragonHP <= 0 && state != DragonState::Die) {
        save.SetBookKillCount(gameObject()->name(), 1);
        state = DragonState::Die;
    }
    // The shipped development key: the dragon falls at once, without a book kill.
    if (eng::Input::GetKeyDown("C")) {
        // The health check has already run this frame, and next frame it skips a dragon in Die, so
        // this key alone books nothing.
        save.DragonHP = -1;
        state = DragonState::Die;
    }
    switch (state) {
        case DragonState::Spawn:
            if (isOnce) {
                isOnce = false;
                StartCoroutine(AniSpawn(), "AniSpawn");
            }
            break;
        case DragonState::Attack:
            if (isOnce1) {
                isOnce1 = false;
                StartCoroutine(AttackIenum(), "AttackIenum");
            }
            break;
        case DragonState::Leave:
            if (isOnce2) {
                isOnce2 = false;
                StartCoroutine(LeaveIenum(), "LeaveIenum");
            }
            break;
        case DragonState::Die:
            if (isOnce3) {
                isOnce3 = false;
                DieStep();
            }
            break;
        default:
            break;
    }
}

eng::GameObject* Dragon_Boss_Zombie::Way(int index) const {
    SpawnManager* driver = SpawnManager::instance();
    eng::GameObject* way = driver ? driver->DragonWay.get() : nullptr;
    eng::GameObject* point = way ? way->child(static_cast<size_t>(index)) : nullptr;
    if (!point) eng::Log::Error("dragon: the dragon way has no point " + std::to_string(index));
    return point;
}

// Without an animator every state counts as reached, so no routine waits for good on a state that
// can't come.
bool Dragon_Boss_Zombie::InState(const std::string& name) const {
    return !ani || ani->GetCurrentAnimatorStateInfo(0).IsName(name);
}

// Starts a chain of two tweens and ends at once; the callbacks do the rest. The approach takes 2 s
// and the leg to the landing point 3 s, so Attack begins about 5 s later, or 3 s if there is no
// approach point.
eng::Routine Dragon_Boss_Zombie::AniSpawn() {
    eng::GameObject* approach = Way(1);
    eng::GameObject* landing = Way(2);
    eng::Handle<Dragon_Boss_Zombie> self(this);
    auto land = [self] {
        if (!self) return;
        if (self->ani) self->ani->SetTrigger("landing");
        if (self->state != DragonState::Die) self->state = DragonState::Attack;
    };
    eng::Transform* t = transform();
    // With no landing point the dragon's position at the start stands in, so the second tween
    // still completes and the state still reaches Attack.
    const eng::Vec3 to2 = landing ? landing->transform()->position() : t->position();
    auto second = [self, t, to2, land] {
        if (!self) return;
        eng::tween::Move(t, to2, 3)
            .SetEase(eng::Ease::OutQuad)
            .SetTarget(self->gameObject())
            .OnComplete(land);
    };
    if (approach)
        eng::tween::Move(t, approach->transform()->position(), 2)
            .SetEase(eng::Ease::Linear)
            .SetTarget(gameObject())
            .OnComplete(second);
    else
        second();
    co_return;
}

// The tween on temp_tween is the phase clock: it runs from 0 to 1 over kAttackTime, so it stands
// at 0.5 after 10 s, and its completion sets Leave, which ends the loop at its next test.
eng::Routine Dragon_Boss_Zombie::AttackIenum() {
    eng::Handle<Dragon_Boss_Zombie> self(this);
    eng::tween::To([self] { return self ? self->temp_tween : 0.0f; },
                   [self](float v) {
                       if (self) self->temp_tween = v;
                   },
                   1, kAttackTime)
        .SetEase(eng::Ease::Linear)
        .SetTarget(gameObject())
        .OnComplete([self] {
            if (self && self->state != DragonState::Die) self->state = DragonState::Leave;
        });
    static const char* const kAttacks[] = {"Attack5", "Attack4", "Attack3", "Attack2", "Attack1"};
    while (state == DragonState::Attack) {
        co_await eng::WaitUntil([this] { return InState("idle1"); });
        const int r = eng::Random::Range(0, 10);
        eng::Log::Info("Random" + std::to_string(r));
        // Each clip covers two of the ten draws, a chance of one in five: r = 7 gives index 3,
        // "Attack2".
        if (ani) ani->SetTrigger(kAttacks[r / 2]);
        // Waits for the attack to begin; otherwise the loop could find the animator still in idle1
        // and trigger a second attack at once.
        co_await eng::WaitUntil([this] {
            for (const char* s : {"Attack1", "Attack2", "Attack3", "Attack4", "Attack5"})
                if (InState(s)) return true;
            return false;
        });
    }
}

// The move to point 3 waits until the animator is in its fly state, so the body doesn't slide away
// in a ground pose. The tween runs on after this routine ends.
eng::Routine Dragon_Boss_Zombie::LeaveIenum() {
    if (ani) ani->SetTrigger("fly");
    co_await eng::WaitUntil([this] { return InState("fly"); });
    if (eng::GameObject* exit = Way(3))
        eng::tween::Move(transform(), exit->transform()->position(), 2)
            .SetEase(eng::Ease::Linear)
            .SetTarget(gameObject());
    ClearDragonTime();
    isFlyOrDie = true;
}

eng::GameObject* Dragon_Boss_Zombie::HitObject() const {
    auto* r = gameObject()->GetComponentInChildren<eng::Renderer>(true);
    return r ? r->gameObject() : nullptr;
}

void Dragon_Boss_Zombie::DieStep() {
    if (ani) ani->SetTrigger("Die");
    isFlyOrDie = true;
    if (eng::GameObject* body = HitObject())
        if (auto* c = body->GetComponent<eng::Collider>()) c->set_enabled(false);
    ClearDragonTime();
}

void Dragon_Boss_Zombie::HitEffectText(float damage, bool) {
    lastHitText = "-" + std::to_string(static_cast<long long>(std::trunc(damage)));
}

void Dragon_Boss_Zombie::SetPal(int pal_id) {
    // An empty list would put the upper clamp bound at -1, below the lower one, so it is ruled out
    // first. With four colourings, id 6 becomes index 3.
    if (matList.empty()) return;
    const size_t i = static_cast<size_t>(std::clamp(pal_id, 0, static_cast<int>(matList.size()) - 1));
    if (static_cast<int>(i) != pal_id)
        eng::Log::Warning("dragon: no colouring for dragon " + std::to_string(pal_id) +
                          "; the last one stands in");
    if (auto* r = gameObject()->GetComponentInChildren<eng::Renderer>(true))
        r->set_sharedMaterial(matList[i]);
}

// ------------------------------------------------------------------ book poses

void Dragon_Boss_Zombie::SetIdle() {
    StopRun();
    if (ani) ani->SetTrigger("Idle");
}

// Running and flying last until stopped, so a call during either only ends it; otherwise one of
// three actions is drawn evenly. Run can be read back from the animator, but flight starts by a
// trigger, so is_fly remembers it.
void Dragon_Boss_Zombie::ChangeAction() {
    if (!ani) return;
    if (ani->GetBool("Run")) {
        StopRun();
        return;
    }
    if (is_fly) {
        StopFly();
        return;
    }
    switch (eng::Random::Range(0, 3)) {
        case 0:
            SetAttack();
            break;
        case 1:
            SetRun();
            break;
        default:
            SetFly();
            break;
    }
}

void Dragon_Boss_Zombie::SetAttack() {
    const int a = eng::Random::Range(0, 3);
    eng::Log::Info("Random" + std::to_string(a));
    if (ani) ani->SetTrigger(a == 0 ? "Attack5" : a == 1 ? "Attack4" : "Attack");
}

void Dragon_Boss_Zombie::SetRun() {
    if (ani) ani->SetBool("Run", true);
}

void Dragon_Boss_Zombie::StopRun() {
    if (ani) ani->SetBool("Run", false);
}

void Dragon_Boss_Zombie::SetFly() {
    is_fly = true;
    if (ani) ani->SetTrigger("fly");
}

void Dragon_Boss_Zombie::StopFly() {
    is_fly = false;
    if (ani) ani->SetTrigger("landing");
}
