#pragma once
// Damage by area or by flight instead of by the weapon's ray: the explosive barrel, the
// grenade and rocket blast, the dragon's fireball and the ball that the spider and the
// worm boss lob. Splash damage writes the enemies' health directly (the enemy notices its
// own death); projectiles hurt the player only through the HUD, and only with the shield
// down.
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

class ZombieBase;
namespace eng {
class Collider;
}

// The enemy a collider stands for in a blast: a counted layer and tag, a rigid body and
// an enemy component on the same object; null otherwise.
ZombieBase* CountedEnemy(eng::Collider& c);

class OilDrumExplose : public eng::Component {
public:
    void Start() override { explosionForce = 2000; }
    void Update() override;

    float randomTime = 0;
    bool routineStarted = false;
    bool explode = false;
    std::string explosionPrefab, destroyedBarrelPrefab;
    float minTime = 0.05f, maxTime = 0.25f;
    float explosionRadius = 12.5f;
    float explosionForce = 4000;

private:
    void Blast();
};

class LiuDanEffect : public eng::Component {
public:
    void Start() override;
    float attack = 0;
    float explosionR = 4;
    eng::Handle<eng::GameObject> SuiPian;
};

class ExplodingProjectile : public eng::Component {
public:
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    // Burst at a hit point (its own sweep, or a shot).
    void Hit(const eng::Vec3& point, const eng::Vec3& normal, eng::GameObject* hitObject);
    // Burst where it is, facing the camera (a grenade's blast).
    void Hit();

    std::string impactPrefab, explosionPrefab;
    eng::Handle<eng::GameObject> stoneObj;
    bool LookRotation = true;
    bool Missile = false;
    bool explodeOnTimer = false;
    float explosionTimer = 0;
    float timer = 0;
    eng::Vec3 ForceForward{0, 0, -1};
    eng::Vec3 previousPosition{0, 0, 0};
    bool isExplode = false;
    bool isOnce = true;
    uint32_t layer = 0xffffffffu;

private:
    void Burst();
};

class MyMissile : public eng::Component {
public:
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

    eng::Handle<eng::GameObject> target;
    float hight = 16;
    float gravity = -9.8f;
    eng::Vec3 position{0, 0, 0}, dest{0, 0, 0}, velocity{0, 0, 0};
    float time = 0;
    // The thrower: the ball's damage and the flash colour.
    eng::Handle<ZombieBase> spider, cylinder;

    float damage() const { return damage_; }

private:
    void FaceAhead(float dt);
    float damage_ = 0;  // taken at launch: the thrower may be gone when the ball lands
    bool flying_ = false;
    bool fromSpider_ = false;
};
