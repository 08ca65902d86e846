/*
 * Moves, turns, times and sounds short battle effects through engine callbacks, each component
 * working on its own object. Effects with a life span add up frame time and hand themselves to
 * ObjectPool, so state must be reset for the next use. The coin is the one with phases: OnEnable
 * picks a throw, FixedUpdate integrates it until Land sees the floor, then a wait leads to Rise,
 * whose tween recycles it. OnDisable clears the coin's timers and flags, and OnEnable restores its
 * size and velocity.
 */
#include "battle/BattleEffects.h"

#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Physics.h"
#include "engine/scene3d/Camera.h"
#include "engine/tween/Tweens.h"
#include "foundation/ObjectPool.h"

void PooledLifetime::Update() {
    recyleTime += eng::Time::deltaTime();
    if (recyleTime <= Lifetime()) return;
    // Cleared before recycling; a reused object would otherwise exceed its life span on its first
    // Update.
    recyleTime = 0;
    if (ObjectPool* pool = ObjectPool::Instance()) pool->RecycleObj(gameObject());
}

void BulletExcape::Start() {
    direction = {eng::Random::Range(-1.0f, 1.0f), eng::Random::Range(-1.0f, 1.0f), 0};
}

// The direction is picked once in Start and is not normalized, so its length sets the speed: (1,
// 1) gives about 283 local units a second, (0.5, 0) gives 100.
void BulletExcape::Update() {
    transform()->set_localPosition(transform()->localPosition() +
                                   direction * 200.0f * eng::Time::deltaTime());
}

void BulletExcape::Reset() { transform()->set_localPosition({0, 0, 0}); }

// A value of 1 hides the listed objects and other values show them; empty handles are skipped.
void SanDanBullet::SetJianYin(int j) {
    for (auto& h : Bullet)
        if (eng::GameObject* go = h.get()) go->SetActive(j != 1);
}

void Rotate::Start() { angle = transform()->eulerAngles(); }

void Rotate::Update() {
    angle.y += 100 * eng::Time::deltaTime();
    transform()->set_eulerAngles(angle);
}

void RandomRotate::OnEnable() {
    transform()->set_localEulerAngles({0, 0, static_cast<float>(eng::Random::Range(0, 360))});
}

void PlaySoundScript::OnStateEnter(eng::Animator& animator, const eng::AnimatorStateInfo&) {
    auto* source = animator.gameObject()->GetComponent<eng::AudioSource>();
    if (!source) return;
    source->clip = soundClip;
    source->Play();
}

void CameraShake::ShakeCamera() {
    if (CamerShakeAnimator) CamerShakeAnimator->SetTrigger("CameraShakeTrigger");
}

void LookAtCamera::Start() { transform()->set_localScale({-1, 1, 1}); }

void LookAtCamera::Update() {
    if (eng::Camera* cam = eng::Camera::main()) transform()->LookAt(cam->transform()->position());
}

void LookAtCamera1::Update() {
    if (eng::Camera* cam = eng::Camera::main()) transform()->LookAt(cam->transform()->position());
}

// ------------------------------------------------------------------ the battle coin

void CoinsBehavior::Awake() { templateScale_ = transform()->localScale(); }

void CoinsBehavior::OnEnable() {
    // A coin back from the pool starts at its template's size: the shrink of its last use
    // left it at nothing.
    if (tw2.IsActive()) tw2.Pause();
    transform()->set_localScale(templateScale_);
    const float r = static_cast<float>(eng::Random::Range(0, 180));
    RandomDirection = eng::math::AngleAxis(r, eng::math::Up()) * eng::math::Right();
    MoveSpeed = eng::math::AngleAxis(Angle, {0, 0, 1}) * eng::math::Normalize(RandomDirection) * Power;
    // The tilt about z can point the throw down, so y is made positive. With Power 10 and Angle
    // 45, r = 0 gives (7.07, 7.07, 0), while r near 180 gives about (-7.07, -7.07, 0) before this
    // line.
    MoveSpeed.y = std::abs(MoveSpeed.y);
    currentAngle = {0, 0, 0};
}

void CoinsBehavior::FixedUpdate() {
    const float step = eng::Time::deltaTime();
    if (!isGround) {
        dTime += step;
        // Fall speed grows with air time: after 1 s it is -10, which turns a starting y of 7.07
        // into -2.93.
        GritySpeed = {0, Gravity * dTime, 0};
        transform()->set_position(transform()->position() + (MoveSpeed + GritySpeed) * step);
        return;
    }
    t_time += step;
    // The flag b lets Rise run once per use; OnDisable arms it again.
    if (t_time >= spanTime && b) {
        b = false;
        Rise();
    }
}

void CoinsBehavior::Land(eng::GameObject* other) {
    if (other && other->layer() == eng::Layers::Floor) isGround = true;
}

void CoinsBehavior::OnCollisionEnter(const eng::Collision& c) { Land(c.gameObject); }
void CoinsBehavior::OnTriggerEnter(eng::Collider& other) { Land(other.gameObject()); }

void CoinsBehavior::Rise() {
    // The tween may finish after the coin is destroyed, so the callback holds a handle and checks
    // it.
    eng::Handle<CoinsBehavior> self(this);
    eng::Vec3 up = transform()->position() + eng::Vec3(0, 2, 0);
    tw = eng::tween::Move(transform(), up, 0.5f).OnComplete([self] {
        CoinsBehavior* coin = self.get();
        if (!coin) return;
        ObjectPool* pool = ObjectPool::Instance();
        if (!pool) return;
        if (eng::Random::Range(0, 3) == 1) {
            if (eng::GameObject* fx = pool->GetObj("金币结算"))
                fx->transform()->set_position(coin->transform()->position());
        }
        pool->RecycleObj(coin->gameObject());
    });
    // The shrink tween is kept and restarted on later uses. It lasts 0.6 s against the move's 0.5
    // s, so the coin is recycled before it ends, and OnEnable has to pause it.
    if (!tw2.IsActive()) {
        tw2 = eng::tween::Scale(transform(), 0.0f, 0.6f).SetAutoKill(false);
    } else {
        tw2.Restart();
    }
}

void CoinsBehavior::OnDisable() {
    t_time = 0;
    isGround = false;
    b = true;
    GritySpeed = {0, 0, 0};
    dTime = 0;
}
