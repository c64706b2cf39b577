#pragma once

#include "acquisition/SerialPort.h"

#include <algorithm>
#include <string>
#include <vector>

namespace terravox::testing {

// A serial port in memory: records what is written, delivers bytes on demand,
// and can refuse to open or accept only part of a write.
class TFakeSerialPort final : public ISerialPort {
public:
    bool Open() override {
        ++OpenCount;
        FOpen = CanOpen;
        return FOpen;
    }
    void Close() override { FOpen = false; }
    bool IsOpen() const override { return FOpen; }
    void SetBaudRate(int baudRate) override { FBaud = baudRate; }
    int BaudRate() const override { return FBaud; }
    void SetFraming(const TSerialFraming& framing) override { FFraming = framing; }
    TSerialFraming Framing() const override { return FFraming; }

    std::size_t Write(std::string_view bytes) override {
        if (!FOpen)
            return 0;
        const std::size_t accepted = std::min(bytes.size(), OutputFreeBytes);
        Written.append(bytes.substr(0, accepted));
        if (accepted > 0)
            Writes.emplace_back(bytes.substr(0, accepted));
        OutputFreeBytes -= accepted;
        return accepted;
    }
    std::size_t OutputFree() const override { return FOpen ? OutputFreeBytes : 0; }

    void SetDataCallback(TDataCallback callback) override { FData = std::move(callback); }
    void SetErrorCallback(TErrorCallback callback) override { FError = std::move(callback); }
    void SetDrainedCallback(TDrainedCallback callback) override { FDrained = std::move(callback); }
    std::string DeviceName() const override { return Device; }

    // As if the bytes arrived on the wire.
    void Receive(std::string_view bytes) {
        if (FOpen && FData)
            FData(bytes);
    }
    void ReportError(const TSerialError& error) {
        if (FError)
            FError(error);
    }
    // As if the output buffer emptied.
    void Drain(std::size_t freeBytes = 4096) {
        OutputFreeBytes = freeBytes;
        if (FDrained)
            FDrained();
    }

    bool CanOpen = true;
    // What DeviceName reports.
    std::string Device = "fake";
    int OpenCount = 0;
    std::size_t OutputFreeBytes = 4096;
    std::string Written;
    std::vector<std::string> Writes;

private:
    bool FOpen = false;
    int FBaud = 9600;
    TSerialFraming FFraming;
    TDataCallback FData;
    TErrorCallback FError;
    TDrainedCallback FDrained;
};

} // namespace terravox::testing
