/*
 * Tests TResultsTransfer with a temporary folder as the only removable drive. Today's log lists a
 * sounding file under the media directory. Copying to the medium asks for the stick, writes the
 * file into one project folder at the stick's root and empties the log. The e-mail step reports
 * only once that it is unavailable, and copying fails with TFileError when no log directory is
 * set.
 */
#include "acquisition/ResultsTransfer.h"

#include "base/RemovableDrives.h"
#include "base/TextFile.h"
#include "files/WorkLogFiles.h"
#include "model/AppSettings.h"
#include "model/CPTclass.h"
#include "model/ProcessContext.h"

#include "../support/ScriptedPrompts.h"
#include "../support/TestDiagnostics.h"

#include <gtest/gtest.h>

#include <fstream>

namespace terravox {
namespace {

namespace fs = std::filesystem;
using testing::TScriptedPrompts;
using testing::TTestDiagnostics;

// Reports one volume at the given root and ignores drive changes.
class TOneStick final : public IRemovableDrives {
public:
    explicit TOneStick(fs::path root) : FRoot(std::move(root)) {}
    std::vector<TRemovableVolume> GetUSBLogicalDriveLetter() override { return {{FRoot, "", ""}}; }
    void SetChangeHandler(TChangeHandler) override {}

private:
    fs::path FRoot;
};

TEST(ResultsTransferTest, CopiesTheTodayLogIntoOnePlainProjectFolderOnTheStick) {
    const fs::path root = fs::temp_directory_path() / "tvx-results-transfer";
    fs::remove_all(root);
    fs::create_directories(root / "stick");
    fs::create_directories(root / "logs");
    std::ofstream(root / "A.GEF") << "gef";
    // The log entry pairs the media directory of the settings with the sounding file.
    WriteTextLines(root / "logs" / TodayLogName, {"E:\\|" + (root / "A.GEF").string()});

    TAppSettings settings;
    settings.LogDir = (root / "logs").string();
    settings.MediaDir = "E:\\";
    TProcessContext context;
    TTestDiagnostics diagnostics;
    context.SetDiagnostics(&diagnostics);
    TScriptedPrompts prompts;
    TOneStick stick(root / "stick");
    TResultsTransfer transfer(prompts, stick, settings, context);
    TCpt sounding{context};
    // A project number is no path on the medium.
    sounding.Jobnumber = "../P\n12";
    sounding.FileName = (root / "A.GEF").string();

    prompts.Expect(TPromptKind::pkConfirmation,
                   "Insert USB Stick or connect an external hard disk.\nPress <OK> when ready.");
    transfer.CopyToMedia(sounding, false, true);
    ASSERT_EQ(transfer.LastCopy().Written.size(), 1U);
    const fs::path written = transfer.LastCopy().Written.front();
    // The file sits one folder below the stick root, so the job number's "..", slash and newline
    // formed no deeper or outer path.
    EXPECT_EQ(written.parent_path().parent_path(), root / "stick");
    EXPECT_EQ(ReadFileBytes(written), "gef");
    EXPECT_TRUE(ReadTodayLog(root / "logs").empty());

    // The e-mail is not there yet; the operator hears so once.
    const std::string unavailable = "E-mail after the test is not available in this version.";
    prompts.Expect(TPromptKind::pkInformation, unavailable);
    transfer.SendEMail(sounding);
    transfer.SendEMail(sounding);
    EXPECT_TRUE(prompts.Done());

    settings.LogDir.clear();
    // With LogDir empty the copy throws TFileError.
    EXPECT_THROW(transfer.CopyToMedia(sounding, true, true), TFileError);
    fs::remove_all(root);
}

} // namespace
} // namespace terravox
