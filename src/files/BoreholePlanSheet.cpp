// A spreadsheet plan: the first worksheet, one point a row from row 1 with
// the X and Y offsets in columns 1 and 2 and the number in column 3.
#include "base/NumberText.h"
#include "base/TextFile.h"
#include "files/BoreholePlan.h"
#include "files/XlsxSheet.h"

#include <cctype>
#include <cmath>
#include <optional>

namespace terravox {

namespace {

using TKind = TSheetCell::TKind;

// Prefixes every refusal message so the failing cell is named, for example "row 4 column 2".
std::string CellName(int row, int column) {
    return "row " + std::to_string(row) + " column " + std::to_string(column);
}

// A row or column absent from the map reads as one shared default-constructed cell. The returned
// reference stays valid because that cell is static.
const TSheetCell& CellAt(const TSheetCells& cells, int row, int column) {
    static const TSheetCell empty;
    const auto r = cells.find(row);
    if (r == cells.end())
        return empty;
    const auto c = r->second.find(column);
    return c == r->second.end() ? empty : c->second;
}

[[noreturn]] void Refuse(int row, int column, const std::string& why) {
    throw TBorePlanError(CellName(row, column) + ": " + why);
}

// An empty cell gives 0, a number its value, and text the value TryStrToFloat reads from it; other
// kinds refuse with the cell's name. Refuse never returns, so the refusing cases need no break.
double OffsetCell(const TSheetCells& cells, int row, int column) {
    const TSheetCell& cell = CellAt(cells, row, column);
    double value = 0;
    switch (cell.Kind) {
    case TKind::Empty:
        return 0;
    case TKind::Number:
        return cell.Number;
    case TKind::Text:
        if (TryStrToFloat(cell.Text, value))
            return value;
        Refuse(row, column, "'" + cell.Text + "' is not a number");
    case TKind::NoResult:
        Refuse(row, column, "a formula without a saved result");
    case TKind::Boolean:
    case TKind::Error:
        break;
    }
    Refuse(row, column, "not a number");
}

// Column 3 as the cell shows it.
std::string NumberCell(const TSheetCells& cells, int row) {
    const TSheetCell& cell = CellAt(cells, row, 3);
    switch (cell.Kind) {
    case TKind::Empty:
        return {};
    case TKind::Text:
        return cell.Text;
    case TKind::Number:
        // Whole numbers below 1e15 in size print without a fraction, so 12.0 gives "12" while 12.5
        // goes through FloatToStrGeneral. The bound keeps the cast within the range of
        // std::int64_t.
        if (std::trunc(cell.Number) == cell.Number && std::fabs(cell.Number) < 1e15)
            return IntToStr(static_cast<std::int64_t>(cell.Number));
        return FloatToStrGeneral(cell.Number);
    case TKind::NoResult:
        Refuse(row, 3, "a formula without a saved result");
    case TKind::Boolean:
    case TKind::Error:
        break;
    }
    Refuse(row, 3, "not a number");
}

// The found extension is lowered before comparing, so ".XLSX" matches ".xlsx". The `extension`
// argument must therefore be given in lower case.
bool HasExtension(const std::filesystem::path& file, std::string_view extension) {
    const std::string found = file.extension().string();
    if (found.size() != extension.size())
        return false;
    for (std::size_t i = 0; i < found.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(found[i])) != extension[i])
            return false;
    return true;
}

// Reads rows from 1 on until the first row whose number cell is empty. That row is still pushed,
// so the result always ends with one row of empty NumberText, and an empty first row gives just
// that row. A bad cell in any earlier row throws before anything is returned.
std::vector<TPlanRow> PlanRowsFromCells(const TSheetCells& cells) {
    std::vector<TPlanRow> rows;
    for (int row = 1;; ++row) {
        TPlanRow planRow{OffsetCell(cells, row, 1), OffsetCell(cells, row, 2),
                         NumberCell(cells, row)};
        const bool last = planRow.NumberText.empty();
        rows.push_back(std::move(planRow));
        if (last)
            return rows;
    }
}

} // namespace

// Workbook errors are rethrown as TBorePlanError, so callers catch a single error type.
// ReplaceByRows runs only once every row has been read.
void TBorePlan::LoadBoreholeXlsx(std::string_view bytes) {
    try {
        ReplaceByRows(PlanRowsFromCells(ReadXlsxFirstSheet(bytes, 3)));
    } catch (const TXlsxError& e) {
        throw TBorePlanError(e.what());
    }
}

// The extension decides before any reading: ".xls" gets its own refusal, and any extension other
// than ".xlsx" is an unknown type. Content errors come back prefixed with the file name.
void TBorePlan::LoadBoreholeExcelfile(const std::filesystem::path& Filename) {
    if (!HasExtension(Filename, ".xlsx"))
        throw TBorePlanError(HasExtension(Filename, ".xls")
                                 ? "reading .xls workbooks is not available in this version"
                                 : "Unknown file type.");
    const std::optional<std::string> bytes = ReadFileBytes(Filename);
    if (!bytes)
        throw TBorePlanError("cannot read " + Filename.string());
    try {
        LoadBoreholeXlsx(*bytes);
    } catch (const TBorePlanError& e) {
        throw TBorePlanError(Filename.string() + ": " + e.what());
    }
}

} // namespace terravox
