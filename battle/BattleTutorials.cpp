/*
 * Runs three battle lessons: killing three zombies in turn, a hand that shows how to aim and
 * shoot, and a swipe practice with a respawning zombie. The zombie driver watches hit points,
 * switches on the next place after a short pause and tells the hand which target to point at; the
 * third kill marks the lesson as won in the save. The hand and swipe demonstrations are chains of
 * tweens in which each completion starts the next step, with Update filling the pauses. Every
 * tween that may have to stop early keeps its handle in a field, and callbacks test their object's
 * handle before using it.
 */
#include "battle/BattleTutorials.h"

#include <algorithm>

#include "battle/BattleHudParts.h"
#include "battle/Sniper.h"
#include "battle/UIManager.h"
#include "enemies/ZombieBase.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/scene3d/Camera.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "foundation/AudioType.h"
#include "foundation/ComAudio.h"
#include "foundation/CompoundInterfaceObjectPool.h"
#include "foundation/GameManager.h"
#include "foundation/SaveDataCom.h"
#include "services/AnalyticsRecords.h"
#include "services/AppLogManager.h"
#include "services/LogServerManager.h"

namespace {

// The address of a reference is never null, so the callers' tests on this result always pass.
fen::LogServerManager* Log() { return &fen::LogServerManager::Instance(); }
// A missing zombie counts as alive with 1 hit point, so an empty handle can't pass for a kill.
float Hp(const eng::Handle<ZombieBase>& z) { return z ? z->Info.m_hp : 1; }
void Show(const eng::Handle<eng::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}

}  // namespace

// ------------------------------------------------------------------ lesson driver

ZombieBase* XinShouLevel::FindZombie(eng::GameObject* guai) {
    if (!guai) return nullptr;
    eng::GameObject* controller = guai->name() == "Controller" ? guai : guai->Find("Controller");
    ZombieBase* z = controller ? controller->GetComponent<ZombieBase>() : nullptr;
    if (!z) z = guai->GetComponentInChildren<ZombieBase>(true);
    // A place whose zombie has not risen yet is looked at again on the next frame.
    if (!z && guai->childCount() > 0)
        eng::Log::Error("XinShouLevel: the lesson zombie " + guai->name() + " carries no enemy");
    return z;
}

// Switches on just the first place. The other two follow from Update, one kill at a time.
void XinShouLevel::Start() {
    MonoSingleton<CompoundInterface::ObjectPool>::Instance()->ClearAll();
    if (ComAudio* audio = ComAudio::instance()) {
        audio->bgm = {};
        audio->ChangeBgm(eng::Random::Range(0, 2) == 1 ? AudioType::BattleBGM2 : AudioType::BattleBGM, true);
    }
    Show(Guai1, true);
    zombiebase1 = FindZombie(Guai1.get());
}

// The handle is taken by value because the coroutine is suspended for 0.8 seconds, during which a
// reference to the caller's object could become invalid. It is tested after the wait, as the place
// may be gone by then. Index 2 fills zombiebase2, any other value zombiebase3.
eng::Routine XinShouLevel::Next(eng::Handle<eng::GameObject> guai, int index) {
    co_await eng::WaitForSeconds(0.8f);
    if (!guai) co_return;
    guai->SetActive(true);
    (index == 2 ? zombiebase2 : zombiebase3) = FindZombie(guai.get());
}

void XinShouLevel::Update() {
    TutorialPanelForZhanDou* hand = TutorialPanelForZhanDou::GetInstance();
    // A zombie that rises a frame after its place is switched on is found once it is there.
    auto find = [](eng::Handle<ZombieBase>& z, const eng::Handle<eng::GameObject>& guai) {
        if (!z && guai && guai->activeSelf() && guai->childCount() > 0) z = FindZombie(guai.get());
    };
    find(zombiebase1, Guai1);
    find(zombiebase2, Guai2);
    find(zombiebase3, Guai3);
    // guai1, guai2 and isOver are one-time switches. Each is cleared as its kill is handled;
    // otherwise the dead zombie would trigger the same step on every frame.
    if (guai1 && zombiebase1 && Hp(zombiebase1) <= 0) {
        guai1 = false;
        StartCoroutine(Next(Guai2, 2), "Next");
        // Moves the hand lesson on to the next target, which its LateUpdate then tracks.
        if (hand) hand->TargetIndex += 1;
        if (auto* log = Log()) log->LogXinShouGuai1();
    }
    if (guai2 && Guai2 && Guai2->activeSelf() && zombiebase2 && Hp(zombiebase2) <= 0) {
        guai2 = false;
        StartCoroutine(Next(Guai3, 3), "Next");
        if (hand) hand->TargetIndex += 1;
        if (auto* log = Log()) log->LogXinShouGuai2();
    }
    if (isOver && Guai3 && Guai3->activeSelf() && zombiebase3 && Hp(zombiebase3) <= 0) {
        isOver = false;
        if (hand) hand->End();
        if (GameManager* gm = GameManager::Instance()) gm->IsVictory = true;
        SaveDataCom& save = SaveDataCom::Instance();
        // Winning the lesson again never skips a campaign level.
        save.NowLevel = std::max(save.NowLevel, 1);
        eng::Handle<XinShouLevel> self(this);
        // Used as a 2-second timer, so that the settlement panel does not cover the last kill at
        // once. The victory flag is already set when the panel opens.
        eng::tween::To([self] { return self ? self->temp : 0.0f; },
                       [self](float v) {
                           if (XinShouLevel* x = self.get()) x->temp = v;
                       },
                       1, 2)
            .SetTarget(this)
            .OnComplete([] {
                if (UIManager* ui = UIManager::GetInstance()) ui->ClickSettleMentPanel();
            });
        // Set at once, not after the 2 seconds. The value 1 opens the pet panels in
        // UIManager::SkillStart, and any value but 0 keeps the hand lesson from showing again.
        save.XinShouLevel = 1;
        if (auto* log = Log()) {
            log->LogJiaoChengBattle();
            log->LogXinShouGuai3();
        }
    }
}

// ------------------------------------------------------------------ hand lesson

void TutorialPanelForZhanDou::Awake() {
    eng::Single<TutorialPanelForZhanDou>::Set(this);
    NowStep = 1;
    TargetIndex = 1;
    Time2 = 0.5f;
}

// The tip's tween loops without end and is not part of KillHand, so it is stopped separately.
void TutorialPanelForZhanDou::OnDestroy() {
    KillHand();
    tw1.Kill();
    eng::Single<TutorialPanelForZhanDou>::Release(this);
}

// The guide record is sent whether or not the lesson was already done. The object is switched off
// last, so the steps before it still run.
void TutorialPanelForZhanDou::Start() {
    const bool done = SaveDataCom::Instance().XinShouLevel != 0;
    if (!done) {
        // The hand's start point is taken from the crosshair, not from the hand. Both are local
        // positions, so they match just if the two share the same parent space.
        if (Aim) Finger1Pos = Aim->transform()->localPosition();
        if (Finger2) Finger2Pos = Finger2->transform()->localPosition();
        Show(Step1Obj, true);
        Cycle();
    }
    fen::gt_guide record;
    record.guide_id = 2;
    record.guide_name = "射击操作教程";
    fen::AppLogManager::Instance().CallAppLog(record);
    if (Tip)
        tw1 = eng::tween::Scale(Tip->transform(), 0.65f, 0.5f)
                  .SetEase(eng::Ease::InSine)
                  .SetLoops(-1, eng::LoopType::Yoyo)
                  .SetTarget(Tip.get());
    if (done) gameObject()->SetActive(false);
}

// The steps run one after another, so whichever one is active has to be reachable here. The tip's
// own tween is left running.
void TutorialPanelForZhanDou::KillHand() {
    for (eng::TweenHandle* t : {&move, &move1, &move2, &movequan}) t->Kill();
}

// One demonstration: grow on the crosshair, press, ring, slide onto the target, pause.
void TutorialPanelForZhanDou::Cycle() {
    if (!Finger1) return;
    ++cycles;
    eng::Handle<TutorialPanelForZhanDou> self(this);
    if (ShouZhi) ShouZhi->sprite = eng::Resources::Load<eng::Sprite>("01");
    Show(JianTouLeft, false);
    Show(JianTouRight, false);
    eng::Transform* hand = Finger1->transform();
    hand->set_localPosition(Finger1Pos);
    Finger1->SetActive(false);
    Finger1->SetActive(true);
    // After a finished round or a touch the hand stands at 0.6, so it grows to 0.8 and then
    // shrinks back to 0.6 for the press.
    const eng::Vec3 s = hand->localScale();
    // Marks a demonstration as started. FingerState reads it to avoid starting a second one beside
    // the first.
    growKept_ = true;
    move = eng::tween::Scale(hand, eng::Vec3{s.x + 0.2f, s.y + 0.2f, s.z + 0.2f}, 0.4f)
               .SetEase(eng::Ease::Linear)
               .OnComplete([self, hand] {
                   TutorialPanelForZhanDou* me = self.get();
                   if (!me) return;
                   me->move2 =
                       eng::tween::Scale(hand, 0.6f, 0.4f).SetEase(eng::Ease::Linear).OnComplete([self] {
                           TutorialPanelForZhanDou* me2 = self.get();
                           if (!me2 || !me2->Quan1) return;
                           me2->Quan1->SetActive(true);
                           if (me2->ShouZhi) me2->ShouZhi->sprite = eng::Resources::Load<eng::Sprite>("02");
                           eng::Transform* ring = me2->Quan1->transform();
                           const eng::Vec3 r = ring->localScale();
                           me2->movequan =
                               eng::tween::Scale(ring, eng::Vec3{r.x + 0.7f, r.y + 0.7f, r.z + 0.7f}, 0.35f)
                                   .SetEase(eng::Ease::Linear)
                                   .OnComplete([self] {
                                       TutorialPanelForZhanDou* me3 = self.get();
                                       if (!me3 || !me3->Finger1) return;
                                       me3->Quan1->SetActive(false);
                                       // Without this reset the ring would start the next round at
                                       // 1.7 and grow further each time.
                                       me3->Quan1->transform()->set_localScale({1, 1, 1});
                                       me3->slideKept_ = true;
                                       // The end point is read once, as the slide starts. A target
                                       // that moves during the half second is not followed.
                                       me3->move1 = eng::tween::MoveLocal(me3->Finger1->transform(),
                                                                          {me3->x1, me3->y1, 0}, 0.5f)
                                                        .SetEase(eng::Ease::Linear)
                                                        .OnComplete([self] {
                                                            if (auto* me4 = self.get()) me4->isTingLiu = true;
                                                        });
                                   });
                       });
               });
}

// Waits out the pause at the target. isTingLiu is set when the slide ends and cleared by a touch,
// so an interrupted round does not restart from here.
void TutorialPanelForZhanDou::Update() {
    if (!isTingLiu) return;
    Time1 += eng::Time::deltaTime();
    if (Time1 >= Time2) {
        isTingLiu = false;
        Time1 = 0;
        Cycle();
    }
}

void TutorialPanelForZhanDou::LateUpdate() {
    // Without a weapon controller to report the finger, the lesson watches the touches.
    if (!reported_) FingerState(eng::Input::touchCount() == 0 && !eng::Input::GetMouseButton(0));
    // Cleared every frame, so a controller has to report again each frame or the touch check above
    // takes over.
    reported_ = false;
    // An index outside 1 to 3, such as the 4 set by End, gives no target, and the last end point
    // simply stays.
    eng::GameObject* target = TargetIndex == 1   ? Target1.get()
                              : TargetIndex == 2 ? Target2.get()
                              : TargetIndex == 3 ? Target3.get()
                                                 : nullptr;
    eng::Camera* cam = eng::Camera::main();
    if (!target || !cam) return;
    // Aims one unit above the target's origin rather than at the origin itself.
    const eng::Vec3 p = cam->WorldToScreenPoint(target->transform()->position() + eng::Vec3{0, 1, 0});
    // Moves the origin from the screen's corner to its centre, which the hand's local position
    // needs: on a screen 1000 pixels wide, a point at 700 becomes 200.
    x1 = p.x - static_cast<float>(cam->pixelWidth() / 2);
    y1 = p.y - static_cast<float>(cam->pixelHeight() / 2);
}

// True means that no finger is on the screen. A touch hides the hand, stops the tweens and clears
// both flags; the first call with true after that starts one new round, and later calls find
// growKept_ set and leave it alone.
void TutorialPanelForZhanDou::FingerState(bool b) {
    reported_ = true;
    if (Finger1) Finger1->SetActive(b);
    if (b) {
        // Once after every touch: the demonstration starts again from the crosshair.
        if (!growKept_ && !slideKept_) Cycle();
        return;
    }
    isTingLiu = false;
    Time1 = 0;
    KillHand();
    growKept_ = slideKept_ = false;
    if (Finger1) {
        // Puts the hand back to the crosshair at 0.6, so a round that was cut off midway can't
        // leave an odd position or scale for the next one.
        Finger1->transform()->set_localPosition(Finger1Pos);
        Finger1->transform()->set_localScale({0.6f, 0.6f, 0.6f});
    }
}

// Index 4 matches none of the targets, so LateUpdate stops updating the end point. The first child
// is switched off, while the lesson object itself stays on.
void TutorialPanelForZhanDou::End() {
    Show(Cool, true);
    move.Kill();
    TargetIndex = 4;
    Show(Step1Obj, false);
    Show(JianTouRight, false);
    if (eng::GameObject* overlay = gameObject()->child(0)) overlay->SetActive(false);
}

void TutorialPanelForZhanDou::StepToGoOn2() {
    Show(Step1Obj, false);
    move.Kill();
    Step2();
}

void TutorialPanelForZhanDou::Step2() {
    Show(Step1Obj, false);
    Show(Step2Obj, true);
    NowStep = 2;
    Cycle2();
}

// Loops through its own completions: for one second ring and finger turn together while the ring
// fades, for another the finger turns back with the ring hidden.
void TutorialPanelForZhanDou::Cycle2() {
    if (!Quan2 || !Finger2) return;
    Quan2->SetActive(true);
    if (eng::GameObject* c = Quan2->child(0))
        if (auto* img = c->GetComponent<eng::Graphic>()) eng::tween::Fade(img, 0, 1);
    eng::tween::RotateLocal(Quan2->transform(), {0, 0, -40}, 1);
    eng::Handle<TutorialPanelForZhanDou> self(this);
    eng::tween::RotateLocal(Finger2->transform(), {0, 0, 50}, 1).OnComplete([self] {
        TutorialPanelForZhanDou* me = self.get();
        if (!me || !me->Finger2 || !me->Quan2) return;
        me->Quan2->SetActive(false);
        if (eng::GameObject* c = me->Quan2->child(0))
            if (auto* img = c->GetComponent<eng::Graphic>()) {
                // The fade left the alpha at 0, so it is restored here while the ring is hidden.
                // Otherwise the ring would stay invisible from the second round on.
                eng::Color col = img->color();
                col.a = 1;
                img->set_color(col);
            }
        // The ring's start angle for the next round, from which it turns 30 degrees to -40.
        me->Quan2->transform()->set_localEulerAngles({0, 0, -70});
        eng::tween::RotateLocal(me->Finger2->transform(), {0, 0, 0}, 1).OnComplete([self] {
            if (auto* me2 = self.get()) me2->Cycle2();
        });
    });
}

// ------------------------------------------------------------------ swipe lesson

namespace {
// Prefers the Sniper on the given player and falls back to the one on the UI's player. The result
// is null if neither has one, which both hooks below test.
Sniper* Weapon(const eng::Handle<eng::GameObject>& player) {
    if (player)
        if (auto* s = player->GetComponent<Sniper>()) return s;
    UIManager* ui = UIManager::GetInstance();
    return ui && ui->Player ? ui->Player->GetComponent<Sniper>() : nullptr;
}
}  // namespace

// Returns a reference to a static function object, so other code can replace or empty it, which is
// why callers test it before the call. The default captures nothing and looks up the current
// lesson at each call, so it does nothing when no lesson exists.
std::function<void(bool)>& TutorialForLevel2::TouchOnScreen() {
    static std::function<void(bool)> hook = [](bool on) {
        if (TutorialForLevel2* me = GetInstance())
            if (Sniper* s = Weapon(me->Player)) s->touchOnScreen = on;
    };
    return hook;
}
// Built like TouchOnScreen, but sets the weapon's bullet count.
std::function<void(int)>& TutorialForLevel2::BulletCount() {
    static std::function<void(int)> hook = [](int n) {
        if (TutorialForLevel2* me = GetInstance())
            if (Sniper* s = Weapon(me->Player)) s->bulletCount = n;
    };
    return hook;
}

void TutorialForLevel2::Awake() { eng::Single<TutorialForLevel2>::Set(this); }

void TutorialForLevel2::OnDestroy() {
    KillAll();
    eng::Single<TutorialForLevel2>::Release(this);
}

// Covers the finger, ring, arrow tip and player tweens together, so that no chain goes on through
// a step that was left running.
void TutorialForLevel2::KillAll() {
    for (eng::TweenHandle* t :
         {&AnXia, &QuanScale, &HuaDong, &Tip1Scale, &Tip2ScaleBig, &Tip2ScaleNormal, &PlayerRotate})
        t->Kill();
}

// The position is local to GuaiParent, so each new practice zombie stands in the same place. If
// the prefab can't be created, the previous zombiebase is left as it was.
void TutorialForLevel2::MakeZombie() {
    Guai = eng::Instantiate("Prefabs/XinShouGuai", GuaiParent.get());
    if (!Guai) return;
    ++practiceZombies;
    Guai->transform()->set_localPosition({1.78f, -1.02f, -9.6f});
    zombiebase = XinShouLevel::FindZombie(Guai.get());
}

void TutorialForLevel2::Start() {
    MakeZombie();
    // Stored before the first swipe moves the finger, because each later round puts it back here.
    if (Finger) FingerPos = Finger->transform()->localPosition();
    eng::Handle<TutorialForLevel2> self(this);
    if (Finger)
        AnXia =
            eng::tween::Scale(Finger->transform(), 0.6f, 0.5f).SetEase(eng::Ease::Linear).OnComplete([self] {
                if (auto* me = self.get()) me->RingStep();
            });
    battle::OnTap(StartBtn.get(), [self] {
        if (auto* me = self.get()) me->StartGame();
    });
}

void TutorialForLevel2::RingStep() {
    if (!Quan) return;
    Quan->SetActive(true);
    // Once the lesson is left the demonstration goes on, but no longer fakes a finger.
    if (!isStart && TouchOnScreen()) TouchOnScreen()(true);
    eng::Handle<TutorialForLevel2> self(this);
    const eng::Vec3 s = Quan->transform()->localScale();
    QuanScale = eng::tween::Scale(Quan->transform(), eng::Vec3{s.x + 0.3f, s.y + 0.3f, s.z + 0.3f}, 0.5f)
                    .SetEase(eng::Ease::Linear)
                    .OnComplete([self] {
                        if (auto* me = self.get()) me->SwipeStep();
                    });
}

// Moves the finger to the target and, until the lesson is left, turns the player to a yaw of 20
// degrees with it.
void TutorialForLevel2::SwipeStep() {
    QuanScale.Kill();
    Show(Quan, false);
    if (Tip1) Tip1Scale = eng::tween::Scale(Tip1->transform(), 1.0f, 0.15f).SetEase(eng::Ease::Linear);
    JianTouChange = true;
    eng::Handle<TutorialForLevel2> self(this);
    if (!isStart && Player) PlayerRotate = eng::tween::Rotate(Player->transform(), {8.5f, 20, 0}, 3);
    if (!Finger) return;
    // Without a target the finger stays where it is, but the 2 seconds still pass and the chain
    // goes on.
    const eng::Vec3 to = Target ? Target->transform()->localPosition() : FingerPos;
    // The branch at the end follows the state at the start of the swipe: practice leads to the tip
    // and waits for the kill, and a started game repeats the finger alone.
    const bool started = isStart;
    HuaDong = eng::tween::MoveLocal(Finger->transform(), to, 2)
                  .SetEase(eng::Ease::Linear)
                  .OnComplete([self, started] {
                      TutorialForLevel2* me = self.get();
                      if (!me) return;
                      if (started)
                          me->RestartStep();
                      else
                          me->TipStep();
                  });
}

// Puts back finger and ring and begins again with the press. Unlike Reset, it leaves the weapon,
// the player and the zombie alone.
void TutorialForLevel2::RestartStep() {
    if (!Finger) return;
    Finger->transform()->set_localPosition(FingerPos);
    Finger->transform()->set_localScale({0.8f, 0.8f, 0.8f});
    if (Quan) Quan->transform()->set_localScale({1, 1, 1});
    eng::Handle<TutorialForLevel2> self(this);
    AnXia = eng::tween::Scale(Finger->transform(), 0.6f, 0.5f).SetEase(eng::Ease::Linear).OnComplete([self] {
        if (auto* me = self.get()) me->RingStep();
    });
}

// Pulses the second tip: 0.1 seconds up to 1.2, 0.1 back to 1, then a pause of just over 0.1 in
// Update, which calls this again. The pulsing goes on until Reset ends it.
void TutorialForLevel2::TipStep() {
    if (Tip1) Tip1->transform()->set_localScale({0, 0, 0});
    if (!Tip2) return;
    Tip2->SetActive(true);
    eng::Handle<TutorialForLevel2> self(this);
    Tip2ScaleBig = eng::tween::Scale(Tip2->transform(), 1.2f, 0.1f).OnComplete([self] {
        TutorialForLevel2* me = self.get();
        if (!me || !me->Tip2) return;
        me->Tip2ScaleNormal = eng::tween::Scale(me->Tip2->transform(), 1.0f, 0.1f).OnComplete([self] {
            if (auto* me2 = self.get()) {
                me2->Tip2Change = true;
                me2->Tip2Time = 0;
            }
        });
    });
}

void TutorialForLevel2::Update() {
    // isDie is true while a kill is still awaited. Clearing it here starts one reset per zombie,
    // and Reset sets it again.
    if (Guai && zombiebase && zombiebase->Info.m_hp <= 0 && isDie) {
        isDie = false;
        eng::Object::Destroy(Guai.get());
        StartCoroutine(ResetLater(), "ResetLater");
    }
    if (JianTouChange && JianTou) {
        // At 0.65 per second the arrow fills in about 1.5 seconds. std::min returns exactly 1 at
        // the end, so the comparison below is reliable.
        const float f = std::min(1.0f, JianTou->fillAmount() + 0.65f * eng::Time::deltaTime());
        JianTou->set_fillAmount(f);
        if (f == 1) {
            JianTou->set_fillAmount(0);
            JianTouChange = false;
        }
    }
    if (Tip2Change) {
        Tip2Time += eng::Time::deltaTime();
        if (Tip2Time > 0.1f) {
            Tip2Change = false;
            TipStep();
        }
    }
}

// Leaves a second between the kill and the next round. StartGame cancels it if it is still
// waiting.
eng::Routine TutorialForLevel2::ResetLater() {
    co_await eng::WaitForSeconds(1);
    Reset();
}

// Brings back the state of a fresh round: finger, tips, weapon and view. During practice it
// creates a new zombie; once the game has started it removes the old one instead.
void TutorialForLevel2::Reset() {
    if (Finger) {
        Finger->transform()->set_localPosition(FingerPos);
        Finger->transform()->set_localScale({0.8f, 0.8f, 0.8f});
    }
    // The flag and both tweens must go together, or one of them would bring the second tip back
    // after it is hidden.
    Tip2Change = false;
    Tip2ScaleBig.Kill();
    Tip2ScaleNormal.Kill();
    Show(Tip2, false);
    // Takes back the touch that RingStep faked, before the weapon gets its 30 bullets again.
    if (TouchOnScreen()) TouchOnScreen()(false);
    if (BulletCount()) BulletCount()(30);
    // Undoes the swipe's turn: the pitch stays at 8.5 degrees and the yaw returns from 20 to 0.
    if (Player) Player->transform()->set_eulerAngles({8.5f, 0, 0});
    if (Quan) Quan->transform()->set_localScale({1, 1, 1});
    if (!isStart)
        MakeZombie();
    else if (Guai)
        eng::Object::Destroy(Guai.get());
    isDie = true;
    if (!Finger) return;
    eng::Handle<TutorialForLevel2> self(this);
    AnXia = eng::tween::Scale(Finger->transform(), 0.6f, 0.5f).SetEase(eng::Ease::Linear).OnComplete([self] {
        if (auto* me = self.get()) me->RingStep();
    });
}

// The order matters. isStart comes first because Reset reads it to decide whether to create a
// zombie. KillAll must precede Reset, which starts a new finger tween that would otherwise be
// stopped too. Stopping the coroutines drops a waiting ResetLater, which would reset the view
// during the real fight.
void TutorialForLevel2::StartGame() {
    isStart = true;
    KillAll();
    Reset();
    StopAllCoroutines();
    Show(Guai1, true);
}
