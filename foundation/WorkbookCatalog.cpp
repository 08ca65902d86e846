/*
 * Builds the list of all workbook sheets, tying each CSV file to its resource path, its table name
 * and a function that test-imports it. TableAssets registers its loaders from this list, using the
 * table name to choose the type. The shooter tables come first, then every merge table once per
 * variant suffix, then two unsuffixed tables. The list is built once, on first request, and shared
 * afterwards.
 */
#include "foundation/WorkbookCatalog.h"

#include "foundation/MergeTables.h"
#include "foundation/ShooterTables.h"

namespace sheets {
namespace {

// Runs the import only for its reports and exceptions and drops the table; having one signature
// for every type lets the entries store it as a plain function pointer.
template <class T>
void Check(const Sheet& s, const Report& r) {
    (void)T::Import(s, r);
}

std::vector<SheetEntry> Build() {
    std::vector<SheetEntry> v;
    // The name gives both file and path, and its case matters: "zombieTypePool" becomes
    // "zombieTypePool.csv" and "Data/zombieTypePool", while the table name keeps its capital.
    auto shooter = [&](const std::string& name, const std::string& table, void (*check)(const Sheet&, const Report&)) {
        v.push_back({name + ".csv", "Data/" + name, table, check});
    };
    // In the order GetAssetData loads them.
    shooter("zombieTypePool", "ZombieTypePool", Check<ZombieTypePool>);
    shooter("zombieLevelPool", "ZombieLevelPool", Check<ZombieLevelPool>);
    shooter("gameLevelPool", "GameLevelPool", Check<GameLevelPool>);
    shooter("GunTypePool", "GunTypePool", Check<GunTypePool>);
    shooter("GunTypePool2", "GunTypePool2", Check<GunTypePool2>);
    shooter("GunTypePool3", "GunTypePool3", Check<GunTypePool3>);
    shooter("GameSettingPool", "GameSettingPool", Check<GameSettingPool>);
    shooter("BossLevelPool", "BossLevelPool", Check<BossLevelPool>);

    using namespace CompoundInterface;
    struct Merge {
        const char* name;
        void (*check)(const Sheet&, const Report&);
    };
    // In the order the merge controller loads them.
    const Merge merge[] = {
        {"BowsPool", Check<BowsPool>},           {"SignInPool", Check<SignInPool>},
        {"AirDropPool", Check<AirDropPool>},     {"FreeGiftPool", Check<FreeGiftPool>},
        {"BuffCardPool", Check<BuffCardPool>},   {"QuickBuyPool", Check<QuickBuyPool>},
        {"TimeItemPool", Check<TimeItemPool>},   {"LuckyWheelPool", Check<LuckyWheelPool>},
        {"AchievementPool", Check<AchievementPool>}, {"FreeLevelUpPool", Check<FreeLevelUpPool>},
        {"PlayerLevelData", Check<PlayerLevelData>}, {"DailyMissionPool", Check<DailyMissionPool>},
        {"OfflineIncomePool", Check<OfflineIncomePool>}, {"DailyADPool", Check<DailyADPool>},
    };
    // Four suffixes times fourteen tables give 56 entries. Only file and path carry the suffix, as
    // in "BowsPoolACH.csv"; the table name stays bare so that all variants find the same loader.
    for (const auto& suffix : MergeVariantSuffixes())
        for (const auto& m : merge)
            v.push_back({std::string(m.name) + suffix + ".csv", "ComResources/Data/" + std::string(m.name) + suffix,
                         m.name, m.check});
    // Defined in the workbook, never loaded by the game.
    v.push_back({"AirDropContentPool.csv", "ComResources/Data/AirDropContentPool", "AirDropContentPool",
                 Check<AirDropContentPool>});
    v.push_back({"SpeedTimePool.csv", "ComResources/Data/SpeedTimePool", "SpeedTimePool", Check<SpeedTimePool>});
    return v;
}

}  // namespace

const std::vector<std::string>& MergeVariantSuffixes() {
    static const std::vector<std::string> s{"ACH", "AEN", "CCH", "CEN"};
    return s;
}

const std::vector<SheetEntry>& WorkbookSheets() {
    static const std::vector<SheetEntry> v = Build();
    return v;
}

}  // namespace sheets
