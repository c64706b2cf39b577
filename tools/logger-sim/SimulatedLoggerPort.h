#pragma once

#include "SimulatedLogger.h"
#include "acquisition/SerialPort.h"
#include "base/TimeSource.h"

#include <deque>
#include <memory>
#include <string>

namespace terravox::loggersim {

// The simulated logger behind the serial seam, so the program can pick it
// like any port ("sim"). The link works only as a real cable would: port
// open, 8N1 framing and the logger's own baud rate; otherwise the logger
// neither understands the commands nor is heard. Bytes from the logger are
// delivered from a timer of the time seam, never inside Write. It takes any
// write whole and reports no line errors, so the error and drained callbacks
// are kept but never called.
class TSimulatedLoggerPort final : public ISerialPort {
public:
    TSimulatedLoggerPort(ITimeSource& time, TSimulatedLoggerConfig config = {});
    ~TSimulatedLoggerPort() override;
    TSimulatedLoggerPort(const TSimulatedLoggerPort&) = delete;
    TSimulatedLoggerPort& operator=(const TSimulatedLoggerPort&) = delete;

    bool Open() override;
    void Close() override;
    bool IsOpen() const override { return FOpen; }
    void SetBaudRate(int baudRate) override { FBaudRate = baudRate; }
    int BaudRate() const override { return FBaudRate; }
    void SetFraming(const TSerialFraming& framing) override { FFraming = framing; }
    TSerialFraming Framing() const override { return FFraming; }
    std::size_t Write(std::string_view bytes) override;
    std::size_t OutputFree() const override;
    void SetDataCallback(TDataCallback callback) override { FData = std::move(callback); }
    void SetErrorCallback(TErrorCallback callback) override { FError = std::move(callback); }
    void SetDrainedCallback(TDrainedCallback callback) override { FDrained = std::move(callback); }
    std::string DeviceName() const override { return std::string(SimulatedDeviceName); }

    TSimulatedLogger& Logger() { return *FLogger; }
    // True when bytes get through in both directions right now.
    bool LinkUp() const;

private:
    void Queue(std::string_view bytes);
    void Deliver();

    std::unique_ptr<TSimulatedLogger> FLogger;
    std::unique_ptr<ITimer> FDeliveryTimer;
    std::deque<std::string> FPending;
    bool FOpen = false;
    int FBaudRate = StandardLogger.BaudRate;
    TSerialFraming FFraming;
    TDataCallback FData;
    TErrorCallback FError;
    TDrainedCallback FDrained;
};

} // namespace terravox::loggersim
