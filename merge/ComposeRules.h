#pragma once
// The arithmetic of the merge screen's timed rewards and widgets, kept apart from the
// components so that each rule can be checked on its own: offline pay bands, battle-time
// income, the stamina periods, the quick-buy offer, the gift draw and the clock texts.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "foundation/MergeTables.h"

namespace compose {

// ---- offline income ----

// What a return after an absence brings. `seconds` and `hours` are the whole parts of
// the absence (truncated toward zero, so negative for a clock set back).
struct OfflineDecision {
    bool counted = false;    // the stamp is a real moment and the tutorial is finished
    bool giftUnits = false;  // more than 300 s away and no gift units yet in this run
    bool pays = false;       // an hour or more away
    int64_t seconds = 0;
    int64_t hours = 0;
    float paidSeconds = 0;  // the absence capped at 24 hours
};
OfflineDecision DecideOffline(const eng::DateTime& lastOpen, const eng::DateTime& now, bool tutorialDone,
                              bool gotGiftUnitsThisRun);

// The first band with minTime <= t < maxTime, or 0 when none matches.
int OfflineBand(const std::vector<CompoundInterface::OfflineIncomeData>& bands, float t);
// The payout for `t` seconds: every band before the matching one pays one hour, the
// matching one pays from its own minTime. Summed in single precision, asking `revenue`
// afresh for each band. Empty bands pay 0.
float OfflinePayout(const std::vector<CompoundInterface::OfflineIncomeData>& bands, float t,
                    const std::function<double()>& revenue);

// ---- battle return ----

// Seconds of a battle as the settlement counts them: the minutes and seconds components
// only, never below 0 (a clock set back during the battle pays and takes nothing).
int TimeInLevel(const eng::TimeSpan& span);

// ---- stamina ----

inline constexpr int kSecondsPerStamina = 300;
inline constexpr int kFullStamina = 15;
// Started 300 s periods in `dt`, at least 1.
int CheckTimes(const eng::TimeSpan& dt);
// What is left of the current period (at most 300 s; a negative span comes back as is).
eng::TimeSpan CheckTime(const eng::TimeSpan& dt);
// The count after a recount at `now`.
int RecountStamina(int count, const eng::DateTime& fullAt, const eng::DateTime& now);

// ---- quick buy ----

inline constexpr double kQuickBuyWeights[5] = {19.644020080566406, 9.330883979797363, 4.432157516479492,
                                               2.105268955230713, 1.0};
// The unit id on offer among the unit levels `coinsBuy`: each entry is compared with the
// entry before it (weighted price), the last that is no dearer wins. -1 for an empty list.
int PickQuickBuy(const std::vector<int32_t>& coinsBuy, const std::function<double(int id)>& price);

// ---- gift draw ----

// The unit id a gift row yields for a draw r in [0, 1].
int GiftUnitId(const CompoundInterface::AirDropData& row, float r);
// The row for the highest unit level, clamped into the table (null only for an empty one).
const CompoundInterface::AirDropData* GiftRow(const std::vector<CompoundInterface::AirDropData>& rows,
                                              int maxGunLevel, const std::string& table);

// ---- texts ----

std::string TwoDigits(int v);
// "mm:ss" of a span's minutes and seconds components.
std::string MinSec(const eng::TimeSpan& span);
// "hh:mm:ss" of a span's hours, minutes and seconds components.
std::string HourMinSec(const eng::TimeSpan& span);
// Rounds half to even.
long long RoundHalfEven(double v);

}  // namespace compose
