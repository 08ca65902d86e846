#pragma once
// The arithmetic of the merge tutorial's idle hint, the gun selector, the super reward
// and the pet sign-in, free of scene objects so that each rule can be checked on its own.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Clock.h"
#include "foundation/MergeTables.h"

namespace panels {

// ---- idle hint ----
// The unit id a board unit's name gives: its whole name in decimal digits; none for any
// other name (a box, a half-built unit), which the hint then leaves out.
std::optional<int> UnitIdOfName(const std::string& name);
// Of the units named `names` (board order), the two of the highest id that has at least
// two on the board: their indices in `names`, first the earlier one; none when no two
// units are equal.
std::optional<std::pair<size_t, size_t>> IdleHintPair(const std::vector<std::string>& names);
// Whether the buy hint shows when no pair can merge.
bool ShowsBuyHint(int maxGunLevel, bool freeSpace, double coins, double quickBuyPrice);

// ---- gun selector ----
// Stepping through `rows` unit levels with wrap-around.
int NextLevel(int level, int rows);
int PreviousLevel(int level, int rows);
enum class SelectCase { Selected, Coming, Locked, Open };
// Which of the four looks the card of `level` takes (the first that fits).
SelectCase SelectLook(int level, int selectGun, int maxGunLevel);
// The card's place among `childCount` children of its parent: one before the last,
// never before the first.
int CardSiblingIndex(int childCount);

// ---- super reward ----
// The unit id of the reward drawn with r in [0, 1] from the air-drop row.
int SuperRewardGun(const CompoundInterface::AirDropData& row, float r);

// ---- pet sign-in ----
// The run of pet sign-ins is broken when the last one was neither today nor yesterday
// (calendar dates on the local clock).
bool PetRunBroken(const eng::DateTime& lastSign, const eng::DateTime& now);
bool SameDate(const eng::DateTime& a, const eng::DateTime& b);
// One day mark of the three-day sign-in at count n.
struct PetDayMark {
    bool signedDay = false;  // the child "Signed"
    bool current = false;    // the child "cur": the day to sign next
    bool masked = false;     // the cover over a day not yet signed
};
PetDayMark PetDay(int day, int signCount, bool signedToday);

}  // namespace panels
