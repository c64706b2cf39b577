#pragma once

#include "SimulatedLogger.h"
#include "SimulatedSerialPort.h"
#include "base/TimeSource.h"

#include <deque>
#include <memory>
#include <string>

namespace terravox::loggersim {

// The simulated logger behind the serial seam, so the program can pick it
// like any port ("sim"). The link works only as a real cable would: port
// open, 8N1 framing and the logger's own baud rate; otherwise the logger
// neither understands the commands nor is heard. Bytes from the logger are
// delivered from a timer of the time seam, never inside Write.
class TSimulatedLoggerPort final : public TSimulatedSerialPort {
public:
    TSimulatedLoggerPort(ITimeSource& time, TSimulatedLoggerConfig config = {});
    ~TSimulatedLoggerPort() override;
    TSimulatedLoggerPort(const TSimulatedLoggerPort&) = delete;
    TSimulatedLoggerPort& operator=(const TSimulatedLoggerPort&) = delete;

    bool Open() override;
    void Close() override;
    std::size_t Write(std::string_view bytes) override;
    std::size_t OutputFree() const override;

    TSimulatedLogger& Logger() { return *FLogger; }
    // True when bytes get through in both directions right now.
    bool LinkUp() const;

private:
    void Queue(std::string_view bytes);
    void Deliver();

    std::unique_ptr<TSimulatedLogger> FLogger;
    std::unique_ptr<ITimer> FDeliveryTimer;
    std::deque<std::string> FPending;
};

} // namespace terravox::loggersim
