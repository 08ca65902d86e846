/*
 * Carries option and driver values into the engine's global settings, application and clock state.
 * Functions that can fail return false and fill `error`, which the caller must report. A settings
 * file has to be applied before the data folder is chosen if its folder entry is to count, because
 * ApplyDataDir reads that setting when no option is given.
 */
#include "app/lib/Services.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <optional>
#include <filesystem>
#include <system_error>

#include "engine/core/App.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"

namespace fen {
namespace {

constexpr const char* kDataDirSetting = "app.dataDir";

// The zone written after the time ("Z" or ±hh:mm), in minutes east of UTC.
std::optional<int> WrittenOffset(const std::string& t) {
    if (!t.empty() && (t.back() == 'Z' || t.back() == 'z')) return 0;
    if (t.size() < 6) return std::nullopt;
    // The last six characters must have the exact form of a zone. For the bare date 2024-05-01
    // they are "-05-01", which fails at the missing colon and is not taken for an offset.
    const std::string z = t.substr(t.size() - 6);
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if ((z[0] != '+' && z[0] != '-') || !digit(z[1]) || !digit(z[2]) || z[3] != ':' || !digit(z[4]) || !digit(z[5]))
        return std::nullopt;
    // "+08:00" gives 8 * 60 + 0 = 480, and "-03:30" gives 210, returned as -210.
    int minutes = ((z[1] - '0') * 10 + (z[2] - '0')) * 60 + (z[4] - '0') * 10 + (z[5] - '0');
    return z[0] == '-' ? -minutes : minutes;
}

std::string NotIso(const std::string& text) {
    return "\"" + text + "\" is not an ISO 8601 date-time; write e.g. 2024-05-01T08:30:00 or 2024-05-01T08:30:00+08:00";
}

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

bool ApplyDataDir(const std::optional<std::string>& option, std::string& error) {
    // One folder for everything the game keeps: the option, else the setting the SDK
    // stand-ins read, else the platform's default.
    std::string dir = option                                ? *option
                      : eng::Settings::Has(kDataDirSetting) ? eng::Settings::Get(kDataDirSetting)
                                                            : eng::Application::persistentDataPath();
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // An existing folder is no error for create_directories, so the error code is tested and not
    // its return value. The second test catches a path that is not a folder.
    if (ec || !std::filesystem::is_directory(dir)) {
        error = "data folder \"" + dir + "\" cannot be created: " + (ec ? ec.message() : "not a folder");
        return false;
    }
    eng::Application::SetPersistentDataPath(dir);
    // Written back so that readers of the setting and readers of the application path use the same
    // folder.
    eng::Settings::Set(kDataDirSetting, dir);
    eng::Log::Info("persistent data in \"" + dir + "\"");
    return true;
}

void ApplyLanguage(Language language) {
    eng::Application::SetSystemLanguage(language == Language::ChineseSimplified ? "ChineseSimplified" : "English");
}

bool IsValidClockText(const std::string& iso8601, std::string& error) {
    eng::DateTime parsed;
    if (eng::DateTime::ParseIso8601(iso8601, parsed)) return true;
    error = NotIso(iso8601);
    return false;
}

bool SetWallClock(const std::string& iso8601, std::string& error) {
    eng::DateTime parsed;
    // Parsed before the zone is touched, so malformed text changes neither the zone nor the clock.
    if (!eng::DateTime::ParseIso8601(iso8601, parsed)) {
        error = NotIso(iso8601);
        return false;
    }
    // A written zone becomes the local zone, so the local clock reads as written on any machine.
    if (std::optional<int> offset = WrittenOffset(iso8601)) {
        // An offset the clock refuses arrives as an exception; it becomes an ordinary error here,
        // before the time is set.
        try {
            eng::WallClock::SetUtcOffsetMinutes(*offset);
        } catch (const std::exception&) {
            error = "the zone of \"" + iso8601 + "\" lies outside -14:00 to +14:00";
            return false;
        }
        // The first result was made under the old offset, so the text is read again under the new
        // one. Text without a zone skips this and keeps the current offset.
        eng::DateTime::ParseIso8601(iso8601, parsed);
    }
    eng::WallClock::Set(parsed);
    return true;
}

bool AdvanceWallClock(double seconds, std::string& error) {
    const double next = static_cast<double>(eng::WallClock::Now().Ticks()) + seconds * eng::TimeSpan::TicksPerSecond;
    // Checked before the clock moves. NaN compares false with both bounds, so it needs the
    // separate finite test; negative seconds are allowed while the result stays at or above tick
    // 0.
    if (!std::isfinite(seconds) || next < 0 || next > static_cast<double>(eng::DateTime::MaxTicks)) {
        char amount[32];
        std::snprintf(amount, sizeof amount, "%g", seconds);
        error = std::string("moving the clock by ") + amount + " s leaves the years 1 to 9999";
        return false;
    }
    eng::WallClock::Advance(seconds);
    return true;
}

std::string WallClockText() { return eng::WallClock::Now().ToIso8601(); }

}  // namespace fen
