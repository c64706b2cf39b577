#include "acquisition/USBDriveCheck.h"

#include "base/Diagnostics.h"
#include "base/Prompts.h"
#include "base/TimeSource.h"
#include "base/Translate.h"
#include "calibration/InstruLibUnit.h"
#include "model/AppSettings.h"
#include "model/ProcessContext.h"

namespace terravox {

namespace fs = std::filesystem;

TUSBDriveCheck::TUSBDriveCheck(TUSBDriveCheckSeams seams)
    : FSeams(std::move(seams)), FRefresh(FSeams.Time.CreateTimer()) {
    // The refresh is posted: the search and any window run after the notice.
    FRefresh->SetSingleShot(true);
    FRefresh->SetInterval(0);
    FRefresh->SetCallback([this] { WMRefreshUSBDriveList(); });
    FSeams.Drives.SetChangeHandler([this](TDeviceChange change) { WMDeviceChange(change); });
}

TUSBDriveCheck::~TUSBDriveCheck() {
    FSeams.Drives.SetChangeHandler({});
}

bool TUSBDriveCheck::BetweenTests() const {
    const TSoundingStates state = FSeams.State();
    return state == TSoundingStates::sdIdle || state == TSoundingStates::sdInfo;
}

void TUSBDriveCheck::ListDrives() {
    USBDriveList.clear();
    for (const TRemovableVolume& volume : FSeams.Drives.GetUSBLogicalDriveLetter())
        USBDriveList.push_back(volume.MountPoint);
}

void TUSBDriveCheck::CheckRemovableDrives() {
    if (USBDriveCheckOneTime && BetweenTests()) {
        ListDrives();
        if (!USBDriveList.empty())
            ReadCalFilesFromUSBDrive(USBDriveList);
        USBDriveCheckOneTime = false;
    }
    if (BetweenTests() && !USBDriveList.empty() && !FCalFiles.empty() && !FSeams.Window.Showing() &&
        HandleUSBConnectForCalFile)
        FSeams.Window.ShowModal();
    if (FSeams.Window.Showing() && FCalFiles.empty())
        FSeams.Window.CloseWindow();
}

void TUSBDriveCheck::Appstarted() {
    FAppstarted = true;
    USBDriveCheckOneTime = true;
}

void TUSBDriveCheck::WMDeviceChange(TDeviceChange change) {
    if (BetweenTests()) {
        FRefresh->Start();
        HandleUSBConnectForCalFile = true;
        return;
    }
    // Told during a test only; the test goes on. Notices that come while the
    // box is open (a stick brings several) add no second box.
    if (FBoxShowing)
        return;
    FBoxShowing = true;
    FSeams.Prompts.Information(change == TDeviceChange::dcArrival ? tr("Serial port connected")
                                                                  : tr("Serial port disconnected"));
    FBoxShowing = false;
}

void TUSBDriveCheck::WMRefreshUSBDriveList() {
    if (!FAppstarted || !BetweenTests())
        return;
    ListDrives();
    ReadCalFilesFromUSBDrive(USBDriveList);
}

void TUSBDriveCheck::ReadCalFilesFromUSBDrive(const std::vector<fs::path>& roots) {
    FCalFiles = FindCalFilesOnDrives(roots);
    FSeams.Window.ShowCalFiles(FCalFiles);
    // The tick runs no step while the window is open, so the refresh closes
    // a window whose stick has gone.
    if (FCalFiles.empty() && FSeams.Window.Showing())
        FSeams.Window.CloseWindow();
}

void TUSBDriveCheck::ImportCalFiles() {
    const std::vector<TImportResult> results = ImportCalibrationFiles(
        FSeams.Context, FSeams.Settings, FSeams.Settings.InstrumentDirStr, FCalFiles,
        [this](const std::string& name) {
            return FSeams.Prompts.Confirm(
                tr("The library holds another calibration file of this name:") + " " + name + "\n" +
                tr("Replace it? The replaced file is kept with the extension .bak."));
        });
    bool imported = false;
    for (const TImportResult& result : results)
        imported = imported || result.Outcome == TImportOutcome::Imported;
    if (imported) {
        USBDriveCheckOneTime = true;
        if (OnImported)
            OnImported();
    }
    const std::string refused = ImportRefusalMessage(results);
    if (!refused.empty())
        FSeams.Prompts.Warning(refused);
    // The import answers the offer: the same files are not offered again on
    // the next tick.
    HandleUSBConnectForCalFile = false;
    FSeams.Window.CloseWindow();
}

void TUSBDriveCheck::CloseButton() {
    HandleUSBConnectForCalFile = false;
    FSeams.Window.CloseWindow();
}

} // namespace terravox
