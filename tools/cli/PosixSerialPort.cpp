/*
 * Drives a serial device through termios on POSIX systems, non-blocking, with all reading and
 * drain handling started from a run loop. Open puts the device in raw mode at the stored rate and
 * framing, flushes whatever was buffered and watches for readability. Reads are pumped to the data
 * callback until the device has nothing more. A write that cannot finish at once widens the watch
 * to writability, and the next writable wake-up clears that state and calls the drained callback.
 * A lost device is reported through the error callback and its descriptor is no longer watched;
 * off POSIX, Open fails.
 */
#include "PosixSerialPort.h"

#include "RunLoop.h"
#include "model/LoggerProfiles.h"

#include <array>
#include <utility>

#if defined(__unix__) || defined(__APPLE__)

#include <cerrno>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace terravox::cli {

namespace {

// Pairs a numeric rate with its termios speed constant, because the B-constants are not the rates
// themselves.
struct TBaud {
    int Rate;
    speed_t Speed;
};

constexpr std::array kBaudRates{
    TBaud{1200, B1200},   TBaud{2400, B2400},   TBaud{4800, B4800},   TBaud{9600, B9600},
    TBaud{19200, B19200}, TBaud{38400, B38400}, TBaud{57600, B57600}, TBaud{115200, B115200},
};

// Linear search over the table. A rate that is not listed, such as 14400, gives nullptr, which
// both IsSupportedBaudRate and ApplySettings treat as unsupported.
const TBaud* FindBaud(int rate) {
    for (const TBaud& baud : kBaudRates)
        if (baud.Rate == rate)
            return &baud;
    return nullptr;
}

// Any value other than 5, 6 or 7, including 8 and out-of-range numbers, maps to CS8.
tcflag_t DataBitsFlag(int bits) {
    switch (bits) {
    case 5:
        return CS5;
    case 6:
        return CS6;
    case 7:
        return CS7;
    default:
        return CS8;
    }
}

} // namespace

bool IsSupportedBaudRate(int baudRate) {
    return FindBaud(baudRate) != nullptr;
}

TPosixSerialPort::TPosixSerialPort(std::string device, TRunLoop& loop)
    : FDevice(std::move(device)), FLoop(loop) {}

TPosixSerialPort::~TPosixSerialPort() {
    Close();
}

// Opening a port that is already open returns true and changes nothing. A device that rejects the
// settings is closed again, so IsOpen is false after any failed Open.
bool TPosixSerialPort::Open() {
    if (FFd >= 0)
        return true;
    // O_NOCTTY keeps the device from becoming the process's controlling terminal, and O_NONBLOCK
    // lets read and write return at once so the run loop never stalls.
    FFd = ::open(FDevice.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (FFd < 0)
        return false;
    if (!ApplySettings()) {
        Close();
        return false;
    }
    // Whatever waited in the device from before is not the logger's answer.
    tcflush(FFd, TCIOFLUSH);
    FWaitingToDrain = false;
    WatchFor(TRunLoop::Readable);
    return true;
}

void TPosixSerialPort::Close() {
    if (FFd < 0)
        return;
    // Unwatch comes before close, so the loop keeps no callback for a descriptor number the system
    // may hand out again.
    FLoop.Unwatch(FFd);
    ::close(FFd);
    FFd = -1;
    FWaitingToDrain = false;
}

// Returns false before touching the device for an unknown rate, for mark or space parity, and for
// one and a half stop bits.
bool TPosixSerialPort::ApplySettings() {
    const TBaud* baud = FindBaud(FBaudRate);
    termios settings{};
    if (baud == nullptr || tcgetattr(FFd, &settings) != 0)
        return false;
    // cfmakeraw turns off line editing, echo and character translation, so bytes pass through
    // unchanged.
    cfmakeraw(&settings);
    cfsetispeed(&settings, baud->Speed);
    cfsetospeed(&settings, baud->Speed);
    // Clears the size, parity, stop-bit and hardware flow-control bits, so only what the framing
    // asks for is set below. CLOCAL ignores the modem lines and CREAD enables the receiver.
    settings.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    settings.c_cflag |= DataBitsFlag(FFraming.DataBits) | CLOCAL | CREAD;
    switch (FFraming.Parity) {
    case TParity::paNone:
        break;
    case TParity::paEven:
        settings.c_cflag |= PARENB;
        break;
    case TParity::paOdd:
        settings.c_cflag |= PARENB | PARODD;
        break;
    case TParity::paMark:
    case TParity::paSpace:
        // Mark and space parity have no portable termios form.
        return false;
    }
    if (FFraming.StopBits == TStopBits::sbTwo)
        settings.c_cflag |= CSTOPB;
    else if (FFraming.StopBits == TStopBits::sbOneAndHalf)
        return false;
    // Software flow control is off as well, so XON and XOFF bytes from the other end reach the
    // data callback.
    settings.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    // With VMIN and VTIME at 0, read returns at once with whatever is there, which the read loop
    // in ReadAvailable depends on.
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
    return tcsetattr(FFd, TCSANOW, &settings) == 0;
}

void TPosixSerialPort::SetBaudRate(int baudRate) {
    // The rate is stored even when applying it fails, so BaudRate reports the requested value. On
    // a closed port it takes effect at the next Open.
    FBaudRate = baudRate;
    if (FFd >= 0 && !ApplySettings() && FError)
        FError({TSerialError::TKind::LineError, EINVAL});
}

void TPosixSerialPort::SetFraming(const TSerialFraming& framing) {
    FFraming = framing;
    if (FFd >= 0 && !ApplySettings() && FError)
        FError({TSerialError::TKind::LineError, EINVAL});
}

void TPosixSerialPort::WatchFor(int events) {
    FLoop.Watch(FFd, events, [this](int ready) { OnReady(ready); });
}

// Writes as much as the device takes now, retrying on EINTR and stopping at EAGAIN or any other
// error. It returns the count written; the caller compares that with the size to learn what is
// left.
std::size_t TPosixSerialPort::Write(std::string_view bytes) {
    if (FFd < 0)
        return 0;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t count = ::write(FFd, bytes.data() + done, bytes.size() - done);
        if (count > 0) {
            done += static_cast<std::size_t>(count);
        } else if (count < 0 && errno == EINTR) {
            continue;
        } else {
            break;
        }
    }
    if (done < bytes.size() && !FWaitingToDrain) {
        // Told when there is room again, so the caller can send the rest.
        FWaitingToDrain = true;
        WatchFor(TRunLoop::Readable | TRunLoop::Writable);
    }
    return done;
}

// Free room is OutputBufferBytes minus the count TIOCOUTQ reports as queued, so 1000 queued gives
// 3096. When the ioctl fails, the answer is 0 while a drain is awaited and the whole buffer
// otherwise.
std::size_t TPosixSerialPort::OutputFree() const {
    if (FFd < 0)
        return 0;
    int queued = 0;
    if (ioctl(FFd, TIOCOUTQ, &queued) != 0 || queued < 0)
        return FWaitingToDrain ? 0 : OutputBufferBytes;
    const auto used = static_cast<std::size_t>(queued);
    return used >= OutputBufferBytes ? 0 : OutputBufferBytes - used;
}

void TPosixSerialPort::OnReady(int ready) {
    // Reading comes first so that data arriving together with a hang-up is still delivered. The
    // FFd checks after it matter because callbacks may close the port.
    const bool gotBytes = (ready & TRunLoop::Readable) != 0 && ReadAvailable();
    if (FFd >= 0 && (ready & TRunLoop::Writable) != 0 && FWaitingToDrain) {
        FWaitingToDrain = false;
        WatchFor(TRunLoop::Readable);
        if (FDrained)
            FDrained();
    }
    // A hang-up with nothing left to read: the device is gone.
    if (FFd >= 0 && (ready & TRunLoop::Failed) != 0 && !gotBytes)
        ReportLost(EIO);
}

// Reads in 4096-byte chunks until the device has nothing more, so one wake-up delivers everything
// queued.
bool TPosixSerialPort::ReadAvailable() {
    std::array<char, 4096> buffer{};
    bool gotBytes = false;
    while (FFd >= 0) {
        const ssize_t count = ::read(FFd, buffer.data(), buffer.size());
        if (count > 0) {
            gotBytes = true;
            // The callback may close or reopen the port; the loop checks.
            if (FData)
                FData(std::string_view(buffer.data(), static_cast<std::size_t>(count)));
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        // With VMIN and VTIME at 0 a terminal answers "nothing now" with 0
        // (or EAGAIN); a hang-up shows as a poll error instead.
        if (count == 0 || errno == EAGAIN || errno == EWOULDBLOCK)
            return gotBytes;
        // EIO and the like: the device went away (a USB adapter pulled, the
        // other end of a pseudo-terminal closed).
        ReportLost(errno);
        return gotBytes;
    }
    return gotBytes;
}

void TPosixSerialPort::ReportLost(int code) {
    // Reported once: a gone device would otherwise wake the loop forever.
    FLoop.Unwatch(FFd);
    if (FError)
        FError({TSerialError::TKind::LineError, code});
}

} // namespace terravox::cli

#else

namespace terravox::cli {

// Without termios, the supported rates are those of the known logger profiles.
bool IsSupportedBaudRate(int baudRate) {
    for (const TLoggerProfile& logger : LoggerProfiles)
        if (logger.BaudRate == baudRate)
            return true;
    return false;
}
TPosixSerialPort::TPosixSerialPort(std::string device, TRunLoop& loop)
    : FDevice(std::move(device)), FLoop(loop) {}
TPosixSerialPort::~TPosixSerialPort() = default;
bool TPosixSerialPort::Open() {
    return false; // serial devices by path need POSIX
}
void TPosixSerialPort::Close() {}
bool TPosixSerialPort::ApplySettings() {
    return false;
}
void TPosixSerialPort::SetBaudRate(int baudRate) {
    FBaudRate = baudRate;
}
void TPosixSerialPort::SetFraming(const TSerialFraming& framing) {
    FFraming = framing;
}
void TPosixSerialPort::WatchFor(int) {}
std::size_t TPosixSerialPort::Write(std::string_view) {
    return 0;
}
std::size_t TPosixSerialPort::OutputFree() const {
    return 0;
}
void TPosixSerialPort::OnReady(int) {}
bool TPosixSerialPort::ReadAvailable() {
    return false;
}
void TPosixSerialPort::ReportLost(int) {}

} // namespace terravox::cli

#endif
