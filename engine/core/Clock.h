#pragma once
// Dates, spans and the wall clock.
//
// A DateTime counts 100-ns ticks since 0001-01-01 00:00 of the proleptic Gregorian
// calendar on its own clock: a Local date counts local time and carries the UTC offset
// it was taken with, a Utc date counts UTC, an Unspecified date is just a calendar value
// (the first-start date 2019-01-01 is one). Comparisons and differences look at ticks
// only, whatever the kind.
//
// Fractional Add* calls and TimeSpan::From* round to the nearest millisecond, as the
// runtime the game was written for does; AddTicks is exact.
//
// The local time zone is one fixed UTC offset (the system's at start-up, or the one a
// test or the driver sets); there are no daylight-saving jumps within a run.
#include <cstdint>
#include <string>

namespace eng {

class TimeSpan {
public:
    static constexpr int64_t TicksPerMillisecond = 10'000;
    static constexpr int64_t TicksPerSecond = 10'000'000;
    static constexpr int64_t TicksPerMinute = 60 * TicksPerSecond;
    static constexpr int64_t TicksPerHour = 60 * TicksPerMinute;
    static constexpr int64_t TicksPerDay = 24 * TicksPerHour;

    constexpr TimeSpan() = default;
    constexpr explicit TimeSpan(int64_t ticks) : ticks_(ticks) {}
    TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds = 0);

    static TimeSpan FromTicks(int64_t ticks) { return TimeSpan(ticks); }
    static TimeSpan FromMilliseconds(double ms);
    static TimeSpan FromSeconds(double s);
    static TimeSpan FromMinutes(double m);
    static TimeSpan FromHours(double h);
    static TimeSpan FromDays(double d);

    int64_t Ticks() const { return ticks_; }
    // Components, each truncated toward zero and negative for a negative span.
    int Days() const { return static_cast<int>(ticks_ / TicksPerDay); }
    int Hours() const { return static_cast<int>(ticks_ / TicksPerHour % 24); }
    int Minutes() const { return static_cast<int>(ticks_ / TicksPerMinute % 60); }
    int Seconds() const { return static_cast<int>(ticks_ / TicksPerSecond % 60); }
    int Milliseconds() const { return static_cast<int>(ticks_ / TicksPerMillisecond % 1000); }

    double TotalMilliseconds() const { return static_cast<double>(ticks_) / TicksPerMillisecond; }
    double TotalSeconds() const { return static_cast<double>(ticks_) / TicksPerSecond; }
    double TotalMinutes() const { return static_cast<double>(ticks_) / TicksPerMinute; }
    double TotalHours() const { return static_cast<double>(ticks_) / TicksPerHour; }
    double TotalDays() const { return static_cast<double>(ticks_) / TicksPerDay; }

    TimeSpan Duration() const { return TimeSpan(ticks_ < 0 ? -ticks_ : ticks_); }
    TimeSpan operator-() const { return TimeSpan(-ticks_); }
    TimeSpan operator+(TimeSpan o) const { return TimeSpan(ticks_ + o.ticks_); }
    TimeSpan operator-(TimeSpan o) const { return TimeSpan(ticks_ - o.ticks_); }
    auto operator<=>(const TimeSpan&) const = default;

private:
    int64_t ticks_ = 0;
};

enum class DateTimeKind { Unspecified, Utc, Local };

class DateTime {
public:
    static constexpr int64_t MaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999

    // 0001-01-01T00:00:00, Unspecified: what an absent date in a record reads as.
    constexpr DateTime() = default;
    // Throws std::out_of_range for a date or time that does not exist.
    DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
             DateTimeKind kind = DateTimeKind::Local);
    DateTime(int64_t ticks, DateTimeKind kind);
    // A local date with an explicit offset (what a parsed or stored local date carries).
    static DateTime FromTicks(int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified,
                              int utcOffsetMinutes = 0);

    // The wall clock (WallClock::Now / UtcNow).
    static DateTime Now();
    static DateTime UtcNow();

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    int Millisecond() const;
    int DayOfYear() const;
    int DayOfWeek() const;  // 0 = Sunday
    int64_t Ticks() const { return ticks_; }
    DateTimeKind Kind() const { return kind_; }
    // Minutes east of UTC: the carried offset of a Local date, 0 otherwise.
    int UtcOffsetMinutes() const { return kind_ == DateTimeKind::Local ? offsetMinutes_ : 0; }
    DateTime Date() const;  // the same day at midnight, same kind and offset
    TimeSpan TimeOfDay() const { return TimeSpan(ticks_ % TimeSpan::TicksPerDay); }

    // Throw std::out_of_range when the result leaves years 1..9999.
    DateTime AddTicks(int64_t ticks) const;
    DateTime Add(TimeSpan span) const { return AddTicks(span.Ticks()); }
    DateTime AddMilliseconds(double ms) const;
    DateTime AddSeconds(double seconds) const;
    DateTime AddMinutes(double minutes) const;
    DateTime AddHours(double hours) const;
    DateTime AddDays(double days) const;

    // Kind conversions. Unspecified counts as local when going to UTC, and as UTC when
    // going to local, as the runtime the game was written for does.
    DateTime ToUniversalTime() const;
    DateTime ToLocalTime() const;

    // Seconds since 1970-01-01 UTC (an Unspecified date counts as local).
    int64_t ToUnixSeconds() const;
    static DateTime FromUnixSeconds(int64_t seconds);  // a Utc date

    // "2024-05-06T12:34:56.1234567+08:00" for Local (seven fraction digits always),
    // "2024-05-06T12:34:56.1234567Z" for Utc, "2019-01-01T00:00:00" for Unspecified
    // (seven fraction digits only when the fraction is not zero).
    std::string ToIso8601() const;
    // Accepts "yyyy-MM-ddTHH:mm:ss", an optional fraction of 1 to 7 digits, then nothing
    // (Unspecified), "Z" (Utc) or "+hh:mm"/"-hh:mm" (converted to the local clock, Local).
    // Leaves `out` untouched and returns false on anything else.
    static bool ParseIso8601(const std::string& text, DateTime& out);

    DateTime operator+(TimeSpan s) const { return AddTicks(s.Ticks()); }
    DateTime operator-(TimeSpan s) const { return AddTicks(-s.Ticks()); }
    TimeSpan operator-(const DateTime& o) const { return TimeSpan(ticks_ - o.ticks_); }
    bool operator==(const DateTime& o) const { return ticks_ == o.ticks_; }
    auto operator<=>(const DateTime& o) const { return ticks_ <=> o.ticks_; }

    static bool IsLeapYear(int year);
    static int DaysInMonth(int year, int month);

private:
    int64_t ticks_ = 0;
    DateTimeKind kind_ = DateTimeKind::Unspecified;
    int16_t offsetMinutes_ = 0;
};

// The wall clock every game read of "now" goes through. By default it starts at the
// system time when the engine starts and then advances with the engine's real time
// (Engine::realSinceStartup), so a headless run with a fixed step and a set clock is
// deterministic. Without an engine it follows the system clock. Reset when an engine
// is torn down.
class WallClock {
public:
    static DateTime Now();     // Local, carrying the current offset
    static DateTime UtcNow();  // Utc

    // Moves the clock to `time` (a Utc date is converted; an Unspecified date counts as
    // local); from here it keeps advancing with real time.
    static void Set(const DateTime& time);
    static void Advance(double seconds);
    static void SetUtcOffsetMinutes(int minutes);
    static int UtcOffsetMinutes();
    // Back to the system clock and offset.
    static void Reset();

    // Called by the engine at start-up so the clock follows the engine's real time.
    static void AttachToEngine();
};

}  // namespace eng
