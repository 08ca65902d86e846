#pragma once
// Checked reads of the tables. The shipped game searches the lists and uses the result
// unchecked; here a search that finds nothing, or an index outside a list, logs once
// per table and key and gives null (or the clamped row), and the caller skips the step
// that needed it. The workbook test makes sure the authored data never gets here.
#include <string>
#include <vector>

#include "foundation/MergeTables.h"
#include "foundation/ShooterTables.h"

namespace tables {

// Logs "<table> has no row <key>" the first time per (table, key).
void ReportMiss(const std::string& table, const std::string& key);

template <class Row, class Pred>
const Row* FindFirst(const std::vector<Row>& rows, Pred pred, const std::string& table, const std::string& key) {
    for (const Row& r : rows)
        if (pred(r)) return &r;
    ReportMiss(table, key);
    return nullptr;
}

// rows[index], or null (logged) when the index is outside the list.
template <class Row>
const Row* RowAt(const std::vector<Row>& rows, int index, const std::string& table) {
    if (index >= 0 && index < static_cast<int>(rows.size())) return &rows[static_cast<size_t>(index)];
    ReportMiss(table, "at index " + std::to_string(index));
    return nullptr;
}

// rows[index] with the index clamped into the list (logged when it had to be); null
// only for an empty list.
template <class Row>
const Row* RowClamped(const std::vector<Row>& rows, int index, const std::string& table) {
    if (rows.empty()) {
        ReportMiss(table, "at all");
        return nullptr;
    }
    int last = static_cast<int>(rows.size()) - 1;
    if (index < 0 || index > last) {
        ReportMiss(table, "at index " + std::to_string(index) + " (clamped)");
        index = index < 0 ? 0 : last;
    }
    return &rows[static_cast<size_t>(index)];
}

// Searches by the key column each reader uses. A null pool (missing asset) finds nothing.
const GameLevelData* FindGameLevel(const GameLevelPool* pool, int level);
const ZombieTypeData* FindZombieType(const ZombieTypePool* pool, const std::string& letter);
const ZombieLevelData* FindZombieLevel(const ZombieLevelPool* pool, int level);
const BossLevelData* FindBossLevel(const BossLevelPool* pool, int level);
const GunTypeData* FindGun(const std::vector<GunTypeData>* rows, int id, const std::string& table);
// The discount card of a card level: the first discount card whose name holds the digit.
const CompoundInterface::BuffCard* FindDiscountCard(const CompoundInterface::BuffCardPool* pool, int digit);
// The player-level row of a level (a value copy; a level with no row reads as zeros).
CompoundInterface::PlayerLevelInfo FindPlayerLevel(const CompoundInterface::PlayerLevelData* table, int level,
                                                   bool* found = nullptr);

// Forgets which misses were reported (tests).
void ResetReports();

}  // namespace tables
