/*
 * A simulated clock for tests: time is a millisecond counter that only Advance moves. Its timers
 * sit in two mirrored maps: FQueue ordered by (due time, start sequence), and FKeys from each
 * timer to its key. Schedule and Unschedule always update both maps together. Advance takes due
 * timers in order and settles each one before its callback runs.
 */
#include "base/ManualTimeSource.h"

#include "base/TimerBase.h"

#include <algorithm>
#include <utility>

namespace terravox {

namespace {
constexpr double kMsPerDay = 86400000.0;
}

class TManualTimeSource::TTimer final : public TTimerBase {
public:
    explicit TTimer(TManualTimeSource& source) : FSource(&source) {}
    ~TTimer() override {
        // The source's destructor clears FSource on every scheduled timer, so a timer that
        // outlives it never touches the source.
        if (FSource != nullptr)
            FSource->Unschedule(*this);
    }
    TTimer(const TTimer&) = delete;
    TTimer& operator=(const TTimer&) = delete;

    void Start() override {
        if (FSource != nullptr)
            FSource->Schedule(*this);
    }
    void Stop() override {
        if (FSource != nullptr)
            FSource->Unschedule(*this);
    }
    bool IsActive() const override {
        // Active means currently scheduled, that is, present in FKeys.
        return FSource != nullptr && FSource->FKeys.count(const_cast<TTimer*>(this)) != 0;
    }

    // A zero interval would fire forever within one Advance.
    std::int64_t Step() const { return std::max(Interval(), 1); }
    void Detach() { FSource = nullptr; }

private:
    TManualTimeSource* FSource;
};

TManualTimeSource::TManualTimeSource(TDateTime start) : FStart(start) {}

TManualTimeSource::~TManualTimeSource() {
    for (auto& [timer, key] : FKeys)
        timer->Detach();
}

TDateTime TManualTimeSource::Now() const {
    // FNowMs of 43200000 adds half a day to FStart.
    return FStart + static_cast<double>(FNowMs) / kMsPerDay;
}

std::unique_ptr<ITimer> TManualTimeSource::CreateTimer() {
    return std::make_unique<TTimer>(*this);
}

void TManualTimeSource::Schedule(TTimer& timer) {
    // Restarting an active timer drops its old key first, so each timer is queued at most once.
    Unschedule(timer);
    // The sequence breaks ties, so two timers due at the same millisecond fire in the order they
    // were started.
    const std::pair key{FNowMs + timer.Step(), FNextSequence++};
    FQueue.emplace(key, &timer);
    FKeys.emplace(&timer, key);
}

void TManualTimeSource::Unschedule(TTimer& timer) {
    const auto found = FKeys.find(&timer);
    if (found == FKeys.end())
        return;
    FQueue.erase(found->second);
    FKeys.erase(found);
}

void TManualTimeSource::Advance(std::int64_t milliseconds) {
    const std::int64_t target = FNowMs + std::max<std::int64_t>(milliseconds, 0);
    // A timer that a callback starts or reschedules enters FQueue and fires within this same call
    // if it is due by the target.
    while (!FQueue.empty() && FQueue.begin()->first.first <= target) {
        TTimer* timer = FQueue.begin()->second;
        // A callback that advanced the clock itself has already gone past.
        FNowMs = std::max(FNowMs, FQueue.begin()->first.first);
        // Settle the timer's state before its callback, which may restart,
        // stop or even destroy it.
        if (timer->IsSingleShot())
            Unschedule(*timer);
        else
            Schedule(*timer);
        // Taken as a copy, so the call stays valid even if the callback destroys or changes the
        // timer.
        const ITimer::TCallback callback = timer->CallbackCopy();
        if (callback)
            callback();
    }
    // With no more due timers, the clock still reaches the target; if a callback advanced past it,
    // the later time stays.
    FNowMs = std::max(FNowMs, target);
}

} // namespace terravox
