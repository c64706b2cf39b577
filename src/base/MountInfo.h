#pragma once

// Entries of the kernel's mount table (/proc/self/mountinfo), read without
// touching the system, so the rules can be checked on recorded lines.

#include <optional>
#include <string>
#include <string_view>

namespace terravox {

enum class TMountKind {
    // A file system on a block device that a user may carry away.
    mkVolume,
    // Kernel, memory, network, overlay and container file systems.
    mkSystem,
    // A block device file system that is never a carried volume (swap-like,
    // read-only images of the system).
    mkOther,
};

struct TMountEntry {
    std::string MountPoint;
    std::string FileSystem;
    // The mount source: "/dev/sdb1" for a block device.
    std::string Source;
    // Mount root inside the file system: "/" unless a bind mount.
    std::string Root;
    TMountKind Kind = TMountKind::mkOther;
};

// One line of /proc/self/mountinfo; nullopt for a line of another shape.
// Octal escapes ("\040" for a blank) are decoded.
std::optional<TMountEntry> ParseMountInfoLine(std::string_view line);

// The device's name under /sys/class/block ("sdb1" for "/dev/sdb1"); empty
// when the source is not a device file.
std::string BlockDeviceName(const std::string& source);

// True when a resolved sysfs device path runs through a USB bus.
bool IsUsbSysfsPath(std::string_view resolvedPath);

} // namespace terravox
