/*
 * Runs a boss as a state machine in which the per-frame update methods act once on a flag and
 * leave the waiting to routines. A kind's first frame tunes the fields and calls InitBoss, and
 * AniSpawn later puts the boss in Move. Arrival leads to Enter, where one loop strikes on atktime.
 * Hit diverts to Hurt or Provocative, whose routines lead back to Enter once is_can_attack is set
 * and to Move before that. DieUpdate stops the routines before it starts the removal.
 */
#include "enemies/Boss_Base_Zombie.h"

#include "battle/SpawnManager.h"
#include "enemies/BossKit.h"
#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Widgets.h"
#include "foundation/AudioType.h"
#include "foundation/ComAudio.h"
#include "foundation/GameManager.h"

// In book mode this returns after the pose set-up, so no stats are read and the renderers stay as
// they are. In battle the kind's tuning must already be in place, because BOSS_MOVE_SPPED is
// copied here and a later change to it would not reach the walk.
void Boss_Base_Zombie::InitBoss() {
    eng::GameObject* go = gameObject();
    Ani = go->GetComponent<eng::Animator>();
    eng::Transform* cam = bosskit::MainCameraTransform();
    distance = cam ? eng::math::Distance(transform()->position(), cam->position()) : 0;
    source = go->GetComponent<eng::AudioSource>();
    EnemyCanvas = go->Find("Canvas");
    HPslider = bosskit::HealthSlider(EnemyCanvas.get());
    if (bosskit::BookMode()) {
        transform()->set_localScale({1.5f, 1.5f, 1.5f});
        if (auto* body = go->GetComponent<eng::Rigidbody>()) body->set_isKinematic(true);
        if (EnemyCanvas) EnemyCanvas->SetActive(false);
        return;
    }
    // The stop distance is measured to this stored point, so a camera that moves later does not
    // shift where the boss halts.
    RandomPos = cam ? cam->position() : eng::Vec3{0, 0, 0};
    bosskit::ApplyBossStats(Info, bosskit::BossRows(Info.m_level, Info.m_type, go->name()));
    // Set after ApplyBossStats so that the kind's speed has the last word.
    Info.m_moveSpeed = BOSS_MOVE_SPPED;
    // A full timer makes the first blow immediate: with a span of 3 s, a first loop frame of 0.02
    // s gives 3.02, which is over the span.
    atktime = Info.m_atkSpan;
    if (SpawnManager::instance()) TintMarkers(SpawnManager::GetArrowColor(Info.m_level));
    bosskit::SetRenderers(go, false);
    bosskit::SetActive(go, "AimArea", false);
    is_need_Look_at = true;
}

// ------------------------------------------------------------------ appearance, walk

eng::Routine Boss_Base_Zombie::AniSpawn() {
    co_await eng::WaitForSeconds(0.5f);
    bosskit::SetRenderers(gameObject(), true);
    bosskit::SetActive(gameObject(), "AimArea", true);
    if (EnemyCanvas) EnemyCanvas->SetActive(true);
    // A boss killed while hidden stays dead.
    if (state == ZombieState::Die) co_return;
    state = ZombieState::Move;
    if (Ani) Ani->SetBool("Run", true);
}

void Boss_Base_Zombie::MoveUpdate() {
    eng::Transform* t = transform();
    // is_can_attack is a latch: once the boss has arrived it does not walk again, whatever its
    // distance.
    if (!is_can_attack && eng::math::Distance(t->position(), RandomPos) > BOSS_ATTACK_DIS) {
        if (Ani) Ani->SetBool("Run", true);
        // Normalizing keeps the step's length at speed times frame time: 2.5 at 0.02 s gives 0.05
        // units.
        t->Translate(eng::math::Normalize(t->position()) * Info.m_moveSpeed * eng::Time::deltaTime());
        return;
    }
    if (Ani) Ani->SetBool("Run", false);
    state = ZombieState::Enter;
    EnterOnce = true;
    StopCoroutine(hurt_ienum);
    is_can_attack = true;
}

// ------------------------------------------------------------------ attack loop

void Boss_Base_Zombie::EnterUpdate() {
    if (!EnterOnce) return;
    EnterOnce = false;
    // A loop still inside a blow's wait can meet a new EnterOnce. A second loop beside it would
    // count atktime twice a frame, so the running one is kept.
    if (!eng::IsRunning(enter_ienum)) enter_ienum = StartCoroutine(EnterIenum(), "EnterIenum");
}

eng::Routine Boss_Base_Zombie::EnterIenum() {
    for (;;) {
        if (state != ZombieState::Enter) {
            // The handle is dropped before the last frame's wait, so an EnterUpdate in that frame
            // sees no running loop and can start a new one.
            enter_ienum.reset();
            co_await eng::NextFrame();
            co_return;
        }
        atktime += eng::Time::deltaTime();
        if (atktime > Info.m_atkSpan) {
            is_attack = true;
            if (Ani) {
                Ani->SetTrigger("Attack");
                Ani->SetFloat("AtkRandom", static_cast<float>(eng::Random::Range(0, 3)));
            }
            atktime = 0;
        }
        // Both waits are needed: the trigger takes effect later, and waiting only for the state to
        // be left could end before the blow has begun. The loop adds nothing to atktime meanwhile,
        // so the animation's length comes on top of the span.
        if (is_attack) {
            co_await eng::WaitUntil(bosskit::Shows(Ani, "Attack"));
            co_await eng::WaitUntil(bosskit::Left(Ani, "Attack"));
            is_attack = false;
            continue;
        }
        co_await eng::NextFrame();
    }
}

// ------------------------------------------------------------------ hits

void Boss_Base_Zombie::Hit(float damage, bool isHead) {
    // TakeHit lowers m_hp, so the old value has to be kept for the segment test.
    const float before = Info.m_hp;
    // The damage (trebled on the head), its number and the health panel; nothing before
    // the boss's first frame.
    if (!TakeHit(damage, isHead)) return;
    if (Info.m_hp > 0) {
        // With 300 health in 3 segments, a hit from 210 to 190 goes from segment 2 to 1 and
        // taunts, even in the middle of a blow; one from 190 to 150 stays in segment 1 and can
        // only flinch.
        if (bosskit::CrossesSegment(before, Info.m_hp, Info.m_maxhp, BOSS_PROVOVATIVE_TIME)) {
            if (state != ZombieState::Provocative) {
                ProvocativeOnce = true;
                state = ZombieState::Provocative;
            }
        } else if (state != ZombieState::Hurt && state != ZombieState::Provocative && !is_attack &&
                   atktime <= Info.m_atkSpan) {
            // A flinch gives way to a blow that is under way or already due (atktime over the
            // span), so quick fire cannot hold off the attacks.
            hurtOnce = true;
            state = ZombieState::Hurt;
        }
    } else {
        // Either routine would end by setting the state to Enter or Move and so take the boss out
        // of its death.
        StopCoroutine(provocative_ienum);
        StopCoroutine(hurt_ienum);
    }
    PlaySound(AudioType::ZombieHit);
}

// hurtOnce starts the flinch; the frames after it only keep time. In reach the blow timer runs on,
// so flinching does not postpone the next blow.
void Boss_Base_Zombie::HurtUpdate() {
    if (hurtOnce) {
        if (Ani) {
            Ani->SetFloat("RamdonSuffer", static_cast<float>(eng::Random::Range(0, 3)));
            Ani->SetTrigger("Hurt");
        }
        hurtOnce = false;
        StopCoroutine(hurt_ienum);
        hurt_ienum = StartCoroutine(HurtIenum(), "HurtIenum");
    }
    if (!is_can_attack) {
        if (Ani) Ani->SetBool("Run", true);
    } else {
        atktime += eng::Time::deltaTime();
    }
}

// EnterOnce has to be raised together with the state, since the attack loop ends itself when it
// sees another state and EnterUpdate starts it only on that flag.
eng::Routine Boss_Base_Zombie::HurtIenum() {
    co_await eng::WaitUntil(bosskit::Shows(Ani, "Suffer"));
    co_await eng::WaitUntil(bosskit::Left(Ani, "Suffer"));
    if (is_can_attack) {
        state = ZombieState::Enter;
        EnterOnce = true;
    } else {
        state = ZombieState::Move;
    }
}

void Boss_Base_Zombie::StartProvocative() {
    if (Ani) {
        Ani->SetTrigger("Provocative");
        Ani->SetBool("Run", false);
    }
    // A flinch that ended during the taunt would change the state and cut the taunt short.
    StopCoroutine(hurt_ienum);
    StopCoroutine(provocative_ienum);
    provocative_ienum = StartCoroutine(ProvocativeIenum(), "ProvocativeIenum");
    ProvocativeOnce = false;
}

void Boss_Base_Zombie::ProvocativeUpdate() {
    if (ProvocativeOnce) StartProvocative();
    if (is_can_attack) atktime += eng::Time::deltaTime();
}

eng::Routine Boss_Base_Zombie::ProvocativeIenum() {
    co_await eng::WaitUntil(bosskit::Shows(Ani, "Provocative"));
    co_await eng::WaitUntil(bosskit::Left(Ani, "Provocative"));
    if (is_can_attack) {
        state = ZombieState::Enter;
        EnterOnce = true;
    } else {
        state = ZombieState::Move;
    }
}

// ------------------------------------------------------------------ death

void Boss_Base_Zombie::DieUpdate() {
    if (!isOnce2) return;
    isOnce2 = false;
    // Must come before AniDie is started, which it would stop as well. The loop's handle is
    // cleared by hand because a stopped loop no longer does so itself.
    StopAllCoroutines();
    enter_ienum.reset();
    if (EnemyCanvas) EnemyCanvas->SetActive(false);
    CountBattleKill();
    bosskit::SetActive(gameObject(), "AimArea", false);
    if (Ani) Ani->SetTrigger("Death");
    StartCoroutine(AniDie(), "AniDie");
}

// Destroy is only scheduled, so the object is still there for the next call. With BOSS_DEATH_TIME
// at 1 the body is removed 2.5 s after death, and for the last second it has no colliders.
eng::Routine Boss_Base_Zombie::AniDie() {
    co_await eng::WaitForSeconds(1.5f);
    eng::Object::Destroy(gameObject(), BOSS_DEATH_TIME);
    bosskit::SetColliders(gameObject(), false);
}

// ------------------------------------------------------------------ book actions

void Boss_Base_Zombie::ChangeAction() {
    if (!Ani) return;
    if (Ani->GetBool("Run")) {
        StopMove();
        return;
    }
    // The draw is 0, 1 or 2. A walk leaves Run set, which is what makes the next call stop it.
    switch (eng::Random::Range(0, 3)) {
        case 0:
            SetAttack();
            break;
        case 1:
            SetMove();
            break;
        default:
            SetProvocative();
            break;
    }
}

void Boss_Base_Zombie::SetIdle() {
    if (!Ani) return;
    Ani->SetBool("Run", false);
    Ani->SetTrigger("Idle");
}

void Boss_Base_Zombie::StopMove() {
    if (Ani) Ani->SetBool("Run", false);
}

void Boss_Base_Zombie::SetMove() {
    if (Ani) Ani->SetBool("Run", true);
}

void Boss_Base_Zombie::SetAttack() {
    if (!Ani) return;
    Ani->SetFloat("AtkRandom", static_cast<float>(eng::Random::Range(0, 3)));
    Ani->SetTrigger("Attack");
}

void Boss_Base_Zombie::SetProvocative() {
    if (Ani) Ani->SetTrigger("Provocative");
}

// ------------------------------------------------------------------ the kinds

namespace {
struct Tuning {
    float speed;  // < 0: the template's value
    float segments;
    float stop;
};
// Only the speed can be left to the template; segments and stop distance are overwritten in every
// case.
void Tune(Boss_Base_Zombie& b, Tuning t) {
    if (t.speed >= 0) b.BOSS_MOVE_SPPED = t.speed;
    b.BOSS_PROVOVATIVE_TIME = t.segments;
    b.BOSS_ATTACK_DIS = t.stop;
}
constexpr float kTemplate = -1;
}  // namespace

// Tune has to run first, because InitBoss copies the speed. ElementalGolem_Boss_Zombie, for one,
// gets speed 2, 3 segments and a stop at 6.5; FortGolem_Boss_Zombie passes -1 and keeps the speed
// already in its field.
#define FEN_BOSS_TUNING(NAME, SPEED, SEGMENTS, STOP) \
    void NAME::OnFirstFrame() {                      \
        Tune(*this, {SPEED, SEGMENTS, STOP});        \
        InitBoss();                                  \
    }
FEN_BOSS_TUNING(BarbarianGiant_Boss_Zombie, 2.5f, 3, 6)
FEN_BOSS_TUNING(Dwarf_Boss_Zombie, 2.5f, 3, 6)
FEN_BOSS_TUNING(ElementalGolem_Boss_Zombie, 2, 3, 6.5f)
FEN_BOSS_TUNING(FortGolem_Boss_Zombie, kTemplate, 3, 6)
FEN_BOSS_TUNING(MechanicalGolem_Boss_Zombie, kTemplate, 3, 6.5f)
FEN_BOSS_TUNING(MutantGuy_Boss_Zombie, 2.5f, 3, 6.5f)
FEN_BOSS_TUNING(Orcish_Boss_Zombie, kTemplate, 3, 6)
FEN_BOSS_TUNING(Pigman_Boss_Zombie, kTemplate, 3, 6)
FEN_BOSS_TUNING(RedDemon_Boss_Zombie, kTemplate, 3, 6.5f)
FEN_BOSS_TUNING(Slayer_Boss_Zombie, kTemplate, 3, 6.5f)
#undef FEN_BOSS_TUNING

void Butcher_Boss_Zombie::OnFirstFrame() {
    Tune(*this, {2.2f, 3, 6});
    InitBoss();
    // Replaces the 1.5 scale that InitBoss sets in the book, so it must follow that call.
    if (bosskit::BookMode()) transform()->set_localScale({1, 1, 1});
}

void ArmourOrcish_Boss_Zombie::OnFirstFrame() {
    Tune(*this, {2.5f, 3, 6.2f});
    InitBoss();
}

void ArmourOrcish_Boss_Zombie::ProvocativeUpdate() {
    // Drawn while ProvocativeOnce is still set, since the base method clears it as it fires the
    // trigger. The variant then stays fixed for the whole taunt.
    if (ProvocativeOnce && Ani)
        Ani->SetFloat("RandomProvocative", static_cast<float>(eng::Random::Range(0, 2)));
    Boss_Base_Zombie::ProvocativeUpdate();
}

void ArmourOrcish_Boss_Zombie::SetProvocative() {
    if (Ani) Ani->SetFloat("RandomProvocative", static_cast<float>(eng::Random::Range(0, 2)));
    Boss_Base_Zombie::SetProvocative();
}

// Built on the first call and kept until the program ends, so the reference stays valid. The macro
// makes the name from the class itself, so the two cannot drift apart, and the lambda captures
// nothing, which lets it convert to the plain function pointer in BossKind.
const std::vector<BossKind>& BossKinds() {
    static const std::vector<BossKind> kinds = {
#define FEN_KIND(NAME)                                                                           \
    {                                                                                            \
#NAME, [](eng::GameObject & go) -> Boss_Base_Zombie* { return go.AddComponent<NAME>(); } \
    }
        FEN_KIND(ArmourOrcish_Boss_Zombie),    FEN_KIND(BarbarianGiant_Boss_Zombie),
        FEN_KIND(Butcher_Boss_Zombie),         FEN_KIND(Dwarf_Boss_Zombie),
        FEN_KIND(ElementalGolem_Boss_Zombie),  FEN_KIND(FortGolem_Boss_Zombie),
        FEN_KIND(MechanicalGolem_Boss_Zombie), FEN_KIND(MutantGuy_Boss_Zombie),
        FEN_KIND(Orcish_Boss_Zombie),          FEN_KIND(Pigman_Boss_Zombie),
        FEN_KIND(RedDemon_Boss_Zombie),        FEN_KIND(Slayer_Boss_Zombie),
#undef FEN_KIND
    };
    return kinds;
}
