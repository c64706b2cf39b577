#pragma once

// The cells of the first worksheet of an .xlsx workbook, read from the
// package itself: the workbook and its relationships, shared and inline
// strings, the saved results of formulas, rows and cells that are left out.

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

namespace terravox {

struct TSheetCell {
    enum class TKind { Empty, Number, Text, Boolean, Error, NoResult };
    TKind Kind = TKind::Empty;
    double Number = 0;
    std::string Text; // text cells; the error text of error cells
};

// Row (from 1) -> column (from 1) -> cell; cells beyond `maxColumn` are skipped.
using TSheetCells = std::map<int, std::map<int, TSheetCell>>;

class TXlsxError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A part larger than this unpacked is refused.
inline constexpr std::size_t kMaxXlsxPartBytes = 64u << 20;

// Throws TXlsxError for bytes that are not a workbook with a worksheet.
TSheetCells ReadXlsxFirstSheet(std::string_view bytes, int maxColumn);

} // namespace terravox
