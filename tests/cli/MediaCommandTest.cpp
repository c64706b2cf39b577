/*
 * Tests the "media" command, which copies the files listed in the today log into the media folder
 * and then empties that log. It also covers record's own copy when the settings ask for it. Each
 * test records a sounding on the simulated port first, then runs media for job P1 on the same
 * settings. The printed paths, the media folder and the today log, read back through ReadTodayLog,
 * are then checked.
 */
#include "MediaCommand.h"
#include "CliCommands.h"
#include "CliRunSupport.h"
#include "RecordTestSupport.h"
#include "files/WorkLogFiles.h"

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

class MediaCommand : public ::testing::Test {
protected:
    // Records on the fast clock with the three-line profile and no fixed start time, so the today
    // log gets entries to copy.
    TCliRun Record(const std::string& test) const {
        return testing::RunCliCaptured({"record", "--settings", World.Settings().string(), "--port",
                                        "sim", "--sim-profile",
                                        World.WriteProfile(kQuietZero + kThreeLines).string(),
                                        "--info", "Soundingnr=" + test, "--fast"});
    }
    // Extra options go after the job and settings, for example {"--compress"}.
    TCliRun Media(std::vector<std::string> extra = {}) const {
        std::vector<std::string> args{"media", "--job", "P1", "--settings",
                                      World.Settings().string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return testing::RunCliCaptured(args);
    }
    // Only the path of each today-log entry is kept, in log order.
    std::vector<std::string> TodayLogFiles() const {
        std::vector<std::string> files;
        for (const TTodayLogEntry& entry : ReadTodayLog(World.Logs()))
            files.push_back(entry.Path);
        return files;
    }

    TRecordWorld World{"media"};
    TScopedEnvironment Environment{World.Environment()};
};

TEST_F(MediaCommand, CopiesTheTodayLogsFilesIntoTheMediaFolderAndEmptiesTheLog) {
    ASSERT_EQ(Record("7").Code, ExitOk);
    const std::vector<std::string> logged = TodayLogFiles();
    // A non-empty log is needed here, or the later check that media emptied it would prove
    // nothing.
    ASSERT_FALSE(logged.empty());

    const TCliRun run = Media();
    ASSERT_EQ(run.Code, ExitOk) << run.Err;
    std::vector<std::string> expected;
    for (const std::string& file : logged)
        expected.push_back((World.Medium() / fs::path(file).filename()).string());
    EXPECT_EQ(Lines(run.Out), expected);
    for (const std::string& file : expected)
        EXPECT_TRUE(fs::is_regular_file(file)) << file;
    EXPECT_TRUE(TodayLogFiles().empty());
    // The prompt goes to stderr, which leaves stdout holding only the copied paths.
    EXPECT_NE(run.Err.find("Insert USB Stick"), std::string::npos) << run.Err;
}

TEST_F(MediaCommand, CompressedCopyWritesOneArchive) {
    ASSERT_EQ(Record("7").Code, ExitOk);
    // With "--compress" a single path is printed: a non-empty ".Zip" in the media folder. The
    // today log is still emptied.
    const TCliRun run = Media({"--compress"});
    ASSERT_EQ(run.Code, ExitOk) << run.Err;
    const std::vector<std::string> lines = Lines(run.Out);
    ASSERT_EQ(lines.size(), 1U) << run.Out;
    EXPECT_EQ(fs::path(lines[0]).parent_path(), World.Medium());
    EXPECT_EQ(fs::path(lines[0]).extension(), ".Zip");
    EXPECT_GT(fs::file_size(lines[0]), 0U);
    EXPECT_TRUE(TodayLogFiles().empty());
}

TEST_F(MediaCommand, RecordCopiesEachSoundingWhenTheSettingsSaySo) {
    // With the second argument true, record itself copies the sounding into the media folder and
    // empties the today log, as the checks below require.
    World.WriteSettings("sim", true);
    const TCliRun run = Record("8");
    ASSERT_EQ(run.Code, ExitOk) << run.Err;
    EXPECT_TRUE(fs::is_regular_file(World.Medium() / World.Tvo("8").filename()));
    EXPECT_TRUE(TodayLogFiles().empty());
}

TEST_F(MediaCommand, UsageErrorsAndAMediaFolderMadeOnTheWay) {
    // A missing "--job", and "--job" given without a value, are both usage errors.
    EXPECT_EQ(testing::RunCliCaptured({"media"}).Code, ExitUsage);
    EXPECT_EQ(testing::RunCliCaptured({"media", "--job"}).Code, ExitUsage);
    fs::remove_all(World.Medium());
    // A media folder that does not exist is created one level deep.
    ASSERT_EQ(Record("7").Code, ExitOk);
    EXPECT_EQ(Media().Code, ExitOk);
    EXPECT_TRUE(fs::is_directory(World.Medium()));
}

} // namespace
} // namespace terravox::cli
