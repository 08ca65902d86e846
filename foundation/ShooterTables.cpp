/*
 * Converts parsed sheets into the typed row lists of the shooter's pools. Each Import passes its
 * sheet to ReadRows, which makes a RowReader for each row and lets a fill function copy named
 * columns into a new record. Records keep the sheet's row order. Bad or missing cells are mostly
 * reported and read as zero or empty text; the group counts of the game levels are strict and can
 * end the import with an exception.
 */
#include "foundation/ShooterTables.h"

using sheets::Report;
using sheets::RowReader;
using sheets::Sheet;

namespace {

// T is named by the caller because it can't be deduced from the arguments. The name is used for
// messages only and does not select or check the sheet.
template <class T, class Fill>
std::vector<T> ReadRows(const Sheet& sheet, const char* name, const Report& report, bool lowerMessage, Fill fill) {
    std::vector<T> out;
    out.reserve(sheet.rows.size());
    for (size_t i = 0; i < sheet.rows.size(); ++i) {
        RowReader r(sheet.rows[i], static_cast<int>(i), name, report, lowerMessage);
        T row;
        fill(r, row);
        out.push_back(std::move(row));
    }
    return out;
}

// Also fills the rows of GunTypePool2 and GunTypePool3, so their row types must bind to
// GunTypeData&. Column names are matched by exact case: "Id" here, but "id" in the zombie type
// table.
void FillGun(RowReader& r, GunTypeData& g) {
    g.id = r.Int("Id");
    g.name = r.Text("Name");
    g.attack = r.Float("Attack");
    g.bulletCount = r.Int("BulletCount");
    g.speed = r.Float("Speed");
    g.range = r.Float("Range");
}

// Shared by the zombie and boss pools, so a column changed here changes for both.
void FillLevel(RowReader& r, ZombieLevelData& z) {
    z.level = r.Int("level");
    z.color = r.Text("color");
    z.hp = r.Float("hp");
    z.atk = r.Float("atk");
    z.scale = r.Float("scale");
    z.atkspan = r.Float("atkspan");
}

}  // namespace

GameLevelPool GameLevelPool::Import(const Sheet& sheet, const Report& report) {
    GameLevelPool p;
    p.gameLevelDatas = ReadRows<GameLevelData>(sheet, kSheet, report, false, [](RowReader& r, GameLevelData& d) {
        d.game_level = r.Int("level");
        d.game_wave = r.Int("wave");
        d.gun = r.Text("gun");
        d.level_coins = r.Int("coins");
        // Appends group_num_1 to group_num_3 in that order. One missing or non-integer cell
        // throws, and no pool is returned, not even with the rows already read.
        for (int k = 1; k <= 3; ++k) d.levelNumber.push_back(r.IntStrict("group_num_" + std::to_string(k)));
        // A missing text column still appends an empty string, so the three entries stay in step
        // with the counts above.
        for (int k = 1; k <= 3; ++k) d.leveldata.push_back(r.Text("group_data_" + std::to_string(k)));
        d.minlevel = r.Int("minlevel");
    });
    return p;
}

GameSettingPool GameSettingPool::Import(const Sheet& sheet, const Report& report) {
    GameSettingPool p;
    p.gameSettingDatas = ReadRows<GameSettingData>(sheet, kSheet, report, false, [](RowReader& r, GameSettingData& d) {
        d.m_zombieSpan = r.Float("timeSpan1");
        d.m_waveSpan = r.Float("timeSpan2");
        d.m_bossSpan = r.Float("timeSpan3");
        d.m_shield = r.Float("m_shield");
        d.m_bat = r.Float("m_bat");
        d.m_wolf = r.Float("m_wolf");
    });
    return p;
}

GunTypePool GunTypePool::Import(const Sheet& sheet, const Report& report) {
    GunTypePool p;
    // With the flag set to true, a missing "Attack" column is reported as "attack", though the
    // lookup still uses the capital.
    p.gunTypeDatas = ReadRows<GunTypeData>(sheet, kSheet, report, true, FillGun);
    return p;
}

GunTypePool2 GunTypePool2::Import(const Sheet& sheet, const Report& report) {
    GunTypePool2 p;
    // Messages carry GunTypePool's sheet name, so a report alone does not tell which of the gun
    // pools was being read.
    p.gunTypeDatas2 = ReadRows<GunTypeData2>(sheet, GunTypePool::kSheet, report, true, FillGun);
    return p;
}

GunTypePool3 GunTypePool3::Import(const Sheet& sheet, const Report& report) {
    GunTypePool3 p;
    p.gunTypeDatas3 = ReadRows<GunTypeData3>(sheet, GunTypePool::kSheet, report, true, FillGun);
    return p;
}

ZombieLevelPool ZombieLevelPool::Import(const Sheet& sheet, const Report& report) {
    ZombieLevelPool p;
    p.zombieLevelDatas = ReadRows<ZombieLevelData>(sheet, kSheet, report, false, FillLevel);
    return p;
}

BossLevelPool BossLevelPool::Import(const Sheet& sheet, const Report& report) {
    BossLevelPool p;
    // Boss rows are likewise reported under ZombieLevelPool's sheet name.
    p.bossLevelDatas = ReadRows<BossLevelData>(sheet, ZombieLevelPool::kSheet, report, false, FillLevel);
    return p;
}

ZombieTypePool ZombieTypePool::Import(const Sheet& sheet, const Report& report) {
    ZombieTypePool p;
    p.zombieTypeDatas = ReadRows<ZombieTypeData>(sheet, kSheet, report, false, [](RowReader& r, ZombieTypeData& d) {
        d.id = r.Int("id");
        d.type = r.Text("type");
        d.speed = r.Float("speed");
        d.name = r.Text("name");
        // Kept as text, so a cell that is no number passes without a warning here.
        d.distance = r.Text("distance");
        d.atkFac = r.Float("atkFac");
        d.hpFac = r.Float("hpFac");
        d.atkSpanFac = r.Float("atkSpanFac");
    });
    return p;
}
