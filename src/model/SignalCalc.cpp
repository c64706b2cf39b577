/*
 * Turns raw digitiser readings into engineering values, one calculation method per signal.
 * CalcByMethod is the entry point: RawValue sends each TCalcMethod to a helper, and the result
 * must be finite. On a TArithmeticError, the methods listed in MethodPassesErrors rethrow; every
 * other method logs a warning and returns a fixed ErrorValue instead. Helpers read counts per
 * millivolt from the signal's process context and find their calibration by casting the signal's
 * data point to the expected type; a missing or mismatched calibration gives 0. Composite methods
 * look up sibling signals and call CalcByMethod on them, so each sibling's failure is handled by
 * that sibling's method. GetEngUnits reads one raw value from a digitiser line and picks the
 * method from the data point type.
 */
#include "model/SignalCalc.h"

#include "base/NumberText.h"
#include "model/CPTCalculations.h"
#include "model/CPTUtilRouts.h"
#include "model/DigitiserLine.h"
#include "model/ProcessContext.h"
#include "model/SignalClass.h"

#include <cmath>
#include <optional>

namespace terravox {

namespace {

using M = TCalcMethod;
using I = TSignalIdent;

// Conversion factor between raw counts and millivolts. Every signal that shares a context shares
// this factor.
double CountsPerMV(const TSignal& s) {
    return s.Context().CountsTo_mV;
}

// The channel calibration of a single-channel data point; nullptr for another
// data point or none.
const TChannelCal* SingleCal(const TSignal& s) {
    // dynamic_cast yields nullptr for any other data point type, and also when the signal has no
    // data point at all.
    const auto* dp = dynamic_cast<const TChanCal*>(s.CalDataPoint());
    return dp != nullptr ? dp->ChannelCal.Get() : nullptr;
}

// Searches the signal's own list, not a global one, so a sibling from another sounding is never
// picked up. Callers treat nullptr as "no such sibling" and return 0.
const TSignal* Sibling(const TSignal& s, I identity) {
    return GetSignalFromList(identity, s.SignalList());
}

// Force or stress by channel type, for the legacy single-channel methods.
double LegacyByChannelType(const TChannelCal& K, double V1, double C, bool stress) {
    // A single calibration value multiplies the raw counts directly, with no millivolt conversion.
    // For example, 2000 counts times 0.005 gives 10. Channel types other than these two give 0.
    switch (K.ChannelType) {
    case TChannelType::ch1PCalValue:
        return stress ? CalcStress(K, V1, C) : CalcForce(K, V1, C);
    case TChannelType::chSingleCalvalue:
        return V1 * K.SingleCalValue;
    default:
        return 0.0;
    }
}

// Force for a line calibration, the 10-point table for a table calibration.
double ForceOrTable(const TChannelCal& K, TCaltype caltype, double counts, double C) {
    // A line calibration works on counts. A 10-point table works on millivolts, so the counts are
    // divided by the factor first. Any other calibration type gives 0.
    switch (caltype) {
    case TCaltype::ctLine:
        return CalcForce(K, counts, C);
    case TCaltype::ct10Points:
        return CalcTable10(K, CheckedDiv(counts, C));
    default:
        return 0.0;
    }
}

// The tip (s1, from V2) and second-channel (s2, from V1) values of a legacy
// two-channel data point; none when channel 1 is not used.
struct TTwoChannelValues {
    // Tip value, always taken from V2 through channel 1's calibration.
    double s1 = 0.0;
    // Second-channel value, always taken from V1 through channel 2's calibration.
    double s2 = 0.0;
};

// Only K1's channel type is checked; K2 is assumed to be of the same kind. An unlisted channel
// type passes the raw readings through without calibration.
std::optional<TTwoChannelValues> TwoChannelValues(const TChannelCal& K1, const TChannelCal& K2,
                                                  double V1, double V2, double C) {
    switch (K1.ChannelType) {
    case TChannelType::chVoid:
        return std::nullopt;
    case TChannelType::ch1PCalValue:
        return TTwoChannelValues{CalcStress(K1, V2, C), CalcStress(K2, V1, C)};
    case TChannelType::chSingleCalvalue:
        return TTwoChannelValues{V2 * K1.SingleCalValue, V1 * K2.SingleCalValue};
    default:
        return TTwoChannelValues{V2, V1};
    }
}

// The sleeve of a subtraction cone also carries the tip load: take off the
// tip's share in proportion to the areas.
double SubtractTip(const TChannelCal& K1, const TChannelCal& K2, const TTwoChannelValues& v) {
    // The tip value is scaled by the ratio of the areas before it is subtracted. With K1.Area 10,
    // K2.Area 20, s1 5 and s2 8, the result is 8 − 0.5·5 = 5.5.
    return v.s2 - CheckedDiv(K1.Area, K2.Area) * v.s1;
}

double LegacySubtraction(const TSignal& s, double V1, double V2) {
    // Needs a subtraction data point with both channel calibrations present; otherwise the result
    // is 0.
    const auto* dp = dynamic_cast<const TChanSubfsCal*>(s.CalDataPoint());
    if (dp == nullptr || !dp->Channel1Cal || !dp->Channel2Cal)
        return 0.0;
    const TChannelCal& K1 = *dp->Channel1Cal.Get();
    const TChannelCal& K2 = *dp->Channel2Cal.Get();
    const auto v = TwoChannelValues(K1, K2, V1, V2, CountsPerMV(s));
    // When channel 1 is void, there are no values and the result is 0.
    return v ? SubtractTip(K1, K2, *v) : 0.0;
}

double LegacyFrictionRatio(const TSignal& s, double V1, double V2) {
    // The sleeve value is corrected for the tip only on a subtraction cone; any other cone uses s2
    // as it stands.
    const auto* dp = dynamic_cast<const TChanRfCal*>(s.CalDataPoint());
    if (dp == nullptr || !dp->Channel1Cal || !dp->Channel2Cal)
        return 0.0;
    const TChannelCal& K1 = *dp->Channel1Cal.Get();
    const TChannelCal& K2 = *dp->Channel2Cal.Get();
    const auto v = TwoChannelValues(K1, K2, V1, V2, CountsPerMV(s));
    if (!v)
        return 0.0;
    const double fs = dp->ConeType == TConeType::ctSubtraction ? SubtractTip(K1, K2, *v) : v->s2;
    // Sleeve value over tip value, as CalcFrictionRatio computes it.
    return CalcFrictionRatio(fs, v->s1);
}

double LegacyTotalForce(const TSignal& s, double V1, double V2) {
    // Sums the two channels. As in TwoChannelValues, V1 goes through K2 and V2 through K1, and
    // only K1's channel type picks the formula.
    const auto* dp = dynamic_cast<const TChanQtCal*>(s.CalDataPoint());
    if (dp == nullptr || !dp->Channel1Cal || !dp->Channel2Cal)
        return 0.0;
    const TChannelCal& K1 = *dp->Channel1Cal.Get();
    const TChannelCal& K2 = *dp->Channel2Cal.Get();
    const double C = CountsPerMV(s);
    switch (K1.ChannelType) {
    case TChannelType::chVoid:
        return 0.0;
    case TChannelType::ch1PCalValue:
        return CalcStress(K2, V1, C) + CalcStress(K1, V2, C);
    case TChannelType::chSingleCalvalue:
        return V1 * K2.SingleCalValue + V2 * K1.SingleCalValue;
    default:
        // An unlisted channel type adds the raw readings without calibration.
        return V1 + V2;
    }
}

// Legacy inclination methods; `divisor` is the counts per millivolt they assume.
double LegacyInclination(const TSignal& s, M method, double V1, double V2, double divisor) {
    // Methods 6/66 give X from V1, and 7/77 give Y from V1. Every other method (8/88 from
    // RawValue) combines X from V2 and Y from V1 into a magnitude; for example, x 3 and y 4 give
    // 5. RawValue passes the context factor as the divisor for 6–8 and a fixed 3.0 for 66–88.
    const TChannelCal* K = SingleCal(s);
    if (K == nullptr)
        return 0.0;
    switch (method) {
    case M::calcm6:
    case M::calcm66:
        return CalcInclinationX3(*K, CheckedDiv(V1, divisor));
    case M::calcm7:
    case M::calcm77:
        return CalcInclinationY3(*K, CheckedDiv(V1, divisor));
    default: {
        const double x = CalcInclinationX3(*K, CheckedDiv(V2, divisor));
        const double y = CalcInclinationY3(*K, CheckedDiv(V1, divisor));
        return std::sqrt(x * x + y * y);
    }
    }
}

// A single-value channel multiplies the counts. An inclination channel uses the six-point formula
// on millivolts. Other channel types give 0.
double Calcm3(const TSignal& s, double V1) {
    const TChannelCal* K = SingleCal(s);
    if (K == nullptr)
        return 0.0;
    switch (K->ChannelType) {
    case TChannelType::chSingleCalvalue:
        return V1 * K->SingleCalValue;
    case TChannelType::chInclination:
        return CalcInclinationI6(*K, CheckedDiv(V1, CountsPerMV(s)));
    default:
        return 0.0;
    }
}

// Legacy methods 1, 9 and 15, and 18 on a line calibration.
double LegacySingle(const TSignal& s, M method, double V1) {
    // calcm1 gives stress only on a line calibration. calcm9 gives force divided by ten. calcm18
    // uses the table for 10 points, force for a line, and 0 otherwise. calcm15 falls to the
    // default and gives force whatever the calibration type.
    const TChannelCal* K = SingleCal(s);
    if (K == nullptr)
        return 0.0;
    const double C = CountsPerMV(s);
    switch (method) {
    case M::calcm1:
        return s.Caltype == TCaltype::ctLine ? LegacyByChannelType(*K, V1, C, true) : 0.0;
    case M::calcm9:
        return LegacyByChannelType(*K, V1, C, false) / 10.0;
    case M::calcm18:
        if (s.Caltype == TCaltype::ct10Points)
            return CalcTable10(*K, CheckedDiv(V1, C));
        return s.Caltype == TCaltype::ctLine ? LegacyByChannelType(*K, V1, C, false) : 0.0;
    default:
        return LegacyByChannelType(*K, V1, C, false);
    }
}

// Stress per unit area. A line calibration lets CalcStress do it. A table calibration scales the
// table force by ten and divides by the area: a table force of 5 with area 15 gives 50/15 ≈ 3.33.
double Calcm101(const TSignal& s, double V1) {
    const TChannelCal* K = SingleCal(s);
    if (K == nullptr)
        return 0.0;
    const double C = CountsPerMV(s);
    switch (s.Caltype) {
    case TCaltype::ctLine:
        return CalcStress(*K, V1, C);
    case TCaltype::ct10Points:
        return CheckedDiv(CalcTable10(*K, CheckedDiv(V1, C)) * 10.0, K->Area);
    default:
        return 0.0;
    }
}

// Own reading V1 through this signal's calibration, less the qc sibling's reading V2 through its
// calibration, both converted with this signal's factor. The difference is scaled by ten and
// divided by this signal's area.
double Calcm102(const TSignal& s, double V1, double V2) {
    const TChannelCal* K = SingleCal(s);
    const TSignal* qc = Sibling(s, I::qc);
    const TChannelCal* Kq = qc != nullptr ? SingleCal(*qc) : nullptr;
    if (K == nullptr || Kq == nullptr)
        return 0.0;
    const double C = CountsPerMV(s);
    const double b = ForceOrTable(*K, s.Caltype, V1, C);
    const double a = ForceOrTable(*Kq, qc->Caltype, V2, C);
    return CheckedDiv((b - a) * 10.0, K->Area);
}

// Force or table value scaled down by ten. Calibration types other than line and 10 points give 0.
double Calcm103(const TSignal& s, double V1) {
    const TChannelCal* K = SingleCal(s);
    return K != nullptr ? ForceOrTable(*K, s.Caltype, V1, CountsPerMV(s)) / 10.0 : 0.0;
}

// Prefers an fs sibling and looks for fs_SubCone only when fs is absent. The qc call passes V2
// twice because calcm101 reads only its first reading. Each sibling goes through CalcByMethod, so
// a failing sibling contributes its error value, 1.0, with a warning rather than stopping the
// ratio.
double Calcm104(const TSignal& s, double V1, double V2, double Depth) {
    const TSignal* qc = Sibling(s, I::qc);
    const TSignal* fs = Sibling(s, I::fs);
    const TSignal* fsSub = fs == nullptr ? Sibling(s, I::fs_SubCone) : nullptr;
    if (qc == nullptr || (fs == nullptr && fsSub == nullptr))
        return 0.0;
    const double q = CalcByMethod(M::calcm101, *qc, V2, V2, Depth);
    const double f = fs != nullptr ? CalcByMethod(M::calcm101, *fs, V1, V2, Depth)
                                   : CalcByMethod(M::calcm102, *fsSub, V1, V2, Depth);
    return CalcFrictionRatio(f, q);
}

// A polynomial calibration works on the raw counts; the other types go through ForceOrTable.
double Calcm105(const TSignal& s, double V1) {
    const TChannelCal* K = SingleCal(s);
    if (K == nullptr)
        return 0.0;
    if (s.Caltype == TCaltype::ctPolynomial)
        return CalcPolynomial(*K, V1);
    return ForceOrTable(*K, s.Caltype, V1, CountsPerMV(s));
}

// Inclination X (calcm106) or Y (calcm107) of the current calibrations.
double Inclination(const TSignal& s, double V1, bool xAxis) {
    // Covers line, 3-point, 6-point and 9-point inclination calibrations; every other calibration
    // type gives 0. Only the 3-point case depends on the axis.
    const TChannelCal* K = SingleCal(s);
    if (K == nullptr)
        return 0.0;
    const double C = CountsPerMV(s);
    switch (s.Caltype) {
    case TCaltype::ctLine:
        return CalcForce(*K, V1, C);
    case TCaltype::ct3Points:
        return xAxis ? CalcInclinationX3(*K, CheckedDiv(V1, C))
                     : CalcInclinationY3(*K, CheckedDiv(V1, C));
    case TCaltype::ct6Points:
        // A six-point calibration holds its outputs at 0°, 5°, ..., 25° in
        // the slope fields and leaves the point list empty.
        return CalcInclinationI6(*K, CheckedDiv(V1, C));
    case TCaltype::ct9PointsInc:
        return CalcTable9(*K, CheckedDiv(V1, C));
    default:
        return 0.0;
    }
}

// X comes from the i_x sibling with V2 and Y from the i_y sibling with V1. The result is their
// magnitude, so it is never negative.
double Calcm108(const TSignal& s, double V1, double V2, double Depth) {
    const TSignal* ix = Sibling(s, I::i_x);
    const TSignal* iy = Sibling(s, I::i_y);
    if (ix == nullptr || iy == nullptr)
        return 0.0;
    const double x = CalcByMethod(M::calcm106, *ix, V2, V2, Depth);
    const double y = CalcByMethod(M::calcm107, *iy, V1, V2, Depth);
    return std::sqrt(x * x + y * y);
}

// Line calibration gives force, six points give the six-point inclination, and anything else gives
// 0.
double Calcm109(const TSignal& s, double V1) {
    const TChannelCal* K = SingleCal(s);
    if (K == nullptr)
        return 0.0;
    const double C = CountsPerMV(s);
    switch (s.Caltype) {
    case TCaltype::ctLine:
        return CalcForce(*K, V1, C);
    case TCaltype::ct6Points:
        return CalcInclinationI6(*K, CheckedDiv(V1, C));
    default:
        return 0.0;
    }
}

// Sum of the qc_a stress from V2 and the Qst value from V1. The inner calls replace their own
// errors with 1.0, so this method's rethrow can only come from the finiteness check on the sum.
double Calcm110(const TSignal& s, double V1, double V2, double Depth) {
    const TSignal* qcA = Sibling(s, I::qc_a);
    const TSignal* qst = Sibling(s, I::Qst);
    if (qcA == nullptr || qst == nullptr)
        return 0.0;
    return CalcByMethod(M::calcm101, *qcA, V2, V2, Depth) +
           CalcByMethod(M::calcm105, *qst, V1, V2, Depth);
}

// Sleeve friction of the automated friction-jacket cone. The cone measures
// tip and tip-plus-sleeve in strokes; when the sleeve reading falls below the
// tip reading of the cycle, earlier points of the strokes are tried before
// accepting a negative friction.
double Calcm17(const TSignal& s, double V1) {
    // Only line and 10-point calibrations are handled; every other type gives 0 before any lookup.
    if (s.Caltype != TCaltype::ctLine && s.Caltype != TCaltype::ct10Points)
        return 0.0;
    const TChannelCal* K = SingleCal(s);
    const TSignal* qcA = Sibling(s, I::qc_a);
    const TChannelCal* Kq = qcA != nullptr ? SingleCal(*qcA) : nullptr;
    if (K == nullptr || Kq == nullptr)
        return 0.0;
    const TProcessContext& ctx = s.Context();
    const double C = ctx.CountsTo_mV;
    // Zero offset in counts, rounded half to even: a product of 6.5 becomes 6 and 7.5 becomes 8.
    const double Z = RoundHalfEven(static_cast<double>(s.ZeroValue1Start_mv) * C);
    const bool table = s.Caltype == TCaltype::ct10Points;
    // Converts counts with the same calibration type for both channels: the table on millivolts,
    // or force on counts.
    const auto G = [&](const TChannelCal& cal, double n) {
        return table ? CalcTable10(cal, CheckedDiv(n, C)) : CalcForce(cal, n, C);
    };

    // The tip reading has the zero offset removed; V1 is used as passed.
    double q = G(*Kq, ctx.qcCountsToUse - Z);
    double f = G(*K, V1);
    // Written as a negation so that a NaN difference also starts the search.
    if (!(f - q >= 0.0)) {
        // Tries stored tip readings from index 1 (line) or 2 (table) up to 3, skipping invalid
        // entries. The first one that leaves a strictly positive friction replaces q.
        for (std::size_t i = table ? std::size_t{2} : std::size_t{1}; i <= 3; ++i) {
            if (!ctx.qcCountsArray[i].Valid)
                continue;
            const double qi = G(*Kq, ctx.qcCountsArray[i].Value - Z);
            if (f - qi > 0.0) {
                q = qi;
                break;
            }
        }
    }
    // Only when no stored tip reading helped, stored sleeve readings 2 to 5 are tried against the
    // current q. If none gives a positive difference, the negative friction is kept.
    if (!(f - q >= 0.0)) {
        for (std::size_t i = 2; i <= 5; ++i) {
            if (!ctx.fsCountsArray[i].Valid)
                continue;
            const double fi = G(*K, ctx.fsCountsArray[i].Value - Z);
            if (fi - q > 0.0) {
                f = fi;
                break;
            }
        }
    }
    // Fixed sleeve area; the calibration's area is not used. A difference of 3 gives 3·10/150 =
    // 0.2.
    constexpr double sleeveAreaCm2 = 150.0;
    return (f - q) * 10.0 / sleeveAreaCm2;
}

// Depth corrected for inclination. The inclination calibrations come from the
// sounding acquisition works on.
double Calcm150(const TSignal& s, double V1, double V2, double Depth) {
    // Inclination comes from the context's current-sounding signals, not this signal's list. A
    // missing signal or calibration leaves that angle at 0.
    const TProcessContext& ctx = s.Context();
    const double C = ctx.CountsTo_mV;
    double ax = 0.0;
    double ay = 0.0;
    if (const TSignal* ix = GetSignalFromList(I::i_x, ctx.CurrentSoundingSignals))
        if (const TChannelCal* K = SingleCal(*ix))
            ax = CalcInclinationX3(*K, CheckedDiv(V2, C));
    if (const TSignal* iy = GetSignalFromList(I::i_y, ctx.CurrentSoundingSignals))
        if (const TChannelCal* K = SingleCal(*iy))
            ay = CalcInclinationY3(*K, CheckedDiv(V1, C));
    // When values are measured at 0 cm, no correction is applied; otherwise the vertical fraction
    // of the two angles, divided by 100, is added to Depth.
    const double dz = ctx.MeasureValuesAt0_cm ? 0.0 : CalcVerticalFraction(ax, ay);
    return Depth + dz / 100.0;
}

// Without a single-channel calibration, only the negated zero correction remains.
double Calcm1000(const TSignal& s, double V1) {
    const TChannelCal* K = SingleCal(s);
    if (K == nullptr)
        return 0.0 - s.ZeroCorrectionEngUnits;
    // Counts less the zero in counts, times Load over CalValue, then divided by the factor. Load
    // 100, V1 5000, ZeroCalValue 1, C 1000 and CalValue 2 give 100·4000/2/1000 = 200, less the
    // zero correction.
    const double C = CountsPerMV(s);
    return CheckedDiv(CheckedDiv(K->Load * (V1 - K->ZeroCalValue * C), K->CalValue), C) -
           s.ZeroCorrectionEngUnits;
}

// Difference of the two magnetometers. The partners are looked up in the
// signal's own list so a copied or read sounding uses its own values.
double Calcm1007(const TSignal& s) {
    // Picks the two partner identities from this signal's own identity. Any identity other than
    // the three differences gives 0.
    I a{};
    I b{};
    switch (s.SignalIdent) {
    case I::MagX_dif:
        a = I::MagX;
        b = I::MagX2;
        break;
    case I::MagY_dif:
        a = I::MagY;
        b = I::MagY2;
        break;
    case I::MagZ_Dif:
        a = I::MagZ;
        b = I::MagZ2;
        break;
    default:
        return 0.0;
    }
    const TSignal* first = Sibling(s, a);
    const TSignal* second = Sibling(s, b);
    if (first == nullptr || second == nullptr)
        return 0.0;
    // Uses the partners' LatestValue, so the result follows whatever those signals last held.
    return first->LatestValue - second->LatestValue;
}

// Methods 11 and 12 always give 1 and method 14 gives 2. Method 13 gives V1/100 + V2 only for
// SampleTime, else 1. Method 10 passes V1 through and method 16 turns counts into millivolts.
// Methods 1001 to 1006 give 0.
double RawValue(M method, const TSignal& s, double V1, double V2, double Depth) {
    switch (method) {
    case M::calcm1:
    case M::calcm9:
    case M::calcm15:
    case M::calcm18:
        return LegacySingle(s, method, V1);
    case M::calcm2:
        return LegacySubtraction(s, V1, V2);
    case M::calcm3:
        return Calcm3(s, V1);
    case M::calcm4:
        return LegacyFrictionRatio(s, V1, V2);
    case M::calcm5:
        return LegacyTotalForce(s, V1, V2);
    case M::calcm6:
    case M::calcm7:
    case M::calcm8:
        return LegacyInclination(s, method, V1, V2, CountsPerMV(s));
    case M::calcm66:
    case M::calcm77:
    case M::calcm88:
        return LegacyInclination(s, method, V1, V2, 3.0);
    case M::calcm10:
        return V1;
    case M::calcm11:
    case M::calcm12:
        return 1.0;
    case M::calcm13:
        return s.SignalIdent == I::SampleTime ? V1 / 100.0 + V2 : 1.0;
    case M::calcm14:
        return 2.0;
    case M::calcm16:
        return CheckedDiv(V1, CountsPerMV(s));
    case M::calcm17:
        return Calcm17(s, V1);
    case M::calcm101:
        return Calcm101(s, V1);
    case M::calcm102:
        return Calcm102(s, V1, V2);
    case M::calcm103:
        return Calcm103(s, V1);
    case M::calcm104:
        return Calcm104(s, V1, V2, Depth);
    case M::calcm105:
        return Calcm105(s, V1);
    case M::calcm106:
        return Inclination(s, V1, true);
    case M::calcm107:
        return Inclination(s, V1, false);
    case M::calcm108:
        return Calcm108(s, V1, V2, Depth);
    case M::calcm109:
        return Calcm109(s, V1);
    case M::calcm110:
        return Calcm110(s, V1, V2, Depth);
    case M::calcm150:
        return Calcm150(s, V1, V2, Depth);
    case M::calcm1000:
        return Calcm1000(s, V1);
    case M::calcm1001:
    case M::calcm1002:
    case M::calcm1003:
    case M::calcm1004:
    case M::calcm1005:
    case M::calcm1006:
        return 0.0;
    case M::calcm1007:
        return Calcm1007(s);
    }
    // Reached only for a value outside the listed enumerators.
    return 0.0;
}

// The value a method gives when it fails and does not pass the error on.
double ErrorValue(M method) {
    // Only consulted for methods that do not pass errors on. Methods 9 and 103, which divide by
    // ten, get 0.1; the others listed get 1.0; all the rest get 0.
    switch (method) {
    case M::calcm1:
    case M::calcm15:
    case M::calcm17:
    case M::calcm18:
    case M::calcm101:
    case M::calcm102:
    case M::calcm105:
        return 1.0;
    case M::calcm9:
    case M::calcm103:
        return 0.1;
    default:
        return 0.0;
    }
}

} // namespace

// These methods let a TArithmeticError reach the caller instead of substituting a value.
bool MethodPassesErrors(TCalcMethod method) {
    switch (method) {
    case M::calcm10:
    case M::calcm13:
    case M::calcm16:
    case M::calcm110:
    case M::calcm150:
    case M::calcm1000:
    case M::calcm1007:
        return true;
    default:
        return false;
    }
}

// Only TArithmeticError is caught; any other exception passes through unchanged. A substituted
// value is logged as, for example, "<name>: 0.1 used instead" for calcm9.
double CalcByMethod(TCalcMethod method, const TSignal& signal, double V1, double V2, double Depth) {
    try {
        return CheckedFinite(RawValue(method, signal, V1, V2, Depth));
    } catch (const TArithmeticError& error) {
        if (MethodPassesErrors(method))
            throw;
        const double value = ErrorValue(method);
        signal.Context().Diagnostics().Exception(TDiagnosticLevel::dlWarning,
                                                 GetSignalName(signal.SignalIdent) + ": " +
                                                     FloatToStrShortest(value) + " used instead",
                                                 error);
        return value;
    }
}

// The raw value is read from the line at the position of the signal's source channel.
double GetEngUnits(const TSignal& signal, std::string_view line) {
    const auto raw = static_cast<double>(
        GetValueFromDigitiserLine(line, ChannelIDToDataStringPos(signal.SignalSource)));
    const TCalDataPoint* dp = signal.CalDataPoint();
    // A single-channel data point computes the listed methods with the raw value as V1 and zero
    // for V2 and Depth. calcm102 falls back to calcm101, so no qc reading is subtracted; any other
    // method gives 0.
    if (dynamic_cast<const TChanCal*>(dp) != nullptr) {
        switch (signal.CalcMethod) {
        case M::calcm1:
        case M::calcm9:
        case M::calcm15:
        case M::calcm16:
        case M::calcm18:
        case M::calcm101:
        case M::calcm103:
        case M::calcm105:
        case M::calcm106:
        case M::calcm107:
        case M::calcm109:
            return CalcByMethod(signal.CalcMethod, signal, raw, 0.0, 0.0);
        case M::calcm102:
            return CalcByMethod(M::calcm101, signal, raw, 0.0, 0.0);
        default:
            return 0.0;
        }
    }
    // A subtraction data point always uses calcm2 with V2 set to 0. Any other data point type, or
    // none, gives 0.
    if (dynamic_cast<const TChanSubfsCal*>(dp) != nullptr)
        return CalcByMethod(M::calcm2, signal, raw, 0.0, 0.0);
    return 0.0;
}

} // namespace terravox
