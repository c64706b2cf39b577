/*
 * Tests TDigitiserDepth, which turns logger lines into depth steps and stored samples. The fixture
 * wires a sounding with a qc signal on channel 1 and a sample-time signal, a recording view and a
 * manual clock, and Feed passes each line with 12 separators to HandleDigtiserLine. The tests
 * follow the pulse counter against the reference PulsCountMax, the 30-slot speed average, the
 * first sample at zero depth, predrilled starts, the checkbox and Save-current simulations on the
 * PC clock, and the sounding-file, disc-cone, module and live-value hooks, plus helpers for time
 * fields, chart windows and pulses-per-cm settings.
 */
#include "acquisition/DigitiserDepth.h"

#include "../model/CptTestSupport.h"
#include "base/ManualTimeSource.h"
#include "model/AppSettings.h"
#include "model/CPTclass.h"
#include "model/ProcessContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace terravox {
namespace {

using testing::AddRaw;

// Stores each call made to the view so tests can read back what was shown; Interval and
// SimulationChecked are the two answers the tests set. LabelVisible is optional so a label never
// touched differs from one hidden.
class TRecordingDepthView final : public IDigitiserDepthView {
public:
    void ShowLoggerDataPanel(bool visible, std::string_view line) override {
        StripVisible = visible;
        StripText = std::string(line);
    }
    void ShowDepthSimulationLabel(bool visible) override { LabelVisible = visible; }
    void ShowPenetrationLength(const std::string& text) override { LengthText = text; }
    void ShowSpeed(const std::string& text, double speed, bool secondPage) override {
        SpeedText = text;
        Gauge = speed;
        SecondPage = secondPage;
    }
    double DepthInterval() const override { return Interval; }
    void SetDepthAxes(double minimum, double maximum) override {
        Axes.push_back({minimum, maximum});
    }
    void SetSaveCurrentEnabled(bool enabled) override { SaveCurrentEnabled = enabled; }
    bool DepthSimulationChecked() const override { return SimulationChecked; }

    bool StripVisible = false;
    std::string StripText;
    std::optional<bool> LabelVisible;
    std::string LengthText;
    std::string SpeedText;
    double Gauge = -1.0;
    bool SecondPage = false;
    double Interval = 5.0;
    std::vector<std::pair<double, double>> Axes;
    bool SaveCurrentEnabled = true;
    bool SimulationChecked = false;
};

// A standard logger line: channel 1, six fixed channels and channel 8, the
// pulse counter, an unused field and the time.
std::string Line(long long ch1, long long pulses, long long seconds, long long hundredths) {
    // The trailing '|' makes 12 separators in all, matching Feed; Line(100, 10, 0, 10) gives
    // "100|2|3|4|5|6|7|8|10|0|0|10|".
    return std::to_string(ch1) + "|2|3|4|5|6|7|8|" + std::to_string(pulses) + "|0|" +
           std::to_string(seconds) + "|" + std::to_string(hundredths) + "|";
}

class DigitiserDepthTest : public ::testing::Test {
protected:
    // The signals are added before the sounding is handed to depth, and ResetSoundingVars starts
    // its bookkeeping from zero.
    DigitiserDepthTest() {
        qc = &AddRaw(cpt, TSignalIdent::qc, TSignalSource::ch1);
        time = &AddRaw(cpt, TSignalIdent::SampleTime, TSignalSource::timepos);
        depth.SetActiveWindow(&cpt, &view);
        depth.ResetSoundingVars();
    }

    std::size_t Samples() const { return qc->ValueList().size(); }
    // 12 is the separator count of a line built by Line.
    void Feed(const std::string& line) { depth.HandleDigtiserLine(line, 12); }

    TProcessContext context;
    TAppSettings settings;
    TManualTimeSource clock;
    TCpt cpt{context};
    TSignal* qc = nullptr;
    TSignal* time = nullptr;
    TRecordingDepthView view;
    // Declared last, so the context, settings and clock it is built from are constructed before
    // it.
    TDigitiserDepth depth{context, settings, clock};
};

// Channel 1 is 100 plus the pulse count, so each sample's qc shows which line made it. From 10 the
// reference jumps to 40 on the line at 45, and 20, 45 and 49 all stay short of 50.
TEST_F(DigitiserDepthTest, StepsFollowThePulseReferenceOneCentimetreAtATime) {
    struct TStep {
        long long Pulses;
        std::size_t SamplesAfter;
        float DepthAfter;
        double ReferenceAfter;
    };
    // 10 pulses per cm: 9 is short of the first cm, 45 covers three at once,
    // pulling back to 20 records nothing and the counter must pass the
    // reference again before the next sample.
    const std::vector<TStep> steps = {
        {9, 0, 0.0f, 0.0},   {10, 1, 1.0f, 10.0}, {45, 4, 4.0f, 40.0}, {20, 4, 4.0f, 40.0},
        {45, 4, 4.0f, 40.0}, {49, 4, 4.0f, 40.0}, {50, 5, 5.0f, 50.0},
    };
    long long hundredths = 0;
    for (const TStep& s : steps) {
        Feed(Line(100 + s.Pulses, s.Pulses, 0, hundredths += 10));
        SCOPED_TRACE(s.Pulses);
        EXPECT_EQ(Samples(), s.SamplesAfter);
        EXPECT_FLOAT_EQ(depth.Depth, s.DepthAfter);
        EXPECT_DOUBLE_EQ(depth.PulsCountMax, s.ReferenceAfter);
    }
    // Samples of one line carry that line's values, one centimetre apart.
    const auto& values = qc->ValueList();
    // Samples 2 to 4 all come from the line at 45 pulses (qc 145); index 3 is the fourth
    // centimetre, Length 0.04 m.
    EXPECT_EQ(values[1].SrcValue1, 145.0);
    EXPECT_EQ(values[3].SrcValue1, 145.0);
    EXPECT_FLOAT_EQ(values[3].Length, 0.04f);
    // Every qc sample has a matching time sample.
    EXPECT_EQ(time->ValueList().size(), 5u);
}

// At 12.5 pulses per cm the thresholds are 12.5, 25 and 37.5: 13 crosses the first, 25 meets the
// second, 37 stays short and 38 crosses the third, leaving the reference at 37.5 without rounding.
TEST_F(DigitiserDepthTest, FractionalPulsesPerCentimetreAccumulateTheReference) {
    settings.puls_per_cm = 12.5;
    for (const auto& [pulses, samples] :
         std::vector<std::pair<int, std::size_t>>{{12, 0}, {13, 1}, {25, 2}, {37, 2}, {38, 3}}) {
        Feed(Line(0, pulses, 0, 0));
        EXPECT_EQ(Samples(), samples) << pulses;
    }
    EXPECT_DOUBLE_EQ(depth.PulsCountMax, 37.5);
}

// 1050 pulses at 10 per cm is 105 cm, but one line stores only 100 samples; the next line at the
// same count stores the remaining five.
TEST_F(DigitiserDepthTest, ALineStoresAtMostAHundredSamples) {
    Feed(Line(0, 1050, 1, 0));
    EXPECT_EQ(Samples(), 100u);
    EXPECT_FLOAT_EQ(depth.Depth, 100.0f);
    Feed(Line(0, 1050, 2, 0));
    EXPECT_EQ(Samples(), 105u);
    EXPECT_DOUBLE_EQ(depth.PulsCountMax, 1050.0);
}

// With the zero flag set, the first line stores one sample at depth 0 and clears the flag.
TEST_F(DigitiserDepthTest, FirstSampleAtZeroIsTakenWhereTheConeStands) {
    context.MeasureValuesAt0_cm = true;
    // The counter did not move since the last sounding: speed 0, so the
    // sample is 20 s after the start.
    Feed(Line(7, 0, 3, 0));
    ASSERT_EQ(Samples(), 1u);
    EXPECT_FALSE(context.MeasureValuesAt0_cm);
    EXPECT_FLOAT_EQ(depth.Depth, 0.0f);
    EXPECT_FLOAT_EQ(qc->ValueList()[0].Length, 0.0f);
    EXPECT_EQ(time->ValueList()[0].SrcValue2, 20.0);
    EXPECT_EQ(time->ValueList()[0].SrcValue1, 0.0);

    // 9 pulses is short of the first centimetre; 10 gives the 1 cm sample.
    Feed(Line(8, 9, 3, 50));
    EXPECT_EQ(Samples(), 1u);
    Feed(Line(9, 10, 4, 0));
    ASSERT_EQ(Samples(), 2u);
    EXPECT_FLOAT_EQ(qc->ValueList()[1].Length, 0.01f);
}

// The zero sample sets the reference to where the counter stands, 37, so the next sample needs 47
// rather than 10.
TEST_F(DigitiserDepthTest, AFirstSampleAtZeroUsesTheReferenceOfWhereTheCounterStands) {
    context.MeasureValuesAt0_cm = true;
    Feed(Line(0, 37, 0, 0));
    EXPECT_EQ(Samples(), 1u);
    EXPECT_DOUBLE_EQ(depth.PulsCountMax, 37.0);
    Feed(Line(0, 46, 0, 10));
    EXPECT_EQ(Samples(), 1u);
    Feed(Line(0, 47, 0, 20));
    EXPECT_EQ(Samples(), 2u);
}

// With a predrilled start, reset puts offset and depth at PreDrill_m in centimetres, 1.5 m giving
// 150, and with a 1 m interval the chart opens at 0.6 to 1.6, as in the ChartDepthWindow cases.
TEST_F(DigitiserDepthTest, PredrilledStartBeginsTheDepthAndChartsBelowGround) {
    settings.DepthStart = TDepthStart::dsPreDrillDepth;
    cpt.DepthStart = TDepthStart::dsPreDrillDepth;
    cpt.PreDrill_m = 1.5f;
    view.Interval = 1.0;
    depth.ResetSoundingVars();
    EXPECT_FLOAT_EQ(depth.DepthOffset, 150.0f);
    EXPECT_FLOAT_EQ(depth.Depth, 150.0f);
    ASSERT_FALSE(view.Axes.empty());
    EXPECT_DOUBLE_EQ(view.Axes.back().first, 0.6);
    EXPECT_DOUBLE_EQ(view.Axes.back().second, 1.6);

    Feed(Line(0, 5, 0, 0));
    EXPECT_EQ(view.LengthText, "Penetration length 1.50 m");
    context.MeasureValuesAt0_cm = true;
    // A zero sample after a predrill carries the start depth, 1.5 m, as its Length.
    Feed(Line(0, 5, 0, 10));
    EXPECT_FLOAT_EQ(qc->ValueList().back().Length, 1.5f);
    // The zero sample set the reference to 5, so 15 pulses is one centimetre further: 151.
    Feed(Line(0, 15, 0, 20));
    EXPECT_FLOAT_EQ(depth.Depth, 151.0f);
    EXPECT_EQ(view.LengthText, "Penetration length 1.51 m");
}

// Reset zeroes depth, reference, time, simulator count and every speed slot, but keeps the count
// and time of the last line.
TEST_F(DigitiserDepthTest, ResetClearsTheBookkeepingButNotThePreviousLine) {
    Feed(Line(0, 35, 1, 0));
    depth.SimulatorPulscount = 12;
    depth.ResetSoundingVars();
    EXPECT_FLOAT_EQ(depth.Depth, 0.0f);
    EXPECT_DOUBLE_EQ(depth.PulsCountMax, 0.0);
    EXPECT_DOUBLE_EQ(depth.CptTime, 0.0);
    EXPECT_EQ(depth.SimulatorPulscount, 0);
    for (const float s : depth.SpeedArray)
        EXPECT_FLOAT_EQ(s, 0.0f);
    // The speed of the next line is measured from the last line received.
    EXPECT_EQ(depth.PulsCountPrevious, 35);
    EXPECT_FLOAT_EQ(depth.DigitiserLineTimePrevious, 1.0f);
}

// The first line sets the previous count and time. Each later line adds 10 pulses in half a
// second, 2 cm/s; the mean over 30 slots grows by 2/30 per line until the slots fill at n = 30 and
// stays at 2 for n = 31.
TEST_F(DigitiserDepthTest, SpeedBuildsUpOverThirtyLines) {
    Feed(Line(0, 0, 0, 0));
    EXPECT_FLOAT_EQ(depth.Speed, 0.0f);
    // One centimetre per half second: 2 cm/s per line.
    for (int n = 1; n <= 31; ++n) {
        Feed(Line(0, 10 * n, n / 2, (n % 2) * 50));
        EXPECT_FLOAT_EQ(depth.Speed, static_cast<float>(2.0 * std::min(n, 30) / 30.0)) << n;
    }
    // Shown with two decimals; the gauge gets the number, and UseSMP is not set here, so the speed
    // goes to the first page.
    EXPECT_EQ(view.SpeedText, "Velocity: 2.00 cm/s");
    EXPECT_DOUBLE_EQ(view.Gauge, 2.0);
    EXPECT_FALSE(view.SecondPage);
}

// Each case starts from empty slots, so the returned mean is the line speed over 30. The line
// speed is the pulse difference over pulses per cm, divided by the time step: in the 12.5 case, 25
// pulses make 2 cm in 0.25 s, 8 cm/s.
TEST_F(DigitiserDepthTest, SpeedOfOneLine) {
    struct TCase {
        double PulsPerCm;
        long long Pulses;
        float Time;
        float LineSpeed;
    };
    // From 100 pulses at 10.0 s.
    const std::vector<TCase> cases = {
        {10.0, 120, 10.5f, 4.0f},  // 2 cm in 0.5 s
        {10.0, 120, 10.0f, 4.0f},  // no time step counts as half a second
        {10.0, 80, 11.0f, -2.0f},  // pulled back
        {0.0, 160, 10.5f, 4.0f},   // no pulses per cm: 30 pulses make a cm
        {12.5, 125, 10.25f, 8.0f}, // 2 cm in a quarter second
    };
    for (const TCase& c : cases) {
        settings.puls_per_cm = c.PulsPerCm;
        depth.InitSpeedArray(0.0f);
        depth.PulsCountPrevious = 100;
        depth.DigitiserLineTimePrevious = 10.0f;
        const float mean = depth.CalcSpeedAndEnterValueArray(c.Pulses, c.Time);
        EXPECT_FLOAT_EQ(depth.SpeedArray[0], c.LineSpeed) << c.Pulses;
        EXPECT_FLOAT_EQ(mean, c.LineSpeed / 30.0f) << c.Pulses;
        EXPECT_EQ(depth.PulsCountPrevious, c.Pulses);
        EXPECT_FLOAT_EQ(depth.DigitiserLineTimePrevious, c.Time);
    }
}

// All 30 slots hold 3; the new speed 0 enters slot 0 and the oldest 3 drops out, so the mean is 29
// × 3 / 30 = 2.9 and slot 29 still holds 3.
TEST_F(DigitiserDepthTest, SpeedArrayDropsTheOldestSlot) {
    depth.InitSpeedArray(3.0f);
    depth.PulsCountPrevious = 0;
    depth.DigitiserLineTimePrevious = 0.0f;
    EXPECT_FLOAT_EQ(depth.CalcSpeedAndEnterValueArray(0, 1.0f), 29.0f * 3.0f / 30.0f);
    EXPECT_FLOAT_EQ(depth.SpeedArray[0], 0.0f);
    EXPECT_FLOAT_EQ(depth.SpeedArray[29], 3.0f);
}

// Each of the seven samples adds 2 s, so SrcValue2 runs 2, 4, … 14 and CptTime ends at 14.
TEST_F(DigitiserDepthTest, SamplesCarryTheAccumulatedPenetrationTime) {
    Feed(Line(0, 0, 100, 0));
    // 7.5 cm in half a second: line speed 15, mean 0.5 cm/s, 2 s per cm.
    Feed(Line(0, 75, 100, 50));
    ASSERT_EQ(Samples(), 7u);
    const auto& times = time->ValueList();
    for (std::size_t i = 0; i < times.size(); ++i) {
        EXPECT_EQ(times[i].SrcValue2, 2.0 * static_cast<double>(i + 1)) << i;
        EXPECT_EQ(times[i].SrcValue1, 0.0) << i;
    }
    EXPECT_DOUBLE_EQ(depth.CptTime, 14.0);
}

// The two fields found by the separator count are rewritten as whole seconds and rounded
// hundredths: 12.346 gives 12|35, 4.999999925 gives 5|0 and -1.25 gives -1|-25. Text after the
// last separator is dropped, and a short line is padded with empty fields to put the time in its
// place.
TEST(CorrecttimeInDigitizerLine, ReplacesTheTimeFields) {
    struct TCase {
        const char* Line;
        double Time;
        int Separators;
        const char* Expected;
    };
    const std::vector<TCase> cases = {
        {"1|2|3|4|5|6|7|8|1234|0|56|7|", 12.346, 12, "1|2|3|4|5|6|7|8|1234|0|12|35|"},
        {"1|2|3|4|5|6|7|8|1234|0|56|7|junk", 0.0, 12, "1|2|3|4|5|6|7|8|1234|0|0|0|"},
        {"1|2|3|4|5|6|7|8|1234|0|56|7|", 20.0, 12, "1|2|3|4|5|6|7|8|1234|0|20|0|"},
        {"1|2|3|4|5|6|7|8|1234|0|56|7|", 4.999999925, 12, "1|2|3|4|5|6|7|8|1234|0|5|0|"},
        {"1|2|3|4|5|6|7|8|1234|0|56|7|", -1.25, 12, "1|2|3|4|5|6|7|8|1234|0|-1|-25|"},
        // A short line keeps the time fields in their place.
        {"1|2|", 3.5, 12, "1|2|||||||||3|50|"},
        {"1|2|3|4|5|6|7|8|9|10|11|12|13|14|15|16|17|18|19|20|21|22|23|24|25|777|0|5|6|", 1.01, 29,
         "1|2|3|4|5|6|7|8|9|10|11|12|13|14|15|16|17|18|19|20|21|22|23|24|25|777|0|1|1|"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Correcttime_in_digitizer_line(c.Line, c.Time, c.Separators), c.Expected)
            << c.Line << " " << c.Time;
}

// A window spans one interval and, once the depth reaches its end, moves down by 60 % of it: at 5,
// 0–5 becomes 3–8, and at 8 becomes 6–11. An interval of 0 returns false and leaves the outputs
// untouched.
TEST(ChartDepthWindow, PagesDownBySixtyPercent) {
    struct TCase {
        double Interval, Depth, Minimum, Maximum;
    };
    const std::vector<TCase> cases = {
        {5, 0, 0, 5},    {5, 4.99, 0, 5}, {5, 5, 3, 8},
        {5, 7.99, 3, 8}, {5, 8, 6, 11},   {1, 1.5, 0.6, 1.6},
    };
    for (const TCase& c : cases) {
        double minimum = -1;
        double maximum = -1;
        ASSERT_TRUE(ChartDepthWindow(c.Interval, c.Depth, minimum, maximum)) << c.Depth;
        EXPECT_DOUBLE_EQ(minimum, c.Minimum) << c.Depth;
        EXPECT_DOUBLE_EQ(maximum, c.Maximum) << c.Depth;
    }
    double minimum = -1;
    double maximum = -1;
    EXPECT_FALSE(ChartDepthWindow(0, 3, minimum, maximum));
    EXPECT_EQ(minimum, -1);
}

// With the box checked, SimulatorPulscount starts at the logger count plus one and adds one per
// line, and the line time comes from the clock, milliseconds turned to seconds.
TEST_F(DigitiserDepthTest, DepthSimulationCountsOnePulsePerLineOnThePcClock) {
    Feed(Line(0, 500, 7, 0));
    ASSERT_EQ(Samples(), 50u);
    view.SimulationChecked = true;
    // 01:02:03.450 on the PC clock.
    clock.Advance(3723450);
    Feed(Line(0, 500, 7, 0));
    EXPECT_EQ(depth.SimulatorPulscount, 501);
    EXPECT_FLOAT_EQ(depth.DigitiserLineTime, 3723.45f);
    EXPECT_EQ(view.LabelVisible, std::optional<bool>(true));
    // The raw-line strip belongs to "Save current" only.
    EXPECT_FALSE(view.StripVisible);

    for (long long expected = 502; expected <= 509; ++expected) {
        Feed(Line(0, 500, 7, 0));
        EXPECT_EQ(depth.SimulatorPulscount, expected);
    }
    // 509 stays short of 510, the count for the 51st centimetre; 510 stores it.
    EXPECT_EQ(Samples(), 50u);
    Feed(Line(0, 500, 7, 0));
    EXPECT_EQ(depth.SimulatorPulscount, 510);
    EXPECT_EQ(Samples(), 51u);

    // A logger count above the simulator count restarts it from that count plus one, so 901 stores
    // samples up to 90.
    Feed(Line(0, 900, 7, 0));
    EXPECT_EQ(depth.SimulatorPulscount, 901);
    EXPECT_EQ(Samples(), 90u);

    // Unchecking hides the label, freezes the simulator count and takes the line time from the
    // line again, 7 s.
    view.SimulationChecked = false;
    Feed(Line(0, 910, 7, 0));
    EXPECT_EQ(view.LabelVisible, std::optional<bool>(false));
    EXPECT_EQ(depth.SimulatorPulscount, 901);
    EXPECT_FLOAT_EQ(depth.DigitiserLineTime, 7.0f);
}

// Save current starts a simulation that disables the button, shows each raw line in the strip and
// adds one pulse per line until 700 ms on the clock have passed; seven lines bring the count to
// 507, short of 510, so no sample is stored.
TEST_F(DigitiserDepthTest, SaveCurrentSimulatesDepthForSevenHundredMilliseconds) {
    Feed(Line(0, 500, 0, 0));
    ASSERT_EQ(Samples(), 50u);

    depth.SaveCurrentClick();
    EXPECT_TRUE(depth.SimulationMode);
    EXPECT_FALSE(view.SaveCurrentEnabled);
    // One line per 100 ms while the cone stands at 500.
    for (int i = 0; i < 7; ++i) {
        Feed(Line(42, 500, 1, i * 10));
        EXPECT_TRUE(view.StripVisible);
        EXPECT_EQ(view.StripText, Line(42, 500, 1, i * 10));
        clock.Advance(100);
        if (i == 3)
            depth.SaveCurrentClick(); // the button is disabled: no second 700 ms
    }
    EXPECT_FALSE(depth.SimulationMode);
    EXPECT_TRUE(view.SaveCurrentEnabled);
    EXPECT_EQ(depth.SimulatorPulscount, 507);
    EXPECT_EQ(Samples(), 50u);

    Feed(Line(42, 500, 2, 0));
    EXPECT_FALSE(view.StripVisible);
    EXPECT_EQ(depth.SimulatorPulscount, 507);

    // A second press carries on from 507, and the third simulated line
    // reaches the next centimetre: the values at the obstacle are stored.
    depth.SaveCurrentClick();
    for (int i = 0; i < 3; ++i)
        Feed(Line(43, 500, 3, i * 10));
    ASSERT_EQ(Samples(), 51u);
    EXPECT_EQ(qc->ValueList().back().SrcValue1, 43.0);
    // With no line fed, the mode is still on at 699 ms after the second click and off at 700.
    clock.Advance(699);
    EXPECT_TRUE(depth.SimulationMode);
    clock.Advance(1);
    EXPECT_FALSE(depth.SimulationMode);
}

// LoggerRestarted drops both references to 0 but keeps the depth at 30 cm, so the counter must
// pass 10 again: 9 adds nothing, 20 adds 2 cm, for 32 samples in all.
TEST_F(DigitiserDepthTest, LoggerRestartKeepsTheDepth) {
    Feed(Line(0, 300, 0, 0));
    ASSERT_FLOAT_EQ(depth.Depth, 30.0f);
    depth.DisplayPulsCountMax = 300;
    depth.LoggerRestarted();
    EXPECT_DOUBLE_EQ(depth.PulsCountMax, 0.0);
    EXPECT_DOUBLE_EQ(depth.DisplayPulsCountMax, 0.0);
    Feed(Line(0, 9, 0, 10));
    EXPECT_FLOAT_EQ(depth.Depth, 30.0f);
    Feed(Line(0, 20, 0, 20));
    EXPECT_FLOAT_EQ(depth.Depth, 32.0f);
    EXPECT_EQ(Samples(), 32u);
}

// The length is the depth in centimetres over 100 with two decimals and the context's decimal
// mark; UseSMP moves the speed to the second page. The second line adds 3 cm in 0.5 s, 6 cm/s, so
// the mean is 0.20 and the depth reaches 10 cm.
TEST_F(DigitiserDepthTest, PanelsShowLengthAndSpeed) {
    depth.Depth = 12345.0f;
    settings.UseSMP = true;
    Feed(Line(0, 0, 0, 0));
    EXPECT_EQ(view.LengthText, "Penetration length 123.45 m");
    EXPECT_EQ(view.SpeedText, "Velocity: 0.00 cm/s");
    EXPECT_TRUE(view.SecondPage);

    context.DecimalSeparator = ',';
    depth.Depth = 7.0f;
    Feed(Line(0, 30, 0, 50));
    EXPECT_EQ(view.LengthText, "Penetration length 0,10 m");
    EXPECT_EQ(view.SpeedText, "Velocity: 0,20 cm/s");
}

// Stepping behaves here like 10 pulses per cm: 9 pulses give nothing and 25 give two samples,
// unlike the 30 the speed uses in SpeedOfOneLine.
TEST_F(DigitiserDepthTest, ZeroPulsesPerCentimetreStepsByTheDefault) {
    settings.puls_per_cm = 0.0;
    Feed(Line(0, 9, 0, 0));
    EXPECT_EQ(Samples(), 0u);
    Feed(Line(0, 25, 0, 10));
    EXPECT_EQ(Samples(), 2u);
}

// Without a window the depth still follows the counter, 30 pulses making 3 cm, and the zero flag
// is cleared, but no sample is stored, and SimulationMode is off 700 ms after the click.
TEST_F(DigitiserDepthTest, WithoutASoundingWindowTheDepthStillFollowsTheCounter) {
    depth.SetActiveWindow(nullptr, nullptr);
    context.MeasureValuesAt0_cm = true;
    Feed(Line(0, 0, 0, 0));
    Feed(Line(0, 30, 0, 10));
    EXPECT_FALSE(context.MeasureValuesAt0_cm);
    EXPECT_FLOAT_EQ(depth.Depth, 3.0f);
    EXPECT_EQ(Samples(), 0u);
    depth.SaveCurrentClick();
    clock.Advance(700);
    EXPECT_FALSE(depth.SimulationMode);
}

// Records the raw line and length of each write; with Fail set it throws after recording.
class TRecordingSoundingFile final : public ICptSoundingFileWriter {
public:
    void WriteDataRecord(const TCpt&, std::string_view RawDigString, double,
                         double PenetrationLength) override {
        Raw.emplace_back(RawDigString);
        Lengths.push_back(PenetrationLength);
        if (Fail)
            throw std::runtime_error("disk full");
    }
    std::vector<std::string> Raw;
    std::vector<double> Lengths;
    bool Fail = false;
};

// With TALVO output each sample writes its raw line and length in metres. A failing write in the
// zero sample escapes Feed, after which the zero flag and DepthCalcActive are both false, and the
// next line writes normally.
TEST_F(DigitiserDepthTest, SoundingFileGetsTheRawLineAndAFailedWriteEndsTheFirstSample) {
    TRecordingSoundingFile file;
    cpt.Outputs.SoundingFile = &file;
    cpt.OutputFileTypeSet.Include(TCPTFileType::TALVO);

    context.MeasureValuesAt0_cm = true;
    file.Fail = true;
    EXPECT_THROW(Feed(Line(1, 0, 0, 0)), std::runtime_error);
    EXPECT_FALSE(context.MeasureValuesAt0_cm);
    EXPECT_FALSE(depth.DepthCalcActive);

    file.Fail = false;
    Feed(Line(2, 10, 0, 10));
    ASSERT_EQ(file.Raw.size(), 2u);
    EXPECT_EQ(file.Raw[1], Line(2, 10, 0, 10));
    EXPECT_DOUBLE_EQ(file.Lengths[0], 0.0);
    EXPECT_DOUBLE_EQ(file.Lengths[1], 0.01);
}

// Records each count and, while Due is above 0, adds 1 cm and returns true; with Due 2 the three
// recorded calls show depth asking again until it gets false.
class TScriptedDiscCone final : public IDiscConeDepth {
public:
    bool CalculateDepth(TDigitiserDepth& depth, std::string_view, std::int64_t PulsCount) override {
        Counts.push_back(PulsCount);
        if (Due == 0)
            return false;
        --Due;
        depth.Depth += 1.0f;
        return true;
    }
    void EndOfLine(TDigitiserDepth&, std::string_view AValue) override {
        EndLines.emplace_back(AValue);
    }
    void ResetSoundingCounters() override { ++Resets; }

    int Due = 0;
    std::vector<std::int64_t> Counts;
    std::vector<std::string> EndLines;
    int Resets = 0;
};

class TRecordingModule final : public IModuleSamples {
public:
    void AddLatestMeasurement(TCpt&, bool ValueAtZeroDepth) override {
        AtZero.push_back(ValueAtZeroDepth);
    }
    std::vector<bool> AtZero;
};

class TRecordingLiveValues final : public ILiveValues {
public:
    void ShowLiveValues(std::string_view line) override { Lines.emplace_back(line); }
    std::vector<std::string> Lines;
};

// mmDisc stores nothing for 100 pulses and calls no EndOfLine; mmAutoFrictionDisc leaves the steps
// to the disc object (two samples, three calls with the line's count, one EndOfLine) and writes no
// raw line; mmContMechHead goes back to the reference, 110 to 120 giving one sample and one raw
// line. Reset is passed on to the disc object too.
TEST_F(DigitiserDepthTest, MeasuringMethodChoosesTheStepRule) {
    TRecordingSoundingFile file;
    cpt.Outputs.SoundingFile = &file;
    cpt.OutputFileTypeSet.Include(TCPTFileType::TALVO);
    TScriptedDiscCone disc;
    depth.SetDiscConeDepth(&disc);
    depth.ResetSoundingVars();
    EXPECT_EQ(disc.Resets, 1);

    settings.MeasuringMethod = TMeasuringMethod::mmDisc;
    Feed(Line(0, 100, 0, 0));
    EXPECT_EQ(Samples(), 0u);
    EXPECT_TRUE(disc.EndLines.empty());

    // The automated cones decide themselves and their lines are not written
    // per sample.
    settings.MeasuringMethod = TMeasuringMethod::mmAutoFrictionDisc;
    disc.Due = 2;
    Feed(Line(0, 110, 0, 10));
    EXPECT_EQ(Samples(), 2u);
    EXPECT_TRUE(file.Raw.empty());
    EXPECT_EQ(disc.Counts, (std::vector<std::int64_t>{110, 110, 110}));
    EXPECT_EQ(disc.EndLines, std::vector<std::string>{Line(0, 110, 0, 10)});

    settings.MeasuringMethod = TMeasuringMethod::mmContMechHead;
    depth.PulsCountMax = 110;
    Feed(Line(0, 120, 0, 20));
    EXPECT_EQ(Samples(), 3u);
    EXPECT_EQ(file.Raw.size(), 1u);
    EXPECT_EQ(disc.EndLines.size(), 1u);
}

// Every line goes to ShowLiveValues; with UseSMP every stored sample also goes to the module, the
// zero sample at 20 pulses flagged true and the one at 30 false.
TEST_F(DigitiserDepthTest, LiveValuesAndModuleSamplesFollowEveryLineAndSample) {
    TRecordingModule module;
    TRecordingLiveValues live;
    depth.SetModuleSamples(&module);
    depth.SetLiveValues(&live);
    settings.UseSMP = true;
    context.MeasureValuesAt0_cm = true;
    Feed(Line(0, 20, 0, 0));
    Feed(Line(0, 25, 0, 10));
    Feed(Line(0, 30, 0, 20));
    EXPECT_EQ(live.Lines.size(), 3u);
    EXPECT_EQ(live.Lines[2], Line(0, 30, 0, 20));
    EXPECT_EQ(module.AtZero, (std::vector<bool>{true, false}));
}

// Empty, all-separator, non-numeric, extreme and overlong lines, at four separator counts and with
// and without the simulation box, must add at most 100 samples a line, never move the depth back
// and never make the speed NaN. The simulator count ends at the largest long long, and every qc
// sample keeps a time sample.
TEST_F(DigitiserDepthTest, DamagedLinesNeverRunAwayOrMoveTheDepthBack) {
    constexpr long long kMax = std::numeric_limits<long long>::max();
    constexpr long long kMin = std::numeric_limits<long long>::min();
    const std::vector<std::string> lines = {
        "",
        "|||||||||||",
        "a|b|c|d|e|f|g|h|i|j|k|l|",
        Line(0, kMax, kMax, kMax),
        Line(0, kMin, kMin, -99),
        Line(0, kMax, 0, 1),
        "1|2|3|4|5|6|7|8|99999999999999999999999|0|1|2|",
        Line(0, kMax - 5, 0, 2),
    };
    for (const bool simulated : {false, true}) {
        view.SimulationChecked = simulated;
        for (const int separators : {12, 29, 0, 2}) {
            for (const std::string& line : lines) {
                const std::size_t before = Samples();
                const float depthBefore = depth.Depth;
                depth.HandleDigtiserLine(line, separators);
                EXPECT_LE(Samples() - before, 100u) << line;
                EXPECT_GE(depth.Depth, depthBefore) << line;
                EXPECT_FALSE(std::isnan(depth.Speed)) << line;
            }
        }
    }
    EXPECT_EQ(depth.SimulatorPulscount, kMax);
    EXPECT_EQ(time->ValueList().size(), Samples());
}

// A non-zero fraction wins, then a non-zero whole value, then 10; writing puts a whole value in
// the integer key with fraction 0, and any other value in the fraction key with whole 0.
TEST(PulsPerCmSettings, EffectiveValueAndKeysWritten) {
    EXPECT_DOUBLE_EQ(PulsPerCmFromSettings(10, 12.5), 12.5);
    EXPECT_DOUBLE_EQ(PulsPerCmFromSettings(8, 0.0), 8.0);
    EXPECT_DOUBLE_EQ(PulsPerCmFromSettings(0, 0.0), 10.0);
    int whole = -1;
    double fraction = -1;
    PulsPerCmToSettings(12.5, whole, fraction);
    EXPECT_EQ(whole, 0);
    EXPECT_DOUBLE_EQ(fraction, 12.5);
    PulsPerCmToSettings(20.0, whole, fraction);
    EXPECT_EQ(whole, 20);
    EXPECT_DOUBLE_EQ(fraction, 0.0);
}

} // namespace
} // namespace terravox
