#include "app/lib/Services.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"

namespace fen {
namespace {

constexpr int64_t kTicksPerSecond = 10'000'000;  // 100-nanosecond ticks
constexpr int64_t kTicksPerDay = kTicksPerSecond * 86400;

// Days from 1 January of year 1 in the proleptic Gregorian calendar.
constexpr int64_t DaysFromYearOne(int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    constexpr int64_t kYearOneFromEraZero = 306;  // 0000-03-01 to 0001-01-01
    return era * 146097 + static_cast<int64_t>(doe) - kYearOneFromEraZero;
}

void CivilFromDays(int64_t days, int64_t& y, unsigned& m, unsigned& d) {
    days += 306;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(days - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<int64_t>(yoe) + era * 400 + (m <= 2);
}

bool IsLeap(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Reads exactly `count` digits at `pos`.
bool Digits(const std::string& s, size_t& pos, int count, int& out) {
    out = 0;
    for (int i = 0; i < count; ++i, ++pos) {
        if (pos >= s.size() || s[pos] < '0' || s[pos] > '9') return false;
        out = out * 10 + (s[pos] - '0');
    }
    return true;
}

// YYYY-MM-DD, optionally followed by T (or a blank) and HH:MM[:SS[.fraction]], and an
// optional Z or ±HH:MM. The wall clock is local time, so the reading is taken as written
// and an offset only has to be well formed.
bool ParseIso8601(const std::string& s, int64_t& ticks, std::string& error) {
    auto bad = [&](const std::string& why) {
        error = "\"" + s + "\" is not an ISO 8601 date-time (" + why + "); write e.g. 2024-05-01T08:30:00";
        return false;
    };
    size_t p = 0;
    int year, month, day, hour = 0, minute = 0, second = 0;
    if (!Digits(s, p, 4, year) || p >= s.size() || s[p++] != '-' || !Digits(s, p, 2, month) || p >= s.size() ||
        s[p++] != '-' || !Digits(s, p, 2, day))
        return bad("the date must read YYYY-MM-DD");
    static const int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || month < 1 || month > 12) return bad("no such month");
    int maxDay = kMonthDays[month - 1] + (month == 2 && IsLeap(year) ? 1 : 0);
    if (day < 1 || day > maxDay) return bad("no such day");
    int64_t fraction = 0;
    if (p < s.size() && (s[p] == 'T' || s[p] == 't' || s[p] == ' ')) {
        ++p;
        if (!Digits(s, p, 2, hour) || p >= s.size() || s[p++] != ':' || !Digits(s, p, 2, minute))
            return bad("the time must read HH:MM[:SS]");
        if (p < s.size() && s[p] == ':') {
            ++p;
            if (!Digits(s, p, 2, second)) return bad("the seconds must have two digits");
            if (p < s.size() && (s[p] == '.' || s[p] == ',')) {
                ++p;
                int64_t scale = kTicksPerSecond / 10;
                size_t start = p;
                for (; p < s.size() && s[p] >= '0' && s[p] <= '9'; ++p) {
                    fraction += (s[p] - '0') * scale;
                    scale /= 10;
                }
                if (p == start) return bad("a decimal point needs digits after it");
            }
        }
        if (hour > 23 || minute > 59 || second > 59) return bad("no such time of day");
        if (p < s.size() && (s[p] == 'Z' || s[p] == 'z')) {
            ++p;
        } else if (p < s.size() && (s[p] == '+' || s[p] == '-')) {
            ++p;
            int oh, om;
            if (!Digits(s, p, 2, oh)) return bad("the offset must read ±HH:MM");
            if (p < s.size() && s[p] == ':') ++p;
            if (!Digits(s, p, 2, om) || oh > 23 || om > 59) return bad("the offset must read ±HH:MM");
        }
    }
    if (p != s.size()) return bad("unexpected text after the date-time");
    ticks = DaysFromYearOne(year, month, day) * kTicksPerDay +
            (static_cast<int64_t>(hour) * 3600 + minute * 60 + second) * kTicksPerSecond + fraction;
    return true;
}

std::string FormatTicks(int64_t ticks) {
    int64_t days = ticks / kTicksPerDay;
    int64_t rest = ticks % kTicksPerDay;
    int64_t y;
    unsigned m, d;
    CivilFromDays(days, y, m, d);
    int64_t secs = rest / kTicksPerSecond;
    int64_t frac = rest % kTicksPerSecond;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04lld-%02u-%02uT%02lld:%02lld:%02lld", static_cast<long long>(y), m, d,
                  static_cast<long long>(secs / 3600), static_cast<long long>(secs / 60 % 60),
                  static_cast<long long>(secs % 60));
    std::string out = buf;
    if (frac) {
        std::snprintf(buf, sizeof buf, ".%07lld", static_cast<long long>(frac));
        out += buf;
        while (out.back() == '0') out.pop_back();
    }
    return out;
}

// The clock the driver sets; the game reads the engine's wall clock.
struct ClockState {
    int64_t ticks = DaysFromYearOne(2000, 1, 1) * kTicksPerDay;
};
ClockState& Clock() {
    static ClockState c;
    return c;
}

constexpr int64_t kMaxTicks = DaysFromYearOne(10000, 1, 1) * kTicksPerDay - 1;  // 9999-12-31 23:59:59.9999999

}  // namespace

bool ApplySettingsFile(const std::string& path, std::string& error) {
    if (!std::filesystem::is_regular_file(path)) {
        error = "settings file \"" + path + "\" does not exist";
        return false;
    }
    if (!eng::Settings::LoadFile(path)) {
        error = "settings file \"" + path + "\" could not be read (see the log above)";
        return false;
    }
    return true;
}

bool ApplyDataDir(const std::string& dir, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec || !std::filesystem::is_directory(dir)) {
        error = "data folder \"" + dir + "\" cannot be created: " + (ec ? ec.message() : "not a folder");
        return false;
    }
    eng::Log::Info("persistent data in \"" + dir + "\"");
    return true;
}

void ApplyLanguage(Language language) {
    eng::Log::Info(std::string("system language ") +
                   (language == Language::ChineseSimplified ? "ChineseSimplified" : "English"));
}

bool IsValidClockText(const std::string& iso8601, std::string& error) {
    int64_t ticks;
    return ParseIso8601(iso8601, ticks, error);
}

bool SetWallClock(const std::string& iso8601, std::string& error) {
    int64_t ticks;
    if (!ParseIso8601(iso8601, ticks, error)) return false;
    Clock().ticks = ticks;
    return true;
}

bool AdvanceWallClock(double seconds, std::string& error) {
    if (!std::isfinite(seconds)) {
        error = "the clock cannot move by " + std::to_string(seconds) + " seconds";
        return false;
    }
    double next = static_cast<double>(Clock().ticks) + seconds * kTicksPerSecond;
    if (next < 0 || next > static_cast<double>(kMaxTicks)) {
        error = "moving the clock by " + std::to_string(seconds) + " s leaves the years 1 to 9999";
        return false;
    }
    Clock().ticks = static_cast<int64_t>(std::llround(next));
    return true;
}

std::string WallClockText() { return FormatTicks(Clock().ticks); }

}  // namespace fen
