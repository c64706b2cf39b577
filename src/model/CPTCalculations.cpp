/*
 * Implements the checked arithmetic and the conversions from counts and millivolts declared in the
 * header. Each division goes through CheckedDiv and each final sum through CheckedFinite, so a
 * zero divisor or a non-finite result surfaces as TArithmeticError rather than as a NaN or
 * infinity. The calibration tables are read through TChannelCal's getters and interpolated with
 * LineThroughPoints, with the end segments extended.
 */
#include "model/CPTCalculations.h"

#include <cmath>
#include <numbers>

namespace terravox {

double CheckedDiv(double a, double b) {
    if (b == 0.0)
        throw TArithmeticError("division by zero");
    // Only an exact zero b is caught before dividing; a tiny b whose quotient overflows to
    // infinity is caught by CheckedFinite instead.
    return CheckedFinite(a / b);
}

double CheckedFinite(double value) {
    if (!std::isfinite(value))
        throw TArithmeticError("result out of range or invalid");
    return value;
}

double CalcForce(const TChannelCal& K, double counts, double C) {
    return CheckedDiv(counts * K.Load, C * K.CalValue);
}

double CalcStress(const TChannelCal& K, double counts, double C) {
    return CheckedDiv(counts * 10.0 * K.Load, C * K.Area * K.CalValue);
}

double LineThroughPoints(double xa, double ya, double xb, double yb, double m) {
    const double dx = xa - xb;
    // This is the two-point form of the line. For (0,0) and (10,5) at m = 4: dx = -10, so the
    // result is (-6/-10)*0 - (4/-10)*5 = 2. Equal xa and xb throw.
    return CheckedFinite(CheckedDiv(m - xb, dx) * ya - CheckedDiv(m - xa, dx) * yb);
}

namespace {

double Segment(const TChannelCal& K, int a, int b, double m) {
    return LineThroughPoints(K.GetCalValuesOutput(a), K.GetCalValuesLoad(a),
                             K.GetCalValuesOutput(b), K.GetCalValuesLoad(b), m);
}

// Below the first output the first segment is extended, above the last the
// last one.
double ExtendedTable(const TChannelCal& K, int last, double m) {
    // The search assumes outputs rise with the index. It takes the first point whose output
    // exceeds m, so an m equal to a point's output falls in the segment above that point.
    if (m < K.GetCalValuesOutput(0))
        return Segment(K, 0, 1, m);
    for (int i = 1; i <= last; ++i)
        if (m < K.GetCalValuesOutput(i))
            return Segment(K, i - 1, i, m);
    // An m at or above the output of point last is extrapolated on the last segment.
    return Segment(K, last - 1, last, m);
}

double ThreePoint(double a, double b, double c, double m) {
    // Outside a..c the result is clamped to ±20, and each half is mapped linearly. For example, a
    // = -1, b = 0, c = 1 mV at 0.5 mV gives (0.5/1)*20 = 10 degrees.
    if (c - b == 0.0)
        return 0.0;
    if (m > c)
        return 20.0;
    if (m < a)
        return -20.0;
    if (m < b)
        return CheckedDiv(m - b, b - a) * 20.0;
    return CheckedDiv(m - b, c - b) * 20.0;
}

} // namespace

double CalcTable10(const TChannelCal& K, double mV) {
    return ExtendedTable(K, 10, mV);
}

double CalcTable9(const TChannelCal& K, double mV) {
    return ExtendedTable(K, 8, mV);
}

double CalcPolynomial(const TChannelCal& K, double counts) {
    double sum = 0.0;
    double power = 1.0;
    // Evaluated term by term, with power holding counts to the i-th. An overflowing power shows up
    // only in the final CheckedFinite.
    for (int i = 0; i < TChannelCal::PolynomeCount; ++i) {
        sum += K.GetPolynomeValues(i) * power;
        power *= counts;
    }
    return CheckedFinite(sum);
}

double CalcInclinationX3(const TChannelCal& K, double mV) {
    return ThreePoint(K.Slope0_or_Xmin20, K.Slope5_or_X0, K.Slope10_or_X20, mV);
}

double CalcInclinationY3(const TChannelCal& K, double mV) {
    return ThreePoint(K.Slope15_or_Ymin20, K.Slope20_or_Y0, K.Slope25_or_Y20, mV);
}

double CalcInclinationI6(const TChannelCal& K, double mV) {
    // The table is compared at single precision, as the calibration outputs
    // were once held; the interpolation itself stays in double.
    const auto f = [](double v) { return static_cast<float>(v); };
    const double s0 = K.Slope0_or_Xmin20, s5 = K.Slope5_or_X0, s10 = K.Slope10_or_X20;
    const double s15 = K.Slope15_or_Ymin20, s20 = K.Slope20_or_Y0, s25 = K.Slope25_or_Y20;
    const float m = f(mV);
    // Negative outputs give 0 and outputs at or above the 25° point give 25. In between, each 5°
    // band is interpolated between its two calibration outputs.
    if (m < 0.0f)
        return 0.0;
    if (m >= f(s25))
        return 25.0;
    if (m < f(s5))
        return CheckedDiv(mV - s0, s5 - s0) * 5.0;
    if (m < f(s10))
        return 5.0 + CheckedDiv(mV - s5, s10 - s5) * 5.0;
    if (m < f(s15))
        return 10.0 + CheckedDiv(mV - s10, s15 - s10) * 5.0;
    if (m < f(s20))
        return 15.0 + CheckedDiv(mV - s15, s20 - s15) * 5.0;
    return 20.0 + CheckedDiv(mV - s20, s25 - s20) * 5.0;
}

double CalcVerticalFraction(double axDegrees, double ayDegrees) {
    constexpr double toRadians = std::numbers::pi / 180.0;
    const double tx = std::tan(axDegrees * toRadians);
    const double ty = std::tan(ayDegrees * toRadians);
    // For example, ax = ay = 0 gives 1, and ax = 45°, ay = 0 gives 1/sqrt(2), about 0.707.
    return CheckedDiv(1.0, std::sqrt(CheckedFinite(1.0 + tx * tx + ty * ty)));
}

double CalcFrictionRatio(double fs, double qc) {
    // The checks run in order: a zero qc gives 100 before any division, a NaN gives 0, then the
    // result is clamped. For example, fs 0.1 and qc 5 give 0.1*100/5 = 2 percent.
    if (qc == 0.0)
        return 100.0;
    const double rf = fs * 100.0 / qc;
    if (std::isnan(rf))
        return 0.0;
    if (rf < 0.0)
        return 0.0;
    if (rf > 100.0)
        return 100.0;
    return rf;
}

} // namespace terravox
