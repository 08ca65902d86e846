// The scene-start repair of the save record, experience and level-ups, the daily
// resets, the red point, the pet offer and the focus handler.
#include <gtest/gtest.h>

#include "tests/merge/MergeFixture.h"

namespace merge_test {
namespace {

using Progress = MergeSceneTest;

eng::DateTime Day(int y, int m, int d) { return eng::DateTime(y, m, d, 12, 0, 0, eng::DateTimeKind::Local); }
// Must be the date that the fixture sets the clock to, or "today" and "yesterday" lose their
// meaning in the tests below.
const eng::DateTime kToday = Day(2024, 5, 6);
const eng::DateTime kYesterday = Day(2024, 5, 5);

// ---------------------------------------------------------------- repair

TEST_F(Progress, ANewPlayerGetsOneLevelOneUnitAndFullLists) {
    // Resetting the lists stands for a save file that has no such entries, which is different from
    // empty lists.
    record.SpaceUseList.reset();
    record.BeiList.reset();
    record.AchievementNumList.reset();
    record.AchievementGetList.reset();
    // The repair runs inside Build, so the capture has to exist before it.
    eng::LogCapture log;
    Build();
    EXPECT_EQ(Board(), Spaces({0}));
    // One entry for each unit id from 0 to 49.
    EXPECT_EQ(*Save().BeiList, std::vector<double>(50, 1.0));
    size_t rows = controller->AchievementPool->achievementDatas.size();
    // The progress list never has fewer than 46 entries, while the taken list follows the table
    // exactly: 30 rows would give 46 and 30, and 60 rows would give 60 and 60.
    EXPECT_EQ(Save().AchievementNumList->size(), std::max<size_t>(46, rows));
    EXPECT_EQ(Save().AchievementGetList->size(), rows);
    EXPECT_TRUE(log.Contains("AchievementNumList is missing"));
    ASSERT_NE(UnitOn(0), nullptr);
    EXPECT_EQ(UnitOn(0)->ID(), 0);
}

TEST_F(Progress, AShortBoardIsPaddedWithEmptySpacesAndALongOneLeftAlone) {
    record.SpaceUseList = std::vector<int32_t>{1, -1, 2};
    Build();
    EXPECT_EQ(Board(), Spaces({1, -1, 2}));
    // Two entries more than the full board. The repair fills up but does not cut, so the list must
    // come back with all fourteen.
    std::vector<int32_t> longer(14, -1);
    longer[0] = 3;
    record.SpaceUseList = longer;
    Build();
    EXPECT_EQ(Board(), longer);
}

TEST_F(Progress, OutOfRangeValuesFromTheFileAreBroughtIntoRange) {
    struct Case {
        const char* what;
        // Plain function pointers are enough, because the lambdas capture nothing. Each row
        // damages a default record and then looks at the repaired one.
        void (*edit)(SaveDataCom&);
        bool (*check)(const SaveDataCom&);
    };
    // Two kinds of repair occur. Levels are pulled to the nearest limit: 99 becomes 50 and 77
    // becomes 40. Choices fall back to a usable value instead: gun 52 becomes the highest unit
    // level reached, here 9, and quick-buy unit 60 becomes 0, not 49.
    const Case cases[] = {
        {"unit ids outside 0..49",
         [](SaveDataCom& s) {
             // Both bad ids turn into empty spaces rather than into the nearest valid unit, so a
             // damaged file grants nothing. The 3 beside them stays.
             s.SpaceUseList = Spaces({60, -7, 3});
         },
         [](const SaveDataCom& s) {
             return *s.SpaceUseList == Spaces({-1, -1, 3});
         }},
        {"a unit beyond the spaces of level 1",
         [](SaveDataCom& s) {
             // Level 1 has four spaces, indexes 0 to 3. The unit at index 5 has a valid id but no
             // space to stand on, so it is removed.
             s.SpaceUseList = Spaces({1, -1, -1, -1, -1, 4});
         },
         [](const SaveDataCom& s) { return *s.SpaceUseList == Spaces({1}); }},
        {"card levels 0", [](SaveDataCom& s) { s.Card1Level = 0, s.Card2Level = 0; },
         [](const SaveDataCom& s) { return s.Card1Level == 1 && s.Card2Level == 1; }},
        {"highest unit level 0", [](SaveDataCom& s) { s.MaxGunLevel = 0; },
         [](const SaveDataCom& s) { return s.MaxGunLevel == 1; }},
        {"highest unit level 99", [](SaveDataCom& s) { s.MaxGunLevel = 99; },
         [](const SaveDataCom& s) { return s.MaxGunLevel == 50; }},
        {"player level 0 and 77", [](SaveDataCom& s) { s.PlayerLevel = 77; },
         [](const SaveDataCom& s) { return s.PlayerLevel == 40; }},
        {"equipped gun 0", [](SaveDataCom& s) { s.SelectGun = 0, s.MaxGunLevel = 7; },
         [](const SaveDataCom& s) { return s.SelectGun == 7; }},
        {"equipped gun 52", [](SaveDataCom& s) { s.SelectGun = 52, s.MaxGunLevel = 9; },
         [](const SaveDataCom& s) { return s.SelectGun == 9; }},
        {"quick-buy unit 60", [](SaveDataCom& s) { s.NowRandomGun = 60; },
         [](const SaveDataCom& s) { return s.NowRandomGun == 0; }},
        {"dragon 9", [](SaveDataCom& s) { s.DragonID = 9; },
         [](const SaveDataCom& s) { return s.DragonID == 4; }},
        {"negative currencies", [](SaveDataCom& s) { s.CoinsNum = -5, s.DiamondNum = -3; },
         [](const SaveDataCom& s) { return s.CoinsNum == 0 && s.DiamondNum == 0; }},
        {"speed 0 would stop the tick", [](SaveDataCom& s) { s.speed = 0, s.income = 0; },
         [](const SaveDataCom& s) { return s.speed == 1 && s.income == 1; }},
    };
    for (const auto& c : cases) {
        // Starting from the defaults each time keeps one row's damage out of the next.
        record = SaveDataCom::GetDefaultSaveData();
        c.edit(record);
        Build();
        EXPECT_TRUE(c.check(Save())) << c.what;
    }
}

TEST_F(Progress, AValidRecordIsNotChangedByTheRepair) {
    // Four entries fit the spaces of level 2, and unit id 7 is level 8, in line with the highest
    // level set below.
    record.SpaceUseList = Spaces({3, 3, -1, 7});
    record.PlayerLevel = 2;
    record.MaxGunLevel = 8;
    record.SelectGun = 8;
    record.Card1Level = 3;
    record.Card2Level = 2;
    record.CoinsNum = 1234.5;
    record.DiamondNum = 17;
    record.BeiList = std::vector<double>(50, 1.18);
    // Fifty entries, more than the minimum of 46, filled with a value other than the default so
    // that an overwritten list would show.
    record.AchievementNumList = std::vector<int32_t>(50, 2);
    record.AchievementGetList = std::vector<int32_t>(50, 1);
    // Taken before Build, so the comparison is with the values as they were written.
    SaveDataCom before = record;
    Build();
    const SaveDataCom& after = Save();
    EXPECT_EQ(*after.SpaceUseList, *before.SpaceUseList);
    EXPECT_EQ(after.PlayerLevel, 2);
    EXPECT_EQ(after.MaxGunLevel, 8);
    EXPECT_EQ(after.SelectGun, 8);
    EXPECT_EQ(after.Card1Level, 3);
    EXPECT_EQ(after.Card2Level, 2);
    EXPECT_EQ(after.DiamondNum, 17);
    EXPECT_EQ(*after.BeiList, *before.BeiList);
    EXPECT_EQ(*after.AchievementNumList, *before.AchievementNumList);
}

// ---------------------------------------------------------------- experience

TEST_F(Progress, ExperienceFillsTheBarAndLevelsUpOneLevelPerCall) {
    // With 30 needed, 20 + 5 gives 25/30. 20 + 10 fills the bar exactly, which counts as full, and
    // leaves 0. 20 + 100 leaves 120 - 30 = 90 of the 40 that level 2 needs, so the bar is
    // announced as 2.25, above one.
    struct Case {
        int level, exp, add;
        int levelAfter, expAfter;
        std::pair<float, bool> bar;
    };
    // Level 1 needs 30, level 2 needs 40.
    const Case cases[] = {
        {1, 20, 5, 1, 25, {25.0f / 30.0f, false}},
        {1, 20, 10, 2, 0, {0.0f, true}},
        {1, 20, 100, 2, 90, {90.0f / 40.0f, true}},  // the surplus waits for the next call
    };
    for (const auto& c : cases) {
        record.PlayerLevel = c.level;
        record.PlayerExp = c.exp;
        Build(false);
        // Every row starts at level 1, so the table must give 30 before anything is added.
        EXPECT_EQ(controller->NowMaxExp, 30);
        heard.Clear();
        controller->AddExp(c.add);
        EXPECT_EQ(Save().PlayerLevel, c.levelAfter) << c.add;
        EXPECT_EQ(Save().PlayerExp, c.expAfter) << c.add;
        ASSERT_FALSE(heard.exp.empty());
        // The last announcement counts, as it is the one that leaves the bar in its final state.
        EXPECT_FLOAT_EQ(heard.exp.back().first, c.bar.first) << c.add;
        EXPECT_EQ(heard.exp.back().second, c.bar.second) << c.add;
    }
}

TEST_F(Progress, AtLevelFortyAFullBarSendsNothing) {
    record.PlayerLevel = 40;
    // 2^30 twice is 2^31, one more than a signed 32-bit number holds, so this is the smallest
    // overflow.
    record.PlayerExp = 1 << 30;
    Build(false);
    heard.Clear();
    controller->AddExp(1 << 30);
    EXPECT_EQ(Save().PlayerLevel, 40);
    // The top level has no next bar to fill, so neither progress nor a level-up is announced,
    // though the experience is still stored.
    EXPECT_TRUE(heard.exp.empty());
    EXPECT_EQ(Save().PlayerExp, INT32_MAX);  // saturates rather than wrapping
}

TEST_F(Progress, ALevelWithoutATableRowNeverLevelsUpAndShowsAnEmptyBar) {
    record.PlayerLevel = 1;
    Build(false);
    controller->PlayerLevelData = nullptr;
    // The needed amount is kept in NowMaxExp, so it must be read again after the table is taken
    // away.
    controller->GetMaxExp();
    EXPECT_EQ(controller->NowMaxExp, 0);
    heard.Clear();
    // A need of 0 must not count as reached, or 500 would level up at once, and it must not be
    // divided by. The level stays and the bar shows 0.
    controller->AddExp(500);
    EXPECT_EQ(Save().PlayerLevel, 1);
    ASSERT_EQ(heard.exp.size(), 1u);
    EXPECT_FLOAT_EQ(heard.exp[0].first, 0);
}

TEST_F(Progress, LevelUpsGrantSpacesUntilLevelTen) {
    struct Case {
        int level;
        int spacesAfter;
        float width;
    };
    // Each level-up up to level 10 adds one space: level 4 has 7, level 7 has 10 and level 10 has
    // 12. Going from 10 to 11 adds none, as the board is full at twelve.
    const Case cases[] = {{3, 7, 750}, {6, 10, 1150}, {9, 12, 1150}, {10, 12, 1150}};
    for (const auto& c : cases) {
        record.PlayerLevel = c.level;
        record.PlayerExp = 0;
        Build();
        heard.Clear();
        // From zero experience, exactly the needed amount gives one level-up with no surplus.
        controller->AddExp(controller->NowMaxExp);
        EXPECT_EQ(Save().PlayerLevel, c.level + 1);
        EXPECT_EQ(spaces->NowNum, c.spacesAfter) << c.level;
        // The one unit of the default record takes a space, hence the one added to the free ones.
        EXPECT_EQ(spaces->GetUnoccupied().size() + 1, static_cast<size_t>(c.spacesAfter)) << c.level;
        EXPECT_FLOAT_EQ(eng::ui::RectOf(spaces->gameObject())->size().x, c.width) << c.level;
    }
}

TEST_F(Progress, SpacesAndWidthFollowThePlayerLevel) {
    struct Case {
        int level, spaces;
        float width;
    };
    // The number of spaces is the level plus 3, at most 12: 1 gives 4, 7 gives 10, and 30 still
    // gives 12. The width grows in steps, not with every space: levels 1 and 3 share 650.
    const Case cases[] = {{1, 4, 650},   {3, 6, 650},   {4, 7, 750},
                          {7, 10, 1150}, {9, 12, 1150}, {30, 12, 1150}};
    for (const auto& c : cases) {
        record.PlayerLevel = c.level;
        Build();
        EXPECT_EQ(static_cast<int>(spaces->gameObject()->childCount()), c.spaces) << c.level;
        // Spaces are indexed from 0, so this asks for the last one.
        EXPECT_EQ(spaces->SpaceAt(c.spaces - 1)->tag(), "Space");
        EXPECT_FLOAT_EQ(eng::ui::RectOf(spaces->gameObject())->size().x, c.width) << c.level;
    }
}

// ---------------------------------------------------------------- daily

TEST_F(Progress, DailyCountersResetOnlyWhenTheirRewardWasTakenOnAnEarlierDay) {
    struct Case {
        const char* what;
        eng::DateTime mergeDay;
        bool mergeTaken;
        int mergeAfter;
        eng::DateTime videoDay;
        bool videoTaken;
        int videoAfter;
    };
    // A reset needs both a taken reward and an earlier day, and the two rewards are judged
    // separately: in the third row only the merge counter falls. The last row has a higher day of
    // the year, 365 against 127, and is earlier by its year.
    const Case cases[] = {
        {"both taken yesterday", kYesterday, true, 0, kYesterday, true, 0},
        {"yesterday's merge reward not taken", kYesterday, false, 4, kYesterday, true, 0},
        {"the video reward taken today", kYesterday, true, 0, kToday, true, 2},
        {"taken on the last day of last year", Day(2023, 12, 31), true, 0, Day(2023, 12, 31), true, 0},
    };
    for (const auto& c : cases) {
        record.LastGetMergeRewardDay = c.mergeDay;
        record.HaveGetMergeReward = c.mergeTaken;
        // The counters start at different numbers, 4 and 2, so mixing them up would fail.
        record.MergeTimes = 4;
        record.LastGetVideoRewardDay = c.videoDay;
        record.HaveGetWatchAdReward = c.videoTaken;
        record.WatchAdTimes = 2;
        Build(false);
        EXPECT_EQ(Save().MergeTimes, c.mergeAfter) << c.what;
        EXPECT_EQ(Save().WatchAdTimes, c.videoAfter) << c.what;
        // This comes to false in each row: the flag was either cleared together with the counter
        // or never set. A flag left standing would keep the new day's reward from being taken.
        EXPECT_EQ(Save().HaveGetMergeReward, c.mergeTaken && c.mergeAfter != 0) << c.what;
    }
}

TEST_F(Progress, TheDailyGiftStartsOverOnANewDay) {
    // The gift index starts over at 1, not 0. With a gift taken today it stays at 3.
    for (auto [day, after] : {std::pair{kYesterday, 1}, std::pair{kToday, 3}}) {
        record.LastGetDailyRewardDay = day;
        record.AdGiftIndex = 3;
        Build(false);
        EXPECT_EQ(Save().AdGiftIndex, after);
    }
}

TEST_F(Progress, TheRedPointLightsOnTheFirstFrameOfANewDayAndThenStops) {
    record.LastSignInDay = kYesterday;
    Build(false);
    EXPECT_TRUE(controller->isOpenRed);
    // The event comes during the frames inside Build, so `heard` must not be cleared before this
    // check.
    EXPECT_EQ(heard.redPoint, std::vector<bool>{true});
    // 50 s is longer than the thirty-second check period, so a repeated announcement would show
    // here.
    for (int i = 0; i < 200; ++i) engine.Step(0.25);
    EXPECT_EQ(heard.redPoint.size(), 1u);
}

TEST_F(Progress, TheRedPointIsCheckedEveryThirtySecondsUntilTheDayTurns) {
    record.LastSignInDay = kToday;
    Build(false);
    EXPECT_TRUE(heard.redPoint.empty());
    // The day turns just after the start, when the first check has already found nothing. Only the
    // timed check can notice it now.
    eng::WallClock::Set(Day(2024, 5, 7));
    for (int i = 0; i < 100; ++i) engine.Step(0.25);  // 25 s: not yet checked
    EXPECT_TRUE(heard.redPoint.empty());
    // Another 6 s bring the total to 31 s, just past the check.
    for (int i = 0; i < 24; ++i) engine.Step(0.25);
    EXPECT_EQ(heard.redPoint, std::vector<bool>{true});
}

TEST_F(Progress, ThePetOfferComparesTheDayOfTheYearOnly) {
    struct Case {
        const char* what;
        eng::DateTime lastSign;
        int signedDays;
        bool offered;
    };
    // Unlike the other daily rules, the year plays no part: 10 January 2023 and 10 January 2024
    // are both day 10, so nothing is offered. In the last row the day differs, but three collected
    // days end the offer.
    const Case cases[] = {
        {"yesterday", Day(2024, 1, 9), 0, true},
        {"the same date a year ago", Day(2023, 1, 10), 0, false},
        {"three days collected", Day(2024, 1, 9), 3, false},
    };
    for (const auto& c : cases) {
        // January replaces the fixture's date in May for all three rows.
        eng::WallClock::Set(Day(2024, 1, 10));
        record.LastSignWolfDay = c.lastSign;
        record.SignPetWolfDay = c.signedDays;
        // This and the next value are the same in every row, so only the last date and the day
        // count can change the outcome.
        record.NowLevel = 2;
        record.HaveComputeEnterGame = true;
        Build(false);
        EXPECT_EQ(TopPanel() == "PetRewardPanel(Clone)", c.offered) << c.what;
    }
}

// ---------------------------------------------------------------- focus

TEST_F(Progress, LosingFocusStampsTheLeaveTime) {
    Build(false);
    eng::WallClock::Set(Day(2024, 5, 6));
    engine.PostFocus(false);
    // PostFocus only queues the change; the next frame delivers it to the controller.
    engine.StepFrames(1);
    EXPECT_EQ(Save().LastOpenGameTime.Year(), 2024);
    // Year and day of the year are compared instead of the exact time, which leaves room for time
    // passing in the frame.
    EXPECT_EQ(Save().LastOpenGameTime.DayOfYear(), kToday.DayOfYear());
}

TEST_F(Progress, RegainingFocusWithTheOfflinePanelOnTopKeepsTheFirstMark) {
    Build(false);
    controller->isFirst = true;
    PanelManager::Instance()->PushPanel(ComPanelType::OfflinePanel);
    // Set again after the push, so the mark is known to stand when the focus arrives, whatever
    // opening the panel did.
    controller->isFirst = true;
    engine.PostFocus(true);
    engine.StepFrames(1);
    EXPECT_TRUE(controller->isFirst);
    // With the panel gone and the mark down, the same event takes the other path and raises the
    // mark.
    PanelManager::Instance()->ClearAll();
    controller->isFirst = false;
    heard.Clear();
    engine.PostFocus(true);
    engine.StepFrames(1);
    EXPECT_TRUE(controller->isFirst);  // the first gain after a start only sets the mark
}

}  // namespace
}  // namespace merge_test
