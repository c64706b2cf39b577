#pragma once

#include "base/TimeSource.h"

#include <utility>

namespace terravox {

// What every timer of the time seam keeps; its time source decides when it
// fires and implements the rest.
class TTimerBase : public ITimer {
public:
    void SetInterval(int milliseconds) override { FInterval = milliseconds; }
    int Interval() const override { return FInterval; }
    void SetSingleShot(bool singleShot) override { FSingleShot = singleShot; }
    bool IsSingleShot() const override { return FSingleShot; }
    void SetCallback(TCallback callback) override { FCallback = std::move(callback); }

    // A copy to call: the callback may restart, reset or destroy its timer.
    TCallback CallbackCopy() const { return FCallback; }

private:
    int FInterval = 0;
    bool FSingleShot = false;
    TCallback FCallback;
};

} // namespace terravox
