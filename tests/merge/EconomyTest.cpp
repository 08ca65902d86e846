// The controller's economy: coins and diamonds, the income tick with speed-up and
// income boost, the countdowns, the price discount and the card bonus rows.
#include <gtest/gtest.h>

#include "tests/merge/MergeFixture.h"

namespace merge_test {
namespace {

using Economy = MergeSceneTest;

// Build(false) leaves the board out, since money needs only the controller and the save record.
TEST_F(Economy, AddCoinsAddsAnyAmountAndAnnouncesIt) {
    record.CoinsNum = 100;
    Build(false);
    // Dropping what the scene start announced leaves exactly one FreshCoins for each AddCoins call
    // below.
    heard.Clear();
    controller->AddCoins(250.5);
    EXPECT_DOUBLE_EQ(Save().CoinsNum, 350.5);
    controller->AddCoins(-500);  // callers check the balance; nothing is refused
    EXPECT_DOUBLE_EQ(Save().CoinsNum, -149.5);
    EXPECT_EQ(heard.coins, 2);
}

TEST_F(Economy, AddDiamondSpendsAtOnceButGrantsThroughTheRewardPanel) {
    struct Case {
        int amount;
        int diamondsAfter;
        bool panel;
        int icons;
    };
    // A negative or zero amount changes the balance at once: 20 - 5 = 15. A positive one leaves
    // the stored 20 alone and waits on the panel. The icons are capped while the real count is
    // not: 25 diamonds fly as 10 icons, 3 as 3.
    const Case cases[] = {{-5, 15, false, 0}, {0, 20, false, 0}, {25, 20, true, 10}, {3, 20, true, 3}};
    for (const auto& c : cases) {
        record.DiamondNum = 20;
        Build(false);
        heard.Clear();
        controller->AddDiamond(c.amount);
        EXPECT_EQ(Save().DiamondNum, c.diamondsAfter) << c.amount;
        // A grant announces nothing yet, because the stored number has not changed.
        EXPECT_EQ(heard.diamonds, c.panel ? 0 : 1) << c.amount;
        EXPECT_EQ(TopPanel() == "RewardPanel(Clone)", c.panel) << c.amount;
        if (c.panel) {
            EXPECT_EQ(controller->DiamondRealCount, c.amount);
            EXPECT_EQ(controller->AddDiamondCount, c.icons);
            EXPECT_EQ(controller->isCoins, 0);
        }
    }
}

TEST_F(Economy, AGrantWhoseRewardPanelCannotOpenIsCreditedAtOnce) {
    record.DiamondNum = 20;
    Build(false);
    // The list is emptied after Build, so the controller is fully set up and only the opening of
    // the panel fails. The grant must then take the direct path, 20 + 7, or the diamonds would be
    // lost.
    controller->PanelList.clear();  // no reward panel in this scene
    heard.Clear();
    controller->AddDiamond(7);
    EXPECT_EQ(Save().DiamondNum, 27);
    EXPECT_EQ(heard.diamonds, 1);
    EXPECT_EQ(controller->DiamondRealCount, 0) << "nothing left for a fly-in to credit";
}

// One level-1 unit earns 2 coins a second; income card row 0 gives 10 %.
struct TickCase {
    const char* what;
    float speed;
    float lastSpeed;
    float income;
    float lastIncome;
    // Card levels count from 1 and table rows from 0, so level 1 reads row 0.
    int card1;
    // Ten ticks at speed 1, twenty at speed 2. The plain case is 10 x 2.2 = 22 and the speed-up is
    // 20 x 2.2 = 44. The income boost enters twice, in the total and in the added term: 10 x 51 =
    // 510.
    double perTenSeconds;
};

TEST_F(Economy, TheTickPaysTotalMoneyTimesBonusPlusIncome) {
    const TickCase cases[] = {
        {"plain: 2 x (0.1 + 1)", 1, 0, 1, 0, 1, 22},
        {"speed-up: twice a second", 2, 100, 1, 0, 1, 44},
        {"income boost: (2 x 5) x (0.1 + 5)", 1, 0, 5, 100, 1, 510},
        {"two cards bought: (2 x 1.3) x (0.3 + 1)", 1, 0, 1, 0, 3, 33.8},
        {"every card: the bonus stops at row 8", 1, 0, 1, 0, 10, 180},
    };
    for (const auto& c : cases) {
        record.SpaceUseList = Spaces({0});
        record.speed = c.speed;
        // The 100 seconds outlast the ten measured ones, so no boost runs out halfway.
        record.LastSpeedTime = c.lastSpeed;
        record.income = c.income;
        record.LastIncomeTime = c.lastIncome;
        record.Card1Level = c.card1;
        record.CoinsNum = 0;
        Build(false);
        controller->TotalMoney = controller->ComputeTotalMoney();
        // Clearing the time gathered during the set-up frames makes the 40 steps hold whole tick
        // periods.
        controller->AddMoneytime = 0;
        double before = Save().CoinsNum;
        // A quarter second is exact in binary, so 40 steps add up to 10 s without drift.
        for (int i = 0; i < 40; ++i) engine.Step(0.25);
        EXPECT_NEAR(Save().CoinsNum - before, c.perTenSeconds, 1e-4) << c.what;
    }
}

TEST_F(Economy, AFrameLongerThanTheTickPeriodPaysOneTick) {
    record.SpaceUseList = Spaces({0});
    record.speed = 2;
    record.LastSpeedTime = 100;
    Build(false);
    controller->TotalMoney = controller->ComputeTotalMoney();
    controller->AddMoneytime = 0;
    double before = Save().CoinsNum;
    eng::Time::set_timeScale(3);
    // Two periods fit into each frame, yet one tick is paid: 6 x 2.2 = 13.2, not 26.4.
    for (int i = 0; i < 6; ++i) engine.Step(1.0 / 3.0);  // a second of game time each, period 0.5
    EXPECT_NEAR(Save().CoinsNum - before, 6 * 2.2, 1e-9);
}

TEST_F(Economy, TheIncomeCardRowIsClampedToTheCardsThereAre) {
    record.SpaceUseList = Spaces({0});
    record.Card1Level = 7;
    Build(false);
    // Level 7 would read row 6, which is now past the end. The last row left, row 2 with 30 %, is
    // used instead, giving 10 x 1.3 = 13.
    controller->card1List.resize(3);  // rows 10, 20, 30 %
    controller->TotalMoney = 10;
    EXPECT_NEAR(controller->TickAmount(), 10 * (0.3 + 1), 1e-6);
    // With no rows at all the bonus is zero, so the tick is the bare total and the revenue the
    // bare 2 of one level-1 unit.
    controller->card1List.clear();
    EXPECT_NEAR(controller->TickAmount(), 10, 1e-9);
    EXPECT_NEAR(controller->FreshRevenue(), 2, 1e-9);
}

TEST_F(Economy, FreshRevenueCountsTheCardBonusOnlyPastTheFirstCard) {
    record.SpaceUseList = Spaces({0, 1, -1, 0});  // 2 + 4.3 + 2
    record.Card1Level = 1;
    Build(false);
    EXPECT_NEAR(controller->FreshRevenue(), 8.3, 1e-9);
    Save().Card1Level = 2;  // row 1: 20 %
    // The sum is made in float before widening. 1.2f differs from 1.2 by about 5e-8, which times
    // 8.3 is far more than the 1e-9 allowed here.
    EXPECT_NEAR(controller->FreshRevenue(), 8.3 * static_cast<double>(1.0f + 0.2f), 1e-9);
}

TEST_F(Economy, SpeedUpCountsDownWhileTheScreenIsOpen) {
    record.speed = 2;
    record.LastSpeedTime = 3;
    Build(false);
    EXPECT_FLOAT_EQ(Save().LastSpeedTime, 2);  // every start takes a second at once
    EXPECT_FLOAT_EQ(Save().speed, 2);
    // 1.5 s is short of the 2 s left, and the next four steps bring it to 2.5 s, so neither check
    // sits on the boundary.
    for (int i = 0; i < 6; ++i) engine.Step(0.25);
    EXPECT_FLOAT_EQ(Save().speed, 2);
    for (int i = 0; i < 4; ++i) engine.Step(0.25);
    EXPECT_FLOAT_EQ(Save().speed, 1);
    EXPECT_FLOAT_EQ(Save().LastSpeedTime, 0);
}

TEST_F(Economy, ASpeedUpWithNoTimeLeftEndsAtTheStart) {
    record.speed = 2;
    record.LastSpeedTime = 0;
    Build(false);
    EXPECT_FLOAT_EQ(Save().speed, 1);
    EXPECT_FLOAT_EQ(Save().LastSpeedTime, 0);
}

TEST_F(Economy, TheIncomeBoostEndsAfterItsSecondsAndIncomeReturnsToOne) {
    record.income = 5;
    record.LastIncomeTime = 10;
    Build(false);
    // The ten saved seconds run out between 8.5 and 9.5 s of stepping, since the start has already
    // used some of them.
    for (int i = 0; i < 34; ++i) engine.Step(0.25);  // 8.5 s
    EXPECT_FLOAT_EQ(Save().income, 5);
    heard.Clear();
    for (int i = 0; i < 4; ++i) engine.Step(0.25);
    EXPECT_FLOAT_EQ(Save().income, 1);
    EXPECT_FLOAT_EQ(Save().LastIncomeTime, 0);
    // The end of the boost is announced once for income and once for revenue, because the shown
    // revenue depends on income.
    EXPECT_EQ(heard.income, 1);
    EXPECT_EQ(heard.revenue, 1);
}

TEST_F(Economy, AStartWithoutBoostLeavesIncomeAlone) {
    record.income = 1;
    record.LastIncomeTime = 0;
    Build(false);
    EXPECT_FLOAT_EQ(Save().income, 1);
    EXPECT_FLOAT_EQ(Save().LastIncomeTime, 0);
}

TEST_F(Economy, TheDiscountComesFromTheFirstDiscountCardNamingTheLevelDigit) {
    struct Case {
        int card2;
        float discount;
    };
    // Discount is a factor, not a percentage: 1 is the full price and level 3 leaves 0.96 of it.
    const Case cases[] = {
        {1, 1.0f}, {2, 1 - 2 * 0.01f}, {3, 1 - 4 * 0.01f}, {8, 1 - 15 * 0.01f}, {12, 1 - 15 * 0.01f}};
    for (const auto& c : cases) {
        record.Card2Level = c.card2;
        Build(false);
        EXPECT_FLOAT_EQ(controller->Discount, c.discount) << c.card2;
    }
}

TEST_F(Economy, WithoutADiscountCardTheDiscountStays) {
    record.Card2Level = 1;
    Build(false);
    controller->BuffCardPool = nullptr;
    Save().Card2Level = 5;
    // Writing the level into the record recalculates nothing, so the refresh is called by hand.
    // Without a pool it keeps the earlier value, here the 1 from level 1.
    controller->GetFreshDiscount();
    EXPECT_FLOAT_EQ(controller->Discount, 1);
}

TEST_F(Economy, TheControllerIsGoneWithItsScene) {
    Build(false);
    EXPECT_EQ(ComposeGameController::Instance(), controller);
    eng::SceneManager::Register("other", [] { eng::GameObject::Create("Nothing"); });
    eng::SceneManager::LoadScene("other");
    // The old scene goes while these frames run. After that `controller` must not be used, so the
    // test asks only the static accessors.
    engine.StepFrames(2);
    EXPECT_EQ(ComposeGameController::Instance(), nullptr);
    EXPECT_EQ(PanelManager::MergePanelList(), nullptr);
}

}  // namespace
}  // namespace merge_test

namespace merge_test {
namespace {

TEST_F(Economy, TheShippedTablesHaveNoGapsAndGapsAreNamed) {
    Build(false);
    EXPECT_EQ(controller->ValidateTables(), 0);
    controller->PlayerLevelData = nullptr;
    controller->bowsPool = nullptr;
    // The capture starts before the second call so that its reports land in it. The log says
    // "BowsPool" although the field is `bowsPool`.
    eng::LogCapture log;
    EXPECT_EQ(controller->ValidateTables(), 2);
    EXPECT_TRUE(log.Contains("PlayerLevelData is missing"));
    EXPECT_TRUE(log.Contains("BowsPool is missing"));
}

TEST_F(Economy, UnitFramesGoByLevelBand) {
    Build(false);
    controller->GunLevelMask.clear();
    // Five separate sprites make each band recognisable by its pointer.
    for (int i = 0; i < 5; ++i) controller->GunLevelMask.push_back(std::make_shared<eng::Sprite>());
    // Both ends of every band are tried: 0-5, 6-19, 20-35, 36-44 and 45-49.
    const std::pair<int, int> cases[] = {{0, 0},  {5, 0},  {6, 1},  {19, 1}, {20, 2},
                                         {35, 2}, {36, 3}, {44, 3}, {45, 4}, {49, 4}};
    for (auto [id, band] : cases)
        EXPECT_EQ(controller->GetGunLevelMask(id), controller->GunLevelMask[band]) << id;
    // Id 40 belongs to band 3, past the two frames left, and must give null rather than read
    // beyond the list.
    controller->GunLevelMask.resize(2);
    EXPECT_EQ(controller->GetGunLevelMask(40), nullptr);  // a scene with fewer frames shows none
}

}  // namespace
}  // namespace merge_test
