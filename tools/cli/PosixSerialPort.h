#pragma once

#include "acquisition/SerialPort.h"
#include "model/LoggerProfiles.h"

#include <string>

namespace terravox::cli {

class TRunLoop;

// True for the baud rates a port can be set to (the logger uses 9600 and
// 115200).
bool IsSupportedBaudRate(int baudRate);

// A serial device (or pseudo-terminal) through termios, served by a run
// loop: raw bytes, the baud rate and framing of the seam, no flow control,
// modem lines ignored. Needs POSIX; elsewhere Open fails.
class TPosixSerialPort final : public ISerialPort {
public:
    // The size of the output buffer the free space is counted against.
    static constexpr std::size_t OutputBufferBytes = 4096;

    TPosixSerialPort(std::string device, TRunLoop& loop);
    ~TPosixSerialPort() override;
    TPosixSerialPort(const TPosixSerialPort&) = delete;
    TPosixSerialPort& operator=(const TPosixSerialPort&) = delete;

    // False (and closed) when the device cannot be opened or takes neither
    // the baud rate nor the framing.
    bool Open() override;
    void Close() override;
    bool IsOpen() const override { return FFd >= 0; }
    // Applied at once to an open port; a rate it cannot take reports an error.
    void SetBaudRate(int baudRate) override;
    int BaudRate() const override { return FBaudRate; }
    void SetFraming(const TSerialFraming& framing) override;
    TSerialFraming Framing() const override { return FFraming; }
    std::size_t Write(std::string_view bytes) override;
    std::size_t OutputFree() const override;
    void SetDataCallback(TDataCallback callback) override { FData = std::move(callback); }
    void SetErrorCallback(TErrorCallback callback) override { FError = std::move(callback); }
    void SetDrainedCallback(TDrainedCallback callback) override { FDrained = std::move(callback); }
    std::string DeviceName() const override { return FDevice; }

private:
    bool ApplySettings();
    void OnReady(int ready);
    // Reads what is there; true when there was something.
    bool ReadAvailable();
    void ReportLost(int code);
    void WatchFor(int events);

    std::string FDevice;
    TRunLoop& FLoop;
    int FFd = -1;
    int FBaudRate = StandardLogger.BaudRate;
    TSerialFraming FFraming;
    bool FWaitingToDrain = false;
    TDataCallback FData;
    TErrorCallback FError;
    TDrainedCallback FDrained;
};

} // namespace terravox::cli
