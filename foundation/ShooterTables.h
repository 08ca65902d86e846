#pragma once
// The shooter's configuration tables: one asset per workbook sheet, each a plain list of
// rows in sheet order. Readers index or search the lists themselves (TableLookup.h has
// checked searches that log a miss instead of crashing).
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/SheetImport.h"

// One campaign level (also the endless rows, which are searched by the same number).
struct GameLevelData {
    int32_t game_level = 0;
    int32_t game_wave = 0;
    std::string gun;
    int32_t level_coins = 0;
    std::vector<int32_t> levelNumber;    // enemies of spawn group 1, 2, 3
    std::vector<std::string> leveldata;  // level string of spawn group 1, 2, 3
    int32_t minlevel = 0;
};
struct GameLevelPool {
    std::vector<GameLevelData> gameLevelDatas;
    static constexpr const char* kSheet = "成就";
    // Group counts are read strictly: a bad one throws ImportError and no table is made.
    static GameLevelPool Import(const sheets::Sheet& sheet, const sheets::Report& report);
};

// Battle timing and spawn chances; rows 0 and 1 are read.
struct GameSettingData {
    float m_zombieSpan = 0;
    float m_waveSpan = 0;
    float m_bossSpan = 0;
    float m_shield = 0;
    float m_bat = 0;
    float m_wolf = 0;
};
struct GameSettingPool {
    std::vector<GameSettingData> gameSettingDatas;
    static constexpr const char* kSheet = "成就";
    static GameSettingPool Import(const sheets::Sheet& sheet, const sheets::Report& report);
};

// The three gun tables share one layout (pet bite damage by pet level in the first).
struct GunTypeData {
    int32_t id = 0;
    std::string name;
    float attack = 0;
    int32_t bulletCount = 0;
    float speed = 0;  // seconds between two shots
    float range = 0;
};
using GunTypeData2 = GunTypeData;
using GunTypeData3 = GunTypeData;
struct GunTypePool {
    std::vector<GunTypeData> gunTypeDatas;
    static constexpr const char* kSheet = "枪械数据";
    static GunTypePool Import(const sheets::Sheet& sheet, const sheets::Report& report);
};
struct GunTypePool2 {
    std::vector<GunTypeData2> gunTypeDatas2;
    static GunTypePool2 Import(const sheets::Sheet& sheet, const sheets::Report& report);
};
struct GunTypePool3 {
    std::vector<GunTypeData3> gunTypeDatas3;
    static GunTypePool3 Import(const sheets::Sheet& sheet, const sheets::Report& report);
};

// Base values of an enemy (or a boss) by level.
struct ZombieLevelData {
    int32_t level = 0;
    std::string color;
    float hp = 0;
    float atk = 0;
    float scale = 0;
    float atkspan = 0;
};
using BossLevelData = ZombieLevelData;
struct ZombieLevelPool {
    std::vector<ZombieLevelData> zombieLevelDatas;
    static constexpr const char* kSheet = "成就";
    static ZombieLevelPool Import(const sheets::Sheet& sheet, const sheets::Report& report);
};
struct BossLevelPool {
    std::vector<BossLevelData> bossLevelDatas;
    static BossLevelPool Import(const sheets::Sheet& sheet, const sheets::Report& report);
};

// One enemy letter: its behaviour class, speed, spawn points and factors.
struct ZombieTypeData {
    int32_t id = 0;
    std::string type;      // behaviour class name of a random-model zombie
    float speed = 0;
    std::string name;      // the enemy letter
    std::string distance;  // "0" = points 1-5, else "4,5"
    float atkFac = 0;
    float hpFac = 0;
    float atkSpanFac = 0;
};
struct ZombieTypePool {
    std::vector<ZombieTypeData> zombieTypeDatas;
    static constexpr const char* kSheet = "成就";
    static ZombieTypePool Import(const sheets::Sheet& sheet, const sheets::Report& report);
};

// Legacy gun list, filled by the scene content rather than the workbook.
struct GunData {
    int32_t id = 0;
    std::string name;
    int32_t level = 0;
    float attack = 0;
    int32_t bulletCount = 0;
};
struct GunsCollection {
    std::vector<GunData> allGuns;
    // allGuns[index]; an index outside the list logs and gives null.
    const GunData* GetGunData(int index) const;
};

// The asset nothing uses; kept so GetAssetData has its field.
struct Zombies {};
