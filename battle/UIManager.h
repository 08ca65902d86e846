#pragma once
// The battle HUD: the player's health (SetPlayerBlood, the one way anything hurts the
// player, with the death hand-over to the result panel), the damage flash, the
// magazine, the pause, reload and vibration buttons, the explosive barrels, the skills
// (super gun, shield, pet, special pet) with their adverts, lessons and level gates
// (BattleSkills.cpp), the crosshair (Crosshair.cpp) and the headshot and streak
// pop-ups (HitPopUps.cpp). docs/battle.md lists the objects the scene gives it.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Single.h"
#include "engine/tween/Tween.h"
#include "foundation/EventRegistrations.h"

namespace eng {
class Canvas;
class Image;
class Material;
class Text;
}  // namespace eng

// The full-screen flash played after every blow the player takes: each overlay starts
// at alpha 0.8 in the caller's colour and fades over its own time; one fade tween per
// overlay is made on the first flash and restarted by every later one.
class PlayerDamageAnim : public eng::Component {
public:
    void PlayDamagedEffect(eng::Color color);
    void PlayDamagedEffect(float r, float g, float b, float a) { PlayDamagedEffect(eng::Color{r, g, b, a}); }
    void OnDestroy() override;

    // Without overlays set, the image on this object is the first.
    eng::Handle<eng::Image> damage_Image, damage_Image2;
    float flash_Speed = 4, flash_Speed2 = 4;
    int played = 0;

private:
    eng::TweenHandle tw, tw2;
};

class UIManager : public eng::Component {
public:
    // The HUD of the loaded battle scene, or null outside a battle (callers check).
    static UIManager* GetInstance() { return eng::Single<UIManager>::Get(); }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // ---- health, result and buttons
    // One blow: a hit sound, then the health falls by `damage` (never below 0); the
    // blow that takes it from above 0 to 0 hands the battle to the result panel once.
    // Callers skip the call and their flash while isDefense is set.
    void SetPlayerBlood(float damage);
    void FreshPlayerHP();
    void ClickSettleMentPanel();
    void OpenPanel(int panelType);
    void PauseGame();
    void ClickReloadBullet();
    void SetShakeOpen();
    void SetShakeStop();
    bool GetShake() const;
    void SetCurrentBulletCount(int i);
    void SetAllBulletCount(int i);
    void SetEnemyProgress(float p);
    void ShowOilDrum();
    // The shared damage flash (on DamagePanel), when the scene has one.
    void Flash(float r, float g, float b, float a);

    // ---- skills and gates (BattleSkills.cpp)
    void JiLiBtnClick();
    void JiLiCallback();
    void Defense();
    void DefenseCallback();
    void PetBtnClick();
    void PetCallback();
    void PetCdClick();
    void PetLockClick();
    void SpPetBtnClick();
    void SpPetBackBtnClick();
    void SpPetCallback();
    void HideJiLiBtn();
    void jiligunTeach();
    void ShieldTeach();
    // "mm:ss" of whole seconds (negative spans read 00:00).
    static std::string FormatCd(double seconds);

    // ---- crosshair (Crosshair.cpp)
    void SetAimerColor(bool onTarget, bool isReload);
    void SetAimerScale();
    void SetSanDanAimerScale();
    void SetAimerForRPG(bool fired);
    void SetJvJiAim(bool open);
    void SetAimIsTaiQi() { AimIsTaiQi = true; }
    void SetAimTaiQiShow();
    void AimerToRed();
    void AimerToWhite();
    void SanDanAimerToRed();
    void SanDanAimerToWhite();

    // ---- pop-ups (HitPopUps.cpp)
    void ShowBaoTou();
    void ShowLianSha(int i);
    void AddtLianShaPos();

    // The weapon controller's kind of gun and its manual reload (Sniper on Player); a
    // test may put its own in their place.
    std::function<std::string()> weaponKind;
    std::function<void()> manualReload;
    std::string WeaponKind() const;

    // ---- scene objects
    std::vector<std::string> PanelList;
    eng::Handle<eng::GameObject> DamagePanel, Player, ArrowPool, EndlessTimeObj, DiamandObj, ComposeGunPanel;
    eng::Handle<eng::GameObject> ShakeButtonOpen, ShakeButtonStop, ReloadBullet, GamePause;
    eng::Handle<eng::GameObject> DragonTip_en, DragonTip_zh;
    eng::Handle<eng::Image> PlayerBlood;
    eng::Handle<eng::Text> PlayerBloodText, CurrentBulletCount, AllBulletCount;
    std::vector<eng::Handle<eng::GameObject>> OilDrumList;
    std::shared_ptr<eng::Material> liuguang;
    float enemyProgress = 0;

    // Skills.
    eng::Handle<eng::GameObject> JiLiPanel, JiLiBtn, DefensePanel, Btn_UseDefense, DefenseObj;
    eng::Handle<eng::GameObject> PetPanel, PetBtn, SpPetPanel, SpPetBtn, SpPetBackBtn;
    eng::Handle<eng::GameObject> MaskImage, Finger, TipText;
    eng::Handle<eng::Image> JiLiSlide, DefenseSlide, PetSlide, PetCd, PetLock;
    eng::Handle<eng::Text> PetCDText;
    bool isDefense = false;
    bool isClickJiLi = false;
    bool isAutoFire = false;
    bool isPet = false;
    bool isPetCD = false;
    bool JiLiJiShi = false, DefenseJiShi = false, PetJiShi = false;
    float JiLiTime = 0, JiLiTimer = 3;
    float DefenseTime = -1.3f, DefenseTimer = 2.3f;
    float PetTime = 0, PetTimer = 3;
    double m_pet_cd_time = 0;  // seconds
    float pet_cd_time = 0;
    float JiLiGunTemp = 0, DefenseTemp = 0;
    int lessonLevel = 0;  // 10 or 20 while a lesson holds the battle
    int pulses = 0;       // attention pulses played, for the tests

    // Crosshair.
    eng::Handle<eng::GameObject> NoAimer, SanDanNoAimer, AimerTaiQi, JvJiAim;
    eng::Handle<eng::Image> Bai[5], SanDanBai[5];
    bool AimIsShake = false, AimIsTaiQi = false, AimerIsRed = false, AimerIsWhite = false;
    bool returnMade = false, sanDanReturnMade = false;

    // Pop-ups.
    eng::Handle<eng::GameObject> BaoTou;
    std::vector<eng::Handle<eng::GameObject>> LianSha;
    std::vector<eng::Vec3> LianShaPosList;
    int extraPopUps = 0;  // "Prefabs/8kill" copies made, for the tests

    // Positions of the streak pop-ups and the crosshair arms (canvas units).
    static constexpr eng::Vec3 kLianShaPos[5] = {
        {-74, 331, 0}, {227, 525, 0}, {250, 194, 0}, {-6, 194, 0}, {250, 194, 0}};
    static constexpr eng::Vec3 kLianSha3Pos[3] = {{19, 463, 0}, {-22, -18, 0}, {185, -18, 0}};
    static constexpr eng::Vec3 kLianSha5Pos[2] = {{-205, 201, 0}, {186, 201, 0}};
    static constexpr eng::Vec3 kLianShaRota1 = {0, 0, 15.5f};

private:
    void SkillStart();
    void WirePets();
    void SkillUpdate();
    void PetReadyView();
    void PetCdView(double seconds);
    void SendAdButtonRecord(bool superGun);
    void Pulse(eng::GameObject* panel);
    void HandLoop(bool lift);
    eng::Routine HideAfter(eng::Handle<eng::GameObject> obj, float seconds, bool destroy);
    eng::Routine HideBaoTou();
    void ReturnArms(float duration, bool corners);
    void MoveArms(eng::GameObject* parent, const eng::Vec3* points, float duration, int ease,
                  std::function<void()> done);
    void KillArms(eng::GameObject* parent);

    EventRegistrations events_;
    eng::TweenHandle jiliTween_, defenseTween_, petTween_, petCdFill_, tipTween_, handTween_;
    eng::RoutineHandle baoTouHide_;
    std::vector<eng::TweenHandle> colourTweens_;
    friend struct UIManagerAccess;
};
