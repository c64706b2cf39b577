/*
 * Installs one SIGINT and SIGTERM handler for the lifetime of a TStopSignals object. The handler
 * records each stop in process-wide flags and writes a byte to a non-blocking self-pipe, so a loop
 * polling WakeFd wakes at once. The constructor creates the pipe before installing the handler and
 * saves the previous dispositions; the destructor restores those dispositions before closing the
 * pipe. A second object while one is installed throws std::logic_error. On systems other than Unix
 * and Apple the constructor always throws.
 */
#include "StopSignals.h"

#include <stdexcept>

#if defined(__unix__) || defined(__APPLE__)

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace terravox::cli {

namespace {

// A signal handler can reach nothing but process-wide state; this is all of
// it, owned by the one TStopSignals that exists at a time.
volatile std::sig_atomic_t gStopRequested = 0;
// Kept apart from the flag so a caller can tell a repeated signal from the first.
volatile std::sig_atomic_t gStopCount = 0;
int gWakeRead = -1;
int gWakeWrite = -1;
// The dispositions in place before construction, which the destructor puts back.
struct sigaction gPreviousInt {};
struct sigaction gPreviousTerm {};
bool gInstalled = false;

void OnStopSignal(int /*signal*/) {
    gStopRequested = 1;
    gStopCount = gStopCount + 1;
    // gWakeWrite is set before the handler is installed and reset only after it is removed, so
    // this check guards only signals outside that window.
    if (gWakeWrite >= 0) {
        const char byte = 1;
        // Async-signal-safe; a full pipe already wakes the loop.
        [[maybe_unused]] const ssize_t written = write(gWakeWrite, &byte, 1);
    }
}

void CloseWakePipe() {
    if (gWakeRead >= 0)
        close(gWakeRead);
    if (gWakeWrite >= 0)
        close(gWakeWrite);
    // Reset to -1 so WakeFd reports no descriptor and ClearWake reads nothing afterwards.
    gWakeRead = gWakeWrite = -1;
}

} // namespace

TStopSignals::TStopSignals() {
    if (gInstalled)
        throw std::logic_error("stop signals are already caught");
    int fds[2] = {-1, -1};
    if (pipe(fds) != 0)
        throw std::runtime_error("cannot create the signal pipe");
    // Both ends are non-blocking, so the handler's write cannot block on a full pipe and
    // ClearWake's loop stops when the pipe is empty; FD_CLOEXEC keeps them out of child processes.
    for (const int fd : fds) {
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    gWakeRead = fds[0];
    gWakeWrite = fds[1];
    // The counters restart for each object, so Requested and Count cover only signals since this
    // construction.
    gStopRequested = 0;
    gStopCount = 0;
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls restart; the loop sees the pipe instead.
    action.sa_flags = SA_RESTART;
    if (sigaction(SIGINT, &action, &gPreviousInt) != 0 ||
        sigaction(SIGTERM, &action, &gPreviousTerm) != 0) {
        // gInstalled stays false here, so a later construction may try again.
        CloseWakePipe();
        throw std::runtime_error("cannot catch SIGINT and SIGTERM");
    }
    gInstalled = true;
}

TStopSignals::~TStopSignals() {
    sigaction(SIGINT, &gPreviousInt, nullptr);
    sigaction(SIGTERM, &gPreviousTerm, nullptr);
    CloseWakePipe();
    gInstalled = false;
}

bool TStopSignals::Requested() const {
    return gStopRequested != 0;
}

int TStopSignals::Count() const {
    return static_cast<int>(gStopCount);
}

int TStopSignals::WakeFd() const {
    return gWakeRead;
}

// Reads 64-byte chunks until read returns 0 or -1 on the empty pipe; Requested and Count are left
// as they are.
void TStopSignals::ClearWake() {
    char bytes[64];
    while (gWakeRead >= 0 && read(gWakeRead, bytes, sizeof bytes) > 0) {
    }
}

} // namespace terravox::cli

#else

namespace terravox::cli {

// Because the constructor always throws here, the other members only give the no-signal answers.
TStopSignals::TStopSignals() {
    throw std::runtime_error("stopping a recording by signal needs a POSIX system");
}
TStopSignals::~TStopSignals() = default;
bool TStopSignals::Requested() const {
    return false;
}
int TStopSignals::Count() const {
    return 0;
}
int TStopSignals::WakeFd() const {
    return -1;
}
void TStopSignals::ClearWake() {}

} // namespace terravox::cli

#endif
