#pragma once

#include "base/TimeSource.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <set>
#include <tuple>

namespace terravox::cli {

// The time seam on the machine's clocks. Now() is the wall clock at creation
// moved on by the monotonic clock, so setting the system clock during a test
// neither fires timers early nor puts samples out of order. Timers fire only
// from FireDueTimers, on the thread of the run loop that calls it.
class TRealTimeSource final : public ITimeSource {
public:
    TRealTimeSource();
    ~TRealTimeSource() override;
    TRealTimeSource(const TRealTimeSource&) = delete;
    TRealTimeSource& operator=(const TRealTimeSource&) = delete;

    TDateTime Now() const override;
    std::unique_ptr<ITimer> CreateTimer() override;
    std::uint32_t TickCount() const override { return static_cast<std::uint32_t>(ElapsedMs()); }

    // Fires every timer that was due when the call began, earliest first
    // (equal due times in the order they were started). A timer a callback
    // starts with a zero interval waits for the next call, so a loop of
    // zero-interval timers cannot starve the run loop.
    void FireDueTimers();
    // Milliseconds until the next timer falls due (0 when one is due now);
    // nothing when no timer runs.
    std::optional<std::int64_t> MsUntilNextTimer() const;

private:
    class TTimer;
    friend class TTimer;
    using TKey = std::tuple<std::int64_t, std::uint64_t, TTimer*>;

    std::int64_t ElapsedMs() const;
    void Arm(TTimer& timer, std::int64_t dueMs);
    void Disarm(TTimer& timer);

    std::chrono::steady_clock::time_point FStart;
    TDateTime FStartWall;
    std::uint64_t FStarts = 0;
    std::set<TKey> FDue;
};

} // namespace terravox::cli
