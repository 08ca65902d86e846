/*
 * Drives a large zombie frame by frame: Update refreshes the health display, checks for death and
 * then hands over to the handler of the current state. Damage to the player comes from the
 * animation events registered in Start, not from Update's own steps. In book mode Update stops
 * after the turn to the camera, and the hit events do nothing.
 */
#include "enemies/BigZombie.h"

#include "enemies/BossKit.h"
#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/ui/Widgets.h"
#include "foundation/AudioType.h"
#include "foundation/ComAudio.h"
#include "foundation/GameManager.h"

void BigZombie::Start() {
    OnFirstFrame();
    // The handlers test this handle, so an event that arrives after the zombie is gone is ignored.
    eng::Handle<BigZombie> self(this);
    eng::AnimationEvents::Register(this, "NewHitPlayerEvent", [self](const eng::AnimationEvent&) {
        if (self && !bosskit::BookMode()) self->mHitPlayer();
    });
    eng::AnimationEvents::Register(this, "NewHitPlayerShakeCameraEvent", [self](const eng::AnimationEvent&) {
        if (!self || bosskit::BookMode()) return;
        self->mHitPlayer();
        bosskit::ShakeCamera();
    });
}

void BigZombie::OnDestroy() { eng::AnimationEvents::Unregister(this); }

void BigZombie::Update() {
    if (!wired_) return;
    if (is_need_Look_at)
        if (eng::Transform* cam = bosskit::MainCameraTransform())
            bosskit::LookAtTarget(*transform(), cam->position());
    if (bosskit::BookMode()) return;
    if (HPslider && Info.m_maxhp > 0) HPslider->set_value(Info.m_hp / Info.m_maxhp);
    if (EnemyCanvas)
        if (eng::Transform* cam = bosskit::MainCameraTransform()) {
            eng::Transform* c = EnemyCanvas->transform();
            const eng::Vec3 away = c->position() - cam->position();
            if (glm::dot(away, away) > 1e-6f) c->set_rotation(eng::math::LookRotation(away));
        }
    if (isHit) {
        if (mtime < mtimeSpan) {
            mtime += eng::Time::deltaTime();
        } else {
            isHit = false;
            if (EnemyCanvas) bosskit::SetActive(EnemyCanvas.get(), "ZombieInfo", false);
        }
    }
    // Checked before the switch, so DieUpdate runs in the same frame whatever the state was. The
    // test against Die keeps the kill from being booked again while health stays at or below 0.
    if (Info.m_hp <= 0 && state != ZombieState::Die) {
        state = ZombieState::Die;
        bosskit::BookKill(PrefabName);
    }
    switch (state) {
        case ZombieState::Spawn:
            SpawnUpdate();
            break;
        case ZombieState::Move:
            MoveUpdate();
            break;
        case ZombieState::Die:
            DieUpdate();
            break;
        case ZombieState::Enter:
            EnterUpdate();
            break;
        case ZombieState::Hurt:
            HurtUpdate();
            break;
        case ZombieState::Provocative:
            ProvocativeUpdate();
            break;
        case ZombieState::Back:
            BackUpdate();
            break;
        default:
            break;
    }
}

void BigZombie::SpawnUpdate() {
    // Update calls this on every frame in Spawn; the flag lets the coroutine and the voice start
    // once.
    if (!isOnce) return;
    isOnce = false;
    StartCoroutine(AniSpawn(), "AniSpawn");
    PlayVoice(static_cast<int>(AudioType::ZombieSpawn1) + eng::Random::Range(0, 3));
}

void BigZombie::mHitPlayer() {
    bosskit::HurtPlayer(Info.m_damage);
    PlayVoice(static_cast<int>(AudioType::ZombieAtk1) + eng::Random::Range(0, 2));
}

void BigZombie::PlayVoice(int type) {
    if (ComAudio* audio = ComAudio::instance()) audio->PlaySound(static_cast<AudioType>(type), source.get());
}

// Sets the timer back to 0, so a further hit while the panel is open restarts the full mtimeSpan
// before Update hides it.
void BigZombie::ShowHitPanel() {
    if (EnemyCanvas) bosskit::SetActive(EnemyCanvas.get(), "ZombieInfo", true);
    isHit = true;
    mtime = 0;
}

namespace {
bool InState(const eng::Handle<eng::Animator>& a, const std::string& name) {
    return a && a->GetCurrentAnimatorStateInfo(0).IsName(name);
}
}  // namespace

// Returns a condition to poll. Without an animator it is true, so a wait on it ends instead of
// hanging. It captures this and must not be called after the zombie is destroyed.
std::function<bool()> BigZombie::Shows(std::string name, eng::Handle<eng::Animator> animator) {
    return [this, name, animator] {
        const eng::Handle<eng::Animator>& a = animator ? animator : Ani;
        return !a || InState(a, name);
    };
}

// Also true before the state has begun: asked for "Attack" while "Idle" plays, it returns true at
// once, so wait for Shows first.
std::function<bool()> BigZombie::Left(std::string name, eng::Handle<eng::Animator> animator) {
    return [this, name, animator] {
        const eng::Handle<eng::Animator>& a = animator ? animator : Ani;
        return !a || !InState(a, name);
    };
}
