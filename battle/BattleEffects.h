#pragma once
// Small components that give battle effects their life span and motion: pooled tracers
// and shield hits that return on time, ejected casings, shotgun pellets, spinning and
// randomly rolled decorations, the camera shake, sounds of animation states, billboards,
// and the coin that is thrown, lands, rises and vanishes.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace eng {
class Animator;
class AudioClip;
}  // namespace eng

// Returned to the pool once it has been active for more than `Lifetime()` seconds.
class PooledLifetime : public eng::Component {
public:
    void Update() override;
    float recyleTime = 0;

protected:
    virtual float Lifetime() const = 0;
};

class Bullet : public PooledLifetime {
public:
    eng::Handle<eng::Component> sniper;  // not used

protected:
    float Lifetime() const override { return 0.2f; }
};

class PlaneExplose : public PooledLifetime {
protected:
    float Lifetime() const override { return 0.5f; }
};

class BulletExcape : public eng::Component {
public:
    void Start() override;
    void Update() override;
    // The editor's reset: back to the local origin.
    void Reset();
    eng::Vec3 direction{0, 0, 0};
};

class SanDanBullet : public eng::Component {
public:
    void SetJianYin(int j);
    std::vector<eng::Handle<eng::GameObject>> Bullet;
};

class Rotate : public eng::Component {
public:
    void Start() override;
    void Update() override;
    eng::Vec3 angle{0, 0, 0};
};

class RandomRotate : public eng::Component {
public:
    void OnEnable() override;
};

// Plays its clip on the animator's object's audio source when its state is entered.
class PlaySoundScript : public eng::StateBehaviour {
public:
    explicit PlaySoundScript(std::shared_ptr<eng::AudioClip> clip) : soundClip(std::move(clip)) {}
    void OnStateEnter(eng::Animator& animator, const eng::AnimatorStateInfo& info) override;
    std::shared_ptr<eng::AudioClip> soundClip;
};

class CameraShake : public eng::Component {
public:
    void ShakeCamera();
    eng::Handle<eng::Animator> CamerShakeAnimator;
};

class LookAtCamera : public eng::Component {
public:
    void Start() override;
    void Update() override;
};

class LookAtCamera1 : public eng::Component {
public:
    void Update() override;
};

class CoinsBehavior : public eng::Component {
public:
    void Awake() override;
    void OnEnable() override;
    void FixedUpdate() override;
    void OnDisable() override;
    void OnCollisionEnter(const eng::Collision& c) override;
    void OnTriggerEnter(eng::Collider& other) override;

    float Power = 10;
    float Angle = 45;
    float Gravity = -10;
    eng::Vec3 MoveSpeed{0, 0, 0};
    eng::Vec3 GritySpeed{0, 0, 0};
    float dTime = 0;
    eng::Vec3 currentAngle{0, 0, 0};
    eng::Vec3 RandomDirection{0, 0, 0};
    bool isGround = false;
    eng::Vec3 zombiePos{0, 0, 0};
    float t_time = 0;
    float spanTime = 2;
    bool b = true;
    eng::Vec3 myValue{0, 0, 0};
    eng::Handle<eng::GameObject> go;
    eng::TweenHandle tw, tw2;

private:
    void Land(eng::GameObject* other);
    void Rise();
    eng::Vec3 templateScale_{1, 1, 1};
};
