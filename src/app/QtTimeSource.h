#pragma once

#include "base/TimeSource.h"

namespace terravox {

// The time seam on Qt's event loop: QTimer timers and the machine's clock.
class TQtTimeSource final : public ITimeSource {
public:
    TDateTime Now() const override;
    std::unique_ptr<ITimer> CreateTimer() override;
    std::uint32_t TickCount() const override;
};

} // namespace terravox
