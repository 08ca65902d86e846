/*
 * Typed searches over the tables, each a thin wrapper that supplies a match rule and the wording
 * of the miss to FindFirst or RowAt. They scan in row order and return the first match, so with
 * duplicate keys the earlier row wins. Pointers returned lead into the table's own list and stay
 * valid only while that table is alive and its list unchanged. Misses go through ReportMiss, which
 * shares one set of already logged lines.
 */
#include "foundation/TableLookup.h"

#include <set>

#include "engine/core/Log.h"

namespace tables {
namespace {
// A function-local static is built on first use, so a lookup made during static initialisation of
// another file still finds it ready.
std::set<std::string>& Reported() {
    static std::set<std::string> r;
    return r;
}
}  // namespace

void ReportMiss(const std::string& table, const std::string& key) {
    std::string line = table + " has no row " + key;
    // insert reports true only for a line not yet in the set, which limits each message to one log
    // entry until ResetReports.
    if (Reported().insert(line).second) eng::Log::Error(line);
}

void ResetReports() { Reported().clear(); }

const GameLevelData* FindGameLevel(const GameLevelPool* pool, int level) {
    // Stands in for the list of a null pool, so a missing table takes the same path as a missing
    // row and is reported too.
    static const std::vector<GameLevelData> none;
    return FindFirst(pool ? pool->gameLevelDatas : none, [&](const GameLevelData& r) { return r.game_level == level; },
                     "gameLevelPool", "with level " + std::to_string(level));
}

const ZombieTypeData* FindZombieType(const ZombieTypePool* pool, const std::string& letter) {
    static const std::vector<ZombieTypeData> none;
    return FindFirst(pool ? pool->zombieTypeDatas : none, [&](const ZombieTypeData& r) { return r.name == letter; },
                     "zombieTypePool", "with name \"" + letter + "\"");
}

const ZombieLevelData* FindZombieLevel(const ZombieLevelPool* pool, int level) {
    static const std::vector<ZombieLevelData> none;
    return FindFirst(pool ? pool->zombieLevelDatas : none, [&](const ZombieLevelData& r) { return r.level == level; },
                     "zombieLevelPool", "with level " + std::to_string(level));
}

const BossLevelData* FindBossLevel(const BossLevelPool* pool, int level) {
    static const std::vector<BossLevelData> none;
    return FindFirst(pool ? pool->bossLevelDatas : none, [&](const BossLevelData& r) { return r.level == level; },
                     "BossLevelPool", "with level " + std::to_string(level));
}

const GunTypeData* FindGun(const std::vector<GunTypeData>* rows, int id, const std::string& table) {
    static const std::vector<GunTypeData> none;
    return FindFirst(rows ? *rows : none, [&](const GunTypeData& r) { return r.id == id; }, table,
                     "with id " + std::to_string(id));
}

const CompoundInterface::BuffCard* FindDiscountCard(const CompoundInterface::BuffCardPool* pool, int digit) {
    static const std::vector<CompoundInterface::BuffCard> none;
    std::string d = std::to_string(digit);
    // Both conditions must hold: card1 equal to 2 and the number's text somewhere in the name.
    return FindFirst(
        pool ? pool->allCards : none,
        [&](const CompoundInterface::BuffCard& c) { return c.card1 == 2 && c.name.find(d) != std::string::npos; },
        "BuffCardPool", "for discount card " + d);
}

CompoundInterface::PlayerLevelInfo FindPlayerLevel(const CompoundInterface::PlayerLevelData* table, int level,
                                                   bool* found) {
    static const std::vector<CompoundInterface::PlayerLevelInfo> none;
    const auto* row = FindFirst(
        table ? table->playerLevelDatas : none,
        [&](const CompoundInterface::PlayerLevelInfo& r) { return r.playerLevel == level; }, "PlayerLevelData",
        "with level " + std::to_string(level));
    // Lets a caller tell a missing level from a row whose values are really zero.
    if (found) *found = row != nullptr;
    return row ? *row : CompoundInterface::PlayerLevelInfo{};
}

}  // namespace tables

const GunData* GunsCollection::GetGunData(int index) const {
    return tables::RowAt(allGuns, index, "GunsCollection");
}
