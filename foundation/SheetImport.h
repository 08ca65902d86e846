#pragma once
// Turning one workbook sheet (CSV text) into rows of named cells, and the cell parse
// rules every table shares. Nothing here touches the engine, so the build-time sheet
// importer compiles the same code the game runs.
#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace sheets {

// One data row: column name -> cell text. A column absent from the map is "missing";
// a column present with empty text is an empty cell.
using Row = std::map<std::string, std::string>;

// A sheet after reading: row index (0, 1, 2, ... in sheet order) -> its cells.
struct Sheet {
    std::string file;  // where it came from, for messages
    std::vector<std::string> header;
    std::vector<Row> rows;
};

// Reads CSV text (UTF-8, optional BOM, "," separated, RFC 4180 quoting, CR LF or LF).
// The first record is the header; blank lines are skipped; a data record shorter than
// the header leaves its last columns missing. Throws ImportError on an unclosed quote.
Sheet ReadCsv(std::string_view text, const std::string& file);

// A fault that stops the import of one table. `row` is the data row index (-1: none).
class ImportError : public std::runtime_error {
public:
    ImportError(std::string sheet, int row, std::string column, const std::string& why);
    const std::string sheet, column;
    const int row;
};

// Echo: a line the shipped import writes at error level although nothing is wrong.
enum class Severity { Warning, Error, Echo };
// Where an import reports what it notices but survives (a missing column, a cell that
// is no number). The game sends these to its log; the build tool prints them.
using Report = std::function<void(Severity, const std::string&)>;

// Builds the rows of one table. Column reads follow the shared parse rules:
// ints and floats that do not parse become 0, text is taken unchanged, a column
// missing from a row is reported with the workbook's fixed message and keeps 0/"".
class RowReader {
public:
    RowReader(const Row& row, int index, const std::string& sheetName, const Report& report,
              bool lowerCaseColumnInMessage = false);

    int32_t Int(const std::string& column);
    float Float(const std::string& column);
    double Double(const std::string& column);
    // A fraction from a percent cell: "30" gives 0.3.
    float Percent(const std::string& column);
    std::string Text(const std::string& column);
    // Strict: the cell must be a decimal integer, else ImportError.
    int32_t IntStrict(const std::string& column);
    // Strict list: one integer or several joined by "/"; each must parse.
    std::vector<int32_t> IntListStrict(const std::string& column);

    int index() const { return index_; }

private:
    const std::string* Cell(const std::string& column);
    const Row& row_;
    int index_;
    std::string sheet_;
    const Report& report_;
    bool lowerMessage_;
};

// The parse rules on their own (also used by tests).
bool TryParseInt(std::string_view text, int32_t& out);      // whole text, decimal, optional sign
bool TryParseDouble(std::string_view text, double& out);    // whole text, "." as decimal point
int32_t ParseIntOrZero(std::string_view text);
float ParseFloatOrZero(std::string_view text);
double ParseDoubleOrZero(std::string_view text);

// The message logged for a column missing from a row.
std::string MissingColumnMessage(const std::string& sheetName, int rowIndex, const std::string& column);

}  // namespace sheets
