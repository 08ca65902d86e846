/*
 * Connects the workbook catalogue to the resource system. Install walks the catalogue and
 * registers, under each resource path, a loader that finds the sheet text, parses it as CSV and
 * lets the table type import it. Nothing is parsed at that point; the work happens when a path is
 * loaded. MergeTables::Load calls Install itself and then asks for its tables by name plus suffix,
 * so the paths it composes must match those in the catalogue.
 */
#include "foundation/TableAssets.h"

#include <functional>
#include <map>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "foundation/WorkbookCatalog.h"

namespace TableAssets {
namespace {

// The returned callback holds its own copy of the file name. Only warnings get that name as a
// prefix here; errors and echoes are logged as they arrive.
sheets::Report LogReport(const std::string& file) {
    return [file](sheets::Severity s, const std::string& m) {
        switch (s) {
            case sheets::Severity::Warning:
                eng::Log::Warning(file + ": " + m);
                break;
            case sheets::Severity::Error:
            case sheets::Severity::Echo:
                eng::Log::Error(m);
                break;
        }
    };
}

// Gives null both for a sheet that is not embedded and for one whose import throws ImportError,
// after logging which it was. Any other exception passes through to whoever loads the asset.
template <class T>
std::shared_ptr<T> Build(const std::string& file) {
    std::string_view text = sheets::EmbeddedSheet(file);
    if (text.empty()) {
        eng::Log::Error("workbook sheet " + file + " is not part of this build");
        return nullptr;
    }
    try {
        sheets::Sheet sheet = sheets::ReadCsv(text, file);
        return std::make_shared<T>(T::Import(sheet, LogReport(file)));
    } catch (const sheets::ImportError& e) {
        eng::Log::Error(std::string("table not imported: ") + e.what());
        return nullptr;
    }
}

// Object templates named by a unit row exist only when the content registered them.
std::shared_ptr<CompoundInterface::BowsPool> BuildBows(const std::string& file) {
    // The table is still mutable at this stage, before it is handed out as an asset. Clearing a
    // path without a template makes that reference count as unset, so later code need not ask for
    // an object that was never registered.
    auto pool = Build<CompoundInterface::BowsPool>(file);
    if (!pool) return pool;
    for (auto& b : pool->allBows) {
        if (!b.icon.empty() && !eng::Resources::HasTemplate(b.icon.path)) b.icon.path.clear();
        if (!b.displayPrefab.empty() && !eng::Resources::HasTemplate(b.displayPrefab.path))
            b.displayPrefab.path.clear();
    }
    return pool;
}

template <class T>
void Reg(const sheets::SheetEntry& e) {
    // The loader runs long after this call, so it captures a copy of the file name rather than a
    // reference to the entry.
    std::string file = e.file;
    eng::Resources::Register<T>(e.resource, [file] { return Build<T>(file); });
}

}  // namespace

void Install() {
    // Set before the registration starts, so later calls return at once, including those made by
    // every MergeTables::Load.
    static bool installed = false;
    if (installed) return;
    installed = true;
    using namespace CompoundInterface;
    // Keys must equal the table names used in WorkbookCatalog.cpp, without a variant suffix: the
    // four BowsPool variants all go through one entry. BowsPool has its own lambda because its
    // loader needs the template check in BuildBows.
    static const std::map<std::string, std::function<void(const sheets::SheetEntry&)>> registrars = {
        {"ZombieTypePool", Reg<ZombieTypePool>},
        {"ZombieLevelPool", Reg<ZombieLevelPool>},
        {"GameLevelPool", Reg<GameLevelPool>},
        {"GunTypePool", Reg<GunTypePool>},
        {"GunTypePool2", Reg<GunTypePool2>},
        {"GunTypePool3", Reg<GunTypePool3>},
        {"GameSettingPool", Reg<GameSettingPool>},
        {"BossLevelPool", Reg<BossLevelPool>},
        {"BowsPool",
         [](const sheets::SheetEntry& e) {
             std::string file = e.file;
             eng::Resources::Register<BowsPool>(e.resource, [file] { return BuildBows(file); });
         }},
        {"SignInPool", Reg<SignInPool>},
        {"AirDropPool", Reg<AirDropPool>},
        {"FreeGiftPool", Reg<FreeGiftPool>},
        {"BuffCardPool", Reg<BuffCardPool>},
        {"QuickBuyPool", Reg<QuickBuyPool>},
        {"TimeItemPool", Reg<TimeItemPool>},
        {"LuckyWheelPool", Reg<LuckyWheelPool>},
        {"AchievementPool", Reg<AchievementPool>},
        {"FreeLevelUpPool", Reg<FreeLevelUpPool>},
        {"PlayerLevelData", Reg<PlayerLevelData>},
        {"DailyMissionPool", Reg<DailyMissionPool>},
        {"OfflineIncomePool", Reg<OfflineIncomePool>},
        {"DailyADPool", Reg<DailyADPool>},
        {"AirDropContentPool", Reg<AirDropContentPool>},
        {"SpeedTimePool", Reg<SpeedTimePool>},
    };
    // A catalogue entry with an unknown table name is logged and passed over; the remaining sheets
    // are still registered.
    for (const auto& e : sheets::WorkbookSheets()) {
        auto it = registrars.find(e.table);
        if (it == registrars.end()) {
            eng::Log::Error("no loader for table " + e.table);
            continue;
        }
        it->second(e);
    }
}

// The comparison is exact, so "B", "a" and an empty version all take the "C" branch; "B" with the
// Chinese flag set gives "CCH".
std::string MergeSuffix(const std::string& gunAbcVersion, bool isChineseVersion) {
    return std::string(gunAbcVersion == "A" ? "A" : "C") + (isChineseVersion ? "CH" : "EN");
}

}  // namespace TableAssets

namespace CompoundInterface {

// Loaders must be registered before the first Load, hence the call to Install. With suffix "AEN"
// the first path becomes "ComResources/Data/BowsPoolAEN".
MergeTables MergeTables::Load(const std::string& suffix) {
    TableAssets::Install();
    const std::string base = "ComResources/Data/";
    MergeTables t;
    t.bowsPool = eng::Resources::Load<BowsPool>(base + "BowsPool" + suffix);
    t.signInPool = eng::Resources::Load<SignInPool>(base + "SignInPool" + suffix);
    t.airDropPool = eng::Resources::Load<AirDropPool>(base + "AirDropPool" + suffix);
    t.freeGiftPool = eng::Resources::Load<FreeGiftPool>(base + "FreeGiftPool" + suffix);
    t.buffCardPool = eng::Resources::Load<BuffCardPool>(base + "BuffCardPool" + suffix);
    t.quickBuyPool = eng::Resources::Load<QuickBuyPool>(base + "QuickBuyPool" + suffix);
    t.timeItemPool = eng::Resources::Load<TimeItemPool>(base + "TimeItemPool" + suffix);
    t.luckyWheelPool = eng::Resources::Load<LuckyWheelPool>(base + "LuckyWheelPool" + suffix);
    t.achievementPool = eng::Resources::Load<AchievementPool>(base + "AchievementPool" + suffix);
    t.freeLevelUpPool = eng::Resources::Load<FreeLevelUpPool>(base + "FreeLevelUpPool" + suffix);
    t.playerLevelData = eng::Resources::Load<PlayerLevelData>(base + "PlayerLevelData" + suffix);
    t.dailyMissionPool = eng::Resources::Load<DailyMissionPool>(base + "DailyMissionPool" + suffix);
    t.offlineIncomePool = eng::Resources::Load<OfflineIncomePool>(base + "OfflineIncomePool" + suffix);
    t.dailyADPool = eng::Resources::Load<DailyADPool>(base + "DailyADPool" + suffix);
    return t;
}

}  // namespace CompoundInterface
