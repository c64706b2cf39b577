/*
 * Lists USB volumes and finds a path's mount point by rereading the mount table file on every
 * call, so nothing is cached between calls. GetUSBLogicalDriveLetter keeps entries classified as
 * volumes whose source is a plain /dev device file. It then follows that device's link under the
 * sysfs block folder and keeps the volume when the resolved path runs through a USB bus.
 * VolumeRoot passes every mount point, USB or not, to DeepestRootHolding.
 */
#include "base/MountTableDrives.h"

#include "base/MountInfo.h"

#include <fstream>
#include <system_error>

namespace terravox {

namespace fs = std::filesystem;

namespace {

std::vector<TMountEntry> MountTable(const fs::path& mountInfo) {
    std::vector<TMountEntry> entries;
    // A missing or unreadable file leaves the stream failed, so the table comes out empty; lines
    // of another shape are dropped one by one.
    std::ifstream in(mountInfo);
    std::string line;
    while (std::getline(in, line))
        if (auto entry = ParseMountInfoLine(line))
            entries.push_back(std::move(*entry));
    return entries;
}

} // namespace

TMountTableDrives::TMountTableDrives(fs::path mountInfo, fs::path sysBlock)
    : FMountInfo(std::move(mountInfo)), FSysBlock(std::move(sysBlock)) {}

std::vector<TRemovableVolume> TMountTableDrives::GetUSBLogicalDriveLetter() {
    std::vector<TRemovableVolume> volumes;
    for (const TMountEntry& entry : MountTable(FMountInfo)) {
        const std::string name = BlockDeviceName(entry.Source);
        // An empty name means a link such as /dev/mapper/x or a non-device source, which sysfs
        // cannot be asked about.
        if (entry.Kind != TMountKind::mkVolume || name.empty())
            continue;
        std::error_code error;
        // The class link leads to the device's place on its bus.
        const fs::path resolved = fs::canonical(FSysBlock / name, error);
        // A device whose link cannot be resolved is skipped rather than reported.
        if (!error && IsUsbSysfsPath(resolved.string()))
            volumes.push_back(
                {entry.MountPoint, fs::path(entry.MountPoint).filename(), entry.Source});
    }
    return volumes;
}

std::optional<fs::path> TMountTableDrives::VolumeRoot(const fs::path& path) {
    std::error_code error;
    // Both calls share one error code; weakly_canonical lets the tail of the path not exist yet.
    const fs::path target = fs::weakly_canonical(fs::absolute(path, error), error);
    if (error)
        return std::nullopt;
    std::vector<fs::path> roots;
    for (const TMountEntry& entry : MountTable(FMountInfo))
        roots.push_back(entry.MountPoint);
    return DeepestRootHolding(target, roots);
}

} // namespace terravox
