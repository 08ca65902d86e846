#pragma once
// The first battle's lessons: the driver XinShouLevel (three scene zombies one after
// another; the third kill wins the lesson and raises the level to 1), the hand lesson
// TutorialPanelForZhanDou (a hand presses on the crosshair and slides onto the current
// zombie; it hides while a finger rests) and the swipe lesson TutorialForLevel2 (turn the
// view against a practice zombie that comes back after every kill until the start
// button is pressed).
#include <functional>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Single.h"
#include "engine/tween/Tween.h"

namespace eng {
class Image;
class Text;
}  // namespace eng
class ZombieBase;

class XinShouLevel : public eng::Component {
public:
    void Start() override;
    void Update() override;

    eng::Handle<eng::GameObject> Guai1, Guai2, Guai3;
    eng::Handle<ZombieBase> zombiebase1, zombiebase2, zombiebase3;
    bool guai1 = true, guai2 = true, isOver = true;
    float temp = 0;

    // The enemy on the "Controller" of a lesson zombie object, or null (logged).
    static ZombieBase* FindZombie(eng::GameObject* guai);

private:
    eng::Routine Next(eng::Handle<eng::GameObject> guai, int index);
};

class TutorialPanelForZhanDou : public eng::Component {
public:
    static TutorialPanelForZhanDou* GetInstance() { return eng::Single<TutorialPanelForZhanDou>::Get(); }
    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

    // The weapon controller's report, every frame of the lesson battle: true while no
    // finger rests on the screen. Without one, the lesson reads the touches itself.
    void FingerState(bool b);
    void End();
    void Step2();
    void StepToGoOn2();

    eng::Handle<eng::GameObject> Finger1, Quan1, Target1, Target2, Target3, Cool, Step1Obj, Step2Obj;
    eng::Handle<eng::GameObject> JianTouLeft, JianTouRight, Finger2, Quan2, Aim;
    eng::Handle<eng::Image> ShouZhi;
    eng::Handle<eng::Text> Tip;
    eng::Vec3 Finger1Pos{0, 0, 0}, Finger2Pos{0, 0, 0};
    int TargetIndex = 1;
    int NowStep = 1;
    float x1 = 0, y1 = 0;
    bool isTingLiu = false;
    float Time1 = 0, Time2 = 0.5f;
    int cycles = 0;  // hand cycles begun, for the tests

private:
    void Cycle();
    void Cycle2();
    void KillHand();
    eng::TweenHandle move, move1, move2, movequan, tw1;
    bool reported_ = false;
    bool growKept_ = false, slideKept_ = false;  // the hand's tweens are remembered
};

class TutorialForLevel2 : public eng::Component {
public:
    static TutorialForLevel2* GetInstance() { return eng::Single<TutorialForLevel2>::Get(); }
    // The weapon controller's finger flag and magazine, which the lesson writes (the
    // rig's Sniper unless replaced).
    static std::function<void(bool)>& TouchOnScreen();
    static std::function<void(int)>& BulletCount();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void StartGame();

    eng::Handle<eng::GameObject> Finger, Quan, Tip1, Tip2, Player, GuaiParent, Guai, Guai1, StartBtn, Target;
    eng::Handle<eng::Image> JianTou;
    eng::Handle<ZombieBase> zombiebase;
    eng::Vec3 FingerPos{0, 0, 0};
    bool isStart = false, isDie = true, Tip2Change = false, JianTouChange = false;
    float Tip2Time = 0;
    int practiceZombies = 0;  // made so far, for the tests

private:
    void MakeZombie();
    void RingStep();
    void SwipeStep();
    void RestartStep();
    void TipStep();
    void Reset();
    void KillAll();
    eng::Routine ResetLater();
    eng::TweenHandle AnXia, QuanScale, HuaDong, Tip1Scale, Tip2ScaleBig, Tip2ScaleNormal, PlayerRotate;
};

class XinShouLeve2 : public eng::Component {
public:
    static XinShouLeve2* GetInstance() { return eng::Single<XinShouLeve2>::Get(); }
    void Awake() override { eng::Single<XinShouLeve2>::Set(this); }
    void OnDestroy() override { eng::Single<XinShouLeve2>::Release(this); }
    eng::Handle<eng::GameObject> Guai1;
    eng::Handle<ZombieBase> zombiebase1;
};
