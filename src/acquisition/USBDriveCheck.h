#pragma once

// Calibration files on USB drives between tests: the drives are listed when
// the program starts and whenever a volume comes or goes, their calibration
// files are searched, and the window offering them is shown on the main tick
// after a device change or the library's check button.

#include "acquisition/SoundingProcedureSeams.h"
#include "acquisition/SoundingStates.h"
#include "base/RemovableDrives.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace terravox {

class IPrompts;
class ITimeSource;
class ITimer;
class TProcessContext;
struct TAppSettings;

// The window "USB Stick / Hard disk".
class IUsbDriveWindow {
public:
    virtual ~IUsbDriveWindow() = default;
    virtual void ShowCalFiles(const std::vector<std::filesystem::path>& files) = 0;
    virtual bool Showing() const = 0;
    // Modal: returns when the window is closed.
    virtual void ShowModal() = 0;
    // Closes the showing window as its "Close" would, without clearing the
    // offer flag.
    virtual void CloseWindow() = 0;
};

struct TUSBDriveCheckSeams {
    IRemovableDrives& Drives;
    IUsbDriveWindow& Window;
    IPrompts& Prompts;
    ITimeSource& Time;
    TProcessContext& Context;
    const TAppSettings& Settings;
    // The procedure's state now.
    std::function<TSoundingStates()> State;
};

class TUSBDriveCheck final : public IRemovableDriveCheck {
public:
    explicit TUSBDriveCheck(TUSBDriveCheckSeams seams);
    ~TUSBDriveCheck() override;
    TUSBDriveCheck(const TUSBDriveCheck&) = delete;
    TUSBDriveCheck& operator=(const TUSBDriveCheck&) = delete;

    // The USB steps of the main tick.
    void CheckRemovableDrives() override;

    // The main window has been shown: the next tick lists the drives once.
    void Appstarted();
    // A device change notice; the refresh runs after it, outside the notice.
    void WMDeviceChange(TDeviceChange change);
    void WMRefreshUSBDriveList();
    // The window's list: the marked "*.cal" files of the roots.
    void ReadCalFilesFromUSBDrive(const std::vector<std::filesystem::path>& roots);

    // The library's "Check USB device for calibration files".
    void OfferAgain() { HandleUSBConnectForCalFile = true; }
    // The window's "Import calibration file(s)": every listed file that the
    // library's loaders accept is copied into the library; the files left
    // out are named in one message. Runs `OnImported` when any came in.
    void ImportCalFiles();
    // The window's "Close": not offered again until the next change or check.
    void CloseButton();
    // Open library windows refill their lists.
    std::function<void()> OnImported;

    const std::vector<std::filesystem::path>& CalFiles() const { return FCalFiles; }
    const std::vector<std::filesystem::path>& DriveList() const { return USBDriveList; }
    bool Offered() const { return HandleUSBConnectForCalFile; }

private:
    bool BetweenTests() const;
    void ListDrives();

    TUSBDriveCheckSeams FSeams;
    std::vector<std::filesystem::path> USBDriveList;
    std::vector<std::filesystem::path> FCalFiles;
    bool USBDriveCheckOneTime = false;
    bool HandleUSBConnectForCalFile = false;
    bool FAppstarted = false;
    // A device box during a test is open: the next notice shows none.
    bool FBoxShowing = false;
    std::unique_ptr<ITimer> FRefresh;
};

} // namespace terravox
