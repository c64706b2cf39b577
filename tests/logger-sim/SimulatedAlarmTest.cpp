// Alarm valve and cable check on the simulated logger: the logger's bytes
// through the link's routing to the live values, the alarms and the cable
// check, and the valve commands back to the logger, on the manual clock.

#include "SimulatedLoggerPort.h"
#include "SimulatedRigSupport.h"

#include "ScriptedPrompts.h"
#include "acquisition/AcquisitionLines.h"
#include "acquisition/CableCheck.h"
#include "acquisition/DigitiserDepth.h"
#include "acquisition/DigitiserHiddenFrm.h"
#include "acquisition/LiveValues.h"
#include "acquisition/ZeroReading.h"
#include "acquisition/alarm.h"
#include "base/ManualTimeSource.h"
#include "model/AppSettings.h"
#include "model/CPTclass.h"
#include "model/ConeInformation.h"
#include "model/ProcessContext.h"
#include "model/SignalClass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace terravox {
namespace {

class TCountingBeeper final : public IBeeper {
public:
    void Beep(int /*frequencyHz*/, int /*durationMs*/) override { ++Count; }
    int Count = 0;
};

class TCableWindow final : public ICableProblemView {
public:
    void ShowCableProblem(const std::string& /*title*/, const std::string& /*message*/) override {
        Visible = true;
        ++Shown;
    }
    void HideCableProblem() override { Visible = false; }
    bool Visible = false;
    int Shown = 0;
};

// The shared rig with the live values, alarms and cable check plugged in.
struct TAlarmRig : testing::TSimulatedRig {
    TAlarmRig() {
        Depth.SetLiveValues(&Live);
        Live.SetActiveWindow(&Sounding, nullptr);
        Handlers.SetCableCheck(&Cable);
    }

    long CommandCount(const std::string& command) {
        const auto& commands = Port.Logger().Commands();
        return std::count(commands.begin(), commands.end(), command);
    }

    TCountingBeeper Beeper;
    TAlarms Alarms{Link, Settings, Context, Beeper};
    TLiveValues Live{Context, Settings, Alarms};
    TCableWindow Window;
    TCableCheck Cable{Time, State, Context, Window};
};

TEST(SimulatedAlarm, ValveFollowsTheTipLimitWhileTheLoggerKeepsSampling) {
    TAlarmRig rig;
    rig.Settings.AlarmEnabled = true;
    rig.Settings.AlarmSound = true;
    rig.State.SetSoundingState(TSoundingStates::sdStarted);
    rig.Alarms.InitAlarms();
    EXPECT_FALSE(rig.Port.Logger().ValveOn());
    EXPECT_TRUE(rig.Port.Logger().IsSampling());

    // Any load on the tip is over a limit this small.
    rig.Qc->MaxValue = 0.0001f;
    rig.Port.Logger().SetMotion(loggersim::TRigMotion::rmPushing);
    rig.Time.Advance(3000);
    EXPECT_TRUE(rig.Port.Logger().ValveOn());
    EXPECT_EQ(rig.CommandCount("X1"), 1);
    EXPECT_EQ(rig.Beeper.Count, 3) << "once a second";
    EXPECT_TRUE(rig.Port.Logger().IsSampling());

    rig.Qc->MaxValue = 1.0e6f;
    rig.Time.Advance(1000);
    EXPECT_FALSE(rig.Port.Logger().ValveOn());
    EXPECT_EQ(rig.CommandCount("X0"), 2) << "the start and the clear";
    EXPECT_TRUE(rig.Port.Logger().IsSampling());
    // The switching kept the counter: the samples went on one per centimetre.
    EXPECT_GE(rig.Qc->ValueList().size(), 7u);
}

TEST(SimulatedAlarm, CableBreakIsShownWithinASecondAndClearedWhenTheConeIsBack) {
    TAlarmRig rig;
    rig.State.SetSoundingState(TSoundingStates::sdZeroValues);
    rig.Link.DigitiserStart100or50ms();
    rig.Time.Advance(2500);
    EXPECT_FALSE(rig.Window.Visible);

    rig.Port.Logger().SetCableBreak(true);
    rig.Time.Advance(1100);
    EXPECT_TRUE(rig.Window.Visible);

    rig.Port.Logger().SetCableBreak(false);
    rig.Time.Advance(1100);
    EXPECT_FALSE(rig.Window.Visible);
    EXPECT_EQ(rig.Window.Shown, 1);
}

} // namespace
} // namespace terravox
