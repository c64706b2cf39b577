#include "SimulatedLoggerPort.h"

namespace terravox::loggersim {

namespace {
// The logger reads every command at once; the buffer never fills.
constexpr std::size_t kOutputBufferBytes = 4096;
} // namespace

TSimulatedLoggerPort::TSimulatedLoggerPort(ITimeSource& time, TSimulatedLoggerConfig config)
    : TSimulatedSerialPort(StandardLogger.BaudRate),
      FLogger(std::make_unique<TSimulatedLogger>(time, config)),
      FDeliveryTimer(time.CreateTimer()) {
    FDeliveryTimer->SetInterval(0);
    FDeliveryTimer->SetSingleShot(true);
    FDeliveryTimer->SetCallback([this] { Deliver(); });
    FLogger->SetSink([this](std::string_view bytes) { Queue(bytes); });
}

TSimulatedLoggerPort::~TSimulatedLoggerPort() {
    // The logger outlives nothing that points back here.
    FLogger->SetSink({});
}

bool TSimulatedLoggerPort::Open() {
    SetOpen(true);
    return true;
}

void TSimulatedLoggerPort::Close() {
    SetOpen(false);
    FPending.clear();
    FDeliveryTimer->Stop();
}

bool TSimulatedLoggerPort::LinkUp() const {
    return Understood(FLogger->BaudRate(), TSerialFraming{});
}

std::size_t TSimulatedLoggerPort::Write(std::string_view bytes) {
    if (!IsOpen())
        return 0;
    if (LinkUp())
        FLogger->ReceiveCommandBytes(bytes);
    return bytes.size();
}

std::size_t TSimulatedLoggerPort::OutputFree() const {
    return IsOpen() ? kOutputBufferBytes : 0;
}

void TSimulatedLoggerPort::Queue(std::string_view bytes) {
    // Sent at another baud rate the bytes arrive as noise that a real port
    // mostly rejects; the program must see silence.
    if (!LinkUp())
        return;
    FPending.emplace_back(bytes);
    if (!FDeliveryTimer->IsActive())
        FDeliveryTimer->Start();
}

void TSimulatedLoggerPort::Deliver() {
    // One callback per piece the logger sent, so split lines stay split. The
    // callback may write, close or reopen the port.
    while (IsOpen() && !FPending.empty()) {
        const std::string bytes = std::move(FPending.front());
        FPending.pop_front();
        DeliverBytes(bytes);
    }
}

} // namespace terravox::loggersim
