/*
 * Turns CSV text into rows keyed by column name and converts their cells to numbers or text.
 * ReadCsv splits the text in one pass, takes the first non-blank record as the header and maps the
 * later ones onto it. A RowReader then serves one row: its lenient reads report a problem and
 * return zero or empty text, while its strict reads throw ImportError and so end the import. Both
 * kinds share TryParseInt and TryParseDouble, which decide what counts as a number.
 */
#include "foundation/SheetImport.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

namespace sheets {
namespace {

// Returns a view into the caller's text, so that text must outlive the result. The casts matter
// because isspace is undefined for negative char values, which UTF-8 bytes can be.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// A negative row or an empty column name leaves that part out of the message.
std::string Where(const std::string& sheet, int row, const std::string& column) {
    std::string w = "sheet \"" + sheet + "\"";
    // Rows are counted as a spreadsheet shows them: the header is line 1.
    if (row >= 0) w += ", row " + std::to_string(row + 2);
    if (!column.empty()) w += ", column \"" + column + "\"";
    return w;
}

std::string Lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

// The base class is initialised first, so the message is built from the parameters before they are
// moved into the members.
ImportError::ImportError(std::string sheet_, int row_, std::string column_, const std::string& why)
    : std::runtime_error(Where(sheet_, row_, column_) + ": " + why),
      sheet(std::move(sheet_)),
      column(std::move(column_)),
      row(row_) {}

Sheet ReadCsv(std::string_view text, const std::string& file) {
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record;
    std::string cell;
    bool quoted = false, any = false;
    int line = 1, quoteLine = 0;
    auto endRecord = [&] {
        if (any || !cell.empty() || !record.empty()) {
            record.push_back(std::move(cell));
            // A record whose cells are all blank, such as ",,", is dropped here. Row indices
            // therefore count kept records, not lines of the text.
            bool blank = true;
            for (auto& c : record)
                if (!Trim(c).empty()) blank = false;
            if (!blank) records.push_back(std::move(record));
        }
        // The moved-from record and cell are cleared so that the next record starts from a known
        // empty state.
        record.clear();
        cell.clear();
        any = false;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (quoted) {
            if (c == '"') {
                // Inside quotes a doubled quote stands for one: "a""b" in the text becomes a"b.
                // The extra step skips the second quote, which would otherwise close the cell.
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    cell += '"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                // A line break inside quotes stays in the cell and does not end the record, but it
                // still counts for the line named in the unclosed-quote error.
                if (c == '\n') ++line;
                cell += c;
            }
            continue;
        }
        switch (c) {
            case '"':
                quoted = true;
                quoteLine = line;
                any = true;
                break;
            case ',':
                record.push_back(std::move(cell));
                cell.clear();
                any = true;
                break;
            // Dropped outside quotes, which makes CR LF and LF files read alike; inside quotes it
            // is kept.
            case '\r':
                break;
            case '\n':
                ++line;
                endRecord();
                break;
            default:
                cell += c;
        }
    }
    if (quoted) throw ImportError(file, -1, "", "quote opened on line " + std::to_string(quoteLine) + " is never closed");
    // Stores the last record when the text does not end in a line break.
    endRecord();

    Sheet sheet;
    sheet.file = file;
    if (records.empty()) return sheet;
    // Header names are trimmed, but data cells keep their spaces until a number parse trims them.
    for (auto& h : records[0]) sheet.header.emplace_back(Trim(h));
    for (size_t r = 1; r < records.size(); ++r) {
        Row row;
        auto& rec = records[r];
        // A surplus cell has no column to belong to, so the import stops, even if that cell is
        // empty. Record 1 is data row 0, hence the minus one.
        if (rec.size() > sheet.header.size())
            throw ImportError(file, static_cast<int>(r) - 1, "",
                              "has " + std::to_string(rec.size()) + " cells but the header names " +
                                  std::to_string(sheet.header.size()) + " columns");
        // Cells under an unnamed column are discarded. If two columns share a name, the later cell
        // in the record replaces the earlier one.
        for (size_t c = 0; c < rec.size(); ++c)
            if (!sheet.header[c].empty()) row[sheet.header[c]] = std::move(rec[c]);
        sheet.rows.push_back(std::move(row));
    }
    return sheet;
}

bool TryParseInt(std::string_view text, int32_t& out) {
    text = Trim(text);
    // from_chars accepts a minus sign but no plus sign, so the plus is removed first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    int32_t v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The parse must use up the whole text: "12.5" stops at the point and fails, and 2147483648
    // fails as out of range. On failure the caller's value is left untouched.
    if (ec != std::errc() || p != text.data() + text.size()) return false;
    out = v;
    return true;
}

bool TryParseDouble(std::string_view text, double& out) {
    text = Trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    double v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars also accepts "inf" and "nan"; the finite check turns them away.
    if (ec != std::errc() || p != text.data() + text.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

int32_t ParseIntOrZero(std::string_view text) {
    int32_t v = 0;
    return TryParseInt(text, v) ? v : 0;
}

double ParseDoubleOrZero(std::string_view text) {
    double v = 0;
    return TryParseDouble(text, v) ? v : 0.0;
}

float ParseFloatOrZero(std::string_view text) {
    double v = 0;
    if (!TryParseDouble(text, v)) return 0.0f;
    // A value such as 1e39 fits a double but not a float, and converting it would be undefined, so
    // it becomes 0.
    if (std::fabs(v) > std::numeric_limits<float>::max()) return 0.0f;
    return static_cast<float>(v);
}

// Prints the zero-based index as it is, unlike Where, which adds 2.
std::string MissingColumnMessage(const std::string& sheetName, int rowIndex, const std::string& column) {
    return "该条目不存在，请检查DataLibrarySheets表中的“" + sheetName + "”页，Level:" + std::to_string(rowIndex) +
           ",条目:" + column;
}

// The row and the report function are held by reference and must outlive the reader; the sheet
// name is copied.
RowReader::RowReader(const Row& row, int index, const std::string& sheetName, const Report& report,
                     bool lowerCaseColumnInMessage)
    : row_(row), index_(index), sheet_(sheetName), report_(report), lowerMessage_(lowerCaseColumnInMessage) {}

// Returns null only for a missing column; an empty cell gives a pointer to empty text. The
// lower-case option changes the message, not the lookup.
const std::string* RowReader::Cell(const std::string& column) {
    auto it = row_.find(column);
    if (it != row_.end()) return &it->second;
    if (report_) report_(Severity::Error, MissingColumnMessage(sheet_, index_, lowerMessage_ ? Lower(column) : column));
    return nullptr;
}

int32_t RowReader::Int(const std::string& column) {
    const std::string* c = Cell(column);
    if (!c) return 0;
    int32_t v = 0;
    // An empty cell lands here too and gives a warning, while a missing column was already
    // reported by Cell.
    if (!TryParseInt(*c, v)) {
        if (report_) report_(Severity::Warning, Where(sheet_, index_, column) + ": \"" + *c + "\" is no integer, read as 0");
        return 0;
    }
    return v;
}

double RowReader::Double(const std::string& column) {
    const std::string* c = Cell(column);
    if (!c) return 0;
    double v = 0;
    if (!TryParseDouble(*c, v)) {
        if (report_) report_(Severity::Warning, Where(sheet_, index_, column) + ": \"" + *c + "\" is no number, read as 0");
        return 0;
    }
    return v;
}

float RowReader::Float(const std::string& column) {
    const std::string* c = Cell(column);
    if (!c) return 0;
    double v = 0;
    if (!TryParseDouble(*c, v) || std::fabs(v) > std::numeric_limits<float>::max()) {
        if (report_) report_(Severity::Warning, Where(sheet_, index_, column) + ": \"" + *c + "\" is no number, read as 0");
        return 0;
    }
    return static_cast<float>(v);
}

float RowReader::Percent(const std::string& column) { return Float(column) * 0.01f; }

std::string RowReader::Text(const std::string& column) {
    const std::string* c = Cell(column);
    return c ? *c : std::string();
}

int32_t RowReader::IntStrict(const std::string& column) {
    auto it = row_.find(column);
    if (it == row_.end()) throw ImportError(sheet_, index_, column, "the column is missing");
    int32_t v = 0;
    if (!TryParseInt(it->second, v)) throw ImportError(sheet_, index_, column, "\"" + it->second + "\" is no integer");
    return v;
}

// "3/5/7" gives 3, 5, 7. An empty cell or a gap, as in "3//5", throws because an empty element is
// no integer.
std::vector<int32_t> RowReader::IntListStrict(const std::string& column) {
    auto it = row_.find(column);
    if (it == row_.end()) throw ImportError(sheet_, index_, column, "the column is missing");
    std::vector<int32_t> out;
    std::string_view s = it->second;
    size_t start = 0;
    while (true) {
        size_t slash = s.find('/', start);
        std::string_view part = s.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        int32_t v = 0;
        if (!TryParseInt(part, v))
            throw ImportError(sheet_, index_, column, "element \"" + std::string(part) + "\" of \"" + it->second +
                                                          "\" is no integer");
        out.push_back(v);
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return out;
}

}  // namespace sheets
