/*
 * Tests dissipation tests in two ways: by hand, where THandWorld feeds narrow logger lines
 * straight into TDissipationTests on a manual clock, and through the built sounding procedure,
 * where TDissProcedureWorld drives the simulated logger. The hand tests check the files a test
 * writes, the panel texts and chart points, the cap on depth samples while the cone creeps, and
 * how a blocked output is reported. The procedure test starts and stops a test with prompts and
 * shortcut keys, then reads the test back from the TALVO file. In both worlds a test must be
 * started and confirmed before any line is handled.
 */
#include "ProcedureTestSupport.h"

#include "../model/CptTestSupport.h"
#include "acquisition/DissipationTests.h"
#include "base/NumberText.h"
#include "files/BrontixWrite.h"
#include "files/TVXLogFile_Import.h"
#include "model/ConeInformation.h"
#include "model/LoggerProfiles.h"
#include "model/PPDTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace terravox::testing {
namespace {

namespace fs = std::filesystem;
using P = TDissipationPanel;

// A test at 0.50 m of a sounding A_7.GEF with legacy output, fed by hand:
// u2 on channel 3 and qc on channel 1 read their count / 1000 in MPa.
struct THandWorld {
    // Window is built from Rig.Context and Log, which are declared before it, so both exist when
    // the window takes them.
    THandWorld() : Window(Rig.Context, Log) {
        Rig.Context.SetClock(&Rig.Time);
        Rig.Context.SetDiagnostics(&Diagnostics);
        AddRaw(Window.Sounding, TSignalIdent::qc, TSignalSource::ch1);
        AddRaw(Window.Sounding, TSignalIdent::u2, TSignalSource::ch3);
        Window.Sounding.FileName = (Folder / "A_7.GEF").string();
        Window.Sounding.OutputFileTypeSet = {TCPTFileType::TVX};
        // The sounding starts at 50 cm, so a test started here lies at 0.50 m and is named after
        // A_7 in the temporary folder.
        Rig.Depth.SetActiveWindow(&Window.Sounding, nullptr);
        Rig.Depth.ResetSoundingVars();
        Rig.Depth.Depth = 50.0f;
    }

    void Start() {
        // The confirmation is queued before the click because StartDissButtonClick asks it at
        // once, and OK is the answer that lets the test begin.
        Rig.Prompts.Expect(TPromptKind::pkConfirmation, TDissipationTests::StartQuestion(),
                           TPromptButton::pbOk);
        ASSERT_TRUE(Tests.StartDissButtonClick({Window, Rig.Depth, Rig.Link, nullptr}));
    }
    // A narrow logger line: channels 1 and 3, the pulse counter and the time.
    static std::string Line(int ch1, int ch3, int pulses = 0) {
        // Channel 1 and channel 3 take the first and third fields and the pulse count takes the
        // ninth. Every other field stays 0.
        return std::to_string(ch1) + "|0|" + std::to_string(ch3) + "|0|0|0|0|0|" +
               std::to_string(pulses) + "|0|0|0|";
    }
    // Lines every 250 ms: u 0.5 MPa for two seconds, then 0.25 MPa.
    std::vector<std::string> FeedStep(int lines) {
        std::vector<std::string> fed;
        for (int i = 0; i < lines; ++i) {
            fed.push_back(Line(4000, i < 8 ? 500 : 250));
            // Each line is handled before the clock moves, so line i is handled at i × 250 ms.
            Tests.HandlePPDigtiserLine(fed.back());
            Rig.Time.Advance(250);
        }
        return fed;
    }
    // This is only valid after Start, because CurrentPPD is dereferenced without a check.
    TPPDTest& Test() { return *Tests.CurrentPPD(); }

    TTempFolder Folder;
    TTestDiagnostics Diagnostics;
    TSimulatedRig Rig;
    TWindowLog Log;
    THeadlessWindow Window;
    // The brx and the last slot are null, so this world writes no BRX files. The failing-output
    // test builds its own TDissipationTests with a TBrxFiles.
    TDissipationTests Tests{{Rig.Prompts, Rig.Time, Rig.Context, Rig.Settings, nullptr, nullptr}};
};

TEST(DissipationTest, AHandWorkedTestGivesItsFilesAndPanels) {
    THandWorld w;
    ASSERT_NO_FATAL_FAILURE(w.Start());
    // Thirteen lines reach 3.0 s, so the whole seconds 0, 1, 2 and 3 each get a line: fed[0],
    // fed[4], fed[8] and fed[12].
    const std::vector<std::string> fed = w.FeedStep(13); // 0 to 3 s

    TPPDTest& test = w.Test();
    EXPECT_EQ(test.Number, 1);
    EXPECT_EQ(test.PPDTVXFileName, (w.Folder / "A_7.D01.GEF").string());
    EXPECT_EQ(test.PPDFileName, (w.Folder / "A_7.D01").string());
    EXPECT_EQ(w.Log.Caption, test.PPDFileName);
    // Stored at 0, 1, 2 and 3 s; 2.5 tenths of a MPa round to even.
    EXPECT_EQ(ReadTextLines(test.PPDFileName),
              (std::vector<std::string>{"Project filename = " + (w.Folder / "A_7.000").string(),
                                        "Depth : 0.50", "0|5|4|", "1|5|4|", "2|2|4|", "3|2|4|"}));
    // The raw log keeps only the lines that were stored as samples, one per whole second.
    EXPECT_EQ(ReadTextLines(test.PPDTVXFileName + ".log"),
              (std::vector<std::string>{fed[0], fed[4], fed[8], fed[12]}));

    const TRecordingDissView& view = w.Window.Diss;
    ASSERT_EQ(view.Points.size(), 13u);
    // One point is drawn per line, and Sec holds whole seconds: the fourth line, 0.75 s in, shows
    // 0 and the eighth, 1.75 s in, shows 1.
    EXPECT_EQ(view.Points[3].Sec, 0.0);
    EXPECT_EQ(view.Points[7].Sec, 1.0);
    // No inclination-corrected depth yet: U0 from the test's 0.50 m.
    EXPECT_EQ(view.Points[0].u0Depth, 0.5);
    // Empty cone and project number fields are still shown, with only their labels. The time is
    // the 3 s of the last stored sample.
    const std::map<P, std::string> expected = {
        {P::dpCone, "Cone: "},
        {P::dpPPD, "PPD: 1"},
        {P::dpProjectNumber, "Project number: "},
        {P::dpCptFile, "CPT file: " + (w.Folder / "A_7.GEF").string()},
        {P::dpDepth, "Depth: 0.50"},
        {P::dpTime, "Time: 00:00:03"},
        {P::dpUbegin, "Ubegin: 0.500 MPa"},
        {P::dpU2, "U2: 0.250 MPa"},
        {P::dpqc, "qc: 4.000 MPa"},
        // (0.25 - 0.005) / (0.5 - 0.005) x 100
        {P::dpDegree, "U [%]: 49.495"}};
    EXPECT_EQ(view.Panels, expected);
    EXPECT_TRUE(view.TabVisible);
    EXPECT_EQ(w.Log.Pages.back(), TChartPage::cpDissipation);
}

TEST(DissipationTest, PanelTextsAndDegreeOfDissipation) {
    EXPECT_EQ(PPDTimeText(0), "00:00:00");
    EXPECT_EQ(PPDTimeText(3 * 3600 + 7 * 60 + 9), "03:07:09");
    // Hours do not wrap at 24.
    EXPECT_EQ(PPDTimeText(277 * 3600 + 46 * 60 + 40), "277:46:40"); // 1,000,000 s
    // The arguments are u, Ubegin and U0, as in the panel comment above. When Ubegin equals U0 the
    // result is 0, not a division by zero. (0.3 - 0.1) / (0.5 - 0.1) × 100 gives the 50.
    EXPECT_EQ(DegreeOfDissipation(0.3, 0.5, 0.5), 0.0);
    EXPECT_DOUBLE_EQ(DegreeOfDissipation(0.3, 0.5, 0.1), 50.0);
}

TEST(DissipationTest, ACreepingConeAddsAtMostOneDepthSamplePerLine) {
    THandWorld w;
    ASSERT_NO_FATAL_FAILURE(w.Start());
    const TSignal& qc = *w.Window.Sounding.getSignal(TSignalIdent::qc);
    const std::size_t before = qc.ValueList().size();
    // Ten centimetres of pulses at once: a centimetre per line follows them,
    // not ten samples in one line.
    for (std::size_t line = 1; line <= 3; ++line) {
        // Going by the comment above, 100 pulses in one line are ten centimetres.
        w.Tests.HandlePPDigtiserLine(THandWorld::Line(4000, 500, 100));
        w.Rig.Time.Advance(250);
        EXPECT_EQ(qc.ValueList().size(), before + line);
    }
}

TEST(DissipationTest, AFailingOutputIsReportedOnceAndTheOtherOutputsGoOn) {
    const struct {
        // A folder under the file's name makes every write to that file fail, while the other
        // outputs still go to the same folder.
        const char* Blocked; // a folder where this file should be: nobody can write it
        const char* Warned;
        std::size_t Errors; // one per failed write: the raw log per stored sample, the BRX
                            // file at the start and per sample it has a line for
    } cases[] = {{"A_7.D01.GEF.log", "raw log", 4u}, {"A_7_RAW.BRX", "BRX", 4u}};
    // Each case gets a fresh world and temporary folder, so one blocked name never carries into
    // the next.
    for (const auto& c : cases) {
        THandWorld w;
        w.Diagnostics.ExpectErrors();
        TBrxFiles brx(w.Rig.Settings);
        // Built here, not taken from THandWorld, so that TBrxFiles is passed and BRX output
        // actually happens.
        TDissipationTests tests{
            {w.Rig.Prompts, w.Rig.Time, w.Rig.Context, w.Rig.Settings, &brx, nullptr}};
        w.Window.Sounding.OutputFileTypeSet = {TCPTFileType::TVX, TCPTFileType::BRONTIX};
        fs::create_directories(w.Folder / c.Blocked);
        w.Rig.Prompts.Expect(TPromptKind::pkConfirmation, TDissipationTests::StartQuestion(),
                             TPromptButton::pbOk);
        ASSERT_TRUE(tests.StartDissButtonClick({w.Window, w.Rig.Depth, w.Rig.Link, nullptr}));
        for (int i = 0; i < 13; ++i) {
            tests.HandlePPDigtiserLine(THandWorld::Line(4000, 500));
            w.Rig.Time.Advance(250);
        }
        // The warning is taken once per test, however many writes failed. A second take gives
        // nothing.
        const std::optional<std::string> warning = tests.TakeWriteWarning();
        ASSERT_TRUE(warning) << c.Blocked;
        EXPECT_NE(warning->find(c.Warned), std::string::npos) << *warning;
        EXPECT_FALSE(tests.TakeWriteWarning()) << c.Blocked;
        EXPECT_EQ(w.Diagnostics.Of(TDiagnosticLevel::dlError).size(), c.Errors) << c.Blocked;
        // The data file still has its two header lines and one line for each of the four samples
        // stored at 0 to 3 s.
        EXPECT_EQ(ReadTextLines(tests.CurrentPPD()->PPDFileName)->size(), 2u + 4u) << c.Blocked;
        EXPECT_EQ(tests.CurrentPPD()->SampleCount(), 4u) << c.Blocked;
        EXPECT_EQ(w.Window.Diss.Points.size(), 13u) << c.Blocked;
    }
}

// ---- Through the procedure, with the files as the program writes them ----

struct TDissProcedureWorld : TProcedureWorld {
    TDissProcedureWorld() {
        TSignal& u2 = AddRaw(CurrentCPT, TSignalIdent::u2, TSignalSource::ch3);
        // A full scale that makes the simulated cone's offset no drift.
        dynamic_cast<TChanCal&>(*u2.CalDataPoint()).ChannelCal.Get()->CalValue = 10000.0;
        Settings.Use_U_if_pressent = true;
        Settings.CPTFileTypeSet = {TCPTFileType::GEF, TCPTFileType::TALVO, TCPTFileType::TVX};
        Seams.Optional.Dissipation = nullptr;
    }
    // The logger's commands from the `from`th on.
    std::vector<std::string> CommandsFrom(std::size_t from) {
        const auto& all = Port.Logger().Commands();
        // from is clamped to the list's size, so a mark past the end yields an empty list, not an
        // out-of-range iterator.
        return {all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end()};
    }
};

TEST(DissipationTest, StartAndStopThroughTheProcedure) {
    TDissProcedureWorld w;
    TSoundingProcedure& procedure = w.MakeBuilt();
    ASSERT_NO_FATAL_FAILURE(w.RunToRecording());
    EXPECT_TRUE(w.MainView.Enabled[TMainCommand::mcStartDiss]);
    w.Port.Logger().SetMotion(loggersim::TRigMotion::rmPushing);
    w.Time.Advance(3000);
    w.Port.Logger().SetMotion(loggersim::TRigMotion::rmStanding);

    // Cancel changes nothing.
    w.Prompts.Script.Expect(TPromptKind::pkConfirmation, TDissipationTests::StartQuestion(),
                            TPromptButton::pbCancel);
    procedure.HandleShortcutKey('D');
    // Cancel keeps the sounding in sdStarted and adds no test to the PPD list.
    EXPECT_EQ(procedure.SoundingStates(), TSoundingStates::sdStarted);
    EXPECT_TRUE(w.Log.Current->Sounding.PPDList().empty());

    std::size_t mark = w.Port.Logger().Commands().size();
    w.Prompts.Script.Expect(TPromptKind::pkConfirmation, TDissipationTests::StartQuestion(),
                            TPromptButton::pbOk);
    procedure.StartDissClick();
    EXPECT_EQ(procedure.SoundingStates(), TSoundingStates::sdStartPP);
    // Right after the click only Q has gone out. The other commands follow while the state moves
    // on to sdPP.
    EXPECT_EQ(w.CommandsFrom(mark), std::vector<std::string>{"Q"});
    ASSERT_TRUE(w.RunUntil(TSoundingStates::sdPP, 600));
    EXPECT_EQ(w.CommandsFrom(mark), (std::vector<std::string>{"Q", "T025", "C"}));
    // Once in sdPP, the logger samples at DissipationSamplePeriodMs.
    EXPECT_EQ(w.Port.Logger().SamplePeriodMs(), DissipationSamplePeriodMs);
    EXPECT_TRUE(w.MainView.Enabled[TMainCommand::mcStopDiss]);
    EXPECT_FALSE(w.MainView.Enabled[TMainCommand::mcStartDiss]);
    // During a test only Stop dissipation is enabled. Start dissipation and Stop CPT are both
    // disabled.
    EXPECT_FALSE(w.MainView.Enabled[TMainCommand::mcStopCPT]);

    w.Time.Advance(30'000);
    TDissipationTests* tests = w.Acquisition->Dissipation();
    ASSERT_NE(tests, nullptr);
    ASSERT_NE(tests->CurrentPPD(), nullptr);
    const TPPDTest& test = *tests->CurrentPPD();
    // One sample a second, the first at the first line.
    EXPECT_GE(test.SampleCount(), 30u);
    // One sample is stored per second, the first at the first line. 30 s of clock therefore gives
    // 30 or 31 samples, depending on where the first line fell.
    EXPECT_LE(test.SampleCount(), 31u);
    // The chart gets a point for every line, about four per second, so 30 s gives at least 4 × 30
    // - 1 points.
    EXPECT_GE(w.Log.Current->Diss.Points.size(), 4 * 30u - 1);

    // "No" leaves the test running.
    w.Prompts.Script.Expect(TPromptKind::pkConfirmation, TDissipationTests::StopQuestion(),
                            TPromptButton::pbNo);
    procedure.StopDissClick();
    EXPECT_EQ(procedure.SoundingStates(), TSoundingStates::sdPP);

    mark = w.Port.Logger().Commands().size();
    w.Prompts.Script.Expect(TPromptKind::pkConfirmation, TDissipationTests::StopQuestion(),
                            TPromptButton::pbYes);
    // The lower-case shortcut stops the test, while the upper-case 'D' above starts one.
    procedure.HandleShortcutKey('d');
    EXPECT_EQ(procedure.SoundingStates(), TSoundingStates::sdStarted);
    // Stopping sends the same three-command pattern, with the sample command chosen by
    // HighSpeedSampling.
    EXPECT_EQ(w.CommandsFrom(mark),
              (std::vector<std::string>{"Q", w.Settings.HighSpeedSampling ? "T005" : "T010", "C"}));
    EXPECT_TRUE(w.MainView.Enabled[TMainCommand::mcStartDiss]);
    EXPECT_FALSE(w.MainView.Enabled[TMainCommand::mcStopDiss]);
    EXPECT_EQ(w.Log.Pages.back(), TChartPage::cpCone);
    EXPECT_FALSE(w.Log.Current->Diss.TabVisible);

    // What the sounding file holds of the test is what was stored.
    const std::vector<TDispValue> stored = test.PPDVarsList();
    // These values are copied before PushStopAndSave, which ends the sounding that owns the test.
    const std::uint32_t start = test.StartTickCount;
    const std::string dnn = test.PPDFileName;
    const std::string rawLog = test.PPDTVXFileName + ".log";
    const std::string tvo = TCpt::GetTALVOName(w.Log.Current->Sounding.FileName);
    ASSERT_NO_FATAL_FAILURE(w.PushStopAndSave(2000));
    TCpt readSounding(w.Context);
    TPPDTest read;
    // The test is read back as number 1 from the TALVO file that was written when the sounding was
    // saved.
    ASSERT_TRUE(ImportPPDTVXLogfile(read, readSounding, tvo, 1));
    ASSERT_EQ(read.SampleCount(), stored.size());
    for (std::size_t i = 0; i < stored.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(read.PPDVarsList()[i].Value, stored[i].Value, 0.0005);
        EXPECT_NEAR(read.PPDVarsList()[i].QcValue, stored[i].QcValue, 0.0005);
        // Stored ticks are milliseconds from StartTickCount, rounded half to even into seconds.
        // For example, 2500 ms gives 2.5, then 2, then 2000, which must match the read time in
        // seconds × 1000.
        EXPECT_EQ(read.CalcTimeInSec(read.PPDVarsList()[i].TickCount) * 1000,
                  static_cast<int>(RoundHalfEven((stored[i].TickCount - start) / 1000.0)) * 1000);
    }
    // The data file has two header lines plus one per sample, and the raw log has only the sample
    // lines.
    EXPECT_EQ(ReadTextLines(dnn)->size(), 2 + stored.size());
    EXPECT_EQ(ReadTextLines(rawLog)->size(), stored.size());
}

} // namespace
} // namespace terravox::testing
