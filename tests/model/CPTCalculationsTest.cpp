/*
 * Checks the conversions from logger readings to force, stress and inclination: the line
 * calibration, the ten- and nine-point tables, three-point and six-slope inclination, the
 * polynomial and the friction ratio. It also checks the helpers that throw TArithmeticError where
 * a result would be a division by zero, NaN or infinity.
 */
#include "model/CPTCalculations.h"

#include "SignalTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

namespace terravox {
namespace {

using namespace terravox::testing;

TEST(CPTCalculations, ForceAndStressAtBothLoggerResolutions) {
    TChannelCal K;
    TipCal(K);
    // 1000 mV on a 100 kN / 2000 mV / 10 cm² cone.
    ExpectClose(CalcStress(K, 1'000'000, 1000.0), 50.0);
    // Both pairs give 1000 mV (1,000,000 / 1000 and 3000 / 3), and 1000 / 2000 × 100 kN is 50 kN,
    // which on 10 cm² is 50 MPa.
    ExpectClose(CalcStress(K, 3000, 3.0), 50.0);
    ExpectClose(CalcForce(K, 1'000'000, 1000.0), 50.0);
    ExpectClose(CalcForce(K, 3000, 3.0), 50.0);
    // -123456 / 1000 is -123.456 mV, and -123.456 / 2000 × 100 gives -6.1728.
    ExpectClose(CalcStress(K, -123456, 1000.0), -6.1728);
    // A zero divisor throws. A zero area breaks only the stress, and a zero CalValue breaks the
    // force as well.
    EXPECT_THROW(CalcStress(K, 1, 0.0), TArithmeticError);
    K.Area = 0.0;
    EXPECT_THROW(CalcStress(K, 0, 1000.0), TArithmeticError);
    EXPECT_NO_THROW(CalcForce(K, 1, 1000.0));
    K.CalValue = 0.0;
    EXPECT_THROW(CalcForce(K, 1, 1000.0), TArithmeticError);
}

TEST(CPTCalculations, TenPointTableExtendsItsEndSegments) {
    TChannelCal K;
    Table10Cal(K);
    const struct {
        double mV, kN;
    } cases[] = {{1050, 105}, {-50, -5}, {0, 0}, {550, 55}, {1000, 100}, {999.5, 99.95}, {100, 10}};
    for (const auto& c : cases)
        ExpectClose(CalcTable10(K, c.mV), c.kN);

    // Uneven points: the segment around m decides.
    K.SetCalValuesOutput(3, 250.0);
    // Halfway between (200 mV, 20 kN) and (250 mV, 30 kN).
    ExpectClose(CalcTable10(K, 225.0), 25.0);
    // Equal outputs on a segment in use are an arithmetic error.
    K.SetCalValuesOutput(9, 1000.0);
    EXPECT_THROW(CalcTable10(K, 1050.0), TArithmeticError);
    K.SetCalValuesOutput(0, 100.0);
    EXPECT_THROW(CalcTable10(K, 50.0), TArithmeticError);
}

TEST(CPTCalculations, NinePointTable) {
    TChannelCal K;
    Table10mVCal(K);
    // Here 90 mV maps to 45 and -10 mV to -5, so the table extends past its ends as well.
    ExpectClose(CalcTable9(K, 90.0), 45.0);
    ExpectClose(CalcTable9(K, -10.0), -5.0);
    ExpectClose(CalcTable9(K, 75.0), 37.5);
}

TEST(CPTCalculations, ThreePointInclination) {
    TChannelCal K;
    ThreePointCal(K);
    // The negative side has its own slopes, so -150 mV gives -20 for X but -15 for Y.
    K.Slope15_or_Ymin20 = -200.0;
    K.Slope25_or_Y20 = 50.0;
    const struct {
        double mV, x, y;
    } cases[] = {
        {50, 10, 20},  {150, 20, 20},    {-150, -20, -15}, {-50, -10, -5},
        {100, 20, 20}, {-100, -20, -10}, {0, 0, 0},        {-250, -20, -20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mV);
        ExpectClose(CalcInclinationX3(K, c.mV), c.x);
        ExpectClose(CalcInclinationY3(K, c.mV), c.y);
    }
    // A flat upper half means no calibration.
    K.Slope10_or_X20 = K.Slope5_or_X0;
    EXPECT_EQ(CalcInclinationX3(K, 50.0), 0.0);
    EXPECT_EQ(CalcInclinationX3(K, -150.0), 0.0);
    EXPECT_THROW(CalcInclinationY3(K, std::numeric_limits<double>::quiet_NaN()), TArithmeticError);
}

TEST(CPTCalculations, SingleAxisInclination) {
    TChannelCal K;
    SixSlopeCal(K);
    const struct {
        double mV, degrees;
    } cases[] = {{-1, 0},    {0, 0},     {5, 2.5},   {10, 5},  {15, 7.5},
                 {25, 12.5}, {35, 17.5}, {45, 22.5}, {50, 25}, {80, 25}};
    for (const auto& c : cases)
        ExpectClose(CalcInclinationI6(K, c.mV), c.degrees);
    // The table is compared at single precision: just below s25 in double but
    // equal as a float is already at the top.
    EXPECT_EQ(CalcInclinationI6(K, 50.0 - 1e-7), 25.0);
    EXPECT_LT(CalcInclinationI6(K, 50.0 - 1e-4), 25.0);
    // Equal outputs on the segment used.
    K.Slope5_or_X0 = K.Slope0_or_Xmin20 = 10.0;
    EXPECT_THROW(CalcInclinationI6(K, 5.0), TArithmeticError);
}

TEST(CPTCalculations, Polynomial) {
    TChannelCal K;
    for (int i = 0; i < 10; ++i)
        K.SetPolynomeValues(i, i + 1.0);
    // 1 + 2x + ... + 10x⁹ at x = -2: 1 - 4 + 12 - 32 + 80 - 192 + 448 - 1024 + 2304 - 5120.
    ExpectClose(CalcPolynomial(K, -2.0), -3527.0);
    EXPECT_EQ(CalcPolynomial(K, 0.0), 1.0);
    K.SetPolynomeValues(9, 1e300);
    // 1e300 × (1e10)⁹ overflows to infinity, which throws instead of being returned.
    EXPECT_THROW(CalcPolynomial(K, 1e10), TArithmeticError);
}

TEST(CPTCalculations, FrictionRatio) {
    const struct {
        double fs, qc, rf;
    } cases[] = {{0.05, 5, 1},  {1, 0, 100}, {-0.1, 5, 0}, {6, 5, 100},
                 {0.1, 4, 2.5}, {0, 0, 100}, {-1, -5, 20}, {0.1, -5, 0}};
    for (const auto& c : cases)
        ExpectClose(CalcFrictionRatio(c.fs, c.qc), c.rf);
    EXPECT_EQ(CalcFrictionRatio(std::numeric_limits<double>::quiet_NaN(), 5), 0.0);
}

TEST(CPTCalculations, CheckedHelpers) {
    EXPECT_EQ(CheckedDiv(1.0, 4.0), 0.25);
    EXPECT_THROW(CheckedDiv(0.0, 0.0), TArithmeticError);
    EXPECT_THROW(CheckedDiv(1.0, -0.0), TArithmeticError);
    // 1e300 / 1e-300 overflows, so a finite divisor can throw too, just as -0.0 does.
    EXPECT_THROW(CheckedDiv(1e300, 1e-300), TArithmeticError);
    EXPECT_THROW(CheckedFinite(std::numeric_limits<double>::infinity()), TArithmeticError);
    EXPECT_EQ(CheckedFinite(-3.0), -3.0);
    // Two points with the same x give no line.
    EXPECT_THROW(LineThroughPoints(1.0, 2.0, 1.0, 3.0, 5.0), TArithmeticError);
}

} // namespace
} // namespace terravox
