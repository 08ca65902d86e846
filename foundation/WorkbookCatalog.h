#pragma once
// Every sheet of the workbook DataLibrarySheets: its CSV file under
// assets/DataLibrarySheets/, the resource path the game loads it by, and its table.
// The build-time importer and the game's table loader both walk this list.
#include <string>
#include <vector>

#include "foundation/SheetImport.h"

namespace sheets {

struct SheetEntry {
    std::string file;      // "BowsPoolAEN.csv"
    std::string resource;  // "ComResources/Data/BowsPoolAEN"
    std::string table;     // asset class: "BowsPool"
    // Runs the table's import and discards the rows (the build-time check).
    void (*check)(const Sheet&, const Report&);
};

const std::vector<SheetEntry>& WorkbookSheets();

// The four variant suffixes of the merge tables.
const std::vector<std::string>& MergeVariantSuffixes();

// CSV text of a sheet as compiled into the game (Workbook.cpp is generated at build
// time by tools/sheets from assets/DataLibrarySheets). Empty view for an unknown file.
std::string_view EmbeddedSheet(const std::string& file);

}  // namespace sheets
