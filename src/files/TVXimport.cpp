/*
 * Reads a sounding from a pair of legacy files: a zero file with the test header, the cone
 * calibration and a list of dissipation files, and a data file with one digitiser line per sample.
 * ImportTVX runs LoadTVXZeroFile first, which fills the identification and cone information and
 * then builds the signal list. LoadTVXOneFile then adds every data line to the sounding. Both
 * files go through ReadCapped, which refuses a missing or oversized file and turns its Cp1252 text
 * into UTF-8. Header values sit at fixed character positions of fixed lines, and calibration lines
 * are found by their label first.
 */
#include "files/TVXimport.h"

#include "base/AsciiCase.h"
#include "base/Cp1252.h"
#include "base/DateTime.h"
#include "base/NumberText.h"
#include "base/TextFile.h"
#include "files/ImportSignals.h"
#include "model/AppSettings.h"
#include "model/CPTclass.h"
#include "model/ConeTypes.h"
#include "model/QMRZeroValues.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace terravox {

namespace {

namespace fs = std::filesystem;

// Replaces the character after the last dot of the name, so "S12.TVX" with '0' gives "S12.0VX" in
// the same folder; a name with no dot, or ending in one, gives nothing.
std::optional<fs::path> WithExtensionStart(const fs::path& FileName, char first) {
    std::string name = FileName.filename().string();
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot + 1 >= name.size())
        return std::nullopt;
    name[dot + 1] = first;
    return FileName.parent_path() / name;
}

// extension() keeps its leading dot, so extension[1] is the extension's first character: ".0VX"
// and ".1VX" count, ".TVX" does not.
bool IsLegacyName(const fs::path& FileName) {
    const std::string extension = FileName.extension().string();
    return extension.size() >= 2 && (extension[1] == '0' || extension[1] == '1');
}

// The text of the file, when it is there and not larger than any legacy file.
std::optional<std::string> ReadCapped(const fs::path& file) {
    // A file that is not there fails here through `ec`, without throwing and before any byte is
    // read.
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(file, ec);
    if (ec || size > MaxTVXFileBytes)
        return std::nullopt;
    const std::optional<std::string> bytes = ReadFileBytes(file);
    if (!bytes)
        return std::nullopt;
    return Cp1252ToUtf8(*bytes);
}

// Line `number` (from 1); empty past the end.
std::string_view LineAt(const std::vector<std::string>& lines, std::size_t number) {
    return number >= 1 && number <= lines.size() ? std::string_view(lines[number - 1])
                                                 : std::string_view();
}

// The text from the k-th character (from 1) on.
std::string From(std::string_view line, std::size_t k) {
    // Values of the header lines start at character 20, so From(line, 20) drops the first 19
    // characters; a shorter line gives an empty text.
    return line.size() >= k ? std::string(line.substr(k - 1)) : std::string();
}

// Only "." is a decimal mark here, and anything unreadable counts as 0.
double NumberFrom(std::string_view line, std::size_t k) {
    return StrToFloatDef(TrimBlanks(From(line, k)), 0.0, '.');
}

// The first line that starts with `label`, else line `fallback`: a file
// written with a line more or less above is still read right.
std::string_view Labelled(const std::vector<std::string>& lines, std::string_view label,
                          std::size_t fallback) {
    // Only the start of each line is compared, and the first match wins over later duplicates.
    for (const std::string& line : lines)
        if (std::string_view(line).substr(0, label.size()) == label)
            return line;
    return LineAt(lines, fallback);
}

// "hh:nn:ss" with ":" or "." between the parts.
std::optional<TDateTime> ParseTime(std::string_view text) {
    text = TrimBlanks(text);
    std::array<int, 3> parts{};
    std::size_t count = 0;
    // Two parts are enough: "12.30" gives 12, 30 and a seconds part left at 0 by the zeroed array.
    while (count < parts.size()) {
        const std::size_t end = text.find_first_of(":.");
        if (!TryStrToInt(text.substr(0, end), parts[count]))
            return std::nullopt;
        ++count;
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
        // A separator after the third part means a fourth part, so "12:30:15:00" is refused.
        if (count == parts.size())
            return std::nullopt;
    }
    if (count < 2)
        return std::nullopt;
    TDateTime time = 0.0;
    if (!TryEncodeTime(parts[0], parts[1], parts[2], 0, time))
        return std::nullopt;
    return time;
}

void ReadConeType(TConeInfoObject& cone, std::string_view line) {
    // The type letter is character 20, the first of the value; a short line or an unknown letter
    // keeps the type the cone already had.
    if (line.size() < 20)
        return;
    switch (AsciiUpper(line[19])) {
    case 'C':
        cone.ConeType = TConeType::ctCompression;
        break;
    case 'S':
        cone.ConeType = TConeType::ctSubtraction;
        break;
    case 'M':
        cone.ConeType = TConeType::ctMechanical;
        break;
    case 'T':
        cone.ConeType = TConeType::ctDiscTriple;
        break;
    case 'D':
        cone.ConeType = TConeType::ctDiscDouble;
        break;
    default:
        break;
    }
}

void ReadCalibration(const std::vector<std::string>& lines, TConeInfoObject& cone) {
    static constexpr std::string_view factors[] = {
        "Cal Factor. 1 :", "Cal Factor. 2 :", "Cal Factor. 3 :"};
    for (std::size_t i = 0; i < 3; ++i) {
        TChannelCal& cal = cone.ChannelCal(static_cast<int>(i) + 1);
        cal.SingleCalValue = NumberFrom(Labelled(lines, factors[i], 13 + i), 17) / 10.0;
        cal.ChannelType = TChannelType::chSingleCalvalue;
    }
    static constexpr std::string_view slopes[] = {"Slope 0 Degrees",  "Slope 5 Degrees",
                                                  "Slope 10 Degrees", "Slope 15 Degrees",
                                                  "Slope 20 Degrees", "Slope 25 Degrees"};
    TChannelCal& incl = cone.Channel4Cal();
    double* const targets[] = {&incl.Slope0_or_Xmin20,  &incl.Slope5_or_X0,  &incl.Slope10_or_X20,
                               &incl.Slope15_or_Ymin20, &incl.Slope20_or_Y0, &incl.Slope25_or_Y20};
    for (std::size_t i = 0; i < 6; ++i)
        *targets[i] = NumberFrom(Labelled(lines, slopes[i], 18 + i), 20);
    incl.ChannelType = TChannelType::chInclination;
    // The fixed table of a file that stores the resultant inclination.
    if (incl.Slope25_or_Y20 == 833.0)
        cone.SetConeSignals(TTVXConeSignals::CFIP);
}

} // namespace

std::optional<fs::path> GetNulFileName(const fs::path& FileName) {
    return WithExtensionStart(FileName, '0');
}

std::optional<fs::path> GetOneFileName(const fs::path& FileName) {
    return WithExtensionStart(FileName, '1');
}

bool LoadTVXZeroFile(const fs::path& FileName, TCpt& ASounding, const TAppSettings& settings) {
    if (!IsLegacyName(FileName))
        return false;
    const std::optional<fs::path> zeroFile = FindTVXZeroFile(FileName, settings.ProjectDirStr);
    if (!zeroFile)
        return false;
    const std::optional<std::string> text = ReadCapped(*zeroFile);
    if (!text)
        return false;
    const std::vector<std::string> lines = SplitLines(*text);
    const std::string_view first = LineAt(lines, 1);
    // These checks come before any field is written, so a refused zero file leaves the sounding as
    // it was.
    if (first == "CONVERTED" || first.find("Client") == std::string_view::npos)
        return false;

    ASounding.ClientName = From(first, 20);
    ASounding.Jobnumber = From(LineAt(lines, 2), 20);
    TConeInfoObject& cone = ASounding.ConeInformation();
    const std::string coneText = From(LineAt(lines, 3), 20);
    cone.ConeFile = coneText;
    SplitConeFilename(ASounding, coneText);
    ExtractConeAreas(ASounding);
    // ReadCalibration runs after this and may replace these cone signals with CFIP.
    cone.SetConeSignals(ExtractTVXConeSignalsFromTVX(coneText));
    ASounding.PreDrill_m = static_cast<float>(NumberFrom(LineAt(lines, 4), 20));
    ReadConeType(cone, LineAt(lines, 5));
    ASounding.StartDate = ExtractDateTime(From(LineAt(lines, 7), 20), 0.0);
    // A start time that is no time leaves it unset; the rest is still read.
    ASounding.StartTime = ParseTime(From(LineAt(lines, 8), 20)).value_or(0.0);
    ASounding.Location = From(LineAt(lines, 9), 20);
    ASounding.SoundingNr = From(LineAt(lines, 10), 20);
    ASounding.GroundLevel = static_cast<float>(NumberFrom(LineAt(lines, 11), 20));
    ReadCalibration(lines, cone);
    // Runs last, so the signal list is built from the cone signals as the calibration left them.
    FillSignalListFromConeInfo(ASounding, settings);
    return true;
}

bool LoadTVXOneFile(const fs::path& FileName, TCpt& ASounding) {
    const std::optional<fs::path> dataFile = GetOneFileName(FileName);
    if (!dataFile)
        return false;
    const std::optional<std::string> text = ReadCapped(*dataFile);
    if (!text)
        return false;
    std::vector<std::string> lines = SplitLines(*text);
    // A crash while a line was appended leaves it without its end.
    if (!lines.empty() && !text->ends_with('\n') && !TrimBlanks(lines.back()).ends_with('|'))
        lines.pop_back();
    // A file that is empty, or held only a cut line, still adds one empty line.
    if (lines.empty())
        lines.emplace_back();
    for (const std::string& line : lines)
        ASounding.AddDigitiserLine(line, line, false, false, false, 12);
    return true;
}

// Scans for the section heading and reads every line after it to the end of the file.
std::vector<TTVXDissipationEntry> ReadTVXDissipationList(const fs::path& FileName,
                                                         const TAppSettings& settings) {
    std::vector<TTVXDissipationEntry> entries;
    if (!IsLegacyName(FileName))
        return entries;
    const std::optional<fs::path> zeroFile = FindTVXZeroFile(FileName, settings.ProjectDirStr);
    const std::optional<std::string> text = zeroFile ? ReadCapped(*zeroFile) : std::nullopt;
    if (!text)
        return entries;
    const std::vector<std::string> lines = SplitLines(*text);
    auto line = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
        return TrimBlanks(l) == "-------[ Dissipation files ]------";
    });
    if (line == lines.end())
        return entries;
    for (++line; line != lines.end(); ++line) {
        // The name may hold a ",", the depth and time never do.
        const std::string_view l = *line;
        const std::size_t timeComma = l.rfind(',');
        // With a comma at 0, timeComma - 1 would wrap to npos and the depth search would find that
        // same comma again.
        if (timeComma == std::string_view::npos || timeComma == 0)
            continue;
        const std::size_t depthComma = l.rfind(',', timeComma - 1);
        TTVXDissipationEntry entry;
        // A depth that is not a whole number skips the line, so the time is never checked.
        if (depthComma == std::string_view::npos ||
            !TryStrToInt64(TrimBlanks(l.substr(depthComma + 1, timeComma - depthComma - 1)),
                           entry.Depth_cm))
            continue;
        entry.FileName = std::string(l.substr(0, depthComma));
        entry.StartTime = std::string(TrimBlanks(l.substr(timeComma + 1)));
        // Written on another machine: either separator ends a folder.
        const std::size_t separator = entry.FileName.find_last_of("/\\");
        const std::string name =
            entry.FileName.substr(separator == std::string::npos ? 0 : separator + 1);
        // Only the last part of the name is used, so File always lies in the zero file's folder.
        // An empty name, "." or ".." leaves File empty, and the entry is still kept.
        if (!name.empty() && name != "." && name != "..")
            entry.File = zeroFile->parent_path() / name;
        entries.push_back(std::move(entry));
    }
    return entries;
}

bool ImportTVX(TCpt& ASounding, const fs::path& FileName, const TAppSettings& settings) {
    // The data file is read only after the zero file succeeded. A failing data file leaves the
    // header values already written into the sounding.
    return LoadTVXZeroFile(FileName, ASounding, settings) && LoadTVXOneFile(FileName, ASounding);
}

} // namespace terravox
