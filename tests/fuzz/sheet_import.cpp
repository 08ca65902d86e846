// The workbook importer: CSV text read as a sheet, then imported as one of the
// workbook's tables. The input's first line names the sheet's file ("BowsPoolAEN.csv");
// a name the workbook does not have picks a table by its length. A bad sheet must end
// in an ImportError, never in a crash or another throw.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/SheetImport.h"
#include "foundation/WorkbookCatalog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t nl = input.find('\n');
    const std::string_view name = input.substr(0, nl);
    const std::string_view text = nl == std::string_view::npos ? std::string_view() : input.substr(nl + 1);
    const auto& entries = sheets::WorkbookSheets();
    const sheets::SheetEntry* entry = &entries[name.size() % entries.size()];
    for (const auto& e : entries)
        if (e.file == name) entry = &e;
    try {
        sheets::Sheet sheet = sheets::ReadCsv(text, entry->file);
        entry->check(sheet, [](sheets::Severity, const std::string&) {});
    } catch (const sheets::ImportError&) {
    }
    return 0;
}
