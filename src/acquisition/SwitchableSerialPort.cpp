/*
 * Wraps a replaceable serial device behind the same port interface, so whoever holds the port
 * keeps one object while the device underneath changes. The baud rate, the framing and the three
 * callbacks are kept here, and Replace pushes them onto each new device. The callbacks reach the
 * device as lambdas that call back into this object. Detach clears them from the outgoing device
 * before it is dropped. With no device, calls do nothing, report closed, write nothing, or answer
 * from the stored settings.
 */
#include "acquisition/SwitchableSerialPort.h"

#include <utility>

namespace terravox {

TSwitchableSerialPort::TSwitchableSerialPort(std::unique_ptr<ISerialPort> port)
    : FPort(std::move(port)) {}

TSwitchableSerialPort::~TSwitchableSerialPort() {
    // The forwarding lambdas capture this, so they are cleared from the device before FPort is
    // destroyed with the object.
    Detach();
}

void TSwitchableSerialPort::Replace(std::unique_ptr<ISerialPort> port) {
    // The old device is closed and its callbacks cleared before the unique_ptr is reassigned, so
    // it cannot reach this object's forwarders while it is destroyed.
    if (FPort) {
        FPort->Close();
        Detach();
    }
    FPort = std::move(port);
    if (!FPort)
        return;
    // Zero means no rate was ever set here, so the new device keeps its own default; e.g. after
    // SetBaudRate(115200) every later device is set to 115200.
    if (FBaudRate > 0)
        FPort->SetBaudRate(FBaudRate);
    if (FFramingSet)
        FPort->SetFraming(FFraming);
    // The callbacks are attached last, after the rate and the framing are applied to the new
    // device.
    Attach();
}

void TSwitchableSerialPort::Attach() {
    ForwardData();
    ForwardError();
    ForwardDrained();
}

// Forwarders rather than copies, so a callback set later reaches the device in
// use and none outlives this object.
void TSwitchableSerialPort::ForwardData() {
    // With no callback stored, an empty callback is passed, so the device drops any forwarder it
    // had.
    if (FPort)
        FPort->SetDataCallback(FData
                                   ? TDataCallback([this](std::string_view bytes) { FData(bytes); })
                                   : TDataCallback());
}

void TSwitchableSerialPort::ForwardError() {
    if (FPort)
        FPort->SetErrorCallback(
            FError ? TErrorCallback([this](const TSerialError& error) { FError(error); })
                   : TErrorCallback());
}

void TSwitchableSerialPort::ForwardDrained() {
    if (FPort)
        FPort->SetDrainedCallback(FDrained ? TDrainedCallback([this] { FDrained(); })
                                           : TDrainedCallback());
}

void TSwitchableSerialPort::Detach() {
    // The old device may still deliver queued events while it is destroyed.
    if (!FPort)
        return;
    FPort->SetDataCallback(nullptr);
    FPort->SetErrorCallback(nullptr);
    FPort->SetDrainedCallback(nullptr);
}

bool TSwitchableSerialPort::Open() {
    return FPort && FPort->Open();
}

void TSwitchableSerialPort::Close() {
    if (FPort)
        FPort->Close();
}

bool TSwitchableSerialPort::IsOpen() const {
    return FPort && FPort->IsOpen();
}

void TSwitchableSerialPort::SetBaudRate(int baudRate) {
    FBaudRate = baudRate;
    if (FPort)
        FPort->SetBaudRate(baudRate);
}

int TSwitchableSerialPort::BaudRate() const {
    // With a device, its own rate is reported, which is its default when no rate was set here.
    return FPort ? FPort->BaudRate() : FBaudRate;
}

void TSwitchableSerialPort::SetFraming(const TSerialFraming& framing) {
    FFraming = framing;
    FFramingSet = true;
    if (FPort)
        FPort->SetFraming(framing);
}

TSerialFraming TSwitchableSerialPort::Framing() const {
    return FPort ? FPort->Framing() : FFraming;
}

std::size_t TSwitchableSerialPort::Write(std::string_view bytes) {
    // Without a device nothing is written and 0 bytes are reported.
    return FPort ? FPort->Write(bytes) : 0;
}

std::size_t TSwitchableSerialPort::OutputFree() const {
    return FPort ? FPort->OutputFree() : 0;
}

void TSwitchableSerialPort::SetDataCallback(TDataCallback callback) {
    FData = std::move(callback);
    ForwardData();
}

void TSwitchableSerialPort::SetErrorCallback(TErrorCallback callback) {
    FError = std::move(callback);
    ForwardError();
}

void TSwitchableSerialPort::SetDrainedCallback(TDrainedCallback callback) {
    FDrained = std::move(callback);
    ForwardDrained();
}

std::string TSwitchableSerialPort::DeviceName() const {
    return FPort ? FPort->DeviceName() : std::string();
}

} // namespace terravox
