/*
 * Tests the "logs" command end to end through the captured command line. Each test first records
 * simulated soundings with "record" at a fixed start time, then lists one day with "logs --date"
 * and counts the output lines that hold given paths or labels. The fixture's record world supplies
 * the settings, profile, cone, log folder and sounding paths, and its scoped environment lasts as
 * long as the test. Recording has to come first, because the listing reads what recording wrote.
 */
#include "CliCommands.h"
#include "CliRunSupport.h"
#include "RecordTestSupport.h"
#include "base/TextFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace terravox::cli {
namespace {

using testing::kQuietZero;
using testing::kThreeLines;
using testing::Lines;
using testing::TCliRun;
using testing::TRecordWorld;
using testing::TScopedEnvironment;
namespace fs = std::filesystem;

class LogsCommand : public ::testing::Test {
protected:
    // Plays the quiet zero reading and three data lines on the simulated port on the fast clock.
    // The sounding number goes in through "--info", and the start time is pinned so the day each
    // log lands on is known in advance.
    TCliRun Record(const std::string& test, const std::string& start) const {
        return testing::RunCliCaptured(
            {"record", "--settings", World.Settings().string(), "--port", "sim", "--sim-profile",
             World.WriteProfile(kQuietZero + kThreeLines).string(), "--info", "Soundingnr=" + test,
             "--fast", "--start-time", start});
    }
    // The date is passed through unchanged, so tests can also hand in malformed dates and check
    // the usage exit.
    TCliRun Logs(const std::string& date) const {
        return testing::RunCliCaptured(
            {"logs", "--settings", World.Settings().string(), "--date", date});
    }
    // Matches substrings, not whole lines, so a path also counts on lines that add text after it,
    // such as the "  missing" mark.
    static int Count(const std::vector<std::string>& lines, const std::string& part) {
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const auto& line) {
            return line.find(part) != std::string::npos;
        }));
    }

    // World is declared before Environment, so it is constructed first; Environment is built from
    // it.
    TRecordWorld World{"inprocess"};
    TScopedEnvironment Environment{World.Environment()};
};

TEST_F(LogsCommand, TwoSoundingsOnADayShareTheDaysLogsAndTheListShowsTheLogFiles) {
    const TCliRun first = Record("7", "14-12-2026 10:00:00");
    ASSERT_EQ(first.Code, ExitOk) << first.Err;
    // Record prints each path it wrote on a line of its own; the loop looks for the today log, its
    // ini file and the daily log named after the start date, 14-12-2026.
    const std::vector<std::string> written = Lines(first.Out);
    for (const char* log : {"Today.log", "Today.ini", "Daily_2026-12-14.log"})
        EXPECT_NE(std::find(written.begin(), written.end(), (World.Logs() / log).string()),
                  written.end())
            << log;
    const TCliRun second = Record("8", "14-12-2026 11:00:00");
    ASSERT_EQ(second.Code, ExitOk) << second.Err;
    // Removing test 7's sounding file after both runs is what makes the listing mark it missing.
    fs::remove(World.Tvo("7"));

    const TCliRun logs = Logs("14-12-2026");
    ASSERT_EQ(logs.Code, ExitOk) << logs.Err;
    const std::vector<std::string> lines = Lines(logs.Out);
    EXPECT_EQ(lines.front(), "Log folder: " + World.Logs().string());
    // The cone twice, each sounding's files once; the removed one is missing.
    EXPECT_EQ(Count(lines, World.Cone().string()), 2);
    // Of the two lines naming test 7's file, exactly one carries the missing mark.
    EXPECT_EQ(Count(lines, World.Tvo("7").string()), 2);
    EXPECT_EQ(Count(lines, World.Tvo("7").string() + "  missing"), 1);
    EXPECT_EQ(Count(lines, World.Tvo("8").string()), 2);
    EXPECT_EQ(Count(lines, "Today_14-12-2026"), 1);
    EXPECT_EQ(Count(lines, "Date: 14-12-2026"), 1);
    // One "CPT number" entry per sounding; the start times 10:00 and 11:00 tell them apart.
    EXPECT_EQ(Count(lines, "CPT number: "), 2);
    EXPECT_EQ(Count(lines, "Start time: 10:00:"), 1);
    EXPECT_EQ(Count(lines, "Start time: 11:00:"), 1);
}

TEST_F(LogsCommand, ASoundingEndingAfterMidnightGoesToTheNewDay) {
    // Starting five seconds before midnight, the three data lines carry the sounding past
    // midnight.
    const TCliRun run = Record("9", "13-12-2026 23:59:55");
    ASSERT_EQ(run.Code, ExitOk) << run.Err;
    const std::vector<std::string> before = Lines(Logs("13-12-2026").Out);
    const std::vector<std::string> after = Lines(Logs("14-12-2026").Out);
    // Only one of the 13th's sections is empty; the today log still lists the file there once.
    EXPECT_EQ(Count(before, "(none)"), 1) << Logs("13-12-2026").Out;
    // Listed in the today log only; the work log has it on the new day.
    EXPECT_EQ(Count(before, World.Tvo("9").string()), 1);
    EXPECT_EQ(Count(after, "(none)"), 0) << Logs("14-12-2026").Out;
    EXPECT_EQ(Count(after, "Start time: 23:59:"), 1) << Logs("14-12-2026").Out;
    EXPECT_EQ(Count(after, World.Tvo("9").string()), 2);
}

TEST_F(LogsCommand, NothingWrittenYetShowsNoneAndABadDateIsAUsageError) {
    // A day with nothing recorded still succeeds, and each of its three sections shows "(none)".
    const TCliRun logs = Logs("01-01-2027");
    EXPECT_EQ(logs.Code, ExitOk) << logs.Err;
    EXPECT_EQ(Count(Lines(logs.Out), "(none)"), 3) << logs.Out;
    // A year-first date and a 31 February are both rejected as usage errors.
    EXPECT_EQ(Logs("2027-01-01").Code, ExitUsage);
    EXPECT_EQ(Logs("31-02-2027").Code, ExitUsage);
    // "--start-time" without "--fast" is refused, and the error names the option that is missing.
    const TCliRun unset =
        testing::RunCliCaptured({"record", "--settings", World.Settings().string(), "--port", "sim",
                                 "--start-time", "14-12-2026 10:00:00"});
    EXPECT_EQ(unset.Code, ExitUsage);
    EXPECT_NE(unset.Err.find("--start-time needs --fast"), std::string::npos);
}

} // namespace
} // namespace terravox::cli
