#pragma once

#include "base/TimeSource.h"

#include <cstdint>
#include <map>

namespace terravox {

// Time that moves only when told: a ten-minute sounding runs in milliseconds
// and every timer fires exactly when it is due.
class TManualTimeSource final : public ITimeSource {
public:
    explicit TManualTimeSource(TDateTime start = 45292.0 /* 01-01-2024 00:00 */);
    ~TManualTimeSource() override;
    TManualTimeSource(const TManualTimeSource&) = delete;
    TManualTimeSource& operator=(const TManualTimeSource&) = delete;

    TDateTime Now() const override;
    std::unique_ptr<ITimer> CreateTimer() override;
    // Moves with Advance, from `TickStart`, so a test can cross the wrap.
    std::uint32_t TickCount() const override {
        return FTickStart + static_cast<std::uint32_t>(FNowMs);
    }
    void SetTickStart(std::uint32_t start) { FTickStart = start; }

    // Moves the clock on, firing every timer that falls due on the way in time
    // order (equal times in the order the timers were started), including
    // timers that the callbacks start. The clock reads each timer's due time
    // while its callback runs.
    void Advance(std::int64_t milliseconds);
    std::int64_t ElapsedMs() const { return FNowMs; }

private:
    class TTimer;
    friend class TTimer;

    void Schedule(TTimer& timer);
    void Unschedule(TTimer& timer);

    TDateTime FStart;
    std::int64_t FNowMs = 0;
    std::uint32_t FTickStart = 0;
    std::uint64_t FNextSequence = 0;
    // Active timers by (due time, start sequence).
    std::map<std::pair<std::int64_t, std::uint64_t>, TTimer*> FQueue;
    std::map<TTimer*, std::pair<std::int64_t, std::uint64_t>> FKeys;
};

} // namespace terravox
