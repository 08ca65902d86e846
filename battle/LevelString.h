#pragma once
// The pure rules of the level driver and the spawner: level strings, spawn-point lists,
// the split of a level into waves, the gaps between enemies and the endless stage values.
// Kept apart from the scene components so each rule can be checked with a table of cases.
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace battle {

// One item of a level string: "A1,0.6" is letter A, enemy level 1, cumulative chance 0.6.
struct LevelItem {
    std::string key;  // "A1"
    std::string letter;
    int level = 0;
    double threshold = 0;
};

// Items in string order. Brackets anywhere are dropped; the threshold is read with '.'
// as decimal point whatever the process locale; an item without a key, a letter, a
// whole-number level or a number threshold is logged and skipped.
std::vector<LevelItem> ParseLevelString(const std::string& text);

// The first item whose threshold is at least r, or -1 when none reaches r.
int DrawItem(const std::vector<LevelItem>& items, double r);

// Spawn points (1 to 5) allowed by a `distance` cell: "0", an empty cell or a list with
// no valid number gives all five; numbers outside 1..5 are dropped.
std::vector<int> SpawnPoints(const std::string& distance);

// Enemies of each wave: the integer share, the remainder going to the last wave.
std::vector<int> WaveSplit(int total, int waves);

// Seconds after each enemy of a campaign wave at this level; from level 20 the gap is
// drawn from [spanMin, spanMax].
float CampaignGap(int nowLevel, float spanMin, float spanMax);

// Endless stage s: a golden zombie ends every row whose level is a multiple of this.
int GoldenCadence(int stage);

// Full health of a new dragon generation (1 to 4).
int NewDragonHp(int dragonId);

// Off-screen arrow colour of an enemy level.
eng::Color ArrowColor(int level);

// "Day 007" style level number: at least three digits.
std::string Pad3(int n);

}  // namespace battle
