#pragma once
// The creatures: a bat that flies in and strikes with side hops, a wolf that walks or
// runs in and bites, and a spider that crawls halfway in and throws one ball. They use
// no ragdoll and no spawn animation, carry their behaviour and animator on their
// template root, and read their stats from the zombie tables without the level scale.
#include "enemies/ZombieBase.h"

class Animal_Base_Zombie : public ZombieBase {
public:
    void OnFirstFrame() override { InitAnimal(); }
    void SpawnUpdate() override { state = ZombieState::Move; }
    eng::Routine AniDie() override;
    // The zombie book's attack action.
    virtual void SetAttack() { Trigger("Attack"); }
    void ChangeAction() { SetAttack(); }
    void SetIdle() {}

protected:
    void InitAnimal();
    // The bookkeeping every creature's death shares: the canvas hidden, the battle's
    // kill counted, the aim area off and the root moved to the layer "Charactor".
    void CreatureDeath();
    float CameraDistance() const;
};

class Bat_Zombie : public Animal_Base_Zombie {
public:
    bool m_AttackBool = true;

    void OnFirstFrame() override;
    void MoveUpdate() override;
    void EnterUpdate() override;
    void DieUpdate() override;
    void Hit(float damage, bool isHead) override { TakeHit(damage, isHead); }
    eng::Routine MoveToNewPostion();
};

class Wolf_Zombie : public Animal_Base_Zombie {
public:
    bool temp_b = true;
    int RandomType = 0;
    bool temp_b1 = true;
    bool temp_b2 = true;

    void OnFirstFrame() override;
    void SpawnUpdate() override;
    void MoveUpdate() override;
    void EnterUpdate() override;
    void DieUpdate() override;
    void Hit(float damage, bool isHead) override;
    void SetAttack() override;
};

class Spider_Zombie : public Animal_Base_Zombie {
public:
    eng::Handle<eng::GameObject> InitPrisonPos;
    bool temp_b1 = true;

    void OnFirstFrame() override;
    void MoveUpdate() override;
    void DieUpdate() override;
    void Hit(float damage, bool isHead) override { TakeHit(damage, isHead); }
};
