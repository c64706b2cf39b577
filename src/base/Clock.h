#pragma once

#include "base/DateTime.h"

namespace terravox {

// The wall clock as the core sees it; tests substitute a manual one.
class IWallClock {
public:
    virtual ~IWallClock() = default;
    virtual TDateTime Now() const = 0;
};

class TSystemClock final : public IWallClock {
public:
    TDateTime Now() const override { return SystemNow(); }
};

} // namespace terravox
