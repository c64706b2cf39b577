// The acquisition chain on the simulated logger: bytes from the logger port
// through the link's receiver and routing to the depth bookkeeping, the zero
// reading and the sounding's samples, all on the manual clock.

#include "SimulatedLoggerPort.h"

#include "FakeSerialPort.h"
#include "ScriptedPrompts.h"
#include "SimulatedRigSupport.h"
#include "acquisition/AcquisitionLines.h"
#include "acquisition/DigitiserDepth.h"
#include "acquisition/DigitiserHiddenFrm.h"
#include "acquisition/ZeroReading.h"
#include "base/ManualTimeSource.h"
#include "model/AppSettings.h"
#include "model/CPTclass.h"
#include "model/ConeInformation.h"
#include "model/ProcessContext.h"
#include "model/SignalClass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace terravox {
namespace {

TEST(SimulatedSounding, ZeroReadingTakesTenLinesThenStopsTheLogger) {
    testing::TSimulatedRig rig;
    rig.State.SetSoundingState(TSoundingStates::sdZeroCal);
    rig.Link.DigitiserStart100or50ms();
    rig.Time.Advance(1500);
    EXPECT_TRUE(rig.Zero.CalibrationReady());
    EXPECT_FALSE(rig.Port.Logger().IsSampling());
    const auto& commands = rig.Port.Logger().Commands();
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.back(), "Q");
    // A standing cone reads its small unloaded offsets.
    EXPECT_LT(std::abs(rig.Zero.GetZeroValue(1)) / 1000.0, 50.0);
}

TEST(SimulatedSounding, PushingTwentySecondsStoresOneSamplePerCentimetre) {
    testing::TSimulatedRig rig;
    rig.State.SetSoundingState(TSoundingStates::sdStarted);
    rig.Link.DigitiserStart100or50ms();
    rig.Port.Logger().SetMotion(loggersim::TRigMotion::rmPushing);
    rig.Time.Advance(20000);

    // 2 cm/s for 20 s; the first and last centimetre depend on where the
    // sample times fall.
    const auto samples = rig.Qc->ValueList().size();
    EXPECT_GE(samples, 38u);
    EXPECT_LE(samples, 40u);
    for (std::size_t i = 0; i < samples; ++i)
        EXPECT_NEAR(rig.Qc->ValueList()[i].Length, 0.01 * static_cast<double>(i + 1), 1e-6);
    EXPECT_NEAR(rig.Depth.Speed, 2.0, 0.05);
    EXPECT_GT(rig.View.Lines, 190);
    // Pushing into the ground loads the tip.
    EXPECT_GT(rig.Qc->GetLatestValue(), 0.0);
}

} // namespace
} // namespace terravox
