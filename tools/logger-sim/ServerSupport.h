#pragma once

// What the simulator programs' serving loops share.

#include "base/ManualTimeSource.h"

#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace terravox::loggersim {

// "hh:mm:ss.mmm" of the machine's clock, for the log.
std::string TimeStamp();
// SIGINT and SIGTERM are blocked and looked for once per turn of a loop, so
// the link is removed on the way out without a signal handler.
void BlockStopSignals();
bool StopRequested();

// Moves the devices' clock on to the monotonic clock's time since `start`.
void FollowMonotonicClock(TManualTimeSource& time, std::chrono::steady_clock::time_point start);

// What a device sent, for the terminal: piece by piece, split pieces at
// least 20 ms apart so the reader sees them apart.
class TPieceQueue {
public:
    void Push(std::string_view bytes) { FPending.emplace_back(bytes); }
    // The next piece once it is due; nothing otherwise.
    std::optional<std::string> Next();

private:
    std::deque<std::string> FPending;
    std::chrono::steady_clock::time_point FNextPiece;
};

} // namespace terravox::loggersim
