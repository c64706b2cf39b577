#include "gef/GefWriter.h"

#include "base/Cp1252.h"
#include "base/NumberText.h"
#include "gef/GefDocument.h"
#include "gef/GefReader.h"

#include <array>
#include <charconv>
#include <cmath>
#include <map>
#include <stdexcept>
#include <string_view>

namespace terravox {

namespace {

constexpr std::string_view LineEnd = "\r\n";
constexpr char ColumnSeparator = ';';
constexpr char RecordSeparator = '!';

// Records the writer makes itself from the document's columns, whatever the
// document holds under these keywords (a file read keeps its own separators).
constexpr std::array<std::string_view, 6> GeneratedKeywords = {
    "GEFID", "COLUMN", "COLUMNSEPARATOR", "COLUMNVOID", "EOH", "RECORDSEPARATOR"};

bool IsGenerated(std::string_view keyword) {
    for (const auto generated : GeneratedKeywords) {
        if (keyword == generated) {
            return true;
        }
    }
    return false;
}

// A header value as the file holds it: control characters become blanks (an
// operator's line break must not end the record or the header), the format's
// special characters are escaped, and the text becomes Windows-1252.
std::string FieldText(std::string_view utf8) {
    std::string text;
    text.reserve(utf8.size());
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            text += ' ';
            continue;
        }
        if (c == ',' || c == '=' || c == '#' || c == '\\') {
            text += '\\';
        }
        text += c;
    }
    return Utf8ToCp1252(text);
}

void AppendRecord(std::string& out, std::string_view keyword,
                  const std::vector<std::string>& fields) {
    std::string line = "#" + std::string(keyword) + "=";
    for (std::size_t i = 0; i < fields.size(); ++i) {
        line += i == 0 ? " " : ", ";
        line += FieldText(fields[i]);
    }
    // Empty last values would leave blanks at the end of the line.
    while (!line.empty() && line.back() == ' ') {
        line.pop_back();
    }
    // Never a file that the reader would refuse.
    if (line.size() > GefMaxHeaderLineBytes) {
        throw std::invalid_argument("#" + std::string(keyword) + "= longer than 64 KiB");
    }
    out += line;
    out += LineEnd;
}

template <typename T> std::string FixedShortest(T value) {
    if (!std::isfinite(value)) {
        return "-";
    }
    if (value == 0) {
        value = 0; // no "-0"
    }
    std::array<char, 400> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed);
    return std::string(buffer.data(), result.ptr);
}

} // namespace

std::string GefNumberText(double value) {
    return FixedShortest(value);
}
std::string GefNumberText(float value) {
    return FixedShortest(value);
}

std::string GefDataText(double value) {
    if (value == 0) {
        value = 0;
    }
    std::array<char, 40> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::scientific, 6);
    std::string text(buffer.data(), result.ptr);
    for (char& c : text) {
        if (c == 'e') {
            c = 'E';
        }
    }
    return text;
}

std::string GefText(const TGefDocument& document) {
    const int columns = document.get_column();
    // Keyword -> records in index order; std::map keeps the keywords sorted.
    std::map<std::string, std::vector<std::vector<std::string>>, std::less<>> lines;
    for (const auto& [keyword, records] : document.Records()) {
        if (IsGenerated(keyword) || keyword == "COLUMNINFO") {
            continue;
        }
        auto& list = lines[keyword];
        for (const auto& [index, record] : records) {
            list.push_back(record.Fields);
        }
    }
    lines["COLUMN"].push_back({IntToStr(columns)});
    lines["COLUMNSEPARATOR"].push_back({std::string(1, ColumnSeparator)});
    lines["RECORDSEPARATOR"].push_back({std::string(1, RecordSeparator)});
    // Each column's void as its data cells carry it: the declared text when
    // the document has one, so that a cell reads back equal to it.
    std::vector<std::string> voids;
    for (int c = 1; c <= columns; ++c) {
        const TGefRecord* info = document.FindRecord("COLUMNINFO", c);
        if (info == nullptr) {
            throw std::invalid_argument("GEF column " + IntToStr(c) + " has no COLUMNINFO");
        }
        lines["COLUMNINFO"].push_back(info->Fields);
        voids.push_back(document.get_columnvoid_flag(c)
                            ? document.FieldText("COLUMNVOID", c, 1).value_or("")
                            : GefNumberText(GefDefaultVoid));
        lines["COLUMNVOID"].push_back({IntToStr(c), voids.back()});
    }

    std::string out;
    AppendRecord(out, "GEFID", {"1", "1", "0"});
    for (const auto& [keyword, records] : lines) {
        for (const auto& fields : records) {
            AppendRecord(out, keyword, fields);
        }
    }
    AppendRecord(out, "EOH", {});

    const int rows = document.get_rows();
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c <= columns; ++c) {
            if (c > 1) {
                out += ColumnSeparator;
            }
            out += document.is_void(c, r) ? voids[static_cast<std::size_t>(c - 1)]
                                          : GefDataText(document.get_data(c, r));
        }
        out += RecordSeparator;
        out += LineEnd;
    }
    return out;
}

} // namespace terravox
