#pragma once
// Developer tools and older gun helpers a battle scene or gun template may carry. No code
// of the game calls them; they act only where a scene places one (none of the shipped
// scenes does), each as its comment says.
#include <map>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace eng {
class Animator;
class Animation;
class AudioSource;
class AudioClip;
class Camera;
class MeshRenderer;
class Material;
class ParticleSystem;
}  // namespace eng
class GunBehaviour;
struct GunsCollection;
struct GunData;

// Keys F, A and R steer the animation switches of `gunAnimator`.
class ShiQiang : public eng::Component {
public:
    eng::Handle<eng::Animator> gunAnimator;
    void Update() override;
};

// First mouse button: a ray through the pointer pushes the ragdoll muscle it meets,
// bursts `blood` there and knocks the enemy back.
class ShootRaycast : public eng::Component {
public:
    uint32_t layers = 0xffffffffu;
    float unpin = 10;
    float force = 10;
    eng::Handle<eng::ParticleSystem> blood;
    void Update() override;
};

// Key X: writes every item of the first three level strings of each level row to the
// error log; a string that names an item twice stops the check there with an error.
class TestLevel : public eng::Component {
public:
    void Update() override;
    // The check itself: the log lines, in order. False when a duplicate stopped it.
    static bool Check(const std::vector<std::vector<std::string>>& levelStrings,
                      std::vector<std::string>& lines);
};

// Keys 1 and 2 switch the damage numbers of its object between burst and plain style.
class TestShootTextPro : public eng::Component {
public:
    void Update() override;
};

// While the first mouse button is held: a ray straight ahead, drawn red, tells whether
// it meets a zombie's body part (m_IsEnemy), unless it met a tracer without a body.
class AutoFire : public eng::Component {
public:
    static inline bool m_IsEnemy = false;
    void Update() override;
};

// Writes the distance between its two points to the error log on its first frame.
class distancetest : public eng::Component {
public:
    eng::Handle<eng::GameObject> pos1, pos2;
    void Start() override;
};

// An old gun: plays its `reload` and `fire` clips.
class Gun : public eng::Component {
public:
    std::string reload = "reload", fire = "fire";
    eng::Handle<GunBehaviour> gunBehaviour;
    eng::Handle<eng::AudioSource> source;
    eng::Handle<eng::Animation> animation;
    void Start() override;
    void ReloadBullet();
    void Fire();
};

// The old gun switcher over the gun collection "Data/GunsCollection".
class GunsManager : public eng::Component {
public:
    eng::Handle<eng::AudioSource> takeGunOutSound;
    eng::Handle<GunBehaviour> gunBehaviour;
    eng::Handle<eng::GameObject> currentGun, previousGun;
    void Start() override;
    // The current gun and the collection's row at its sibling index (null when none).
    eng::GameObject* GetCurrentGun(const GunData*& currentGunData) const;
    void ChangeGun(eng::GameObject* gun);
    void ChangeGun();

private:
    std::shared_ptr<const GunsCollection> collection_;
};

// Switches the guns under its child "Camera": the chosen one on and first.
class ChangeGunManager : public eng::Component {
public:
    eng::Handle<eng::GameObject> gunsParent;
    void Start() override;
    void ChangeGun(eng::GameObject* targetGun);
};

// A gun-list panel that closes with its animation.
class GunListAction : public eng::Component {
public:
    eng::Handle<eng::Animator> gunListPanelAnim;
    float delayTime = 0.5f;
    void OpenGunList();
    void CloseGunList();

private:
    eng::Routine Close();
};

// Collects the gun renderers up to the equipped gun; applies nothing.
class HuangJinGun : public eng::Component {
public:
    std::vector<eng::Handle<eng::GameObject>> ShowGunList, GameGunList;
    std::shared_ptr<eng::Material> Material20, Material30, GoldMaterial;
    void SetGoldGun();
    std::vector<eng::MeshRenderer*> collected;
};

// Makes a copy of a template (by its path: objects are copied from templates here) 15
// units ahead of the object "Player", replacing the copy it made before.
class InstantiateLevel : public eng::Component {
public:
    void InstantiateNewLevel(const std::string& levelTemplate);

private:
    eng::Handle<eng::GameObject> made_;
};

// Set up to shake the main camera, with no per-frame work: nothing shakes.
class ShakeCamera : public eng::Component {
public:
    int shakeFps = 1;
    float frameTime = 0, shakeDelta = 0;
    int shake = 0;
    eng::Handle<eng::Camera> cam;
    eng::Vec4 rect{0, 0, 1, 1};
    void Awake() override;
    void Start() override;
    void SetShake(int b) { shake = b; }
};

// Texts of an old menu; no behaviour.
class Translate : public eng::Component {
public:
    std::string GetBtn, FreeBtn, DoubleGetBtn, Income, Speed, Setting, KillReward, EndlessMode, Day,
        LuckyWheel, Buff, Tasl, CheckIn, Store, WheelTitle, FreeTime, ResetTime, BuffTitle, BuffGet4Gold,
        BuffGet1Gold, BuffGet2Gold;
};

class PEDestoryTimed : public eng::Component {};
class test : public eng::Component {};
