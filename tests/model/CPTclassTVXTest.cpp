// The values a sounding gives the legacy zero and data files.

#include "model/CPTclass.h"

#include "CptTestSupport.h"
#include "SignalTestSupport.h"
#include "model/ProcessContext.h"

#include <gtest/gtest.h>

namespace terravox {
namespace {

using namespace terravox::testing;
using I = TSignalIdent;
using S = TSignalSource;

// Each case builds a fresh sounding with one Aux1 signal on the given source, sets its calibration
// type and values, and reads one factor. In these cases 1.0 comes back when the channel has no
// signal, the channel type does not fit, or the calibration would divide by zero. R5 on an empty
// calibration gives 0.0 instead.
TEST(CptLegacy, ScaleFactorsOfTheChannelCalibrations) {
    struct Case {
        const char* name;
        S source;
        TCalSetup setup;
        TCaltype caltype;
        // Captureless lambdas such as R1 below convert to this plain function pointer, so every
        // case can hold its getter in the array.
        double (*get)(TCpt&);
        double expected;
    };
    const auto R1 = [](TCpt& c) { return c.GetR1_TVX(); };
    const auto R2 = [](TCpt& c) { return c.GetR2_TVX(); };
    const auto R3 = [](TCpt& c) { return c.GetR3_TVX(); };
    const auto R5 = [](TCpt& c) { return c.GetR5_TVX(); };
    const TCalSetup voidCal = [](TChannelCal&) {};
    // Tip values with a general-use channel type. The R1 case shows this type alone turns TipCal's
    // 5e-5 into 1.0.
    const TCalSetup generalUse = [](TChannelCal& K) {
        TipCal(K);
        K.ChannelType = TChannelType::chGeneralUse;
    };
    // A ten-point table with the channel type left as constructed, to show the ten-point factor
    // does not depend on it.
    const TCalSetup tableNoType = [](TChannelCal& K) { Table10Cal(K); };
    // R2 one point: 100 * 10 / (1000 * 150 * 2000) = 1000 / 3e8, about 3.3e-6, with the sleeve
    // area of 150 cm². The same PoreCal gives 1e-4 on channel 3 but 1e-3 on channel 5.
    const Case cases[] = {
        // 100 kN * 10 / (1000 counts/mV * 10 cm² * 2000 mV)
        {"R1 one point", S::ch1, TipCal, TCaltype::ctLine, R1, 5e-5},
        {"R1 single value", S::ch1, SingleValueCal, TCaltype::ctLine, R1, 0.001},
        {"R1 other type", S::ch1, generalUse, TCaltype::ctLine, R1, 1.0},
        {"R1 no ch1 signal", S::ch2, TipCal, TCaltype::ctLine, R1, 1.0},
        {"R2 one point", S::ch2, SleeveCal, TCaltype::ctLine, R2,
         100.0 * 10 / (1000 * 150 * 2000.0)},
        {"R2 void", S::ch2, voidCal, TCaltype::ctLine, R2, 1.0},
        // 10 bar / (1000 counts/mV * 100 mV)
        {"R3 one point", S::ch3, PoreCal, TCaltype::ctLine, R3, 1e-4},
        {"R3 single value", S::ch3, SingleValueCal, TCaltype::ctLine, R3, 0.001},
        // Point 9 of the table: 90 / (900 mV * 1000), whatever the channel type.
        {"R3 ten points", S::ch3, tableNoType, TCaltype::ct10Points, R3, 1e-4},
        {"R3 ten points ignores one point", S::ch3, PoreCal, TCaltype::ct10Points, R3, 0.0},
        {"R5 void", S::ch5, voidCal, TCaltype::ctLine, R5, 0.0},
        {"R5 one point", S::ch5, PoreCal, TCaltype::ctLine, R5, 1e-3},
        {"R5 single value", S::ch5, SingleValueCal, TCaltype::ctLine, R5, 0.001},
        {"R5 no ch5 signal", S::ch4, PoreCal, TCaltype::ctLine, R5, 1.0},
        // A calibration dividing by zero would write an infinite factor.
        {"R1 zero area", S::ch1, PoreCal, TCaltype::ctLine, R1, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh context and sounding per case, so no signal or mended calibration carries over
        // to the next case.
        TProcessContext ctx;
        TCpt cpt(ctx);
        // Every case uses Aux1, so which factor is filled depends only on the source channel, not
        // on the identity.
        TSignal& s = AddRaw(cpt, I::Aux1, c.source);
        s.Caltype = c.caltype;
        c.setup(CalOf(s));
        ExpectClose(c.get(cpt), c.expected);
    }
}

// An fs signal on channel 2 with a two-channel data point that owns a tip calibration and a sleeve
// calibration of area zero. GetR2_TVX reads the sleeve and, rather than divide by zero, writes
// area 10 into it and uses that.
TEST(CptLegacy, ChannelTwoFactorTakesTheSleeveOfATwoChannelPointAndMendsAZeroArea) {
    TProcessContext ctx;
    TCpt cpt(ctx);
    auto fs = std::make_unique<TSignal>(ctx);
    fs->SignalIdent = I::fs;
    fs->SignalSource = S::ch2;
    auto dp = std::make_unique<TChanSubfsCal>();
    dp->Channel1Cal.Own(std::make_unique<TChannelCal>());
    dp->Channel2Cal.Own(std::make_unique<TChannelCal>());
    TipCal(*dp->Channel1Cal.Get());
    SleeveCal(*dp->Channel2Cal.Get());
    dp->Channel2Cal.Get()->Area = 0.0;
    // Taken before the point is moved into the signal, so the area written back can be checked.
    // The test relies on the calibration keeping its address after the move.
    TChannelCal& sleeve = *dp->Channel2Cal.Get();
    fs->SetCalDataPoint(std::move(dp));
    cpt.AddSignal(std::move(fs));

    // 100 * 10 / (1000 * 10 * 2000) = 5e-5, the same as the tip factor.
    ExpectClose(cpt.GetR2_TVX(), 5e-5); // as for an area of 10
    EXPECT_EQ(sleeve.Area, 10.0);

    // The factor of a single-channel point is read from its own calibration.
    TCpt rf(ctx);
    // No identity is set. The channel-2 source and a single-channel data point are enough for
    // GetR2_TVX to read Channel2Cal.
    auto s = std::make_unique<TSignal>(ctx);
    s->SignalSource = S::ch2;
    auto rfPoint = std::make_unique<TChanRfCal>();
    rfPoint->Channel2Cal.Own(std::make_unique<TChannelCal>());
    SingleValueCal(*rfPoint->Channel2Cal.Get());
    s->SetCalDataPoint(std::move(rfPoint));
    rf.AddSignal(std::move(s));
    ExpectClose(rf.GetR2_TVX(), 0.001);
}

// An empty sounding reads 0 for every zero value and slope. With two axes the first three values
// come from the X signal and the last three from the Y signal. The X zero is the second value and
// the Y zero the fifth; for one axis the zero is the first value.
TEST(CptLegacy, InclinationCalibrationValues) {
    TProcessContext ctx;
    TCpt empty(ctx);
    EXPECT_EQ(empty.GetIRes_zero_cal_Value(), 0.0);
    EXPECT_EQ(empty.GetIx_zero_cal_Value(), 0.0);
    EXPECT_EQ(empty.GetIy_zero_cal_Value(), 0.0);
    EXPECT_EQ(empty.GeTChannelCal().Slope0_or_Xmin20, 0.0);

    // Values base+1 to base+6 show which signal and slot each result came from: 24 is slot four of
    // the i_y signal, which has base 20.
    const auto slopes = [](TChannelCal& K, double base) {
        K.Slope0_or_Xmin20 = base + 1;
        K.Slope5_or_X0 = base + 2;
        K.Slope10_or_X20 = base + 3;
        K.Slope15_or_Ymin20 = base + 4;
        K.Slope20_or_Y0 = base + 5;
        K.Slope25_or_Y20 = base + 6;
    };
    const auto all = [](const TChannelCal& K) {
        return std::vector<double>{K.Slope0_or_Xmin20,  K.Slope5_or_X0,  K.Slope10_or_X20,
                                   K.Slope15_or_Ymin20, K.Slope20_or_Y0, K.Slope25_or_Y20};
    };

    // Two axes: X from the channel-4 signal, Y from the channel-5 i_y signal.
    TCpt two(ctx);
    slopes(CalOf(AddRaw(two, I::i_x, S::ch4)), 10);
    slopes(CalOf(AddRaw(two, I::i_y, S::ch5)), 20);
    EXPECT_EQ(all(two.GeTChannelCal()), (std::vector<double>{11, 12, 13, 24, 25, 26}));
    EXPECT_EQ(two.GetIx_zero_cal_Value(), 12.0);
    EXPECT_EQ(two.GetIy_zero_cal_Value(), 25.0);

    // Single axis: all six values of the i_res signal.
    TCpt one(ctx);
    slopes(CalOf(AddRaw(one, I::i_res, S::ch4)), 30);
    EXPECT_EQ(all(one.GeTChannelCal()), (std::vector<double>{31, 32, 33, 34, 35, 36}));
    EXPECT_EQ(one.GetIRes_zero_cal_Value(), 31.0);

    // Without a channel-4 signal the channel-5 values are not used either.
    TCpt onlyY(ctx);
    slopes(CalOf(AddRaw(onlyY, I::i_y, S::ch5)), 20);
    EXPECT_EQ(all(onlyY.GeTChannelCal()), std::vector<double>(6, 0.0));
}

// Nine identities on the same channel count as five, so the number follows the identities rather
// than the sources.
TEST(CptLegacy, NumberOfChannelsCountsTheMeasuredQuantities) {
    TProcessContext ctx;
    TCpt cpt(ctx);
    for (I ident : {I::qc, I::fs, I::u2, I::i_res, I::Rf, I::SampleTime, I::Temperature,
                    I::ffd_signal2, I::Depth_signal})
        AddRaw(cpt, ident, S::ch1);
    EXPECT_EQ(cpt.GetNumberTVXOfChannels(), 5);
}

// A small sounding with channels 1..5, a second channel-1 signal, a signal
// not stored and the sample time; two logger lines.
class CptDataLine : public ::testing::Test {
protected:
    // Channel 6 is not stored, so its field never reaches the line. i_res shares channel 5 with
    // i_y but is not stored either.
    void SetUp() override {
        AddRaw(cpt, I::qc, S::ch1);
        AddRaw(cpt, I::fs, S::ch2);
        AddRaw(cpt, I::u2, S::ch3);
        AddRaw(cpt, I::i_x, S::ch4);
        AddRaw(cpt, I::i_y, S::ch5);
        AddRaw(cpt, I::Aux1, S::ch6).Store = false;
        AddRaw(cpt, I::Aux2, S::ch1).Store = true; // overwrites qc's channel 1
        TSignal& iRes = AddRaw(cpt, I::i_res, S::ch5);
        iRes.Store = false;
        AddRaw(cpt, I::SampleTime, S::timepos);
        // Fields 11 and 12 are seconds (12) and hundredths (34). Field 9, 100, is the pulse
        // counter and field 10 is spare.
        cpt.AddDigitiserLine("1|2|3|4|5|6|7|8|100|0|12|34|", "", false, false, false, 12);
        // Channel 5 carries 2500 counts, which the resultant-inclination test reads as 2.5.
        cpt.AddDigitiserLine("11|22|33|44|2500|66|77|88|101|0|37|5|", "", false, false, false, 12);
    }
    TProcessContext ctx;
    TCpt cpt{ctx};
};

TEST_F(CptDataLine, CountsOfTheStoredSignalsAndTheLineTime) {
    const TTVXDataLine line = cpt.BuildDigitiserLine(1);
    // Index 1 is the second logger line. Channel 6 reads 0 because Aux1 is not stored, and
    // channels 7 and 8 have no signal.
    EXPECT_EQ(line.ch, (std::array<double, 8>{11, 22, 33, 44, 2500, 0, 0, 0}));
    // P is the 1-based line number: index 1 gives 2 and index 2 gives 3.
    EXPECT_EQ(line.P, 2);
    EXPECT_EQ(line.I, 2);
    // S and H are the seconds and hundredths fields of that line, 37 and 5.
    EXPECT_EQ(line.S, 37);
    EXPECT_EQ(line.H, 5);

    const TTVXDataLine first = cpt.BuildDigitiserLine(0);
    EXPECT_EQ(first.ch[0], 1.0);
    EXPECT_EQ(first.S, 12);
    EXPECT_EQ(first.H, 34);

    // A sample no signal has yet: only the numbers.
    const TTVXDataLine beyond = cpt.BuildDigitiserLine(2);
    EXPECT_EQ(beyond.ch, (std::array<double, 8>{}));
    EXPECT_EQ(beyond.P, 3);
    EXPECT_EQ(beyond.S, 0);
    EXPECT_EQ(cpt.BuildDigitiserLine(-1).ch, (std::array<double, 8>{}));
}

TEST_F(CptDataLine, ResultantInclinationReplacesChannelFourOfTwoAxisCones) {
    // The resultant store option changes channel 4 only for the two-axis set CFIIP. The
    // single-axis set CFIP below keeps the raw counts.
    cpt.AppOptions.ResultantIncStore = true;
    cpt.ConeInformation().SetConeSignals(TTVXConeSignals::CFIIP);
    TTVXDataLine line = cpt.BuildDigitiserLine(1);
    // 2500 counts at 1000 counts per mV is 2.5, times 100 gives 250. Channel 5 is cleared and
    // channel 1 is untouched.
    EXPECT_NEAR(line.ch[3], 250.0, 1e-9); // i_res 2.5 (2500 counts in mV) x 100
    EXPECT_EQ(line.ch[4], 0.0);
    EXPECT_EQ(line.ch[0], 11.0);

    // Single-axis sets keep their counts.
    cpt.ConeInformation().SetConeSignals(TTVXConeSignals::CFIP);
    line = cpt.BuildDigitiserLine(1);
    EXPECT_EQ(line.ch[3], 44.0);
    EXPECT_EQ(line.ch[4], 2500.0);
}

} // namespace
} // namespace terravox
