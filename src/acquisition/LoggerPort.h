#pragma once

#include "acquisition/SerialPort.h"

#include <memory>
#include <string>
#include <string_view>

namespace terravox {

class IPrompts;
class ITimeSource;
class ITimer;

// The logger's serial port as the link uses it: commands that are never lost
// on a full output buffer, and serial errors shown without flooding the
// operator with boxes.
class TLoggerPort {
public:
    // Commands still not all sent this long after the port last took a byte
    // are given up and reported once.
    static constexpr int SendTimeoutMs = 2000;
    // After the operator closed a serial-error box, errors must stay away this
    // long before the next one gets a box.
    static constexpr int ErrorQuietMs = 1000;

    TLoggerPort(ISerialPort& port, ITimeSource& time, IPrompts& prompts);
    ~TLoggerPort();
    TLoggerPort(const TLoggerPort&) = delete;
    TLoggerPort& operator=(const TLoggerPort&) = delete;

    ISerialPort& Port() { return FPort; }

    // Opens the port when it is closed; true when it is open. Shows nothing.
    bool Open();
    // Closes the port; commands still waiting are reported as not sent.
    void Close();

    // Writes one command, opening the port when it is closed; when that fails
    // the port is closed, an error box shown and the command dropped. What the
    // output buffer cannot take now waits, in order, until the port drains.
    void SendString(std::string_view command);
    // Bytes of commands still waiting for room in the output buffer.
    std::size_t PendingBytes() const { return FPending.size(); }

private:
    void Flush();
    void ReportSendFailure();
    void OnSerialError(const TSerialError& error);

    ISerialPort& FPort;
    IPrompts& FPrompts;
    std::string FPending;
    std::unique_ptr<ITimer> FSendTimer;
    std::unique_ptr<ITimer> FErrorQuietTimer;
    bool FErrorBoxOpen = false;
};

} // namespace terravox
