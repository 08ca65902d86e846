#include "battle/BattlePanels.h"

#include <algorithm>

#include "battle/LevelString.h"
#include "battle/SpawnManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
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
#include "services/IronSourceManager.h"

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
void Scale(eng::Component* c, float s) { c->transform()->set_localScale({s, s, 1}); }

template <class P>
void WireButton(P* panel, eng::GameObject* button, void (P::*fn)(), bool onClick = false) {
    if (!button) return;
    auto& event = onClick ? UIEventListener::Get(button)->OnClick : UIEventListener::Get(button)->OnMouseDown;
    event.Add(panel, [panel, fn](eng::GameObject*) { (panel->*fn)(); });
}

// The kills of this endless run not yet in the best-kill total go there, once.
void BookEndlessKills() {
    SpawnManager* driver = SpawnManager::instance();
    if (!driver) return;
    SaveDataCom& save = SaveDataCom::Instance();
    int fresh = driver->nowNum - driver->endlessKillsBooked;
    if (fresh <= 0) return;
    save.EndlessHighKill += fresh;
    driver->endlessKillsBooked = driver->nowNum;
}

int BattleSeconds() {
    SpawnManager* driver = SpawnManager::instance();
    if (!driver) return 0;
    return static_cast<int>(eng::Time::realtimeSinceStartup() - driver->LastEnterTime);
}

}  // namespace

void BattleGoHome(bool setLevelTime) {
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
    if (wired_) return;
    wired_ = true;
    Show(ThreeTimeButton, SaveDataCom::Instance().HaveComputeEnterGame);
    Wire(homeButton.get(), &SettleMentPanel::Home);
    Wire(NextLevel.get(), &SettleMentPanel::Home);
    Wire(GetButton.get(), &SettleMentPanel::Get);
    Wire(movieButton.get(), &SettleMentPanel::Movie);
    Wire(ThreeTimeButton.get(), &SettleMentPanel::ThreeTime);
    Wire(restartButton.get(), &SettleMentPanel::Restart);
    events_.Add(ComEventTypeEnum::ReSpawnAdCallBack, this, &SettleMentPanel::OnReSpawn);
    events_.Add(ComEventTypeEnum::BattleDoubleAdCallBack, this, &SettleMentPanel::OnDouble);
}

void SettleMentPanel::OnEnter() {
    Start();  // the first enter comes before the first frame
    Scale(this, 1);
    ShowData();
}

void SettleMentPanel::OnExit() {
    Scale(this, 0);
    counting_ = false;
    view_ = View::Hidden;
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
    if (save.NowLevel == 1)
        SetText(VectoryLevel, Zh() ? "  完美" : "Perfect");
    else
        SetText(VectoryLevel, Endless() ? std::string(Zh() ? "击杀:" : "Kill:") + std::to_string(kills)
                                        : battle::Pad3(save.NowLevel - 1));
    SetText(MaxScoreText, "");
    if (Endless() && save.HaveComputeEnterGame) BookEndlessKills();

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
    const bool tutorial = SaveDataCom::Instance().NowLevel == 1;
    Show(DiamondImage, !tutorial);
    if (DiamondCount) DiamondCount->gameObject()->SetActive(!tutorial);
    if (tutorial) Show(ThreeTimeButton, false);
    if (Endless())
        if (GameManager* gm = GameManager::Instance())
            SetText(DiamondCount, "x " + std::to_string(gm->EndlessDiamondReward));
    if (ComAudio* audio = ComAudio::instance()) audio->PlaySound(AudioType::Victory);
}

void SettleMentPanel::ShowRevive() {
    view_ = View::Revive;
    if (Endless()) ++FuHuoCount;
    Show(CommonCon, true);
    Show(Vectory, false);
    Show(movieButton, true);
    for (auto* h : {&SKIP, &homeButton, &NextLevel, &restartButton}) Show(*h, false);
    if (countDownSlider) countDownSlider->set_value(1);
    GameManager::MyPauseGame();
    counting_ = true;
    videoAsked_ = false;
    countLeft_ = countDownSeconds;
}

void SettleMentPanel::ShowEndlessReward(bool pause) {
    if (pause) GameManager::MyPauseGame();
    view_ = View::EndlessReward;
    if (GameManager* gm = GameManager::Instance())
        SetText(DiamondCount, "x " + std::to_string(gm->EndlessDiamondReward));
    SetText(ThreeTimeText, "Income × 2");
    Show(CommonCon, false);
    Show(Vectory, true);
    const bool tutorial = SaveDataCom::Instance().NowLevel == 1;
    Show(DiamondImage, !tutorial);
    if (tutorial) Show(ThreeTimeButton, false);
    if (ComAudio* audio = ComAudio::instance()) audio->PlaySound(AudioType::Victory);
}

void SettleMentPanel::Update() {
    if (!counting_) return;
    // The countdown holds while the revive video asked from here is on screen.
    if (videoAsked_ && GameTimeScale::IsPausedBy(fen::IronSourceManager::kPauseReason)) return;
    countLeft_ -= eng::Time::unscaledDeltaTime();
    if (countDownSlider) countDownSlider->set_value(std::max(0.0f, countLeft_ / countDownSeconds));
    if (countLeft_ > 0) return;
    counting_ = false;
    if (Endless()) {
        ShowEndlessReward(false);
        return;
    }
    view_ = View::Defeat;
    Show(SKIP, false);
    Show(homeButton, true);
    Show(movieButton, false);
    Show(restartButton, true);
    GameManager* gm = GameManager::Instance();
    if (gm && gm->isBossLevel) SaveDataCom::Instance().BossLevel += 5;
}

void SettleMentPanel::Home() { BattleGoHome(true); }

void SettleMentPanel::Get() {
    Home();
    if (!Endless())
        if (GameManager* gm = GameManager::Instance()) gm->CheckInteratitial();
}

void SettleMentPanel::Movie() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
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
    GameManager::MyResumeGame();
    LoadSceneManager::LoadImmediately(LoadSceneManager::GameScene());
}

void SettleMentPanel::OnReSpawn() {
    GameManager::MyResumeGame();
    if (GameManager* gm = GameManager::Instance()) gm->set_PlayerHp(100);
    counting_ = false;
    OnExit();  // hidden, while it stays on the panel stack
}

void SettleMentPanel::OnDouble() {
    GameManager* gm = GameManager::Instance();
    if (gm) {
        gm->ClickDouble = true;
        gm->CheckInteratitialAD();
    }
    Home();
}

// ------------------------------------------------------------------ pause

void HomeContinuePanel::Start() {
    if (wired_) return;
    wired_ = true;
    WireButton<HomeContinuePanel>(this, homeButton.get(), &HomeContinuePanel::Home);
    WireButton<HomeContinuePanel>(this, continueButton.get(), &HomeContinuePanel::Continue);
}

void HomeContinuePanel::OnExit() { Scale(this, 0); }

void PausePanel::OnEnter() {
    Start();
    Scale(this, 1);
    GameManager::MyPauseGame();
    SetText(CurrentLevel,
            Endless() ? std::string(Zh() ? "无尽模式" : "Endless Mode")
                      : std::string(Zh() ? "关卡" : "Day") + battle::Pad3(SaveDataCom::Instance().NowLevel));
}

void PausePanel::Home() {
    if (Endless()) BookEndlessKills();
    BattleGoHome(false);
}

void PausePanel::Continue() {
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
    if (GameManager* gm = GameManager::Instance()) gm->IsVictory = true;
    panels->PushPanel(ComPanelType::SettleMentPanel);
}

void EndlessPanel::Continue() {
    SaveDataCom::Instance().EndlessStage += 1;
    if (SpawnManager* driver = SpawnManager::instance()) driver->StartWuJin();
    MonoSingleton<PanelManager>::Instance()->PopPanel();
}

// ------------------------------------------------------------------ minimum-level warning

void MinLevelPanel::Start() {
    if (wired_) return;
    wired_ = true;
    WireButton(this, btn_home.get(), &MinLevelPanel::Home, true);
    WireButton(this, btn_continue.get(), &MinLevelPanel::Continue, true);
}

void MinLevelPanel::OnEnter() {
    Start();
    Scale(this, 1);
    GameManager::MyPauseGame();
}

void MinLevelPanel::OnExit() { Scale(this, 0); }

void MinLevelPanel::Home() {
    GameManager::MyResumeGame();
    LoadSceneManager::LoadImmediately(LoadSceneManager::ComposeScene);
    SaveDataCom::Instance().TiLiCount += 1;
}

void MinLevelPanel::Continue() {
    GameManager::MyResumeGame();
    MonoSingleton<PanelManager>::Instance()->PopPanel();
}
