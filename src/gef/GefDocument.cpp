/*
 * Keeps one GEF document as header records in a two-level map, keyed by upper-case keyword and
 * then by index, and as a data block of per-column vectors in which NaN marks an unset cell. Every
 * set_ operation formats its values as text fields and goes through SetRecord, which picks the
 * index: the first field for indexed keywords, the next free number for COMMENT, and 0 otherwise.
 * COLUMNVOID records are also parsed into FColumnVoids, so cell reads compare against a number.
 * The get_ operations read fields back through FieldText and FieldNumber, giving empty text, 0 or
 * the column's void when a record or field is missing.
 */
#include "gef/GefDocument.h"

#include "base/AsciiCase.h"
#include "base/NumberText.h"
#include "base/TextFile.h"
#include "gef/GefWriter.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace terravox {

namespace {

// NaN equals nothing, not even itself, so code that tests for an unset cell must use std::isnan
// and never ==.
constexpr double Unset = std::numeric_limits<double>::quiet_NaN();

// Keywords that repeat with an index as their first value.
constexpr std::array<std::string_view, 9> IndexedKeywords = {
    "CHILD",           "COLUMNINFO",     "COLUMNMINMAX", "COLUMNTEXT", "COLUMNVOID",
    "MEASUREMENTTEXT", "MEASUREMENTVAR", "SPECIMENTEXT", "SPECIMENVAR"};

// FRecords keys are always upper case, and every lookup passes through this, so "columninfo" and
// "COLUMNINFO" find the same record.
std::string UpperKeyword(std::string_view keyword) {
    return AsciiUpper(keyword);
}

std::string IntText(std::int64_t value) {
    return IntToStr(value);
}

// Dates and times with two digits, as the format's examples write them.
std::string TwoDigits(int value) {
    // For example, 7 gives "07" and 12 gives "12"; a negative value such as -3 stays "-3" with no
    // padding.
    std::string text = IntText(value);
    return value >= 0 && value < 10 ? "0" + text : text;
}

void CheckColumn(int column) {
    // Callers run this before writing any record, so a bad column leaves the document unchanged.
    if (column < 1 || column > GefMaxColumns) {
        throw std::out_of_range("GEF column " + IntText(column) + " outside 1.." +
                                IntText(GefMaxColumns));
    }
}

} // namespace

bool GefReadNumber(std::string_view text, double& value) {
    text = TrimBlanks(text);
    // std::from_chars accepts no leading '+', so one is dropped here; "+-5" is refused so that at
    // most one sign passes.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return false;
        }
    }
    double number = 0;
    // from_chars always uses "." whatever the locale. For example, " +1.5e2 " is trimmed, loses
    // its '+', and reads as 150.
    const auto result = std::from_chars(text.data(), text.data() + text.size(), number);
    // The whole text must be consumed, so "12abc" fails; an out-of-range "1e999" fails through ec,
    // and "inf" or "nan" fail the isfinite test. `value` is written only on success.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() ||
        !std::isfinite(number)) {
        return false;
    }
    value = number;
    return true;
}

bool TGefDocument::IsIndexedKeyword(std::string_view keyword) {
    // This matches case-insensitively by upper-casing first, then searches the nine names
    // linearly.
    const std::string upper = UpperKeyword(keyword);
    return std::find(IndexedKeywords.begin(), IndexedKeywords.end(), upper) !=
           IndexedKeywords.end();
}

bool TGefDocument::IsListKeyword(std::string_view keyword) {
    return EqualsNoCase(keyword, "COMMENT");
}

void TGefDocument::SetRecord(std::string_view keyword, std::vector<std::string> fields, int line) {
    std::string upper = UpperKeyword(keyword);
    std::int64_t index = 0;
    // The index field stays in `fields`, so a COLUMNINFO record {"3","m","depth","1"} is stored
    // under index 3 with the unit at field 1. A later record for index 3 replaces it.
    if (IsIndexedKeyword(upper)) {
        if (fields.empty() || !TryStrToInt64(fields.front(), index)) {
            throw std::invalid_argument("#" + upper + "= needs an index as its first value");
        }
    } else if (IsListKeyword(upper)) {
        const auto found = FRecords.find(upper);
        // COMMENT records are numbered from 1 and then last+1, so a removed middle number is never
        // reused. rbegin is safe because RemoveRecord erases an inner map once it is empty, so a
        // keyword that is found always holds at least one record.
        index = found == FRecords.end() ? 1 : found->second.rbegin()->first + 1;
    }
    // This is taken before `upper` is moved from on the next line.
    const bool columnVoid = upper == "COLUMNVOID";
    FRecords[std::move(upper)][index] = TGefRecord{std::move(fields), line};
    // This runs after the record is stored, because NoteColumnVoid reads the value back through
    // FieldNumber.
    if (columnVoid)
        NoteColumnVoid(index);
}

void TGefDocument::NoteColumnVoid(std::int64_t column) {
    // A COLUMNVOID whose value is not a number, such as "-", drops the column's entry.
    // get_columnvoid then falls back to GefDefaultVoid, and is_void matches only unset cells.
    const auto value = FieldNumber("COLUMNVOID", column, 1);
    if (value)
        FColumnVoids[column] = *value;
    else
        FColumnVoids.erase(column);
}

// The pointer points into FRecords, so a later SetRecord or RemoveRecord for the same keyword and
// index changes or invalidates what it shows.
const TGefRecord* TGefDocument::FindRecord(std::string_view keyword, std::int64_t index) const {
    const auto found = FRecords.find(UpperKeyword(keyword));
    if (found == FRecords.end()) {
        return nullptr;
    }
    const auto record = found->second.find(index);
    return record == found->second.end() ? nullptr : &record->second;
}

// The indexes come out ascending because std::map is ordered; a non-indexed keyword gives just
// {0}.
std::vector<std::int64_t> TGefDocument::Indexes(std::string_view keyword) const {
    std::vector<std::int64_t> indexes;
    const auto found = FRecords.find(UpperKeyword(keyword));
    if (found != FRecords.end()) {
        for (const auto& [index, record] : found->second) {
            indexes.push_back(index);
        }
    }
    return indexes;
}

void TGefDocument::RemoveRecord(std::string_view keyword, std::int64_t index) {
    const auto found = FRecords.find(UpperKeyword(keyword));
    // Removing an absent record does nothing.
    if (found != FRecords.end()) {
        found->second.erase(index);
        // Erasing the emptied inner map keeps the rule that SetRecord's rbegin relies on.
        if (found->second.empty()) {
            FRecords.erase(found);
        }
    }
    // The parsed void goes too, so get_columnvoid_flag stays in step with the records.
    if (EqualsNoCase(keyword, "COLUMNVOID"))
        FColumnVoids.erase(index);
}

std::optional<std::string> TGefDocument::FieldText(std::string_view keyword, std::int64_t index,
                                                   std::size_t field) const {
    const TGefRecord* record = FindRecord(keyword, index);
    // Fields count from 0 and include the index of an indexed keyword.
    if (record == nullptr || field >= record->Fields.size()) {
        return std::nullopt;
    }
    return record->Fields[field];
}

std::optional<double> TGefDocument::FieldNumber(std::string_view keyword, std::int64_t index,
                                                std::size_t field) const {
    const auto text = FieldText(keyword, index, field);
    double value = 0;
    // An absent record or field and a non-number such as "-" or an empty field all give nullopt.
    if (!text || !GefReadNumber(*text, value)) {
        return std::nullopt;
    }
    return value;
}

// ---- Filling ----------------------------------------------------------------

void TGefDocument::init_gef_for_editing(int columns, int scans) {
    // Header records are not touched here; only the data block is sized.
    if (columns < 0 || columns > GefMaxColumns || scans < 0) {
        throw std::out_of_range("GEF data block of " + IntText(columns) + " columns and " +
                                IntText(scans) + " rows");
    }
    FColumns = columns;
    FRows = scans;
    // assign drops any earlier cells, so each column starts empty and reads as unset for all FRows
    // rows until it is set.
    FData.assign(static_cast<std::size_t>(columns), {});
}

void TGefDocument::set_columninfo(int column, std::string_view unit, std::string_view name,
                                  int number) {
    CheckColumn(column);
    SetRecord("COLUMNINFO",
              {IntText(column), std::string(unit), std::string(name), IntText(number)});
    // The block only grows. With FColumns at 3, set_columninfo(5, ...) makes it 5, and column 4
    // has no data.
    FColumns = std::max(FColumns, column);
    FData.resize(static_cast<std::size_t>(FColumns));
}

void TGefDocument::set_columnvoid(int column, double value) {
    CheckColumn(column);
    // The value is stored as text and parsed back by NoteColumnVoid, so FColumnVoids holds the
    // number as a reader of the written file would see it.
    SetRecord("COLUMNVOID", {IntText(column), GefNumberText(value)});
}

void TGefDocument::SetText(std::string_view keyword, std::string_view text) {
    // This writes a single-field record under index 0, replacing any earlier one with the same
    // keyword.
    SetRecord(keyword, {std::string(text)});
}

void TGefDocument::set_os(std::string_view text) {
    SetText("OS", text);
}

void TGefDocument::set_xyid(int code, double x, double y, double dx, double dy) {
    SetRecord("XYID", {IntText(code), GefNumberText(x), GefNumberText(y), GefNumberText(dx),
                       GefNumberText(dy)});
}

void TGefDocument::set_zid(int code, double height, double dz) {
    SetRecord("ZID", {IntText(code), GefNumberText(height), GefNumberText(dz)});
}

void TGefDocument::set_projectid(std::string_view type, std::string_view number,
                                 std::string_view sub) {
    SetRecord("PROJECTID", {std::string(type), std::string(number), std::string(sub)});
}

void TGefDocument::set_projectname(std::string_view text) {
    SetText("PROJECTNAME", text);
}
void TGefDocument::set_testid(std::string_view text) {
    SetText("TESTID", text);
}

void TGefDocument::set_companyid(std::string_view name, std::string_view address, int countryCode) {
    SetRecord("COMPANYID", {std::string(name), std::string(address), IntText(countryCode)});
}

void TGefDocument::set_fileowner(std::string_view text) {
    SetText("FILEOWNER", text);
}

void TGefDocument::SetDate(std::string_view keyword, int year, int month, int day) {
    // The year is written unpadded, while month and day get two digits, so month 4 becomes "04".
    SetRecord(keyword, {IntText(year), TwoDigits(month), TwoDigits(day)});
}

void TGefDocument::set_filedate(int year, int month, int day) {
    SetDate("FILEDATE", year, month, day);
}
void TGefDocument::set_startdate(int year, int month, int day) {
    SetDate("STARTDATE", year, month, day);
}

void TGefDocument::set_starttime(int hour, int minute, float second) {
    std::string seconds = GefNumberText(second);
    // A second below 10 gets a leading zero, like the hour and minute fields.
    if (second >= 0 && second < 10) {
        seconds = "0" + seconds;
    }
    SetRecord("STARTTIME", {TwoDigits(hour), TwoDigits(minute), seconds});
}

void TGefDocument::SetCode(std::string_view keyword, std::string_view code, int release,
                           int version, int update, std::string_view text) {
    // The field order (code, release, version, update, text) puts the code at field 0, where
    // get_reportcode_code and get_procedurecode_code read it.
    SetRecord(keyword, {std::string(code), IntText(release), IntText(version), IntText(update),
                        std::string(text)});
}

void TGefDocument::set_procedurecode(std::string_view code, int release, int version, int update,
                                     std::string_view text) {
    SetCode("PROCEDURECODE", code, release, version, update, text);
}
void TGefDocument::set_reportcode(std::string_view code, int release, int version, int update,
                                  std::string_view text) {
    SetCode("REPORTCODE", code, release, version, update, text);
}

void TGefDocument::set_measurementtext(int number, std::string_view text,
                                       std::string_view description) {
    // `number` becomes both field 0 and the record's index; get_measurementtext_tekst reads field
    // 1.
    SetRecord("MEASUREMENTTEXT", {IntText(number), std::string(text), std::string(description)});
}

void TGefDocument::set_measurementvar(int number, float value, std::string_view unit,
                                      std::string_view description) {
    // The value lands at field 1 and the description at field 3, where get_measurementvar_waarde
    // and get_measurementvar_grootheid read them.
    SetRecord("MEASUREMENTVAR",
              {IntText(number), GefNumberText(value), std::string(unit), std::string(description)});
}

void TGefDocument::set_child(int number, std::string_view fileName, double value,
                             std::string_view unit, std::string_view quantity, int quantityNumber,
                             std::string_view text) {
    // CHILD is indexed by `number`; get_child_reference reads field 1 and get_child_value reads
    // field 2.
    SetRecord("CHILD",
              {IntText(number), std::string(fileName), GefNumberText(value), std::string(unit),
               std::string(quantity), IntText(quantityNumber), std::string(text)});
}

void TGefDocument::set_parent(std::string_view fileName, double value, std::string_view unit,
                              std::string_view quantity, int quantityNumber,
                              std::string_view text) {
    // PARENT is not indexed, so a second call replaces the first.
    SetRecord("PARENT", {std::string(fileName), GefNumberText(value), std::string(unit),
                         std::string(quantity), IntText(quantityNumber), std::string(text)});
}

void TGefDocument::set_firstscan(std::int64_t scan) {
    // This only declares the scan in the header; FRows and the data block are unaffected.
    SetText("FIRSTSCAN", IntText(scan));
}
void TGefDocument::set_lastscan(std::int64_t scan) {
    SetText("LASTSCAN", IntText(scan));
}
void TGefDocument::set_reportdataformat(std::string_view text) {
    SetText("REPORTDATAFORMAT", text);
}

void TGefDocument::set_data(int column, int row, double value) {
    CheckColumn(column);
    // Both checks run before anything changes, so a throw leaves the block as it was.
    if (row < 1) {
        throw std::out_of_range("GEF row " + IntText(row) + " below 1");
    }
    FColumns = std::max(FColumns, column);
    FRows = std::max(FRows, row);
    // For example, on an empty document set_data(2, 3, 1.5) makes FColumns 2 and FRows 3. Column 2
    // becomes {NaN, NaN, 1.5}, and column 1 stays empty and reads as unset.
    FData.resize(static_cast<std::size_t>(FColumns));
    auto& cells = FData[static_cast<std::size_t>(column - 1)];
    if (cells.size() < static_cast<std::size_t>(row)) {
        cells.resize(static_cast<std::size_t>(row), Unset);
    }
    // Infinite values are stored as unset too, so they are read and written as the column's void.
    cells[static_cast<std::size_t>(row - 1)] = std::isfinite(value) ? value : Unset;
}

void TGefDocument::AppendRow(const std::vector<double>& cells) {
    // The columns must be declared first, through init_gef_for_editing or set_columninfo. With
    // FColumns at 0 only an empty vector passes, and it still adds a row.
    if (cells.size() != static_cast<std::size_t>(FColumns)) {
        throw std::invalid_argument("GEF row of " + IntText(static_cast<int>(cells.size())) +
                                    " cells for " + IntText(FColumns) + " columns");
    }
    for (std::size_t c = 0; c < cells.size(); ++c) {
        auto& column = FData[c];
        // This pads a column that is shorter than FRows with unset cells, so the pushed cell lands
        // at row FRows+1. For example, FRows 2 and an empty column give {NaN, NaN, value}.
        column.resize(static_cast<std::size_t>(FRows), Unset);
        column.push_back(std::isfinite(cells[c]) ? cells[c] : Unset);
    }
    ++FRows;
}

// ---- Reading ----------------------------------------------------------------

std::string TGefDocument::TextField(std::string_view keyword, std::int64_t index,
                                    std::size_t field) const {
    // An absent record and an absent field both give "", the same as a field that is present but
    // empty.
    return FieldText(keyword, index, field).value_or(std::string());
}

int TGefDocument::IntField(std::string_view keyword, std::int64_t index, std::size_t field) const {
    const auto value = FieldNumber(keyword, index, field);
    // The range check before the cast avoids undefined behaviour. The value is truncated toward
    // zero, so "12.9" gives 12 and "-3.7" gives -3.
    if (!value || *value < std::numeric_limits<int>::min() ||
        *value > std::numeric_limits<int>::max()) {
        return 0;
    }
    return static_cast<int>(std::trunc(*value));
}

bool TGefDocument::get_gefid_flag() const {
    // Only the record's presence is checked, not its values.
    return FindRecord("GEFID") != nullptr;
}

bool TGefDocument::get_columninfo_flag(int column) const {
    return FindRecord("COLUMNINFO", column) != nullptr;
}
int TGefDocument::get_columninfo_nummer(int column) const {
    // The quantity number is field 3 because field 0 is the column index.
    return IntField("COLUMNINFO", column, 3);
}
std::string TGefDocument::get_columninfo_unit(int column) const {
    return TextField("COLUMNINFO", column, 1);
}
std::string TGefDocument::get_columninfo_name(int column) const {
    return TextField("COLUMNINFO", column, 2);
}

bool TGefDocument::get_columnvoid_flag(int column) const {
    // This is true only for a COLUMNVOID record whose value is a number, not for every one
    // present.
    return FColumnVoids.contains(column);
}
double TGefDocument::get_columnvoid(int column) const {
    const auto found = FColumnVoids.find(column);
    return found != FColumnVoids.end() ? found->second : GefDefaultVoid;
}

bool TGefDocument::get_firstscan_flag() const {
    return FindRecord("FIRSTSCAN") != nullptr;
}
std::int64_t TGefDocument::get_firstscan() const {
    std::int64_t scan = 1;
    const auto text = FieldText("FIRSTSCAN", 0, 0);
    // When the text is absent or not an integer, the result is 1, whatever TryStrToInt64 left in
    // `scan`; get_lastscan falls back to 0 the same way.
    return text && TryStrToInt64(*text, scan) ? scan : 1;
}
bool TGefDocument::get_lastscan_flag() const {
    return FindRecord("LASTSCAN") != nullptr;
}
std::int64_t TGefDocument::get_lastscan() const {
    std::int64_t scan = 0;
    const auto text = FieldText("LASTSCAN", 0, 0);
    return text && TryStrToInt64(*text, scan) ? scan : 0;
}

double TGefDocument::Cell(int column, int row) const {
    // Column vectors can be shorter than FRows, so the length check below is needed as well. With
    // FRows 3 and an empty column 1, Cell(1, 2) is NaN.
    if (column < 1 || column > FColumns || row < 1 || row > FRows) {
        return Unset;
    }
    const auto& cells = FData[static_cast<std::size_t>(column - 1)];
    return static_cast<std::size_t>(row) <= cells.size() ? cells[static_cast<std::size_t>(row - 1)]
                                                         : Unset;
}

double TGefDocument::get_data(int column, int row) const {
    const double value = Cell(column, row);
    // An unset cell in a column whose COLUMNVOID is 9999 reads as 9999. Without such a record it
    // reads as GefDefaultVoid, as do cells outside the block.
    return std::isnan(value) ? get_columnvoid(column) : value;
}

bool TGefDocument::is_void(int column, int row) const {
    const double value = Cell(column, row);
    if (std::isnan(value))
        return true;
    const auto found = FColumnVoids.find(column);
    // A set value equal to GefDefaultVoid in a column with no declared void is not void here,
    // though get_data would return the same number.
    return found != FColumnVoids.end() && value == found->second;
}

bool TGefDocument::get_reportcode_flag() const {
    return FindRecord("REPORTCODE") != nullptr;
}
std::string TGefDocument::get_reportcode_code() const {
    // The report code is field 0 of the single REPORTCODE record under index 0.
    return TextField("REPORTCODE", 0, 0);
}
bool TGefDocument::get_procedurecode_flag() const {
    return FindRecord("PROCEDURECODE") != nullptr;
}
std::string TGefDocument::get_procedurecode_code() const {
    return TextField("PROCEDURECODE", 0, 0);
}
bool TGefDocument::get_projectid_flag() const {
    return FindRecord("PROJECTID") != nullptr;
}
std::string TGefDocument::get_projectid_type() const {
    return TextField("PROJECTID", 0, 0);
}
std::string TGefDocument::get_projectid_nummer() const {
    // Field 1 of PROJECTID, after the type at field 0.
    return TextField("PROJECTID", 0, 1);
}
bool TGefDocument::get_projectname_flag() const {
    return FindRecord("PROJECTNAME") != nullptr;
}
std::string TGefDocument::get_projectname() const {
    return TextField("PROJECTNAME", 0, 0);
}
bool TGefDocument::get_testid_flag() const {
    return FindRecord("TESTID") != nullptr;
}
std::string TGefDocument::get_testid() const {
    return TextField("TESTID", 0, 0);
}

bool TGefDocument::get_measurementtext_flag(int number) const {
    return FindRecord("MEASUREMENTTEXT", number) != nullptr;
}
std::string TGefDocument::get_measurementtext_tekst(int number) const {
    // Field 1, since field 0 is the index.
    return TextField("MEASUREMENTTEXT", number, 1);
}
bool TGefDocument::get_measurementvar_flag(int number) const {
    return FindRecord("MEASUREMENTVAR", number) != nullptr;
}
double TGefDocument::get_measurementvar_waarde(int number) const {
    return FieldNumber("MEASUREMENTVAR", number, 1).value_or(0.0);
}
std::string TGefDocument::get_measurementvar_grootheid(int number) const {
    return TextField("MEASUREMENTVAR", number, 3);
}

bool TGefDocument::DateFlag(std::string_view keyword) const {
    // STARTTIME passes through here too, with seconds as its third field. Only the parsing is
    // checked, not the range, so a month of 13 passes; a present record with "-" gives false.
    return FieldNumber(keyword, 0, 0) && FieldNumber(keyword, 0, 1) && FieldNumber(keyword, 0, 2);
}

bool TGefDocument::get_startdate_flag() const {
    return DateFlag("STARTDATE");
}
int TGefDocument::get_startdate_jaar() const {
    return IntField("STARTDATE", 0, 0);
}
int TGefDocument::get_startdate_maand() const {
    return IntField("STARTDATE", 0, 1);
}
int TGefDocument::get_startdate_dag() const {
    return IntField("STARTDATE", 0, 2);
}
bool TGefDocument::get_filedate_flag() const {
    return DateFlag("FILEDATE");
}
int TGefDocument::get_filedate_jaar() const {
    return IntField("FILEDATE", 0, 0);
}
int TGefDocument::get_filedate_maand() const {
    return IntField("FILEDATE", 0, 1);
}
int TGefDocument::get_filedate_dag() const {
    return IntField("FILEDATE", 0, 2);
}
bool TGefDocument::get_starttime_flag() const {
    return DateFlag("STARTTIME");
}
int TGefDocument::get_starttime_uur() const {
    // This reads through IntField, so a malformed or out-of-range hour gives 0.
    return IntField("STARTTIME", 0, 0);
}
int TGefDocument::get_starttime_minuut() const {
    return IntField("STARTTIME", 0, 1);
}
double TGefDocument::get_starttime_seconde() const {
    // The seconds keep their fraction, unlike the hour and minute.
    return FieldNumber("STARTTIME", 0, 2).value_or(0.0);
}

bool TGefDocument::get_parent_flag() const {
    return FindRecord("PARENT") != nullptr;
}
std::string TGefDocument::get_parent_reference() const {
    // Field 0 is the file name and field 1 the value, as set_parent writes them.
    return TextField("PARENT", 0, 0);
}
double TGefDocument::get_parent_value() const {
    return FieldNumber("PARENT", 0, 1).value_or(0.0);
}

std::vector<std::int64_t> TGefDocument::get_child_numbers() const {
    // Ascending, as std::map orders them.
    return Indexes("CHILD");
}
std::string TGefDocument::get_child_reference(int number) const {
    return TextField("CHILD", number, 1);
}
double TGefDocument::get_child_value(int number) const {
    return FieldNumber("CHILD", number, 2).value_or(0.0);
}

void TGefDocument::write_gef(const std::filesystem::path& fileName) const {
    // GefText builds the whole text before ReplaceFileAtomically is called, so an exception from
    // GefText leaves the target file untouched.
    ReplaceFileAtomically(fileName, GefText(*this));
}

std::unique_ptr<TGefDocument> init_gef() {
    // Each call gives a separate object with empty records and a 0 by 0 block.
    return std::make_unique<TGefDocument>();
}

void free_gef(std::unique_ptr<TGefDocument>& document) {
    // reset destroys the document and leaves the pointer null; calling this again on a null
    // pointer does nothing.
    document.reset();
}

} // namespace terravox
