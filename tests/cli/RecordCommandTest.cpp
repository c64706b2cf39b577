/*
 * Tests the "record" command as it drives a simulated logger, or a pseudo-terminal, through a
 * whole sounding. Checks cover the state transitions and operator messages on stderr, the files
 * listed on stdout, and the sounding, GEF and module files read back from disk. The fixture builds
 * each command line on the record world's settings, and RecordProfile adds the simulated port, a
 * written profile and the sounding number. TRun splits stderr into state lines and message lines.
 * The exit codes tell apart usage errors, a refused information page, an aborted zero reading, a
 * missing logger, a silent logger and a missing GPS fix.
 */
#include "CliCommands.h"
#include "CliRunSupport.h"
#include "HeadlessViews.h"
#include "RecordPolicy.h"
#include "RecordTestSupport.h"
#include "base/TextFile.h"

#include "gef/GefDocument.h"
#include "gef/GefReader.h"
#include "model/CPTCalculations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace terravox::cli {
namespace {

using testing::DumpColumns;
using testing::ReadQcSamples;
using testing::TRecordWorld;
namespace fs = std::filesystem;

struct TRun : cli::testing::TCliRun {
    // Both helpers return the stderr lines with the given prefix, in order; states come one per
    // transition, and messages hold the dialog text followed by " -> " and the answer given.
    std::vector<std::string> States() const { return ErrLinesAfter("state "); }
    std::vector<std::string> Messages() const { return ErrLinesAfter("message "); }
};

using testing::kDriftingZero;
using testing::kQuietZero;
using testing::kThreeLines;
using testing::TScopedEnvironment;

class RecordCommand : public ::testing::Test {
protected:
    TRun Record(std::vector<std::string> args) const {
        std::vector<std::string> all = {"record", "--settings", World.Settings().string()};
        all.insert(all.end(), args.begin(), args.end());
        // Aggregate initialisation wraps the captured run so the state and message helpers are
        // available on it.
        return {cli::testing::RunCliCaptured(all)};
    }
    // The simulated logger playing `profile`, as test `test`, on the fast
    // clock unless `more` says "--real-time" (which is taken out).
    TRun RecordProfile(const std::string& profile, const std::string& test,
                       std::vector<std::string> more = {}) const {
        std::vector<std::string> args = {"--port",        "sim",
                                         "--sim-profile", World.WriteProfile(profile).string(),
                                         "--info",        "Soundingnr=" + test};
        // "--real-time" only selects the clock here, so it is taken out of the options; when it is
        // absent, "--fast" is added. For example, more = {"--real-time"} adds neither "--fast" nor
        // any other option.
        const auto realTime = std::find(more.begin(), more.end(), "--real-time");
        if (realTime == more.end())
            args.emplace_back("--fast");
        else
            more.erase(realTime);
        args.insert(args.end(), more.begin(), more.end());
        return Record(args);
    }

    TRecordWorld World{"inprocess"};
    TScopedEnvironment Environment{World.Environment()};
};

TEST_F(RecordCommand, RecordsAProfileFromTheFirstByteToTheLastFile) {
    const TRun run =
        RecordProfile(kQuietZero + kThreeLines, "7",
                      {"--info", "Location=Dyke 3", "--start-time", "14-12-2026 10:00:00"});
    ASSERT_EQ(run.Code, ExitOk) << run.Err;

    // Every transition: detection at 115200 baud, zero reading, recording,
    // the zero reading after the test and then the saving, one state per
    // tick, back to idle.
    EXPECT_EQ(run.States(), (std::vector<std::string>{"sdIdle",
                                                      "sdInfo",
                                                      "sdCheckIfThereIsDataNow",
                                                      "sdCheckbautrate115200",
                                                      "sdGetFullScaleCounts",
                                                      "sdZeroValues",
                                                      "sdZeroCalStart",
                                                      "sdZeroCal",
                                                      "sdStarted",
                                                      "sdDepthReached",
                                                      "sdWaitForPullingRots",
                                                      "sdZeroValues",
                                                      "sdZeroValuesEnd",
                                                      "sdInfoAfter",
                                                      "sd_stop_hardware_at_end",
                                                      "sdSaveData_atEnd_TVO",
                                                      "sd_SaveSettingssdEnd_of_CPT",
                                                      "sdSaveData_atEnd_GEF",
                                                      "sdSaveData_at_End_O_File",
                                                      "sdSaveData_atEnd_BRX",
                                                      "sd_WriteCptInTodayLog",
                                                      "sd_WriteDailyReport",
                                                      "sd_WriteTotalMetersAndZerValNewCalFile",
                                                      "sdSaveData_atEnd",
                                                      "sdEnd",
                                                      "sdIdle"}))
        << run.Err;
    // Every dialog is answered without an operator, and the answer is recorded after the arrow.
    EXPECT_EQ(run.Messages(),
              (std::vector<std::string>{
                  "confirmation: Does the cone comply as to dimensions and seals? -> Yes",
                  "information: Position the cone to ground level and press Ok. -> OK",
                  "confirmation: You are about to stop the CPT testing procedure. Are you sure "
                  "you want to stop? Yes/No -> Yes",
                  "information: Cpt is finished. -> OK"}));

    // Every file written, once: the sounding file, its GEF file, the legacy
    // zero and data files, the BRX files, the cone's statistics, the
    // settings and the logs.
    std::vector<std::string> written;
    // Record prints one written path per line, already sorted, which is why the expected list
    // below is sorted before the comparison.
    std::istringstream out(run.Out);
    for (std::string line; std::getline(out, line);)
        written.push_back(line);
    const std::string base = std::filesystem::path(World.Tvo("7")).replace_extension().string();
    std::vector<std::string> expected = {World.Cone().string(),
                                         World.Tvo("7").string(),
                                         base + ".GEF",
                                         base + ".000",
                                         base + ".100",
                                         base + "_MOD.BRX",
                                         base + "_RAW.BRX",
                                         World.Settings().string(),
                                         (World.Logs() / "Today.log").string(),
                                         (World.Logs() / "Today.ini").string(),
                                         (World.Logs() / "Daily_2026-12-14.log").string()};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(written, expected);

    // qc is 20 mV per MPa above the zero reading; with GEF output the first
    // line is also the sample at the start.
    EXPECT_EQ(ReadQcSamples(World.Tvo("7")),
              (std::vector<std::pair<double, double>>{{0.0, 10.0}, {0.01f, 10.5}, {0.02f, 11.0}}));
    const std::string text = ReadFileBytes(World.Tvo("7")).value_or("");
    EXPECT_NE(text.find("Location=Dyke 3\r\n"), std::string::npos);
    EXPECT_NE(text.find("Test_number=7\r\n"), std::string::npos);

    // The GEF file holds the same tip resistance at the same lengths.
    const TGefReadResult read = read_gef(base + ".GEF");
    ASSERT_TRUE(read.Document) << read.Reason.Describe();
    EXPECT_TRUE(read.Warnings.empty());
    const TGefDocument& doc = *read.Document;
    ASSERT_EQ(doc.get_rows(), 3);
    int qcColumn = 0;
    // Columns are numbered from 1; the qc column is the one whose column info number is 2.
    for (int c = 1; c <= doc.get_column(); ++c) {
        if (doc.get_columninfo_nummer(c) == 2) {
            qcColumn = c;
        }
    }
    ASSERT_NE(qcColumn, 0);
    for (int r = 1; r <= 3; ++r) {
        // Column 1 holds length: r = 1, 2, 3 gives 0, 0.01, 0.02 m, with qc 10.0, 10.5 and 11.0
        // MPa from 9.5 + 0.5 r.
        EXPECT_NEAR(doc.get_data(1, r), 0.01 * (r - 1), 1e-7);
        EXPECT_NEAR(doc.get_data(qcColumn, r), 9.5 + 0.5 * r, 1e-5);
    }
    EXPECT_EQ(doc.get_testid(), "7");
}

TEST_F(RecordCommand, TheFastClockRecordsWhatRealTimeRecords) {
    // The same profile is recorded as tests 3 and 4, once per clock; states, messages and samples
    // must come out identical.
    const TRun fast = RecordProfile(kQuietZero + kThreeLines, "3");
    const TRun real = RecordProfile(kQuietZero + kThreeLines, "4", {"--real-time"});
    ASSERT_EQ(fast.Code, ExitOk) << fast.Err;
    ASSERT_EQ(real.Code, ExitOk) << real.Err;
    EXPECT_EQ(fast.States(), real.States());
    EXPECT_EQ(fast.Messages(), real.Messages());
    const auto samples = ReadQcSamples(World.Tvo("3"));
    EXPECT_EQ(samples.size(), 3u);
    EXPECT_EQ(samples, ReadQcSamples(World.Tvo("4")));
}

TEST_F(RecordCommand, TheGefFileDumpsAsTheSoundingFileWithTheSleeveAtItsOwnDepth) {
    // Twenty centimetres with every channel changing from line to line.
    std::string lines;
    // Line i reads 200100 + 1000 i, 10000 + 3000 i and 100 + 10 i on the first three channels,
    // with a pulse count of 10 (i + 1). For i = 0 that is
    // "200100|10000|100|0|0|0|50000|0|10|0|0|0|".
    for (int i = 0; i < 20; ++i)
        lines += std::to_string(200100 + 1000 * i) + "|" + std::to_string(10000 + 3000 * i) + "|" +
                 std::to_string(100 + 10 * i) + "|0|0|0|50000|0|" + std::to_string(10 * (i + 1)) +
                 "|0|0|0|\n";
    const TRun run = RecordProfile(kQuietZero + lines, "9");
    ASSERT_EQ(run.Code, ExitOk) << run.Err;
    const std::string base = fs::path(World.Tvo("9")).replace_extension().string();
    auto tvo = DumpColumns(World.Tvo("9").string());
    auto gef = DumpColumns(base + ".GEF");
    ASSERT_EQ(tvo["Length"].size(), 20u);
    ASSERT_EQ(gef["Length"].size(), 20u);
    // The sleeve sits 7 cm above the tip: in the GEF file its values are
    // those read 7 cm further down, the rows without such a value cleared.
    constexpr std::size_t Offset = 7;
    for (std::size_t r = 0; r < 20; ++r) {
        SCOPED_TRACE(r);
        EXPECT_NEAR(gef["Length"][r], tvo["Length"][r], 1e-7);
        for (const char* same : {"qc", "u2"})
            EXPECT_NEAR(gef[same][r], tvo[same][r], std::abs(tvo[same][r]) * 1e-6 + 1e-9) << same;
        // Only rows 7 to 12 take a shifted value. Row 7 takes the sounding file's fs from row 14
        // and row 12 takes it from row 19, while rows 0 to 6 and 13 to 19 are cleared to zero.
        const bool moved = r >= Offset && r + Offset < 20;
        const double fs = moved ? tvo["fs"][r + Offset] : 0.0;
        EXPECT_NEAR(gef["fs"][r], fs, std::abs(fs) * 1e-6 + 1e-9);
        // The friction ratio uses the shifted fs together with the row's own qc.
        EXPECT_NEAR(gef["Rf"][r], CalcFrictionRatio(fs, tvo["qc"][r]), 1e-5);
    }
    // Neighbouring fs values differ, so a shift by the wrong number of rows would fail the loop
    // above.
    EXPECT_NE(tvo["fs"][Offset + 1], tvo["fs"][Offset]);
}

// The recorder presses "Zero reading" once live values show: the zero page's
// heading above them is none, or a cone without rows would wait for ever.
TEST(HeadlessSoundingWindow, CountsOnlyValuesInTheZeroPageRows) {
    TProcessContext context;
    THeadlessSoundingWindow window(context);
    IZeroPageView& page = window.ZeroPageView();
    // The heading goes in row 0, which is above the first data row, so it must not count as a live
    // value.
    page.SetCell(1, 0, "Current value");
    page.SetCell(2, TZeroPage::FirstDataRow, "0 mV");
    page.SetCell(1, TZeroPage::FirstDataRow, "");
    // Neither "0 mV" in column 2 nor an empty column 1 raises the count; it rises only once column
    // 1 of the first data row shows a value.
    EXPECT_EQ(window.LiveZeroValues(), 0);
    page.SetCell(1, TZeroPage::FirstDataRow, "12.50 mV");
    EXPECT_EQ(window.LiveZeroValues(), 1);
}

TEST_F(RecordCommand, DriftWarningBeforeTheTestIsAnsweredByTheZeroPolicy) {
    // The "\\n" keeps a literal backslash-n, exactly as the message line prints it; the answer is
    // appended after the arrow.
    const std::string warning =
        "warning: Zero drift too high for qc (E): 5.00 %\\nPress <Abort> to "
        "stop the test or <Ignore> to proceed. -> ";
    // The default policy answers the drift warning with Ignore, and it comes as the second
    // message, after the cone confirmation.
    const TRun ignored = RecordProfile(kDriftingZero + kThreeLines, "1");
    EXPECT_EQ(ignored.Code, ExitOk) << ignored.Err;
    ASSERT_GE(ignored.Messages().size(), 2u);
    EXPECT_EQ(ignored.Messages()[1], warning + "Ignore");
    EXPECT_EQ(ReadQcSamples(World.Tvo("1")).size(), 3u);

    // The abort policy ends the run back in sdIdle, writing no sounding file and printing no path.
    const TRun aborted =
        RecordProfile(kDriftingZero + kThreeLines, "2", {"--zero-policy", "abort"});
    EXPECT_EQ(aborted.Code, ExitZeroAborted) << aborted.Err;
    ASSERT_EQ(aborted.Messages().size(), 2u);
    EXPECT_EQ(aborted.Messages()[1], warning + "Abort");
    EXPECT_EQ(aborted.States().back(), "sdIdle");
    EXPECT_FALSE(fs::exists(World.Tvo("2")));
    EXPECT_EQ(aborted.Out, "") << "nothing was written";
}

TEST_F(RecordCommand, ARefusedInformationPageSaysWhyAndExitsFour) {
    ASSERT_EQ(RecordProfile(kQuietZero + kThreeLines, "5").Code, ExitOk);
    struct TCase {
        std::string Test;
        std::string Message;
    };
    // Test 5 is already taken by the run above, and an empty number is refused too; both keep the
    // run in sdInfo. The message texts are matched exactly as printed.
    const TCase cases[] = {
        {"5",
         "error: CPT test number already  exits for this project. Choose another number! -> OK"},
        {"", "error: Enter a cpt test no. -> OK"},
    };
    for (const TCase& c : cases) {
        const TRun run = RecordProfile(kQuietZero + kThreeLines, c.Test);
        EXPECT_EQ(run.Code, ExitInfoRefused) << c.Test;
        EXPECT_EQ(run.Messages(), std::vector<std::string>{c.Message}) << run.Err;
        EXPECT_EQ(run.States().back(), "sdInfo");
    }
}

TEST_F(RecordCommand, AFileNameGivenAfterTheNumbersNamesTheSoundingFile) {
    // The folder in the given name is dropped and the extension becomes ".TVO", so the file lands
    // in project P1's "CPT data" folder instead of the numbered name.
    const TRun run =
        RecordProfile(kQuietZero + kThreeLines, "8", {"--info", "FileName=/old/Dyke north.GEF"});
    ASSERT_EQ(run.Code, ExitOk) << run.Err;
    EXPECT_EQ(ReadQcSamples(World.Projects() / "P1" / "CPT data" / "Dyke north.TVO").size(), 3u);
    EXPECT_FALSE(fs::exists(World.Tvo("8")));
}

TEST_F(RecordCommand, StopsTheSimulatedRigAtTheLengthAsked) {
    // Without a profile the simulated rig pushes until 0.25 m, giving 26 samples from 0 to 0.25 m,
    // 0.01 m apart.
    const TRun run =
        Record({"--port", "sim", "--fast", "--until-length", "0.25", "--info", "Soundingnr=9"});
    ASSERT_EQ(run.Code, ExitOk) << run.Err;
    const auto samples = ReadQcSamples(World.Tvo("9"));
    ASSERT_EQ(samples.size(), 26u);
    for (std::size_t i = 0; i < samples.size(); ++i)
        EXPECT_FLOAT_EQ(static_cast<float>(samples[i].first), static_cast<float>(i) * 0.01f);
}

// The logger answers the detection and then falls silent: no live value
// reaches the zero page and no operator is there to look at the cone, so the
// run gives up after half a minute of the run's clock, without a zero reading
// and without a file.
TEST_F(RecordCommand, NoLiveValuesOnTheZeroPageEndsTheRunAfterThirtySecondsWithSeven) {
    // Wall time is measured so the check below can show the thirty seconds passed on the run's own
    // clock.
    const auto started = std::chrono::steady_clock::now();
    // The profile is prefixed with a "silent after" line, so the logger stops answering after
    // detection.
    const TRun run = RecordProfile("silent after: 3\n" + kQuietZero + kThreeLines, "11");
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(run.Code, ExitNoLiveValues) << run.Err;
    // Exactly one error line from the command itself, naming the 30 s limit.
    EXPECT_EQ(run.ErrLinesAfter("terravox-cli record: "),
              std::vector<std::string>{"no live values from the logger on the zero page within "
                                       "30 s; is the cone connected?"});
    ASSERT_FALSE(run.States().empty());
    EXPECT_EQ(run.States().back(), "sdZeroValues") << run.Err;
    EXPECT_FALSE(fs::exists(World.Tvo("11")));
    // Thirty seconds of the manual clock, not of the machine's.
    EXPECT_LT(took, std::chrono::seconds(20));
}

TEST_F(RecordCommand, NoLoggerOnThePortExitsSix) {
    // A pseudo-terminal nobody answers on: both baud-rate probes run out.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const std::string silent = ptsname(master);
    struct TCase {
        std::string Device;
        std::string MessageStart;
    };
    const TCase cases[] = {
        {"/dev/null", "error: The selected COM port: COM1 "},
        {silent,
         "error: The selected COM port: COM1 is available, but the logger is not responding"},
    };
    for (const TCase& c : cases) {
        const TRun run = Record({"--port", c.Device, "--info", "Soundingnr=6"});
        EXPECT_EQ(run.Code, ExitLoggerNotFound) << run.Err;
        ASSERT_FALSE(run.Messages().empty()) << run.Err;
        EXPECT_EQ(run.Messages().back().rfind(c.MessageStart, 0), 0u) << run.Messages().back();
    }
    // The master is closed only after both runs, so the slave device stays valid while they run.
    close(master);
}

TEST_F(RecordCommand, UsageErrorsExitTwoBeforeAnythingRuns) {
    // Each of these fails before any state is printed: an unknown info key, a profile file that
    // does not exist, a profile with nothing but a zero line, and a bare port name.
    const std::vector<std::vector<std::string>> wrong = {
        {"--port", "sim", "--info", "Colour=red"},
        {"--port", "sim", "--sim-profile", (World.Root / "missing.txt").string()},
        {"--port", "sim", "--sim-profile", World.WriteProfile(kQuietZero).string()},
        {"--port", "ttyUSB0"},
    };
    for (const auto& args : wrong) {
        const TRun run = Record(args);
        // The third argument labels the failing case in the output.
        EXPECT_EQ(run.Code, ExitUsage) << args[2];
        EXPECT_TRUE(run.States().empty()) << run.Err;
        EXPECT_NE(run.Err.find("Usage:"), std::string::npos);
    }
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    // RunCli is called directly with the caller's streams; a settings file that does not exist is
    // a usage error.
    EXPECT_EQ(RunCli({"record", "--settings", (World.Root / "none.ini").string()}, {in, out, err}),
              ExitUsage);
    // Without --port the settings name the device; an empty one is no device.
    World.WriteSettings("");
    EXPECT_EQ(Record({}).Code, ExitUsage);
}

TEST_F(RecordCommand, TheSimulatedGpsAndModuleFillTheSoundingFileAndTheModuleFile) {
    // GPS in use, the antenna 2 m from the tower, and the module's calibration.
    const fs::path moduleCal = fs::path(TERRAVOX_FIXTURES) / "calibration" / "module_smp.cal";
    std::string ini = *ReadFileBytes(World.Settings());
    // The GPS keys go in right after the header; 11 is the length of "[General]\r\n" being
    // replaced.
    ini.replace(ini.find("[General]\r\n"), 11,
                "[General]\r\nUseGPS=1\r\nDistanceTowerGPSAntenna=2\r\nSMPFileName=" +
                    moduleCal.string() + "\r\n");
    std::ofstream(World.Settings(), std::ios::binary) << ini;
    // A cone that carries the module; its certificate binds only the
    // calibration date and serial number, so it stays valid.
    std::string cone = *ReadFileBytes(World.Cone());
    // 14 is the length of "[Instrument]\r\n".
    cone.replace(cone.find("[Instrument]\r\n"), 14, "[Instrument]\r\nEc_Module=1\r\n");
    std::ofstream(World.Cone(), std::ios::binary) << cone;
    const std::string capture = std::string(TERRAVOX_FIXTURES) + "/nmea/gpsd__hemi.log";
    // The GPS replays the capture file, and the module runs on the simulated device.
    const TRun run = RecordProfile(kQuietZero + kThreeLines, "8",
                                   {"--gps", "sim", "--gps-replay", capture, "--smp", "sim"});
    ASSERT_EQ(run.Code, ExitOk) << run.Err;
    const std::string tvo = *ReadFileBytes(World.Tvo("8"));
    // The coordinates and the NMEA sentences from the replay are stored in the sounding file.
    EXPECT_NE(tvo.find("Coor_N_S=N42.3637271591151\r\n"), std::string::npos);
    EXPECT_NE(tvo.find("GPS_HDT_str=$GPHDT,274.11,T*04\r\n"), std::string::npos);
    EXPECT_NE(tvo.find("GPS_GGA_str=$GPGGA,194100.00,"), std::string::npos);
    // One module line per stored sample.
    const std::optional<std::string> sef =
        ReadFileBytes(World.Projects() / "P1" / "CPT data" / "P1_8.SEF");
    ASSERT_TRUE(sef) << run.Err;
    const std::size_t samples = ReadQcSamples(World.Tvo("8")).size();
    EXPECT_GT(samples, 0u);
    // The module file has one newline-terminated line per qc sample stored in the sounding file.
    EXPECT_EQ(static_cast<std::size_t>(std::count(sef->begin(), sef->end(), '\n')), samples);

    // A receiver without a fix ends the run before "Next".
    const std::string noFix = std::string(TERRAVOX_FIXTURES) + "/nmea/gpsd__firefly-II.log";
    // The second capture gives no fix, so the run exits with its own code and says "No GPS fix."
    const TRun none =
        RecordProfile(kQuietZero + kThreeLines, "9", {"--gps", "sim", "--gps-replay", noFix});
    EXPECT_EQ(none.Code, ExitNoGpsFix);
    EXPECT_NE(none.Err.find("No GPS fix."), std::string::npos);
}

} // namespace
} // namespace terravox::cli
