/*
 * Reads files of a foreign, line-based format. The format has a bracketed header of key=value
 * sections up to "[DATA]", then depth records "*D:" whose tagged values end in "!", dissipation
 * blocks of "*A:" samples, and a closing zero section. FileLines loads each file as bounded,
 * decoded lines that every reader below shares. SectionValue reads the header, TaggedText cuts
 * values out of a record, and ReadTestSection fills the sounding's identification and cone.
 * ImportBrontix creates the signals named by the first whole record and then adds one value per
 * signal for each whole record. ImportPPDBrontix counts dissipation headers to reach one test and
 * reads its samples.
 */
#include "files/BrontixImport.h"

#include "base/AsciiCase.h"
#include "base/Cp1252.h"
#include "base/DateTime.h"
#include "base/NumberText.h"
#include "base/TextFile.h"
#include "base/Translate.h"
#include "files/BrontixKeys.h"
#include "files/DissipationFileRead.h"
#include "files/SignalCreators.h"
#include "files/TVXLogFile_Import.h"
#include "model/CPTclass.h"
#include "model/ConeTypes.h"
#include "model/PPDTest.h"
#include "model/ProcessContext.h"
#include "model/SignalClass.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

namespace terravox {

namespace {

using I = TSignalIdent;

// Longer lines are no part of this family's files and are passed over.
constexpr std::size_t MaxLineLength = 64 * 1024;

// The lines of a file of bounded size; nothing when it is missing, too large
// or unreadable.
std::optional<std::vector<std::string>> FileLines(const std::filesystem::path& file) {
    // The size is checked before any reading, so an oversized file is refused without being
    // loaded.
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error || size > MaxBrontixFileBytes)
        return std::nullopt;
    const std::optional<std::string> bytes = ReadFileBytes(file);
    if (!bytes)
        return std::nullopt;
    std::vector<std::string> lines = SplitLines(*bytes);
    // Overlong lines become empty instead of being dropped, so the line count and order stay as in
    // the file; every other line is decoded from code page 1252 to UTF-8.
    for (std::string& line : lines)
        line = line.size() > MaxLineLength ? std::string() : Cp1252ToUtf8(line);
    return lines;
}

bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// The value of `key` in the section `section` (both any case) of the lines
// before "[DATA]"; nothing when there is none.
std::optional<std::string> SectionValue(const std::vector<std::string>& lines,
                                        std::string_view section, std::string_view key) {
    // Headers and keys compare in upper case after trimming. In "[Test]", the line " Job Number =
    // 12" matches the key "job number" and yields " 12", with its blanks kept. The first match
    // wins, and any header line ends the previous section.
    const std::string wantedSection = "[" + AsciiUpper(section) + "]";
    const std::string wantedKey = AsciiUpper(key);
    bool inSection = false;
    for (const std::string& line : lines) {
        const std::string_view trimmed = TrimBlanks(line);
        if (trimmed.starts_with('[')) {
            // Only a header that is exactly "[DATA]" after upper-casing stops the search, so data
            // lines are never taken for keys.
            if (AsciiUpper(trimmed) == brx::DataSection)
                break;
            inSection = AsciiUpper(trimmed) == wantedSection;
            continue;
        }
        const std::size_t eq = trimmed.find('=');
        if (inSection && eq != std::string_view::npos &&
            AsciiUpper(TrimBlanks(trimmed.substr(0, eq))) == wantedKey)
            return std::string(trimmed.substr(eq + 1));
    }
    return std::nullopt;
}

// "hh:nn:ss" (or "hh:nn"), also with "." between the parts; nothing for
// what is no time.
std::optional<TDateTime> ParseTime(std::string_view text) {
    text = TrimBlanks(text);
    int parts[3] = {0, 0, 0};
    int count = 0;
    std::size_t start = 0;
    while (true) {
        // Parts split at ':' or '.', and each must be one or two digits, with at most three parts.
        // "7.05" gives 7:05:00, while "123:00", "12:30:" and an empty text give nothing.
        const std::size_t end = std::min(text.find_first_of(":.", start), text.size());
        const std::string_view part = text.substr(start, end - start);
        if (count == 3 || part.empty() || part.size() > 2 ||
            !std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        parts[count++] = StrToIntDef(part, 0);
        if (end == text.size())
            break;
        start = end + 1;
    }
    TDateTime time = 0.0;
    // Fewer than two parts is no time, and TryEncodeTime has the last say on whether the values
    // form one.
    if (count < 2 || !TryEncodeTime(parts[0], parts[1], parts[2], 0, time))
        return std::nullopt;
    return time;
}

// A number of the file; unreadable ones read as 0.
double NumberOf(std::string_view text) {
    // The decimal separator is always '.', whatever the locale.
    return StrToFloatDef(text, 0.0, '.');
}

// The text after `tag` up to the next "#" (or the record's end "!").
std::optional<std::string_view> TaggedText(std::string_view record, std::string_view tag) {
    // Only the first occurrence of the tag counts, and without a later '#' or '!' the text runs to
    // the record's end. In "*D:1.20#1:3.5#2:0.04!", the tag "#1:" gives "3.5".
    const std::size_t at = record.find(tag);
    if (at == std::string_view::npos)
        return std::nullopt;
    const std::string_view rest = record.substr(at + tag.size());
    return rest.substr(0, rest.find_first_of("#!"));
}

// The test information of section "[TEST]". A time that is no time leaves
// the start time as it is; the read goes on.
void ReadTestSection(TCpt& s, const std::vector<std::string>& lines) {
    // An absent key reads as empty text, so every field below is assigned, and cleared when the
    // file lacks it.
    const auto value = [&lines](const char* key) {
        return SectionValue(lines, "TEST", key).value_or(std::string());
    };
    s.OutputFileTypeSet.Include(TCPTFileType::BRONTIX);
    s.Jobnumber = value("job number");
    s.ProjectName = value("job description");
    s.SoundingNr = value("test number");
    // Only the whole-day part of the extracted date is kept; the time of day comes from its own
    // key.
    s.StartDate = std::floor(ExtractDateTime(value("date"), s.Context().Clock().Now()));
    if (const auto time = ParseTime(value("time")))
        s.StartTime = *time;
    TConeInfoObject& cone = s.ConeInformation();
    const std::string type = value("cone type");
    // A cone type "X.Y" splits into the type "X" and the serial "Y". A non-empty "cone serie #"
    // then overrides that serial.
    const std::size_t dot = type.find('.');
    cone.TVXConeTypeStr = type.substr(0, dot);
    if (dot != std::string::npos)
        cone.ConeSerialnr = type.substr(dot + 1);
    cone.SetConeSignals(ExtractTVXConeSignalsFromTVX(cone.TVXConeTypeStr));
    if (const std::string serial = value("cone serie #"); !serial.empty())
        cone.ConeSerialnr = serial;
    // Kinds 10 and 15 set the channel areas to 10 and 150, or to 15 and 225; any other kind leaves
    // the areas as they were.
    if (Contains(cone.TVXConeTypeStr, "S10") || Contains(cone.TVXConeTypeStr, "P10")) {
        cone.Channel1Cal().Area = 10.0;
        cone.Channel2Cal().Area = 150.0;
    } else if (Contains(cone.TVXConeTypeStr, "S15") || Contains(cone.TVXConeTypeStr, "P15")) {
        cone.Channel1Cal().Area = 15.0;
        cone.Channel2Cal().Area = 225.0;
    }
}

// A data record whole: the last line of a file cut by a crash has no "!".
bool IsWholeRecord(std::string_view line) {
    return TrimBlanks(line).ends_with(brx::RecordEnd);
}

} // namespace

std::string GetChannelBrontixSearchStr(TSignalIdent ident) {
    // The table lists qc without a qc_a fallback, so qc_a needs its own answer here.
    if (ident == I::qc_a)
        return "#1:";
    // The header calls "#7:" the total friction: the sleeve force Qst.
    for (const brx::TRecordItem& item : brx::RecordItems)
        if (item.Ident == ident || item.Fallback == ident)
            return item.Tag;
    return {};
}

bool IsItABrontixFile(const std::filesystem::path& FileName) {
    const auto lines = FileLines(FileName);
    // Only the first line is looked at; an empty or unreadable file is not of this family.
    return lines && !lines->empty() && Contains(lines->front(), brx::TestSection);
}

bool ImportBrontix(TCpt& ASounding, const std::filesystem::path& FileName) {
    const auto read = FileLines(FileName);
    if (!read)
        return false;
    const std::vector<std::string>& lines = *read;
    double tip = 0.0;
    // The tip factor gates the import: when it is missing, unreadable or 0, the sounding is left
    // untouched and false is returned.
    if (!TryStrToFloat(SectionValue(lines, "SCALING FACTORS", "<TIP>").value_or(""), tip, '.') ||
        tip == 0.0)
        return false;
    ReadTestSection(ASounding, lines);

    const auto data = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return Contains(AsciiUpper(line), brx::DataSection);
    });
    // A file whose header has no data section still counts as read, with test information only.
    if (data == lines.end())
        return true;
    // The signals are those of the first record: a dissipation block may come
    // before it when a test was made at the start.
    const auto first = std::find_if(data, lines.end(), [](const std::string& line) {
        return Contains(line, brx::RecordStart) && IsWholeRecord(line);
    });
    if (first != lines.end()) {
        // Each tag in the first whole record creates its signal, except the speed "#9:", which
        // gets none.
        for (const brx::TRecordItem& item : brx::RecordItems) {
            if (item.Ident == I::SoudingSpeed || !TaggedText(*first, item.Tag))
                continue;
            SignalCreatorOf(item.Ident)(ASounding);
        }
    }
    // The scan starts at the data header and stops at the zero section. Lines without "*D:" or
    // without the closing "!" are skipped, so dissipation lines and a cut last line add nothing.
    for (auto it = data; it != lines.end(); ++it) {
        const std::string& line = *it;
        if (Contains(line, brx::ZeroAfterSection))
            break;
        const std::size_t start = line.find(brx::RecordStart);
        if (start == std::string::npos || !IsWholeRecord(line))
            continue;
        const std::string_view record = std::string_view(line).substr(start);
        const double depth = NumberOf(TaggedText(record, brx::RecordStart).value_or(""));
        // Every signal of the sounding gets one value per record, 0 where its tag is absent, with
        // the depth given as both lengths. Pore pressures come in kPa and are divided by 1000, the
        // inverse of the table's factor.
        for (const auto& signal : ASounding.SignalList()) {
            const std::string tag = GetChannelBrontixSearchStr(signal->SignalIdent);
            double value = NumberOf(TaggedText(record, tag).value_or(""));
            if (brx::IsPorePressure(signal->SignalIdent))
                value /= 1000.0;
            signal->AddSignalValue(value, 0.0, depth, depth, false);
        }
    }
    return true;
}

std::vector<std::string> NumberOfPPDsBrontix(const std::filesystem::path& FileName) {
    std::vector<std::string> tests;
    const auto lines = FileLines(FileName);
    if (!lines)
        return tests;
    for (const std::string& line : *lines) {
        // Tests are numbered by their order in the file, not by the number in the header.
        // "[DISSIPATION TEST=7 DEPTH=3.40]" first in the file gives "1 At depth 3.40", and a
        // header without "DEPTH=" gives an empty depth.
        if (!Contains(line, brx::DissipationStart))
            continue;
        const auto depth = TaggedText(line, "DEPTH=");
        std::string_view text = depth.value_or("");
        text = text.substr(0, text.find(']'));
        tests.push_back(IntToStr(static_cast<std::int64_t>(tests.size()) + 1) + " At depth " +
                        std::string(text));
    }
    return tests;
}

bool ImportPPDBrontix(TPPDTest& APPD, TCpt& ASounding, const std::filesystem::path& FileName, int k,
                      TPPDStatusTexts* Status, char DecimalSeparator) {
    // The file name and the link to the sounding are set before any check, so they hold even when
    // false is returned.
    ASounding.FileName = FileName.string();
    APPD.Sounding = &ASounding;
    const auto read = FileLines(FileName);
    if (!read || read->empty() || !Contains(read->front(), brx::TestSection))
        return false;
    const std::vector<std::string>& lines = *read;
    ReadTestSection(ASounding, lines);

    int count = 0;
    auto it = lines.begin();
    // After this loop, `it` stands one past the k-th header. The k < 1 check below returns before
    // `it - 1` could step in front of the first line when k is 0.
    for (; it != lines.end() && count < k; ++it)
        if (Contains(*it, brx::DissipationStart))
            ++count;
    if (count < k || k < 1)
        return false;
    const std::string& header = *(it - 1);
    APPD.Number = count;
    std::string_view depthText = TaggedText(header, "DEPTH=").value_or("");
    depthText = depthText.substr(0, depthText.find(']'));
    // An unreadable depth falls back to 1000 m; "DEPTH=12.34" gives a Depth of 1234 cm.
    double depth_m = 1000.0;
    if (!TryStrToFloat(depthText, depth_m, '.'))
        depth_m = 1000.0;
    APPD.Depth = static_cast<float>(depth_m * 100.0);
    if (Status != nullptr)
        FillPPDStatusTexts(*Status, ASounding, count, depth_m, DecimalSeparator);

    std::optional<double> firstTime;
    // Samples run until the block's end or the next test's header, and only whole "*A:" lines
    // count.
    for (; it != lines.end(); ++it) {
        const std::string& line = *it;
        if (Contains(line, brx::DissipationEnd) || Contains(line, brx::DissipationStart))
            break;
        const std::size_t start = line.find(brx::DissipationSample);
        if (start == std::string::npos || !IsWholeRecord(line))
            continue;
        const std::string_view record = std::string_view(line).substr(start);
        const double time = NumberOf(TaggedText(record, brx::DissipationSample).value_or(""));
        if (!firstTime)
            firstTime = time;
        // Times become relative to the first sample and start at 1 s, so sample times 30 and 45
        // become 1 and 16. Pore pressure is converted from kPa by dividing by 1000. A refused
        // sample ends the read, which still returns true.
        if (!AddPPDSampleAt(APPD, time - *firstTime + 1.0,
                            NumberOf(TaggedText(record, brx::PorePressureTag).value_or("")) /
                                1000.0,
                            NumberOf(TaggedText(record, brx::TipTag).value_or(""))))
            break;
    }
    return true;
}

} // namespace terravox
