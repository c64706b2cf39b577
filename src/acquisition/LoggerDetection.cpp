/*
 * Finds the logger's baud rate and resolution through a chain of probes stepped by DetectionTick.
 * StartDetection opens the link, sends "Q" and enters sdCheckIfThereIsDataNow. On each tick, data
 * seen on the link (FLink.DataReceived) sets Context.CountsTo_mV and starts the full-scale timer.
 * Without data, the next probe runs: 115200 baud and then 9600, each reopening the port, sending
 * "G" and starting its one-shot timer. When the 9600 probe also expires, the state becomes sdInfo
 * and an error box is shown. When the full-scale timer fires in sdGetFullScaleCounts, the labels
 * are shown and the zero reading is started.
 */
#include "acquisition/LoggerDetection.h"

#include "base/NumberText.h"
#include "base/Prompts.h"
#include "base/TimeSource.h"
#include "base/Translate.h"
#include "model/LoggerProfiles.h"
#include "model/ProcessContext.h"

namespace terravox {

namespace {

// Only the full-scale timer gets a callback; the probe timers run silent and DetectionTick polls
// IsActive to see whether they have expired.
std::unique_ptr<ITimer> OneShot(ITimeSource& time, int intervalMs) {
    std::unique_ptr<ITimer> timer = time.CreateTimer();
    timer->SetInterval(intervalMs);
    timer->SetSingleShot(true);
    return timer;
}

} // namespace

TLoggerDetection::TLoggerDetection(const TLoggerLinkSeams& seams, TDigitiserHiddenForm& link,
                                   std::function<void()> startZeroReading)
    : FSeams(seams), FLink(link), FStartZeroReading(std::move(startZeroReading)),
      FFullScaleTimer(OneShot(seams.Time, FullScaleTimeoutMs)),
      FProbe115200Timer(OneShot(seams.Time, ProbeTimeoutMs)),
      FProbe9600Timer(OneShot(seams.Time, ProbeTimeoutMs)) {
    FFullScaleTimer->SetCallback([this] { FullScaleTimeout(); });
}

TLoggerDetection::~TLoggerDetection() = default;

// The port the link really uses: the setting's number names no device on
// this machine, and the simulated logger has none at all.
std::string TLoggerDetection::PortText() const {
    const std::string device = FSeams.Port.DeviceName();
    return device == SimulatedDeviceName ? tr("simulated") : device;
}

bool TLoggerDetection::StartDetection() {
    FLink.DataReceived = false;
    // On failure the state is left as it was, so the detection ticks do not start.
    if (!FLink.LoggerPort().Open()) {
        FSeams.Port.Close();
        FSeams.Prompts.Error(tr("The selected COM port: COM") + IntToStr(FSeams.Settings.Port) +
                             " " + tr("ís not available"));
        return false;
    }
    // The state is set before "Q" goes out, so the next tick judges whatever reply the link
    // flagged.
    FSeams.SoundingStates.SetSoundingState(TSoundingStates::sdCheckIfThereIsDataNow);
    FLink.SendString("Q");
    return true;
}

void TLoggerDetection::DetectionTick() {
    using enum TSoundingStates;
    switch (FSeams.SoundingStates.State()) {
    case sdCheckIfThereIsDataNow:
        if (FLink.DataReceived) {
            ClassifyResolution();
            EnterFullScaleStep();
        } else {
            FSeams.SoundingStates.SetSoundingState(sdCheckbautrate115200);
            // DataReceived was cleared by StartDetection, so only a reply to the "G" of this probe
            // counts.
            Probe(HighResolutionLogger.BaudRate, *FProbe115200Timer);
        }
        break;
    case sdCheckbautrate115200:
        if (FLink.DataReceived) {
            ClassifyResolution();
            EnterFullScaleStep();
        } else if (!FProbe115200Timer->IsActive()) {
            // Cleared before the 9600 probe so that a late reply at 115200 is not taken as an
            // answer at 9600.
            FLink.DataReceived = false;
            FSeams.SoundingStates.SetSoundingState(sdCheckbautrate9600);
            Probe(StandardLogger.BaudRate, *FProbe9600Timer);
        }
        break;
    case sdCheckbautrate9600:
        if (FLink.DataReceived) {
            // At 9600 baud only the standard logger talks.
            FSeams.Context.CountsTo_mV = StandardLogger.CountsTo_mV;
            EnterFullScaleStep();
        } else if (!FProbe9600Timer->IsActive()) {
            FProbe115200Timer->Stop();
            FSeams.SoundingStates.SetSoundingState(sdInfo);
            FSeams.Prompts.Error(tr("The selected COM port: COM") + IntToStr(FSeams.Settings.Port) +
                                 " " +
                                 tr("is available, but the logger is not responding. Is the "
                                    "data logger switched on?"));
        }
        break;
    default:
        break;
    }
}

void TLoggerDetection::ClassifyResolution() {
    // A number over ResolutionThreshold in the reply marks the high-resolution logger. Example:
    // 60000 picks HighResolutionLogger, while 30000 picks StandardLogger.
    FSeams.Context.CountsTo_mV =
        ContainsNumberAboveThreshold(FLink.CheckDataStr, ResolutionThreshold)
            ? HighResolutionLogger.CountsTo_mV
            : StandardLogger.CountsTo_mV;
}

void TLoggerDetection::EnterFullScaleStep() {
    FFullScaleTimer->Start();
    FSeams.SoundingStates.SetSoundingState(TSoundingStates::sdGetFullScaleCounts);
}

void TLoggerDetection::Probe(int baudRate, ITimer& timer) {
    // The baud rate is changed while the port is closed, and the reopen puts it into use before
    // the "G" command.
    FLink.LoggerPort().Close();
    FSeams.Port.SetBaudRate(baudRate);
    // A port that does not open again is reported by the first command.
    FLink.LoggerPort().Open();
    FLink.SetTimeBasedVar(NormalSamplePeriodMs);
    FLink.SendString("G");
    timer.Start();
}

void TLoggerDetection::FullScaleTimeout() {
    // A reply with "=" or the operator going back may have moved the test on
    // meanwhile; the zero reading must then not be started a second time.
    if (FSeams.SoundingStates.State() != TSoundingStates::sdGetFullScaleCounts)
        return;
    // Follows the CountsTo_mV chosen during detection, so the label matches the logger that
    // answered.
    const std::string fullScale(LoggerProfileFor(FSeams.Context.CountsTo_mV).FullScaleText);
    FSeams.View.ShowDetectionLabels(tr("Baudrate") + ": " + IntToStr(FSeams.Port.BaudRate()),
                                    tr("Full scale counts") + fullScale,
                                    tr("COM port:") + " " + PortText());
    if (FStartZeroReading)
        FStartZeroReading();
}

} // namespace terravox
