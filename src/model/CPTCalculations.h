#pragma once

// The conversions from logger counts and millivolts to engineering values that
// the calculation methods of a signal combine, and the friction ratio.
//
// Floating point does not trap, so every arithmetic error (a zero divisor, an
// invalid operation, a result out of range) is checked for explicitly and
// thrown as TArithmeticError; each calculation method then decides whether it
// gives its fixed error value or lets the error reach its caller.

#include "model/ConeInformation.h"

#include <stdexcept>

namespace terravox {

class TArithmeticError : public std::domain_error {
public:
    using std::domain_error::domain_error;
};

// a / b; a zero divisor or a result that is not finite throws.
double CheckedDiv(double a, double b);
// The value itself; one that is not finite throws.
double CheckedFinite(double value);

// Force n × Load / (C × CalValue): kN, or bar for a pore-pressure channel.
double CalcForce(const TChannelCal& K, double counts, double C);
// Stress n × 10 × Load / (C × Area × CalValue): MPa for kN and cm².
double CalcStress(const TChannelCal& K, double counts, double C);

// The straight line through (xa, ya) and (xb, yb) at m, extended beyond them.
double LineThroughPoints(double xa, double ya, double xb, double yb, double m);
// Piecewise linear load at m millivolts over points 0..10 (T10), 0..8 (T9) of
// the calibration, extending the first and last segments.
double CalcTable10(const TChannelCal& K, double mV);
double CalcTable9(const TChannelCal& K, double mV);
// p0 + p1 × n + ... + p9 × n⁹ with the calibration's coefficients.
double CalcPolynomial(const TChannelCal& K, double counts);

// Three-point inclination in degrees (-20 ... +20) of the X axis (outputs at
// -20°, 0°, +20° in Slope0/5/10) and of the Y axis (Slope15/20/25).
double CalcInclinationX3(const TChannelCal& K, double mV);
double CalcInclinationY3(const TChannelCal& K, double mV);
// Single-axis inclination in degrees from the outputs at 0°, 5°, ..., 25°.
double CalcInclinationI6(const TChannelCal& K, double mV);

// Vertical part of one unit of cone path at inclinations ax and ay in degrees:
// 1 / sqrt(1 + tan²(ax) + tan²(ay)).
double CalcVerticalFraction(double axDegrees, double ayDegrees);

// Friction ratio in percent, limited to 0 ... 100; 100 for a zero tip value.
// Never fails.
double CalcFrictionRatio(double fs, double qc);

} // namespace terravox
