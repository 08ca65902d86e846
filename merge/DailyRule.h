#pragma once
// The game's new-day rule, on the local clock: a stored date belongs to an earlier day
// when the current year is greater than its year, or the current day of the year is
// greater than its day of the year. (Setting the clock forward opens a day early, and a
// later day of the year in an earlier year also counts; the game has always worked so.)
#include "engine/core/Clock.h"

namespace merge {

inline bool IsEarlierDay(const eng::DateTime& stored, const eng::DateTime& now) {
    return now.Year() > stored.Year() || now.DayOfYear() > stored.DayOfYear();
}

}  // namespace merge
