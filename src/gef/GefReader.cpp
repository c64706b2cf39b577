/*
 * Parses GEF text into a TGefDocument, or refuses it with a reason, and keeps capped warnings
 * about what it read. read_gef checks the path and the file's size and loads the bytes,
 * ReadGefText applies the size limit, and TGefParser::Run does the rest in a fixed order: drop a
 * BOM, collect header lines up to #EOH= with TLineCursor, choose UTF-8 or Windows-1252 for the
 * whole header, store each keyword record, check the header, then split the remaining lines into
 * rows. The parser's fields carry the separators, column count and warning count between these
 * steps, and Run is called once per parser.
 */
#include "gef/GefReader.h"

#include "base/AsciiCase.h"
#include "base/Cp1252.h"
#include "base/NumberText.h"
#include "base/TextFile.h"
#include "gef/GefDocument.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <system_error>

namespace terravox {

std::string TGefMessage::Describe() const {
    return Line > 0 ? "line " + IntToStr(Line) + ": " + Text : Text;
}

namespace {

// The UTF-8 byte order mark; Run drops it first so it cannot end up in the first header line's
// keyword.
constexpr std::string_view Bom = "\xEF\xBB\xBF";

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// A line of the file with its number; ends at CR LF, LF or CR.
struct TLine {
    std::string_view Text;
    int Number = 0;
};

// Hands out one line at a time, numbered from 1, as views into the bytes it was given, so those
// bytes must outlive every TLine. CR LF, a lone LF or a lone CR each end one line: "a\r\nb\rc"
// gives a (1), b (2) and c (3), and a final line end adds no empty line.
class TLineCursor {
public:
    explicit TLineCursor(std::string_view bytes) : FBytes(bytes) {}
    bool AtEnd() const { return FPos >= FBytes.size(); }
    // The number of the last line returned, 0 before any; end-of-file errors are placed on it.
    int LastNumber() const { return FNumber; }
    TLine Next() {
        const std::size_t end = FBytes.find_first_of("\r\n", FPos);
        const std::size_t stop = end == std::string_view::npos ? FBytes.size() : end;
        TLine line{FBytes.substr(FPos, stop - FPos), ++FNumber};
        FPos = stop;
        if (FPos < FBytes.size()) {
            const bool crLf =
                FBytes[FPos] == '\r' && FPos + 1 < FBytes.size() && FBytes[FPos + 1] == '\n';
            // CR LF counts as a single line end; a CR followed by anything else ends the line
            // alone.
            FPos += crLf ? 2u : 1u;
        }
        return line;
    }

private:
    std::string_view FBytes;
    std::size_t FPos = 0;
    int FNumber = 0;
};

// Decodes each sequence to test it: lead bytes C0, C1 and F5 to FF and stray continuation bytes
// fail at once, and the decoded value rules out overlong three- and four-byte forms, surrogates
// and values above 10FFFF. Two-byte overlongs need no test because their leads are already
// refused.
bool IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int follow = 0;
        char32_t code = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            follow = 1;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            follow = 2;
            code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            follow = 3;
            code = lead & 0x07;
        } else {
            return false;
        }
        // The last continuation byte sits at i + follow, so that index must be below the size; a
        // sequence cut off by the end of the text fails here.
        if (i + static_cast<std::size_t>(follow) >= text.size()) {
            return false;
        }
        for (int k = 1; k <= follow; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and code points beyond Unicode.
        if ((follow == 2 && code < 0x800) || (follow == 3 && code < 0x10000) ||
            (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
            return false;
        }
        i += static_cast<std::size_t>(follow) + 1;
    }
    return true;
}

// Values split at commas that no backslash escapes; a backslash keeps the
// character after it as it is.
std::vector<std::string> SplitValues(std::string_view value) {
    // One field to start with, so an empty value yields one empty field and callers may read
    // front(). For example `a\,b, c` gives "a,b" and "c", and a backslash as the last character
    // stays as itself.
    std::vector<std::string> fields(1);
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '\\' && i + 1 < value.size()) {
            fields.back() += value[++i];
        } else if (c == ',') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    for (auto& field : fields) {
        // Trimming comes after unescaping, so a backslash cannot keep a blank at either end of a
        // value.
        field = std::string(Trim(field));
    }
    return fields;
}

// A bad value for a warning: its start, readable whatever bytes it holds.
std::string Quoted(std::string_view bytes) {
    // Only the first 40 bytes, with control characters and DEL shown as '?', so a long or binary
    // cell still gives a short one-line warning.
    std::string text(bytes.substr(0, 40));
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            c = '?';
        }
    }
    // Bytes that are not valid UTF-8 are converted as Windows-1252 before quoting.
    return "\"" + (IsValidUtf8(text) ? text : Cp1252ToUtf8(text)) + "\"";
}

// Holds all state of one read; Run drives the steps, and the private methods pass results to each
// other through the fields below.
class TGefParser {
public:
    explicit TGefParser(std::string_view bytes) : FBytes(bytes) {}

    TGefReadResult Run() {
        if (FBytes.starts_with(Bom)) {
            FBytes.remove_prefix(Bom.size());
        }
        if (TrimBlanks(FBytes).empty()) {
            return Refuse(1, "the file is empty");
        }
        TLineCursor cursor(FBytes);
        if (!CollectHeader(cursor)) {
            return std::move(FResult);
        }
        // One decision for the whole header: if any header line is not valid UTF-8, every value is
        // decoded as Windows-1252.
        FUtf8 = IsValidUtf8(FHeaderBytes);
        for (const TLine& line : FHeader) {
            ReadHeaderLine(line);
        }
        // CheckHeader has to pass first, because it sets FColumns and the separators that ReadData
        // splits by.
        if (!CheckHeader() || !ReadData(cursor)) {
            return std::move(FResult);
        }
        CheckScans();
        // The document reaches the result only here, so any earlier failure leaves Document empty
        // with Reason set.
        FResult.Document = std::move(FDocument);
        return std::move(FResult);
    }

private:
    TGefReadResult Refuse(int line, std::string text) {
        FResult.Document.reset();
        FResult.Reason = TGefMessage{line, std::move(text)};
        return std::move(FResult);
    }
    // Sets the reason and returns false so that callers can write return Fail(...); the run then
    // stops.
    bool Fail(int line, std::string text) {
        FResult.Reason = TGefMessage{line, std::move(text)};
        return false;
    }

    void Warn(int line, std::string text) {
        ++FWarningCount;
        if (FResult.Warnings.size() < GefMaxWarnings) {
            FResult.Warnings.push_back(TGefMessage{line, std::move(text)});
        } else if (FResult.Warnings.size() == GefMaxWarnings) {
            FResult.Warnings.push_back(TGefMessage{0, {}});
        }
        if (FWarningCount > GefMaxWarnings) {
            FResult.Warnings.back().Text =
                IntToStr(static_cast<std::int64_t>(FWarningCount - GefMaxWarnings)) +
                " more warnings";
        }
    }

    // The header lines up to and including #EOH=, checked for length; the
    // text is decoded only once the whole header shows its character set.
    bool CollectHeader(TLineCursor& cursor) {
        while (!cursor.AtEnd()) {
            const TLine line = cursor.Next();
            // The limit is checked per line before it is stored, so a header with no #EOH= is
            // refused at its first over-long line.
            if (line.Text.size() > GefMaxHeaderLineBytes) {
                return Fail(line.Number, "a header line longer than 64 KiB");
            }
            FHeader.push_back(line);
            // Line texts are joined without their line ends; the buffer only serves the UTF-8 test
            // in Run.
            FHeaderBytes += line.Text;
            std::string_view keyword;
            std::string_view value;
            if (SplitKeyword(line.Text, keyword, value) && EqualsNoCase(keyword, "EOH")) {
                return true;
            }
        }
        // The whole file was read without finding #EOH=, so the error points at its last line.
        return Fail(cursor.LastNumber(), "no #EOH= line");
    }

    // "#NAME= value", with blanks around the name, a line in double quotes
    // and blanks or TABs after the value accepted.
    static bool SplitKeyword(std::string_view text, std::string_view& keyword,
                             std::string_view& value) {
        // Trimming first lets a quoted line have blanks outside the quotes: ` "#COLUMN= 3" ` gives
        // keyword COLUMN and value " 3". A closing quote is optional.
        text = Trim(text);
        if (text.size() >= 2 && text.front() == '"') {
            text.remove_prefix(1);
            if (text.back() == '"') {
                text.remove_suffix(1);
            }
            text = Trim(text);
        }
        if (text.empty() || text.front() != '#') {
            return false;
        }
        text.remove_prefix(1);
        const std::size_t equals = text.find('=');
        keyword = Trim(text.substr(0, equals));
        // A line with no '=' still counts as a keyword line with an empty value; the value keeps
        // its blanks for callers to trim.
        value = equals == std::string_view::npos ? std::string_view() : text.substr(equals + 1);
        return !keyword.empty();
    }

    std::string Decode(std::string_view bytes) const {
        return FUtf8 ? std::string(bytes) : Cp1252ToUtf8(bytes);
    }

    // The first non-blank byte of the raw value, or '\0' for an empty value, which stands for no
    // declared separator.
    static char SeparatorOf(std::string_view raw) {
        raw = Trim(raw);
        return raw.empty() ? '\0' : raw.front();
    }

    void ReadHeaderLine(const TLine& line) {
        std::string_view name;
        std::string_view raw;
        if (!SplitKeyword(line.Text, name, raw)) {
            if (!Trim(line.Text).empty()) {
                Warn(line.Number, "not a keyword line; ignored");
            }
            return;
        }
        // Blanks inside the name, as in "#COLUMN INFO=", are refused; blanks around it were
        // already trimmed by SplitKeyword.
        if (name.find_first_of(" \t") != std::string_view::npos) {
            Warn(line.Number, "a keyword with a blank in it; ignored");
            return;
        }
        const std::string keyword = AsciiUpper(name);
        if (keyword == "EOH") {
            return;
        }
        if (keyword == "COLUMNSEPARATOR") {
            // Separators come from the raw bytes, before decoding and unescaping, so
            // "#COLUMNSEPARATOR= ;" gives ';'. The record is still stored below like any other.
            FColumnSeparator = SeparatorOf(raw);
        } else if (keyword == "RECORDSEPARATOR") {
            FRecordSeparator = SeparatorOf(raw);
        }
        std::vector<std::string> fields = SplitValues(Decode(Trim(raw)));
        std::int64_t index = 0;
        // For indexed keywords the first value is the index: "#COLUMNINFO= 2, ..." is stored under
        // index 2. Keywords that are not indexed stay at index 0, and fields.front() exists
        // because SplitValues returns at least one field.
        if (TGefDocument::IsIndexedKeyword(keyword) && !TryStrToInt64(fields.front(), index)) {
            if (keyword == "COLUMNINFO") {
                // Only the first such line is kept; CheckHeader later refuses the file at that
                // line.
                FBadColumn = FBadColumn == 0 ? line.Number : FBadColumn;
            }
            Warn(line.Number, "#" + keyword + "= without an index; ignored");
            return;
        }
        // List keywords may repeat freely; for any other keyword a repeat is reported with the
        // earlier line, and SetRecord still gets the new one.
        const TGefRecord* earlier =
            TGefDocument::IsListKeyword(keyword) ? nullptr : FDocument->FindRecord(keyword, index);
        if (earlier != nullptr) {
            Warn(line.Number, "#" + keyword + "= repeats line " + IntToStr(earlier->Line) +
                                  "; the last one is used");
        }
        FDocument->SetRecord(keyword, std::move(fields), line.Number);
    }

    // The line a record came from, or 0 (the file as a whole) when there is no such record.
    int RecordLine(std::string_view keyword, std::int64_t index = 0) const {
        const TGefRecord* record = FDocument->FindRecord(keyword, index);
        return record == nullptr ? 0 : record->Line;
    }

    // Refuses a file whose data cannot be read: no GEFID, data that is not ASCII, or an incomplete
    // set of column descriptions. Lesser mismatches only give warnings.
    bool CheckHeader() {
        TGefDocument& doc = *FDocument;
        if (!doc.get_gefid_flag()) {
            return Fail(1, "no #GEFID= line");
        }
        if (const auto format = doc.FieldText("DATAFORMAT", 0, 0);
            format && !EqualsNoCase(*format, "ASCII")) {
            return Fail(RecordLine("DATAFORMAT"), "data format " + *format + " is not ASCII");
        }
        if (FBadColumn != 0) {
            return Fail(FBadColumn, "#COLUMNINFO= without a column number");
        }
        // The last index is taken as the column count, and every index from 1 up to it needs a
        // record: indexes 1, 2 and 4 give a count of 4 and fail on column 3.
        const std::vector<std::int64_t> columns = doc.Indexes("COLUMNINFO");
        if (columns.empty()) {
            return Fail(FHeader.back().Number, "no #COLUMNINFO= line");
        }
        if (columns.front() < 1) {
            return Fail(RecordLine("COLUMNINFO", columns.front()),
                        "column number " + IntToStr(columns.front()) + " below 1");
        }
        const std::int64_t count = columns.back();
        if (count > GefMaxColumns) {
            return Fail(RecordLine("COLUMNINFO", count),
                        "more than " + IntToStr(GefMaxColumns) + " columns");
        }
        for (std::int64_t c = 1; c <= count; ++c) {
            if (doc.FindRecord("COLUMNINFO", c) == nullptr) {
                return Fail(RecordLine("COLUMNINFO", count),
                            "column " + IntToStr(c) + " has no #COLUMNINFO= line");
            }
        }
        FColumns = static_cast<int>(count);
        // The COLUMNINFO count wins; a missing or different #COLUMN= value only gives a warning.
        const auto declared = doc.FieldText("COLUMN", 0, 0);
        std::int64_t declaredCount = 0;
        if (!declared) {
            Warn(0, "no #COLUMN= line; " + IntToStr(count) + " columns read");
        } else if (!TryStrToInt64(*declared, declaredCount) || declaredCount != count) {
            Warn(RecordLine("COLUMN"), "#COLUMN= " + *declared + " but " + IntToStr(count) +
                                           " #COLUMNINFO= lines; " + IntToStr(count) +
                                           " columns read");
        }
        // Void records whose index lies outside 1..count or whose value is not a number are
        // removed, so later steps see only usable voids.
        for (const std::int64_t c : doc.Indexes("COLUMNVOID")) {
            double value = 0;
            const bool number =
                GefReadNumber(doc.FieldText("COLUMNVOID", c, 1).value_or(""), value);
            if (c < 1 || c > count || !number) {
                Warn(RecordLine("COLUMNVOID", c),
                     number ? "#COLUMNVOID= for a column that does not exist; ignored"
                            : "#COLUMNVOID= without a number; ignored");
                doc.RemoveRecord("COLUMNVOID", c);
            }
        }
        doc.init_gef_for_editing(FColumns, 0);
        // One character cannot separate both; clearing the record separator makes each line one
        // record, split into columns by the column separator.
        if (FRecordSeparator == FColumnSeparator) {
            FRecordSeparator = '\0';
        }
        return true;
    }

    // The values of one record, at most one per column (text after the last
    // column is ignored): split at the column separator, or at runs of blanks
    // and TABs when the file declares none. An empty first or last value is
    // what a separator at either end leaves, not a value.
    void SplitRecord(std::string_view record, std::vector<std::string_view>& fields) const {
        // With ';' and 3 columns, ";1;2;3;" gives 1, 2 and 3; "1;;3" gives 1, an empty value and
        // 3; "1;2;" gives only two values, and ReadRecord leaves that record out.
        fields.clear();
        const auto wanted = static_cast<std::size_t>(FColumns);
        std::size_t i = 0;
        // Without a declared separator any run of blanks or TABs separates, so no value can be
        // empty.
        if (FColumnSeparator == '\0') {
            while (i < record.size() && fields.size() < wanted) {
                while (i < record.size() && IsBlank(record[i])) {
                    ++i;
                }
                const std::size_t start = i;
                while (i < record.size() && !IsBlank(record[i])) {
                    ++i;
                }
                if (i > start) {
                    fields.push_back(record.substr(start, i - start));
                }
            }
            return;
        }
        bool first = true;
        while (fields.size() < wanted) {
            const std::size_t end = record.find(FColumnSeparator, i);
            // When no separator is left, end is npos and substr takes the rest of the record.
            const std::string_view field = Trim(record.substr(i, end - i));
            if (end == std::string_view::npos) {
                if (!field.empty()) {
                    fields.push_back(field);
                }
                break;
            }
            if (!(first && field.empty())) {
                fields.push_back(field);
            }
            first = false;
            i = end + 1;
        }
    }

    void ReadRecord(std::string_view record, int line) {
        SplitRecord(record, FFields);
        // An empty line, or a record holding only separators and blanks, yields no values or only
        // empty ones and is skipped without a warning.
        const bool blank = std::all_of(FFields.begin(), FFields.end(),
                                       [](std::string_view field) { return field.empty(); });
        if (blank) {
            return;
        }
        // Short records are dropped whole rather than padded, so every row has a value for each
        // column.
        if (FFields.size() < static_cast<std::size_t>(FColumns)) {
            Warn(line, "a record with " + IntToStr(static_cast<std::int64_t>(FFields.size())) +
                           " of " + IntToStr(FColumns) + " values; left out");
            return;
        }
        for (int c = 0; c < FColumns; ++c) {
            const std::string_view text = FFields[static_cast<std::size_t>(c)];
            double value = 0;
            if (GefReadNumber(text, value)) {
                FCells[static_cast<std::size_t>(c)] = value;
            } else {
                // NaN stands for the void that the warning reports.
                FCells[static_cast<std::size_t>(c)] = std::numeric_limits<double>::quiet_NaN();
                Warn(line, Quoted(text) + " in column " + IntToStr(c + 1) +
                               " is not a number; read as void");
            }
        }
        // FCells is reused for every row and is fully overwritten before each append.
        FDocument->AppendRow(FCells);
    }

    bool ReadData(TLineCursor& cursor) {
        // Sized once to FColumns; each accepted record fills every cell.
        FCells.assign(static_cast<std::size_t>(FColumns), 0.0);
        while (!cursor.AtEnd()) {
            const TLine line = cursor.Next();
            std::string_view text = line.Text;
            if (FRecordSeparator == '\0') {
                ReadRecord(text, line.Number);
                continue;
            }
            // With a record separator, one line may hold several records: "1;2!3;4!" gives "1;2"
            // and "3;4", and nothing follows the last '!'. Text left at the end of a line without
            // a closing separator is read as a record too.
            while (!text.empty()) {
                const std::size_t end = text.find(FRecordSeparator);
                ReadRecord(text.substr(0, end), line.Number);
                text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
            }
        }
        // A header followed by no usable record is refused at the last line.
        if (FDocument->get_rows() == 0) {
            return Fail(cursor.LastNumber(), "no data record");
        }
        return true;
    }

    // The rows are the records present; scan numbers that say otherwise are
    // only reported.
    void CheckScans() {
        const TGefDocument& doc = *FDocument;
        const std::int64_t rows = doc.get_rows();
        const auto last = doc.FieldText("LASTSCAN", 0, 0);
        std::int64_t lastScan = 0;
        if (!last) {
            Warn(0, "no #LASTSCAN= line; " + IntToStr(rows) + " records read");
            return;
        }
        const std::int64_t firstScan = doc.get_firstscan();
        // Rows must match the scan range: a first scan of 1 and a LASTSCAN of 250 accept exactly
        // 250 rows. A LASTSCAN that is not a number, or a first scan below 1, also warns.
        if (!TryStrToInt64(*last, lastScan) || firstScan < 1 || lastScan - firstScan + 1 != rows) {
            Warn(RecordLine("LASTSCAN"),
                 "#LASTSCAN= " + *last + " but " + IntToStr(rows) + " records read");
        }
    }

    // A view of the caller's bytes; Run removes the BOM from it, and every TLine points into it.
    std::string_view FBytes;
    TGefReadResult FResult;
    // Created with the parser and moved into the result only at the end of a successful Run.
    std::unique_ptr<TGefDocument> FDocument = std::make_unique<TGefDocument>();
    std::vector<TLine> FHeader;
    std::string FHeaderBytes;
    bool FUtf8 = true;
    char FColumnSeparator = '\0';
    char FRecordSeparator = '\0';
    // Line of the first COLUMNINFO without a usable index, or 0 if there is none.
    int FBadColumn = 0;
    int FColumns = 0;
    // Counts every warning, including those past the kept limit.
    std::size_t FWarningCount = 0;
    std::vector<std::string_view> FFields;
    std::vector<double> FCells;
};

} // namespace

TGefReadResult ReadGefText(std::string_view bytes) {
    if (bytes.size() > GefMaxFileBytes) {
        TGefReadResult result;
        result.Reason = TGefMessage{0, "the file is larger than 64 MiB"};
        return result;
    }
    return TGefParser(bytes).Run();
}

TGefReadResult read_gef(const std::filesystem::path& fileName) {
    TGefReadResult result;
    std::error_code error;
    // The error_code overloads report filesystem failures instead of throwing; a path that cannot
    // be checked, or that is not a regular file, gives this reason.
    if (!std::filesystem::is_regular_file(fileName, error)) {
        result.Reason = TGefMessage{0, "not a file that can be read"};
        return result;
    }
    const auto size = std::filesystem::file_size(fileName, error);
    if (error) {
        result.Reason = TGefMessage{0, "the file cannot be read"};
        return result;
    }
    // Checked before reading, so an oversized file is never loaded.
    if (size > GefMaxFileBytes) {
        result.Reason = TGefMessage{0, "the file is larger than 64 MiB"};
        return result;
    }
    const auto bytes = ReadFileBytes(fileName);
    if (!bytes) {
        result.Reason = TGefMessage{0, "the file cannot be read"};
        return result;
    }
    return ReadGefText(*bytes);
}

} // namespace terravox
