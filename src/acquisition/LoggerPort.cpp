/*
 * Sends logger commands without losing them on a full output buffer, and limits serial-error boxes
 * to one at a time. SendString appends to FPending and calls Flush, which writes what the port
 * takes now. The port's drained callback calls Flush again for the rest. The send timer restarts
 * on each write that takes bytes; if it expires with bytes still waiting, or the port closes, the
 * queue is dropped and one error box is shown.
 */
#include "acquisition/LoggerPort.h"

#include "base/NumberText.h"
#include "base/Prompts.h"
#include "base/TimeSource.h"
#include "base/Translate.h"

#include <algorithm>

namespace terravox {

TLoggerPort::TLoggerPort(ISerialPort& port, ITimeSource& time, IPrompts& prompts)
    : FPort(port), FPrompts(prompts), FSendTimer(time.CreateTimer()),
      FErrorQuietTimer(time.CreateTimer()) {
    FSendTimer->SetInterval(SendTimeoutMs);
    FSendTimer->SetSingleShot(true);
    FSendTimer->SetCallback([this] {
        if (!FPending.empty())
            ReportSendFailure();
    });
    FErrorQuietTimer->SetInterval(ErrorQuietMs);
    FErrorQuietTimer->SetSingleShot(true);
    FPort.SetErrorCallback([this](const TSerialError& error) { OnSerialError(error); });
    FPort.SetDrainedCallback([this] { Flush(); });
}

// The callbacks capture this object, so they are removed before it goes away.
TLoggerPort::~TLoggerPort() {
    FPort.SetErrorCallback(nullptr);
    FPort.SetDrainedCallback(nullptr);
}

bool TLoggerPort::Open() {
    return FPort.IsOpen() || FPort.Open();
}

void TLoggerPort::Close() {
    FPort.Close();
    if (!FPending.empty())
        ReportSendFailure();
}

void TLoggerPort::SendString(std::string_view command) {
    if (!FPort.IsOpen()) {
        // Whatever waited was meant for the port as it was before it closed.
        if (!FPending.empty())
            ReportSendFailure();
        if (!FPort.Open()) {
            FPort.Close();
            FPrompts.Error(tr("Can not find the selected com port for CPT-Logger"));
            return;
        }
    }
    FPending.append(command);
    Flush();
}

void TLoggerPort::Flush() {
    if (FPending.empty())
        return;
    if (!FPort.IsOpen()) {
        ReportSendFailure();
        return;
    }
    // Example: with 10 bytes pending, Write takes 4 and 6 remain; the timer restarts because bytes
    // were taken. If Write takes 0 while the timer runs, the timer is not restarted, so the
    // timeout counts from the last byte taken.
    const std::size_t accepted = std::min(FPort.Write(FPending), FPending.size());
    FPending.erase(0, accepted);
    if (FPending.empty())
        FSendTimer->Stop();
    else if (accepted > 0 || !FSendTimer->IsActive())
        FSendTimer->Start();
}

void TLoggerPort::ReportSendFailure() {
    // Cleared before the modal box, so events arriving meanwhile start afresh.
    FPending.clear();
    FSendTimer->Stop();
    FPrompts.Error(tr("Commands could not be sent to the CPT-Logger"));
}

void TLoggerPort::OnSerialError(const TSerialError& error) {
    // Errors raised while the modal box is open are ignored, so boxes never stack.
    if (FErrorBoxOpen)
        return;
    if (FErrorQuietTimer->IsActive()) {
        // Each error in the quiet period restarts it, so the next box needs ErrorQuietMs without
        // any error.
        FErrorQuietTimer->Start();
        return;
    }
    std::string text = tr("O O SERIAL PORT ERROR!");
    if (error.Kind == TSerialError::TKind::LineError)
        text += IntToStr(error.Code);
    FErrorBoxOpen = true;
    FPrompts.Error(text);
    FErrorBoxOpen = false;
    FErrorQuietTimer->Start();
}

} // namespace terravox
