// The new-day rule: a year greater, or a day of the year greater, than the stored date.
#include <gtest/gtest.h>

#include "merge/DailyRule.h"

namespace {

// The default hour of noon keeps both dates of a case at the same time of day, so only the date
// can decide.
eng::DateTime Day(int y, int m, int d, int h = 12) {
    return eng::DateTime(y, m, d, h, 0, 0, eng::DateTimeKind::Local);
}

struct Case {
    eng::DateTime stored, now;
    bool newDay;
    const char* why;
};

TEST(NewDayRule, YearOrDayOfYearGreater) {
    // In the sixth row the year goes down, but 1 March 2024 is day 61 against day 1, so either
    // half of the rule alone is enough.
    const Case cases[] = {
        {Day(2023, 12, 31), Day(2024, 1, 1), true, "across the year end"},
        {Day(2019, 1, 1), Day(2020, 1, 1), true, "the stored default, a year later"},
        {Day(2024, 5, 6, 1), Day(2024, 5, 6, 23), false, "later the same day"},
        {Day(2024, 5, 6), Day(2024, 5, 7), true, "the next day"},
        {Day(2024, 5, 7), Day(2024, 5, 6), false, "the clock set back a day"},
        {Day(2025, 1, 1), Day(2024, 3, 1), true, "an earlier year, a later day of the year"},
        {Day(2024, 12, 31), Day(2024, 12, 31), false, "the same last day"},
    };
    for (const auto& c : cases) EXPECT_EQ(merge::IsEarlierDay(c.stored, c.now), c.newDay) << c.why;
}

}  // namespace
