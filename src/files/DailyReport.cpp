/*
 * Builds one sounding's section of the day's text report and adds it to that day's file.
 * DailyReportPart writes the identification lines, then one block per row of the Blocks table,
 * leaving out channels the sounding does not have. DailyReportHead gives the date line and the
 * rule that start a new file. WriteDailyReport keeps the bytes of an existing day file and appends
 * the new part. It adds the head before that only when the file does not exist yet, and then
 * replaces the whole file.
 */
#include "files/DailyReport.h"

#include "base/Cp1252.h"
#include "base/NumberText.h"
#include "base/TextFile.h"
#include "base/Translate.h"
#include "base/Version.h"
#include "files/WorkLogFiles.h"
#include "model/CPTUtilRouts.h"
#include "model/CPTclass.h"
#include "model/SignalClass.h"
#include "model/SignalSetBuilder.h"

#include <array>
#include <cstdio>
#include <system_error>

namespace terravox {

namespace fs = std::filesystem;

namespace {

// The rule of 57 underscores that ends the head and each sounding's part.
const std::string Rule(57, '_');

// The channel blocks in report order: by source for the three channels,
// else the first signal of the identity.
struct TBlock {
    const char* Heading;
    bool BySource;
    TSignalSource Source;
    TSignalIdent Ident;
    // Significant digits and decimals of the maximum value.
    int Precision;
    int Digits;
};
// Rows with BySource set look the signal up by Source, and their Ident is ignored; the other rows
// use Ident, and their Source is ignored. CH3 prints 3 decimals of 6 significant digits; every
// other row prints 1 decimal of 4.
constexpr std::array<TBlock, 6> Blocks{{
    {"CH1: (", true, TSignalSource::ch1, TSignalIdent::qc, 4, 1},
    {"CH2: (", true, TSignalSource::ch2, TSignalIdent::qc, 4, 1},
    {"CH3: (", true, TSignalSource::ch3, TSignalIdent::qc, 6, 3},
    {"Inclination: (", false, TSignalSource::ch1, TSignalIdent::i_res, 4, 1},
    {"Temperature: (", false, TSignalSource::ch1, TSignalIdent::Temperature, 4, 1},
    {"Qt Hydr.: (", false, TSignalSource::ch1, TSignalIdent::Qt_Hydr, 4, 1},
}};

std::string Number(double value, int precision, int digits, char separator) {
    return FloatToStrF(value, TFloatFormat::ffFixed, precision, digits, separator);
}

// Metres with two decimals of the value itself: rounding to three significant
// digits first would print 23.46 m as 23.50.
std::string Metres(double value, char separator) {
    return Number(value, 15, 2, separator);
}

} // namespace

std::string DailyReportName(TDateTime day) {
    const TDateParts p = DecodeDateTime(day);
    char date[16];
    // Zero padding makes month 3 "03", so the report names sort in date order.
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", p.Year, p.Month, p.Day);
    return std::string("Daily_") + date + ".log";
}

std::vector<std::string> DailyReportHead(TDateTime day) {
    // The date, two empty lines and then the rule.
    return {"Date: " + FormatDateDMY(day), "", "", Rule};
}

std::vector<std::string> DailyReportPart(const TCpt& ACpt, const TAppSettings& settings,
                                         char decimalSeparator) {
    const char sep = decimalSeparator;
    std::vector<std::string> lines{
        "",
        tr("Terravox version:") + " " + VersionText,
        tr("Start time:") + " " + FormatTimeHMS(ACpt.StartTime),
        tr("End time:") + " " + FormatTimeHMS(ACpt.EndOfTestTime),
        tr("Project number: ") + SingleLineText(ACpt.Jobnumber),
        tr("CPT number: ") + SingleLineText(ACpt.SoundingNr),
        tr("Length:") + " " + Metres(ACpt.PenetrationLength, sep) + " m",
        tr("Cone:") + " " + GetVirtualConeTypeStrRout(&ACpt, settings),
        tr("Pre drill depth:") + " " + Metres(ACpt.PreDrill_m, sep),
        "",
    };
    for (const TBlock& block : Blocks) {
        // A row whose signal the sounding lacks gets no block, so a part can hold only the
        // identification lines.
        const TSignal* signal = block.BySource ? ACpt.GetSignalOnSignalSource(block.Source)
                                               : ACpt.getSignal(block.Ident);
        if (signal == nullptr)
            continue;
        lines.push_back(block.Heading + GetSignalName(signal->SignalIdent) + ")");
        lines.push_back("\tMaximum value = " +
                        Number(signal->AbsMaxMeasuredValue, block.Precision, block.Digits, sep) +
                        " " + GetSignalEngUnitStr(signal->SignalIdent));
        // Zero readings are printed in millivolts with no decimals, and in the same way for both
        // the before and the after line.
        lines.push_back("\tZero value before = " + Number(signal->ZeroValue1Start_mv, 4, 0, sep) +
                        " mV");
        lines.push_back("\tZero value after = " + Number(signal->ZeroValue1End_mv, 4, 0, sep) +
                        " mV,");
        lines.push_back("");
    }
    // The closing rule divides this part from the next sounding's part on the same day.
    lines.push_back(Rule);
    lines.push_back("");
    return lines;
}

bool WriteDailyReport(const TCpt& ACpt, const TLogPlace& place, const TAppSettings& settings,
                      char decimalSeparator) {
    std::error_code error;
    fs::create_directories(place.Dir, error);
    // The is_directory check also fails when the path exists but is not a folder; in that case
    // create_directories can report no error.
    if (error || !fs::is_directory(place.Dir))
        throw TFileError("Cannot create the log folder (" + error.message() + ")", place.Dir);
    const fs::path path = place.Dir / DailyReportName(place.Now);
    std::string bytes;
    // The existing bytes are kept unchanged, without being converted again, and the new part is
    // added after them.
    if (fs::exists(path, error)) {
        const std::optional<std::string> old = ReadFileBytes(path);
        if (!old)
            throw TFileError("Cannot read the daily report", path);
        bytes = *old;
    } else {
        // A new file gets the head, joined with CRLF and converted to CP1252, like the part that
        // follows it.
        bytes = Utf8ToCp1252(JoinLinesCrLf(DailyReportHead(place.Now)));
    }
    bytes += Utf8ToCp1252(JoinLinesCrLf(DailyReportPart(ACpt, settings, decimalSeparator)));
    ReplaceFileAtomically(path, bytes);
    return true;
}

} // namespace terravox
