/*
 * Drives three creatures from a shared set-up and a shared death, with approach and attack left to
 * each kind. InitAnimal finds the animator, canvas and slider, then either poses the creature for
 * the book or reads its stats; a kind's own book height has to be set after it. The bat and the
 * wolf go from Move to Enter and strike when AttackDue allows, while the spider stays in Move and
 * attacks once at half its starting distance. One-shot bools keep steps in the per-frame methods
 * from repeating.
 */
#include "enemies/Creatures.h"

#include "battle/ShootText.h"
#include "battle/SpawnManager.h"
#include "battle/UIManager.h"
#include "enemies/InitDragonFire.h"
#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Widgets.h"
#include "foundation/GameManager.h"
#include "foundation/ObjectPool.h"

namespace {
// Without a GameManager the creature counts as being in battle.
bool IsBook() {
    GameManager* gm = GameManager::Instance();
    return gm && gm->isBook;
}
}  // namespace

// ------------------------------------------------------------------ shared

float Animal_Base_Zombie::CameraDistance() const {
    return eng::math::Distance(transform()->position(), CameraPosition());
}

void Animal_Base_Zombie::InitAnimal() {
    Ani = GetComponent<eng::Animator>();
    if (UIManager* ui = UIManager::GetInstance()) {
        MainUI = ui->gameObject();
        damage_Image = ui->DamagePanel;
    }
    EnemyCanvas = gameObject()->Find("Canvas");
    // The canvas field stands in when no object named "Canvas" is found; if it is empty too,
    // HPslider is not set here.
    if (!EnemyCanvas) EnemyCanvas = canvas;
    if (eng::GameObject* c = EnemyCanvas.get())
        if (eng::GameObject* s = c->Find("ZombieInfo/background/Slider"))
            HPslider = s->GetComponent<eng::Slider>();
    if (IsBook()) {
        transform()->set_localPosition({0, 0.5f, 0});
        transform()->set_localScale(eng::Vec3(1.5f));
        if (auto* rb = GetComponent<eng::Rigidbody>()) rb->set_isKinematic(true);
    } else {
        const float scale = Info.m_scale;  // creatures keep their template's size
        ReadStats();
        Info.m_scale = scale;
        if (SpawnManager::instance()) TintMarkers(SpawnManager::GetArrowColor(Info.m_level));
    }
    is_need_Look_at = true;
}

void Animal_Base_Zombie::CreatureDeath() {
    if (eng::GameObject* c = EnemyCanvas.get()) c->SetActive(false);
    CountBattleKill();
    if (eng::GameObject* aim = gameObject()->Find("AimArea")) aim->SetActive(false);
    gameObject()->set_layer(eng::Layers::Charactor);
}

// Removal comes 4 s after this starts. The collider stays on for the first 3.5 s, which the
// falling bat needs in order to land and not drop through the ground.
eng::Routine Animal_Base_Zombie::AniDie() {
    co_await eng::WaitForSeconds(3.5f);
    eng::Object::Destroy(gameObject(), 0.5f);
    if (auto* c = GetComponent<eng::Collider>()) c->set_enabled(false);
}

// ------------------------------------------------------------------ bat

void Bat_Zombie::OnFirstFrame() {
    if (!IsBook()) {
        const float up = eng::Random::Range(4.0f, 5.0f);
        const float side = eng::Random::Range(1.0f, 3.0f);
        // Taken before the shift below, so it is the distance from the spawn point itself.
        distance = CameraDistance();
        eng::Transform* t = transform();
        t->set_position(t->position() + eng::Vec3{side, up, 0});
        // The quaternion's parts taken as degrees: a half turn and at most a degree more.
        const eng::Quat q = t->rotation();
        t->Rotate({q.x, q.y + 180, q.z}, eng::Space::Self);
    }
    source = GetComponent<eng::AudioSource>();
    InitAnimal();
    if (IsBook()) transform()->set_localPosition({0, 1.5f, 0});
}

void Bat_Zombie::MoveUpdate() {
    if (CameraDistance() > 3) {
        eng::Transform* t = transform();
        // The sideways part is redrawn every frame, which makes the flight flutter. The sum is not
        // normalized: its length runs from about 1.005 (r = 0) to 1.049 (r = 0.3), so the bat
        // moves slightly faster than m_moveSpeed.
        const float r = eng::Random::Range(-0.3f, 0.3f);
        MoveSelf(-(t->forward() + 0.1f * t->up() + r * t->right()) * Info.m_moveSpeed *
                 eng::Time::deltaTime());
    } else if (m_AttackBool) {
        // The first blow comes on arrival without asking AttackDue; the later ones come from
        // EnterUpdate.
        Trigger("Attack");
        m_AttackBool = false;
        state = ZombieState::Enter;
    }
}

void Bat_Zombie::EnterUpdate() {
    if (!AttackDue()) return;
    Trigger("Attack");
    StartCoroutine(MoveToNewPostion(), "MoveToNewPostion");
}

eng::Routine Bat_Zombie::MoveToNewPostion() {
    co_await eng::WaitForSeconds(1.0f);
    const float side = eng::Random::Range(-6.0f, 6.0f);
    const float lift = eng::Random::Range(3.0f, 5.0f);
    eng::Transform* t = transform();
    // The axes are read once, so both moves below use the same pair. At y >= 3 and z >= 10 the
    // sideways parts cancel and the moves add up to twice lift * st downwards; below 3 and far
    // out, the bat rises and goes to the side opposite to `side`.
    const eng::Vec3 U = t->up(), R = t->right();
    const float st = Info.m_moveSpeed * eng::Time::deltaTime();
    bool moved = false;
    if (t->position().y >= 3) {
        MoveSelf(-(U * lift + R * side) * st);
        moved = true;
    }
    // Read after the first move, whereas the height was tested before it.
    const bool far = t->position().z >= 10;
    if (moved && far)
        MoveSelf(-(U * lift - R * side) * st);
    else if (!moved && far)
        MoveSelf((U * lift - R * side) * st);
    else
        MoveSelf((U * lift + R * side) * st);
}

void Bat_Zombie::DieUpdate() {
    if (!isOnce2) return;
    if (auto* box = GetComponent<eng::BoxCollider>()) {
        eng::Vec3 c = box->center();
        // Only the height changes: the box ends up 1.15 local units below the object's origin, so
        // the body comes to rest with its origin above the ground.
        box->set_center({c.x, -1.15f, c.z});
    }
    if (auto* rb = GetComponent<eng::Rigidbody>()) {
        // A kinematic body ignores gravity, so both settings are needed for the fall.
        rb->set_isKinematic(false);
        rb->set_useGravity(true);
    }
    CreatureDeath();
    Trigger("Death");
    StartCoroutine(AniDie(), "AniDie");
    isOnce2 = false;
}

// ------------------------------------------------------------------ wolf

void Wolf_Zombie::OnFirstFrame() {
    source = GetComponent<eng::AudioSource>();
    distance = CameraDistance();
    InitAnimal();
    if (IsBook()) transform()->set_localPosition({0, 0.3f, 0});
}

void Wolf_Zombie::SpawnUpdate() {
    if (!temp_b) return;
    state = ZombieState::Move;
    // One draw decides the whole approach: 0 leaves the animator as it is, 1 makes the wolf run
    // and later roar.
    RandomType = eng::Random::Range(0, 2);
    if (RandomType == 1)
        if (eng::Animator* a = Ani.get()) a->Play("Run");
    temp_b = false;
}

void Wolf_Zombie::MoveUpdate() {
    const float d = CameraDistance();
    if (d > 5) {
        // After its roar the wolf stands still until the animator is back in Run.
        if (isHit) {
            if (InState("Run")) isHit = false;
        } else {
            const eng::Vec3 dir = eng::math::Normalize(transform()->position());
            const float dt = eng::Time::deltaTime();
            // Movement follows the animator's state, so the wolf does not slide along while some
            // other animation plays. A walk covers half the distance of a run.
            if (InState("Walk"))
                MoveSelf(dir * (Info.m_moveSpeed / 2) * dt);
            else if (InState("Run"))
                MoveSelf(dir * Info.m_moveSpeed * dt);
        }
    } else if (temp_b1) {
        temp_b1 = false;
        state = ZombieState::Enter;
        if (eng::Animator* a = Ani.get()) a->SetBool("IsEnter", true);
    }
    // A running wolf that began 20 from the camera roars on coming closer than 10. temp_b2 is
    // cleared for a walking wolf too, so the threshold counts once.
    if (temp_b2 && CameraDistance() < distance * 0.5f) {
        if (RandomType == 1) {
            Trigger("Roar");
            isHit = true;
        }
        temp_b2 = false;
    }
}

void Wolf_Zombie::EnterUpdate() {
    if (!AttackDue()) return;
    // Attack variant and sound are drawn separately here; SetAttack ties them together, with 0 for
    // the first sound and 1 or 2 for the second.
    if (eng::Animator* a = Ani.get()) a->SetFloat("AtkRandom", static_cast<float>(eng::Random::Range(0, 3)));
    Trigger("Attack");
    PlaySound(eng::Random::Range(0, 2) == 0 ? AudioType::WolfAttack1 : AudioType::WolfAttack2);
}

void Wolf_Zombie::DieUpdate() {
    if (!isOnce2) return;
    CreatureDeath();
    PlaySound(eng::Random::Range(0, 2) == 0 ? AudioType::WolfDeath1 : AudioType::WolfDeath2);
    Trigger("Die");
    StartCoroutine(AniDie(), "AniDie");
    isOnce2 = false;
}

void Wolf_Zombie::Hit(float damage, bool isHead) {
    if (!wired()) return;
    // Chosen before TakeHit, which lowers m_hp, because an unharmed wolf is recognised by its full
    // health. From 100, a hit of 30 plays "Hit". Later hits play "Hit2", but only in Enter and not
    // while that state is already showing.
    if (Info.m_hp == Info.m_maxhp && Info.m_hp - damage > 0)
        Trigger("Hit");
    else if (state == ZombieState::Enter && !InState("Hit2"))
        Trigger("Hit2");
    TakeHit(damage, isHead);
}

void Wolf_Zombie::SetAttack() {
    const int a = eng::Random::Range(0, 3);
    PlaySound(a == 0 ? AudioType::WolfAttack1 : AudioType::WolfAttack2);
    if (eng::Animator* an = Ani.get()) an->SetFloat("AtkRandom", static_cast<float>(a));
    Trigger("Attack");
}

// ------------------------------------------------------------------ spider

void Spider_Zombie::OnFirstFrame() {
    // Both values are taken once, before the spider moves: RandomPos fixes the line of its crawl
    // and distance its halfway mark.
    RandomPos = CameraPosition();
    distance = CameraDistance();
    InitAnimal();
    if (IsBook()) {
        transform()->set_localPosition({0, 0.1f, 0});
        if (eng::Animator* a = Ani.get()) a->SetBool("Walk", true);
    }
}

void Spider_Zombie::MoveUpdate() {
    // The current camera distance counts here: a spider that starts at 20 halts at 10. The state
    // is left at Move, so this method keeps running and temp_b1 alone limits it to one attack.
    if (CameraDistance() > distance * 0.5f) {
        MoveSelf(eng::math::Normalize(transform()->position() - RandomPos) * Info.m_moveSpeed *
                 eng::Time::deltaTime());
    } else if (temp_b1) {
        Trigger("Attack");
        temp_b1 = false;
    }
}

void Spider_Zombie::DieUpdate() {
    if (!isOnce2) return;
    // A ball still held is handed back now, since AniDie goes on to destroy the spider.
    if (auto* fire = GetComponent<InitDragonFire>()) fire->ReturnReadyBall();
    CreatureDeath();
    Trigger("Die");
    StartCoroutine(AniDie(), "AniDie");
    isOnce2 = false;
}
