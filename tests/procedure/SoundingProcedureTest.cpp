// Whole soundings through the procedure on the simulated logger and the
// manual clock: states in order, samples, the saving sequence and the files
// it writes, and what happens when the operator or a step says no.

#include "ProcedureTestSupport.h"

#include "base/IniFile.h"
#include "base/NumberText.h"
#include "files/TvoKeys.h"
#include "model/CPTUtilRouts.h"
#include "model/SignalSetBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace terravox {
namespace {

using enum TSoundingStates;
using testing::TProcedureWorld;

// Every transition from the stop question on: the zero page shows live
// values again before the zero reading after the test; the saving completes
// the sounding file and the settings before anything else.
const std::vector<TSoundingStates> SavingStates = {sdDepthReached,
                                                   sdWaitForPullingRots,
                                                   sdZeroValues,
                                                   sdZeroValuesEnd,
                                                   sdInfoAfter,
                                                   sd_stop_hardware_at_end,
                                                   sdSaveData_atEnd_TVO,
                                                   sd_SaveSettingssdEnd_of_CPT,
                                                   sdSaveData_atEnd_GEF,
                                                   sdSaveData_at_End_O_File,
                                                   sdSaveData_atEnd_BRX,
                                                   sd_WriteCptInTodayLog,
                                                   sd_WriteDailyReport,
                                                   sd_WriteTotalMetersAndZerValNewCalFile,
                                                   sdSaveData_atEnd,
                                                   sdEnd,
                                                   sdIdle};

std::string IniValue(const std::filesystem::path& file, const std::string& section,
                     const std::string& key) {
    return TIniFile(file, TIniMode::imBuffered).ReadString(section, key, "<none>");
}

// The box of the cone statistics step when the cone file cannot be written.
std::string ConeStatisticsBox(const std::filesystem::path& coneFile) {
    return "Mainloop error! Error while saving info in calibration file\nCannot create the "
           "temporary file " +
           coneFile.string() + ".tvtmp (No such file or directory): " + coneFile.string();
}

double TotalMeters(const TProcedureWorld& w) {
    double value = -1.0;
    EXPECT_TRUE(TryStrToFloat(IniValue(w.ConeFile, "conestats", "totalmeters"), value, '.'));
    return value;
}

TEST(SoundingProcedure, WholeSoundingOnEachLoggerAndOutputChoice) {
    struct TCase {
        const char* Name;
        int Resolution;
        TCPTFileTypeSet Selected;
        std::vector<TSoundingStates> Detection;
        const char* FullScale;
        std::vector<std::string> Outputs;
        // Boxes at the end: selected outputs without a writer here.
        std::vector<std::string> Unavailable;
    };
    const std::string noTvxNorBrx =
        "TVX output (.000 and .100 files) is not available in this version.\n"
        "BRX output is not available in this version.";
    const TCPTFileTypeSet all{TCPTFileType::GEF, TCPTFileType::TVX, TCPTFileType::BRONTIX,
                              TCPTFileType::TALVO};
    const std::vector<TCase> cases = {
        {"high resolution",
         loggersim::kHighResolution,
         all,
         {sdCheckIfThereIsDataNow, sdCheckbautrate115200, sdGetFullScaleCounts},
         "1000",
         {"tvo start", "tvo final", "gef", "today log", "daily report", "media copy"},
         {noTvxNorBrx}},
        {"standard",
         loggersim::kStandardResolution,
         all,
         {sdCheckIfThereIsDataNow, sdCheckbautrate115200, sdCheckbautrate9600,
          sdGetFullScaleCounts},
         "3",
         {"tvo start", "tvo final", "gef", "today log", "daily report", "media copy"},
         {noTvxNorBrx}},
        // The final header of the sounding file is written whatever the choice.
        {"GEF only",
         loggersim::kHighResolution,
         {TCPTFileType::GEF},
         {sdCheckIfThereIsDataNow, sdCheckbautrate115200, sdGetFullScaleCounts},
         "1000",
         {"tvo final", "gef", "today log", "daily report", "media copy"},
         {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        loggersim::TSimulatedLoggerConfig config = TProcedureWorld::WideHighResolution();
        config.Resolution = c.Resolution;
        config.WideLines = c.Resolution == loggersim::kHighResolution;
        TProcedureWorld w(config);
        w.Settings.CPTFileTypeSet = c.Selected;
        w.Make();
        ASSERT_NO_FATAL_FAILURE(w.RunToRecording());
        w.PushStopAndSave(20000, {}, c.Unavailable);

        std::vector<TSoundingStates> expected = {sdInfo};
        expected.insert(expected.end(), c.Detection.begin(), c.Detection.end());
        expected.insert(expected.end(), {sdZeroValues, sdZeroCalStart, sdZeroCal, sdStarted});
        expected.insert(expected.end(), SavingStates.begin(), SavingStates.end());
        EXPECT_EQ(w.States, expected);

        // 2 cm/s for 20 s, and the sample at the start position.
        EXPECT_GE(w.Log.SamplesAtClose, 39u);
        EXPECT_LE(w.Log.SamplesAtClose, 41u);
        EXPECT_EQ(w.Calls.Calls, c.Outputs);
        const int records =
            c.Selected.Contains(TCPTFileType::TALVO) ? static_cast<int>(w.Log.SamplesAtClose) : 0;
        EXPECT_EQ(w.SoundingFiles.Last->Records, records);

        EXPECT_EQ(
            IniValue(w.Folder / "Terravox.ini", "Communication", "CPT_Logger_Full_Scale_Const"),
            c.FullScale);
        EXPECT_NEAR(TotalMeters(w), 100.0 + w.Log.LengthAtClose, 0.006);
        EXPECT_GT(w.Log.LengthAtClose, 0.35);

        EXPECT_EQ(w.Log.Prepared, 1);
        EXPECT_EQ(w.Log.Caption, w.CurrentCPT.FileName);
        EXPECT_EQ(w.Log.Clock.substr(0, 11), "01-01-2024 ");
        EXPECT_EQ(w.Comments.Shown, 1);
        EXPECT_EQ(w.Log.WaterLevelAtClose, "1.5");
        EXPECT_EQ(w.Log.Closed, 1);
        EXPECT_EQ(w.Procedure->ActiveChartForm(), nullptr);
        EXPECT_FALSE(w.Log.AcquisitionMode);
        EXPECT_EQ(std::filesystem::path(w.CurrentCPT.FileName).filename(), "P1_7.GEF");
        EXPECT_FALSE(w.Procedure->ZeroCheckActive);
        EXPECT_TRUE(w.Prompts.Script.Done());

        // Between tests the logger port is closed by the tick.
        w.Time.Advance(500);
        EXPECT_FALSE(w.Port.IsOpen());
        EXPECT_TRUE(w.MainView.Enabled[TMainCommand::mcStartCPT]);
    }
}

// The information grids show when the test started and the standard chosen
// on the information page, not the empty date and the record's default.
TEST(SoundingProcedure, TheGridsShowTheStartTimeAndTheStandardChosen) {
    struct TCase {
        TStandard_ECPT Standard;
        const char* Other;
        const char* Shown;
    };
    for (const TCase& c : {TCase{TStandard_ECPT::ISO_22476_1, "", "ISO 22476-1"},
                           TCase{TStandard_ECPT::ASTM_D5778_12, "", "ASTM D5778-12"},
                           TCase{TStandard_ECPT::Other_Standard_ECPT, "NEN 5140", "NEN 5140"}}) {
        SCOPED_TRACE(c.Shown);
        TProcedureWorld w;
        w.Make();
        ASSERT_NO_FATAL_FAILURE(w.RunToRecording([&](TCptInfoFields& f) {
            f.StandardECPT = c.Standard;
            f.StandardECPTOther = c.Other;
        }));
        EXPECT_EQ(w.Log.Prepared, 1);
        EXPECT_EQ(w.Log.StartShown, "01-01-2024 00:00:03");
        EXPECT_EQ(w.Log.StandardShown, c.Shown);
        EXPECT_EQ(w.Log.Current->Sounding.Standard, c.Shown);
    }
    // A mechanical cone follows the mechanical standard.
    TAppSettings settings;
    settings.Standard_ECPT = TStandard_ECPT::ASTM_D5778_12;
    EXPECT_EQ(StandardFollowed(settings, TConeType::ctMechanical), "ISO 22476-12 TM4");
    settings.Standard_MCPT = TStandard_MCPT::ASTM_D3441_05;
    EXPECT_EQ(StandardFollowed(settings, TConeType::ctDiscDouble), "ASTM D3441-05");
    EXPECT_EQ(StandardFollowed(settings, TConeType::ctCompression), "ASTM D5778-12");
}

TEST(SoundingProcedure, NoToTheStopQuestionGoesOnRecordingWhatCameMeanwhile) {
    TProcedureWorld w;
    w.Make();
    ASSERT_NO_FATAL_FAILURE(w.RunToRecording());
    w.Port.Logger().SetMotion(loggersim::TRigMotion::rmPushing);
    w.Time.Advance(5000);

    std::size_t beforeBox = 0;
    std::size_t underBox = 0;
    TSoundingStates stateUnderBox = sdIdle;
    w.Prompts.OnShow = [&](const std::string& text) {
        if (text != TProcedureWorld::StopQuestion)
            return;
        stateUnderBox = w.Procedure->SoundingStates();
        beforeBox = w.SoundingQc().ValueList().size();
        w.Time.Advance(2000);
        underBox = w.SoundingQc().ValueList().size();
    };
    w.Prompts.Script.Expect(TPromptKind::pkConfirmation, TProcedureWorld::StopQuestion,
                            TPromptButton::pbNo);
    w.Procedure->StopCPTClick();

    EXPECT_EQ(stateUnderBox, sdDepthReached);
    EXPECT_GE(underBox, beforeBox + 3);
    EXPECT_EQ(w.Procedure->SoundingStates(), sdStarted);
    w.Time.Advance(2000);
    EXPECT_GE(w.SoundingQc().ValueList().size(), underBox + 3);
    EXPECT_TRUE(w.Port.Logger().IsSampling());
    EXPECT_TRUE(w.Prompts.Script.Done());
}

// Zero values from an earlier sounding file: no samples are awaited and none
// overwrite them when recording starts.
TEST(SoundingProcedure, ZeroValuesFromAnEarlierFileAreAcceptedAtOnceAndKept) {
    class TOldFile final : public IZeroValuesFileReader {
    public:
        bool ReadTVOZeroValues(const std::filesystem::path&, TCpt& ACpt) override {
            ACpt.getSignal(TSignalIdent::qc)->ZeroValue1Start_mv = 30.0f;
            return true;
        }
        bool ReadGEFZeroValues(const std::filesystem::path&, TCpt&) override { return false; }
    } oldFile;
    TProcedureWorld w;
    w.Seams.ZeroValuesReader = &oldFile;
    w.Make();
    ASSERT_NO_FATAL_FAILURE(w.RunToZeroValues());
    w.Log.Current->Zero.Tick = true;
    w.Log.Current->Chooser.Answer = w.Folder / "old.TVO";
    w.Procedure->ZeroReadingButtonClick();
    EXPECT_TRUE(w.Procedure->UsePrevZeros);
    w.Prompts.Script.Expect(TPromptKind::pkInformation,
                            "Position the cone to ground level and press Ok.");
    w.Time.Advance(500);

    EXPECT_EQ(w.Procedure->SoundingStates(), sdStarted);
    EXPECT_FLOAT_EQ(w.SoundingQc().ZeroValue1Start_mv, 30.0f);
    EXPECT_TRUE(w.Prompts.Script.Done());
}

TEST(SoundingProcedure, AbortOnTheDriftWarningClosesTheWindowAndGoesIdle) {
    TProcedureWorld w;
    // A calibration zero far from the cone's offset: 200 mV on a 2000 mV span.
    const auto* cal = dynamic_cast<const TChanCal*>(w.Qc->CalDataPoint());
    ASSERT_NE(cal, nullptr);
    cal->ChannelCal.Get()->ZeroCalValue = 212.5;
    w.Make();
    ASSERT_NO_FATAL_FAILURE(w.RunToZeroValues());
    w.Procedure->ZeroReadingButtonClick();
    w.Prompts.Script.Expect(TPromptKind::pkWarning,
                            "Zero drift too high for qc (E): 10.00 %\nPress <Abort> to stop the "
                            "test or <Ignore> to proceed.",
                            TPromptButton::pbAbort);
    ASSERT_TRUE(w.RunUntil(sdIdle));

    EXPECT_EQ(w.Log.Closed, 1);
    EXPECT_EQ(w.Log.Current, nullptr);
    EXPECT_FALSE(w.Log.AcquisitionMode);
    EXPECT_EQ(w.Log.Prepared, 0);
    EXPECT_TRUE(w.Calls.Calls.empty());
    EXPECT_FALSE(w.Procedure->ZeroCheckActive);
    w.Time.Advance(500);
    EXPECT_FALSE(w.Port.IsOpen());
    EXPECT_TRUE(w.MainView.Enabled[TMainCommand::mcStartCPT]);
    EXPECT_TRUE(w.Prompts.Script.Done());
}

// A step that fails shows one box naming the step and why; ticks that fire
// while that box is open do not run the step again, and after "Retry" once
// the failure is gone the saving goes on.
TEST(SoundingProcedure, AFailingSaveStepShowsOneBoxPerFailureAndRecovers) {
    struct TCase {
        const char* Step;
        int Failures;
        const char* Box;
    };
    for (const TCase& c :
         {TCase{"gef", 2, "Mainloop error! Error while saving the GEF file"},
          TCase{"tvo final", 1, "Mainloop error! Error while saving the TVO file"},
          TCase{"today log", 1, "Mainloop error! Error while saving the today.log file"},
          // The final step: a failed e-mail is sent again,
          // the copy made before it is not.
          TCase{"e-mail", 2, "Mainloop error! sdSaveData_atEnd"}}) {
        SCOPED_TRACE(c.Step);
        TProcedureWorld w;
        w.Diagnostics.ExpectErrors();
        w.Settings.EMailAfterCptEnable = true;
        w.Calls.Failures[c.Step] = c.Failures;
        w.Make();
        ASSERT_NO_FATAL_FAILURE(w.RunToRecording());

        const std::string box = std::string(c.Box) + "\ncannot write: " + c.Step;
        int boxes = 0;
        w.Prompts.OnShow = [&](const std::string& text) {
            if (text != box)
                return;
            ++boxes;
            for (int tick = 0; tick < 3; ++tick)
                w.Procedure->MainTickTimerTimer();
            EXPECT_EQ(w.Calls.Count(std::string(c.Step) + " failed"), boxes);
        };
        w.PushStopAndSave(3000, std::vector<TProcedureWorld::TFailedStepBox>(
                                    static_cast<std::size_t>(c.Failures), {box}));

        EXPECT_EQ(boxes, c.Failures);
        // Each failure is on record with the file it could not write.
        const auto errors = w.Diagnostics.Of(TDiagnosticLevel::dlError);
        ASSERT_EQ(errors.size(), static_cast<std::size_t>(c.Failures));
        EXPECT_EQ(errors[0].File, c.Step);
        EXPECT_NE(errors[0].Message.find("cannot write"), std::string::npos) << errors[0].Message;
        for (const char* once :
             {"gef", "today log", "daily report", "media copy", "e-mail", "tvo start", "tvo final"})
            EXPECT_EQ(w.Calls.Count(once), 1) << once;
        EXPECT_EQ(w.Procedure->SoundingStates(), sdIdle);
        EXPECT_EQ(w.Log.Closed, 1);
        EXPECT_TRUE(w.Prompts.Script.Done());
    }
}

TEST(SoundingProcedure, ConeStatisticsRetriedAfterAFailureCountTheSoundingOnce) {
    TProcedureWorld w;
    w.Diagnostics.ExpectErrors();
    // The cone file sits on a drive that is not there yet.
    const auto missing = w.Folder / "drive" / "cone.cal";
    w.CurrentCPT.ConeInformation().ConeFile = missing.string();
    w.Make();
    ASSERT_NO_FATAL_FAILURE(w.RunToRecording());
    const std::string box = ConeStatisticsBox(missing);
    w.Prompts.OnShow = [&](const std::string& text) {
        if (text != box)
            return;
        w.Procedure->MainTickTimerTimer();
        std::filesystem::create_directories(missing.parent_path());
        WriteTextLines(missing, {"[Instrument]", "Type=1", "[conestats]", "totalmeters=100"});
    };
    w.PushStopAndSave(3000, {{box}});

    double total = 0.0;
    ASSERT_TRUE(TryStrToFloat(IniValue(missing, "conestats", "totalmeters"), total, '.'));
    EXPECT_NEAR(total, 100.0 + w.Log.LengthAtClose, 0.006);
    EXPECT_TRUE(w.Prompts.Script.Done());
    const auto errors = w.Diagnostics.Of(TDiagnosticLevel::dlError);
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_EQ(errors[0].File, missing.string());
}

// A chosen output this program cannot write yet is not passed over while
// "Cpt is finished." suggests it was written: one box at the end says so.
TEST(SoundingProcedure, ASelectedOutputWithoutAWriterIsReportedOnceAtTheEnd) {
    TProcedureWorld w;
    w.Seams.Optional.Gef = nullptr;
    w.Seams.Optional.Transfer = nullptr;
    w.Settings.EMailAfterCptEnable = true;
    w.Make();
    ASSERT_NO_FATAL_FAILURE(w.RunToRecording());
    w.PushStopAndSave(3000, {},
                      {"GEF output is not available in this version.\n"
                       "Copy to removable media is not available in this version.\n"
                       "E-mail after the test is not available in this version."});
    EXPECT_TRUE(w.Prompts.Script.Done());
    EXPECT_EQ(w.Diagnostics.Of(TDiagnosticLevel::dlWarning).size(), 3U);
}

// One step that keeps failing holds nothing back: the sounding file's final
// header and the settings are written before it, and "Skip" lets the rest of
// the saving go on to the end.
TEST(SoundingProcedure, AStepThatKeepsFailingIsSkippedAndTheDataIsComplete) {
    TProcedureWorld w;
    // The cone file sits on a drive that never comes back.
    const auto missing = w.Folder / "drive" / "cone.cal";
    w.CurrentCPT.ConeInformation().ConeFile = missing.string();
    w.Diagnostics.ExpectErrors();
    w.MakeBuilt();
    ASSERT_NO_FATAL_FAILURE(w.RunToRecording());
    const std::filesystem::path settings = w.Folder / "Terravox.ini";
    std::filesystem::remove(settings);
    const auto file = std::filesystem::path(TCpt::GetTALVOName(w.CurrentCPT.FileName));
    // Under the first box the measured data is complete already.
    std::string finalHeaderUnderBox;
    bool settingsUnderBox = false;
    w.Prompts.OnShow = [&](const std::string& /*text*/) {
        finalHeaderUnderBox = IniValue(file, tvo::TestInfo, tvo::EndOfTestTime);
        settingsUnderBox = std::filesystem::exists(settings);
    };
    const std::string box = ConeStatisticsBox(missing);
    w.PushStopAndSave(3000, {{box, TPromptButton::pbRetry}, {box, TPromptButton::pbSkip}});

    EXPECT_NE(finalHeaderUnderBox, "N.A.");
    EXPECT_NE(finalHeaderUnderBox, "<none>");
    EXPECT_TRUE(settingsUnderBox);
    EXPECT_EQ(IniValue(file, tvo::Data, tvo::Samples), std::to_string(w.Log.SamplesAtClose));
    EXPECT_EQ(IniValue(file, tvo::TestInfo, tvo::DepthToTheGroundwaterTable), "1.5");
    EXPECT_EQ(IniValue(settings, "Communication", "CPT_Logger_Full_Scale_Const"), "1000");
    // The steps after it ran; the skipped one was tried twice and left alone.
    EXPECT_EQ(w.Calls.Calls,
              (std::vector<std::string>{"gef", "today log", "daily report", "media copy"}));
    EXPECT_FALSE(std::filesystem::exists(missing));
    // Each failure is on record with the file, and so is the skip.
    const auto errors = w.Diagnostics.Of(TDiagnosticLevel::dlError);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].File, missing.string());
    EXPECT_EQ(w.Diagnostics.Of(TDiagnosticLevel::dlWarning).back().Message,
              "skipped by the operator: sd_WriteTotalMetersAndZerValNewCalFile");
    EXPECT_EQ(w.Procedure->SoundingStates(), sdIdle);
    EXPECT_EQ(w.Log.Closed, 1);
    EXPECT_TRUE(w.Prompts.Script.Done());
}

// The predrilled hole becomes 200 zero rows at 0.01 ... 2.00 m that count,
// as vertical, in the corrected depth; the first measured row follows one
// centimetre further down, so no depth holds two rows.
TEST(SoundingProcedure, PredrillingOfTwoMetresWithGefGivesTwoHundredZeroSamplesFirst) {
    TProcedureWorld w;
    w.Settings.DepthStart = TDepthStart::dsPreDrillDepth;
    w.Settings.CPTFileTypeSet = {TCPTFileType::GEF};
    AddDepthSignal(w.CurrentCPT); // no inclination signals: every step is vertical
    w.Make();
    ASSERT_NO_FATAL_FAILURE(w.RunToRecording([](TCptInfoFields& fields) {
        fields.PredrillingType = TPredrilling::pt_Predrilling;
        fields.PredrillDepth = "2.00";
    }));
    w.Port.Logger().SetMotion(loggersim::TRigMotion::rmPushing);
    w.Time.Advance(3000);

    const auto& samples = w.SoundingQc().ValueList();
    const TSignal* depthSignal = w.Log.Current->Sounding.getSignal(TSignalIdent::Depth_signal);
    ASSERT_NE(depthSignal, nullptr);
    const auto& depths = depthSignal->ValueList();
    ASSERT_GT(samples.size(), 203u);
    ASSERT_EQ(depths.size(), samples.size());
    for (std::size_t i = 0; i < 200; ++i) {
        EXPECT_FLOAT_EQ(samples[i].Length, 0.01f * static_cast<float>(i + 1)) << i;
        EXPECT_EQ(samples[i].SrcValue1, 0.0) << i;
        EXPECT_NEAR(depths[i].Value, 0.01 * static_cast<double>(i + 1), 1e-9) << i;
    }
    for (std::size_t i = 200; i < 203; ++i) {
        EXPECT_FLOAT_EQ(samples[i].Length, 0.01f * static_cast<float>(i + 1)) << i;
        EXPECT_NEAR(depths[i].Value, 0.01 * static_cast<double>(i + 1), 1e-9) << i;
    }
    EXPECT_NE(samples[200].SrcValue1, 0.0); // a measured row, not a zero row
    EXPECT_TRUE(w.Prompts.Script.Done());
}

TEST(SoundingProcedure, AWholeSoundingLeavesItsOwnSoundingFileComplete) {
    TProcedureWorld w;
    w.MakeBuilt();
    ASSERT_NO_FATAL_FAILURE(w.RunToRecording());
    w.PushStopAndSave(10000);

    // The start header was written while the zero reading after the test
    // was not there yet; the final one has it, the comments and the count.
    const auto file = std::filesystem::path(TCpt::GetTALVOName(w.CurrentCPT.FileName));
    EXPECT_EQ(IniValue(file, tvo::TestInfo, tvo::StartTime), "00:00:03");
    EXPECT_NE(IniValue(file, tvo::TestInfo, tvo::EndOfTestTime), "N.A.");
    EXPECT_EQ(IniValue(file, tvo::TestInfo, tvo::DepthToTheGroundwaterTable), "1.5");
    EXPECT_EQ(IniValue(file, tvo::Data, tvo::Samples), std::to_string(w.Log.SamplesAtClose));

    const std::string last = "C" + std::to_string(w.Log.SamplesAtClose);
    const std::string next = "C" + std::to_string(w.Log.SamplesAtClose + 1);
    EXPECT_EQ(IniValue(file, "Data", last).rfind("CPT data;", 0), 0u);
    EXPECT_EQ(IniValue(file, "Data", next), "<none>");
    EXPECT_TRUE(w.Prompts.Script.Done());
}

// Closing the program in the middle of a push ends the file with every
// sample so far and a stop criterion that says so, not the usual end.
TEST(SoundingProcedure, ClosingDuringAPushLeavesAnHonestSoundingFile) {
    TProcedureWorld w;
    TSoundingProcedure& p = w.MakeBuilt();
    ASSERT_NO_FATAL_FAILURE(w.RunToRecording());
    w.Port.Logger().SetMotion(loggersim::TRigMotion::rmPushing);
    w.Time.Advance(3000);
    const std::size_t samples = w.SoundingQc().ValueList().size();
    ASSERT_GT(samples, 0u);
    w.Prompts.Script.Expect(TPromptKind::pkWarning, TProcedureWorld::CloseQuestion,
                            TPromptButton::pbYes);
    ASSERT_TRUE(p.MainWindowCloseQuery());

    const auto file = std::filesystem::path(TCpt::GetTALVOName(w.CurrentCPT.FileName));
    EXPECT_EQ(IniValue(file, tvo::TestInfo, tvo::StopCriteria), "Program closed during the test");
    EXPECT_EQ(IniValue(file, "Data", "C" + std::to_string(samples)).rfind("CPT data;", 0), 0u);
    EXPECT_TRUE(w.Prompts.Script.Done());
}

} // namespace
} // namespace terravox
