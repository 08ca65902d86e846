// The pure rules of the level driver: level strings and their draw, spawn-point lists,
// the wave split, the endless golden cadence, arrow colours and dragon health.
#include <gtest/gtest.h>

#include <clocale>

#include "battle/LevelString.h"

namespace {

// One draw: the level string, the value r between 0 and 1, and the key it should give.
struct DrawCase {
    const char* text;
    double r;
    const char* key;  // "" when nothing is drawn
};

// Thresholds are running totals, not single chances. In "A1,0.6/B2,0.9/E3,1" A1 gets 0.6 of the
// range, B2 the 0.3 from there to 0.9 and E3 the last 0.1. A value equal to a threshold still
// belongs to that item.
TEST(LevelString, DrawTakesTheFirstThresholdAtOrAboveTheValue) {
    const DrawCase cases[] = {
        {"[A1,0.6/B2,0.9/E3,1]", 0.0, "A1"},
        {"[A1,0.6/B2,0.9/E3,1]", 0.6, "A1"},
        {"[A1,0.6/B2,0.9/E3,1]", 0.61, "B2"},
        {"[A1,0.6/B2,0.9/E3,1]", 0.9, "B2"},
        {"[A1,0.6/B2,0.9/E3,1]", 1.0, "E3"},
        {"[A1,0.5/B1,1]", 0.5, "A1"},
        {"[A1,0.5]/[B12,1]", 0.75, "B12"},
        {"A1,0.5/B1,0.8", 0.9, ""},
        // Malformed items are skipped; the rest of the string still draws.
        {"[A1,x/B2,1]", 0.1, "B2"},
        {"[A,0.3/C4,1]", 0.1, "C4"},
        {"[A1/B2,1]", 0.1, "B2"},
        {"[A1,0,5/B2,1]", 0.1, "B2"},
        {"", 0.5, ""},
    };
    for (const DrawCase& c : cases) {
        auto items = battle::ParseLevelString(c.text);
        // The index is negative when no threshold reaches the value, as with 0.9 against a last
        // threshold of 0.8, so it must be tested before it is used.
        int i = battle::DrawItem(items, c.r);
        EXPECT_EQ(i < 0 ? std::string() : items[static_cast<size_t>(i)].key, c.key) << c.text << " r=" << c.r;
    }
}

TEST(LevelString, ItemsKeepStringOrderLetterAndLevel) {
    auto items = battle::ParseLevelString("[Z10,0.2/B2,0.9/A33,1]");
    // A key is one letter followed by a level that may have several digits: Z10 is letter Z at
    // level 10.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].letter, "Z");
    EXPECT_EQ(items[0].level, 10);
    EXPECT_EQ(items[2].letter, "A");
    EXPECT_EQ(items[2].level, 33);
    EXPECT_DOUBLE_EQ(items[1].threshold, 0.9);
}

TEST(LevelString, ThePointIsTheDecimalMarkWhateverTheLocale) {
    // The comma locales are tried first and the plain one last, since a machine may have none of
    // them installed. Under a comma locale the C library's number functions would stop reading
    // "0.25" at the point.
    const char* found = nullptr;
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE", "C.UTF-8"})
        if ((found = std::setlocale(LC_ALL, name))) break;
    auto items = battle::ParseLevelString("[A1,0.25/B1,1]");
    // The locale belongs to the whole process, so it is put back before the first ASSERT, which
    // would leave the test early.
    std::setlocale(LC_ALL, "C");
    ASSERT_EQ(items.size(), 2u) << (found ? found : "no locale");
    EXPECT_DOUBLE_EQ(items[0].threshold, 0.25);
}

TEST(LevelRules, SpawnPointsFromTheDistanceCell) {
    // Numbers outside 1 to 5 are dropped, so "2, 9" leaves only 2. If nothing usable is left, as
    // with "0,7" or "x", all five points are open, so the list is never empty in these cases.
    const std::pair<const char*, std::vector<int>> cases[] = {
        {"0", {1, 2, 3, 4, 5}}, {"", {1, 2, 3, 4, 5}},    {"4,5", {4, 5}},
        {"2, 9", {2}},          {"0,7", {1, 2, 3, 4, 5}}, {"x", {1, 2, 3, 4, 5}},
    };
    for (const auto& [cell, points] : cases) EXPECT_EQ(battle::SpawnPoints(cell), points) << cell;
}

TEST(LevelRules, WavesShareTheEnemiesAndTheLastTakesTheRemainder) {
    // 10 / 3 rounds down to 3 per wave; the last takes 10 - 2 x 3 = 4.
    EXPECT_EQ(battle::WaveSplit(10, 3), (std::vector<int>{3, 3, 4}));
    EXPECT_EQ(battle::WaveSplit(5, 1), (std::vector<int>{5}));
    // With fewer enemies than waves the early ones are empty, and the last still brings everybody.
    EXPECT_EQ(battle::WaveSplit(2, 3), (std::vector<int>{0, 0, 2}));
    // No waves at all is treated as one, so no enemy is lost and nothing is divided by zero.
    EXPECT_EQ(battle::WaveSplit(7, 0), (std::vector<int>{7}));
}

TEST(LevelRules, GapsAndEndlessCadence) {
    // The range of 5 to 6 passed in counts only from level 20 on; below that the gap is fixed by
    // level.
    EXPECT_FLOAT_EQ(battle::CampaignGap(9, 5, 6), 1.5f);
    EXPECT_FLOAT_EQ(battle::CampaignGap(10, 5, 6), 1.0f);
    EXPECT_FLOAT_EQ(battle::CampaignGap(19, 5, 6), 1.0f);
    float drawn = battle::CampaignGap(20, 5, 6);
    EXPECT_GE(drawn, 5);
    EXPECT_LE(drawn, 6);
    // The cadence is 7 minus the stage, kept between 1 and 5: stage 3 gives 4, stage 1 would give
    // 6 and is held at 5, and stage 12 is held at 1.
    const int cadence[][2] = {{1, 5}, {2, 5}, {3, 4}, {4, 3}, {5, 2}, {6, 1}, {12, 1}};
    for (auto [stage, every] : cadence) EXPECT_EQ(battle::GoldenCadence(stage), every) << stage;
}

TEST(LevelRules, ArrowColoursAndDragonHealth) {
    // The cast cuts off the fraction, so half is added first; otherwise a channel stored a hair
    // low would come out one too small.
    auto rgb = [](eng::Color c) {
        return std::vector<int>{static_cast<int>(c.r * 255 + 0.5f), static_cast<int>(c.g * 255 + 0.5f),
                                static_cast<int>(c.b * 255 + 0.5f)};
    };
    // 0 and 56 lie just outside the level range and share the red fallback, while 1000 has a
    // colour of its own.
    const std::pair<int, std::vector<int>> cases[] = {
        {3, {255, 255, 255}}, {4, {18, 255, 0}},     {8, {0, 188, 255}}, {12, {198, 0, 255}},
        {55, {255, 130, 0}},  {1000, {255, 215, 0}}, {0, {255, 0, 0}},   {56, {255, 0, 0}},
    };
    for (const auto& [level, colour] : cases) EXPECT_EQ(rgb(battle::ArrowColor(level)), colour) << level;
    // The four values fit 30000 + 15000 x 2^(n-1): 45000 for the first, 30000 + 120000 = 150000
    // for the fourth.
    EXPECT_EQ(battle::NewDragonHp(1), 45000);
    EXPECT_EQ(battle::NewDragonHp(2), 60000);
    EXPECT_EQ(battle::NewDragonHp(3), 90000);
    EXPECT_EQ(battle::NewDragonHp(4), 150000);
}

}  // namespace
