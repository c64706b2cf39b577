/*
 * Builds one recording set-up. It fills each optional output the caller left empty in the seams
 * with an object this TAcquisition owns, points the seam at it, and finally builds the sounding
 * procedure from the completed seams. The sounding file writer factory and the zero values reader
 * are always created here, and a caller that supplies either gets a std::logic_error. Two
 * callbacks reach back into the set-up through this: the GEF step reads the owned conductivity
 * module, and the USB drive check reads the procedure's state.
 */
#include "acquisition/AcquisitionBuilder.h"

#include "acquisition/AutoDiscCones.h"
#include "acquisition/ConductivityModule.h"
#include "acquisition/DissipationTests.h"
#include "acquisition/GpsPosition.h"
#include "acquisition/ResultsTransfer.h"
#include "acquisition/SoundingProcedure.h"
#include "acquisition/USBDriveCheck.h"
#include "acquisition/WorkLogs.h"
#include "base/MountTableDrives.h"
#include "base/TimeSource.h"
#include "files/BackupCPTFile.h"
#include "files/BrontixWrite.h"
#include "files/GefRoutines.h"
#include "files/TVXLegacyFiles.h"
#include "files/TvoFileWriterFactory.h"
#include "files/ZeroValuesFileReader.h"

#include <functional>
#include <stdexcept>

namespace terravox {

namespace {

// The end-of-test GEF step: the sounding's file from a copy of it, then one
// file per dissipation test.
class TGefExport final : public IGefExport {
public:
    TGefExport(const TAppSettings& settings, const TCalDevice* device,
               std::function<void(TCpt&)> addModuleSignals)
        : FSettings(settings), FDevice(device), FAddModuleSignals(std::move(addModuleSignals)) {}
    void WriteGefFiles(const TCpt& ASounding) override {
        // The sources are rebuilt on each call from the stored settings, device and callback, so
        // each export sees the settings as they stand at that moment.
        const TGefExportSources sources{FSettings, FDevice, FAddModuleSignals};
        WriteGEFFile(ASounding, true, sources);
        WritePPDGEFFiles(ASounding, sources);
    }

private:
    const TAppSettings& FSettings;
    const TCalDevice* FDevice;
    std::function<void(TCpt&)> FAddModuleSignals;
};

} // namespace

std::unique_ptr<IGefExport> MakeGefExport(const TAppSettings& settings, const TCalDevice* device,
                                          std::function<void(TCpt&)> addModuleSignals) {
    return std::make_unique<TGefExport>(settings, device, std::move(addModuleSignals));
}

TAcquisition::TAcquisition(TAcquisitionSetup setup) {
    TSoundingProcedureSeams& seams = setup.Seams;
    // The check runs before anything is created, so a rejected set-up leaves no half-built objects
    // behind.
    if (seams.SoundingFileFactory || seams.ZeroValuesReader)
        throw std::logic_error("the sounding file and zero values readers are the builder's own");
    FSoundingFiles = std::make_unique<TTvoFileWriterFactory>(seams.Context, seams.Settings,
                                                             setup.CalDevice, setup.Medium);
    FZeroValues = std::make_unique<TZeroValuesFileReader>();
    if (seams.Optional.Gef == nullptr) {
        // The module object outlives its hardware stop for this step.
        const TAppSettings& settings = seams.Settings;
        FGef = MakeGefExport(seams.Settings, setup.CalDevice, [this, &settings](TCpt& copy) {
            // The lambda runs only at export time, so it sees FModule even though FModule is
            // assigned further down. FModule stays null when the caller supplied its own module,
            // and then no SMP signals are added to the copy.
            if (FModule != nullptr)
                AddSMPSignals(copy, FModule->ASMP(), settings.SMPType);
        });
        // Each seam filled here points at an object owned by this TAcquisition, which keeps it
        // alive as long as the procedure that uses it.
        seams.Optional.Gef = FGef.get();
    }
    seams.SoundingFileFactory = FSoundingFiles.get();
    seams.ZeroValuesReader = FZeroValues.get();
    if (seams.Optional.LegacyTvx == nullptr) {
        FLegacyTvx = std::make_unique<TTvxLegacyFiles>(seams.Context, seams.Settings, setup.Medium);
        seams.Optional.LegacyTvx = FLegacyTvx.get();
    }
    // Both exist whatever the settings say now: a cone loaded later may
    // carry the module, and the procedure asks the settings at each test.
    if (seams.Optional.Gps == nullptr) {
        FGps =
            std::make_unique<TGpsPort>(setup.GpsPort, seams.Prompts, seams.Settings, seams.Context);
        seams.Optional.Gps = FGps.get();
    }
    if (seams.Optional.Module == nullptr) {
        FModule = std::make_unique<TConductivityModule>(TConductivityModuleSeams{
            setup.ModulePort, seams.Prompts, seams.Time, seams.Settings, seams.Context});
        seams.Optional.Module = FModule.get();
    }
    if (seams.Optional.Brx == nullptr) {
        FBrx = std::make_unique<TBrxFiles>(seams.Settings);
        seams.Optional.Brx = FBrx.get();
    }
    if (seams.Optional.Logs == nullptr) {
        FLogs = std::make_unique<TWorkLogs>(seams.Settings, seams.Time, seams.Context);
        seams.Optional.Logs = FLogs.get();
    }
    if (seams.Optional.Transfer == nullptr) {
        IRemovableDrives* drives = setup.Drives;
        if (drives == nullptr) {
            // FOwnDrives holds the fallback so that the reference passed to TResultsTransfer stays
            // valid.
            FOwnDrives = std::make_unique<TMountTableDrives>();
            drives = FOwnDrives.get();
        }
        FTransfer = std::make_unique<TResultsTransfer>(seams.Prompts, *drives, seams.Settings,
                                                       seams.Context);
        seams.Optional.Transfer = FTransfer.get();
    }
    if (seams.Optional.Dissipation == nullptr) {
        // Takes seams.Optional.Brx and seams.Optional.Logs, so this block must stay after the
        // blocks that fill those two seams.
        FDissipation = std::make_unique<TDissipationTests>(
            TDissipationTests::TSeams{seams.Prompts, seams.Time, seams.Context, seams.Settings,
                                      seams.Optional.Brx, seams.Optional.Logs});
        seams.Optional.Dissipation = FDissipation.get();
    }
    // Needs both the caller's drives and its window; the mount-table fallback above is never used
    // for this check.
    if (seams.Optional.Drives == nullptr && setup.Drives && setup.UsbDriveWindow) {
        FUSBDrives = std::make_unique<TUSBDriveCheck>(TUSBDriveCheckSeams{
            *setup.Drives, *setup.UsbDriveWindow, seams.Prompts, seams.Time, seams.Context,
            seams.Settings, [this] {
                // FProcedure is created last, so any call made before that reports sdIdle.
                return FProcedure ? FProcedure->SoundingStates() : TSoundingStates::sdIdle;
            }});
        seams.Optional.Drives = FUSBDrives.get();
    }
    if (seams.Optional.DiscCones == nullptr) {
        FDiscCones = std::make_unique<TAutoDiscCones>(seams.Context, seams.Settings);
        seams.Optional.DiscCones = FDiscCones.get();
    }
    if (seams.Optional.Backup == nullptr) {
        FBackup = std::make_unique<TCptBackupFile>(seams.Context);
        seams.Optional.Backup = FBackup.get();
    }
    // The procedure is built last, from seams that are complete by now.
    FProcedure = std::make_unique<TSoundingProcedure>(seams);
}

// Members are destroyed in reverse order of declaration, so FProcedure goes first, before the
// objects it uses.
TAcquisition::~TAcquisition() = default;

std::unique_ptr<TAcquisition> BuildAcquisition(TAcquisitionSetup setup) {
    return std::make_unique<TAcquisition>(std::move(setup));
}

} // namespace terravox
