#pragma once
// The enemy frame of the enemies that carry their behaviour on their template's root (the
// boss family and the worm): the per-frame step that faces the camera, keeps the health
// bar and the hit panel, notices the death and books it, and hands each state to its
// per-state operation; the waits for named animator states; the one blow to the player.
#include <functional>
#include <string>

#include "enemies/ZombieBase.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"

namespace eng {
class Animator;
class AudioSource;
class Slider;
}  // namespace eng

class BigZombie : public ZombieBase {
public:
    BigZombie() { state = ZombieState::Spawn; }

    eng::Handle<eng::Animator> Ani;
    eng::Vec3 RandomPos{0, 0, 0};
    eng::Handle<eng::GameObject> EnemyCanvas;
    eng::Handle<eng::Slider> HPslider;
    eng::Handle<eng::AudioSource> source;
    float distance = 0;
    bool isHit = false;
    float mtime = 0, mtimeSpan = 2;
    float atktime = 0;
    bool isOnce = true, isOnce2 = true;
    bool is_need_Look_at = true;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // The first-frame set-up of the kind.
    virtual void OnFirstFrame() = 0;
    // Per-state work, called every frame in its state.
    virtual void SpawnUpdate();
    virtual eng::Routine AniSpawn() = 0;
    virtual void MoveUpdate() {}
    virtual void DieUpdate() {}
    virtual void EnterUpdate() {}
    virtual void HurtUpdate() {}
    virtual void ProvocativeUpdate() {}
    virtual void BackUpdate() {}

    // One blow, raised by the attack clips.
    void mHitPlayer();
    // The first-frame set-up has run: until then hits are lost.
    bool wired() const { return wired_; }

protected:
    void MarkWired() { wired_ = true; }
    // Conditions of the waits for a state of layer 0 of `animator` (Ani when null): shown,
    // then left. Without an animator they hold at once, so no routine waits for ever.
    std::function<bool()> Shows(std::string state, eng::Handle<eng::Animator> animator = {});
    std::function<bool()> Left(std::string state, eng::Handle<eng::Animator> animator = {});
    void PlayVoice(int audioType);
    void ShowHitPanel();

private:
    bool wired_ = false;
};
