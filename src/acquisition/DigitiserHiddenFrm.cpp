/*
 * Links the acquisition object to the logger over the serial port. Incoming bytes arrive in
 * DigitiserReceive, which re-arms the watchdog in the measuring states and lets TLineReceiver cut
 * whole lines. Each line is validated by DigitiserLineOk and then routed by HandleReceivedStr,
 * according to the sounding state, to the line handlers. Commands go out through TLoggerPort;
 * start and continue re-arm the 2-second single-shot watchdog, and when it fires without data it
 * resends the sample period and a continue. SepperatorCharCount, taken from the last data line,
 * fixes where the pulse counter sits for inversion.
 */
#include "acquisition/DigitiserHiddenFrm.h"

#include "base/TimeSource.h"
#include "model/LoggerProfiles.h"
#include "model/ProcessContext.h"

#include <exception>

namespace terravox {

namespace {

// The states in which every received batch pushes the watchdog further out.
bool WatchdogFollowsData(TSoundingStates state) {
    using enum TSoundingStates;
    switch (state) {
    case sdZeroValues:
    case sdZeroCal:
    case sdStarted:
    case sdPP:
    case sdDepthReached:
    case sdZeroValuesEnd:
    case sdCommCheck:
        return true;
    default:
        return false;
    }
}

} // namespace

TDigitiserHiddenForm::TDigitiserHiddenForm(const TLoggerLinkSeams& seams)
    : FSeams(seams), FLoggerPort(seams.Port, seams.Time, seams.Prompts),
      FCommunicationTimer(seams.Time.CreateTimer()) {
    FCommunicationTimer->SetInterval(CommunicationTimeoutMs);
    FCommunicationTimer->SetSingleShot(true);
    FCommunicationTimer->SetCallback([this] { CommunicationTimerTimer(); });
    // The destructor clears this callback so that the port does not call into a destroyed link.
    FSeams.Port.SetDataCallback([this](std::string_view bytes) { DigitiserReceive(bytes); });
}

TDigitiserHiddenForm::~TDigitiserHiddenForm() {
    FSeams.Port.SetDataCallback(nullptr);
}

void TDigitiserHiddenForm::ApplyStoredResolution() {
    // Framing is reset to its defaults before the baud rate is taken from the profile matching
    // CountsTo_mV.
    FSeams.Port.SetFraming(TSerialFraming{});
    const TLoggerProfile& logger = LoggerProfileFor(FSeams.Context.CountsTo_mV);
    FSeams.Port.SetBaudRate(logger.BaudRate);
    // Turning off HighSpeedSampling here also changes the period that NormalPeriodMs reports.
    if (!logger.CanSampleFast)
        FSeams.Settings.HighSpeedSampling = false;
}

void TDigitiserHiddenForm::DigitiserReceive(std::string_view bytes) {
    // Outside the watchdog states the flag stays set, so a pending watchdog expiry does nothing.
    CommunicationActive = true;
    if (WatchdogFollowsData(FSeams.SoundingStates.State())) {
        FCommunicationTimer->Start();
        CommunicationActive = false;
    }
    FReceiver.Receive(bytes, [this](const std::string& line) {
        // A failing step loses its own line only: the receiver has moved on
        // already and the rest of the batch still makes whole lines.
        try {
            // DigitiserLineOk always runs first, so a banner still reports a restart. In the
            // full-scale state, lines that fail validation are handled as well.
            if (DigitiserLineOk(line) ||
                FSeams.SoundingStates.State() == TSoundingStates::sdGetFullScaleCounts)
                HandleReceivedStr(line);
        } catch (const std::exception& error) {
            // Errors while handling received bytes do not stop the stream:
            // it goes on with the next line, and the failure is recorded.
            FSeams.Context.Diagnostics().Exception(TDiagnosticLevel::dlError,
                                                   "A logger line was not handled", error);
        }
    });
}

bool TDigitiserHiddenForm::DigitiserLineOk(const std::string& ValueStr) {
    // Any line containing "Version" counts as the logger's start banner.
    if (ValueStr.find("Version") != std::string::npos) {
        if (FHandlers != nullptr) {
            try {
                FHandlers->LoggerRestarted();
            } catch (const std::exception& error) {
                // A banner is never a data line, whatever its handling did.
                FSeams.Context.Diagnostics().Exception(
                    TDiagnosticLevel::dlError, "The logger's start banner was not handled", error);
            }
        }
        return false;
    }
    const int separators = CountSeparators(ValueStr);
    if (!IsLoggerLineSeparatorCount(separators))
        return false;
    // Only data lines set the count: the positions it gives are read later.
    SepperatorCharCount = separators;
    return true;
}

void TDigitiserHiddenForm::HandleReceivedStr(const std::string& AStr) {
    if (FHandlers != nullptr)
        FHandlers->CheckCableProblem(AStr);
    FSeams.View.ShowLoggerText(AStr);
    // The view shows the line as received, while the handlers get the line with its counter
    // inverted.
    const std::string line = FSeams.Settings.InvertDepthPuls ? InvertPulseCounter(AStr) : AStr;

    using enum TSoundingStates;
    switch (FSeams.SoundingStates.State()) {
    case sdCheckIfThereIsDataNow:
    case sdCheckbautrate9600:
    case sdCheckbautrate115200:
        // The detection states only record the line for the detection to inspect.
        DataReceived = true;
        CheckDataStr = line;
        break;
    case sdGetFullScaleCounts:
        // The full-scale reply is recognised by its "=", and it moves the procedure on to the zero
        // values before the test.
        if (line.find('=') != std::string::npos) {
            FSeams.View.AppendZeroReadingText(line);
            FSeams.SoundingStates.SetSoundingState(sdStartZeroValuesBeforeTest);
        }
        break;
    case sdZeroValues:
    case sdWaitForPullingRots:
        if (FHandlers != nullptr)
            FHandlers->ShowZeroValues(line);
        break;
    case sdZeroCal:
    case sdZeroValuesEnd:
        if (FHandlers != nullptr)
            FHandlers->HandleCalLine(line);
        break;
    case sdStarted:
    case sdDepthReached:
        if (FHandlers != nullptr)
            FHandlers->HandleDigtiserLine(line);
        break;
    case sdPP:
        if (FHandlers != nullptr)
            FHandlers->HandlePPDigtiserLine(line);
        break;
    default:
        break;
    }
}

std::string TDigitiserHiddenForm::InvertPulseCounter(const std::string& ALine) const {
    return InvertPulseField(ALine, GetPulsCountPos());
}

void TDigitiserHiddenForm::DigitiserStart() {
    SendString("G");
    FCommunicationTimer->Start();
    // Clearing the flag lets the watchdog restart a logger that stays silent.
    CommunicationActive = false;
}

void TDigitiserHiddenForm::DigitiserContinue() {
    SendString("C");
    FCommunicationTimer->Start();
    CommunicationActive = false;
}

void TDigitiserHiddenForm::StopCommunication() {
    SendString("Q");
    // Stopping the watchdog keeps a deliberately stopped logger from being restarted.
    FCommunicationTimer->Stop();
}

void TDigitiserHiddenForm::SetTimeBasedVar(int Int_ms) {
    FTimeBasedVar = Int_ms;
    SendString(TimeBasedCommand(Int_ms));
}

int TDigitiserHiddenForm::NormalPeriodMs() const {
    return FSeams.Settings.HighSpeedSampling ? HighSpeedSamplePeriodMs : NormalSamplePeriodMs;
}

void TDigitiserHiddenForm::DigitiserStart100or50ms() {
    SetTimeBasedVar(NormalPeriodMs());
    DigitiserStart();
}

void TDigitiserHiddenForm::SwitchAlarmValve(std::string_view command, bool restartCounter) {
    // The valve command is sent between stopping the logger and restarting its sampling; the port
    // is reopened first.
    StopCommunication();
    FLoggerPort.Open();
    SendString(command);
    SetTimeBasedVar(NormalPeriodMs());
    if (restartCounter)
        DigitiserStart();
    else
        DigitiserContinue();
}

void TDigitiserHiddenForm::SetAlarmValve() {
    SwitchAlarmValve("X1", false);
}

void TDigitiserHiddenForm::ResetAlarmValve() {
    SwitchAlarmValve("X0", false);
}

void TDigitiserHiddenForm::ResetAlarmValveResetCounter() {
    SwitchAlarmValve("X0", true);
}

void TDigitiserHiddenForm::CommunicationTimerTimer() {
    FCommunicationTimer->Stop();
    // Data that arrived since arming, or a restart already in progress, cancels this restart.
    if (CommunicationActive || NoCommMessageActive)
        return;
    NoCommMessageActive = true;
    // A dissipation test keeps its own, slower period.
    SetTimeBasedVar(FSeams.SoundingStates.State() == TSoundingStates::sdPP
                        ? DissipationSamplePeriodMs
                        : NormalPeriodMs());
    DigitiserContinue();
    NoCommMessageActive = false;
}

} // namespace terravox
