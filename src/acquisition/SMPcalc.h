#pragma once

// The conductivity module's impedance calculation: one raw message to the
// conductivity, permittivity and temperature of the two electrode pairs.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace terravox {

// Electrical constants of the module, from the settings' "SMPConst".
struct TSMPparameters {
    double Wg0 = 0.0;
    double WgM0X = 0.0;
    double Wg100 = 0.0;
    double WgM100X = 0.0;
    double Ec0 = 0.0;
    double EcM0X = 0.0;
    double Ec100 = 0.0;
    double EcM100X = 0.0;
    double OffsetTemp = 0.0;
    // Oscillator frequency in Hz; 0 stands for 20 MHz.
    double FOSC2 = 0.0;
    double An = 0.0;
    double LSerieX = 0.0;
    double RSerieX = 0.0;
    double WgM0Y = 0.0;
    double WgM100Y = 0.0;
    double EcM0Y = 0.0;
    double EcM100Y = 0.0;
    double LSerieY = 0.0;
    double RSerieY = 0.0;
};

// Calibration coefficients of the module's calibration file (index 0 is the
// constant term).
struct TSmpCalConst {
    std::array<double, 10> ECConstantx{};
    std::array<double, 10> ECConstanty{};
    std::array<double, 10> WCConstantx{};
    std::array<double, 10> WCConstanty{};
    double WCx0 = 0.0;
    double WCx80 = 0.0;
    double ECx80 = 0.0;
    double WCy0 = 0.0;
    double WCy80 = 0.0;
    double ECy80 = 0.0;
};

struct TSMPMeasValues {
    // Conductance x 1000 and capacitance x 1e12 of the x and y pair.
    double Gx = 0.0, Gy = 0.0, Cx = 0.0, Cy = 0.0;
    // Conductivity in 1e-4 S/m, relative permittivity x 10.
    double Ctotx = 0.0, Ctoty = 0.0, Wtotx = 0.0, Wtoty = 0.0;
    // Temperature in degrees Celsius.
    double Ttot = 0.0;
    double IonconcX = 0.0, IonconcY = 0.0;
    // The 22 raw fields of the message.
    double A = 0.0, B = 0.0, C = 0.0, D = 0.0, E = 0.0, F = 0.0, G = 0.0, H = 0.0, I = 0.0, J = 0.0,
           K = 0.0, L = 0.0, M = 0.0, N = 0.0, O = 0.0, P = 0.0, Q = 0.0, R = 0.0, S = 0.0,
           TT = 0.0, U = 0.0, V = 0.0;
};

inline constexpr std::size_t SMPFieldCount = 22;
inline constexpr std::size_t SMPFieldWidth = 5;
// Where field 1 starts in a framed message (after CR LF) and the distance
// between fields (each is followed by a separator).
inline constexpr std::size_t SMPFirstField = 2;
inline constexpr std::size_t SMPFieldStep = 6;

enum class TSMPConversion {
    scOk,
    // Too short, a field that is not a number, a zero field or a negative
    // one among fields 4 to 19: the computed values are all 0.
    scMalformed,
    // The calibration gave no finite result (equal permittivity constants, an
    // overflowing polynomial): the message is to be discarded.
    scArithmetic,
};

// A message as the module sends it: CR LF, then the 22 fields each five
// characters wide and followed by a separator, the last being the group
// separator. For simulators and tests.
std::string FormatSMPMessage(const std::array<int, SMPFieldCount>& fields);

// One five-character field: blanks, a sign, digits and a point.
bool ReadSMPField(std::string_view field, double& value);

// Converts one framed message into `result`. A zero oscillator frequency in
// `ASMPparameters` is set to 20 MHz. On scMalformed the computed fields are 0
// and the raw fields as they were; on scArithmetic `result` is unchanged.
TSMPConversion C101xy(std::string_view ImagStr, TSMPparameters& ASMPparameters,
                      const TSmpCalConst& ASmpCalConst, TSMPMeasValues& result);

} // namespace terravox
