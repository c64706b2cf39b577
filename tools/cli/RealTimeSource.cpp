/*
 * Provides timers on the monotonic clock, kept in an ordered set keyed by due time, start sequence
 * and timer pointer. A timer arms and disarms itself through its source, and FireDueTimers, called
 * from the run loop, takes the due entries, rearms the periodic ones and runs a copy of each
 * callback. MsUntilNextTimer tells the loop how long it may sleep. Timers and source may be
 * destroyed in either order: the source detaches its remaining timers, and a timer disarms itself
 * when destroyed.
 */
#include "RealTimeSource.h"

#include "base/TimerBase.h"

#include <algorithm>
#include <utility>

namespace terravox::cli {

namespace {
// TDateTime counts days, so milliseconds are divided by this to get a day fraction.
constexpr double kMsPerDay = 86400000.0;
}

class TRealTimeSource::TTimer final : public TTimerBase {
public:
    explicit TTimer(TRealTimeSource& source) : FSource(&source) {}
    ~TTimer() override {
        if (FSource != nullptr)
            FSource->Disarm(*this);
    }
    TTimer(const TTimer&) = delete;
    TTimer& operator=(const TTimer&) = delete;

    void Start() override {
        if (FSource != nullptr)
            FSource->Arm(*this, FSource->ElapsedMs() + Period());
    }
    void Stop() override {
        if (FSource != nullptr)
            FSource->Disarm(*this);
    }
    bool IsActive() const override { return Key.has_value(); }

    // A negative interval counts as 0.
    std::int64_t Period() const { return std::max(Interval(), 0); }
    // Called by a dying source, so later Start, Stop and destructor calls do nothing instead of
    // reaching it.
    void Detach() {
        FSource = nullptr;
        Key.reset();
    }

    // Where the timer stands in the source's queue while it runs.
    std::optional<TKey> Key;

private:
    TRealTimeSource* FSource;
};

TRealTimeSource::TRealTimeSource()
    : FStart(std::chrono::steady_clock::now()), FStartWall(SystemNow()) {}

TRealTimeSource::~TRealTimeSource() {
    for (const TKey& key : FDue)
        std::get<2>(key)->Detach();
}

std::int64_t TRealTimeSource::ElapsedMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 FStart)
        .count();
}

TDateTime TRealTimeSource::Now() const {
    return FStartWall + static_cast<double>(ElapsedMs()) / kMsPerDay;
}

std::unique_ptr<ITimer> TRealTimeSource::CreateTimer() {
    return std::make_unique<TTimer>(*this);
}

void TRealTimeSource::Arm(TTimer& timer, std::int64_t dueMs) {
    Disarm(timer);
    // The rising FStarts sequence orders timers with equal due times by start and marks the timers
    // started during a FireDueTimers call.
    timer.Key = TKey{dueMs, FStarts++, &timer};
    FDue.insert(*timer.Key);
}

void TRealTimeSource::Disarm(TTimer& timer) {
    if (timer.Key) {
        FDue.erase(*timer.Key);
        timer.Key.reset();
    }
}

void TRealTimeSource::FireDueTimers() {
    const std::int64_t now = ElapsedMs();
    // Entries whose sequence is at or above this snapshot were armed after the call began.
    const std::uint64_t startedBefore = FStarts;
    while (!FDue.empty()) {
        const auto [dueMs, sequence, timer] = *FDue.begin();
        if (dueMs > now)
            break;
        if (sequence >= startedBefore) {
            // Started by a callback of this call and already due: next call.
            break;
        }
        if (timer->IsSingleShot()) {
            Disarm(*timer);
        } else {
            // Keeps the cadence, but a loop that stalled does not get a burst
            // of catch-up ticks afterwards.
            std::int64_t next = dueMs + std::max<std::int64_t>(timer->Period(), 1);
            // Example: period 100, due at 1000 and now 1350. The next due time would be 1100,
            // which is already past, so it becomes 1450 instead of firing at 1100, 1200 and 1300
            // in a burst.
            if (next <= now)
                next = now + std::max<std::int64_t>(timer->Period(), 1);
            Arm(*timer, next);
        }
        // A copy: the callback may reset or destroy its timer.
        const ITimer::TCallback callback = timer->CallbackCopy();
        if (callback)
            callback();
    }
}

std::optional<std::int64_t> TRealTimeSource::MsUntilNextTimer() const {
    if (FDue.empty())
        return std::nullopt;
    // Clamped at 0, so an overdue timer asks for no wait rather than a negative one.
    return std::max<std::int64_t>(std::get<0>(*FDue.begin()) - ElapsedMs(), 0);
}

} // namespace terravox::cli
