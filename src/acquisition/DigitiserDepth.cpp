/*
 * Turns each logger data line of a running sounding into depth, speed and stored samples.
 * HandleDigtiserLine reads the pulse count and time fields and may swap them for simulated ones.
 * It then enters the line speed into a 30-slot moving average and keeps asking CalculateDepth
 * whether another centimetre step is due, storing one time-corrected sample per step. Depth, the
 * pulse reference PulsCountMax and CptTime are shared state: ResetSoundingVars sets them at the
 * start of each sounding, and LoggerRestarted zeroes the reference when the counter starts again.
 * The view, live values, module samples and disc-cone collaborators are each optional and are
 * skipped when absent.
 */
#include "acquisition/DigitiserDepth.h"

#include "base/DateTime.h"
#include "base/NumberText.h"
#include "base/ScopedFlag.h"
#include "base/TimeSource.h"
#include "base/Translate.h"
#include "model/AppSettings.h"
#include "model/CPTclass.h"
#include "model/DigitiserLine.h"
#include "model/ProcessContext.h"
#include "model/SignalSetBuilder.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace terravox {

namespace {

// Field positions in a valid logger line with n separators.
int PulsCountPos(int SepperatorCharCount) {
    // With 12 separators these give positions 9, 11 and 12; with 29 separators they give 26, 28
    // and 29.
    return SepperatorCharCount - 3;
}
int SecondsPos(int SepperatorCharCount) {
    return SepperatorCharCount - 1;
}
int TenmSecPos(int SepperatorCharCount) {
    return SepperatorCharCount;
}

// Line speeds come from outside numbers; keep them within the single range
// instead of relying on an out-of-range conversion.
float ToSingle(double value) {
    constexpr double kMax = std::numeric_limits<float>::max();
    if (std::isnan(value))
        return 0.0f;
    // NaN becomes 0, and values beyond the float range are pinned to its largest magnitude, so
    // 1e40 gives about 3.4e38.
    return static_cast<float>(std::clamp(value, -kMax, kMax));
}

// Clears the first-sample-at-zero flag when the sample was handed to the
// sounding, even when a file writer failed after the samples were added:
// a second sample at the starting position would record that depth twice.
class TClearAtZeroFlag {
public:
    explicit TClearAtZeroFlag(bool& flag) : FFlag(flag) {}
    // The destructor runs at the end of StoreSample whether it returns or throws, so the module
    // measurement still sees the flag before it is cleared.
    ~TClearAtZeroFlag() { FFlag = false; }
    TClearAtZeroFlag(const TClearAtZeroFlag&) = delete;
    TClearAtZeroFlag& operator=(const TClearAtZeroFlag&) = delete;

private:
    bool& FFlag;
};

} // namespace

bool ChartDepthWindow(double DepthInterval, double d, double& Minimum, double& Maximum) {
    // A zero height or a NaN input leaves the caller's Minimum and Maximum untouched.
    if (DepthInterval == 0.0 || std::isnan(DepthInterval) || std::isnan(d))
        return false;
    if (d < DepthInterval) {
        Minimum = 0.0;
        Maximum = DepthInterval;
        return true;
    }
    // The step is 60 % of the height. With DepthInterval 5: d = 7 gives k = trunc(2/3)+1 = 1 and
    // the window [3, 8]; d = 8 gives k = 2 and the window [6, 11].
    const double step = DepthInterval - DepthInterval / 2.5;
    const double k = TruncTowardZero((d - DepthInterval) / step) + 1.0;
    Minimum = step * k;
    Maximum = step * k + DepthInterval;
    return true;
}

std::string Correcttime_in_digitizer_line(std::string_view Digline, double timevalue,
                                          int SepperatorCharCount) {
    // Every field before the time keeps its place, even in a short line, so
    // the time fields stay where the sounding reads them.
    std::string result;
    std::size_t from = 0;
    // With 12 separators SecondsPos is 11, so fields 1 to 10 are copied, each followed by "|".
    // Anything after them in the input is dropped and rewritten.
    for (int field = 1; field < SecondsPos(SepperatorCharCount); ++field) {
        if (from <= Digline.size()) {
            const std::size_t bar = Digline.find('|', from);
            const std::size_t end = bar == std::string_view::npos ? Digline.size() : bar;
            result.append(Digline.substr(from, end - from));
            // Once the input runs out, `from` moves past its end, so the remaining fields are
            // written empty but keep their separators.
            from = bar == std::string_view::npos ? Digline.size() + 1 : bar + 1;
        }
        result += '|';
    }
    // For example, 12.34 s gives 1234 hundredths and so the tail "12|34|".
    const std::int64_t hundredths = RoundToInt64(timevalue * 100.0);
    result += IntToStr(hundredths / 100);
    result += '|';
    result += IntToStr(hundredths % 100);
    result += '|';
    return result;
}

TDigitiserDepth::TDigitiserDepth(TProcessContext& context, TAppSettings& settings,
                                 ITimeSource& timeSource)
    : FContext(context), FSettings(settings), FTimeSource(timeSource),
      FSaveCurrentTimer(timeSource.CreateTimer()) {
    FSaveCurrentTimer->SetInterval(kSaveCurrentMs);
    FSaveCurrentTimer->SetSingleShot(true);
    // The single-shot timer ends a "Save current" simulation 700 ms after it started and
    // re-enables the button.
    FSaveCurrentTimer->SetCallback([this] {
        SimulationMode = false;
        if (FView != nullptr)
            FView->SetSaveCurrentEnabled(true);
    });
}

TDigitiserDepth::~TDigitiserDepth() = default;

void TDigitiserDepth::SetActiveWindow(TCpt* sounding, IDigitiserDepthView* view) {
    FSounding = sounding;
    FView = view;
}

void TDigitiserDepth::HandleDigtiserLine(std::string_view AValue, int SepperatorCharCount) {
    // The raw line is shown only during a "Save current" simulation; otherwise the panel is hidden
    // and given an empty text.
    if (FView != nullptr)
        FView->ShowLoggerDataPanel(SimulationMode, SimulationMode ? AValue : std::string_view());
    // The copy keeps the line exactly as received, while the stored line gets its time fields
    // rewritten.
    const std::string RawDigString(AValue);

    std::int64_t PulsCount = GetValueFromDigitiserLine(AValue, PulsCountPos(SepperatorCharCount));
    const std::int64_t seconds = GetValueFromDigitiserLine(AValue, SecondsPos(SepperatorCharCount));
    const std::int64_t tenms = GetValueFromDigitiserLine(AValue, TenmSecPos(SepperatorCharCount));
    // For example, seconds 45 and tenms 7 give 45.07 s.
    DigitiserLineTime = ToSingle(static_cast<double>(seconds) + static_cast<double>(tenms) / 100.0);

    const bool simulate = SimulationMode || (FView != nullptr && FView->DepthSimulationChecked());
    if (simulate)
        SimulateDepth(PulsCount);
    if (FView != nullptr)
        FView->ShowDepthSimulationLabel(simulate);

    // This runs after any simulation so that the simulated count and time are what enter the speed
    // average and the previous-value memory.
    Speed = CalcSpeedAndEnterValueArray(PulsCount, DigitiserLineTime);

    if (FLiveValues != nullptr)
        FLiveValues->ShowLiveValues(AValue);

    // Each pass advances the depth by at most one centimetre. A line carrying more pulses than 100
    // steps leaves the rest for the following lines, because PulsCountMax lags behind the count.
    for (int step = 0; step < kMaxStepsPerLine; ++step) {
        if (!CalculateDepth(AValue, PulsCount))
            break;
        // Each sample adds the time one centimetre takes at the current speed: 2 cm/s adds 0.5 s.
        // At speed 0, 20 s is added instead of dividing by zero.
        CptTime += Speed != 0.0f ? 1.0 / static_cast<double>(Speed) : 20.0;
        StoreSample(Correcttime_in_digitizer_line(AValue, CptTime, SepperatorCharCount),
                    RawDigString, SepperatorCharCount);
    }

    ShowPanels();

    // The end-of-line hook runs only for the automated disc methods, after all of the line's
    // samples were stored.
    if (FDiscCone != nullptr && (FSettings.MeasuringMethod == TMeasuringMethod::mmAutoDisc ||
                                 FSettings.MeasuringMethod == TMeasuringMethod::mmAutoFrictionDisc))
        FDiscCone->EndOfLine(*this, AValue);
}

void TDigitiserDepth::HandleCreepLine(std::string_view AValue, int SepperatorCharCount) {
    const std::int64_t PulsCount =
        GetValueFromDigitiserLine(AValue, PulsCountPos(SepperatorCharCount));
    const std::int64_t seconds = GetValueFromDigitiserLine(AValue, SecondsPos(SepperatorCharCount));
    const std::int64_t tenms = GetValueFromDigitiserLine(AValue, TenmSecPos(SepperatorCharCount));
    DigitiserLineTime = ToSingle(static_cast<double>(seconds) + static_cast<double>(tenms) / 100.0);
    Speed = CalcSpeedAndEnterValueArray(PulsCount, DigitiserLineTime);
    // A creep line is never simulated or shown as live values, and it stores at most one sample.
    if (CalculateDepth(AValue, PulsCount))
        StoreSample(AValue, AValue, SepperatorCharCount);
    ShowPanels();
}

void TDigitiserDepth::SimulateDepth(std::int64_t& PulsCount) {
    // The simulated counter never falls behind the real one and then gains one pulse per line. For
    // example, a real count of 500 against a simulated 480 gives 501.
    if (SimulatorPulscount == 0 || PulsCount > SimulatorPulscount)
        SimulatorPulscount = PulsCount;
    if (SimulatorPulscount < std::numeric_limits<std::int64_t>::max())
        ++SimulatorPulscount;
    PulsCount = SimulatorPulscount;

    const TDateParts now = DecodeDateTime(FTimeSource.Now());
    // The line time becomes wall-clock seconds since midnight: 10:02:03.250 gives 36123.25 s.
    DigitiserLineTime =
        ToSingle(now.Hour * 3600.0 + now.Minute * 60.0 + now.Second + now.Millisecond / 1000.0);
}

void TDigitiserDepth::StoreSample(std::string_view Line, std::string_view RawDigString,
                                  int SepperatorCharCount) {
    TClearAtZeroFlag clearAtZero(FContext.MeasureValuesAt0_cm);
    if (FSounding != nullptr)
        FSounding->AddDigitiserLine(Line, RawDigString, StoreInFile(), true,
                                    FContext.MeasureValuesAt0_cm, SepperatorCharCount);
    // CalculateDepth has already moved Depth, so the charts follow the centimetre just stored.
    SetChartDepth(static_cast<double>(Depth) / 100.0, FView);
    if (FSettings.UseSMP && FModuleSamples != nullptr && FSounding != nullptr)
        FModuleSamples->AddLatestMeasurement(*FSounding, FContext.MeasureValuesAt0_cm);
}

void TDigitiserDepth::ShowPanels() {
    if (FView == nullptr)
        return;
    const double depth_m = static_cast<double>(Depth) / 100.0;
    // From 10000 cm (100 m) on, one more digit is allowed so that the fixed format still fits.
    FView->ShowPenetrationLength(tr("Penetration length") + " " +
                                 FloatToStrF(depth_m, TFloatFormat::ffFixed,
                                             Depth >= 10000.0f ? 5 : 4, 2,
                                             FContext.DecimalSeparator) +
                                 " m");
    // The second page's speed display is updated only for a magnetometer sounding or when SMP is
    // in use.
    const bool secondPage = Is_it_a_Magnetometer(FSounding) || FSettings.UseSMP;
    FView->ShowSpeed(tr("Velocity:") + " " +
                         FloatToStrF(static_cast<double>(Speed), TFloatFormat::ffFixed, 18, 2,
                                     FContext.DecimalSeparator) +
                         " cm/s",
                     static_cast<double>(Speed), secondPage);
}

bool TDigitiserDepth::CalculateDepth(std::string_view AValue, std::int64_t PulsCount) {
    // DepthCalcActive refuses a nested call, which then reports that no sample is due.
    if (DepthCalcActive)
        return false;
    const TScopedFlag guard(DepthCalcActive);

    // Only the electric cone and the continuous mechanical head step on the pulse count here. The
    // automated disc methods delegate, and the manual disc and any other method never step.
    switch (FSettings.MeasuringMethod) {
    case TMeasuringMethod::mmElectricCone:
    case TMeasuringMethod::mmContMechHead:
        break;
    case TMeasuringMethod::mmAutoDisc:
    case TMeasuringMethod::mmAutoFrictionDisc:
        return FDiscCone != nullptr && FDiscCone->CalculateDepth(*this, AValue, PulsCount);
    case TMeasuringMethod::mmDisc:
    default:
        return false;
    }

    const double count = static_cast<double>(PulsCount);
    // At the zero-depth sample the reference takes the current count and a sample is stored
    // without Depth moving.
    if (FContext.MeasureValuesAt0_cm) {
        PulsCountMax = count;
        return true;
    }
    const double step = PulsPerCmForSteps();
    // With 10 pulses per cm, PulsCountMax 100 and a count of 125, the first two calls step to 110
    // and 120 and return true. The third call finds 125 < 130 and stops, so the 5 spare pulses
    // carry over.
    if (count >= PulsCountMax + step) {
        PulsCountMax += step;
        Depth += 1.0f;
        return true;
    }
    return false;
}

double TDigitiserDepth::PulsPerCmForSteps() const {
    // A step of zero (or less) pulses would record a centimetre for every
    // line without the cone moving; the settings' own default is used then.
    return FSettings.puls_per_cm > 0.0 ? FSettings.puls_per_cm : 10.0;
}

bool TDigitiserDepth::StoreInFile() const {
    // This value is the third argument of AddDigitiserLine; it is false only for the two automated
    // disc methods.
    return FSettings.MeasuringMethod != TMeasuringMethod::mmAutoDisc &&
           FSettings.MeasuringMethod != TMeasuringMethod::mmAutoFrictionDisc;
}

float TDigitiserDepth::CalcSpeedAndEnterValueArray(std::int64_t Value, float LineTime) {
    // A setting of zero divides by 30 here, while a negative setting is used as it is.
    const double divisor = FSettings.puls_per_cm != 0.0 ? FSettings.puls_per_cm : 30.0;
    const double advance =
        (static_cast<double>(Value) - static_cast<double>(PulsCountPrevious)) / divisor;
    float timeStep = LineTime - DigitiserLineTimePrevious;
    // Two lines with the same time are taken as 0.5 s apart.
    if (timeStep == 0.0f)
        timeStep = 0.5f;
    PulsCountPrevious = Value;
    DigitiserLineTimePrevious = LineTime;

    // Every slot moves one place toward the end, dropping the oldest speed and freeing slot 0.
    std::copy_backward(SpeedArray.begin(), SpeedArray.end() - 1, SpeedArray.end());
    // With 10 pulses per cm, counts going from 1000 to 1050 and times from 12.00 to 12.50 s, the
    // advance is 5 cm in 0.5 s, so 10 cm/s enters slot 0.
    SpeedArray[0] = ToSingle(advance / static_cast<double>(timeStep));

    double sum = 0.0;
    for (const float s : SpeedArray)
        sum += static_cast<double>(s);
    // The sum is always divided by 30, so after InitSpeedArray(0) the mean ramps up over 30 lines;
    // the single 10 cm/s line above gives about 0.33.
    return ToSingle(sum / kSpeedSlots);
}

void TDigitiserDepth::InitSpeedArray(float Value) {
    SpeedArray.fill(Value);
}

void TDigitiserDepth::ResetSoundingVars() {
    // A pre-drill depth of 1.5 m starts the depth at 150 cm; without a sounding or that start
    // mode, the depth starts at 0.
    DepthOffset = FSounding != nullptr && FSettings.DepthStart == TDepthStart::dsPreDrillDepth
                      ? FSounding->PreDrill_m * 100.0f
                      : 0.0f;
    Depth = DepthOffset;
    SetChartDepth(static_cast<double>(DepthOffset) / 100.0, FView);

    PulsCountMax = 0.0;
    if (FDiscCone != nullptr)
        FDiscCone->ResetSoundingCounters();
    DepthCalcActive = false;
    InitSpeedArray(0.0f);
    CptTime = 0.0;
    // At zero, the simulated counter restarts from the next real count.
    SimulatorPulscount = 0;
}

void TDigitiserDepth::SetChartDepth(double Depth_m, IDigitiserDepthView* AChartForm) const {
    if (AChartForm == nullptr)
        return;
    double minimum = 0.0;
    double maximum = 0.0;
    if (ChartDepthWindow(AChartForm->DepthInterval(), Depth_m, minimum, maximum))
        AChartForm->SetDepthAxes(minimum, maximum);
}

void TDigitiserDepth::LoggerRestarted() {
    // Depth is kept; only the pulse references go to zero, so the restarted counter steps again
    // from 0.
    PulsCountMax = 0.0;
    DisplayPulsCountMax = 0.0;
}

void TDigitiserDepth::SaveCurrentClick() {
    // The button stays disabled until the release.
    if (FSaveCurrentTimer->IsActive())
        return;
    if (FView != nullptr)
        FView->SetSaveCurrentEnabled(false);
    // Simulation stays on until the timer callback ends it.
    SimulationMode = true;
    FSaveCurrentTimer->Start();
}

} // namespace terravox
