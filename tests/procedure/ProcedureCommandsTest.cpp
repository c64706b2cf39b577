// The procedure's commands by state: the S and D keys, command enabling,
// closing the sounding window, and the work of the tick between tests.

#include "ProcedureTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace terravox {
namespace {

using enum TSoundingStates;
using C = TMainCommand;
using testing::TProcedureWorld;

// The state panel and the "Mainloop error! " box both show these texts.
TEST(ProcedureCommands, StateDescriptionsAreTheNameOrTheSavingStepsMessage) {
    // Each state is paired with what GetStateDescription returns: ordinary states give their own
    // name, the saving steps their error message, and the last three states the text for an
    // undefined error.
    const std::pair<TSoundingStates, const char*> cases[] = {
        {sdIdle, "sdIdle"},
        {sdZeroCalStart, "sdZeroCalStart"},
        {sdWaitForPullingRots, "sdWaitForPullingRots"},
        {sdDigitiserDirect, "sdDigitiserDirect"},
        {sd_stop_hardware_at_end, "Error while stopping the data logger"},
        {sdSaveData_at_End_O_File, "Error while saving the 0 file"},
        {sdSaveData_atEnd_TVO, "Error while saving the TVO file"},
        {sd_WriteCptInTodayLog, "Error while saving the today.log file"},
        {sd_WriteTotalMetersAndZerValNewCalFile, "Error while saving info in calibration file"},
        {sd_SaveSettingssdEnd_of_CPT, "Error while saving the settings file"},
        {sdCheckbautrate9600, "This error has not yet been defined"},
        {sd_CopyInfoToCurrentCpt, "This error has not yet been defined"},
        {sdFileOpend, "This error has not yet been defined"},
    };
    for (const auto& [state, text] : cases)
        EXPECT_EQ(TSoundingProcedure::GetStateDescription(state), text);
    EXPECT_EQ(SoundingStateName(sd_WriteDailyReport), "sd_WriteDailyReport");
    // A value cast into the enum that has no name yields "?".
    EXPECT_EQ(SoundingStateName(static_cast<TSoundingStates>(34)), "?");
}

TEST(ProcedureCommands, ShortcutKeysActByState) {
    struct TCase {
        TSoundingStates State;
        char Key;
        TSoundingStates After;
        // The stop question is answered Yes when it comes.
        bool StopQuestion;
        // The call-log entries the key is expected to produce; only the fake dissipation start and
        // stop add entries.
        std::vector<std::string> Calls;
    };
    // S starts a sounding from idle and, after a Yes, stops a running one. D starts a dissipation
    // test while recording and stops one that is running. Every other pairing, including the
    // unknown key 'X', leaves the state unchanged.
    const std::vector<TCase> cases = {
        {sdIdle, 'S', sdInfo, false, {}},
        {sdInfo, 'S', sdInfo, false, {}},
        {sdStarted, 'S', sdWaitForPullingRots, true, {}},
        {sdStarted, 'D', sdStartPP, false, {"start diss"}},
        {sdPP, 'D', sdStarted, false, {"stop diss"}},
        {sdPP, 'S', sdPP, false, {}},
        {sdIdle, 'D', sdIdle, false, {}},
        {sdZeroValues, 'S', sdZeroValues, false, {}},
        {sdZeroValues, 'D', sdZeroValues, false, {}},
        {sdInfoAfter, 'S', sdInfoAfter, false, {}},
        {sdStarted, 'X', sdStarted, false, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(1, c.Key) + " in " +
                     TSoundingProcedure::GetStateDescription(c.State));
        TProcedureWorld w;
        TSoundingProcedure& p = w.Make();
        // Every state except idle needs the window that StartCPTClick creates, so the sounding is
        // started first and then moved to the state under test.
        if (c.State != sdIdle)
            p.StartCPTClick();
        p.SetSoundingState(c.State);
        // A cone whose pore pressure is used: "Start diss" is enabled.
        p.U_pressent = true;
        if (c.StopQuestion)
            w.Prompts.Script.Expect(TPromptKind::pkConfirmation, TProcedureWorld::StopQuestion,
                                    TPromptButton::pbYes);
        // Any prompt that is not in the script breaks the Done check below; only the stop case
        // expects one.
        p.HandleShortcutKey(c.Key);
        EXPECT_EQ(p.SoundingStates(), c.After);
        EXPECT_EQ(w.Calls.Calls, c.Calls);
        // One window is expected when S starts from idle or when StartCPTClick ran; otherwise
        // none. The bool converts to 0 or 1, so idle with 'D' expects 0.
        EXPECT_EQ(w.Log.Created, c.State == sdIdle && c.After == sdInfo ? 1 : c.State != sdIdle);
        EXPECT_TRUE(w.Prompts.Script.Done());
    }
}

TEST(ProcedureCommands, StopCptOutsideRecordingAsksNothing) {
    for (const TSoundingStates state :
         {sdZeroValues, sdPP, sdWaitForPullingRots, sdInfoAfter, sd_WriteDailyReport}) {
        SCOPED_TRACE(TSoundingProcedure::GetStateDescription(state));
        TProcedureWorld w;
        TSoundingProcedure& p = w.Make();
        p.StartCPTClick();
        p.SetSoundingState(state);
        // Outside recording, StopCPTClick neither changes the state nor shows the stop question.
        p.StopCPTClick();
        EXPECT_EQ(p.SoundingStates(), state);
        EXPECT_TRUE(w.Prompts.Script.Shown.empty());
    }
}

TEST(ProcedureCommands, DissipationTestRunsAtAQuarterSecondAndReturnsToRecording) {
    TProcedureWorld w;
    TSoundingProcedure& p = w.Make();
    ASSERT_NO_FATAL_FAILURE(w.RunToRecording());
    p.U_pressent = true;
    p.StartDissClick();
    EXPECT_EQ(p.SoundingStates(), sdStartPP);
    // While the dissipation start is under way, sampling stays stopped until the logger restarts
    // at the new period.
    EXPECT_FALSE(w.Port.Logger().IsSampling());
    w.Time.Advance(500);
    EXPECT_EQ(p.SoundingStates(), sdPP);
    EXPECT_EQ(w.Port.Logger().SamplePeriodMs(), 250);
    EXPECT_TRUE(w.Port.Logger().IsSampling());
    // "C" is the last command the logger received when sampling restarted at 250 ms.
    EXPECT_EQ(w.Port.Logger().Commands().back(), "C");
    // Four lines a second reach the dissipation test, none the sounding.
    const std::size_t samples = w.SoundingQc().ValueList().size();
    w.Time.Advance(2000);
    // At 250 ms per line, 2000 ms gives about 8 lines; the margin of 1 covers a line at either end
    // of the window.
    EXPECT_NEAR(w.Later.DissipationLines, 8, 1);
    // The tip signal gains no samples while the dissipation test runs.
    EXPECT_EQ(w.SoundingQc().ValueList().size(), samples);

    p.StopDissClick();
    EXPECT_EQ(p.SoundingStates(), sdStarted);
    // Stopping puts the sample period back to 100 ms and sends "C" again.
    EXPECT_EQ(w.Port.Logger().SamplePeriodMs(), 100);
    EXPECT_EQ(w.Port.Logger().Commands().back(), "C");
    EXPECT_TRUE(w.Prompts.Script.Done());
}

TEST(ProcedureCommands, CommandsAreEnabledByState) {
    struct TCase {
        TSoundingStates State;
        bool U_pressent;
        std::map<TMainCommand, bool> Enabled;
        // Unset means the end-of-test instructions are not checked for that state.
        std::optional<bool> Instructions;
    };
    const std::vector<TCase> cases = {
        {sdIdle,
         false,
         {{C::mcSettings, true},
          {C::mcProjects, true},
          {C::mcInstruments, true},
          {C::mcStartCPT, true},
          {C::mcStopCPT, false},
          {C::mcStartDiss, false},
          {C::mcStopDiss, false}},
         std::nullopt},
        {sdInfo,
         false,
         {{C::mcInstruments, true}, {C::mcSettings, false}, {C::mcProjects, false}},
         false},
        {sdZeroValues, false, {{C::mcInstruments, false}}, std::nullopt},
        {sdStarted,
         true,
         {{C::mcStopCPT, true}, {C::mcStartDiss, true}, {C::mcStopDiss, false}},
         std::nullopt},
        {sdStarted,
         false,
         {{C::mcStopCPT, true}, {C::mcStartDiss, false}, {C::mcStopDiss, false}},
         std::nullopt},
        {sdPP,
         true,
         {{C::mcStopDiss, true}, {C::mcStartDiss, false}, {C::mcStopCPT, false}},
         std::nullopt},
        {sdDepthReached, true, {}, true},
        {sdWaitForPullingRots,
         true,
         {{C::mcStartDiss, false}, {C::mcStopDiss, false}, {C::mcStopCPT, false}},
         std::nullopt},
        {sdZeroValuesEnd,
         true,
         {{C::mcStartDiss, false}, {C::mcStopDiss, false}, {C::mcStopCPT, false}},
         std::nullopt},
        {sdZeroCal, true, {}, std::nullopt},
        {sd_SaveSettingssdEnd_of_CPT, true, {}, std::nullopt},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(TSoundingProcedure::GetStateDescription(c.State));
        TProcedureWorld w;
        TSoundingProcedure& p = w.Make();
        // Cleared so that `Enabled` holds only what this call set; because the maps are compared
        // whole, an empty expected map means no command was touched.
        w.MainView.Enabled.clear();
        // The view starts with the opposite of the expected value (true when unset), so the check
        // proves HandleEnabledItems wrote it.
        w.MainView.Instructions = !c.Instructions.value_or(false);
        p.SetSoundingState(c.State);
        p.U_pressent = c.U_pressent;
        p.HandleEnabledItems();
        EXPECT_EQ(w.MainView.Enabled, c.Enabled);
        if (c.Instructions) {
            EXPECT_EQ(w.MainView.Instructions, *c.Instructions);
        }
        // The option to use the previous zeros is shown in every state except sdDepthReached.
        EXPECT_EQ(w.MainView.UsePrevZerosOption, c.State != sdDepthReached);
    }
}

TEST(ProcedureCommands, TheSoundingWindowClosesOnlyBeforeTheTest) {
    TProcedureWorld w;
    TSoundingProcedure& p = w.Make();
    EXPECT_TRUE(p.CanCloseSoundingWindow());
    p.StartCPTClick();
    // The information page still lets the window close.
    EXPECT_TRUE(p.CanCloseSoundingWindow());
    for (const TSoundingStates state : {sdZeroValues, sdStarted, sdInfoAfter, sdEnd}) {
        p.SetSoundingState(state);
        EXPECT_FALSE(p.CanCloseSoundingWindow());
        // A close that is refused does not drop the window.
        p.SoundingWindowClosed();
        EXPECT_NE(p.ActiveChartForm(), nullptr);
    }
    p.SetSoundingState(sdInfo);
    // Closing from the information page drops the window and returns to idle.
    p.SoundingWindowClosed();
    EXPECT_EQ(p.ActiveChartForm(), nullptr);
    EXPECT_EQ(p.SoundingStates(), sdIdle);
}

TEST(ProcedureCommands, StopOnTheInformationPageDropsTheWindowEvenIfItWillNotClose) {
    TProcedureWorld w;
    // Close records the sounding and then throws; the stop must still reset the procedure.
    w.Log.ThrowOnClose = true;
    TSoundingProcedure& p = w.Make();
    p.StartCPTClick();
    EXPECT_TRUE(w.Log.AcquisitionMode);
    p.StopInfoButtonClick();
    EXPECT_EQ(p.SoundingStates(), sdIdle);
    EXPECT_EQ(p.ActiveChartForm(), nullptr);
    EXPECT_EQ(w.Log.Closed, 1);
    EXPECT_FALSE(w.Log.AcquisitionMode);
}

TEST(ProcedureCommands, ClosingTheProgramDuringATestAsksFirstThenSavesAndCloses) {
    TProcedureWorld w;
    TSoundingProcedure& p = w.Make();
    ASSERT_NO_FATAL_FAILURE(w.RunToRecording());
    w.Prompts.Script.Expect(TPromptKind::pkWarning, TProcedureWorld::CloseQuestion,
                            TPromptButton::pbNo);
    // No keeps the test running and the port open.
    EXPECT_FALSE(p.MainWindowCloseQuery());
    EXPECT_EQ(p.SoundingStates(), sdStarted);
    EXPECT_TRUE(w.Port.IsOpen());

    w.Prompts.Script.Expect(TPromptKind::pkWarning, TProcedureWorld::CloseQuestion,
                            TPromptButton::pbYes);
    // Yes closes the window once, writes the interruption with its reason, closes the port and
    // saves the settings file.
    EXPECT_TRUE(p.MainWindowCloseQuery());
    EXPECT_EQ(p.ActiveChartForm(), nullptr);
    EXPECT_EQ(w.Log.Closed, 1);
    EXPECT_EQ(w.Calls.Count("tvo interrupted: Program closed during the test"), 1);
    EXPECT_FALSE(w.Port.IsOpen());
    EXPECT_TRUE(std::filesystem::exists(w.Folder / "Terravox.ini"));
    EXPECT_TRUE(w.Prompts.Script.Done());

    // On the information page there is no sounding file to mark.
    TProcedureWorld info;
    TSoundingProcedure& q = info.Make();
    q.StartCPTClick();
    info.Prompts.Script.Expect(TPromptKind::pkWarning, TProcedureWorld::CloseQuestion,
                               TPromptButton::pbYes);
    // The question is asked here too, and Yes lets the program close.
    EXPECT_TRUE(q.MainWindowCloseQuery());
    EXPECT_TRUE(info.Prompts.Script.Done());

    // Between tests nothing is asked.
    TProcedureWorld idle;
    EXPECT_TRUE(idle.Make().MainWindowCloseQuery());
    EXPECT_TRUE(idle.Prompts.Script.Shown.empty());
}

TEST(ProcedureCommands, BetweenTestsTheTickReportsADamagedConeFileOnceAndClosesThePort) {
    TProcedureWorld w;
    w.Settings.CalFileCorruptOrDamaged = true;
    TSoundingProcedure& p = w.Make();
    // Opens the port at the logger's own rate, so the tick finds a working open port.
    w.Port.SetBaudRate(w.Port.Logger().BaudRate());
    ASSERT_TRUE(w.Port.Open());
    w.Prompts.Script.Expect(
        TPromptKind::pkError,
        "Could not load calibrationfile. Calibration file is damaged or file is missing.");
    // Several ticks pass in 2000 ms, and the single shown box proves the damaged-file error is not
    // repeated.
    w.Time.Advance(2000);
    EXPECT_EQ(w.Prompts.Script.Shown.size(), 1u);
    EXPECT_FALSE(w.Port.IsOpen());
    // The tick also writes the idle state's name to the state panel.
    EXPECT_EQ(w.MainView.StatePanel, "sdIdle");
    EXPECT_EQ(p.SoundingStates(), sdIdle);
}

} // namespace
} // namespace terravox
