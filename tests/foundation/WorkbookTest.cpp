// The authored workbook against what the game looks up in it: every key a battle, the
// merge screen or a panel searches for exists, and every row index computed from a save
// value in range is present, in both variants and both languages.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/MergeTables.h"
#include "foundation/SheetImport.h"
#include "foundation/ShooterTables.h"
#include "foundation/TableLookup.h"
#include "foundation/WorkbookCatalog.h"

using namespace sheets;
using namespace CompoundInterface;

namespace {

// Unit ids run 0 to 49 and unit levels 1 to 50, so a level is always its id plus one. MaxGunLevel
// has the same range as the levels.
constexpr int kUnits = 50;
constexpr int kPlayerLevels = 40;

// Import is a free function with no fixture to write to, so import messages are gathered here. The
// fixture empties the list before each test and turns what is left into failures afterwards.
std::vector<std::string> g_problems;

// Reads one embedded sheet into its table type. The empty check is an EXPECT because a gtest
// ASSERT cannot be used in a function that returns a value; a missing sheet is therefore reported
// and the import still runs on empty text.
template <class T>
T Import(const std::string& file) {
    std::string_view text = EmbeddedSheet(file);
    EXPECT_FALSE(text.empty()) << file << " is not compiled into the game";
    Report report = [file](Severity s, const std::string& m) {
        // Everything but Echo counts as a problem. It is stored with the file name rather than
        // raised here, so one run lists the problems of every sheet the test got to.
        if (s != Severity::Echo) g_problems.push_back(file + ": " + m);
    };
    return T::Import(ReadCsv(text, file), report);
}

// The amount format the merge screen reads table prices with (suffix K to Y).
bool ReadAmount(const std::string& text, double& out) {
    static const std::pair<char, double> scale[] = {{'K', 1e3},  {'M', 1e6},  {'B', 1e9},  {'T', 1e12},
                                                    {'P', 1e15}, {'E', 1e18}, {'Z', 1e21}, {'Y', 1e24}};
    double mul = 1;
    std::string digits = text;
    // Only the last character is compared, and case matters: "1.5K" gives digits "1.5" and a
    // factor of 1e3, so 1500. Text without a suffix keeps the factor 1.
    for (auto [c, m] : scale)
        if (!text.empty() && text.back() == c) {
            mul = m;
            digits = text.substr(0, text.size() - 1);
        }
    double v = 0;
    // On failure out is left as it was, so callers set it to 0 first.
    if (!TryParseDouble(digits, v)) return false;
    out = v * mul;
    return true;
}

// One parsed entry: the letter picks the row in the enemy type table and the number picks the row
// in the enemy level table.
struct LevelItem {
    std::string letter;
    int level = 0;
    double threshold = 0;
};

// Level string "[A1,0.6/B2,0.9/E3,1]": brackets dropped, items at "/", key and threshold at ",".
bool ParseLevelString(const std::string& s, std::vector<LevelItem>& out, std::string& why) {
    // The example splits into "[A1,0.6", "B2,0.9" and "E3,1]". Brackets are dropped wherever they
    // stand in an item, so the first and last need no special case.
    std::stringstream ss(s);
    std::string item;
    std::set<std::string> keys;
    while (std::getline(ss, item, '/')) {
        std::string clean;
        for (char c : item)
            if (c != '[' && c != ']') clean += c;
        auto comma = clean.find(',');
        // A comma before position 2 means the key is too short to hold a letter and a digit. The
        // comma operator in the return fills why and then returns false, a form the checks below
        // share.
        if (comma == std::string::npos || comma < 2) return why = "item \"" + item + "\" has no key,threshold", false;
        std::string key = clean.substr(0, comma);
        LevelItem li;
        // The letter is always one character and the rest is the level, so "B12" is letter B at
        // level 12.
        li.letter = key.substr(0, 1);
        if (!TryParseInt(key.substr(1), li.level)) return why = "key \"" + key + "\" has no level", false;
        if (!TryParseDouble(clean.substr(comma + 1), li.threshold)) return why = "bad threshold in " + item, false;
        // The whole key is compared, so A1 and A2 may stand side by side but A1 may not appear
        // twice.
        if (!keys.insert(key).second) return why = "key " + key + " twice", false;
        // Equal neighbours pass; only a falling threshold is rejected. The comparison uses the
        // last item in out, so the caller must pass an empty vector.
        if (!out.empty() && li.threshold < out.back().threshold) return why = "thresholds fall at " + item, false;
        out.push_back(li);
    }
    // An empty string yields no items and ends here with the same message as a list that stops
    // short of 1.
    if (out.empty() || out.back().threshold < 1) return why = "last threshold below 1", false;
    return true;
}

struct WorkbookTest : ::testing::Test {
    void SetUp() override { g_problems.clear(); }
    // Runs after the test body even when an ASSERT ended it early, so import messages gathered up
    // to then are still shown.
    void TearDown() override {
        for (auto& p : g_problems) ADD_FAILURE() << p;
    }
};

}  // namespace

TEST_F(WorkbookTest, EverySheetImportsWithoutAGapOrAnUnreadableCell) {
    // The catalogue supplies a check with each file name, so this loop needs no table types. A
    // sheet added to the catalogue is covered without a change here.
    for (const auto& e : WorkbookSheets()) {
        std::string_view text = EmbeddedSheet(e.file);
        ASSERT_FALSE(text.empty()) << e.file;
        Report report = [&](Severity s, const std::string& m) {
            if (s != Severity::Echo) g_problems.push_back(e.file + ": " + m);
        };
        Sheet sheet = ReadCsv(text, e.file);
        EXPECT_FALSE(sheet.rows.empty()) << e.file;
        EXPECT_NO_THROW(e.check(sheet, report)) << e.file;
    }
}

TEST_F(WorkbookTest, EveryCampaignAndEndlessLevelCanBeFought) {
    auto levels = Import<GameLevelPool>("gameLevelPool.csv");
    auto types = Import<ZombieTypePool>("zombieTypePool.csv");
    auto enemyLevels = Import<ZombieLevelPool>("zombieLevelPool.csv");
    auto bosses = Import<BossLevelPool>("BossLevelPool.csv");
    auto settings = Import<GameSettingPool>("GameSettingPool.csv");
    const int n = static_cast<int>(levels.gameLevelDatas.size());
    ASSERT_GE(n, 150);
    // Must stop the test when it fails, since the next line reads rows 0 and 1 directly.
    ASSERT_GE(settings.gameSettingDatas.size(), 2u);
    EXPECT_LE(settings.gameSettingDatas[0].m_zombieSpan, settings.gameSettingDatas[1].m_zombieSpan);

    for (int i = 0; i < n; ++i) {
        const auto& row = levels.gameLevelDatas[static_cast<size_t>(i)];
        SCOPED_TRACE("level " + std::to_string(row.game_level));
        // Levels are found by number; the row count is the number of campaign levels.
        EXPECT_EQ(row.game_level, i + 1);
        EXPECT_GE(row.game_wave, 1);
        EXPECT_GE(row.minlevel, 1);
        EXPECT_LE(row.minlevel, kUnits);
        // Both lists are indexed 0 to 2 below, and entry k of one belongs with entry k of the
        // other: an enemy count and the level string it draws on.
        ASSERT_EQ(row.levelNumber.size(), 3u);
        ASSERT_EQ(row.leveldata.size(), 3u);
        for (int k = 0; k < 3; ++k) {
            EXPECT_GE(row.levelNumber[k], row.game_wave) << "every wave needs an enemy";
            std::vector<LevelItem> items;
            std::string why;
            ASSERT_TRUE(ParseLevelString(row.leveldata[k], items, why)) << row.leveldata[k] << ": " << why;
            // A well-formed string can still name a row that does not exist. For "B2,0.9" both
            // type B and enemy level 2 must be found.
            for (const auto& it : items) {
                EXPECT_NE(tables::FindZombieType(&types, it.letter), nullptr) << it.letter;
                EXPECT_NE(tables::FindZombieLevel(&enemyLevels, it.level), nullptr) << it.level;
            }
        }
    }
    // Campaign bosses: the boss of level 10k is boss table level k.
    for (int boss = 1; boss <= n / 10; ++boss) EXPECT_NE(tables::FindBossLevel(&bosses, boss), nullptr) << boss;
    // Endless rows 55 .. n - 54, bosses of level m / 10 on rows that are multiples of 10.
    ASSERT_GE(n - 54, 55) << "the level table has no endless rows";
    // With 150 levels the rows are 55 to 96, and the multiples of ten among them (60, 70, 80, 90)
    // need bosses 6 to 9.
    for (int m = 55; m <= n - 54; ++m) {
        EXPECT_NE(tables::FindGameLevel(&levels, m), nullptr);
        if (m % 10 == 0) {
            EXPECT_NE(tables::FindBossLevel(&bosses, m / 10), nullptr) << m;
        }
    }
    // Golden zombies.
    EXPECT_NE(tables::FindZombieLevel(&enemyLevels, 1000), nullptr);
    // Checked apart from the level strings, so these levels must exist even if no string names
    // them.
    for (int l = 1; l <= 55; ++l) EXPECT_NE(tables::FindZombieLevel(&enemyLevels, l), nullptr) << l;
}

TEST_F(WorkbookTest, EnemyLettersNameBehaviourClassesAndSpawnPoints) {
    auto types = Import<ZombieTypePool>("zombieTypePool.csv");
    // The type cell must match one of these names exactly, including case and underscores.
    const std::set<std::string> classes{"Normal_Walk_Zombie", "Normal_Run_Zombie", "Crawl_Normal_Zombie",
                                        "Crawl_Run_Zombie",   "FallZombie",        "FlyZombie",
                                        "JumpZombie",         "Shield_Zombie"};
    std::set<std::string> letters;
    for (const auto& t : types.zombieTypeDatas) {
        SCOPED_TRACE(t.name);
        EXPECT_EQ(t.name.size(), 1u);
        // Rows are looked up by letter, so a repeated letter would make it unclear which row is
        // meant.
        EXPECT_TRUE(letters.insert(t.name).second) << "letter twice";
        EXPECT_TRUE(classes.count(t.type)) << t.type;
        EXPECT_GT(t.speed, 0);
        EXPECT_GT(t.hpFac, 0);
        // A cell of just "0" carries no list. Otherwise each comma-separated part must be 1 to 5,
        // so "1,3" passes and "0,2" does not.
        if (t.distance != "0") {
            std::stringstream ss(t.distance);
            std::string p;
            while (std::getline(ss, p, ',')) {
                int32_t point = 0;
                EXPECT_TRUE(TryParseInt(p, point) && point >= 1 && point <= 5) << t.distance;
            }
        }
    }
    // The letters with their own handling, and the one golden zombies and bosses use.
    for (const char* l : {"A", "B", "E", "G", "H", "I"}) EXPECT_TRUE(letters.count(l)) << l;
}

TEST_F(WorkbookTest, GunTablesHoldEveryGunIdBothVariantsLookUp) {
    auto a = Import<GunTypePool3>("GunTypePool3.csv");
    auto c = Import<GunTypePool2>("GunTypePool2.csv");
    auto pet = Import<GunTypePool>("GunTypePool.csv");
    // Variant A reads ids 1..51 and MaxGunLevel; variant C also reads id - 1 and
    // MaxGunLevel - 1 of the other table, so 0 is looked up too.
    for (int id = 0; id <= 51; ++id) {
        const GunTypeData* ra = tables::FindGun(&a.gunTypeDatas3, id, "GunTypePool3");
        const GunTypeData* rc = tables::FindGun(&c.gunTypeDatas2, id, "GunTypePool2");
        // Ends the test on a missing row, because both pointers are dereferenced right after.
        ASSERT_TRUE(ra && rc) << id;
        EXPECT_GT(ra->attack, 0);
        EXPECT_GT(ra->bulletCount, 0);
        EXPECT_GT(ra->speed, 0);
        EXPECT_GT(ra->range, 0);
        EXPECT_GT(rc->bulletCount, 0);
    }
    // Pet level = MaxGunLevel - 3, at least 1.
    for (int maxGun = 1; maxGun <= kUnits; ++maxGun) {
        // The first four values of maxGun all give pet level 1, then 5 gives 2 and 50 gives 47.
        int level = std::max(1, maxGun - 3);
        const GunTypeData* r = tables::FindGun(&pet.gunTypeDatas, level, "GunTypePool");
        ASSERT_TRUE(r) << level;
        EXPECT_GT(r->attack, 0);
    }
}

// Combines the import message handling of WorkbookTest with a file suffix as parameter. The first
// letter of the suffix is the variant and the rest the language, as in "ACH", which leads to
// "BowsPoolACH.csv".
class MergeWorkbookTest : public WorkbookTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(MergeWorkbookTest, RowsExistForEveryReachableSaveValue) {
    const std::string sfx = GetParam();
    auto bows = Import<BowsPool>("BowsPool" + sfx + ".csv");
    auto air = Import<AirDropPool>("AirDropPool" + sfx + ".csv");
    auto gift = Import<FreeGiftPool>("FreeGiftPool" + sfx + ".csv");
    auto quick = Import<QuickBuyPool>("QuickBuyPool" + sfx + ".csv");
    auto cards = Import<BuffCardPool>("BuffCardPool" + sfx + ".csv");
    auto ups = Import<FreeLevelUpPool>("FreeLevelUpPool" + sfx + ".csv");
    auto players = Import<PlayerLevelData>("PlayerLevelData" + sfx + ".csv");
    auto sign = Import<SignInPool>("SignInPool" + sfx + ".csv");
    auto wheel = Import<LuckyWheelPool>("LuckyWheelPool" + sfx + ".csv");
    auto items = Import<TimeItemPool>("TimeItemPool" + sfx + ".csv");
    auto daily = Import<DailyADPool>("DailyADPool" + sfx + ".csv");
    auto ach = Import<AchievementPool>("AchievementPool" + sfx + ".csv");
    auto offline = Import<OfflineIncomePool>("OfflineIncomePool" + sfx + ".csv");

    auto unitLevel = [](int l) { return l >= 1 && l <= kUnits; };

    // Units: one row per unit id, level = id + 1, prices readable.
    ASSERT_EQ(bows.allBows.size(), static_cast<size_t>(kUnits));
    for (int id = 0; id < kUnits; ++id) {
        const Bow& b = bows.allBows[static_cast<size_t>(id)];
        SCOPED_TRACE("unit id " + std::to_string(id));
        EXPECT_EQ(b.level, id + 1);
        double price = 0;
        EXPECT_TRUE(ReadAmount(b.planePrice, price)) << b.planePrice;
        EXPECT_GT(price, 0);
        EXPECT_GT(b.profitPerSecond, 0);
        EXPECT_GT(b.revenuecycle, 0);
        EXPECT_GE(b.planePriceCoefficient, 1.0f);
        EXPECT_FALSE(b.icon.empty());
        EXPECT_FALSE(b.name.empty());
        // A merge pays the experience of the source units' row (ids 0..48 merge).
        if (id < kUnits - 1) {
            // The unit with id 49 is left out, as there is no higher unit for it to merge into.
            EXPECT_GT(b.mergeExp, 0);
        }
        if (id > 0) {
            const Bow& prev = bows.allBows[static_cast<size_t>(id - 1)];
            double prevPrice = 0;
            // The result can be ignored: an unreadable price has already failed in the previous
            // round, and prevPrice then stays 0.
            ReadAmount(prev.planePrice, prevPrice);
            EXPECT_GT(price, prevPrice);
            // Merging two units must never lower the income of the board.
            EXPECT_GE(b.profitPerSecond, 2 * prev.profitPerSecond);
        }
    }
    // Rows by the highest unit level: index MaxGunLevel - 1 for MaxGunLevel 1..50.
    for (int maxGun = 1; maxGun <= kUnits; ++maxGun) {
        SCOPED_TRACE("MaxGunLevel " + std::to_string(maxGun));
        const auto* a = tables::RowAt(air.airDropDatas, maxGun - 1, "AirDropPool");
        const auto* g = tables::RowAt(gift.freeGiftDatas, maxGun - 1, "FreeGiftPool");
        const auto* q = tables::RowAt(quick.quickBuyPools, maxGun - 1, "QuickBuyPool");
        ASSERT_TRUE(a && g && q);
        // Air drops and free gifts share one row type and one set of rules: neither may hand out a
        // unit above the highest level reached, and the weight must lie between 0 and 1.
        for (const auto* d : {a, g}) {
            EXPECT_TRUE(unitLevel(d->randomLevel1) && unitLevel(d->randomLevel2));
            EXPECT_LE(d->randomLevel1, maxGun);
            EXPECT_LE(d->randomLevel2, maxGun);
            EXPECT_GE(d->randomWeight, 0.0f);
            EXPECT_LE(d->randomWeight, 1.0f);
        }
        // At least one unit must be on offer for coins, while the diamond list may be empty.
        ASSERT_FALSE(q->coinsBuy.empty());
        for (int l : q->coinsBuy) EXPECT_TRUE(unitLevel(l) && l <= maxGun) << l;
        for (int l : q->diamondBuy) EXPECT_TRUE(unitLevel(l) && l <= maxGun) << l;
        // Unlike the lists above, this level is held only to 1 to 50 and may exceed maxGun.
        EXPECT_TRUE(unitLevel(q->AdGift));
    }
    ASSERT_EQ(ups.freeLevelUpDatas.size(), 4u);

    // Income cards: rows 0..8 by min(Card1Level - 1, 8); discount cards by one digit 1..7.
    std::vector<const BuffCard*> income;
    for (const auto& c : cards.allCards) {
        if (c.card1 == 1) income.push_back(&c);
        double price = 0;
        EXPECT_TRUE(ReadAmount(c.price, price)) << c.price;
        if (c.card1 == 2) {
            // Discount cards are found by the digit in their name, so it has to be the only one: a
            // name with "10" in it counts two and fails.
            int digits = 0;
            for (char ch : c.name) digits += (ch >= '0' && ch <= '9');
            EXPECT_EQ(digits, 1) << c.name;
        }
    }
    // Nine rows cover indexes 0 to 8; Card1Level 12 gives min(11, 8) and so uses the last of them.
    EXPECT_GE(income.size(), 9u);
    for (int digit = 1; digit <= 7; ++digit) EXPECT_NE(tables::FindDiscountCard(&cards, digit), nullptr) << digit;

    // Player levels 1..40, found by number, with the experience to the next one.
    ASSERT_EQ(players.playerLevelDatas.size(), static_cast<size_t>(kPlayerLevels));
    for (int l = 1; l <= kPlayerLevels; ++l) {
        bool found = false;
        auto row = tables::FindPlayerLevel(&players, l, &found);
        // The lookup reports a miss through this flag, not through a null pointer, so the flag
        // must be checked before the row means anything.
        EXPECT_TRUE(found) << l;
        EXPECT_GT(row.levelUpEXP, 0) << l;
        // Level 1 has 4 places and each level adds one until level 9 reaches 12, where it stays.
        EXPECT_EQ(row.MaxSpace, std::min(12, l + 3)) << l;
        double reward = 0;
        EXPECT_TRUE(ReadAmount(row.levelUpReward, reward)) << row.levelUpReward;
    }

    EXPECT_EQ(sign.signInDatas.size(), 7u);
    ASSERT_EQ(wheel.luckyWheelDatas.size(), 6u);
    int chance = 0;
    for (const auto& w : wheel.luckyWheelDatas) chance += w.probability;
    // The chances are whole numbers that must add up to exactly 100.
    EXPECT_EQ(chance, 100);
    EXPECT_EQ(items.timeItemDatas.size(), 3u);
    ASSERT_EQ(daily.DailyADDatas.size(), 7u);
    for (size_t i = 0; i < daily.DailyADDatas.size(); ++i) {
        // The ids must follow the row order, 1 to 7, with no gap or swap.
        EXPECT_EQ(daily.DailyADDatas[i].id, static_cast<int>(i) + 1);
        EXPECT_TRUE(std::set<std::string>({"Gun", "Gold", "Diamond"}).count(daily.DailyADDatas[i].item));
        EXPECT_GT(daily.DailyADDatas[i].number, 0);
    }
    // The panel shows 46 rows; each counts merges into a unit level whose counter exists.
    ASSERT_GE(ach.achievementDatas.size(), 46u);
    const int counters = std::max<int>(46, static_cast<int>(ach.achievementDatas.size()));
    for (const auto& a : ach.achievementDatas) {
        // A merge never produces level 1, so 2 is the lowest level that can be counted.
        EXPECT_GE(a.unlockLevel, 2) << a.name;
        // The counter index is unlockLevel - 1 and must stay below the number of counters: with 46
        // of them, level 46 uses index 45, the last.
        EXPECT_LE(a.unlockLevel - 1, counters - 1) << a.name;
        EXPECT_GT(a.getNum, 0);
    }
    // Offline bands: from at most one hour, without holes, up to the 24-hour cap.
    ASSERT_FALSE(offline.offlineIncomeDatas.empty());
    EXPECT_LE(offline.offlineIncomeDatas.front().minTime, 3600.0f);
    for (size_t i = 1; i < offline.offlineIncomeDatas.size(); ++i)
        EXPECT_EQ(offline.offlineIncomeDatas[i].minTime, offline.offlineIncomeDatas[i - 1].maxTime);
    // Strictly above 86400 seconds, so the cap itself lies inside the last band even if a band's
    // upper end is not part of it.
    EXPECT_GT(offline.offlineIncomeDatas.back().maxTime, 86400.0f);
}

TEST_P(MergeWorkbookTest, TextsAreInTheSheetsLanguage) {
    const std::string sfx = GetParam();
    auto bows = Import<BowsPool>("BowsPool" + sfx + ".csv");
    bool chinese = sfx.substr(1) == "CH";
    for (const auto& b : bows.allBows) {
        bool ascii = true;
        // The bytes are read as unsigned; as signed values those from 0x80 up would be negative
        // and pass as ASCII.
        for (unsigned char ch : b.name) ascii = ascii && ch < 0x80;
        // An English name must be ASCII throughout, while a Chinese one needs at least one byte
        // outside it.
        EXPECT_EQ(ascii, !chinese) << b.name;
    }
}

// Two variants times two languages, so each TEST_P above runs four times.
INSTANTIATE_TEST_SUITE_P(Variants, MergeWorkbookTest, ::testing::Values("ACH", "AEN", "CCH", "CEN"));
