/*
 * Writes soundings in the foreign line format whose tags the shared brx keys define, in two ways.
 * While a test runs, TBrxFiles and the Write* functions write the header to the "_RAW.BRX" file,
 * then append records at record depths, dissipation pieces and finally the zero section. When the
 * test ends, the whole "_MOD.BRX" file is rebuilt from the finished sounding by BrontixFileLines.
 * Both ways build their lines from the same pieces: BrontixCptInfoLines for the header,
 * brx::RecordItems for record tags, factors and decimals, and the PPD line builders for
 * dissipation tests. The cone type text comes from TBrontixConeParts through BrontixConeText and
 * BrontixConeTypeCode.
 */
#include "files/BrontixWrite.h"

#include "base/AsciiCase.h"
#include "base/DateTime.h"
#include "base/NumberText.h"
#include "base/TextFile.h"
#include "files/BrontixKeys.h"
#include "files/GefRoutines.h"
#include "files/TVXLogFile.h"
#include "model/AppSettings.h"
#include "model/CPTUtilRouts.h"
#include "model/PPDTest.h"
#include "model/SignalClass.h"
#include "model/SignalDisplayValues.h"
#include "model/SignalSetBuilder.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>

namespace terravox {

namespace {

using I = TSignalIdent;
using enum TTVXConeSignals;

// The fallback is tried only when the first identity has no signal, so a sounding holding both
// gets the first.
TSignal* SignalOf(const TCpt& s, I ident, I fallback = I::NoSignal) {
    TSignal* signal = s.getSignal(ident);
    if (signal == nullptr && fallback != I::NoSignal)
        signal = s.getSignal(fallback);
    return signal;
}

// Returns the first of u1, u2 and u3 present, in that order; the header and zero lines describe
// only this one.
TSignal* FirstPorePressure(const TCpt& s) {
    for (const I ident : {I::u1, I::u2, I::u3})
        if (TSignal* signal = s.getSignal(ident))
            return signal;
    return nullptr;
}

int DataInterval_cm(const TAppSettings& settings) {
    // A stored interval below 1 cm would divide by zero; the settings dialog
    // offers 1 and 2 only.
    return std::max(settings.BrontixDataInterval, 1);
}

// The kinds the file calls mechanical: every type after the compression cone.
bool IsBrontixMechanical(TConeType type) {
    // Relies on the declared order of TConeType: any enumerator placed after ctCompression counts
    // as mechanical here.
    return static_cast<int>(type) > static_cast<int>(TConeType::ctCompression);
}

// The codes of a signal set, each with and without pore pressure: the short
// code of the cone text, and the code of cones whose text names neither a 10
// nor a 15 cm² tip kind the other system knows (nullptr where that code
// depends on "C10").
struct TSetCodes {
    TTVXConeSignals Set;
    const char* ShortWithU;
    const char* ShortWithoutU;
    const char* PlainWithU = nullptr;
    const char* PlainWithoutU = nullptr;
};

// Rows with only two codes leave the plain codes null, which sends BrontixConeTypeCode on to its
// "C10" cases. A set missing from the table has an empty short code and no plain code.
constexpr TSetCodes SetCodes[] = {
    {P, "P", "P", "P", "P"},
    {CT_C, "CT", "CT", "M-10", "M-10"},
    {CT_D, "CT", "CT", "CT", "CT"},
    {CT_A, "CT", "CT", "CT", "CT"},
    {CFT_A, "CFT", "CFT", "CFT", "CFT"},
    {CFT_D, "CFT", "CFT", "CFT", "CFT"},
    {CFTemp, "CFT", "CFT", "CFT", "CFT"},
    {CFIT, "CFIT", "CFIT", "CFIT", "CFIT"},
    {CII, "CII", "CII", "CII", "CII"},
    {CI, "CI", "CI", "CI", "CI"},
    {CFI, "CFI", "CFI"},
    {CFIP, "CFIP", "CFI"},
    {CFIPT, "CFIP", "CFI"},
    {CFIPE, "CFIPE", "CFIE"},
    {CFIE, "CFIE", "CFIE", "CFIE", "CFIE"},
    {CFIPS, "CFIPS", "CFIS"},
    {CP, "CP", "C", "CP", "C"},
    {C, "C", "C", "C", "C"},
    {M10C, "C", "C", "C", "C"},
    {CFP, "CFP", "CF"},
    {CF, "CF", "CF"},
    {FF, "FF", "FF", "FF", "FF"},
    {CFIIP, "CFIIP", "CFII"},
    {CFIIPT, "CFIIP", "CFII"},
    {CFIIP_MAG, "CFIIP", "CFII"},
    {CFII, "CFII", "CFII"},
    {CFIIT, "CFII", "CFII"},
    {CFII_MAG, "CFII", "CFII"},
    {CFD, "CFD", "CFD", "CFD", "CFD"},
    {CFIPF, "CFIPF", "CFIF", "CFIPF", "CFIF"},
};

// A linear search, in which the first row for a set wins.
const TSetCodes* FindCodes(TTVXConeSignals set) {
    for (const TSetCodes& row : SetCodes)
        if (row.Set == set)
            return &row;
    return nullptr;
}

std::string ShortCode(TTVXConeSignals set, bool withU) {
    const TSetCodes* row = FindCodes(set);
    return row == nullptr ? std::string() : (withU ? row->ShortWithU : row->ShortWithoutU);
}

// Nothing when the set has no code of its own there.
std::optional<std::string> PlainCode(TTVXConeSignals set, bool withU) {
    const TSetCodes* row = FindCodes(set);
    if (row == nullptr || row->PlainWithU == nullptr)
        return std::nullopt;
    return std::string(withU ? row->PlainWithU : row->PlainWithoutU);
}

bool ContainsAny(std::string_view text, std::initializer_list<std::string_view> parts) {
    return std::any_of(parts.begin(), parts.end(), [text](std::string_view part) {
        return text.find(part) != std::string_view::npos;
    });
}

// A number not in the table gives empty text after "reference point=".
std::string ReferencePoint(int ZIDNumber) {
    struct TRef {
        int Number;
        const char* Text;
    };
    static constexpr TRef refs[] = {{0, "Own reference level"},
                                    {1, "Low Low Water Spring"},
                                    {31000, "NAP"},
                                    {32000, "Ostend Level"},
                                    {32001, "TAW"},
                                    {49000, "Normal Null"}};
    for (const TRef& ref : refs)
        if (ref.Number == ZIDNumber)
            return ref.Text;
    return {};
}

std::string SerialText(const std::string& serial) {
    // Serials shorter than six characters get leading zeros, so "123" becomes "000123"; longer
    // ones stay as they are.
    return serial.size() < 6 ? std::string(6 - serial.size(), '0') + serial : serial;
}

void AddLine(std::vector<std::string>& lines, std::string key, std::string_view value) {
    lines.push_back(std::move(key) + SingleLineText(value));
}

// The channel lines of the scaling and zero sections, one per signal present.
struct TChannelLines {
    bool Tip, Friction, Total, PorePressure, Inclination;
};

// Tip counts only qc, while friction accepts the sub-cone fallback. The pore-pressure line needs
// the first pore pressure to be stored. Both scaling sections follow these flags.
TChannelLines ChannelsOf(const TCpt& s) {
    const TSignal* u = FirstPorePressure(s);
    return {s.getSignal(I::qc) != nullptr, SignalOf(s, I::fs, I::fs_SubCone) != nullptr,
            s.getSignal(I::Qst) != nullptr, u != nullptr && u->Store,
            s.getSignal(I::i_res) != nullptr};
}

// Writes the title, then one line per flagged channel carrying the same value, then a blank line;
// only the inclination has a value of its own.
void AddScalingSection(std::vector<std::string>& lines, const TCpt& s, const char* title,
                       const char* value, const char* inclination) {
    const TChannelLines c = ChannelsOf(s);
    lines.emplace_back(title);
    if (c.Tip)
        lines.push_back(std::string("<TIP>= ") + value);
    if (c.Friction)
        lines.push_back(std::string("<LOCAL FRICTION>= ") + value);
    if (c.Total)
        lines.push_back(std::string("<TOTAL FRICTION>= ") + value);
    if (c.PorePressure)
        lines.push_back(std::string("<PORE SHOULDER>= ") + value);
    if (c.Inclination)
        lines.push_back(std::string("<INCLINATION>= ") + inclination);
    lines.emplace_back();
}

// The zero readings before (`start`) or after the test, relative to the
// calibration zero, in the file's units.
void AddZeroLines(std::vector<std::string>& lines, const TCpt& s, bool start) {
    // Each zero is the difference between the start or end zero reading and the calibration zero,
    // as GetDifZeroToCalVal computes it.
    const auto zero = [start](const TSignal& signal) {
        return GetDifZeroToCalVal(signal,
                                  start ? signal.ZeroValue1Start_mv : signal.ZeroValue1End_mv);
    };
    // The tip zero falls back to qc_a.
    if (const TSignal* tip = SignalOf(s, I::qc, I::qc_a))
        lines.push_back("<TIP>= " + MyFloatToStrF(zero(*tip), 3));
    if (const TSignal* friction = SignalOf(s, I::fs, I::fs_SubCone))
        lines.push_back("<LOCAL FRICTION>= " + MyFloatToStrF(zero(*friction), 3));
    if (const TSignal* total = s.getSignal(I::Qst))
        lines.push_back("<TOTAL FRICTION>= " + MyFloatToStrF(zero(*total), 3));
    if (const TSignal* u = FirstPorePressure(s); u != nullptr && u->Store)
        lines.push_back("<PORE SHOULDER>= " + MyFloatToStrF(zero(*u) * 1000.0, 3));
    if (s.getSignal(I::i_res) != nullptr)
        lines.emplace_back("<INCLINATION>= 0.0");
}

// The value is scaled by the item's factor and written with the item's decimals. For "#4:", with
// factor 1000 and one decimal, the value 0.1234 is written as "#4:" followed by 123.4.
std::string RecordItem(const brx::TRecordItem& item, double value) {
    return item.Tag + MyFloatToStrF(value * item.Factor, item.Decimals);
}

std::string RecordDepth(double length_m) {
    return brx::RecordStart + MyFloatToStrF(length_m, 2);
}

std::int64_t WholeCentimetres(double length_m) {
    // Lengths compare as rounded whole centimetres, so 1.234 m and 1.2349 m both give 123.
    return RoundToInt64(length_m * 100.0);
}

// The samples of a finished sounding, centimetre after centimetre: each
// signal keeps its place, so a walk over the whole sounding reads every
// sample once.
class TRecordWalk {
public:
    // Holds one slot per table entry in table order, so slot i always pairs with
    // brx::RecordItems[i]. Absent signals, and pore pressures that are not stored, get null and
    // are left out of every record.
    explicit TRecordWalk(const TCpt& s) {
        for (const brx::TRecordItem& item : brx::RecordItems) {
            const TSignal* signal = SignalOf(s, item.Ident, item.Fallback);
            if (signal != nullptr && brx::IsPorePressure(signal->SignalIdent) && !signal->Store)
                signal = nullptr;
            FSignals.push_back(signal);
        }
        FPlaces.assign(FSignals.size(), 0);
    }

    // The record at `depth_cm`; depths must come in increasing order.
    std::string Record(std::int64_t depth_cm) {
        std::string record = RecordDepth(static_cast<double>(depth_cm) / 100.0);
        for (std::size_t i = 0; i < FSignals.size(); ++i) {
            if (FSignals[i] == nullptr)
                continue;
            const auto& samples = FSignals[i]->ValueList();
            std::size_t& place = FPlaces[i];
            // Places only move forward, so samples below the depth are passed for good and a
            // smaller depth asked for later finds nothing. A signal adds its tag only for a sample
            // at exactly this centimetre; otherwise its tag is missing from the record.
            while (place < samples.size() && WholeCentimetres(samples[place].Length) < depth_cm)
                ++place;
            if (place < samples.size() && WholeCentimetres(samples[place].Length) == depth_cm)
                record += RecordItem(brx::RecordItems[i], samples[place].Value);
        }
        return record + brx::RecordEnd;
    }

private:
    std::vector<const TSignal*> FSignals;
    std::vector<std::size_t> FPlaces;
};

std::vector<std::string> PPDBlockLines(const TPPDTest& test) {
    // Writes the header, then a data line for each sample at 1 s or later, then the end lines.
    std::vector<std::string> lines{BrontixPPDInfoLine(test)};
    for (const TDispValue& sample : test.PPDVarsList())
        if (auto line = BrontixPPDdataLine(test, sample))
            lines.push_back(std::move(*line));
    const std::vector<std::string> end = BrontixPPDEndLines();
    lines.insert(lines.end(), end.begin(), end.end());
    return lines;
}

std::string FileOf(const TCpt& s, TBrontixFileKind kind) {
    return GetBrontixFileName(s.FileName, kind);
}

} // namespace

// A name already ending in either suffix, in any case, has that suffix swapped: "T1_raw.brx" as
// ft_MOD gives "T1_MOD.BRX". Otherwise the suffix replaces the extension, or is appended when
// there is none: "C:\a.b\T1" gives "C:\a.b\T1_RAW.BRX". Any kind other than ft_RAW gives
// "_MOD.BRX".
std::string GetBrontixFileName(std::string_view FileName, TBrontixFileKind kind) {
    const std::string suffix = kind == TBrontixFileKind::ft_RAW ? "_RAW.BRX" : "_MOD.BRX";
    const std::string upper = AsciiUpper(FileName);
    for (const std::string_view own : {"_RAW.BRX", "_MOD.BRX"})
        if (upper.size() >= own.size() && upper.ends_with(own))
            return std::string(FileName.substr(0, FileName.size() - own.size())) + suffix;
    // Only the extension at the end goes: a folder name may hold a "." too.
    const std::size_t dot = FileName.find_last_of('.');
    const std::size_t separator = FileName.find_last_of("/\\");
    const bool hasExtension =
        dot != std::string_view::npos && (separator == std::string_view::npos || dot > separator);
    return std::string(hasExtension ? FileName.substr(0, dot) : FileName) + suffix;
}

TBrontixConeParts BrontixConeParts(const TCpt& ASounding, const TAppSettings& settings) {
    const TConeInfoObject& cone = ASounding.ConeInformation();
    return {cone.ConeType,      cone.Channel1Cal().Area, cone.ConeSerialnr,
            cone.ConeSignals(), GetConeType(&ASounding), settings.Use_U_if_pressent};
}

std::string BrontixConeText(const TBrontixConeParts& parts) {
    const std::string area = FloatToStrGeneral(parts.TipArea);
    // Serials below 60000, and serials that are no number, give "S"; all others give "P".
    const char* subtraction = StrToIntDef(parts.ConeSerialnr, 0) < 60000 ? "S" : "P";
    std::string prefix;
    switch (parts.ConeType) {
    case TConeType::ctSubtraction:
        prefix = subtraction + area;
        break;
    case TConeType::ctCompression:
        prefix = "C" + area;
        break;
    case TConeType::ctMechanical:
        prefix = "M" + area;
        break;
    case TConeType::ctDiscDouble:
    case TConeType::ctDiscTriple:
        prefix = "D" + area;
        break;
    case TConeType::ctDiscDoubleAuto:
    case TConeType::ctDiscFrictionAuto:
        prefix = "A" + area;
        break;
    // Module types get the subtraction prefix only for the four listed calibration sets.
    // Otherwise, as for any type not named here, the prefix stays empty and the text starts with
    // "-".
    case TConeType::ct_Magneto_module:
    case TConeType::ct_EC_Module:
    case TConeType::ct_Gamma_count_Module: {
        const TTVXConeSignals set = parts.CalibrationSet;
        if (set == CFIIT || set == CFIIPT || set == CFII_MAG || set == CFIIP_MAG)
            prefix = subtraction + area;
        break;
    }
    }
    // The text is the prefix, "-" and the short code, for example "C10-CFP" with pore pressure or
    // "C10-CF" without.
    return prefix + "-" + ShortCode(parts.Set, parts.WithU);
}

std::string BrontixConeTypeCode(const TBrontixConeParts& parts) {
    const std::string text = BrontixConeText(parts);
    // Texts of the 10 and 15 kinds just get "-10" or "-15", so "S10-CFIP" becomes "S10-CFIP-10".
    // Other texts take the set's plain code, and only a text holding "C10" reaches the switch;
    // anything else gives empty text. For example, "C10-CFP" with pore pressure gives "CFP20-10".
    if (ContainsAny(text, {"P10", "M10", "S10"}))
        return text + "-10";
    if (ContainsAny(text, {"S15", "P15", "C15"}))
        return text + "-15";
    const bool withU = parts.WithU;
    if (std::optional<std::string> plain = PlainCode(parts.Set, withU))
        return *plain;
    if (text.find("C10") == std::string::npos)
        return {};
    switch (parts.Set) {
    case CF:
        return "CF";
    case CFI:
    case CFII:
    case CFIIT:
        return "CFI20-10";
    case CFP:
        return withU ? "CFP20-10" : "CF20-10";
    default:
        return withU ? "CFIP20-10" : "CFI20-10";
    }
}

std::string GetVirtualConeTypeStrRoutBrontix(const TCpt& ASounding, const TAppSettings& settings) {
    return BrontixConeText(BrontixConeParts(ASounding, settings));
}

std::string GetBrontixConeTypeString(const TCpt& ASounding, const TAppSettings& settings) {
    return BrontixConeTypeCode(BrontixConeParts(ASounding, settings));
}

std::vector<std::string> BrontixCptInfoLines(const TCpt& s, const TAppSettings& settings) {
    const TConeInfoObject& cone = s.ConeInformation();
    // Mechanical cones force class 7 and the method "mechanisch".
    const bool mechanical = IsBrontixMechanical(cone.ConeType);
    std::vector<std::string> lines{brx::TestSection, "<BRONTIX! header>"};
    AddLine(lines, "job number=", s.Jobnumber);
    AddLine(lines, "client=", s.ClientName);
    AddLine(lines, "job description=", s.ProjectName);
    lines.emplace_back("elevation=");
    AddLine(lines, "test number=", s.SoundingNr);
    AddLine(lines, "test name=", s.SoundingNr);
    lines.push_back("date=" + FormatDateDMY(s.StartDate));
    lines.push_back("time=" + FormatTimeHMS(s.StartTime));
    AddLine(lines, "cone type=", GetBrontixConeTypeString(s, settings));
    AddLine(lines, "cone serie #=", SerialText(cone.ConeSerialnr));
    AddLine(lines, "calibration date=", cone.CalDate);
    lines.emplace_back("inclinometer type=");
    lines.emplace_back("inclinometer serie #=");
    AddLine(lines, "operator=", s.CPTOperator);
    lines.push_back("reference level=" + MyFloatToStrF(s.GroundLevel, 2));
    lines.push_back("reference point=" + ReferencePoint(settings.ZIDNumber));
    lines.push_back("pre drilled=" + MyFloatToStrF(s.PreDrill_m, 2));
    // Fixed lines, written the same for every file.
    for (const char* fixed :
         {"BRONTIX!-remark 1=", "BRONTIX!-remark 2=", "stock #=9831578204", "MS version=ZUP",
          "MS serie #=2GEN-ZUP int", "CCI version=BRONTIX! 7.1", "CCI serie #=9703.25",
          "BRONTIX! version=BRONTIX! 7.1", "BRONTIX! serie #=9703.25"})
        lines.emplace_back(fixed);
    // For another rig type, its own text follows the type text, with a trailing blank.
    AddLine(lines, "CPT system=",
            s.Unit_type == TUnit_type::ut_OtherTypeOfRig
                ? GetUnit_TypeStr(s.Unit_type) + s.OtherTypeOfRig + " "
                : GetUnit_TypeStr(s.Unit_type));
    lines.emplace_back("<user header>");
    AddLine(lines, "NORM=", StandardFollowed(settings, cone.ConeType));
    lines.push_back("CLASS=" + IntToStr(mechanical ? 7 : static_cast<int>(s.Application_class)));
    // "dry" or "not found" is no level at all.
    if (double level = 0.0; GefWaterLevel(s, level))
        lines.push_back("GROUNDWATER LEVEL=" + MyFloatToStrF(level, 2));
    lines.push_back(std::string("CPT method=") + (mechanical ? "mechanisch" : "elektrischContinu"));
    // Stop criterion 9 writes the user's own text from the settings instead of a listed one.
    AddLine(lines, "Stopcriterium=",
            s.StopCriteria == 9 ? settings.OtherStopCriterion
                                : GetStopCriteriaString(s.StopCriteria));
    lines.push_back("Depth scan step=" + IntToStr(DataInterval_cm(settings)) + " cm");
    lines.push_back("conusopp=" + IntToStr(RoundToInt64(cone.Channel1Cal().Area)));
    lines.emplace_back();
    // Both sections list the same channels; only the values differ.
    AddScalingSection(lines, s, "[SCALING FACTORS]", "12.000", "1.000");
    AddScalingSection(lines, s, "[SCALING OFFSETS]", "0.000", "0.000");
    lines.emplace_back("[ZERO OFFSETS BEFORE TESTING]");
    AddZeroLines(lines, s, true);
    lines.emplace_back();
    // The header ends with the data header, so records can be appended right after it.
    lines.emplace_back(brx::DataSection);
    return lines;
}

// Writes the newest sample: the index is the last one of the first signal in the list, and each
// table signal with enough samples adds its value at that same index. An empty list or an empty
// first signal gives a record holding only the depth.
std::string BrontixCPTdataLine(const TCpt& s, double PenetrationLength) {
    std::string record = RecordDepth(PenetrationLength);
    const TSignalList& list = s.SignalList();
    if (list.begin() == list.end() || (*list.begin())->ValueList().empty())
        return record + brx::RecordEnd;
    const std::size_t index = (*list.begin())->ValueList().size() - 1;
    for (const brx::TRecordItem& item : brx::RecordItems) {
        const TSignal* signal = SignalOf(s, item.Ident, item.Fallback);
        if (signal != nullptr && index < signal->ValueList().size())
            record += RecordItem(item, signal->ValueList()[index].Value);
    }
    return record + brx::RecordEnd;
}

std::string BrontixPPDInfoLine(const TPPDTest& APPD) {
    // A Depth of 1234 cm and number 3 give "[DISSIPATION TEST=3 DEPTH=12.34]".
    return brx::DissipationStart + IntToStr(APPD.Number) + brx::DissipationDepth +
           MyFloatToStrF(static_cast<double>(APPD.Depth) / 100.0, 2) + "]";
}

std::optional<std::string> BrontixPPDdataLine(const TPPDTest& APPD, const TDispValue& sample) {
    // Samples before the first second are not written. Pore pressure goes out in kPa, and the tip
    // value with two decimals.
    const int seconds = APPD.CalcTimeInSec(sample.TickCount);
    if (seconds < 1)
        return std::nullopt;
    return brx::DissipationSample + MyFloatToStrF(seconds, 1) + brx::PorePressureTag +
           MyFloatToStrF(sample.Value * 1000.0, 1) + brx::TipTag +
           MyFloatToStrF(sample.QcValue, 2) + brx::RecordEnd;
}

std::vector<std::string> BrontixPPDEndLines() {
    return {brx::DissipationEnd, ""};
}

std::vector<std::string> BrontixZeroValueEndLines(const TCpt& s) {
    // A blank line, then the zero section with the end readings, then "[END]".
    std::vector<std::string> lines{"", brx::ZeroAfterSection};
    AddZeroLines(lines, s, false);
    lines.emplace_back(brx::EndSection);
    return lines;
}

bool IsBrontixRecordDepth(double length_m, const TAppSettings& settings) {
    // At 1.234 m, which rounds to 123 cm, there is no record with an interval of 2; 1.24 m gives
    // 124 cm and a record.
    return WholeCentimetres(length_m) % DataInterval_cm(settings) == 0;
}

std::vector<std::string> BrontixFileLines(const TCpt& ASounding, const TAppSettings& settings) {
    // Works on a copy, so the fs shift and the filter chosen in the settings never change the
    // sounding itself.
    TCpt s(ASounding.Context());
    ASounding.AssignTo(s);
    if (settings.ShiftFsForBrontix)
        ShiftSignalValues(s.SignalList(), I::fs, I::fs_SubCone, 8, 0.0, true);
    if (settings.FilterTypeBrontix)
        s.Filter(1);
    // Record depths follow the tip signal, else qc_a, else MagX. With none of them no lines come
    // back, and WriteBrontixFile then writes nothing.
    const TSignal* reference = SignalOf(s, I::qc, I::qc_a);
    if (reference == nullptr)
        reference = s.getSignal(I::MagX);
    if (reference == nullptr)
        return {};

    std::vector<const TPPDTest*> tests;
    // Dissipation tests come from the original sounding's list, and their blocks are placed in
    // that list's order.
    for (const auto& test : ASounding.PPDList())
        if (const auto* ppd = dynamic_cast<const TPPDTest*>(test.get()))
            tests.push_back(ppd);
    std::size_t next = 0;
    std::vector<std::string> lines = BrontixCptInfoLines(s, settings);
    const auto addBlock = [&lines](const TPPDTest& test) {
        const std::vector<std::string> block = PPDBlockLines(test);
        lines.insert(lines.end(), block.begin(), block.end());
    };
    const auto& samples = reference->ValueList();
    // Far beyond any sounding; keeps the steps below clear of overflow.
    constexpr std::int64_t Beyond = std::numeric_limits<std::int64_t>::max() / 4;
    const std::int64_t deepest =
        samples.empty() ? 0 : std::min(WholeCentimetres(samples.back().Length), Beyond);
    const int interval = DataInterval_cm(settings);
    TRecordWalk walk(s);
    std::size_t place = 0;
    // Records run from one interval down to the deepest reference sample, stepping by the
    // interval, so there is no record at 0.
    for (std::int64_t m = interval; m <= deepest; m += interval) {
        // A stretch without reference samples (a damaged length read from a
        // file) is passed over, not walked centimetre by centimetre.
        while (place < samples.size() && WholeCentimetres(samples[place].Length) < m)
            ++place;
        // With interval 2 at m 100 and the next sample at 151 cm, m jumps to 150, and the loop's
        // step then goes on at 152.
        if (place < samples.size() && WholeCentimetres(samples[place].Length) > m + interval) {
            const std::int64_t ahead = std::min(WholeCentimetres(samples[place].Length), Beyond);
            m = ahead - ahead % interval;
            if (m > deepest)
                break;
        }
        // Every test reached by now goes before the record, however close
        // together the tests were made.
        while (next < tests.size() && RoundToInt64(tests[next]->Depth) <= m)
            addBlock(*tests[next++]);
        lines.push_back(walk.Record(m));
    }
    // Tests deeper than the last record still get their blocks, before the zero section.
    while (next < tests.size())
        addBlock(*tests[next++]);
    const std::vector<std::string> end = BrontixZeroValueEndLines(s);
    lines.insert(lines.end(), end.begin(), end.end());
    return lines;
}

void WriteBrontixCptInfo(const TCpt& ASounding, const TAppSettings& settings,
                         TBrontixFileKind kind) {
    // The header goes out through WriteTextLines; every later piece goes through the append
    // functions.
    WriteTextLines(FileOf(ASounding, kind), BrontixCptInfoLines(ASounding, settings));
}

void WriteBrontixCPTdataLine(const TCpt& ASounding, const TAppSettings& settings,
                             TBrontixFileKind kind, double PenetrationLength) {
    // Only depths on the record interval get a line.
    if (IsBrontixRecordDepth(PenetrationLength, settings))
        AppendTextLine(FileOf(ASounding, kind), BrontixCPTdataLine(ASounding, PenetrationLength));
}

void WriteBrontixCPTdataLineFromACPT(const TCpt& ASounding, TBrontixFileKind kind,
                                     std::int64_t Depth_cm) {
    // A fresh walk on each call starts from the first sample, so one call writes one record, at a
    // depth given in whole centimetres.
    TRecordWalk walk(ASounding);
    AppendTextLine(FileOf(ASounding, kind), walk.Record(Depth_cm));
}

void WriteBrontixPPDInfo(const TPPDTest& APPD, std::string_view FileName) {
    // Dissipation pieces always go to the raw file named after `FileName`.
    AppendTextLine(GetBrontixFileName(FileName, TBrontixFileKind::ft_RAW),
                   BrontixPPDInfoLine(APPD));
}

void WriteBrontixPPDdataLine(const TPPDTest& APPD, std::string_view FileName) {
    // Only the newest sample is written, and nothing when it falls before the first second.
    if (APPD.PPDVarsList().empty())
        return;
    if (const auto line = BrontixPPDdataLine(APPD, APPD.PPDVarsList().back()))
        AppendTextLine(GetBrontixFileName(FileName, TBrontixFileKind::ft_RAW), *line);
}

void WriteBrontixPPDEnd(const TPPDTest& /*APPD*/, std::string_view FileName) {
    AppendTextLines(GetBrontixFileName(FileName, TBrontixFileKind::ft_RAW), BrontixPPDEndLines());
}

void WriteBrontixZeroValueEnd(const TCpt& ASounding, TBrontixFileKind kind) {
    AppendTextLines(FileOf(ASounding, kind), BrontixZeroValueEndLines(ASounding));
}

void WriteBrontixFile(const TCpt& ASounding, const TAppSettings& settings, TBrontixFileKind kind) {
    const std::vector<std::string> lines = BrontixFileLines(ASounding, settings);
    if (!lines.empty())
        WriteTextLines(FileOf(ASounding, kind), lines);
}

// Clearing the remembered name lets the end of the new test's raw file be written again.
void TBrxFiles::WriteTestInformation(const TCpt& ASounding) {
    FRawEndWritten.clear();
    WriteBrontixCptInfo(ASounding, FSettings, TBrontixFileKind::ft_RAW);
}

void TBrxFiles::WriteBrontixCPTdataLine(const TCpt& ASounding, double PenetrationLength) {
    terravox::WriteBrontixCPTdataLine(ASounding, FSettings, TBrontixFileKind::ft_RAW,
                                      PenetrationLength);
}

void TBrxFiles::WriteEndOfTest(const TCpt& ASounding) {
    const std::string raw = FileOf(ASounding, TBrontixFileKind::ft_RAW);
    // The zero end goes into each raw file only once, even when the end of the test is reported
    // again; the modified file is rebuilt whole on every call.
    if (FRawEndWritten != raw) {
        WriteBrontixZeroValueEnd(ASounding, TBrontixFileKind::ft_RAW);
        FRawEndWritten = raw;
    }
    WriteBrontixFile(ASounding, FSettings, TBrontixFileKind::ft_MOD);
}

} // namespace terravox
