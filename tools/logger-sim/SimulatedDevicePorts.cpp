/*
 * Simulates two serial devices that talk without being asked: a GPS receiver and a conductivity
 * module. Each one's timer calls Tick once a second, from the first Open on. Tick asks the
 * subclass's NextBurst for that second's bytes and hands them to the base port, whole or in small
 * pieces. It delivers only while the port's settings match the device's. The GPS sends generated
 * GGA and HDT sentences or bursts cut from a capture. The module sends a built-in or replayed
 * message. The configured faults are applied to odd seconds.
 */
#include "SimulatedDevicePorts.h"

#include "acquisition/NmeaReceiver.h"
#include "acquisition/SMPcalc.h"
#include "base/NumberText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace terravox::loggersim {

namespace {

constexpr int SecondMilliseconds = 1000;

std::string WithChecksum(const std::string& body) {
    char sum[3];
    // The sum is written as two upper-case hex digits, and the frame is "$", body, "*", sum, CR
    // LF.
    std::snprintf(sum, sizeof sum, "%02X", NmeaChecksum(body));
    return "$" + body + "*" + sum + "\r\n";
}

// Degrees as "ddmm.mmmmmmm" with `width` digits of degrees.
std::string DegreesMinutes(double degrees, int width) {
    const double absolute = std::fabs(degrees);
    const int whole = static_cast<int>(absolute);
    char text[32];
    // The sign is dropped and the caller writes the hemisphere letter; 4.5 with width 3 gives
    // "004" and "30.0000000", so "00430.0000000".
    std::snprintf(text, sizeof text, "%0*d%010.7f", width, whole, (absolute - whole) * 60.0);
    return text;
}

} // namespace

// The port itself starts at 9600 baud whatever the device uses; the device's rate and framing are
// kept apart for LinkUp.
TSimulatedSenderPort::TSimulatedSenderPort(ITimeSource& time, int baudRate, TSerialFraming framing)
    : TSimulatedSerialPort(9600), FTimer(time.CreateTimer()), FDeviceBaudRate(baudRate),
      FDeviceFraming(framing) {
    FTimer->SetInterval(SecondMilliseconds);
    FTimer->SetCallback([this] { Tick(); });
}

TSimulatedSenderPort::~TSimulatedSenderPort() = default;

bool TSimulatedSenderPort::Open() {
    SetOpen(true);
    // Close never stops the timer, so the device keeps its one-second rhythm, and its phase,
    // across reopenings.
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
    // An empty burst is not counted in Bursts, but a burst sent while the link is down is.
    if (burst.empty())
        return;
    ++FBursts;
    if (!LinkUp())
        return;
    if (!FSplit) {
        DeliverBytes(burst);
        return;
    }
    // The pieces differ from burst to burst, so every cut is met in time.
    std::size_t piece = static_cast<std::size_t>(FBursts % 7);
    for (std::size_t at = 0; at < burst.size() && IsOpen(); at += piece) {
        piece = piece % 7 + 1;
        DeliverBytes(std::string_view(burst).substr(at, piece));
    }
}

namespace {

template <typename E> bool HasFault(const std::vector<E>& faults, E fault) {
    return std::find(faults.begin(), faults.end(), fault) != faults.end();
}

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    // The search resumes after the inserted text, so a replacement containing `from` (CR LF to CR)
    // is not matched again.
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Every "*hh" made wrong by one bit.
std::string WrongChecksums(std::string burst) {
    // Only a '*' with two bytes after it is touched; its second digit becomes '1' if it was '0',
    // otherwise '0'.
    for (std::size_t at = burst.find('*'); at != std::string::npos; at = burst.find('*', at + 1))
        if (at + 2 < burst.size())
            burst[at + 2] = burst[at + 2] == '0' ? '1' : '0';
    return burst;
}

std::string GpsFaults(std::string burst, const std::vector<TGpsFault>& faults, int index) {
    // Even seconds keep their checksums and only lose the LF under gfLineEnds; odd seconds take
    // the other faults.
    if (index % 2 == 0)
        return HasFault(faults, TGpsFault::gfLineEnds) ? ReplaceAll(burst, "\r\n", "\r") : burst;
    if (HasFault(faults, TGpsFault::gfChecksum))
        burst = WrongChecksums(burst);
    if (HasFault(faults, TGpsFault::gfLineEnds))
        burst = ReplaceAll(burst, "\r\n", "\n");
    // Control bytes, a line with no "$" and a sentence cut by a fresh "$".
    if (HasFault(faults, TGpsFault::gfGarbage))
        burst = std::string("\x01\xff\x80 foobar\r\n$GPGGA,1234$GPXXX,1*00\r\n") + burst;
    return burst;
}

std::string ModuleFaults(std::string message, const std::vector<TModuleFault>& faults, int index) {
    if (index % 2 == 0)
        return message;
    // Byte 5 becomes a letter only in messages longer than six bytes.
    if (HasFault(faults, TModuleFault::mfBadFields) && message.size() > 6)
        message[5] = 'a';
    if (HasFault(faults, TModuleFault::mfNoSeparators))
        message = ReplaceAll(message, ";", "");
    if (HasFault(faults, TModuleFault::mfNoise))
        message = std::string("\x01\x7f\xfe#noise") + message;
    return message;
}

} // namespace

std::string SimulatedGga(const TSimulatedGpsConfig& c, int second) {
    char time[16];
    // Hours run 12 to 23 and wrap; second 3725 gives "130205.00".
    std::snprintf(time, sizeof time, "%02d%02d%02d.00", 12 + second / 3600 % 12, second / 60 % 60,
                  second % 60);
    // No fix: quality 0, no satellites, HDOP 99.9 and empty position fields.
    if (HasFault(c.Faults, TGpsFault::gfNoFix))
        return WithChecksum(c.Talker + "GGA," + time + ",,,,,0,00,99.9,,M,,M,,");
    return WithChecksum(c.Talker + "GGA," + time + "," + DegreesMinutes(c.Latitude, 2) + "," +
                        (c.Latitude < 0 ? "S" : "N") + "," + DegreesMinutes(c.Longitude, 3) + "," +
                        (c.Longitude < 0 ? "W" : "E") + ",1,08,0.9,2.5,M,46.9,M,,");
}

std::string SimulatedHdt(const TSimulatedGpsConfig& c) {
    // Without a heading the HDT sentence still goes out, with an empty heading field.
    const std::string heading =
        c.Heading ? FloatToStrF(*c.Heading, TFloatFormat::ffFixed, 15, 2) : std::string();
    return WithChecksum(c.Talker + "HDT," + heading + ",T");
}

std::vector<std::string> GpsReplayBursts(const std::string& capture) {
    // Starts with one open burst; each line keeps its LF, and a line longer than six bytes with
    // "GGA" at bytes 3 to 5 after a "$" closes the burst. "$GPGGA..\n$GPHDT..\n$GPGGA..\n" gives
    // two bursts, the second HDT then GGA. Text after the last LF still counts as a line.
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
    // A last burst left empty is dropped, so an empty capture gives no bursts.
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
    // The second counts on during replay too, so faults follow the second, not the burst; after
    // the last burst only empty bursts come.
    const int second = FSecond++;
    if (FReplay)
        return FNext < FBurstTexts.size() ? GpsFaults(FBurstTexts[FNext++], FConfig.Faults, second)
                                          : std::string();
    return GpsFaults(SimulatedGga(FConfig, second) + SimulatedHdt(FConfig), FConfig.Faults, second);
}

// Worked back through the impedance calculation for the module calibration
// of the tests (25 MHz): wet soil, about 0.14 S/m and a permittivity of 27 on
// the upper rings, 0.05 S/m and 25 on the lower ones, 12 degrees Celsius.
std::string SimulatedModuleMessage() {
    return FormatSMPMessage({30512, 12044, 31620, 70000, 14000, 31000, 5000,  95000,
                             2000,  44000, 1000,  45000, 12000, 30500, 15200, 44100,
                             11800, 29900, 15500, 33190, 11990, 31990});
}

TSimulatedModulePort::TSimulatedModulePort(ITimeSource& time, TSimulatedModuleConfig config)
    : TSimulatedSenderPort(time, 1200, TSerialFraming{7, TParity::paNone, TStopBits::sbOne}),
      FConfig(std::move(config)) {}

std::string TSimulatedModulePort::NextBurst() {
    const int second = FSecond++;
    // During silence FNext stays put, so the replay resumes with its next line.
    if (HasFault(FConfig.Faults, TModuleFault::mfSilence) && second % 15 >= 5)
        return std::string();
    // Replay lines get the CR LF that precedes each module message and cycle without end.
    const std::string message = FConfig.Replay.empty()
                                    ? SimulatedModuleMessage()
                                    : "\r\n" + FConfig.Replay[FNext++ % FConfig.Replay.size()];
    return ModuleFaults(message, FConfig.Faults, second);
}

std::vector<std::string> ModuleReplayLines(std::string_view text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        // find gives npos for a last line with no LF; min turns that into the end of the text.
        const std::size_t end = std::min(text.find('\n', at), text.size());
        std::string line(text.substr(at, end - at));
        // One CR before the LF is removed; lines left empty are skipped.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            lines.push_back(std::move(line));
        at = end + 1;
    }
    return lines;
}

} // namespace terravox::loggersim
