/*
 * Gives four ground enemies their own arrival, movement and death on top of the ZombieBase state
 * machine. Awake picks the animator controller before the base wires the animator on the first
 * frame, AniSpawn shows the body and releases the enemy into its Move state, and the per-state
 * updates then run each frame. Three of them switch on a prop child of the model; the parachute
 * and the balloon later drift up through RiseSpeed and Lift, while the pogo prop is handed to
 * physics.
 */
#include "enemies/StuntZombies.h"

#include <algorithm>

#include "enemies/GroundZombies.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/packages/Puppet.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

// From rest the cap is reached after 1.4 seconds; at 6.95 a step of 0.02 s would give 7.05 and is
// cut to 7.
float RiseSpeed(float speed, float dt) { return std::clamp(speed + 5 * dt, 0.0f, 7.0f); }

namespace {
// The prop child a kind switches on; every ground model carries each one switched off.
eng::GameObject* Prop(ZombieBase& z, const char* name) {
    // A missing prop is logged and returned as null; Lift accepts that, so the enemy goes on
    // without it.
    eng::GameObject* prop = z.gameObject()->Find(name);
    if (!prop) {
        eng::Log::Error(std::string("enemy: the model has no prop \"") + name + "\" under its body");
        return nullptr;
    }
    prop->SetActive(true);
    return prop;
}

void NoGravity(ZombieBase& z) {
    if (auto* rb = z.GetComponent<eng::Rigidbody>()) rb->set_useGravity(false);
}

void Lift(eng::GameObject* prop, float speed) {
    if (prop) prop->transform()->Translate({0, speed * eng::Time::deltaTime(), 0}, eng::Space::Self);
}
}  // namespace

// ------------------------------------------------------------------ parachute

void FallZombie::Awake() {
    AniController = LoadController("FallController");
    Parachute = Prop(*this, "Parachute");
    PropAnimator(Parachute.get(), AniController);
    eng::Transform* t = transform();
    t->set_position(t->position() + eng::Vec3{0, 3, 0});
    // The position is read again after the lift, so the 6 units toward the camera are measured
    // from the raised point.
    t->set_position(t->position() + eng::math::Normalize(CameraPosition() - t->position()) * 6.0f);
    // MoveUpdate drives the descent at a fixed rate, so gravity stays off until FallToWalk turns
    // it back on.
    NoGravity(*this);
    capsuleCollider = GetComponent<eng::CapsuleCollider>();
    if (capsuleCollider) radius = capsuleCollider->radius();
    groudMask = 1u << eng::Layers::Floor;
}

eng::Routine FallZombie::AniSpawn() {
    co_await eng::WaitForSeconds(0.5f);
    ShowBody();
    SetCollider(true);
    SetStateToMove();
}

bool FallZombie::OnGround() {
    // The landing is latched: once the capsule has touched the floor layer, the physics query is
    // not repeated and the zombie cannot go back to falling.
    if (b) return true;
    const float height = capsuleCollider ? capsuleCollider->height() : 2;
    const eng::Vec3 p = transform()->position();
    b = eng::Physics::CheckCapsule(p, p + eng::Vec3{0, height, 0}, radius, groudMask);
    return b;
}

void FallZombie::FallToWalk() {
    if (auto* rb = GetComponent<eng::Rigidbody>()) rb->set_useGravity(true);
    if (eng::Animator* a = Ani.get()) {
        // The controller is swapped before the parameter is set, so that the value goes to the
        // walking controller.
        if (auto walk = LoadController("WalkController")) a->set_runtimeAnimatorController(walk);
        a->SetFloat("Random", static_cast<float>(eng::Random::Range(0, 4)));
    }
}

void FallZombie::RaiseParachute() {
    // The speed is kept between frames and shared by walking and dying, so a parachute already
    // rising does not start again from zero at death.
    sanSpeed = RiseSpeed(sanSpeed, eng::Time::deltaTime());
    Lift(Parachute.get(), sanSpeed);
}

void FallZombie::MoveUpdate() {
    if (!OnGround()) {
        // Sinks one unit a second, whatever the table's move speed is.
        MoveSelf(eng::Vec3{0, -1, 0} * eng::Time::deltaTime());
        return;
    }
    // b_temp lets the change to walking happen once, on the first frame on the ground.
    if (b_temp) {
        FallToWalk();
        b_temp = false;
    }
    MoveSelf(-transform()->forward() * Info.m_moveSpeed * eng::Time::deltaTime());
    RaiseParachute();
}

void FallZombie::DieUpdate() {
    // The prop has to be lifted here too, since MoveUpdate no longer runs once the state is Die.
    RaiseParachute();
    ZombieBase::DieUpdate();
}

// ------------------------------------------------------------------ balloon

void FlyZombie::Awake() {
    AniController = LoadController("FlyController");
    balloon = Prop(*this, "balloon");
    PropAnimator(balloon.get(), AniController);
    transform()->set_localPosition(transform()->localPosition() + eng::Vec3{0, 5, 0});
    // Without this the body would drop instead of gliding at the rate MoveUpdate sets.
    NoGravity(*this);
}

eng::Routine FlyZombie::AniSpawn() {
    co_await eng::WaitForSeconds(0.5f);
    ShowBody();
    SetCollider(true);
    // The body is visible and can be hit during this wait; movement starts 3 seconds after the
    // routine began.
    co_await eng::WaitForSeconds(2.5f);
    SetStateToMove();
}

void FlyZombie::MoveUpdate() {
    eng::Transform* t = transform();
    // Each unit against the forward axis comes with 0.2 against the up axis, so a move speed of 2
    // gives 2 along and 0.4 down per second.
    MoveSelf(-(t->forward() + 0.2f * t->up()) * Info.m_moveSpeed * eng::Time::deltaTime());
}

void FlyZombie::EnterUpdate() {
    // While attacking, the body is kinematic, so forces and collisions no longer push it about.
    if (auto* rb = GetComponent<eng::Rigidbody>()) rb->set_isKinematic(true);
    ZombieBase::EnterUpdate();
}

void FlyZombie::DieUpdate() {
    qiqiuSpeed = RiseSpeed(qiqiuSpeed, eng::Time::deltaTime());
    Lift(balloon.get(), qiqiuSpeed);
    ZombieBase::DieUpdate();
}

// ------------------------------------------------------------------ pogo

void JumpZombie::Awake() {
    AniController = LoadController("JumpController");
    bounce = Prop(*this, "bounce");
    PropAnimator(bounce.get(), AniController);
}

eng::Routine JumpZombie::AniSpawn() {
    co_await eng::WaitForSeconds(0.5f);
    ShowBody();
    SetCollider(true);
    co_await eng::WaitForSeconds(2.0f);
    SetStateToMove();
}

eng::Routine JumpZombie::AniDie() {
    eng::CapsuleCollider* propCollider = nullptr;
    if (eng::GameObject* prop = bounce.get()) {
        // The animator is stopped first, as it would keep posing the prop; then the collider and
        // the non-kinematic body let it fall.
        if (auto* a = prop->GetComponentInChildren<eng::Animator>(true)) a->set_enabled(false);
        propCollider = prop->GetComponentInChildren<eng::CapsuleCollider>(true);
        if (propCollider) propCollider->set_enabled(true);
        if (auto* rb = prop->GetComponentInChildren<eng::Rigidbody>(true)) rb->set_isKinematic(false);
    }
    // The prop may be destroyed during the wait, so a handle is kept across it and checked again
    // instead of the raw pointer.
    eng::Handle<eng::CapsuleCollider> held(propCollider);
    co_await eng::WaitForSeconds(3.5f);
    // Destruction is delayed by half a second, so the lines below still work on live objects.
    eng::Object::Destroy(Body(), 0.5f);
    if (eng::CapsuleCollider* c = held.get()) c->set_enabled(false);
    SetCollider(false);
}

// ------------------------------------------------------------------ tutorial

void GuideZombie::Awake() {
    initDistance = InitDistance::Middle;
    if (!isFirst) ShatterGround(transform()->position());
    AniController = LoadController("Normal_Walk_Controller");
    roarType = static_cast<float>(eng::Random::Range(0, 2));
    timeSpan = eng::Random::Range(3.0f, 6.0f);
}

void GuideZombie::OnFirstFrame() {
    // Fixed stats replace the base's table lookup: with 60 health, a head hit of 20, tripled by
    // TakeHit, is enough to kill.
    Info.m_maxhp = Info.m_hp = 60;
    Info.m_level = 1;
    distance = eng::math::Distance(transform()->position(), CameraPosition());
    // False keeps the puppet's scale as it is, since no table row has filled in m_scale.
    Wire(false);
    // These lookups come after Wire because they replace the two UI references it may have set.
    MainUI = eng::GameObject::FindByPath("GameManager/Canvas/MainUI");
    damage_Image = eng::GameObject::FindByPath("GameManager/Canvas/MainUI/DamagePanel");
    TintMarkers(eng::Color::White());
}

eng::Routine GuideZombie::AniSpawn() {
    if (eng::Animator* a = Ani.get()) {
        a->SetInteger("Pachu", isFirst ? 2 : 1);
        a->SetFloat("Random", static_cast<float>(eng::Random::Range(0, 5)));
    }
    co_await eng::WaitForSeconds(0.5f);
    ShowBody();
    // Half a second of the clip has already been waited for: a 2 second clip leaves 1.5 seconds.
    if (!isFirst) co_await eng::WaitForSeconds(CurrentClipLength() - 0.5f);
    SetCollider(true);
    SetStateToMove();
}

void GuideZombie::MoveUpdate() {
    time += eng::Time::deltaTime();
    // This enemy does not walk in its Move state; it waits 3 to 6 seconds, roars once and then
    // stays idle.
    if (time <= timeSpan || !roar) return;
    if (eng::Animator* a = Ani.get()) {
        a->SetFloat("RoarRandom", roarType);
        a->SetBool("Roar", true);
    }
    roar = false;
}
