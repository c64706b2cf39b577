// The today log, work log and daily report as the built procedure writes
// them at the end of a test.

#include "ProcedureTestSupport.h"

#include "base/TextFile.h"
#include "files/DailyReport.h"
#include "files/WorkLogFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace terravox {
namespace {

using testing::TProcedureWorld;
namespace fs = std::filesystem;

// The log folder cannot be made while a file has its name: each try shows
// one box, and once it is gone the sounding is listed once in each log.
TEST(WorkLogsProcedure, AnUnwritableLogFolderShowsABoxPerTryAndTheRetryListsTheSoundingOnce) {
    TProcedureWorld w;
    const fs::path logDir = w.Folder / "Log files";
    w.Settings.LogDir = logDir.string();
    w.Diagnostics.ExpectErrors();
    w.Seams.Optional.Logs = nullptr;
    w.MakeBuilt();
    ASSERT_NO_FATAL_FAILURE(w.RunToRecording());
    WriteTextLines(logDir, {});
    std::string reason;
    try {
        WriteCptInTodayLog(w.CurrentCPT, {logDir, 0.0, "E:\\"}, w.Diagnostics);
    } catch (const TFileError& error) {
        reason = error.what();
    }
    ASSERT_FALSE(reason.empty());
    const std::string box = "Mainloop error! Error while saving the today.log file\n" + reason;
    int boxes = 0;
    w.Prompts.OnShow = [&](const std::string& text) {
        if (text == box && ++boxes == 2)
            fs::remove(logDir);
    };
    w.PushStopAndSave(4000, {{box}, {box}});
    EXPECT_EQ(boxes, 2);
    EXPECT_TRUE(w.Prompts.Script.Done());

    const std::string gef = w.CurrentCPT.FileName;
    std::vector<std::string> listed;
    for (const TTodayLogEntry& entry : ReadTodayLog(logDir))
        listed.push_back(entry.Path);
    EXPECT_EQ(listed,
              (std::vector<std::string>{w.ConeFile.string(), TCpt::GetTALVOName(gef), gef}));
    const TDateTime now = w.Time.Now();
    EXPECT_EQ(WorkLogDayFiles(logDir, now),
              (std::vector<std::string>{TCpt::GetTALVOName(gef), gef}));
    const std::string report = BytesOf(logDir / DailyReportName(now));
    EXPECT_EQ(report.find("CPT number: "), report.rfind("CPT number: "));
    EXPECT_NE(report.find("CPT number: 7\r\n"), std::string::npos);
}

} // namespace
} // namespace terravox
