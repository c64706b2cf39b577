#pragma once

// The screen of the program without a screen: message boxes answered for the
// operator and reported, the comments dialog left at its defaults, and a
// sounding window that keeps what the procedure shows on it only where a run
// needs to look back at it.

#include "RecordOptions.h"
#include "acquisition/CableCheck.h"
#include "acquisition/CptInfoPage.h"
#include "acquisition/DigitiserDepth.h"
#include "acquisition/DissipationTests.h"
#include "acquisition/LiveValues.h"
#include "acquisition/LoggerLink.h"
#include "acquisition/SoundingProcedureViews.h"
#include "acquisition/ZeroPage.h"
#include "acquisition/alarm.h"
#include "base/Prompts.h"
#include "model/CPTclass.h"

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

namespace terravox::cli {

// Answers every box as the operator of a headless run would and writes one
// line per box on `report`: Yes to a question, the zero policy to a drift
// warning (Abort or Ignore), Retry to a failed step until it failed
// RetriesBeforeSkip times more, then Skip (and says so), OK to the rest.
class TPolicyPrompts final : public IPrompts {
public:
    TPolicyPrompts(std::ostream& report, TZeroPolicy zeroPolicy)
        : FReport(report), FZeroPolicy(zeroPolicy) {}

    TPromptButton Show(TPromptKind kind, const std::string& text, TPromptButtons buttons) override;

    static constexpr int RetriesBeforeSkip = 3;

    // The text of the last box shown.
    std::string LastText;
    // A drift warning before the test was answered with Abort.
    bool ZeroAbortGiven = false;
    // How often the last box was shown in a row, with no other box between.
    int SameBoxInARow = 0;
    // Failed steps passed over with "Skip".
    int SkippedSteps = 0;

private:
    std::ostream& FReport;
    TZeroPolicy FZeroPolicy;
};

class TSilentBeeper final : public IBeeper {
public:
    void Beep(int /*frequencyHz*/, int /*durationMs*/) override {}
};

class TQuietLinkView final : public ILoggerLinkView {
public:
    void ShowLoggerText(const std::string& /*line*/) override {}
    void AppendZeroReadingText(const std::string& /*line*/) override {}
    void ShowDetectionLabels(const std::string&, const std::string&, const std::string&) override {}
};

class TQuietMainView final : public IMainWindowView {
public:
    void SetCommandEnabled(TMainCommand /*command*/, bool /*enabled*/) override {}
    void ShowStateDescription(const std::string& /*text*/) override {}
    void ShowEndOfTestInstructions(bool /*visible*/) override {}
    void ShowUsePrevZerosOption(bool /*visible*/) override {}
};

// The large cable warning becomes a report line each time it appears.
class TReportedCableView final : public ICableProblemView {
public:
    explicit TReportedCableView(std::ostream& report) : FReport(report) {}
    void ShowCableProblem(const std::string& title, const std::string& message) override;
    void HideCableProblem() override { FShowing = false; }

private:
    std::ostream& FReport;
    bool FShowing = false;
};

// "Comments on this CPT test" closed as it opens.
class TDefaultCommentsDialog final : public ICommentsDialog {
public:
    bool Showing() const override { return false; }
    TCommentsAfterTest Execute(const TCommentsAfterTest& values) override { return values; }
};

// The sounding window of a headless test: all its views in one object.
class THeadlessSoundingWindow final : public ISoundingWindow,
                                      private ICptInfoPageView,
                                      private IZeroPageView,
                                      private IZeroFileChooser,
                                      private IDigitiserDepthView,
                                      private ILiveValuesView,
                                      private IDissipationView {
public:
    explicit THeadlessSoundingWindow(TProcessContext& context) : FSounding(context) {}

    TCpt& ASounding() override { return FSounding; }
    ICptInfoPageView& InfoPageView() override { return *this; }
    IZeroPageView& ZeroPageView() override { return *this; }
    IZeroFileChooser& ZeroFileChooser() override { return *this; }
    IDigitiserDepthView& DepthView() override { return *this; }
    ILiveValuesView& LiveValuesView() override { return *this; }
    IDissipationView& DissipationView() override { return *this; }

    void SetAcquisitionMode(bool /*on*/) override {}
    void SetCaption(const std::string& /*text*/) override {}
    void ShowPage(TChartPage /*page*/) override {}
    void PrepareForCone(const TCpt& /*sounding*/) override {}
    void ShowClock(const std::string& /*text*/) override {}
    void HideProgressDialog() override {}
    void Close() override {}

    // The information page as the operator would edit it.
    TCptInfoFields& InfoFields() { return FInfo; }
    // Live values shown on the zero page since the window was made.
    int LiveZeroValues() const { return FLiveZeroValues; }

private:
    // ICptInfoPageView
    void ShowFields(const TCptInfoFields& fields) override { FInfo = fields; }
    TCptInfoFields Fields() const override { return FInfo; }

    // IZeroPageView
    void SetGroupCaption(const std::string& /*text*/) override {}
    void SetMessage(const std::string& /*text*/) override {}
    void ClearGrid() override {}
    void SetCell(int col, int row, const std::string& text) override;
    void SetColumnWidth(int /*col*/, int /*pixels*/) override {}
    void ShowInstructions(const std::vector<std::string>& /*lines*/, bool /*visible*/) override {}
    void SetProgress(int /*position*/, int /*maximum*/) override {}
    bool UsePrevZerosTicked() const override { return false; }
    void SetUsePrevZerosTick(bool /*ticked*/) override {}
    void EnableZeroReadingButton(bool /*enabled*/) override {}
    void ShowBackButton(bool /*visible*/) override {}
    void ShowZeroPage() override {}
    void HideCableProblemWindow() override {}
    void BackToInformationPage() override {}

    // IZeroFileChooser: a headless run takes its own zero reading.
    std::optional<std::filesystem::path> ChooseFile(const std::string&,
                                                    const std::filesystem::path&,
                                                    const std::vector<TFilter>&) override {
        return std::nullopt;
    }

    // IDigitiserDepthView
    void ShowLoggerDataPanel(bool /*visible*/, std::string_view /*line*/) override {}
    void ShowDepthSimulationLabel(bool /*visible*/) override {}
    void ShowPenetrationLength(const std::string& /*text*/) override {}
    void ShowSpeed(const std::string& /*text*/, double /*speed*/, bool /*secondPage*/) override {}
    double DepthInterval() const override { return kChartDepthM; }
    void SetDepthAxes(double /*minimum*/, double /*maximum*/) override {}
    void SetSaveCurrentEnabled(bool /*enabled*/) override {}
    bool DepthSimulationChecked() const override { return false; }

    // ILiveValuesView
    void SetPanelText(TLiveValuePanel /*panel*/, const std::string& /*text*/) override {}
    void AppendPanelText(TLiveValuePanel /*panel*/, const std::string& /*text*/) override {}
    void SetPanelColor(TLiveValuePanel /*panel*/, TColor /*color*/) override {}
    void SetPanelHint(TLiveValuePanel /*panel*/, const std::string& /*text*/) override {}
    void SetCompassPosition(double /*x*/, double /*y*/, bool /*secondPage*/) override {}

    // IDissipationView
    void ClearPPDChart() override {}
    void AddPP_qcPoint(double /*Sec*/, double /*UValue*/, double /*qc*/,
                       double /*u0Depth*/) override {}
    void SetDissipationPanel(TDissipationPanel /*panel*/, const std::string& /*text*/) override {}
    void ShowDissipationTab(bool /*visible*/) override {}

    // The height of a chart page nobody looks at; any positive value does.
    static constexpr double kChartDepthM = 10.0;

    TCpt FSounding;
    TCptInfoFields FInfo;
    int FLiveZeroValues = 0;
};

class THeadlessWindowFactory final : public ISoundingWindowFactory {
public:
    explicit THeadlessWindowFactory(TProcessContext& context) : FContext(context) {}
    std::unique_ptr<ISoundingWindow> CreateSoundingWindow() override {
        return std::make_unique<THeadlessSoundingWindow>(FContext);
    }

private:
    TProcessContext& FContext;
};

} // namespace terravox::cli
