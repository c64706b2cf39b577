/*
 * Tests the work logs kept in a log folder. Listing a sounding appends its files to Today.log and
 * records them under a per-day section of Today.ini; WritePPDInToDayLog does the same for a
 * dissipation test. TLogsWorld is a TTvoWorld with the writer's outputs cleared, a fixed cone file
 * path, and the log folder placed inside the temporary folder. The fixed clock decides which day a
 * listing belongs to, and tests move it forward to start new days. Paths read back have the
 * temporary folder prefix replaced by "<dir>", so the expected lists and golden files stay the
 * same on every machine.
 */
#include "TvoTestSupport.h"

#include "base/IniFile.h"
#include "files/WorkLogFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace terravox::test {
namespace {

namespace fs = std::filesystem;
using enum TCPTFileType;

class TLogsWorld : public TTvoWorld {
public:
    TLogsWorld() {
        // This clears the sounding-file writer the base class attached, so these tests only list
        // file names.
        Sounding.Outputs = {};
        // The cone path lies outside the temporary folder, so Relative leaves it unchanged and it
        // appears as written in the expected lists.
        Sounding.ConeInformation().ConeFile = "C:\\Terravox\\Instruments\\cone_cfp.cal";
    }

    fs::path LogDir() const { return Dir.Path() / "Log files"; }
    TLogPlace Place() const { return {LogDir(), Clock.Now(), "E:\\"}; }

    // legacyName becomes the test's PPDFileName, and an empty name means the test has no legacy
    // file.
    void AddTest(int number, std::string legacyName = {}) {
        auto test = std::make_unique<TPPDTest>();
        test->Number = number;
        test->PPDFileName = std::move(legacyName);
        Sounding.PPDList().push_back(std::move(test));
    }

    void List() { WriteCptInTodayLog(Sounding, Place(), Diagnostics); }

    // The paths of the today log, the test folder written as "<dir>".
    std::vector<std::string> TodayLog() const {
        std::vector<std::string> paths;
        for (const TTodayLogEntry& entry : ReadTodayLog(LogDir()))
            paths.push_back(Relative(entry.Path));
        return paths;
    }
    std::vector<std::string> WorkLogDay() const {
        std::vector<std::string> paths;
        for (const std::string& path : WorkLogDayFiles(LogDir(), Clock.Now()))
            paths.push_back(Relative(path));
        return paths;
    }
    // Only a leading temporary-folder prefix is replaced. For example, "<tmp>/T01.GEF" becomes
    // "<dir>/T01.GEF", and any other path is returned as it is.
    std::string Relative(std::string path) const {
        const std::string dir = Dir.Path().string();
        if (path.starts_with(dir))
            path = "<dir>" + path.substr(dir.size());
        return path;
    }
    std::string Cone() const { return Sounding.ConeInformation().ConeFile; }
};

struct TListingCase {
    const char* Name;
    TCPTFileTypeSet Set;
    int Tests;
    std::vector<std::string> Files;
};

TEST(WorkLogFiles, ListsTheFilesOfTheSoundingsOwnOutputSet) {
    const std::vector<TListingCase> cases{
        {"GEF only", {GEF}, 0, {"T01.GEF"}},
        {"legacy", {TVX}, 0, {"T01.000", "T01.100"}},
        {"sounding file", {TALVO}, 0, {"T01.TVO"}},
        {"BRX", {BRONTIX}, 0, {"T01_RAW.BRX", "T01_MOD.BRX"}},
        // The tests' GEF files are written at the end with the sounding's.
        {"GEF with dissipation tests", {GEF}, 2, {"T01.GEF", "T01.D01.GEF", "T01.D02.GEF"}},
        {"every type",
         {GEF, TVX, TALVO, BRONTIX},
         1,
         {"T01.000", "T01.100", "T01.TVO", "T01.GEF", "T01.D01.GEF", "T01_RAW.BRX", "T01_MOD.BRX"}},
    };
    for (const TListingCase& c : cases) {
        TLogsWorld w;
        w.Sounding.OutputFileTypeSet = c.Set;
        for (int n = 1; n <= c.Tests; ++n)
            w.AddTest(n);
        // SoundingLogFiles and the today log list the cone file first, ahead of the sounding's own
        // files.
        std::vector<std::string> expected{w.Cone()};
        for (const std::string& file : c.Files)
            expected.push_back("<dir>/" + file);
        std::vector<std::string> listed;
        for (const std::string& file : SoundingLogFiles(w.Sounding))
            listed.push_back(w.Relative(file));
        EXPECT_EQ(listed, expected) << c.Name;

        // The same world is then written to the logs, and both logs are read back through the log
        // folder.
        w.List();
        EXPECT_EQ(w.TodayLog(), expected) << c.Name;
        // The calibration file is listed for the copy only.
        expected.erase(expected.begin());
        EXPECT_EQ(w.WorkLogDay(), expected) << c.Name;
    }
}

TEST(WorkLogFiles, TodayLogAndWorkLogOfASoundingWithEveryOutputMatchTheGoldenFiles) {
    TLogsWorld w;
    w.Sounding.OutputFileTypeSet = {GEF, TVX, TALVO, BRONTIX};
    // The test gets a legacy name, so with TVX in the set its .P01 file is listed too.
    w.AddTest(1, (w.Dir.Path() / "T01.P01").string());
    const auto& test = dynamic_cast<const TPPDTest&>(*w.Sounding.PPDList().front());
    // The dissipation test is listed before the sounding, which fixes the order of the golden
    // files.
    WritePPDInToDayLog(w.Sounding, test, w.Place(), w.Diagnostics);
    w.List();
    const std::string dir = w.Dir.Path().string();
    const auto withoutDir = [&](const fs::path& file) {
        std::string text = FileText(file);
        // Each occurrence of the temporary folder is replaced, so the golden files hold no
        // machine-specific path.
        for (auto at = text.find(dir); at != std::string::npos; at = text.find(dir))
            text.replace(at, dir.size(), "<dir>");
        return text;
    };
    EXPECT_EQ(withoutDir(w.LogDir() / "Today.log"), FileText(Fixtures + "/files/logs/Today.log"));
    EXPECT_EQ(withoutDir(w.LogDir() / "Today.ini"), FileText(Fixtures + "/files/logs/Today.ini"));
}

TEST(WorkLogFiles, ASoundingWrittenAgainIsListedTwiceInTheTodayLogOnceInTheWorkLog) {
    TLogsWorld w;
    w.Sounding.OutputFileTypeSet = {GEF};
    w.List();
    // One hour in TDateTime days keeps the second listing on the same day.
    w.Clock.Time += 1.0 / 24;
    w.List();
    EXPECT_EQ(w.TodayLog(),
              (std::vector<std::string>{w.Cone(), "<dir>/T01.GEF", w.Cone(), "<dir>/T01.GEF"}));
    EXPECT_EQ(w.WorkLogDay(), std::vector<std::string>{"<dir>/T01.GEF"});

    // A second sounding the same day joins the day; the next day has its own.
    w.Sounding.FileName = (w.Dir.Path() / "T02.GEF").string();
    w.List();
    EXPECT_EQ(w.WorkLogDay(), (std::vector<std::string>{"<dir>/T01.GEF", "<dir>/T02.GEF"}));
    // A whole day later, the new day's section holds only the sounding listed on it.
    w.Clock.Time += 1.0;
    w.List();
    EXPECT_EQ(w.WorkLogDay(), std::vector<std::string>{"<dir>/T02.GEF"});
    const TIniFile ini(w.LogDir() / "Today.ini", TIniMode::imBuffered);
    // Each listing day is recorded once under WorkingDays, and Entry1 and Entry2 name the two days
    // in order.
    EXPECT_EQ(ini.ReadInteger("WorkingDays", "Count", 0), 2);
    EXPECT_EQ(ini.ReadString("WorkingDays", "Entry1", ""), "Today_13-12-2026");
    EXPECT_EQ(ini.ReadString("WorkingDays", "Entry2", ""), "Today_14-12-2026");
}

TEST(WorkLogFiles, ADissipationTestListsItsLegacyFileAndNeverAnEmptyPath) {
    TLogsWorld w;
    TPPDTest test;
    test.Number = 1;
    w.Sounding.OutputFileTypeSet = {GEF};
    // With GEF only and no legacy name, there is nothing to list, and neither log file is created.
    WritePPDInToDayLog(w.Sounding, test, w.Place(), w.Diagnostics);
    EXPECT_FALSE(fs::exists(w.LogDir() / "Today.log"));
    EXPECT_FALSE(fs::exists(w.LogDir() / "Today.ini"));

    w.Sounding.OutputFileTypeSet = {GEF, TVX};
    test.PPDFileName = (w.Dir.Path() / "T01.P01").string();
    WritePPDInToDayLog(w.Sounding, test, w.Place(), w.Diagnostics);
    // The legacy file is listed on its own, with no cone file ahead of it.
    EXPECT_EQ(w.TodayLog(), std::vector<std::string>{"<dir>/T01.P01"});
    EXPECT_EQ(w.WorkLogDay(), std::vector<std::string>{"<dir>/T01.P01"});
}

TEST(WorkLogFiles, APathWithAControlCharacterIsLeftOutAndReported) {
    TLogsWorld w;
    w.Sounding.OutputFileTypeSet = {GEF};
    // The newline inside the file name makes this path unlistable.
    w.Sounding.FileName = (w.Dir.Path() / "T0\n1.GEF").string();
    w.List();
    // The bad path is dropped while the cone file is still listed, and exactly one warning names
    // the cause.
    EXPECT_EQ(w.TodayLog(), std::vector<std::string>{w.Cone()});
    EXPECT_TRUE(w.WorkLogDay().empty());
    const auto warnings = w.Diagnostics.Of(TDiagnosticLevel::dlWarning);
    ASSERT_EQ(warnings.size(), 1U);
    EXPECT_NE(warnings[0].Message.find("control character"), std::string::npos);
}

TEST(WorkLogFiles, AFailedListingLeavesBothLogsAsTheyWereAndTheRetryListsOnce) {
    TLogsWorld w;
    w.Sounding.OutputFileTypeSet = {GEF, TVX};
    // A file where the folder should be.
    WriteTextLines(w.LogDir(), {});
    EXPECT_THROW(w.List(), TFileError);
    fs::remove(w.LogDir());
    w.List();
    // The retry lists once: four today entries, the cone file, T01.GEF, T01.000 and T01.100, and
    // three work-log entries, which leave out the cone file.
    EXPECT_EQ(w.TodayLog().size(), 4U);
    EXPECT_EQ(w.WorkLogDay().size(), 3U);

    // A work log that cannot be replaced fails the step before the today
    // log is touched.
    const std::string before = FileText(w.LogDir() / "Today.log");
    w.Sounding.FileName = (w.Dir.Path() / "T02.GEF").string();
    // Removing write permission on Today.ini makes the work-log step fail before Today.log
    // changes.
    fs::permissions(w.LogDir() / "Today.ini", fs::perms::owner_write, fs::perm_options::remove);
    EXPECT_THROW(w.List(), TFileError);
    EXPECT_EQ(FileText(w.LogDir() / "Today.log"), before);
    fs::permissions(w.LogDir() / "Today.ini", fs::perms::owner_write, fs::perm_options::add);
    w.List();
    // The second sounding adds four today entries and three work-log entries, with nothing left
    // over from the failed attempt.
    EXPECT_EQ(w.TodayLog().size(), 8U);
    EXPECT_EQ(w.WorkLogDay().size(), 6U);
}

TEST(WorkLogFiles, AddFileToWorkLogRefusesWhatItCannotAddWithoutHarm) {
    TLogsWorld w;
    fs::create_directories(w.LogDir());
    const fs::path ini = w.LogDir() / "Today.ini";
    const TDateTime now = w.Clock.Now();
    EXPECT_TRUE(AddFileToWorkLog(w.LogDir(), now, "A.GEF", "Today.ini"));
    // Adding the same name again still returns true but does not add a second entry, so the day
    // holds a single A.GEF.
    EXPECT_TRUE(AddFileToWorkLog(w.LogDir(), now, "A.GEF", "Today.ini"));
    EXPECT_FALSE(AddFileToWorkLog(w.LogDir(), now, "", "Today.ini"));
    EXPECT_EQ(WorkLogDayFiles(w.LogDir(), now), std::vector<std::string>{"A.GEF"});

    // A day at the end of the 16-bit count is not wrapped to a negative one.
    {
        TIniFile full(ini);
        // The count is set directly in the ini, inside a scope, so the file is written before the
        // next call reads it.
        full.WriteInteger(WorkLogDaySection(now), "Count", 32767);
    }
    const std::string before = FileText(ini);
    // At this count the add is refused, and the file stays byte for byte as it was.
    EXPECT_FALSE(AddFileToWorkLog(w.LogDir(), now, "B.GEF", "Today.ini"));
    EXPECT_EQ(FileText(ini), before);
    // The folder missing: false, nothing thrown.
    EXPECT_FALSE(AddFileToWorkLog(w.Dir.Path() / "none", now, "B.GEF", "Today.ini"));
}

TEST(WorkLogFiles, ClearingEmptiesTheTodayLogAndLeavesAMissingOneMissing) {
    TLogsWorld w;
    // With no log folder, clearing creates nothing.
    ClearToday_log(w.LogDir());
    EXPECT_FALSE(fs::exists(w.LogDir() / "Today.log"));
    w.Sounding.OutputFileTypeSet = {GEF};
    w.List();
    ClearToday_log(w.LogDir());
    // Clearing empties Today.log but leaves the day's work-log entry in place.
    EXPECT_EQ(FileText(w.LogDir() / "Today.log"), "");
    EXPECT_EQ(w.WorkLogDay().size(), 1U);
}

} // namespace
} // namespace terravox::test
