/*
 * Computes the zero of a signal's calibration and the zero drift in per cent of the calibration
 * span, then gathers the checked signals whose drift passes the limit into one prompt. The
 * calibration is found through the signal's calibration data point: a single-channel one, or for
 * sleeve friction by subtraction its second channel. A missing calibration or an unusable span
 * counts as 100 per cent, which is above both limits.
 */
#include "acquisition/ZeroDriftRoutines.h"

#include "base/NumberText.h"
#include "base/Prompts.h"
#include "base/Translate.h"
#include "model/CPTUtilRouts.h"
#include "model/CPTclass.h"
#include "model/ConeInformation.h"
#include "model/ProcessContext.h"
#include "model/SignalClass.h"

#include <array>
#include <cmath>
#include <optional>
#include <string>

namespace terravox {

namespace {

using I = TSignalIdent;

const TChannelCal* SingleCal(const TSignal& s) {
    // Null unless the calibration data point is a single-channel calibration (TChanCal).
    const auto* dp = dynamic_cast<const TChanCal*>(s.CalDataPoint());
    return dp != nullptr ? dp->ChannelCal.Get() : nullptr;
}

double ZeroOfCalibration(const TSignal& s, const TChannelCal& K) {
    // The field that holds the zero depends on the calibration type. Line and ten-point
    // calibrations keep it in ZeroCalValue; three-point ones give it only for the inclination axes
    // x and y; six-point ones keep it in Slope0_or_Xmin20. Any other type has zero 0.
    switch (s.Caltype) {
    case TCaltype::ctLine:
    case TCaltype::ct10Points:
        return K.ZeroCalValue;
    case TCaltype::ct3Points:
        if (s.SignalIdent == I::i_x)
            return K.Slope5_or_X0;
        if (s.SignalIdent == I::i_y)
            return K.Slope20_or_Y0;
        return 0.0;
    case TCaltype::ct6Points:
        return K.Slope0_or_Xmin20;
    default:
        return 0.0;
    }
}

// The calibration a drift is measured against: the signal's own, or for
// sleeve friction by subtraction the sleeve channel's.
const TChannelCal* DriftCal(const TSignal& s) {
    if (const TChannelCal* K = SingleCal(s))
        return K;
    // Sleeve friction by subtraction has no single-channel calibration; its drift is measured
    // against the second channel of the subtraction calibration.
    if (s.SignalIdent == I::fs || s.SignalIdent == I::fs_SubCone)
        if (const auto* subfs = dynamic_cast<const TChanSubfsCal*>(s.CalDataPoint()))
            return subfs->Channel2Cal.Get();
    return nullptr;
}

// Only line, polynomial and ten-point calibrations give a span; for ten points it is the value
// GetCalValuesOutput(10) returns.
std::optional<double> DriftSpan(const TSignal& s, const TChannelCal& K) {
    double span = 0.0;
    switch (s.Caltype) {
    case TCaltype::ctLine:
    case TCaltype::ctPolynomial:
        span = K.CalValue;
        break;
    case TCaltype::ct10Points:
        span = K.GetCalValuesOutput(10);
        break;
    default:
        return std::nullopt;
    }
    // A zero or non-finite span counts as no span, so the division in DriftPercent never divides
    // by zero.
    if (span == 0.0 || !std::isfinite(span))
        return std::nullopt;
    return span;
}

// Per cent of the span of `difference_mV`, made positive; 100 where the
// calibration gives no span, so a cone without one is never passed silently.
double DriftPercent(const TSignal& s, const TChannelCal* K, double difference_mV) {
    if (K == nullptr)
        return 100.0;
    const std::optional<double> span = DriftSpan(s, *K);
    if (!span)
        return 100.0;
    // e.g. a difference of -3 mV on a span of 150 mV gives |-3 × 100 / 150| = 2 %, which
    // CheckZeroDrift does not flag, since it needs more than 2.
    const double drift = std::fabs(difference_mV * 100.0 / *span);
    return std::isfinite(drift) ? drift : 100.0;
}

// Before and During are untranslated captions; tr translates them only when a warning line is
// built.
struct TCheckedSignal {
    I Ident;
    const char* Before;
    const char* During;
};

// The signals both checks look at, in the order their lines appear.
constexpr std::array<TCheckedSignal, 7> CheckedSignals{{
    {I::qc, "Zero drift too high for qc (E): ", "Zero drift too high during test for qc (E): "},
    {I::qc_a, "Zero drift too high for qc (M): ", "Zero drift too high during test for qc (M): "},
    {I::fs, "Zero drift too high for fs: ", "Zero drift too high during test for fs: "},
    {I::fs_SubCone, "Zero drift too high for fs: ", "Zero drift too high during test for fs: "},
    {I::Qt, "Zero drift too high for Qt: ", "Zero drift too high during test for Qt: "},
    {I::Qt_a, "Zero drift too high for Qt: ", "Zero drift too high during test for Qt: "},
    {I::u2, "Zero drift too high for u: ", "Zero drift too high during test for u: "},
}};

bool IsChecked(const TSignal& s) {
    // A signal is checked only when DriftCal can find a calibration of a known kind; friction by
    // subtraction counts even though SingleCal gives null for it.
    const bool subtraction = (s.SignalIdent == I::fs || s.SignalIdent == I::fs_SubCone) &&
                             dynamic_cast<const TChanSubfsCal*>(s.CalDataPoint()) != nullptr;
    return SingleCal(s) != nullptr || subtraction;
}

std::string DriftLine(const TSignal& s, const char* caption, double drift) {
    // e.g. a drift of 2.5 gives the caption followed by "2.50 %", with the context's decimal
    // separator.
    return tr(caption) +
           FloatToStrF(drift, TFloatFormat::ffFixed, 15, 2, s.Context().DecimalSeparator) + " %\n";
}

} // namespace

double GetzeroCalValue(const TSignal& signal) {
    // Unstored signals and identities with no calibration zero get 0.
    if (!signal.Store || !HasCalibrationZero(signal.SignalIdent))
        return 0.0;
    const TChannelCal* K = SingleCal(signal);
    // Only SingleCal is asked here, unlike DriftCal, so friction by subtraction also gets 0.
    return K != nullptr ? ZeroOfCalibration(signal, *K) : 0.0;
}

double ZeroDriftBeforeTest_pr(const TSignal& signal) {
    const TChannelCal* K = DriftCal(signal);
    const double zero = K != nullptr ? ZeroOfCalibration(signal, *K) : 0.0;
    // e.g. a zero reading of 1.8 mV against a calibration zero of 0.3 mV on a 50 mV span: the 1.5
    // mV difference gives 3 %.
    return DriftPercent(signal, K, static_cast<double>(signal.ZeroValue1Start_mv) - zero);
}

double ZeroDriftDuringTest_pr(const TSignal& signal) {
    // Only the two readings are compared; the calibration matters here just for its span.
    return DriftPercent(signal, DriftCal(signal),
                        static_cast<double>(signal.ZeroValue1Start_mv) -
                            static_cast<double>(signal.ZeroValue1End_mv));
}

bool CheckZeroDrift(const TCpt& ACpt, IPrompts& prompts) {
    std::string warning;
    for (const TCheckedSignal& checked : CheckedSignals) {
        const TSignal* s = ACpt.getSignal(checked.Ident);
        if (s == nullptr || !IsChecked(*s))
            continue;
        // Pore pressure is only part of a test of type TE2.
        if (checked.Ident == I::u2 && ACpt.Test_type != "TE2")
            continue;
        const double drift = ZeroDriftBeforeTest_pr(*s);
        // Strictly greater, so exactly 2 % passes.
        if (drift > 2.0)
            warning += DriftLine(*s, checked.Before, drift);
    }
    if (warning.empty())
        return true;
    const TPromptButton answer =
        prompts.Show(TPromptKind::pkWarning,
                     warning + tr("Press <Abort> to stop the test or <Ignore> to proceed."),
                     {TPromptButton::pbAbort, TPromptButton::pbIgnore});
    // Only Abort stops the test; Ignore, or any other answer, lets it go on.
    return answer != TPromptButton::pbAbort;
}

bool CheckZeroDriftDuringTest(const TCpt& ACpt, IPrompts& prompts) {
    std::string warning;
    for (const TCheckedSignal& checked : CheckedSignals) {
        const TSignal* s = ACpt.getSignal(checked.Ident);
        if (s == nullptr || !IsChecked(*s))
            continue;
        // Unlike the check before the test, u2 is checked here whatever the test type.
        const double drift = ZeroDriftDuringTest_pr(*s);
        if (drift > 1.0)
            warning += DriftLine(*s, checked.During, drift);
    }
    if (!warning.empty())
        prompts.Warning(warning + tr("Press <OK> to proceed."));
    return true;
}

} // namespace terravox
