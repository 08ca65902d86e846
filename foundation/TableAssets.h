#pragma once
// Serving the workbook's tables as assets by resource path:
//   shooter tables  "Data/<table>"                      (GameLevelPool at "Data/gameLevelPool", ...)
//   merge tables    "ComResources/Data/<asset><suffix>" (suffix "ACH", "AEN", "CCH" or "CEN")
// Each asset is built from its CSV sheet the first time it is loaded and then cached
// by the resource system; assets are read-only. A sheet whose import fails gives no
// asset (an empty reference) and an error line naming sheet, row and column.
#include <memory>
#include <string>

#include "foundation/MergeTables.h"
#include "foundation/ShooterTables.h"

namespace TableAssets {

// Registers the loaders (idempotent; GetAssetData and LoadMergeTables call it).
void Install();

// "ACH"/"AEN" for gun presentation variant "A", "CCH"/"CEN" for every other one.
std::string MergeSuffix(const std::string& gunAbcVersion, bool isChineseVersion);

}  // namespace TableAssets

namespace CompoundInterface {

// The fourteen merge tables of one variant, as the merge controller keeps them.
// A table whose asset is missing stays null.
struct MergeTables {
    std::shared_ptr<const BowsPool> bowsPool;
    std::shared_ptr<const SignInPool> signInPool;
    std::shared_ptr<const AirDropPool> airDropPool;
    std::shared_ptr<const FreeGiftPool> freeGiftPool;
    std::shared_ptr<const BuffCardPool> buffCardPool;
    std::shared_ptr<const QuickBuyPool> quickBuyPool;
    std::shared_ptr<const TimeItemPool> timeItemPool;
    std::shared_ptr<const LuckyWheelPool> luckyWheelPool;
    std::shared_ptr<const AchievementPool> achievementPool;
    std::shared_ptr<const FreeLevelUpPool> freeLevelUpPool;
    std::shared_ptr<const PlayerLevelData> playerLevelData;
    std::shared_ptr<const DailyMissionPool> dailyMissionPool;
    std::shared_ptr<const OfflineIncomePool> offlineIncomePool;
    std::shared_ptr<const DailyADPool> dailyADPool;

    // Loads all fourteen in the merge controller's order for a suffix from MergeSuffix.
    static MergeTables Load(const std::string& suffix);
};

}  // namespace CompoundInterface
