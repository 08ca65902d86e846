#pragma once
// The player's weapon controller, on the rig "GameManager/Player" of every battle scene.
// It turns the rig while a finger drags over the battle's touch panel, zooms the sniper
// scope, decides each frame whether a shot is wanted, resolves the shots that the gun's
// "Fire" clip releases (OpenFire -> AutoFires), and keeps the magazine, the reload, the
// super-gun swap and the kill streak.
//
// Code: aim and scope in SniperAim.cpp, firing and shot resolution in SniperFire.cpp,
// guns, reload, swaps, streak and pets in SniperGuns.cpp; the rules without a scene in
// WeaponRules.h. Shots hurt enemies only through ZombieBase::Hit; a kill is read from
// Info.m_hp right after the hit.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "battle/WeaponHud.h"
#include "battle/WeaponRules.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/physics/Physics.h"
#include "platform/DeviceBridge.h"

class GunBehaviour;
class ZombieBase;
namespace eng {
class Light;
struct PointerEventData;
}  // namespace eng

class Sniper : public eng::Component {
public:
    enum class Phase { Idle = 0, Snipe = 1, Watch = 2, RunNext = 3, Reload = 4 };

    // ---- aim and scope
    bool touchOnScreen = false;
    eng::Vec3 oldMousePosition{0, 0, 0}, newMousePosition{0, 0, 0};
    eng::Vec3 oldMousePosition1{0, 0, 0}, newMousePosition1{0, 0, 0};
    float MouseSliding = 0.2f;
    float Yup = 20, Ydown = -15, Xleft = -30, Xright = 30;
    static inline bool canMove = true;
    float zoomLevel = 8;
    float zoomInSpeed = 600, zoomOutSpeed = 600;
    float initFOV = 60;
    bool temp_B = false;
    bool jvjistate = false;
    std::vector<eng::Handle<eng::GameObject>> SceneObj;
    eng::Handle<eng::Light> Light1, Light2;
    eng::Handle<eng::GameObject> gunRoot;
    bool isInit = false;
    eng::Handle<eng::GameObject> Cordon;
    float m_offset = 0, m_speed = 0.3f;
    plat::DeviceBridge jc;
    eng::Ray ray, ray1, ray2, ray3, ray4;
    // Auto-aim (the saved flag SaveDataCom::isAutoFire, which nothing in the game sets).
    std::vector<eng::Handle<ZombieBase>> EnemyPos;
    int result = 0;
    eng::Handle<ZombieBase> target;
    bool isFind = false;
    std::vector<eng::Handle<eng::GameObject>> DragonFireArr;
    eng::Handle<eng::GameObject> targetDragonFire, DragonObj;
    bool isFindDragonFire = false, isFindDragon = false;

    // ---- fire
    uint32_t layer = 0, CanFirelayer = 0, HuoJianTongFireLayer = 0;
    int bulletCount = 0;
    int lastFireBullet = 0;
    bool isFire = true;
    float time1 = 0, time2 = 0.1f, timetest = 0;
    float shotRange = 50;
    float bulletAttack = 10;
    bool HuoJianTongAim = false;
    eng::Handle<eng::GameObject> firePoint, firePoint2, bulletMessage, bulletMessage2, FireTeXiao2,
        FireTeXiao1;
    eng::Handle<eng::GameObject> bullet, bullet2, danke, danke2;
    eng::Handle<eng::GameObject> BulletPool, NullTargetPoint;
    eng::RoutineHandle d;
    std::array<int64_t, 2> ls{0, 10};

    // ---- guns, magazine, reload, streak, pets
    std::string path;
    eng::Handle<eng::GameObject> CurrentGun, DaoJuGun;
    eng::Handle<GunBehaviour> gunBehaviour;
    std::string CurrentWeapenType;
    int allBulletCount = 0;
    bool isReload1 = false;
    bool isClickChangeBullet = false;
    bool isChangeGun = true;
    eng::Handle<eng::GameObject> KaiHuoEffect;
    weapon::KillStreak LianSha;
    eng::Handle<eng::GameObject> PetWolfObj, PetSpWolfObj, PetWolfWay;

    // ---- the component
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationFocus(bool focus) override;

    Phase CurrentPhase() const { return phase_; }
    void SetCurrentPhase(Phase p) { phase_ = p; }

    // The touch panel's pointer events (the argument is not used).
    void OnTouchPanelDown(eng::GameObject* panel);
    void OnTouchPanelUp(eng::GameObject* panel);

    void MoveView();
    void ZoomInView();
    void ZoomOutView();
    void TaiQi();

    void FireStyle1();
    void FireStyle2();
    void JvJiFireStyle();
    void FireHuoJianTong();
    // Resolves one released shot of barrel `index` (0 or 1): called by GunBehaviour::OpenFire.
    void AutoFires(int index);
    void FireSanDanGun();
    void FireLiuDanGun();
    void HitEffect(const eng::Ray& mray, const eng::RaycastHit& mhit);
    void HitDunPaiEffect(const eng::Ray& mray, const eng::RaycastHit& mhit);
    eng::Routine DelayFire(float t);
    void AutoRecycle();

    void InitGun();
    void ChangeGun();
    void RecoverGun();
    void ShowGun(int id);
    void ShowLianSha(int count);
    void SummonPet();
    void SummonSpPet();
    void Reload();
    void test();
    void ChangeBullet();
    void PlayerDie();
    void ChangeShowLei();
    void RecoverAim() {}

    // The HUD side of the controller.
    WeaponHud& Hud() { return hud_; }
    // The gun in hand is ready to fire.
    bool Ready() const { return bulletCount == lastFireBullet; }

private:
    // One frame of the cool-down clock (no reload finished this frame).
    void CoolDown(float dt);
    void RequestShot();
    void AimStep();
    void TurnStep(eng::Vec3& oldPos, const eng::Vec3& newPos);
    void ResetTouches();
    void AutoAim();
    // The single-ray table for a hit; false when a tracer must not fly to it.
    bool Resolve(const eng::Ray& r, const eng::RaycastHit& hit, eng::GameObject** barrel);
    void KillCheck(ZombieBase* enemy, bool head);
    void TracerShot(int barrel);
    void MuzzleFlash(int barrel);
    void Vibrate();
    bool InReloadClip() const;
    GunBehaviour* OwnGun() const;
    // Takes the fire points and muzzle objects of a gun component (both barrels when
    // `second`).
    void TakeBarrels(GunBehaviour& gun, bool second);
    void PlaceMuzzleFlash(bool makeNew);
    bool Is(const std::string& kind) const { return CurrentWeapenType == kind; }

    Phase phase_ = Phase::Idle;
    WeaponHud hud_;
};

// The battle's full-screen touch panel: its pointer down and up go to the weapon
// controller on "GameManager/Player".
class SniperTouchPanel : public eng::Component {
public:
    void Awake() override;
};

// The muzzle flash, tracer, casing and hit effects give themselves back to the battle
// pool after `seconds`.
class PoolTimedReturn : public eng::Component {
public:
    float seconds = 0.5f;
    void OnEnable() override;
    void Update() override;

private:
    float left_ = 0;
};

// Registers the weapon classes' execution order and the driver's view of the controller.
void RegisterWeapons();
