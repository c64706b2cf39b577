/*
 * Provides time on Qt: Now() passes through to SystemNow(), TickCount() reads a monotonic
 * millisecond clock, and CreateTimer() hands out QTimer-backed timers that the caller owns.
 */
#include "app/QtTimeSource.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <utility>

namespace terravox {

namespace {

// Its callback runs from the Qt event loop, so it fires only while that loop is running.
class TQtTimer final : public ITimer {
public:
    TQtTimer() {
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            // Copied first: the callback may replace itself or destroy this timer.
            const TCallback callback = FCallback;
            if (callback)
                callback();
        });
    }

    // Every setter and getter below passes straight through to the QTimer; only the callback is
    // stored here.
    void SetInterval(int milliseconds) override { FTimer.setInterval(milliseconds); }
    int Interval() const override { return FTimer.interval(); }
    void SetSingleShot(bool singleShot) override { FTimer.setSingleShot(singleShot); }
    bool IsSingleShot() const override { return FTimer.isSingleShot(); }
    void SetCallback(TCallback callback) override { FCallback = std::move(callback); }
    void Start() override { FTimer.start(); }
    void Stop() override { FTimer.stop(); }
    bool IsActive() const override { return FTimer.isActive(); }

private:
    QTimer FTimer;
    TCallback FCallback;
};

} // namespace

TDateTime TQtTimeSource::Now() const {
    return SystemNow();
}

std::uint32_t TQtTimeSource::TickCount() const {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    // Truncated to 32 bits, so the count wraps after about 49.7 days. A difference taken in uint32
    // arithmetic stays correct across the wrap.
    return static_cast<std::uint32_t>(ms.count());
}

std::unique_ptr<ITimer> TQtTimeSource::CreateTimer() {
    return std::make_unique<TQtTimer>();
}

} // namespace terravox
