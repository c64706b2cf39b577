/*
 * Drives a pore pressure dissipation test from the operator's confirmed start, through every
 * logger line, until the sounding ends. StartDissButtonClick keeps the start context, adds the
 * test to the sounding's list, writes the headers and fills the panels. HandlePPDigtiserLine then
 * feeds each line to the test, plots the sample, writes stored samples and refreshes the value
 * panels. Every file write that can throw runs through Output, which catches the failure and
 * queues at most one warning per output and test for TakeWriteWarning. SoundingEnded drops the
 * start context and the current test, after which lines are ignored.
 */
#include "acquisition/DissipationTests.h"

#include "acquisition/DigitiserDepth.h"
#include "acquisition/DigitiserHiddenFrm.h"
#include "acquisition/SoundingProcedureViews.h"
#include "base/Diagnostics.h"
#include "base/NumberText.h"
#include "base/Prompts.h"
#include "base/TextFile.h"
#include "base/TimeSource.h"
#include "base/Translate.h"
#include "files/TVXDissipationFile.h"
#include "model/AppSettings.h"
#include "model/ConeInformation.h"
#include "model/PPDTest.h"
#include "model/ProcessContext.h"

#include <exception>
#include <filesystem>
#include <memory>
#include <utility>

namespace terravox {

namespace {

std::string TwoDigits(std::uint32_t value) {
    // Only single digits get a leading zero; 100 hours stays "100".
    return (value < 10 ? "0" : "") + IntToStr(value);
}

// What each output is called in the operator's warning.
constexpr std::array<const char*, 4> OutputNames = {
    "legacy dissipation file", "raw log of the dissipation test", "BRX file", "today log"};

} // namespace

std::string PPDTimeText(std::uint32_t seconds) {
    // Example: 3725 s gives 1 h, 2 min and 5 s, "01:02:05".
    return TwoDigits(seconds / 3600) + ":" + TwoDigits(seconds / 60 % 60) + ":" +
           TwoDigits(seconds % 60);
}

double DegreeOfDissipation(double u, double Ubegin, double u0) {
    if (Ubegin == u0)
        return 0.0;
    // Example: u 0.3, Ubegin 0.5 and u0 0.1 give 0.2 / 0.4 * 100 = 50 per cent.
    return (u - u0) / (Ubegin - u0) * 100.0;
}

TDissipationTests::TDissipationTests(const TSeams& seams) : FSeams(seams) {}

TDissipationTests::~TDissipationTests() = default;

std::string TDissipationTests::StartQuestion() {
    return tr("If you wish to do a dissipation test, please stop penetrating and engage the "
              "catching clamp (if present). Is this done, then press « Ok » to do the dissipation "
              "test.");
}

std::string TDissipationTests::StopQuestion() {
    return tr("A dissipation test is currently in progress. When the dissipation test is ready, "
              "then press « Ok », disengage the catching clamp and continue the CPT testing "
              "procedure.");
}

template <class Write>
void TDissipationTests::Output(TOutput output, const char* what, Write write) {
    // TOutput's order matches OutputNames and FFailed, so the enum value indexes both.
    const auto index = static_cast<std::size_t>(output);
    try {
        write();
    } catch (const std::exception& error) {
        // A failing file must not cost the other outputs, the display or
        // the depth samples; the operator hears of it once per test.
        FSeams.Context.Diagnostics().Exception(TDiagnosticLevel::dlError, what, error);
        // FFailed is reset at each start, so every new test can warn once again for each output.
        if (!FFailed[index]) {
            FFailed[index] = true;
            FWarnings.push_back(tr("The dissipation test could not write its") + " " +
                                tr(OutputNames[index]) + ":\n" + error.what());
        }
    }
}

bool TDissipationTests::StartDissButtonClick(const TDissipationStart& start) {
    if (FSeams.Prompts.Show(TPromptKind::pkConfirmation, StartQuestion(),
                            {TPromptButton::pbOk, TPromptButton::pbCancel}) != TPromptButton::pbOk)
        return false;
    FStart.emplace(start);
    FFailed = {};
    FFirstPoint = true;
    FUbegin = 0.0;
    ISoundingWindow& window = start.Window;
    TCpt& sounding = window.ASounding();
    IDissipationView& view = window.DissipationView();
    view.ClearPPDChart();

    // The test lives on the heap, so the reference and FCurrent stay valid after the owning
    // pointer moves into the sounding's list.
    auto owned = std::make_unique<TPPDTest>();
    TPPDTest& test = *owned;
    test.Sounding = &sounding;
    test.CPTFileName = sounding.FileName;
    test.Depth = start.Depth.Depth;
    // One number for every file of the test: the legacy file's when one is
    // made (stray older files move it on), else the position in the list.
    test.Number = static_cast<int>(sounding.PPDList().size()) + 1;
    const bool tvx = sounding.OutputFileTypeSet.Contains(TCPTFileType::TVX);
    if (tvx)
        GeneratePPDFilename(test, sounding.FileName);
    test.PPDTVXFileName = PPDTVXFileNameFor(sounding.FileName, test.Number);
    sounding.PPDList().push_back(std::move(owned));
    FCurrent = &test;

    // The sounding file is written directly, without Output, and its header comes before every
    // other output.
    if (start.SoundingFile != nullptr)
        start.SoundingFile->WritePPDT_header(sounding, test.Depth);
    if (tvx) {
        Output(TOutput::ooTvx, "Legacy dissipation file header not written",
               [&] { SaveAsTVXPPFile(test, sounding); });
        // The caption shows the legacy file name that GeneratePPDFilename set above.
        window.SetCaption(test.PPDFileName);
    }
    if (sounding.OutputFileTypeSet.Contains(TCPTFileType::BRONTIX) && FSeams.Brx != nullptr)
        Output(TOutput::ooBrx, "BRX dissipation start not written",
               [&] { FSeams.Brx->WritePPDInfo(sounding, test); });

    const char separator = FSeams.Context.DecimalSeparator;
    using P = TDissipationPanel;
    view.SetDissipationPanel(P::dpCone, tr("Cone:") + " " + sounding.ConeInformation().ConeFile);
    view.SetDissipationPanel(P::dpPPD, tr("PPD:") + " " + IntToStr(test.Number));
    view.SetDissipationPanel(P::dpProjectNumber, tr("Project number:") + " " + sounding.Jobnumber);
    view.SetDissipationPanel(P::dpCptFile, tr("CPT file") + ": " + sounding.FileName);
    // Example: a test depth of 1234 shows as "12,34" when the separator is a comma.
    view.SetDissipationPanel(P::dpDepth, tr("Depth:") + " " +
                                             FloatToStrF(static_cast<double>(test.Depth) / 100.0,
                                                         TFloatFormat::ffFixed, 15, 2, separator));
    if (FSeams.Logs != nullptr)
        Output(TOutput::ooTodayLog, "Dissipation test not in the today log",
               [&] { FSeams.Logs->WritePPDInToDayLog(sounding, test); });
    view.ShowDissipationTab(true);
    window.ShowPage(TChartPage::cpDissipation);
    return true;
}

bool TDissipationTests::StopDissButtonClick(TCpt& ASounding) {
    if (FSeams.Prompts.Show(TPromptKind::pkConfirmation, StopQuestion(),
                            {TPromptButton::pbYes, TPromptButton::pbNo}) != TPromptButton::pbYes)
        return false;
    // Stopping hides the page and writes the BRX end but keeps FStart and FCurrent; only
    // SoundingEnded clears them, so later lines still reach the test.
    if (FStart) {
        FStart->Window.DissipationView().ShowDissipationTab(false);
        FStart->Window.ShowPage(TChartPage::cpCone);
    }
    if (FCurrent != nullptr && ASounding.OutputFileTypeSet.Contains(TCPTFileType::BRONTIX) &&
        FSeams.Brx != nullptr)
        Output(TOutput::ooBrx, "BRX dissipation end not written",
               [&] { FSeams.Brx->WritePPDEnd(ASounding, *FCurrent); });
    return true;
}

void TDissipationTests::SoundingEnded() {
    FStart.reset();
    FCurrent = nullptr;
}

std::optional<std::string> TDissipationTests::TakeWriteWarning() {
    if (FWarnings.empty())
        return std::nullopt;
    // Warnings come out oldest first, one per call, and nullopt comes once the queue is empty.
    std::string warning = std::move(FWarnings.front());
    FWarnings.erase(FWarnings.begin());
    return warning;
}

double TDissipationTests::U0Depth() const {
    // A sounding without an inclination-corrected depth (no two inclination
    // axes) has 0 there; the test's own depth gives a hydrostatic pressure
    // that means something.
    const double depth = FCurrent->Sounding->Depth;
    // Requires FCurrent and its Sounding to be non-null, which HandlePPDigtiserLine checks before
    // any call. Example: a test depth of 1250 gives 12.5.
    return depth != 0.0 ? depth : static_cast<double>(FCurrent->Depth) / 100.0;
}

void TDissipationTests::HandlePPDigtiserLine(const std::string& line) {
    if (!FStart || FCurrent == nullptr || FCurrent->Sounding == nullptr)
        return;
    TPPDTest& test = *FCurrent;
    const TPPDTest::TLineResult result =
        test.AddDigitiserLine(line, FSeams.Time.TickCount(), FSeams.Time.Now());
    // Every result except lrIgnored plots a point, whether or not it is stored; the first such
    // sample sets Ubegin.
    if (result != TPPDTest::TLineResult::lrIgnored) {
        const TDispValue& sample = test.CurrentPPDRec;
        if (FFirstPoint) {
            FFirstPoint = false;
            FUbegin = sample.Value;
        }
        FStart->Window.DissipationView().AddPP_qcPoint(test.PPDTime / 1000, sample.Value,
                                                       sample.QcValue, U0Depth());
    }
    if (result == TPPDTest::TLineResult::lrStored)
        WriteStoredSample(line);
    // Runs for every line, ignored ones too, so depth creep is followed throughout the test.
    ShowPPValues(line);
}

void TDissipationTests::WriteStoredSample(const std::string& line) {
    TPPDTest& test = *FCurrent;
    TCpt& sounding = *test.Sounding;
    // The sounding file keeps back what it cannot write and never throws.
    if (FStart->SoundingFile != nullptr)
        FStart->SoundingFile->WritePPDT_Data_log(sounding);
    if (sounding.OutputFileTypeSet.Contains(TCPTFileType::TVX))
        Output(TOutput::ooTvx, "Legacy dissipation line not written",
               [&] { WriteTVXPPDDataLine(test, sounding); });
    if (sounding.OutputFileTypeSet.Contains(TCPTFileType::BRONTIX) && FSeams.Brx != nullptr)
        Output(TOutput::ooBrx, "BRX dissipation line not written",
               [&] { FSeams.Brx->WritePPDdataLine(sounding, test); });
    // The raw log is appended for every stored sample, whatever the sounding's file types, under
    // the test's TVX name with ".log" added.
    Output(TOutput::ooRawLog, "Dissipation raw log line not written",
           [&] { AppendTextLine(test.PPDTVXFileName + ".log", line); });
}

void TDissipationTests::ShowPPValues(const std::string& line) {
    FStart->Depth.HandleCreepLine(line, FStart->Link.SepperatorCharCount);
    // Until the first sample arrives Ubegin has no value, so the value panels stay as they are.
    if (FFirstPoint)
        return;
    const TPPDTest& test = *FCurrent;
    const char separator = FSeams.Context.DecimalSeparator;
    const auto mpa = [separator](const char* label, double value) {
        return tr(label) + FloatToStrF(value, TFloatFormat::ffFixed, 4, 3, separator) + " MPa";
    };
    const double u = test.CurrentPPDRec.Value;
    // The depth in metres over 100 gives the hydrostatic pressure in MPa, the unit of u and
    // Ubegin: 12.5 m gives 0.125 MPa.
    const double u0 = U0Depth() / 100.0;
    using P = TDissipationPanel;
    IDissipationView& view = FStart->Window.DissipationView();
    view.SetDissipationPanel(P::dpUbegin, mpa("Ubegin: ", FUbegin));
    view.SetDissipationPanel(P::dpU2, mpa("U2: ", u));
    view.SetDissipationPanel(P::dpqc, mpa("qc: ", test.CurrentPPDRec.QcValue));
    view.SetDissipationPanel(P::dpTime, tr("Time: ") + PPDTimeText(test.PPDTimeSec));
    view.SetDissipationPanel(P::dpDegree,
                             tr("U [%]: ") + FloatToStrF(DegreeOfDissipation(u, FUbegin, u0),
                                                         TFloatFormat::ffFixed, 15, 3, separator));
}

} // namespace terravox
