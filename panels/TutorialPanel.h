#pragma once
// The first-run merge tutorial and the board's idle hint.
//
// TutorialPanel only watches the step counter (ComposeGameController::NowStep, which the
// HUD, the board and the unlock pop-up advance): for each step it shows its hint and its
// finger, lifts the one HUD button the step needs above its own backdrop and switches
// which HUD buttons take touches; at step 6 it marks the tutorial finished, starts the
// endless mode's 24-hour wait, saves at once and closes.
//
// ZhiyinAnim sits on the object the board's units are created under: once the tutorial
// is over, after `timeSpan` seconds without a press it moves a hand between the two units
// of the highest level that has a pair, or else may show the buy hint.
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "foundation/PanelBase.h"

namespace panels {

class TutorialPanel : public PanelBase {
public:
    eng::Handle<eng::GameObject> Finger1, Finger2, Finger3, Finger5;
    eng::Handle<eng::GameObject> Step1Obj, Step2Obj, Step3Obj, Step5Obj;
    eng::Handle<eng::Image> Image4;
    eng::Handle<eng::Text> Tip1, Tip2, Tip3, Tip4;
    eng::TweenHandle tw1, tw2, tw3, tw4;
    eng::TweenHandle move, moveAnXia, moveTaiQi;

    // The sorting orders that put a HUD button above (lifted) or below the backdrop.
    static constexpr int kStartLifted = 5;
    static constexpr int kBuyLifted = 4;
    static constexpr int kBelow = 1;

    // The step being shown (1 to 5; 6 once ended).
    int shownStep() const { return shown_; }

    void Start() override;

    void Step1();
    void Step2();
    void Step3();
    void Step4();
    void Step5();

private:
    eng::Routine StepToGoOn(int next);
    void Begin(int step);
    void EndStep(int step);
    void End();
    void Guide(int id, const std::string& name);

    void FingerMove1();
    void FingerAnXia();
    void FingerMove2();
    void FIngerMove3();
    eng::Routine MoveFingerForStep3();
    void FingerMove5();
    void StopFinger();
    static eng::TweenHandle Pulse(eng::Text* tip);

    int shown_ = 0;
    float finger3X_ = 0;
    eng::RoutineHandle swipe_;
};

class ZhiyinAnim : public eng::Component {
public:
    eng::TweenHandle tw;
    eng::Handle<eng::Transform> shouTr;
    eng::Handle<eng::GameObject> zhiyinBuy;
    eng::Handle<eng::GameObject> btn_Dragon;
    float timeSpan = 3;
    float time = 0;
    bool isZhiYin = false;

    void Update() override;
    void ShowZhiYin();

    // The two units the hand moves between (null when it is hidden).
    eng::GameObject* from() const { return from_.get(); }
    eng::GameObject* to() const { return to_.get(); }

private:
    static bool PressedThisFrame();
    void Hide();
    eng::Handle<eng::GameObject> from_, to_;
};

}  // namespace panels
