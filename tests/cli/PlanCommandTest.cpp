/*
 * Tests the "plan" command, which reads a bore plan from a workbook or an XML plan file and prints
 * it as CSV. With "--xml" it also writes the plan as an XML file. Each test works in its own
 * temporary folder, cleared in SetUp and removed in TearDown.
 */
#include "CliCommands.h"
#include "CliRunSupport.h"
#include "base/TextFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace terravox::cli {
namespace {

using testing::RunCliCaptured;
using testing::TCliRun;
namespace fs = std::filesystem;

class PlanCommand : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the folder name keeps concurrent test processes apart, and removing it
        // first clears anything left behind by an earlier run.
        FDir = fs::temp_directory_path() / ("terravox-plan-cli-" + std::to_string(::getpid()));
        fs::remove_all(FDir);
        fs::create_directories(FDir);
    }
    void TearDown() override { fs::remove_all(FDir); }
    fs::path FDir;
};

TEST_F(PlanCommand, WorkbookAsCsvAndAsPlanFileThatReadsBackTheSame) {
    // The upper-case ".XML" extension is accepted when writing.
    const fs::path out = FDir / "plan.XML";
    const TCliRun run =
        RunCliCaptured({"plan", (fs::path(TERRAVOX_FIXTURES) / "boreplan" / "plan.xlsx").string(),
                        "--xml", out.string()});
    ASSERT_EQ(run.Code, ExitOk) << run.Err;
    EXPECT_EQ(run.Out, "BoreholeNumber,X-Offset,Y-Offset,BoreholeState,Boreholefile\n"
                       "1,2.500000,3.000000,Not_measured,\n"
                       "2,-4.000000,-1.250000,Not_measured,\n"
                       "3,0.000000,7.000000,Not_measured,\n");
    // Reading the written file back must print the same CSV, so nothing is lost on the round trip.
    const TCliRun again = RunCliCaptured({"plan", out.string()});
    ASSERT_EQ(again.Code, ExitOk) << again.Err;
    EXPECT_EQ(again.Out, run.Out);
}

TEST_F(PlanCommand, ExitCodes) {
    // A borehole number of 7.5 fails to read, and the error names the element path and the value.
    WriteTextLines(FDir / "bad.xml", {"<BorePlan xmlns=\"Terravox\"><Borehole1><BoreholeNumber>"
                                      "7.5</BoreholeNumber></Borehole1></BorePlan>"});
    // A ".csv" file is not a plan type and counts as a usage error, not a failure.
    WriteTextLines(FDir / "plan.csv", {"1,2,3"});
    struct {
        std::vector<std::string> Args;
        int Code;
        std::string Err;
    } const cases[] = {
        {{"plan", (FDir / "bad.xml").string()}, ExitFailure, "Borehole1/BoreholeNumber: '7.5'"},
        {{"plan", (FDir / "plan.csv").string()}, ExitUsage, "Unknown file type."},
        {{"plan", (FDir / "none.xml").string()}, ExitFailure, "no such file"},
        {{"plan"}, ExitUsage, "which plan file?"},
    };
    for (const auto& c : cases) {
        const TCliRun run = RunCliCaptured(c.Args);
        EXPECT_EQ(run.Code, c.Code) << c.Args.back();
        EXPECT_NE(run.Err.find(c.Err), std::string::npos) << run.Err;
        // No case prints anything on stdout.
        EXPECT_EQ(run.Out, "");
    }
}

} // namespace
} // namespace terravox::cli
