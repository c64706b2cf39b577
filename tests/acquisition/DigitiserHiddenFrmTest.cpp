/*
 * These tests drive a TDigitiserHiddenForm through TLoggerLinkWorld, which holds a fake port, a
 * fake clock, the sounding state, settings, a view and recording line handlers. Bytes enter
 * through Port.Receive and are split into lines. Each line is checked by DigitiserLineOk and sent
 * to handler steps, which record themselves as "name:line" in Handlers.Calls. Commands to the
 * logger appear in Port.Written. Other tests cover the watchdog that resends a start when the
 * logger goes silent, and the baud rate chosen from the stored resolution; every test builds a
 * fresh world.
 */
#include "LoggerLinkTestSupport.h"
#include "model/DigitiserLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace terravox {
namespace {

using enum TSoundingStates;
using testing::DataLine12;
using testing::TLoggerLinkWorld;
using Calls = std::vector<std::string>;

// Gives 29 separators: 25 fields of 100 to 2500, then 777, 0, 12 and 34, so the pulse count,
// seconds and ten-millisecond fields sit at positions 26, 28 and 29.
std::string DataLine29() {
    std::string line;
    for (int field = 1; field <= 25; ++field)
        line += std::to_string(field * 100) + "|";
    return line + "777|0|12|34|";
}

// The positions follow the separator count: pulse at count-3, seconds at count-1, ten milliseconds
// at count. That is 9, 11 and 12 for a 12-field line and 26, 28 and 29 for the 29-field one.
TEST(DigitiserHiddenForm, DataLinesFixThePositionsOfPulsesAndTime) {
    TLoggerLinkWorld w;
    const std::string line = DataLine12;
    ASSERT_TRUE(w.Link.DigitiserLineOk(line));
    EXPECT_EQ(w.Link.SepperatorCharCount, 12);
    EXPECT_EQ(GetValueFromDigitiserLine(line, w.Link.GetPulsCountPos()), 1234);
    EXPECT_EQ(GetValueFromDigitiserLine(line, w.Link.GetSecondsPos()), 56);
    EXPECT_EQ(GetValueFromDigitiserLine(line, w.Link.GetTenmSecPos()), 7);

    ASSERT_TRUE(w.Link.DigitiserLineOk(DataLine29()));
    EXPECT_EQ(w.Link.SepperatorCharCount, 29);
    EXPECT_EQ(GetValueFromDigitiserLine(DataLine29(), w.Link.GetPulsCountPos()), 777);
    EXPECT_EQ(GetValueFromDigitiserLine(DataLine29(), w.Link.GetSecondsPos()), 12);
    EXPECT_EQ(GetValueFromDigitiserLine(DataLine29(), w.Link.GetTenmSecPos()), 34);

    // Lines that are no data lines leave the positions of the last data line.
    const std::string withoutLastBar = line.substr(0, line.size() - 1);
    // Dropping the last bar leaves 11 separators, an extra bar gives 13 and the empty line has 0;
    // none of these is accepted.
    EXPECT_FALSE(w.Link.DigitiserLineOk(withoutLastBar));
    EXPECT_FALSE(w.Link.DigitiserLineOk(line + "|"));
    EXPECT_FALSE(w.Link.DigitiserLineOk(""));
    EXPECT_EQ(w.Link.SepperatorCharCount, 29);
    // DigitiserLineOk only classifies a line; it calls no handler step.
    EXPECT_TRUE(w.Handlers.Calls.empty());
}

TEST(DigitiserHiddenForm, StartBannerIsNoDataLineAndResetsTheDepthReference) {
    TLoggerLinkWorld w;
    w.State.SetSoundingState(sdStarted);
    // Set to 29 so the check after the banner shows that its 12 separators did not overwrite the
    // count.
    w.Link.SepperatorCharCount = 29;
    w.Port.Receive("Version 2.1|2|3|4|5|6|7|8|9|10|11|12|\r\n");
    // The banner reaches the handlers as a restart with an empty payload, and LoggerText stays
    // empty.
    EXPECT_EQ(w.Handlers.Calls, Calls{"restarted:"});
    EXPECT_EQ(w.Link.SepperatorCharCount, 29);
    EXPECT_TRUE(w.View.LoggerText.empty());
}

// Every line that passes is checked for cable problems and shown as received,
// then goes to the step the procedure state names.
TEST(DigitiserHiddenForm, RoutesLinesByProcedureState) {
    const std::string l = DataLine12;
    const struct {
        TSoundingStates State;
        std::string Step;
    } cases[] = {
        {sdZeroValues, "zero display"},
        {sdWaitForPullingRots, "zero display"},
        {sdZeroCal, "zero sample"},
        {sdZeroValuesEnd, "zero sample"},
        {sdStarted, "sounding"},
        {sdDepthReached, "sounding"},
        {sdPP, "dissipation"},
        {sdIdle, ""},
        {sdInfo, ""},
        {sdStartPP, ""},
        {sdInfoAfter, ""},
        {sdCommCheck, ""},
    };
    for (const auto& c : cases) {
        TLoggerLinkWorld w;
        w.State.SetSoundingState(c.State);
        w.Port.Receive(l + "\r\n");
        // The cable check always comes first, even in states that have no step.
        Calls expected{"cable:" + l};
        if (!c.Step.empty())
            expected.push_back(c.Step + ":" + l);
        EXPECT_EQ(w.Handlers.Calls, expected) << static_cast<int>(c.State);
        EXPECT_EQ(w.View.LoggerText, Calls{l});
        EXPECT_FALSE(w.Link.DataReceived);
    }
    // In the check states the one-separator "junk|" line is dropped. The data line is kept in
    // CheckDataStr and sets DataReceived, but goes to no step.
    for (auto state : {sdCheckIfThereIsDataNow, sdCheckbautrate9600, sdCheckbautrate115200}) {
        TLoggerLinkWorld w;
        w.State.SetSoundingState(state);
        w.Port.Receive("junk|\r\n" + l + "\r\n");
        EXPECT_TRUE(w.Link.DataReceived);
        EXPECT_EQ(w.Link.CheckDataStr, l);
        EXPECT_EQ(w.Handlers.Calls, Calls{"cable:" + l});
    }
}

TEST(DigitiserHiddenForm, EveryLinePassesInTheFullScaleStepAndAnEqualsSignEndsIt) {
    TLoggerLinkWorld w;
    w.State.SetSoundingState(sdGetFullScaleCounts);
    // Neither reply is a data line, yet in this state both are shown and the state does not move.
    w.Port.Receive("no reply\r\nVersion 3\r\n");
    EXPECT_EQ(w.View.LoggerText, (Calls{"no reply", "Version 3"}));
    EXPECT_EQ(w.State.State(), sdGetFullScaleCounts);
    EXPECT_TRUE(w.View.ZeroReadingText.empty());

    // The line with an equals sign goes to the zero-reading text and advances the state to
    // sdStartZeroValuesBeforeTest.
    w.Port.Receive("FS=10000000\r\n");
    EXPECT_EQ(w.View.ZeroReadingText, Calls{"FS=10000000"});
    EXPECT_EQ(w.State.State(), sdStartZeroValuesBeforeTest);
}

TEST(DigitiserHiddenForm, InvertedPulsesReachTheStepsButNotTheCableCheckOrPanel) {
    TLoggerLinkWorld w;
    w.Settings.InvertDepthPuls = true;
    w.State.SetSoundingState(sdStarted);
    // With InvertDepthPuls set, field 9 is negated before the step: 1234 becomes -1234 and -5
    // becomes 5. The cable check and LoggerText get the line as received.
    w.Port.Receive(std::string(DataLine12) + "\r\n1|2|3|4|5|6|7|8|-5|0|56|7|\r\n");
    EXPECT_EQ(w.Handlers.Calls,
              (Calls{"cable:" + DataLine12, "sounding:1|2|3|4|5|6|7|8|-1234|0|56|7|",
                     "cable:1|2|3|4|5|6|7|8|-5|0|56|7|", "sounding:1|2|3|4|5|6|7|8|5|0|56|7|"}));
    EXPECT_EQ(w.View.LoggerText[0], DataLine12);
}

TEST(DigitiserHiddenForm, AFailingStepLosesOnlyItsOwnLine) {
    TLoggerLinkWorld w;
    w.State.SetSoundingState(sdStarted);
    const std::string bad = "9|2|3|4|5|6|7|8|1|0|1|1|";
    w.Handlers.FailOn = bad;
    w.Diagnostics.ExpectErrors();
    // The third line is split across two Receive calls, so the handler sees it only after the
    // second chunk ends it.
    w.Port.Receive(bad + "\r\n" + DataLine12 + "\r\n1|2|3");
    w.Port.Receive("|4|5|6|7|8|9|0|1|2|\r\n");
    // The failing step records no "sounding" entry for the bad line, while its cable check and
    // every later line go through.
    EXPECT_EQ(w.Handlers.Calls,
              (Calls{"cable:" + bad, "cable:" + DataLine12, "sounding:" + DataLine12,
                     "cable:1|2|3|4|5|6|7|8|9|0|1|2|", "sounding:1|2|3|4|5|6|7|8|9|0|1|2|"}));
    // Not swallowed without a word: the failure is on record.
    ASSERT_EQ(w.Diagnostics.Entries.size(), 1U);
    EXPECT_EQ(w.Diagnostics.Entries[0].Message, "A logger line was not handled: step failed");
}

TEST(DigitiserHiddenForm, LinesWithoutPluggedStepsAreOnlyShown) {
    TLoggerLinkWorld w;
    w.Link.SetLineHandlers(nullptr);
    w.State.SetSoundingState(sdStarted);
    // With no handlers, data lines are still shown; "Version" has no separators and is not shown.
    w.Port.Receive(std::string(DataLine12) + "\r\nVersion\r\n");
    EXPECT_EQ(w.View.LoggerText, Calls{DataLine12});
}

TEST(DigitiserHiddenForm, CommandsAndTheirOrder) {
    const struct {
        const char* Name;
        // Pointer to a member command, called on the link below through .*.
        void (TDigitiserHiddenForm::*Command)();
        bool HighSpeed;
        const char* Sent;
    } cases[] = {
        {"start", &TDigitiserHiddenForm::DigitiserStart, false, "G"},
        {"continue", &TDigitiserHiddenForm::DigitiserContinue, false, "C"},
        {"stop", &TDigitiserHiddenForm::StopCommunication, false, "Q"},
        {"start 100", &TDigitiserHiddenForm::DigitiserStart100or50ms, false, "T010G"},
        {"start 50", &TDigitiserHiddenForm::DigitiserStart100or50ms, true, "T005G"},
        {"valve on", &TDigitiserHiddenForm::SetAlarmValve, false, "QX1T010C"},
        {"valve off", &TDigitiserHiddenForm::ResetAlarmValve, true, "QX0T005C"},
        {"valve off, reset", &TDigitiserHiddenForm::ResetAlarmValveResetCounter, false, "QX0T010G"},
    };
    for (const auto& c : cases) {
        TLoggerLinkWorld w;
        // The port is closed here, so each case also checks that its command opens the port.
        w.Port.Close(); // the first command opens it
        w.Settings.HighSpeedSampling = c.HighSpeed;
        (w.Link.*c.Command)();
        EXPECT_EQ(w.Port.Written, c.Sent) << c.Name;
        EXPECT_TRUE(w.Port.IsOpen()) << c.Name;
    }
    TLoggerLinkWorld w;
    // 250 ms becomes three digits of tens of milliseconds: 025.
    w.Link.SetTimeBasedVar(250);
    EXPECT_EQ(w.Port.Written, "T025");
    EXPECT_EQ(w.Link.TimeBasedVar(), 250);
}

TEST(DigitiserHiddenForm, StartAndContinueArmTheWatchdogAndStopEndsIt) {
    TLoggerLinkWorld w;
    EXPECT_FALSE(w.Link.CommunicationTimer().IsActive());
    w.Link.CommunicationActive = true;
    w.Link.DigitiserStart();
    EXPECT_TRUE(w.Link.CommunicationTimer().IsActive());
    EXPECT_FALSE(w.Link.CommunicationActive);
    w.Link.StopCommunication();
    EXPECT_FALSE(w.Link.CommunicationTimer().IsActive());
    // After the stop, ten seconds of silence write nothing more than the start and stop bytes.
    w.Time.Advance(10000);
    EXPECT_EQ(w.Port.Written, "GQ");
}

TEST(DigitiserHiddenForm, WatchdogRestartsASilentLoggerEveryTwoSeconds) {
    TLoggerLinkWorld w;
    w.State.SetSoundingState(sdStarted);
    w.Settings.HighSpeedSampling = true;
    w.Link.DigitiserStart100or50ms();
    // Cleared so that only the watchdog's resends are compared below.
    w.Port.Written.clear();
    // While lines come, each batch pushes the watchdog out.
    for (int i = 0; i < 10; ++i) {
        w.Time.Advance(500);
        w.Port.Receive(std::string(DataLine12) + "\r\n");
    }
    EXPECT_EQ(w.Port.Written, "");
    // The last batch came at 5000 ms, so the watchdog fires 2000 ms later; one millisecond short
    // of that, nothing is sent.
    w.Time.Advance(1999);
    EXPECT_EQ(w.Port.Written, "");
    w.Time.Advance(1);
    EXPECT_EQ(w.Port.Written, "T005C");
    // Four more seconds give two further resends, so the watchdog rearms itself every 2000 ms
    // while the logger stays silent.
    w.Time.Advance(4000);
    EXPECT_EQ(w.Port.Written, "T005CT005CT005C");
}

TEST(DigitiserHiddenForm, DataArmsTheWatchdogOnlyInTheAcquisitionStates) {
    const std::vector<TSoundingStates> following = {
        sdZeroValues, sdZeroCal, sdStarted, sdPP, sdDepthReached, sdZeroValuesEnd, sdCommCheck};
    // Walks every state by its index, from 0 up to EnumCount.
    for (std::size_t i = 0; i < EnumCount<TSoundingStates>; ++i) {
        TLoggerLinkWorld w;
        w.State.SetSoundingState(static_cast<TSoundingStates>(i));
        // A single byte with no line end is enough: the watchdog reacts to data, not to whole
        // lines.
        w.Port.Receive("1");
        const bool follows =
            std::find(following.begin(), following.end(), w.State.State()) != following.end();
        EXPECT_EQ(w.Link.CommunicationTimer().IsActive(), follows) << i;
        // Outside the listed states the same data sets CommunicationActive instead of arming the
        // timer.
        EXPECT_EQ(w.Link.CommunicationActive, !follows) << i;
    }
}

TEST(DigitiserHiddenForm, OutsideTheAcquisitionStatesDataOnlySuppressesTheNextRecovery) {
    TLoggerLinkWorld w;
    w.State.SetSoundingState(sdStartPP);
    w.Link.DigitiserContinue();
    w.Port.Written.clear();
    // The data arrives at 1000 ms, before the 2000 ms expiry of the timer armed by
    // DigitiserContinue.
    w.Time.Advance(1000);
    w.Port.Receive("x");
    EXPECT_TRUE(w.Link.CommunicationActive);
    w.Time.Advance(1000);
    // At expiry the pending data flag stops the resend, and the timer is left stopped.
    EXPECT_EQ(w.Port.Written, "");
    EXPECT_FALSE(w.Link.CommunicationTimer().IsActive());
}

TEST(DigitiserHiddenForm, ApplyStoredResolutionChoosesTheBaudRate) {
    TLoggerLinkWorld w;
    w.Settings.HighSpeedSampling = true;
    // Non-default framing, to show that ApplyStoredResolution also resets it to the default.
    w.Port.SetFraming({7, TParity::paEven, TStopBits::sbTwo});
    w.Link.ApplyStoredResolution();
    EXPECT_EQ(w.Port.BaudRate(), 115200);
    EXPECT_EQ(w.Port.Framing(), TSerialFraming{});
    EXPECT_TRUE(w.Settings.HighSpeedSampling);
    // With CountsTo_mV at 3.0 or 7.5, the rate drops to 9600 and HighSpeedSampling is cleared.
    for (double countsTo_mV : {3.0, 7.5}) {
        w.Context.CountsTo_mV = countsTo_mV;
        w.Link.ApplyStoredResolution();
        EXPECT_EQ(w.Port.BaudRate(), 9600);
        EXPECT_FALSE(w.Settings.HighSpeedSampling);
    }
}

} // namespace
} // namespace terravox
