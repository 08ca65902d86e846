#pragma once
// The date type of the save record and the few clock questions the save file asks:
// ticks of 100 ns since 1 January of year 1, local or unspecified, and the local
// zone's offset. Everything the record and its JSON need of the clock goes through here.
#include <cstdint>

struct SaveDate {
    enum class Kind { Unspecified, Local };
    int64_t ticks = 0;
    Kind kind = Kind::Unspecified;

    static constexpr int64_t kTicksPerSecond = 10'000'000;
    static constexpr int64_t kTicksPerDay = 86400 * kTicksPerSecond;

    // A calendar date and time (proleptic Gregorian).
    static SaveDate FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                              Kind kind = Kind::Unspecified);
    // The local wall clock.
    static SaveDate Now();
    SaveDate AddSeconds(double seconds) const;

    int Year() const;
    int DayOfYear() const;
    bool operator==(const SaveDate&) const = default;
};

namespace save_clock {
// The local zone's offset from UTC, in minutes, at a local date and time.
int LocalOffsetMinutes(int64_t localTicks);
// A UTC moment as local ticks.
int64_t UtcToLocalTicks(int64_t utcTicks);

// Test controls: a fixed local zone and a fixed "now" (ticks of local time).
void SetLocalOffsetMinutes(int minutes);
void SetNow(int64_t localTicks);
void Reset();
}  // namespace save_clock
