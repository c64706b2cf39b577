/*
 * Runs a headless sounding as a state machine of phases. Each Step reads the procedure's state and
 * the stop signals, does the next operator action, and moves FPhase from start through the
 * optional GPS wait, the zero page, recording with its dissipation tests, pulling and saving, to
 * done. Finish is the one way out: it records the exit code and an optional reason on the report
 * stream. Times come from the run's clock in days and are turned into seconds with kSecondsPerDay.
 * The constructor reports the current state, and then every state entered, as a "state <name>"
 * line.
 */
#include "RecordPolicy.h"

#include "CliCommands.h"
#include "HeadlessViews.h"
#include "SimulatedLogger.h"
#include "StopSignals.h"
#include "acquisition/SoundingProcedure.h"
#include "base/NumberText.h"
#include "base/TimeSource.h"

#include <ostream>
#include <string>

namespace terravox::cli {

namespace {

// Half a millimetre: a length that is M metres in the sounding's own
// arithmetic counts as reached.
constexpr double kLengthToleranceM = 0.0005;

// The run's clock counts days, so elapsed days times this gives seconds; for example, 0.0005 days
// is 43.2 s.
constexpr double kSecondsPerDay = 86400.0;

// How the logger detection's boxes begin.
constexpr std::string_view kPortMessage = "The selected COM port: ";

// This is nullptr when there is no chart form or it is not the headless window, so every caller
// checks it before use.
THeadlessSoundingWindow* Window(TSoundingProcedure& procedure) {
    return dynamic_cast<THeadlessSoundingWindow*>(procedure.ActiveChartForm());
}

} // namespace

TRecordPolicy::TRecordPolicy(TSoundingProcedure& procedure, TPolicyPrompts& prompts,
                             const TRecordOptions& options, loggersim::TSimulatedLogger* rig,
                             const TStopSignals& signals, std::ostream& report, ITimeSource& time)
    : FProcedure(procedure), FPrompts(prompts), FOptions(options), FRig(rig), FSignals(signals),
      FReport(report), FTime(time) {
    // The state at construction is reported once here, and each state entered later is reported
    // through the observer, which ignores the state left.
    const auto reportState = [&report](TSoundingStates state) {
        report << "state " << SoundingStateName(state) << '\n' << std::flush;
    };
    reportState(procedure.SoundingStates());
    procedure.AddStateObserver(
        [reportState](TSoundingStates /*from*/, TSoundingStates to) { reportState(to); });
}

void TRecordPolicy::Finish(int exitCode, std::string_view why) {
    if (!why.empty())
        FReport << "terravox-cli record: " << why << '\n' << std::flush;
    FExitCode = exitCode;
    FPhase = TPhase::phDone;
}

bool TRecordPolicy::Step() {
    // Repeated boxes can end the run only in these two phases; while recording they are tolerated.
    const bool unattended = FPhase == TPhase::phBeforeRecording || FPhase == TPhase::phSaving;
    // Finish sets phDone, so the switch below then does nothing and Step returns false.
    if (unattended && FPrompts.SameBoxInARow >= MaxRepeatedBoxes)
        Finish(ExitFailure, "gave up after the same message " + std::to_string(MaxRepeatedBoxes) +
                                " times in a row; what was recorded is on disk");
    switch (FPhase) {
    case TPhase::phStart:
        Begin();
        break;
    case TPhase::phGps:
        GpsWait();
        break;
    case TPhase::phBeforeRecording:
        BeforeRecording();
        break;
    case TPhase::phRecording:
        Recording();
        break;
    case TPhase::phPulling:
        CheckInterruptAfterStop();
        // CheckInterruptAfterStop may have finished the run, so the pull goes on only if the phase
        // is still phPulling.
        if (FPhase == TPhase::phPulling)
            Pulling();
        break;
    case TPhase::phSaving:
        // Until the procedure is idle, saving is still under way. Once it is idle, any skipped
        // saving step turns a finished test into a failure, and otherwise a dissipation test that
        // did not run chooses its own exit code.
        if (FProcedure.SoundingStates() != TSoundingStates::sdIdle)
            CheckInterruptAfterStop();
        else if (FPrompts.SkippedSteps > 0)
            Finish(ExitFailure, "the test is finished, but " +
                                    std::to_string(FPrompts.SkippedSteps) +
                                    " saving step(s) were skipped");
        else
            Finish(FDissNotRun ? ExitDissipationNotRun : ExitOk);
        break;
    case TPhase::phDone:
        break;
    }
    return FPhase != TPhase::phDone;
}

void TRecordPolicy::Begin() {
    // After "Start CPT" the procedure must be in sdInfo with the headless window and its info
    // page; anything else counts as a test that did not start.
    FProcedure.StartCPTClick();
    THeadlessSoundingWindow* window = Window(FProcedure);
    if (FProcedure.SoundingStates() != TSoundingStates::sdInfo || window == nullptr ||
        FProcedure.InfoPage() == nullptr) {
        Finish(ExitFailure, "the test did not start");
        return;
    }
    // Overrides are applied in the order given; an unknown key ends the run with a usage exit
    // before "Next" is pressed.
    for (const auto& [key, value] : FOptions.Info) {
        if (!ApplyInfoOverride(window->InfoFields(), key, value)) {
            Finish(ExitUsage, "the information page has no field for \"" + key + "\"");
            return;
        }
    }
    // FGpsFix is set only by WaitForGps; without it, "Next" is pressed at once.
    if (FGpsFix) {
        FPhase = TPhase::phGps;
        return;
    }
    PressNext();
}

void TRecordPolicy::WaitForGps(std::function<bool()> sent, std::function<bool()> fix,
                               double waitS) {
    FGpsSent = std::move(sent);
    FGpsFix = std::move(fix);
    FGpsWaitS = waitS;
}

void TRecordPolicy::GpsWait() {
    const double now = FTime.Now();
    // The first tick in this phase starts the wait, and later ticks measure from it.
    if (!FGpsStartDays)
        FGpsStartDays = now;
    const bool waited = (now - *FGpsStartDays) * kSecondsPerDay >= FGpsWaitS;
    // A replay is waited for whole; a receiver for the seconds given.
    const bool done = FGpsSent ? FGpsSent() : waited;
    // An interrupt cuts the wait short, but the fix is still checked, so a position already
    // received still lets the test go on.
    if (!done && !FSignals.Requested())
        return;
    if (!FGpsFix()) {
        FReport << "No GPS fix.\n" << std::flush;
        Finish(ExitNoGpsFix);
        return;
    }
    PressNext();
}

void TRecordPolicy::PressNext() {
    // Each number key rebuilt "File name:" as typing would; a FileName key
    // after them is the name the sounding gets.
    FProcedure.NextInfoButtonClick();
    // The state after "Next" decides the outcome: sdInfo means the page was refused, sdIdle means
    // the test was stopped, and any other state means the page was accepted.
    switch (FProcedure.SoundingStates()) {
    case TSoundingStates::sdInfo:
        // A box said why: the page's own, or the port's when it could not be
        // opened for the logger detection.
        Finish(FPrompts.LastText.rfind(kPortMessage, 0) == 0 ? ExitLoggerNotFound
                                                             : ExitInfoRefused);
        break;
    case TSoundingStates::sdIdle:
        Finish(ExitFailure, "the test was stopped on the information page");
        break;
    default:
        FPhase = TPhase::phBeforeRecording;
        break;
    }
}

void TRecordPolicy::BeforeRecording() {
    const TSoundingStates state = FProcedure.SoundingStates();
    // The interrupt is checked before the state, so it wins over whatever state this tick finds.
    if (FSignals.Requested()) {
        // As closing the program: the stop question, the settings saved,
        // the window and the port closed.
        FProcedure.MainWindowCloseQuery();
        Finish(ExitFailure, "interrupted before the recording started");
        return;
    }
    switch (state) {
    case TSoundingStates::sdInfo:
        // The detection gave up and said so in a box.
        Finish(ExitLoggerNotFound);
        return;
    case TSoundingStates::sdIdle:
        // An idle procedure after the prompts gave the zero-abort answer counts as a zero abort;
        // any other idle state is an unexplained end.
        if (FPrompts.ZeroAbortGiven)
            Finish(ExitZeroAborted);
        else
            Finish(ExitFailure, "the test ended before recording");
        return;
    case TSoundingStates::sdZeroValues: {
        const THeadlessSoundingWindow* window = Window(FProcedure);
        const bool live = window != nullptr && window->LiveZeroValues() > 0;
        // "Zero reading" is clicked once, and only after live values appear; FZeroReadingAsked
        // stops later ticks from clicking again.
        if (!FZeroReadingAsked && live) {
            FZeroReadingAsked = true;
            FProcedure.ZeroReadingButtonClick();
        }
        const double now = FTime.Now();
        if (!FZeroPageOpenedDays)
            FZeroPageOpenedDays = now;
        // The timeout runs only while no live value shows. If the page has shown none for 30 s
        // since it opened, the run ends with ExitNoLiveValues.
        if (!live && (now - *FZeroPageOpenedDays) * kSecondsPerDay >= NoLiveValuesTimeoutS)
            Finish(ExitNoLiveValues, "no live values from the logger on the zero page within " +
                                         std::to_string(static_cast<int>(NoLiveValuesTimeoutS)) +
                                         " s; is the cone connected?");
        return;
    }
    case TSoundingStates::sdStarted:
        // The simulated rig starts pushing only once the procedure reports that recording has
        // started.
        FPhase = TPhase::phRecording;
        if (FRig != nullptr)
            FRig->SetMotion(loggersim::TRigMotion::rmPushing);
        return;
    default:
        return;
    }
}

bool TRecordPolicy::RecordingShouldEnd() {
    if (FSignals.Requested())
        return true;
    if (FRig != nullptr && FRig->ProfileFinished())
        return true;
    THeadlessSoundingWindow* window = Window(FProcedure);
    // Because of the tolerance, an UntilLengthM of 5.0 m counts as reached at 4.9995 m or more.
    return FOptions.UntilLengthM && window != nullptr &&
           window->ASounding().PenetrationLength >= *FOptions.UntilLengthM - kLengthToleranceM;
}

bool TRecordPolicy::DissipationDue() {
    // An FDissNext past the end means every test has run or been given up; a pending interrupt
    // also prevents a new test from starting.
    if (FDissNext >= FOptions.DissAtM.size() || FSignals.Requested())
        return false;
    THeadlessSoundingWindow* window = Window(FProcedure);
    return window != nullptr &&
           window->ASounding().PenetrationLength >= FOptions.DissAtM[FDissNext] - kLengthToleranceM;
}

void TRecordPolicy::DissipationNotRun(const std::string& why) {
    FReport << "terravox-cli record: " << why << '\n' << std::flush;
    FDissNotRun = true;
    // Moving FDissNext to the end keeps any later test from being tried, so the reason is printed
    // only once.
    FDissNext = FOptions.DissAtM.size();
}

void TRecordPolicy::StartDissipation() {
    const double at = FOptions.DissAtM[FDissNext];
    // "Start diss" is enabled only for a cone whose pore pressure is used.
    if (!FProcedure.U_pressent) {
        DissipationNotRun("no dissipation test at " + MyFloatToStrF(at, 2) +
                          " m: \"Start diss\" is not enabled (no pore pressure in use)");
        return;
    }
    // The rig holds before the click so the length stays put during the test; if the procedure
    // does not reach sdStartPP, the rig goes back to pushing.
    if (FRig != nullptr)
        FRig->SetMotion(loggersim::TRigMotion::rmHolding);
    FProcedure.StartDissClick();
    if (FProcedure.SoundingStates() != TSoundingStates::sdStartPP) {
        if (FRig != nullptr)
            FRig->SetMotion(loggersim::TRigMotion::rmPushing);
        DissipationNotRun("no dissipation test at " + MyFloatToStrF(at, 2) +
                          " m: it did not start");
        return;
    }
    // Only a started test moves on to the next length; clearing FDissStartDays makes
    // DuringDissipation start its timer again.
    ++FDissNext;
    FDissStartDays.reset();
}

void TRecordPolicy::DuringDissipation() {
    const double now = FTime.Now();
    // The test's timer starts on the first tick in sdPP, not at the click.
    if (!FDissStartDays)
        FDissStartDays = now;
    // An interrupt ends the test first, then the sounding.
    if (!FSignals.Requested() && (now - *FDissStartDays) * kSecondsPerDay < FOptions.DissSeconds)
        return;
    FProcedure.StopDissClick();
    // Pushing resumes only when the sounding is back in sdStarted and no interrupt is pending;
    // with an interrupt, the next Recording tick stops the sounding.
    if (FProcedure.SoundingStates() == TSoundingStates::sdStarted && FRig != nullptr &&
        !FSignals.Requested())
        FRig->SetMotion(loggersim::TRigMotion::rmPushing);
}

void TRecordPolicy::Recording() {
    switch (FProcedure.SoundingStates()) {
    case TSoundingStates::sdStarted:
        // A due test is checked before the end condition, so a test at the final length still runs
        // before "Stop CPT".
        if (DissipationDue()) {
            StartDissipation();
        } else if (RecordingShouldEnd()) {
            if (FDissNext < FOptions.DissAtM.size())
                DissipationNotRun("no dissipation test at " +
                                  MyFloatToStrF(FOptions.DissAtM[FDissNext], 2) +
                                  " m: the sounding ended before that length");
            // The signal count at "Stop CPT" is the baseline from which CheckInterruptAfterStop
            // counts later interrupts.
            FSignalsAtStop = FSignals.Count();
            FProcedure.StopCPTClick();
        }
        break;
    case TSoundingStates::sdPP:
        DuringDissipation();
        break;
    case TSoundingStates::sdWaitForPullingRots: {
        const THeadlessSoundingWindow* window = Window(FProcedure);
        // The live-value count at the start of the pull is kept so that Pulling waits for a newer
        // value than this.
        FLiveValuesAtPull = window != nullptr ? window->LiveZeroValues() : 0;
        if (FRig != nullptr)
            FRig->SetMotion(loggersim::TRigMotion::rmPulling);
        FPhase = TPhase::phPulling;
        break;
    }
    case TSoundingStates::sdIdle:
        Finish(ExitFailure, "the test ended while recording");
        break;
    default:
        break;
    }
}

void TRecordPolicy::CheckInterruptAfterStop() {
    // For example, with a count of 1 at the stop, a count of 2 prints the warning once and a count
    // of 3 gives up.
    const int after = FSignals.Count() - FSignalsAtStop;
    if (after >= 2) {
        Finish(ExitFailure, "interrupted again while the test was being finished; the records "
                            "are on disk, the final header is not written");
    } else if (after == 1 && !FToldToInterruptAgain) {
        FToldToInterruptAgain = true;
        FReport << "terravox-cli record: finishing the test (zero reading after it and "
                   "saving); interrupt once more to give up\n"
                << std::flush;
    }
}

void TRecordPolicy::Pulling() {
    if (FProcedure.SoundingStates() != TSoundingStates::sdWaitForPullingRots) {
        FPhase = TPhase::phSaving;
        return;
    }
    // The zero reading after the test wants the cone out of the ground and
    // its live values on the page.
    const THeadlessSoundingWindow* window = Window(FProcedure);
    // With a real logger (no rig) the cone is taken as out; with the simulator, its depth must be
    // zero or less.
    const bool coneOut = FRig == nullptr || FRig->DepthCm() <= 0.0;
    if (coneOut && window != nullptr && window->LiveZeroValues() > FLiveValuesAtPull) {
        FProcedure.ZeroReadingButtonClick();
        // The saving phase then waits for the procedure to become idle.
        FPhase = TPhase::phSaving;
    }
}

} // namespace terravox::cli
