/*
 * Builds the legacy zero file of a sounding as a list of text lines and writes it, together with
 * the data file, through a file medium. TVXZeroFileStartLines gives the part known when a test
 * starts: header fields, calibration factors, the inclination table and the zero shifts before
 * penetration. TVXZeroFileEndLines gives the rest: the zero shifts after penetration, channel
 * information, comments and one line per dissipation test. TTvxLegacyFiles replaces the zero file
 * whole, with the start lines first and later with the start and end lines together, converting
 * the text to Cp1252 with CRLF line ends. Each data line is appended at the file's current size
 * and cut off again when the write fails.
 */
#include "files/TVXLegacyFiles.h"

#include "base/Cp1252.h"
#include "base/DateTime.h"
#include "base/FileMedium.h"
#include "base/NumberText.h"
#include "base/TextFile.h"
#include "calibration/CalIniFile.h"
#include "model/AppSettings.h"
#include "model/PPDTest.h"
#include "model/ProcessContext.h"
#include "model/SignalSetBuilder.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string_view>
#include <utility>

namespace terravox {

namespace {

using enum TTVXConeSignals;

// True when `code` is among `codes`, found by a linear search; the lists here are short.
bool OneOf(TTVXConeSignals code, std::initializer_list<TTVXConeSignals> codes) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// A field of a counted line: a line break would shift every line after it
// (readers count lines), so control characters become blanks.
std::string SingleLine(std::string_view text) {
    std::string line(text);
    // Bytes below 0x20 and DEL become blanks; the cast to unsigned char keeps bytes from 0x80 up,
    // which UTF-8 text uses for its multibyte characters, so those characters survive.
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    return line;
}

// Fixed-point text with `decimals` digits after the mark, through MyFloatToStrF.
std::string Fixed(double value, int decimals) {
    return MyFloatToStrF(value, decimals);
}

std::string Label(std::string_view name) {
    // Values start at the 20th character.
    std::string label(name);
    // Longer names are cut to 18 characters and shorter ones padded with blanks, so the colon is
    // always the 19th character; "Client Name" (11 characters) gets 7 blanks before it.
    label.resize(18, ' ');
    return label + ":";
}

// The first condition that holds decides, so the line is written exactly once.
struct TFactorRule {
    // The channel type the cone information must name for this rule to apply.
    TChannelType Type;
    // Multiplied with the sounding's scale value of that channel before it is written in exponent
    // form.
    double Factor;
};

// Checked in this order against the cone's Channel3Type.
constexpr TFactorRule Channel3Rules[] = {{TChannelType::chFFD, 0.01},
                                         {TChannelType::chConductivity, 0.01},
                                         {TChannelType::chPP, 10.0},
                                         {TChannelType::chTemperature, 10.0}};

// Factor 0 marks the inclination channel, which writes the neutral line.
constexpr TFactorRule Channel5Rules[] = {
    {TChannelType::chFFD, 0.001},        {TChannelType::chTotalForce, 0.001},
    {TChannelType::chC, 0.01},           {TChannelType::chPP, 10.0},
    {TChannelType::chTemperature, 10.0}, {TChannelType::chInclination, 0.0}};

// With two channels or fewer, the line is neutral. Otherwise the first matching rule decides; for
// example, chPP with an r3 of 0.25 writes TVXExponentText(2.5). With no matching rule, a cone
// letter of D or T still scales by 10, and any other letter gives the neutral line.
std::string Channel3FactorLine(const TCpt& sounding) {
    const std::string neutral = "Cal Factor. 3 : 1";
    if (sounding.GetNumberTVXOfChannels() <= 2)
        return neutral;
    const TConeInfoObject& cone = sounding.ConeInformation();
    const double r3 = sounding.GetR3_TVX();
    for (const TFactorRule& rule : Channel3Rules)
        if (cone.Channel3Type == rule.Type)
            return "Cal Factor. 3 :" + TVXExponentText(r3 * rule.Factor);
    const char letter = cone.GetConeTypeChar();
    if (letter == 'D' || letter == 'T')
        return "Cal Factor. 3 :" + TVXExponentText(r3 * 10.0);
    return neutral;
}

// Only a sounding with exactly four channels gets a scaled line. It uses r5 and Channel5Type and
// is labelled factor 4, as the rule table below is matched against channel 5's type.
std::string Channel5FactorLine(const TCpt& sounding) {
    const std::string neutral = "Cal Factor. 4 : 1";
    if (sounding.GetNumberTVXOfChannels() != 4)
        return neutral;
    const double r5 = sounding.GetR5_TVX();
    for (const TFactorRule& rule : Channel5Rules)
        if (sounding.ConeInformation().Channel5Type == rule.Type)
            return rule.Factor == 0.0 ? neutral
                                      : "Cal Factor. 4 :" + TVXExponentText(r5 * rule.Factor);
    return neutral;
}

char ConeTypeLetter(const TConeInfoObject& cone) {
    // The triple disc cone shares the double one's letter; the types the
    // file never knew keep the letter the cone information gives them.
    return cone.ConeType == TConeType::ctDiscTriple ? 'D' : cone.GetConeTypeChar();
}

// Nothing is added for signal codes outside the first list. The second list selects the codes
// that, when the resultant inclination is stored, still write their calibration slopes rather than
// the fixed table.
void AddInclinationTable(const TCpt& sounding, const TProcessContext& context, bool resultant,
                         std::vector<std::string>& lines) {
    const TTVXConeSignals code = sounding.ConeInformation().ConeSignals();
    if (!OneOf(code, {CFIT, CII, CI, CFI, CFIP, CFIPE, CFIPS, CFIPT, CFIE, CFIIP, CFII, CFIIT,
                      CFIPF, CFIIPT, CFII_MAG, CFIIP_MAG, II_MAG}))
        return;
    static constexpr std::string_view labels[] = {
        "Slope 0 Degrees   :", "Slope 5 Degrees   :", "Slope 10 Degrees  :", "Slope 15 Degrees  :",
        "Slope 20 Degrees  :", "Slope 25 Degrees  :", "Slope 25 Degrees  :"};
    if (resultant && !OneOf(code, {CFIT, CI, CFI, CFIP, CFIPE, CFIPS, CFIPT})) {
        // The data lines carry the resultant inclination × 100 in channel 4;
        // this table tells the readers so.
        static constexpr std::string_view fixed[] = {"0", "167", "333", "500", "667", "833", "833"};
        for (std::size_t i = 0; i < 7; ++i)
            lines.push_back(std::string(labels[i]) + std::string(fixed[i]));
        return;
    }
    // The seven calibration values in label order; the last label and value repeat the 25-degree
    // entry.
    const TChannelCal cal = sounding.GeTChannelCal();
    const double values[] = {cal.Slope0_or_Xmin20,  cal.Slope5_or_X0,  cal.Slope10_or_X20,
                             cal.Slope15_or_Ymin20, cal.Slope20_or_Y0, cal.Slope25_or_Y20,
                             cal.Slope25_or_Y20};
    // When CountsTo_mV is 1000, each value is multiplied by 1000/3 before rounding; for example,
    // 3.0 becomes 1000. Any other setting leaves the values as they are.
    const double scale = context.CountsTo_mV == 1000.0 ? 1000.0 / 3.0 : 1.0;
    for (std::size_t i = 0; i < 7; ++i) {
        std::string value = IntToStr(RoundToInt64(values[i] * scale));
        // A single-character result gets a leading blank, so 7 is written as " 7"; "-5" already
        // has two characters and stays as it is.
        if (value.size() < 2)
            value.insert(0, 1, ' ');
        lines.push_back(std::string(labels[i]) + value);
    }
}

// One zero-shift line: the channel number, then the value in mV with one decimal.
std::string ZeroLine(int channel, double value_mV) {
    return "Channel " + std::to_string(channel) + "  : " + Fixed(value_mV, 1) + "   mV";
}

// The four sources whose zero shifts are listed; their position gives the channel number 1 to 4.
constexpr TSignalSource ZeroSources[] = {TSignalSource::ch1, TSignalSource::ch2, TSignalSource::ch3,
                                         TSignalSource::ch4};

// Single-axis codes, and FF and CFD, write one zero point as channel 4. Two-axis codes write x as
// channel 4 and y as channel 5. Any other code writes nothing.
void AddInclinationZeroPoints(const TCpt& sounding, std::vector<std::string>& lines) {
    const TTVXConeSignals code = sounding.ConeInformation().ConeSignals();
    const std::string label4 = "Calibration zeropoint channel 4  : ";
    if (OneOf(code, {CFIT, CI, CFI, CFIP, CFIPE, CFIPS, CFIPT, FF, CFD})) {
        lines.push_back(label4 + Fixed(sounding.GetIRes_zero_cal_Value(), 1));
    } else if (OneOf(code, {CII, CFIIP, CFII, CFIIT, CFIIPT, CFII_MAG, CFIIP_MAG, II_MAG})) {
        lines.push_back(label4 + Fixed(sounding.GetIx_zero_cal_Value(), 1));
        lines.push_back("Calibration zeropoint channel 5  : " +
                        Fixed(sounding.GetIy_zero_cal_Value(), 1));
    }
}

// The first comment line is appended to the last line already in `lines`, which must not be empty;
// that last line is the comment label. Any further comment lines each become a line of their own.
// Empty comments add nothing.
void AddCommentLines(std::string_view comments, std::vector<std::string>& lines) {
    // Several lines stay several lines; nothing reads past this point by count.
    const std::vector<std::string> parts = SplitLines(comments);
    if (parts.empty())
        return;
    lines.back() += SingleLine(parts.front());
    for (std::size_t i = 1; i < parts.size(); ++i)
        lines.push_back(SingleLine(parts[i]));
}

struct TMaskRow {
    TTVXConeSignals Code;
    std::string_view Mask;
};

// Codes missing from this table get the default mask in TVXChannelMask.
constexpr TMaskRow ChannelMasks[] = {
    {CI, "X - - X - - - -"},       {CII, "X - - X - - - -"},       {CFI, "X X - X - - - -"},
    {CFIP, "X X X X - - - -"},     {CFIPT, "X X X X - X - -"},     {CFIIP, "X X X X X - - -"},
    {CFII, "X X - X X - - -"},     {CFIIT, "X X - X X X - -"},     {CFIIPT, "X X X X X X - -"},
    {CFII_MAG, "X X - X X X X X"}, {CFIIP_MAG, "X X X X X X X X"}, {II_MAG, "- - - X X X X X"},
};

} // namespace

// Non-finite values are written as 0. A positive value gets a leading blank in place of the minus
// sign, so both signs give text of the same width.
std::string TVXExponentText(double value) {
    if (!std::isfinite(value))
        value = 0.0;
    std::string text = FloatToStrF(value, TFloatFormat::ffExponent, 7, 4);
    if (text.front() != '-')
        text.insert(0, 1, ' ');
    return text;
}

std::string WriteTVXOneFileLine(const TTVXDataLine& line) {
    std::string text;
    for (const double value : line.ch)
        text += IntToStr(RoundToInt64(value)) + "|";
    for (const std::int64_t value : {std::int64_t{line.P}, std::int64_t{line.I}, line.S, line.H})
        text += IntToStr(value) + "|";
    return text;
}

std::string TVXChannelMask(TTVXConeSignals code) {
    for (const TMaskRow& row : ChannelMasks)
        if (row.Code == code)
            return std::string(row.Mask);
    return "X X X X X X - -";
}

std::vector<std::string> TVXZeroFileStartLines(TCpt& ASounding, const TProcessContext& context,
                                               const TAppSettings& settings) {
    const TConeInfoObject& cone = ASounding.ConeInformation();
    std::vector<std::string> lines = {
        // The project name under the client's label, as the readers expect.
        Label("Client Name") + SingleLine(ASounding.ProjectName),
        Label("Job Number") + SingleLine(ASounding.Jobnumber),
        Label("ConeNumber") + SingleLine(GetVirtualConeTypeStrRout(&ASounding, settings)),
        Label("Pre Drill") + Fixed(ASounding.PreDrill_m, 2),
        Label("ConeType") + std::string(1, ConeTypeLetter(cone)),
        Label("Nr Channels") + std::to_string(ASounding.GetNumberTVXOfChannels()),
        Label("Date") + FormatDateDMY(ASounding.StartDate),
        Label("Time Start") + FormatTimeHMS(ASounding.StartTime),
        Label("Location") + SingleLine(ASounding.Location),
        Label("TestNumber") + SingleLine(TrimBlanks(ASounding.SoundingNr)),
        Label("Ground level") + Fixed(ASounding.GroundLevel, 2),
        "",
        "Cal Factor. 1 :" + TVXExponentText(ASounding.GetR1_TVX() * 10.0),
        "Cal Factor. 2 :" + TVXExponentText(ASounding.GetR2_TVX() * 10.0),
        Channel3FactorLine(ASounding),
        Channel5FactorLine(ASounding),
        "",
    };
    // The setting to store the resultant inclination selects the fixed table for the codes that
    // support it.
    AddInclinationTable(ASounding, context, ASounding.AppOptions.ResultantIncStore, lines);
    lines.insert(lines.end(), {"", "--------- LOGGING MESSAGES -----------",
                               "Start of Test : " + FormatTimeHMS(ASounding.StartTime),
                               "Zeroshifts before penetration :"});
    for (std::size_t i = 0; i < 4; ++i)
        lines.push_back(
            ZeroLine(static_cast<int>(i) + 1, ASounding.GetZeroValueStart(ZeroSources[i])));
    return lines;
}

std::vector<std::string> TVXZeroFileEndLines(const TCpt& ASounding,
                                             const TProcessContext& context) {
    std::vector<std::string> lines = {"Time at penetration depth : " +
                                          FormatTimeHMS(ASounding.EndDepthTimeData),
                                      "Zeroshifts after penetration :"};
    for (std::size_t i = 0; i < 4; ++i)
        lines.push_back(
            ZeroLine(static_cast<int>(i) + 1, ASounding.GetZeroValueEnd(ZeroSources[i])));
    const TConeInfoObject& cone = ASounding.ConeInformation();
    lines.insert(lines.end(),
                 {"End of Test   : " + FormatTimeHMS(ASounding.EndOfTestTime),
                  "Operator      : " + SingleLine(ASounding.CPTOperator), "User setting  : 7",
                  "Version       : 7.0", "", "-------[ Channel Information ]----",
                  "Conus file : " + SingleLine(cone.ConeFile), "Channel -1  : not available"});
    AddInclinationZeroPoints(ASounding, lines);
    // The total adds this sounding's penetration length to the cone's total metres, rounded to a
    // whole number.
    lines.insert(
        lines.end(),
        {"Total      : " + IntToStr(RoundToInt64(cone.TotalMeters + ASounding.PenetrationLength)),
         "Enabled channels:", "1 2 3 4 5 6 7 8", TVXChannelMask(cone.ConeSignals()), "",
         "-------[ Version info ]------", "Terravox version  : V0.80",
         "Sounding Machine ID   : " + context.MachineId().SoundingMachineId(), "",
         "-------[ Additional info ]------", "Sounding operator comments : "});
    AddCommentLines(ASounding.Sounding_operator_comments, lines);
    lines.insert(lines.end(),
                 {"Client Test Number         : " + SingleLine(ASounding.CPTNumberClient), "",
                  "-------[ Dissipation files ]------"});
    // Entries of the list that are not TPPDTest objects are skipped; each test gives "name,depth
    // rounded,start time".
    for (const auto& base : ASounding.PPDList()) {
        const auto* test = dynamic_cast<const TPPDTest*>(base.get());
        if (test == nullptr)
            continue;
        lines.push_back(SingleLine(test->PPDFileName) + "," + IntToStr(RoundToInt64(test->Depth)) +
                        "," + FormatTimeHMS(test->StartTime));
    }
    return lines;
}

TTvxLegacyFiles::TTvxLegacyFiles(TProcessContext& context, const TAppSettings& settings,
                                 IFileMedium* medium)
    : FContext(context), FSettings(settings), FMedium(medium) {}

TTvxLegacyFiles::~TTvxLegacyFiles() = default;

// Returns the medium given to the constructor or, when that was nullptr, a local disk created on
// first use and kept for the writer's lifetime.
IFileMedium& TTvxLegacyFiles::Medium() {
    if (FMedium != nullptr)
        return *FMedium;
    if (!FLocalDisk)
        FLocalDisk = std::make_unique<TLocalDisk>();
    return *FLocalDisk;
}

void TTvxLegacyFiles::WriteTVXZeroFileStart(TCpt& ASounding) {
    // The data file is emptied before the zero file is written, so a test that starts again begins
    // with no data lines.
    Medium().Replace(TCpt::GetTVXOneFileName(ASounding.FileName), "");
    Medium().Replace(
        TCpt::GetTVXzeroFileName(ASounding.FileName),
        Utf8ToCp1252(JoinLinesCrLf(TVXZeroFileStartLines(ASounding, FContext, FSettings))));
}

void TTvxLegacyFiles::AddZeroLinesToOneFile(TCpt& /*ASounding*/) {}

void TTvxLegacyFiles::WriteTVXZeroFileEnd(TCpt& ASounding) {
    // Without its calibration file the cone keeps the total it was loaded with.
    if (FReloadTotalMeters)
        GetTotalMeters(ASounding);
    // The start part is built again rather than read back from disk, so the end write never
    // depends on what the earlier write left behind.
    std::vector<std::string> lines = TVXZeroFileStartLines(ASounding, FContext, FSettings);
    const std::vector<std::string> end = TVXZeroFileEndLines(ASounding, FContext);
    lines.insert(lines.end(), end.begin(), end.end());
    Medium().Replace(TCpt::GetTVXzeroFileName(ASounding.FileName),
                     Utf8ToCp1252(JoinLinesCrLf(lines)));
}

// Does nothing when the sounding has no signals. The newest sample's index comes from the first
// signal's value count: 120 values give index 119.
void TTvxLegacyFiles::WriteTVXOneFileLineAndClose(const TCpt& sounding,
                                                  const std::string& FileName) {
    const TSignalList& signals = sounding.SignalList();
    if (signals.Empty())
        return;
    const int index = static_cast<int>(signals.Items(0).ValueList().size()) - 1;
    const std::string bytes = WriteTVXOneFileLine(sounding.BuildDigitiserLine(index)) + "\r\n";
    const std::filesystem::path file = TCpt::GetTVXOneFileName(FileName);
    IFileMedium& medium = Medium();
    const std::optional<std::uintmax_t> size = medium.Size(file);
    // When the medium reports no size, the file is created holding this one line.
    if (!size) {
        medium.Replace(file, bytes);
        return;
    }
    try {
        // The line goes at the old end of the file. On failure the file is cut back to that size.
        // A failure of the cut is only logged, and the original error is rethrown in either case.
        medium.WriteAt(file, *size, bytes);
    } catch (const TFileError&) {
        // Half a line would glue itself to the next one: cut it off, then
        // report the failure.
        try {
            medium.Truncate(file, *size);
        } catch (const TFileError& cut) {
            FContext.Diagnostics().Exception(TDiagnosticLevel::dlError,
                                             "A torn line stays in the data file", cut);
        }
        throw;
    }
}

} // namespace terravox
