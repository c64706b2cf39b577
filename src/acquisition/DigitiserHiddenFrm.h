#pragma once

#include "acquisition/DigitiserRoutines.h"
#include "acquisition/LoggerLink.h"
#include "acquisition/LoggerPort.h"
#include "acquisition/SoundingStates.h"
#include "model/AppSettings.h"
#include "model/LoggerProfiles.h"

#include <memory>
#include <string>
#include <string_view>

namespace terravox {

class IPrompts;
class ISerialPort;
class ITimeSource;
class ITimer;
class TProcessContext;

// What the logger link works with. Everything is owned elsewhere and must
// outlive the link; the procedure owns the state and changes it.
struct TLoggerLinkSeams {
    ISerialPort& Port;
    ITimeSource& Time;
    IPrompts& Prompts;
    ILoggerLinkView& View;
    TSoundingStateDoor& SoundingStates;
    TProcessContext& Context;
    TAppSettings& Settings;
};

// The acquisition object's logger link: receives the logger's bytes, cuts
// and validates lines and routes each to the procedure step that wants it,
// sends the logger its commands and restarts a logger that falls silent.
class TDigitiserHiddenForm {
public:
    // The watchdog's period; every start or continue command re-arms it.
    static constexpr int CommunicationTimeoutMs = 2000;

    explicit TDigitiserHiddenForm(const TLoggerLinkSeams& seams);
    ~TDigitiserHiddenForm();
    TDigitiserHiddenForm(const TDigitiserHiddenForm&) = delete;
    TDigitiserHiddenForm& operator=(const TDigitiserHiddenForm&) = delete;

    // The steps that take lines; nullptr (the start) ignores those lines.
    void SetLineHandlers(ILoggerLineHandlers* handlers) { FHandlers = handlers; }

    // Baud rate and framing as the stored resolution asks: 115200 baud for the
    // high-resolution logger, else 9600 baud with high-speed sampling off.
    void ApplyStoredResolution();

    // Bytes from the port (the port's data callback calls it too).
    void DigitiserReceive(std::string_view bytes);
    // True for a data line: 12 or 29 separators and no start banner.
    bool DigitiserLineOk(const std::string& ValueStr);
    void HandleReceivedStr(const std::string& AStr);

    int GetPulsCountPos() const { return SepperatorCharCount - 3; }
    int GetSecondsPos() const { return SepperatorCharCount - 1; }
    int GetTenmSecPos() const { return SepperatorCharCount; }
    std::string InvertPulseCounter(const std::string& ALine) const;

    void DigitiserStart();
    void DigitiserContinue();
    void StopCommunication();
    void SetTimeBasedVar(int Int_ms);
    void DigitiserStart100or50ms();
    void SetAlarmValve();
    void ResetAlarmValve();
    void ResetAlarmValveResetCounter();
    void SendString(std::string_view AString) { FLoggerPort.SendString(AString); }

    TLoggerPort& LoggerPort() { return FLoggerPort; }
    const ITimer& CommunicationTimer() const { return *FCommunicationTimer; }
    int TimeBasedVar() const { return FTimeBasedVar; }
    const TLineReceiver& Receiver() const { return FReceiver; }

    // Number of "|" of the last data line (12 or 29); fixes the positions of
    // the pulse counter and the time.
    int SepperatorCharCount = NarrowLoggerLine.Separators;
    bool CommunicationActive = false;
    bool NoCommMessageActive = false;
    // Set by every line during the logger detection, which clears it.
    bool DataReceived = false;
    std::string CheckDataStr;

private:
    int NormalPeriodMs() const;
    void CommunicationTimerTimer();
    void SwitchAlarmValve(std::string_view command, bool restartCounter);

    TLoggerLinkSeams FSeams;
    TLoggerPort FLoggerPort;
    ILoggerLineHandlers* FHandlers = nullptr;
    TLineReceiver FReceiver;
    std::unique_ptr<ITimer> FCommunicationTimer;
    int FTimeBasedVar = 100;
};

} // namespace terravox
