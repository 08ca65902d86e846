#pragma once
// The enemy base: live stats, the state machine every kind runs, hits, the one blow an
// enemy deals, and the death that books the kill exactly once.
//
// Every frame the driver (Update) turns the enemy to the camera, keeps its info canvas,
// notices its death and calls the virtual operation of its state; a kind overrides only
// the operations where it differs. Ground models get their kind added by class name
// (ComponentRegistry) on their child "Controller"; creatures and bosses carry theirs on
// their template root.
//
// The small components around it: ZombieManager (the holder on a ground model's root),
// HitCollider (the defence line that switches enemies between walking and attacking)
// and the two animation-event receivers through which attack clips hurt the player.
#include <functional>
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "foundation/AudioType.h"

namespace eng {
class Animator;
class AnimatorController;
class AudioSource;
class Puppet;
class Slider;
class Transform;
}  // namespace eng
class ZombieManager;

// The live stats of one enemy.
struct ZombieData {
    int m_level = 0;
    std::string m_name;
    std::string m_type;
    float m_hp = 0;
    float m_maxhp = 0;
    int m_hpIndex = 1;
    float m_damage = 0;
    int m_atkIndex = 1;
    float m_moveSpeed = 0;
    float m_atkSpan = 0;
    float m_scale = 0;
};

// One floating damage number, as an enemy asks for it over itself.
struct ShootTextRequest {
    std::string content;  // "-" and the whole part of the damage
    eng::Color color;     // red for the head, white for the body
    float scale = 1;
    bool rightParabola = false;  // else it arcs to the left
};

class ZombieBase : public eng::Component {
public:
    enum class ZombieState { Idle = 0, Spawn, Move, Die, Enter, Hurt, Provocative, Back };
    enum class InitDistance { Far = 0, Middle, Near };

    ZombieData Info;
    ZombieState state = ZombieState::Spawn;
    InitDistance initDistance = InitDistance::Far;
    std::string PrefabName;
    bool isOnce = true;   // the spawn routine is still to start
    bool isOnce2 = true;  // the death bookkeeping of DieUpdate is still to run
    eng::Handle<eng::Animator> Ani;
    eng::Vec3 RandomPos{0, 0, 0};
    eng::Handle<eng::GameObject> MainUI;
    eng::Handle<eng::GameObject> damage_Image;
    eng::Handle<eng::GameObject> EnemyCanvas;
    std::shared_ptr<eng::AnimatorController> AniController;
    eng::Handle<eng::Slider> HPslider;
    bool isHit = false;
    eng::Handle<ZombieManager> manager;
    eng::Handle<eng::Puppet> puppet;
    float distance = 0;
    bool isWomen = false;
    eng::Handle<eng::AudioSource> source;
    bool isBoss = false;
    eng::Handle<eng::Component> isBeAttackPet;  // the pet that bites it; the pet clears it
    bool is_need_Look_at = true;
    float atktime = 0;
    float mtimeSpan = 2;
    float mtime = 0;
    // The canvas the level driver found on the template; used when the template has no
    // ZombieManager to name one.
    eng::Handle<eng::GameObject> canvas;

    // Seven colours by level band (SpawnManager::GetArrowColor picks one).
    static const eng::Color levelColor[7];

    // --- the virtual operations, in the order kinds override them
    virtual void OnFirstFrame();
    virtual void SpawnUpdate();
    virtual eng::Routine AniSpawn();
    virtual void MoveUpdate();
    virtual void DieUpdate();
    virtual eng::Routine AniDie();
    virtual void EnterUpdate();
    virtual void HurtUpdate() {}
    virtual void ProvocativeUpdate() {}
    virtual void BackUpdate() {}
    // Contact with the defence line was lost.
    virtual void GoBackMove();
    // One hit from a weapon or the pet; the caller reads Info.m_hp right after. Does
    // nothing before the enemy's first frame (it has no stats yet).
    virtual void Hit(float damage, bool isHead);

    // Reads the stats from the tables and wires the enemy to its template and the HUD.
    void Init();
    // Ends the appearance: from Spawn only, so an enemy already attacking or dead keeps
    // its state.
    void SetStateToMove();
    void SetCollider(bool on);
    // One blow to the player; reached only from animation events.
    void mHitPlayer();
    void HitEffectText(float damage, bool isHead, float scale);
    void PlayHitRagdollSound();
    void DelayDie();

    // --- the frame's helpers for kinds
    // True while layer 0 of `Ani` is in the state `name`.
    bool InState(const std::string& name) const;
    // Length in seconds of the clip layer 0 of `Ani` plays now (0 without an animator).
    float CurrentClipLength() const;
    // Waits until layer 0 of `Ani` is in the state `name`, then until it has left it.
    eng::Routine WaitForState(std::string name);
    // The attack timer: adds the frame time; past Info.m_atkSpan it restarts and answers
    // true (time for a blow).
    bool AttackDue();
    // Plays a sound on the enemy's own source.
    void PlaySound(AudioType type);
    // Switches on every renderer below the enemy's object (the body starts hidden).
    void ShowBody();
    // Moves by `v` in the enemy's own axes (its rotation applied to v).
    void MoveSelf(const eng::Vec3& v);
    // The trigger on the body's animator, when there is one.
    void Trigger(const std::string& name);
    // The main camera's position (the world origin without a camera).
    static eng::Vec3 CameraPosition();

    // True once the first-frame set-up has run (stats read, canvas and animator wired).
    bool wired() const { return started_; }
    // True once the death bookkeeping has run.
    bool dead() const { return state == ZombieState::Die; }

    void Start() final;
    void Update() final;

    // Where each enemy's floating numbers go; the damage-number emitter of the battle
    // installs it. Without one the request is only kept in lastShootText.
    static std::function<void(ZombieBase&, const ShootTextRequest&)>& ShootTextSink();
    ShootTextRequest lastShootText;

protected:
    // The object that the death removes: the template root (the parent of "Controller")
    // for ground models, the enemy's own object for creatures and bosses.
    eng::GameObject* Body() const;
    // The health panel and the first text under the canvas child "ZombieInfo".
    eng::GameObject* InfoPanel() const;
    // Colours the arrow images and the level text of the canvas.
    void TintMarkers(const eng::Color& c);
    // Counts the battle's kill once (nowNum and the counter pulse), without a driver nothing.
    static void CountBattleKill();
    // The row of the zombie level and type tables; a missing row is logged and the
    // table's first row stands in, so the enemy still can die and count.
    void ReadStats();
    // The base hit without its sound: the damage (three times on the head), the number
    // and the health panel; false before the first frame, when nothing happens.
    bool TakeHit(float damage, bool isHead);
    // Finds the HUD, the holder, the canvas and its health bar, the animator (installing
    // AniController), the puppet (scaled to Info.m_scale when asked) and the voice.
    void Wire(bool scalePuppet);

private:
    void LookAtTarget(eng::Transform* target);
    void KeepCanvas();
    bool started_ = false;
    eng::Vec3 canvasOffset_{0, 2.2f, 0};  // from the body to the top of its capsule
};

// The holder on the root of every ground-zombie template.
class ZombieManager : public eng::Component {
public:
    eng::Handle<eng::Puppet> ZombiePuppet;
    eng::Handle<eng::GameObject> Controller;
    eng::Handle<eng::Animator> ZombieAnimator;
    eng::Handle<eng::GameObject> ZombieCanvas;
    eng::Handle<eng::AudioSource> source;
    bool isWomen = false;

    // The enemy a body part stands for: the ZombieManager on the object or above it,
    // and the ZombieBase on its Controller; null when there is none.
    static ZombieBase* EnemyOf(eng::GameObject* part);
};

// The defence line of a battle scene: walking enemies that touch it attack, and walk
// on again when they lose it.
class HitCollider : public eng::Component {
public:
    void OnCollisionEnter(const eng::Collision& c) override;
    void OnCollisionExit(const eng::Collision& c) override;
    void OnTriggerEnter(eng::Collider& other) override;
    void OnTriggerExit(eng::Collider& other) override;

private:
    static void Begin(eng::GameObject* other);
    static void End(eng::GameObject* other);
};

// On the body model of a ground zombie, a direct child of "Controller": keeps the model
// at the body's origin and relays the attack clip's blow.
class ZombieAnimEvent : public eng::Component {
public:
    void Awake() override;
    void LateUpdate() override;
    void HitPlayerEvent();
};

// On the animator's object of creatures and bosses (a child of the worm boss).
class NewZombieAnimEvent : public eng::Component {
public:
    void Awake() override;
    void NewHitPlayerEvent();
    void NewHitPlayerShakeCameraEvent();
    void CylinderHitPlayerShakeCameraEvent();

private:
    static void ShakeCamera();
};

// Stands in for an enemy class that does not exist yet (the boss family's template):
// the base state machine with a walk that stops at its attack distance.
class StandInZombie : public ZombieBase {
public:
    float stopDistance = 6.0f;
    void MoveUpdate() override;
    void EnterUpdate() override;
};

// The ground classes a level-string letter can name; each is creatable by its name.
extern const char* const kGroundZombieClasses[8];
// Adds the behaviour class `name` to the object; an unknown name logs an error and falls
// back to the walking zombie, so the enemy still counts towards the level's total.
ZombieBase* AddZombieBehaviour(eng::GameObject& go, const std::string& name);
