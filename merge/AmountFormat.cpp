/*
 * Turns amounts into short texts and reads them back. GetString takes the first band whose bound
 * lies above the value, while GetDouble looks for a suffix letter and multiplies the number before
 * it. Two decimals are kept, so a round trip loses precision: 12346 becomes "12.35K" and reads
 * back as about 12350.
 */
#include "merge/AmountFormat.h"

#include <charconv>
#include <cmath>

#include "engine/core/Log.h"

namespace merge {
namespace {

// Rows must stay in ascending order of their bound, because GetString stops at the first match:
// 1500000 fails 1e6, passes 1e9 and gives "1.50M".
struct Band {
    double below;  // the band holds values less than this
    double scale;
    const char* suffix;
};

// The upper bounds from "B" on are the float values of 10^12 .. 10^24, as the original
// compares in single precision; the scales are exact decimal powers.
constexpr Band kBands[] = {
    {1e6, 0.001, "K"},
    {1e9, 0.000001, "M"},
    {999999995904.0, 1e-9, "B"},
    {999999986991104.0, 1e-12, "T"},
    {999999984306749440.0, 1e-15, "P"},
    {1000000020040877342720.0, 1e-18, "E"},
    {1000000013848427855085568.0, 1e-21, "Z"},
};

struct Multiplier {
    char suffix;
    double factor;
};
constexpr Multiplier kMultipliers[] = {
    {'K', 1000.0},
    {'M', 1000000.0},
    {'B', 1000000000.0},
    {'T', 999999995904.0},
    {'P', 999999986991104.0},
    {'E', 999999984306749440.0},
    {'Z', 1000000020040877342720.0},
    {'Y', 1000000013848427855085568.0},
};

std::string Fixed2(double v) {
    // The largest finite double has 309 digits before the point, so 400 characters are enough.
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 2);
    if (r.ec != std::errc()) return "0.00";
    return std::string(buf, r.ptr);
}

bool ParseNumber(const std::string& text, double& out) {
    size_t b = text.find_first_not_of(" \t\r\n");
    size_t e = text.find_last_not_of(" \t\r\n");
    if (b == std::string::npos) return false;
    const char* first = text.data() + b;
    const char* last = text.data() + e + 1;
    // from_chars accepts neither a leading plus sign nor outer blanks, so both are stepped over
    // first.
    if (*first == '+') ++first;
    auto r = std::from_chars(first, last, out, std::chars_format::general);
    return r.ec == std::errc() && r.ptr == last;
}

}  // namespace

std::string GetString(double money) {
    // NaN fails each comparison below and would otherwise fall through to the "Y" band.
    if (std::isnan(money)) return "0.00";
    if (money < 1000) return Fixed2(money);
    for (const Band& band : kBands)
        if (money < band.below) return Fixed2(money * band.scale) + band.suffix;
    return Fixed2(money * 1e-24) + "Y";
}

double GetDouble(const std::string& money) {
    // Table order decides, not position in the text; the suffix must be the last character, since
    // exactly one is cut off.
    for (const Multiplier& m : kMultipliers) {
        if (money.find(m.suffix) == std::string::npos) continue;
        double v = 0;
        if (money.empty() || !ParseNumber(money.substr(0, money.size() - 1), v)) {
            eng::Log::Error("amount text \"" + money + "\" does not parse; read as 0");
            return 0;
        }
        return v * m.factor;
    }
    double v = 0;
    if (!ParseNumber(money, v)) {
        eng::Log::Error("amount text \"" + money + "\" does not parse; read as 0");
        return 0;
    }
    return v;
}

int GetImageId(int index, bool /*isModel*/) { return index; }

}  // namespace merge
