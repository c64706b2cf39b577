#pragma once

#include "acquisition/SerialPort.h"

#include <memory>

namespace terravox {

// A port whose device can change while the program runs. Everything that
// listens to the port keeps its reference and its callbacks when the
// settings point it at another device; without a device it cannot open.
class TSwitchableSerialPort final : public ISerialPort {
public:
    explicit TSwitchableSerialPort(std::unique_ptr<ISerialPort> port = nullptr);
    ~TSwitchableSerialPort() override;
    TSwitchableSerialPort(const TSwitchableSerialPort&) = delete;
    TSwitchableSerialPort& operator=(const TSwitchableSerialPort&) = delete;

    // Closes the device in use and takes the new one (may be nullptr) with the
    // callbacks, baud rate and framing set so far; the new one stays closed.
    void Replace(std::unique_ptr<ISerialPort> port);
    // The device in use, nullptr when there is none.
    ISerialPort* Current() const { return FPort.get(); }

    bool Open() override;
    void Close() override;
    bool IsOpen() const override;
    void SetBaudRate(int baudRate) override;
    int BaudRate() const override;
    void SetFraming(const TSerialFraming& framing) override;
    TSerialFraming Framing() const override;
    std::size_t Write(std::string_view bytes) override;
    std::size_t OutputFree() const override;
    void SetDataCallback(TDataCallback callback) override;
    void SetErrorCallback(TErrorCallback callback) override;
    void SetDrainedCallback(TDrainedCallback callback) override;
    std::string DeviceName() const override;

private:
    void Attach();
    void ForwardData();
    void ForwardError();
    void ForwardDrained();
    void Detach();

    std::unique_ptr<ISerialPort> FPort;
    // Set only once someone set them, so a new device keeps its own defaults
    // until then.
    int FBaudRate = 0;
    bool FFramingSet = false;
    TSerialFraming FFraming;
    TDataCallback FData;
    TErrorCallback FError;
    TDrainedCallback FDrained;
};

} // namespace terravox
