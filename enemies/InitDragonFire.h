#pragma once
// The animation-event receiver of the ranged attacks: the dragon's fire ball and blow, and
// the spider's and the worm boss's prison ball (taken from the pool, held ready at the
// muzzle, then launched as a MyMissile toward the camera).
//
// A clip event's int argument may name the attack variant it belongs to: 1 for the
// animator's "AttackType" 0, 2 for 1; 0 (the default) belongs to every variant. One attack
// clip can so carry the events of both of the worm's attacks.
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {
class Animator;
struct AnimationEvent;
}  // namespace eng

class InitDragonFire : public eng::Component {
public:
    eng::Handle<eng::GameObject> DragonFire;  // the muzzle
    eng::Handle<eng::GameObject> prisonBall;
    bool isReadyToFire = false;

    void Awake() override;

    // The dragon's fire ball of its id, new each time, at the muzzle and along it, with one
    // more flare under the muzzle.
    void InitFire();
    // The dragon's blow: the camera shakes (when it can), and the player loses
    // DragonID x 10 + 10 unless the shield is up.
    void ShakeCamera();
    void InitSpiderPrison();
    void InitCylinderFire();
    // Launches the ball made ready; nothing when none is (a stray event).
    void StartAttack();
    // A thrower that dies or burrows gives back the ball it holds ready and forgets it,
    // so the pool never hands one ball to two throwers.
    void ReturnReadyBall();

    static bool EventApplies(const eng::AnimationEvent& e, const eng::Animator* animator);

private:
    // Takes a ball of the pool, places it and aims it at the camera for `spider` or
    // `cylinder`.
    void Prepare(const char* ball, const eng::Vec3& at, bool fromSpider, eng::Component* thrower);
};
