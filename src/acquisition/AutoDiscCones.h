#pragma once

// The automated discontinuous cones: the double cone and the friction-jacket
// cone are pushed in strokes, and two switch inputs of the logger line tell
// which part of the rod string the rig pushes. A state machine per cone
// decides for every line whether a sample is due, which of qc_a, Qt_a and
// fs_a takes it and at which penetration length it lies.

#include "acquisition/DigitiserDepth.h"
#include "acquisition/SoundingProcedureSeams.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace terravox {

class TCpt;
class TProcessContext;
struct TAppSettings;

enum class TDiscAutoStates {
    daTotalForce,
    daQt_with_PS_qc,
    daTotalToQcChange,
    da_qc_measurement,
    da_qc_toTotalChange,
    da_qc_toTotalChanged,
    daUnKnown,
    da_qc_ToFar,
};

enum class TDiscAutoFricStates {
    dafrTotalForce,
    dafrQt_with_PS_qc,
    dafrTotalToQcChange,
    dafr_qc_measurement,
    dafr_fs_toTotalChange,
    dafr_fs_toTotalChanged,
    dafrUnKnown,
    dafr_fs_ToFar,
    dafr_fs_measurement,
    dafr_qcTofs_measurement,
};

// What the sounding window shows of a machine at the end of each line.
class IAutoDiscView {
public:
    virtual ~IAutoDiscView() = default;
    // `state` is the machine's state name, `stroke` where the stroke stands.
    virtual void ShowAutoDiscState(const std::string& state, const std::string& stroke) = 0;
};

// The state name a diagnostic line starts with, by ordinal; empty beyond 7.
std::string AutoDiscStateName(int ordinal);
// The state name of a machine state as the enumeration spells it.
std::string_view DiscAutoStateText(TDiscAutoStates state);
std::string_view DiscAutoFricStateText(TDiscAutoFricStates state);

// Appends one diagnostic line to `Fname`. Throws TFileError.
void writeln_autodisc_debug(const std::string& Fname, int ADiscAutoStates, std::int64_t Pmax,
                            std::string_view comment, std::int64_t qc_pmax, float Depth,
                            std::int64_t pulscount);

// The spreadsheet check file of a double-cone sounding: length, qc_a and Qt_a
// per centimetre. Throws TFileError.
void CreateExcelFile(const TCpt& ACpt, const std::string& FileName);

// Both machines in one object: the procedure's disc-cone steps and the step
// rules of the depth bookkeeping.
class TAutoDiscCones final : public IDiscConeMachines, public IDiscConeDepth {
public:
    // Field 3 or 4 of a line at or below this count is an active input.
    static constexpr std::int64_t kInputActiveMax = 6000;

    // Context and settings must outlive the machines.
    TAutoDiscCones(TProcessContext& context, TAppSettings& settings);

    // Not owned; nullptr shows nothing.
    void SetView(IAutoDiscView* view) { FView = view; }
    IAutoDiscView* View() const { return FView; }

    // ---- IDiscConeMachines ----
    void InitDiscStateMachine(TMeasuringMethod method) override;
    void WriteCheckFile(const TCpt& ASounding) override;
    IDiscConeDepth& DepthSteps() override { return *this; }
    void DigitiserReset(const TDigitiserDepth& depth) override;

    // ---- IDiscConeDepth ----
    bool CalculateDepth(TDigitiserDepth& depth, std::string_view AValue,
                        std::int64_t PulsCount) override;
    void EndOfLine(TDigitiserDepth& depth, std::string_view AValue) override;
    void ResetSoundingCounters() override;

    void InitAutoDiscontinuous();
    void InitAutoDiscontinuousFric();
    // One transition from the inputs of the line.
    void CheckAutoDiscStates(TDigitiserDepth& depth, std::string_view AValue);
    void CheckAutoDiscStatesFric(TDigitiserDepth& depth, std::string_view AValue);
    // Re-bases the depth reference after the counter fell more than 100 cm.
    void CheckTubeForChange(TDigitiserDepth& depth, std::int64_t PulsCount);
    void CheckTubeForChangeFric(TDigitiserDepth& depth, std::int64_t PulsCount);
    // Re-bases the depth reference after a jump of more than 10 cm.
    void CheckPulsCountValuesADisc(TDigitiserDepth& depth, std::int64_t PulsCount);
    void UpdateAutoDiscScreenInfo(const TDigitiserDepth& depth);
    void UpdateAutoDiscScreenInfoFric(const TDigitiserDepth& depth);

    // False when the sounding has no such signal.
    static bool Enabled_qc_A_signal(TCpt* Cpt, bool Value);
    static bool Enabled_Qt_A_signal(TCpt* Cpt, bool Value);
    static bool Enabled_qc_A_signalFric(TCpt* Cpt, bool Value);
    static bool Enabled_Qt_A_signalFric(TCpt* Cpt, bool Value);
    static bool Enabled_fs_A_signalFric(TCpt* Cpt, bool Value);

    TDiscAutoStates DiscAutoStates = TDiscAutoStates::daUnKnown;
    bool MeasDiscStarted = false;
    TDiscAutoFricStates DiscAutoFricStates = TDiscAutoFricStates::dafrUnKnown;
    bool MeasDiscStartedFric = false;
    // Centimetres: the cone's and the sleeve's place within their strokes.
    float qc_depth = 0.0f;
    float fs_depth = 0.0f;
    // Pulse references of the strokes.
    std::int32_t qc_PulsCountMax = 0;
    std::int32_t fs_PulsCountMax = 0;

private:
    enum class TInputs { tiTotalOnly, tiConeOnly, tiBoth, tiNeither };
    static TInputs ReadInputs(std::string_view AValue);
    double PulsPerCm() const;
    // The tube-change re-base of both cones; true when it re-based.
    bool TubeChanged(TDigitiserDepth& depth, std::int64_t PulsCount);
    bool DoubleConeStep(TDigitiserDepth& depth, std::string_view AValue, std::int64_t PulsCount);
    bool FrictionConeStep(TDigitiserDepth& depth, std::string_view AValue, std::int64_t PulsCount);
    bool DepthStep(TDigitiserDepth& depth, std::int64_t PulsCount, int state);
    void ConeStrokeStepFric(const TDigitiserDepth& depth, std::string_view AValue);
    void SleeveStrokeStepFric(std::string_view AValue);
    void TAction(TDigitiserDepth& depth, bool friction);
    void QEntry(const TDigitiserDepth& depth, std::string_view AValue, bool friction);
    // The current machine's state for a diagnostic line.
    int LogState() const;
    // Appends a diagnostic line beside the sounding; a failure is reported
    // once per sounding and never costs a sample.
    void DebugLine(const TDigitiserDepth& depth, int state, std::int64_t Pmax,
                   std::string_view comment, std::int64_t pulscount);
    void ShowState(const std::string& state, const std::string& stroke);

    TProcessContext& FContext;
    TAppSettings& FSettings;
    IAutoDiscView* FView = nullptr;
    bool FLogFailureReported = false;
};

} // namespace terravox
