/*
 * Turns a signal's calibration data point into the figures shown beside it. Millivolt texts are
 * read straight from the calibration, while engineering values come from running a count value
 * through the signal's calculation method, or a fixed substitute method, via Apply. SingleCal
 * accepts only a single-channel data point, but ShownCal also falls back to channel 1 of the
 * two-channel kinds, so the text getters cover more data points than the numeric ones. Every
 * conversion goes through Apply, which logs a failure as a warning and yields 0. The sample
 * lookups compare penetration lengths rounded to whole centimetres, and ShiftSignalValues rewrites
 * engineering values in place.
 */
#include "model/SignalDisplayValues.h"

#include "base/NumberText.h"
#include "model/CPTCalculations.h"
#include "model/CPTUtilRouts.h"
#include "model/ConeInformation.h"
#include "model/ProcessContext.h"
#include "model/SignalCalc.h"
#include "model/SignalClass.h"

#include <cstddef>
#include <initializer_list>

namespace terravox {

namespace {

using I = TSignalIdent;
using M = TCalcMethod;

// Gives nullptr both without a data point and for a two-channel one; the numeric getters rely on
// that to reach their TChanSubfsCal branch.
const TChannelCal* SingleCal(const TSignal& s) {
    const auto* dp = dynamic_cast<const TChanCal*>(s.CalDataPoint());
    return dp != nullptr ? dp->ChannelCal.Get() : nullptr;
}

// The calibration shown for a signal: its own, or channel 1 of a two-channel
// data point.
const TChannelCal* ShownCal(const TSignal& s) {
    const TCalDataPoint* dp = s.CalDataPoint();
    if (const auto* single = dynamic_cast<const TChanCal*>(dp))
        return single->ChannelCal.Get();
    if (const auto* subfs = dynamic_cast<const TChanSubfsCal*>(dp))
        return subfs->Channel1Cal.Get();
    if (const auto* rf = dynamic_cast<const TChanRfCal*>(dp))
        return rf->Channel1Cal.Get();
    // Any other data point class, or none, gives no calibration, so the text getters return an
    // empty string.
    return nullptr;
}

// Identities whose calibration has one output at full scale and one at zero.
bool HasCalibratedOutput(I id) {
    // Relies on the enum order: every identity from qc to fs_SubCone, from u1 to Temperature and
    // from MagX to MagZ qualifies, compared by ordinal.
    const int o = Ord(id);
    return (o >= Ord(I::qc) && o <= Ord(I::fs_SubCone)) ||
           (o >= Ord(I::u1) && o <= Ord(I::Temperature)) || id == I::Qst || id == I::Qt ||
           (o >= Ord(I::MagX) && o <= Ord(I::MagZ));
}

std::string MilliVoltText(const TSignal& s, double mV) {
    // The separator comes from the context, so every mV text on the page uses the same one.
    return FloatToStrF(mV, TFloatFormat::ffFixed, 4, 1, s.Context().DecimalSeparator);
}

// The method at a count value. These figures are shown beside a calibration,
// so a conversion that fails shows 0 rather than stopping the caller.
double Apply(M method, const TSignal& s, double counts) {
    try {
        // Length and depth are passed as 0, so the figure depends on the counts alone.
        return CalcByMethod(method, s, counts, 0.0, 0.0);
    } catch (const TArithmeticError& error) {
        // The warning names the signal, so the log shows which figure was replaced by 0.
        s.Context().Diagnostics().Exception(TDiagnosticLevel::dlWarning,
                                            GetSignalName(s.SignalIdent) + ": 0 shown", error);
        return 0.0;
    }
}

double Apply(const TSignal& s, double counts) {
    return Apply(s.CalcMethod, s, counts);
}

// The legacy subtraction formula with the tip channel at 0.
double ApplySubtraction(const TSignal& s, double counts) {
    // Always calcm2, whatever the signal's own method is.
    return Apply(M::calcm2, s, counts);
}

bool IsOneOf(M method, std::initializer_list<M> methods) {
    for (const M m : methods)
        if (m == method)
            return true;
    return false;
}

} // namespace

// For i_x and i_y the three stored outputs are joined with "; "; any other identity without a
// calibrated output gives an empty text.
std::string GetFullScaleValue_mV(const TSignal& signal) {
    const TChannelCal* K = ShownCal(signal);
    if (K == nullptr)
        return {};
    if (HasCalibratedOutput(signal.SignalIdent))
        return MilliVoltText(signal, K->CalValue);
    if (signal.SignalIdent == I::i_x)
        return MilliVoltText(signal, K->Slope10_or_X20) + "; " +
               MilliVoltText(signal, K->Slope5_or_X0) + "; " +
               MilliVoltText(signal, K->Slope0_or_Xmin20);
    if (signal.SignalIdent == I::i_y)
        return MilliVoltText(signal, K->Slope25_or_Y20) + "; " +
               MilliVoltText(signal, K->Slope20_or_Y0) + "; " +
               MilliVoltText(signal, K->Slope15_or_Ymin20);
    return {};
}

std::string GetZeroValue_mV(const TSignal& signal) {
    const TChannelCal* K = ShownCal(signal);
    if (K == nullptr)
        return {};
    if (HasCalibratedOutput(signal.SignalIdent))
        return MilliVoltText(signal, K->ZeroCalValue);
    if (signal.SignalIdent == I::i_x)
        return MilliVoltText(signal, K->Slope5_or_X0);
    if (signal.SignalIdent == I::i_y)
        return MilliVoltText(signal, K->Slope20_or_Y0);
    return {};
}

std::string GetArea(const TSignal& signal) {
    switch (signal.SignalIdent) {
    case I::qc:
    case I::qc_a:
    case I::fs_a:
    case I::fs:
    case I::fs_SubCone:
        break;
    default:
        return {};
    }
    // Uses SingleCal, so a two-channel data point gives no area, unlike the mV texts.
    const TChannelCal* K = SingleCal(signal);
    if (K == nullptr)
        return {};
    return FloatToStrF(K->Area, TFloatFormat::ffFixed, 3, 0, signal.Context().DecimalSeparator);
}

double GetFullScaleValue(const TSignal& signal) {
    const TChannelCal* K = SingleCal(signal);
    if (K == nullptr)
        return 0.0;
    // The stored output is scaled by CountsTo_mV before the method converts it.
    const double C = signal.Context().CountsTo_mV;
    const M method = signal.CalcMethod;
    if (IsOneOf(method, {M::calcm1, M::calcm9, M::calcm15, M::calcm16, M::calcm18, M::calcm101,
                         M::calcm103, M::calcm109}))
        return Apply(signal, K->CalValue * C);
    switch (method) {
    // The output depends on the calibration type: a line uses CalValue, a ten-point calibration
    // its last point (index CalPointCount - 1), and any other type gives 0.
    case M::calcm105:
        if (signal.Caltype == TCaltype::ctLine)
            return Apply(signal, K->CalValue * C);
        if (signal.Caltype == TCaltype::ct10Points)
            return Apply(signal, K->GetCalValuesOutput(TChannelCal::CalPointCount - 1) * C);
        return 0.0;
    case M::calcm102:
        // Read from the signal itself, with no conversion.
        return signal.FullscaleValueEng;
    case M::calcm106:
    case M::calcm107:
        // A constant, not read from the calibration.
        return 40.0;
    case M::calcm1000:
    case M::calcm1007:
        // Returned as stored, without CountsTo_mV scaling.
        return K->Load;
    default:
        return 0.0;
    }
}

double GetDifZeroToCalVal(const TSignal& signal, double v) {
    const double C = signal.Context().CountsTo_mV;
    if (const TChannelCal* K = SingleCal(signal)) {
        const M method = signal.CalcMethod;
        // Taken relative to the zero output before scaling; e.g. v = ZeroCalValue + 10 with C =
        // 0.5 converts 5.
        const double fromZero = (v - K->ZeroCalValue) * C;
        if (IsOneOf(method, {M::calcm1, M::calcm9, M::calcm15, M::calcm16, M::calcm18, M::calcm101,
                             M::calcm103, M::calcm105}))
            return Apply(signal, fromZero);
        // calcm102 signals are converted with calcm101 here.
        if (method == M::calcm102)
            return Apply(M::calcm101, signal, fromZero);
        if (IsOneOf(method, {M::calcm106, M::calcm107, M::calcm109, M::calcm1000}))
            return Apply(signal, v * C);
        return 0.0;
    }
    // A subfs data point uses its channel 2 zero and the subtraction formula; other two-channel
    // data points give 0.
    if (const auto* subfs = dynamic_cast<const TChanSubfsCal*>(signal.CalDataPoint())) {
        const TChannelCal* K2 = subfs->Channel2Cal.Get();
        return K2 != nullptr ? ApplySubtraction(signal, (v - K2->ZeroCalValue) * C) : 0.0;
    }
    return 0.0;
}

double GetDriftDuringTestVal(const TSignal& signal, double v) {
    const double C = signal.Context().CountsTo_mV;
    if (const TChannelCal* K = SingleCal(signal)) {
        const M method = signal.CalcMethod;
        if (IsOneOf(method, {M::calcm1, M::calcm9, M::calcm15, M::calcm16, M::calcm18, M::calcm101,
                             M::calcm103, M::calcm105, M::calcm109, M::calcm1000}))
            return Apply(signal, v * C);
        switch (method) {
        case M::calcm102:
            return Apply(M::calcm101, signal, v * C);
        case M::calcm106:
            // The axis methods add the stored 0° output of the X (calcm106) or Y (calcm107) axis,
            // so v is taken as an offset from it.
            return Apply(signal, (v + K->Slope5_or_X0) * C);
        case M::calcm107:
            return Apply(signal, (v + K->Slope20_or_Y0) * C);
        default:
            return 0.0;
        }
    }
    if (dynamic_cast<const TChanSubfsCal*>(signal.CalDataPoint()) != nullptr)
        return ApplySubtraction(signal, v * C);
    return 0.0;
}

const TSignalValue* GetSignalValAtLength(const TSignal& signal, double length) {
    // Both sides are rounded to whole centimetres, e.g. 1.234 and 1.2349 both become 123, so float
    // storage error does not stop a match; the first matching sample wins.
    const std::int64_t wanted = RoundToInt64(length * 100.0);
    for (const TSignalValue& sample : signal.ValueList())
        if (RoundToInt64(static_cast<double>(sample.Length) * 100.0) == wanted)
            return &sample;
    return nullptr;
}

std::int64_t GetMaxDepth(const TSignal& signal) {
    if (signal.ValueList().empty())
        return 0;
    // Uses the last sample, not the largest length.
    return RoundToInt64(static_cast<double>(signal.ValueList().back().Length) * 100.0);
}

bool ShiftSignalValues(TSignalList& list, TSignalIdent identity1, TSignalIdent identity2, int N,
                       double value, bool flag) {
    // A negative shift has no use (sensors sit behind the tip); refusing it
    // keeps the values as measured.
    if (N < 0 || N > 50)
        return false;
    TSignal* signal = GetSignalFromList(identity1, &list);
    if (signal == nullptr && identity2 != I::NoSignal)
        signal = GetSignalFromList(identity2, &list);
    if (signal == nullptr)
        return false;
    auto& samples = signal->ValueList();
    const auto n = static_cast<std::size_t>(N);
    // Fewer samples than N fails, but exactly N succeeds: the move loop then runs zero times and
    // every sample is overwritten below.
    if (samples.size() < n)
        return false;
    if (n == 0)
        return true;
    const std::size_t count = samples.size();
    // Copies forward, so each source i + n is read before any write reaches it; N = 2 on a b c d e
    // gives c d e d e.
    for (std::size_t i = 0; i + n < count; ++i)
        samples[i].Value = samples[i + n].Value;
    // Zeroing after the move also discards the moved values; in the example this gives 0 0 e d e.
    if (flag)
        for (std::size_t i = 0; i < n; ++i)
            samples[i].Value = 0.0;
    // Only Value changes; lengths and raw values stay. The example ends as c d e value value, or 0
    // 0 e value value with flag.
    for (std::size_t i = count - n; i < count; ++i)
        samples[i].Value = value;
    return true;
}

} // namespace terravox
