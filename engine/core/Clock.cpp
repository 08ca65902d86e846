/*
 * Does calendar arithmetic on 100-ns tick counts and supplies the current time. Dates go through a
 * day count since 0001-01-01 in both directions, so the component getters, formatting and parsing
 * share two conversion functions. The current time comes from one global state: the system clock
 * until something anchors it, then the anchor plus elapsed real time. Local dates take their
 * offset from that same state, which is why building or parsing one can read the system time zone.
 * The state has no lock.
 */
#include "engine/core/Clock.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <stdexcept>

#include "engine/core/Engine.h"

namespace eng {
namespace {

constexpr int64_t kDaysTo1970 = 719162;  // 0001-01-01 .. 1970-01-01
constexpr int64_t kUnixEpochTicks = kDaysTo1970 * TimeSpan::TicksPerDay;
// Days before each month of a common year, indexed by month - 1; the thirteenth entry lets
// DaysInMonth subtract neighbours for December too.
constexpr int kCumDays[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};

// Days since 0001-01-01 for a valid civil date.
int64_t DaysFromCivil(int y, int m, int d) {
    // Counts the whole years before y with their leap days, then the days within y. For
    // 2000-03-01: 1999 * 365 + 499 - 19 + 4 = 730119, plus 59 for January and February, plus 1
    // because the leap day has passed, gives 730179.
    int64_t yy = y - 1;
    int64_t days = yy * 365 + yy / 4 - yy / 100 + yy / 400 + kCumDays[m - 1] + (d - 1);
    if (m > 2 && DateTime::IsLeapYear(y)) ++days;
    return days;
}

struct Civil {
    int y, m, d;
};

// Inverse of DaysFromCivil (Howard Hinnant's algorithm, shifted to our epoch).
Civil CivilFromDays(int64_t days) {
    // Years are counted from 1 March here, so a leap day falls at the end of its year. 1970-01-01
    // gives z = 719468, era 4, doe 135080, yoe 369 and doy 306.
    int64_t z = days - kDaysTo1970 + 719468;
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t y = yoe + era * 400;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Month 0 is March. With doy 306, mp is 10 and d is 1, so m becomes 1; January and February
    // belong to the next civil year, which turns 1969 into 1970 in the return.
    int64_t mp = (5 * doy + 2) / 153;
    int64_t d = doy - (153 * mp + 2) / 5 + 1;
    int64_t m = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

// Fractional amounts round to whole milliseconds, away from zero at the half.
int64_t RoundedTicks(double value, double ticksPerUnit) {
    // The cast below truncates, so adding half a unit with the value's own sign rounds it: -2.5 ms
    // becomes -3.0 and then -30000 ticks.
    double ms = value * (ticksPerUnit / TimeSpan::TicksPerMillisecond);
    ms += ms >= 0 ? 0.5 : -0.5;
    // Written as a negated comparison so that NaN throws as well. The limit keeps the product with
    // 10,000 ticks per millisecond inside int64_t.
    if (!(std::fabs(ms) < 9.2e14)) throw std::out_of_range("time amount out of range");
    return static_cast<int64_t>(ms) * TimeSpan::TicksPerMillisecond;
}

int64_t SystemUtcTicks() {
    auto now = std::chrono::system_clock::now().time_since_epoch();
    return kUnixEpochTicks + std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() / 100;
}

int SystemOffsetMinutes() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return static_cast<int>(tm.tm_gmtoff / 60);
}

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The clock is an anchor (a UTC moment and the real time at which it was taken) plus
// the real time elapsed since, from the engine when attached, else the steady clock.
struct ClockState {
    bool anchored = false;  // false: the system clock itself
    bool attached = false;  // real time comes from the engine
    int64_t anchorUtc = 0;
    double anchorReal = 0;
    bool offsetSet = false;
    int offsetMinutes = 0;
};
ClockState g_clock;

double RealSeconds() {
    // Falls through to the steady clock if the clock is attached but no engine exists.
    if (g_clock.attached) {
        if (Engine* e = Engine::TryGet()) return e->realSinceStartup;
    }
    return SteadySeconds();
}

int64_t CurrentUtcTicks() {
    if (!g_clock.anchored) return SystemUtcTicks();
    // Only the difference between two real-time readings counts, so both must come from the same
    // source; changing the source requires a new anchor.
    return g_clock.anchorUtc + std::llround((RealSeconds() - g_clock.anchorReal) * TimeSpan::TicksPerSecond);
}

void Reanchor(int64_t utcTicks) {
    g_clock.anchored = true;
    g_clock.anchorUtc = utcTicks;
    g_clock.anchorReal = RealSeconds();
}

void CheckTicks(int64_t ticks) {
    if (ticks < 0 || ticks > DateTime::MaxTicks) throw std::out_of_range("date out of range");
}

// Reads exactly n decimal digits, with no sign or spaces, and writes out only on success. The
// length test comes first so that the loop stays inside the string.
bool Digits(const std::string& s, size_t pos, size_t n, int& out) {
    if (pos + n > s.size()) return false;
    int v = 0;
    for (size_t i = pos; i < pos + n; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        v = v * 10 + (s[i] - '0');
    }
    out = v;
    return true;
}

}  // namespace

// ---- TimeSpan ----

TimeSpan::TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds)
    : ticks_(days * TicksPerDay + hours * TicksPerHour + minutes * TicksPerMinute + seconds * TicksPerSecond +
             milliseconds * TicksPerMillisecond) {}

TimeSpan TimeSpan::FromMilliseconds(double ms) { return TimeSpan(RoundedTicks(ms, TicksPerMillisecond)); }
TimeSpan TimeSpan::FromSeconds(double s) { return TimeSpan(RoundedTicks(s, TicksPerSecond)); }
TimeSpan TimeSpan::FromMinutes(double m) { return TimeSpan(RoundedTicks(m, TicksPerMinute)); }
TimeSpan TimeSpan::FromHours(double h) { return TimeSpan(RoundedTicks(h, TicksPerHour)); }
TimeSpan TimeSpan::FromDays(double d) { return TimeSpan(RoundedTicks(d, TicksPerDay)); }

// ---- DateTime ----

bool DateTime::IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DateTime::DaysInMonth(int y, int m) {
    if (m < 1 || m > 12) throw std::out_of_range("month out of range");
    return kCumDays[m] - kCumDays[m - 1] + (m == 2 && IsLeapYear(y) ? 1 : 0);
}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, DateTimeKind kind)
    : kind_(kind) {
    // The month is tested before DaysInMonth is called, because the day limit depends on a valid
    // month and year.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
        hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        throw std::out_of_range("date or time does not exist");
    ticks_ = DaysFromCivil(year, month, day) * TimeSpan::TicksPerDay + hour * TimeSpan::TicksPerHour +
             minute * TimeSpan::TicksPerMinute + second * TimeSpan::TicksPerSecond;
    if (kind == DateTimeKind::Local) offsetMinutes_ = static_cast<int16_t>(WallClock::UtcOffsetMinutes());
}

DateTime::DateTime(int64_t ticks, DateTimeKind kind) : ticks_(ticks), kind_(kind) {
    CheckTicks(ticks);
    if (kind == DateTimeKind::Local) offsetMinutes_ = static_cast<int16_t>(WallClock::UtcOffsetMinutes());
}

DateTime DateTime::FromTicks(int64_t ticks, DateTimeKind kind, int utcOffsetMinutes) {
    CheckTicks(ticks);
    // Starts from an empty date instead of the kind constructor, which would read the wall clock's
    // offset in place of the one passed in.
    DateTime d;
    d.ticks_ = ticks;
    d.kind_ = kind;
    d.offsetMinutes_ = kind == DateTimeKind::Local ? static_cast<int16_t>(utcOffsetMinutes) : 0;
    return d;
}

DateTime DateTime::Now() { return WallClock::Now(); }
DateTime DateTime::UtcNow() { return WallClock::UtcNow(); }

int DateTime::Year() const { return CivilFromDays(ticks_ / TimeSpan::TicksPerDay).y; }
int DateTime::Month() const { return CivilFromDays(ticks_ / TimeSpan::TicksPerDay).m; }
int DateTime::Day() const { return CivilFromDays(ticks_ / TimeSpan::TicksPerDay).d; }
int DateTime::Hour() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerHour % 24); }
int DateTime::Minute() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerMinute % 60); }
int DateTime::Second() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerSecond % 60); }
int DateTime::Millisecond() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerMillisecond % 1000); }

int DateTime::DayOfYear() const {
    int64_t days = ticks_ / TimeSpan::TicksPerDay;
    // The day count of 1 January in the same year is subtracted, and 1 is added so that 1 January
    // itself gives 1.
    return static_cast<int>(days - DaysFromCivil(CivilFromDays(days).y, 1, 1)) + 1;
}

// Day 0, 0001-01-01, is a Monday, hence the + 1. For 1970-01-01, 719163 % 7 is 4, a Thursday.
int DateTime::DayOfWeek() const { return static_cast<int>((ticks_ / TimeSpan::TicksPerDay + 1) % 7); }

DateTime DateTime::Date() const {
    return FromTicks(ticks_ - ticks_ % TimeSpan::TicksPerDay, kind_, offsetMinutes_);
}

DateTime DateTime::AddTicks(int64_t ticks) const {
    // A positive amount is compared with the room left below MaxTicks, so the sum is not formed
    // until it is known to fit.
    if ((ticks > 0 && ticks > MaxTicks - ticks_) || (ticks < 0 && -ticks > ticks_))
        throw std::out_of_range("date out of range");
    return FromTicks(ticks_ + ticks, kind_, offsetMinutes_);
}

DateTime DateTime::AddMilliseconds(double v) const {
    return AddTicks(RoundedTicks(v, TimeSpan::TicksPerMillisecond));
}
DateTime DateTime::AddSeconds(double v) const { return AddTicks(RoundedTicks(v, TimeSpan::TicksPerSecond)); }
DateTime DateTime::AddMinutes(double v) const { return AddTicks(RoundedTicks(v, TimeSpan::TicksPerMinute)); }
DateTime DateTime::AddHours(double v) const { return AddTicks(RoundedTicks(v, TimeSpan::TicksPerHour)); }
DateTime DateTime::AddDays(double v) const { return AddTicks(RoundedTicks(v, TimeSpan::TicksPerDay)); }

DateTime DateTime::ToUniversalTime() const {
    switch (kind_) {
        case DateTimeKind::Utc:
            return *this;
        case DateTimeKind::Local:
            // Uses the offset the date carries, not the current one, so a later
            // SetUtcOffsetMinutes does not move the moment it names. 08:00 carried with +480
            // becomes 00:00 Utc. FromTicks throws if the shift leaves the valid range.
            return FromTicks(ticks_ - offsetMinutes_ * TimeSpan::TicksPerMinute, DateTimeKind::Utc);
        case DateTimeKind::Unspecified:
            break;
    }
    return FromTicks(ticks_ - WallClock::UtcOffsetMinutes() * TimeSpan::TicksPerMinute, DateTimeKind::Utc);
}

DateTime DateTime::ToLocalTime() const {
    if (kind_ == DateTimeKind::Local) return *this;
    int off = WallClock::UtcOffsetMinutes();
    // The same offset is used for the shift and stored in the result, so ToUniversalTime can undo
    // it exactly.
    return FromTicks(ticks_ + off * TimeSpan::TicksPerMinute, DateTimeKind::Local, off);
}

int64_t DateTime::ToUnixSeconds() const {
    // One tick before 1970 gives t = -1, and (1 + 9999999) / 10000000 = 1, so the result is -1 and
    // not 0.
    int64_t t = ToUniversalTime().ticks_ - kUnixEpochTicks;
    // Floor, so a moment before 1970 still falls in the second it belongs to.
    return t >= 0 ? t / TimeSpan::TicksPerSecond
                  : -((-t + TimeSpan::TicksPerSecond - 1) / TimeSpan::TicksPerSecond);
}

DateTime DateTime::FromUnixSeconds(int64_t seconds) {
    return FromTicks(kUnixEpochTicks + seconds * TimeSpan::TicksPerSecond, DateTimeKind::Utc);
}

std::string DateTime::ToIso8601() const {
    Civil c = CivilFromDays(ticks_ / TimeSpan::TicksPerDay);
    char buf[48];
    int n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", c.y, c.m, c.d, Hour(), Minute(),
                          Second());
    std::string s(buf, n);
    int64_t frac = ticks_ % TimeSpan::TicksPerSecond;
    if (kind_ != DateTimeKind::Unspecified || frac != 0) {
        // Padding to seven digits keeps the place value: 1500 ticks must print as .0001500, which
        // ParseIso8601 reads back as 1500.
        std::snprintf(buf, sizeof buf, ".%07lld", static_cast<long long>(frac));
        s += buf;
    }
    if (kind_ == DateTimeKind::Utc) {
        s += 'Z';
    } else if (kind_ == DateTimeKind::Local) {
        int off = offsetMinutes_;
        char sign = off < 0 ? '-' : '+';
        if (off < 0) off = -off;
        std::snprintf(buf, sizeof buf, "%c%02d:%02d", sign, off / 60, off % 60);
        s += buf;
    }
    return s;
}

bool DateTime::ParseIso8601(const std::string& s, DateTime& out) {
    int y, mo, d, h, mi, sec;
    // The length test makes the fixed positions below readable; the chain stops at the first
    // mismatch.
    if (s.size() < 19 || !Digits(s, 0, 4, y) || s[4] != '-' || !Digits(s, 5, 2, mo) || s[7] != '-' ||
        !Digits(s, 8, 2, d) || s[10] != 'T' || !Digits(s, 11, 2, h) || s[13] != ':' ||
        !Digits(s, 14, 2, mi) || s[16] != ':' || !Digits(s, 17, 2, sec))
        return false;
    // The month test must precede DaysInMonth, which throws on a bad month, while this function
    // reports bad text by returning false. Digits yields no negative numbers, so the time fields
    // need only upper limits.
    if (y < 1 || mo < 1 || mo > 12 || d < 1 || d > DaysInMonth(y, mo) || h > 23 || mi > 59 || sec > 59)
        return false;
    size_t pos = 19;
    int64_t frac = 0;
    if (pos < s.size() && s[pos] == '.') {
        ++pos;
        size_t digits = 0;
        while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
            if (++digits > 7) return false;
            frac = frac * 10 + (s[pos] - '0');
            ++pos;
        }
        if (digits == 0) return false;
        // Scales a short fraction up to ticks: ".5" is read as 5 and grows to 5000000, half a
        // second.
        for (size_t i = digits; i < 7; ++i) frac *= 10;
    }
    int64_t ticks = DaysFromCivil(y, mo, d) * TimeSpan::TicksPerDay + h * TimeSpan::TicksPerHour +
                    mi * TimeSpan::TicksPerMinute + sec * TimeSpan::TicksPerSecond + frac;
    if (pos == s.size()) {
        out = FromTicks(ticks, DateTimeKind::Unspecified);
        return true;
    }
    if (s[pos] == 'Z' && pos + 1 == s.size()) {
        out = FromTicks(ticks, DateTimeKind::Utc);
        return true;
    }
    int oh, om;
    // Exactly six characters must remain, which also rules out trailing text.
    if ((s[pos] != '+' && s[pos] != '-') || s.size() != pos + 6 || !Digits(s, pos + 1, 2, oh) ||
        s[pos + 3] != ':' || !Digits(s, pos + 4, 2, om) || oh > 14 || om > 59)
        return false;
    // With 12:00:00+02:00 the offset is 120, so utc is 10:00. If the local clock is at +480 the
    // result is 18:00 Local carrying 480; the offset in the text is not kept.
    int offset = (oh * 60 + om) * (s[pos] == '-' ? -1 : 1);
    int64_t utc = ticks - offset * TimeSpan::TicksPerMinute;
    int local = WallClock::UtcOffsetMinutes();
    int64_t localTicks = utc + local * TimeSpan::TicksPerMinute;
    // Checked here because FromTicks would throw instead of returning false.
    if (localTicks < 0 || localTicks > MaxTicks) return false;
    out = FromTicks(localTicks, DateTimeKind::Local, local);
    return true;
}

// ---- WallClock ----

DateTime WallClock::UtcNow() { return DateTime::FromTicks(CurrentUtcTicks(), DateTimeKind::Utc); }

DateTime WallClock::Now() {
    int off = UtcOffsetMinutes();
    return DateTime::FromTicks(CurrentUtcTicks() + off * TimeSpan::TicksPerMinute, DateTimeKind::Local, off);
}

void WallClock::Set(const DateTime& time) { Reanchor(time.ToUniversalTime().Ticks()); }

void WallClock::Advance(double seconds) {
    // CurrentUtcTicks is evaluated before Reanchor replaces the anchor, so time already elapsed is
    // kept. A negative amount moves the clock back.
    Reanchor(CurrentUtcTicks() + std::llround(seconds * TimeSpan::TicksPerSecond));
}

void WallClock::SetUtcOffsetMinutes(int minutes) {
    if (minutes < -14 * 60 || minutes > 14 * 60) throw std::out_of_range("UTC offset out of range");
    g_clock.offsetSet = true;
    g_clock.offsetMinutes = minutes;
}

int WallClock::UtcOffsetMinutes() {
    // The system is asked once and the answer kept until Reset, so local dates taken during a run
    // agree on the offset.
    if (!g_clock.offsetSet) {
        g_clock.offsetMinutes = SystemOffsetMinutes();
        g_clock.offsetSet = true;
    }
    return g_clock.offsetMinutes;
}

void WallClock::Reset() { g_clock = ClockState{}; }

void WallClock::AttachToEngine() {
    // The time is read before attached changes, while the old anchor still matches its real-time
    // source. Anchoring again afterwards takes the engine's reading, so the clock continues
    // without a jump.
    int64_t now = CurrentUtcTicks();
    g_clock.attached = true;
    Reanchor(now);
}

}  // namespace eng
