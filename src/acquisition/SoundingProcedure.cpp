/*
 * Runs a CPT sounding as a state machine that a periodic main tick drives. The constructor builds
 * the logger link, depth tracking, zero store, line handlers, alarms, live values, cable check and
 * logger detection, and wires them together before the tick timer starts. Each tick shows any
 * pending message box, runs the work of the current state at most once, and then enables or
 * disables the main commands for that state. Button clicks and shortcut keys move the state from
 * idle through the information page, logger detection, the zero reading, recording, dissipation
 * tests and stopping, to the saving steps. The sounding window and its pages exist only between
 * StartCPTClick and DropSoundingWindow, and every collaborator that points into them is cleared
 * there.
 */
#include "acquisition/SoundingProcedure.h"

#include "acquisition/AcquisitionLines.h"
#include "acquisition/CableCheck.h"
#include "acquisition/CptInfoPage.h"
#include "acquisition/DigitiserDepth.h"
#include "acquisition/DigitiserHiddenFrm.h"
#include "acquisition/LiveValues.h"
#include "acquisition/LoggerDetection.h"
#include "acquisition/ZeroPage.h"
#include "acquisition/ZeroReading.h"
#include "acquisition/alarm.h"
#include "base/DateTime.h"
#include "base/Diagnostics.h"
#include "base/Prompts.h"
#include "base/ScopedFlag.h"
#include "base/TimeSource.h"
#include "base/Translate.h"
#include "calibration/CalIniFile.h"
#include "model/AppSettings.h"
#include "model/ConeTypes.h"
#include "model/LoggerProfiles.h"
#include "model/ProcessContext.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <functional>

namespace terravox {

using enum TSoundingStates;

namespace {

// Asked by SoundDepthReached through Prompts.Confirm; any answer other than yes sends the sounding
// back to recording.
std::string StopQuestion() {
    return tr("You are about to stop the CPT testing procedure. Are you sure you want to stop? "
              "Yes/No");
}

// Shown by MainWindowCloseQuery with Yes and No buttons; only pbYes lets the close go on.
std::string CloseQuestion() {
    return tr("A test is running. Closing the program stops the CPT testing procedure; the "
              "sounding file keeps what was recorded. Stop the test and close the program? "
              "Yes/No");
}

} // namespace

// The link's routed lines go to the acquisition steps; those of a dissipation
// test go to the dissipation tests, when the program has them.
class TSoundingProcedure::TLineRouting final : public ILoggerLineHandlers {
public:
    // The steps are held by reference and not owned; dissipation may be null, and the restarted
    // callback must be callable because LoggerRestarted calls it unconditionally.
    TLineRouting(ILoggerLineHandlers& steps, IDissipationTests* dissipation,
                 std::function<void()> restarted)
        : FSteps(steps), FDissipation(dissipation), FRestarted(std::move(restarted)) {}
    void CheckCableProblem(const std::string& line) override { FSteps.CheckCableProblem(line); }
    // The acquisition steps handle the restart first; the procedure's own reaction
    // (DigitiserRestarted) runs after them.
    void LoggerRestarted() override {
        FSteps.LoggerRestarted();
        FRestarted();
    }
    void ShowZeroValues(const std::string& line) override { FSteps.ShowZeroValues(line); }
    void HandleCalLine(const std::string& line) override { FSteps.HandleCalLine(line); }
    void HandleDigtiserLine(const std::string& line) override { FSteps.HandleDigtiserLine(line); }
    // Without dissipation tests, pore-pressure digitiser lines are dropped here.
    void HandlePPDigtiserLine(const std::string& line) override {
        if (FDissipation != nullptr)
            FDissipation->HandlePPDigtiserLine(line);
    }

private:
    ILoggerLineHandlers& FSteps;
    IDissipationTests* FDissipation;
    std::function<void()> FRestarted;
};

// Build order follows the references: FLink comes first because the handlers, alarms and detection
// take it, and FHandlers needs FLink, FDepth and FZeroStore. The routing needs FHandlers, and the
// live values need the alarms. The timer starts last, so every member is set before any tick can
// run.
TSoundingProcedure::TSoundingProcedure(const TSoundingProcedureSeams& seams) : FSeams(seams) {
    const TLoggerLinkSeams link{seams.LoggerPort, seams.Time,    seams.Prompts, seams.LinkView,
                                FState,           seams.Context, seams.Settings};
    FLink = std::make_unique<TDigitiserHiddenForm>(link);
    FDepth = std::make_unique<TDigitiserDepth>(seams.Context, seams.Settings, seams.Time);
    // Module samples are handed to depth tracking only when the optional module exists.
    if (seams.Optional.Module != nullptr)
        FDepth->SetModuleSamples(seams.Optional.Module->Samples());
    FZeroStore = std::make_unique<TZeroSampleStore>();
    FHandlers = std::make_unique<TAcquisitionLineHandlers>(*FLink, *FDepth, *FZeroStore);
    if (seams.Optional.DiscCones != nullptr)
        FDepth->SetDiscConeDepth(&seams.Optional.DiscCones->DepthSteps());
    FRouting = std::make_unique<TLineRouting>(*FHandlers, seams.Optional.Dissipation,
                                              [this] { DigitiserRestarted(); });
    FLink->SetLineHandlers(FRouting.get());
    FAlarms = std::make_unique<TAlarms>(*FLink, seams.Settings, seams.Context, seams.Beeper);
    FLiveValues = std::make_unique<TLiveValues>(seams.Context, seams.Settings, *FAlarms);
    FDepth->SetLiveValues(FLiveValues.get());
    FCableCheck =
        std::make_unique<TCableCheck>(seams.Time, FState, seams.Context, seams.CableProblemView);
    FHandlers->SetCableCheck(FCableCheck.get());
    // When detection finishes, it calls back into StartZeroReadingBefore, the same step the
    // sdStartZeroValuesBeforeTest state runs each tick.
    FDetection =
        std::make_unique<TLoggerDetection>(link, *FLink, [this] { StartZeroReadingBefore(); });

    FMainTickTimer = seams.Time.CreateTimer();
    FMainTickTimer->SetInterval(MainTickIntervalMs);
    FMainTickTimer->SetCallback([this] { MainTickTimerTimer(); });
    FMainTickTimer->Start();
}

// The timer stops first so no tick runs during teardown. The link loses its handlers before the
// routing and the steps are destroyed, and DropSoundingWindow clears collaborator pointers into
// the window.
TSoundingProcedure::~TSoundingProcedure() {
    FMainTickTimer->Stop();
    FLink->SetLineHandlers(nullptr);
    DropSoundingWindow();
}

// A logger restart is passed on only while recording (sdStarted or sdDepthReached), with the
// auto-disc method and disc cones present; in every other case it is ignored here.
void TSoundingProcedure::DigitiserRestarted() {
    const TSoundingStates state = SoundingStates();
    if ((state == TSoundingStates::sdStarted || state == TSoundingStates::sdDepthReached) &&
        MeasuringMethod() == TMeasuringMethod::mmAutoDisc && FSeams.Optional.DiscCones != nullptr)
        FSeams.Optional.DiscCones->DigitiserReset(*FDepth);
}

// Read from the settings, which SetMeasuringMethod writes when a sounding starts.
TMeasuringMethod TSoundingProcedure::MeasuringMethod() const {
    return FSeams.Settings.MeasuringMethod;
}

// ---- State descriptions ----

std::string TSoundingProcedure::GetStateDescription(TSoundingStates state) {
    // Ordinary states return their name. States in which a step can fail return error text
    // instead, because the main tick uses this text when that step throws. For example, a failure
    // in sdSaveData_atEnd_GEF reads "Mainloop error! Error while saving the GEF file". Any other
    // state gets the default text.
    switch (state) {
    case sdIdle:
    case sdInfo:
    case sdStopComBeforeFullScaleCounts:
    case sdZeroValues:
    case sdZeroCalStart:
    case sdZeroCal:
    case sdStarted:
    case sdStartPP:
    case sdPP:
    case sdDepthReached:
    case sdWaitForPullingRots:
    case sdZeroValuesEnd:
    case sdInfoAfter:
    case sdSaveData_atEnd:
    case sdEnd:
    case sdCommCheck:
    case sdDigitiserDirect:
        return std::string(SoundingStateName(state));
    case sd_stop_hardware_at_end:
        return tr("Error while stopping the data logger");
    case sdSaveData_at_End_O_File:
        return tr("Error while saving the 0 file");
    case sdSaveData_atEnd_TVO:
        return tr("Error while saving the TVO file");
    case sdSaveData_atEnd_GEF:
        return tr("Error while saving the GEF file");
    case sdSaveData_atEnd_BRX:
        return tr("Error while saving the BRX file");
    case sd_WriteCptInTodayLog:
        return tr("Error while saving the today.log file");
    case sd_WriteDailyReport:
        return tr("Error while saving the daily log file");
    case sd_WriteTotalMetersAndZerValNewCalFile:
        return tr("Error while saving info in calibration file");
    case sd_SaveSettingssdEnd_of_CPT:
        return tr("Error while saving the settings file");
    default:
        return tr("This error has not yet been defined");
    }
}

// ---- The main tick ----

void TSoundingProcedure::MainTickTimerTimer() {
    // Taken before ShowCalFileDamagedOnce sets FCalFileMessageShown, so on the tick that shows the
    // damaged-file box, calMessage is true and the drive check is skipped.
    const bool calMessage = FSeams.Settings.CalFileCorruptOrDamaged && !FCalFileMessageShown;
    ShowCalFileDamagedOnce();
    ShowSoundingFileWarning();
    FSeams.MainView.ShowStateDescription(GetStateDescription());
    // A box or dialog of a step keeps the tick running underneath it; the
    // step must not run again (and stack another box) until it is closed.
    if (!FStepRunning) {
        const TScopedFlag running(FStepRunning);
        // Captured before the work runs, so an error names the step that failed even if the step
        // had already changed the state.
        const TSoundingStates step = SoundingStates();
        try {
            const bool betweenTests = step == sdIdle || step == sdInfo;
            // Removable drives are checked only between tests, and never on the tick that shows
            // the calibration file message.
            if (betweenTests && !calMessage && FSeams.Optional.Drives != nullptr)
                FSeams.Optional.Drives->CheckRemovableDrives();
            RunStateWork();
        } catch (const std::exception& error) {
            // The state is unchanged, so the step is tried again next tick; a
            // saving step that keeps failing may be passed over instead.
            const std::string text = tr("Mainloop error! ") + GetStateDescription(step);
            FSeams.Context.Diagnostics().Exception(TDiagnosticLevel::dlError,
                                                   SoundingStateName(step), error);
            // A failing non-saving step only gets an information box and is retried on the next
            // tick. A saving step asks retry or skip; a false answer skips it and logs the
            // operator's choice.
            if (!IsSavingStep(step)) {
                FSeams.Prompts.Information(text);
            } else if (!FSeams.Prompts.RetryOrSkip(text + "\n" + error.what())) {
                FSeams.Context.Diagnostics().Warning("skipped by the operator: " +
                                                     std::string(SoundingStateName(step)));
                SkipSavingStep(step);
            }
        }
    }
    // Runs on every tick, even while a step's box keeps FStepRunning set.
    HandleEnabledItems();
}

// Skipped while another box is up; the flag is set only when the box is actually shown, so a
// skipped tick tries again on the next one.
void TSoundingProcedure::ShowCalFileDamagedOnce() {
    if (!FSeams.Settings.CalFileCorruptOrDamaged || FCalFileMessageShown || FStepRunning)
        return;
    FCalFileMessageShown = true;
    const TScopedFlag showing(FStepRunning);
    FSeams.Prompts.Error(tr(CalFileDamagedText));
}

// The line handler cannot show a box: a sounding file that stopped taking
// records is reported here, once per episode, a dissipation test's file
// that failed once per test, and the backup file once per sounding.
void TSoundingProcedure::ShowSoundingFileWarning() {
    // While a box is up, no warning is taken, so the warnings stay pending for a later tick.
    if (FStepRunning)
        return;
    // At most one warning is shown per tick, in the order sounding file, dissipation tests, backup
    // file; the others are taken on later ticks.
    std::optional<std::string> warning;
    if (FSoundingFile)
        warning = FSoundingFile->TakeWriteWarning();
    if (!warning && FSeams.Optional.Dissipation != nullptr)
        warning = FSeams.Optional.Dissipation->TakeWriteWarning();
    if (!warning && FSeams.Optional.Backup != nullptr)
        warning = FSeams.Optional.Backup->TakeWriteWarning();
    if (!warning)
        return;
    const TScopedFlag showing(FStepRunning);
    FSeams.Prompts.Warning(*warning);
}

// States without a case here, such as sdZeroValues, sdPP or sdDepthReached, do no per-tick work.
void TSoundingProcedure::RunStateWork() {
    switch (SoundingStates()) {
    case sdIdle:
    case sdInfo:
        // Between tests, an open logger port is closed on every tick.
        if (FSeams.LoggerPort.IsOpen())
            FLink->LoggerPort().Close();
        break;
    case sdCheckIfThereIsDataNow:
    case sdCheckbautrate115200:
    case sdCheckbautrate9600:
        FDetection->DetectionTick();
        break;
    case sdStartZeroValuesBeforeTest:
        StartZeroReadingBefore();
        break;
    case sdZeroCal:
        AcceptZeroReadingBefore();
        break;
    case sdStarted:
        ShowClock();
        break;
    case sdStartPP:
        StartPPTick();
        break;
    case sdZeroValuesEnd:
        AcceptZeroReadingAfter();
        break;
    case sdInfoAfter:
        CommentsAfterTest();
        break;
    case sd_stop_hardware_at_end:
        StopHardwareAtEnd();
        break;
    case sdSaveData_atEnd_GEF:
        SaveGef();
        break;
    case sdSaveData_at_End_O_File:
        SaveTvxZeroFileEnd();
        break;
    case sdSaveData_atEnd_BRX:
        SaveBrx();
        break;
    case sd_WriteCptInTodayLog:
        WriteTodayLog();
        break;
    case sd_WriteDailyReport:
        WriteDailyReport();
        break;
    case sd_WriteTotalMetersAndZerValNewCalFile:
        WriteConeStatistics();
        break;
    case sd_SaveSettingssdEnd_of_CPT:
        SaveSettingsAtEnd();
        break;
    case sdSaveData_atEnd_TVO:
        SaveTvoHeader();
        break;
    case sdSaveData_atEnd:
        SaveDataAtEnd();
        break;
    case sdEnd:
        EndOfCpt();
        break;
    // This state does nothing itself; the next tick runs sdSaveData_atEnd.
    case sd_CopyInfoToCurrentCpt:
        SetSoundingState(sdSaveData_atEnd);
        break;
    default:
        break;
    }
}

// With no sounding window, the clock is not shown; otherwise the date is formatted day-month-year,
// followed by hours-minutes-seconds.
void TSoundingProcedure::ShowClock() {
    if (!FActiveChartForm)
        return;
    const TDateTime now = FSeams.Time.Now();
    FActiveChartForm->ShowClock(FormatDateDMY(now) + " " + FormatTimeHMS(now));
}

// Moving to sdPP first makes this a one-tick step, because sdPP has no tick work; the logger then
// continues at the dissipation sample period.
void TSoundingProcedure::StartPPTick() {
    SetSoundingState(sdPP);
    FLink->SetTimeBasedVar(DissipationSamplePeriodMs);
    FLink->DigitiserContinue();
}

// ---- Information page ----

void TSoundingProcedure::StartCPTClick() {
    // Only from idle; a second press or key during a test does nothing.
    if (SoundingStates() != sdIdle)
        return;
    // Start is disabled at once; the next tick sees sdInfo, whose case leaves Start untouched.
    SetEnabled(TMainCommand::mcStartCPT, false);
    FActiveChartForm = FSeams.WindowFactory.CreateSoundingWindow();
    ISoundingWindow& window = *FActiveChartForm;
    window.SetAcquisitionMode(true);
    window.ShowPage(TChartPage::cpCptInfo);

    // Both pages are built on the new window's views; the zero page also gets the link, the zero
    // store and the shared state.
    FInfoPage = std::make_unique<TCptInfoPage>(TCptInfoPageSeams{
        window.InfoPageView(), FSeams.Prompts, FSeams.Settings, FSeams.Context, FSeams.CurrentCPT});
    FZeroPage = std::make_unique<TZeroPage>(
        TZeroPageSeams{window.ZeroPageView(), FSeams.Prompts, window.ZeroFileChooser(), *FLink,
                       *FZeroStore, FState, FSeams.Settings, FSeams.ZeroValuesReader});
    FHandlers->SetZeroPage(FZeroPage.get());
    FDepth->SetActiveWindow(&window.ASounding(), &window.DepthView());
    FLiveValues->SetActiveWindow(&window.ASounding(), &window.LiveValuesView());

    FInfoPage->InitCptInfo();
    // Each new test starts without previous zeros until the zero page says otherwise.
    UsePrevZeros = false;
    SetSoundingState(sdInfo);
    if (FSeams.Settings.UseGPS && FSeams.Optional.Gps != nullptr) {
        FSeams.Optional.Gps->StartNewTest();
        FSeams.Optional.Gps->OpenPort(window.InfoPageView());
    }
}

// ipStay keeps the page, ipStop behaves like the Stop button, and only ipAccepted goes on to
// detection.
void TSoundingProcedure::NextInfoButtonClick() {
    if (SoundingStates() != sdInfo || !FInfoPage)
        return;
    switch (FInfoPage->NextAfterInfoButtonClick()) {
    case TInfoPageResult::ipStay:
        return;
    case TInfoPageResult::ipStop:
        StopInfoButtonClick();
        return;
    case TInfoPageResult::ipAccepted:
        break;
    }
    // The stored resolution is applied before detection starts; if detection refuses to start, the
    // GPS port stays open.
    FLink->ApplyStoredResolution();
    if (!FDetection->StartDetection())
        return;
    if (FSeams.Settings.UseGPS && FSeams.Optional.Gps != nullptr)
        FSeams.Optional.Gps->ClosePort();
}

void TSoundingProcedure::StopInfoButtonClick() {
    if (SoundingStates() != sdInfo)
        return;
    // The state is set before the window is closed, so the window is closable by
    // CanCloseSoundingWindow's rule.
    SetSoundingState(sdIdle);
    if (!FActiveChartForm)
        return;
    FActiveChartForm->SetAcquisitionMode(false);
    try {
        FActiveChartForm->Close();
    } catch (const std::exception& error) {
        // The window is forgotten all the same; nothing of a test is lost.
        FSeams.Context.Diagnostics().Exception(TDiagnosticLevel::dlWarning,
                                               "The sounding window did not close", error);
    }
    // Runs even when Close threw.
    DropSoundingWindow();
}

bool TSoundingProcedure::CanCloseSoundingWindow() const {
    // True when there is no window or no test is under way (idle or info).
    return !FActiveChartForm || SoundingStates() == sdIdle || SoundingStates() == sdInfo;
}

void TSoundingProcedure::SoundingWindowClosed() {
    // During a test, closing the window does not tear down the procedure.
    if (!CanCloseSoundingWindow())
        return;
    SetSoundingState(sdIdle);
    DropSoundingWindow();
}

// Returns false only when a window is open and the operator does not answer yes. Otherwise the
// interrupted sounding is recorded, settings are saved, and the window, logger port, GPS and
// module port are closed.
bool TSoundingProcedure::MainWindowCloseQuery() {
    if (FActiveChartForm) {
        if (FSeams.Prompts.Show(TPromptKind::pkWarning, CloseQuestion(),
                                {TPromptButton::pbYes, TPromptButton::pbNo}) !=
            TPromptButton::pbYes)
            return false;
        RecordInterruptedSounding();
    }
    FMainTickTimer->Stop();
    // CountsTo_mV is copied from the context into the settings so SaveSettings stores the current
    // value.
    FSeams.Settings.CountsTo_mV = FSeams.Context.CountsTo_mV;
    SaveSettings(FSeams.SettingsFileName, FSeams.SettingsSeams, FSeams.Settings, FSeams.CurrentCPT,
                 FSeams.Prompts);
    if (FActiveChartForm) {
        try {
            FActiveChartForm->Close();
        } catch (const std::exception& error) {
            // The program ends; the window goes with it.
            FSeams.Context.Diagnostics().Exception(TDiagnosticLevel::dlWarning,
                                                   "The sounding window did not close", error);
        }
    }
    DropSoundingWindow();
    SetSoundingState(sdIdle);
    // A command to a closed port would open it again.
    if (FSeams.LoggerPort.IsOpen())
        FLink->StopCommunication();
    // Closed whether or not it was open, after any stop command.
    FLink->LoggerPort().Close();
    if (FSeams.Optional.Gps != nullptr)
        FSeams.Optional.Gps->ClosePort();
    if (FSeams.Optional.Module != nullptr && FSeams.Optional.Module->Exists())
        FSeams.Optional.Module->ClosePort();
    return true;
}

// Called only while a window exists, from MainWindowCloseQuery, because it dereferences
// FActiveChartForm when a sounding file is open.
void TSoundingProcedure::RecordInterruptedSounding() {
    // From the start header to the final one the file would otherwise claim
    // the usual end of a test.
    static constexpr std::array unfinished{sdStarted,
                                           sdStartPP,
                                           sdPP,
                                           sdDepthReached,
                                           sdWaitForPullingRots,
                                           sdZeroValuesEnd,
                                           sdInfoAfter,
                                           sd_stop_hardware_at_end};
    // Nothing is written without a sounding file or outside the listed states; a test still on the
    // information or zero page, or already saving, is left alone.
    if (!FSoundingFile ||
        std::find(unfinished.begin(), unfinished.end(), SoundingStates()) == unfinished.end())
        return;
    try {
        FSoundingFile->WriteInterruption(FActiveChartForm->ASounding(),
                                         tr("Program closed during the test"));
    } catch (const std::exception& error) {
        // A failed write is logged and the close goes on.
        FSeams.Context.Diagnostics().Exception(
            TDiagnosticLevel::dlError, "The stop criterion of the closed test was not written",
            error);
    }
}

// Dissipation tests are told first; the depth, live values, handlers and context lose their
// pointers into the window before the pages and the window are destroyed. CurrentSoundingSignals
// points into the window's sounding, set in StartaNewSounding.
void TSoundingProcedure::DropSoundingWindow() {
    if (FSeams.Optional.Dissipation != nullptr)
        FSeams.Optional.Dissipation->SoundingEnded();
    FHandlers->SetZeroPage(nullptr);
    FDepth->SetActiveWindow(nullptr, nullptr);
    FLiveValues->SetActiveWindow(nullptr, nullptr);
    FSeams.Context.CurrentSoundingSignals = nullptr;
    FZeroPage.reset();
    FInfoPage.reset();
    FActiveChartForm.reset();
}

// ---- Zero readings ----

void TSoundingProcedure::StartZeroReadingBefore() {
    // Without a window there is no zero page, so the detection callback and the tick state do
    // nothing.
    if (!FZeroPage)
        return;
    FZeroPage->StartsdZeroValue(FSeams.CurrentCPT, GetStateDescription(sdZeroValues));
}

void TSoundingProcedure::ZeroReadingButtonClick() {
    if (!FZeroPage)
        return;
    FZeroPage->CalibrateButtonClick();
    // The page's choice about previous zeros is copied after every click.
    UsePrevZeros = FZeroPage->UsePrevZeros;
}

void TSoundingProcedure::BackButtonClick() {
    // Only on the zero page before a test (sdZeroValues).
    if (!FZeroPage || SoundingStates() != sdZeroValues)
        return;
    FZeroPage->BackZeroBeforeButtonClick();
    FCableCheck->HideCableProblem();
    // Reopens the GPS port that NextInfoButtonClick closed, since the operator is back on the
    // information page.
    if (FSeams.Settings.UseGPS && FSeams.Optional.Gps != nullptr && FActiveChartForm)
        FSeams.Optional.Gps->OpenPort(FActiveChartForm->InfoPageView());
}

void TSoundingProcedure::AcceptZeroReadingBefore() {
    // Runs on each sdZeroCal tick until the zero page reports complete. ZeroCheckActive keeps a
    // tick that fires under one of its boxes from running it again.
    if (!FZeroPage || !FActiveChartForm || ZeroCheckActive ||
        !FZeroPage->ZeroReadingBeforeComplete())
        return;
    const TScopedFlag checking(ZeroCheckActive);
    ISoundingWindow& window = *FActiveChartForm;
    window.HideProgressDialog();
    window.ZeroPageView().SetProgress(0, TZeroSampleStore::SampleCount);
    SetEnabled(TMainCommand::mcStopCPT, true);
    // Kept for StartDissClick and for the sdStarted command enabling.
    U_pressent = UPressent_and_used(FSeams.CurrentCPT.SignalList(), FSeams.Settings);
    if (U_pressent)
        SetEnabled(TMainCommand::mcStartDiss, true);
    UsePrevZeros = FZeroPage->UsePrevZeros;
    // A rejected zero reading ends the test before anything is recorded: the window closes and the
    // state returns to idle.
    if (!FZeroPage->AcceptZeroReadingBefore(FSeams.Settings.ZeroWarnings)) {
        window.SetAcquisitionMode(false);
        try {
            window.Close();
        } catch (const std::exception& error) {
            // Nothing was recorded yet; the window is forgotten all the same.
            FSeams.Context.Diagnostics().Exception(TDiagnosticLevel::dlWarning,
                                                   "The sounding window did not close", error);
        }
        DropSoundingWindow();
        SetSoundingState(sdIdle);
        return;
    }
    // The magnetometer page is shown when the signal list holds only the module; otherwise the
    // cone page is shown.
    window.ShowPage(OnlyModule(FSeams.CurrentCPT.SignalList()) ? TChartPage::cpMagnetometer
                                                               : TChartPage::cpCone);
    // The sounding is started before the state becomes sdStarted, so the first recording tick
    // finds outputs and depth ready.
    StartaNewSounding();
    SetSoundingState(sdStarted);
}

void TSoundingProcedure::AcceptZeroReadingAfter() {
    // Repeats on each sdZeroValuesEnd tick until the page reports calibration ready; the state is
    // not changed here.
    if (!FZeroPage || !FActiveChartForm || !FZeroPage->CalibrationReady())
        return;
    FActiveChartForm->HideProgressDialog();
    FZeroPage->AcceptZeroReadingAfter(FActiveChartForm->ASounding());
}

// ---- Recording ----

void TSoundingProcedure::SetMeasuringMethod(TCpt& ASounding) {
    // The cone type picks the method, with electric cone as the default. For example,
    // ctDiscDoubleAuto gives mmAutoDisc, a 1 cm depth interval and, when disc cones exist, their
    // state machine set up for that method.
    TMeasuringMethod method = TMeasuringMethod::mmElectricCone;
    switch (ASounding.ConeInformation().ConeType) {
    case TConeType::ctMechanical:
        method = TMeasuringMethod::mmContMechHead;
        break;
    case TConeType::ctDiscDouble:
    case TConeType::ctDiscTriple:
        method = TMeasuringMethod::mmDisc;
        break;
    case TConeType::ctDiscDoubleAuto:
        method = TMeasuringMethod::mmAutoDisc;
        break;
    case TConeType::ctDiscFrictionAuto:
        method = TMeasuringMethod::mmAutoFrictionDisc;
        break;
    default:
        break;
    }
    FSeams.Settings.MeasuringMethod = method;
    if (method == TMeasuringMethod::mmAutoDisc || method == TMeasuringMethod::mmAutoFrictionDisc) {
        ASounding.DepthInterval_cm = 1.0f;
        if (FSeams.Optional.DiscCones != nullptr)
            FSeams.Optional.DiscCones->InitDiscStateMachine(method);
    }
}

void TSoundingProcedure::StartaNewSounding() {
    if (!FActiveChartForm)
        return;
    ISoundingWindow& window = *FActiveChartForm;
    TCpt& sounding = window.ASounding();
    TAppSettings& settings = FSeams.Settings;
    // Clears what was done for the previous sounding before anything new starts.
    FStepsDone.reset();

    FAlarms->InitAlarms();
    // A copy into a record that still holds signals would mix two soundings.
    sounding.ClearSignalList();
    sounding.PPDList().clear();
    // Copies the current CPT information into the freshly emptied record.
    FSeams.CurrentCPT.AssignTo(sounding);
    FSeams.Context.CurrentSoundingSignals = &sounding.SignalList();
    if (settings.UseSMP && FSeams.Optional.Module != nullptr)
        FSeams.Optional.Module->SetUpForSounding(sounding);
    SetOffsetCorrections(settings, sounding);
    SetMeasuringMethod(sounding);
    // True when GEF is selected; a GEF predrill start turns it off again below.
    FSeams.Context.MeasureValuesAt0_cm = settings.CPTFileTypeSet.Contains(TCPTFileType::GEF);
    const TDateTime now = FSeams.Time.Now();
    // The whole days become the start date and the fraction becomes the start time, so now =
    // 45000.75 gives date 45000 and time 0.75.
    sounding.StartDate = std::floor(now);
    sounding.StartTime = now - std::floor(now);
    sounding.DepthStart = settings.DepthStart;
    // The window's information grids show the start time: fill them once it is set.
    window.PrepareForCone(sounding);
    // With previous zeros reused, the stored start zeros are kept.
    if (!UsePrevZeros)
        FZeroStore->StoreZeroValuesStart(sounding);
    // Outputs open after the start date, time and depth are set, so their headers carry them.
    OpenOutputs(sounding);

    const bool predrillStart = settings.DepthStart == TDepthStart::dsPreDrillDepth;
    // Zero rows are added only for a predrill start with a nonzero predrill depth and the GEF file
    // selected.
    if (predrillStart && sounding.PreDrill_m != 0.0f &&
        settings.CPTFileTypeSet.Contains(TCPTFileType::GEF)) {
        sounding.AddZeroLines(static_cast<double>(sounding.PreDrill_m));
        // The rows end at the predrill depth: the first measured sample is
        // taken one step further down, not at the start position again.
        FSeams.Context.MeasureValuesAt0_cm = false;
    }

    FDepth->SetActiveWindow(&sounding, &window.DepthView());
    // Depth variables are reset before the digitiser starts sending lines.
    FDepth->ResetSoundingVars();
    FLink->DigitiserStart100or50ms();
    window.SetCaption(sounding.FileName);
    FDepth->SimulatorPulscount = 0;
    FModuleSounding = ModuleUsed(sounding.SignalList(), FSeams.Context);
}

// Each sounding starts with no output types and no outputs; only a selected file type is added.
// For example, a GEF selection with ctDiscFrictionAuto gives the set {GEF}, a backup started with
// its header, and no SoundingFile output, although the writer is still made.
void TSoundingProcedure::OpenOutputs(TCpt& sounding) {
    const TCPTFileTypeSet selected = FSeams.Settings.CPTFileTypeSet;
    const TConeType coneType = sounding.ConeInformation().ConeType;
    const bool autoDisc =
        coneType == TConeType::ctDiscDoubleAuto || coneType == TConeType::ctDiscFrictionAuto;
    const TOptionalSteps& optional = FSeams.Optional;
    sounding.OutputFileTypeSet = {};
    sounding.Outputs = {};
    sounding.AppOptions.ResultantIncStore = FSeams.Settings.ResultantIncStore;

    // The final header is written whatever the selection, so the writer is
    // made for every sounding; only a selected file gets the start header
    // and the data records.
    FSoundingFile.reset();
    if (FSeams.SoundingFileFactory != nullptr)
        FSoundingFile = FSeams.SoundingFileFactory->CreateSoundingFileWriter();
    if (selected.Contains(TCPTFileType::TALVO)) {
        sounding.OutputFileTypeSet.Include(TCPTFileType::TALVO);
        sounding.Outputs.SoundingFile = FSoundingFile.get();
        // Auto disc cones get no TALVO start header.
        if (!autoDisc && FSoundingFile)
            FSoundingFile->WriteCPT_TALVO_LOGFile_header(sounding, true);
    }
    if (selected.Contains(TCPTFileType::GEF)) {
        sounding.OutputFileTypeSet.Include(TCPTFileType::GEF);
        // GEF zero lines go through the legacy TVX writer only for a predrill start with a
        // non-auto-disc cone.
        if (FSeams.Settings.DepthStart == TDepthStart::dsPreDrillDepth && !autoDisc &&
            optional.LegacyTvx != nullptr)
            optional.LegacyTvx->AddZeroLinesToOneFile(sounding);
    }
    // Every line of a friction-jacket sounding goes to the backup file, whatever
    // the selection; the header only with the GEF file.
    if (coneType == TConeType::ctDiscFrictionAuto && optional.Backup != nullptr) {
        optional.Backup->StartSounding(sounding, selected.Contains(TCPTFileType::GEF));
        sounding.Outputs.BackupFile = optional.Backup;
    }
    // A magnetometer sounding gets TVX output even when TVX is not selected.
    if (selected.Contains(TCPTFileType::TVX) || Is_it_a_Magnetometer(sounding.SignalList())) {
        sounding.OutputFileTypeSet.Include(TCPTFileType::TVX);
        if (optional.LegacyTvx != nullptr) {
            sounding.Outputs.LegacyDataFile = optional.LegacyTvx;
            optional.LegacyTvx->WriteTVXZeroFileStart(sounding);
        }
    }
    if (selected.Contains(TCPTFileType::BRONTIX)) {
        sounding.OutputFileTypeSet.Include(TCPTFileType::BRONTIX);
        // Set even when no BRX writer exists, in which case it stays null.
        sounding.Outputs.ForeignFile = optional.Brx;
        if (optional.Brx != nullptr)
            optional.Brx->WriteTestInformation(sounding);
    }
}

void TSoundingProcedure::StopCPTClick() {
    // Stopping the test follows the same path as reaching the final depth.
    SoundDepthReached();
}

void TSoundingProcedure::SoundDepthReached() {
    // Only a recording sounding can be stopped: "No" goes back to recording,
    // which from any other state would tear the procedure apart.
    if (!FActiveChartForm || SoundingStates() != sdStarted)
        return;
    // While the question is open, ticks see sdDepthReached: no clock update, the end-of-test
    // instructions are shown, and logger restarts are still handled.
    SetSoundingState(sdDepthReached);
    if (!FSeams.Prompts.Confirm(StopQuestion())) {
        SetSoundingState(sdStarted);
        return;
    }
    // After a yes, the logger stops, the alarm valve resets, the module port closes, the end time
    // is stamped and the zero page for after the test is shown.
    SetSoundingState(sdWaitForPullingRots);
    FLink->StopCommunication();
    FLink->ResetAlarmValve();
    if (FSeams.Optional.Module != nullptr && FSeams.Optional.Module->Exists())
        FSeams.Optional.Module->ClosePort();
    FActiveChartForm->ASounding().EndDepthTimeData = FSeams.Time.Now();
    FActiveChartForm->ZeroPageView().SetProgress(0, TZeroSampleStore::SampleCount);
    if (FZeroPage)
        FZeroPage->ShowZeroPageAfterTest();
}

// ---- Dissipation tests and keys ----

void TSoundingProcedure::StartDissClick() {
    IDissipationTests* tests = FSeams.Optional.Dissipation;
    // Enabled only for a cone whose pore pressure is in use; the key and a
    // headless caller are held to the same.
    if (SoundingStates() != sdStarted || !FActiveChartForm || tests == nullptr || !U_pressent)
        return;
    // The sounding file writer is passed only when TALVO output is on for this sounding.
    const bool tvo = FActiveChartForm->ASounding().OutputFileTypeSet.Contains(TCPTFileType::TALVO);
    const TDissipationStart start{*FActiveChartForm, *FDepth, *FLink,
                                  tvo ? FSoundingFile.get() : nullptr};
    // If the tests refuse to start, the state stays sdStarted.
    if (!tests->StartDissButtonClick(start))
        return;
    // The next tick runs StartPPTick, which moves to sdPP and restarts sampling at the dissipation
    // period.
    SetSoundingState(sdStartPP);
    FLink->StopCommunication();
}

void TSoundingProcedure::StopDissClick() {
    IDissipationTests* tests = FSeams.Optional.Dissipation;
    // Only during a dissipation test, and only when the tests accept the stop.
    if (SoundingStates() != sdPP || !FActiveChartForm || tests == nullptr)
        return;
    if (!tests->StopDissButtonClick(FActiveChartForm->ASounding()))
        return;
    FLink->StopCommunication();
    SetSoundingState(sdStarted);
    // Recording resumes at 50 ms with high-speed sampling, otherwise at 100 ms.
    FLink->SetTimeBasedVar(FSeams.Settings.HighSpeedSampling ? 50 : 100);
    FLink->DigitiserContinue();
    SetEnabled(TMainCommand::mcStartDiss, true);
    SetEnabled(TMainCommand::mcStopDiss, false);
}

void TSoundingProcedure::HandleShortcutKey(char key) {
    // S starts or stops a CPT and D starts or stops a dissipation test, in either case; in any
    // other state the key does nothing.
    switch (key) {
    case 'S':
    case 's':
        if (SoundingStates() == sdIdle)
            StartCPTClick();
        else if (SoundingStates() == sdStarted)
            StopCPTClick();
        break;
    case 'D':
    case 'd':
        if (SoundingStates() == sdStarted)
            StartDissClick();
        else if (SoundingStates() == sdPP)
            StopDissClick();
        break;
    default:
        break;
    }
}

// ---- Command enabling ----

void TSoundingProcedure::SetEnabled(TMainCommand command, bool enabled) {
    FSeams.MainView.SetCommandEnabled(command, enabled);
}

void TSoundingProcedure::HandleEnabledItems() {
    using C = TMainCommand;
    // States without a case leave every command as it was; sdZeroValues only disables the
    // instruments.
    switch (SoundingStates()) {
    case sdIdle:
        for (const C c : {C::mcSettings, C::mcProjects, C::mcInstruments, C::mcStartCPT})
            SetEnabled(c, true);
        for (const C c : {C::mcStopCPT, C::mcStartDiss, C::mcStopDiss})
            SetEnabled(c, false);
        break;
    case sdInfo:
        SetEnabled(C::mcInstruments, true);
        SetEnabled(C::mcSettings, false);
        SetEnabled(C::mcProjects, false);
        FSeams.MainView.ShowEndOfTestInstructions(false);
        break;
    case sdZeroValues:
        SetEnabled(C::mcInstruments, false);
        break;
    case sdStarted:
        SetEnabled(C::mcStopCPT, true);
        // Start dissipation follows U_pressent, which AcceptZeroReadingBefore sets.
        SetEnabled(C::mcStartDiss, U_pressent);
        SetEnabled(C::mcStopDiss, false);
        break;
    case sdPP:
        SetEnabled(C::mcStopDiss, true);
        SetEnabled(C::mcStartDiss, false);
        SetEnabled(C::mcStopCPT, false);
        break;
    case sdDepthReached:
        FSeams.MainView.ShowEndOfTestInstructions(true);
        FSeams.MainView.ShowUsePrevZerosOption(false);
        break;
    case sdWaitForPullingRots:
    case sdZeroValuesEnd:
        for (const C c : {C::mcStartDiss, C::mcStopDiss, C::mcStopCPT})
            SetEnabled(c, false);
        break;
    default:
        break;
    }
}

} // namespace terravox
