#pragma once

// Removable drives as the core sees them: the volumes on USB disks that are
// mounted now, and a notice when a device comes or goes.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace terravox {

struct TRemovableVolume {
    // Where the volume's files are, such as "/media/user/STICK".
    std::filesystem::path MountPoint;
    std::string Label;
    // The block device, such as "/dev/sdb1".
    std::string Device;
};

// A volume was mounted or a serial device appeared (arrival), or a volume was
// unmounted or a serial device went away (removal).
enum class TDeviceChange { dcArrival, dcRemoveComplete };

// The deepest of `roots` that holds `path` (compared as written); nothing
// when none does.
inline std::optional<std::filesystem::path>
DeepestRootHolding(const std::filesystem::path& path,
                   const std::vector<std::filesystem::path>& roots) {
    std::optional<std::filesystem::path> best;
    const std::filesystem::path target = path.lexically_normal();
    for (const std::filesystem::path& candidate : roots) {
        const std::filesystem::path root = candidate.lexically_normal();
        const std::filesystem::path rest = target.lexically_relative(root);
        const bool inside = !rest.empty() && *rest.begin() != "..";
        if (inside && (!best || root.native().size() > best->native().size()))
            best = root;
    }
    return best;
}

class IRemovableDrives {
public:
    using TChangeHandler = std::function<void(TDeviceChange)>;

    virtual ~IRemovableDrives() = default;
    // The volumes on USB disks mounted now, in mount order.
    virtual std::vector<TRemovableVolume> GetUSBLogicalDriveLetter() = 0;
    // Called on the user-interface thread for every change; one handler.
    virtual void SetChangeHandler(TChangeHandler handler) = 0;

    // The mount point of the USB volume holding `path` (the deepest one);
    // nothing when no listed volume holds it.
    virtual std::optional<std::filesystem::path> VolumeRoot(const std::filesystem::path& path) {
        std::vector<std::filesystem::path> roots;
        for (const TRemovableVolume& volume : GetUSBLogicalDriveLetter())
            roots.push_back(volume.MountPoint);
        return DeepestRootHolding(path, roots);
    }
    // Bytes a user may still write on the volume holding `path`; nothing when
    // it cannot be measured.
    virtual std::optional<std::uintmax_t> FreeBytes(const std::filesystem::path& path) {
        std::error_code error;
        const std::filesystem::space_info info = std::filesystem::space(path, error);
        if (error)
            return std::nullopt;
        return info.available;
    }
};

} // namespace terravox
