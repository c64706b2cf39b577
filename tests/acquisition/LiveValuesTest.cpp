// The live values under the charts of the running test.

#include "LiveValuesTestSupport.h"
#include "acquisition/DigitiserDepth.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace terravox {
namespace {

using testing::TLiveValuesWorld;
using I = TSignalIdent;
using S = TSignalSource;
using P = TLiveValuePanel;

// Channel n of the line carries n * 1000 + `base` counts.
std::string Line(int base = 0) {
    // Builds one logger line of eight channel fields and four trailing fields, each ended by a
    // bar; for Line(250) channel 3 carries 3250 counts, which the world's signals read as 3.25.
    std::string line;
    for (int ch = 1; ch <= 8; ++ch)
        line += std::to_string(ch * 1000 + base) + "|";
    // The trailing fields are pulses, 0, seconds and hundredths, the same in every line this
    // builds.
    return line + "1234|0|56|7|";
}

// Every signal sits on channel 3 of Line(250), so 3250 counts are read as 3.25. One panel can
// serve several quantities, and each quantity brings its own label, unit and decimals: two for the
// pressures, four for the magnetometer, six for EC, one for the EC temperature (3.25 shown as 3.3)
// and none for the gamma count.
TEST(LiveValues, EachQuantityGoesToItsPanelWithItsText) {
    struct TCase {
        I Ident;
        P Panel;
        const char* Text; // channel 3: 3.25
    };
    const std::vector<TCase> cases = {
        {I::qc, P::QcValuePanel, "qc:   3.25 MPa"},
        {I::qc_a, P::QcValueInMagPanel, "qc:   3.25 MPa"},
        {I::fs, P::FsValuePanel, "fs:   3.25 MPa"},
        {I::fs_a, P::FsValuePanel, "fs:   3.25 MPa"},
        {I::fs_SubCone, P::FsValuePanel, "fs:   3.25 MPa"},
        {I::Rf, P::RfValuePanel, "Rf:   3.25 %"},
        {I::u1, P::UValuePanel, "u:   3.25 MPa"},
        {I::u3, P::UValuePanel, "u:   3.25 MPa"},
        {I::Qst, P::FsValuePanel, "Qst:   3.25 kN"},
        {I::i_res, P::IresValuePanel, "I:   3.25 °"},
        {I::Temperature, P::TemperaturePanel, "T:   3.25 °C"},
        {I::Qt_Hydr, P::TemperaturePanel, "Qt Hydr.:   3.25 kN"},
        {I::MagX, P::MagxValuePanel, "X: 3.2500 µT "},
        {I::MagY, P::MAGYValuePanel, "Y: 3.2500 µT "},
        {I::MagZ, P::MAGZValuePanel, "Z: 3.2500 µT "},
        {I::MagY2, P::MAGYValuePanel, "Y2: 3.2500 µT "},
        {I::EC_TVX_EC, P::MagxValuePanel, "EC: 3.250000 S/m "},
        {I::EC_TVX_T, P::MAGYValuePanel, "T: 3.3C° "},
        {I::Gamma_count, P::MagxValuePanel, "3"},
    };
    for (const auto& c : cases) {
        // A fresh world for each case, so no panel text left by an earlier case can meet the
        // expectation.
        TLiveValuesWorld w;
        w.AddSignal(c.Ident, S::ch3, 1000.0f);
        w.Line(Line(250));
        // The identifier's ordinal names the failing case.
        EXPECT_EQ(w.LiveView.TextOf(c.Panel), c.Text) << Ord(c.Ident);
    }
}

// Line() puts 1000 to 4000 counts on channels 1 to 4, read as 1.00 to 4.00.
TEST(LiveValues, SharedPanelsFollowTheirRules) {
    TLiveValuesWorld w;
    w.AddSignal(I::Qt_Hydr, S::ch1, 1000.0f);
    w.AddSignal(I::Temperature, S::ch2, 1000.0f);
    w.AddSignal(I::MagX, S::ch3, 1000.0f);
    w.AddSignal(I::MagX2, S::ch4, 1000.0f);
    w.Line(Line());
    // The hydraulic total force keeps the third panel from the temperature.
    EXPECT_EQ(w.LiveView.TextOf(P::TemperaturePanel), "Qt Hydr.:   1.00 kN");
    // Without the module the magnetometer panels start empty on every line.
    w.Line(Line());
    // After a second line the X and X2 text appears once, not twice, so the panel was emptied
    // before X2 was appended to X.
    EXPECT_EQ(w.LiveView.TextOf(P::MagxValuePanel), "X: 3.0000 µT X2: 4.0000 µT ");
    // With no MagY signal the Y panel stays empty.
    EXPECT_EQ(w.LiveView.TextOf(P::MAGYValuePanel), "");
}

// The MAGZ panel is preset as another writer would fill it, and one qc signal drives the line.
TEST(LiveValues, ModulePanelsAreLeftToTheModule) {
    for (const bool module : {false, true}) {
        TLiveValuesWorld w;
        w.Settings.UseSMP = module;
        w.AddSignal(I::qc, S::ch1, 1000.0f);
        w.LiveView.SetPanelText(P::MAGZValuePanel, "EC: 0.1 [S/m]");
        w.Line(Line());
        // With UseSMP the preset text survives the line; without it the panel is cleared.
        EXPECT_EQ(w.LiveView.TextOf(P::MAGZValuePanel), module ? "EC: 0.1 [S/m]" : "") << module;
    }
}

TEST(LiveValues, CompassAtTheInclinationsWhenTheLineHasAnXValue) {
    TLiveValuesWorld w;
    w.AddSignal(I::i_y, S::ch2, 1000.0f);
    w.Line(Line());
    // Only i_y exists, so no compass position is set.
    EXPECT_FALSE(w.LiveView.Compass) << "no i_x signal";

    w.AddSignal(I::i_x, S::ch1, 1000.0f);
    w.Line(Line());
    ASSERT_TRUE(w.LiveView.Compass);
    EXPECT_DOUBLE_EQ(w.LiveView.Compass->x, 1.0) << "i_x, channel 1";
    EXPECT_DOUBLE_EQ(w.LiveView.Compass->y, 2.0) << "i_y, channel 2";
    // No magnetometer signal yet, so the compass stays on the first page.
    EXPECT_FALSE(w.LiveView.Compass->SecondPage);

    w.AddSignal(I::MagX, S::ch3, 1000.0f);
    w.Line(Line());
    EXPECT_TRUE(w.LiveView.Compass->SecondPage) << "magnetometer sounding";
}

// Line(4000) puts 5000 counts on channel 1, read as 5.0, and the next Line(0) gives 1.0; the kept
// maximum stays 5.0 and does not follow the later, lower value.
TEST(LiveValues, HighestLiveValueIsKeptForTheReport) {
    TLiveValuesWorld w;
    TSignal& qc = w.AddSignal(I::qc, S::ch1, 1000.0f);
    TSignal& depth = w.AddSignal(I::Depth_signal, S::ch2, 1000.0f);
    w.Line(Line(4000));
    w.Line(Line(0));
    EXPECT_DOUBLE_EQ(qc.AbsMaxMeasuredValue, 5.0);
    EXPECT_DOUBLE_EQ(depth.AbsMaxMeasuredValue, 0.0) << "no live value";
}

TEST(LiveValues, ValueThatCannotBeComputedIsSkippedAndTheRestShown) {
    TLiveValuesWorld w;
    w.Context.CountsTo_mV = 0.0; // millivolts cannot be formed
    w.AddSignal(I::qc, S::ch1, 1000.0f);
    TSignal& u = w.AddSignal(I::u2, S::ch2, 1000.0f);
    u.CalcMethod = TCalcMethod::calcm10; // the counts themselves
    u.FormatId = TFormatId::fi6_0;
    w.LiveView.SetPanelText(P::QcValuePanel, "before");
    w.Line(Line());
    // qc is read through millivolts and cannot be computed, so its panel keeps the earlier text.
    EXPECT_EQ(w.LiveView.TextOf(P::QcValuePanel), "before");
    // Channel 2 carries 2000 counts; calcm10 takes them as they are and fi6_0 shows no decimals,
    // so the same line still fills the u panel.
    EXPECT_EQ(w.LiveView.TextOf(P::UValuePanel), "u:   2000 MPa");
}

TEST(LiveValues, DecimalSeparatorOfTheProcess) {
    TLiveValuesWorld w;
    w.Context.DecimalSeparator = ',';
    w.AddSignal(I::qc, S::ch1, 1000.0f);
    w.AddSignal(I::MagY, S::ch2, 1000.0f);
    w.Line(Line(250));
    // Channel 1 of Line(250) is 1250 counts, shown as 1,25; channel 2 is 2250 counts, shown as
    // 2,2500.
    EXPECT_EQ(w.LiveView.TextOf(P::QcValuePanel), "qc:   1,25 MPa");
    EXPECT_EQ(w.LiveView.TextOf(P::MAGYValuePanel), "Y: 2,2500 µT ");
}

// Here the line enters through TDigitiserDepth, which passes it to the live values it was given;
// qc has a 10 MPa limit through its MaxValue and calibration.
TEST(LiveValues, DepthPipelineShowsEveryLineAndRaisesTheAlarm) {
    TLiveValuesWorld w;
    w.Settings.AlarmEnabled = true;
    TSignal& qc = w.AddSignal(I::qc, S::ch1, 10.0f);
    TLiveValuesWorld::GiveSingleCal(qc, 10.0, 10.0, 2000.0); // 10 MPa
    TDigitiserDepth depth(w.Context, w.Settings, w.Time);
    depth.SetActiveWindow(&w.Sounding, nullptr);
    depth.SetLiveValues(&w.Live);
    depth.ResetSoundingVars();

    // 12000 counts in the first field show as 12.00 MPa, above the 10 MPa limit, so the alarm
    // writes its commands to the port.
    depth.HandleDigtiserLine("12000|0|0|0|0|0|0|0|0|0|0|10|", 12);
    EXPECT_EQ(w.LiveView.TextOf(P::QcValuePanel), "qc:  12.00 MPa");
    EXPECT_EQ(w.Port.Written, "QX1T010C");

    // Without a running test's sounding nothing is shown or switched.
    w.Live.SetActiveWindow(nullptr, &w.LiveView);
    w.Port.Written.clear();
    // A line of zeros would show 0.00, so the unchanged 12.00 text and the empty port show that
    // the line was neither displayed nor checked for the alarm.
    depth.HandleDigtiserLine("0|0|0|0|0|0|0|0|0|0|0|20|", 12);
    EXPECT_EQ(w.LiveView.TextOf(P::QcValuePanel), "qc:  12.00 MPa");
    EXPECT_EQ(w.Port.Written, "");
}

} // namespace
} // namespace terravox
