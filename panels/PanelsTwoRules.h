#pragma once
// The arithmetic of the stamina refill, the speed-up clock, the time items and the
// achievement rows, free of any scene.
#include <array>
#include <string>
#include <vector>

class SaveDataCom;

namespace panels {

// Adds `points` of stamina at once and moves the moment stamina is full again back by
// 300 s a point, so the HUD's count and countdown agree with the added points; the
// count may pass 15.
void RefillStamina(SaveDataCom& save, int points);

// The speed-up time left as "mm:ss" of its whole seconds (150 s reads "02:30").
std::string SpeedClock(float seconds);

// What the three time items pay at `perSecond` coins a second: 4, 24 and 48 hours.
std::array<double, 3> TimeItemTotals(double perSecond);

// An achievement row's bar from `count` merges toward `target`.
struct AchievementProgress {
    float bar = 0;     // 0 to 1, 1 once the target is reached
    std::string text;  // "(shown/target)", the count capped at the target
    bool full = false;
};
AchievementProgress Progress(int count, int target);

// The order of the achievement rows after a pass: the rows found ready (in table
// order) at the top, the rest as they stood, the taken rows (in table order) at the
// bottom. `current` holds table positions in their present order.
std::vector<int> ArrangeRows(const std::vector<int>& current, const std::vector<bool>& ready,
                             const std::vector<bool>& taken);

}  // namespace panels
