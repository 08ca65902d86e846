/*
 * Turns configuration sheets into typed row lists, with one Import per table. Each Import hands
 * its sheet, its kSheet name and a fill function to ReadRows, which makes a RowReader for each
 * row; the fill function ties columns to fields. Rows keep the sheet's order and none is dropped
 * or sorted, which matters because several tables are looked up by row position. The reader method
 * chosen for a column decides its unit: Percent columns end up as fractions, while percentages
 * read with Float stay as they are in the sheet.
 */
#include "foundation/MergeTables.h"

using sheets::Report;
using sheets::RowReader;
using sheets::Sheet;

namespace CompoundInterface {
namespace {

// The caller names T, while Fill is deduced, so both lambdas and the plain function FillDrop fit.
// A sheet without rows gives an empty list. An exception thrown by fill passes straight through,
// so the caller never receives a half-read table.
template <class T, class Fill>
std::vector<T> ReadRows(const Sheet& sheet, const char* name, const Report& report, Fill fill) {
    std::vector<T> out;
    out.reserve(sheet.rows.size());
    for (size_t i = 0; i < sheet.rows.size(); ++i) {
        RowReader r(sheet.rows[i], static_cast<int>(i), name, report);
        // Created anew for each row, so a field that fill does not set, such as Bow::effectPrefab,
        // keeps its default and nothing carries over from the row before.
        T row;
        fill(r, row);
        out.push_back(std::move(row));
    }
    return out;
}

// Shared by AirDropPool and FreeGiftPool, whose row types are one type under two names. Renaming a
// column here changes what both sheets must contain. A weight of 25 percent is stored as 0.25.
void FillDrop(RowReader& r, AirDropData& d) {
    d.level = r.Int("gun_level");
    d.randomLevel1 = r.Int("random_level_01");
    d.randomWeight = r.Percent("random_weight_01");
    d.randomLevel2 = r.Int("random_level_02");
}

}  // namespace

// Row 0 has to be level 1, row 1 level 2 and so on, because units are found by index. The
// gun_level cell is stored but not compared with the row's position, so a row inserted or moved in
// the sheet shifts the units after it.
BowsPool BowsPool::Import(const Sheet& sheet, const Report& report) {
    BowsPool p;
    p.allBows = ReadRows<Bow>(sheet, kSheet, report, [](RowReader& r, Bow& b) {
        b.level = r.Int("gun_level");
        b.name = r.Text("name");
        b.description = r.Text("description");
        std::string icon = r.Text("icon");
        // An empty cell must leave the path empty: the folder prefix alone would make the
        // TemplateRef count as set.
        if (!icon.empty()) b.icon.path = "ComResources/2DPrefabs/" + icon;
        b.displayPrefab.path = r.Text("display_prefab");
        b.revenuecycle = r.Double("revenue_cycle");
        b.profitPerSecond = r.Double("profit_per_sec");
        b.totalPercycle = r.Double("cycle_revenue");
        b.mergeExp = r.Int("merge_exp");
        // Kept as text because the amount can carry a suffix letter, which a plain number field
        // could not hold.
        b.planePrice = r.Text("gun_price");
        b.planePriceCoefficient = r.Float("plane_price_coefficient");
        b.diamondPrice = r.Int("diamond_price");
        b.diamondReward = r.Int("AD_reward_diamond");
    });
    return p;
}

SignInPool SignInPool::Import(const Sheet& sheet, const Report& report) {
    SignInPool p;
    p.signInDatas = ReadRows<SignInData>(sheet, kSheet, report, [](RowReader& r, SignInData& d) {
        d.checkdays = r.Int("check_in_days");
        d.rewarddiamond = r.Int("reward_diamond");
    });
    return p;
}

AirDropPool AirDropPool::Import(const Sheet& sheet, const Report& report) {
    AirDropPool p;
    p.airDropDatas = ReadRows<AirDropData>(sheet, kSheet, report, FillDrop);
    return p;
}

FreeGiftPool FreeGiftPool::Import(const Sheet& sheet, const Report& report) {
    FreeGiftPool p;
    p.freeGiftDatas = ReadRows<FreeGiftData>(sheet, kSheet, report, FillDrop);
    return p;
}

BuffCardPool BuffCardPool::Import(const Sheet& sheet, const Report& report) {
    BuffCardPool p;
    // Capturing report by reference is enough, since ReadRows runs the lambda only while Import is
    // still executing.
    p.allCards = ReadRows<BuffCard>(sheet, kSheet, report, [&report](RowReader& r, BuffCard& c) {
        c.id = r.Int("id");
        c.name = r.Text("name");
        c.description = r.Text("effect");
        c.costType = "";
        c.price = r.Text("coin_price");
        c.card1 = r.Int("card1");
        // Stays in percent, unlike the columns read with Percent: a cell of 20 is stored as 20,
        // not 0.2.
        c.discount = r.Float("discount");
        // The report callback may be empty, so it is tested before use.
        if (report) report(sheets::Severity::Echo, std::to_string(c.card1));
    });
    return p;
}

QuickBuyPool QuickBuyPool::Import(const Sheet& sheet, const Report& report) {
    QuickBuyPool p;
    p.quickBuyPools = ReadRows<QuickBuyData>(sheet, kSheet, report, [](RowReader& r, QuickBuyData& d) {
        d.level = r.Int("gun_level");
        // A bad element here or in the next column ends the whole import, not just this row, so
        // the caller gets no pool at all.
        d.diamondBuy = r.IntListStrict("diamond_buy");
        d.coinsBuy = r.IntListStrict("coin_buy");
        d.AdGift = r.Int("AD_gift");
    });
    return p;
}

TimeItemPool TimeItemPool::Import(const Sheet& sheet, const Report& report) {
    TimeItemPool p;
    p.timeItemDatas = ReadRows<TimeItemData>(sheet, kSheet, report, [](RowReader& r, TimeItemData& d) {
        d.id = r.Int("id");
        d.item = r.Text("item");
        d.diamond = r.Int("diamond_price");
    });
    return p;
}

LuckyWheelPool LuckyWheelPool::Import(const Sheet& sheet, const Report& report) {
    LuckyWheelPool p;
    p.luckyWheelDatas = ReadRows<LuckyWheelData>(sheet, kSheet, report, [](RowReader& r, LuckyWheelData& d) {
        d.id = r.Int("id");
        d.prize = r.Text("prize");
        // Read as a whole number and not converted to a fraction, so it must not be compared
        // directly with a 0..1 value such as levelupchance.
        d.probability = r.Int("probability");
    });
    return p;
}

AchievementPool AchievementPool::Import(const Sheet& sheet, const Report& report) {
    AchievementPool p;
    p.achievementDatas = ReadRows<AchievementData>(sheet, kSheet, report, [](RowReader& r, AchievementData& d) {
        d.id = r.Int("id");
        d.efforDesc = r.Text("effort_desc");
        // Filled from the unit level column, whereas the field of the same name in
        // DailyMissionData comes from the player level column. The two must not be checked against
        // the same value.
        d.unlockLevel = r.Int("accept_gun_level");
        d.diamond = r.Int("diamond");
        d.name = r.Text("effort_name");
        d.getNum = r.Int("getNum");
        d.starNum = r.Int("starNum");
    });
    return p;
}

FreeLevelUpPool FreeLevelUpPool::Import(const Sheet& sheet, const Report& report) {
    FreeLevelUpPool p;
    p.freeLevelUpDatas = ReadRows<FreeLevelUpData>(sheet, kSheet, report, [](RowReader& r, FreeLevelUpData& d) {
        d.minuslevel = r.Int("minus_level");
        // Stored as a fraction: a cell of 5 percent becomes 0.05.
        d.levelupchance = r.Percent("freelevelup_chance");
        d.pluslevel = r.Int("plus_level");
    });
    return p;
}

PlayerLevelData PlayerLevelData::Import(const Sheet& sheet, const Report& report) {
    PlayerLevelData p;
    p.playerLevelDatas = ReadRows<PlayerLevelInfo>(sheet, kSheet, report, [](RowReader& r, PlayerLevelInfo& d) {
        d.playerLevel = r.Int("user_level");
        d.levelUpEXP = r.Int("level_up_exp");
        d.MaxSpace = r.Int("max_space");
        d.levelUpReward = r.Text("level_up_reward");
        d.rewardDiamond = r.Int("reward_diamond");
    });
    return p;
}

DailyMissionPool DailyMissionPool::Import(const Sheet& sheet, const Report& report) {
    DailyMissionPool p;
    p.dailyMissionDatas = ReadRows<DailyMissionData>(sheet, kSheet, report, [](RowReader& r, DailyMissionData& d) {
        d.id = r.Int("id");
        d.taskDesc = r.Text("task_desc");
        d.unlockLevel = r.Int("accept_user_level");
        d.award = r.Int("award");
        d.diamond = r.Int("diamond");
    });
    return p;
}

OfflineIncomePool OfflineIncomePool::Import(const Sheet& sheet, const Report& report) {
    OfflineIncomePool p;
    // The bands are taken as written, with no check for gaps or overlaps. As the upper end is
    // excluded, a band ending at 600 should be followed by one starting at 600.
    p.offlineIncomeDatas = ReadRows<OfflineIncomeData>(sheet, kSheet, report, [](RowReader& r, OfflineIncomeData& d) {
        d.id = r.Int("id");
        d.minTime = r.Float("min_time");
        d.maxTime = r.Float("max_time");
        d.multiple = r.Float("revenue_multiple");
    });
    return p;
}

// Has the same kSheet text as TimeItemPool but reads a number column where that one reads
// diamond_price, so the name alone does not tell the two tables apart.
DailyADPool DailyADPool::Import(const Sheet& sheet, const Report& report) {
    DailyADPool p;
    p.DailyADDatas = ReadRows<DailyADData>(sheet, kSheet, report, [](RowReader& r, DailyADData& d) {
        d.id = r.Int("id");
        d.item = r.Text("item");
        d.number = r.Int("number");
    });
    return p;
}

AirDropContentPool AirDropContentPool::Import(const Sheet& sheet, const Report& report) {
    AirDropContentPool p;
    p.airDropContentDatas =
        ReadRows<AirDropContentData>(sheet, kSheet, report, [](RowReader& r, AirDropContentData& d) {
            // The column names differ from the field names in this table, so a search for the
            // field will not find its column.
            d.playerlevel = r.Int("bonusplane_maxlevel");
            d.randomweight = r.Percent("random_weight_02");
            d.incomeTime = r.Int("incomeTime");
            d.cooldownTime = r.Int("cooldownTime");
        });
    return p;
}

SpeedTimePool SpeedTimePool::Import(const Sheet& sheet, const Report& report) {
    SpeedTimePool p;
    p.speedTimeDatas = ReadRows<SpeedTimeData>(sheet, kSheet, report, [](RowReader& r, SpeedTimeData& d) {
        d.minTime = r.Float("speed_up_min_time");
        d.maxTime = r.Float("speed_up_max_time");
        d.diamondPrice = r.Int("diamond_price");
        d.freeTime = r.Float("free_time");
        // The string is the sheet's column name and the field is spelled differently; changing one
        // does not call for changing the other.
        d.mulitiple = r.Float("multiple");
    });
    return p;
}

}  // namespace CompoundInterface
