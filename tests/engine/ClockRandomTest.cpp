// The wall clock, dates and spans, and the random source.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <set>

#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"

using namespace eng;

namespace {

struct ClockFixture : ::testing::Test {
    Engine engine;
    // A fixed offset of +08:00 makes the local times expected below independent of the time zone
    // of the machine.
    void SetUp() override { WallClock::SetUtcOffsetMinutes(8 * 60); }
};

}  // namespace

// ---- calendar ----

TEST(DateTimeCalendar, TicksAndFieldsMatchTheProlepticCalendar) {
    struct Case {
        int y, mo, d, h, mi, s;
        int64_t ticks;
        int dayOfYear, dayOfWeek;
    };
    // Ticks are 100 ns steps counted from 0001-01-01, so a second is 10,000,000 of them. Day of
    // year starts at 1 and day of week at 0 for Sunday: 2024-05-06 is day 31 + 29 + 31 + 30 + 6 =
    // 127 and a Monday, 1.
    const Case cases[] = {
        {1, 1, 1, 0, 0, 0, 0, 1, 1},
        {1970, 1, 1, 0, 0, 0, 621355968000000000, 1, 4},
        {2000, 2, 29, 0, 0, 0, 630873792000000000, 60, 2},
        {2019, 1, 1, 0, 0, 0, 636818976000000000, 1, 2},
        {2024, 5, 6, 12, 34, 56, 638505504000000000 + (12 * 3600 + 34 * 60 + 56) * 10'000'000LL, 127, 1},
        {2023, 12, 31, 23, 59, 59, DateTime(2024, 1, 1, 0, 0, 0, DateTimeKind::Utc).Ticks() - 10'000'000, 365,
         0},
        {9999, 12, 31, 0, 0, 0, 3155378112000000000, 365, 5},
    };
    for (const auto& c : cases) {
        DateTime t(c.y, c.mo, c.d, c.h, c.mi, c.s, DateTimeKind::Unspecified);
        SCOPED_TRACE(t.ToIso8601());
        EXPECT_EQ(t.Ticks(), c.ticks);
        EXPECT_EQ(t.Year(), c.y);
        EXPECT_EQ(t.Month(), c.mo);
        EXPECT_EQ(t.Day(), c.d);
        EXPECT_EQ(t.Hour(), c.h);
        EXPECT_EQ(t.Minute(), c.mi);
        EXPECT_EQ(t.Second(), c.s);
        EXPECT_EQ(t.DayOfYear(), c.dayOfYear);
        EXPECT_EQ(t.DayOfWeek(), c.dayOfWeek);
        // The reverse direction: year and day must come back from the tick count alone.
        DateTime back = DateTime::FromTicks(t.Ticks());
        EXPECT_EQ(back.Year(), c.y);
        EXPECT_EQ(back.Day(), c.d);
    }
}

TEST(DateTimeCalendar, ImpossibleDatesThrow) {
    EXPECT_THROW(DateTime(2023, 2, 29), std::out_of_range);
    // Century years are leap years only when divisible by 400, so 1900 has no 29 February while
    // 2000 has one.
    EXPECT_THROW(DateTime(1900, 2, 29), std::out_of_range);
    EXPECT_NO_THROW(DateTime(2000, 2, 29));
    EXPECT_THROW(DateTime(2024, 13, 1), std::out_of_range);
    // Hours end at 23; 24 is not accepted as the end of the day.
    EXPECT_THROW(DateTime(2024, 1, 1, 24), std::out_of_range);
    EXPECT_THROW(DateTime(0, 1, 1), std::out_of_range);
    // A default DateTime is tick 0, the earliest value, so any step back leaves the range and must
    // throw instead of wrapping.
    EXPECT_THROW(DateTime().AddSeconds(-1), std::out_of_range);
}

TEST(DateTimeCalendar, AddingCrossesMonthsYearsAndLeapDays) {
    // An hour before midnight on the day before a leap day: one hour or one day more gives the
    // 29th, two days give 1 March.
    DateTime t(2024, 2, 28, 23, 0, 0, DateTimeKind::Unspecified);
    DateTime next = t.AddDays(1);
    EXPECT_EQ(next.Month(), 2);
    EXPECT_EQ(next.Day(), 29);
    EXPECT_EQ(t.AddDays(2).Month(), 3);
    EXPECT_EQ(t.AddSeconds(3600).Day(), 29);
    EXPECT_EQ(t.AddSeconds(3600).Hour(), 0);
    DateTime ny(2023, 12, 31, 23, 59, 59, DateTimeKind::Unspecified);
    EXPECT_EQ(ny.AddSeconds(1).Year(), 2024);
    EXPECT_EQ(ny.AddSeconds(1).DayOfYear(), 1);
    EXPECT_EQ(ny.AddSeconds(-86400).Day(), 30);
    // Fractions round to whole milliseconds; ticks stay exact.
    EXPECT_EQ(ny.AddSeconds(0.00049).Ticks(), ny.Ticks());
    // Half a millisecond rounds up to a full one, 10,000 ticks, while the 0.49 ms above rounds
    // down to nothing.
    EXPECT_EQ(ny.AddSeconds(0.0005).Ticks(), ny.Ticks() + 10'000);
    // AddTicks skips the millisecond rounding, so a single tick survives.
    EXPECT_EQ(ny.AddTicks(1).Ticks(), ny.Ticks() + 1);
    EXPECT_EQ(t.Date().Hour(), 0);
    EXPECT_EQ(t.Date().Day(), 28);
}

TEST(DateTimeCalendar, ComparisonsLookAtTicksOnly) {
    DateTime a(2019, 1, 1, 0, 0, 0, DateTimeKind::Unspecified);
    DateTime b(2019, 1, 1, 0, 0, 0, DateTimeKind::Local);
    // The kinds differ, Unspecified and Local, but no offset is applied before comparing.
    EXPECT_TRUE(a == b);
    EXPECT_LT(a, a.AddTicks(1));
    EXPECT_GT(a.AddSeconds(1), b);
}

// ---- spans ----

TEST(TimeSpanParts, ComponentsTruncateTowardZeroAndKeepTheSign) {
    struct Case {
        int64_t seconds;
        int days, hours, minutes, secs;
    };
    // 90061 s is 86400 + 3600 + 60 + 1, one of each part. For negative spans every part carries
    // the sign: -3661 gives -1, -1, -1, where rounding down would give -2 hours with positive
    // remainders.
    const Case cases[] = {
        {0, 0, 0, 0, 0},   {59, 0, 0, 0, 59},      {3661, 0, 1, 1, 1},       {90061, 1, 1, 1, 1},
        {-1, 0, 0, 0, -1}, {-3661, 0, -1, -1, -1}, {-90061, -1, -1, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        TimeSpan s(c.seconds * TimeSpan::TicksPerSecond);
        EXPECT_EQ(s.Days(), c.days);
        EXPECT_EQ(s.Hours(), c.hours);
        EXPECT_EQ(s.Minutes(), c.minutes);
        EXPECT_EQ(s.Seconds(), c.secs);
        EXPECT_DOUBLE_EQ(s.TotalSeconds(), static_cast<double>(c.seconds));
    }
    TimeSpan half = TimeSpan::FromSeconds(-1.5);
    // The parts add up to the whole: -1 s and -500 ms make -1.5 s.
    EXPECT_EQ(half.Seconds(), -1);
    EXPECT_EQ(half.Milliseconds(), -500);
    EXPECT_DOUBLE_EQ(half.TotalMinutes(), -1.5 / 60);
    EXPECT_DOUBLE_EQ(TimeSpan::FromSeconds(5400).TotalHours(), 1.5);
}

TEST(TimeSpanParts, DifferenceOfDatesIsSigned) {
    DateTime a(2024, 5, 6, 12, 0, 0, DateTimeKind::Unspecified);
    DateTime b = a.AddSeconds(-1500);
    EXPECT_EQ((a - b).TotalSeconds(), 1500);
    // 1500 s are 25 minutes, negative because the earlier date stands on the left.
    EXPECT_EQ((b - a).Minutes(), -25);
    EXPECT_EQ((a.AddDays(1) - a).Days(), 1);
}

// ---- text ----

TEST_F(ClockFixture, IsoTextIsWrittenPerKind) {
    struct Case {
        DateTime t;
        const char* text;
    };
    // 1234567 ticks are 0.1234567 s. Seven decimals show one tick per last digit, so the text
    // loses nothing.
    DateTime local =
        DateTime::FromTicks(DateTime(2024, 5, 6, 12, 34, 56, DateTimeKind::Unspecified).Ticks() + 1234567,
                            DateTimeKind::Local, 8 * 60);
    // Local and Utc values get seven decimals even when these are zero, followed by the offset or
    // Z. Unspecified values have no suffix and drop a zero fraction. The offset comes from the
    // value itself, so -210 minutes prints as -03:30 although the clock is set to +08:00.
    const Case cases[] = {
        {local, "2024-05-06T12:34:56.1234567+08:00"},
        {DateTime(2024, 5, 6, 12, 34, 56, DateTimeKind::Local), "2024-05-06T12:34:56.0000000+08:00"},
        {DateTime::FromTicks(local.Ticks(), DateTimeKind::Local, -(3 * 60 + 30)),
         "2024-05-06T12:34:56.1234567-03:30"},
        {DateTime(2019, 1, 1, 0, 0, 0, DateTimeKind::Unspecified), "2019-01-01T00:00:00"},
        {DateTime(), "0001-01-01T00:00:00"},
        {DateTime::FromTicks(local.Ticks(), DateTimeKind::Unspecified), "2024-05-06T12:34:56.1234567"},
        {DateTime::FromTicks(local.Ticks(), DateTimeKind::Utc), "2024-05-06T12:34:56.1234567Z"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.t.ToIso8601(), c.text);
}

TEST_F(ClockFixture, IsoTextParsesEveryFormWeWriteOrReceive) {
    const int64_t base = DateTime(2024, 5, 6, 12, 34, 56, DateTimeKind::Unspecified).Ticks();
    struct Case {
        const char* text;
        DateTimeKind kind;
        int64_t ticks;
    };
    // A short fraction counts from the left: .1 is 1,000,000 ticks, not 1. Text with Z stays Utc
    // and keeps its own hour, 04:34:56, eight hours below base. Text with another offset becomes
    // Local: 06:34:56+02:00 is 04:34:56 UTC and so 12:34:56 here.
    const Case cases[] = {
        {"2019-01-01T00:00:00", DateTimeKind::Unspecified,
         DateTime(2019, 1, 1, 0, 0, 0, DateTimeKind::Unspecified).Ticks()},
        {"2024-05-06T12:34:56.1234567+08:00", DateTimeKind::Local, base + 1234567},
        {"2024-05-06T12:34:56.1+08:00", DateTimeKind::Local, base + 1000000},
        {"2024-05-06T12:34:56.123", DateTimeKind::Unspecified, base + 1230000},
        // Another offset is converted to our local clock (+08:00 here).
        {"2024-05-06T04:34:56Z", DateTimeKind::Utc, base - 8 * TimeSpan::TicksPerHour},
        {"2024-05-06T06:34:56+02:00", DateTimeKind::Local, base},
        {"2024-05-06T00:34:56-04:00", DateTimeKind::Local, base},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        DateTime t;
        // An assertion, because after a failed parse the checks below would only look at a default
        // value.
        ASSERT_TRUE(DateTime::ParseIso8601(c.text, t));
        EXPECT_EQ(t.Kind(), c.kind);
        EXPECT_EQ(t.Ticks(), c.ticks);
        if (c.kind == DateTimeKind::Local) {
            // The offset from the text is not kept; after conversion the value carries the local
            // one.
            EXPECT_EQ(t.UtcOffsetMinutes(), 8 * 60);
        }
    }
    // 42 ticks are far below a millisecond, so this round trip fails if either side rounds.
    DateTime written = DateTime::FromTicks(base + 42, DateTimeKind::Local, 8 * 60), back;
    ASSERT_TRUE(DateTime::ParseIso8601(written.ToIso8601(), back));
    EXPECT_EQ(back.Ticks(), written.Ticks());
}

TEST_F(ClockFixture, BadIsoTextIsRejectedAndLeavesTheTargetAlone) {
    // The rules these break: a time is required after a capital T, a decimal point needs one to
    // seven digits, an offset needs its colon, Z must be a capital, nothing may follow the end,
    // and fields must form a real date from year 1 on.
    const char* bad[] = {"",
                         "2024-05-06",
                         "2024-05-06 12:34:56",
                         "2024-13-06T12:34:56",
                         "2023-02-29T12:34:56",
                         "2024-05-06T24:00:00",
                         "2024-05-06T12:34:56.",
                         "2024-05-06T12:34:56.12345678",
                         "2024-05-06T12:34:56+0800",
                         "2024-05-06T12:34:56+08:00x",
                         "2024-05-06T12:34:56z",
                         "2024-05-06T12:34:5a",
                         "0000-01-01T00:00:00"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        // A recognisable date that none of the texts contains, so a parser that writes before it
        // has finished checking shows up.
        DateTime t(2000, 1, 1, 0, 0, 0, DateTimeKind::Unspecified);
        EXPECT_FALSE(DateTime::ParseIso8601(text, t));
        EXPECT_EQ(t.Year(), 2000);
    }
}

TEST_F(ClockFixture, UnixSecondsRoundTripThroughTheOffset) {
    DateTime utc = DateTime::FromUnixSeconds(1700000000);
    EXPECT_EQ(utc.Kind(), DateTimeKind::Utc);
    EXPECT_EQ(utc.ToIso8601(), "2023-11-14T22:13:20.0000000Z");
    DateTime local = utc.ToLocalTime();
    // 22:13:20 plus eight hours is 06:13:20 on the next day.
    EXPECT_EQ(local.Hour(), 6);  // +08:00
    // The offset is taken off again, so a local value names the same instant as the UTC value it
    // came from.
    EXPECT_EQ(local.ToUnixSeconds(), 1700000000);
    EXPECT_EQ(DateTime::FromUnixSeconds(-1).ToUnixSeconds(), -1);
    // One tick before 1970 belongs to second -1. Division that truncates toward zero would give 0
    // and merge the last second before the epoch with the first one after it.
    EXPECT_EQ(
        DateTime::FromTicks(DateTime::FromUnixSeconds(0).Ticks() - 1, DateTimeKind::Utc).ToUnixSeconds(), -1);
}

// ---- wall clock ----

TEST_F(ClockFixture, SetClockAdvancesWithEngineRealTimeOnly) {
    WallClock::Set(DateTime(2024, 5, 6, 12, 0, 0, DateTimeKind::Local));
    DateTime start = DateTime::Now();
    EXPECT_EQ(start.Kind(), DateTimeKind::Local);
    EXPECT_EQ(start.ToIso8601(), "2024-05-06T12:00:00.0000000+08:00");
    // Noon at +08:00 is 04:00 UTC; the offset of the value passed to Set is honoured.
    EXPECT_EQ(WallClock::UtcNow().Hour(), 4);
    engine.StepFrames(60);  // one second of fixed frames, however long it really took
    EXPECT_NEAR((DateTime::Now() - start).TotalSeconds(), 1.0, 1e-6);
    engine.timeScale = 0;  // game time stops, the wall clock does not
    engine.StepFrames(60);
    EXPECT_NEAR((DateTime::Now() - start).TotalSeconds(), 2.0, 1e-6);
    // Jumps one day ahead without running frames, from the 6th to the 7th.
    WallClock::Advance(86400);
    EXPECT_EQ(DateTime::Now().Day(), 7);
    // Changing the offset leaves the instant alone: a little after 12:00 at +08:00 now reads as a
    // little after 04:00.
    WallClock::SetUtcOffsetMinutes(0);
    EXPECT_EQ(DateTime::Now().Hour(), 4);
}

TEST(WallClockLife, FollowsTheSystemUntilSetAndResetsWithTheEngine) {
    {
        Engine engine;
        int64_t sys = std::chrono::duration_cast<std::chrono::seconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
        // The two clocks are read one after the other, so a few seconds of slack keep a slow
        // machine from failing the test.
        EXPECT_NEAR(static_cast<double>(WallClock::UtcNow().ToUnixSeconds()), static_cast<double>(sys), 5.0);
        WallClock::Set(DateTime(2001, 1, 1, 0, 0, 0, DateTimeKind::Utc));
        EXPECT_EQ(DateTime::UtcNow().Year(), 2001);
    }
    // A clock still set to 2001 by the previous engine would fail the check below.
    Engine next;
    EXPECT_GT(DateTime::UtcNow().Year(), 2020);
}

// ---- random ----

TEST(RandomSource, SameSeedSameDrawsAndEveryEngineReseeds) {
    std::vector<int> first;
    {
        Engine engine(EngineOptions{.seed = 42});
        for (int i = 0; i < 20; ++i) first.push_back(Random::Range(0, 1000));
    }
    // The earlier engine is gone, and creating this one must restart the shared random sequence
    // from the seed. Otherwise the draws would continue where the first 20 ended.
    Engine engine(EngineOptions{.seed = 42});
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Random::Range(0, 1000), first[i]);
}

TEST(RandomSource, IntRangesExcludeTheTopAndCoverEveryValue) {
    Engine engine;
    struct Case {
        int a, b;
    };
    const Case cases[] = {{0, 2}, {0, 3}, {1, 101}, {2, 6}, {-150, 150}, {7, 10}, {0, 360}};
    // The widest range has 360 values, so 20000 draws give each about 55 chances and missing one
    // is practically impossible.
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "[" << c.a << ", " << c.b << ")");
        std::set<int> seen;
        for (int i = 0; i < 20000; ++i) {
            int v = Random::Range(c.a, c.b);
            ASSERT_GE(v, c.a);
            ASSERT_LT(v, c.b);
            seen.insert(v);
        }
        // With the bounds already asserted, as many distinct values as the range is wide means
        // that none was left out.
        EXPECT_EQ(static_cast<int>(seen.size()), c.b - c.a);
    }
    // An empty or reversed range gives its start and leaves the sequence alone.
    Random::Seed(5);
    // The comma operator seeds first and then draws, so this is the first value after seed 5.
    int expected = (Random::Seed(5), Random::Range(0, 100));
    Random::Seed(5);
    EXPECT_EQ(Random::Range(0, 0), 0);
    EXPECT_EQ(Random::Range(5, 3), 5);
    // Still the first value after seed 5, which shows that the two calls above consumed no draw.
    EXPECT_EQ(Random::Range(0, 100), expected);
    // The width of this range is 2^32 - 1, too large for a signed 32-bit int, so the generator
    // must not compute it in one.
    EXPECT_EQ(Random::Range(INT32_MIN, INT32_MAX) < INT32_MAX, true);
}

TEST(RandomSource, IntDrawsAreUnbiased) {
    Engine engine(EngineOptions{.seed = 9});
    std::map<int, int> counts;
    const int n = 60000;
    for (int i = 0; i < n; ++i) ++counts[Random::Range(0, 3)];
    // 20000 hits are expected per value and 5% allows 1000 either way, more than eight standard
    // deviations. The fixed seed also makes the outcome repeatable.
    for (auto& [v, c] : counts) EXPECT_NEAR(c, n / 3, n / 3 * 0.05) << v;
}

TEST(RandomSource, FloatRangesReachBothEnds) {
    Engine engine;
    // Both ends have a 1 in 2^24+1 chance per draw; the script pins them, the
    // generator must stay inside.
    Random::Script({0.0, 1.0, 0.5, 1.0, 1.0});
    EXPECT_EQ(Random::Range(-1.0f, 1.0f), -1.0f);
    EXPECT_EQ(Random::Range(-1.0f, 1.0f), 1.0f);
    // Halfway: 10 + 0.5 * 56 = 38.
    EXPECT_EQ(Random::Range(10.0f, 66.0f), 38.0f);
    // A scripted 1 must give exactly the upper bound. Neither 0.1 nor 0.7 is exact in binary, so
    // adding the scaled width to the start could miss it by a rounding step.
    EXPECT_EQ(Random::Range(0.1f, 0.7f), 0.7f);
    EXPECT_EQ(Random::value(), 1.0f);
    EXPECT_EQ(Random::scriptRemaining(), 0u);
    // Started at the opposite ends, so the first draw already replaces both or equals a bound.
    float lo = 1, hi = 0;
    for (int i = 0; i < 200000; ++i) {
        float v = Random::value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    // About 200 of the 200000 draws should fall within 0.001 of either end.
    EXPECT_LT(lo, 0.001f);
    EXPECT_GT(hi, 0.999f);
    // Repeated with bounds that are not exact in binary, where rounding could push a result just
    // outside.
    for (int i = 0; i < 10000; ++i) {
        float v = Random::Range(0.1f, 0.7f);
        ASSERT_GE(v, 0.1f);
        ASSERT_LE(v, 0.7f);
    }
}

TEST(RandomSource, ScriptedValuesMapToDrawsAsDocumented) {
    Engine engine;
    // Five values serve the six calls below, since the empty range takes none. A value is scaled
    // by the width and cut to a whole number: 0.999 * 4 = 3.996 gives 3.
    Random::Script({0.0, 0.999, 1.0, 0.5, 0.25});
    EXPECT_EQ(Random::Range(0, 4), 0);
    EXPECT_EQ(Random::Range(0, 4), 3);
    EXPECT_EQ(Random::Range(0, 4), 3);  // 1 maps to the last value, never to b
    EXPECT_EQ(Random::Range(5, 5), 5);  // takes nothing from the script
    // 0.5 of the width 300 is 150, and -150 + 150 = 0.
    EXPECT_EQ(Random::Range(-150, 150), 0);
    EXPECT_EQ(Random::Range(0, 1.0), 0.25f);  // mixed types draw a float
    EXPECT_EQ(Random::scriptRemaining(), 0u);
}
