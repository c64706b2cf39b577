/*
 * Runs the simulated logger behind a pseudo-terminal. The constructor loads any replay, blocks the
 * stop signals, opens the terminal and sends the logger's output into a piece queue. Run loops on
 * poll() with a short timeout. It feeds bytes from the terminal to the logger and lines from the
 * console to the console commands. On every pass it moves the logger's clock to the monotonic time
 * and sends at most one queued piece. Bytes pass either way only while a program holds the slave
 * at the logger's baud rate.
 */
#include "LoggerServer.h"

#include "ServerSupport.h"

#include "base/DateTime.h"
#include "base/NumberText.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <ostream>
#include <poll.h>
#include <stdexcept>
#include <thread>
#include <unistd.h>

namespace terravox::loggersim {

namespace {

using TClock = std::chrono::steady_clock;

// Short enough for 50 ms sampling, long enough to leave the CPU to others.
constexpr int kPollMs = 5;

} // namespace

TLoggerServer::TLoggerServer(const TProgramOptions& options, std::ostream& console,
                             std::ostream& log)
    : FConsole(console), FLog(log), FStart(TClock::now()), FTime(SystemNow()),
      FLogger(std::make_unique<TSimulatedLogger>(FTime, options.Logger)) {
    // The replay loads before the terminal and its link exist, so a bad file fails without leaving
    // a link behind.
    if (!options.ReplayPath.empty() && !FLogger->LoadReplayFile(options.ReplayPath))
        throw std::runtime_error("cannot read the replay file " + options.ReplayPath);
    // Blocked before the terminal opens, so SIGINT and SIGTERM stay pending for StopRequested
    // instead of ending the process with the link still in place.
    BlockStopSignals();
    FTerminal = std::make_unique<TPseudoTerminal>(options.LinkPath);
    // Output is queued, not written, so SendPending can pace it out piece by piece.
    FLogger->SetSink([this](std::string_view bytes) { FPieces.Push(bytes); });
    FLogger->SetCommandListener(
        [this](std::string_view command) { Log("command " + std::string(command)); });
    Log("serving " + FTerminal->SlaveName() + " at " + options.LinkPath + ", " +
        IntToStr(FLogger->BaudRate()) + " baud, " + IntToStr(FLogger->Resolution()) + " counts/mV" +
        (options.ReplayPath.empty() ? "" : ", replaying " + options.ReplayPath));
    FLogger->PowerUp();
}

// Members are destroyed in reverse order, FPieces before FLogger, so the callbacks that capture
// this are cleared first.
TLoggerServer::~TLoggerServer() {
    FLogger->SetSink({});
    FLogger->SetCommandListener({});
}

void TLoggerServer::Log(const std::string& text) {
    FLog << TimeStamp() << ' ' << text << std::endl;
}

bool TLoggerServer::LinkUp() const {
    return FTerminal->SlaveOpen() && FTerminal->SlaveBaudRate() == FLogger->BaudRate();
}

void TLoggerServer::AdvanceTime() {
    FollowMonotonicClock(FTime, FStart);
}

void TLoggerServer::SendPending() {
    // A piece that falls due while the link is down is still taken from the queue and is dropped,
    // not kept.
    const std::optional<std::string> bytes = FPieces.Next();
    // At another baud rate the program would read noise at best: it reads nothing.
    if (bytes && LinkUp())
        FTerminal->Write(*bytes);
}

void TLoggerServer::HandleConsoleInput(int inputFd, bool& quit) {
    std::array<char, 256> buffer{};
    const ssize_t count = read(inputFd, buffer.data(), buffer.size());
    // End of input closes the console for good, and Run then polls -1, which poll ignores. An
    // interrupted read is tried again on the next pass.
    if (count <= 0) {
        if (count == 0 || errno != EINTR)
            FConsoleOpen = false; // keep serving without a console
        return;
    }
    FConsoleBuffer.append(buffer.data(), static_cast<std::size_t>(count));
    std::size_t end = 0;
    // Only complete lines run; a partial line waits in FConsoleBuffer until its newline arrives.
    while ((end = FConsoleBuffer.find('\n')) != std::string::npos) {
        const std::string line = FConsoleBuffer.substr(0, end);
        FConsoleBuffer.erase(0, end + 1);
        std::string reply;
        if (RunConsoleCommand(*FLogger, line, reply) == TConsoleResult::crQuit) {
            // Any further lines from the same read are not run once quit is seen.
            quit = true;
            return;
        }
        if (!reply.empty())
            FConsole << reply << std::endl;
    }
    // A console that never ends its line must not grow without bound.
    if (FConsoleBuffer.size() > 4096)
        FConsoleBuffer.clear();
}

void TLoggerServer::HandleTerminalInput() {
    const std::string bytes = FTerminal->Read();
    if (bytes.empty())
        return;
    // Bytes sent at the wrong rate are drained and dropped with a log line, so they never reach
    // the logger later.
    if (LinkUp()) {
        FLogger->ReceiveCommandBytes(bytes);
    } else {
        Log("ignored " + IntToStr(static_cast<std::int64_t>(bytes.size())) + " byte(s) sent at " +
            IntToStr(FTerminal->SlaveBaudRate()) + " baud");
    }
}

void TLoggerServer::Run(int inputFd) {
    bool quit = false;
    while (!quit && !StopRequested()) {
        std::array<pollfd, 2> fds{};
        fds[0] = {FTerminal->MasterFd(), POLLIN, 0};
        fds[1] = {FConsoleOpen ? inputFd : -1, POLLIN, 0};
        const int ready = poll(fds.data(), fds.size(), kPollMs);
        if (ready < 0 && errno != EINTR)
            throw std::runtime_error("poll failed");
        // POLLHUP on the master only says no program has the slave open;
        // without POLLIN there is nothing to read then.
        if (ready > 0 && (fds[0].revents & POLLIN) != 0)
            HandleTerminalInput();
        else if (ready > 0 && (fds[0].revents & POLLHUP) != 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
        if (ready > 0 && (fds[1].revents & (POLLIN | POLLHUP)) != 0)
            HandleConsoleInput(inputFd, quit);
        // Runs on every pass, timeouts included, so the logger's timers move and its output flows
        // even with no input.
        AdvanceTime();
        SendPending();
    }
    Log("stopped");
}

} // namespace terravox::loggersim
