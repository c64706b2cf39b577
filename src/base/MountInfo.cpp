#include "base/MountInfo.h"

#include <algorithm>
#include <array>
#include <vector>

namespace terravox {

namespace {

// File systems a stick or a carried disk is formatted with. Images of the
// system (squashfs, erofs) are on block devices too but never carried.
constexpr std::array<std::string_view, 15> VolumeFileSystems = {
    "vfat", "msdos", "exfat", "ntfs", "ntfs3",   "fuseblk", "ext2", "ext3",
    "ext4", "btrfs", "xfs",   "f2fs", "hfsplus", "iso9660", "udf"};

std::string Unescape(std::string_view field) {
    std::string text;
    for (std::size_t i = 0; i < field.size(); ++i) {
        const auto octal = [&](std::size_t at) { return field[at] >= '0' && field[at] <= '7'; };
        if (field[i] == '\\' && i + 3 < field.size() && octal(i + 1) && octal(i + 2) &&
            octal(i + 3)) {
            text += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                      (field[i + 3] - '0'));
            i += 3;
        } else {
            text += field[i];
        }
    }
    return text;
}

std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t end = std::min(line.find(' ', at), line.size());
        if (end > at)
            fields.push_back(line.substr(at, end - at));
        at = end + 1;
    }
    return fields;
}

TMountKind Classify(const TMountEntry& entry) {
    if (entry.Source.rfind("/dev/", 0) != 0)
        return TMountKind::mkSystem;
    const bool volumeFs = std::find(VolumeFileSystems.begin(), VolumeFileSystems.end(),
                                    entry.FileSystem) != VolumeFileSystems.end();
    // A bind mount shows a folder of a volume, not the volume.
    return volumeFs && entry.Root == "/" ? TMountKind::mkVolume : TMountKind::mkOther;
}

} // namespace

std::optional<TMountEntry> ParseMountInfoLine(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    const std::vector<std::string_view> fields = Fields(line);
    // id parent major:minor root mount-point options [optional...] - fs source super-options
    // The separator comes after the six fixed fields, so a mount point named
    // "-" is not taken for it.
    if (fields.size() < 9)
        return std::nullopt;
    const auto separator = std::find(fields.begin() + 6, fields.end(), "-");
    if (separator == fields.end() || fields.end() - separator < 3)
        return std::nullopt;
    TMountEntry entry;
    entry.Root = Unescape(fields[3]);
    entry.MountPoint = Unescape(fields[4]);
    entry.FileSystem = Unescape(separator[1]);
    entry.Source = Unescape(separator[2]);
    entry.Kind = Classify(entry);
    return entry;
}

std::string BlockDeviceName(const std::string& source) {
    constexpr std::string_view prefix = "/dev/";
    if (source.rfind(prefix, 0) != 0 || source.size() == prefix.size())
        return {};
    const std::string name = source.substr(prefix.size());
    // "/dev/mapper/x" and "/dev/disk/by-..." name links, not the device.
    if (name.find('/') != std::string::npos || name == "." || name == "..")
        return {};
    return name;
}

bool IsUsbSysfsPath(std::string_view resolvedPath) {
    // ".../usb2/2-1/2-1:1.0/host3/..." : a path component that starts "usb".
    std::size_t at = 0;
    while ((at = resolvedPath.find("/usb", at)) != std::string_view::npos) {
        const std::size_t next = at + 4;
        if (next < resolvedPath.size() && resolvedPath[next] >= '0' && resolvedPath[next] <= '9')
            return true;
        at = next;
    }
    return false;
}

} // namespace terravox
