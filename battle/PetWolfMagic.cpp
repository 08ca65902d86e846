/*
 * Runs the pet wolf as a state machine and offers the calls that summon it. ChangeState does the
 * work of entering a state, Update moves the wolf and decides when to leave, and AttackRoutine
 * paces the bites while the state is Attack. A summoned wolf goes from Spaw through Run and Idle
 * to its first search, then switches between Run and Attack until it is sent home and ends in
 * None. The states share m_target, which holds an enemy while hunting and the home point on the
 * way back. Damage is dealt only by the clip event PetHitEvent.
 */
#include "battle/PetWolfMagic.h"

#include <cmath>
#include <limits>

#include "battle/Sniper.h"
#include "battle/SpawnManager.h"
#include "battle/UIManager.h"
#include "enemies/ZombieBase.h"
#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "foundation/AudioType.h"
#include "foundation/ComAudio.h"
#include "foundation/GameManager.h"
#include "foundation/GetAssetData.h"
#include "foundation/ObjectPool.h"
#include "foundation/SaveDataCom.h"
#include "services/LogServerManager.h"

namespace {

float Flat(eng::Vec3 a, eng::Vec3 b) { return eng::math::Distance(a, b); }

// Only this one prefab can be out of reach, and only in these three states. CheckTarget drops it
// and FindTarget passes over it until it comes up.
bool BelowGround(const ZombieBase& z) {
    using S = ZombieBase::ZombieState;
    return z.PrefabName == "地龙" && (z.state == S::Idle || z.state == S::Spawn || z.state == S::Back);
}

}  // namespace

PetWolfMagic* battle::FindPet(PetWolfMagic::PetWolfMagicType type) {
    for (PetWolfMagic* p : eng::GameObject::FindObjectsOfType<PetWolfMagic>())
        if (p->PetType == type) return p;
    return nullptr;
}

// The pet runs three levels behind the best gun: gun level 10 gives 7, and levels 1 to 4 all give
// 1.
int PetWolfMagic::PetLevel(int maxGunLevel) { return std::max(1, maxGunLevel - 3); }

float PetWolfMagic::BiteDamage(int petLevel) {
    GetAssetData* data = GetAssetData::Instance();
    if (!data || !data->gunTypePool || data->gunTypePool->gunTypeDatas.empty()) {
        eng::Log::Error("PetWolfMagic: no pet table; the pet bites for 0");
        return 0;
    }
    const auto& rows = data->gunTypePool->gunTypeDatas;
    // Rows are matched by id and not by position. A level without a row falls back to the last
    // row, so the pet still bites.
    for (const GunTypeData& r : rows)
        if (r.id == petLevel) return r.attack;
    eng::Log::Error("PetWolfMagic: no pet row for level " + std::to_string(petLevel) +
                    "; the last row bites");
    return rows.back().attack;
}

// Looks through inactive children too. The home point goes through here as well, since m_target
// may hold it, so callers must cope with null.
ZombieBase* PetWolfMagic::EnemyOf(eng::GameObject* target) {
    return target ? target->GetComponentInChildren<ZombieBase>(true) : nullptr;
}

void PetWolfMagic::Start() {
    m_attack_time = 0.5f;
    // Read once, so a higher gun level reached later does not change the damage of this wolf.
    m_attack_damage = BiteDamage(PetLevel(SaveDataCom::Instance().MaxGunLevel));
    transform()->set_localScale({1.8f, 1.8f, 1.8f});
    if (!Ani) Ani = gameObject()->GetComponentInChildren<eng::Animator>(true);
    // The handler captures this, which is why OnDestroy has to unregister it.
    eng::AnimationEvents::Register(this, "PetHitEvent",
                                   [this](const eng::AnimationEvent&) { PetHitEvent(); });
    GameManager* gm = GameManager::Instance();
    // The store pet's on or off state is saved, so a wolf that was out returns by itself in the
    // next scene, except while isComposeGun is set.
    if (PetType == PetWolfMagicType::SpStore && SaveDataCom::Instance().SpPetUseState != 0 &&
        !(gm && gm->isComposeGun))
        StartCoroutine(ComeBack(), "ComeBack");
}

void PetWolfMagic::OnDestroy() { eng::AnimationEvents::Unregister(this); }

eng::Routine PetWolfMagic::ComeBack() {
    co_await eng::WaitForSeconds(0.5f);
    // SummonSpPet may have switched the pet off during the half second, so the saved state is read
    // again.
    if (SaveDataCom::Instance().SpPetUseState == 0) co_return;
    if (ComAudio* audio = ComAudio::instance()) audio->PlaySound(AudioType::PetWhistle);
    ChangeState(PetWolfMagicState::Spaw);
}

// Each kind of pet has its own child under the player's PetWolfWay: 1 for the store pet, 0 for the
// other. The result is null without a UI manager, player or PetWolfWay, and callers handle that.
eng::GameObject* PetWolfMagic::Home() const {
    UIManager* ui = UIManager::GetInstance();
    eng::GameObject* way = ui && ui->Player ? ui->Player->Find("PetWolfWay") : nullptr;
    if (!way) return nullptr;
    return way->child(PetType == PetWolfMagicType::SpStore ? 1 : 0);
}

void PetWolfMagic::Trigger(const char* name) {
    if (Ani) Ani->SetTrigger(name);
}

void PetWolfMagic::RandomBite() {
    // Picks 0, 1 or 2 for the animator, so that the bites vary.
    if (Ani) Ani->SetFloat("RandomATK", static_cast<float>(eng::Random::Range(0, 3)));
}

void PetWolfMagic::SetBackHome() {
    ChangeState(PetWolfMagicState::BackHome);
    is_summoned = false;
}

void PetWolfMagic::ChangeState(PetWolfMagicState next) {
    // Re-entering the current state does nothing, except for Attack, where each entry starts a new
    // bite.
    if (next == m_state && next != PetWolfMagicState::Attack) return;
    // Must be set before the switch, because some cases call ChangeState again. Idle calls
    // CheckTarget, which asks for Idle when it finds no enemy; the test above then ends the
    // recursion.
    m_state = next;
    switch (next) {
        case PetWolfMagicState::None:
            m_target = nullptr;
            Trigger("Laying");
            transform()->set_localRotation(eng::Quat(1, 0, 0, 0));
            break;
        case PetWolfMagicState::Idle:
            idle_time = 0;
            Trigger("Idle");
            // Searches on entry, so with an enemy around the wolf may leave Idle at once.
            CheckTarget();
            break;
        // Only passes through: it puts the wolf at its home point, resets the life timer and goes
        // on to Run. As there is no target yet, the next Update turns Run into Idle, which starts
        // the search.
        case PetWolfMagicState::Spaw: {
            if (Ani)
                if (auto* body = Ani->gameObject()->GetComponent<eng::Rigidbody>())
                    body->set_isKinematic(false);
            if (eng::GameObject* home = Home()) transform()->set_position(home->transform()->position());
            if (ComAudio* audio = ComAudio::instance())
                audio->PlaySound(AudioType::WolfSummon, gameObject()->GetComponent<eng::AudioSource>());
            m_alive_time = 0;
            m_target = nullptr;
            is_summoned = true;
            ChangeState(PetWolfMagicState::Run);
            break;
        }
        case PetWolfMagicState::Run:
            // Ends the bite loop when the wolf has to run again, so Update can start a fresh one
            // at the next attack.
            if (IsRunning(attack_ienum)) StopCoroutine(attack_ienum);
            attack_ienum = {};
            Trigger("Run");
            break;
        case PetWolfMagicState::Attack:
            // Only sets the flags and starts the first clip. The coroutine itself is started by
            // Update, which sees AttackOnce.
            is_attack = true;
            AttackOnce = true;
            atktime = 0;
            RandomBite();
            Trigger("Attack");
            if (ComAudio* audio = ComAudio::instance())
                audio->PlaySound(
                    eng::Random::Range(0, 2) == 0 ? AudioType::WolfAttack1 : AudioType::WolfAttack2,
                    gameObject()->GetComponent<eng::AudioSource>());
            break;
        case PetWolfMagicState::BackHome: {
            // Stops the bite loop and also a ComeBack that is still waiting, which would otherwise
            // summon the wolf again.
            StopAllCoroutines();
            attack_ienum = {};
            eng::GameObject* home = Home();
            // Home becomes the target, so the code in Update that faces the target also turns the
            // wolf towards home.
            m_target = home;
            if (home && Flat(transform()->position(), home->transform()->position()) > 0.5f) Trigger("Run");
            break;
        }
    }
}

// A target is let go of once its enemy has no health left (a corpse is never bitten).
void PetWolfMagic::CheckTarget() {
    ZombieBase* z = EnemyOf(m_target.get());
    // A target that is still good is kept even if another enemy is nearer now; a new search runs
    // only when it is lost.
    if (!m_target || !z || z->Info.m_hp <= 0 || BelowGround(*z)) m_target = FindTarget();
    eng::GameObject* t = m_target.get();
    if (!t) {
        ChangeState(PetWolfMagicState::Idle);
        return;
    }
    if (Flat(transform()->position(), t->transform()->position()) > WolfMagicAttackDis)
        ChangeState(PetWolfMagicState::Run);
    else
        ChangeState(PetWolfMagicState::Attack);
}

// Returns the nearest living enemy under the spawn points, or null after a victory. The result is
// the direct child of the spawn point, not the object that carries ZombieBase, so users go through
// EnemyOf. "Bat" enemies are never chosen.
eng::GameObject* PetWolfMagic::FindTarget() const {
    GameManager* gm = GameManager::Instance();
    if (gm && gm->IsVictory) return nullptr;
    SpawnManager* driver = SpawnManager::instance();
    if (!driver) return nullptr;  // no level driver: the wolf idles
    eng::GameObject* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (const auto& point : driver->InitPos) {
        if (!point) continue;
        for (size_t i = 0; i < point->childCount(); ++i) {
            eng::GameObject* child = point->child(i);
            ZombieBase* z = EnemyOf(child);
            if (!z || z->Info.m_hp <= 0 || z->PrefabName == "Bat" || BelowGround(*z)) continue;
            const float d = Flat(transform()->position(), z->transform()->position());
            if (d < bestDistance) {
                bestDistance = d;
                best = child;
            }
        }
    }
    return best;
}

void PetWolfMagic::Update() {
    const float dt = eng::Time::deltaTime();
    if (eng::GameObject* t = m_target.get()) {
        ZombieBase* z = EnemyOf(t);
        eng::Vec3 aim = z ? z->transform()->position() : t->transform()->position();
        eng::Vec3 me = transform()->position();
        // The height is dropped so the wolf turns only about the vertical axis. The length test
        // below avoids normalizing a zero vector when it stands on the target.
        eng::Vec3 d{aim.x - me.x, 0, aim.z - me.z};
        if (d.x * d.x + d.z * d.z > 1e-8f)
            transform()->set_rotation(eng::math::LookRotation(eng::math::Normalize(d)));
    }
    // Only this kind has a limited life. The store pet stays out until SummonSpPet switches it
    // off.
    if (is_summoned && PetType == PetWolfMagicType::NormalSigned) {
        m_alive_time += dt;
        if (m_alive_time >= PET_WOLF_MAGIC_ALIVE_TIME) {
            ChangeState(PetWolfMagicState::BackHome);
            is_summoned = false;
        }
    }
    switch (m_state) {
        case PetWolfMagicState::Idle:
            idle_time += dt;
            // While idle the search is repeated about once a second instead of every frame.
            if (idle_time > 1) {
                idle_time = 0;
                CheckTarget();
            }
            break;
        case PetWolfMagicState::Run: {
            ZombieBase* z = EnemyOf(m_target.get());
            // The enemy may die while the wolf is on its way. Idle then searches for the next one
            // at once.
            if (!m_target || !z || z->Info.m_hp <= 0) {
                ChangeState(PetWolfMagicState::Idle);
                break;
            }
            const eng::Vec3 me = transform()->position();
            const eng::Vec3 goal = m_target->transform()->position();
            if (Flat(me, goal) > WolfMagicAttackDis)
                transform()->set_position(eng::math::MoveTowards(me, goal, WolfMagicRunSpeed * dt));
            else
                ChangeState(PetWolfMagicState::Attack);
            break;
        }
        case PetWolfMagicState::Attack:
            if (AttackOnce) {
                // A loop that is still running picks up the new bite itself, so a second one is
                // not started beside it.
                if (!IsRunning(attack_ienum)) attack_ienum = StartCoroutine(AttackRoutine(), "AttackRoutine");
                AttackOnce = false;
            }
            break;
        case PetWolfMagicState::BackHome: {
            eng::GameObject* home = m_target.get();
            if (!home) {
                ChangeState(PetWolfMagicState::None);
                break;
            }
            const eng::Vec3 me = transform()->position();
            const eng::Vec3 goal = home->transform()->position();
            // Within 0.5 of home the wolf is set exactly on the point and its body is made
            // kinematic again, undoing what Spaw did.
            if (Flat(me, goal) > 0.5f) {
                transform()->set_position(eng::math::MoveTowards(me, goal, WolfMagicRunSpeed * dt));
            } else {
                if (Ani)
                    if (auto* body = Ani->gameObject()->GetComponent<eng::Rigidbody>())
                        body->set_isKinematic(true);
                transform()->set_position(goal);
                ChangeState(PetWolfMagicState::None);
            }
            break;
        }
        default:
            break;
    }
}

// Each pass plays one bite to its end and then calls CheckTarget. If the enemy is alive and in
// reach, that enters Attack again, which sets is_attack for the next pass. The timer starts a bite
// only if none has been requested for longer than m_attack_time, 0.5 s.
eng::Routine PetWolfMagic::AttackRoutine() {
    for (;;) {
        if (m_state != PetWolfMagicState::Attack) {
            attack_ienum = {};
            co_await eng::NextFrame();
            co_return;
        }
        atktime += eng::Time::deltaTime();
        if (atktime > m_attack_time) {
            is_attack = true;
            Trigger("Attack");
            atktime = 0;
            RandomBite();
        }
        if (is_attack) {
            // The trigger need not take effect in the same frame. Without this first wait the
            // second one could pass before the clip has begun, and the bite would count as
            // finished.
            co_await eng::WaitUntil(
                [this] { return Ani && Ani->GetCurrentAnimatorStateInfo(0).IsName("Attack"); });
            co_await eng::WaitUntil(
                [this] { return !Ani || !Ani->GetCurrentAnimatorStateInfo(0).IsName("Attack"); });
            is_attack = false;
            CheckTarget();
        } else {
            co_await eng::NextFrame();
        }
    }
}

void PetWolfMagic::PetHitEvent() {
    GameManager* gm = GameManager::Instance();
    if ((gm && gm->isBook) || !m_target) return;
    if (ZombieBase* z = EnemyOf(m_target.get())) {
        // The enemy can die between the start of the clip and this event; then there is neither
        // damage nor blood.
        if (z->Info.m_hp <= 0) return;
        z->Hit(m_attack_damage, false);
        ++bites;
    }
    ObjectPool* pool = ObjectPool::Instance();
    eng::GameObject* particle = eng::GameObject::FindByName("Particle");
    // The effects are placed at Attack_Tongue, so without it the bite does its damage but shows no
    // blood.
    if (!pool || !Attack_Tongue) return;
    for (const char* effect : {"GreenBlood", "GreenExplode"}) {
        eng::GameObject* fx = pool->GetObj(effect);
        if (!fx) continue;
        if (particle) fx->SetParent(particle, true);
        fx->transform()->set_position(Attack_Tongue->transform()->position());
        if (Attack_Head) {
            const eng::Vec3 dir = eng::math::Normalize(-Attack_Head->transform()->position());
            if (dir != eng::Vec3(0)) fx->transform()->set_rotation(eng::math::LookRotation(dir));
        }
    }
}

namespace battle {

namespace {
Sniper* Weapon() {
    UIManager* ui = UIManager::GetInstance();
    return ui && ui->Player ? ui->Player->GetComponent<Sniper>() : nullptr;
}
}  // namespace

// If the player's Sniper has its own wolf object, it takes over the whole call. Otherwise the call
// is logged here and the pet found in the scene is used.
void SummonPet() {
    if (Sniper* s = Weapon(); s && s->PetWolfObj) {
        s->SummonPet();
        return;
    }
    fen::LogServerManager::Instance().LogSummonPet();
    if (PetWolfMagic* pet = FindPet(PetWolfMagic::PetWolfMagicType::NormalSigned)) pet->SetSpaw();
}

void SummonSpPet() {
    if (Sniper* s = Weapon(); s && s->PetSpWolfObj) {
        s->SummonSpPet();
        return;
    }
    fen::LogServerManager::Instance().LogSummonSpPet();
    PetWolfMagic* pet = FindPet(PetWolfMagic::PetWolfMagicType::SpStore);
    SaveDataCom& save = SaveDataCom::Instance();
    // Works as a switch: one call sends the wolf home, the next brings it out. The saved state
    // changes even if no pet is in the scene, and Start reads it when one is created.
    if (save.SpPetUseState != 0) {
        save.SpPetUseState = 0;
        if (pet) pet->SetBackHome();
    } else {
        save.SpPetUseState = 1;
        if (pet) pet->SetSpaw();
    }
}

}  // namespace battle
