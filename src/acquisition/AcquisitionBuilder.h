#pragma once

// The one place where a recording set-up is put together: the program and
// the headless recorder both build the procedure, its own sounding file and
// the outputs the core writes through here, so that they never drift apart.

#include "acquisition/SoundingProcedureSeams.h"

#include <functional>
#include <memory>

namespace terravox {

class IFileMedium;
class IRemovableDrives;
class IUsbDriveWindow;
class TAutoDiscCones;
class TCalDevice;
class TConductivityModule;
class TDissipationTests;
class TGpsPort;
class TResultsTransfer;
class TSoundingProcedure;
class TUSBDriveCheck;
class TWorkLogs;

struct TAcquisitionSetup {
    // What the caller provides: devices, views, prompts, settings and the
    // outputs only it can give (the steps the core implements are filled in
    // where left empty). SoundingFileFactory and ZeroValuesReader are the
    // builder's own and must be left empty.
    TSoundingProcedureSeams Seams;
    // The device whose calibration the sounding file records; may be nullptr.
    TCalDevice* CalDevice = nullptr;
    // Where the sounding file goes; nullptr is this machine's disk.
    IFileMedium* Medium = nullptr;
    // The GPS receiver's and the conductivity module's ports; nullptr when
    // none is chosen (using them then reports the missing port).
    ISerialPort* GpsPort = nullptr;
    ISerialPort* ModulePort = nullptr;
    // The USB drives and the window offering their calibration files; both
    // or neither (no check between tests). The media copy uses the drives,
    // or this machine's mount table without them.
    IRemovableDrives* Drives = nullptr;
    IUsbDriveWindow* UsbDriveWindow = nullptr;
};

// A procedure together with the file writers and readers it works with;
// they live exactly as long as the procedure.
class TAcquisition {
public:
    explicit TAcquisition(TAcquisitionSetup setup);
    ~TAcquisition();
    TAcquisition(const TAcquisition&) = delete;
    TAcquisition& operator=(const TAcquisition&) = delete;

    TSoundingProcedure& Procedure() { return *FProcedure; }
    // The builder's own GPS and module; nullptr when the caller gave its own.
    TGpsPort* Gps() { return FGps.get(); }
    TConductivityModule* Module() { return FModule.get(); }
    // The builder's own dissipation tests; nullptr when the caller gave its own.
    TDissipationTests* Dissipation() { return FDissipation.get(); }
    // nullptr without drives.
    TUSBDriveCheck* USBDrives() { return FUSBDrives.get(); }
    // The builder's own disc-cone machines; nullptr when the caller gave its own.
    TAutoDiscCones* DiscCones() { return FDiscCones.get(); }
    // The builder's own logs (ClearToday_log for the media copy); nullptr
    // when the caller gave its own.
    TWorkLogs* Logs() { return FLogs.get(); }
    // The builder's own media copy; nullptr when the caller gave its own.
    TResultsTransfer* Transfer() { return FTransfer.get(); }

private:
    std::unique_ptr<TGpsPort> FGps;
    std::unique_ptr<TConductivityModule> FModule;
    std::unique_ptr<ISoundingFileWriterFactory> FSoundingFiles;
    std::unique_ptr<IZeroValuesFileReader> FZeroValues;
    std::unique_ptr<IGefExport> FGef;
    std::unique_ptr<ILegacyTvxFiles> FLegacyTvx;
    std::unique_ptr<IBrxFiles> FBrx;
    std::unique_ptr<TWorkLogs> FLogs;
    // This machine's drives when the caller gave none.
    std::unique_ptr<IRemovableDrives> FOwnDrives;
    std::unique_ptr<TResultsTransfer> FTransfer;
    std::unique_ptr<IBackupFile> FBackup;
    std::unique_ptr<TDissipationTests> FDissipation;
    std::unique_ptr<TUSBDriveCheck> FUSBDrives;
    std::unique_ptr<TAutoDiscCones> FDiscCones;
    // Declared last: it uses the objects above until it is gone.
    std::unique_ptr<TSoundingProcedure> FProcedure;
};

std::unique_ptr<TAcquisition> BuildAcquisition(TAcquisitionSetup setup);

// The end-of-test GEF step as BuildAcquisition plugs it in: the sounding's
// file from a copy of it, then one file per dissipation test. `device` may
// be nullptr, `addModuleSignals` empty.
std::unique_ptr<IGefExport> MakeGefExport(const TAppSettings& settings, const TCalDevice* device,
                                          std::function<void(TCpt&)> addModuleSignals = {});

} // namespace terravox
