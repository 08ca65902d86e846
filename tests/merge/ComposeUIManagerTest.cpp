// The merge HUD: the settlement of a finished battle, the start buttons, every panel
// button, the quick buy, the stamina, endless and piggy-bank widgets, the air-drop
// button and the side menu.
#include "engine/core/Scene.h"
#include "foundation/GetAssetData.h"
#include "services/IAPManager.h"
#include "tests/merge/ComposeHudFixture.h"

namespace merge_test {
namespace {

// Adds a default player to the scene fixture: level 5, highest unit level 3 and two units on the
// board. Tests change these values before BuildScene and rely on them otherwise; the quick-buy
// test, for one, expects a third unit after one purchase.
struct Hud : HudSceneTest {
    void SetUp() override {
        HudSceneTest::SetUp();
        record.PlayerLevel = 5;
        record.MaxGunLevel = 3;
        record.SpaceUseList = Spaces({0, 1});
        // The battle scenes are replaced by a single empty object, so a test can check which one
        // was loaded without running it.
        for (const char* scene : {"brinkfold", "Leve1", "Demo_Main 1", "Demo_Main 2", "Demo_Main 3",
                                  "newScene", "westren", "westren 1", "westren 2"})
            eng::SceneManager::Register(scene, [] { eng::GameObject::Create("Battle"); });
    }
    std::vector<std::string> tips;
    void OnTip(std::string t) { tips.push_back(t); }
    // Tips are collected from this call on, so calling it after BuildScene leaves out whatever was
    // shown during the start.
    void Listen() { ComEventCenter::AddListener(ComEventTypeEnum::ShowTips, this, &Hud::OnTip); }
};

// ---------------------------------------------------------------- settlement

TEST_F(Hud, SettlementPaysByModeOutcomeAndAdvert) {
    // Endless pays the stored reward, twice with the advert: 7 * 2 = 14. A won level pays 1, or 3
    // with the advert. The book mode pays nothing even with a victory and a stored reward, and
    // neither does winning at level 1. Only the endless rows show an interstitial.
    struct Case {
        const char* what;
        bool endless, book, victory, doubled;
        int nowLevel, endlessReward;
        int granted;  // diamonds handed to the reward panel (0: none)
        int interstitials;
    } cases[] = {
        {"endless with the advert", true, false, false, true, 4, 7, 14, 1},
        {"endless without", true, false, false, false, 4, 7, 7, 1},
        {"won level with the advert", false, false, true, true, 3, 0, 3, 0},
        {"won level", false, false, true, false, 2, 0, 1, 0},
        {"lost level", false, false, false, false, 5, 0, 0, 0},
        {"tutorial battle won", false, false, true, false, 1, 0, 0, 0},
        {"zombie book", false, true, true, true, 5, 9, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Gives each case a fresh record; the interstitial counter is not part of SetUp and is
        // zeroed separately.
        SetUp();
        interstitials = 0;
        record.NowLevel = c.nowLevel;
        // All five fields are written each time because the manager may still hold those of the
        // previous case. Capturing `c` by reference is fine, as the builder runs within this
        // iteration.
        beforeStart = [&c](GameManager* g) {
            g->isWuJin = c.endless;
            g->isBook = c.book;
            g->IsVictory = c.victory;
            g->ClickDouble = c.doubled;
            g->EndlessDiamondReward = c.endlessReward;
        };
        BuildScene();
        EXPECT_EQ(controller->DiamondRealCount, c.granted);
        EXPECT_EQ(interstitials, c.interstitials);
        // The reward is taken out when it is paid, so coming back to the screen does not pay it
        // twice.
        if (c.endless) EXPECT_EQ(gm->EndlessDiamondReward, 0);
        // Drops this case's listeners before the next case builds new objects.
        ComEventCenter::Clear();
    }
}

// The battle time is worth its seconds times the income per second: 1:02:03 counts as 123 s and
// pays 1230, the hour being ignored.
TEST_F(Hud, BattleTimeIncomeCountsMinutesAndSecondsOnly) {
    struct Case {
        eng::TimeSpan span;
        double paid;
    } cases[] = {
        {eng::TimeSpan(0, 1, 2, 3), 123 * 10.0},
        {eng::TimeSpan(0, 0, 5, 0), 300 * 10.0},
        {-eng::TimeSpan(0, 0, 30, 0), 0},  // clock set back: nothing paid, nothing taken
    };
    for (const Case& c : cases) {
        SetUp();
        record.IsFromLevel = true;
        record.IncomeForSecond = 10;
        record.CoinsNum = 1000;
        // A negative span puts the start of the battle in the future, which is how a clock set
        // back looks to the code.
        record.StartLevelTime = eng::WallClock::Now() - c.span;
        // An empty board keeps income from units out of the balance.
        record.SpaceUseList = Spaces({});
        BuildScene();
        // The tolerance of 11 leaves room for about one second of income at 10 per second during
        // the frames BuildScene steps.
        EXPECT_NEAR(Save().CoinsNum, 1000 + c.paid, 11) << c.span.Ticks();
        // The flag is cleared with the payment, so the next start does not pay the same battle
        // again.
        EXPECT_FALSE(Save().IsFromLevel);
        ComEventCenter::Clear();
    }
}

TEST_F(Hud, DragonRewardFlagIsSavedOnlyOnceTheDiamondsArrive) {
    // A dragon that has appeared, has no health left and whose reward is still open: the state in
    // which the HUD owes the 500 diamonds.
    record.DragonHP = 0;
    record.HaveDragonAppear = true;
    record.HaveGetDragonReward = false;
    BuildScene();
    Seconds(2.2);
    EXPECT_EQ(controller->DiamondRealCount, 500) << "granted through the reward panel";
    // If the flag were saved together with the grant, quitting before the diamonds arrive would
    // lose them.
    EXPECT_FALSE(Save().HaveGetDragonReward) << "not credited yet";
    Save().DiamondNum += 500;  // the reward panel's icons land
    // Two frames after the balance has risen, the HUD has saved the flag and hidden the dragon
    // button.
    engine.StepFrames(2);
    EXPECT_TRUE(Save().HaveGetDragonReward);
    EXPECT_FALSE(hud->btn_Dragon->activeSelf());
}

// The second build arms the manager again, yet SuperReward stays off. The reward is thus tied to
// the run and not to canSuperReward alone.
TEST_F(Hud, FirstSuperRewardIsArmedOncePerRunAfterTheTutorial) {
    armSuperReward = true;
    BuildScene();
    engine.StepFrames(2);
    EXPECT_TRUE(gm->SuperReward);
    gm->SuperReward = false;
    gm->canSuperReward = true;
    BuildScene();  // the merge screen again in the same run
    engine.StepFrames(2);
    EXPECT_FALSE(gm->SuperReward);
}

// ---------------------------------------------------------------- start buttons

TEST_F(Hud, StartButtonsSetTheModeAndLoadTheBattle) {
    // The button is a pointer to member because every case builds a new HUD; it is resolved on the
    // current one at the press.
    struct Case {
        eng::Handle<eng::GameObject> ComposeUIManager::*button;
        bool endless, book;
        // A mode may choose among several scenes, so any name in its list passes.
        std::vector<std::string> scenes;
    } cases[] = {
        {&ComposeUIManager::btn_Start, false, false, {"brinkfold"}},
        {&ComposeUIManager::btn_StartEndless,
         true,
         false,
         {"brinkfold", "newScene", "Demo_Main 1", "Demo_Main 2", "Demo_Main 3"}},
        {&ComposeUIManager::btn_Book, false, true, {"westren", "westren 1", "westren 2"}},
    };
    for (const auto& c : cases) {
        SetUp();
        record.NowLevel = 2;
        BuildScene();
        // The endless button can be hidden by its lock, so it is shown explicitly before the
        // press.
        hud->btn_StartEndless->SetActive(true);
        Press(hud->*c.button);
        Press(hud->*c.button);  // a second tap while the start is under way is ignored
        Seconds(0.5);
        std::string scene = eng::SceneManager::ActiveSceneName();
        EXPECT_NE(std::find(c.scenes.begin(), c.scenes.end(), scene), c.scenes.end()) << scene;
        EXPECT_EQ(gm->isWuJin, c.endless);
        EXPECT_EQ(gm->isBook, c.book);
        ComEventCenter::Clear();
    }
}

// The tutorial flag comes before the player's level: with it unset, the start button leads to this
// one scene.
TEST_F(Hud, StartBeforeTheTutorialGoesToTheTutorialBattle) {
    record.HaveComputeEnterGame = false;
    BuildScene();
    Press(hud->btn_Start);
    engine.StepFrames(2);
    EXPECT_EQ(eng::SceneManager::ActiveSceneName(), "Leve1");
}

TEST_F(Hud, LevelsBeyondTheTableAreComingSoonAndBonusLevelsAssembleTheGun) {
    BuildScene();
    GetAssetData* data = GetAssetData::Instance();
    ASSERT_TRUE(data && data->gameLevelPool);
    int rows = static_cast<int>(data->gameLevelPool->gameLevelDatas.size());
    // Level 11 is used below as a bonus level and has to lie inside the table, so that the second
    // half does not hit the "coming soon" path.
    ASSERT_GT(rows, 11);
    // The first level past the end, taken from the loaded table so that the test follows its size.
    Save().NowLevel = rows + 1;
    Listen();
    Press(hud->btn_Start);
    Seconds(0.5);
    EXPECT_EQ(eng::SceneManager::ActiveSceneName(), "demo");
    EXPECT_EQ(tips.size(), 1u);
    // The start guard must be released after a refusal, or the next press on the same button would
    // be ignored.
    EXPECT_FALSE(hud->isClickFire);

    Save().NowLevel = 11;
    Press(hud->btn_Start);
    EXPECT_TRUE(gm->isComposeGun);
    // No frame is stepped between the press and this check, so the times can be compared exactly.
    EXPECT_EQ(Save().StartLevelTime, eng::WallClock::Now());
}

// ---------------------------------------------------------------- buttons

TEST_F(Hud, PanelButtonsOpenTheirPanelsOnceTheTutorialIsDone) {
    // `up` tells which pointer edge the button reacts to, `gated` whether it stays shut until the
    // tutorial is done. Each button runs with the tutorial done and not done.
    struct Case {
        eng::Handle<eng::GameObject> ComposeUIManager::*button;
        bool up;
        const char* panel;
        bool gated;
    } cases[] = {
        {&ComposeUIManager::btn_Double, false, "SpeedPanel", true},
        {&ComposeUIManager::btn_Shop, false, "StorePanel", true},
        {&ComposeUIManager::btn_Gift, false, "TimePropPanel", true},
        {&ComposeUIManager::btn_Setting, false, "SettingPanel", true},
        {&ComposeUIManager::btn_SignIn, false, "SignInPanel", true},
        {&ComposeUIManager::btn_DailyAD, false, "DailyADPanel", true},
        {&ComposeUIManager::btn_Mission, false, "MissionPanel", true},
        {&ComposeUIManager::btn_Charts, false, "ChartsPanel", true},
        {&ComposeUIManager::btn_Airdrop, false, "AirDropPanel", true},
        {&ComposeUIManager::btn_Change, false, "New3DSelectPanel", true},
        {&ComposeUIManager::btn_AddTiLi, false, "AddTiLiPanel", false},
        {&ComposeUIManager::btn_SpPet, true, "PetBuyRewardPanel", false},
        {&ComposeUIManager::btn_GoldStore, true, "TimePropPanel", true},
        {&ComposeUIManager::btn_DiamonStore, true, "PurchasePanel", false},
    };
    for (bool tutorialDone : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.panel);
            SetUp();
            record.HaveComputeEnterGame = tutorialDone;
            record.XinShouLevel = 0;
            BuildScene();
            // Clears any panel opened during the start, so the stack size afterwards reflects the
            // presses alone.
            PanelManager::Instance()->ClearAll();
            Press(hud->*c.button, !c.up);  // the other edge does nothing
            EXPECT_EQ(PanelManager::Instance()->StackSize(), 0u);
            Press(hud->*c.button, c.up);
            // An ungated button opens its panel in both rounds, a gated one only in the first.
            bool opens = tutorialDone || !c.gated;
            EXPECT_EQ(TopIs(c.panel), opens)
                << TopPanel() << (tutorialDone ? " (tutorial done)" : " (tutorial)");
            ComEventCenter::Clear();
        }
    }
}

// The default highest level is 3, so the first press only shows a tip and opens no panel.
TEST_F(Hud, LuckyWheelNeedsLevelSevenAndSaysSo) {
    BuildScene();
    Listen();
    PanelManager::Instance()->ClearAll();
    Press(hud->btn_RotateWheel);
    EXPECT_EQ(tips.size(), 1u);
    EXPECT_EQ(PanelManager::Instance()->StackSize(), 0u);
    Save().MaxGunLevel = 7;
    // The level was changed behind the HUD's back, so the lock is evaluated again before the
    // second press.
    hud->UnlockRotate();
    Press(hud->btn_RotateWheel);
    EXPECT_TRUE(TopIs("RotateWheelPanel"));
}

TEST_F(Hud, SmallButtons) {
    BuildScene();
    Press(hud->btn_Dragon);
    EXPECT_FALSE(hud->btn_Dragon->child(5)->activeSelf()) << "acts on release";
    Press(hud->btn_Dragon, true);
    EXPECT_TRUE(hud->btn_Dragon->child(5)->activeSelf());
    std::string bought;
    // The hook is static and holds a reference to a local string, so it is cleared again before
    // the test ends.
    ComposeUIManager::BuyProductHook() = [&](const std::string& id) { bought = id; };
    Press(hud->btn_NoAds, true);
    EXPECT_EQ(bought, "ads_package");
    ComposeUIManager::BuyProductHook() = nullptr;
    Press(hud->btn_DistanceRace);  // does nothing, and nothing breaks
}

// The store, below the merge layer, refreshes the button through the hook the controller fills.
TEST_F(Hud, AStoreRefreshHidesTheRemoveAdsButtonOnceAdsAreRemoved) {
    BuildScene();
    // A reference to the shared slot, which the controller has filled by the time BuildScene
    // returns.
    auto& refresh = fen::IAPManager::Merge().refreshAdState;
    ASSERT_TRUE(refresh);
    // The first call runs with ads still on and must leave the button visible; only the second,
    // after RemoveAds is set, hides it.
    refresh();
    EXPECT_TRUE(hud->btn_NoAds->activeSelf());
    SaveDataCom::Instance().RemoveAds = 1;
    refresh();
    EXPECT_FALSE(hud->btn_NoAds->activeSelf());
}

TEST_F(Hud, SideMenuIgnoresTapsWhileItSlides) {
    BuildScene();
    // Positions are compared with this starting point: the open menu sits 188 units to the right,
    // the closed one back at x0.
    float x0 = hud->btn_Menu->transform()->localPosition().x;
    Press(hud->btn_Menu);
    EXPECT_TRUE(hud->MenuIsOpen);
    // Had this tap been accepted, the menu would be closing and the checks after the slide would
    // fail.
    Press(hud->btn_MenuClose);  // sliding: ignored
    Seconds(0.3);
    EXPECT_TRUE(hud->isOpen);
    EXPECT_NEAR(hud->btn_Menu->transform()->localPosition().x, x0 + 188, 0.5);
    Press(hud->btn_Setting);  // opens its panel and closes the menu
    Seconds(0.3);
    EXPECT_FALSE(hud->isOpen);
    EXPECT_NEAR(hud->btn_Menu->transform()->localPosition().x, x0, 0.5);
    EXPECT_FALSE(hud->btn_MenuClose->activeSelf());
    // The button still opens its own panel, but a second slide would move the menu past x0.
    Press(hud->btn_SignIn);  // the menu is shut: closing again does nothing
    Seconds(0.3);
    EXPECT_NEAR(hud->btn_Menu->transform()->localPosition().x, x0, 0.5);
}

TEST_F(Hud, AirDropButtonFliesAndItsTimerRestartsTheCountdownAtTwentySeconds) {
    record.PlayerLevel = 4;  // the controller's own countdown waits
    BuildScene();
    ComEventCenter::Broadcast(ComEventTypeEnum::OpenAirDrop);
    EXPECT_TRUE(hud->btn_Airdrop->activeSelf());
    // The timer runs from the broadcast, not from the press: 5 s here and 14.8 s below make 19.8
    // s, just short of twenty, and the last 0.5 s crosses it. Pressing and hiding the button does
    // not cancel it.
    Seconds(5);
    Press(hud->btn_Airdrop);
    EXPECT_FALSE(hud->btn_Airdrop->activeSelf());
    EXPECT_TRUE(TopIs("AirDropPanel"));
    // A marker value, different from the restart value, that shows whether the countdown was
    // touched.
    controller->FreshAirDropTime = 33;
    Seconds(14.8);
    EXPECT_EQ(controller->FreshAirDropTime, 33);
    Seconds(0.5);
    // The lower bound leaves room for the restarted countdown to have ticked already.
    EXPECT_GE(controller->FreshAirDropTime, 59);
}

TEST_F(Hud, CountersAndLabels) {
    record.DiamondNum = 50;
    record.Card1Level = 1;
    record.income = 1;
    BuildScene();
    // Set after loading and followed by an explicit refresh, so the label shows this value: 1.5
    // reads as 150%.
    Save().speed = 1.5f;
    hud->FreshSpeedy();
    EXPECT_EQ(hud->text_Diamond->text(), "50");
    EXPECT_EQ(hud->text_Income->text(), "income×100%");
    EXPECT_EQ(hud->text_Speed->text(), "speed×150%");
    EXPECT_EQ(hud->text_SpeedButton->text(), "x2");
    Save().DiamondNum = 40;
    hud->FreshDiamond();
    EXPECT_EQ(hud->LastDiamondCount, 40);
    // 150 s reads as 02:30 in place of the multiplier, and once the time is back at 0 the
    // multiplier label returns.
    Save().LastSpeedTime = 150;
    hud->FreshSpeedTime();
    engine.StepFrames(2);
    EXPECT_EQ(hud->text_SpeedButton->text(), "02:30");
    Save().LastSpeedTime = 0;
    engine.StepFrames(2);
    EXPECT_EQ(hud->text_SpeedButton->text(), "×2");
    hud->SetRedPoint(true);
    EXPECT_TRUE(hud->redPoint1->activeSelf() && hud->redPoint2->activeSelf());
}

// ---------------------------------------------------------------- quick buy

TEST_F(Hud, QuickBuySpendsThePriceAndRaisesTheKindsMultiplier) {
    // Plenty of coins during the start; the balance is cut to the exact price only once the
    // offered unit is known.
    record.CoinsNum = 1e12;
    BuildScene();
    // Read before the press, because a purchase may choose another unit for the next offer.
    int id = Save().NowRandomGun;
    double price = hud->UnitPrice(id);
    ASSERT_GT(price, 0);
    // A balance equal to the price is enough, and the purchase leaves exactly 0.
    Save().CoinsNum = price;  // exactly enough
    float coefficient = controller->bowsPool->allBows[static_cast<size_t>(id)].planePriceCoefficient;
    Press(hud->btn_Buy);
    engine.StepFrames(2);
    EXPECT_DOUBLE_EQ(Save().CoinsNum, 0);
    // The multiplier of this kind starts at 1 and is multiplied by the unit's own coefficient on
    // purchase, so the next one of the kind has a new price.
    EXPECT_DOUBLE_EQ((*Save().BeiList)[static_cast<size_t>(id)], 1.0 * coefficient);
    int units = 0;
    for (int32_t u : Board()) units += u != -1;
    // Two units from the default board plus the one just bought; -1 marks a space without a unit.
    EXPECT_EQ(units, 3);
    // The price on offer has to belong to the unit chosen for the next purchase, not to the one
    // just sold.
    EXPECT_EQ(controller->nowBuyMoney, hud->UnitPrice(Save().NowRandomGun));
}

// The press gives a tip even though the player could not pay either, and the balance stays at 0.
TEST_F(Hud, QuickBuyOnAFullBoardTipsEvenWithoutCoins) {
    record.CoinsNum = 0;
    record.SpaceUseList = Spaces({0, 0, 0, 0, 0, 0, 0, 0});
    BuildScene();
    Listen();
    Press(hud->btn_Buy);
    EXPECT_EQ(tips.size(), 1u);
    EXPECT_EQ(Save().CoinsNum, 0);
}

// Steps 2 and 5 move on with the press even without coins, so a poor player is not stuck. At step
// 4 the button neither buys nor advances, however many coins there are.
TEST_F(Hud, QuickBuyDrivesTheTutorialSteps) {
    struct Case {
        int step;
        double coins;
        int stepAfter;
        bool bought;
    } cases[] = {
        {2, 1e12, 3, true},
        {2, 0, 3, false},
        {4, 1e12, 4, false},
        {5, 0, 6, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        SetUp();
        record.HaveComputeEnterGame = false;
        record.CoinsNum = c.coins;
        record.SpaceUseList = Spaces({});
        BuildScene();
        // Set after BuildScene, so the start cannot change the step under test.
        controller->NowStep = c.step;
        Press(hud->btn_Buy);
        engine.StepFrames(2);
        EXPECT_EQ(controller->NowStep, c.stepAfter);
        EXPECT_EQ(Board()[0] != -1, c.bought) << "a tutorial purchase lands on the first free space";
        ComEventCenter::Clear();
    }
}

// Sprite and pulse change together: grey and still without coins, blue and pulsing when
// affordable. Going back must stop the tween as well.
TEST_F(Hud, BuyButtonLooksAndPulsesByAffordability) {
    record.CoinsNum = 0;
    BuildScene();
    auto* img = hud->btn_Buy->GetComponent<eng::Image>();
    EXPECT_EQ(img->sprite, hud->Grey_sprite);
    EXPECT_FALSE(hud->tw1.IsActive());
    hud->ChangeBuySprite(true);
    EXPECT_EQ(img->sprite, hud->Blue_sprite);
    EXPECT_TRUE(hud->tw1.IsActive());
    hud->ChangeBuySprite(false);
    EXPECT_FALSE(hud->tw1.IsActive());
}

// ---------------------------------------------------------------- stamina, endless, piggy bank

TEST_F(Hud, StaminaIsRecountedFromTheClockAtEveryStart) {
    record.TiLiCount = 3;
    // 301 s to full is two periods, so the start shows 15 - 2 = 13 and ignores the stored 3. After
    // 3 s less than one period is left, which gives 14.
    record.TiLiAddTime = eng::WallClock::Now() + eng::TimeSpan::FromSeconds(301);
    BuildScene();
    EXPECT_EQ(hud->TiLiText->text(), "13/15");
    EXPECT_TRUE(hud->UpdateTimeText);
    Seconds(3);
    EXPECT_EQ(hud->TiLiText->text(), "14/15") << "the last second of the period ran out";
    // A restart ten minutes later.
    record = Save();
    // Fewer than 300 s were left, so ten minutes are enough to fill the stamina, and the countdown
    // with its label goes away.
    eng::WallClock::Advance(600);
    BuildScene();
    EXPECT_EQ(hud->TiLiText->text(), "15/15");
    EXPECT_FALSE(hud->UpdateTimeText);
    EXPECT_FALSE(hud->LastTime->gameObject()->activeSelf());
}

TEST_F(Hud, StaminaAboveFullIsKept) {
    record.TiLiCount = 17;
    record.TiLiAddTime = eng::WallClock::Now() - eng::TimeSpan::FromSeconds(10);
    BuildScene();
    EXPECT_EQ(hud->TiLiText->text(), "17/15");
    // At or above full, the moment of full stamina is moved up to now, so stamina spent later is
    // timed from the present and not from the old stamp.
    EXPECT_LT((eng::WallClock::Now() - Save().TiLiAddTime).TotalSeconds(), 1);
}

TEST_F(Hud, EndlessLockCountsDownAcrossARestartAndOpens) {
    // One hour and five seconds: about three seconds remain after the 2.1 s below and the 3600 s
    // jump, so the lock is still counting after the restart and opens within the final 10 s.
    record.EndlessAddTime = eng::WallClock::Now() + eng::TimeSpan(0, 1, 0, 5);
    BuildScene();
    EXPECT_TRUE(hud->DisableEndless->activeSelf());
    EXPECT_FALSE(hud->btn_StartEndless->activeSelf());
    Seconds(2.1);
    // Only hours and minutes are compared, since the seconds depend on the frames already stepped.
    EXPECT_EQ(hud->EndlessTime->text().substr(0, 5), "01:00");
    record = Save();
    eng::WallClock::Advance(3600);
    BuildScene();
    EXPECT_TRUE(hud->UpdateEndlessTimeText);
    Seconds(10);
    EXPECT_FALSE(hud->DisableEndless->activeSelf());
    EXPECT_TRUE(hud->btn_StartEndless->activeSelf());
}

// The text still reads exactly 24:00:00 after the frames BuildScene steps, so the lock is not
// running down during the tutorial.
TEST_F(Hud, EndlessIsLockedAtTwentyFourHoursBeforeTheTutorialEnds) {
    record.HaveComputeEnterGame = false;
    BuildScene();
    EXPECT_EQ(hud->EndlessTime->text(), "24:00:00");
    EXPECT_FALSE(hud->btn_StartEndless->activeSelf());
}

TEST_F(Hud, PiggyBankCapsAtThreeHundredAndResetsOnANewDay) {
    record.KillZombieNum = 350;
    record.CunQianRewardTimes = 2;
    record.LastGetCunQianRewardDay = eng::WallClock::Now();
    BuildScene();
    // The cap is written back to the save, not just applied to the label: 350 becomes 300.
    EXPECT_EQ(Save().KillZombieNum, 300);
    EXPECT_TRUE(hud->CunQianMovieImage->activeSelf());
    EXPECT_EQ(hud->KillNumText->text(), "[300/300]");
    Press(hud->btn_CunQian);
    EXPECT_TRUE(TopIs("PigPanel"));

    // With no rewards left on the same day the button gives a tip instead of opening the panel,
    // and the label points to the reset.
    Save().CunQianRewardTimes = 0;
    hud->CheckCunQianGuan();
    EXPECT_EQ(hud->KillRewardNumText->text(), "Tomorrow Reset");
    Listen();
    Press(hud->btn_CunQian);
    EXPECT_EQ(tips.size(), 1u);
    // New Year's Day after 31 December.
    Save().LastGetCunQianRewardDay = eng::DateTime(2023, 12, 31, 23, 0, 0);
    hud->CheckCunQianGuan();
    // A new day restores all three rewards. The stored stamp has a high month and day number, so
    // the year has to take part in the comparison.
    EXPECT_EQ(Save().CunQianRewardTimes, 3);
}

}  // namespace
}  // namespace merge_test
