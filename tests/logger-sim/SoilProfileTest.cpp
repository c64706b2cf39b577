/*
 * Checks the simulated ground and cone. A seeded TSoilProfile gives soil values per depth in
 * centimetres, and each layer's qc, friction ratio, pore pressure and inclinations must stay
 * within its soil kind's ranges. The same seed must give the same ground. TConeResponse turns
 * those values into channel millivolts, and the program's own calibrations must convert them back
 * to the soil's values.
 */
#include "SoilProfile.h"
#include "ConeResponse.h"

#include "model/CPTclass.h"
#include "model/ConeInformation.h"
#include "model/ProcessContext.h"
#include "model/SignalClass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

namespace terravox::loggersim {
namespace {

// Every layer of a few grounds, sampled every 5 cm past the transition from
// the layer above: what a cone would read there is what that soil gives.
TEST(SoilProfile, EachLayerStaysWithinItsSoilsRanges) {
    for (const std::uint32_t seed : {TSoilProfile::kDefaultSeed, 1u, 77u, 4242u}) {
        const TSoilProfile soil(seed);
        std::set<TSoilKind> kinds;
        double expectedTop = 0.0;
        for (const TSoilLayer& layer : soil.Layers()) {
            // Layers follow each other without gaps: the first top is 0 and each top equals the
            // bottom above it.
            EXPECT_DOUBLE_EQ(layer.TopCm, expectedTop) << seed;
            expectedTop = layer.BottomCm;
            // Only layers that start above 2000 cm count toward the kinds that a twenty-metre
            // sounding meets.
            if (layer.TopCm < 2000.0)
                kinds.insert(layer.Kind);
            const TSoilKindRange& range = SoilKindRange(layer.Kind);
            // The 10 cm margin and the 4000 cm cap bound the checks: a layer from 300 to 320 cm is
            // checked at 310 and 315 cm.
            for (double depth = layer.TopCm + 10.0; depth < layer.BottomCm && depth < 4000.0;
                 depth += 5.0) {
                const TSoilValues v = soil.At(depth);
                ASSERT_GE(v.QcMPa, range.QcMinMPa) << seed << " at " << depth;
                ASSERT_LE(v.QcMPa, range.QcMaxMPa) << seed << " at " << depth;
                // The friction ratio is taken as a plain fraction fs / qc, with a 1e-12 margin for
                // rounding at the range ends.
                const double rf = v.FsMPa / v.QcMPa;
                ASSERT_GE(rf, range.RfMin - 1e-12) << seed << " at " << depth;
                ASSERT_LE(rf, range.RfMax + 1e-12) << seed << " at " << depth;
                const double hydrostatic = soil.HydrostaticMPa(depth);
                // Pore pressure is 0 at or above the water table; below it, sand gives exactly the
                // hydrostatic pressure, clay more than 0.1 MPa over it, and peat anything over it.
                if (depth <= soil.WaterTableCm())
                    ASSERT_EQ(v.U2MPa, 0.0) << seed << " at " << depth;
                else if (layer.Kind == TSoilKind::skSand)
                    ASSERT_DOUBLE_EQ(v.U2MPa, hydrostatic) << seed << " at " << depth;
                else if (layer.Kind == TSoilKind::skClay)
                    ASSERT_GT(v.U2MPa - hydrostatic, 0.1) << seed << " at " << depth;
                else
                    ASSERT_GT(v.U2MPa, hydrostatic) << seed << " at " << depth;
                ASSERT_LT(std::fabs(v.InclinationXDeg), 2.0) << seed << " at " << depth;
                ASSERT_LT(std::fabs(v.InclinationYDeg), 2.0) << seed << " at " << depth;
            }
        }
        // The last bottom reaches at least kDepthCm, and for every seed the water table lies
        // between 50 and 250 cm.
        EXPECT_GE(expectedTop, TSoilProfile::kDepthCm) << seed;
        EXPECT_GE(soil.WaterTableCm(), 50.0) << seed;
        EXPECT_LE(soil.WaterTableCm(), 250.0) << seed;
        // A demo sounding of twenty metres meets sand, clay and peat.
        if (seed == TSoilProfile::kDefaultSeed) {
            EXPECT_EQ(kinds.size(), 3u);
        }
    }
}

TEST(SoilProfile, TheSeedDecidesTheGround) {
    const TSoilProfile first;
    const TSoilProfile again;
    const TSoilProfile other(1u);
    bool differs = false;
    // Over 15 m in 7 cm steps, equal seeds must give bit-equal values, while seed 1 must differ
    // from the default in at least one place.
    for (double depth = 0.0; depth < 1500.0; depth += 7.0) {
        EXPECT_EQ(first.At(depth).QcMPa, again.At(depth).QcMPa) << depth;
        EXPECT_EQ(first.At(depth).U2MPa, again.At(depth).U2MPa) << depth;
        differs |= first.At(depth).QcMPa != other.At(depth).QcMPa;
    }
    EXPECT_TRUE(differs);
}

// A tip, a sleeve and a pore-pressure signal on line calibrations, the first
// two converted after the zero reading, the last without it.
TSignal& AddCalibrated(TCpt& cone, TSignalIdent ident, TSignalSource source, TCalcMethod method,
                       double load, double area, double calValue, bool zeroCorrected) {
    // zeroCorrected sets ZeroCorValue1, which the read lambda below mirrors by subtracting the
    // unloaded offset.
    auto signal = std::make_unique<TSignal>(cone.Context());
    signal->SignalIdent = ident;
    signal->SignalSource = source;
    signal->CalcMethod = method;
    signal->ZeroCorValue1 = zeroCorrected;
    auto calibration = std::make_unique<TChanCal>();
    calibration->ChannelCal.Get()->Load = load;
    calibration->ChannelCal.Get()->Area = area;
    calibration->ChannelCal.Get()->CalValue = calValue;
    signal->SetCalDataPoint(std::move(calibration));
    return cone.AddSignal(std::move(signal));
}

// The program converts the simulated lines with the same cone: it must read
// the soil's own values back, whatever the cone's sensitivities.
TEST(ConeResponse, TheProgramReadsTheSoilBackThroughTheConesCalibrations) {
    TProcessContext context;
    // The factor 1000 matches the one the read lambda uses to turn millivolts into the value
    // passed to CalcEngValue.
    context.CountsTo_mV = 1000.0;
    TCpt cone(context);
    TSignal& qc = AddCalibrated(cone, TSignalIdent::qc, TSignalSource::ch1, TCalcMethod::calcm101,
                                100.0, 10.0, 2000.0, true);
    TSignal& fs = AddCalibrated(cone, TSignalIdent::fs, TSignalSource::ch2, TCalcMethod::calcm101,
                                10.0, 150.0, 1000.0, true);
    // Pore pressure uses calcm105 with an area of 0 and no zero correction, so it is read from the
    // raw millivolts.
    TSignal& u2 = AddCalibrated(cone, TSignalIdent::u2, TSignalSource::ch3, TCalcMethod::calcm105,
                                10.0, 0.0, 2500.0, false);
    const TConeResponse response = TConeResponse::ForCone(cone);
    const TChannelMillivolts unloaded = TSoilProfile::Unloaded();

    const TSoilProfile soil;
    for (double depth = 0.0; depth < 2000.0; depth += 37.0) {
        const TSoilValues v = soil.At(depth);
        const TChannelMillivolts mv = response.Millivolts(v);
        const auto read = [&](const TSignal& signal, std::size_t channel, bool zeroCorrected) {
            // For the tip, 100 kN at 2000 mV on 10 cm² gives 1 MPa per 20 mV, so qc of 5 MPa must
            // show as 100 mV over the unloaded offset.
            double value1 = (mv[channel] - (zeroCorrected ? unloaded[channel] : 0.0)) * 1000.0;
            double value2 = 0.0;
            return signal.CalcEngValue(value1, value2, 0.0, 0.0, false, false);
        };
        EXPECT_NEAR(read(qc, 0, true), v.QcMPa, 1e-6) << depth;
        EXPECT_NEAR(read(fs, 1, true), v.FsMPa, 1e-6) << depth;
        EXPECT_NEAR(read(u2, 2, false), v.U2MPa, 1e-6) << depth;
        // Channels without a signal of the cone keep the nominal slope.
        EXPECT_NEAR(mv[3] - unloaded[3], v.InclinationXDeg * 100.0, 1e-9) << depth;
        EXPECT_EQ(mv[5], unloaded[5]) << depth;
    }
}

} // namespace
} // namespace terravox::loggersim
