// The merge HUD's battle side: its first frame (which settles a finished battle), the
// three start buttons and the dragon reward.
#include <algorithm>

#include "engine/core/Backend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "foundation/ComAudio.h"
#include "foundation/ComEventCenter.h"
#include "foundation/GameManager.h"
#include "foundation/GetAssetData.h"
#include "foundation/LanguageManager.h"
#include "foundation/LoadSceneManager.h"
#include "foundation/PanelManager.h"
#include "foundation/SaveDataCom.h"
#include "foundation/SaveManagerCom.h"
#include "merge/ComposeGameController.h"
#include "merge/ComposeRules.h"
#include "merge/ComposeUIManager.h"
#include "services/AnalyticsRecords.h"
#include "services/AppLogManager.h"
#include "services/IronSourceManager.h"
#include "services/LogServerManager.h"

using eng::GameObject;

namespace {

// The endless and zombie-book scenes, drawn at random.
const char* const kEndlessScenes[] = {"brinkfold", "newScene", "Demo_Main 1", "Demo_Main 2", "Demo_Main 3"};
const char* const kBookScenes[] = {"westren", "westren 1", "westren 2"};

// Gives null while the log service is not up, so callers test the result and the HUD carries on
// without logging.
fen::LogServerManager* Logs() {
    return fen::LogServerManager::HasInstance() ? &fen::LogServerManager::Instance() : nullptr;
}

template <class R>
void AppLog(const R& record) {
    if (fen::AppLogManager::HasInstance()) fen::AppLogManager::Instance().CallAppLog(record);
}

// coin_left is read from the save at the moment of the call, so the callers here grant first and
// record second. A grant that the controller credits later is therefore not yet in coin_left.
void DiamondRecord(const std::string& method, int amount) {
    fen::gt_get_coins r;
    r.coin_type = std::string("宝石");
    r.method = method;
    r.coin_num = amount;
    r.coin_left = SaveDataCom::Instance().DiamondNum;
    AppLog(r);
}

// The id is the level number for a level battle and 0 for the endless and book modes, which have
// no level.
void StartPlayRecord(const std::string& type, int id) {
    fen::gt_start_play r;
    r.ectype_type = type;
    r.ectype_id = id;
    AppLog(r);
}

// A set hook replaces the ad service entirely. With neither present the request ends as a log
// line, so settlement never waits on an ad.
void ShowInterstitial() {
    if (ComposeUIManager::ShowInterstitialHook())
        ComposeUIManager::ShowInterstitialHook()();
    else if (fen::IronSourceManager* ads = fen::IronSourceManager::Instance())
        ads->ShowInterstitial();
    else
        eng::Log::Info("interstitial requested; no ad network is running");
}

// Grants go through the controller (which credits them itself when its reward panel
// cannot open); without a controller they are credited here.
void AddDiamond(int amount) {
    // On this path the balance may still be unchanged when the call returns, which is why
    // CreditDragonReward compares against a target instead of assuming the diamonds are there.
    if (ComposeGameController* c = ComposeGameController::Instance()) {
        c->AddDiamond(amount);
        return;
    }
    // Without a controller the save is raised at once, and the broadcast tells the diamond
    // displays to redraw.
    SaveDataCom::Instance().DiamondNum += amount;
    ComEventCenter::Broadcast(ComEventTypeEnum::FreshDiamond);
}

}  // namespace

// The order matters: settlement and battle pay change the save before the counters are drawn from
// it, and the controller's pools are taken over before the quick-buy item is chosen. The game
// manager and the controller may both be missing; steps that need them are then passed over.
void ComposeUIManager::FirstFrame() {
    SaveDataCom& save = SaveDataCom::Instance();
    GameManager* gm = GameManager::Instance();
    ComposeGameController* controller = ComposeGameController::Instance();

    // 1
    eng::Time::set_timeScale(1);
    // ClickStartGame raises this flag for levels such as 11 or 21. It is dropped here so that it
    // does not carry over into the next battle.
    if (gm) gm->isComposeGun = false;
    // 2
    if (HighKill) HighKill->set_text(std::to_string(save.EndlessHighKill));
    // Taken before Settle, so it holds the balance from before this battle's diamonds are added.
    LastDiamondCount = save.DiamondNum;
    // 3
    if (gm && gm->isInteratitial) {
        // The flag asks for one ad. Clearing it after the request keeps the next opening of the
        // merge scene from repeating it.
        ShowInterstitial();
        gm->isInteratitial = false;
    }
    // 4
    if (save.XinShouLevel == 1 && controller) {
        controller->NowStep += 1;
        eng::Log::Info("ComposeGameController.Instance.NowStep" + std::to_string(controller->NowStep));
    }
    // 5
    if (text_NowGameLevel) text_NowGameLevel->gameObject()->SetActive(save.NowLevel >= 1);
    // 6
    SetTiLiDisplay(save.HaveComputeEnterGame);
    // 7, 8
    Settle();
    // Must run before the coin text is written below, or the HUD would open with the amount from
    // before the battle.
    PayBattleTime();
    // 9
    UnlockRotate();
    // 10
    if (controller) {
        // The pools are shared with the controller, not copied. Without a controller they keep
        // their earlier value, and a null cardPool simply leaves card1List empty.
        cardPool = controller->BuffCardPool;
        bowsPool = controller->bowsPool;
        quickPool = controller->QuickBuyPool;
    }
    card1List.clear();
    if (cardPool)
        for (const auto& card : cardPool->allCards)
            if (card.card1 == 1) card1List.push_back(card);
    // 11
    WireButtons();
    RegisterEvents();
    // 12
    if (btn_Buy)
        if (auto* img = btn_Buy->GetComponent<eng::Image>()) Blue_sprite = img->sprite;
    // Runs after Blue_sprite has been taken from the button, so the sprite kept is the one the
    // scene gave it.
    GetItem();
    // The two local positions are read once here, while the button still stands where the scene
    // placed it.
    if (btn_Airdrop) AirdropInitPos = btn_Airdrop->transform()->localPosition();
    if (LastPosObj) AirdropLastPos = LastPosObj->transform()->localPosition();
    if (text_Gold) text_Gold->set_text(std::to_string(static_cast<long long>(save.CoinsNum)));
    if (text_Level) text_Level->set_text(std::to_string(save.PlayerLevel));
    if (LevelSlider && controller && controller->NowMaxExp > 0)
        LevelSlider->set_value(static_cast<float>(save.PlayerExp) /
                               static_cast<float>(controller->NowMaxExp));
    else if (LevelSlider)
        LevelSlider->set_value(0);  // no level row: an empty bar rather than a division by 0
    // 13
    // Before the first battle there is no day to show ("Day -1"): the banner stays
    // hidden as the visibility step above left it.
    std::string day = std::to_string(save.NowLevel - 1);
    // The day is one behind NowLevel: 5 shows day 4 and 1 shows day 0, while 0 would give day -1
    // and hides the banner.
    const bool haveDay = save.NowLevel >= 1;
    if (LanguageManager::isChineseVersion) {
        if (text_NowGameLevel) text_NowGameLevel->gameObject()->SetActive(false);
        if (text_NowGameLevelForZh) {
            text_NowGameLevelForZh->set_text("<color=#35FF00>「第</color><color=#FFFFFF>" + day +
                                             "</color><color=#35FF00>关」</color> ");
            text_NowGameLevelForZh->gameObject()->SetActive(haveDay);
        }
        if (StartImage) StartImage->SetActive(haveDay);  // the banner's star goes with it
    } else {
        if (text_NowGameLevel) {
            text_NowGameLevel->gameObject()->SetActive(haveDay);
            text_NowGameLevel->set_text("Day " + day);
        }
        if (StartImage) StartImage->SetActive(false);
    }
    // 14
    FreshRevenue();
    FreshCoins();
    FreshDiamond();
    FreshIncome();
    FreshSpeedy();
    FreshBuyItem();
    // 15
    StaminaRecount();
    // 16
    if (!save.HaveComputeEnterGame) {
        if (auto* l = Logs()) l->LogBeginXinShouCompose();
        if (PanelManager* pm = PanelManager::Instance()) pm->PushPanel(ComPanelType::TutorialPanel, true);
    }
    // 17
    if (controller) {
        // The first super reward of a run is armed when the merge screen first opens with
        // the tutorial behind it; later ones come from the super-reward panel.
        if (gm && save.HaveComputeEnterGame && !firstSuperRewardArmed()) {
            // Set before the call and kept in a static, so reloading the merge scene during the
            // same run does not arm the reward again.
            firstSuperRewardArmed() = true;
            gm->SetSuperReward();
        }
        // Follows the arming above, so a reward armed on this frame is already set when the
        // controller looks for it.
        controller->SuperReward();
        controller->Add5Guns();
        controller->Add4Guns();
        controller->AddFreeGuns();
    }
    // 18
    StartCoroutine(SetSpeedButtonShow(), "SetSpeedButtonShow");
    // 19
    CheckEndlessMode();
    CheckCunQianGuan();
    // 20
    int maxHp = gm ? gm->MaxDragonHP : 0;
    if (image_DragonHP)
        image_DragonHP->set_fillAmount(
            maxHp > 0 ? static_cast<float>(save.DragonHP) / static_cast<float>(maxHp) : 0);
    if (btn_Dragon) {
        // At level 12 the button stays hidden unless the dragon has already appeared; from level
        // 30 it shows regardless. Once the reward is saved as received it is hidden at every
        // level.
        bool hidden = (save.NowLevel < 30 && !save.HaveDragonAppear) || save.HaveGetDragonReward;
        btn_Dragon->SetActive(!hidden);
        if (!hidden)
            if (GameObject* icon = btn_Dragon->Find("Icon"))
                if (auto* img = icon->GetComponent<eng::Image>()) {
                    // The saved id is forced into 0 to 4, and the size test then covers an icon
                    // list shorter than five; in that case the button keeps its current sprite.
                    int id = std::clamp(save.DragonID, 0, 4);
                    if (id < static_cast<int>(DragonIcon.size()))
                        img->sprite = DragonIcon[static_cast<size_t>(id)];
                }
    }
    // 21: the flag is saved only once the 500 diamonds are credited (at the end of the
    // animation, or earlier at focus loss, quit or scene end), so no close loses them.
    if (save.DragonHP <= 0 && !save.HaveGetDragonReward) GetDragonReward();
    // 22
    SetDailyAd();
    // 23
    if (!save.BookZombieKillCount) save.BookZombieKillCount = TextIntMap{};
    // 24
    events_.Add(ComEventTypeEnum::IAP_Reward_Lava_Hound, this, &ComposeUIManager::CheckSpPetButton);
    // The event only reports later purchases, so the button's present state has to be set once by
    // hand.
    CheckSpPetButton();
}

bool& ComposeUIManager::firstSuperRewardArmed() {
    static bool armed = false;
    static bool hooked = false;
    // The reset callback is registered on the first call only, however often the flag is read.
    // Without it the flag would outlive an engine restart within the same process.
    if (!hooked) {
        hooked = true;
        eng::Engine::OnReset([] { armed = false; });
    }
    return armed;
}

// Pays the diamonds of the battle just left. A book battle pays nothing and leaves at once;
// endless is tested before victory, so an endless run is never paid as a level.
void ComposeUIManager::Settle() {
    GameManager* gm = GameManager::Instance();
    if (!gm || gm->isBook) return;
    SaveDataCom& save = SaveDataCom::Instance();
    if (gm->isWuJin) {
        ShowInterstitial();
        int r = gm->EndlessDiamondReward;
        // A reward of 8 pays 8, or 16 when the player chose to double it.
        int amount = gm->ClickDouble ? 2 * r : r;
        AddDiamond(amount);
        DiamondRecord(gm->ClickDouble ? "无尽双倍奖励" : "无尽单倍奖励", amount);
        // Emptied after payment, so settling again without a new endless run adds 0.
        gm->EndlessDiamondReward = 0;
    } else if (save.NowLevel >= 2 && gm->IsVictory) {
        // A won level pays 1 diamond, or 3 with the bonus, whatever the level. With NowLevel below
        // 2 nothing is paid.
        int amount = gm->ClickDouble ? 3 : 1;
        AddDiamond(amount);
        DiamondRecord(gm->ClickDouble ? "关卡三倍奖励" : "关卡单倍奖励", amount);
    } else {
        // Nothing was earned, but the diamond display is still brought up to date.
        FreshDiamond();
    }
}

void ComposeUIManager::PayBattleTime() {
    SaveDataCom& save = SaveDataCom::Instance();
    if (!save.IsFromLevel) return;
    // Cleared before paying, so the same battle is not paid twice when the scene opens again.
    save.IsFromLevel = false;
    // The battle length runs from StartLevelTime, stamped by ClickStartGame and ClickEndlessMode,
    // to the present wall clock, and compose::TimeInLevel turns that span into the seconds to pay.
    TimeInLevel = static_cast<float>(compose::TimeInLevel(eng::WallClock::Now() - save.StartLevelTime));
    // The merge income continues during the battle: 20 coins a second over 90 paid seconds adds
    // 1800.
    save.CoinsNum += save.IncomeForSecond * TimeInLevel;
}

// ---------------------------------------------------------------- start buttons

void ComposeUIManager::StartTween(const std::string& text, const std::string& mode) {
    // The battle normally starts from the image's tween callback. Without the image there is no
    // callback, so it starts directly.
    if (!TiLiTweenImage) {
        GoGameScene(mode);
        return;
    }
    TiLiTweenImage->SetActive(true);
    // The callback holds a handle instead of this, because the HUD can be destroyed while the
    // tween is running.
    eng::Handle<ComposeUIManager> self(this);
    eng::Transform* img = TiLiTweenImage->transform();
    // The image drops 130 units in 0.3 seconds, for example from y 200 to 70, and only then is the
    // scene loaded. The mode is captured by value because the caller's string is gone by that
    // time.
    eng::tween::MoveLocalY(img, img->localPosition().y - 130, 0.3f).OnComplete([self, mode] {
        if (self) self->GoGameScene(mode);
    });
    if (TiLiTweenText) {
        TiLiTweenText->gameObject()->SetActive(true);
        TiLiTweenText->set_text(text);
        eng::Handle<eng::Text> t = TiLiTweenText;
        eng::Transform* tt = TiLiTweenText->transform();
        eng::tween::MoveLocalY(tt, tt->localPosition().y - 130, 0.3f).OnComplete([t] {
            if (t) t->gameObject()->SetActive(false);
        });
    }
}

void ComposeUIManager::ClickStartGame() {
    // isClickFire is raised only once a start is certain, so the refusals below leave the button
    // usable.
    if (isClickFire) return;
    if (ComAudio* a = ComAudio::instance()) a->PlaySound(AudioType::StartLevel);
    SaveDataCom& save = SaveDataCom::Instance();
    // Before the tutorial battle has been played, the button leads to the tutorial scene and needs
    // no level table.
    if (!save.HaveComputeEnterGame) {
        LoadSceneManager::LoadImmediately(LoadSceneManager::TutorialScene);
        if (auto* l = Logs()) l->LogBeginXinShou();
        return;
    }
    // The level table, through the scene's holder of the shooter tables.
    GetAssetData* data = GetAssetData::Instance();
    std::shared_ptr<const GameLevelPool> levels = data ? data->gameLevelPool : nullptr;
    if (!levels) {
        eng::Log::Error(data ? "start: GetAssetData holds no level table; no battle started"
                             : "start: this scene has no GetAssetData; no battle started");
        return;
    }
    int rows = static_cast<int>(levels->gameLevelDatas.size());
    // The last row is still playable: with 40 rows level 40 starts, while level 41 only shows the
    // coming-soon tip.
    if (save.NowLevel > rows) {
        ComEventCenter::Broadcast(ComEventTypeEnum::ShowTips, LoadSceneManager::GetComingSoon());
        return;
    }
    // True for levels 11, 21, 31 and so on. Level 1 also divides evenly and is excluded by name.
    if ((save.NowLevel - 1) % 10 == 0 && save.NowLevel != 1) {
        if (GameManager* gm = GameManager::Instance()) gm->isComposeGun = true;
        eng::Log::Error("composegun");
    }
    // PayBattleTime measures from this moment, so it is stamped only after every refusal has been
    // passed.
    save.StartLevelTime = eng::WallClock::Now();
    isClickFire = true;
    // The text is only what the animation shows; no stamina is deducted here. GoGameScene treats
    // this mode as the ordinary level battle.
    StartTween("-1", "putong");
}

// Makes no check of its own for the endless lock; CheckEndlessMode enforces that by hiding the
// start button.
void ComposeUIManager::ClickEndlessMode() {
    if (isClickFire) return;
    SaveDataCom::Instance().StartLevelTime = eng::WallClock::Now();
    isClickFire = true;
    StartTween("-5", "wujin");
}

// Starts without the stamina animation and without stamping StartLevelTime.
void ComposeUIManager::ClickBookMode() {
    if (!SaveDataCom::Instance().HaveComputeEnterGame || isClickFire) return;
    isClickFire = true;
    GoGameScene("tujian");
}

// Both mode flags are written in each branch, since Settle reads them on return and a leftover
// from the previous battle would pick the wrong reward. A mode other than the two named ones
// starts a level battle.
void ComposeUIManager::GoGameScene(const std::string& mode) {
    if (TiLiTweenImage) TiLiTweenImage->SetActive(false);
    GameManager* gm = GameManager::Instance();
    if (mode == "wujin") {
        if (gm) {
            gm->isWuJin = true;
            gm->isBook = false;
        }
        // The bound 5 is the length of kEndlessScenes, and the two have to change together.
        LoadSceneManager::LoadImmediately(kEndlessScenes[eng::Random::Range(0, 5)]);
        StartPlayRecord("无尽模式", 0);
    } else if (mode == "tujian") {
        if (gm) {
            gm->isBook = true;
            gm->isWuJin = false;
        }
        LoadSceneManager::LoadImmediately(kBookScenes[eng::Random::Range(0, 3)]);
        StartPlayRecord("图鉴模式", 0);
    } else {
        if (gm) {
            gm->isBook = false;
            gm->isWuJin = false;
        }
        LoadSceneManager::LoadImmediately(LoadSceneManager::GameScene());
        if (auto* l = Logs()) l->LogStartBattle();
        StartPlayRecord("闯关模式", SaveDataCom::Instance().NowLevel);
    }
}

// ---------------------------------------------------------------- dragon reward

void ComposeUIManager::GetDragonReward() {
    if (!btn_Dragon) {
        // Must be set first, because CreditDragonReward does nothing unless a reward is pending.
        dragonPending_ = true;
        CreditDragonReward();
        return;
    }
    // Raised before the animation starts, so an early close can still credit the reward.
    dragonPending_ = true;
    if (auto* l = Logs()) l->LogGetDragonReward();
    if (auto* canvas = btn_Dragon->GetComponent<eng::Canvas>()) {
        canvas->overrideSorting = true;
        canvas->sortingOrder = 3;
    }
    // The children are addressed by position, so reordering them under the button changes what is
    // hidden and shown here.
    if (GameObject* c = btn_Dragon->child(2)) c->SetActive(false);
    if (GameObject* c = btn_Dragon->child(3)) c->SetActive(true);
    if (GameObject* c = btn_Dragon->child(4)) c->SetActive(true);
    eng::Engine* e = eng::Engine::TryGet();
    // With a screen height of 1920 this is -960, and the button travels to y -860, 100 units above
    // that.
    int h = e ? -(e->backend().screenHeight() / 2) : 0;
    eng::Transform* t = btn_Dragon->transform();
    eng::tween::MoveLocal(t, eng::Vec3(0, static_cast<float>(h + 100), 0), 1.0f).SetEase(eng::Ease::OutQuart);
    eng::Handle<ComposeUIManager> self(this);
    eng::tween::Scale(t, 1.5f, 1.0f).SetEase(eng::Ease::OutQuart).OnComplete([self, t] {
        if (!self) return;
        eng::tween::Scale(t, 0.0f, 1.0f).SetEase(eng::Ease::InBack).OnComplete([self] {
            if (!self) return;
            // If the reward was already credited early, this call returns at once and nothing is
            // granted twice.
            self->CreditDragonReward();
            if (self->btn_Dragon) self->btn_Dragon->SetActive(false);
        });
    });
}

void ComposeUIManager::CreditDragonReward() {
    if (!dragonPending_) return;
    dragonPending_ = false;
    SaveDataCom& save = SaveDataCom::Instance();
    // Computed before the grant, which may raise the balance immediately: from 120 diamonds the
    // target is 620.
    dragonTarget_ = static_cast<int64_t>(save.DiamondNum) + 500;
    AddDiamond(500);
    DiamondRecord("击杀龙奖励", 500);
    dragonAwaitingCredit_ = true;
    // A direct credit is noticed by this first check; otherwise the coroutine keeps checking until
    // the balance reaches the target.
    if (!DragonCredited()) StartCoroutine(WaitDragonCredit(), "WaitDragonCredit");
}

// Returns true exactly once per grant, on the call that sees the target reached. Later calls find
// nothing awaited and return false.
bool ComposeUIManager::DragonCredited() {
    if (!dragonAwaitingCredit_) return false;
    SaveDataCom& save = SaveDataCom::Instance();
    if (save.DiamondNum < dragonTarget_) return false;
    dragonAwaitingCredit_ = false;
    save.HaveGetDragonReward = true;
    SaveManagerCom::Save();
    return true;
}

eng::Routine ComposeUIManager::WaitDragonCredit() {
    // The second condition ends the wait when another caller has already confirmed the credit,
    // since DragonCredited would then go on returning false.
    co_await eng::WaitUntil([this] { return DragonCredited() || !dragonAwaitingCredit_; });
}
