/*
 * Computes stamina, clock, payout and achievement values from its arguments; only RefillStamina
 * changes anything, namely the save passed to it.
 */
#include "panels/PanelsTwoRules.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Clock.h"
#include "foundation/SaveDataCom.h"

namespace panels {

// Three points move the full-again time 900 s earlier. AddTiLiCount holds the latest refill alone,
// not a sum.
void RefillStamina(SaveDataCom& save, int points) {
    save.TiLiCount += points;
    save.TiLiAddTime = save.TiLiAddTime.AddSeconds(-300.0 * points);
    save.AddTiLiCount = points;
}

// Minutes aren't wrapped into hours: 3725 s reads "62:05".
std::string SpeedClock(float seconds) {
    const int s = static_cast<int>(seconds);  // cut toward zero, as the display reads it
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d", s / 60, s % 60);
    return buf;
}

std::array<double, 3> TimeItemTotals(double perSecond) {
    // 14400 s is four hours; six and twelve times that make 24 and 48 hours.
    const double four = perSecond * 14400;
    return {four, four * 6, four * 12};
}

AchievementProgress Progress(int count, int target) {
    AchievementProgress p;
    p.full = count >= target;
    // A target of 0 with a count of 0 is already full, so the division is never reached with a
    // zero target.
    p.bar = p.full ? 1.0f : static_cast<float>(count) / static_cast<float>(target);
    p.text = "(" + std::to_string(std::min(count, target)) + "/" + std::to_string(target) + ")";
    return p;
}

// Taken wins over ready. With current {3, 0, 2, 1}, row 0 taken and row 1 ready, the result is {1,
// 3, 2, 0}. A position outside a flag list counts as not set.
std::vector<int> ArrangeRows(const std::vector<int>& current, const std::vector<bool>& ready,
                             const std::vector<bool>& taken) {
    auto at = [](const std::vector<bool>& v, int i) {
        return i >= 0 && i < static_cast<int>(v.size()) && v[i];
    };
    std::vector<int> top, middle, bottom;
    std::vector<int> byTable = current;
    std::sort(byTable.begin(), byTable.end());
    for (int i : byTable)
        if (at(taken, i))
            bottom.push_back(i);
        else if (at(ready, i))
            top.push_back(i);
    for (int i : current)
        if (!at(taken, i) && !at(ready, i)) middle.push_back(i);
    top.insert(top.end(), middle.begin(), middle.end());
    top.insert(top.end(), bottom.begin(), bottom.end());
    return top;
}

}  // namespace panels
