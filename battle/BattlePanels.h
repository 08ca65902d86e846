#pragma once
// The battle's pop-up panels: the result (victory, revive offer, defeat, endless
// reward), the pause, the endless stage break and the minimum-level warning. Every way
// home from a battle passes through them and leaves the hand-over values the merge
// screen settles (IsVictory, ClickDouble, LevelTime, IsFromLevel).
#include <memory>
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "foundation/EventRegistrations.h"
#include "foundation/PanelBase.h"

namespace eng {
class Text;
class Slider;
class Material;
}  // namespace eng

// Resume, load "demo" and leave the battle's time and the return flag.
void BattleGoHome(bool setLevelTime);

class SettleMentPanel : public PanelBase {
public:
    void Start() override;
    void Update() override;
    void OnEnter() override;
    void OnExit() override;

    // Buttons and advert events.
    void Home();
    void Get();
    void Movie();
    void ThreeTime();
    void Restart();
    void OnReSpawn();
    void OnDouble();

    enum class View { Hidden, Victory, Revive, Defeat, EndlessReward };
    View view() const { return view_; }

    eng::Handle<eng::GameObject> restartButton, movieButton, SKIP, homeButton, NextLevel, CommonCon, Vectory,
        GetButton, ThreeTimeButton, DiamondImage;
    eng::Handle<eng::Slider> countDownSlider;
    eng::Handle<eng::Text> TryAgaainnText, CurrentScoreText, MaxScoreText, VectoryLevel, DiamondCount,
        ThreeTimeText;
    int FuHuoCount = 0;
    float countDownSeconds = 4.5f;

    // The victory view's pieces: two stripes that slide in and scroll, then the glow,
    // the crown and the title growing in one after the other.
    eng::Handle<eng::GameObject> HuangTiao1, HuangTiao2, Bg, HuangGuan, WenZi;
    std::shared_ptr<eng::Material> mt, mt1, mt2;  // the stripes' template material and their own copies
    eng::Vec3 big{1.5f, 1.5f, 0}, normal{1, 1, 0};
    bool isShow = false;
    float m_offset = 0, m_speed = 0.3f;
    float timer = 0.3f;  // the animation's time unit

private:
    void ShowData();
    void ShowVictory();
    void ShowRevive();
    void ShowEndlessReward(bool pause);
    void ShowDefeat();
    void ResetVictoryView();
    // The victory view's entrance: chained on the stripes' arrival (victory), or all on
    // fixed real-time delays while the game is paused (endless reward).
    void PlayVictoryChained();
    void PlayVictoryTimed();
    eng::Routine VictoryPieces();
    void Wire(eng::GameObject* button, void (SettleMentPanel::*fn)());
    bool wired_ = false;
    eng::RoutineHandle pieces_;
    bool counting_ = false;
    bool videoAsked_ = false;
    float countLeft_ = 0;
    int killsAdded_ = 0;  // of this run's kills, those already in the best-kill total
    View view_ = View::Hidden;
    EventRegistrations events_;
};

// A panel of two buttons acting on pointer down: home and continue.
class HomeContinuePanel : public PanelBase {
public:
    void Start() override;
    void OnExit() override;
    virtual void Home() = 0;
    virtual void Continue() = 0;
    eng::Handle<eng::GameObject> homeButton, continueButton;

private:
    bool wired_ = false;
};

class PausePanel : public HomeContinuePanel {
public:
    void OnEnter() override;
    void Home() override;
    void Continue() override;
    eng::Handle<eng::Text> CurrentLevel;
};

class EndlessPanel : public HomeContinuePanel {
public:
    void OnEnter() override;
    void Home() override;
    void Continue() override;
};

class MinLevelPanel : public PanelBase {
public:
    void Start() override;
    void OnEnter() override;
    void OnExit() override;
    void OnPause() override {}
    void OnResume() override {}
    void Home();
    void Continue();
    eng::Handle<eng::GameObject> btn_home, btn_continue;

private:
    bool wired_ = false;
};
