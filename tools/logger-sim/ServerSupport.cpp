/*
 * Holds helpers shared by the simulator servers. TimeStamp gives a wall-clock stamp for log lines.
 * BlockStopSignals and StopRequested check for a blocked SIGINT or SIGTERM instead of handling it.
 * FollowMonotonicClock moves a manual time source up to the monotonic time since start.
 * TPieceQueue hands out output pieces at least 20 ms apart.
 */
#include "ServerSupport.h"

#include "base/DateTime.h"
#include "base/NumberText.h"

#include <algorithm>
#include <csignal>

namespace terravox::loggersim {

namespace {

using TClock = std::chrono::steady_clock;

constexpr auto kPieceGap = std::chrono::milliseconds(20);

sigset_t StopSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    return signals;
}

} // namespace

std::string TimeStamp() {
    const TDateParts parts = DecodeDateTime(SystemNow());
    const auto two = [](int value) { return (value < 10 ? "0" : "") + IntToStr(value); };
    const std::string ms = IntToStr(parts.Millisecond);
    // Pads the milliseconds to three digits, so 7 becomes "007".
    return two(parts.Hour) + ":" + two(parts.Minute) + ":" + two(parts.Second) + "." +
           std::string(3 - std::min<std::size_t>(ms.size(), 3), '0') + ms;
}

void BlockStopSignals() {
    const sigset_t signals = StopSignals();
    sigprocmask(SIG_BLOCK, &signals, nullptr);
}

// Works only after BlockStopSignals: a blocked signal stays pending instead of being delivered, so
// once this is true it stays true.
bool StopRequested() {
    sigset_t pending;
    sigemptyset(&pending);
    return sigpending(&pending) == 0 &&
           (sigismember(&pending, SIGINT) == 1 || sigismember(&pending, SIGTERM) == 1);
}

void FollowMonotonicClock(TManualTimeSource& time, TClock::time_point start) {
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(TClock::now() - start).count();
    // Moves only forwards, in whole milliseconds, so the manual time never goes back.
    if (elapsed > time.ElapsedMs())
        time.Advance(elapsed - time.ElapsedMs());
}

std::optional<std::string> TPieceQueue::Next() {
    const auto now = TClock::now();
    if (FPending.empty() || now < FNextPiece)
        return std::nullopt;
    std::string bytes = std::move(FPending.front());
    FPending.pop_front();
    // Three pieces queued together go out about 20 ms apart. After the last one the due time
    // resets to now, so a piece pushed later can go at once.
    FNextPiece = FPending.empty() ? now : now + kPieceGap;
    return bytes;
}

} // namespace terravox::loggersim
