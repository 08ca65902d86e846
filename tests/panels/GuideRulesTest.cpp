// The rules of the idle hint, the gun selector, the super reward draw and the pet sign-in.
#include <gtest/gtest.h>

#include "panels/GuideRules.h"

namespace {

using eng::DateTime;
using panels::IdleHintPair;

// Checks the panel rules as plain functions, with values in and results out: no scene is built and
// no state passes between tests. Where a rule has several outcomes, a table of cases sits on both
// sides of its limits and the inputs are printed on failure. Dates and random draws are arguments
// as well, so the results depend neither on the clock nor on chance.
TEST(IdleHint, PairIsTheHighestIdWithTwoUnitsAndSkipsNamesThatAreNotIds) {
    struct Case {
        std::vector<std::string> names;
        std::optional<std::pair<size_t, size_t>> pair;
    };
    // The pair holds positions in the list, not ids. In the first case 6 stands alone, so 4 is the
    // highest id present twice, at positions 2 and 3; in the second the two 4s are found at 0 and
    // 3 although they are not neighbours.
    const Case cases[] = {
        {{"2", "2", "4", "4", "6"}, std::make_pair(2u, 3u)},
        {{"4", "6", "2", "4", "2"}, std::make_pair(0u, 3u)},
        {{"1", "2", "3"}, std::nullopt},
        {{}, std::nullopt},
        {{"49", "49", "10", "10"}, std::make_pair(0u, 1u)},
        // A box, a drag image or a broken name never throws and never pairs.
        {{"Box3", "7", "Box3", "7x", "-7", "+7", " 7", "7"}, std::make_pair(1u, 7u)},
        {{"Image_Drag", "", "99999999999999"}, std::nullopt},
    };
    for (const Case& c : cases) {
        std::string shown;
        // Brackets make empty names and leading spaces visible in the failure text.
        for (const auto& n : c.names) shown += "[" + n + "]";
        EXPECT_EQ(IdleHintPair(c.names), c.pair) << shown;
    }
}

TEST(IdleHint, BuyHintNeedsALowLevelAFreeSpaceAndTheCoins) {
    // The refusals below each change one argument of this passing call. Coins equal to the price
    // are enough, 99.99 against 100 are not.
    EXPECT_TRUE(panels::ShowsBuyHint(6, true, 100, 100));
    EXPECT_FALSE(panels::ShowsBuyHint(7, true, 100, 100));
    EXPECT_FALSE(panels::ShowsBuyHint(6, false, 100, 100));
    EXPECT_FALSE(panels::ShowsBuyHint(6, true, 99.99, 100));
}

TEST(GunSelector, SteppingWrapsAtBothEnds) {
    EXPECT_EQ(panels::NextLevel(50, 50), 1);
    EXPECT_EQ(panels::NextLevel(7, 50), 8);
    EXPECT_EQ(panels::PreviousLevel(1, 50), 50);
    EXPECT_EQ(panels::PreviousLevel(8, 50), 7);
    // The wrap follows the count passed in, so 55 levels wrap at 55 and not at 50.
    EXPECT_EQ(panels::NextLevel(55, 55), 1);
}

TEST(GunSelector, CardLookTakesTheFirstCaseThatFits) {
    using panels::SelectCase;
    struct Case {
        int level, selectGun, maxGunLevel;
        SelectCase look;
    };
    // Order decides where several cases fit: 51 is Selected when equipped, otherwise Coming even
    // though it is also above the highest level 7. Level 7 itself is still Open.
    const Case cases[] = {
        {3, 3, 7, SelectCase::Selected}, {8, 3, 7, SelectCase::Locked},     {7, 3, 7, SelectCase::Open},
        {51, 3, 7, SelectCase::Coming},  {51, 51, 7, SelectCase::Selected}, {50, 3, 50, SelectCase::Open},
    };
    for (const Case& c : cases)
        EXPECT_EQ(panels::SelectLook(c.level, c.selectGun, c.maxGunLevel), c.look) << c.level;
}

TEST(GunSelector, CardIndexNeverFallsBeforeTheFirstChild) {
    EXPECT_EQ(panels::CardSiblingIndex(1), 0);
    // Level 5 gives index 3, two less than the level; levels 0 and 1 would go negative and are
    // held at 0.
    EXPECT_EQ(panels::CardSiblingIndex(0), 0);
    EXPECT_EQ(panels::CardSiblingIndex(2), 0);
    EXPECT_EQ(panels::CardSiblingIndex(5), 3);
}

TEST(SuperReward, DrawKeepsTheFirstLevelOnlyWhenTheWeightIsAboveTheDraw) {
    CompoundInterface::AirDropData row;
    // The gun returned is one below the level in the row: 5 gives 4 and 9 gives 8.
    row.randomLevel1 = 5;
    row.randomLevel2 = 9;
    struct Case {
        float weight, r;
        int gun;
    };
    // The comparison is strict: weight 0.5 against a draw of 0.5 takes the second level, and
    // weight 0 loses even to a draw of 0. A weight of 1.5 wins even at the highest draw tried, 1.
    const Case cases[] = {{0, 0, 8}, {0, 1, 8}, {1.5f, 1, 4}, {0.5f, 0.49f, 4}, {0.5f, 0.5f, 8}};
    for (const Case& c : cases) {
        row.randomWeight = c.weight;
        EXPECT_EQ(panels::SuperRewardGun(row, c.r), c.gun) << c.weight << " " << c.r;
    }
}

TEST(PetSignIn, RunBreaksOnlyAfterAMissedCalendarDay) {
    // Dates are compared, not hours elapsed. Signing at any time on 31 December keeps the run,
    // while 23:59 on the 30th, about 33 hours earlier, breaks it.
    const DateTime now(2024, 1, 1, 9, 0, 0);
    struct Case {
        DateTime last;
        bool broken;
    };
    const Case cases[] = {
        {DateTime(2023, 12, 31, 23, 59, 0), false},  // yesterday across the year
        {DateTime(2024, 1, 1, 0, 0, 0), false},      // today
        {DateTime(2023, 12, 30, 23, 59, 0), true},   // two days ago
        {DateTime(2019, 1, 1, 0, 0, 0), true},       // never
        {DateTime(2023, 1, 1, 9, 0, 0), true},       // the same day of another year
    };
    for (const Case& c : cases) EXPECT_EQ(panels::PetRunBroken(c.last, now), c.broken) << c.last.ToIso8601();
}

TEST(PetSignIn, DayMarksFollowTheCount) {
    struct Case {
        int count;
        bool signedToday;
        // per day: signed, current, masked
        bool marks[3][3];
    };
    // With a count of 1, day 2 becomes current only if today is still unsigned; once today is
    // signed it stays masked but is not current, so no second day can be taken.
    const Case cases[] = {
        {0, false, {{false, true, true}, {false, false, true}, {false, false, true}}},
        {1, true, {{true, false, false}, {false, false, true}, {false, false, true}}},
        {1, false, {{true, false, false}, {false, true, true}, {false, false, true}}},
        {3, true, {{true, false, false}, {true, false, false}, {true, false, false}}},
    };
    for (const Case& c : cases)
        for (int day = 1; day <= 3; ++day) {
            // Days count from 1, the rows of marks from 0.
            const panels::PetDayMark m = panels::PetDay(day, c.count, c.signedToday);
            EXPECT_EQ(m.signedDay, c.marks[day - 1][0]) << c.count << " day " << day;
            EXPECT_EQ(m.current, c.marks[day - 1][1]) << c.count << " day " << day;
            EXPECT_EQ(m.masked, c.marks[day - 1][2]) << c.count << " day " << day;
        }
}

}  // namespace
