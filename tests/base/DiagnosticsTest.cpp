/*
 * Exercises the diagnostics sinks: TRotatingLogFile, which stamps each record with the time from
 * the given source and rotates into numbered old files by size, and TStreamDiagnostics, which
 * writes records to a stream after a prefix. A manual clock keeps every stamp fixed, so whole
 * lines can be compared. The tests check rotation without loss, the folding of repeated records,
 * how exceptions are written and the fallback stream used when the file cannot be written.
 */
#include "base/Diagnostics.h"
#include "base/DiagnosticsLog.h"
#include "base/ManualTimeSource.h"
#include "base/TextFile.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

namespace terravox {
namespace {

namespace fs = std::filesystem;

// A missing file reads as empty text and so gives no lines.
std::vector<std::string> LogLines(const fs::path& file) {
    return SplitLines(ReadFileBytes(file).value_or(""));
}

TEST(DiagnosticsTest, LogFileRotatesAtItsSizeAndKeepsTheNewestRecords) {
    TTempFolder folder;
    TManualTimeSource clock;
    // From the checks below, {200, 2} means at most 200 bytes per file and two old files kept.
    TRotatingLogFile log(folder / "terravox.log", clock, {200, 2}, nullptr);
    for (int i = 1; i <= 20; ++i)
        log.Info("record number " + std::to_string(i));

    EXPECT_TRUE(fs::exists(log.OldFileName(1)));
    EXPECT_TRUE(fs::exists(log.OldFileName(2)));
    EXPECT_FALSE(fs::exists(log.OldFileName(3)));
    for (const fs::path& file : {log.FileName(), log.OldFileName(1), log.OldFileName(2)})
        EXPECT_LE(fs::file_size(file), 200U) << file;
    const std::vector<std::string> current = LogLines(log.FileName());
    ASSERT_FALSE(current.empty());
    EXPECT_EQ(current.back(), "2024-01-01 00:00:00 INFO record number 20");
    // Nothing lost at a rotation: the older file ends where the current begins.
    const std::vector<std::string> older = LogLines(log.OldFileName(1));
    ASSERT_FALSE(older.empty());
    // The record number is the text after the last space of a line.
    const auto number = [](const std::string& line) {
        return std::stoi(line.substr(line.rfind(' ') + 1));
    };
    // Consecutive numbers across the rotation show that no record was dropped between the files.
    EXPECT_EQ(number(older.back()) + 1, number(current.front()));
}

TEST(DiagnosticsTest, ARecordRepeatedInARowIsWrittenOnceWithItsCount) {
    TTempFolder folder;
    TManualTimeSource clock;
    {
        // The inner block closes the log before the file is read, so the pending repeat count is
        // written.
        TRotatingLogFile log(folder / "terravox.log", clock, {}, nullptr);
        for (int i = 0; i < 5; ++i)
            log.Warning("Rf: division by zero", "");
        log.Error("Cannot write the file", "/data/P1.TVO");
        log.Error("Cannot write the file", "/data/P1.TVO");
    }
    EXPECT_EQ(LogLines(folder / "terravox.log"),
              (std::vector<std::string>{
                  "2024-01-01 00:00:00 WARNING Rf: division by zero",
                  "2024-01-01 00:00:00 The previous message was repeated 4 times.",
                  "2024-01-01 00:00:00 ERROR Cannot write the file (file: /data/P1.TVO)",
                  // Written when the log closes.
                  "2024-01-01 00:00:00 The previous message was repeated once."}));
}

TEST(DiagnosticsTest, AnExceptionIsRecordedWithItsReasonAndTheFileItNames) {
    std::ostringstream out;
    TStreamDiagnostics diagnostics(out, "tool: ");
    // The file named by the TFileError is added as "(file: ...)"; for the runtime_error it comes
    // from the last argument.
    diagnostics.Exception(
        TDiagnosticLevel::dlError, "Saving the settings",
        TFileError("Cannot write the file (No space left on device)", "/home/op/Terravox.ini"));
    diagnostics.Exception(TDiagnosticLevel::dlWarning, "Closing the window",
                          std::runtime_error("gone"), "P1.TVO");
    EXPECT_EQ(out.str(), "tool: ERROR Saving the settings: Cannot write the file (No space left "
                         "on device) (file: /home/op/Terravox.ini)\n"
                         "tool: WARNING Closing the window: gone (file: P1.TVO)\n");
}

TEST(DiagnosticsTest, ALogFileThatCannotBeWrittenSaysSoOnTheFallbackStream) {
    TTempFolder folder;
    TManualTimeSource clock;
    std::ostringstream fallback;
    // The "missing" folder is never created, so every write fails; the fallback stream gets both a
    // notice and the record itself.
    TRotatingLogFile log(folder / "missing" / "terravox.log", clock, {}, &fallback);
    log.Error("Cannot write the file", "P1.TVO");
    EXPECT_NE(fallback.str().find("Cannot write the log file"), std::string::npos);
    EXPECT_NE(fallback.str().find("ERROR Cannot write the file (file: P1.TVO)"), std::string::npos);
}

} // namespace
} // namespace terravox
