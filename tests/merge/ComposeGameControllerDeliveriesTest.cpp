// The controller's deliveries, the super box's arrival, the offline payout and the
// air-drop countdown, on a small merge scene without the HUD.
#include "tests/merge/ComposeHudFixture.h"

namespace merge_test {
namespace {

// Runs the controller's timed work on a board of four spaces and records what it broadcasts: each
// AddItem as a pair of unit id and box kind, and each OpenAirDrop as a count. A test fills record,
// calls Build with the units on the board, then lets simulated seconds pass, since deliveries and
// countdowns advance with the frames. How many boxes can arrive depends on the free spaces, so
// tests free them one at a time to see what comes next. The offline tests build on the same
// fixture and set the time of the last visit first.
struct Deliveries : HudSceneTest {
    std::vector<std::pair<int, int>> items;  // (unit id, box kind) in broadcast order
    int airDrops = 0;
    void OnItem(int id, int box) { items.emplace_back(id, box); }
    void OnAirDrop() { ++airDrops; }
    void SetUp() override {
        HudSceneTest::SetUp();
        record.PlayerLevel = 1;  // four spaces
        record.MaxGunLevel = 3;  // no free gifts accrue during the test
    }
    void Build(std::initializer_list<int32_t> units) {
        record.SpaceUseList = Spaces(units);
        // The listeners are added before the scene is built, so boxes sent while the controller
        // starts are recorded too.
        ComEventCenter::AddListener(ComEventTypeEnum::AddItem, this, &Deliveries::OnItem);
        ComEventCenter::AddListener(ComEventTypeEnum::OpenAirDrop, this, &Deliveries::OnAirDrop);
        BuildScene(false);
    }
    std::vector<int> Kinds() const {
        std::vector<int> k;
        for (auto& i : items) k.push_back(i.second);
        return k;
    }
};

TEST_F(Deliveries, GoldenThenAirDropThenFreeGiftsOnePerFreeSpace) {
    record.NeedSendGoldenGunNum = 1;
    record.SuperRewardGunLevel = 20;
    record.NeedSendGunNum = 1;
    freeNum = 1;
    Build({0, 0, 0});  // one free space
    // The chains are started in the reverse of the order in which they must deliver, so the result
    // shows their priority and not the order of the calls.
    controller->AddFreeGuns();
    controller->Add4Guns();
    controller->Add5Guns();
    Seconds(1);
    ASSERT_EQ(Kinds(), (std::vector<int>{5}));
    // The golden box carries the unit id from SuperRewardGunLevel, here 20.
    EXPECT_EQ(items[0].first, 20);
    EXPECT_FALSE(controller->gun5);
    Seconds(2);
    EXPECT_EQ(Kinds().size(), 1u) << "the next box waits for a free space";
    FreeSpace(0);
    Seconds(0.5);
    EXPECT_EQ(Kinds(), (std::vector<int>{5, 3}));
    FreeSpace(1);
    Seconds(0.5);
    EXPECT_EQ(Kinds(), (std::vector<int>{5, 3, 2}));
    EXPECT_EQ(Save().NeedSendGunNum, 0);
    EXPECT_EQ(gm->freeNum, 0);
    // Each chain lowers its flag when it has nothing left to send, so a later call can start it
    // again.
    EXPECT_FALSE(controller->gun1 || controller->gun4 || controller->gun5);
}

TEST_F(Deliveries, RaisingTheCounterWhileItsChainRunsStartsNoSecondChain) {
    record.NeedSendGunNum = 2;
    Build({0, 0, 0});
    controller->Add4Guns();
    Seconds(0.5);
    EXPECT_EQ(items.size(), 1u);
    // One of the two boxes is already out. With two more, three are still due, one for each space
    // freed in the loop, which makes four in all.
    Save().NeedSendGunNum += 2;
    controller->Add4Guns();  // the running chain takes them
    for (int space = 0; space < 3; ++space) {
        FreeSpace(space);
        Seconds(0.5);
    }
    EXPECT_EQ(Kinds(), (std::vector<int>{3, 3, 3, 3}));
    EXPECT_EQ(Save().NeedSendGunNum, 0);
    EXPECT_FALSE(controller->gun4);
}

TEST_F(Deliveries, AFullBoardHoldsEveryChainUntilASpaceFrees) {
    record.NeedSendGunNum = 1;
    freeNum = 1;
    Build({0, 0, 0, 0});
    controller->Add4Guns();
    controller->AddFreeGuns();
    Seconds(3);
    EXPECT_TRUE(items.empty());
    // Both chains have been waiting on the full board. A single space is freed, so only one of
    // them can deliver.
    FreeSpace(2);
    Seconds(0.5);
    EXPECT_EQ(Kinds(), (std::vector<int>{3})) << "the higher priority lands on the freed space";
}

TEST_F(Deliveries, APendingSuperRewardStopsUnitBoxes) {
    record.NeedSendGunNum = 1;
    Build({0});
    // Three spaces are free, so only the pending reward can hold the box back. It is delayed, not
    // lost: it arrives soon after the flag is cleared.
    gm->SuperReward = true;
    controller->Add4Guns();
    Seconds(3);
    EXPECT_TRUE(items.empty());
    gm->SuperReward = false;
    Seconds(0.2);
    EXPECT_EQ(Kinds(), (std::vector<int>{3}));
}

TEST_F(Deliveries, GiftDrawsUseTheRowOfTheHighestLevelAndStayOnTheBoard) {
    record.MaxGunLevel = 80;  // beyond the table: the last row is used, never an id off the board
    record.NeedSendGunNum = 3;
    Build({});
    controller->Add4Guns();
    Seconds(1);
    ASSERT_EQ(items.size(), 3u);
    // Whatever row the draw uses, the ids must stay from 0 to 49.
    for (auto& [id, box] : items) {
        EXPECT_GE(id, 0);
        EXPECT_LT(id, 50);
    }
}

TEST_F(Deliveries, SuperBoxFliesOnWingsOverAFullBoardThenLands) {
    Build({0, 0, 0, 0});
    controller->SuperReward();
    gm->SuperReward = true;
    Seconds(0.2);
    auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    BoxScript* box = boxes[0];
    EXPECT_EQ(box->box, 4);
    // With no free space the box has no target, and it flies at a fixed height instead.
    EXPECT_FALSE(box->gettargetSpace);
    EXPECT_NEAR(box->transform()->localPosition().y, BoxScript::kFlightHeight, 0.01);
    // The limits start at opposite extremes, so the first frame sets both. The loop runs 390
    // frames, long enough for the flight to reach both ends.
    float low = 1e9f, high = -1e9f;
    for (int frame = 0; frame < 6 * 60 + 30; ++frame) {
        engine.StepFrames(1);
        float x = box->transform()->localPosition().x;
        low = std::min(low, x);
        high = std::max(high, x);
    }
    // Positions are sampled once a frame, so the turning points may be missed by up to 8 units,
    // while the flight may not pass its half width by more than rounding.
    EXPECT_NEAR(low, -BoxScript::kFlightHalfWidth, 8);
    EXPECT_NEAR(high, BoxScript::kFlightHalfWidth, 8);
    EXPECT_GE(low, -BoxScript::kFlightHalfWidth - 0.01f);
    EXPECT_LE(high, BoxScript::kFlightHalfWidth + 0.01f);
    FreeSpace(1);
    Seconds(0.2);
    // The box claims the freed space and marks it occupied before it lands, so nothing else can be
    // delivered there during the 0.6 s descent.
    EXPECT_EQ(box->gettargetSpace.get(), SpaceAt(1));
    EXPECT_TRUE(SpaceAt(1)->GetComponent<CompoundInterface::DroppableSpace>()->isOccupied);
    Seconds(0.6);
    eng::Vec3 landed = box->transform()->position();
    eng::Vec3 target = SpaceAt(1)->transform()->position();
    EXPECT_NEAR(landed.x, target.x, 0.5);
    EXPECT_NEAR(landed.y, target.y, 0.5);
}

TEST_F(Deliveries, SuperBoxOpenedInFlightMarksNoSpace) {
    Build({0, 0, 0, 0});
    controller->SuperReward();
    gm->SuperReward = true;
    Seconds(0.2);
    ASSERT_EQ(Boxes().size(), 1u);
    Boxes()[0]->Click();
    Seconds(0.1);
    EXPECT_TRUE(TopIs("SuperRewardPanel")) << TopPanel();
    // The box was opened in flight and is gone. A space freed afterwards must stay free, as there
    // is nothing left to land on it.
    FreeSpace(3);
    Seconds(0.5);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_FALSE(SpaceAt(3)->GetComponent<CompoundInterface::DroppableSpace>()->isOccupied);
}

TEST_F(Deliveries, SuperBoxOnAFreeSpaceHidesTheAirDrop) {
    Build({0});
    controller->SuperReward();
    gm->SuperReward = true;
    Seconds(0.3);
    auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    ASSERT_TRUE(boxes[0]->gettargetSpace);
    // Three spaces are free, so the box takes one at once and does not have to fly.
    EXPECT_TRUE(boxes[0]->gettargetSpace->GetComponent<CompoundInterface::DroppableSpace>()->isOccupied);
    EXPECT_EQ(controller->FreshAirDropTime, 60) << "the countdown restarted";
}

// ---------------------------------------------------------------- offline income

struct Offline : Deliveries {
    // Works only before Build, which reads the stamp. A negative span puts the last visit in the
    // future, as when the clock was set back.
    void Away(eng::TimeSpan span) { record.LastOpenGameTime = eng::WallClock::Now() - span; }
};

TEST_F(Offline, AbsencesOfAnHourOrMorePayAndRestamp) {
    struct Case {
        const char* what;
        eng::TimeSpan away;
        bool panel;
    } cases[] = {
        {"59 minutes", eng::TimeSpan(0, 0, 59, 0), false},
        {"two hours", eng::TimeSpan(0, 2, 0, 0), true},
        {"30 hours", eng::TimeSpan(1, 6, 0, 0), true},
        {"clock set back", -eng::TimeSpan(0, 3, 0, 0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Resets the fixture for each case, as the previous one has changed the record and built a
        // scene.
        SetUp();
        Away(c.away);
        eng::DateTime stamp = record.LastOpenGameTime;
        Build({5, 5});
        EXPECT_EQ(TopIs("OfflinePanel"), c.panel) << TopPanel();
        EXPECT_EQ(controller->is_show_offline, c.panel);
        if (c.panel) {
            EXPECT_GT(controller->offlineMoney, 0);
            // A paid absence moves the stamp to the present, so the same hours cannot be paid
            // twice. An absence that pays nothing leaves the stamp as it was.
            EXPECT_LT((eng::WallClock::Now() - Save().LastOpenGameTime).TotalSeconds(), 1.0);
        } else {
            EXPECT_EQ(Save().LastOpenGameTime, stamp);
        }
        // Build adds this fixture's listeners again in the next round; without the clearing, each
        // event would be recorded twice.
        ComEventCenter::Clear();
        items.clear();
    }
}

TEST_F(Offline, AnOfferUnderAnotherPanelKeepsItsAmountWhenFocusReturns) {
    Away(eng::TimeSpan(0, 2, 0, 0));
    Build({5, 5});
    ASSERT_TRUE(TopIs("OfflinePanel")) << TopPanel();
    const double offered = controller->offlineMoney;
    PanelManager::Instance()->PushPanel(ComPanelType::RewardPanel);  // e.g. a reward over the offer
    controller->isFirst = true;
    engine.PostFocus(false);
    engine.StepFrames(1);
    // Five hours pass without focus, more than the two on offer, so a newly computed amount would
    // differ from the first.
    eng::WallClock::Advance(5 * 3600.0);
    engine.PostFocus(true);
    engine.StepFrames(1);
    EXPECT_DOUBLE_EQ(controller->offlineMoney, offered) << "the unpaid amount is not overwritten";
    EXPECT_EQ(PanelManager::Instance()->StackSize(), 2u) << "no second offline panel";
}

TEST_F(Offline, APayoutWithoutThePanelLeavesNothingOnOffer) {
    Away(eng::TimeSpan(0, 2, 0, 0));
    Build({5, 5});
    controller->PanelList = {};  // a build without the offline panel
    // Closes the open panels and empties both lookups. Together with the empty PanelList this
    // leaves no way to show the offline panel.
    PanelManager::Instance()->ClearAll();
    PanelManager::Instance()->panelOcjectDic.clear();
    PanelManager::Instance()->panelDict.clear();
    // Build has already paid for the first absence and moved the stamp, so a second one of two
    // hours is set up here.
    Save().LastOpenGameTime = eng::WallClock::Now() - eng::TimeSpan(0, 2, 0, 0);
    const double before = Save().CoinsNum;
    controller->ComputeOfflineTime();
    EXPECT_GT(Save().CoinsNum, before) << "paid at once";
    EXPECT_FALSE(controller->is_show_offline);
    // So a later absence pays again.
    controller->isFirst = true;
    // The new baseline includes the payout just made, so only the next absence can raise the coins
    // above it.
    const double paid = Save().CoinsNum;
    engine.PostFocus(false);
    engine.StepFrames(1);
    eng::WallClock::Advance(2 * 3600.0);
    engine.PostFocus(true);
    engine.StepFrames(1);
    EXPECT_GT(Save().CoinsNum, paid);
}

TEST_F(Offline, TwoHoursPayTheSameAsTheBandRule) {
    Away(eng::TimeSpan(0, 2, 0, 0));
    Build({5, 5});
    const auto& bands = controller->OfflineIncomePool->offlineIncomeDatas;
    // The expected amount is worked out from the same bands for 7200 seconds, which is two hours,
    // with the controller's current revenue.
    double expected = compose::OfflinePayout(bands, 7200.0f, [this] { return controller->FreshRevenue(); });
    EXPECT_DOUBLE_EQ(controller->offlineMoney, expected);
    EXPECT_TRUE(controller->isFirst);
}

TEST_F(Offline, SixMinutesBringOneGiftBoxPerFreeSpaceOncePerRun) {
    Away(eng::TimeSpan(0, 0, 6, 0));
    Build({0});  // three free spaces
    Seconds(0.1);
    // Six minutes are too short for the panel but bring boxes of kind 2, one for each of the three
    // free spaces.
    EXPECT_EQ(Kinds(), (std::vector<int>{2, 2, 2}));
    EXPECT_FALSE(TopIs("OfflinePanel"));
    EXPECT_TRUE(gm->isGetOfflineGun);
    items.clear();
    // The second absence is as long as the first, but isGetOfflineGun is now set, so no further
    // boxes come.
    Save().LastOpenGameTime = eng::WallClock::Now() - eng::TimeSpan(0, 0, 6, 0);
    controller->ComputeOfflineTime();
    Seconds(0.1);
    EXPECT_TRUE(items.empty());
}

TEST_F(Offline, NothingBeforeTheTutorialEnds) {
    record.HaveComputeEnterGame = false;
    Away(eng::TimeSpan(0, 5, 0, 0));
    Build({5});
    EXPECT_FALSE(TopIs("OfflinePanel"));
    EXPECT_TRUE(items.empty());
}

// ---------------------------------------------------------------- air drop

TEST_F(Deliveries, AirDropCountdownWaitsForLevelFiveThenRunsSixtySeconds) {
    record.PlayerLevel = 4;
    Build({});
    // The 70 seconds at level 4 do not count. After the rise to level 5 nothing has come at 59 s,
    // and by 61.5 s there is exactly one drop.
    Seconds(70);
    EXPECT_EQ(airDrops, 0);
    Save().PlayerLevel = 5;
    Seconds(59);
    EXPECT_EQ(airDrops, 0);
    Seconds(2.5);
    EXPECT_EQ(airDrops, 1);
    EXPECT_EQ(controller->FreshAirDropTime, 0);
}

TEST_F(Deliveries, AirDropHoldsAtZeroWhileASuperRewardWaits) {
    record.PlayerLevel = 5;
    Build({});
    gm->SuperReward = true;
    Seconds(70);
    EXPECT_EQ(airDrops, 0);
    // The countdown itself runs out during the 70 seconds. Only the event is held back, and it
    // follows within 0.1 s once the reward is gone.
    EXPECT_EQ(controller->FreshAirDropTime, 0);
    gm->SuperReward = false;
    Seconds(0.1);
    EXPECT_EQ(airDrops, 1);
}

TEST_F(Deliveries, ARestartedCountdownIsTheOnlyOne) {
    record.PlayerLevel = 5;
    Build({});
    Seconds(30);
    // The field is refilled before each restart, because the countdown runs down from its current
    // value.
    controller->FreshAirDropTime = 60;
    controller->OutWaitToAirDrop();
    Seconds(1);
    controller->FreshAirDropTime = 60;
    controller->OutWaitToAirDrop();
    // Had the two older countdowns kept running, the shared field would reach zero well before
    // 59.5 s. The drop comes by 61 s, and 30 s later there is still just one.
    Seconds(59.5);
    EXPECT_EQ(airDrops, 0);
    Seconds(1.5);
    EXPECT_EQ(airDrops, 1);
    Seconds(30);
    EXPECT_EQ(airDrops, 1);
}

}  // namespace
}  // namespace merge_test
