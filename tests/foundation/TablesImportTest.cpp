// The parse rules of the workbook import, on small hand-written sheets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "foundation/GetAssetData.h"
#include "foundation/MergeTables.h"
#include "foundation/ShooterTables.h"
#include "foundation/SheetImport.h"
#include "foundation/TableAssets.h"
#include "foundation/TableLookup.h"

using namespace sheets;

namespace {

// Feeds small CSV texts to the table importers and checks the rows together with what was reported
// on the way. Csv parses the text, an Import function turns the sheet into a table, and Collected
// sorts the messages by severity. Lenient cells fall back to zero, while strict ones stop the
// import with ImportError. The later tests load installed tables through eng::Resources and look
// up rows in them; they need the engine and the clean caches that TablesLoadTest provides.
struct Collected {
    std::vector<std::string> warnings, errors, echoes;
    // The returned callback holds this, so the Collected object must outlive it and must not move.
    // A severity that is neither warning nor error goes to echoes.
    Report report() {
        return [this](Severity s, const std::string& m) {
            (s == Severity::Warning ? warnings : s == Severity::Error ? errors : echoes).push_back(m);
        };
    }
};

Sheet Csv(const std::string& text) { return ReadCsv(text, "test.csv"); }

}  // namespace

TEST(TablesImport, NumberCellsThatDoNotParseBecomeZero) {
    struct Case {
        const char* cell;
        int32_t asInt;
        float asFloat;
    };
    // The whole cell must be a number, apart from blanks around it: "3x" and "1,5" give 0, not 3
    // or 1. Int does not cut off fractions or accept exponents, so "12.5" and "1e2" are 0 there
    // but 12.5 and 100 as floats. 99999999999 is too large for 32 bits yet fine as a float. The
    // words nan and inf are refused, which keeps such values out of the tables.
    const Case cases[] = {
        {"12", 12, 12.0f},     {"12.5", 0, 12.5f},     {"", 0, 0.0f},       {" 7 ", 7, 7.0f},
        {"-3", -3, -3.0f},     {"+4", 4, 4.0f},        {"abc", 0, 0.0f},    {"1,5", 0, 0.0f},
        {"3x", 0, 0.0f},       {"1e2", 0, 100.0f},     {"99999999999", 0, 99999999999.0f},
        {"nan", 0, 0.0f},      {"inf", 0, 0.0f},       {"0.25", 0, 0.25f},
    };
    for (const auto& c : cases) {
        Row row{{"v", c.cell}};
        Collected got;
        Report r = got.report();
        RowReader reader(row, 0, "成就", r);
        EXPECT_EQ(reader.Int("v"), c.asInt) << "cell \"" << c.cell << "\"";
        EXPECT_FLOAT_EQ(reader.Float("v"), c.asFloat) << "cell \"" << c.cell << "\"";
        EXPECT_TRUE(got.errors.empty());
    }
}

TEST(TablesImport, GunMagazineOfTwelveAndAHalfIsZeroAndTheImportWarns) {
    Collected got;
    // The same cell text 12.5 stands in two columns. Attack is a float and keeps it; BulletCount
    // is an integer and falls to 0 with one warning.
    auto pool = GunTypePool3::Import(Csv("Id,Name,Attack,BulletCount,Speed,Range\n7,Dual,12.5,12.5,0.15,60\n"),
                                     got.report());
    ASSERT_EQ(pool.gunTypeDatas3.size(), 1u);
    EXPECT_EQ(pool.gunTypeDatas3[0].bulletCount, 0);
    EXPECT_FLOAT_EQ(pool.gunTypeDatas3[0].attack, 12.5f);
    ASSERT_EQ(got.warnings.size(), 1u);
    EXPECT_NE(got.warnings[0].find("BulletCount"), std::string::npos);
    // Rows are numbered as a spreadsheet shows them: the header is row 1, so the first data row is
    // row 2.
    EXPECT_NE(got.warnings[0].find("row 2"), std::string::npos);
}

TEST(TablesImport, PercentColumnsHoldFractions) {
    Collected got;
    auto drops = CompoundInterface::AirDropPool::Import(
        Csv("gun_level,random_level_01,random_weight_01,random_level_02\n1,1,30,2\n"), got.report());
    auto ups = CompoundInterface::FreeLevelUpPool::Import(
        Csv("minus_level,freelevelup_chance,plus_level\n0,5,1\n"), got.report());
    // Not a percent column: the card keeps its number and the code scales it.
    auto cards = CompoundInterface::BuffCardPool::Import(
        Csv("id,name,effect,coin_price,card1,discount\n0,Discount Card 1,x,1.00K,2,15\n"), got.report());
    // The cell 30 becomes 0.3 and the 5 below becomes 0.05. Code that uses these fields must not
    // divide by 100 again.
    EXPECT_FLOAT_EQ(drops.airDropDatas.at(0).randomWeight, 0.3f);
    EXPECT_FLOAT_EQ(ups.freeLevelUpDatas.at(0).levelupchance, 0.05f);
    EXPECT_FLOAT_EQ(cards.allCards.at(0).discount, 15.0f);
    EXPECT_EQ(cards.allCards.at(0).costType, "");
    EXPECT_EQ(got.echoes, std::vector<std::string>{"2"});  // card1 written to the log
    EXPECT_TRUE(got.errors.empty());
}

TEST(TablesImport, UnitListsSplitAtSlashesAndRejectABadElement) {
    struct Case {
        const char* cell;
        std::vector<int32_t> want;
        bool fails;
    };
    // A list is taken whole or not at all. One empty, non-numeric or fractional element refuses
    // the cell, and so does an empty cell, which a plain number column would read as 0. Blanks
    // around an element are allowed.
    const Case cases[] = {
        {"12", {12}, false},
        {"12/13/14", {12, 13, 14}, false},
        {" 3 / 4", {3, 4}, false},
        {"12//13", {}, true},
        {"12/x", {}, true},
        {"", {}, true},
        {"12.5", {}, true},
    };
    for (const auto& c : cases) {
        std::string text = "gun_level,diamond_buy,coin_buy,AD_gift\n1,1,\"" + std::string(c.cell) + "\",1\n";
        Collected got;
        if (c.fails) {
            try {
                CompoundInterface::QuickBuyPool::Import(Csv(text), got.report());
                // Runs only if Import returns without throwing.
                ADD_FAILURE() << "cell \"" << c.cell << "\" was accepted";
            } catch (const ImportError& e) {
                EXPECT_EQ(e.column, "coin_buy");
                // The exception's row counts data rows from 0, unlike the row number in the
                // message text.
                EXPECT_EQ(e.row, 0);
                EXPECT_EQ(e.sheet, "快捷买车");
            }
        } else {
            auto pool = CompoundInterface::QuickBuyPool::Import(Csv(text), got.report());
            EXPECT_EQ(pool.quickBuyPools.at(0).coinsBuy, c.want) << "cell \"" << c.cell << "\"";
        }
    }
}

TEST(TablesImport, LevelGroupCountsAreStrictButAnEmptyWaveIsZero) {
    const std::string header =
        "level,wave,gun,coins,group_num_1,group_num_2,group_num_3,group_data_1,group_data_2,group_data_3,minlevel\n";
    Collected got;
    // The wave and gun cells are both empty here. Group data contains commas and therefore has to
    // be quoted, or the row would have too many cells.
    auto ok = GameLevelPool::Import(Csv(header + "1,,,60,5,7,9,\"[A1,1]\",\"[B1,1]\",\"[A1,0.5/B1,1]\",1\n"),
                                    got.report());
    ASSERT_EQ(ok.gameLevelDatas.size(), 1u);
    const auto& row = ok.gameLevelDatas[0];
    EXPECT_EQ(row.game_wave, 0);
    // Three separate columns end up in one list, in column order, so index 0 belongs to
    // group_num_1 and to the first data text.
    EXPECT_EQ(row.levelNumber, (std::vector<int32_t>{5, 7, 9}));
    EXPECT_EQ(row.leveldata, (std::vector<std::string>{"[A1,1]", "[B1,1]", "[A1,0.5/B1,1]"}));

    try {
        // The first row is valid and the second has the gap, so the exception must point at index
        // 1. In the message that is row 3: one for counting from 1 and one for the header.
        GameLevelPool::Import(Csv(header + "1,1,,60,5,7,9,a,b,c,1\n2,1,,60,5,,9,a,b,c,1\n"), got.report());
        ADD_FAILURE() << "an empty group count was accepted";
    } catch (const ImportError& e) {
        EXPECT_EQ(e.row, 1);
        EXPECT_EQ(e.column, "group_num_2");
        std::string what = e.what();
        EXPECT_NE(what.find("row 3"), std::string::npos) << what;  // as a spreadsheet numbers it
        EXPECT_NE(what.find("group_num_2"), std::string::npos) << what;
    }
}

TEST(TablesImport, AMissingColumnLogsTheWorkbookMessageAndKeepsTheDefault) {
    Collected got;
    // The header lacks minlevel altogether. Unlike an empty group count, this is reported as an
    // error but does not stop the import.
    auto levels = GameLevelPool::Import(
        Csv("level,wave,gun,coins,group_num_1,group_num_2,group_num_3,group_data_1,group_data_2,group_data_3\n"
            "4,1,,60,5,7,9,a,b,c\n"),
        got.report());
    EXPECT_EQ(levels.gameLevelDatas.at(0).minlevel, 0);
    ASSERT_EQ(got.errors.size(), 1u);
    // The number after Level is the row's index, not its level: the row holds level 4 and the
    // message says 0.
    EXPECT_EQ(got.errors[0], "该条目不存在，请检查DataLibrarySheets表中的“成就”页，Level:0,条目:minlevel");

    // Clearing the list lets the second import be checked for exactly one error of its own.
    got.errors.clear();
    auto guns = GunTypePool::Import(Csv("Id,Name,Attack,Speed,Range\n1,Wolf,10,0.5,3\n"), got.report());
    EXPECT_EQ(guns.gunTypeDatas.at(0).bulletCount, 0);
    ASSERT_EQ(got.errors.size(), 1u);
    // The gun tables name the column in lower case.
    EXPECT_EQ(got.errors[0], "该条目不存在，请检查DataLibrarySheets表中的“枪械数据”页，Level:0,条目:bulletcount");
}

TEST(TablesImport, CsvQuotingLineEndsAndBlankLines) {
    // Packs several rules into one text: a byte order mark before the first name, both kinds of
    // line end, a comma and a line break inside quotes, and doubled quotes that stand for one. If
    // the mark were kept, the first column would not be found as "name".
    Sheet s = Csv("\xEF\xBB\xBFname,prize\r\n\"a, b\",\"say \"\"hi\"\"\"\r\n\r\n,\nx,\"two\nlines\"\n");
    ASSERT_EQ(s.header, (std::vector<std::string>{"name", "prize"}));
    ASSERT_EQ(s.rows.size(), 2u);  // the blank line and the empty record are skipped
    EXPECT_EQ(s.rows[0].at("name"), "a, b");
    EXPECT_EQ(s.rows[0].at("prize"), "say \"hi\"");
    EXPECT_EQ(s.rows[1].at("prize"), "two\nlines");

    Sheet shortRow = Csv("a,b,c\n1,2\n");
    // A row may be shorter than the header, and its missing cells have no key at all. This lets a
    // reader tell a missing cell from an empty one.
    EXPECT_EQ(shortRow.rows.at(0).count("c"), 0u);  // missing, not empty

    EXPECT_THROW(Csv("a\n\"open\n"), ImportError);
    // A row longer than the header is refused, since the extra cell has no column name.
    EXPECT_THROW(Csv("a,b\n1,2,3\n"), ImportError);
}

TEST(TablesImport, UnitRowsNameTheirTemplatesAndSizeTheArray) {
    Collected got;
    auto bows = CompoundInterface::BowsPool::Import(
        Csv("gun_level,name,description,icon,display_prefab,revenue_cycle,profit_per_sec,cycle_revenue,merge_exp,"
            "gun_price,plane_price_coefficient,diamond_price,AD_reward_diamond\n"
            "1,P,d,Unit,ComResources/New3DItemCaiZhi2/1,5,2,10,4,100.00,1.18,15,5\n"
            "2,Q,d,,,5,4.3,21.5,5,245.00,1.18,20,5\n"),
        got.report());
    ASSERT_EQ(bows.allBows.size(), 2u);
    // A bare icon name gets the folder of the 2D prefabs put in front, while the display prefab's
    // path is taken as written.
    EXPECT_EQ(bows.allBows[0].icon.path, "ComResources/2DPrefabs/Unit");
    EXPECT_EQ(bows.allBows[0].displayPrefab.path, "ComResources/New3DItemCaiZhi2/1");
    // An empty cell stays empty; adding the folder here would give a path that names no template.
    EXPECT_TRUE(bows.allBows[1].icon.empty());
    EXPECT_DOUBLE_EQ(bows.allBows[1].profitPerSecond, 4.3);
    // Prices remain text, so the trailing zeros are kept.
    EXPECT_EQ(bows.allBows[1].planePrice, "245.00");
    EXPECT_TRUE(got.errors.empty());
}

TEST(TablesImport, MergeSuffixByVariantAndLanguage) {
    struct Case {
        const char* variant;
        bool chinese;
        const char* suffix;
    };
    // Only an exact "A" selects the A tables. Every other variant here, including lower-case "a"
    // and the empty one, falls back to C, and the language then adds CH or EN.
    const Case cases[] = {{"A", true, "ACH"},  {"A", false, "AEN"}, {"C", true, "CCH"}, {"C", false, "CEN"},
                          {"B", true, "CCH"},  {"D", true, "CCH"},  {"B", false, "CEN"}, {"", false, "CEN"},
                          {"a", true, "CCH"}};
    for (const auto& c : cases)
        EXPECT_EQ(TableAssets::MergeSuffix(c.variant, c.chinese), c.suffix) << c.variant << " " << c.chinese;
}

struct TablesLoadTest : ::testing::Test {
    // Built before SetUp and destroyed after the test body, so the engine exists for as long as
    // the objects a test creates.
    eng::Engine engine;
    void SetUp() override {
        eng::Resources::ClearCache();
        // Reports are remembered across tests in the same process. Without this reset, a miss
        // logged earlier would stay silent and the log count below would be 0.
        tables::ResetReports();
    }
};

TEST_F(TablesLoadTest, GetAssetDataLoadsTheEightShooterTablesAndServesTheNewest) {
    auto* first = eng::GameObject::Create("Data")->AddComponent<GetAssetData>();
    EXPECT_EQ(GetAssetData::Instance(), first);
    EXPECT_TRUE(first->zombieTypePool && first->zombieLevelPool && first->gameLevelPool && first->gunTypePool &&
                first->gunTypePool2 && first->gunTypePool3 && first->gameSettingPool && first->bossLevelPool);
    EXPECT_FALSE(first->asset);

    // The newest loader takes over even though the first is still alive.
    auto* second = eng::GameObject::Create("Data2")->AddComponent<GetAssetData>();
    EXPECT_EQ(GetAssetData::Instance(), second);
    eng::Object::Destroy(second->gameObject());
    // Destruction takes effect as the frame runs, so one step is needed before the check. The
    // first loader still exists but does not take over again.
    engine.StepFrames(1);
    EXPECT_EQ(GetAssetData::Instance(), nullptr);  // never a destroyed loader
}

TEST_F(TablesLoadTest, AssetsAreFoundOnlyByTheirExactPathAndClass) {
    TableAssets::Install();
    eng::LogCapture log;
    EXPECT_TRUE(eng::Resources::Load<ZombieTypePool>("Data/zombieTypePool"));
    EXPECT_FALSE(eng::Resources::Load<ZombieTypePool>("Data/ZombieTypePool"));  // case-sensitive
    EXPECT_FALSE(eng::Resources::Load<GameLevelPool>("Data/zombieTypePool"));   // another class
    EXPECT_FALSE(eng::Resources::Load<CompoundInterface::BowsPool>("ComResources/Data/BowsPoolBEN"));
    // Variant B in Chinese resolves to CCH, so the fallback to C is carried through to real
    // assets.
    auto tables = CompoundInterface::MergeTables::Load(TableAssets::MergeSuffix("B", true));
    EXPECT_TRUE(tables.bowsPool && tables.signInPool && tables.airDropPool && tables.freeGiftPool &&
                tables.buffCardPool && tables.quickBuyPool && tables.timeItemPool && tables.luckyWheelPool &&
                tables.achievementPool && tables.freeLevelUpPool && tables.playerLevelData &&
                tables.dailyMissionPool && tables.offlineIncomePool && tables.dailyADPool);
    // The Chinese table of variant C: its unit names are not the English ones.
    auto en = eng::Resources::Load<CompoundInterface::BowsPool>("ComResources/Data/BowsPoolCEN");
    // The pointer must be known to be valid before the comparison below reads through it.
    ASSERT_TRUE(en);
    EXPECT_NE(tables.bowsPool->allBows.at(0).name, en->allBows.at(0).name);
}

TEST_F(TablesLoadTest, LookupsThatFindNothingLogOnceAndGiveNull) {
    TableAssets::Install();
    auto types = eng::Resources::Load<ZombieTypePool>("Data/zombieTypePool");
    eng::LogCapture log;
    EXPECT_NE(tables::FindZombieType(types.get(), "A"), nullptr);
    EXPECT_EQ(tables::FindZombieType(types.get(), "a"), nullptr);  // exact, case-sensitive
    EXPECT_EQ(tables::FindZombieType(types.get(), "a"), nullptr);
    EXPECT_EQ(tables::FindZombieType(nullptr, "A"), nullptr);  // missing asset
    // Two misses for the same name leave a single line, so a lookup repeated every frame cannot
    // flood the log.
    EXPECT_EQ(log.Count("zombieTypePool has no row with name \"a\""), 1u);

    std::vector<int> three{1, 2, 3};
    // An index outside the table moves to the nearest row: 7 gives the last and -1 the first.
    // RowAt does not do this, so index 3 of three rows gives null. An empty table has no nearest
    // row and gives null in both cases.
    EXPECT_EQ(*tables::RowClamped(three, 7, "t"), 3);
    EXPECT_EQ(*tables::RowClamped(three, -1, "t"), 1);
    EXPECT_EQ(tables::RowAt(three, 3, "t"), nullptr);
    EXPECT_EQ(tables::RowClamped(std::vector<int>{}, 0, "t"), nullptr);

    // Starts as true so that the check proves the lookup wrote false.
    bool found = true;
    auto none = tables::FindPlayerLevel(nullptr, 3, &found);
    EXPECT_FALSE(found);
    // The row is returned by value, so a miss gives a zeroed row instead of null. Callers have to
    // look at found to tell the two apart.
    EXPECT_EQ(none.levelUpEXP, 0);

    GunsCollection guns;
    guns.allGuns.resize(2);
    EXPECT_EQ(guns.GetGunData(1), &guns.allGuns[1]);
    // With two guns the valid indexes are 0 and 1; the first one past the end gives null instead
    // of the last gun.
    EXPECT_EQ(guns.GetGunData(2), nullptr);
}
