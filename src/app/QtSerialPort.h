#pragma once

#include "acquisition/SerialPort.h"
#include "model/LoggerProfiles.h"

#include <QSerialPort>

#include <string>
#include <vector>

namespace terravox {

// A real serial device behind the serial seam.
class TQtSerialPort final : public ISerialPort {
public:
    // `devicePath` is absolute ("/dev/ttyUSB0", or a link to a pseudo-terminal).
    explicit TQtSerialPort(std::string devicePath);
    ~TQtSerialPort() override;

    bool Open() override;
    void Close() override;
    bool IsOpen() const override;
    void SetBaudRate(int baudRate) override;
    int BaudRate() const override { return FBaudRate; }
    void SetFraming(const TSerialFraming& framing) override;
    TSerialFraming Framing() const override { return FFraming; }
    std::size_t Write(std::string_view bytes) override;
    std::size_t OutputFree() const override;
    void SetDataCallback(TDataCallback callback) override { FData = std::move(callback); }
    void SetErrorCallback(TErrorCallback callback) override { FError = std::move(callback); }
    void SetDrainedCallback(TDrainedCallback callback) override { FDrained = std::move(callback); }
    std::string DeviceName() const override { return FDevicePath; }

    // Room the port offers for queued output; what a logger command must fit in.
    static constexpr std::size_t OutputBufferSize = 4096;

private:
    void ApplySettings();

    std::string FDevicePath;
    QSerialPort FPort;
    int FBaudRate = StandardLogger.BaudRate;
    TSerialFraming FFraming;
    // Set while Open() configures the device, whose refusals are not line errors.
    bool FOpening = false;
    TDataCallback FData;
    TErrorCallback FError;
    TDrainedCallback FDrained;
};

// The device of logger port number `portNumber` (the "COM" number the operator
// sees): `configuredPath` when set, else the n-th serial device of this
// machine (/dev/ttyS*, /dev/ttyUSB*, /dev/ttyACM* in the order the system
// lists them); empty when there is no such device.
std::string ResolveSerialDevice(int portNumber, const std::string& configuredPath);

} // namespace terravox
