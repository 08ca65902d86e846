/*
 * Holds settings as strings in two process-wide tables, defaults and values, and converts them to
 * a bool or number on each read. A lookup tries the environment, then values, then defaults, then
 * the caller's fallback. LoadFile and Set write the same values table, so for one key the later
 * call wins. Clear empties only that table and leaves the defaults in place.
 */
#include "engine/core/Settings.h"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "engine/core/JsonLimits.h"
#include "engine/core/Log.h"

namespace eng {
namespace {
// A settings file is a few hundred bytes; a megabyte is already absurd.
constexpr size_t kMaxSettingsBytes = 1 << 20;
std::map<std::string, std::string>& Defaults() {
    static std::map<std::string, std::string> d;
    return d;
}
std::map<std::string, std::string>& Values() {
    static std::map<std::string, std::string> v;
    return v;
}
// Maps "ads.first.appKey" to "FEN_ADS_FIRST_APPKEY". The cast to unsigned char is needed because
// toupper is undefined for negative char values.
std::string EnvName(const std::string& key) {
    std::string n = "FEN_";
    for (char c : key) n += (c == '.') ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return n;
}
}  // namespace

void Settings::SetDefault(const std::string& key, const std::string& value) { Defaults()[key] = value; }
void Settings::Set(const std::string& key, const std::string& value) { Values()[key] = value; }

bool Settings::LoadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("settings file \"" + path + "\" cannot be read");
        return false;
    }
    // Read at most one byte past the limit: a huge file is refused without being held.
    std::string text(kMaxSettingsBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer ends the read early, so gcount, not the stream state, gives
    // the real length.
    text.resize(static_cast<size_t>(in.gcount()));
    std::string why;
    if (!json_limits::Check(text, kMaxSettingsBytes, why)) {
        Log::Error("settings file \"" + path + "\" is refused: " + why);
        return false;
    }
    // With exceptions turned off, a syntax error yields a discarded value, tested below. Nothing
    // is stored until every check has passed, so a refused file leaves the current values as they
    // were.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Log::Error("settings file \"" + path + "\" is not a JSON object");
        return false;
    }
    // A std::function rather than a plain lambda, since the body calls itself by name for nested
    // objects.
    std::function<void(const std::string&, const nlohmann::json&)> walk = [&](const std::string& prefix,
                                                                              const nlohmann::json& v) {
        for (auto it = v.begin(); it != v.end(); ++it) {
            std::string key = prefix.empty() ? it.key() : prefix + "." + it.key();
            if (it->is_object())
                walk(key, *it);
            else if (it->is_string())
                Values()[key] = it->get<std::string>();
            else
                Values()[key] = it->dump();
        }
    };
    walk("", j);
    return true;
}

std::string Settings::Get(const std::string& key, const std::string& fallback) {
    if (const char* env = std::getenv(EnvName(key).c_str())) return env;
    auto v = Values().find(key);
    if (v != Values().end()) return v->second;
    auto d = Defaults().find(key);
    if (d != Defaults().end()) return d->second;
    return fallback;
}

bool Settings::Has(const std::string& key) {
    return std::getenv(EnvName(key).c_str()) || Values().count(key) || Defaults().count(key);
}

bool Settings::GetBool(const std::string& key, bool fallback) {
    if (!Has(key)) return fallback;
    std::string v = Get(key);
    // The match is exact and case-sensitive. A key that is present with other text gives false,
    // not the fallback.
    return v == "true" || v == "1" || v == "yes";
}

double Settings::GetNumber(const std::string& key, double fallback) {
    if (!Has(key)) return fallback;
    // from_chars: '.' is the decimal point whatever the process locale says.
    std::string v = Get(key);
    size_t b = v.find_first_not_of(" \t"), e = v.find_last_not_of(" \t");
    double out = 0;
    if (b != std::string::npos) {
        // from_chars accepts no leading plus, so one is skipped here. For " +2.5 ", b is 1 and e
        // is 4: parsing starts at the 2 and must stop just past the 5. "2.5x" stops at the x,
        // fails the test on r.ptr and gives the fallback with a warning.
        const char* first = v.data() + b + (v[b] == '+' ? 1 : 0);
        const char* last = v.data() + e + 1;
        auto r = std::from_chars(first, last, out);
        if (r.ec == std::errc() && r.ptr == last) return out;
    }
    Log::Warning("setting \"" + key + "\" is not a number");
    return fallback;
}

void Settings::Clear() { Values().clear(); }

}  // namespace eng
