#pragma once

#include "RecordOptions.h"
#include "acquisition/SoundingStates.h"

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace terravox {
class ITimeSource;
class TSoundingProcedure;
} // namespace terravox
namespace terravox::loggersim {
class TSimulatedLogger;
}

namespace terravox::cli {

class TPolicyPrompts;
class TStopSignals;

// Exit codes of the record command besides those every command shares.
inline constexpr int ExitInfoRefused = 4;
inline constexpr int ExitZeroAborted = 5;
inline constexpr int ExitLoggerNotFound = 6;
inline constexpr int ExitNoLiveValues = 7;
inline constexpr int ExitNoGpsFix = 8;
// A dissipation test asked for could not run; the sounding was saved.
inline constexpr int ExitDissipationNotRun = 7;

// The operator of a headless test: it looks at the procedure between events
// and does what the operator would at that point: "Start CPT", the test
// information and "Next", "Zero reading" once live values show, pushing and
// pulling the simulated rig, "Stop CPT" at the end of the sounding, and the
// end-of-test zero reading. The boxes are answered by the prompts. Every
// state the procedure passes is reported as "state <name>" when it is entered.
class TRecordPolicy {
public:
    // Everything must outlive the policy; `rig` is the simulated logger's rig
    // or nullptr for a real logger; `time` is the run's clock.
    TRecordPolicy(TSoundingProcedure& procedure, TPolicyPrompts& prompts,
                  const TRecordOptions& options, loggersim::TSimulatedLogger* rig,
                  const TStopSignals& signals, std::ostream& report, ITimeSource& time);

    // With a GPS receiver "Next" waits until `sent` (when given) says the
    // replay is sent, else `waitS` seconds of the run's clock; `fix` says
    // whether a position was received.
    void WaitForGps(std::function<bool()> sent, std::function<bool()> fix, double waitS);

    // One look; false once the run is over (ExitCode says how).
    bool Step();
    int ExitCode() const { return FExitCode; }

    // A failing step shows its box on every tick; the same box this many
    // times in a row (ten seconds) before or after the recording ends the
    // run, as no operator is there to put things right. While recording,
    // boxes never end it.
    static constexpr int MaxRepeatedBoxes = 20;
    // The zero page before the test shows no live value for this long: no
    // operator is there to look at the cone and its cable, so the run ends.
    static constexpr double NoLiveValuesTimeoutS = 30.0;

private:
    enum class TPhase {
        phStart,
        phGps,
        phBeforeRecording,
        phRecording,
        phPulling,
        phSaving,
        phDone
    };

    void Begin();
    void GpsWait();
    void PressNext();
    void BeforeRecording();
    void Recording();
    void Pulling();
    bool RecordingShouldEnd();
    // The next dissipation test asked for is due at the present length.
    bool DissipationDue();
    void StartDissipation();
    void DuringDissipation();
    // A test asked for cannot run: said once, the run goes on and exits 7.
    void DissipationNotRun(const std::string& why);
    // After "Stop CPT" the end of the test is finished whatever comes; only a
    // second interrupt after a warning gives it up (a logger that falls
    // silent during the pull would otherwise keep the run waiting for ever).
    void CheckInterruptAfterStop();
    void Finish(int exitCode, std::string_view why = {});

    TSoundingProcedure& FProcedure;
    TPolicyPrompts& FPrompts;
    const TRecordOptions& FOptions;
    loggersim::TSimulatedLogger* FRig;
    const TStopSignals& FSignals;
    std::ostream& FReport;
    ITimeSource& FTime;

    TPhase FPhase = TPhase::phStart;
    bool FZeroReadingAsked = false;
    // When the zero page before the test opened, on the run's clock.
    std::optional<double> FZeroPageOpenedDays;
    int FLiveValuesAtPull = 0;
    int FSignalsAtStop = 0;
    bool FToldToInterruptAgain = false;
    int FExitCode = 1;
    // The next of the dissipation tests asked for.
    std::size_t FDissNext = 0;
    // When the running dissipation test reached sdPP, on the run's clock.
    std::optional<double> FDissStartDays;
    bool FDissNotRun = false;
    std::function<bool()> FGpsSent;
    std::function<bool()> FGpsFix;
    double FGpsWaitS = 0.0;
    std::optional<double> FGpsStartDays;
};

} // namespace terravox::cli
