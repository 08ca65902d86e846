#pragma once
// The pet wolves: the normal pet (summoned by the HUD's pet skill for 25 seconds) and
// the special pet of the store (called and sent home by its toggle, back by itself in
// the next battle while it is out). Both pick the nearest live enemy under the level
// driver's spawn points, run to it, bite it through ZombieBase::Hit until it dies and
// go home when their time is up. They never hurt the player.
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace eng {
class Animator;
class Transform;
}  // namespace eng
class ZombieBase;

class PetWolfMagic : public eng::Component {
public:
    enum class PetWolfMagicType { NormalSigned = 0, SpStore = 1 };
    enum class PetWolfMagicState { None = 0, Idle, Spaw, Run, Attack, BackHome };
    static constexpr float PET_WOLF_MAGIC_CD_TIME = 300;
    static constexpr float PET_WOLF_MAGIC_ALIVE_TIME = 25;

    void SetSpaw() { ChangeState(PetWolfMagicState::Spaw); }
    void SetBackHome();
    void ChangeState(PetWolfMagicState next);
    // The bite, called by the bite animation.
    void PetHitEvent();

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    float WolfMagicAttackDis = 3;
    float WolfMagicRunSpeed = 8;
    float m_attack_time = 0.5f;
    PetWolfMagicType PetType = PetWolfMagicType::NormalSigned;
    PetWolfMagicState m_state = PetWolfMagicState::None;
    eng::Handle<eng::GameObject> Attack_Head, Attack_Neck, Attack_Tongue;
    float m_attack_damage = 0;
    bool is_summoned = false;
    float m_alive_time = 0;
    eng::Handle<eng::GameObject> m_target;
    eng::Handle<eng::Animator> Ani;
    float idle_time = 0, atktime = 0;
    bool is_attack = false, AttackOnce = false;
    int bites = 0;  // bites landed, for the tests

    // The pet level of a highest gun level, and the bite of that pet level from the pet
    // table (the last row when the level has none; 0 without a table).
    static int PetLevel(int maxGunLevel);
    static float BiteDamage(int petLevel);
    // The enemy on (or under) a target object, or null.
    static ZombieBase* EnemyOf(eng::GameObject* target);

private:
    void CheckTarget();
    eng::GameObject* FindTarget() const;
    eng::GameObject* Home() const;
    void Trigger(const char* name);
    void RandomBite();
    eng::Routine AttackRoutine();
    eng::Routine ComeBack();
    eng::RoutineHandle attack_ienum;
};

namespace battle {
// What the weapon controller does for the HUD's pet buttons: the normal pet comes for
// its time; the special pet's saved state flips and it comes or goes home.
void SummonPet();
void SummonSpPet();
// The wolf of that kind in the loaded scene, or null.
PetWolfMagic* FindPet(PetWolfMagic::PetWolfMagicType type);
}  // namespace battle
