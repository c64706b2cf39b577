#pragma once

#include "acquisition/SerialPort.h"

#include <string>
#include <string_view>
#include <utility>

namespace terravox::loggersim {

// What every simulated device's port shares: open state, the settings the
// program makes and the callbacks it hands over. A device is understood only
// when the port is open at the device's own baud rate and framing, as a real
// cable would allow.
class TSimulatedSerialPort : public ISerialPort {
public:
    bool IsOpen() const override { return FOpen; }
    void SetBaudRate(int baudRate) override { FBaudRate = baudRate; }
    int BaudRate() const override { return FBaudRate; }
    void SetFraming(const TSerialFraming& framing) override { FFraming = framing; }
    TSerialFraming Framing() const override { return FFraming; }
    void SetDataCallback(TDataCallback callback) override { FData = std::move(callback); }
    void SetErrorCallback(TErrorCallback callback) override { FError = std::move(callback); }
    void SetDrainedCallback(TDrainedCallback callback) override { FDrained = std::move(callback); }
    std::string DeviceName() const override { return std::string(SimulatedDeviceName); }

protected:
    explicit TSimulatedSerialPort(int initialBaudRate) : FBaudRate(initialBaudRate) {}

    bool Understood(int deviceBaudRate, const TSerialFraming& deviceFraming) const {
        return FOpen && FBaudRate == deviceBaudRate && FFraming == deviceFraming;
    }
    void SetOpen(bool open) { FOpen = open; }
    // The bytes to whoever listens; the callback may write, close or reopen.
    void DeliverBytes(std::string_view bytes) const {
        if (FData)
            FData(bytes);
    }

private:
    bool FOpen = false;
    int FBaudRate;
    TSerialFraming FFraming;
    TDataCallback FData;
    // The simulated devices take any write whole and see no line errors: the
    // error and drained callbacks are kept but never called.
    TErrorCallback FError;
    TDrainedCallback FDrained;
};

} // namespace terravox::loggersim
