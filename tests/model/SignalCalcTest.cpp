/*
 * Tests how TSignal turns raw counts into engineering values for each TCalcMethod. Single-channel
 * methods read their own calibration, legacy methods read a two-channel data point, and several
 * methods look up sibling signals in the same TSignalList or, for the corrected depth, in the list
 * ctx.CurrentSoundingSignals points to. Each test builds its own TProcessContext, whose
 * CountsTo_mV divides counts into millivolts, adds signals with AddSignal or builds them directly,
 * and checks Eval against values worked out by hand. Failures take two paths: some methods return
 * a fixed error value, while others throw TArithmeticError, and AddSignalValue then refuses the
 * sample and leaves the signal unchanged.
 */
#include "model/SignalCalc.h"

#include "SignalTestSupport.h"
#include "model/CPTCalculations.h"
#include "model/SignalClass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace terravox {
namespace {

using namespace terravox::testing;
using M = TCalcMethod;
using T = TCaltype;
using I = TSignalIdent;

// The coefficient index is the power of the input. The calcm105 case expects 1 + 0.5·2 + 0.25·4 +
// 0.001·2⁹ = 3.512, which matches an input of 2, while calcm18 gives 0 for a polynomial
// calibration.
void PolyCal(TChannelCal& K) {
    K.SetPolynomeValues(0, 1.0);
    K.SetPolynomeValues(1, 0.5);
    K.SetPolynomeValues(2, 0.25);
    K.SetPolynomeValues(9, 0.001);
}

// Magnetometer: 50 µT full scale at 1000 mV over a 100 mV zero.
void MagnetCal(TChannelCal& K) {
    K.Load = 50.0;
    K.ZeroCalValue = 100.0;
    K.CalValue = 1000.0;
}

// V1 and V2 are raw counts, Ident defaults to qc, and C becomes ctx.CountsTo_mV, so at the default
// 1000 a V1 of 1e6 is 1000 mV.
struct TMethodCase {
    M Method;
    T Caltype;
    TCalSetup Setup;
    double V1;
    double V2;
    double Expected;
    I Ident = I::qc;
    double C = 1000.0;
};

// Every single-channel method against values worked out by hand from its formula.
TEST(SignalCalc, SingleChannelMethods) {
    // Two-axis methods combine 10° on each axis as sqrt(10² + 10²).
    const double root200 = std::sqrt(200.0);
    // A full tip calibration on a channel marked unused: only the legacy
    // methods look at the channel type.
    const TCalSetup voidTip = [](TChannelCal& K) {
        // With this setup, calcm1 and calcm15 return 0 on a chVoid channel while calcm101 and
        // calcm105 still give 50.
        TipCal(K);
        K.ChannelType = TChannelType::chVoid;
    };
    // calcm1 with V1 = 3000 at C = 3 gives the same 1000 mV, and so the same 50, as 1e6 at C =
    // 1000. calcm16 likewise maps 2500 to 2.5 mV and 7500 at C = 3 to 2500 mV. calcm13 depends on
    // the ident: 12.25 for SampleTime but 1.0 for qc from the same inputs. The 66/77/88 variants
    // reach the angles calcm6/7/8 get from 50000 from values of 150.
    const TMethodCase cases[] = {
        // Legacy stress: P = 1e6 * 10 * 100 / (1000 * 10 * 2000).
        {M::calcm1, T::ctLine, TipCal, 1e6, 0, 50.0},
        {M::calcm1, T::ctLine, TipCal, 3000, 0, 50.0, I::qc, 3.0},
        {M::calcm1, T::ctLine, SingleValueCal, 1e6, 0, 1000.0},
        {M::calcm1, T::ct10Points, TipCal, 1e6, 0, 0.0},
        {M::calcm1, T::ctLine, nullptr, 1e6, 0, 0.0},
        {M::calcm1, T::ctLine, voidTip, 1e6, 0, 0.0},
        {M::calcm15, T::ctLine, voidTip, 1e6, 0, 0.0},
        {M::calcm101, T::ctLine, voidTip, 1e6, 0, 50.0},
        {M::calcm105, T::ctLine, voidTip, 1e6, 0, 50.0},
        {M::calcm3, T::ctLine, SingleValueCal, 2000, 0, 2.0},
        {M::calcm3, T::ctLine, SixSlopeCal, 25000, 0, 12.5},
        {M::calcm3, T::ctLine, TipCal, 25000, 0, 0.0},
        {M::calcm6, T::ctLine, ThreePointCal, 50000, 0, 10.0},
        {M::calcm7, T::ctLine, ThreePointCal, -50000, 0, -10.0},
        {M::calcm8, T::ctLine, ThreePointCal, -50000, 50000, root200},
        {M::calcm66, T::ctLine, ThreePointCal, 150, 0, 10.0},
        {M::calcm77, T::ctLine, ThreePointCal, -150, 0, -10.0},
        {M::calcm88, T::ctLine, ThreePointCal, -150, 150, root200},
        // 50 mV on a 10 bar / 100 mV channel is 5 bar = 0.5 MPa.
        {M::calcm9, T::ctLine, PoreCal, 50000, 0, 0.5},
        {M::calcm9, T::ctLine, SingleValueCal, 1000, 0, 0.1},
        {M::calcm9, T::ctLine, nullptr, 1000, 0, 0.0},
        {M::calcm9, T::ct10Points, PoreCal, 50000, 0, 0.5},
        {M::calcm10, T::ctLine, nullptr, 123.25, 7, 123.25},
        {M::calcm11, T::ctLine, TipCal, 1e6, 0, 1.0},
        {M::calcm12, T::ctLine, nullptr, 1e6, 0, 1.0},
        {M::calcm13, T::ctLine, nullptr, 25, 12, 12.25, I::SampleTime},
        {M::calcm13, T::ctLine, nullptr, 25, 12, 1.0, I::qc},
        {M::calcm14, T::ctLine, nullptr, 25, 12, 2.0},
        {M::calcm15, T::ct10Points, TipCal, 1e6, 0, 50.0},
        {M::calcm15, T::ctLine, SingleValueCal, 1e6, 0, 1000.0},
        {M::calcm16, T::ctLine, nullptr, 2500, 0, 2.5},
        {M::calcm16, T::ctLine, nullptr, 7500, 0, 2500.0, I::qc, 3.0},
        {M::calcm18, T::ctLine, TipCal, 1e6, 0, 50.0},
        {M::calcm18, T::ct10Points, Table10Cal, 1.05e6, 0, 105.0},
        {M::calcm18, T::ct10Points, Table10Cal, -5e4, 0, -5.0},
        {M::calcm18, T::ctPolynomial, PolyCal, 2, 0, 0.0},
        {M::calcm101, T::ctLine, TipCal, 1e6, 0, 50.0},
        {M::calcm101, T::ct10Points, Table10Cal, 550000, 0, 55.0},
        {M::calcm101, T::ctPolynomial, TipCal, 1e6, 0, 0.0},
        {M::calcm103, T::ctLine, PoreCal, 50000, 0, 0.5},
        {M::calcm103, T::ct10Points, Table10Cal, 250000, 0, 2.5},
        {M::calcm103, T::ct3Points, PoreCal, 50000, 0, 0.0},
        {M::calcm105, T::ctLine, TipCal, 1e6, 0, 50.0},
        {M::calcm105, T::ct10Points, Table10Cal, 1.05e6, 0, 105.0},
        {M::calcm105, T::ctPolynomial, PolyCal, 2, 0, 1.0 + 1.0 + 1.0 + 0.512},
        {M::calcm105, T::ct3Points, TipCal, 1e6, 0, 0.0},
        {M::calcm106, T::ctLine, TipCal, 1e6, 0, 50.0},
        {M::calcm106, T::ct3Points, ThreePointCal, 50000, 0, 10.0},
        {M::calcm106, T::ct9PointsInc, Table10mVCal, 90000, 0, 45.0},
        {M::calcm106, T::ct9PointsInc, Table10mVCal, 25000, 0, 12.5},
        {M::calcm106, T::ctPolynomial, TipCal, 1e6, 0, 0.0},
        {M::calcm107, T::ct3Points, ThreePointCal, -50000, 0, -10.0},
        {M::calcm107, T::ct9PointsInc, Table10mVCal, -10000, 0, -5.0},
        {M::calcm109, T::ctLine, TipCal, 1e6, 0, 50.0},
        {M::calcm109, T::ct6Points, SixSlopeCal, 25000, 0, 12.5},
        {M::calcm109, T::ct6Points, SixSlopeCal, 50000, 0, 25.0},
        {M::calcm109, T::ct6Points, SixSlopeCal, -1000, 0, 0.0},
        {M::calcm109, T::ct3Points, SixSlopeCal, 25000, 0, 0.0},
        // 50 * (600000 - 100 * 1000) / 1000 / 1000.
        {M::calcm1000, T::ctLine, MagnetCal, 600000, 0, 25.0},
        {M::calcm1001, T::ctLine, TipCal, 1e6, 0, 0.0},
        {M::calcm1006, T::ctLine, TipCal, 1e6, 0, 0.0},
    };
    // Each case gets its own context and list, so one row's CountsTo_mV and signals cannot leak
    // into the next; the trace names method, calibration type and V1.
    for (const TMethodCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "method " << Ord(c.Method) << " caltype "
                                          << Ord(c.Caltype) << " V1 " << c.V1);
        TProcessContext ctx;
        ctx.CountsTo_mV = c.C;
        TSignalList list;
        TSignal& s = AddSignal(ctx, list, c.Ident, c.Method, c.Caltype, c.Setup);
        ExpectClose(Eval(s, c.V1, c.V2), c.Expected);
    }
}

// Legacy two-channel data points: channel 1 is the tip on V2, channel 2 the
// second channel on V1.
TEST(SignalCalc, TwoChannelMethods) {
    // calcm2 is s2 − 10/150·s1. calcm4 on a subtraction cone is that result ·100/s1, and on a
    // compression cone it is s2/s1·100 (10/50·100 = 20). calcm5 is s1 + s2 (50 + 10 = 60). A chPP
    // tip uses the raw counts instead, as in 1000 − 10/150·500, and a chVoid tip gives 0.
    struct Case {
        M Method;
        TChannelType Type;
        TConeType RfCone;
        double V1, V2, Expected;
    };
    const TChannelType p1 = TChannelType::ch1PCalValue;
    const TChannelType sv = TChannelType::chSingleCalvalue;
    const TChannelType pp = TChannelType::chPP;
    const TChannelType vd = TChannelType::chVoid;
    const TConeType sub = TConeType::ctSubtraction;
    const TConeType cmp = TConeType::ctCompression;
    // With V1 = 3e6 and V2 = 1e6: s1 = 50 MPa on 10 cm², s2 = 10 MPa on 150 cm².
    // Single values 0.01 (tip) and 0.002 with V1 = 1000, V2 = 500: s1 = 5, s2 = 2.
    const Case cases[] = {
        {M::calcm2, p1, sub, 3e6, 1e6, 10.0 - 10.0 / 150.0 * 50.0},
        {M::calcm2, sv, sub, 1000, 500, 2.0 - 10.0 / 150.0 * 5.0},
        {M::calcm2, pp, sub, 1000, 500, 1000.0 - 10.0 / 150.0 * 500.0},
        {M::calcm2, vd, sub, 3e6, 1e6, 0.0},
        {M::calcm4, p1, sub, 3e6, 1e6, (10.0 - 10.0 / 150.0 * 50.0) * 100.0 / 50.0},
        {M::calcm4, p1, cmp, 3e6, 1e6, 20.0},
        {M::calcm4, sv, cmp, 1000, 500, 40.0},
        {M::calcm4, vd, cmp, 3e6, 1e6, 0.0},
        {M::calcm5, p1, sub, 3e6, 1e6, 60.0},
        {M::calcm5, sv, sub, 1000, 500, 7.0},
        {M::calcm5, pp, sub, 1000, 500, 1500.0},
        {M::calcm5, vd, sub, 1000, 500, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "method " << Ord(c.Method) << " type " << Ord(c.Type));
        TProcessContext ctx;
        TConeInfoObject cone;
        TipCal(cone.Channel1Cal());
        SleeveCal(cone.Channel2Cal());
        cone.Channel1Cal().SingleCalValue = 0.01;
        cone.Channel2Cal().SingleCalValue = 0.002;
        // Only channel 1's type varies, so these rows show that the tip channel's type picks how
        // both stresses are computed.
        cone.Channel1Cal().ChannelType = c.Type;

        std::unique_ptr<TCalDataPoint> dp;
        // calcm4 needs a TChanRfCal carrying the cone type, calcm5 a TChanQtCal and calcm2 a
        // TChanSubfsCal.
        if (c.Method == M::calcm4) {
            auto rf = std::make_unique<TChanRfCal>();
            rf->Channel1Cal.Refer(&cone.Channel1Cal());
            rf->Channel2Cal.Refer(&cone.Channel2Cal());
            rf->ConeType = c.RfCone;
            dp = std::move(rf);
        } else {
            auto two = c.Method == M::calcm5 ? std::make_unique<TChanQtCal>()
                                             : std::make_unique<TChanSubfsCal>();
            two->Channel1Cal.Refer(&cone.Channel1Cal());
            two->Channel2Cal.Refer(&cone.Channel2Cal());
            dp = std::move(two);
        }
        TSignal s(ctx);
        s.CalcMethod = c.Method;
        s.SetCalDataPoint(std::move(dp));
        ExpectClose(Eval(s, c.V1, c.V2), c.Expected);
    }
}

// A data point of the wrong class makes every listed method return 0, with no zero correction
// applied.
TEST(SignalCalc, MethodsFallBackToZeroForAnotherDataPointClass) {
    TProcessContext ctx;
    TConeInfoObject cone;
    TipCal(cone.Channel1Cal());
    SleeveCal(cone.Channel2Cal());
    const auto refer = [&](TChanSubfsCal& dp) {
        dp.Channel1Cal.Refer(&cone.Channel1Cal());
        dp.Channel2Cal.Refer(&cone.Channel2Cal());
    };

    TSignal s(ctx);
    s.ZeroCorrectionEngUnits = 2.5;
    auto rf = std::make_unique<TChanRfCal>();
    rf->Channel1Cal.Refer(&cone.Channel1Cal());
    rf->Channel2Cal.Refer(&cone.Channel2Cal());
    s.SetCalDataPoint(std::move(rf));
    for (M m : {M::calcm1, M::calcm2, M::calcm3, M::calcm5, M::calcm6, M::calcm9, M::calcm15,
                M::calcm17, M::calcm18, M::calcm101, M::calcm103, M::calcm105, M::calcm106,
                M::calcm109, M::calcm66}) {
        s.CalcMethod = m;
        EXPECT_EQ(Eval(s, 1e6, 1e6), 0.0) << Ord(m);
    }
    // calcm1000 instead gives 0 minus the 2.5 zero correction, both with the RF data point and
    // with none.
    s.CalcMethod = M::calcm1000;
    EXPECT_EQ(Eval(s, 1e6), -2.5);
    s.SetCalDataPoint(nullptr);
    EXPECT_EQ(Eval(s, 1e6), -2.5);

    // A total-force data point is also a subtraction data point, not the reverse.
    auto qt = std::make_unique<TChanQtCal>();
    refer(*qt);
    s.SetCalDataPoint(std::move(qt));
    s.CalcMethod = M::calcm2;
    ExpectClose(Eval(s, 3e6, 1e6), 10.0 - 10.0 / 150.0 * 50.0);
    auto subfs = std::make_unique<TChanSubfsCal>();
    refer(*subfs);
    s.SetCalDataPoint(std::move(subfs));
    // The reverse does not hold: calcm5 refuses a plain subtraction data point.
    s.CalcMethod = M::calcm5;
    EXPECT_EQ(Eval(s, 3e6, 1e6), 0.0);
    // An empty slot counts as a missing calibration.
    auto half = std::make_unique<TChanSubfsCal>();
    half->Channel1Cal.Refer(&cone.Channel1Cal());
    s.SetCalDataPoint(std::move(half));
    s.CalcMethod = M::calcm2;
    EXPECT_EQ(Eval(s, 3e6, 1e6), 0.0);
}

// An arithmetic error inside a method gives the method's fixed error value.
TEST(SignalCalc, ErrorsGiveTheMethodsErrorValue) {
    struct Case {
        M Method;
        T Caltype;
        TCalSetup Setup;
        double V1;
        double Expected;
        double C = 1000.0;
    };
    const TCalSetup zeroArea = [](TChannelCal& K) {
        TipCal(K);
        K.Area = 0.0;
    };
    const TCalSetup zeroCalValue = [](TChannelCal& K) {
        TipCal(K);
        K.CalValue = 0.0;
    };
    // Equal outputs only matter on the segments extended beyond the table.
    const TCalSetup flatTable = [](TChannelCal& K) {
        Table10Cal(K);
        K.SetCalValuesOutput(0, 100.0);
    };
    const TCalSetup flatSlope = [](TChannelCal& K) {
        SixSlopeCal(K);
        K.Slope0_or_Xmin20 = 10.0;
    };
    // A 1e300 coefficient at power 9 makes the polynomial overflow for the 1e10 input of the
    // calcm105 row.
    const TCalSetup huge = [](TChannelCal& K) { K.SetPolynomeValues(9, 1e300); };
    const TCalSetup singlePP = [](TChannelCal& K) {
        SingleValueCal(K);
        K.SingleCalValue = 1e300;
    };
    // Error values by kind: 1.0 for the stress and force methods, 0.1 for the pore pressure
    // methods calcm9 and calcm103, and 0.0 for the slope and inclination methods. The second
    // calcm1 row fails through a CountsTo_mV of 0.
    const Case cases[] = {
        {M::calcm1, T::ctLine, zeroArea, 1e6, 1.0},
        {M::calcm1, T::ctLine, TipCal, 1e6, 1.0, 0.0},
        {M::calcm3, T::ctLine, flatSlope, 5000, 0.0},
        {M::calcm6, T::ctLine, ThreePointCal, 50000, 0.0, 0.0},
        {M::calcm9, T::ctLine, zeroCalValue, 50000, 0.1},
        {M::calcm9, T::ctLine, singlePP, 1e10, 0.1},
        {M::calcm15, T::ctLine, zeroCalValue, 1e6, 1.0},
        {M::calcm18, T::ct10Points, flatTable, 50000, 1.0},
        {M::calcm101, T::ct10Points, zeroArea, 550000, 1.0},
        {M::calcm101, T::ctLine, zeroCalValue, 1e6, 1.0},
        {M::calcm103, T::ctLine, zeroCalValue, 50000, 0.1},
        {M::calcm105, T::ctPolynomial, huge, 1e10, 1.0},
        {M::calcm106, T::ct6Points, flatSlope, 5000, 0.0},
        {M::calcm107, T::ctLine, zeroCalValue, 1e6, 0.0},
        {M::calcm109, T::ct6Points, flatSlope, 5000, 0.0},
    };
    // Exact equality is checked because the error values are fixed constants, not formula results.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "method " << Ord(c.Method) << " C " << c.C);
        TProcessContext ctx;
        ctx.CountsTo_mV = c.C;
        TSignalList list;
        TSignal& s = AddSignal(ctx, list, I::qc, c.Method, c.Caltype, c.Setup);
        EXPECT_EQ(Eval(s, c.V1), c.Expected);
    }

    // Two-channel methods: a zero second-channel area.
    TProcessContext ctx;
    // With a zero sleeve area all three legacy two-channel methods return 0, where the
    // single-channel stress methods return 1.0.
    TConeInfoObject cone;
    TipCal(cone.Channel1Cal());
    SleeveCal(cone.Channel2Cal());
    cone.Channel2Cal().Area = 0.0;
    for (M m : {M::calcm2, M::calcm4, M::calcm5}) {
        TSignal s(ctx);
        s.CalcMethod = m;
        std::unique_ptr<TCalDataPoint> dp;
        if (m == M::calcm4) {
            auto rf = std::make_unique<TChanRfCal>();
            rf->Channel1Cal.Refer(&cone.Channel1Cal());
            rf->Channel2Cal.Refer(&cone.Channel2Cal());
            dp = std::move(rf);
        } else {
            auto qt = std::make_unique<TChanQtCal>();
            qt->Channel1Cal.Refer(&cone.Channel1Cal());
            qt->Channel2Cal.Refer(&cone.Channel2Cal());
            dp = std::move(qt);
        }
        s.SetCalDataPoint(std::move(dp));
        EXPECT_EQ(Eval(s, 3e6, 1e6), 0.0) << Ord(m);
    }
}

// Methods that pass their errors on: the sample is refused and nothing changes.
TEST(SignalCalc, PassedErrorsAddNoSample) {
    const double big = std::numeric_limits<double>::max();
    // The rows fail in different ways: NaN through calcm10, infinity through calcm13, a zero
    // CountsTo_mV in calcm16 and the zero CalValue set below in calcm1000.
    struct Case {
        M Method;
        I Ident;
        double V1;
        double V2;
        double C = 1000.0;
    };
    const Case cases[] = {
        {M::calcm10, I::qc, std::numeric_limits<double>::quiet_NaN(), 0},
        {M::calcm13, I::SampleTime, std::numeric_limits<double>::infinity(), 0},
        {M::calcm16, I::ffd_signal1, 2500, 0, 0.0},
        {M::calcm1000, I::MagX, 600000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Ord(c.Method));
        TProcessContext ctx;
        ctx.CountsTo_mV = c.C;
        TSignalList list;
        // CalValue 0 breaks the magnetometer formula.
        TSignal& s = AddSignal(ctx, list, c.Ident, c.Method, T::ctLine, [](TChannelCal& K) {
            MagnetCal(K);
            K.CalValue = 0.0;
        });
        // After the refusal LatestValue stays 7.0, and MaxMeasuredValue keeps -1000.0, the value
        // of a signal with no accepted sample.
        s.LatestValue = 7.0;
        double v1 = c.V1;
        double v2 = c.V2;
        EXPECT_THROW(s.CalcEngValue(v1, v2, 0, 0, false, false), TArithmeticError);
        EXPECT_FALSE(s.AddSignalValue(c.V1, c.V2, 0.5, 0, false));
        EXPECT_TRUE(s.ValueList().empty());
        EXPECT_EQ(s.LatestValue, 7.0);
        EXPECT_EQ(s.MaxMeasuredValue, -1000.0);
    }

    // Total force and magnetometer difference overflow their sum.
    TProcessContext ctx;
    TSignalList list;
    AddSignal(ctx, list, I::qc_a, M::calcm101, T::ctLine, [](TChannelCal& K) {
        TipCal(K);
        K.CalValue = 1e-303;
    });
    AddSignal(ctx, list, I::Qst, M::calcm105, T::ctLine, [](TChannelCal& K) {
        TipCal(K);
        K.CalValue = 1e-303;
    });
    TSignal& qt = AddSignal(ctx, list, I::Qt, M::calcm110);
    EXPECT_FALSE(qt.AddSignalValue(1e6, 1e6, 0, 0, false));
    EXPECT_TRUE(qt.ValueList().empty());

    TSignal& magX = AddSignal(ctx, list, I::MagX, M::calcm10);
    TSignal& magX2 = AddSignal(ctx, list, I::MagX2, M::calcm10);
    TSignal& dif = AddSignal(ctx, list, I::MagX_dif, M::calcm1007);
    // The partners accept ±max as plain calcm10 values; only their difference overflows, so the
    // difference signal refuses its sample.
    ASSERT_TRUE(magX.AddSignalValue(big, 0, 0, 0, false));
    ASSERT_TRUE(magX2.AddSignalValue(-big, 0, 0, 0, false));
    EXPECT_FALSE(dif.AddSignalValue(0, 0, 0, 0, false));
    EXPECT_TRUE(dif.ValueList().empty());
}

// calcm102 takes the tip force from the qc sibling and subtracts it from its own force over the
// sleeve area; without that sibling it gives 0.
TEST(SignalCalc, SubtractionConeSleeveUsesTheTipSibling) {
    TProcessContext ctx;
    TSignalList list;
    TSignal& fs = AddSignal(ctx, list, I::fs_SubCone, M::calcm102, T::ctLine, SleeveCal);
    // Without a tip signal there is nothing to subtract from.
    EXPECT_EQ(Eval(fs, 3e6, 1e6), 0.0);

    TSignal& qc = AddSignal(ctx, list, I::qc, M::calcm101, T::ctLine, TipCal);
    // b = 150 kN, a = 50 kN, on 150 cm².
    ExpectClose(Eval(fs, 3e6, 1e6), (150.0 - 50.0) * 10.0 / 150.0);
    // The tip force follows the tip signal's own calibration type.
    qc.Caltype = T::ct10Points;
    // With the table on the tip, V2 = 500000 gives the same 50 kN that the line gave from 1e6.
    Table10Cal(CalOf(qc));
    ExpectClose(Eval(fs, 3e6, 500000), (150.0 - 50.0) * 10.0 / 150.0);
    // A polynomial tip yields no tip force, leaving the whole 150 kN.
    qc.Caltype = T::ctPolynomial;
    ExpectClose(Eval(fs, 3e6, 500000), 150.0 * 10.0 / 150.0);
    // The own force follows the own type; others give no force.
    fs.Caltype = T::ct10Points;
    Table10Cal(CalOf(fs));
    ExpectClose(Eval(fs, 500000, 0), 50.0 * 10.0 / 10.0);
    fs.Caltype = T::ctPolynomial;
    EXPECT_EQ(Eval(fs, 500000, 0), 0.0);
    // A zero area is an arithmetic error and gives 1.0.
    CalOf(fs).Area = 0.0;
    EXPECT_EQ(Eval(fs, 500000, 0), 1.0);
}

// calcm104 is 100·f/q from the tip and sleeve siblings, here (100/15)·100/50 ≈ 13.3 %. It gives 0
// without a calibration data point or without a sleeve sibling.
TEST(SignalCalc, FrictionRatioFromSiblings) {
    TProcessContext ctx;
    TSignalList list;
    TSignal& rf = AddSignal(ctx, list, I::Rf, M::calcm104);
    rf.SetCalDataPoint(nullptr);
    EXPECT_EQ(Eval(rf, 3e6, 1e6), 0.0);

    TSignalList subList;
    AddSignal(ctx, subList, I::qc, M::calcm101, T::ctLine, TipCal);
    TSignal& rfSub = AddSignal(ctx, subList, I::Rf, M::calcm104);
    EXPECT_EQ(Eval(rfSub, 3e6, 1e6), 0.0);
    AddSignal(ctx, subList, I::fs_SubCone, M::calcm102, T::ctLine, SleeveCal);
    // q = 50 MPa; f = (150 - 50) * 10 / 150 MPa.
    ExpectClose(Eval(rfSub, 3e6, 1e6), (100.0 / 15.0) * 100.0 / 50.0);

    // A plain sleeve signal wins over a subtraction one: q = 50, f = 10 MPa.
    AddSignal(ctx, subList, I::fs, M::calcm101, T::ctLine, SleeveCal);
    ExpectClose(Eval(rfSub, 3e6, 1e6), 20.0);
    // No tip resistance: 100 %.
    ExpectClose(Eval(rfSub, 3e6, 0), 100.0);
}

// i_res needs both inclination siblings, and Qt needs both qc_a and Qst; with either one missing
// each gives 0.
TEST(SignalCalc, ResultantInclinationAndMechanicalTotalForceFromSiblings) {
    TProcessContext ctx;
    TSignalList list;
    TSignal& ires = AddSignal(ctx, list, I::i_res, M::calcm108);
    TSignal& qt = AddSignal(ctx, list, I::Qt, M::calcm110);
    EXPECT_EQ(Eval(ires, 50000, 50000), 0.0);
    EXPECT_EQ(Eval(qt, 1e6, 1e6), 0.0);

    AddSignal(ctx, list, I::i_x, M::calcm106, T::ct3Points, ThreePointCal);
    EXPECT_EQ(Eval(ires, 50000, 50000), 0.0);
    AddSignal(ctx, list, I::i_y, M::calcm107, T::ct3Points, ThreePointCal);
    // X from V2 = 100 mV (20°), Y from V1 = -50 mV (-10°).
    ExpectClose(Eval(ires, -50000, 100000), std::sqrt(20.0 * 20.0 + 10.0 * 10.0));

    AddSignal(ctx, list, I::qc_a, M::calcm101, T::ctLine, TipCal);
    EXPECT_EQ(Eval(qt, 2e6, 1e6), 0.0);
    AddSignal(ctx, list, I::Qst, M::calcm105, T::ctLine, TipCal);
    // Tip 50 MPa from V2, rod force 100 kN from V1.
    ExpectClose(Eval(qt, 2e6, 1e6), 50.0 + 100.0);
}

// The friction-jacket cone at C = 1 so counts are millivolts: a line
// calibration gives n / 20 kN, the 10-point table n / 10 kN.
class FrictionJacketCone : public ::testing::Test {
protected:
    // With C = 1, counts equal millivolts. qcCountsToUse of 602 less the rounded offset of 2 gives
    // the 600 tip counts in every expected value: 30 kN on the line, 60 kN on the table. The
    // expected values show the offset taken off the tip and stroke-array counts, while V1 itself
    // is used unreduced.
    FrictionJacketCone() {
        ctx.CountsTo_mV = 1.0;
        const TCalSetup cal = [](TChannelCal& K) {
            TipCal(K);
            Table10Cal(K);
        };
        qcA = &AddSignal(ctx, list, I::qc_a, M::calcm101, T::ctLine, cal);
        fsA = &AddSignal(ctx, list, I::fs_a, M::calcm17, T::ctLine, cal);
        // Round(2.5) is 2 with half-to-even rounding.
        fsA->ZeroValue1Start_mv = 2.5f;
        ctx.qcCountsToUse = 602;
    }
    // Sets entry cm of the tip stroke array with its valid flag; SetSleeve does the same for the
    // sleeve array.
    void SetTip(int cm, double counts, bool valid = true) {
        ctx.qcCountsArray[static_cast<std::size_t>(cm)] = {counts, valid};
    }
    void SetSleeve(int cm, double counts, bool valid = true) {
        ctx.fsCountsArray[static_cast<std::size_t>(cm)] = {counts, valid};
    }

    TProcessContext ctx;
    TSignalList list;
    TSignal* qcA = nullptr;
    TSignal* fsA = nullptr;
};

// f = 1202/20 = 60.1 kN against q = 30 kN, so the result is (60.1 − 30)·10/150.
TEST_F(FrictionJacketCone, SleeveAboveTipNeedsNoTable) {
    ExpectClose(Eval(*fsA, 1202), (1202.0 / 20 - 600.0 / 20) * 10 / 150);
    fsA->Caltype = T::ct10Points;
    ExpectClose(Eval(*fsA, 1202), (1202.0 / 10 - 600.0 / 10) * 10 / 150);
}

TEST_F(FrictionJacketCone, NegativeFrictionTriesTheTipStroke) {
    SetTip(1, 302);
    SetTip(2, 502);
    SetTip(3, 352);
    // Line: q = 30, f = 20.1; tip entry 1 gives 15 < f.
    ExpectClose(Eval(*fsA, 402), (402.0 / 20 - 300.0 / 20) * 10 / 150);
    // Table: q = 60, f = 40.2; entry 1 is not tried, entry 2 (50) fails, entry 3 (35) wins.
    fsA->Caltype = T::ct10Points;
    ExpectClose(Eval(*fsA, 402), (402.0 / 10 - 350.0 / 10) * 10 / 150);
    // Invalid entries are skipped.
    SetTip(3, 352, false);
    SetTip(1, 2, true);
    // With entry 3 invalid and entry 1 not tried, no tip entry qualifies and the 600 counts stay.
    ExpectClose(Eval(*fsA, 402), (402.0 / 10 - 600.0 / 10) * 10 / 150);
}

// The tip entry of 1998 counts (99.9 kN) lies above f, so the sleeve stroke is searched: entry 4
// gives 65 kN, which replaces f and gives (65 − 30)·10/150.
TEST_F(FrictionJacketCone, NegativeFrictionThenTriesTheSleeveStroke) {
    SetTip(1, 2000, true);
    SetSleeve(1, 2002);        // entry 1 is never tried
    SetSleeve(2, 3002, false); // invalid
    SetSleeve(3, 502);         // 25 kN, still below q = 30
    SetSleeve(4, 1302);        // 65 kN
    SetSleeve(5, 1502);
    ExpectClose(Eval(*fsA, 402), (1300.0 / 20 - 600.0 / 20) * 10 / 150);
}

// No stroke entry reaches q = 30 kN, so the negative (20.1 − 30)·10/150 stands.
TEST_F(FrictionJacketCone, NothingBetterKeepsTheNegativeFriction) {
    SetTip(1, 2000, true);
    SetSleeve(3, 502);
    ExpectClose(Eval(*fsA, 402), (402.0 / 20 - 600.0 / 20) * 10 / 150);
}

// A polynomial calibration gives 0, a failing tip calibration gives the error value 1.0, and with
// the tip signal taken out of the list the result is 0.
TEST_F(FrictionJacketCone, UnsupportedTypeMissingTipOrFailure) {
    fsA->Caltype = T::ctPolynomial;
    EXPECT_EQ(Eval(*fsA, 1202), 0.0);
    fsA->Caltype = T::ctLine;
    CalOf(*qcA).CalValue = 0.0;
    EXPECT_EQ(Eval(*fsA, 1202), 1.0);
    // Extract hands ownership to tip, so qcA's object stays alive until the test ends.
    std::unique_ptr<TSignal> tip = list.Extract(qcA);
    EXPECT_EQ(Eval(*fsA, 1202), 0.0);
}

// The depth signal reads the inclinations of the sounding acquisition works
// on; V1 is the Y channel, V2 the X channel.
class CorrectedDepth : public ::testing::Test {
protected:
    // The inclinations are in current and the depth signal in own. The depth calculation reads
    // ctx.CurrentSoundingSignals, so own's i_x, which reads 20° at 50 mV, must not be used.
    CorrectedDepth() {
        // A line-type calibration still goes through the three-point formula.
        AddSignal(ctx, current, I::i_x, M::calcm106, T::ctLine, ThreePointCal);
        AddSignal(ctx, current, I::i_y, M::calcm107, T::ctLine, ThreePointCal);
        depth = &AddSignal(ctx, own, I::Depth_signal, M::calcm150);
        // The depth signal's own sounding has other inclination calibrations.
        AddSignal(ctx, own, I::i_x, M::calcm106, T::ct3Points, [](TChannelCal& K) {
            ThreePointCal(K);
            K.Slope10_or_X20 = 50.0;
        });
        ctx.CurrentSoundingSignals = &current;
    }
    TProcessContext ctx;
    TSignalList current;
    TSignalList own;
    TSignal* depth = nullptr;
};

TEST_F(CorrectedDepth, AddsTheVerticalPartOfOneCentimetre) {
    // The last Eval argument is the depth so far; a vertical step adds the full 0.01, one
    // centimetre.
    EXPECT_EQ(Eval(*depth, 0, 0, 0.0), 0.01);
    ExpectClose(Eval(*depth, 0, 0, 1.5), 1.5 + 0.01);
    // 50 mV is 10° on the current sounding's X axis (20° on the own one).
    const double c10 = std::cos(10.0 * std::numbers::pi / 180.0);
    ExpectClose(Eval(*depth, 0, 50000, 2.0), 2.0 + c10 / 100.0);
    const double c20 = std::cos(20.0 * std::numbers::pi / 180.0);
    ExpectClose(Eval(*depth, 100000, 0, 2.0), 2.0 + c20 / 100.0);
    // 20° on both axes: 1 / sqrt(1 + 2 tan²20°) cm.
    ExpectClose(Eval(*depth, -100000, 100000, 2.0), 2.00889126490716);
}

TEST_F(CorrectedDepth, FirstSampleMissingSignalsAndFailures) {
    // With MeasureValuesAt0_cm the given depth is returned unchanged, whatever the tilt.
    ctx.MeasureValuesAt0_cm = true;
    EXPECT_EQ(Eval(*depth, 100000, 100000, 2.0), 2.0);
    ctx.MeasureValuesAt0_cm = false;
    // Without a current sounding no tilt is read, and the full centimetre is added.
    ctx.CurrentSoundingSignals = nullptr;
    ExpectClose(Eval(*depth, 100000, 100000, 2.0), 2.01);

    ctx.CurrentSoundingSignals = &current;
    // A zero CountsTo_mV makes the depth calculation fail, and the sample is refused.
    ctx.CountsTo_mV = 0.0;
    EXPECT_FALSE(depth->AddSignalValue(100000, 100000, 0.01, 2.0, false));
    EXPECT_TRUE(depth->ValueList().empty());
}

// X: -100, 0, +100 mV (0.2°/mV); Y: -200, 0, +50 mV (0.4°/mV above zero), so
// an axis or a raw value taken for the other one shows.
void SkewedXYCal(TChannelCal& K) {
    K.Slope0_or_Xmin20 = -100.0;
    K.Slope5_or_X0 = 0.0;
    K.Slope10_or_X20 = 100.0;
    K.Slope15_or_Ymin20 = -200.0;
    K.Slope20_or_Y0 = 0.0;
    K.Slope25_or_Y20 = 50.0;
}

// Each single-axis row reads only its own axis: 25 mV is 5° on X (25·0.2) and 10° on Y (25·0.4).
// The 66/77/88 rows reach the same angles from 75 and 225 that the others reach from 25000 and
// 75000.
TEST(SignalCalc, InclinationMethodsReadTheirOwnAxisAndRawValue) {
    // V1 = 25 mV (X 5°, Y 10°), V2 = 75 mV (X 15°, Y 20°).
    const double root325 = 18.027756377319946; // X 15° from V2, Y 10° from V1
    const TMethodCase cases[] = {
        {M::calcm6, T::ctLine, SkewedXYCal, 25000, 0, 5.0},
        {M::calcm7, T::ctLine, SkewedXYCal, 25000, 0, 10.0},
        {M::calcm8, T::ctLine, SkewedXYCal, 25000, 75000, root325},
        {M::calcm66, T::ctLine, SkewedXYCal, 75, 0, 5.0},
        {M::calcm77, T::ctLine, SkewedXYCal, 75, 0, 10.0},
        {M::calcm88, T::ctLine, SkewedXYCal, 75, 225, root325},
        {M::calcm106, T::ct3Points, SkewedXYCal, 25000, 0, 5.0},
        {M::calcm107, T::ct3Points, SkewedXYCal, 25000, 0, 10.0},
    };
    for (const TMethodCase& c : cases) {
        SCOPED_TRACE(Ord(c.Method));
        TProcessContext ctx;
        TSignalList list;
        ExpectClose(Eval(AddSignal(ctx, list, c.Ident, c.Method, c.Caltype, c.Setup), c.V1, c.V2),
                    c.Expected);
    }

    // Two-axis siblings: X from the i_x calibration on V2, Y from the i_y one
    // on V1. Each calibration's other axis is a decoy at +25 mV for 20°.
    TProcessContext ctx;
    TSignalList list;
    AddSignal(ctx, list, I::i_x, M::calcm106, T::ct3Points, [](TChannelCal& K) {
        SkewedXYCal(K);
        K.Slope15_or_Ymin20 = -100.0;
        K.Slope25_or_Y20 = 25.0;
    });
    AddSignal(ctx, list, I::i_y, M::calcm107, T::ct3Points, [](TChannelCal& K) {
        SkewedXYCal(K);
        K.Slope10_or_X20 = 25.0;
    });
    ExpectClose(Eval(AddSignal(ctx, list, I::i_res, M::calcm108), 25000, 75000), root325);

    // The corrected depth at X 15° and Y 10°: 1 / sqrt(1 + tan²15° + tan²10°).
    TSignalList depthList;
    TSignal& depth = AddSignal(ctx, depthList, I::Depth_signal, M::calcm150);
    ctx.CurrentSoundingSignals = &list;
    ExpectClose(Eval(depth, 25000, 75000, 3.0), 3.0 + 0.9522134233956624 / 100.0);
}

// A six-point calibration keeps its outputs at 0°, 5°, ..., 25° in the slope
// fields; each axis method reads the same angle from them. Uneven steps show a
// segment taken from the wrong pair of points.
TEST(SignalCalc, SixPointInclinationOnEveryAxisMethod) {
    const TCalSetup uneven = [](TChannelCal& K) {
        K.Slope0_or_Xmin20 = 2.0;
        K.Slope5_or_X0 = 9.0;
        K.Slope10_or_X20 = 17.0;
        K.Slope15_or_Ymin20 = 26.0;
        K.Slope20_or_Y0 = 36.0;
        K.Slope25_or_Y20 = 47.0;
    };
    // Between outputs the angle is interpolated per step: 5.5 mV lies halfway between 2 and 9, so
    // it gives 2.5°. Below 2 mV the first step's 5° per 7 mV continues, giving (1 − 2)·5/7.
    const struct {
        double mV;
        double Degrees;
    } angles[] = {
        {-1.0, 0.0},       // below 0 mV
        {1.0, -5.0 / 7.0}, // below the 0° output the first step extends
        {2.0, 0.0},        // each output gives its own angle
        {9.0, 5.0},        //
        {26.0, 15.0},      //
        {5.5, 2.5},        // halfway in each step
        {13.0, 7.5},       //
        {21.5, 12.5},      //
        {31.0, 17.5},      //
        {41.5, 22.5},      //
        {47.0, 25.0},      // at and above the 25° output
        {80.0, 25.0},      //
    };
    for (const M method : {M::calcm106, M::calcm107, M::calcm109}) {
        TProcessContext ctx;
        TSignalList list;
        const TSignal& s = AddSignal(ctx, list, I::i_x, method, T::ct6Points, uneven);
        for (const auto& a : angles) {
            SCOPED_TRACE(::testing::Message() << "method " << Ord(method) << " at " << a.mV);
            // At the default C = 1000, a.mV·1000 counts are a.mV millivolts.
            ExpectClose(Eval(s, a.mV * 1000.0), a.Degrees);
        }
    }
}

TEST(SignalCalc, MechanicalTotalForceTakesTheTipFromV2AndTheRodForceFromV1) {
    TProcessContext ctx;
    TSignalList list;
    // Tip stress 25 MPa and rod force 50 kN per 1000 mV.
    AddSignal(ctx, list, I::qc_a, M::calcm101, T::ctLine, [](TChannelCal& K) {
        // Area 20 halves the tip stress to 25 MPa per 1000 mV.
        TipCal(K);
        K.Area = 20.0;
    });
    AddSignal(ctx, list, I::Qst, M::calcm105, T::ctLine, TipCal);
    // V2 = 1000 mV gives 25 MPa and V1 = 3000 mV gives 3·50 = 150 kN, which calcm110 sums.
    ExpectClose(Eval(AddSignal(ctx, list, I::Qt, M::calcm110), 3e6, 1e6), 25.0 + 150.0);
}

// 45° on one axis leaves cos 45° = 1/√2, whichever argument carries it; no tilt gives exactly 1.
TEST(SignalCalc, VerticalFractionAt45Degrees) {
    ExpectClose(CalcVerticalFraction(45.0, 0.0), 1.0 / std::sqrt(2.0));
    ExpectClose(CalcVerticalFraction(0.0, 45.0), 1.0 / std::sqrt(2.0));
    EXPECT_EQ(CalcVerticalFraction(0.0, 0.0), 1.0);
}

// Each sounding's differences come from its own magnetometer signals.
TEST(SignalCalc, MagnetometerDifferenceUsesItsOwnList) {
    TProcessContext ctx;
    struct {
        TSignalList list;
    } a, b;
    // build adds the six magnetometer channels in this order and then the four difference signals,
    // so addLine's values line up with MagX to MagZ2.
    const auto build = [&](TSignalList& list) {
        for (I ident : {I::MagX, I::MagY, I::MagZ, I::MagX2, I::MagY2, I::MagZ2})
            AddSignal(ctx, list, ident, M::calcm10);
        for (I ident : {I::MagX_dif, I::MagY_dif, I::MagZ_Dif, I::MagXGradient})
            AddSignal(ctx, list, ident, M::calcm1007);
    };
    build(a.list);
    build(b.list);
    // The current sounding is neither.
    TSignalList other;
    build(other);
    // Pointing the current sounding at a third list shows that the differences read their own
    // list, not ctx.CurrentSoundingSignals.
    ctx.CurrentSoundingSignals = &other;

    const auto addLine = [](TSignalList& list, double base) {
        // MagX − MagX2 = (base + 10) − (base + 1) = 9, and likewise 18 and 27 for Y and Z; signals
        // past the sixth get 0.
        const double values[] = {base + 10, base + 20, base + 30, base + 1, base + 2, base + 3};
        std::size_t i = 0;
        for (const auto& s : list) {
            const double v = i < 6 ? values[i] : 0.0;
            EXPECT_TRUE(s->AddSignalValue(v, 0, 0.01, 0, false));
            ++i;
        }
    };
    addLine(a.list, 100);
    addLine(b.list, 500);
    for (TSignalList* list : {&a.list, &b.list}) {
        EXPECT_EQ(GetSignalFromList(I::MagX_dif, list)->LatestValue, 9.0);
        EXPECT_EQ(GetSignalFromList(I::MagY_dif, list)->LatestValue, 18.0);
        EXPECT_EQ(GetSignalFromList(I::MagZ_Dif, list)->LatestValue, 27.0);
        EXPECT_EQ(GetSignalFromList(I::MagXGradient, list)->LatestValue, 0.0);
    }
    // Distinct baselines show through when one partner is updated alone.
    ASSERT_TRUE(GetSignalFromList(I::MagX, &b.list)->AddSignalValue(600, 0, 0.02, 0, false));
    // b's MagX is now 600 against its MagX2 of 501, while a still has 110 − 101.
    EXPECT_EQ(Eval(*GetSignalFromList(I::MagX_dif, &b.list), 0), 600.0 - 501.0);
    EXPECT_EQ(Eval(*GetSignalFromList(I::MagX_dif, &a.list), 0), 110.0 - 101.0);

    // A missing partner gives 0.
    std::unique_ptr<TSignal> gone = a.list.Extract(GetSignalFromList(I::MagY2, &a.list));
    EXPECT_EQ(Eval(*GetSignalFromList(I::MagY_dif, &a.list), 0), 0.0);
}

// At C = 1000, 600000 counts are 600 mV: 50·(600 − 100)/1000 = 25, less the 5 correction gives 20.
// At C = 3, 1800 counts are again 600 mV.
TEST(SignalCalc, MagnetometerZeroCorrection) {
    TProcessContext ctx;
    TSignalList list;
    TSignal& s = AddSignal(ctx, list, I::MagX, M::calcm1000, T::ctLine, MagnetCal);
    s.ZeroCorrectionEngUnits = 5.0;
    ExpectClose(Eval(s, 600000), 20.0);
    ctx.CountsTo_mV = 3.0;
    // 50 µT × (600 mV - 100 mV) / 1000 mV, less the 5 µT offset.
    ExpectClose(Eval(s, 1800), 20.0);
}

TEST(SignalCalc, EngUnitsOfALoggerLine) {
    TProcessContext ctx;
    TSignalList list;
    // Fields are separated by '|', and the signal source picks one. The qc signal with its default
    // source reads 1000000 (50 MPa), ch2 reads 3000000 and ch3 reads 50000.
    const std::string line = "1000000|3000000|50000|0|0|0|0|0|123|0|12|34|";
    TSignal& qc = AddSignal(ctx, list, I::qc, M::calcm101, T::ctLine, TipCal);
    ExpectClose(GetEngUnits(qc, line), 50.0);
    // The zero correction is never applied.
    qc.ZeroCorValue1 = true;
    qc.ZeroValue1Start_mv = 100.0f;
    ExpectClose(GetEngUnits(qc, line), 50.0);

    TSignal& u2 = AddSignal(ctx, list, I::u2, M::calcm103, T::ctLine, PoreCal);
    u2.SignalSource = TSignalSource::ch3;
    ExpectClose(GetEngUnits(u2, line), 0.5);

    // A subtraction sleeve is shown as a plain sleeve stress of its channel.
    TSignal& fsSub = AddSignal(ctx, list, I::fs_SubCone, M::calcm102, T::ctLine, SleeveCal);
    fsSub.SignalSource = TSignalSource::ch2;
    ExpectClose(GetEngUnits(fsSub, line), 10.0);

    // A calcm16 signal on ch3 gives 50000/1000 = 50 mV; the methods in the loop give 0 here.
    TSignal& mv = AddSignal(ctx, list, I::ffd_signal1, M::calcm16);
    mv.SignalSource = TSignalSource::ch3;
    ExpectClose(GetEngUnits(mv, line), 50.0);
    for (M other : {M::calcm104, M::calcm10, M::calcm1000, M::calcm17}) {
        mv.CalcMethod = other;
        EXPECT_EQ(GetEngUnits(mv, line), 0.0) << Ord(other);
    }

    // Legacy two-channel sleeve: the tip value is taken as 0.
    TConeInfoObject cone;
    // The legacy sleeve reads ch2's 3000 mV through the second channel of a subtraction data point
    // as 10 MPa; an RF data point or none gives 0.
    TipCal(cone.Channel1Cal());
    SleeveCal(cone.Channel2Cal());
    TSignal legacy(ctx);
    legacy.SignalSource = TSignalSource::ch2;
    legacy.CalcMethod = M::calcm1;
    auto subfs = std::make_unique<TChanSubfsCal>();
    subfs->Channel1Cal.Refer(&cone.Channel1Cal());
    subfs->Channel2Cal.Refer(&cone.Channel2Cal());
    legacy.SetCalDataPoint(std::move(subfs));
    ExpectClose(GetEngUnits(legacy, line), 10.0);
    legacy.SetCalDataPoint(std::make_unique<TChanRfCal>());
    EXPECT_EQ(GetEngUnits(legacy, line), 0.0);
    legacy.SetCalDataPoint(nullptr);
    EXPECT_EQ(GetEngUnits(legacy, line), 0.0);

    // A millivolt signal passes its error on.
    mv.CalcMethod = M::calcm16;
    ctx.CountsTo_mV = 0.0;
    EXPECT_THROW(GetEngUnits(mv, line), TArithmeticError);
}

} // namespace
} // namespace terravox
