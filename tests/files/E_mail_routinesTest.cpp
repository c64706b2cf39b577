/*
 * Tests copying the files named in today's work log to a USB medium, both plainly and as a zip
 * archive. It also tests growing an e-mail attachment list from the log and building archives with
 * ZipFiles. The fixture writes log lines of the form "E:\\|path", then runs a copy through
 * TMediaCopySeams. TFakeDrives supplies the volumes and free space, and TScriptedPrompts answers
 * each expected prompt in order. Each test then checks the outcome, the paths written, that every
 * scripted prompt was used, and how many log lines remain: zero after a successful copy.
 */
#include "files/E_mail_routines.h"

#include "base/RemovableDrives.h"
#include "base/TextFile.h"
#include "files/WorkLogFiles.h"

#include "../support/ScriptedPrompts.h"
#include "../support/TestDiagnostics.h"

#include <gmock/gmock.h>
#include <zip.h>

#include <deque>
#include <fstream>
#include <map>

namespace terravox {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::TScriptedPrompts;
using testing::TTestDiagnostics;

const std::string Insert =
    "Insert USB Stick or connect an external hard disk.\nPress <OK> when ready.";
const std::string Full = "Media full:  Insert new media\nPress <OK> when ready.";

// USB volumes over temporary folders; the free space follows a script and
// is plenty once the script is used up.
class TFakeDrives final : public IRemovableDrives {
public:
    std::vector<TRemovableVolume> GetUSBLogicalDriveLetter() override { return Volumes; }
    void SetChangeHandler(TChangeHandler) override {}
    std::optional<std::uintmax_t> FreeBytes(const fs::path&) override {
        // One scripted value is used per call; once the script is empty, 1 GiB (1 << 30) is
        // reported.
        if (Free.empty())
            return std::uintmax_t{1} << 30;
        const std::uintmax_t bytes = Free.front();
        Free.pop_front();
        return bytes;
    }

    std::vector<TRemovableVolume> Volumes;
    std::deque<std::uintmax_t> Free;
};

void WriteFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadFile(const fs::path& path) {
    return ReadFileBytes(path).value_or("<missing>");
}

// Entry name -> bytes.
std::map<std::string, std::string> ZipEntries(const fs::path& path) {
    std::map<std::string, std::string> entries;
    int code = 0;
    // A failed open is recorded as a test failure, and the empty map returned makes any later
    // comparison fail instead of crashing.
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &code);
    EXPECT_NE(archive, nullptr) << path;
    if (archive == nullptr)
        return entries;
    const auto count = static_cast<zip_uint64_t>(zip_get_num_entries(archive, 0));
    for (zip_uint64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_index(archive, i, 0, &st);
        // The buffer is sized from the entry's stat so one zip_fread fills the whole entry.
        std::string bytes(st.size, '\0');
        zip_file_t* file = zip_fopen_index(archive, i, 0);
        zip_fread(file, bytes.data(), st.size);
        zip_fclose(file);
        entries[st.name] = bytes;
    }
    // The archive was opened read-only, so discarding closes it without writing anything.
    zip_discard(archive);
    return entries;
}

class MediaCopyTest : public ::testing::Test {
protected:
    static fs::path TestRoot() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Each test gets its own folder named after the test, cleared first so files left by an
        // earlier run cannot change the result.
        const fs::path root =
            fs::temp_directory_path() / ("tvx-media-" + std::string(info->name()));
        fs::remove_all(root);
        return root;
    }

    void SetUp() override {
        fs::create_directories(Volume);
        // One USB volume, labelled STICK, whose root is a temporary folder.
        Drives.Volumes = {{Volume, "STICK", "/dev/sdb1"}};
        WriteFile(Data / "A.GEF", "gef a");
        WriteFile(Data / "A.TVO", "tvo a");
        WriteFile(Other / "A.GEF", "other gef");
        Job.LogDir = Logs;
        Job.MediaDir = "E:\\";
        Job.ProjectFolder = "P12";
        Job.SoundingFileName = (Data / "A.GEF").string();
        Job.EraseToday = true;
    }
    void TearDown() override { fs::remove_all(Root); }

    void Log(const std::vector<fs::path>& files) {
        std::vector<std::string> lines;
        // Each line pairs the media root "E:\\" with one file path.
        for (const fs::path& f : files)
            lines.push_back("E:\\|" + f.string());
        fs::create_directories(Logs);
        WriteTextLines(Logs / TodayLogName, lines);
    }
    // A copy that finishes empties today's log, so 0 means success and a nonzero count means the
    // lines were kept.
    std::size_t LoggedLines() const { return ReadTodayLog(Logs).size(); }

    // Root must be declared before Volume, Data, Other and Logs because their initialisers use it.
    // Likewise Seams comes after the three fakes it is built from.
    fs::path Root = TestRoot();
    fs::path Volume = Root / "media" / "STICK";
    fs::path Data = Root / "P12" / "CPT data";
    fs::path Other = Root / "elsewhere";
    fs::path Logs = Root / "logs";
    TFakeDrives Drives;
    TScriptedPrompts Prompts;
    TTestDiagnostics Diagnostics;
    TMediaCopySeams Seams{Prompts, Drives, Diagnostics};
    TMediaCopyJob Job;
};

TEST_F(MediaCopyTest, DriveRootTakesTheProjectFolderAnOtherFolderTheFilesThemselves) {
    struct TCase {
        std::string MediaDir;
        fs::path Expected;
    };
    // "E:\\", an empty folder and the volume root itself all take the project folder P12.
    // "E:\\Backup" and an absolute Backup path on the volume both go to Backup.
    const std::vector<TCase> cases = {
        {"E:\\", Volume / "P12"},          {"", Volume / "P12"},
        {"E:\\Backup", Volume / "Backup"}, {(Volume / "Backup").string(), Volume / "Backup"},
        {Volume.string(), Volume / "P12"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.MediaDir);
        // Each case starts from a fresh volume and writes the log again, because a successful copy
        // empties it.
        fs::remove_all(Volume);
        fs::create_directories(Volume / "Backup");
        Log({Data / "A.GEF", Data / "A.TVO"});
        Job.MediaDir = c.MediaDir;
        Prompts.Expect(TPromptKind::pkConfirmation, Insert);
        const TMediaCopyResult result = CopyToMedia(Job, Seams);
        EXPECT_EQ(result.Outcome, TMediaCopyOutcome::mcDone);
        EXPECT_THAT(result.Written, ElementsAre(c.Expected / "A.GEF", c.Expected / "A.TVO"));
        EXPECT_EQ(ReadFile(c.Expected / "A.TVO"), "tvo a");
        EXPECT_EQ(LoggedLines(), 0U);
        EXPECT_TRUE(Prompts.Done());
    }
}

TEST_F(MediaCopyTest, EndsWithoutCopyingOnCancelOrAMissingDrive) {
    Log({Data / "A.GEF"});
    Prompts.Expect(TPromptKind::pkConfirmation, Insert, TPromptButton::pbCancel);
    EXPECT_EQ(CopyToMedia(Job, Seams).Outcome, TMediaCopyOutcome::mcCancelled);

    // With no USB volume, both the plain and the compressed copy report the missing drive and end
    // with mcNoDrive.
    Drives.Volumes.clear();
    for (const bool compress : {false, true}) {
        Prompts.Expect(TPromptKind::pkConfirmation, Insert);
        Prompts.Expect(TPromptKind::pkError, "Drive [E:\\] not found.\nNo files copied.");
        const auto result = compress ? CopyToMediaCompressed(Job, Seams) : CopyToMedia(Job, Seams);
        EXPECT_EQ(result.Outcome, TMediaCopyOutcome::mcNoDrive);
    }
    // An absolute folder on no USB volume is no medium either.
    Job.MediaDir = (Root / "nowhere").string();
    Prompts.Expect(TPromptKind::pkConfirmation, Insert);
    Prompts.Expect(TPromptKind::pkError,
                   "Drive [" + Job.MediaDir + "] not found.\nNo files copied.");
    EXPECT_EQ(CopyToMedia(Job, Seams).Outcome, TMediaCopyOutcome::mcNoDrive);

    EXPECT_TRUE(Prompts.Done());
    // No case copied anything, so the one logged line is still there.
    EXPECT_EQ(LoggedLines(), 1U);
    EXPECT_FALSE(fs::exists(Volume / "P12"));
}

TEST_F(MediaCopyTest, FullMediumAsksUntilThereIsRoomOrTheOperatorCancels) {
    Log({Data / "A.GEF", Data / "A.TVO"});
    // Exactly the limit before the copy is enough; after a "Media full"
    // answer only more than the limit is.
    Drives.Free = {MediaFullBytes, 5, MediaFullBytes, MediaFullBytes + 1, MediaFullBytes};
    Prompts.Expect(TPromptKind::pkConfirmation, Insert);
    Prompts.Expect(TPromptKind::pkConfirmation, Full);
    Prompts.Expect(TPromptKind::pkConfirmation, Full);
    auto result = CopyToMedia(Job, Seams);
    EXPECT_EQ(result.Outcome, TMediaCopyOutcome::mcDone);
    EXPECT_THAT(result.Written, ElementsAre(Volume / "P12" / "A.GEF", Volume / "P12" / "A.TVO"));
    EXPECT_TRUE(Prompts.Done());

    // "Cancel" after the first file: that file stays, the log keeps its lines.
    fs::remove_all(Volume / "P12");
    Log({Data / "A.GEF", Data / "A.TVO"});
    // The first file passes at the limit. Zero bytes before the second brings "Media full", and
    // answering Cancel ends the copy with mcMediaFull.
    Drives.Free = {MediaFullBytes, 0};
    Prompts.Expect(TPromptKind::pkConfirmation, Insert);
    Prompts.Expect(TPromptKind::pkConfirmation, Full, TPromptButton::pbCancel);
    result = CopyToMedia(Job, Seams);
    EXPECT_EQ(result.Outcome, TMediaCopyOutcome::mcMediaFull);
    EXPECT_THAT(result.Written, ElementsAre(Volume / "P12" / "A.GEF"));
    EXPECT_FALSE(fs::exists(Volume / "P12" / "A.TVO"));
    EXPECT_EQ(LoggedLines(), 2U);
    EXPECT_TRUE(Prompts.Done());
}

TEST_F(MediaCopyTest, DuplicateAndMissingFilesInTheTodayLog) {
    const std::vector<fs::path> logged = {Data / "A.GEF", Data / "gone.TVX", Data / "A.GEF",
                                          Other / "A.GEF", Data / "A.TVO"};
    // The plain copy takes every line: the later A.GEF overwrites the first.
    Log(logged);
    Prompts.Expect(TPromptKind::pkConfirmation, Insert);
    // gone.TVX does not exist, so four of the five logged lines are copied. Other/A.GEF comes
    // later and overwrites Data/A.GEF on the medium.
    EXPECT_EQ(CopyToMedia(Job, Seams).Written.size(), 4U);
    EXPECT_EQ(ReadFile(Volume / "P12" / "A.GEF"), "other gef");

    // The archive holds each name once, the first of equal names, by name only.
    Log(logged);
    Prompts.Expect(TPromptKind::pkConfirmation, Insert);
    const auto result = CopyToMediaCompressed(Job, Seams);
    EXPECT_EQ(result.Outcome, TMediaCopyOutcome::mcDone);
    // The archive is named after the first logged file, and the copy on the medium is its only
    // written path.
    EXPECT_THAT(result.Written, ElementsAre(Volume / "P12" / "A.GEF.Zip"));
    const auto entries = ZipEntries(Volume / "P12" / "A.GEF.Zip");
    EXPECT_EQ(entries,
              (std::map<std::string, std::string>{{"A.GEF", "gef a"}, {"A.TVO", "tvo a"}}));
    // The archive is also left beside the first file in the data folder.
    EXPECT_TRUE(fs::exists(Data / "A.GEF.Zip"));
    EXPECT_EQ(LoggedLines(), 0U);
    EXPECT_TRUE(Prompts.Done());
}

TEST_F(MediaCopyTest, AFailedCopyIsReportedAndKeepsTheTodayLog) {
    // A folder where the copy must go: the rename over it fails.
    fs::create_directories(Volume / "P12" / "A.GEF.Zip");
    fs::create_directories(Volume / "P12" / "A.TVO");
    Diagnostics.ExpectErrors();

    Log({Data / "A.GEF"});
    Prompts.Expect(TPromptKind::pkConfirmation, Insert);
    Prompts.Expect(TPromptKind::pkError,
                   "File not copied: " + (Volume / "P12" / "A.GEF.Zip").string());
    EXPECT_EQ(CopyToMediaCompressed(Job, Seams).Outcome, TMediaCopyOutcome::mcFailed);
    // After the failure, the compressed copy keeps the log line.
    EXPECT_EQ(LoggedLines(), 1U);

    // The plain copy asks; "Cancel" ends it before the next file.
    Log({Data / "A.TVO", Data / "A.GEF"});
    Prompts.Expect(TPromptKind::pkConfirmation, Insert);
    Prompts.Expect(TPromptKind::pkError, "File not copied: " + (Volume / "P12" / "A.TVO").string(),
                   TPromptButton::pbCancel);
    const auto result = CopyToMedia(Job, Seams);
    EXPECT_EQ(result.Outcome, TMediaCopyOutcome::mcCancelled);
    // The A.TVO copy failed and Cancel stopped before A.GEF, so nothing was written and no
    // A.TVO.part file remains.
    EXPECT_THAT(result.Written, IsEmpty());
    EXPECT_FALSE(fs::exists(Volume / "P12" / "A.GEF"));
    EXPECT_FALSE(fs::exists(Volume / "P12" / "A.TVO.part"));
    EXPECT_EQ(LoggedLines(), 2U);
    EXPECT_TRUE(Prompts.Done());
}

TEST_F(MediaCopyTest, AnUnreadableTodayLogThrows) {
    // A folder in place of today's log makes reading it throw TFileError, both inside CopyToMedia
    // after the insert prompt and in AddTodayLogFiles.
    fs::create_directories(Logs / TodayLogName);
    Prompts.Expect(TPromptKind::pkConfirmation, Insert);
    EXPECT_THROW(CopyToMedia(Job, Seams), TFileError);
    std::vector<std::string> list;
    EXPECT_THROW(AddTodayLogFiles(Logs, list), TFileError);
}

TEST_F(MediaCopyTest, EmailListGrowsUntilSentAndSkipsKnownFiles) {
    std::vector<std::string> list;
    Log({Data / "A.TVO", Data / "gone.TVX"});
    // gone.TVX does not exist and is not added.
    AddTodayLogFiles(Logs, list);
    // A second sounding after a failed send: its files join the first ones,
    // the same file (any letter case) and another A.GEF only once.
    WriteFile(Data / "B.GEF", "gef b");
    WriteFile(Data / "a.tvo", "the same file on a disk that ignores case");
    Log({Data / "B.GEF", Data / "A.GEF", Other / "A.GEF", Data / "a.tvo"});
    AddTodayLogFiles(Logs, list);
    // The list keeps its earlier entries across calls. A file already listed, even in a different
    // letter case, is not added again, and neither is a second file named A.GEF from another
    // folder.
    EXPECT_THAT(list, ElementsAre((Data / "A.GEF").string(), (Data / "A.TVO").string(),
                                  (Data / "B.GEF").string()));
    // The search is case-sensitive: "B.GEF" is found, "b.gef" is not.
    EXPECT_TRUE(FindSuBStringInStringList(list, "B.GEF"));
    EXPECT_FALSE(FindSuBStringInStringList(list, "b.gef"));
}

TEST_F(MediaCopyTest, ZipFilesNamesTheArchiveAfterTheFirstFilesFolderAndNeverHoldsItself) {
    const fs::path site = Root / "Site 1";
    WriteFile(site / "X.GEF", "x");
    WriteFile(site / "Site 1.Zip", "an older archive");
    // With an empty name, the archive is named after the first file's folder and placed there. The
    // older "Site 1.Zip" in the list is left out of its own contents, and no .part file remains.
    const fs::path archive =
        ZipFiles({(site / "X.GEF").string(), (site / "Site 1.Zip").string()}, "");
    EXPECT_EQ(archive, site / "Site 1.Zip");
    EXPECT_EQ(ZipEntries(archive), (std::map<std::string, std::string>{{"X.GEF", "x"}}));
    EXPECT_FALSE(fs::exists(site / "Site 1.Zip.part"));
    // An empty file list gives an empty path.
    EXPECT_EQ(ZipFiles({}, "any"), fs::path());

    // A file that cannot be read leaves no archive and no temporary behind.
    EXPECT_THROW(ZipFiles({(site / "missing.GEF").string()}, (site / "M").string()), TFileError);
    EXPECT_FALSE(fs::exists(site / "M.Zip"));
    EXPECT_FALSE(fs::exists(site / "M.Zip.part"));
}

} // namespace
} // namespace terravox
