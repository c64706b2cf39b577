#pragma once

// The procedure of a whole test: information page, logger detection, zero
// reading, recording, stop, zero reading after the test, comments and the
// saving of every output, one state per tick of the 500 ms main tick. The
// main window owns it, forwards its commands, keys and closing to it and
// implements the views it shows on.

#include "acquisition/SoundingProcedureSeams.h"
#include "acquisition/SoundingProcedureViews.h"
#include "acquisition/SoundingStates.h"
#include "base/EnumTraits.h"

#include <bitset>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace terravox {

class ITimer;
class TAcquisitionLineHandlers;
class TAlarms;
class TCableCheck;
class TCptInfoPage;
class TDigitiserDepth;
class TDigitiserHiddenForm;
class TLiveValues;
class TLoggerDetection;
class TZeroPage;
class TZeroSampleStore;

class TSoundingProcedure {
public:
    static constexpr int MainTickIntervalMs = 500;

    // Builds the acquisition objects and starts the main tick, which runs for
    // the life of the procedure.
    explicit TSoundingProcedure(const TSoundingProcedureSeams& seams);
    ~TSoundingProcedure();
    TSoundingProcedure(const TSoundingProcedure&) = delete;
    TSoundingProcedure& operator=(const TSoundingProcedure&) = delete;

    // ---- Operator commands; each is ignored in a state that does not take it ----

    // "Start CPT" (sdIdle): a new sounding window on its information page.
    void StartCPTClick();
    // "Next" / "Stop" on the information page (sdInfo).
    void NextInfoButtonClick();
    void StopInfoButtonClick();
    // "Zero reading" (sdZeroValues, sdWaitForPullingRots) and "Back"
    // (sdZeroValues) on the zero page.
    void ZeroReadingButtonClick();
    void BackButtonClick();
    // "Stop CPT" (while recording): SoundDepthReached.
    void StopCPTClick();
    // "Start diss" (sdStarted) and "Stop diss" (sdPP).
    void StartDissClick();
    void StopDissClick();
    // The S and D keys: S starts a test when idle and stops it while
    // recording; D starts a dissipation test while recording and stops it
    // during one. Any other key, or a key in another state, does nothing.
    void HandleShortcutKey(char key);

    // The operator may close the sounding window of the test (only when idle
    // or on the information page); closing it there acts as "Stop".
    bool CanCloseSoundingWindow() const;
    void SoundingWindowClosed();
    // Closing the main window: while a sounding window exists the operator
    // confirms. True when the program may close; the settings were saved,
    // the window closed and the logger port closed then.
    bool MainWindowCloseQuery();

    // ---- Operations ----

    // One tick of the main tick (the timer calls it; tests may too).
    void MainTickTimerTimer();
    // Begins recording once the zero reading is accepted.
    void StartaNewSounding();
    // The stop request of "Stop CPT".
    void SoundDepthReached();
    // Enables the main window's commands for the current state.
    void HandleEnabledItems();
    // Test information of the finished sounding back into the template.
    void CopyInfoToCurrentCpt();
    // The measuring method from the sounding's cone type (into the settings).
    void SetMeasuringMethod(TCpt& ASounding);

    static std::string GetStateDescription(TSoundingStates state);
    std::string GetStateDescription() const { return GetStateDescription(SoundingStates()); }

    // ---- State ----

    TSoundingStates SoundingStates() const { return FState.State(); }
    // Every change of the state, the procedure's own and those of the parts
    // it hands the state to, goes through this one door.
    void SetSoundingState(TSoundingStates state) { FState.SetSoundingState(state); }
    // Told of every transition from now on; what it refers to must stay alive
    // while the state may still change.
    void AddStateObserver(TSoundingStateObserver observer) {
        FState.AddObserver(std::move(observer));
    }
    // Re-entry guard of the zero acceptance and the hardware stop.
    bool ZeroCheckActive = false;
    // Re-entry guard of the final step.
    bool sdSaveData_atEnd_bool = false;
    // The zero values before the test come from an earlier file.
    bool UsePrevZeros = false;
    // The cone has a pore pressure signal in use: dissipation tests allowed.
    bool U_pressent = false;

    TMeasuringMethod MeasuringMethod() const;
    // The logger's start banner arrived.
    void DigitiserRestarted();
    TCpt& CurrentCPT() { return FSeams.CurrentCPT; }
    // The sounding window of the running test, or none.
    ISoundingWindow* ActiveChartForm() const { return FActiveChartForm.get(); }

    // ---- The acquisition objects, for the views and tests ----

    TDigitiserHiddenForm& Digitiser() { return *FLink; }
    TDigitiserDepth& Depth() { return *FDepth; }
    TZeroSampleStore& ZeroStore() { return *FZeroStore; }
    TAlarms& Alarms() { return *FAlarms; }
    TLiveValues& LiveValues() { return *FLiveValues; }
    TCableCheck& CableCheck() { return *FCableCheck; }
    TLoggerDetection& Detection() { return *FDetection; }
    // Those of the active window; nullptr without one.
    TCptInfoPage* InfoPage() { return FInfoPage.get(); }
    TZeroPage* ZeroPage() { return FZeroPage.get(); }
    // The sounding file of the last sounding started; nullptr before.
    ISoundingFileWriter* SoundingFile() { return FSoundingFile.get(); }
    const ITimer& MainTickTimer() const { return *FMainTickTimer; }

private:
    class TLineRouting;

    void RunStateWork();
    void ShowCalFileDamagedOnce();
    void ShowSoundingFileWarning();
    void StartZeroReadingBefore();
    void AcceptZeroReadingBefore();
    void AcceptZeroReadingAfter();
    void CommentsAfterTest();
    void DropSoundingWindow();
    void RecordInterruptedSounding();
    void StartPPTick();
    void ShowClock();
    void SetEnabled(TMainCommand command, bool enabled);
    void OpenOutputs(TCpt& ASounding);

    // The saving sequence after the test, in the order the steps run.
    static bool IsSavingStep(TSoundingStates step);
    static TSoundingStates NextSavingStep(TSoundingStates step);
    // "Skip" on a failed saving step: the sequence goes on without it.
    void SkipSavingStep(TSoundingStates step);
    void StopHardwareAtEnd();
    void SaveGef();
    void SaveTvxZeroFileEnd();
    void SaveBrx();
    void WriteTodayLog();
    void WriteDailyReport();
    void WriteConeStatistics();
    void SaveSettingsAtEnd();
    void SaveTvoHeader();
    void SaveDataAtEnd();
    void EndOfCpt();
    // Runs `write` once for this sounding: a step that is tried again after a
    // later failure never appends a second time.
    template <class Write> void OncePerSounding(TSoundingStates step, Write write);
    // A selected output this program cannot write yet: said once, at the end.
    void NoteUnavailable(const std::string& text);

    TSoundingProcedureSeams FSeams;
    TSoundingStateDoor FState;

    std::unique_ptr<TDigitiserHiddenForm> FLink;
    std::unique_ptr<TDigitiserDepth> FDepth;
    std::unique_ptr<TZeroSampleStore> FZeroStore;
    std::unique_ptr<TAcquisitionLineHandlers> FHandlers;
    std::unique_ptr<TLineRouting> FRouting;
    std::unique_ptr<TAlarms> FAlarms;
    std::unique_ptr<TLiveValues> FLiveValues;
    std::unique_ptr<TCableCheck> FCableCheck;
    std::unique_ptr<TLoggerDetection> FDetection;

    std::unique_ptr<ISoundingWindow> FActiveChartForm;
    std::unique_ptr<TCptInfoPage> FInfoPage;
    std::unique_ptr<TZeroPage> FZeroPage;
    std::unique_ptr<ISoundingFileWriter> FSoundingFile;

    std::unique_ptr<ITimer> FMainTickTimer;
    // The state work of a tick is running (with any box it shows): later
    // ticks under that box leave it alone.
    bool FStepRunning = false;
    bool FCalFileMessageShown = false;
    // The sounding has a module signal: the legacy zero file is written too.
    bool FModuleSounding = false;
    // Steps done for the sounding being saved.
    std::bitset<EnumCount<TSoundingStates>> FStepsDone;
    // What NoteUnavailable collected for the sounding being saved.
    std::vector<std::string> FUnavailable;
};

} // namespace terravox
