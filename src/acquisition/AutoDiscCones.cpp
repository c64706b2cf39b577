/*
 * Follows automatic discontinuous pushes from digitiser lines, using one of two table-driven state
 * machines: double cone or friction cone, chosen by the settings' measuring method. For each line,
 * the two input fields pick a column in the current state's row, an entry action switches which of
 * the qc, Qt and fs signals take samples, and the state moves on. Pulse-count checks for a tube
 * change or a jump come next, then a method-specific step decides whether the line advances a
 * centimetre. EndOfLine promotes short-lived states and shows the state and the stroke.
 * Diagnostics go to a .log file beside the sounding file.
 */
#include "acquisition/AutoDiscCones.h"

#include "base/NumberText.h"
#include "base/TextFile.h"
#include "model/AppSettings.h"
#include "model/CPTclass.h"
#include "model/DigitiserLine.h"
#include "model/ProcessContext.h"
#include "model/SignalClass.h"
#include "model/SignalDisplayValues.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace terravox {

namespace {

// Fixed field numbers: the layout of a 12-separator line.
constexpr int kTotalInputField = 3;
// Field numbers used with GetValueFromDigitiserLine: the cone input, the pulse counter and the
// load cell.
constexpr int kConeInputField = 4;
constexpr int kPulseField = 9;
constexpr int kLoadCellField = 1;

// A fall of more than this many centimetres in the pulse count is taken as a new tube, and the
// reference restarts from the current count.
constexpr double kTubeChangeCm = 100.0;
// A difference of more than this many centimetres, in either direction, resets the reference
// instead of being counted as depth.
constexpr double kJumpCm = 10.0;

// What a line does to a machine: the entry action, then the next state.
enum class TEntryAction { eaNone, eaTotal, eaCone, eaSleeve };

template <typename TState> struct TTransition {
    TEntryAction Action;
    TState Next;
};

// Columns: total only, cone only, both, neither.
template <typename TState> using TTransitionRow = std::array<TTransition<TState>, 4>;

using DS = TDiscAutoStates;
using FS = TDiscAutoFricStates;
using EA = TEntryAction;

// A state whose row is built this way can never be left by a line; every input keeps it and runs
// no action.
template <typename TState> constexpr TTransitionRow<TState> Stays(TState s) {
    return {{{EA::eaNone, s}, {EA::eaNone, s}, {EA::eaNone, s}, {EA::eaNone, s}}};
}

// Rows are indexed by Ordinal(TDiscAutoStates) and columns by Ordinal(TInputs), so both enums'
// orders must match these tables. For example, from daUnKnown (row 6), cone only runs QEntry and
// goes to da_qc_measurement, total only runs TAction and stays put, and both or neither change
// nothing.
constexpr std::array<TTransitionRow<DS>, 8> kDoubleConeTransitions = {{
    Stays(DS::daTotalForce),
    Stays(DS::daQt_with_PS_qc),
    Stays(DS::daTotalToQcChange),
    {{{EA::eaTotal, DS::da_qc_measurement},
      {EA::eaNone, DS::da_qc_measurement},
      {EA::eaNone, DS::da_qc_ToFar},
      {EA::eaNone, DS::da_qc_toTotalChange}}},
    {{{EA::eaTotal, DS::da_qc_toTotalChange},
      {EA::eaNone, DS::da_qc_toTotalChange},
      {EA::eaNone, DS::da_qc_ToFar},
      {EA::eaNone, DS::da_qc_toTotalChange}}},
    {{{EA::eaTotal, DS::da_qc_toTotalChanged},
      {EA::eaNone, DS::da_qc_toTotalChanged},
      {EA::eaNone, DS::da_qc_ToFar},
      {EA::eaNone, DS::da_qc_toTotalChanged}}},
    {{{EA::eaTotal, DS::daUnKnown},
      {EA::eaCone, DS::da_qc_measurement},
      {EA::eaNone, DS::daUnKnown},
      {EA::eaNone, DS::daUnKnown}}},
    {{{EA::eaNone, DS::da_qc_toTotalChange},
      {EA::eaCone, DS::da_qc_measurement},
      {EA::eaNone, DS::da_qc_ToFar},
      {EA::eaNone, DS::da_qc_toTotalChange}}},
}};

// Same layout for the friction cone, with two extra rows: dafr_fs_measurement (8) and
// dafr_qcTofs_measurement (9). From row 8, cone only runs the sleeve entry and stays, and both
// inputs go to dafr_fs_ToFar. From row 9, cone only restarts a cone stroke.
constexpr std::array<TTransitionRow<FS>, 10> kFrictionConeTransitions = {{
    Stays(FS::dafrTotalForce),
    Stays(FS::dafrQt_with_PS_qc),
    Stays(FS::dafrTotalToQcChange),
    {{{EA::eaTotal, FS::dafr_qc_measurement},
      {EA::eaNone, FS::dafr_qc_measurement},
      {EA::eaNone, FS::dafr_fs_ToFar},
      {EA::eaNone, FS::dafr_fs_toTotalChange}}},
    {{{EA::eaTotal, FS::dafr_fs_toTotalChange},
      {EA::eaNone, FS::dafr_fs_toTotalChange},
      {EA::eaNone, FS::dafr_fs_ToFar},
      {EA::eaNone, FS::dafr_fs_toTotalChange}}},
    {{{EA::eaTotal, FS::dafr_fs_toTotalChanged},
      {EA::eaNone, FS::dafr_fs_toTotalChanged},
      {EA::eaNone, FS::dafr_fs_ToFar},
      {EA::eaNone, FS::dafr_fs_toTotalChanged}}},
    {{{EA::eaTotal, FS::dafrUnKnown},
      {EA::eaCone, FS::dafr_qc_measurement},
      {EA::eaNone, FS::dafrUnKnown},
      {EA::eaNone, FS::dafrUnKnown}}},
    {{{EA::eaNone, FS::dafr_fs_toTotalChange},
      {EA::eaCone, FS::dafr_qc_measurement},
      {EA::eaNone, FS::dafr_fs_ToFar},
      {EA::eaNone, FS::dafr_fs_toTotalChange}}},
    {{{EA::eaTotal, FS::dafr_fs_measurement},
      {EA::eaSleeve, FS::dafr_fs_measurement},
      {EA::eaNone, FS::dafr_fs_ToFar},
      {EA::eaNone, FS::dafr_fs_toTotalChange}}},
    {{{EA::eaTotal, FS::dafr_qcTofs_measurement},
      {EA::eaCone, FS::dafr_qc_measurement},
      {EA::eaNone, FS::dafr_fs_ToFar},
      {EA::eaNone, FS::dafr_qcTofs_measurement}}},
}};

// Used only for the diagnostic log and covers just eight ordinals, so the friction states 8 and 9
// are logged with an empty name.
constexpr std::array<std::string_view, 8> kLogStateNames = {
    "da_TotalForce",        "da_Qt_with_PS_qc ",     "da_TotalToQcChange ", "da_qc_measurement ",
    "da_qc_toTotalChange ", "da_qc_toTotalChanged ", "da_UnKnown ",         "da_qc_ToFar ",
};

// Looked up with at(), so a state outside the table throws std::out_of_range rather than reading
// past the end.
constexpr std::array<std::string_view, 8> kDoubleConeStateTexts = {
    "daTotalForce",        "daQt_with_PS_qc",      "daTotalToQcChange", "da_qc_measurement",
    "da_qc_toTotalChange", "da_qc_toTotalChanged", "daUnKnown",         "da_qc_ToFar",
};

constexpr std::array<std::string_view, 10> kFrictionConeStateTexts = {
    "dafrTotalForce",        "dafrQt_with_PS_qc",
    "dafrTotalToQcChange",   "dafr_qc_measurement",
    "dafr_fs_toTotalChange", "dafr_fs_toTotalChanged",
    "dafrUnKnown",           "dafr_fs_ToFar",
    "dafr_fs_measurement",   "dafr_qcTofs_measurement",
};

template <typename TEnum> std::size_t Ordinal(TEnum value) {
    return static_cast<std::size_t>(value);
}

// Returns false, and changes nothing, when there is no sounding or the sounding has no signal of
// that identity.
bool EnableSignal(TCpt* Cpt, TSignalIdent identity, bool Value) {
    if (Cpt == nullptr)
        return false;
    TSignal* signal = GetSignalFromList(identity, &Cpt->SignalList());
    if (signal == nullptr)
        return false;
    signal->AddSignalValEnable = Value;
    return true;
}

// Rounds half to even before converting, for example 2.5 gives 2 and 3.5 gives 4.
std::int64_t RoundToCount(double value) {
    return RoundToInt64(RoundHalfEven(value));
}

// Check file numbers: always ".", so the comma-separated columns stay apart.
std::string CheckFileNumber(double value) {
    return FloatToStrF(value, TFloatFormat::ffFixed, 5, 2, '.');
}

// A missing signal, or no sample at that length, gives a single-space cell, so the row keeps its
// three columns.
std::string CheckFileCell(const TSignal* signal, double length) {
    const TSignalValue* sample =
        signal != nullptr ? GetSignalValAtLength(*signal, length) : nullptr;
    return sample != nullptr ? CheckFileNumber(static_cast<double>(sample->Value)) : " ";
}

// Marks every entry of both count arrays invalid; the values themselves are left as they were.
void SetCountsInvalid(TProcessContext& context) {
    for (TValueRecAFric& entry : context.qcCountsArray)
        entry.Valid = false;
    for (TValueRecAFric& entry : context.fsCountsArray)
        entry.Valid = false;
}

} // namespace

// Any ordinal outside 0 to 7 gives an empty string, not an error.
std::string AutoDiscStateName(int ordinal) {
    if (ordinal < 0 || ordinal >= static_cast<int>(kLogStateNames.size()))
        return {};
    return std::string(kLogStateNames[static_cast<std::size_t>(ordinal)]);
}

std::string_view DiscAutoStateText(TDiscAutoStates state) {
    return kDoubleConeStateTexts.at(Ordinal(state));
}

std::string_view DiscAutoFricStateText(TDiscAutoFricStates state) {
    return kFrictionConeStateTexts.at(Ordinal(state));
}

// Appends one line: the state name, Pmax, the pulse count, the depth with two decimals, the qc
// reference, then the comment.
void writeln_autodisc_debug(const std::string& Fname, int ADiscAutoStates, std::int64_t Pmax,
                            std::string_view comment, std::int64_t qc_pmax, float Depth,
                            std::int64_t pulscount) {
    std::string line = AutoDiscStateName(ADiscAutoStates);
    line += " pmax = " + IntToStr(Pmax);
    line += " Pulscount =  " + IntToStr(pulscount);
    line += " depth = " + FloatToStrF(static_cast<double>(Depth), TFloatFormat::ffFixed, 4, 2, '.');
    line += " qc pmax = " + IntToStr(qc_pmax);
    line += " ";
    line += comment;
    AppendTextLine(Fname, line);
}

// Writes three header lines, including an empty one, then one row per step up to the greater
// maximum depth of the two signals. The length is m/100, so with M = 250 the rows run from 0.01 to
// 2.50. With neither signal present, M stays 0 and only the headers are written.
void CreateExcelFile(const TCpt& ACpt, const std::string& FileName) {
    const TSignal* qc = GetSignalFromList(TSignalIdent::qc_a, &ACpt.SignalList());
    const TSignal* qt = GetSignalFromList(TSignalIdent::Qt_a, &ACpt.SignalList());
    // A missing signal leaves its column blank; the rows follow the one present.
    std::int64_t M = 0;
    for (const TSignal* signal : {qc, qt})
        if (signal != nullptr)
            M = std::max(M, GetMaxDepth(*signal));
    std::vector<std::string> lines = {"Lengte,qc,Qt", "meter,MPa,kN", ""};
    for (std::int64_t m = 1; m <= M; ++m) {
        const double length = static_cast<double>(m) / 100.0;
        lines.push_back(CheckFileNumber(length) + "," + CheckFileCell(qc, length) + "," +
                        CheckFileCell(qt, length));
    }
    WriteTextLines(FileName, lines);
}

TAutoDiscCones::TAutoDiscCones(TProcessContext& context, TAppSettings& settings)
    : FContext(context), FSettings(settings) {}

// Any other method leaves both machines exactly as they were.
void TAutoDiscCones::InitDiscStateMachine(TMeasuringMethod method) {
    if (method == TMeasuringMethod::mmAutoDisc)
        InitAutoDiscontinuous();
    else if (method == TMeasuringMethod::mmAutoFrictionDisc)
        InitAutoDiscontinuousFric();
}

void TAutoDiscCones::WriteCheckFile(const TCpt& ASounding) {
    // ".chk" is appended to the whole name, so "S1.tvo" gives "S1.tvo.chk".
    CreateExcelFile(ASounding, ASounding.FileName + ".chk");
}

void TAutoDiscCones::DigitiserReset(const TDigitiserDepth& depth) {
    // Always logs the double cone state, with Pmax and the pulse count both 0.
    DebugLine(depth, static_cast<int>(DiscAutoStates), 0, "Reset digitiser", 0);
}

void TAutoDiscCones::InitAutoDiscontinuous() {
    DiscAutoStates = TDiscAutoStates::daUnKnown;
    MeasDiscStarted = false;
}

// The friction machine also invalidates the per-centimetre counts kept in the process context.
void TAutoDiscCones::InitAutoDiscontinuousFric() {
    DiscAutoFricStates = TDiscAutoFricStates::dafrUnKnown;
    MeasDiscStartedFric = false;
    SetCountsInvalid(FContext);
}

void TAutoDiscCones::ResetSoundingCounters() {
    // The machines carry on; only a new measuring method initialises them.
    // A log that failed in the last sounding is reported again in this one.
    FLogFailureReported = false;
}

// The order matters: the transition runs first so the step sees the new state, and a tube change
// is checked before a jump. It returns true only when the step counted a centimetre; any other
// method always gives false.
bool TAutoDiscCones::CalculateDepth(TDigitiserDepth& depth, std::string_view AValue,
                                    std::int64_t PulsCount) {
    if (FSettings.MeasuringMethod == TMeasuringMethod::mmAutoDisc) {
        CheckAutoDiscStates(depth, AValue);
        CheckTubeForChange(depth, PulsCount);
        CheckPulsCountValuesADisc(depth, PulsCount);
        return DoubleConeStep(depth, AValue, PulsCount);
    }
    if (FSettings.MeasuringMethod == TMeasuringMethod::mmAutoFrictionDisc) {
        CheckAutoDiscStatesFric(depth, AValue);
        CheckTubeForChangeFric(depth, PulsCount);
        CheckPulsCountValuesADisc(depth, PulsCount);
        return FrictionConeStep(depth, AValue, PulsCount);
    }
    return false;
}

TAutoDiscCones::TInputs TAutoDiscCones::ReadInputs(std::string_view AValue) {
    // An input counts as active when its field is at most kInputActiveMax.
    const bool total = GetValueFromDigitiserLine(AValue, kTotalInputField) <= kInputActiveMax;
    const bool cone = GetValueFromDigitiserLine(AValue, kConeInputField) <= kInputActiveMax;
    if (total && cone)
        return TInputs::tiBoth;
    if (total)
        return TInputs::tiTotalOnly;
    return cone ? TInputs::tiConeOnly : TInputs::tiNeither;
}

// Total force entry: records the penetration length as depth/100 and lets only Qt take samples.
void TAutoDiscCones::TAction(TDigitiserDepth& depth, bool friction) {
    TCpt* cpt = depth.ActiveSounding();
    if (cpt != nullptr)
        cpt->PenetrationLength = static_cast<double>(depth.Depth) / 100.0;
    if (friction) {
        MeasDiscStartedFric = true;
        Enabled_Qt_A_signalFric(cpt, true);
        Enabled_qc_A_signalFric(cpt, false);
        Enabled_fs_A_signalFric(cpt, false);
    } else {
        MeasDiscStarted = true;
        Enabled_qc_A_signal(cpt, false);
        Enabled_Qt_A_signal(cpt, true);
    }
}

// Cone stroke entry: the stroke starts at the current depth, and its pulse reference comes from
// the line's pulse field. From then on, only qc takes samples.
void TAutoDiscCones::QEntry(const TDigitiserDepth& depth, std::string_view AValue, bool friction) {
    TCpt* cpt = depth.ActiveSounding();
    qc_depth = depth.Depth;
    qc_PulsCountMax = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(GetValueFromDigitiserLine(AValue, kPulseField)));
    if (friction) {
        Enabled_qc_A_signalFric(cpt, true);
        Enabled_Qt_A_signalFric(cpt, false);
        Enabled_fs_A_signalFric(cpt, false);
    } else {
        Enabled_qc_A_signal(cpt, true);
        Enabled_Qt_A_signal(cpt, false);
    }
}

void TAutoDiscCones::CheckAutoDiscStates(TDigitiserDepth& depth, std::string_view AValue) {
    const TTransition<DS> t =
        kDoubleConeTransitions.at(Ordinal(DiscAutoStates))[Ordinal(ReadInputs(AValue))];
    if (t.Action == EA::eaTotal)
        TAction(depth, false);
    else if (t.Action == EA::eaCone)
        QEntry(depth, AValue, false);
    DiscAutoStates = t.Next;
}

void TAutoDiscCones::CheckAutoDiscStatesFric(TDigitiserDepth& depth, std::string_view AValue) {
    const TTransition<FS> t =
        kFrictionConeTransitions.at(Ordinal(DiscAutoFricStates))[Ordinal(ReadInputs(AValue))];
    if (t.Action == EA::eaTotal) {
        TAction(depth, true);
    } else if (t.Action == EA::eaCone) {
        QEntry(depth, AValue, true);
    } else if (t.Action == EA::eaSleeve) {
        TCpt* cpt = depth.ActiveSounding();
        // A sleeve entry resets the qc pulse reference from the pulse field and switches sampling
        // to fs only.
        qc_PulsCountMax = static_cast<std::int32_t>(
            static_cast<std::uint32_t>(GetValueFromDigitiserLine(AValue, kPulseField)));
        Enabled_fs_A_signalFric(cpt, true);
        Enabled_qc_A_signalFric(cpt, false);
        Enabled_Qt_A_signalFric(cpt, false);
    }
    DiscAutoFricStates = t.Next;
}

double TAutoDiscCones::PulsPerCm() const {
    return FSettings.puls_per_cm;
}

// Only the double cone logs a tube change; the friction variant at 667 resets silently.
void TAutoDiscCones::CheckTubeForChange(TDigitiserDepth& depth, std::int64_t PulsCount) {
    if (TubeChanged(depth, PulsCount))
        DebugLine(depth, static_cast<int>(DiscAutoStates), RoundToCount(depth.PulsCountMax),
                  "CheckTubeForChange >100", PulsCount);
}

void TAutoDiscCones::CheckTubeForChangeFric(TDigitiserDepth& depth, std::int64_t PulsCount) {
    TubeChanged(depth, PulsCount);
}

// Example: with 10 pulses per cm, a reference of 5000 and a count of 3900, k = 110, which is over
// 100, so the reference becomes 3900 and the result is true. A count of 4000 gives exactly 100,
// which does not count as a tube change.
bool TAutoDiscCones::TubeChanged(TDigitiserDepth& depth, std::int64_t PulsCount) {
    // Kept in the setting itself, so a later save of the settings stores 10.
    if (FSettings.puls_per_cm == 0.0)
        FSettings.puls_per_cm = 10.0;
    const double k =
        RoundHalfEven((depth.PulsCountMax - static_cast<double>(PulsCount)) / PulsPerCm());
    if (!(k > kTubeChangeCm))
        return false;
    depth.PulsCountMax = static_cast<double>(PulsCount);
    return true;
}

void TAutoDiscCones::CheckPulsCountValuesADisc(TDigitiserDepth& depth, std::int64_t PulsCount) {
    // Example: reference 1000, count 1120, 10 per cm gives 12 cm, which is over 10, so the
    // reference jumps to 1120 and no depth is counted.
    const double k =
        RoundHalfEven(std::abs(static_cast<double>(PulsCount) - depth.PulsCountMax) / PulsPerCm());
    if (k > kJumpCm) {
        DebugLine(depth, LogState(), RoundToCount(depth.PulsCountMax),
                  "CheckPulsCountValuesADisc diff. to big", PulsCount);
        depth.PulsCountMax = static_cast<double>(PulsCount);
    }
}

// Counts at most one centimetre per line: with c = 10, a reference of 1000 and a count of 1035,
// the reference becomes 1010 and the depth goes up by one. The rest is left for later lines.
bool TAutoDiscCones::DepthStep(TDigitiserDepth& depth, std::int64_t PulsCount, int state) {
    const double c = PulsPerCm();
    if (static_cast<double>(PulsCount) < depth.PulsCountMax + c)
        return false;
    depth.PulsCountMax += c;
    depth.Depth += 1.0f;
    DebugLine(depth, state, RoundToCount(depth.PulsCountMax), "", PulsCount);
    return true;
}

bool TAutoDiscCones::DoubleConeStep(TDigitiserDepth& depth, std::string_view /*AValue*/,
                                    std::int64_t PulsCount) {
    const double c = PulsPerCm();
    const auto p = static_cast<double>(PulsCount);
    switch (DiscAutoStates) {
    case DS::da_qc_measurement:
        // During a cone stroke, the main reference follows the count, so the main depth stays put
        // while qc_depth advances.
        depth.PulsCountMax = p;
        if (p < static_cast<double>(qc_PulsCountMax) + c)
            return false;
        // The reference is raised by c rounded to whole pulses, while the test above uses c
        // unrounded.
        qc_PulsCountMax += static_cast<std::int32_t>(RoundToCount(c));
        qc_depth += 1.0f;
        DebugLine(depth, static_cast<int>(DiscAutoStates), RoundToCount(depth.PulsCountMax), "",
                  PulsCount);
        return true;
    case DS::da_qc_ToFar:
        return DepthStep(depth, PulsCount, static_cast<int>(DiscAutoStates));
    case DS::daUnKnown:
        // Until the first total force entry, the reference follows the count, so pushing before a
        // stroke adds no depth.
        if (!MeasDiscStarted)
            depth.PulsCountMax = p;
        return false;
    default:
        return false;
    }
}

bool TAutoDiscCones::FrictionConeStep(TDigitiserDepth& depth, std::string_view AValue,
                                      std::int64_t PulsCount) {
    const double c = PulsPerCm();
    const auto p = static_cast<double>(PulsCount);
    switch (DiscAutoFricStates) {
    case FS::dafr_qc_measurement:
        depth.PulsCountMax = p;
        if (p < static_cast<double>(qc_PulsCountMax) + c)
            return false;
        // The friction cone counts cone and sleeve strokes against separate pulse references;
        // dafr_fs_ToFar moves the main depth.
        ConeStrokeStepFric(depth, AValue);
        return true;
    case FS::dafr_fs_measurement:
        depth.PulsCountMax = p;
        if (p < static_cast<double>(fs_PulsCountMax) + c)
            return false;
        SleeveStrokeStepFric(AValue);
        return true;
    case FS::dafr_fs_ToFar:
        return DepthStep(depth, PulsCount, static_cast<int>(DiscAutoFricStates));
    case FS::dafrUnKnown:
        if (!MeasDiscStartedFric)
            depth.PulsCountMax = p;
        return false;
    default:
        return false;
    }
}

// Example: at depth 500, the first three cone centimetres store their load cell counts in
// qcCountsArray[1] to [3], and index 0 is never written. With A10CFT_qc_use = 2, the third
// centimetre also becomes qcCountsToUse. The fourth centimetre (504 > 503) starts the sleeve
// stroke from the same depth and pulse reference.
void TAutoDiscCones::ConeStrokeStepFric(const TDigitiserDepth& depth, std::string_view AValue) {
    const auto counts = static_cast<double>(GetValueFromDigitiserLine(AValue, kLoadCellField));
    qc_PulsCountMax += static_cast<std::int32_t>(RoundToCount(PulsPerCm()));
    qc_depth += 1.0f;
    const std::int64_t i = RoundToCount(static_cast<double>(qc_depth - depth.Depth));
    if (i >= 1 && i <= 3)
        FContext.qcCountsArray[static_cast<std::size_t>(i)] = {counts, true};
    if (static_cast<double>(qc_depth - depth.Depth) ==
        static_cast<double>(FSettings.A10CFT_qc_use) + 1.0)
        FContext.qcCountsToUse = counts;
    if (qc_depth > depth.Depth + 3.0f) {
        fs_depth = qc_depth;
        fs_PulsCountMax = qc_PulsCountMax;
        DiscAutoFricStates = FS::dafr_qcTofs_measurement;
        TCpt* cpt = depth.ActiveSounding();
        Enabled_fs_A_signalFric(cpt, true);
        Enabled_qc_A_signalFric(cpt, false);
        Enabled_Qt_A_signalFric(cpt, false);
    }
}

void TAutoDiscCones::SleeveStrokeStepFric(std::string_view AValue) {
    const auto counts = static_cast<double>(GetValueFromDigitiserLine(AValue, kLoadCellField));
    fs_PulsCountMax += static_cast<std::int32_t>(RoundToCount(PulsPerCm()));
    fs_depth += 1.0f;
    // fs_depth starts at qc_depth, so the first sleeve centimetre gives i = 1. Centimetres 1 to 5
    // are stored in fsCountsArray, and later ones are not stored.
    const std::int64_t i = RoundToCount(static_cast<double>(fs_depth - qc_depth));
    if (i >= 1 && i <= 5)
        FContext.fsCountsArray[static_cast<std::size_t>(i)] = {counts, true};
    if (fs_depth - qc_depth == 1.0f)
        FContext.fsCountsFirstCm = counts;
}

void TAutoDiscCones::EndOfLine(TDigitiserDepth& depth, std::string_view /*AValue*/) {
    if (FSettings.MeasuringMethod == TMeasuringMethod::mmAutoDisc)
        UpdateAutoDiscScreenInfo(depth);
    else if (FSettings.MeasuringMethod == TMeasuringMethod::mmAutoFrictionDisc)
        UpdateAutoDiscScreenInfoFric(depth);
}

namespace {
// Where a stroke stands, in whole centimetres from its start.
std::string StrokeText(const char* part, float centimetres) {
    return std::string(part) + " " +
           FloatToStrF(static_cast<double>(centimetres), TFloatFormat::ffFixed, 6, 0, '.') + " cm";
}
} // namespace

// The stroke is shown only while one runs: between strokes the references
// it is measured from move on with the push.
void TAutoDiscCones::UpdateAutoDiscScreenInfo(const TDigitiserDepth& depth) {
    // da_qc_toTotalChange lasts only until this display: it is promoted at the end of the same
    // line.
    if (DiscAutoStates == DS::da_qc_toTotalChange)
        DiscAutoStates = DS::da_qc_toTotalChanged;
    ShowState(std::string(DiscAutoStateText(DiscAutoStates)),
              DiscAutoStates == DS::da_qc_measurement ? StrokeText("qc", qc_depth - depth.Depth)
                                                      : std::string());
}

void TAutoDiscCones::UpdateAutoDiscScreenInfoFric(const TDigitiserDepth& depth) {
    // The counts are cleared once, when the change is promoted. dafr_qcTofs_measurement becomes
    // dafr_fs_measurement, so the next line's step counts sleeve centimetres.
    if (DiscAutoFricStates == FS::dafr_fs_toTotalChange) {
        SetCountsInvalid(FContext);
        DiscAutoFricStates = FS::dafr_fs_toTotalChanged;
    } else if (DiscAutoFricStates == FS::dafr_qcTofs_measurement) {
        DiscAutoFricStates = FS::dafr_fs_measurement;
    }
    std::string stroke;
    if (DiscAutoFricStates == FS::dafr_qc_measurement)
        stroke = StrokeText("qc", qc_depth - depth.Depth);
    else if (DiscAutoFricStates == FS::dafr_fs_measurement)
        stroke = StrokeText("fs", fs_depth - qc_depth);
    ShowState(std::string(DiscAutoFricStateText(DiscAutoFricStates)), stroke);
}

void TAutoDiscCones::ShowState(const std::string& state, const std::string& stroke) {
    // Without a view, the state is only tracked and nothing is shown.
    if (FView != nullptr)
        FView->ShowAutoDiscState(state, stroke);
}

// Each of these returns EnableSignal's result: false when there is no sounding or no such signal.
bool TAutoDiscCones::Enabled_qc_A_signal(TCpt* Cpt, bool Value) {
    return EnableSignal(Cpt, TSignalIdent::qc_a, Value);
}
bool TAutoDiscCones::Enabled_Qt_A_signal(TCpt* Cpt, bool Value) {
    return EnableSignal(Cpt, TSignalIdent::Qt_a, Value);
}
bool TAutoDiscCones::Enabled_qc_A_signalFric(TCpt* Cpt, bool Value) {
    return EnableSignal(Cpt, TSignalIdent::qc_a, Value);
}
bool TAutoDiscCones::Enabled_Qt_A_signalFric(TCpt* Cpt, bool Value) {
    return EnableSignal(Cpt, TSignalIdent::Qt_a, Value);
}
bool TAutoDiscCones::Enabled_fs_A_signalFric(TCpt* Cpt, bool Value) {
    return EnableSignal(Cpt, TSignalIdent::fs_a, Value);
}

// Picks the ordinal of the machine that matches the current measuring method.
int TAutoDiscCones::LogState() const {
    return FSettings.MeasuringMethod == TMeasuringMethod::mmAutoFrictionDisc
               ? static_cast<int>(DiscAutoFricStates)
               : static_cast<int>(DiscAutoStates);
}

// The log sits beside the sounding file with its extension replaced, so "S1.tvo" gives "S1.log".
// Nothing is written without an active sounding that has a file name.
void TAutoDiscCones::DebugLine(const TDigitiserDepth& depth, int state, std::int64_t Pmax,
                               std::string_view comment, std::int64_t pulscount) {
    const TCpt* cpt = depth.ActiveSounding();
    if (cpt == nullptr || cpt->FileName.empty())
        return;
    const std::string name =
        std::filesystem::path(cpt->FileName).replace_extension(".log").string();
    try {
        writeln_autodisc_debug(name, state, Pmax, comment, qc_PulsCountMax, depth.Depth, pulscount);
    } catch (const std::exception& error) {
        // The log only helps to look into a stroke afterwards; the samples
        // of the line matter more.
        if (!FLogFailureReported)
            FContext.Diagnostics().Exception(TDiagnosticLevel::dlWarning,
                                             "The disc cone diagnostic log cannot be written",
                                             error, name);
        // A failure is reported once. Further failures stay silent until ResetSoundingCounters
        // clears the flag for the next sounding.
        FLogFailureReported = true;
    }
}

} // namespace terravox
