#pragma once

#include "ConsoleCommands.h"
#include "PseudoTerminal.h"
#include "ServerSupport.h"
#include "SimulatedLogger.h"
#include "base/ManualTimeSource.h"

#include <chrono>
#include <iosfwd>
#include <memory>
#include <string>

namespace terravox::loggersim {

// The simulated logger on a pseudo-terminal: one poll() loop serves the
// terminal, the operator's console and the logger's timers, which run on a
// manual time source moved on by the monotonic clock.
class TLoggerServer {
public:
    // Throws std::runtime_error when the terminal or the replay file fails.
    TLoggerServer(const TProgramOptions& options, std::ostream& console, std::ostream& log);
    ~TLoggerServer();
    TLoggerServer(const TLoggerServer&) = delete;
    TLoggerServer& operator=(const TLoggerServer&) = delete;

    // Runs until "quit", SIGINT or SIGTERM; the console is read from `inputFd`.
    void Run(int inputFd);

private:
    void AdvanceTime();
    void SendPending();
    void HandleConsoleInput(int inputFd, bool& quit);
    void HandleTerminalInput();
    void Log(const std::string& text);
    bool LinkUp() const;

    std::ostream& FConsole;
    std::ostream& FLog;
    std::chrono::steady_clock::time_point FStart;
    TManualTimeSource FTime;
    std::unique_ptr<TSimulatedLogger> FLogger;
    std::unique_ptr<TPseudoTerminal> FTerminal;
    TPieceQueue FPieces;
    std::string FConsoleBuffer;
    bool FConsoleOpen = true;
};

} // namespace terravox::loggersim
