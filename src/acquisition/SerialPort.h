#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace terravox {

enum class TParity { paNone, paEven, paOdd, paMark, paSpace };
enum class TStopBits { sbOne, sbOneAndHalf, sbTwo };

struct TSerialFraming {
    int DataBits = 8;
    TParity Parity = TParity::paNone;
    TStopBits StopBits = TStopBits::sbOne;
    bool operator==(const TSerialFraming&) const = default;
};

// What a port reports besides data: a line error (overrun, framing, parity,
// break) with its code, or a status trigger.
struct TSerialError {
    enum class TKind { LineError, StatusTrigger };
    TKind Kind = TKind::LineError;
    int Code = 0;
};

// One serial port of the serial seam: a real device in the program, a fake or
// the simulated logger in tests. Callbacks run on the owner's thread.
class ISerialPort {
public:
    using TDataCallback = std::function<void(std::string_view bytes)>;
    using TErrorCallback = std::function<void(const TSerialError& error)>;
    using TDrainedCallback = std::function<void()>;

    virtual ~ISerialPort() = default;

    // False when the port cannot be opened; the port stays closed then.
    virtual bool Open() = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;

    virtual void SetBaudRate(int baudRate) = 0;
    virtual int BaudRate() const = 0;
    virtual void SetFraming(const TSerialFraming& framing) = 0;
    virtual TSerialFraming Framing() const = 0;

    // Queues bytes for sending; returns how many were accepted (fewer when the
    // output buffer is full, 0 when the port is closed).
    virtual std::size_t Write(std::string_view bytes) = 0;
    // Free space of the output buffer in bytes.
    virtual std::size_t OutputFree() const = 0;

    virtual void SetDataCallback(TDataCallback callback) = 0;
    virtual void SetErrorCallback(TErrorCallback callback) = 0;
    // Called when queued output has gone out, so a short write can be retried.
    virtual void SetDrainedCallback(TDrainedCallback callback) = 0;

    // The device the port stands for ("/dev/ttyUSB0", SimulatedDeviceName),
    // for messages.
    virtual std::string DeviceName() const = 0;
};

// The device name of the simulated logger's port.
inline constexpr std::string_view SimulatedDeviceName = "sim";

} // namespace terravox
