#pragma once

// The removable drives as the kernel's mount table shows them, for a program
// without an event loop: the USB volumes mounted now, and no change notices.

#include "base/RemovableDrives.h"

#include <filesystem>

namespace terravox {

class TMountTableDrives final : public IRemovableDrives {
public:
    explicit TMountTableDrives(std::filesystem::path mountInfo = "/proc/self/mountinfo",
                               std::filesystem::path sysBlock = "/sys/class/block");

    std::vector<TRemovableVolume> GetUSBLogicalDriveLetter() override;
    // Nothing tells this lister of a change; the handler is never called.
    void SetChangeHandler(TChangeHandler) override {}
    // The mount point of whatever file system holds `path`, USB or not: a
    // media folder may lie on any disk.
    std::optional<std::filesystem::path> VolumeRoot(const std::filesystem::path& path) override;

private:
    std::filesystem::path FMountInfo;
    std::filesystem::path FSysBlock;
};

} // namespace terravox
