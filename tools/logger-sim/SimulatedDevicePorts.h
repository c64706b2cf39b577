#pragma once

// The GPS receiver and the conductivity module behind the serial seam, for
// "sim" as their device: each sends on its own, once a second from a timer of
// the time seam, and is heard only at its own baud rate and framing, as a
// real cable would allow.

#include "SimulatedSerialPort.h"
#include "base/TimeSource.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace terravox::loggersim {

// A port that only listens to nothing and talks once a second.
class TSimulatedSenderPort : public TSimulatedSerialPort {
public:
    TSimulatedSenderPort(ITimeSource& time, int baudRate, TSerialFraming framing);
    ~TSimulatedSenderPort() override;
    TSimulatedSenderPort(const TSimulatedSenderPort&) = delete;
    TSimulatedSenderPort& operator=(const TSimulatedSenderPort&) = delete;

    bool Open() override;
    void Close() override;
    std::size_t Write(std::string_view bytes) override { return IsOpen() ? bytes.size() : 0; }
    std::size_t OutputFree() const override { return IsOpen() ? 4096 : 0; }

    // True when what the device sends is understood now.
    bool LinkUp() const;
    // Bursts sent so far (also while nobody listened).
    int Bursts() const { return FBursts; }
    int DeviceBaudRate() const { return FDeviceBaudRate; }
    const TSerialFraming& DeviceFraming() const { return FDeviceFraming; }
    // Each burst goes out in pieces of 1 to 7 bytes, one delivery each.
    void SetSplit(bool split) { FSplit = split; }

protected:
    // The bytes of the next second; empty when the device has nothing more.
    virtual std::string NextBurst() = 0;

private:
    void Tick();

    std::unique_ptr<ITimer> FTimer;
    const int FDeviceBaudRate;
    const TSerialFraming FDeviceFraming;
    int FBursts = 0;
    bool FSplit = false;
};

// What a faulty receiver or cable does to the sentences. Split sentences
// are the port's (SetSplit); an empty heading is a config without Heading.
enum class TGpsFault { gfChecksum, gfGarbage, gfLineEnds, gfNoFix };

struct TSimulatedGpsConfig {
    double Latitude = 52.0; // degrees, negative south
    double Longitude = 4.5; // degrees, negative west
    std::optional<double> Heading = 90.0;
    std::string Talker = "GP";
    int BaudRate = 115200;
    // A capture to send instead: its lines, a burst ending at each GGA.
    std::string Replay;
    // Every second burst gets wrong checksums, a garbage line before it, or
    // LF only (the others CR only); with gfNoFix the GGA has no fix.
    std::vector<TGpsFault> Faults{};
};

// "$ttGGA" and "$ttHDT" each second, or the bursts of a capture.
class TSimulatedGpsPort final : public TSimulatedSenderPort {
public:
    TSimulatedGpsPort(ITimeSource& time, TSimulatedGpsConfig config);
    // The replay is sent whole.
    bool ReplayDone() const { return FReplay && FNext >= FBurstTexts.size(); }

protected:
    std::string NextBurst() override;

private:
    TSimulatedGpsConfig FConfig;
    bool FReplay = false;
    std::vector<std::string> FBurstTexts;
    std::size_t FNext = 0;
    int FSecond = 0;
};

// The GGA and HDT sentences of a position, with their checksums.
std::string SimulatedGga(const TSimulatedGpsConfig& config, int second);
std::string SimulatedHdt(const TSimulatedGpsConfig& config);
// A capture cut into bursts, each ending after a GGA line.
std::vector<std::string> GpsReplayBursts(const std::string& capture);

// What a faulty module or cable does to the messages.
enum class TModuleFault { mfBadFields, mfNoise, mfNoSeparators, mfSilence };

struct TSimulatedModuleConfig {
    // Messages to send, one a line (the 22 fields and their separators as the
    // module sends them after CR LF); empty sends the built-in values.
    std::vector<std::string> Replay;
    // Every second message gets a field with a letter, noise before it, or
    // loses its field separators; with mfSilence the module says nothing in
    // seconds 5 to 14 of every 15.
    std::vector<TModuleFault> Faults{};
};
// The replay messages of a text: its non-empty lines without their line ends.
std::vector<std::string> ModuleReplayLines(std::string_view text);

// The conductivity module at 1200 baud 7N1: one message a second.
class TSimulatedModulePort final : public TSimulatedSenderPort {
public:
    TSimulatedModulePort(ITimeSource& time, TSimulatedModuleConfig config = {});

protected:
    std::string NextBurst() override;

private:
    TSimulatedModuleConfig FConfig;
    std::size_t FNext = 0;
    int FSecond = 0;
};

// The built-in message.
std::string SimulatedModuleMessage();

} // namespace terravox::loggersim
