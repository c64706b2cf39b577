/*
 * Tests convert --to gef and the dump and info commands on GEF files. TConverted writes the golden
 * sounding into a fresh temporary folder with default settings, and the tests compare the dumps of
 * the written files with those of the original. Info describes the GEF reader's columns, children
 * and warnings. The refusal cases check that standard error starts with the expected reason and
 * that nothing reaches standard output.
 */
#include "../base/TempFolder.h"
#include "CliCommands.h"
#include "CliRunSupport.h"

#include "base/TextFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace terravox::cli {
namespace {

namespace fs = std::filesystem;
using TRun = testing::TCliRun;

const std::string kGolden = std::string(TERRAVOX_FIXTURES) + "/files/golden.TVO";
const std::string kGefFixtures = std::string(TERRAVOX_FIXTURES) + "/gef/";

TRun RunCommand(const std::vector<std::string>& args) {
    return testing::RunCliCaptured(args);
}

// The golden sounding file converted into a folder of its own, with a
// settings file that is not there (the defaults).
struct TConverted {
    // The members are initialised before this body runs, so Dir already exists here. Dir must stay
    // declared above Settings, Gef and Child, which are built from its path.
    TConverted() { Result = Convert({}); }
    // Extra options go before the input file, which is always the last argument. Being const lets
    // a test convert again into the same folder.
    TRun Convert(std::vector<std::string> more) const {
        std::vector<std::string> args = {
            "convert", "--to", "gef", "--settings", Settings, "--out", Dir.Path().string()};
        args.insert(args.end(), more.begin(), more.end());
        args.push_back(kGolden);
        return RunCommand(args);
    }
    TTempFolder Dir;
    std::string Settings = (Dir.Path() / "absent.ini").string();
    std::string Gef = (Dir.Path() / "golden.GEF").string();
    std::string Child = (Dir.Path() / "golden.D01.GEF").string();
    TRun Result;
};

TEST(ConvertToGef, WritesTheSoundingAndItsTestsAsGefFilesThatReadBackAlike) {
    const TConverted converted;
    ASSERT_EQ(converted.Result.Code, ExitOk) << converted.Result.Err;
    // Standard output lists each written file on its own line, the sounding first and then its
    // dissipation test.
    EXPECT_EQ(converted.Result.Out, converted.Gef + "\n" + converted.Child + "\n");

    // The GEF file dumps as the sounding file does, its test likewise.
    const TRun tvo = RunCommand({"dump", kGolden});
    const TRun gef = RunCommand({"dump", converted.Gef});
    ASSERT_EQ(gef.Code, ExitOk) << gef.Err;
    // Equal dump output means the GEF reader recovers every sample the sounding file holds.
    EXPECT_EQ(gef.Out, tvo.Out);
    const TRun tvoTest = RunCommand({"dump", "--diss", kGolden});
    const TRun gefTest = RunCommand({"dump", "--diss", converted.Child});
    ASSERT_EQ(gefTest.Code, ExitOk) << gefTest.Err;
    EXPECT_EQ(gefTest.Out, tvoTest.Out);

    // The calibration the sounding file carries reaches the header.
    const std::string text = ReadFileBytes(converted.Gef).value_or("");
    EXPECT_NE(text.find("#MEASUREMENTTEXT= 4, S10CFP.4711,"), std::string::npos);

    // An existing file is kept unless --force is given.
    ReplaceFileAtomically(converted.Child, "kept");
    const TRun again = converted.Convert({});
    EXPECT_EQ(again.Code, ExitFailure);
    EXPECT_NE(again.Err.find(converted.Gef + " exists"), std::string::npos) << again.Err;
    EXPECT_EQ(ReadFileBytes(converted.Child).value_or(""), "kept");
    EXPECT_EQ(converted.Convert({"--force"}).Code, ExitOk);
    // After --force the overwritten child again dumps like the original test.
    EXPECT_EQ(RunCommand({"dump", "--diss", converted.Child}).Out, tvoTest.Out);
}

TEST(InfoCommand, DescribesWhatTheGefReaderMadeOfAFile) {
    const TConverted converted;
    ASSERT_EQ(converted.Result.Code, ExitOk) << converted.Result.Err;
    const TRun info = RunCommand({"info", converted.Gef});
    ASSERT_EQ(info.Code, ExitOk) << info.Err;
    // Each column is described with its index, quantity number, unit, name, void value and the
    // identity the reader gave it.
    for (const char* expected :
         {"\"StartDate\": \"13-12-2026\"", "\"StartTime\": \"09:05:07\"", "\"GefId\": \"1, 1, 0\"",
          "\"ReportCode\": \"GEF-CPT-Report\"",
          "\"Index\": 1,\n        \"Quantity\": 1,\n        \"Unit\": \"m\",\n        \"Name\": "
          "\"penetration length\",\n        \"Void\": -99999999,\n        \"Identity\": "
          "\"Length\"",
          "\"Quantity\": 6,\n        \"Unit\": \"MPa\",\n        \"Name\": \"Pore pressure "
          "u2\",\n        \"Void\": -99999999,\n        \"Identity\": \"u2\"",
          "\"LastScan\": 4", "\"Records\": 4",
          "\"Children\": [\n      {\n        \"Number\": 1,\n        \"File\": "
          "\"golden.D01.GEF\",\n        \"Depth_m\": 0.02\n      }\n    ]",
          "\"Warnings\": []"}) {
        EXPECT_NE(info.Out.find(expected), std::string::npos) << expected << "\n" << info.Out;
    }

    const TRun diss = RunCommand({"info", "--diss", converted.Child});
    ASSERT_EQ(diss.Code, ExitOk) << diss.Err;
    // Finding "golden.GEF" with "Found": true shows the test file's link to its sounding was
    // resolved in the same folder.
    for (const char* expected :
         {"\"Number\": 1", "\"ProjectId\": \"P-2026-17\"", "\"Depth_m\": 0.02",
          "\"Name\": \"golden.GEF\",\n    \"Found\": true", "\"Samples\": 2", "\"Seconds\": 1"}) {
        EXPECT_NE(diss.Out.find(expected), std::string::npos) << expected << "\n" << diss.Out;
    }

    // A third-party file's disagreeing counts come out as warnings.
    const TRun third = RunCommand({"info", kGefFixtures + "pygef__cpt_voids.gef"});
    ASSERT_EQ(third.Code, ExitOk) << third.Err;
    // Only the absence of an empty warning list is checked, not the warning texts.
    EXPECT_EQ(third.Out.find("\"Warnings\": []"), std::string::npos) << third.Out;
}

TEST(GefCommands, RefuseWhatTheyCannotReadWithTheReason) {
    TTempFolder dir;
    const std::string broken = (dir.Path() / "broken.GEF").string();
    ReplaceFileAtomically(broken, "#GEFID= 1, 1, 0\r\n#COLUMN= 1\r\n1.0\r\n");
    const std::string parentless = kGefFixtures + "CPT000000018687ADIS1.gef";
    const std::string sounding = kGefFixtures + "CPT000000018687A.gef";
    const std::string absent = (dir.Path() / "absent.ini").string();
    struct TCase {
        std::vector<std::string> Args;
        int Code;
        std::string Err; // the start of standard error
    };
    const TCase cases[] = {
        {{"dump", broken}, ExitUsage, "Unknown file type.\nline 3: no #EOH= line\n"},
        {{"info", parentless},
         ExitUsage,
         "Unknown file type.\na dissipation file, not a sounding\n"},
        {{"info", "--diss", sounding}, ExitUsage, "Unknown file type.\nThis is a sounding file"},
        {{"info", "--diss", kGolden}, ExitUsage, "Unknown file type.\nnot a dissipation GEF"},
        {{"info", "--diss"}, ExitUsage, "terravox-cli info --diss: needs exactly one FILE"},
        {{"convert", "--to", "gef", "--settings", absent, broken},
         ExitUsage,
         "Unknown file type.\nline 3"},
        {{"convert", "--to", "xyz", kGolden}, ExitUsage, "terravox-cli convert: no target"},
        {{"convert", kGolden}, ExitUsage, "terravox-cli convert: needs --to"},
        {{"convert", "--to", "gef", "--settings", absent, "--out",
          (dir.Path() / "none" / "deeper").string(), kGolden},
         ExitUsage,
         "terravox-cli convert: no such folder "},
    };
    // Only the first c.Err.size() characters of standard error are compared, so each reason may
    // continue with details.
    for (const TCase& c : cases) {
        const TRun run = RunCommand(c.Args);
        EXPECT_EQ(run.Code, c.Code) << c.Args.back() << "\n" << run.Err;
        EXPECT_EQ(run.Err.substr(0, c.Err.size()), c.Err) << c.Args.back();
        // No case prints anything on standard output.
        EXPECT_TRUE(run.Out.empty()) << run.Out;
    }
}

} // namespace
} // namespace terravox::cli
