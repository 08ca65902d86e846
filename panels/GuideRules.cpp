/*
 * Holds decisions as functions of their arguments, with no scene or save access. Callers pass in
 * board names, levels, dates or a random number and act on the result themselves.
 */
#include "panels/GuideRules.h"

#include <algorithm>
#include <charconv>

namespace panels {

std::optional<int> UnitIdOfName(const std::string& name) {
    // Nine digits at most keep the value within int.
    if (name.empty() || name.size() > 9) return std::nullopt;
    int value = 0;
    const char* end = name.data() + name.size();
    auto [ptr, ec] = std::from_chars(name.data(), end, value);
    // Requires the whole name to be used: "12" gives 12, while "12a" stops at the letter and gives
    // none.
    if (ec != std::errc() || ptr != end || name[0] == '-' || name[0] == '+') return std::nullopt;
    return value;
}

std::optional<std::pair<size_t, size_t>> IdleHintPair(const std::vector<std::string>& names) {
    struct Unit {
        int id;
        size_t index;
    };
    std::vector<Unit> units;
    for (size_t i = 0; i < names.size(); ++i)
        if (auto id = UnitIdOfName(names[i])) units.push_back({*id, i});
    // Equal ids become neighbours, and stability keeps their board order: ids 3, 5, 3, 5 give
    // indices 1 and 3.
    std::stable_sort(units.begin(), units.end(), [](const Unit& a, const Unit& b) { return a.id > b.id; });
    for (size_t i = 0; i + 1 < units.size(); ++i)
        if (units[i].id == units[i + 1].id) return std::make_pair(units[i].index, units[i + 1].index);
    return std::nullopt;
}

bool ShowsBuyHint(int maxGunLevel, bool freeSpace, double coins, double quickBuyPrice) {
    return maxGunLevel <= 6 && freeSpace && coins >= quickBuyPrice;
}

int NextLevel(int level, int rows) { return level >= rows ? 1 : level + 1; }

int PreviousLevel(int level, int rows) { return level <= 1 ? std::max(rows, 1) : level - 1; }

SelectCase SelectLook(int level, int selectGun, int maxGunLevel) {
    if (level == selectGun) return SelectCase::Selected;
    // Must precede the Locked test, which would also catch these levels. With a highest level of
    // 40, level 52 is Coming and 45 is Locked.
    if (level > maxGunLevel && level > 50) return SelectCase::Coming;
    if (level > maxGunLevel) return SelectCase::Locked;
    return SelectCase::Open;
}

int CardSiblingIndex(int childCount) { return std::max(0, childCount - 2); }

int SuperRewardGun(const CompoundInterface::AirDropData& row, float r) {
    // A weight of 0.7 picks randomLevel1 for r = 0.5 and randomLevel2 for r = 0.7. Ids lie one
    // below levels.
    const int level = row.randomWeight > r ? row.randomLevel1 : row.randomLevel2;
    return level - 1;
}

bool SameDate(const eng::DateTime& a, const eng::DateTime& b) {
    return a.Year() == b.Year() && a.Month() == b.Month() && a.Day() == b.Day();
}

bool PetRunBroken(const eng::DateTime& lastSign, const eng::DateTime& now) {
    return !SameDate(lastSign, now) && !SameDate(lastSign, now.AddDays(-1));
}

PetDayMark PetDay(int day, int signCount, bool signedToday) {
    PetDayMark m;
    m.signedDay = signCount >= day;
    // At count 1, unsigned today, day 2 is current and still masked.
    m.current = !signedToday && signCount == day - 1 && !m.signedDay;
    m.masked = signCount < day;
    return m;
}

}  // namespace panels
