/*
 * Runs the record command. It checks the options, reads the settings as the program does at start,
 * picks a clock and the logger, GPS and module ports (simulators or POSIX devices), and wires them
 * with headless views and policy prompts into an acquisition. A TRecordPolicy then answers for the
 * operator while the driver lets time pass between its steps, until the policy stops and supplies
 * the exit code. The watched locations are noted before the run, and afterwards the files written
 * are printed on the output stream.
 */
#include "RecordCommand.h"

#include "HeadlessViews.h"
#include "PosixSerialPort.h"
#include "RealTimeSource.h"
#include "RecordOptions.h"
#include "RecordPolicy.h"
#include "RunLoop.h"
#include "SimulatedDevicePorts.h"
#include "SimulatedLoggerPort.h"
#include "StopSignals.h"
#include "WrittenFiles.h"
#include "acquisition/AcquisitionBuilder.h"
#include "acquisition/GpsPosition.h"
#include "acquisition/SoundingProcedure.h"
#include "base/Diagnostics.h"
#include "base/ManualTimeSource.h"
#include "calibration/CalIniFile.h"
#include "calibration/Certificate.h"
#include "model/AppFolders.h"
#include "model/AppSettings.h"
#include "model/CalDeviceClass.h"
#include "model/ProcessContext.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <sstream>

namespace terravox::cli {

namespace {

namespace fs = std::filesystem;

// Copies the whole file in binary and reports success from the input stream's state, so a file
// that cannot be opened gives false.
bool ReadWholeFile(const std::string& name, std::string& text) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    text = bytes.str();
    return static_cast<bool>(in);
}

// How long the real-time loop sleeps at most between looks of the policy.
constexpr int kMaxWaitMs = 50;

// Time for the run: the machine's clock with a loop that waits for the port,
// or (with the simulated logger) a manual clock moved on as fast as the
// machine allows, one millisecond at a time so every timer keeps its order.
class TRunDriver {
public:
    virtual ~TRunDriver() = default;
    virtual ITimeSource& Time() = 0;
    // Lets time pass until something happened.
    virtual void Turn() = 0;
    // The loop that serves a device port; nullptr on the manual clock.
    virtual TRunLoop* Loop() = 0;
};

// Each Turn moves the manual clock on by 1 ms, so 10 s of simulated time takes 10000 turns
// whatever the machine's speed.
class TFastDriver final : public TRunDriver {
public:
    explicit TFastDriver(TDateTime start) : FTime(start) {}
    ITimeSource& Time() override { return FTime; }
    void Turn() override { FTime.Advance(1); }
    TRunLoop* Loop() override { return nullptr; }

private:
    TManualTimeSource FTime;
};

class TRealTimeDriver final : public TRunDriver {
public:
    explicit TRealTimeDriver(TStopSignals& signals) {
        // A signal wakes the loop at once instead of after its longest sleep.
        if (signals.WakeFd() >= 0)
            FLoop.Watch(signals.WakeFd(), TRunLoop::Readable,
                        [&signals](int /*ready*/) { signals.ClearWake(); });
    }
    ITimeSource& Time() override { return FTime; }
    // kMaxWaitMs bounds each wait, so the policy's Step runs again at least that often even when
    // nothing happens.
    void Turn() override { FLoop.RunOnce(kMaxWaitMs); }
    TRunLoop* Loop() override { return &FLoop; }

private:
    TRealTimeSource FTime;
    // Declared after FTime, and members are built in declaration order, so the loop gets a clock
    // that already exists.
    TRunLoop FLoop{FTime};
};

struct TLoadedSettings {
    fs::path FileName;
    TSettingsFileSeams Seams;
};

int UsageError(TCliStreams streams, const std::string& error) {
    streams.Err << "terravox-cli record: " << error << "\n" << UsageText();
    return ExitUsage;
}

} // namespace

int RunRecordCommand(const std::vector<std::string>& args, TCliStreams streams) {
    std::string error;
    const std::optional<TRecordOptions> options = ParseRecordOptions(args, error);
    if (!options)
        return UsageError(streams, error);
    // Each --info pair is tried on a throw-away TCptInfoFields only to reject bad keys or values
    // before any port or settings are touched.
    for (const auto& [key, value] : options->Info) {
        TCptInfoFields probe;
        if (!ApplyInfoOverride(probe, key, value))
            return UsageError(streams, "--info " + key + "=" + value +
                                           ": no such test information, or a value it cannot take");
    }
    if (!options->SettingsFile.empty() && !fs::is_regular_file(options->SettingsFile))
        return UsageError(streams, "cannot read the settings file " + options->SettingsFile);

    std::optional<loggersim::TSimulatedProfile> profile;
    if (!options->SimProfile.empty()) {
        profile = loggersim::LoadSimulatedProfile(options->SimProfile, error);
        if (!profile)
            return UsageError(streams, error);
    }

    // The settings, as the program reads them at start.
    const TFolderEnvironment folders = TFolderEnvironment::FromProcess();
    // Without --settings, the default settings file for this process's folders is used. A given
    // file is made absolute, so later use does not depend on the working directory.
    const TLoadedSettings loaded{options->SettingsFile.empty()
                                     ? SettingsFileName(folders)
                                     : fs::absolute(options->SettingsFile),
                                 {GetMyDocsAndSettingsLocationAndMake(folders), nullptr}};
    TAppSettings settings;
    TStreamDiagnostics diagnostics(streams.Err, "terravox-cli: ");
    TProcessContext context;
    context.SetDiagnostics(&diagnostics);
    TCpt currentCpt(context);
    std::unique_ptr<TCalDevice> calDevice;
    settings.CertificatePassPhrase = GetCertificatePassPhrase(ProcessEnvironment(), ProcessFiles());
    ReadSettings(loaded.FileName, loaded.Seams, settings, currentCpt, calDevice,
                 LoadSelectedInstrument);

    // --port takes precedence over the settings' LoggerDevice. The result must be sim or an
    // absolute path, and an empty name ends in the usage error.
    const std::string device = options->Port.empty() ? settings.LoggerDevice : options->Port;
    if (device != SimulatedPortName && (device.empty() || device.front() != '/'))
        return UsageError(streams, "no logger port: give --port DEVICE|sim (the settings name \"" +
                                       device + "\")");

    TStopSignals signals;
    std::unique_ptr<TRunDriver> driver;
    // The manual clock starts at --start-time or at this machine's current time.
    // ParseRecordOptions allows --fast only together with --port sim.
    if (options->Fast)
        driver = std::make_unique<TFastDriver>(options->StartTime.value_or(SystemNow()));
    else
        driver = std::make_unique<TRealTimeDriver>(signals);

    std::unique_ptr<ISerialPort> port;
    loggersim::TSimulatedLogger* rig = nullptr;
    // rig stays nullptr for a device port; the policy gets it so that only a simulated logger can
    // be steered.
    if (device == SimulatedPortName) {
        loggersim::TSimulatedLoggerConfig config;
        // The simulated logger takes on the resolution the settings expect.
        config.Resolution = loggersim::ResolutionFor(settings.CountsTo_mV);
        auto simulated = std::make_unique<loggersim::TSimulatedLoggerPort>(driver->Time(), config);
        rig = &simulated->Logger();
        // The settings' cone is the one the recording uses.
        rig->SetCone(loggersim::TConeResponse::ForCone(currentCpt));
        if (profile)
            rig->SetProfile(std::move(*profile));
        port = std::move(simulated);
    } else {
        // Reached only without --fast, since --fast requires --port sim, so the driver here is the
        // real-time one with a loop.
        port = std::make_unique<TPosixSerialPort>(device, *driver->Loop());
    }

    // The GPS receiver and the conductivity module: their simulators or devices.
    std::unique_ptr<ISerialPort> gpsPort;
    loggersim::TSimulatedGpsPort* gpsSim = nullptr;
    if (options->Gps == SimulatedPortName) {
        loggersim::TSimulatedGpsConfig config;
        // The GPS simulator talks at the rate the settings expect of the receiver.
        config.BaudRate = settings.GPS_Baudrate;
        if (!options->GpsReplay.empty() && !ReadWholeFile(options->GpsReplay, config.Replay))
            return UsageError(streams, "cannot read " + options->GpsReplay);
        auto simulated = std::make_unique<loggersim::TSimulatedGpsPort>(driver->Time(), config);
        gpsSim = simulated.get();
        gpsPort = std::move(simulated);
    } else if (!options->Gps.empty()) {
        gpsPort = std::make_unique<TPosixSerialPort>(options->Gps, *driver->Loop());
    }
    std::unique_ptr<ISerialPort> modulePort;
    if (options->Smp == SimulatedPortName) {
        loggersim::TSimulatedModuleConfig config;
        std::string replay;
        if (!options->SmpReplay.empty() && !ReadWholeFile(options->SmpReplay, replay))
            return UsageError(streams, "cannot read " + options->SmpReplay);
        config.Replay = loggersim::ModuleReplayLines(replay);
        modulePort = std::make_unique<loggersim::TSimulatedModulePort>(driver->Time(), config);
    } else if (!options->Smp.empty()) {
        modulePort = std::make_unique<TPosixSerialPort>(options->Smp, *driver->Loop());
    }

    // The prompts answer the zero-reading question according to --zero-policy and report on the
    // error stream.
    TPolicyPrompts prompts(streams.Err, options->ZeroPolicy);
    TSilentBeeper beeper;
    TQuietLinkView linkView;
    TQuietMainView mainView;
    TReportedCableView cableView(streams.Err);
    THeadlessWindowFactory windows(context);
    TDefaultCommentsDialog comments;

    // The outputs the core writes come from BuildAcquisition; the media copy
    // and e-mail have no writer here: their steps pass without a file.
    TAcquisitionSetup setup{.Seams = {.LoggerPort = *port,
                                      .Time = driver->Time(),
                                      .Prompts = prompts,
                                      .Beeper = beeper,
                                      .LinkView = linkView,
                                      .MainView = mainView,
                                      .CableProblemView = cableView,
                                      .WindowFactory = windows,
                                      .CommentsDialog = comments,
                                      .Context = context,
                                      .Settings = settings,
                                      .CurrentCPT = currentCpt,
                                      .SettingsFileName = loaded.FileName,
                                      .SettingsSeams = loaded.Seams},
                            .CalDevice = calDevice.get(),
                            .GpsPort = gpsPort.get(),
                            .ModulePort = modulePort.get()};

    TWrittenFiles written;
    written.Watch(loaded.FileName);
    written.Watch(StoredPathToNative(settings.ProjectDirStr));
    written.Watch(StoredPathToNative(settings.LogDir));
    written.Watch(StoredPathToNative(settings.InstrumentDirStr));
    // The state is taken before the acquisition is built, so files written while it starts up are
    // counted as written.
    written.Before();

    // Stays ExitFailure unless the policy loop reaches its end and supplies a code.
    int exitCode = ExitFailure;
    {
        // This inner scope destroys the policy and the acquisition before the written files are
        // listed, so anything they write while being destroyed is counted.
        const std::unique_ptr<TAcquisition> acquisition = BuildAcquisition(std::move(setup));
        TRecordPolicy policy(acquisition->Procedure(), prompts, *options, rig, signals, streams.Err,
                             driver->Time());
        if (settings.UseGPS && gpsPort) {
            const TGpsReceiver& receiver = acquisition->Gps()->Receiver();
            std::function<bool()> sent;
            // Only a simulated GPS with a replay file gets a sent test; otherwise sent stays empty
            // and only the fix test and GpsWaitS decide when waiting ends.
            if (gpsSim != nullptr && !options->GpsReplay.empty())
                sent = [gpsSim] { return gpsSim->ReplayDone(); };
            policy.WaitForGps(
                sent, [&receiver] { return !receiver.GPS_GGAStr.empty(); }, options->GpsWaitS);
        }
        // Step returns false once the run is over. Between steps the driver lets time pass: 1 ms
        // on the fast clock, or one loop turn on the real one.
        while (policy.Step())
            driver->Turn();
        exitCode = policy.ExitCode();
    }
    for (const fs::path& path : written.Written())
        streams.Out << path.string() << '\n';
    streams.Out.flush();
    return exitCode;
}

} // namespace terravox::cli
