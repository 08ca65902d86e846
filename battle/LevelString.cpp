/*
 * Turns level text and level numbers into the values that spawning needs. The functions share no
 * state and can be called in any order, except that DrawItem works on the list ParseLevelString
 * returns, with a number r drawn by the caller. Malformed text is skipped or replaced by a default
 * and never throws an error of its own. Only CampaignGap draws a random number; the others give
 * the same result for the same input.
 */
#include "battle/LevelString.h"

#include <algorithm>
#include <charconv>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace battle {
namespace {

std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

// Succeeds only if the number fills the whole string, so "1x", " 1" and "+1" are refused. Callers
// trim first.
template <class T>
bool ReadWhole(const std::string& s, T& out) {
    if (s.empty()) return false;
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end;
}

}  // namespace

std::vector<LevelItem> ParseLevelString(const std::string& text) {
    std::vector<LevelItem> items;
    std::stringstream in(text);
    // A slash at the very end adds no item, but two slashes in a row give an empty one, which is
    // logged and skipped.
    for (std::string raw; std::getline(in, raw, '/');) {
        std::string item;
        for (char c : raw)
            if (c != '[' && c != ']') item += c;
        item = Trim(item);
        eng::Log::Info("level string item " + item);
        size_t comma = item.find(',');
        LevelItem out;
        bool ok = comma != std::string::npos;
        if (ok) {
            out.key = Trim(item.substr(0, comma));
            std::string number = Trim(item.substr(comma + 1));
            // The key is one letter byte followed by the level: "A12" gives letter "A" and level
            // 12, while "A" alone is too short.
            ok = out.key.size() >= 2 && ReadWhole(out.key.substr(1), out.level) &&
                 ReadWhole(number, out.threshold);
            out.letter = out.key.substr(0, 1);
        }
        if (!ok) {
            eng::Log::Error("level string \"" + text + "\": skipped the malformed item \"" + raw + "\"");
            continue;
        }
        items.push_back(out);
    }
    return items;
}

int DrawItem(const std::vector<LevelItem>& items, double r) {
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].threshold >= r) return static_cast<int>(i);
    return -1;
}

std::vector<int> SpawnPoints(const std::string& distance) {
    std::vector<int> points;
    std::stringstream in(distance);
    for (std::string part; std::getline(in, part, ',');) {
        int n = 0;
        // Duplicates are kept, so "1,1,3" lists point 1 twice.
        if (ReadWhole(Trim(part), n) && n >= 1 && n <= 5) points.push_back(n);
    }
    if (points.empty()) points = {1, 2, 3, 4, 5};
    return points;
}

std::vector<int> WaveSplit(int total, int waves) {
    // Keeps the division below from dividing by zero. For example, 10 enemies in 3 waves give 3, 3
    // and 4.
    if (waves < 1) waves = 1;
    std::vector<int> out(static_cast<size_t>(waves), total / waves);
    out.back() = total - (waves - 1) * (total / waves);
    return out;
}

float CampaignGap(int nowLevel, float spanMin, float spanMax) {
    if (nowLevel <= 9) return 1.5f;
    if (nowLevel <= 19) return 1.0f;
    return eng::Random::Range(spanMin, spanMax);
}

// Stages up to 2 give 5, stage 4 gives 3, and from stage 6 on it is 1.
int GoldenCadence(int stage) { return std::clamp(7 - stage, 1, 5); }

// Doubles only the first part: ids 1 to 4 give 45000, 60000, 90000 and 150000. The id must be at
// least 1, or the shift count is negative.
int NewDragonHp(int dragonId) { return (1 << (dragonId - 1)) * 15000 + 30000; }

eng::Color ArrowColor(int level) {
    auto rgb = [](int r, int g, int b) { return eng::Color(r / 255.0f, g / 255.0f, b / 255.0f, 1); };
    if (level >= 1 && level <= 3) return rgb(255, 255, 255);
    if (level >= 4 && level <= 6) return rgb(18, 255, 0);
    if (level >= 7 && level <= 9) return rgb(0, 188, 255);
    if (level >= 10 && level <= 12) return rgb(198, 0, 255);
    if (level >= 13 && level <= 55) return rgb(255, 130, 0);
    if (level == 1000) return rgb(255, 215, 0);
    return rgb(255, 0, 0);
}

std::string Pad3(int n) {
    std::string s = std::to_string(n);
    while (s.size() < 3) s = "0" + s;
    return s;
}

}  // namespace battle
