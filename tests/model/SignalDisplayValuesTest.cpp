/*
 * Checks the free functions that turn a signal's calibration into display texts and
 * engineering-unit values, the ones that shift or look up a signal's samples, and the reader for
 * zero readings in legacy zero files. Each fixture builds plain signals with AddSignal and the
 * round-number calibrations from SignalTestSupport, then compares what the functions return.
 * DisplayValues shares one context with a factor of 3 counts per mV. ShiftValues pre-fills one
 * fs_SubCone signal with five samples. QMRZero builds a temporary Projects tree and places zero
 * files in it, either beside the data file or elsewhere.
 */
#include "model/SignalDisplayValues.h"

#include "../base/TempFolder.h"
#include "SignalTestSupport.h"
#include "model/QMRZeroValues.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace terravox {
namespace {

using namespace terravox::testing;
using I = TSignalIdent;
using M = TCalcMethod;

class DisplayValues : public ::testing::Test {
protected:
    // The factor is set before any signal is added, so every test starts from 3 counts per mV;
    // FailedConversionShowsZero overrides it later.
    DisplayValues() { ctx.CountsTo_mV = 3.0; }
    TProcessContext ctx;
    TSignalList list;
};

TEST_F(DisplayValues, CalibrationTextsByIdentity) {
    TSignal& qc = AddSignal(ctx, list, I::qc, M::calcm101, TCaltype::ctLine, TipCal);
    CalOf(qc).ZeroCalValue = -1.25;
    // TipCal sets CalValue to 2000, and the text keeps one decimal.
    EXPECT_EQ(GetFullScaleValue_mV(qc), "2000.0");
    // The zero is shown with one decimal, so -1.25 is displayed as "-1.3".
    EXPECT_EQ(GetZeroValue_mV(qc), "-1.3");
    // The area is shown without decimals, unlike the millivolt texts.
    EXPECT_EQ(GetArea(qc), "10");

    TSignal& ix = AddSignal(ctx, list, I::i_x, M::calcm106, TCaltype::ct3Points, ThreePointCal);
    CalOf(ix).Slope5_or_X0 = 2.5;
    // A three-point calibration lists the X outputs as +20°, 0° and -20°, which is why the edited
    // X0 of 2.5 appears in the middle.
    EXPECT_EQ(GetFullScaleValue_mV(ix), "100.0; 2.5; -100.0");
    // For i_x the zero text is the X0 output alone.
    EXPECT_EQ(GetZeroValue_mV(ix), "2.5");
    TSignal& iy = AddSignal(ctx, list, I::i_y, M::calcm107, TCaltype::ct3Points, ThreePointCal);
    CalOf(iy).Slope25_or_Y20 = 99.0;
    // i_y lists its own Y fields in the same order: Y20 = 99 was edited, while Y0 = 0 and Ymin20 =
    // -100 come from ThreePointCal.
    EXPECT_EQ(GetFullScaleValue_mV(iy), "99.0; 0.0; -100.0");
    EXPECT_EQ(GetArea(iy), "");

    // No setup function is given, so CalValue is the only field set and its text is 12.34 shown
    // with one decimal.
    TSignal& temp = AddSignal(ctx, list, I::Temperature, M::calcm105);
    CalOf(temp).CalValue = 12.34;
    EXPECT_EQ(GetFullScaleValue_mV(temp), "12.3");
    EXPECT_EQ(GetArea(temp), "");
    // The Rf method has no millivolt calibration, so both texts come back empty.
    TSignal& rf = AddSignal(ctx, list, I::Rf, M::calcm104);
    EXPECT_EQ(GetFullScaleValue_mV(rf), "");
    EXPECT_EQ(GetZeroValue_mV(rf), "");

    // The separator is read from the context on each call, so changing it alone changes the next
    // text.
    ctx.DecimalSeparator = ',';
    EXPECT_EQ(GetFullScaleValue_mV(temp), "12,3");
}

TEST_F(DisplayValues, TwoChannelDataPointShowsChannelOne) {
    auto s = std::make_unique<TSignal>(ctx);
    s->SignalIdent = I::fs;
    auto dp = std::make_unique<TChanSubfsCal>();
    // Channel 2 is left without a calibration; only channel 1 feeds the full-scale text.
    dp->Channel1Cal.Own(std::make_unique<TChannelCal>());
    dp->Channel1Cal.Get()->CalValue = 1500.0;
    s->SetCalDataPoint(std::move(dp));
    const TSignal& fs = list.Add(std::move(s));
    EXPECT_EQ(GetFullScaleValue_mV(fs), "1500.0");
    // The area is only shown for a single-channel calibration.
    EXPECT_EQ(GetArea(fs), "");
}

TEST_F(DisplayValues, FullScaleInEngineeringUnitsByMethod) {
    // 2000 mV on the tip calibration is 100 kN on 10 cm²: 100 MPa.
    EXPECT_DOUBLE_EQ(
        GetFullScaleValue(AddSignal(ctx, list, I::qc, M::calcm101, TCaltype::ctLine, TipCal)),
        100.0);
    // Force in kN, divided by 10 for the legacy pore-pressure method.
    EXPECT_DOUBLE_EQ(
        GetFullScaleValue(AddSignal(ctx, list, I::u2, M::calcm9, TCaltype::ctLine, PoreCal)), 1.0);
    // Table calibration: the load at output 10.
    EXPECT_DOUBLE_EQ(GetFullScaleValue(AddSignal(ctx, list, I::Qt_Hydr, M::calcm105,
                                                 TCaltype::ct10Points, Table10Cal)),
                     100.0);
    // The same signal with a polynomial caltype and TipCal yields 0.0, so the output-10 lookup
    // above depends on ct10Points.
    EXPECT_DOUBLE_EQ(GetFullScaleValue(AddSignal(ctx, list, I::Qt_Hydr, M::calcm105,
                                                 TCaltype::ctPolynomial, TipCal)),
                     0.0);
    TSignal& fsSub = AddSignal(ctx, list, I::fs_SubCone, M::calcm102, TCaltype::ctLine, SleeveCal);
    // For fs_SubCone the returned value is the FullscaleValueEng stored on the signal, not a value
    // derived from SleeveCal.
    fsSub.FullscaleValueEng = 2.5;
    EXPECT_DOUBLE_EQ(GetFullScaleValue(fsSub), 2.5);
    // No calibration setup is given, yet the inclination method returns a fixed 40.0.
    EXPECT_DOUBLE_EQ(GetFullScaleValue(AddSignal(ctx, list, I::i_x, M::calcm106)), 40.0);
    // The magnetometer method returns 10.0, the same number as PoreCal's load.
    EXPECT_DOUBLE_EQ(
        GetFullScaleValue(AddSignal(ctx, list, I::MagX, M::calcm1000, TCaltype::ctLine, PoreCal)),
        10.0);
    EXPECT_DOUBLE_EQ(GetFullScaleValue(AddSignal(ctx, list, I::Rf, M::calcm104)), 0.0);

    // A signal with no calibration data point gives 0.0 even under a method that otherwise divides
    // by area.
    TSignal bare(ctx);
    bare.CalcMethod = M::calcm101;
    EXPECT_DOUBLE_EQ(GetFullScaleValue(bare), 0.0);
}

TEST_F(DisplayValues, FailedConversionShowsZero) {
    // The millivolt method passes a zero counts factor on as an error.
    TSignal& ffd = AddSignal(ctx, list, I::ffd_signal1, M::calcm16, TCaltype::ctLine, TipCal);
    // The factor is zeroed after the signal is built, so the failure happens at call time and both
    // functions return 0.0 rather than an error value.
    ctx.CountsTo_mV = 0.0;
    EXPECT_DOUBLE_EQ(GetFullScaleValue(ffd), 0.0);
    EXPECT_DOUBLE_EQ(GetDriftDuringTestVal(ffd, 5.0), 0.0);
}

TEST_F(DisplayValues, ZeroDeviationAndDriftInEngineeringUnits) {
    TSignal& qc = AddSignal(ctx, list, I::qc, M::calcm101, TCaltype::ctLine, TipCal);
    // The calibration zero of 5 mV is the reference for the deviation; 25 mV lies 20 mV above it.
    CalOf(qc).ZeroCalValue = 5.0;
    // 20 mV above the calibration zero: 1 kN on 10 cm².
    EXPECT_DOUBLE_EQ(GetDifZeroToCalVal(qc, 25.0), 1.0);
    // A drift is not measured from the calibration zero.
    EXPECT_DOUBLE_EQ(GetDriftDuringTestVal(qc, 20.0), 1.0);

    // The subtraction sleeve's own calibration, as a tip stress: 200 mV is
    // 10 kN on 150 cm².
    TSignal& fsSub = AddSignal(ctx, list, I::fs_SubCone, M::calcm102, TCaltype::ctLine, SleeveCal);
    CalOf(fsSub).ZeroCalValue = 100.0;
    // ExpectClose is used because 100/150 is not exact in binary. The input 300 mV minus the zero
    // of 100 mV leaves 200 mV.
    ExpectClose(GetDifZeroToCalVal(fsSub, 300.0), 10.0 * 10.0 / 150.0);
    // A drift of 200 mV is taken as it is, without subtracting the zero of 100 mV, and gives the
    // same stress.
    ExpectClose(GetDriftDuringTestVal(fsSub, 200.0), 10.0 * 10.0 / 150.0);

    // Inclination: the deviation is the angle of v itself; a drift is taken
    // from the 0° output.
    TSignal& ix = AddSignal(ctx, list, I::i_x, M::calcm106, TCaltype::ct3Points, ThreePointCal);
    CalOf(ix).Slope0_or_Xmin20 = -90.0;
    CalOf(ix).Slope5_or_X0 = 10.0;
    CalOf(ix).Slope10_or_X20 = 110.0;
    // The outputs rise by 100 mV per 20°, that is 5 mV per degree, from 10 mV at 0°. An input of
    // 60 mV gives (60 − 10) / 5 = 10°.
    EXPECT_DOUBLE_EQ(GetDifZeroToCalVal(ix, 60.0), 10.0);
    // A drift of 50 mV at 5 mV per degree is 10°.
    EXPECT_DOUBLE_EQ(GetDriftDuringTestVal(ix, 50.0), 10.0);
    TSignal& iy = AddSignal(ctx, list, I::i_y, M::calcm107, TCaltype::ct3Points, ThreePointCal);
    CalOf(iy).Slope20_or_Y0 = -50.0;
    CalOf(iy).Slope25_or_Y20 = 150.0;
    // For Y the outputs span -50 to 150 mV over 20°, which is 10 mV per degree, so a drift of 100
    // mV is 10°.
    EXPECT_DOUBLE_EQ(GetDriftDuringTestVal(iy, 100.0), 10.0);

    // Methods without an engineering zero.
    TSignal& rf = AddSignal(ctx, list, I::Rf, M::calcm104);
    EXPECT_DOUBLE_EQ(GetDifZeroToCalVal(rf, 25.0), 0.0);
    EXPECT_DOUBLE_EQ(GetDriftDuringTestVal(rf, 25.0), 0.0);
    // A signal with no data point and a default method also gives 0.0.
    TSignal bare(ctx);
    EXPECT_DOUBLE_EQ(GetDifZeroToCalVal(bare, 25.0), 0.0);
}

TEST_F(DisplayValues, LegacySubtractionDataPointUsesChannelTwo) {
    auto s = std::make_unique<TSignal>(ctx);
    s->SignalIdent = I::fs;
    s->CalcMethod = M::calcm1; // the data point decides, not the method
    auto dp = std::make_unique<TChanSubfsCal>();
    dp->Channel1Cal.Own(std::make_unique<TChannelCal>());
    dp->Channel2Cal.Own(std::make_unique<TChannelCal>());
    // Channel 1 gets the tip calibration and channel 2 the sleeve calibration with its own zero of
    // 100 mV. The results equal the fs_SubCone case above, which shows that channel 2 is the one
    // used.
    TipCal(*dp->Channel1Cal.Get());
    SleeveCal(*dp->Channel2Cal.Get());
    dp->Channel2Cal.Get()->ZeroCalValue = 100.0;
    s->SetCalDataPoint(std::move(dp));
    const TSignal& fs = list.Add(std::move(s));
    ExpectClose(GetDifZeroToCalVal(fs, 300.0), 10.0 * 10.0 / 150.0);
    ExpectClose(GetDriftDuringTestVal(fs, 200.0), 10.0 * 10.0 / 150.0);
}

// The fixture's only signal holds samples whose second field runs 0.01 … 0.05 and whose Value runs
// 1 … 5; GetSignalValAtLength searches on that second field.
class ShiftValues : public ::testing::Test {
protected:
    ShiftValues() {
        TSignal& fs = AddSignal(ctx, list, I::fs_SubCone, M::calcm102);
        for (int i = 1; i <= 5; ++i)
            fs.ValueList().push_back(
                TSignalValue{0.0, 0.01f * static_cast<float>(i), 0.0, 0.0, static_cast<double>(i)});
    }
    // Reads the values back from list.Items(0), the single signal the fixture added.
    std::vector<double> Values() const {
        std::vector<double> v;
        for (const TSignalValue& s : list.Items(0).ValueList())
            v.push_back(s.Value);
        return v;
    }
    TProcessContext ctx;
    TSignalList list;
};

TEST_F(ShiftValues, MovesValuesTowardsTheSurfaceAndFillsTheEnd) {
    struct TCase {
        int N;
        double value;
        bool flag;
        std::vector<double> expected;
    };
    // With N = 2 and flag false, samples 3…5 move to the front and the last two places take
    // `value`. With flag true the first N places are also set to `value`, giving 0,0,5,0,0. N = 5
    // with flag true leaves only `value`; N = 0 changes nothing.
    const std::vector<TCase> cases = {
        {2, 0.0, true, {0, 0, 5, 0, 0}},  {2, 0.0, false, {3, 4, 5, 0, 0}},
        {2, 9.0, false, {3, 4, 5, 9, 9}}, {5, 7.0, true, {7, 7, 7, 7, 7}},
        {0, 9.0, true, {1, 2, 3, 4, 5}},
    };
    for (const TCase& c : cases) {
        // Each case gets its own context and list, so the samples shifted in one case never reach
        // the next.
        TProcessContext local;
        TSignalList l;
        TSignal& s = AddSignal(local, l, I::fs, M::calcm101);
        for (int i = 1; i <= 5; ++i)
            s.ValueList().push_back(TSignalValue{0.0, 0.0f, 0.0, 0.0, static_cast<double>(i)});
        // NoSignal as the second identity means there is no fallback signal.
        EXPECT_TRUE(ShiftSignalValues(l, I::fs, I::NoSignal, c.N, c.value, c.flag));
        std::vector<double> v;
        for (const TSignalValue& sample : s.ValueList())
            v.push_back(sample.Value);
        EXPECT_EQ(v, c.expected) << "N=" << c.N << " flag=" << c.flag;
    }
}

TEST_F(ShiftValues, FallsBackToTheSecondIdentity) {
    // fs is absent from the fixture's list, so the fs_SubCone signal is shifted instead: one step,
    // with a fill of 0.
    EXPECT_TRUE(ShiftSignalValues(list, I::fs, I::fs_SubCone, 1, 0.0, false));
    EXPECT_EQ(Values(), (std::vector<double>{2, 3, 4, 5, 0}));
}

TEST_F(ShiftValues, RefusedShiftsChangeNothing) {
    // N = 51 and N = 6 are both larger than the five samples held.
    EXPECT_FALSE(ShiftSignalValues(list, I::fs_SubCone, I::NoSignal, 51, 0.0, true));
    EXPECT_FALSE(ShiftSignalValues(list, I::fs_SubCone, I::NoSignal, -1, 0.0, true));
    EXPECT_FALSE(ShiftSignalValues(list, I::fs_SubCone, I::NoSignal, 6, 0.0, true));
    // fs is absent and has no fallback; in the next call, the fallback u2 is absent as well.
    EXPECT_FALSE(ShiftSignalValues(list, I::fs, I::NoSignal, 1, 0.0, true));
    EXPECT_FALSE(ShiftSignalValues(list, I::fs, I::u2, 1, 0.0, true));
    // None of the refused calls altered a sample.
    EXPECT_EQ(Values(), (std::vector<double>{1, 2, 3, 4, 5}));
}

TEST_F(ShiftValues, SampleAtLengthAndMaximumDepth) {
    const TSignal& s = list.Items(0);
    // The length 0.03 matches the third sample, whose Value is 3.
    const TSignalValue* at = GetSignalValAtLength(s, 0.03);
    ASSERT_NE(at, nullptr);
    EXPECT_EQ(at->Value, 3.0);
    // 0.06 lies beyond the last length, 0.05, so no sample is returned.
    EXPECT_EQ(GetSignalValAtLength(s, 0.06), nullptr);
    // Five samples give a maximum depth of 5, and an empty signal gives 0.
    EXPECT_EQ(GetMaxDepth(s), 5);
    TSignal empty(ctx);
    EXPECT_EQ(GetMaxDepth(empty), 0);
    EXPECT_EQ(GetSignalValAtLength(empty, 0.0), nullptr);
}

// A legacy zero file whose zero readings before the test are 1.5, -2.25, 3
// and 40 mV on channels 1 to 4.
std::string ZeroFileText(const std::string& channel1 = "Channel 1  :   1.5   mV") {
    std::string text;
    for (int line = 1; line <= 28; ++line)
        text += "Header line " + std::to_string(line) + "\r\n";
    text += channel1 + "\r\n";
    text += "Channel 2  :  -2.25   mV\r\n";
    text += "Channel 3  : 3   mV\r\n";
    text += "Channel 4  : 40.0   mV\r\n";
    // The heading after the four readings starts the part that holds zero shifts after
    // penetration.
    text += "Zeroshifts after penetration :\r\n";
    return text;
}

class QMRZero : public ::testing::Test {
protected:
    QMRZero() {
        std::filesystem::create_directories(projects / "P1");
        std::filesystem::create_directories(projects / "P2" / "deep");
    }
    TTempFolder folder;
    std::filesystem::path projects = folder / "Projects";
    // The data file T01.100 is never written. Only its path is used to find the zero file T01.000
    // beside it.
    std::filesystem::path data = projects / "P1" / "T01.100";
};

TEST_F(QMRZero, ReadsTheChannelLineBesideTheDataFile) {
    WriteBytes(projects / "P1" / "T01.000", ZeroFileText());
    const std::vector<std::pair<TSignalSource, double>> cases = {
        {TSignalSource::ch1, 1.5},  {TSignalSource::ch2, -2.25}, {TSignalSource::ch3, 3.0},
        {TSignalSource::ch4, 40.0}, {TSignalSource::ch5, 40.0},
    };
    for (const auto& [source, expected] : cases) {
        const TQMRZeroValue z = GetQMRZeroValuesFromFile(source, data, projects);
        EXPECT_EQ(z.Status, TQMRZeroStatus::zsOk) << Ord(source);
        EXPECT_EQ(z.Value_mV, expected) << Ord(source);
    }
    // ch6 has no reading, so the status is zsNoChannel and the value is 0.
    const TQMRZeroValue other = GetQMRZeroValuesFromFile(TSignalSource::ch6, data, projects);
    EXPECT_EQ(other.Status, TQMRZeroStatus::zsNoChannel);
    EXPECT_EQ(other.Value_mV, 0.0);
}

// Found under their heading: a cone without inclination table has seven
// lines fewer above them, and lines 29 to 32 hold readings after the test.
TEST_F(QMRZero, ReadsUnderTheHeadingWithAndWithoutInclinationTable) {
    for (const char* golden : {"cfp.000", "incl.000"}) {
        SCOPED_TRACE(golden);
        // Both fixtures are copied to the same name, and overwrite_existing lets the second copy
        // replace the first.
        std::filesystem::copy_file(std::string(TERRAVOX_FIXTURES) + "/files/legacy/" + golden,
                                   projects / "P1" / "T01.000",
                                   std::filesystem::copy_options::overwrite_existing);
        const std::pair<TSignalSource, double> cases[] = {
            {TSignalSource::ch1, 0.2}, {TSignalSource::ch2, 1.2}, {TSignalSource::ch3, 2.2}};
        for (const auto& [source, value] : cases) {
            const TQMRZeroValue z = GetQMRZeroValuesFromFile(source, data, projects);
            EXPECT_EQ(z.Status, TQMRZeroStatus::zsOk);
            EXPECT_DOUBLE_EQ(z.Value_mV, value);
        }
    }
}

TEST_F(QMRZero, OwnFolderWinsOverTheProjectsTree) {
    WriteBytes(projects / "P1" / "T01.000", ZeroFileText());
    // A P2 copy with a different channel 1 value shows which file was read.
    WriteBytes(projects / "P2" / "T01.000", ZeroFileText("Channel 1  : 7.0 mV"));
    const TQMRZeroValue z = GetQMRZeroValuesFromFile(TSignalSource::ch1, data, projects);
    EXPECT_EQ(z.Status, TQMRZeroStatus::zsOk);
    // 1.5 comes from the P1 file beside the data file, so the file in the own folder is used
    // before the one under P2.
    EXPECT_EQ(z.Value_mV, 1.5);
}

TEST_F(QMRZero, ElsewhereOnlyWhenTheNameIsUnique) {
    // Extension 1xx belongs to 0xx; Windows-made names may differ in case.
    const std::filesystem::path data105 = projects / "P1" / "b.105";
    WriteBytes(projects / "P2" / "deep" / "B.005", ZeroFileText("Channel 1  : 7.0 mV"));
    TQMRZeroValue z = GetQMRZeroValuesFromFile(TSignalSource::ch1, data105, projects);
    EXPECT_EQ(z.Status, TQMRZeroStatus::zsOk);
    // The single match is found two levels down, with the name in a different case.
    EXPECT_EQ(z.Value_mV, 7.0);

    // A second matching name anywhere under Projects makes the search ambiguous, and no zero file
    // is used.
    WriteBytes(projects / "P2" / "b.005", ZeroFileText());
    z = GetQMRZeroValuesFromFile(TSignalSource::ch1, data105, projects);
    EXPECT_EQ(z.Status, TQMRZeroStatus::zsNoZeroFile);
    EXPECT_EQ(z.Value_mV, 0.0);

    // T01.100 has no T01.000 in P1 and none elsewhere under Projects.
    EXPECT_EQ(GetQMRZeroValuesFromFile(TSignalSource::ch1, data, projects).Status,
              TQMRZeroStatus::zsNoZeroFile);
    // A projects root that does not exist also gives zsNoZeroFile.
    EXPECT_EQ(GetQMRZeroValuesFromFile(TSignalSource::ch1, data, folder / "missing").Status,
              TQMRZeroStatus::zsNoZeroFile);
    // A data file without an extension has no zero-file name to derive.
    EXPECT_EQ(
        GetQMRZeroValuesFromFile(TSignalSource::ch1, projects / "P1" / "noext", projects).Status,
        TQMRZeroStatus::zsNoZeroFile);
    // The text for a missing zero file must not be empty.
    EXPECT_FALSE(QMRZeroFileMissingText().empty());
}

TEST_F(QMRZero, DamagedFileGivesNoZeroValue) {
    WriteBytes(projects / "P1" / "T01.000", ZeroFileText("Channel 1  : n/a   mV"));
    TQMRZeroValue z = GetQMRZeroValuesFromFile(TSignalSource::ch1, data, projects);
    EXPECT_EQ(z.Status, TQMRZeroStatus::zsUnreadable);
    EXPECT_EQ(z.Value_mV, 0.0);
    // The damaged channel 1 line does not spoil the other channels; channel 2 still reads ok.
    EXPECT_EQ(GetQMRZeroValuesFromFile(TSignalSource::ch2, data, projects).Status,
              TQMRZeroStatus::zsOk);

    // A file that exists but holds no reading lines gives zsUnreadable, not zsNoZeroFile.
    WriteBytes(projects / "P1" / "T01.000", "Client : X\r\n");
    z = GetQMRZeroValuesFromFile(TSignalSource::ch1, data, projects);
    EXPECT_EQ(z.Status, TQMRZeroStatus::zsUnreadable);
}

} // namespace
} // namespace terravox
