/*
 * Runs the tutorial as a chain of coroutines: each step sets up the screen and calls Begin,
 * StepToGoOn waits for the shared counter to reach the next number, EndStep cleans up and the next
 * step starts. Nothing here raises the counter; UnlockPanel::OnExit is one place that does. The
 * finger callbacks compare shown_ with their own step before starting another move, which is how
 * their loops end. The idle hint is separate: it stays off until End() sets HaveComputeEnterGame,
 * then counts quiet time and tries one hint per idle spell.
 */
#include "panels/TutorialPanel.h"

#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Sprite.h"
#include "foundation/PanelManager.h"
#include "foundation/SaveDataCom.h"
#include "foundation/SaveManagerCom.h"
#include "merge/ComposeGameController.h"
#include "merge/ComposeUIManager.h"
#include "merge/SpacesManager.h"
#include "panels/GuideRules.h"
#include "panels/PanelKit.h"

namespace panels {
namespace {

using eng::Ease;
using eng::LoopType;

// Zero while there is no controller keeps StepToGoOn waiting, since the lowest value it waits for
// is 2.
int Step() {
    ComposeGameController* c = ComposeGameController::Instance();
    return c ? c->NowStep : 0;
}

// A HUD object drawn at its own sorting order (a canvas of its own, added when missing).
void SetOrder(eng::GameObject* go, int order) {
    if (!go) return;
    auto* canvas = go->GetComponent<eng::Canvas>();
    if (!canvas) canvas = go->AddComponent<eng::Canvas>();
    canvas->overrideSorting = true;
    canvas->sortingOrder = order;
}

// Whether a HUD object takes touches; one that does not lets them through to what lies under it.
void SetTouch(eng::GameObject* go, bool on) {
    if (!go) return;
    auto* group = go->GetComponent<eng::CanvasGroup>();
    if (!group) group = go->AddComponent<eng::CanvasGroup>();
    group->blocksRaycasts = on;
}

// Null without a HUD. SetOrder and SetTouch accept null, so the steps need no check of their own.
eng::GameObject* StartButton() {
    ComposeUIManager* hud = ComposeUIManager::Find();
    return hud ? hud->btn_Start.get() : nullptr;
}

eng::GameObject* BuyButton() {
    ComposeUIManager* hud = ComposeUIManager::Find();
    return hud ? hud->btn_Buy.get() : nullptr;
}

void SetFingerSprite(eng::GameObject* finger, const char* picture) {
    if (!finger) return;
    if (auto* image = finger->GetComponent<eng::Image>())
        image->sprite = eng::Resources::Load<eng::Sprite>(picture);
}

}  // namespace

void TutorialPanel::Start() { Step1(); }

void TutorialPanel::Guide(int id, const std::string& name) {
    fen::gt_guide r;
    r.guide_id = id;
    r.guide_name = name;
    AppLog(r);
}

// The finger tweens start before this sets shown_. That works because their callbacks test it on
// completion, 0.7 s or more later.
void TutorialPanel::Begin(int step) {
    shown_ = step;
    StartCoroutine(StepToGoOn(step + 1), "StepToGoOn" + std::to_string(step + 1));
}

eng::Routine TutorialPanel::StepToGoOn(int next) {
    // With >= a counter that jumps is caught up step by step: if it goes from 1 to 3 during step
    // 1, step 2 is set up, finds its wait already met and gives way to step 3.
    co_await eng::WaitUntil([next] { return Step() >= next; });
    // Must run before the next step is set up: StopFinger kills move, the same handle the next
    // finger animation is stored in.
    EndStep(next - 1);
    switch (next) {
        case 2:
            Step2();
            break;
        case 3:
            Step3();
            break;
        case 4:
            Step4();
            break;
        case 5:
            Step5();
            break;
        // Reached with 6, from Begin(5).
        default:
            End();
            break;
    }
}

void TutorialPanel::EndStep(int step) {
    switch (step) {
        case 1:
            Shown(Step1Obj.get(), false);
            break;
        case 2:
            Shown(Step2Obj.get(), false);
            break;
        case 3:
            Shown(Step3Obj.get(), false);
            break;
        // Step 4 shows no hint object, and step 5's goes away with the panel when End() pops it.
        default:
            break;
    }
    StopFinger();
}

void TutorialPanel::Step1() {
    Shown(Step1Obj.get(), true);
    SetOrder(StartButton(), kStartLifted);
    // The buy button is closed to touches here, opened for step 2, closed again for the drag in
    // step 3, then opened in step 5 and left open.
    SetTouch(BuyButton(), false);
    FingerMove1();
    tw1 = Pulse(Tip1.get());
    Guide(1, "点击进入关卡");
    Begin(1);
}

void TutorialPanel::Step2() {
    Shown(Step2Obj.get(), true);
    SetOrder(StartButton(), kBelow);
    // The start button stays closed to touches from here until End() opens it again.
    SetTouch(StartButton(), false);
    SetTouch(BuyButton(), true);
    SetOrder(BuyButton(), kBuyLifted);
    FingerMove2();
    tw2 = Pulse(Tip2.get());
    // From this step on the reported guide id runs two ahead of the step: steps 2 to 5 send 4 to
    // 7.
    Guide(4, "点击快捷购买枪械");
    Begin(2);
}

void TutorialPanel::Step3() {
    Shown(Step3Obj.get(), true);
    SetOrder(BuyButton(), kBelow);
    SetTouch(BuyButton(), false);
    if (Image4) SetOrder(Image4->gameObject(), kBelow);
    FIngerMove3();
    tw3 = Pulse(Tip3.get());
    Guide(5, "拖拽合成高级枪械");
    Begin(3);
}

// Draws nothing of its own and only waits. While the tutorial runs, leaving the unlock pop-up adds
// one to the counter.
void TutorialPanel::Step4() {
    Guide(6, "点击确定领取枪械");
    Begin(4);
}

void TutorialPanel::Step5() {
    Shown(Step5Obj.get(), true);
    SetOrder(BuyButton(), kBuyLifted);
    SetTouch(BuyButton(), true);
    FingerMove5();
    tw4 = Pulse(Tip4.get());
    Guide(7, "点击快捷购买枪械");
    Begin(5);
}

void TutorialPanel::End() {
    // No callback tests for 6, so a finger move that completes from now on starts nothing more.
    shown_ = 6;
    SetTouch(StartButton(), true);
    StopFinger();
    SaveDataCom& save = SaveDataCom::Instance();
    // This flag turns on the idle hint, switches UnlockPanel to its video button and stops that
    // panel advancing the counter. It and the endless time are set before Save() so that the
    // record written there holds both.
    save.HaveComputeEnterGame = true;
    save.EndlessAddTime = eng::WallClock::Now().AddSeconds(86400);
    ComposeUIManager* hud = ComposeUIManager::Find();
    if (hud) hud->CheckEndlessMode();
    SetOrder(BuyButton(), kBelow);
    if (hud) hud->SetTiLiDisplay(true);
    if (fen::LogServerManager* logs = Logs()) logs->LogJiaoChengCompose();
    SaveManagerCom::Save();
    if (PanelManager* pm = PanelManager::Instance()) pm->PopPanel(false);
}

// ---------------------------------------------------------------- fingers

void TutorialPanel::StopFinger() {
    move.Kill();
    moveAnXia.Kill();
    moveTaiQi.Kill();
    if (eng::IsRunning(swipe_)) StopCoroutine(swipe_);
    swipe_.reset();
    // Killing by transform as well catches a tween whose handle was lost: FingerMove1 and
    // FingerAnXia both overwrite move when one hands over to the other.
    for (auto* f : {Finger1.get(), Finger2.get(), Finger3.get(), Finger5.get()})
        if (f) eng::tween::Kill(f->transform());
}

void TutorialPanel::FingerMove1() {
    eng::GameObject* f = Finger1.get();
    if (!f) return;
    SetFingerSprite(f, "01");
    eng::Transform* t = f->transform();
    // Relative to the current scale. FingerAnXia ends at 0.3, so from the second round on the
    // finger grows from 0.3 to 0.5 and shrinks back.
    const eng::Vec3 lifted = t->localScale() + eng::Vec3(0.2f);
    moveTaiQi =
        eng::tween::Scale(t, lifted, 0.7f).SetEase(Ease::Linear).OnComplete([this] { FingerAnXia(); });
    move = eng::tween::MoveLocal(t, {326, -37, 0}, 0.7f).SetEase(Ease::Linear);
}

// The second half of the step 1 loop. The scale tween's completion calls FingerMove1 again; the
// position tween only runs beside it for the same 0.7 s.
void TutorialPanel::FingerAnXia() {
    eng::GameObject* f = Finger1.get();
    if (!f || shown_ != 1) return;
    SetFingerSprite(f, "02");
    eng::Transform* t = f->transform();
    moveAnXia = eng::tween::Scale(t, eng::Vec3(0.3f), 0.7f).SetEase(Ease::Linear).OnComplete([this] {
        if (shown_ == 1) FingerMove1();
    });
    move = eng::tween::MoveLocal(t, {223, 39, 0}, 0.7f).SetEase(Ease::OutQuart);
}

void TutorialPanel::FingerMove2() {
    if (eng::GameObject* f = Finger2.get()) {
        eng::Transform* t = f->transform();
        // Loops without end and has no completion callback, so StopFinger has to end it. From y =
        // 100 the finger swings between 100 and 20.
        move = eng::tween::MoveLocalY(t, t->localPosition().y - 80, 0.8f)
                   .SetEase(Ease::Linear)
                   .SetLoops(-1, LoopType::Yoyo);
    }
}

void TutorialPanel::FIngerMove3() {
    eng::GameObject* f = Finger3.get();
    if (!f) return;
    eng::Transform* t = f->transform();
    // Remembered as the point to return to. From x = -100 the finger goes to 230 in 1 s, rests 1 s
    // and is back at -100 after another 0.5 s, so repeated rounds do not drift.
    finger3X_ = t->localPosition().x;
    move = eng::tween::MoveLocalX(t, finger3X_ + 330, 1.0f).SetEase(Ease::OutQuad).OnComplete([this] {
        if (shown_ == 3) swipe_ = StartCoroutine(MoveFingerForStep3(), "MoveFingerForStep3");
    });
}

eng::Routine TutorialPanel::MoveFingerForStep3() {
    co_await eng::WaitForSeconds(1.0f);
    eng::GameObject* f = Finger3.get();
    // Tested again because the step may have ended, or the finger gone, during the pause.
    if (!f || shown_ != 3) co_return;
    move = eng::tween::MoveLocalX(f->transform(), finger3X_, 0.5f).SetEase(Ease::OutQuad).OnComplete([this] {
        if (shown_ == 3) FIngerMove3();
    });
}

void TutorialPanel::FingerMove5() {
    if (eng::GameObject* f = Finger5.get()) {
        eng::Transform* t = f->transform();
        move = eng::tween::MoveLocalY(t, t->localPosition().y - 80, 0.8f)
                   .SetEase(Ease::Linear)
                   .SetLoops(-1, LoopType::Yoyo);
    }
}

eng::TweenHandle TutorialPanel::Pulse(eng::Text* tip) {
    if (!tip) return {};
    return eng::tween::Scale(tip->transform(), 1.1f, 0.5f).SetEase(Ease::InSine).SetLoops(-1, LoopType::Yoyo);
}

// ---------------------------------------------------------------- idle hint

bool ZhiyinAnim::PressedThisFrame() {
    if (eng::Input::GetMouseButtonDown(0)) return true;
    return eng::Input::touchCount() > 0 && eng::Input::GetTouch(0).phase == eng::TouchPhase::Began;
}

void ZhiyinAnim::Hide() {
    if (shouTr) shouTr->gameObject()->SetActive(false);
    Shown(zhiyinBuy.get(), false);
    tw.Kill();
    from_ = nullptr;
    to_ = nullptr;
}

void ZhiyinAnim::Update() {
    if (!SaveDataCom::Instance().HaveComputeEnterGame) return;
    // Idle time stands still once a hint has been tried, so ShowZhiYin runs once per idle spell,
    // even if it found nothing to show. A press starts the next spell.
    if (!isZhiYin) time += eng::Time::deltaTime();
    if (PressedThisFrame()) {
        // The sixth child is the one hidden, hence the count check before child(5).
        if (eng::GameObject* dragon = btn_Dragon.get())
            if (dragon->childCount() > 5 && dragon->child(5)->activeSelf())
                dragon->child(5)->SetActive(false);
        // Cleared before the threshold test below, so with a positive timeSpan the frame of a
        // press cannot bring up a hint.
        time = 0;
        isZhiYin = false;
        Hide();
    }
    if (time > timeSpan) {
        ShowZhiYin();
        isZhiYin = true;
        time = 0;
    }
}

void ZhiyinAnim::ShowZhiYin() {
    // Both lists are filled together, so the indexes IdleHintPair returns for the names also pick
    // the units.
    std::vector<eng::GameObject*> units;
    std::vector<std::string> names;
    for (eng::GameObject* child : gameObject()->children())
        if (child->CompareTag("Draggable")) {
            units.push_back(child);
            names.push_back(child->name());
        }
    if (auto pair = IdleHintPair(names)) {
        eng::GameObject* a = units[pair->first];
        eng::GameObject* b = units[pair->second];
        if (!shouTr) return;
        shouTr->gameObject()->SetActive(true);
        shouTr->set_position(a->transform()->position());
        tw.Kill();
        // The end point is read once, so the hand does not follow a unit that moves later. Each
        // loop jumps back to the first unit.
        tw = eng::tween::Move(shouTr.get(), b->transform()->position(), 1.5f)
                 .SetEase(Ease::OutQuart)
                 .SetLoops(-1, LoopType::Restart);
        from_ = a;
        to_ = b;
        return;
    }
    const SaveDataCom& save = SaveDataCom::Instance();
    ComposeGameController* c = ComposeGameController::Instance();
    const bool free = c && c->spacesManager && !c->spacesManager->GetUnoccupied().empty();
    ComposeUIManager* hud = ComposeUIManager::Find();
    // The zero price without a HUD is never used, because the condition below needs the HUD too.
    const double price = hud ? hud->UnitPrice(save.NowRandomGun) : 0;
    if (hud && ShowsBuyHint(save.MaxGunLevel, free, save.CoinsNum, price)) Shown(zhiyinBuy.get(), true);
}

}  // namespace panels
