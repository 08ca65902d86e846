#pragma once
// The ordinary ground zombies: the walker and the runner (they pause once for a roar),
// the two crawlers and the shield bearer (it pauses once behind its shield). Each adds
// to the base only how it comes into view, its walk and, for the shield bearer, the
// shield's animator and its fall at death.
#include <string>

#include "enemies/ZombieBase.h"

namespace eng {
class Animator;
}

// Shared by the kinds that may emerge from the ground: the draw of walking in or
// emerging (with the ground-shatter effect) and the controller they install.
class EmergingZombie : public ZombieBase {
protected:
    void SetUpEmergence(const std::string& controller);
    // Waits out the emerging clip when the zombie came out of the ground.
    eng::Routine EmergeThenMove();
};

// Walker and runner: one roar after timeSpan seconds of walking.
class RoaringZombie : public EmergingZombie {
public:
    float time = 0;
    float timeSpan = 0;
    bool isMove = true;
    bool roar = true;
    float roarType = 0;

    eng::Routine AniSpawn() override;
    void MoveUpdate() override;

protected:
    void SetUp(const std::string& controller, float minSpan, float maxSpan);
};

class Normal_Walk_Zombie : public RoaringZombie {
public:
    void Awake() override { SetUp("Normal_Walk_Controller", 3, 6); }
};

class Normal_Run_Zombie : public RoaringZombie {
public:
    void Awake() override { SetUp("Normal_Run_Controller", 4, 8); }
};

class Crawl_Normal_Zombie : public EmergingZombie {
public:
    void Awake() override;
    eng::Routine AniSpawn() override;
};

class Crawl_Run_Zombie : public EmergingZombie {
public:
    void Awake() override { SetUpEmergence("Crawl_Run_Controller"); }
    eng::Routine AniSpawn() override;
};

class Shield_Zombie : public ZombieBase {
public:
    eng::Handle<eng::GameObject> shield;
    float time = 0;
    float timeSpan = 0;
    float defendSpan = 0;
    bool isMove = true;
    bool defend = true;
    eng::Handle<eng::Animator> shieldAni;

    void Awake() override;
    void MoveUpdate() override;
    void DieUpdate() override;
    void EnterUpdate() override;
    void GoBackMove() override;
};

// Lays the body's capsule along Z with its centre at (0, 0.3, 0): a crawler's lying body.
void LayCapsuleDown(eng::GameObject* body);
// The controller "AniController/" + name, logged when missing.
std::shared_ptr<eng::AnimatorController> LoadController(const std::string& name);
// Takes the pooled ground-shatter effect and puts it at `at`.
void ShatterGround(const eng::Vec3& at);
// The animator of a prop, given the same controller as the body.
eng::Animator* PropAnimator(eng::GameObject* prop, const std::shared_ptr<eng::AnimatorController>& c);
