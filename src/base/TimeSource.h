#pragma once

#include "base/Clock.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace terravox {

// A timer of the time seam. Callbacks run on the thread that owns the time
// source (the user-interface thread), one at a time.
class ITimer {
public:
    using TCallback = std::function<void()>;

    virtual ~ITimer() = default;
    virtual void SetInterval(int milliseconds) = 0;
    virtual int Interval() const = 0;
    // A one-shot timer switches itself off when it fires.
    virtual void SetSingleShot(bool singleShot) = 0;
    virtual bool IsSingleShot() const = 0;
    virtual void SetCallback(TCallback callback) = 0;
    // Starts the timer, or restarts it from zero when it runs.
    virtual void Start() = 0;
    virtual void Stop() = 0;
    virtual bool IsActive() const = 0;
};

// The wall clock and the timers of one world: Qt's in the program, a manual
// one in tests.
class ITimeSource : public IWallClock {
public:
    virtual std::unique_ptr<ITimer> CreateTimer() = 0;
    // A monotonic millisecond counter that wraps at 2^32 (about 49 days):
    // differences of two readings are elapsed times whatever the wall clock
    // does meanwhile.
    virtual std::uint32_t TickCount() const = 0;
};

} // namespace terravox
