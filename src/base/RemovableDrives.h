#pragma once

// Removable drives as the core sees them: the volumes on USB disks that are
// mounted now, and a notice when a device comes or goes.

#include <filesystem>
#include <functional>
#include <string>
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

class IRemovableDrives {
public:
    using TChangeHandler = std::function<void(TDeviceChange)>;

    virtual ~IRemovableDrives() = default;
    // The volumes on USB disks mounted now, in mount order.
    virtual std::vector<TRemovableVolume> GetUSBLogicalDriveLetter() = 0;
    // Called on the user-interface thread for every change; one handler.
    virtual void SetChangeHandler(TChangeHandler handler) = 0;
};

} // namespace terravox
