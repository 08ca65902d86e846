// The merge screen's reward and clock arithmetic.
#include <gtest/gtest.h>

#include <map>

#include "foundation/SaveDataCom.h"
#include "merge/ComposeRules.h"

using compose::OfflineBand;
using compose::OfflinePayout;
using eng::DateTime;
using eng::TimeSpan;
using Band = CompoundInterface::OfflineIncomeData;

namespace {

// A band includes its start and excludes its end. The last one therefore ends at 86401, so that an
// absence capped at 86400 s still falls inside it.
const std::vector<Band> kTwoBands = {{1, 3600, 7200, 100}, {2, 7200, 86401, 50}};
// A fixed day keeps these tests independent of the wall clock.
DateTime At(int h, int m = 0, int s = 0) { return DateTime(2024, 3, 10, h, m, s); }

}  // namespace

// The rows sit on the edges: gift units need more than 300 s and must not have been given already,
// pay needs at least 3600 s, and paid time stops at 86400 s. A negative absence is still counted
// but yields nothing.
TEST(OfflineIncome, AbsencesDecideWhatIsPaid) {
    struct Case {
        const char* what;
        TimeSpan away;
        bool gotUnits;
        bool giftUnits;
        bool pays;
        float paidSeconds;
    } cases[] = {
        {"59 minutes: gift units, no pay", TimeSpan(0, 0, 59, 0), false, true, false, 3540},
        {"exactly 300 s: nothing", TimeSpan(0, 0, 5, 0), false, false, false, 300},
        {"301 s: gift units", TimeSpan(0, 0, 5, 1), false, true, false, 301},
        {"six minutes, units already given", TimeSpan(0, 0, 6, 0), true, false, false, 360},
        {"one hour pays", TimeSpan(0, 1, 0, 0), true, false, true, 3600},
        {"two hours", TimeSpan(0, 2, 0, 0), false, true, true, 7200},
        {"30 hours capped at a day", TimeSpan(1, 6, 0, 0), false, true, true, 86400},
        {"clock set back", -TimeSpan(0, 3, 0, 0), false, false, false, -10800},
    };
    for (const Case& c : cases) {
        DateTime last = At(1);
        auto d = compose::DecideOffline(last, last + c.away, true, c.gotUnits);
        EXPECT_TRUE(d.counted) << c.what;
        EXPECT_EQ(d.giftUnits, c.giftUnits) << c.what;
        EXPECT_EQ(d.pays, c.pays) << c.what;
        // The seconds are compared only for rows that pay; in the other rows the column merely
        // restates the length of the absence.
        if (c.pays) EXPECT_FLOAT_EQ(d.paidSeconds, c.paidSeconds) << c.what;
    }
}

// A stamp from 2018 is treated like the never date, and an unfinished tutorial rules out counting
// even for an otherwise valid stamp.
TEST(OfflineIncome, NeverStampsAndUnfinishedTutorialCountNothing) {
    DateTime now = At(12);
    EXPECT_FALSE(compose::DecideOffline(SaveDataCom::NeverDate(), now, true, false).counted);
    EXPECT_FALSE(compose::DecideOffline(DateTime(2018, 6, 1), now, true, false).counted);
    EXPECT_FALSE(compose::DecideOffline(At(1), now, false, false).counted);
}

TEST(OfflineIncome, BandsPayAnHourEachBeforeTheMatchingOne) {
    // Income per second is passed as a callable, so the payout asks for it when needed.
    auto ten = [] { return 10.0; };
    // 3 hours: 10 * 3600 * 100 % + (10800 - 7200) * 10 * 50 %
    EXPECT_FLOAT_EQ(OfflinePayout(kTwoBands, 10800, ten), 54000);
    // Seconds count from the start of the matching band, so an absence right at 3600 earns nothing
    // yet, and 5400 earns 1800 * 10 = 18000.
    EXPECT_FLOAT_EQ(OfflinePayout(kTwoBands, 3600, ten), 0);
    EXPECT_FLOAT_EQ(OfflinePayout(kTwoBands, 5400, ten), 18000);
    EXPECT_FLOAT_EQ(OfflinePayout(kTwoBands, 86400, ten), 36000 + 79200 * 5);
    // a wide first band still pays only one hour once the second matches
    std::vector<Band> wide = {{1, 0, 20000, 100}, {2, 20000, 90000, 100}};
    // 20000 belongs to the second band, which adds (20000 - 20000) = 0, leaving the first band's
    // hour: 3600 * 10. Had the first band matched, the result would be 200000.
    EXPECT_FLOAT_EQ(OfflinePayout(wide, 20000, ten), 36000);
}

TEST(OfflineIncome, TimeInNoBandPaysByTheFirst) {
    std::vector<Band> gap = {{1, 3600, 7200, 100}, {2, 9000, 86401, 50}};
    // 8000 lies between the bands and falls back to index 0, so the payout counts from that band's
    // start: 8000 - 3600 = 4400.
    EXPECT_EQ(OfflineBand(gap, 8000), 0);
    EXPECT_FLOAT_EQ(OfflinePayout(gap, 8000, [] { return 1.0; }), 4400);
    EXPECT_FLOAT_EQ(OfflinePayout({}, 8000, [] { return 1.0; }), 0);
}

TEST(OfflineIncome, RevenueIsAskedOncePerBand) {
    // 10800 s uses both bands, so the callable runs twice, and a revenue that changes between
    // calls would reach the second band.
    int asked = 0;
    OfflinePayout(kTwoBands, 10800, [&] { return ++asked, 1.0; });
    EXPECT_EQ(asked, 2);
}

// Whole hours and days are dropped: 1:02:03 gives 2 * 60 + 3 = 123. A negative span gives 0 rather
// than a negative time.
TEST(BattleReturn, OnlyMinutesAndSecondsOfTheSpanCount) {
    struct Case {
        TimeSpan span;
        int seconds;
    } cases[] = {
        {TimeSpan(0, 1, 2, 3), 123}, {TimeSpan(0, 1, 5, 0), 300}, {TimeSpan(2, 0, 0, 59), 59},
        {TimeSpan(0, 0, 0, 0), 0},   {-TimeSpan(0, 0, 4, 0), 0},  {-TimeSpan(0, 0, 0, 1), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(compose::TimeInLevel(c.span), c.seconds) << c.span.Ticks();
}

// A full period has 300 s left, not 0: 300 is one period with 300 left, and 301 is two with 1
// left. Zero and negative spans still count as one period and come back unchanged.
TEST(Stamina, PeriodsOf300Seconds) {
    struct Case {
        double seconds;
        int periods;
        double left;
    } cases[] = {
        {0, 1, 0},   {1, 1, 1},     {10, 1, 10}, {300, 1, 300},
        {301, 2, 1}, {600, 2, 300}, {601, 3, 1}, {-5, 1, -5},
    };
    for (const Case& c : cases) {
        TimeSpan dt = TimeSpan::FromSeconds(c.seconds);
        EXPECT_EQ(compose::CheckTimes(dt), c.periods) << c.seconds;
        EXPECT_DOUBLE_EQ(compose::CheckTime(dt).TotalSeconds(), c.left) << c.seconds;
    }
}

// Below full, the stored count is ignored and the result is 15 minus the open periods: 10 s is one
// period, hence 14, and 301 s is two, hence 13. Once the moment has passed the result is 15, or
// the stored count if that is higher.
TEST(Stamina, RecountFromTheMomentOfFullStamina) {
    DateTime now = At(10);
    EXPECT_EQ(compose::RecountStamina(3, now + TimeSpan::FromSeconds(10), now), 14);
    EXPECT_EQ(compose::RecountStamina(3, now + TimeSpan::FromSeconds(301), now), 13);
    EXPECT_EQ(compose::RecountStamina(3, now, now), 14);  // exactly now is not earlier
    EXPECT_EQ(compose::RecountStamina(3, now - TimeSpan::FromSeconds(1), now), 15);
    EXPECT_EQ(compose::RecountStamina(17, now - TimeSpan::FromSeconds(1), now), 17);
    // clock set back by a day: the count goes negative and recovers later (kept)
    EXPECT_LT(compose::RecountStamina(15, now + TimeSpan(1, 0, 0, 0), now), 0);
}

// The last candidate that beats its direct predecessor wins, whether or not that predecessor won.
// For the second candidate the tie row puts the limit near 0.475 of the first price, so 40 against
// 100 passes and 48 does not.
TEST(QuickBuy, EachCandidateIsComparedWithTheOneBeforeIt) {
    struct Case {
        const char* what;
        std::vector<double> prices;  // of the candidates in row order
        int pickIndex;
    } cases[] = {
        {"40 beats 100", {100, 40}, 1},
        {"48 does not beat 100", {100, 48}, 0},
        {"30 does not beat 40", {100, 40, 30}, 1},
        {"20 beats 60 though 60 lost to 100", {100, 60, 20}, 2},
        {"a tie passes", {19.644020080566406, 9.330883979797363}, 1},
        {"one candidate", {5}, 0},
    };
    for (const Case& c : cases) {
        std::vector<int32_t> levels;
        // Levels run down from 10 and a unit id is its level minus one, so the first candidate has
        // id 9 and `9 - unitId` leads back to its price.
        for (size_t i = 0; i < c.prices.size(); ++i) levels.push_back(static_cast<int32_t>(10 - i));
        int id = compose::PickQuickBuy(levels,
                                       [&](int unitId) { return c.prices[static_cast<size_t>(9 - unitId)]; });
        EXPECT_EQ(id, levels[static_cast<size_t>(c.pickIndex)] - 1) << c.what;
    }
    // Without candidates the answer is -1, which callers must not use as a unit id.
    EXPECT_EQ(compose::PickQuickBuy({}, [](int) { return 1.0; }), -1);
}

TEST(QuickBuy, FiveFourThreeRowPicksLevelFour) {
    // p(3)/w1 <= p(4)/w0 but p(2)/w2 > p(3)/w1
    std::map<int, double> price = {{4, 100}, {3, 40}, {2, 30}};
    // Level 4 beats level 5 with 40 against 100, level 3 fails with 30 against 40, and the
    // returned id 3 stands for level 4.
    EXPECT_EQ(compose::PickQuickBuy({5, 4, 3}, [&](int id) { return price[id]; }), 3);
}

TEST(GiftDraw, WeightAgainstTheDraw) {
    CompoundInterface::AirDropData row{7, 5, 0.3f, 6};
    // A draw below the weight picks the second field, level 5 and so id 4; any other draw picks
    // the fourth, level 6 and so id 5.
    EXPECT_EQ(compose::GiftUnitId(row, 0.0f), 4);
    EXPECT_EQ(compose::GiftUnitId(row, 0.3f), 5);  // a weight equal to the draw gives level 2
    // With a weight of 0 even the lowest draw is not below it, so the fourth field is taken.
    EXPECT_EQ(compose::GiftUnitId({1, 5, 0.0f, 6}, 0.0f), 5);
    EXPECT_EQ(compose::GiftUnitId({1, 5, 1.0f, 6}, 0.999f), 4);
    EXPECT_EQ(compose::GiftUnitId({1, 5, 1.0f, 6}, 1.0f), 5);
    // a row naming no unit level gives level 1 instead of an id outside the board
    EXPECT_EQ(compose::GiftUnitId({1, 0, 1.0f, 0}, 0.5f), 0);
    EXPECT_EQ(compose::GiftUnitId({1, 60, 1.0f, 0}, 0.5f), 0);
}

TEST(GiftDraw, RowOfTheHighestLevelClampedIntoTheTable) {
    std::vector<CompoundInterface::AirDropData> rows = {{1, 1, 1, 1}, {2, 2, 1, 2}, {3, 3, 1, 3}};
    // The highest level selects the row; 0 falls back to the first row and 51 to the last. An
    // empty table yields null, so the result needs a check before use.
    EXPECT_EQ(compose::GiftRow(rows, 2, "t")->level, 2);
    EXPECT_EQ(compose::GiftRow(rows, 0, "t")->level, 1);
    EXPECT_EQ(compose::GiftRow(rows, 51, "t")->level, 3);
    EXPECT_EQ(compose::GiftRow({}, 3, "t"), nullptr);
}

TEST(ClockTexts, TwoDigitFieldsAndHalfEvenRounding) {
    EXPECT_EQ(compose::MinSec(TimeSpan::FromSeconds(150)), "02:30");
    EXPECT_EQ(compose::MinSec(TimeSpan::FromSeconds(10)), "00:10");
    EXPECT_EQ(compose::HourMinSec(TimeSpan(0, 23, 59, 59)), "23:59:59");
    // Both values lie exactly halfway and go to the even neighbour: 150.5 down to 150, 151.5 up to
    // 152.
    EXPECT_EQ(compose::RoundHalfEven(150.5), 150);
    EXPECT_EQ(compose::RoundHalfEven(151.5), 152);
    EXPECT_EQ(compose::RoundHalfEven(100.4999), 100);
}
