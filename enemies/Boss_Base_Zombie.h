#pragma once
// The boss family: one enemy component for the twelve boss kinds of the battle. A boss is
// created invisible at its spawn point, shows itself half a second later, walks towards
// the player until it is BOSS_ATTACK_DIS from the camera position it took on its first
// frame, then strikes on a timer until it dies. Its first hit, and every hit that takes
// its health into a lower third, make it taunt; a hit between blows makes it flinch.
//
// The routines wait for named states of the boss's animator ("Attack", "Suffer",
// "Provocative"); a controller without them would hold a routine for ever, so the boss
// templates all use "AniController/Boss_Zombie_Controller".
//
// In the zombie book the boss only poses: ChangeAction and SetIdle.
#include <string>
#include <vector>

#include "enemies/ZombieBase.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"

class Boss_Base_Zombie : public ZombieBase {
public:
    float BOSS_PROVOVATIVE_TIME = 3;  // health segments
    float BOSS_ATTACK_DIS = 6;        // stop distance from the first-frame camera position
    float BOSS_MOVE_SPPED = 2;
    float BOSS_DEATH_TIME = 1;  // seconds from the end of the death wait to removal

    eng::RoutineHandle enter_ienum, provocative_ienum, hurt_ienum;
    bool is_can_attack = false;
    bool is_attack = false;
    bool EnterOnce = false;
    bool ProvocativeOnce = false;
    bool hurtOnce = false;

    void Hit(float damage, bool isHead) override;

    // The first-frame set-up of every kind, after the kind set its tuning fields.
    void InitBoss();
    void OnFirstFrame() override { InitBoss(); }

    eng::Routine AniSpawn() override;
    void MoveUpdate() override;
    void DieUpdate() override;
    eng::Routine AniDie() override;
    void EnterUpdate() override;
    void HurtUpdate() override;
    void ProvocativeUpdate() override;

    // Book actions.
    void ChangeAction();
    void SetIdle();
    void StopMove();
    void SetMove();
    void SetAttack();
    virtual void SetProvocative();

protected:
    eng::Routine EnterIenum();
    eng::Routine HurtIenum();
    eng::Routine ProvocativeIenum();
    void StartProvocative();
};

// The twelve kinds: each sets its tuning on its first frame. A field the table of kinds
// leaves to the template keeps the template's value.
#define FEN_BOSS_KIND(NAME)                \
    class NAME : public Boss_Base_Zombie { \
    public:                                \
        void OnFirstFrame() override;      \
    };
FEN_BOSS_KIND(BarbarianGiant_Boss_Zombie)
FEN_BOSS_KIND(Butcher_Boss_Zombie)
FEN_BOSS_KIND(Dwarf_Boss_Zombie)
FEN_BOSS_KIND(ElementalGolem_Boss_Zombie)
FEN_BOSS_KIND(FortGolem_Boss_Zombie)
FEN_BOSS_KIND(MechanicalGolem_Boss_Zombie)
FEN_BOSS_KIND(MutantGuy_Boss_Zombie)
FEN_BOSS_KIND(Orcish_Boss_Zombie)
FEN_BOSS_KIND(Pigman_Boss_Zombie)
FEN_BOSS_KIND(RedDemon_Boss_Zombie)
FEN_BOSS_KIND(Slayer_Boss_Zombie)
#undef FEN_BOSS_KIND

// Taunts with one of two variants, drawn each time.
class ArmourOrcish_Boss_Zombie : public Boss_Base_Zombie {
public:
    void OnFirstFrame() override;
    void ProvocativeUpdate() override;
    void SetProvocative() override;
};

// The boss kinds by class name, for the templates and the book.
struct BossKind {
    const char* name;
    Boss_Base_Zombie* (*add)(eng::GameObject&);
};
const std::vector<BossKind>& BossKinds();
