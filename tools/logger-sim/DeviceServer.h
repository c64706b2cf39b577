#pragma once

#include "DeviceSimOptions.h"
#include "PseudoTerminal.h"
#include "ServerSupport.h"
#include "SimulatedDevicePorts.h"
#include "base/ManualTimeSource.h"

#include <chrono>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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

// A device program's start-up: --help, its options, its replay file, then
// its device served on the link until SIGINT or SIGTERM.
struct TDeviceProgram {
    std::string Name;
    std::string Usage;
    // The options parsed; nullptr with `error` set when the arguments are wrong.
    std::function<TDeviceSimOptions*(const std::vector<std::string>& args, std::string& error)>
        Parse;
    // Takes the replay file's text; false when nothing usable is in it.
    std::function<bool(const std::string& text)> TakeReplay;
    // The device on the program's clock.
    std::function<std::unique_ptr<TSimulatedSenderPort>(TManualTimeSource& time)> MakeDevice;
};

// The program's exit code: 0 when stopped, 1 when the replay file or the
// terminal failed, 2 for wrong arguments.
int RunDeviceProgram(const std::vector<std::string>& args, const TDeviceProgram& program);

// The same for a device whose options `parse` reads; the options outlive
// the callbacks, which get them.
template <typename TOptions>
int RunDeviceProgram(int argc, char* argv[], std::string name, std::string usage,
                     std::optional<TOptions> (*parse)(const std::vector<std::string>&,
                                                      std::string&),
                     std::function<bool(TOptions& options, const std::string& text)> takeReplay,
                     std::function<std::unique_ptr<TSimulatedSenderPort>(const TOptions& options,
                                                                         TManualTimeSource& time)>
                         makeDevice) {
    std::optional<TOptions> options;
    return RunDeviceProgram(
        {argv + 1, argv + argc},
        {std::move(name), std::move(usage),
         [&](const std::vector<std::string>& args, std::string& error) -> TDeviceSimOptions* {
             options = parse(args, error);
             return options ? &*options : nullptr;
         },
         [&](const std::string& text) { return takeReplay(*options, text); },
         [&](TManualTimeSource& time) { return makeDevice(*options, time); }});
}

} // namespace terravox::loggersim
