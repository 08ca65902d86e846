#pragma once
// The battle's pop-up panels: the result (victory, revive offer, defeat, endless
// reward), the pause, the endless stage break and the minimum-level warning. Every way
// home from a battle passes through them and leaves the hand-over values the merge
// screen settles (IsVictory, ClickDouble, LevelTime, IsFromLevel).
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "foundation/EventRegistrations.h"
#include "foundation/PanelBase.h"

namespace eng {
class Text;
class Slider;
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

private:
    void ShowData();
    void ShowVictory();
    void ShowRevive();
    void ShowEndlessReward(bool pause);
    void AddEndlessKills();
    void Wire(eng::GameObject* button, void (SettleMentPanel::*fn)());
    bool wired_ = false;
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
