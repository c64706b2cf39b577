/*
 * Drives the command-line tool's signals command end to end through RunCliCaptured. Each test
 * feeds logger lines on standard input and checks the exit code, stdout and stderr. Fixture
 * calibration files supply the cone and module, and SetUp puts their certificate pass phrase into
 * the environment; TearDown removes it so each test starts from the same state. Row and ExpectRow
 * parse the CSV data rows and compare them with a relative tolerance. Other tests cover the header
 * text, usage errors, and calibrations that are refused.
 */
#include "CliCommands.h"
#include "CliRunSupport.h"

#include "base/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace terravox::cli {
namespace {

// TERRAVOX_FIXTURES is a path the build defines; the cone and module files are looked up beneath
// it.
const std::string kFixtures = TERRAVOX_FIXTURES;
const std::string kCone = kFixtures + "/cli/cone_cfp.cal";
const std::string kModule = kFixtures + "/calibration/module_ec.cal";
// The certificates of the fixtures were issued with this pass phrase.
const char* const kPassPhrase = "Known answer pass phrase, forty chars.!!";

using TRun = testing::TCliRun;

class SignalsCommand : public ::testing::Test {
protected:
    // The final 1 overwrites any value already set, so a pass phrase from the shell cannot leak
    // into the tests.
    void SetUp() override { setenv("TERRAVOX_CERT_PASSPHRASE", kPassPhrase, 1); }
    void TearDown() override { unsetenv("TERRAVOX_CERT_PASSPHRASE"); }

    static TRun Run(std::vector<std::string> args, const std::string& input) {
        return testing::RunCliCaptured(args, input);
    }
};

using testing::Lines;

// A data row as numbers; an empty cell reads as NaN.
std::vector<double> Row(const std::string& line) {
    std::vector<double> values;
    std::istringstream in(line);
    // Splits on commas only; any cell StrToFloatDef cannot read falls back to NaN.
    for (std::string cell; std::getline(in, cell, ',');)
        values.push_back(StrToFloatDef(cell, std::nan("")));
    return values;
}

void ExpectRow(const std::string& line, const std::vector<double>& expected) {
    const std::vector<double> row = Row(line);
    ASSERT_EQ(row.size(), expected.size()) << line;
    // The tolerance is 1e-12 relative to the expected value, but never below 1e-12 absolute, so
    // values near zero, such as Rf 0, still compare sensibly.
    for (std::size_t i = 0; i < row.size(); ++i)
        EXPECT_NEAR(row[i], expected[i], 1e-12 * std::max(1.0, std::fabs(expected[i])))
            << "column " << i << " of " << line;
}

// The blank line between the two samples must produce no row: the test expects exactly two data
// rows.
const std::string kTwoLines = "1000000|150000|50000|0|0|0|0|0|0|0|34|56|\n"
                              "\n"
                              "1210000|-30000|-20000|0|0|0|0|0|0|0|35|7|\n";

// qc = n·10·100 kN / (1000·10 cm²·2000 mV) = n / 20000 MPa; fs = n·10·10 /
// (1000·150·1000) = n / 1.5e6 MPa; u2 = n·10 bar / (1000·100 mV) / 10 = n / 1e5
// MPa; Rf = fs·100 / qc, never below 0; sample time = seconds + hundredths / 100.
TEST_F(SignalsCommand, PrintsEverySignalOfTheInstrumentPerSample) {
    const TRun run = Run({"signals", "--cone", kCone}, kTwoLines);
    ASSERT_EQ(run.Code, ExitOk) << run.Err;
    const auto lines = Lines(run.Out);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "# cone=C10-CFP.4711 set=CFP type=ctCompression");
    EXPECT_EQ(lines[1], "Length,qc,fs,u2,Rf,SampleTime");
    // Worked through the formulas above: qc 1000000/20000 = 50, fs 150000/1.5e6 = 0.1, u2
    // 50000/1e5 = 0.5, Rf 0.1·100/50 = 0.2, time 34 + 56/100 = 34.56. Length grows by 0.01 per
    // sample.
    ExpectRow(lines[2], {0.01, 50, 0.1, 0.5, 0.2, 34.56});
    // The negative fs would give a negative Rf, which is clamped to 0. The time is 35 + 7/100 =
    // 35.07.
    ExpectRow(lines[3], {0.02, 60.5, -0.02, -0.2, 0, 35.07});
}

TEST_F(SignalsCommand, ZeroLineFirstSampleAtZeroAndPorePressureSwitchedOff) {
    // --zero subtracts this line's counts from every sample, and --first-at-zero starts the length
    // at 0.0 instead of 0.01.
    const TRun run = Run({"signals", "--cone", kCone, "--zero", "2000|-1500|100|0|0|0|0|0|0|0|0|0|",
                          "--first-at-zero", "--no-use-u"},
                         kTwoLines);
    ASSERT_EQ(run.Code, ExitOk) << run.Err;
    const auto lines = Lines(run.Out);
    ASSERT_EQ(lines.size(), 4u);
    // Without the pore pressure the text drops its P; the signal set stays.
    EXPECT_EQ(lines[0], "# cone=C10-CF.4711 set=CFP type=ctCompression");
    // Zero readings are kept in mV as singles: 0.1 mV of u2 is 0.1f.
    const double uZero = 1000.0 * static_cast<double>(0.1f);
    const double qc1 = (1000000.0 - 2000.0) / 20000.0;
    const double fs1 = (150000.0 + 1500.0) / 1.5e6;
    // fs rises because the zero line's fs entry is negative: 150000 − (−1500) = 151500 counts.
    ExpectRow(lines[2], {0.0, qc1, fs1, (50000.0 - uZero) / 1e5, fs1 * 100.0 / qc1, 34.56});
    ExpectRow(lines[3], {0.01, (1210000.0 - 2000.0) / 20000.0, (-30000.0 + 1500.0) / 1.5e6,
                         (-20000.0 - uZero) / 1e5, 0.0, 35.07});
}

TEST_F(SignalsCommand, CountsPerMillivoltScalesTheCounts) {
    // At 3 counts per mV, 3000, 450 and 150 counts give 1000, 150 and 50 mV. These are the same
    // millivolts that 1000000, 150000 and 50000 give at 1000 per mV, hence the same 50, 0.1 and
    // 0.5 as in the first test.
    const TRun run = Run({"signals", "--counts-per-mv", "3", "--cone", kCone},
                         "3000|450|150|0|0|0|0|0|0|0|1|2|\n");
    ASSERT_EQ(run.Code, ExitOk) << run.Err;
    const auto lines = Lines(run.Out);
    ASSERT_EQ(lines.size(), 3u);
    ExpectRow(lines[2], {0.01, 50, 0.1, 0.5, 0.2, 1.02});
}

TEST_F(SignalsCommand, ModuleSignalsFollowTheCone) {
    const TRun run = Run({"signals", "--cone", kCone, "--module", kModule},
                         "1000000|150000|50000|0|0|0|0|0|0|0|34|56|\n");
    ASSERT_EQ(run.Code, ExitOk) << run.Err;
    const auto lines = Lines(run.Out);
    ASSERT_EQ(lines.size(), 3u);
    // rfind at position 0 tests that the header starts with the cone columns, followed directly by
    // the module's.
    EXPECT_EQ(lines[1].rfind("Length,qc,fs,u2,i_x,Temperature,EC_TVX_EC,", 0), 0u) << lines[1];
}

TEST_F(SignalsCommand, UsageErrorsExitTwo) {
    // Covers no command, an unknown command, a missing or value-less --cone, a scale that is not a
    // number, a zero scale, and an unknown option.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"nonsense"},
        {"signals"},
        {"signals", "--cone"},
        {"signals", "--cone", kCone, "--counts-per-mv", "zero"},
        {"signals", "--cone", kCone, "--counts-per-mv", "0"},
        {"signals", "--cone", kCone, "--bogus"},
    };
    for (const auto& args : cases) {
        const TRun run = Run(args, "");
        // Prints the last argument so the failing case can be identified.
        EXPECT_EQ(run.Code, ExitUsage) << (args.empty() ? "" : args.back());
        EXPECT_NE(run.Err.find("Usage: terravox-cli"), std::string::npos);
        EXPECT_TRUE(run.Out.empty());
    }
}

TEST_F(SignalsCommand, InstrumentThatDoesNotLoadExitsThree) {
    const std::string message =
        "Could not load calibrationfile. Calibration file is damaged or file is missing.\n";
    EXPECT_EQ(Run({"signals", "--cone", kFixtures + "/cli/missing.cal"}, "").Err, message);

    // A certificate that does not match its file is refused.
    const auto tampered = std::filesystem::temp_directory_path() / "terravox-cli-tampered.cal";
    {
        std::ifstream original(kCone, std::ios::binary);
        std::stringstream text;
        text << original.rdbuf();
        std::string bytes = text.str();
        // Changes one date in the file while leaving its certificate alone; 18 is the length of
        // the replaced text.
        bytes.replace(bytes.find("CalDate=15-03-2021"), 18, "CalDate=16-03-2021");
        std::ofstream(tampered, std::ios::binary) << bytes;
    }
    const TRun run = Run({"signals", "--cone", tampered.string()}, "");
    // The temporary file is removed before the checks, so a failing expectation does not leave it
    // behind.
    std::filesystem::remove(tampered);
    EXPECT_EQ(run.Code, ExitCalibration);
    EXPECT_EQ(run.Err, message);

    // So is every certificate under another pass phrase.
    setenv("TERRAVOX_CERT_PASSPHRASE", "another pass phrase", 1);
    EXPECT_EQ(Run({"signals", "--cone", kCone}, "").Code, ExitCalibration);
}

// An older-layout cone with a module behind it: both sets of signals, or, when
// the cone is past its date, nothing at all.
TEST_F(SignalsCommand, OlderConeWithAModule) {
    const std::string older = kFixtures + "/calibration/cone_older.cal";
    const TRun run =
        Run({"signals", "--cone", older, "--module", kModule}, "1000|0|0|0|0|0|0|0|0|0|34|56|\n");
    ASSERT_EQ(run.Code, ExitOk) << run.Err;
    const auto lines = Lines(run.Out);
    ASSERT_EQ(lines.size(), 3u);
    // The older layout gives a different cone column set; the module's EC column must still appear
    // further along the header.
    EXPECT_EQ(lines[1].rfind("Length,qc,fs_SubCone,i_res,i_y,Temperature,MagZ,i_x,", 0), 0u)
        << lines[1];
    EXPECT_NE(lines[1].find(",EC_TVX_EC,"), std::string::npos) << lines[1];

    const auto july = std::filesystem::temp_directory_path() / "terravox-cli-july.cal";
    {
        std::ifstream original(older, std::ios::binary);
        std::stringstream text;
        text << original.rdbuf();
        std::string bytes = text.str();
        // Moves the calibration date one day later; 27 is the length of the replaced text. The
        // command then refuses with ExitCalibration and writes nothing to stdout.
        bytes.replace(bytes.find("Calibration_Date=30-06-2018"), 27, "Calibration_Date=01-07-2018");
        std::ofstream(july, std::ios::binary) << bytes;
    }
    const TRun refused = Run({"signals", "--cone", july.string(), "--module", kModule}, "");
    std::filesystem::remove(july);
    EXPECT_EQ(refused.Code, ExitCalibration);
    EXPECT_EQ(refused.Err,
              "Could not load calibrationfile. Calibration file is damaged or file is missing.\n");
    EXPECT_EQ(refused.Out, "");
}

} // namespace
} // namespace terravox::cli
