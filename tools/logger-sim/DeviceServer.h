#pragma once

#include "PseudoTerminal.h"
#include "ServerSupport.h"
#include "SimulatedDevicePorts.h"
#include "base/ManualTimeSource.h"

#include <chrono>
#include <iosfwd>
#include <memory>
#include <string>

namespace terravox::loggersim {

// A simulated device that only talks (the GPS receiver, the conductivity
// module) on a pseudo-terminal. The device's timers run on `time`, which the
// loop moves on by the monotonic clock; what it sends reaches the program
// only while the program holds the port at the device's baud rate (the
// terminal does not carry the data bits and parity; the in-process ports
// check those too).
class TDeviceServer {
public:
    // Throws std::runtime_error when the terminal cannot be made.
    TDeviceServer(const std::string& linkPath, TManualTimeSource& time,
                  TSimulatedSenderPort& device, std::ostream& log);
    ~TDeviceServer();
    TDeviceServer(const TDeviceServer&) = delete;
    TDeviceServer& operator=(const TDeviceServer&) = delete;

    // Runs until SIGINT or SIGTERM.
    void Run();

private:
    void AdvanceTime();
    void SendPending();
    bool Understood() const;
    void Log(const std::string& text);

    std::ostream& FLog;
    TManualTimeSource& FTime;
    TSimulatedSenderPort& FDevice;
    std::chrono::steady_clock::time_point FStart;
    std::unique_ptr<TPseudoTerminal> FTerminal;
    TPieceQueue FPieces;
    // Whether the last piece was heard, to log each change once.
    bool FHeard = true;
};

std::string FramingText(int baudRate, const TSerialFraming& framing);

} // namespace terravox::loggersim
