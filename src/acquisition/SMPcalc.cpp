/*
 * Computes the module's results from one raw message. C101xy reads 22 fixed-position fields and
 * derives the reference network's phase shifts and gains from four field differences.
 * ElectrodePair then gives each electrode pair's conductance and capacitance, which the
 * calibration polynomials turn into conductivity and permittivity. Fields A to C and TT to V give
 * the temperature. NonZero puts a small constant wherever a divisor could be exactly zero, and
 * non-finite results are caught at the end.
 */
#include "acquisition/SMPcalc.h"

#include "base/NumberText.h"

#include <cmath>
#include <cstdio>
#include <numbers>

namespace terravox {

namespace {

constexpr double DefaultOscillator = 20000000.0;
constexpr double Cref = 1.032e-10;
constexpr double Rref = 84.375;

// `value` unless it is exactly 0.
double NonZero(double value, double replacement) {
    return value == 0.0 ? replacement : value;
}

// Evaluates the coefficients in ascending powers of x; e.g. {1, 2, 0, ...} at x = 3 gives 1 + 2 *
// 3 = 7.
double Polynomial(const std::array<double, 10>& coefficients, double x) {
    double sum = 0.0;
    double power = 1.0;
    for (const double c : coefficients) {
        sum += c * power;
        power *= x;
    }
    return sum;
}

// The reference network's results that both electrode pairs use.
struct TReference {
    double w, Shift0, Shift90, K0, K90;
};

struct TPair {
    double G = 0.0; // x 1000
    double C = 0.0; // x 1e12
};

// Solves the pair's admittance G + jwC from its two field differences and the reference, then
// turns it into impedance P + jQ. Rs and wLs are subtracted, and the result is inverted back to an
// admittance.
TPair ElectrodePair(const TReference& r, double HI, double JK, double Rs, double Ls) {
    const double w = r.w;
    const double Kxx = HI * r.K90 / NonZero(JK * r.K0, 1e-13);
    const double Alxx = std::atan((std::cos(r.Shift0) - Kxx * std::sin(r.Shift90)) /
                                  NonZero(Kxx * std::cos(r.Shift90) + std::sin(r.Shift0), 1e-23));
    double Axcx = HI / NonZero(std::cos(Alxx + r.Shift0) * r.K0, 2e-18);
    const double Axgx = JK / NonZero(std::sin(Alxx + r.Shift90) * r.K90, 3e-21);
    const double Gxx = Axgx == 0.0 ? std::cos(Alxx) * 1e12 : std::cos(Alxx) / Axgx;
    Axcx = NonZero(Axcx, 1e-10);
    const double Cxx = std::sin(Alxx) / Axcx / w;
    const double Azx = NonZero(std::pow(w * Cxx, 2) + Gxx * Gxx, 1e-12);
    const double P_x = Gxx / Azx - Rs;
    const double Qx = -(w * Cxx / Azx) - w * Ls;
    const double squares = P_x * P_x + Qx * Qx;
    const double Atx = squares > 0.0 ? std::sqrt(squares) : 1e-12;
    // atan alone loses the quadrant, so the signs of P and Q set the result signs below.
    const double aQPx = -std::atan(Qx / NonZero(P_x, 1e-12));
    double Gx1x = std::cos(aQPx) / Atx;
    double Cx1x = std::sin(aQPx) / Atx / w;
    Gx1x = P_x >= 0.0 ? std::fabs(Gx1x) : -std::fabs(Gx1x);
    Cx1x = Qx >= 0.0 ? -std::fabs(Cx1x) : std::fabs(Cx1x);
    return TPair{Gx1x * 1000.0, Cx1x * 1e12};
}

double Permittivity(double G, double C, double ECx80, double WCx0, double WCx80,
                    const std::array<double, 10>& WCConstant) {
    // Conductance below ECx80 adds no correction, because dEC is clamped at 0.
    double dEC = G - ECx80;
    if (dEC < 0.0)
        dEC = 0.0;
    // Capacitance is mapped linearly so that WCx0 gives 0 and WCx80 gives 80, then corrected and
    // scaled by 10; e.g. C halfway between them with dEC 0 gives 10 * (40 + p0).
    return 10.0 * ((C - WCx0) / (WCx80 - WCx0) * 80.0 + Polynomial(WCConstant, dEC));
}

double IonicConcentration(double Ctot, double Wtot) {
    // At a permittivity value of exactly 35 the divisor would be 0, so 0.01 is used instead.
    const double divisor = Wtot == 35.0 ? 0.01 : Wtot / 10.0 - 3.5;
    return Ctot / 10000.0 * 80.0 / divisor * 1000.0;
}

} // namespace

// Each field is right-aligned in five characters. A value outside -9999 to 99999 needs more and
// shifts every later field off the grid C101xy reads. The final '\x1d' equals SMPSeparator.
std::string FormatSMPMessage(const std::array<int, SMPFieldCount>& fields) {
    std::string text = "\r\n";
    for (std::size_t k = 0; k < fields.size(); ++k) {
        char field[16];
        std::snprintf(field, sizeof field, "%5d", fields[k]);
        text += field;
        text += k + 1 == fields.size() ? '\x1d' : ';';
    }
    return text;
}

bool ReadSMPField(std::string_view field, double& value) {
    // Only blanks, signs, digits and a point pass, so forms such as exponents are refused before
    // parsing.
    for (const char c : field)
        if (!(c == ' ' || c == '+' || c == '-' || c == '.' || (c >= '0' && c <= '9')))
            return false;
    return TryStrToFloat(TrimBlanks(field), value, '.');
}

TSMPConversion C101xy(std::string_view ImagStr, TSMPparameters& ASMPparameters,
                      const TSmpCalConst& ASmpCalConst, TSMPMeasValues& result) {
    // The default is written back into the caller's parameters and persists for later messages.
    if (ASMPparameters.FOSC2 == 0.0)
        ASMPparameters.FOSC2 = DefaultOscillator;
    const double w = 2.0 * std::numbers::pi * ASMPparameters.FOSC2;

    // Starting from a copy of `result` keeps the previous raw fields on scMalformed, while the
    // computed values are zeroed.
    TSMPMeasValues out = result;
    out.Gx = out.Gy = out.Cx = out.Cy = out.Ctotx = out.Ctoty = 0.0;
    out.Wtotx = out.Wtoty = out.Ttot = out.IonconcX = out.IonconcY = 0.0;

    std::array<double, SMPFieldCount> f{};
    for (std::size_t k = 0; k < f.size(); ++k) {
        // Field k starts at 2 + 6k, so the last, k = 21, occupies bytes 128 to 132, and a message
        // needs at least 133 bytes.
        const std::size_t at = SMPFirstField + SMPFieldStep * k;
        if (at + SMPFieldWidth > ImagStr.size() ||
            !ReadSMPField(ImagStr.substr(at, SMPFieldWidth), f[k]) || f[k] == 0.0 ||
            (k >= 3 && k <= 18 && f[k] < 0.0)) {
            result = out;
            return TSMPConversion::scMalformed;
        }
    }
    const auto [A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, TT, U, V] = f;

    // The pair and reference differences are divisors below, so NonZero keeps each one off exactly
    // zero.
    const double HIx = NonZero(H - I, 1e-14);
    const double JKx = NonZero(J - K, 1e-15);
    const double HIy = NonZero(D - E, 1e-14);
    const double JKy = NonZero(F - G, 1e-15);
    const double LM = NonZero(L - M, 1e-16);
    const double NO = NonZero(N - O, 1e-17);
    const double PQ = NonZero(P - Q, 1e-18);
    const double RS = NonZero(R - S, 1e-19);

    const double alc = std::atan(w * Cref * 540.0);
    const double alg = std::atan(w * 3.2e-12 * Rref);
    const double Ac = 1.0 / std::sqrt(std::pow(w * Cref, 2) + 3.429355281207133e-06);
    const double Ag = 1.0 / std::sqrt(std::pow(1.0 / Rref, 2) + std::pow(w * 3.2e-12, 2));

    const double C0 = LM * Ag / NonZero(PQ * Ac, 1e-12);
    const double C90 = RS * Ac / NonZero(NO * Ag, 1e-12);
    const double Shift0 = std::atan((std::cos(alc) - C0 * std::cos(alg)) /
                                    NonZero(std::sin(alc) - C0 * std::sin(alg), 1e-12));
    const double Shift90 = std::atan((std::cos(alg) - C90 * std::cos(alc)) /
                                     NonZero(std::sin(alg) - C90 * std::sin(alc), 1e-12)) +
                           std::numbers::pi / 2.0;
    const double K0 = LM / NonZero(std::cos(alc + Shift0) * Ac, 1e-12);
    const double K90 = RS / NonZero(std::sin(alg + Shift90) * Ag, 2e-12);
    const TReference reference{w, Shift0, Shift90, K0, K90};

    const TPair x =
        ElectrodePair(reference, HIx, JKx, ASMPparameters.RSerieX, ASMPparameters.LSerieX);
    const TPair y =
        ElectrodePair(reference, HIy, JKy, ASMPparameters.RSerieY, ASMPparameters.LSerieY);
    out.Gx = x.G;
    out.Cx = x.C;
    out.Gy = y.G;
    out.Cy = y.C;

    const TSmpCalConst& cal = ASmpCalConst;
    out.Ctotx = 1000.0 * Polynomial(cal.ECConstantx, out.Gx);
    out.Ctoty = 1000.0 * Polynomial(cal.ECConstanty, out.Gy);
    out.Wtotx = Permittivity(out.Gx, out.Cx, cal.ECx80, cal.WCx0, cal.WCx80, cal.WCConstantx);
    out.Wtoty = Permittivity(out.Gy, out.Cy, cal.ECy80, cal.WCy0, cal.WCy80, cal.WCConstanty);

    // Each ratio falls back to 1 when its two reference fields are equal; e.g. Kt = 1 gives 332 -
    // 189 - 166.7 + 30.724 = 7.024 degrees.
    const double Kt1 = A == B ? 1.0 : (C - B) / (A - B);
    const double Kt2 = V == U ? 1.0 : (TT - U) / (V - U);
    const double Kt = (Kt1 + Kt2) / 2.0;
    out.Ttot = 332.0 * Kt - 189.0 - 166.7 * Kt * Kt + 30.724 * Kt * Kt * Kt;

    out.IonconcX = IonicConcentration(out.Ctotx, out.Wtotx);
    out.IonconcY = IonicConcentration(out.Ctoty, out.Wtoty);

    // Equal permittivity constants or an overflowing polynomial: there is
    // no value to show or store for this message.
    for (const double v : {out.Gx, out.Gy, out.Cx, out.Cy, out.Ctotx, out.Ctoty, out.Wtotx,
                           out.Wtoty, out.Ttot, out.IonconcX, out.IonconcY})
        if (!std::isfinite(v))
            return TSMPConversion::scArithmetic;
    if (cal.WCx80 == cal.WCx0 || cal.WCy80 == cal.WCy0)
        return TSMPConversion::scArithmetic;

    // Raw fields are copied, and `result` is assigned, only on success, so on scArithmetic it
    // keeps what it had.
    out.A = A, out.B = B, out.C = C, out.D = D, out.E = E, out.F = F, out.G = G, out.H = H;
    out.I = I, out.J = J, out.K = K, out.L = L, out.M = M, out.N = N, out.O = O, out.P = P;
    out.Q = Q, out.R = R, out.S = S, out.TT = TT, out.U = U, out.V = V;
    result = out;
    return TSMPConversion::scOk;
}

} // namespace terravox
