#pragma once

#include "ConeResponse.h"
#include "RigHold.h"
#include "SimulatedProfile.h"
#include "SoilProfile.h"
#include "StrokePattern.h"
#include "base/TimeSource.h"
#include "model/LoggerProfiles.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace terravox::loggersim {

// Counts per millivolt of the two logger kinds; each talks at its own baud rate.
inline constexpr int kStandardResolution = static_cast<int>(StandardLogger.CountsTo_mV);
inline constexpr int kHighResolution = static_cast<int>(HighResolutionLogger.CountsTo_mV);

// The simulated logger's resolution for the counts-per-mV constant the
// program expects, so both settle on the same logger.
constexpr int ResolutionFor(double countsTo_mV) {
    return static_cast<int>(LoggerProfileFor(countsTo_mV).CountsTo_mV);
}

// Every channel at this level means the logger switched to its analogue input
// and sees no cone: the mid-scale a broken cable reads.
inline constexpr double kCableBreakMillivolts = 2500.0;

struct TSimulatedLoggerConfig {
    int Resolution = kHighResolution; // counts per mV: 3 or 1000
    bool WideLines = false;           // 25 channels (29 separators) instead of 8 (12)
    double SpeedCmPerS = 2.0;
    int PulsesPerCm = 10;
};

// Standing: the rods are off the cone, which reads unloaded. Holding: after
// a push the rods stay clamped and the cone stays loaded in the ground, its
// pore pressure dying away (unloaded before the first push and after a pull).
enum class TRigMotion { rmStanding, rmPushing, rmPulling, rmHolding };

// A CPT logger with its rig: it samples on the time seam's timers while
// started, turns the rig's state into logger lines and hands its bytes to a
// sink, in the pieces the wire would carry them.
class TSimulatedLogger {
public:
    using TSink = std::function<void(std::string_view bytes)>;
    using TCommandListener = std::function<void(std::string_view command)>;

    TSimulatedLogger(ITimeSource& time, TSimulatedLoggerConfig config);
    ~TSimulatedLogger();
    TSimulatedLogger(const TSimulatedLogger&) = delete;
    TSimulatedLogger& operator=(const TSimulatedLogger&) = delete;

    void SetSink(TSink sink) { FSink = std::move(sink); }
    // Told of every command the logger understood ("G", "T010", "X1", ...).
    void SetCommandListener(TCommandListener listener) { FListener = std::move(listener); }

    // Switch-on: stops sampling, forgets the period and valve, sends the banner.
    void PowerUp();
    // Bytes written by the PC; commands may arrive split over several calls.
    void ReceiveCommandBytes(std::string_view bytes);

    int BaudRate() const;
    int Resolution() const { return FConfig.Resolution; }
    int SeparatorCount() const {
        return (FConfig.WideLines ? WideLoggerLine : NarrowLoggerLine).Separators;
    }

    // The rig.
    void SetMotion(TRigMotion motion);
    TRigMotion Motion() const { return FMotion; }
    void SetSpeed(double cmPerS);
    double DepthCm();
    // The hold's half-time of the excess pore pressure, in seconds.
    void SetT50(double seconds) { FHold.SetT50(seconds); }
    double T50() const { return FHold.T50(); }
    std::int64_t PulseCount();
    // The ground the rig pushes into (the default seed's unless set).
    void SetSoil(TSoilProfile soil) { FSoil = std::move(soil); }
    const TSoilProfile& Soil() const { return FSoil; }
    // The cone on the rig: its channels answer the soil through its
    // calibrations (nominal sensitivities until set). An automated
    // discontinuous cone brings its stroke pattern.
    void SetCone(TConeResponse cone);
    // While pushing, the rig repeats these segments instead of a steady push;
    // an empty pattern pushes steadily again.
    void SetStrokePattern(std::vector<TStrokeSegment> pattern);

    // Replay: while sampling, each sample sends the next of these lines
    // instead of the rig's; after the last one the logger stays silent until
    // "G" starts the list again. An empty list ends the replay.
    void SetReplayLines(std::vector<std::string> lines);
    // Reads a text file of lines (CR, LF or CR LF ends); false when unreadable.
    bool LoadReplayFile(const std::string& path);

    // Plays a sounding on the rig: while it stands or pulls, each sample sends
    // the profile's zero line; while it pushes, the next data line with its
    // time fields set to the logger's clock since the last "G". After the last
    // data line the push ends and the rig stands. A replay list, when set,
    // goes first.
    void SetProfile(TSimulatedProfile profile);
    // Every data line of the profile went out, and a sample of the standing
    // rig after the last one.
    bool ProfileFinished() const;

    // Faults.
    void InjectGarbage(std::string_view bytes);
    void InjectGarbage(); // a few bytes of line noise, without line ends
    // The next `lines` lines reach the sink in `pieces` parts each.
    void SplitLines(int lines, int pieces);
    // Sends nothing for this long; samples falling due meanwhile are lost.
    void SilenceFor(int milliseconds);
    void SetCableBreak(bool broken) { FCableBreak = broken; }
    bool CableBreak() const { return FCableBreak; }
    // The next line goes out without its closing carriage return.
    void OmitNextCarriageReturn() { FOmitCr = true; }

    // State as the logger sees it.
    bool IsSampling() const;
    int SamplePeriodMs() const { return FPeriodMs; }
    bool ValveOn() const { return FValveOn; }
    const std::vector<std::string>& Commands() const { return FCommands; }

    // The fields of the data line the logger would send now, without framing.
    std::string MakeLineBody();
    std::string Banner() const;

private:
    std::int64_t NowMs() const;
    void AdvanceRig();
    void OnSampleTimer();
    void ExecuteCommand(std::string_view command);
    void StartSampling(bool restart);
    void Send(std::string_view bytes);
    void SendLine(const std::string& body);
    void SendProfileSample();
    // The stroke rig's next line: moves the head and sets the load cell and
    // the two switch inputs.
    void StrokeLine(TChannelMillivolts& millivolts);

    ITimeSource& FTime;
    TSimulatedLoggerConfig FConfig;
    std::unique_ptr<ITimer> FSampleTimer;
    TDateTime FEpoch;
    TSink FSink;
    TCommandListener FListener;

    std::string FCommandBuffer;
    std::vector<std::string> FCommands;
    int FPeriodMs = 100;
    bool FValveOn = false;
    std::int64_t FClockStartMs = 0;

    TSoilProfile FSoil;
    TConeResponse FCone;
    TRigMotion FMotion = TRigMotion::rmStanding;
    std::int64_t FRigUpdatedMs = 0;
    double FPulsePosition = 0.0; // pulses since the last "G", fractional
    double FDepthCm = 0.0;
    // Pushed since the cone last came out of the ground.
    bool FConeLoaded = false;
    TRigHold FHold;

    std::optional<TStrokeWalk> FStroke;
    double FStrokePositionCm = 0.0;

    std::vector<std::string> FReplay;
    std::size_t FReplayNext = 0;

    std::optional<TSimulatedProfile> FProfile;
    std::size_t FProfileNext = 0;
    std::size_t FProfileHoldNext = 0;
    // Sample lines sent since the profile was set, for its silence.
    int FProfileLinesSent = 0;
    bool FProfileStoodAfterEnd = false;

    std::int64_t FSilentUntilMs = 0;
    int FSplitLines = 0;
    int FSplitPieces = 1;
    bool FCableBreak = false;
    bool FOmitCr = false;
};

} // namespace terravox::loggersim
