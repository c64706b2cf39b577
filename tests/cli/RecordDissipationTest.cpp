/*
 * Runs `record` in-process with a dissipation test asked for, then reads the stored test back with
 * `info` and `dump --diss`. The fixture builds a TRecordWorld and exports its environment into the
 * process. Each run's arguments then start with the world's settings, the simulated port and
 * --fast. Depths come either from the simulated soil or from a logger profile whose held lines
 * become the samples. DumpRows turns the dump's CSV into (seconds, u) pairs for the checks.
 */
#include "CliCommands.h"
#include "CliRunSupport.h"
#include "RecordPolicy.h"
#include "RecordTestSupport.h"
#include "SoilProfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace terravox::cli {
namespace {

using testing::TRecordWorld;
namespace fs = std::filesystem;

// The rows of `dump --diss` after its header, as (seconds, u).
std::vector<std::pair<int, double>> DumpRows(const std::string& csv) {
    std::vector<std::pair<int, double>> rows;
    std::istringstream in(csv);
    std::string line;
    // The header is read and checked first, so it never becomes a row.
    std::getline(in, line);
    EXPECT_EQ(line, "Time,u,qc");
    while (std::getline(in, line)) {
        const auto comma = line.find(',');
        // The line is split at the first comma, and stod stops at the next one, so qc is dropped:
        // "5,0.412,1.3" gives (5, 0.412).
        rows.emplace_back(std::stoi(line.substr(0, comma)), std::stod(line.substr(comma + 1)));
    }
    return rows;
}

class RecordDissipation : public ::testing::Test {
protected:
    // World is a member, so it is built before this body runs and Environment() is ready. setenv
    // overwrites, and nothing here restores the old values afterwards.
    RecordDissipation() {
        for (const std::string& assignment : World.Environment()) {
            const auto equals = assignment.find('=');
            setenv(assignment.substr(0, equals).c_str(), assignment.substr(equals + 1).c_str(), 1);
        }
    }
    testing::TCliRun Record(std::vector<std::string> args) const {
        // The fixed words come first and the caller's after them, so every run keeps --port sim
        // and --fast; the options parser refuses --fast with any other port.
        std::vector<std::string> all = {"record", "--settings", World.Settings().string(),
                                        "--port", "sim",        "--fast"};
        all.insert(all.end(), args.begin(), args.end());
        return testing::RunCliCaptured(all);
    }

    TRecordWorld World{"dissipation"};
};

// The middle of the simulated ground's first clay or peat layer below the
// water, in whole centimetres: the sand fill above drains at once.
double SoftLayerDepthM() {
    // This takes the first layer with excess pore pressure whose top lies deeper than the water
    // table. It rounds the layer's midpoint to whole centimetres and gives it in metres: a top of
    // 250 and a bottom of 375 give 312.5, then 313, then 3.13 m.
    const loggersim::TSoilProfile soil;
    for (const loggersim::TSoilLayer& layer : soil.Layers())
        if (layer.ExcessFactor > 0.0 && layer.TopCm > soil.WaterTableCm())
            return std::round((layer.TopCm + layer.BottomCm) / 2.0) / 100.0;
    // No such layer gives 0, which the clay test refuses with ASSERT_GT.
    return 0.0;
}

TEST_F(RecordDissipation, ATestInClayIsReadBackByInfoAndDump) {
    const double at = SoftLayerDepthM();
    ASSERT_GT(at, 0.0);
    const testing::TCliRun run =
        Record({"--until-length", std::to_string(at + 0.2), "--diss-at", std::to_string(at),
                "--diss-seconds", "120", "--info", "Soundingnr=21"});
    ASSERT_EQ(run.Code, ExitOk) << run.Err;
    const std::vector<std::string> states = run.ErrLinesAfter("state ");
    // The reported states must run sdStartPP, sdPP, then back to sdStarted.
    const auto pp = std::find(states.begin(), states.end(), "sdPP");
    ASSERT_NE(pp, states.end()) << run.Err;
    EXPECT_EQ(*(pp - 1), "sdStartPP");
    EXPECT_EQ(*(pp + 1), "sdStarted");

    // The test's files are listed with the others.
    const std::string tvo = World.Tvo("21").string();
    // replace_extension() with no argument strips ".TVO", and the test's files share that base.
    const std::string base = fs::path(tvo).replace_extension().string();
    EXPECT_NE(run.Out.find(base + ".D01.GEF.log\n"), std::string::npos) << run.Out;

    const testing::TCliRun info = testing::RunCliCaptured({"info", tvo});
    ASSERT_EQ(info.Code, ExitOk) << info.Err;
    EXPECT_NE(info.Out.find("\"Number\": 1"), std::string::npos) << info.Out;
    EXPECT_NE(info.Out.find("\"Samples\": 120,"), std::string::npos) << info.Out;
    // 120 samples a second apart span 119 seconds, because the first one is at 0 s.
    EXPECT_NE(info.Out.find("\"Seconds\": 119\n"), std::string::npos) << info.Out;

    const testing::TCliRun dump = testing::RunCliCaptured({"dump", "--diss", tvo});
    ASSERT_EQ(dump.Code, ExitOk) << dump.Err;
    const auto rows = DumpRows(dump.Out);
    // A sample a second for two minutes, the first at 0 s.
    ASSERT_EQ(rows.size(), 120u);
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].first, static_cast<int>(i));
    // The pore pressure dies away towards the water's.
    EXPECT_GT(rows.front().second, rows[30].second);
    EXPECT_GT(rows[30].second, rows.back().second);
    for (std::size_t i = 1; i < rows.size(); ++i)
        EXPECT_LE(rows[i].second, rows[i - 1].second + 1e-3) << i;

    // Only one test was stored, so asking for test 2 is a usage error reported in a single line.
    const testing::TCliRun missing = testing::RunCliCaptured({"dump", "--diss", tvo, "2"});
    EXPECT_EQ(missing.Code, ExitUsage);
    EXPECT_EQ(missing.ErrLinesAfter("terravox-cli dump: ").size(), 1u);
}

// A profile's hold lines are what the held cone reads, one per line, the
// last repeated: u steps down a thousandth of a MPa per line to 0.45 MPa.
TEST_F(RecordDissipation, AProfilesHoldLinesAreTheTestsSamples) {
    std::string profile = testing::kQuietZero + testing::kThreeLines;
    // Steps 0 to 50 give 51 hold lines whose third field falls by 100, from 50100 to 45100.
    for (int step = 0; step <= 50; ++step)
        profile += "hold: 200100|10000|" + std::to_string(50100 - 100 * step) +
                   "|0|0|0|50000|0|30|0|0|0|\n";
    const testing::TCliRun run =
        Record({"--sim-profile", World.WriteProfile(profile).string(), "--diss-at", "0.02",
                "--diss-seconds", "30", "--info", "Soundingnr=23"});
    ASSERT_EQ(run.Code, ExitOk) << run.Err;
    const testing::TCliRun dump = testing::RunCliCaptured({"dump", "--diss", World.Tvo("23")});
    ASSERT_EQ(dump.Code, ExitOk) << dump.Err;
    const auto rows = DumpRows(dump.Out);
    ASSERT_GE(rows.size(), 25u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const double thousandths = rows[i].second * 1000.0;
        // Every u lies on a thousandth: 0.487 times 1000 is 487 within 1e-6.
        EXPECT_NEAR(thousandths, std::round(thousandths), 1e-6) << i;
        EXPECT_LE(rows[i].second, 0.5 + 1e-9) << i;
        EXPECT_GE(rows[i].second, 0.45 - 1e-9) << i;
        if (i > 0) {
            EXPECT_LE(rows[i].second, rows[i - 1].second) << i;
        }
    }
    // The first second already shows a step down, and the repeated last line holds u at 0.45.
    EXPECT_LT(rows[1].second, rows[0].second);
    EXPECT_NEAR(rows.back().second, 0.45, 1e-9);
}

TEST_F(RecordDissipation, ATestThatCannotRunIsSaidOnceAndTheSoundingIsSaved) {
    const testing::TCliRun run =
        Record({"--until-length", "0.3", "--diss-at", "0.5", "--info", "Soundingnr=22"});
    EXPECT_EQ(run.Code, ExitDissipationNotRun) << run.Err;
    // The run ends with its own exit code and exactly one line of explanation, giving the length
    // with two decimals.
    EXPECT_EQ(run.ErrLinesAfter("terravox-cli record: "),
              std::vector<std::string>{
                  "no dissipation test at 0.50 m: the sounding ended before that length"});
    // The sounding file is kept even though the test never ran.
    EXPECT_TRUE(fs::exists(World.Tvo("22")));
    EXPECT_EQ(run.ErrLinesAfter("state ").back(), "sdIdle");
}

TEST_F(RecordDissipation, OptionsAreChecked) {
    // A second --diss-at, a zero length and a non-numeric duration are each refused as usage
    // errors.
    for (const std::vector<std::string>& wrong :
         {std::vector<std::string>{"--diss-at", "2", "--diss-at", "1"},
          std::vector<std::string>{"--diss-at", "0"},
          std::vector<std::string>{"--diss-seconds", "x"}}) {
        EXPECT_EQ(Record(wrong).Code, ExitUsage) << wrong[0] << " " << wrong[1];
    }
}

} // namespace
} // namespace terravox::cli
