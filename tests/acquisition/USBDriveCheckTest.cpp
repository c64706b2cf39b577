/*
 * Tests the check that lists calibration files on USB sticks and offers them for import in a modal
 * window. Fakes stand in for the drive listing, the window and the prompts, and a manual clock
 * runs the refresh that follows each change notice. The tests pin when the window appears: after a
 * change notice or OfferAgain, never at start, once per change, and held back in sdZeroValues and
 * sdStarted. They also pin the import, the close when the stick goes under an open window, and one
 * box at a time during a test.
 */
#include "acquisition/USBDriveCheck.h"

#include "base/ManualTimeSource.h"
#include "base/TextFile.h"

#include "../calibration/CalFileTestSupport.h"
#include "../support/ScriptedPrompts.h"

#include <gmock/gmock.h>

#include <fstream>

namespace terravox {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

// Returns the configured volumes and counts each listing, so a test can tell whether the check
// listed again; the stored handler is how tests deliver change notices.
class TFakeDrives final : public IRemovableDrives {
public:
    std::vector<TRemovableVolume> GetUSBLogicalDriveLetter() override {
        ++Listed;
        return Volumes;
    }
    void SetChangeHandler(TChangeHandler handler) override { Handler = std::move(handler); }

    std::vector<TRemovableVolume> Volumes;
    TChangeHandler Handler;
    int Listed = 0;
};

// A modal window: while "open" it runs what the test does inside it.
class TFakeUsbWindow final : public IUsbDriveWindow {
public:
    void ShowCalFiles(const std::vector<fs::path>& files) override { Files = files; }
    bool Showing() const override { return FShowing; }
    // Runs WhileOpen inside the modal call so a test can act while the window shows; Showing is
    // true only during that call.
    void ShowModal() override {
        ++Shown;
        FShowing = true;
        if (WhileOpen)
            WhileOpen();
        FShowing = false;
    }
    // Counts only closes made while the window shows, telling a close by the program apart from
    // ShowModal simply returning.
    void CloseWindow() override {
        if (FShowing)
            ++ClosedByProgram;
        FShowing = false;
    }

    std::vector<fs::path> Files;
    std::function<void()> WhileOpen;
    int Shown = 0;
    int ClosedByProgram = 0;

private:
    bool FShowing = false;
};

class USBDriveCheck : public testing::TCalFileTest {
protected:
    // The library folder is created and named in the settings, and the stick is plugged, before
    // any test step, so the first listing already sees it.
    USBDriveCheck() {
        Settings.InstrumentDirStr = Library.string();
        fs::create_directories(Library);
        Plug();
    }

    fs::path Put(const std::string& fixture, const std::string& relative) {
        const fs::path file = Stick / relative;
        fs::create_directories(file.parent_path());
        fs::copy_file(testing::FixturePath(fixture), file);
        return file;
    }
    void Plug() { Drives.Volumes = {{Stick, "STICK", "/dev/sdb1"}}; }
    // A notice as the seam gives it, then the posted refresh.
    void Notice(TDeviceChange change) {
        Drives.Handler(change);
        // Advancing the manual clock by one unit lets the refresh posted by the handler run before
        // the test goes on.
        Time.Advance(1);
    }

    fs::path Stick = Folder / "stick";
    fs::path Library = Folder / "lib";
    TManualTimeSource Time;
    TFakeDrives Drives;
    TFakeUsbWindow Window;
    testing::TScriptedPrompts Prompts;
    TSoundingStates State = TSoundingStates::sdIdle;
    // Check is declared after the fakes and State, so they exist before it; the lambda reads State
    // on each call, so assigning State changes the sounding state.
    TUSBDriveCheck Check{
        {Drives, Window, Prompts, Time, Context, Settings, [this] { return State; }}};
};

TEST_F(USBDriveCheck, OfferedAfterAChangeNotAgainAfterCloseUntilTheNextOne) {
    const fs::path cone = Put("cone_current.cal", "cal/cone_current.cal");
    // The start only lists.
    Check.Appstarted();
    Check.CheckRemovableDrives();
    Check.CheckRemovableDrives();
    EXPECT_THAT(Window.Files, ElementsAre(cone));
    EXPECT_EQ(Window.Shown, 0);

    Notice(TDeviceChange::dcArrival);
    // Pressing close inside the window ends this offer; the second check shows one change is not
    // offered twice.
    Window.WhileOpen = [&] { Check.CloseButton(); };
    Check.CheckRemovableDrives();
    Check.CheckRemovableDrives();
    EXPECT_EQ(Window.Shown, 1);

    // OfferAgain rearms the offer without a notice, and the removal notice rearms it once more, so
    // the count goes 1, 2, 3.
    Check.OfferAgain();
    Check.CheckRemovableDrives();
    EXPECT_EQ(Window.Shown, 2);
    Notice(TDeviceChange::dcRemoveComplete);
    Check.CheckRemovableDrives();
    EXPECT_EQ(Window.Shown, 3);

    // In the information state a change offers too, but not once a test runs.
    Window.WhileOpen = nullptr;
    State = TSoundingStates::sdInfo;
    // With the file gone the removal notice leaves an empty list, and the count stays at 3.
    fs::remove(cone);
    Notice(TDeviceChange::dcRemoveComplete);
    Check.CheckRemovableDrives();
    EXPECT_TRUE(Window.Files.empty());
    EXPECT_EQ(Window.Shown, 3);
    const fs::path module = Put("module_ec.cal", "module_ec.cal");
    Notice(TDeviceChange::dcArrival);
    // In sdInfo the refresh run by the notice itself updates the list, before any
    // CheckRemovableDrives.
    EXPECT_THAT(Window.Files, ElementsAre(module));
    // In sdZeroValues the armed offer is held back, not dropped: back in sdInfo the next check
    // shows the window.
    State = TSoundingStates::sdZeroValues;
    Check.CheckRemovableDrives();
    EXPECT_EQ(Window.Shown, 3);
    State = TSoundingStates::sdInfo;
    Check.CheckRemovableDrives();
    EXPECT_EQ(Window.Shown, 4);
}

TEST_F(USBDriveCheck, TheOpenWindowClosesWhenTheStickGoes) {
    Put("cone_current.cal", "cone_current.cal");
    Check.Appstarted();
    Notice(TDeviceChange::dcArrival);
    Window.WhileOpen = [&] {
        // The tick runs no step under the window: the refresh closes it.
        Drives.Volumes.clear();
        Notice(TDeviceChange::dcRemoveComplete);
        EXPECT_FALSE(Window.Showing());
    };
    Check.CheckRemovableDrives();
    EXPECT_EQ(Window.Shown, 1);
    EXPECT_EQ(Window.ClosedByProgram, 1);
    // After the stick goes the drive list is empty and the window was closed by the program, not
    // by ShowModal returning.
    EXPECT_TRUE(Check.DriveList().empty());
}

TEST_F(USBDriveCheck, ImportTakesCertifiedFilesNamesTheOthersAndListsAgain) {
    const fs::path cone = Put("cone_current.cal", "cone_current.cal");
    const fs::path tampered = Put("cone_current.cal", "x/tampered.cal");
    // Changing CalDate in the copy makes it fail the certificate or date check, so it is named in
    // the warning and not copied.
    Edit(tampered.string(), "Instrument", "CalDate", "02-02-2020");
    int refills = 0;
    // OnImported is counted as a refill; it runs once after the first import.
    Check.OnImported = [&] { ++refills; };
    Check.Appstarted();
    Notice(TDeviceChange::dcArrival);
    Prompts.Expect(TPromptKind::pkWarning, "These files were not imported:\n"
                                           "tampered.cal: calibration certificate or date not "
                                           "accepted");
    Window.WhileOpen = [&] {
        Check.ImportCalFiles();
        EXPECT_FALSE(Window.Showing());
    };
    Check.CheckRemovableDrives();
    EXPECT_TRUE(Prompts.Done());
    EXPECT_EQ(refills, 1);
    // The accepted file is copied byte for byte into the library folder set in the constructor.
    EXPECT_EQ(ReadFileBytes(Library / "cone_current.cal"), ReadFileBytes(cone));
    EXPECT_FALSE(fs::exists(Library / "tampered.cal"));

    // The import lists the drives once more and is not offered again at
    // once; offered again, the same file is identical and nothing refills,
    // and a file gone from the stick since the listing is named.
    const int listed = Drives.Listed;
    Check.CheckRemovableDrives();
    EXPECT_EQ(Drives.Listed, listed + 1);
    EXPECT_EQ(Window.Shown, 1);
    fs::remove(tampered);
    Check.OfferAgain();
    Window.WhileOpen = [&] { Check.ImportCalFiles(); };
    Prompts.Expect(TPromptKind::pkWarning,
                   "These files were not imported:\ntampered.cal: no longer there");
    // Two checks after OfferAgain show the window once; Listed and refills stay where they were
    // after this import, in which nothing new was copied.
    Check.CheckRemovableDrives();
    Check.CheckRemovableDrives();
    EXPECT_TRUE(Prompts.Done());
    EXPECT_EQ(Window.Shown, 2);
    EXPECT_EQ(Drives.Listed, listed + 1);
    EXPECT_EQ(refills, 1);
}

TEST_F(USBDriveCheck, ChangesDuringATestOnlyTellOneBoxAtATime) {
    Put("cone_current.cal", "cone_current.cal");
    State = TSoundingStates::sdStarted;
    // Answers each box and, the first time only, runs Nested from inside Show, so a change notice
    // arrives while a box is open; std::exchange clears Nested before calling it.
    struct TNestedPrompts final : IPrompts {
        TPromptButton Show(TPromptKind, const std::string& text, TPromptButtons) override {
            Texts.push_back(text);
            if (Nested)
                std::exchange(Nested, nullptr)();
            return TPromptButton::pbOk;
        }
        std::vector<std::string> Texts;
        std::function<void()> Nested;
    } prompts;
    // A second check is built so it uses these nesting prompts instead of the scripted ones.
    TUSBDriveCheck check{
        {Drives, Window, prompts, Time, Context, Settings, [this] { return State; }}};
    check.Appstarted();
    // Three notices arrive, one while the first box is showing, yet only two boxes are recorded,
    // in order, so no box opens inside another.
    prompts.Nested = [&] { Drives.Handler(TDeviceChange::dcRemoveComplete); };
    Notice(TDeviceChange::dcArrival);
    Notice(TDeviceChange::dcRemoveComplete);
    EXPECT_THAT(prompts.Texts, ElementsAre("Serial port connected", "Serial port disconnected"));
    // Nothing was searched or offered.
    EXPECT_TRUE(Window.Files.empty());
    EXPECT_FALSE(check.Offered());
}

} // namespace
} // namespace terravox
