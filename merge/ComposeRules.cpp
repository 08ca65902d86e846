/*
 * Turns stored times, table rows and prices into the amounts, choices and texts of the merge
 * screen without changing any saved state. The current time, the random draw, the revenue and the
 * prices are handed in by the caller, so the same input gives the same result. OfflinePayout
 * relies on OfflineBand, while CheckTime and RecountStamina both rest on CheckTimes, which keeps
 * the stamina count and its remaining time in step.
 */
#include "merge/ComposeRules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "foundation/SaveDataCom.h"
#include "foundation/TableLookup.h"

namespace compose {

OfflineDecision DecideOffline(const eng::DateTime& lastOpen, const eng::DateTime& now, bool tutorialDone,
                              bool gotGiftUnitsThisRun) {
    OfflineDecision d;
    if (lastOpen.Year() < 2019 || lastOpen == SaveDataCom::NeverDate() || !tutorialDone) return d;
    d.counted = true;
    // A clock set back makes the span negative: the return is still counted, but it earns neither
    // gift units nor pay. An absence of 2 h 30 min gives 9000 seconds and 2 hours, and earns both.
    eng::TimeSpan away = now - lastOpen;
    d.seconds = away.Ticks() / eng::TimeSpan::TicksPerSecond;
    d.hours = away.Ticks() / eng::TimeSpan::TicksPerHour;
    d.giftUnits = d.seconds >= 301 && !gotGiftUnitsThisRun;
    d.pays = d.hours >= 1;
    d.paidSeconds = d.hours < 24 ? static_cast<float>(d.seconds) : 86400.0f;
    return d;
}

int OfflineBand(const std::vector<CompoundInterface::OfflineIncomeData>& bands, float t) {
    for (size_t i = 0; i < bands.size(); ++i)
        if (bands[i].minTime <= t && t < bands[i].maxTime) return static_cast<int>(i);
    return 0;
}

float OfflinePayout(const std::vector<CompoundInterface::OfflineIncomeData>& bands, float t,
                    const std::function<double()>& revenue) {
    if (bands.empty()) return 0;
    int band = OfflineBand(bands, t);
    float sum = 0;
    // With revenue 10, bands 0-3600 at multiple 100 and 3600-7200 at multiple 50, and t = 5400,
    // the first band pays 36000 and the second pays 1800 s at half rate, 9000, for a sum of 45000.
    for (int j = 0; j <= band; ++j) {
        float r = static_cast<float>(revenue());
        const auto& b = bands[static_cast<size_t>(j)];
        if (j < band)
            sum += r * 3600.0f * b.multiple / 100.0f;
        else
            sum += (t - b.minTime) * r * b.multiple / 100.0f;
    }
    return sum;
}

int TimeInLevel(const eng::TimeSpan& span) {
    int t = 60 * span.Minutes() + span.Seconds();
    return t < 0 ? 0 : t;
}

int CheckTimes(const eng::TimeSpan& dt) {
    // Integer form of "n = 1; while total seconds > 300: dt -= 300 s, n += 1".
    int64_t ticks = dt.Ticks();
    const int64_t period = kSecondsPerStamina * eng::TimeSpan::TicksPerSecond;
    if (ticks <= period) return 1;
    // Taking one tick off keeps an exact multiple in the period it ends: 600 s gives 2, and 601 s
    // gives 3.
    return static_cast<int>((ticks - 1) / period) + 1;
}

eng::TimeSpan CheckTime(const eng::TimeSpan& dt) {
    int64_t ticks = dt.Ticks();
    const int64_t period = kSecondsPerStamina * eng::TimeSpan::TicksPerSecond;
    if (ticks <= period) return dt;
    // Takes off the periods before the current one: 601 s leaves 1 s, and 600 s leaves 300 s.
    return eng::TimeSpan(ticks - (CheckTimes(dt) - 1) * period);
}

int RecountStamina(int count, const eng::DateTime& fullAt, const eng::DateTime& now) {
    // Once the full time has passed, a count below 15 rises to 15 and a higher one is kept. Before
    // that, the old count plays no part: 601 s to go gives 15 - 3 = 12.
    if (fullAt < now) return count <= kFullStamina - 1 ? kFullStamina : count;
    return kFullStamina - CheckTimes(fullAt - now);
}

int PickQuickBuy(const std::vector<int32_t>& coinsBuy, const std::function<double(int id)>& price) {
    if (coinsBuy.empty()) return -1;
    int pick = coinsBuy[0] - 1;
    size_t n = std::min<size_t>(coinsBuy.size(), 5);
    for (size_t i = 1; i < n; ++i) {
        double here = price(coinsBuy[i] - 1) / kQuickBuyWeights[i];
        double before = price(coinsBuy[i - 1] - 1) / kQuickBuyWeights[i - 1];
        // The comparison is with the neighbour, not with the pick so far: weighted prices 10, 8,
        // 9, 9 choose the fourth entry, because it ties with the third, although the second is
        // cheapest.
        if (here <= before) pick = coinsBuy[i] - 1;
    }
    return pick;
}

int GiftUnitId(const CompoundInterface::AirDropData& row, float r) {
    // The weight is the chance of the first level: at 0.7 a draw of 0.5 takes randomLevel1 and a
    // draw of 0.7 takes randomLevel2.
    int level = row.randomWeight > r ? row.randomLevel1 : row.randomLevel2;
    if (level < 1 || level > 50) {
        eng::Log::Warning("gift row of level " + std::to_string(row.level) + " names unit level " +
                          std::to_string(level) + "; giving level 1");
        level = 1;
    }
    return level - 1;
}

const CompoundInterface::AirDropData* GiftRow(const std::vector<CompoundInterface::AirDropData>& rows,
                                              int maxGunLevel, const std::string& table) {
    return tables::RowClamped(rows, maxGunLevel - 1, table);
}

std::string TwoDigits(int v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", v);
    return buf;
}

std::string MinSec(const eng::TimeSpan& span) {
    return TwoDigits(span.Minutes()) + ":" + TwoDigits(span.Seconds());
}

std::string HourMinSec(const eng::TimeSpan& span) {
    return TwoDigits(span.Hours()) + ":" + TwoDigits(span.Minutes()) + ":" + TwoDigits(span.Seconds());
}

// nearbyint follows the current rounding mode, which is half to even by default: 2.5 gives 2 and
// 3.5 gives 4.
long long RoundHalfEven(double v) { return static_cast<long long>(std::nearbyint(v)); }

}  // namespace compose
