/*
 * Puts a QSerialPort behind the serial port interface and picks a device for a logger port number.
 * The constructor connects Qt's signals to the data, drained and error callbacks; each callback is
 * checked for being set before it is called, so it may be set at any time. Baud rate and framing
 * are kept in fields, so they can be set before Open(). ApplySettings pushes them to the device on
 * Open() and whenever framing changes while the port is open. Output is limited by
 * OutputBufferSize: Write takes only as many bytes as OutputFree reports room for.
 */
#include "app/QtSerialPort.h"

#include <QSerialPortInfo>

#include <algorithm>

namespace terravox {

namespace {

// paNone, and any value not listed, give NoParity.
QSerialPort::Parity ToQt(TParity parity) {
    switch (parity) {
    case TParity::paEven:
        return QSerialPort::EvenParity;
    case TParity::paOdd:
        return QSerialPort::OddParity;
    case TParity::paMark:
        return QSerialPort::MarkParity;
    case TParity::paSpace:
        return QSerialPort::SpaceParity;
    case TParity::paNone:
        break;
    }
    return QSerialPort::NoParity;
}

// sbOne, and any value not listed, give one stop bit.
QSerialPort::StopBits ToQt(TStopBits stopBits) {
    switch (stopBits) {
    case TStopBits::sbOneAndHalf:
        return QSerialPort::OneAndHalfStop;
    case TStopBits::sbTwo:
        return QSerialPort::TwoStop;
    case TStopBits::sbOne:
        break;
    }
    return QSerialPort::OneStop;
}

// Any count other than 5, 6 or 7 becomes eight data bits; for example 9 gives Data8.
QSerialPort::DataBits DataBitsToQt(int dataBits) {
    switch (dataBits) {
    case 5:
        return QSerialPort::Data5;
    case 6:
        return QSerialPort::Data6;
    case 7:
        return QSerialPort::Data7;
    default:
        return QSerialPort::Data8;
    }
}

} // namespace

TQtSerialPort::TQtSerialPort(std::string devicePath) : FDevicePath(std::move(devicePath)) {
    // readAll takes everything buffered, so one callback may carry several arrivals; an empty read
    // does not call back.
    QObject::connect(&FPort, &QSerialPort::readyRead, [this] {
        const QByteArray bytes = FPort.readAll();
        if (FData && !bytes.isEmpty())
            FData(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    });
    // Fires only once the whole write queue is empty, not after each partial write.
    QObject::connect(&FPort, &QSerialPort::bytesWritten, [this](qint64) {
        if (FPort.bytesToWrite() == 0 && FDrained)
            FDrained();
    });
    // Errors reported while the port is closed are dropped as well as those during Open().
    QObject::connect(&FPort, &QSerialPort::errorOccurred, [this](QSerialPort::SerialPortError e) {
        // Errors while opening are answered by Open() itself.
        if (e == QSerialPort::NoError || !FPort.isOpen() || FOpening)
            return;
        if (FError)
            FError({TSerialError::TKind::LineError, static_cast<int>(e)});
    });
}

TQtSerialPort::~TQtSerialPort() {
    Close();
}

bool TQtSerialPort::Open() {
    if (FPort.isOpen())
        return true;
    // QSerialPort puts "/dev/" before a name that does not start with "/".
    FPort.setPortName(QString::fromStdString(FDevicePath));
    // A relative path is refused before opening, so Qt never opens a "/dev/" name built from it.
    // close() resets the port after a failed open.
    if (FDevicePath.empty() || FDevicePath.front() != '/' || !FPort.open(QIODevice::ReadWrite)) {
        FPort.close();
        return false;
    }
    // Settings refused below raise errorOccurred, which the handler ignores while this flag is
    // set.
    FOpening = true;
    ApplySettings();
    // A pseudo-terminal refuses DTR/RTS; the logger does not need them.
    FPort.setDataTerminalReady(true);
    // Whatever waited in the driver belongs to an earlier session.
    FPort.clear(QSerialPort::Input);
    // Clears any error left by refused settings, so it does not stay as the port's state.
    FPort.clearError();
    FOpening = false;
    return true;
}

void TQtSerialPort::Close() {
    if (FPort.isOpen())
        FPort.close();
}

bool TQtSerialPort::IsOpen() const {
    return FPort.isOpen();
}

void TQtSerialPort::SetBaudRate(int baudRate) {
    FBaudRate = baudRate;
    // While closed, the value waits in FBaudRate until Open() applies it.
    if (FPort.isOpen())
        FPort.setBaudRate(baudRate);
}

void TQtSerialPort::SetFraming(const TSerialFraming& framing) {
    FFraming = framing;
    if (FPort.isOpen())
        ApplySettings();
}

void TQtSerialPort::ApplySettings() {
    FPort.setBaudRate(FBaudRate);
    FPort.setDataBits(DataBitsToQt(FFraming.DataBits));
    FPort.setParity(ToQt(FFraming.Parity));
    FPort.setStopBits(ToQt(FFraming.StopBits));
    // Flow control is always off; TSerialFraming carries no flow setting.
    FPort.setFlowControl(QSerialPort::NoFlowControl);
}

std::size_t TQtSerialPort::OutputFree() const {
    if (!FPort.isOpen())
        return 0;
    // A negative bytesToWrite counts as empty. With 1000 bytes queued, 3096 are free; with 5000
    // queued, none are.
    const auto queued = static_cast<std::size_t>(std::max<qint64>(FPort.bytesToWrite(), 0));
    return queued >= OutputBufferSize ? 0 : OutputBufferSize - queued;
}

std::size_t TQtSerialPort::Write(std::string_view bytes) {
    // Write may take fewer bytes than given, and nothing when the port is closed; the caller must
    // send the rest later.
    const std::size_t accepted = std::min(bytes.size(), OutputFree());
    if (accepted == 0)
        return 0;
    const qint64 written = FPort.write(bytes.data(), static_cast<qint64>(accepted));
    // A failed write (-1) is reported as 0 bytes taken.
    return written > 0 ? static_cast<std::size_t>(written) : 0;
}

// A configured path is returned unchanged, even a relative one. Devices with other names are
// skipped without being counted: with /dev/ttyS0, /dev/rfcomm0 and /dev/ttyUSB0 listed, port
// number 2 gives /dev/ttyUSB0.
std::string ResolveSerialDevice(int portNumber, const std::string& configuredPath) {
    if (!configuredPath.empty())
        return configuredPath;
    if (portNumber < 1)
        return {};
    int seen = 0;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        const QString location = info.systemLocation();
        if (location.startsWith(QStringLiteral("/dev/ttyS")) ||
            location.startsWith(QStringLiteral("/dev/ttyUSB")) ||
            location.startsWith(QStringLiteral("/dev/ttyACM"))) {
            if (++seen == portNumber)
                return location.toStdString();
        }
    }
    return {};
}

} // namespace terravox
