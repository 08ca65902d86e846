/*
 * Gives the ordinary ground zombies their way into view and their walk, on top of the base class's
 * states. For the emerging kinds, Awake draws how they appear and loads the controller; AniSpawn
 * later passes that choice to the animator and, through EmergeThenMove, shows the body and starts
 * the move state. The walker, the runner and the shield bearer add one timed pause in MoveUpdate
 * and read the animator's state to know when to walk again. The shield's own animator is sent the
 * same signals as the body's to stay in step.
 */
#include "enemies/GroundZombies.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/packages/Puppet.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "foundation/ObjectPool.h"

std::shared_ptr<eng::AnimatorController> LoadController(const std::string& name) {
    auto c = eng::Resources::Load<eng::AnimatorController>("AniController/" + name);
    if (!c) eng::Log::Error("enemy: no animation controller AniController/" + name);
    return c;
}

void LayCapsuleDown(eng::GameObject* body) {
    if (auto* cap = body ? body->GetComponent<eng::CapsuleCollider>() : nullptr) {
        cap->set_direction(2);
        cap->set_center({0, 0.3f, 0});
    }
}

void ShatterGround(const eng::Vec3& at) {
    ObjectPool* pool = ObjectPool::GetInstance();
    if (eng::GameObject* fx = pool ? pool->GetObj("震碎") : nullptr) fx->transform()->set_position(at);
}

eng::Animator* PropAnimator(eng::GameObject* prop, const std::shared_ptr<eng::AnimatorController>& c) {
    eng::Animator* a = prop ? prop->GetComponentInChildren<eng::Animator>(true) : nullptr;
    if (a && c) a->set_runtimeAnimatorController(c);
    return a;
}

namespace {
// A whole number from lo to hi, both included, as a float parameter takes it.
float WholeDraw(int lo, int hi) { return static_cast<float>(eng::Random::Range(lo, hi + 1)); }

void SetInt(ZombieBase& z, const char* name, int v) {
    if (eng::Animator* a = z.Ani.get()) a->SetInteger(name, v);
}
void SetFloat(ZombieBase& z, const char* name, float v) {
    if (eng::Animator* a = z.Ani.get()) a->SetFloat(name, v);
}
}  // namespace

// ------------------------------------------------------------------ emerging kinds

void EmergingZombie::SetUpEmergence(const std::string& controller) {
    RandomPos = CameraPosition();
    // An even draw: 0 makes the zombie come out of the ground, 1 leaves initDistance as it was.
    // AniSpawn reads the choice later to pick the Pachu value, and EmergeThenMove to pick the
    // wait.
    if (eng::Random::Range(0, 2) == 0) {
        initDistance = InitDistance::Middle;
        ShatterGround(transform()->position());
    }
    AniController = LoadController(controller);
}

eng::Routine EmergingZombie::EmergeThenMove() {
    co_await eng::WaitForSeconds(0.5f);
    ShowBody();
    // The half second already waited counts towards the clip: one of 2.5 s leaves 2 s here. A
    // zombie that walks in skips this wait.
    if (initDistance == InitDistance::Middle) co_await eng::WaitForSeconds(CurrentClipLength() - 0.5f);
    SetStateToMove();
}

void RoaringZombie::SetUp(const std::string& controller, float minSpan, float maxSpan) {
    SetUpEmergence(controller);
    roarType = static_cast<float>(eng::Random::Range(0, 2));
    timeSpan = eng::Random::Range(minSpan, maxSpan);
}

eng::Routine RoaringZombie::AniSpawn() {
    SetCollider(true);
    SetInt(*this, "Pachu", initDistance == InitDistance::Middle ? 1 : 2);
    // WholeDraw includes both ends, so this is 0, 1, 2, 3 or 4.
    SetFloat(*this, "Random", WholeDraw(0, 4));
    SetFloat(*this, "AtkRandom", WholeDraw(0, 2));
    co_await EmergeThenMove();
}

// Once time passes timeSpan, one frame sets the Roar flag and clears roar; from then on the zombie
// walks whenever the animator isn't in Roar. With timeSpan 4 it walks for about 4 s, stands for
// the roar, then walks on.
void RoaringZombie::MoveUpdate() {
    if (isMove) ZombieBase::MoveUpdate();
    time += eng::Time::deltaTime();
    if (time <= timeSpan) return;
    if (roar) {
        SetFloat(*this, "RoarRandom", roarType);
        if (eng::Animator* a = Ani.get()) a->SetBool("Roar", true);
        if (isWomen)
            PlaySound(AudioType::ZombieRoarw1);
        else
            PlaySound(eng::Random::Range(0, 2) == 0 ? AudioType::ZombieRoar1 : AudioType::ZombieRoar2);
        roar = false;
        return;
    }
    isMove = !InState("Roar");
}

void Crawl_Normal_Zombie::Awake() {
    SetUpEmergence("Crawl_Normal_Controller");
    LayCapsuleDown(gameObject());
}

eng::Routine Crawl_Normal_Zombie::AniSpawn() {
    SetCollider(true);
    SetInt(*this, "Pachu", initDistance == InitDistance::Middle ? 1 : 2);
    SetFloat(*this, "AtkRandom", WholeDraw(0, 1));
    co_await EmergeThenMove();
    LayCapsuleDown(gameObject());
}

eng::Routine Crawl_Run_Zombie::AniSpawn() {
    SetCollider(true);
    SetInt(*this, "Pachu", initDistance == InitDistance::Middle ? 1 : 2);
    co_await EmergeThenMove();
    LayCapsuleDown(gameObject());
}

// ------------------------------------------------------------------ shield bearer

void Shield_Zombie::Awake() {
    RandomPos = CameraPosition();
    AniController = LoadController("Shield_Controller");
    shield = gameObject()->Find("shield");
    // A model without a shield is logged but still works: shield and shieldAni stay null, and
    // their later uses test for that.
    if (!shield) {
        eng::Log::Error("Shield_Zombie: the model " + Body()->name() + " has no child \"shield\"");
    } else {
        shield->SetActive(true);
        shieldAni = PropAnimator(shield.get(), AniController);
    }
    timeSpan = eng::Random::Range(3.0f, 6.0f);
    defendSpan = eng::Random::Range(3.0f, 6.0f);
}

// time keeps counting during the defence, so the spans add up: with timeSpan 4 and defendSpan 5
// the shield goes up past 4 s and is told to come down past 9 s. The zombie stands until the
// animator has left Defend.
void Shield_Zombie::MoveUpdate() {
    if (isMove) ZombieBase::MoveUpdate();
    time += eng::Time::deltaTime();
    if (time <= timeSpan) return;
    auto setDefend = [this](bool on) {
        if (eng::Animator* a = Ani.get()) a->SetBool("Defend", on);
        if (eng::Animator* a = shieldAni.get()) a->SetBool("Defend", on);
    };
    if (defend) {
        setDefend(true);
        defend = false;
        return;
    }
    if (InState("Defend")) {
        isMove = false;
        if (time > timeSpan + defendSpan) setDefend(false);
    } else {
        isMove = true;
    }
}

void Shield_Zombie::EnterUpdate() {
    if (!AttackDue()) return;
    Trigger("Attack");
    if (eng::Animator* a = shieldAni.get()) a->SetTrigger("Attack");
}

void Shield_Zombie::GoBackMove() {
    Trigger("Move");
    if (eng::Animator* a = shieldAni.get()) a->SetTrigger("Move");
}

// Turns the shield into a falling physics object: its animator stops posing it, the box collider
// takes over from the mesh collider, and the rigidbody is no longer kinematic. The base's own
// death handling runs last, with or without a shield.
void Shield_Zombie::DieUpdate() {
    if (eng::Puppet* p = puppet.get()) p->set_state(eng::Puppet::State::Dead);
    if (eng::Animator* a = shieldAni.get()) a->set_enabled(false);
    if (eng::GameObject* s = shield.get()) {
        if (auto* mesh = s->GetComponentInChildren<eng::MeshCollider>(true)) mesh->set_enabled(false);
        if (auto* box = s->GetComponentInChildren<eng::BoxCollider>(true)) box->set_enabled(true);
        if (auto* rb = s->GetComponentInChildren<eng::Rigidbody>(true)) rb->set_isKinematic(false);
    }
    ZombieBase::DieUpdate();
}
