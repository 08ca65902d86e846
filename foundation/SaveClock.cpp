/*
 * Converts between calendar dates and 100 ns ticks, and supplies the local time. Both conversions
 * start the year in March, which puts the leap day last, and work in eras of 400 years, or 146097
 * days. Now() takes the fixed time when one is set, else the system clock shifted by the set
 * offset.
 */
#include "foundation/SaveClock.h"

#include <chrono>
#include <cmath>
#include <optional>

namespace {

// Days from 0001-01-01 to the given civil date.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // January and February count as the end of the previous year.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    // For 1970-01-01, era is 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080 = 719468,
    // which the return turns into 719162.
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719162 days from 0001-01-01 to 1970-01-01; the formula counts from 1970.
    return era * 146097 + static_cast<int64_t>(doe) - 719468 + 719162;
}

void CivilFromDays(int64_t days, int& y, unsigned& m, unsigned& d) {
    int64_t z = days - 719162 + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes the leap days out before dividing by 365; the last term keeps day 146096 in year 399.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<int>(static_cast<int64_t>(yoe) + era * 400 + (m <= 2));
}

int g_offsetMinutes = 0;
std::optional<int64_t> g_now;

constexpr int64_t kUnixEpochTicks = 719162LL * SaveDate::kTicksPerDay;

}  // namespace

SaveDate SaveDate::FromParts(int year, int month, int day, int hour, int minute, int second, Kind kind) {
    // Parts are not range-checked: hour 24 simply becomes midnight of the next day.
    int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    int64_t secs = days * 86400 + hour * 3600 + minute * 60 + second;
    return SaveDate{secs * kTicksPerSecond, kind};
}

SaveDate SaveDate::Now() {
    // Already local ticks, so no offset is added.
    if (g_now) return SaveDate{*g_now, Kind::Local};
    auto since = std::chrono::system_clock::now().time_since_epoch();
    int64_t utc = kUnixEpochTicks + std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100;
    return SaveDate{save_clock::UtcToLocalTicks(utc), Kind::Local};
}

SaveDate SaveDate::AddSeconds(double seconds) const {
    // Rounds to the nearest tick and keeps the kind; negative seconds go back.
    return SaveDate{ticks + static_cast<int64_t>(std::llround(seconds * kTicksPerSecond)), kind};
}

int SaveDate::Year() const {
    int y;
    unsigned m, d;
    CivilFromDays(ticks / kTicksPerDay, y, m, d);
    return y;
}

int SaveDate::DayOfYear() const {
    int y;
    unsigned m, d;
    int64_t days = ticks / kTicksPerDay;
    CivilFromDays(days, y, m, d);
    // 1 January is day 1, not 0.
    return static_cast<int>(days - DaysFromCivil(y, 1, 1)) + 1;
}

namespace save_clock {
int LocalOffsetMinutes(int64_t) { return g_offsetMinutes; }
// An offset of 60 minutes adds 36,000,000,000 ticks.
int64_t UtcToLocalTicks(int64_t utcTicks) { return utcTicks + g_offsetMinutes * 60 * SaveDate::kTicksPerSecond; }
void SetLocalOffsetMinutes(int minutes) { g_offsetMinutes = minutes; }
void SetNow(int64_t localTicks) { g_now = localTicks; }
void Reset() {
    g_offsetMinutes = 0;
    g_now.reset();
}
}  // namespace save_clock
