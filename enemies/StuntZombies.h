#pragma once
// The zombies that come in their own way: the parachute zombie drops from above and then
// walks, the balloon zombie glides down towards the player, the pogo zombie bounces in
// on a prop that falls off when it dies, and the tutorial zombie that the tutorial
// battles place, which reads no table.
#include "enemies/ZombieBase.h"

namespace eng {
class CapsuleCollider;
}

class FallZombie : public ZombieBase {
public:
    uint32_t groudMask = 0;
    eng::Handle<eng::GameObject> Parachute;
    float sanSpeed = 0;
    float radius = 0;
    eng::Handle<eng::CapsuleCollider> capsuleCollider;
    bool b_temp = true;
    bool b = false;

    void Awake() override;
    eng::Routine AniSpawn() override;
    void MoveUpdate() override;
    void DieUpdate() override;

private:
    bool OnGround();
    void FallToWalk();
    void RaiseParachute();
};

class FlyZombie : public ZombieBase {
public:
    eng::Handle<eng::GameObject> balloon;
    float qiqiuSpeed = 0;

    void Awake() override;
    eng::Routine AniSpawn() override;
    void MoveUpdate() override;
    void EnterUpdate() override;
    void DieUpdate() override;
};

class JumpZombie : public ZombieBase {
public:
    eng::Handle<eng::GameObject> bounce;

    void Awake() override;
    eng::Routine AniSpawn() override;
    eng::Routine AniDie() override;
};

class GuideZombie : public ZombieBase {
public:
    float time = 0;
    float timeSpan = 0;
    bool roar = true;
    float roarType = 0;
    bool isFirst = false;

    void Awake() override;
    void OnFirstFrame() override;
    eng::Routine AniSpawn() override;
    void MoveUpdate() override;
};

// A prop's rising speed after landing or death: +5 a second, held within 0 to 7.
float RiseSpeed(float speed, float dt);
