#pragma once

// Depth, speed and sampling: turns the stream of logger lines of a running
// sounding into one sample per centimetre of penetration.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace terravox {

class ITimeSource;
class ITimer;
class TCpt;
class TProcessContext;
class TDigitiserDepth;
struct TAppSettings;

// What the depth bookkeeping shows on the sounding window of the running test.
class IDigitiserDepthView {
public:
    virtual ~IDigitiserDepthView() = default;
    // The strip with the raw logger line above the magnetometer charts.
    virtual void ShowLoggerDataPanel(bool visible, std::string_view line) = 0;
    // The red "depth is simulated" label.
    virtual void ShowDepthSimulationLabel(bool visible) = 0;
    // The length panels of the cone page and the second page.
    virtual void ShowPenetrationLength(const std::string& text) = 0;
    // The speed panel and dial of the cone page, and those of the second page
    // when `secondPage` is set.
    virtual void ShowSpeed(const std::string& text, double speed, bool secondPage) = 0;
    // The depth axes of every depth chart of the window, in metres.
    virtual double DepthInterval() const = 0;
    virtual void SetDepthAxes(double minimum, double maximum) = 0;
    // The "Save current" button.
    virtual void SetSaveCurrentEnabled(bool enabled) = 0;
    // The "Depth simulation" check box is ticked.
    virtual bool DepthSimulationChecked() const = 0;
};

// The live values and alarm checks of a data line.
class ILiveValues {
public:
    virtual ~ILiveValues() = default;
    virtual void ShowLiveValues(std::string_view line) = 0;
};

// The conductivity module's contribution to each stored sample.
class IModuleSamples {
public:
    virtual ~IModuleSamples() = default;
    virtual void AddLatestMeasurement(TCpt& sounding, bool ValueAtZeroDepth) = 0;
};

// The step rules of the automated discontinuous cones, which keep their own
// state machines on the same pulse reference and depth.
class IDiscConeDepth {
public:
    virtual ~IDiscConeDepth() = default;
    // One step test for a line; true when a sample is due.
    virtual bool CalculateDepth(TDigitiserDepth& depth, std::string_view AValue,
                                std::int64_t PulsCount) = 0;
    // Runs once per line after the samples of the line were stored.
    virtual void EndOfLine(TDigitiserDepth& depth, std::string_view AValue) = 0;
    // A new sounding: the back-travel and maximum counts start again.
    virtual void ResetSoundingCounters() = 0;
};

// The depth window [Minimum, Maximum] of a chart showing depth d (metres)
// with a window height of DepthInterval metres: the window pages down by 60 %
// of its height whenever the depth reaches its bottom. False when the height
// is 0 and the charts keep their window.
bool ChartDepthWindow(double DepthInterval, double d, double& Minimum, double& Maximum);

// The line with its time fields replaced by `timevalue` in whole seconds and
// hundredths; `SepperatorCharCount` is that of a valid logger line (12 or 29).
std::string Correcttime_in_digitizer_line(std::string_view Digline, double timevalue,
                                          int SepperatorCharCount);

class TDigitiserDepth {
public:
    static constexpr int kSpeedSlots = 30;
    // A single line never stores more samples than this; the rest follow on
    // the next lines.
    static constexpr int kMaxStepsPerLine = 100;
    static constexpr int kSaveCurrentMs = 700;

    // Context, settings and time source must outlive this object.
    TDigitiserDepth(TProcessContext& context, TAppSettings& settings, ITimeSource& timeSource);
    ~TDigitiserDepth();
    TDigitiserDepth(const TDigitiserDepth&) = delete;
    TDigitiserDepth& operator=(const TDigitiserDepth&) = delete;

    // The sounding window of the running test: its sounding and its view,
    // either may be none. Not owned.
    void SetActiveWindow(TCpt* sounding, IDigitiserDepthView* view);
    // Collaborators of the line pipeline; not owned, each may be none.
    void SetLiveValues(ILiveValues* liveValues) { FLiveValues = liveValues; }
    void SetModuleSamples(IModuleSamples* moduleSamples) { FModuleSamples = moduleSamples; }
    void SetDiscConeDepth(IDiscConeDepth* discCone) { FDiscCone = discCone; }
    // The sounding of the running test; nullptr when there is none.
    TCpt* ActiveSounding() const { return FSounding; }

    // The whole pipeline for one sounding data line; SepperatorCharCount is
    // that of the last valid line.
    void HandleDigtiserLine(std::string_view AValue, int SepperatorCharCount);
    // A line during a dissipation test: speed and length panels, and when the
    // cone crept a centimetre, one sample of the line as it is (no time
    // correction, at most one per line).
    void HandleCreepLine(std::string_view AValue, int SepperatorCharCount);
    // One step test: true when a new sample is due.
    bool CalculateDepth(std::string_view AValue, std::int64_t PulsCount);
    // Enters the line's speed and returns the mean of the last 30.
    float CalcSpeedAndEnterValueArray(std::int64_t Value, float LineTime);
    void InitSpeedArray(float Value);
    // Start of a sounding: depth from the start offset, pulse reference, speed
    // and time from zero.
    void ResetSoundingVars();
    // Moves the charts of a window to a depth in metres.
    void SetChartDepth(double Depth_m, IDigitiserDepthView* AChartForm) const;

    // The logger restarted (its start banner arrived): its counter starts
    // again from 0 while the depth carries on.
    void LoggerRestarted();

    // "Save current": simulates depth for a moment so the values at an
    // obstacle get stored.
    void SaveCurrentClick();

    // Centimetres, including the start offset.
    float Depth = 0.0f;
    float DepthOffset = 0.0f;
    // Pulse count of the last centimetre step.
    double PulsCountMax = 0.0;
    double DisplayPulsCountMax = 0.0;
    // cm/s, mean of SpeedArray; [0] is the newest line speed.
    float Speed = 0.0f;
    std::array<float, kSpeedSlots> SpeedArray{};
    std::int64_t PulsCountPrevious = 0;
    // Seconds.
    float DigitiserLineTime = 0.0f;
    float DigitiserLineTimePrevious = 0.0f;
    // Accumulated penetration time in seconds, written into each sample.
    double CptTime = 0.0;
    bool DepthCalcActive = false;
    std::int64_t SimulatorPulscount = 0;
    // While "Save current" runs.
    bool SimulationMode = false;

private:
    double PulsPerCmForSteps() const;
    bool StoreInFile() const;
    // Replaces the line's pulse count and time by simulated ones.
    void SimulateDepth(std::int64_t& PulsCount);
    void StoreSample(std::string_view Line, std::string_view RawDigString, int SepperatorCharCount);
    void ShowPanels();

    TProcessContext& FContext;
    TAppSettings& FSettings;
    ITimeSource& FTimeSource;
    std::unique_ptr<ITimer> FSaveCurrentTimer;
    TCpt* FSounding = nullptr;
    IDigitiserDepthView* FView = nullptr;
    ILiveValues* FLiveValues = nullptr;
    IModuleSamples* FModuleSamples = nullptr;
    IDiscConeDepth* FDiscCone = nullptr;
};

} // namespace terravox
