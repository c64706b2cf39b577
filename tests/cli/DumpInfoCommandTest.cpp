/*
 * Runs the dump and info commands on fixture sounding files through RunCliCaptured with no
 * standard input. It checks the CSV that dump prints, the indented JSON that info prints and the
 * exit codes for bad input. TVO, BRX and legacy numbered files are read, and dump --diss selects a
 * dissipation test. Tests that need an altered file write it to the temporary directory under a
 * random name and remove it right after the run, before any expectation. JsonString is also tested
 * directly.
 */
#include "CliCommands.h"
#include "CliRunSupport.h"
#include "InfoCommand.h"

#include "base/TextFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace terravox::cli {
namespace {

const std::string kGolden = std::string(TERRAVOX_FIXTURES) + "/files/golden.TVO";

using TRun = testing::TCliRun;

TRun RunCommand(const std::vector<std::string>& args) {
    return testing::RunCliCaptured(args);
}

TEST(DumpCommand, PrintsTheSamplesOfASoundingFile) {
    const TRun run = RunCommand({"dump", kGolden});
    EXPECT_EQ(run.Code, ExitOk) << run.Err;
    // qc, fs, u2 as recorded; Rf computed from them (0 where fs is negative).
    EXPECT_EQ(run.Out, "Length,qc,fs,u2,Rf\n"
                       "0,50,0.1,0.5,0.2\n"
                       "0.01,60.5,-0.02,-0.2,0\n"
                       "0.02,40,0.04,-0.01,0.1\n"
                       "0.03,50,0.1,0.5,0.2\n");
}

TEST(DumpAndInfo, RefuseWhatTheyCannotRead) {
    // Both commands share the same refusals. A file of unknown type and a wrong number of
    // arguments give ExitUsage, while a path that does not exist gives ExitFailure.
    for (const char* command : {"dump", "info"}) {
        const TRun unknown =
            RunCommand({command, std::string(TERRAVOX_FIXTURES) + "/cli/lines_cfp.txt"});
        EXPECT_EQ(unknown.Code, ExitUsage) << command;
        // An unreadable type gives exactly this one line on standard error and nothing on standard
        // output.
        EXPECT_EQ(unknown.Err, "Unknown file type.\n") << command;
        EXPECT_TRUE(unknown.Out.empty()) << command;
        EXPECT_EQ(RunCommand({command}).Code, ExitUsage) << command;
        EXPECT_EQ(RunCommand({command, kGolden, kGolden}).Code, ExitUsage) << command;
        EXPECT_EQ(RunCommand({command, "/nonexistent/x.TVO"}).Code, ExitFailure) << command;
    }
}

TEST(InfoCommand, PrintsTheSoundingAsJson) {
    const TRun run = RunCommand({"info", kGolden});
    ASSERT_EQ(run.Code, ExitOk) << run.Err;
    // Each expected piece is a substring match with exact indentation: two spaces for top-level
    // keys, four for array entries and six for their members.
    for (const char* expected :
         {"\"Jobnumber\": \"P-2026-17\"", "\"StartDate\": \"13-12-2026\"",
          "\"StartTime\": \"09:05:07\"", "\"PreDrill_m\": 0.5", "\"WaterLevel\": \"1.5\"",
          "\"StopCriterion\": \"Obstacle\"", "\"Comments\": \"Stiff layer at 2 m\"",
          "\"ConeType\": \"C10-CFP.4711\"", "\"ConeSignals\": \"CFP\"",
          "\"CalDate\": \"15-03-2021\"",
          "\"Ident\": \"qc\",\n      \"Unit\": \"MPa\",\n      \"Title\": \"qc   [MPa]\",\n"
          "      \"Samples\": 4",
          "\"Dissipation\": [\n    {\n      \"Number\": 1,\n      \"Depth_m\": 0.02,\n      "
          "\"Samples\": 2,\n      \"Seconds\": 1\n    }\n  ]"}) {
        EXPECT_NE(run.Out.find(expected), std::string::npos) << expected << "\n" << run.Out;
    }
    // The output is one JSON object followed by a single newline.
    EXPECT_EQ(run.Out.front(), '{');
    EXPECT_EQ(run.Out.substr(run.Out.size() - 2), "}\n");
}

TEST(InfoCommand, GivesTextsAndCoordinatesFromTheFileEscaped) {
    EXPECT_EQ(JsonString("Quay \"3\"\\B\tC\x01 \xc2\xb0"),
              "\"Quay \\\"3\\\"\\\\B\\u0009C\\u0001 \xc2\xb0\"");

    std::random_device random;
    const auto file = std::filesystem::temp_directory_path() /
                      ("terravox-info-" + std::to_string(random()) + ".TVO");
    std::string text = ReadFileBytes(kGolden).value_or("");
    // The golden file must contain "Location=Quay 3" exactly, or find returns npos and replace
    // throws. The 15 replaced characters are that whole key and value. The inserted lines use CRLF
    // like the rest of the file.
    text.replace(text.find("Location=Quay 3"), 15,
                 "Location=Quay \"3\" \\ north \xb0\r\nCoor_N_S=S19.4840833333\r\n"
                 "Coor_E_W=E24.1751\r\nCoor_system=Geographic Coordinate System");
    ReplaceFileAtomically(file, text);
    const TRun run = RunCommand({"info", file.string()});
    // Removed before the checks, so the file is deleted even when an expectation fails.
    std::filesystem::remove(file);
    for (const char* expected :
         {"\"Location\": \"Quay \\\"3\\\" \\\\ north \xc2\xb0\"",
          "\"Coor_N_S\": \"S19.4840833333\",\n  \"Coor_E_W\": \"E24.1751\",\n  "
          "\"Coor_system\": \"Geographic Coordinate System\""})
        EXPECT_NE(run.Out.find(expected), std::string::npos) << expected << "\n" << run.Out;
}

const std::string kGoldenRaw = std::string(TERRAVOX_FIXTURES) + "/files/golden_RAW.BRX";

TEST(DumpCommand, ReadsEveryFormatOfTheChain) {
    const TRun run = RunCommand({"dump", kGoldenRaw});
    EXPECT_EQ(run.Code, ExitOk) << run.Err;
    // The raw file's records, every 2 cm, u2 back in MPa.
    EXPECT_EQ(run.Out, "Length,qc,fs,u2,Rf\n"
                       "0.02,40,0.04,-0.01,0.1\n"
                       "0.04,60.5,-0.02,-0.2,0\n"
                       "0.06,50,0.1,0.5,0.2\n");
}

TEST(DumpCommand, PrintsADissipationTest) {
    struct TCase {
        std::vector<std::string> Args;
        int Code;
        std::string Out;
    };
    // A trailing number picks which dissipation test to print, and the first is the default. The
    // raw file has two tests, so "3" is a usage error, as are "x", a missing file and an unknown
    // file type. Every failing case prints nothing on standard output.
    const std::vector<TCase> cases = {
        {{"dump", "--diss", kGoldenRaw}, ExitOk, "Time,u,qc\n1,0.1375,4.5\n2,0.125,4.5\n"},
        {{"dump", "--diss", kGoldenRaw, "2"}, ExitOk, "Time,u,qc\n1,0.1375,4.5\n3,0.125,4.5\n"},
        {{"dump", "--diss", kGolden}, ExitOk, "Time,u,qc\n0,0.123,4.5\n1,0.1,4.25\n"},
        {{"dump", "--diss", kGoldenRaw, "3"}, ExitUsage, ""},
        {{"dump", "--diss", kGoldenRaw, "x"}, ExitUsage, ""},
        {{"dump", "--diss"}, ExitUsage, ""},
        {{"dump", "--diss", std::string(TERRAVOX_FIXTURES) + "/cli/lines_cfp.txt"}, ExitUsage, ""},
    };
    for (const TCase& c : cases) {
        const TRun run = RunCommand(c.Args);
        // A failing case is labelled with its last argument, the file or the test number.
        EXPECT_EQ(run.Code, c.Code) << c.Args.back() << run.Err;
        EXPECT_EQ(run.Out, c.Out) << c.Args.back();
    }
}

TEST(InfoCommand, TakesTheDatesAndTestsOfABrxFileFromIt) {
    const TRun run = RunCommand({"info", kGoldenRaw});
    ASSERT_EQ(run.Code, ExitOk) << run.Err;
    // Both dissipation tests of the raw file are listed in file order with their own depths.
    for (const char* expected :
         {"\"Jobnumber\": \"P-2026-17\"", "\"StartDate\": \"13-12-2026\"",
          "\"StartTime\": \"09:05:07\"",
          "\"Dissipation\": [\n    {\n      \"Number\": 1,\n      \"Depth_m\": 0.04,\n      "
          "\"Samples\": 2,\n      \"Seconds\": 2\n    },\n    {\n      \"Number\": 2,\n      "
          "\"Depth_m\": 0.06,\n      \"Samples\": 2,\n      \"Seconds\": 3\n    }\n  ]"}) {
        EXPECT_NE(run.Out.find(expected), std::string::npos) << expected << "\n" << run.Out;
    }
}

// A legacy sounding's tests are each in a file of their own; one the
// program cannot read has no sample count.
TEST(InfoCommand, ListsTheTestsOfALegacyZeroFile) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("terravox-info-legacy-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder);
    const std::string legacy = std::string(TERRAVOX_FIXTURES) + "/files/legacy/";
    // The copies take the T01 base name, and info derives the test file names T01.D01 and T01.D02
    // from it. Those test files are never copied into the folder.
    std::filesystem::copy_file(legacy + "cfp.000", folder / "T01.000");
    std::filesystem::copy_file(legacy + "cfp.100", folder / "T01.100");
    const TRun run = RunCommand({"info", (folder / "T01.100").string()});
    // The folder is removed before the assertion so a failed run leaves nothing behind.
    std::filesystem::remove_all(folder);
    ASSERT_EQ(run.Code, ExitOk) << run.Err;
    const std::string expected = "\"Dissipation\": [\n    {\n      \"File\": \"T01.D01\",\n"
                                 "      \"Depth_m\": 0.02,\n      \"StartTime\": \"09:30:01\",\n"
                                 "      \"Samples\": null\n    },\n    {\n"
                                 "      \"File\": \"T01.D02\",\n      \"Depth_m\": 0.04,\n"
                                 "      \"StartTime\": \"09:40:02\",\n"
                                 "      \"Samples\": null\n    }\n  ]";
    EXPECT_NE(run.Out.find(expected), std::string::npos) << run.Out;
}

} // namespace
} // namespace terravox::cli
