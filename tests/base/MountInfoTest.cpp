/*
 * Feeds recorded lines in the Linux mountinfo format to ParseMountInfoLine. For each it checks the
 * returned kind and the mount point after escapes are decoded. Lines of the wrong shape must yield
 * no entry. BlockDeviceName must pick out a plain /dev block device, and IsUsbSysfsPath must tell
 * a USB sysfs path from others.
 */
#include "base/MountInfo.h"

#include <gtest/gtest.h>

namespace terravox {
namespace {

// One expected result: a raw line, the kind it must be classed as, and its mount point after
// decoding, where \040 has become a blank.
struct TMountCase {
    const char* Line;
    TMountKind Kind;
    const char* MountPoint;
};

TEST(MountInfo, ClassifiesRecordedLines) {
    // Traced from the rows: block filesystems mounted from their root are volumes, a bound
    // subfolder root such as /data or a squashfs image is other, and proc, tmpfs, cifs and overlay
    // are system.
    const TMountCase cases[] = {
        // A stick as the desktop mounts it, with optional fields and a blank
        // in the label.
        {"812 29 8:17 / /media/op/CAL\\040STICK rw,nosuid,nodev,relatime shared:420 - vfat "
         "/dev/sdb1 rw,uid=1000,fmask=0022",
         TMountKind::mkVolume, "/media/op/CAL STICK"},
        {"90 29 8:33 / /media/op/disk rw,relatime shared:5 master:1 - exfat /dev/sdc1 rw",
         TMountKind::mkVolume, "/media/op/disk"},
        {"91 29 8:49 / /mnt/ntfs rw - fuseblk /dev/sdd1 rw,user_id=0", TMountKind::mkVolume,
         "/mnt/ntfs"},
        {"26 1 259:2 / / rw,relatime shared:1 - ext4 /dev/nvme0n1p2 rw", TMountKind::mkVolume, "/"},
        // A folder of a volume bound elsewhere is not the volume.
        {"95 29 8:17 /data /srv/data rw - vfat /dev/sdb1 rw", TMountKind::mkOther, "/srv/data"},
        {"60 29 7:3 / /snap/core/1 ro,nodev - squashfs /dev/loop3 ro", TMountKind::mkOther,
         "/snap/core/1"},
        {"22 26 0:21 / /proc rw,nosuid - proc proc rw", TMountKind::mkSystem, "/proc"},
        {"30 26 0:26 / /run rw - tmpfs tmpfs rw,size=1600k", TMountKind::mkSystem, "/run"},
        {"40 26 0:40 / /net/share rw - cifs //server/share rw", TMountKind::mkSystem, "/net/share"},
        {"41 26 0:41 / / rw - overlay overlay rw,lowerdir=/l", TMountKind::mkSystem, "/"},
        // A mount point named like the separator does not confuse the fields.
        {"42 26 8:18 / - rw - ext4 /dev/sdb2 rw", TMountKind::mkVolume, "-"},
    };
    for (const TMountCase& c : cases) {
        SCOPED_TRACE(c.Line);
        const std::optional<TMountEntry> entry = ParseMountInfoLine(c.Line);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->Kind, c.Kind);
        EXPECT_EQ(entry->MountPoint, c.MountPoint);
    }
}

TEST(MountInfo, RefusesLinesOfAnotherShape) {
    // Rejected shapes: empty text, no separator, a separator missing the source, nine plain words,
    // and a separator with nothing after it.
    for (const char* line : {"", "26 1 259:2 / / rw", "26 1 259:2 / / rw - ext4",
                             "a b c d e f g h i", "26 1 8:1 / /x rw shared:1 -"}) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(ParseMountInfoLine(line));
    }
    // An escape cut off at the end of the field is kept as written.
    const auto entry = ParseMountInfoLine("1 2 8:1 / /m\\04 rw - vfat /dev/sdb1 rw");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->MountPoint, "/m\\04");
}

TEST(MountInfo, FindsTheUsbDeviceOfABlockDevice) {
    // Only a single name directly under /dev gives a result; nested paths, an empty name, .. and
    // non-/dev sources give an empty string.
    EXPECT_EQ(BlockDeviceName("/dev/sdb1"), "sdb1");
    EXPECT_EQ(BlockDeviceName("/dev/mapper/luks-1"), "");
    EXPECT_EQ(BlockDeviceName("/dev/"), "");
    EXPECT_EQ(BlockDeviceName("/dev/.."), "");
    EXPECT_EQ(BlockDeviceName("tmpfs"), "");
    // A path through a usb2 bus node must count, while an ata path or a virtual device merely
    // named usbdisk must not.
    EXPECT_TRUE(IsUsbSysfsPath(
        "/sys/devices/pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host3/target3:0:0/3:0:0:0/"
        "block/sdb/sdb1"));
    EXPECT_FALSE(IsUsbSysfsPath("/sys/devices/pci0000:00/0000:00:17.0/ata1/host0/target0:0:0/"
                                "0:0:0:0/block/sda/sda1"));
    EXPECT_FALSE(IsUsbSysfsPath("/sys/devices/virtual/block/usbdisk"));
}

} // namespace
} // namespace terravox
