#pragma once
// The animation-event receiver of the ranged attacks: the spider's and the worm boss's
// prison ball (taken from the pool, held ready at the muzzle, then launched as a
// MyMissile toward the camera). The dragon's fire events join it here.
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

class InitDragonFire : public eng::Component {
public:
    eng::Handle<eng::GameObject> DragonFire;  // the muzzle
    eng::Handle<eng::GameObject> prisonBall;
    bool isReadyToFire = false;

    void Awake() override;

    void InitSpiderPrison();
    void InitCylinderFire();
    // Launches the ball made ready; nothing when none is (a stray event).
    void StartAttack();
    // A thrower that dies or burrows gives back the ball it holds ready and forgets it,
    // so the pool never hands one ball to two throwers.
    void ReturnReadyBall();

private:
    // Takes a ball of the pool, places it and aims it at the camera for `spider` or
    // `cylinder`.
    void Prepare(const char* ball, const eng::Vec3& at, bool fromSpider, eng::Component* thrower);
};
