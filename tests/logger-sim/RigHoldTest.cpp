/*
 * Checks how the simulated cone behaves while the rig holds still. First it tests the pure
 * HeldSoilValues relaxation. It then reads channel 3 of the simulated logger through a push, a
 * hold and a pull. Last, it checks that a profile's scripted hold lines are played in order. The
 * HeldLogger fixture starts sampling at a 100 ms period when it is built and collects every byte
 * the logger sends. Each Channel call therefore moves the clock by one period and parses the
 * newest line.
 */
#include "RigHold.h"
#include "SimulatedLogger.h"
#include "SimulatedProfile.h"
#include "base/ManualTimeSource.h"
#include "model/DigitiserLine.h"

#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

namespace terravox::loggersim {
namespace {

TEST(RigHold, TheExcessPorePressureHalvesAtT50AndQcRelaxesAFewPerCent) {
    TSoilValues atStop;
    atStop.QcMPa = 2.0;
    atStop.U2MPa = 0.45;
    atStop.FsMPa = 0.05;
    struct TCase {
        double seconds, u2, qc;
    };
    // The cases fit an excess of 0.40 MPa falling as 0.40/(1+t/30). At 30 s it is 0.20, so U2 is
    // 0.25. At 90 s it is 0.10, so U2 is 0.15. Qc loses its 0.08 MPa relaxation by the same
    // fraction: 1.96, then 1.94, and 1.92 in the limit.
    for (const TCase& c : {TCase{0.0, 0.45, 2.0}, TCase{30.0, 0.25, 1.96}, TCase{90.0, 0.15, 1.94},
                           TCase{1.0e9, 0.05, 1.92}}) {
        SCOPED_TRACE(c.seconds);
        // 0.05 is the level U2 settles to, as the 1e9 s case shows, and 30.0 is the time at which
        // the excess has halved. Fs is expected to come back unchanged.
        const TSoilValues held = HeldSoilValues(atStop, 0.05, c.seconds, 30.0);
        EXPECT_NEAR(held.U2MPa, c.u2, 1e-6);
        EXPECT_NEAR(held.QcMPa, c.qc, 1e-6);
        EXPECT_EQ(held.FsMPa, 0.05);
    }
}

// Channel 3 (pore pressure) of the next line the logger sends.
class HeldLogger : public ::testing::Test {
protected:
    HeldLogger() {
        // "T010" sets a 100 ms sample period and "G" starts sampling, so every test begins with a
        // logger that is already streaming.
        logger.SetSink([this](std::string_view bytes) { sent.append(bytes); });
        logger.ReceiveCommandBytes("T010\rG\r");
    }
    // Clears the buffer first so the parse sees only the one line produced by the 100 ms advance.
    std::int64_t Channel(int channel) {
        sent.clear();
        time.Advance(100);
        return GetValueFromDigitiserLine(sent, channel);
    }

    TManualTimeSource time;
    TSimulatedLogger logger{time, {}};
    std::string sent;
};

TEST_F(HeldLogger, AHeldConeStaysLoadedOnlyAfterAPush) {
    const std::int64_t unloaded = Channel(3);
    logger.SetMotion(TRigMotion::rmHolding);
    // At zero depth a hold has nothing to keep loaded, so the reading stays at the unloaded
    // offset.
    EXPECT_EQ(Channel(3), unloaded) << "not in the ground yet";

    // Into the middle of the first clay or peat layer below the water.
    double target = 0.0;
    // Takes the first layer that has excess pore pressure and whose top is below the water table
    // value, then aims at its middle.
    for (const TSoilLayer& layer : logger.Soil().Layers())
        if (layer.ExcessFactor > 0.0 && layer.TopCm > logger.Soil().WaterTableCm()) {
            target = (layer.TopCm + layer.BottomCm) / 2.0;
            break;
        }
    // If no such layer exists, target stays 0 and the test stops here.
    ASSERT_GT(target, 0.0);
    logger.SetMotion(TRigMotion::rmPushing);
    // At 2 cm/s a depth of target cm takes target/2 seconds, which is converted to milliseconds
    // for Advance.
    time.Advance(static_cast<std::int64_t>(target / 2.0 * 1000.0)); // 2 cm/s
    const std::int64_t pushing = Channel(3);
    logger.SetMotion(TRigMotion::rmHolding);
    const double depth = logger.DepthCm();
    const std::int64_t first = Channel(3);
    // The first held reading may differ from the last pushing one by 5% of the push's load above
    // unloaded, plus 2 counts.
    EXPECT_NEAR(static_cast<double>(first), static_cast<double>(pushing),
                std::abs(static_cast<double>(pushing - unloaded)) * 0.05 + 2.0);
    time.Advance(30'000);
    const std::int64_t later = Channel(3);
    EXPECT_EQ(logger.DepthCm(), depth) << "the rods are clamped";
    EXPECT_LT(later, first);
    EXPECT_GT(later, unloaded);

    logger.SetMotion(TRigMotion::rmPulling);
    // Pulling at the same speed for the same time returns the cone to the surface, and the extra
    // second makes sure it is fully out.
    time.Advance(static_cast<std::int64_t>(target / 2.0 * 1000.0) + 1000);
    logger.SetMotion(TRigMotion::rmHolding);
    EXPECT_EQ(Channel(3), unloaded) << "pulled out";
}

TEST_F(HeldLogger, AProfileScriptsTheHeldLinesAndRepeatsTheLast) {
    std::string error;
    // The first line is ordinary data; the two hold lines put 500 and then 400 in channel 3.
    const auto profile = ParseSimulatedProfile("1|2|3|4|5|6|7|8|10|0|0|0|\n"
                                               "hold: 1|2|500|4|5|6|7|8|10|0|0|0|\n"
                                               "hold: 1|2|400|4|5|6|7|8|11|0|0|0|\n",
                                               error);
    ASSERT_TRUE(profile) << error;
    EXPECT_EQ(profile->HoldLines.size(), 2u);
    logger.SetProfile(*profile);
    logger.SetMotion(TRigMotion::rmHolding);
    std::vector<std::int64_t> held;
    for (int i = 0; i < 4; ++i)
        held.push_back(Channel(3));
    // The hold lines are played in order, and after that the last one repeats for every further
    // sample.
    EXPECT_EQ(held, (std::vector<std::int64_t>{500, 400, 400, 400}));
}

} // namespace
} // namespace terravox::loggersim
