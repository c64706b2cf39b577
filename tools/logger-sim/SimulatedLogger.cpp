/*
 * Simulates a CPT logger and its rig. Bytes from the PC are parsed into G, C, Q, Xn and Tnnn
 * commands that start, stop and time a sample timer. Each tick sends one framed line to the sink:
 * from the replay list, else the profile, else the rig state. Depth and pulses are integrated
 * lazily by AdvanceRig, which every reader and every change of motion, speed or stroke calls
 * first, so elapsed time is booked under the old state. Faults act on the values (cable break) or
 * on the outgoing bytes (silence, split lines, missing CR, garbage).
 */
#include "SimulatedLogger.h"

#include "SoilProfile.h"
#include "base/NumberText.h"
#include "base/TextFile.h"

#include <algorithm>
#include <cmath>

namespace terravox::loggersim {

namespace {

// TDateTime differences are in days; this turns them into milliseconds.
constexpr double kMsPerDay = 86400000.0;
constexpr int kPowerUpPeriodMs = 100;
// Keeps a bad pulse rounding (19.999999...) from losing a pulse.
constexpr double kPulseEpsilon = 1e-6;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Length of the first command in `text`: 0 when it is not complete yet,
// otherwise the bytes consumed; `command` stays empty for a byte the logger
// does not understand.
std::size_t ParseCommand(std::string_view text, std::string& command) {
    command.clear();
    // The caller never passes empty text. Returning 1 with no command skips one byte and parsing
    // resumes at the next: "T01G" drops "T", "0" and "1" one by one, then runs "G".
    const char first = text.front();
    if (first == 'G' || first == 'C' || first == 'Q') {
        command.assign(1, first);
        return 1;
    }
    if (first == 'X') {
        // An X at the end of the buffer waits for its second byte; X followed by anything but 0 or
        // 1 drops only the X.
        if (text.size() < 2)
            return 0;
        if (text[1] == '0' || text[1] == '1') {
            command.assign(text.substr(0, 2));
            return 2;
        }
        return 1;
    }
    if (first == 'T') {
        for (std::size_t i = 1; i <= 3; ++i) {
            if (i >= text.size())
                return 0;
            if (!IsDigit(text[i]))
                return 1;
        }
        command.assign(text.substr(0, 4));
        return 4;
    }
    return 1;
}

} // namespace

TSimulatedLogger::TSimulatedLogger(ITimeSource& time, TSimulatedLoggerConfig config)
    : FTime(time), FConfig(config), FSampleTimer(time.CreateTimer()), FEpoch(time.Now()) {
    // Any resolution other than the standard one becomes the high one.
    if (FConfig.Resolution != kStandardResolution)
        FConfig.Resolution = kHighResolution;
    FConfig.PulsesPerCm = std::max(FConfig.PulsesPerCm, 1);
    FConfig.SpeedCmPerS = std::max(FConfig.SpeedCmPerS, 0.0);
    // The timer only runs after G or C.
    FSampleTimer->SetInterval(FPeriodMs);
    FSampleTimer->SetCallback([this] { OnSampleTimer(); });
}

TSimulatedLogger::~TSimulatedLogger() = default;

std::int64_t TSimulatedLogger::NowMs() const {
    return RoundToInt64((FTime.Now() - FEpoch) * kMsPerDay);
}

int TSimulatedLogger::BaudRate() const {
    return LoggerProfileFor(FConfig.Resolution).BaudRate;
}

std::string TSimulatedLogger::Banner() const {
    return "CPT logger simulator Version 1.0, " + IntToStr(FConfig.Resolution) + " counts/mV";
}

void TSimulatedLogger::PowerUp() {
    // The rig is advanced before the pulses are zeroed, so motion up to power-up is booked into
    // depth. Depth, soil, replay list, profile and cable break survive; pending splits, silence
    // and a missing CR are cancelled.
    FSampleTimer->Stop();
    FPeriodMs = kPowerUpPeriodMs;
    FSampleTimer->SetInterval(FPeriodMs);
    FValveOn = false;
    FCommandBuffer.clear();
    AdvanceRig();
    FClockStartMs = NowMs();
    FPulsePosition = 0.0;
    FReplayNext = 0;
    FSilentUntilMs = 0;
    FSplitLines = 0;
    FOmitCr = false;
    // The banner is framed like a data line, LF first and CR last.
    Send("\n" + Banner() + "\r");
}

void TSimulatedLogger::ReceiveCommandBytes(std::string_view bytes) {
    FCommandBuffer.append(bytes);
    std::size_t pos = 0;
    std::string command;
    while (pos < FCommandBuffer.size()) {
        const std::size_t used =
            ParseCommand(std::string_view(FCommandBuffer).substr(pos), command);
        if (used == 0)
            break;
        pos += used;
        if (!command.empty())
            ExecuteCommand(command);
    }
    // Only parsed bytes are erased, so an incomplete T or X waits for the next call.
    FCommandBuffer.erase(0, pos);
}

void TSimulatedLogger::ExecuteCommand(std::string_view command) {
    // Each understood command is recorded before it acts; the listener hears of it afterwards.
    FCommands.emplace_back(command);
    switch (command.front()) {
    case 'G':
        StartSampling(true);
        break;
    case 'C':
        StartSampling(false);
        break;
    case 'Q':
        FSampleTimer->Stop();
        break;
    case 'X':
        FValveOn = command.size() > 1 && command[1] == '1';
        break;
    case 'T': {
        // "T000" would sample without pause; the logger's shortest period is one unit.
        const int units = std::max(StrToIntDef(command.substr(1), 1), 1);
        // Units are tens of milliseconds: "T005" gives 50 ms.
        FPeriodMs = units * 10;
        FSampleTimer->SetInterval(FPeriodMs);
        // A running timer is started again to take up the new interval; a stopped one stays
        // stopped.
        if (FSampleTimer->IsActive())
            FSampleTimer->Start();
        break;
    }
    default:
        break;
    }
    if (FListener)
        FListener(command);
}

void TSimulatedLogger::StartSampling(bool restart) {
    // G restarts the clock, pulse count and replay even while sampling; C only starts a stopped
    // timer and keeps them.
    if (restart) {
        AdvanceRig();
        FClockStartMs = NowMs();
        FPulsePosition = 0.0;
        FReplayNext = 0;
        FSampleTimer->Start();
    } else if (!FSampleTimer->IsActive()) {
        FSampleTimer->Start();
    }
}

bool TSimulatedLogger::IsSampling() const {
    return FSampleTimer->IsActive();
}

void TSimulatedLogger::AdvanceRig() {
    const std::int64_t now = NowMs();
    const double seconds = static_cast<double>(now - FRigUpdatedMs) / 1000.0;
    FRigUpdatedMs = now;
    // A second call in the same millisecond moves nothing.
    if (seconds <= 0.0)
        return;
    // 2 cm/s over 1.5 s gives 3 cm and, at 10 pulses per cm, 30 pulses; pulling subtracts, so
    // pulses count down too.
    double moveCm = FConfig.SpeedCmPerS * seconds;
    if (FMotion == TRigMotion::rmPulling) {
        // The cone comes out of the ground and the pull ends there.
        moveCm = -std::min(moveCm, FDepthCm);
    } else if (FMotion != TRigMotion::rmPushing || FStroke) {
        // A stroke rig moves line by line (StrokeLine).
        moveCm = 0.0;
    }
    FDepthCm += moveCm;
    FPulsePosition += moveCm * FConfig.PulsesPerCm;
}

void TSimulatedLogger::SetMotion(TRigMotion motion) {
    // Elapsed time is booked under the old motion before the new one applies.
    AdvanceRig();
    if (motion == TRigMotion::rmPushing)
        FConeLoaded = true;
    else if (motion == TRigMotion::rmPulling)
        FConeLoaded = false;
    // A hold only starts on entering holding from another motion with a loaded cone below the
    // surface; holding again keeps the running hold, and any other motion ends it.
    if (motion == TRigMotion::rmHolding && FMotion != TRigMotion::rmHolding && FConeLoaded &&
        FDepthCm > 0.0)
        FHold.Begin(FSoil.At(FDepthCm), FSoil.HydrostaticMPa(FDepthCm), NowMs());
    else if (motion != TRigMotion::rmHolding)
        FHold.End();
    FMotion = motion;
}

void TSimulatedLogger::SetSpeed(double cmPerS) {
    // Time so far is booked at the old speed.
    AdvanceRig();
    FConfig.SpeedCmPerS = std::max(cmPerS, 0.0);
}

double TSimulatedLogger::DepthCm() {
    AdvanceRig();
    return FDepthCm;
}

std::int64_t TSimulatedLogger::PulseCount() {
    AdvanceRig();
    // Flooring 19.9999999 would give 19; the epsilon makes it 20.
    return static_cast<std::int64_t>(std::floor(FPulsePosition + kPulseEpsilon));
}

void TSimulatedLogger::SetReplayLines(std::vector<std::string> lines) {
    FReplay = std::move(lines);
    FReplayNext = 0;
}

bool TSimulatedLogger::LoadReplayFile(const std::string& path) {
    const auto bytes = ReadFileBytes(path);
    if (!bytes)
        return false;
    std::vector<std::string> lines;
    // Qualified because inside a member the member SplitLines(int, int) would hide the free
    // function.
    for (const std::string& line : terravox::SplitLines(*bytes)) {
        // A captured stream keeps its CR in front of the next LF; strip both ends.
        const auto first = line.find_first_not_of("\r\n");
        if (first == std::string::npos)
            continue;
        const auto last = line.find_last_not_of("\r\n");
        lines.push_back(line.substr(first, last - first + 1));
    }
    SetReplayLines(std::move(lines));
    return true;
}

void TSimulatedLogger::InjectGarbage(std::string_view bytes) {
    // Goes straight to the sink, bypassing silence, splitting and framing.
    Send(bytes);
}

void TSimulatedLogger::InjectGarbage() {
    // Noise between lines: no LF, so a receiver in step drops all of it.
    static constexpr char kNoise[] = {'\x00', '\xff', '~', '1', '|', '7', '\xfe', '#', '|', '\x80'};
    InjectGarbage(std::string_view(kNoise, sizeof(kNoise)));
}

void TSimulatedLogger::SplitLines(int lines, int pieces) {
    FSplitLines = std::max(lines, 0);
    // At most 64 pieces; a negative line count means none.
    FSplitPieces = std::clamp(pieces, 1, 64);
}

void TSimulatedLogger::SilenceFor(int milliseconds) {
    FSilentUntilMs = NowMs() + std::max(milliseconds, 0);
}

std::string TSimulatedLogger::MakeLineBody() {
    AdvanceRig();
    const int channels = FConfig.WideLines ? kMaxChannels : 8;
    TChannelMillivolts millivolts{};
    // A cable break wins over every rig state; holding without an active hold reads unloaded.
    if (FCableBreak)
        millivolts.fill(kCableBreakMillivolts);
    else if (FMotion == TRigMotion::rmPushing)
        millivolts = FCone.Millivolts(FSoil.At(FDepthCm));
    else if (FMotion == TRigMotion::rmHolding && FHold.Active())
        millivolts = FCone.Millivolts(FHold.At(NowMs()));
    else
        millivolts = TSoilProfile::Unloaded();
    // This moves a stroke rig, so every call of MakeLineBody, even from outside the timer,
    // advances the stroke walk.
    if (FStroke && !FCableBreak)
        StrokeLine(millivolts);

    std::string body;
    for (int i = 0; i < channels; ++i) {
        // Counts are millivolts times the resolution, rounded: 1.234 mV at 1000 counts/mV gives
        // 1234.
        body += IntToStr(RoundToInt64(millivolts[static_cast<std::size_t>(i)] *
                                      static_cast<double>(FConfig.Resolution)));
        body += '|';
    }
    // After the channels come the pulse count, a 0 field, and the time since the last G or
    // power-up.
    body += IntToStr(PulseCount()) + "|0|";
    body += LineTimeFields(NowMs() - FClockStartMs);
    return body;
}

void TSimulatedLogger::SetCone(TConeResponse cone) {
    FCone = std::move(cone);
    // A cone without a default stroke pattern gets an empty one, which restores the steady push.
    SetStrokePattern(
        DefaultStrokePattern(FCone.ConeType()).value_or(std::vector<TStrokeSegment>{}));
}

void TSimulatedLogger::SetStrokePattern(std::vector<TStrokeSegment> pattern) {
    // Steady motion up to now is booked before the rig changes mode; the walk's position restarts
    // at 0.
    AdvanceRig();
    if (pattern.empty())
        FStroke.reset();
    else
        FStroke.emplace(std::move(pattern));
    FStrokePositionCm = 0.0;
}

void TSimulatedLogger::StrokeLine(TChannelMillivolts& millivolts) {
    // Inputs 3 and 4 are switches: inactive unless the rig pushes.
    bool total = false;
    bool cone = false;
    TStrokeLoad load = TStrokeLoad::slNone;
    if (FMotion == TRigMotion::rmPushing) {
        const TStrokeWalk::TLine line =
            FStroke->Next(FConfig.SpeedCmPerS * static_cast<double>(FPeriodMs) / 1000.0);
        const double moveCm = line.PositionCm - FStrokePositionCm;
        FStrokePositionCm = line.PositionCm;
        FDepthCm += moveCm;
        FPulsePosition += moveCm * FConfig.PulsesPerCm;
        if (line.Segment != nullptr) {
            total = line.Segment->TotalActive;
            cone = line.Segment->ConeActive;
            load = line.Segment->Load;
        }
    }
    // Only channels 0, 2 and 3 are replaced; when not pushing, the load is slNone and both
    // switches read inactive.
    millivolts[0] = FCone.LoadCellMillivolts(load, FSoil.At(FDepthCm), FDepthCm);
    millivolts[2] = total ? 0.0 : kStrokeInputInactiveMv;
    millivolts[3] = cone ? 0.0 : kStrokeInputInactiveMv;
}

void TSimulatedLogger::SetProfile(TSimulatedProfile profile) {
    FProfile = std::move(profile);
    FProfileNext = 0;
    FProfileHoldNext = 0;
    FProfileLinesSent = 0;
    FProfileStoodAfterEnd = false;
}

bool TSimulatedLogger::ProfileFinished() const {
    return FProfileStoodAfterEnd;
}

void TSimulatedLogger::SendProfileSample() {
    // Needs a profile; only OnSampleTimer calls this, after checking FProfile.
    const std::size_t count = FProfile->DataLines.size();
    if (FMotion == TRigMotion::rmPushing && FProfileNext < count) {
        SendLine(WithLineTime(FProfile->DataLines[FProfileNext], NowMs() - FClockStartMs));
        // After the last data line the rig stands, so the next sample takes the branch below.
        if (++FProfileNext == count)
            SetMotion(TRigMotion::rmStanding);
        return;
    }
    const std::vector<std::string>& hold = FProfile->HoldLines;
    if (FMotion == TRigMotion::rmHolding && !hold.empty()) {
        // Hold lines go out in order, and the last one repeats for the rest of the hold.
        SendLine(WithLineTime(hold[std::min(FProfileHoldNext, hold.size() - 1)],
                              NowMs() - FClockStartMs));
        if (FProfileHoldNext < hold.size())
            ++FProfileHoldNext;
        return;
    }
    // The last data line went out a whole sample earlier, so whoever reads
    // the link has it by now.
    FProfileStoodAfterEnd = FProfileNext == count;
    if (!FProfile->ZeroLine.empty())
        SendLine(FProfile->ZeroLine);
    else
        SendLine(MakeLineBody());
}

void TSimulatedLogger::OnSampleTimer() {
    // Samples due during silence are dropped, not delayed.
    if (NowMs() < FSilentUntilMs)
        return;
    if (FProfile && FProfile->SilentAfterLines) {
        // The profile's silence counts every sample since SetProfile, replay samples included,
        // then stays for good.
        if (FProfileLinesSent >= *FProfile->SilentAfterLines)
            return;
        ++FProfileLinesSent;
    }
    // A replay list wins over a profile; once it has run through, samples send nothing until G.
    if (FReplay.empty() && FProfile) {
        SendProfileSample();
    } else if (FReplay.empty()) {
        SendLine(MakeLineBody());
    } else if (FReplayNext < FReplay.size()) {
        SendLine(FReplay[FReplayNext]);
        ++FReplayNext;
    }
}

void TSimulatedLogger::SendLine(const std::string& body) {
    std::string framed = "\n" + body;
    // The CR is left off for one line only.
    if (FOmitCr)
        FOmitCr = false;
    else
        framed += '\r';
    if (FSplitLines <= 0) {
        Send(framed);
        return;
    }
    --FSplitLines;
    // Pieces are capped at the frame length so none is empty, and the last takes the remainder: 25
    // bytes in 4 pieces go out as 6, 6, 6 and 7.
    const std::size_t pieces = std::min(static_cast<std::size_t>(FSplitPieces), framed.size());
    const std::size_t size = framed.size() / pieces;
    for (std::size_t i = 0; i < pieces; ++i) {
        const std::size_t begin = i * size;
        const std::size_t length = i + 1 == pieces ? framed.size() - begin : size;
        Send(std::string_view(framed).substr(begin, length));
    }
}

void TSimulatedLogger::Send(std::string_view bytes) {
    // Empty pieces, and bytes with no sink, are dropped.
    if (FSink && !bytes.empty())
        FSink(bytes);
}

} // namespace terravox::loggersim
