/*
 * Writes and reads dissipation-test text files stored beside a legacy sounding. Their names are
 * the base name plus ".D01" to ".D99". Line one names the project file, line two gives the depth,
 * and each further line is "seconds|count|count|". For writing, GeneratePPDFilename picks a free
 * name, SaveAsTVXPPFile writes the two header lines, and WriteTVXPPDDataLine appends the newest
 * sample. For reading, ImportPPDTVXChart finds the zero file from line one and loads it into the
 * sounding. LoadPPDTVXFileChart then converts the counts back into pore-pressure values using the
 * channel-3 calibration value.
 */
#include "files/TVXDissipationFile.h"

#include "base/AsciiCase.h"
#include "base/NumberText.h"
#include "base/TextFile.h"
#include "base/Translate.h"
#include "files/TVXLogFile_Import.h"
#include "files/TVXimport.h"
#include "model/CPTclass.h"
#include "model/ConeInformation.h"
#include "model/SignalClass.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <system_error>

namespace terravox {

namespace {

std::string WithoutExtension(const std::string& fileName) {
    std::filesystem::path path(fileName);
    return path.replace_extension().string();
}

// Example: 7 gives "07" and 12 gives "12".
std::string TwoDigits(int number) {
    return (number < 10 ? "0" : "") + IntToStr(number);
}

// A count of the file's integer columns; 0 when the scale gives none.
std::string Count(double value) {
    // Rounds half to even. Non-finite results, and results beyond ±2e9, are written as "0".
    const double rounded = RoundHalfEven(value);
    if (!std::isfinite(rounded) || std::fabs(rounded) > 2.0e9)
        return "0";
    return IntToStr(static_cast<std::int64_t>(rounded));
}

// Larger than any test: 1,000,000 s of samples every second.
constexpr std::uintmax_t MaxPPDFileBytes = 64u * 1024u * 1024u;

// The pore pressure scale of the file's counts: the single calibration value
// of the channel-3 signal.
std::optional<double> PorePressureFactor(const TCpt& ASounding) {
    const TSignal* signal = ASounding.GetSignalOnSignalSource(TSignalSource::ch3);
    if (signal == nullptr)
        return std::nullopt;
    const auto* dataPoint = dynamic_cast<const TChanCal*>(signal->CalDataPoint());
    if (dataPoint == nullptr || dataPoint->ChannelCal.Get() == nullptr)
        return std::nullopt;
    return dataPoint->ChannelCal.Get()->SingleCalValue;
}

} // namespace

// Example: "site.100" gives base "site", and site.D01, site.D02 and so on are tried in turn. A
// number whose existence check reports an error is skipped. When none of the 99 is free, the
// result has number 0.
TTvxPPDName GetAvailableTVXPPDFName(const std::string& soundingFileName) {
    const std::string base = WithoutExtension(soundingFileName);
    for (int number = 1; number <= 99; ++number) {
        std::string name = base + ".D" + TwoDigits(number);
        std::error_code error;
        if (!std::filesystem::exists(name, error) && !error)
            return {std::move(name), number};
    }
    return {base + "DZZ", 0};
}

// A result with number 0 leaves APPD.Number unchanged.
void GeneratePPDFilename(TPPDTest& APPD, const std::string& soundingFileName) {
    const TTvxPPDName name = GetAvailableTVXPPDFName(soundingFileName);
    APPD.PPDFileName = name.FileName;
    if (name.Number > 0)
        APPD.Number = name.Number;
}

std::string TVXPPDHeaderLine1(const TCpt& ASounding) {
    return "Project filename = " + TCpt::GetTVXzeroFileName(ASounding.FileName);
}

std::string TVXPPDHeaderLine2(const TPPDTest& APPD) {
    // Depth is held in centimetres: 1234 is written as "Depth : 12.34".
    return "Depth : " +
           FloatToStrF(static_cast<double>(APPD.Depth) / 100.0, TFloatFormat::ffFixed, 15, 2, '.');
}

// The pore value is scaled by 10/R3 and qc by 1/R1 before rounding. Example: a Value of 0.25 with
// R3 of 0.5 is written as 5.
std::string TVXPPDDataLine(const TPPDTest& APPD, const TCpt& ASounding, const TDispValue& sample) {
    return IntToStr(APPD.CalcTimeInSec(sample.TickCount)) + "|" +
           Count(sample.Value * 10.0 / ASounding.GetR3_TVX()) + "|" +
           Count(sample.QcValue / ASounding.GetR1_TVX()) + "|";
}

void SaveAsTVXPPFile(const TPPDTest& APPD, const TCpt& ASounding) {
    WriteTextLines(APPD.PPDFileName, {TVXPPDHeaderLine1(ASounding), TVXPPDHeaderLine2(APPD)});
}

void WriteTVXPPDDataLine(const TPPDTest& APPD, const TCpt& ASounding) {
    // Appends only the newest sample, so it is meant to be called once per recorded sample. It
    // does nothing when there are no samples.
    if (APPD.PPDVarsList().empty())
        return;
    AppendTextLine(APPD.PPDFileName, TVXPPDDataLine(APPD, ASounding, APPD.PPDVarsList().back()));
}

std::optional<std::filesystem::path> GetTVX0FileNameFromPPD(const std::filesystem::path& FileName) {
    std::error_code error;
    const auto size = std::filesystem::file_size(FileName, error);
    // The size is checked before reading so an oversized file is rejected without being loaded.
    if (error || size > MaxPPDFileBytes)
        return std::nullopt;
    const std::optional<std::vector<std::string>> lines = ReadTextLines(FileName);
    if (!lines || lines->empty())
        return std::nullopt;
    std::string_view first = (*lines)[0];
    constexpr std::string_view CptPrefix = "Cpt : ";
    // This prefix is removed by length only, without comparing the text. Any first line of 19 or
    // more characters loses its first 19, and a shorter line without "Cpt : " is rejected.
    constexpr std::size_t ProjectPrefixLength = 19; // "Project filename = "
    if (first.starts_with(CptPrefix))
        first.remove_prefix(CptPrefix.size());
    else if (first.size() >= ProjectPrefixLength)
        first.remove_prefix(ProjectPrefixLength);
    else
        return std::nullopt;
    // The last name part, whichever system wrote the folder.
    if (const std::size_t slash = first.find_last_of("/\\"); slash != std::string_view::npos)
        first.remove_prefix(slash + 1);
    // Example: "Cpt : D:\old\s1.dat" gives "s1.dat", which is then looked for in the folder of the
    // dissipation file.
    const std::string name(TrimBlanks(first));
    if (name.empty() || name == "." || name == "..")
        return std::nullopt;
    return FileName.parent_path() / name;
}

bool LoadPPDTVXFileChart(TPPDTest& APPD, const TCpt& ASounding,
                         const std::filesystem::path& FileName, TPPDStatusTexts* Status) {
    // Without a channel-3 calibration value, counts cannot be converted, so the load fails before
    // the file is opened.
    const std::optional<double> factor = PorePressureFactor(ASounding);
    if (!factor)
        return false;
    std::error_code error;
    const auto size = std::filesystem::file_size(FileName, error);
    if (error || size > MaxPPDFileBytes)
        return false;
    const std::optional<std::string> bytes = ReadFileBytes(FileName);
    if (!bytes)
        return false;
    std::vector<std::string> lines = SplitLines(*bytes);
    // A last line cut by a crash has no closing "|": it is not a sample.
    if (lines.size() > 2 && !bytes->ends_with('\n') && !lines.back().ends_with('|'))
        lines.pop_back();
    // The file needs both header lines plus at least one non-empty sample line.
    if (lines.size() < 3 || lines[2].empty())
        return false;

    // Skips "Depth : ", which is 8 characters.
    const std::string depthText = lines[1].size() > 8 ? lines[1].substr(8) : std::string();
    // A depth beyond any sounding is no depth; it must still fit the field.
    double depth_m = TvoFileNumber(depthText, 0.0);
    if (!std::isfinite(depth_m) || std::fabs(depth_m) > 1.0e6)
        depth_m = 0.0;
    // Converts metres to centimetres.
    APPD.Depth = static_cast<float>(depth_m * 100.0);
    const std::string extension = FileName.extension().string();
    // Example: ".D07" gives "07", so the number is 7. Non-numeric text gives 0.
    APPD.Number = static_cast<int>(StrToIntDef(extension.size() > 2 ? extension.substr(2) : "", 0));
    if (Status != nullptr) {
        const TConeInfoObject& cone = ASounding.ConeInformation();
        Status->Cone = tr("Cone:") + " " + cone.TVXConeTypeStr + "." + cone.ConeSerialnr;
        Status->PPD = tr("PPD:") + " " + (extension.size() > 2 ? extension.substr(2) : "");
        Status->ProjectNumber = tr("Project number:") + " " + ASounding.Jobnumber;
        Status->Depth = tr("Depth:") + " " + FloatToStrF(depth_m, TFloatFormat::ffFixed, 5, 2, '.');
    }

    // Whole seconds that fit the millisecond counter.
    constexpr double MaxSeconds = std::numeric_limits<std::uint32_t>::max() / 1000.0 - 1.0;
    for (std::size_t i = 2; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        const std::size_t bar = line.find('|');
        if (bar == std::string_view::npos)
            return false;
        const std::string_view rest = line.substr(bar + 1);
        // Seconds are rounded and clamped so that seconds * 1000 fits in 32 bits. The cap is about
        // 4294966.3, which truncates to 4294966, and 4294966000 is within uint32.
        const double seconds =
            std::clamp(RoundHalfEven(TvoFileNumber(line.substr(0, bar), 0.0)), 0.0, MaxSeconds);
        TDispValue sample;
        // Reverses the writer's scaling. Example: a count of 5 with factor 0.5 gives 0.25.
        sample.Value = TvoFileNumber(rest.substr(0, rest.find('|')), 0.0) * *factor / 10.0;
        sample.TickCount = APPD.StartTickCount + static_cast<std::uint32_t>(seconds) * 1000U;
        // Any non-finite value, or a sample rejected by AddPPRec, ends the load with false. This
        // function does not remove the samples already added.
        if (!std::isfinite(sample.Value) || !APPD.AddPPRec(sample))
            return false;
    }
    return true;
}

bool ImportPPDTVXChart(TPPDTest& APPD, TCpt& ASounding, const std::filesystem::path& FileName,
                       const TAppSettings& settings, TPPDStatusTexts* Status) {
    const std::optional<std::filesystem::path> zeroFile = GetTVX0FileNameFromPPD(FileName);
    if (!zeroFile)
        return false;
    std::string dataName = zeroFile->string();
    // The last three characters become "100", so "s1.000" gives "s1.100". Names shorter than three
    // characters are kept as they are.
    if (dataName.size() >= 3)
        dataName.replace(dataName.size() - 3, 3, "100");
    ASounding.FileName = dataName;
    // Links the test to the sounding before the zero file is loaded and the samples are read.
    APPD.Sounding = &ASounding;
    if (!LoadTVXZeroFile(*zeroFile, ASounding, settings))
        return false;
    return LoadPPDTVXFileChart(APPD, ASounding, FileName, Status);
}

bool IsItATVXPPDFileName(const std::filesystem::path& FileName) {
    const std::string extension = FileName.extension().string();
    // Checks only that the extension has four characters and a 'D' or 'd' after the dot, so ".D07"
    // and ".dxy" both pass.
    return extension.size() == 4 && (extension[1] == 'D' || extension[1] == 'd');
}

} // namespace terravox
