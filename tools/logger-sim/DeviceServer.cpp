/*
 * Serves a simulated serial device on a pseudo-terminal at a link path, so a program can open it
 * as a port. TDeviceServer sets the device to its own baud rate and framing and queues what the
 * device emits through its data callback. Run polls the terminal every few milliseconds: it
 * discards what the program writes and steps the manual clock with the monotonic one. It forwards
 * queued output only while the program's port is open at the device's baud rate. RunDeviceProgram
 * is the shared main for such tools: it handles help, option parsing and an optional replay file,
 * then builds the clock, device and server and runs until a stop is requested.
 */
#include "DeviceServer.h"

#include "ServerSupport.h"

#include "base/DateTime.h"
#include "base/NumberText.h"

#include <array>
#include <cerrno>
#include <exception>
#include <fstream>
#include <iostream>
#include <ostream>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace terravox::loggersim {

namespace {

using TClock = std::chrono::steady_clock;

// Bounds how long one Run pass waits for input, and so how often time advances and output goes
// out.
constexpr int kPollMs = 5;

} // namespace

std::string FramingText(int baudRate, const TSerialFraming& framing) {
    // The Parity and StopBits values index these arrays in declaration order; with both at index
    // 0, 8 data bits and 9600 baud, the text is "9600 baud 8N1".
    static constexpr std::array ParityLetters{'N', 'E', 'O', 'M', 'S'};
    static constexpr std::array StopBitTexts{"1", "1.5", "2"};
    return IntToStr(baudRate) + " baud " + IntToStr(framing.DataBits) +
           ParityLetters[static_cast<std::size_t>(framing.Parity)] +
           StopBitTexts[static_cast<std::size_t>(framing.StopBits)];
}

TDeviceServer::TDeviceServer(const std::string& linkPath, TManualTimeSource& time,
                             TSimulatedSenderPort& device, std::ostream& log)
    : FLog(log), FTime(time), FDevice(device), FStart(TClock::now()) {
    BlockStopSignals();
    FTerminal = std::make_unique<TPseudoTerminal>(linkPath);
    // The device talks on its own settings; whether the program hears it is
    // decided at the terminal.
    FDevice.SetBaudRate(FDevice.DeviceBaudRate());
    FDevice.SetFraming(FDevice.DeviceFraming());
    // Device output is only queued here, and Run decides when and whether it reaches the terminal;
    // the callback captures this, so the destructor clears it before closing the device.
    FDevice.SetDataCallback([this](std::string_view bytes) { FPieces.Push(bytes); });
    FDevice.Open();
    Log("serving " + FTerminal->SlaveName() + " at " + linkPath + ", " +
        FramingText(FDevice.DeviceBaudRate(), FDevice.DeviceFraming()));
}

TDeviceServer::~TDeviceServer() {
    FDevice.SetDataCallback({});
    FDevice.Close();
}

void TDeviceServer::Log(const std::string& text) {
    FLog << TimeStamp() << ' ' << text << std::endl;
}

bool TDeviceServer::Understood() const {
    // A pseudo-terminal always reads 8 data bits without parity, whatever the
    // program sets: only the baud rate can be told apart here.
    return FTerminal->SlaveOpen() && FTerminal->SlaveBaudRate() == FDevice.DeviceBaudRate();
}

void TDeviceServer::AdvanceTime() {
    FollowMonotonicClock(FTime, FStart);
}

void TDeviceServer::SendPending() {
    // Takes one piece per pass; a piece taken while the port is not heard is dropped, not kept for
    // later.
    const std::optional<std::string> bytes = FPieces.Next();
    if (!bytes)
        return;
    const bool heard = Understood();
    // Logs only on a change, so a port that is not heard logs once rather than every pass.
    if (heard != FHeard) {
        FHeard = heard;
        Log(heard ? std::string("heard again")
                  : "not heard: the port is " +
                        (FTerminal->SlaveOpen()
                             ? "at " + IntToStr(FTerminal->SlaveBaudRate()) + " baud"
                             : std::string("closed")));
    }
    if (heard)
        FTerminal->Write(*bytes);
}

void TDeviceServer::Run() {
    while (!StopRequested()) {
        pollfd terminal{FTerminal->MasterFd(), POLLIN, 0};
        const int ready = poll(&terminal, 1, kPollMs);
        // EINTR is treated like a timeout, so the loop checks StopRequested again.
        if (ready < 0 && errno != EINTR)
            throw std::runtime_error("poll failed");
        // The device does not listen: what the program writes is dropped.
        if (ready > 0 && (terminal.revents & POLLIN) != 0)
            FTerminal->Read();
        else if (ready > 0 && (terminal.revents & POLLHUP) != 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
        AdvanceTime();
        SendPending();
    }
    Log("stopped");
}

int RunDeviceProgram(const std::vector<std::string>& args, const TDeviceProgram& program) {
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::cout << program.Usage << '\n';
        return 0;
    }
    std::string error;
    const TDeviceSimOptions* options = program.Parse(args, error);
    if (options == nullptr) {
        std::cerr << program.Name << ": " << error << '\n' << program.Usage << '\n';
        // Exit codes: 2 for wrong arguments, 1 for an unreadable replay or any exception, 0 after
        // a normal stop.
        return 2;
    }
    if (!options->ReplayPath.empty()) {
        std::ifstream in(options->ReplayPath, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        // A replay that is read but rejected by TakeReplay gets the same message as one that
        // cannot be read.
        if (!in || !program.TakeReplay(text.str())) {
            std::cerr << program.Name << ": cannot read " << options->ReplayPath << '\n';
            return 1;
        }
    }
    try {
        // The manual clock starts at the current wall time and then follows the monotonic clock
        // from the server's start.
        TManualTimeSource time(SystemNow());
        const std::unique_ptr<TSimulatedSenderPort> device = program.MakeDevice(time);
        device->SetSplit(options->Split);
        TDeviceServer server(options->LinkPath, time, *device, std::cerr);
        server.Run();
    } catch (const std::exception& e) {
        std::cerr << program.Name << ": " << e.what() << '\n';
        return 1;
    }
    return 0;
}

} // namespace terravox::loggersim
