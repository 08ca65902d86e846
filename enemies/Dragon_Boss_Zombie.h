#pragma once
// The dragon, a rare event boss of level battles: a scene object that the level driver
// switches on. It flies in along the scene's dragon way (points 1 and 2), lands, attacks
// for 20 seconds of game time, then flies off to point 3, unless its health, which lives
// in the save record (DragonHP) and so carries over to its next visit, reached 0 first.
// It clears the driver's DragonTime when the exit flight starts or when it dies, so a
// level's victory waits for it and never longer.
//
// Its attack clips throw the fire balls and strike through InitDragonFire.
//
// In the zombie book the dragon only poses (ChangeAction, SetIdle) in one of its colours.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace eng {
class Animator;
class Material;
}  // namespace eng

enum class DragonState { Idle = 0, Spawn, Attack, Leave, Die };

class Dragon_Boss_Zombie : public eng::Component {
public:
    DragonState state = DragonState::Spawn;
    eng::Handle<eng::Animator> ani;
    bool isFlyOrDie = false;
    std::vector<std::shared_ptr<eng::Material>> matList;
    bool is_need_Look_at = true;
    bool isOnce = true, isOnce1 = true, isOnce2 = true, isOnce3 = true;
    float temp_tween = 0;
    bool is_fly = false;
    // The last floating damage number asked for (the text and whether it was shown).
    std::string lastHitText;

    void Start() override;
    void Update() override;

    // The floating number of a hit that already came off DragonHP.
    void HitEffectText(float damage, bool isHead);
    // The colouring of a dragon id; an id past the list takes its last colouring.
    void SetPal(int pal_id);
    void SetIdle();
    void ChangeAction();

    // Seconds of the attack phase, of game time.
    static constexpr float kAttackTime = 20;

private:
    eng::Routine AniSpawn();
    eng::Routine AttackIenum();
    eng::Routine LeaveIenum();
    void DieStep();
    bool InState(const std::string& name) const;
    eng::GameObject* Way(int index) const;
    eng::GameObject* HitObject() const;  // the object of the first renderer: the hit collider's
    void SetAttack();
    void SetRun();
    void StopRun();
    void SetFly();
    void StopFly();
};
