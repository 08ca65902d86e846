/*
 * Runs the battle's pop-up panels, from wiring their buttons to the hand-over on leaving. OnEnter
 * wires a panel if needed and makes it visible by scale; hiding sets the scale to zero. The result
 * panel picks a view from GameManager's victory flag, the endless flag and the revives already
 * offered, and its Update turns an expired revive offer into a defeat or an endless reward. Kills
 * and start time come from SpawnManager, while level and progress live in SaveDataCom. Pausing and
 * resuming go through GameManager, so a panel that pauses must resume on its ways out.
 */
#include "battle/BattlePanels.h"

#include <algorithm>

#include "battle/LevelString.h"
#include "battle/SpawnManager.h"
#include "battle/UIManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/scene3d/Material.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "foundation/AudioType.h"
#include "foundation/ComAudio.h"
#include "foundation/ComEventCenter.h"
#include "foundation/ComPanelType.h"
#include "foundation/GameManager.h"
#include "foundation/GameTimeScale.h"
#include "foundation/LanguageManager.h"
#include "foundation/LoadSceneManager.h"
#include "foundation/PanelManager.h"
#include "foundation/SaveDataCom.h"
#include "foundation/UIEventListener.h"
#include "panels/PanelKit.h"
#include "services/AnalyticsRecords.h"
#include "services/IronSourceManager.h"
#include "services/LogServerManager.h"

namespace {

bool Endless() {
    GameManager* gm = GameManager::Instance();
    return gm && gm->isWuJin;
}
bool Zh() { return LanguageManager::isChineseVersion; }
void SetText(const eng::Handle<eng::Text>& t, const std::string& s) {
    if (t) t->set_text(s);
}
void Show(const eng::Handle<eng::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}
// Hiding by scale leaves the object active, so a hidden panel can still receive its events.
void Scale(eng::Component* c, float s) { c->transform()->set_localScale({s, s, 1}); }

template <class P>
void WireButton(P* panel, eng::GameObject* button, void (P::*fn)(), bool onClick = false) {
    // A missing button is skipped. By default the handler runs on pointer down; passing true for
    // onClick makes it wait for a full click. The panel is also the listener's owner in the event.
    if (!button) return;
    auto& event = onClick ? UIEventListener::Get(button)->OnClick : UIEventListener::Get(button)->OnMouseDown;
    event.Add(panel, [panel, fn](eng::GameObject*) { (panel->*fn)(); });
}

// The kills of this endless run not yet in the best-kill total go there, once.
void BookEndlessKills() {
    SpawnManager* driver = SpawnManager::instance();
    if (!driver) return;
    SaveDataCom& save = SaveDataCom::Instance();
    // Only the difference is added, so repeated calls do not count a kill twice: with 30 kills and
    // 20 booked, 10 are added and the mark moves to 30. A second call then finds 0 and returns.
    int fresh = driver->nowNum - driver->endlessKillsBooked;
    if (fresh <= 0) return;
    save.EndlessHighKill += fresh;
    driver->endlessKillsBooked = driver->nowNum;
}

int BattleSeconds() {
    SpawnManager* driver = SpawnManager::instance();
    if (!driver) return 0;
    // Real time, so pauses count towards the duration; the cast drops the fraction, making 61.9
    // into 61.
    return static_cast<int>(eng::Time::realtimeSinceStartup() - driver->LastEnterTime);
}

// The analytics of the battle's end: which kind of battle, which level, how it went.
std::string EctypeType() { return Endless() ? "无尽模式" : "闯关模式"; }

void EndPlay(int ectypeId, const std::string& result) {
    fen::gt_end_play r;
    r.ectype_type = EctypeType();
    r.ectype_id = ectypeId;
    r.result = result;
    r.duration = BattleSeconds();
    SpawnManager* driver = SpawnManager::instance();
    r.kill_num = driver ? driver->nowNum : 0;
    panels::AppLog(r);
}

// The campaign's level id of the records: the level just played, or 0 in endless runs.
int PlayedLevel(int offset) { return Endless() ? 0 : SaveDataCom::Instance().NowLevel + offset; }

fen::LogServerManager* Logs() { return panels::Logs(); }

}  // namespace

void BattleGoHome(bool setLevelTime) {
    // Resumed before loading so that the battle's pause does not carry over into the next scene.
    GameManager::MyResumeGame();
    LoadSceneManager::LoadImmediately(LoadSceneManager::ComposeScene);
    if (setLevelTime)
        if (GameManager* gm = GameManager::Instance()) gm->LevelTime = BattleSeconds();
    SaveDataCom::Instance().IsFromLevel = true;
}

// ------------------------------------------------------------------ result panel

void SettleMentPanel::Wire(eng::GameObject* button, void (SettleMentPanel::*fn)()) {
    WireButton(this, button, fn);
}

void SettleMentPanel::Start() {
    // Both OnEnter and the engine call Start. Without this guard the handlers would be registered
    // twice and one tap would act twice.
    if (wired_) return;
    wired_ = true;
    Show(ThreeTimeButton, SaveDataCom::Instance().HaveComputeEnterGame);
    Wire(homeButton.get(), &SettleMentPanel::Home);
    Wire(NextLevel.get(), &SettleMentPanel::Home);
    Wire(GetButton.get(), &SettleMentPanel::Get);
    Wire(movieButton.get(), &SettleMentPanel::Movie);
    Wire(ThreeTimeButton.get(), &SettleMentPanel::ThreeTime);
    Wire(restartButton.get(), &SettleMentPanel::Restart);
    ResetVictoryView();
    // Each stripe scrolls its own copy of the material, the two in opposite directions.
    if (mt) {
        mt1 = std::make_shared<eng::Material>(*mt);
        mt2 = std::make_shared<eng::Material>(*mt);
        if (HuangTiao1)
            if (auto* g = HuangTiao1->GetComponent<eng::Graphic>()) g->material = mt1;
        if (HuangTiao2)
            if (auto* g = HuangTiao2->GetComponent<eng::Graphic>()) g->material = mt2;
    }
    // Movie and ThreeTime only request a video; the revive and the doubling happen when these
    // events arrive.
    events_.Add(ComEventTypeEnum::ReSpawnAdCallBack, this, &SettleMentPanel::OnReSpawn);
    events_.Add(ComEventTypeEnum::BattleDoubleAdCallBack, this, &SettleMentPanel::OnDouble);
}

void SettleMentPanel::OnEnter() {
    Start();  // the first enter comes before the first frame
    Scale(this, 1);
    ShowData();
}

// Clearing counting_ stops Update from expiring an offer that is no longer visible.
void SettleMentPanel::OnExit() {
    Scale(this, 0);
    counting_ = false;
    view_ = View::Hidden;
    ResetVictoryView();
}

void SettleMentPanel::ResetVictoryView() {
    // The running entrance is stopped before the pieces are put back, because a live coroutine or
    // tween would move or show them again. Both entrances rely on this starting state: stripes off
    // to the sides, the other pieces inactive at scale big. With the default of 1.5 they then
    // settle down to 0.8 or 0.7.
    StopCoroutine(pieces_);
    isShow = false;
    if (HuangTiao1) {
        eng::tween::Kill(HuangTiao1->transform());
        eng::Vec3 p = HuangTiao1->transform()->localPosition();
        HuangTiao1->transform()->set_localPosition({-903, p.y, p.z});
    }
    if (HuangTiao2) {
        eng::tween::Kill(HuangTiao2->transform());
        HuangTiao2->transform()->set_localPosition({1138, 567, 0});
    }
    for (auto* piece : {&Bg, &HuangGuan, &WenZi}) {
        if (!*piece) continue;
        eng::tween::Kill((*piece)->transform());
        (*piece)->transform()->set_localScale(big);
        (*piece)->SetActive(false);
    }
}

// The glow, crown and title, each switched on and grown in turn; the waits are game time.
eng::Routine SettleMentPanel::VictoryPieces() {
    const float T = timer;
    // With the default timer of 0.3, the glow appears 0.1 s after the routine starts, the crown at
    // 0.175 s and the title at 0.25 s.
    co_await eng::WaitForSeconds(T / 3);
    isShow = true;
    if (Bg) {
        Bg->SetActive(true);
        eng::tween::Scale(Bg->transform(), 0.8f, T / 2);
    }
    co_await eng::WaitForSeconds(T / 4);
    if (HuangGuan) {
        HuangGuan->SetActive(true);
        eng::tween::Scale(HuangGuan->transform(), 0.8f, T / 2);
    }
    co_await eng::WaitForSeconds(T / 4);
    if (WenZi) {
        WenZi->SetActive(true);
        eng::tween::Scale(WenZi->transform(), 0.7f, T).SetEase(eng::Ease::InOutBack);
    }
}

// The first stripe's arrival, after T / 2, starts the second stripe and the pieces.
void SettleMentPanel::PlayVictoryChained() {
    const float T = timer;
    auto second = [this, T] {
        if (HuangTiao2) eng::tween::MoveLocal(HuangTiao2->transform(), {4.8f, 340, 0}, T / 2).SetUpdate(true);
        pieces_ = StartCoroutine(VictoryPieces(), "VictoryPieces");
    };
    // Without a first stripe there is no completion to wait for, so the second stage starts at
    // once and the rest of the view still appears.
    if (!HuangTiao1) {
        second();
        return;
    }
    eng::tween::MoveLocalX(HuangTiao1->transform(), -205, T / 2).SetUpdate(true).OnComplete(second);
}

// VictoryPieces waits in game time and would stall during a pause, so here each step gets its own
// delay in real time. With T = 0.3 the second stripe starts at 0.15 s, the glow at 0.1 s, the
// crown at 0.25 s and the title at 0.325 s.
void SettleMentPanel::PlayVictoryTimed() {
    const float T = timer;
    isShow = true;
    if (HuangTiao1) eng::tween::MoveLocalX(HuangTiao1->transform(), -205, T / 2).SetUpdate(true);
    if (HuangTiao2)
        eng::tween::MoveLocal(HuangTiao2->transform(), {4.8f, 340, 0}, T / 2).SetDelay(T / 2).SetUpdate(true);
    struct Piece {
        eng::Handle<eng::GameObject>* go;
        float to, duration, delay;
        bool back;
    };
    for (const Piece& p :
         {Piece{&Bg, 0.8f, T / 2, T / 3, false}, Piece{&HuangGuan, 0.8f, T / 2, T / 3 + T / 2, false},
          Piece{&WenZi, 0.7f, T, T / 3 + T / 2 + T / 4, true}}) {
        if (!*p.go) continue;
        // The callback runs long after this loop's array is gone, so it takes its own copy of the
        // handle.
        eng::Handle<eng::GameObject> go = *p.go;
        auto t = eng::tween::Scale(go->transform(), p.to, p.duration).SetDelay(p.delay).SetUpdate(true);
        // ResetVictoryView left the piece inactive; it is switched on only when its delay is over,
        // so it does not sit on screen at its starting size.
        t.OnStart([go] {
            if (go) go->SetActive(true);
        });
        if (p.back) t.SetEase(eng::Ease::InOutBack);
    }
}

void SettleMentPanel::ShowData() {
    GameManager* gm = GameManager::Instance();
    SaveDataCom& save = SaveDataCom::Instance();
    SpawnManager* driver = SpawnManager::instance();
    const int kills = driver ? driver->nowNum : 0;
    const bool victory = gm && gm->IsVictory;
    SetText(TryAgaainnText, victory ? "WIN" : "TRY AGAIN");
    SetText(CurrentScoreText, Endless() ? std::string(Zh() ? "击杀:" : "Kill:") + std::to_string(kills)
                                        : std::string(Zh() ? "关卡" : "Day") + battle::Pad3(save.NowLevel));
    // On a win NowLevel has already moved on, so the level shown is one less: 6 shows level 5. At
    // 1 that would give 0, so a word is shown instead.
    if (save.NowLevel == 1)
        SetText(VectoryLevel, Zh() ? "  完美" : "Perfect");
    else
        SetText(VectoryLevel, Endless() ? std::string(Zh() ? "击杀:" : "Kill:") + std::to_string(kills)
                                        : battle::Pad3(save.NowLevel - 1));
    SetText(MaxScoreText, "");
    if (Endless() && save.HaveComputeEnterGame) BookEndlessKills();

    // Victory comes first. A campaign loss gets a revive offer every time. An endless run gets
    // three, as ShowRevive raises FuHuoCount from 0 to 3, and the fourth loss goes straight to the
    // reward.
    if (victory)
        ShowVictory();
    else if (!Endless() || FuHuoCount < 3)
        ShowRevive();
    else
        ShowEndlessReward(true);
}

void SettleMentPanel::ShowVictory() {
    view_ = View::Victory;
    Show(CommonCon, false);
    Show(Vectory, true);
    // Reset before playing, so the entrance starts from its initial layout even if an earlier one
    // was cut short.
    ResetVictoryView();
    PlayVictoryChained();
    if (ComAudio* audio = ComAudio::instance()) audio->PlaySound(AudioType::Victory);
    const bool tutorial = SaveDataCom::Instance().NowLevel == 1;
    Show(DiamondImage, !tutorial);
    if (DiamondCount) DiamondCount->gameObject()->SetActive(!tutorial);
    // Overrides the visibility Start chose, so the multiplied reward is not offered at level 1.
    if (tutorial) Show(ThreeTimeButton, false);
    if (Endless()) {
        if (GameManager* gm = GameManager::Instance())
            SetText(DiamondCount, "x " + std::to_string(gm->EndlessDiamondReward));
        panels::AdButtonShown("无尽奖励双倍", "多倍奖励");
        EndPlay(0, "success");
    } else {
        panels::AdButtonShown("关卡奖励双倍", "多倍奖励");
        // The win has already advanced NowLevel, so the record steps back by one to name the level
        // that was played.
        EndPlay(PlayedLevel(-1), "success");
    }
}

void SettleMentPanel::ShowRevive() {
    view_ = View::Revive;
    if (Endless()) {
        panels::AdButtonShown("无尽复活免费", "复活");
        ++FuHuoCount;
    } else {
        panels::AdButtonShown("关卡复活免费", "复活");
    }
    Show(CommonCon, true);
    Show(Vectory, false);
    Show(movieButton, true);
    for (auto* h : {&SKIP, &homeButton, &NextLevel, &restartButton}) Show(*h, false);
    if (countDownSlider) countDownSlider->set_value(1);
    // The battle stands still while the offer is open; the countdown in Update therefore uses
    // unscaled time.
    GameManager::MyPauseGame();
    counting_ = true;
    // Cleared for each offer, so a video requested in an earlier one cannot hold this countdown.
    videoAsked_ = false;
    countLeft_ = countDownSeconds;
}

void SettleMentPanel::ShowEndlessReward(bool pause) {
    // ShowData passes true. The expired countdown passes false, because ShowRevive has already
    // paused the game.
    if (pause) GameManager::MyPauseGame();
    view_ = View::EndlessReward;
    if (GameManager* gm = GameManager::Instance())
        SetText(DiamondCount, "x " + std::to_string(gm->EndlessDiamondReward));
    SetText(ThreeTimeText, "Income × 2");
    Show(CommonCon, false);
    Show(Vectory, true);
    ResetVictoryView();
    PlayVictoryTimed();
    const bool tutorial = SaveDataCom::Instance().NowLevel == 1;
    Show(DiamondImage, !tutorial);
    if (tutorial) Show(ThreeTimeButton, false);
    if (ComAudio* audio = ComAudio::instance()) audio->PlaySound(AudioType::Victory);
    panels::AdButtonShown("无尽奖励双倍", "多倍奖励");
}

// Reached from the revive view, whose CommonCon container stays shown; only the buttons inside the
// offer are exchanged for home and restart.
void SettleMentPanel::ShowDefeat() {
    view_ = View::Defeat;
    Show(SKIP, false);
    Show(homeButton, true);
    Show(movieButton, false);
    Show(restartButton, true);
    GameManager* gm = GameManager::Instance();
    // Losing a boss level moves the next one back by five, for example from 10 to 15.
    if (gm && gm->isBossLevel) SaveDataCom::Instance().BossLevel += 5;
    // A loss leaves NowLevel where it was, so no offset is needed, unlike in ShowVictory.
    EndPlay(PlayedLevel(0), "fail");
}

void SettleMentPanel::Update() {
    // The stripes scroll, each its own way.
    if (isShow) {
        // With the default speed each call shifts the offset by -0.006. This comes before the
        // countdown check, so the stripes scroll in views without a countdown too.
        m_offset += m_speed * -0.02f;
        if (mt1) mt1->set_mainTextureOffset({m_offset, 0});
        if (mt2) mt2->set_mainTextureOffset({-m_offset, 0});
    }
    if (!counting_) return;
    // The countdown holds while the revive video asked from here is on screen.
    if (videoAsked_ && GameTimeScale::IsPausedBy(fen::IronSourceManager::kPauseReason)) return;
    countLeft_ -= eng::Time::unscaledDeltaTime();
    // The slider shows the share left: 2.25 s of 4.5 s gives 0.5. The clamp keeps the last step
    // from going below zero.
    if (countDownSlider) countDownSlider->set_value(std::max(0.0f, countLeft_ / countDownSeconds));
    if (countLeft_ > 0) return;
    // Cleared first, so the expiry is handled and recorded once.
    counting_ = false;
    // An endless run has no defeat view: letting the offer lapse ends it with a success record and
    // the reward. A campaign level becomes a defeat.
    if (Endless()) {
        EndPlay(0, "success");
        ShowEndlessReward(false);
        return;
    }
    ShowDefeat();
}

void SettleMentPanel::Home() { BattleGoHome(true); }

void SettleMentPanel::Get() {
    // NowLevel 2 here means level 1 was just won, which completes the battle tutorial.
    if (SaveDataCom::Instance().NowLevel == 2) {
        fen::gt_guide r;
        r.guide_id = 3;
        r.guide_name = std::string("战斗教程完成，切换到合成界面");
        panels::AppLog(r);
    }
    Home();
    fen::LogServerManager* logs = Logs();
    // Endless runs return here, so the CheckInteratitial call below is reached for campaign levels
    // only.
    if (Endless()) {
        if (logs) logs->LogGetEndlessBattle();
        return;
    }
    if (logs) logs->LogGetBattle();
    if (GameManager* gm = GameManager::Instance()) gm->CheckInteratitial();
}

void SettleMentPanel::Movie() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    // Lets Update hold the countdown while the video's pause reason is active. If the video closes
    // without the revive event, the countdown carries on from where it stood.
    videoAsked_ = true;
    gm->WhitchAd = 8;
    gm->ShowAdVideo(8);
}

void SettleMentPanel::ThreeTime() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    gm->WhitchAd = 9;
    gm->ShowAdVideo(9);
}

void SettleMentPanel::Restart() {
    // The reloaded battle must not start under the pause set by ShowRevive.
    GameManager::MyResumeGame();
    LoadSceneManager::LoadImmediately(LoadSceneManager::GameScene());
}

// The scene is not reloaded: the same battle goes on with health set to 100 and its kill count
// kept. Clearing the countdown keeps the accepted offer from expiring into a defeat.
void SettleMentPanel::OnReSpawn() {
    fen::gt_revive r;
    r.ectype_type = EctypeType();
    r.ectype_id = PlayedLevel(0);
    r.method = std::string("观看激励视频");
    panels::AppLog(r);
    GameManager::MyResumeGame();
    if (GameManager* gm = GameManager::Instance()) gm->set_PlayerHp(100);
    counting_ = false;
    OnExit();  // hidden, while it stays on the panel stack
}

void SettleMentPanel::OnDouble() {
    GameManager* gm = GameManager::Instance();
    if (gm) {
        // Set before Home, so the flag is in place when the merge screen settles the reward.
        gm->ClickDouble = true;
        gm->CheckInteratitialAD();
    }
    Home();
}

// ------------------------------------------------------------------ pause

void HomeContinuePanel::Start() {
    // The derived panels call Start from each OnEnter, so the buttons are wired on the first call
    // only.
    if (wired_) return;
    wired_ = true;
    WireButton<HomeContinuePanel>(this, homeButton.get(), &HomeContinuePanel::Home);
    WireButton<HomeContinuePanel>(this, continueButton.get(), &HomeContinuePanel::Continue);
}

void HomeContinuePanel::OnExit() { Scale(this, 0); }

void PausePanel::OnEnter() {
    Start();
    Scale(this, 1);
    if (fen::LogServerManager* logs = Logs()) Endless() ? logs->LogEndlessPause() : logs->LogPause();
    GameManager::MyPauseGame();
    SetText(CurrentLevel,
            Endless() ? std::string(Zh() ? "无尽模式" : "Endless Mode")
                      : std::string(Zh() ? "关卡" : "Day") + battle::Pad3(SaveDataCom::Instance().NowLevel));
}

void PausePanel::Home() {
    fen::LogServerManager* logs = Logs();
    if (Endless()) {
        if (logs) logs->LogEndlessBackToMain();
        // Booked before leaving, because the count is read from the battle's SpawnManager. The
        // result panel, which otherwise books these kills, is not passed on this route.
        BookEndlessKills();
    } else if (logs) {
        logs->LogBackToMain();
    }
    // False leaves LevelTime untouched: quitting from the pause does not report a battle time.
    BattleGoHome(false);
}

void PausePanel::Continue() {
    if (fen::LogServerManager* logs = Logs()) Endless() ? logs->LogEndlessResume() : logs->LogResume();
    GameManager::MyResumeGame();
    MonoSingleton<PanelManager>::Instance()->PopPanel();
}

// ------------------------------------------------------------------ endless stage break

void EndlessPanel::OnEnter() {
    Start();
    Scale(this, 1);
}

void EndlessPanel::Home() {
    PanelManager* panels = MonoSingleton<PanelManager>::Instance();
    panels->PopPanel();
    // Set before the push, because the result panel reads it on entering: stopping at a stage
    // break ends the run as a victory, not with a revive offer.
    if (GameManager* gm = GameManager::Instance()) gm->IsVictory = true;
    panels->PushPanel(ComPanelType::SettleMentPanel);
}

void EndlessPanel::Continue() {
    if (fen::LogServerManager* logs = Logs()) logs->LogEndlessResume();
    // Raised before StartWuJin, so the driver starts with the new stage number already stored, for
    // example 3 after stage 2.
    SaveDataCom::Instance().EndlessStage += 1;
    if (SpawnManager* driver = SpawnManager::instance()) driver->StartWuJin();
    MonoSingleton<PanelManager>::Instance()->PopPanel();
}

// ------------------------------------------------------------------ minimum-level warning

void MinLevelPanel::Start() {
    if (wired_) return;
    wired_ = true;
    // True selects the full click, unlike the other panels, which act on pointer down.
    WireButton(this, btn_home.get(), &MinLevelPanel::Home, true);
    WireButton(this, btn_continue.get(), &MinLevelPanel::Continue, true);
}

void MinLevelPanel::OnEnter() {
    Start();
    Scale(this, 1);
    GameManager::MyPauseGame();
}

void MinLevelPanel::OnExit() { Scale(this, 0); }

// Leaves without BattleGoHome, so neither LevelTime nor IsFromLevel is set, and adds one to
// TiLiCount.
void MinLevelPanel::Home() {
    GameManager::MyResumeGame();
    LoadSceneManager::LoadImmediately(LoadSceneManager::ComposeScene);
    SaveDataCom::Instance().TiLiCount += 1;
}

void MinLevelPanel::Continue() {
    GameManager::MyResumeGame();
    MonoSingleton<PanelManager>::Instance()->PopPanel();
    // The lesson the HUD held back while the warning was open.
    const int level = SaveDataCom::Instance().NowLevel;
    UIManager* ui = UIManager::GetInstance();
    if (!ui) return;
    // Only levels 10 and 20 have a lesson waiting here; it starts after the game is resumed and
    // the warning is popped.
    if (level == 10) ui->jiligunTeach();
    if (level == 20) ui->ShieldTeach();
}
