/*
 * Checks USB volume detection against a fake machine built in a temporary folder, and the USB
 * drive window's reaction to a new volume. FakeMachine writes a mount table in mountinfo form and
 * sysfs-style block links, where sdb1 sits under a usb2 folder and sda1 under an ata1 folder.
 * TUSBDrive reads those paths and is polled with Recheck, which reports each change through the
 * handler set on it. The form test swaps in FakeDrives, calls its stored handler itself, and works
 * the modal window with a timer while the world's clock advances.
 */
#include "MainFormWorld.h"

#include "acquisition/USBDriveCheck.h"
#include "app/UsbDriveForm.h"
#include "app/UsbDrives.h"
#include "base/TextFile.h"

#include "../base/TempFolder.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace terravox {
namespace {

namespace fs = std::filesystem;

// A machine with one SATA disk and, once plugged, a USB stick: its mount
// table, its sysfs block links and its /dev.
class FakeMachine : public ::testing::Test {
protected:
    // Both sysfs device folders and their class/block links exist for the whole test, so only the
    // mount table and the dev folder change what is seen. Mount({}) starts with the stick
    // unmounted.
    FakeMachine() {
        testing::TestApp();
        for (const fs::path& folder :
             {Sys / "devices/pci0/ata1/block/sda/sda1",
              Sys / "devices/pci0/usb2/2-1/host3/block/sdb/sdb1", Sys / "class/block", Dev, Stick})
            fs::create_directories(folder);
        fs::create_directory_symlink(Sys / "devices/pci0/ata1/block/sda/sda1",
                                     Sys / "class/block/sda1");
        fs::create_directory_symlink(Sys / "devices/pci0/usb2/2-1/host3/block/sdb/sdb1",
                                     Sys / "class/block/sdb1");
        Mount({});
    }
    // The table always holds the root mount on sda1 and /proc; the stick line is appended when
    // given. It is written through ReplaceFileAtomically.
    void Mount(const std::string& stickLine) {
        ReplaceFileAtomically(MountInfo, "26 1 8:1 / / rw shared:1 - ext4 /dev/sda1 rw\n"
                                         "22 26 0:21 / /proc rw - proc proc rw\n" +
                                             stickLine);
    }
    // A mountinfo line whose parent ID 26 is the root line's mount ID, with mount point Stick and
    // source /dev/sdb1; sdb1's link in class/block leads through the usb2 folder.
    std::string StickLine() const {
        return "812 26 8:17 / " + Stick.string() + " rw,nosuid shared:420 - vfat /dev/sdb1 rw\n";
    }

    TTempFolder Folder;
    fs::path Sys = Folder / "sys";
    fs::path Dev = Folder / "dev";
    fs::path Stick = Folder / "media/STICK";
    fs::path MountInfo = Folder / "mountinfo";
};

// The expected changes are one arrival for the new device file, one for the mount, and a single
// removal when the unmount and the file's removal fall in one Recheck.
TEST_F(FakeMachine, ListsVolumesOnUsbDisksAndTellsWhatCameAndWent) {
    TUSBDrive drives(nullptr, QString::fromStdString(MountInfo.string()),
                     QString::fromStdString((Sys / "class/block").string()),
                     QString::fromStdString(Dev.string()));
    std::vector<TDeviceChange> changes;
    drives.SetChangeHandler([&](TDeviceChange change) { changes.push_back(change); });
    EXPECT_TRUE(drives.GetUSBLogicalDriveLetter().empty());

    // The device file comes first, the mount a moment later: both are told.
    std::ofstream(Dev / "ttyUSB0");
    drives.Recheck();
    Mount(StickLine());
    drives.Recheck();
    // A Recheck with nothing new adds no change: the expected list has two arrivals only.
    drives.Recheck();
    const std::vector<TRemovableVolume> volumes = drives.GetUSBLogicalDriveLetter();
    ASSERT_EQ(volumes.size(), 1u);
    EXPECT_EQ(volumes[0].MountPoint, Stick);
    EXPECT_EQ(volumes[0].Device, "/dev/sdb1");

    Mount({});
    fs::remove(Dev / "ttyUSB0");
    // The unmount and the removal of the device file, seen in one Recheck, give one
    // dcRemoveComplete.
    drives.Recheck();
    EXPECT_EQ(changes,
              (std::vector<TDeviceChange>{TDeviceChange::dcArrival, TDeviceChange::dcArrival,
                                          TDeviceChange::dcRemoveComplete}));
}

// Returns whatever Volumes holds, and keeps the handler so the test can call it as a watcher
// would.
class FakeDrives final : public IRemovableDrives {
public:
    std::vector<TRemovableVolume> GetUSBLogicalDriveLetter() override { return Volumes; }
    void SetChangeHandler(TChangeHandler handler) override { Handler = std::move(handler); }
    std::vector<TRemovableVolume> Volumes;
    TChangeHandler Handler;
};

TEST(UsbDriveForm, OfferedAfterAMountAndImportsIntoTheLibrary) {
    testing::TMainFormWorld world("usb");
    FakeDrives drives;
    world.Drives = &drives;
    const fs::path stick = world.Root / "stick";
    fs::create_directories(stick / "cal");
    fs::copy_file(fs::path(TERRAVOX_FIXTURES) / "calibration" / "cone_current.cal",
                  stick / "cal" / "cone_current.cal");
    TMainAppForm& form = world.Make();
    // Runs the form's ticks with no volume, so the window stays hidden.
    world.Advance(1000);
    TUsbDriveForm& window = form.UsbDriveForm();
    EXPECT_FALSE(window.isVisible());

    drives.Volumes = {{stick, "STICK", "/dev/sdb1"}};
    drives.Handler(TDeviceChange::dcArrival);
    QStringList listed;
    bool shown = false;
    // The window is modal: act inside it once the tick has shown it.
    QTimer inside;
    // Advance blocks inside the modal window's loop, so this 5 ms timer polls until the window is
    // visible, records the listed files, clicks Import and stops, acting once.
    QObject::connect(&inside, &QTimer::timeout, &window, [&] {
        if (!window.isVisible())
            return;
        inside.stop();
        shown = true;
        const auto& list = *window.findChild<QListWidget*>(QStringLiteral("FileList"));
        for (int row = 0; row < list.count(); ++row)
            listed << list.item(row)->text();
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("ImportButton")),
                          Qt::LeftButton);
    });
    inside.start(5);
    world.Advance(1000);
    EXPECT_TRUE(shown);
    // Only the one calibration file on the stick is listed, by its full path.
    EXPECT_EQ(listed,
              QStringList{QString::fromStdString((stick / "cal" / "cone_current.cal").string())});
    EXPECT_FALSE(window.isVisible());
    // Import copied the file into the world's instruments folder byte for byte.
    EXPECT_EQ(ReadFileBytes(world.Instruments() / "cone_current.cal"),
              ReadFileBytes(stick / "cal" / "cone_current.cal"));
    // Answered: not offered again on the next ticks.
    world.Advance(1000);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(world.Prompts.Done());
}

} // namespace
} // namespace terravox
