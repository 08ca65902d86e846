#pragma once
// What the battle needs of an enemy: its live stats, its state, the zombie-book key and
// the boss flag, the hit, and the one-time death that books the kill with the level
// driver. Every enemy kind derives from ZombieBase; ground models get their kind added
// by class name (ComponentRegistry) on their child "Controller".
//
// Until the enemy kinds exist, StandInZombie is registered under every ground class name
// and used by the creature and boss templates: it walks to the defence line, strikes the
// player there and dies like any enemy.
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"

struct ZombieData {
    int m_level = 0;
    std::string m_type;
    int m_hpIndex = 1;
    int m_atkIndex = 1;
    float m_hp = 0;
    float m_maxhp = 0;
    float m_damage = 0;
    float m_moveSpeed = 0;
    float m_atkSpan = 0;
    float m_scale = 0;
};

class ZombieBase : public eng::Component {
public:
    enum class ZombieState { Idle = 0, Spawn, Move, Die, Enter, Hurt, Provocative, Back };

    ZombieData Info;
    ZombieState state = ZombieState::Idle;
    std::string PrefabName;
    bool isBoss = false;

    // Lowers the health (three times for a head hit); the caller reads Info.m_hp after.
    virtual void Hit(float damage, bool isHead);

    void Start() override;
    void Update() override;
    bool dead() const { return dead_; }

    // The enemy's overhead canvas (hidden at death, which returns its arrow).
    eng::Handle<eng::GameObject> canvas;

protected:
    // Reads the stats of Info.m_level and Info.m_type from the tables.
    void ReadStats();
    virtual void Live() {}
    // The object whose destruction frees the spawn point (the model root for ground models).
    eng::GameObject* Body() const;

private:
    void Die();
    bool dead_ = false;
};

// Walks toward the defence line (world z falling), strikes the player every atkspan
// seconds once there.
class StandInZombie : public ZombieBase {
public:
    float speed = 2.0f;
    float stopZ = 6.0f;
    float attackSpan = 2.0f;

protected:
    void Live() override;

private:
    float attackClock_ = 0;
};

// The ground classes a level-string letter can name; each is creatable by its name.
extern const char* const kGroundZombieClasses[8];
// Adds the behaviour class `name` to the object; an unknown name logs an error and falls
// back to the walking zombie, so the enemy still counts towards the level's total.
ZombieBase* AddZombieBehaviour(eng::GameObject& go, const std::string& name);
