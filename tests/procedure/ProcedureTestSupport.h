#pragma once

// A headless world around the sounding procedure: the simulated logger on the
// manual clock, scripted prompts that can let time pass while a box is open,
// recording views, a sounding window without a screen, and recording fakes of
// the sounding file and of the optional steps.

#include "SimulatedLoggerPort.h"

#include "../acquisition/ZeroPageTestSupport.h"
#include "../base/TempFolder.h"
#include "../logger-sim/SimulatedRigSupport.h"
#include "ScriptedPrompts.h"
#include "TestDiagnostics.h"
#include "acquisition/AcquisitionBuilder.h"
#include "acquisition/CableCheck.h"
#include "acquisition/CptInfoPage.h"
#include "acquisition/DigitiserDepth.h"
#include "acquisition/DissipationTests.h"
#include "acquisition/LiveValues.h"
#include "acquisition/LoggerLink.h"
#include "acquisition/SoundingProcedure.h"
#include "acquisition/alarm.h"
#include "base/DateTime.h"
#include "base/ManualTimeSource.h"
#include "base/TextFile.h"
#include "model/AppSettings.h"
#include "model/CPTclass.h"
#include "model/ProcessContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace terravox {
// State names in the messages of failed expectations.
inline void PrintTo(TSoundingStates state, std::ostream* out) {
    *out << SoundingStateName(state);
}
} // namespace terravox

namespace terravox::testing {

// Scripted answers; `OnShow` runs while a box is "on screen", before it is
// answered, so a test can let ticks fire or lines arrive under it.
class THookedPrompts final : public IPrompts {
public:
    TPromptButton Show(TPromptKind kind, const std::string& text, TPromptButtons buttons) override {
        if (OnShow)
            OnShow(text);
        return Script.Show(kind, text, buttons);
    }
    TScriptedPrompts Script;
    std::function<void(const std::string&)> OnShow;
};

class TRecordingMainView final : public IMainWindowView {
public:
    void SetCommandEnabled(TMainCommand command, bool enabled) override {
        Enabled[command] = enabled;
    }
    void ShowStateDescription(const std::string& text) override { StatePanel = text; }
    void ShowEndOfTestInstructions(bool visible) override { Instructions = visible; }
    void ShowUsePrevZerosOption(bool visible) override { UsePrevZerosOption = visible; }

    std::map<TMainCommand, bool> Enabled;
    std::string StatePanel;
    bool Instructions = false;
    bool UsePrevZerosOption = true;
};

class TSilentLinkView final : public ILoggerLinkView {
public:
    void ShowLoggerText(const std::string& /*line*/) override {}
    void AppendZeroReadingText(const std::string& /*line*/) override {}
    void ShowDetectionLabels(const std::string&, const std::string&, const std::string&) override {}
};

class TSilentBeeper final : public IBeeper {
public:
    void Beep(int /*frequencyHz*/, int /*durationMs*/) override {}
};

class TRecordingCableView final : public ICableProblemView {
public:
    void ShowCableProblem(const std::string& /*title*/, const std::string& /*message*/) override {
        Showing = true;
    }
    void HideCableProblem() override { Showing = false; }
    bool Showing = false;
};

using TInfoFieldsView = TInfoFieldsPage;

class TQuietDepthView final : public IDigitiserDepthView {
public:
    void ShowLoggerDataPanel(bool, std::string_view) override {}
    void ShowDepthSimulationLabel(bool) override {}
    void ShowPenetrationLength(const std::string&) override {}
    void ShowSpeed(const std::string&, double, bool) override {}
    double DepthInterval() const override { return 0.0; }
    void SetDepthAxes(double, double) override {}
    void SetSaveCurrentEnabled(bool) override {}
    bool DepthSimulationChecked() const override { return false; }
};

class TQuietLiveView final : public ILiveValuesView {
public:
    void SetPanelText(TLiveValuePanel, const std::string&) override {}
    void AppendPanelText(TLiveValuePanel, const std::string&) override {}
    void SetPanelColor(TLiveValuePanel, TColor) override {}
    void SetPanelHint(TLiveValuePanel, const std::string&) override {}
    void SetCompassPosition(double, double, bool) override {}
};

// What happened to the windows of a world; outlives each window.
// The dissipation page: points and panels as shown.
class TRecordingDissView final : public IDissipationView {
public:
    struct TPoint {
        double Sec, U, qc, u0Depth;
    };
    void ClearPPDChart() override {
        ++Cleared;
        Points.clear();
    }
    void AddPP_qcPoint(double Sec, double UValue, double qc, double u0Depth) override {
        Points.push_back({Sec, UValue, qc, u0Depth});
    }
    void SetDissipationPanel(TDissipationPanel panel, const std::string& text) override {
        Panels[panel] = text;
    }
    void ShowDissipationTab(bool visible) override { TabVisible = visible; }
    int Cleared = 0;
    std::vector<TPoint> Points;
    std::map<TDissipationPanel, std::string> Panels;
    bool TabVisible = false;
};

struct TWindowLog {
    int Created = 0;
    int Closed = 0;
    bool AcquisitionMode = false;
    std::string Caption;
    std::vector<TChartPage> Pages;
    int Prepared = 0;
    // What the information grids show when the window is prepared.
    std::string StartShown;
    std::string StandardShown;
    std::string Clock;
    bool ThrowOnClose = false;
    // The sounding as it was when its window closed.
    std::size_t SamplesAtClose = 0;
    double LengthAtClose = 0.0;
    std::string WaterLevelAtClose;
    // The window of the running test, while it exists.
    class THeadlessWindow* Current = nullptr;
};

class THeadlessWindow final : public ISoundingWindow {
public:
    THeadlessWindow(TProcessContext& context, TWindowLog& log) : Sounding(context), Log(log) {
        Log.Current = this;
        ++Log.Created;
    }
    ~THeadlessWindow() override { Log.Current = nullptr; }
    THeadlessWindow(const THeadlessWindow&) = delete;
    THeadlessWindow& operator=(const THeadlessWindow&) = delete;

    TCpt& ASounding() override { return Sounding; }
    ICptInfoPageView& InfoPageView() override { return Info; }
    IZeroPageView& ZeroPageView() override { return Zero; }
    IZeroFileChooser& ZeroFileChooser() override { return Chooser; }
    IDigitiserDepthView& DepthView() override { return Depth; }
    ILiveValuesView& LiveValuesView() override { return Live; }
    IDissipationView& DissipationView() override { return Diss; }
    void SetAcquisitionMode(bool on) override { Log.AcquisitionMode = on; }
    void SetCaption(const std::string& text) override { Log.Caption = text; }
    void ShowPage(TChartPage page) override { Log.Pages.push_back(page); }
    void PrepareForCone(const TCpt& sounding) override {
        ++Log.Prepared;
        Log.StartShown =
            FormatDateDMY(sounding.StartDate) + " " + FormatTimeHMS(sounding.StartTime);
        Log.StandardShown = sounding.Standard;
    }
    void ShowClock(const std::string& text) override { Log.Clock = text; }
    void HideProgressDialog() override {}
    void Close() override {
        ++Log.Closed;
        if (const TSignal* qc = Sounding.getSignal(TSignalIdent::qc))
            Log.SamplesAtClose = qc->ValueList().size();
        Log.LengthAtClose = Sounding.PenetrationLength;
        Log.WaterLevelAtClose = Sounding.WaterLevel;
        if (Log.ThrowOnClose)
            throw std::runtime_error("window would not close");
    }

    TCpt Sounding;
    TInfoFieldsView Info;
    TRecordingZeroView Zero;
    TScriptedChooser Chooser;
    TQuietDepthView Depth;
    TQuietLiveView Live;
    TRecordingDissView Diss;
    TWindowLog& Log;
};

class THeadlessWindowFactory final : public ISoundingWindowFactory {
public:
    THeadlessWindowFactory(TProcessContext& context, TWindowLog& log)
        : FContext(context), FLog(log) {}
    std::unique_ptr<ISoundingWindow> CreateSoundingWindow() override {
        return std::make_unique<THeadlessWindow>(FContext, FLog);
    }

private:
    TProcessContext& FContext;
    TWindowLog& FLog;
};

// Answers the comments dialog with what it was preset with, plus a water level.
class TAnsweringComments final : public ICommentsDialog {
public:
    bool Showing() const override { return false; }
    TCommentsAfterTest Execute(const TCommentsAfterTest& values) override {
        ++Shown;
        TCommentsAfterTest answers = values;
        answers.WaterLevel = "1.5";
        return answers;
    }
    int Shown = 0;
};

// Every call of a fake output, in order, as "<what>" or "<what> failed";
// `Failures` says how often a call is still to fail.
struct TCallLog {
    std::vector<std::string> Calls;
    std::map<std::string, int> Failures;

    int Count(const std::string& call) const {
        return static_cast<int>(std::count(Calls.begin(), Calls.end(), call));
    }
    // Notes the call; throws as a writer does while failures are due.
    void Call(const std::string& what) {
        int& failures = Failures[what];
        if (failures > 0) {
            --failures;
            Calls.push_back(what + " failed");
            throw TFileError("cannot write", what);
        }
        Calls.push_back(what);
    }
};

// The sounding file: headers noted, records counted.
class TFakeSoundingFile final : public ISoundingFileWriter {
public:
    explicit TFakeSoundingFile(TCallLog& log) : FLog(log) {}
    void WriteCPT_TALVO_LOGFile_header(const TCpt& /*sounding*/, bool BeforeStart) override {
        FLog.Call(BeforeStart ? "tvo start" : "tvo final");
    }
    void WriteInterruption(const TCpt& /*sounding*/, const std::string& stopCriterion) override {
        FLog.Call("tvo interrupted: " + stopCriterion);
    }
    void WriteDataRecord(const TCpt&, std::string_view, double, double) override { ++Records; }
    void WritePPDT_header(const TCpt&, double /*Depth_cm*/) override { ++DissipationStarts; }
    void WritePPDT_Data_log(const TCpt&) override { ++DissipationSamples; }
    int Records = 0;
    int DissipationStarts = 0;
    int DissipationSamples = 0;

private:
    TCallLog& FLog;
};

class TFakeSoundingFileFactory final : public ISoundingFileWriterFactory {
public:
    explicit TFakeSoundingFileFactory(TCallLog& log) : FLog(log) {}
    std::unique_ptr<ISoundingFileWriter> CreateSoundingFileWriter() override {
        auto writer = std::make_unique<TFakeSoundingFile>(FLog);
        Last = writer.get();
        return writer;
    }
    TFakeSoundingFile* Last = nullptr;

private:
    TCallLog& FLog;
};

// The GEF export, the logs, the media copy and e-mail, and the dissipation
// tests.
class TFakeLaterOutputs final : public IGefExport,
                                public IWorkLogs,
                                public IResultsTransfer,
                                public IDissipationTests {
public:
    explicit TFakeLaterOutputs(TCallLog& log) : FLog(log) {}
    void WriteGefFiles(const TCpt&) override { FLog.Call("gef"); }
    void WriteCptInTodayLog(const TCpt&) override { FLog.Call("today log"); }
    void WriteDailyReport(const TCpt&) override { FLog.Call("daily report"); }
    void WritePPDInToDayLog(const TCpt&, const TPPDTest&) override {
        FLog.Call("today log dissipation");
    }
    void CopyToMedia(const TCpt&, bool /*compress*/, bool /*clearTodayLog*/) override {
        FLog.Call("media copy");
    }
    void SendEMail(const TCpt&) override { FLog.Call("e-mail"); }
    bool StartDissButtonClick(const TDissipationStart&) override {
        FLog.Calls.push_back("start diss");
        return true;
    }
    bool StopDissButtonClick(TCpt&) override {
        FLog.Calls.push_back("stop diss");
        return true;
    }
    void HandlePPDigtiserLine(const std::string& /*line*/) override { ++DissipationLines; }
    std::optional<std::string> TakeWriteWarning() override { return std::nullopt; }
    void SoundingEnded() override {}
    int DissipationLines = 0;

private:
    TCallLog& FLog;
};

// One world with the procedure; the logger is simulated with `config`.
struct TProcedureWorld {
    // The high-resolution logger with 25 channels: an unloaded cone's counts
    // alone do not tell the 8-channel one from the standard logger.
    static loggersim::TSimulatedLoggerConfig WideHighResolution() {
        loggersim::TSimulatedLoggerConfig config;
        config.WideLines = true;
        return config;
    }

    explicit TProcedureWorld(loggersim::TSimulatedLoggerConfig config = WideHighResolution())
        : Port(Time, config) {
        Context.SetClock(&Time);
        Context.SetDiagnostics(&Diagnostics);
        Context.CountsTo_mV = Settings.CountsTo_mV;
        Settings.ProjectDirStr = (Folder / "Projects").string();
        // The outputs this world has writers for; a test that selects more
        // is told at the end that they are not available.
        Settings.CPTFileTypeSet = {TCPTFileType::GEF, TCPTFileType::TALVO};
        std::filesystem::create_directories(Settings.ProjectDirStr);
        Settings.Port = 4;
        Settings.LoggerDevice = "sim";
        Qc = &AddLineCalibratedTip(CurrentCPT);
        ConeFile = Folder / "cone.cal";
        WriteTextLines(ConeFile, {"[Instrument]", "Type=1", "[conestats]", "totalmeters=100"});
        CurrentCPT.ConeInformation().ConeFile = ConeFile.string();
        Seams.SoundingFileFactory = &SoundingFiles;
        Seams.Optional.Gef = &Later;
        Seams.Optional.Logs = &Later;
        Seams.Optional.Transfer = &Later;
        Seams.Optional.Dissipation = &Later;
    }

    // The procedure, made once the seams are set up as the test wants.
    // The procedure on the world's seams alone (no sounding file unless a
    // test sets one in Seams).
    TSoundingProcedure& Make() {
        OwnProcedure = std::make_unique<TSoundingProcedure>(Seams);
        return Observed(*OwnProcedure);
    }
    // The procedure as the program and the recorder build it, with its own
    // sounding file on `medium` (nullptr: this machine's disk).
    TSoundingProcedure& MakeBuilt(IFileMedium* medium = nullptr) {
        TSoundingProcedureSeams seams = Seams;
        // The builder brings its own; the world's fakes stay out.
        seams.SoundingFileFactory = nullptr;
        seams.ZeroValuesReader = nullptr;
        Acquisition = BuildAcquisition({.Seams = seams, .Medium = medium});
        return Observed(Acquisition->Procedure());
    }
    TSoundingProcedure& Observed(TSoundingProcedure& procedure) {
        Procedure = &procedure;
        procedure.AddStateObserver(
            [this](TSoundingStates /*from*/, TSoundingStates to) { States.push_back(to); });
        return procedure;
    }

    // The test information of a sounding "P1"/"7".
    void FillInfoPage() {
        TInfoFieldsView& info = Log.Current->Info;
        info.Shown.ProjectNumber = "P1";
        info.Shown.CptTestNo = "7";
        info.Shown.FileName = "P1_7.GEF";
    }

    // From idle to the zero page before the test: information page ("P1"/"7",
    // changed by `edit`), "Next" and the logger detection.
    void RunToZeroValues(const std::function<void(TCptInfoFields&)>& edit = {}) {
        Procedure->StartCPTClick();
        FillInfoPage();
        if (edit)
            edit(Log.Current->Info.Shown);
        Prompts.Script.Expect(TPromptKind::pkConfirmation,
                              "Does the cone comply as to dimensions and seals?",
                              TPromptButton::pbYes);
        Procedure->NextInfoButtonClick();
        ASSERT_TRUE(RunUntil(TSoundingStates::sdZeroValues));
        Time.Advance(300);
    }

    // ... and on through the zero reading to recording.
    void RunToRecording(const std::function<void(TCptInfoFields&)>& edit = {}) {
        ASSERT_NO_FATAL_FAILURE(RunToZeroValues(edit));
        Procedure->ZeroReadingButtonClick();
        Prompts.Script.Expect(TPromptKind::pkInformation,
                              "Position the cone to ground level and press Ok.");
        ASSERT_TRUE(RunUntil(TSoundingStates::sdStarted));
    }

    // The box of a saving step that failed, and the answer to it.
    struct TFailedStepBox {
        std::string Text;
        TPromptButton Answer = TPromptButton::pbRetry;
    };

    // Pushes for `ms`, stops, takes the zero reading after the test and lets
    // the saving run to the end; `failedSteps` are the boxes the saving is
    // expected to show on the way, `unavailableOutputs` the one before
    // "Cpt is finished." that lists chosen outputs without a writer.
    void PushStopAndSave(int ms, const std::vector<TFailedStepBox>& failedSteps = {},
                         const std::vector<std::string>& unavailableOutputs = {}) {
        Port.Logger().SetMotion(loggersim::TRigMotion::rmPushing);
        Time.Advance(ms);
        Port.Logger().SetMotion(loggersim::TRigMotion::rmStanding);
        Prompts.Script.Expect(TPromptKind::pkConfirmation, StopQuestion, TPromptButton::pbYes);
        Procedure->StopCPTClick();
        Time.Advance(1000);
        Procedure->ZeroReadingButtonClick();
        for (const TFailedStepBox& box : failedSteps)
            Prompts.Script.Expect(TPromptKind::pkWarning, box.Text, box.Answer);
        for (const std::string& box : unavailableOutputs)
            Prompts.Script.Expect(TPromptKind::pkInformation, box);
        Prompts.Script.Expect(TPromptKind::pkInformation, "Cpt is finished.");
        ASSERT_TRUE(RunUntil(TSoundingStates::sdIdle));
    }

    static inline const std::string StopQuestion =
        "You are about to stop the CPT testing procedure. Are you sure you want to stop? Yes/No";
    static inline const std::string CloseQuestion =
        "A test is running. Closing the program stops the CPT testing procedure; the sounding "
        "file keeps what was recorded. Stop the test and close the program? Yes/No";

    // Advances the clock in 100 ms steps until `state` or `limitMs`.
    bool RunUntil(TSoundingStates state, int limitMs = 20000) {
        for (int t = 0; t < limitMs && Procedure->SoundingStates() != state; t += 100)
            Time.Advance(100);
        return Procedure->SoundingStates() == state;
    }

    // The tip signal of the running test's sounding.
    const TSignal& SoundingQc() const {
        const TSignal* qc =
            Log.Current != nullptr ? Log.Current->Sounding.getSignal(TSignalIdent::qc) : nullptr;
        if (qc == nullptr)
            throw std::logic_error("no sounding with a tip signal");
        return *qc;
    }

    TTempFolder Folder;
    TManualTimeSource Time;
    TTestDiagnostics Diagnostics;
    loggersim::TSimulatedLoggerPort Port;
    THookedPrompts Prompts;
    TSilentBeeper Beeper;
    TSilentLinkView LinkView;
    TRecordingMainView MainView;
    TRecordingCableView CableView;
    TWindowLog Log;
    TProcessContext Context;
    TAppSettings Settings;
    THeadlessWindowFactory Windows{Context, Log};
    TAnsweringComments Comments;
    TCpt CurrentCPT{Context};
    TSignal* Qc = nullptr;
    std::filesystem::path ConeFile;
    TCallLog Calls;
    TFakeSoundingFileFactory SoundingFiles{Calls};
    TFakeLaterOutputs Later{Calls};
    TSoundingProcedureSeams Seams{.LoggerPort = Port,
                                  .Time = Time,
                                  .Prompts = Prompts,
                                  .Beeper = Beeper,
                                  .LinkView = LinkView,
                                  .MainView = MainView,
                                  .CableProblemView = CableView,
                                  .WindowFactory = Windows,
                                  .CommentsDialog = Comments,
                                  .Context = Context,
                                  .Settings = Settings,
                                  .CurrentCPT = CurrentCPT,
                                  .SettingsFileName = Folder / "Terravox.ini",
                                  .SettingsSeams = TSettingsFileSeams{Folder.Path(), nullptr}};
    // Set by MakeBuilt: the procedure with the real files, as the program has it.
    std::unique_ptr<TAcquisition> Acquisition;
    std::unique_ptr<TSoundingProcedure> OwnProcedure;
    TSoundingProcedure* Procedure = nullptr;
    std::vector<TSoundingStates> States;
};

} // namespace terravox::testing
