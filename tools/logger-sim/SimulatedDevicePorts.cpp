#include "SimulatedDevicePorts.h"

#include "acquisition/NmeaReceiver.h"
#include "acquisition/SMPcalc.h"
#include "base/NumberText.h"

#include <cmath>
#include <cstdio>

namespace terravox::loggersim {

namespace {

constexpr int SecondMilliseconds = 1000;

std::string WithChecksum(const std::string& body) {
    char sum[3];
    std::snprintf(sum, sizeof sum, "%02X", NmeaChecksum(body));
    return "$" + body + "*" + sum + "\r\n";
}

// Degrees as "ddmm.mmmmmmm" with `width` digits of degrees.
std::string DegreesMinutes(double degrees, int width) {
    const double absolute = std::fabs(degrees);
    const int whole = static_cast<int>(absolute);
    char text[32];
    std::snprintf(text, sizeof text, "%0*d%010.7f", width, whole, (absolute - whole) * 60.0);
    return text;
}

} // namespace

TSimulatedSenderPort::TSimulatedSenderPort(ITimeSource& time, int baudRate, TSerialFraming framing)
    : TSimulatedSerialPort(9600), FTimer(time.CreateTimer()), FDeviceBaudRate(baudRate),
      FDeviceFraming(framing) {
    FTimer->SetInterval(SecondMilliseconds);
    FTimer->SetCallback([this] { Tick(); });
}

TSimulatedSenderPort::~TSimulatedSenderPort() = default;

bool TSimulatedSenderPort::Open() {
    SetOpen(true);
    if (!FTimer->IsActive())
        FTimer->Start();
    return true;
}

void TSimulatedSenderPort::Close() {
    SetOpen(false);
}

bool TSimulatedSenderPort::LinkUp() const {
    return Understood(FDeviceBaudRate, FDeviceFraming);
}

void TSimulatedSenderPort::Tick() {
    // The device keeps sending whether anyone listens or not.
    const std::string burst = NextBurst();
    if (burst.empty())
        return;
    ++FBursts;
    if (LinkUp())
        DeliverBytes(burst);
}

std::string SimulatedGga(const TSimulatedGpsConfig& c, int second) {
    char time[16];
    std::snprintf(time, sizeof time, "%02d%02d%02d.00", 12 + second / 3600 % 12, second / 60 % 60,
                  second % 60);
    return WithChecksum(c.Talker + "GGA," + time + "," + DegreesMinutes(c.Latitude, 2) + "," +
                        (c.Latitude < 0 ? "S" : "N") + "," + DegreesMinutes(c.Longitude, 3) + "," +
                        (c.Longitude < 0 ? "W" : "E") + ",1,08,0.9,2.5,M,46.9,M,,");
}

std::string SimulatedHdt(const TSimulatedGpsConfig& c) {
    const std::string heading =
        c.Heading ? FloatToStrF(*c.Heading, TFloatFormat::ffFixed, 15, 2) : std::string();
    return WithChecksum(c.Talker + "HDT," + heading + ",T");
}

std::vector<std::string> GpsReplayBursts(const std::string& capture) {
    std::vector<std::string> bursts(1);
    std::size_t start = 0;
    while (start < capture.size()) {
        std::size_t end = capture.find('\n', start);
        end = end == std::string::npos ? capture.size() : end + 1;
        const std::string line = capture.substr(start, end - start);
        bursts.back() += line;
        if (line.size() > 6 && line[0] == '$' && line.compare(3, 3, "GGA") == 0)
            bursts.emplace_back();
        start = end;
    }
    if (bursts.back().empty())
        bursts.pop_back();
    return bursts;
}

TSimulatedGpsPort::TSimulatedGpsPort(ITimeSource& time, TSimulatedGpsConfig config)
    : TSimulatedSenderPort(time, config.BaudRate, TSerialFraming{}), FConfig(std::move(config)) {
    FReplay = !FConfig.Replay.empty();
    if (FReplay)
        FBurstTexts = GpsReplayBursts(FConfig.Replay);
}

std::string TSimulatedGpsPort::NextBurst() {
    if (FReplay)
        return FNext < FBurstTexts.size() ? FBurstTexts[FNext++] : std::string();
    const int second = FSecond++;
    return SimulatedGga(FConfig, second) + SimulatedHdt(FConfig);
}

std::string SimulatedModuleMessage() {
    return FormatSMPMessage({30512, 12044, 21577, 40211, 38000, 35120, 33001, 41200,
                             38750, 36330, 34020, 45000, 12000, 30500, 15200, 44100,
                             11800, 29900, 15500, 22010, 11990, 31990});
}

TSimulatedModulePort::TSimulatedModulePort(ITimeSource& time, TSimulatedModuleConfig config)
    : TSimulatedSenderPort(time, 1200, TSerialFraming{7, TParity::paNone, TStopBits::sbOne}),
      FConfig(std::move(config)) {}

std::string TSimulatedModulePort::NextBurst() {
    if (FConfig.Replay.empty())
        return SimulatedModuleMessage();
    const std::string& line = FConfig.Replay[FNext++ % FConfig.Replay.size()];
    return "\r\n" + line;
}

} // namespace terravox::loggersim
