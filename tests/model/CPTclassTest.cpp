/*
 * Tests how TCpt turns logger lines into signal samples, and what it does along the way. It maps
 * fields to channel sources and keeps depth and penetration length. It applies zero correction and
 * sends lines to the attached writers. Other tests copy a sounding while keeping calibration
 * references inside each copy, fill predrilled rows and write the legacy data file, derive file
 * names, and look signals up and filter them. Most tests add raw signals with AddRaw and read the
 * newest sample with Last. CptCopies and CptFiles share setup helpers, and TRecordingWriters logs
 * each output call by tag.
 */
#include "model/CPTclass.h"

#include "CptTestSupport.h"
#include "SignalTestSupport.h"
#include "base/TextFile.h"
#include "model/CalDeviceClass.h"
#include "model/ProcessContext.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace terravox {
namespace {

using namespace terravox::testing;
using I = TSignalIdent;
using M = TCalcMethod;
using S = TSignalSource;

// A 12-separator logger line: channels 1..8, then pulse counter, a spare
// field, seconds and hundredths.
constexpr std::string_view Line12 = "11|22|33|44|55|66|77|88|900|0|37|5|";

// IyPos -1 means the i_y field has not been located yet. The depth test shows it becomes 5 once a
// line is read with an i_y signal on channel 5.
TEST(Cpt, InitialValues) {
    TProcessContext ctx;
    TCpt cpt(ctx);
    EXPECT_EQ(cpt.DepthInterval_cm, 1.0f);
    EXPECT_EQ(cpt.IyPos, -1);
    EXPECT_TRUE(cpt.ValidGroundLevel);
    EXPECT_EQ(cpt.DepthStart, TDepthStart::dsGroundLevel);
    EXPECT_TRUE(cpt.OutputFileTypeSet.Empty());
    EXPECT_EQ(cpt.Company_executing, "CPT Kelvaro B.V. default");
    EXPECT_EQ(cpt.Standard, "ISO 22476-1");
    EXPECT_TRUE(cpt.SignalList().Empty());
    EXPECT_FALSE(cpt.ConeInformation().Channel1CalIsReferred());
}

// Which fields of a line reach which signal, including the positions beyond
// the end of the line and below the first field.
TEST(Cpt, AddDigitiserLineGivesEachSourceItsFields) {
    // V1 and V2 are the expected SrcValue1 and SrcValue2 of the one sample the line adds.
    struct Case {
        std::string_view line;
        S source;
        double V1, V2;
    };
    // Channel n reads field n as V1 and field n-1 as V2, so ch2 gives 22 and 11. Channel 1 has no
    // field before it and reads field 1 twice. timepos reads hundredths (5) then seconds (37). A
    // position past the end of a line that ends in a separator gives 0, but without the final
    // separator the last field is used. Fields that are empty or not plain decimal numbers ("12a",
    // "$10", "0x10") read as 0, while "-5" keeps its sign.
    const Case cases[] = {
        {Line12, S::ch1, 11, 11},
        {Line12, S::ch2, 22, 11},
        {Line12, S::ch8, 88, 77},
        {Line12, S::timepos, 5, 37},
        {Line12, S::chNA, 11, 11},
        {Line12, S::ch_conducUp, 0, 0}, // module field 101: past the end
        {"100|200|", S::ch2, 200, 100},
        {"100|200|", S::ch5, 0, 0},
        {"100|200", S::ch5, 200, 200}, // no final "|": the last field
        {"7|12a|9|", S::ch3, 9, 0},
        {"7|12a|9|", S::ch2, 0, 7},
        {"|$10|0x10|", S::ch3, 0, 0},
        {"-5|6|", S::ch2, 6, -5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.line) + " source " + std::to_string(static_cast<int>(c.source)));
        TProcessContext ctx;
        TCpt cpt(ctx);
        TSignal& s = AddRaw(cpt, I::Aux1, c.source);
        // The same text goes in as line and raw. The flags are: not stored, no zero correction,
        // not the first sample. The separator count is 12.
        cpt.AddDigitiserLine(c.line, c.line, false, false, false, 12);
        // Exactly one sample per line; this also guards the Last calls below.
        ASSERT_EQ(s.ValueList().size(), 1u);
        EXPECT_EQ(Last(s).SrcValue1, c.V1);
        EXPECT_EQ(Last(s).SrcValue2, c.V2);
    }
}

TEST(Cpt, TimeFieldsFollowTheSeparatorCount) {
    TProcessContext ctx;
    TCpt cpt(ctx);
    // The time fields come from the separator count, not from a fixed position. With 29
    // separators, hundredths is field 29 (value 29) and seconds field 28, as fields 12 and 11 are
    // with Line12.
    TSignal& t = AddRaw(cpt, I::SampleTime, S::timepos);
    std::string line29;
    for (int i = 1; i <= 29; ++i)
        line29 += std::to_string(i) + "|";
    cpt.AddDigitiserLine(line29, line29, false, false, false, 29);
    EXPECT_EQ(Last(t).SrcValue1, 29.0);
    EXPECT_EQ(Last(t).SrcValue2, 28.0);
}

// The depth signal reads the i_y field (and the i_x field before it), found
// once from the i_y signal's channel; without i_y it reads the first field.
TEST(Cpt, InclinationDepthFieldFromTheIySignal) {
    TProcessContext ctx;
    TCpt cpt(ctx);
    TSignal& depth = AddRaw(cpt, I::Depth_signal, S::ss_Calulated_Ix_iy);
    // calcm16 makes the depth signal read the inclination fields. IyPos is looked up from the i_y
    // signal's channel on the first line.
    depth.CalcMethod = M::calcm16;
    AddRaw(cpt, I::i_x, S::ch4);
    AddRaw(cpt, I::i_y, S::ch5);
    cpt.AddDigitiserLine(Line12, Line12, false, false, false, 12);
    // i_y is on channel 5, so the depth signal takes field 5 (55) and the field before it, i_x's
    // field 4 (44).
    EXPECT_EQ(cpt.IyPos, 5);
    EXPECT_EQ(Last(depth).SrcValue1, 55.0);
    EXPECT_EQ(Last(depth).SrcValue2, 44.0);

    TCpt plain(ctx);
    TSignal& plainDepth = AddRaw(plain, I::Depth_signal, S::ss_Calulated_Ix_iy);
    plain.AddDigitiserLine(Line12, Line12, false, false, false, 12);
    // Without an i_y signal IyPos stays -1 and both values come from field 1 (11).
    EXPECT_EQ(plain.IyPos, -1);
    EXPECT_EQ(Last(plainDepth).SrcValue1, 11.0);
    EXPECT_EQ(Last(plainDepth).SrcValue2, 11.0);
}

// The corrected depth of the previous line goes into the depth method, and the
// record's Depth follows the depth signal's last value.
TEST(Cpt, DepthFollowsTheDepthSignal) {
    TProcessContext ctx; // no inclination signals: every step is vertical
    TCpt cpt(ctx);
    TSignal& depth = AddRaw(cpt, I::Depth_signal, S::ss_Calulated_Ix_iy);
    depth.CalcMethod = M::calcm150;
    for (int i = 1; i <= 3; ++i) {
        cpt.AddDigitiserLine(Line12, Line12, false, false, false, 12);
        ExpectClose(cpt.Depth, 0.01 * i);
    }
    TCpt none(ctx);
    // Without a depth signal the line sets Depth to 0.0, even over a value of 4.0 set beforehand.
    none.Depth = 4.0;
    none.AddDigitiserLine(Line12, Line12, false, false, false, 12);
    EXPECT_EQ(none.Depth, 0.0);
}

TEST(Cpt, PenetrationLengthAdvancesByTheDepthInterval) {
    TProcessContext ctx;
    TCpt cpt(ctx);
    TSignal& qc = AddRaw(cpt, I::qc, S::ch1);
    for (int i = 1; i <= 3; ++i) {
        cpt.AddDigitiserLine(Line12, Line12, false, false, false, 12);
        ExpectClose(cpt.PenetrationLength, 0.01 * i);
        // The qc sample's Length is a float copy of the penetration length after that line: 0.01,
        // 0.02, 0.03.
        EXPECT_FLOAT_EQ(Last(qc).Length, 0.01f * static_cast<float>(i));
    }

    // First sample at zero, or at the predrilled depth, then one step on.
    TCpt first(ctx);
    first.PenetrationLength = 7.0;
    // The fifth argument marks the first sample. It resets the length to zero even though 7.0 was
    // set beforehand.
    first.AddDigitiserLine(Line12, Line12, false, false, true, 12);
    EXPECT_EQ(first.PenetrationLength, 0.0);
    // The step follows DepthInterval_cm at the time of each line: 2 cm gives 0 + 0.02 m.
    first.DepthInterval_cm = 2.0f;
    first.AddDigitiserLine(Line12, Line12, false, false, false, 12);
    ExpectClose(first.PenetrationLength, 0.02);

    TCpt predrilled(ctx);
    predrilled.DepthStart = TDepthStart::dsPreDrillDepth;
    predrilled.PreDrill_m = 1.5f;
    // With dsPreDrillDepth the first sample starts at PreDrill_m, 1.5, and the next line adds the
    // 1 cm interval to give 1.51.
    predrilled.AddDigitiserLine(Line12, Line12, false, false, true, 12);
    EXPECT_EQ(predrilled.PenetrationLength, 1.5);
    predrilled.AddDigitiserLine(Line12, Line12, false, false, false, 12);
    ExpectClose(predrilled.PenetrationLength, 1.51);
}

// Acquisition raises the first-sample flag before the predrilled rows are
// added; the rows still count in the corrected depth, as a vertical hole.
TEST(Cpt, PredrilledRowsCountInTheCorrectedDepth) {
    TProcessContext ctx;
    ctx.MeasureValuesAt0_cm = true;
    TCpt cpt(ctx);
    TSignal& depth = AddRaw(cpt, I::Depth_signal, S::ss_Calulated_Ix_iy);
    depth.CalcMethod = M::calcm150;
    // 0.03 m at 1 cm per row gives three rows with depths 0.01, 0.02 and 0.03.
    cpt.AddZeroLines(0.03);
    ASSERT_EQ(depth.ValueList().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        ExpectClose(depth.ValueList()[i].Value, 0.01 * static_cast<double>(i + 1));
    ExpectClose(cpt.Depth, 0.03);

    // The flag is lowered before the ordinary line, which then steps on from 0.03.
    // PenetrationLength and Depth both reach 0.04.
    ctx.MeasureValuesAt0_cm = false;
    cpt.AddDigitiserLine(Line12, Line12, false, false, false, 12);
    ExpectClose(cpt.PenetrationLength, 0.04);
    ExpectClose(cpt.Depth, 0.04);
}

TEST(Cpt, ZeroCorrectionIsPassedToTheSignals) {
    TProcessContext ctx; // 1000 counts per mV
    TCpt cpt(ctx);
    TSignal& qc = AddRaw(cpt, I::qc, S::ch1);
    qc.ZeroCorValue1 = true;
    // 0.005 mV at 1000 counts per mV is 5 counts, so 1005 is read as 1000 when the fourth argument
    // asks for zero correction.
    qc.ZeroValue1Start_mv = 0.005f; // 5 counts
    const std::string line = "1005|0|";
    cpt.AddDigitiserLine(line, line, false, true, false, 12);
    EXPECT_NEAR(Last(qc).SrcValue1, 1000.0, 1e-3);
    // With the fourth argument false the raw 1005 is kept, although ZeroCorValue1 is still set.
    cpt.AddDigitiserLine(line, line, false, false, false, 12);
    EXPECT_EQ(Last(qc).SrcValue1, 1005.0);
}

// Records which output got which call.
struct TRecordingWriters : ICptSoundingFileWriter,
                           ICptLegacyDataFileWriter,
                           ICptForeignFileWriter,
                           ICptBackupFileWriter {
    // Calls in arrival order; tests compare the whole vector, so order and count both matter.
    std::vector<std::string> calls;
    void WriteDataRecord(const TCpt&, std::string_view raw, double, double) override {
        calls.push_back("TVO " + std::string(raw));
    }
    void WriteTVXOneFileLineAndClose(const TCpt&, const std::string& name) override {
        calls.push_back("100 " + name);
    }
    void WriteBrontixCPTdataLine(const TCpt&, double) override { calls.push_back("BRX"); }
    void writebackupHeaderLine(const TCpt&, std::string_view line) override {
        calls.push_back("bak " + std::string(line));
    }
    // Puts this one object into all four output slots of the sounding.
    void AttachTo(TCpt& cpt) { cpt.Outputs = {this, this, this, this}; }
};

TEST(Cpt, AddDigitiserLineWritesTheSelectedOutputs) {
    using F = TCPTFileType;
    struct Case {
        TCPTFileTypeSet types;
        TConeType cone;
        bool store, atZero, forceTVX;
        std::vector<std::string> expected;
    };
    // With all three legacy and foreign types selected and the line stored: TALVO gets the raw
    // text, TVX gets the file name, and BRONTIX gets the line, in that order. A module sounding
    // (forced TVX) writes the data file with an empty type set. The friction-jacket cone backs up
    // the line text whether stored or not, and writes no TVX. The double-disc cone writes nothing.
    // GEF alone reaches none of these writers.
    const Case cases[] = {
        {{F::TALVO, F::TVX, F::BRONTIX},
         TConeType::ctCompression,
         true,
         false,
         false,
         {"TVO raw", "100 S.GEF", "BRX"}},
        // Not stored in files: only the foreign family still gets the line.
        {{F::TALVO, F::TVX, F::BRONTIX}, TConeType::ctCompression, false, false, false, {"BRX"}},
        // The first sample at zero depth is not a foreign-family line.
        {{F::BRONTIX}, TConeType::ctCompression, true, true, false, {}},
        // A module sounding writes the legacy data file whatever is selected.
        {{}, TConeType::ctCompression, true, false, true, {"100 S.GEF"}},
        // The friction-jacket cone backs up every line and has no legacy lines.
        {{F::TVX}, TConeType::ctDiscFrictionAuto, false, false, false, {"bak line"}},
        {{F::TVX}, TConeType::ctDiscFrictionAuto, true, false, false, {"bak line"}},
        {{F::TVX}, TConeType::ctDiscDoubleAuto, true, false, false, {}},
        {{F::GEF}, TConeType::ctCompression, true, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.types.Mask());
        TProcessContext ctx;
        TCpt cpt(ctx);
        cpt.FileName = "S.GEF";
        cpt.OutputFileTypeSet = c.types;
        cpt.ConeInformation().ConeType = c.cone;
        // The force flag lives in the context, which is fresh for each case, so one case's setting
        // does not leak into the next.
        cpt.Context().MAG_CPT_Force_TVX_format = c.forceTVX;
        TRecordingWriters writers;
        writers.AttachTo(cpt);
        cpt.AddDigitiserLine("line", "raw", c.store, true, c.atZero, 12);
        EXPECT_EQ(writers.calls, c.expected);
    }

    // Outputs selected but no writer attached: the samples are still added.
    TProcessContext ctx;
    TCpt cpt(ctx);
    TSignal& qc = AddRaw(cpt, I::qc, S::ch1);
    cpt.OutputFileTypeSet = {F::TALVO, F::TVX, F::BRONTIX};
    cpt.ConeInformation().ConeType = TConeType::ctDiscFrictionAuto;
    cpt.AddDigitiserLine(Line12, Line12, true, true, false, 12);
    EXPECT_EQ(qc.ValueList().size(), 1u);
}

// A dissipation test stand-in that shows which copy is which.
struct TFakePPDTest : TPPDTestBase {
    explicit TFakePPDTest(int depth) : Depth(depth) {}
    std::unique_ptr<TPPDTestBase> Clone() const override {
        return std::make_unique<TFakePPDTest>(*this);
    }
    int Depth;
};

// Record fields are copied and DescriptionCPT is appended to what the destination already has.
// DepthInterval_cm, IyPos and qc_zero_correction keep the destination's values. Signals come over
// with their samples and point back to the destination's list, and dissipation tests are cloned.
TEST(Cpt, AssignToCopiesTheRecordAndKeepsTheDestinationsBookkeeping) {
    TProcessContext ctx;
    auto src = std::make_unique<TCpt>(ctx);
    src->ClientName = "client";
    src->Jobnumber = "J-1";
    src->Coor_system = "RD";
    src->Standard = "own";
    src->UseXYCoor = true;
    src->Does_the_cone_comply_to_dimensions_and_seals = true;
    src->Unit_type = TUnit_type::ut_Truck;
    src->PreDrill_m = 1.25f;
    src->GroundLevel = -2.5f;
    src->CasingLength = 3.0;
    src->EndOfTestTime = 45000.5;
    src->FileName = "A_7.GEF";
    src->OutputFileTypeSet = {TCPTFileType::GEF};
    src->PenetrationLength = 4.2;
    src->DescriptionCPT = {"a", "b"};
    src->RemarksBeforehand = {"r"};
    src->DepthInterval_cm = 2.0f;
    src->IyPos = 5;
    src->qc_zero_correction = true;
    src->ConeInformation().ConeSerialnr = "1234";
    AddRaw(*src, I::qc, S::ch1).ValueList().resize(3);
    src->PPDList().push_back(std::make_unique<TFakePPDTest>(150));

    TCpt dest(ctx);
    dest.DescriptionCPT = {"kept"};
    src->AssignTo(dest);
    // The source is freed before any check, so every value read below must live in the
    // destination.
    src.reset();

    EXPECT_EQ(dest.ClientName, "client");
    EXPECT_EQ(dest.Jobnumber, "J-1");
    EXPECT_EQ(dest.Coor_system, "RD");
    EXPECT_EQ(dest.Standard, "own");
    EXPECT_TRUE(dest.UseXYCoor);
    EXPECT_TRUE(dest.Does_the_cone_comply_to_dimensions_and_seals);
    EXPECT_EQ(dest.Unit_type, TUnit_type::ut_Truck);
    EXPECT_EQ(dest.PreDrill_m, 1.25f);
    EXPECT_EQ(dest.GroundLevel, -2.5f);
    EXPECT_EQ(dest.CasingLength, 3.0);
    EXPECT_EQ(dest.EndOfTestTime, 45000.5);
    EXPECT_EQ(dest.FileName, "A_7.GEF");
    EXPECT_EQ(dest.OutputFileTypeSet, TCPTFileTypeSet{TCPTFileType::GEF});
    EXPECT_EQ(dest.PenetrationLength, 4.2);
    EXPECT_EQ(dest.DescriptionCPT, (std::vector<std::string>{"kept", "a", "b"}));
    EXPECT_EQ(dest.RemarksBeforehand, std::vector<std::string>{"r"});
    EXPECT_EQ(dest.ConeInformation().ConeSerialnr, "1234");
    // Bookkeeping of the destination.
    EXPECT_EQ(dest.DepthInterval_cm, 1.0f);
    EXPECT_EQ(dest.IyPos, -1);
    EXPECT_FALSE(dest.qc_zero_correction);

    ASSERT_EQ(dest.SignalList().Count(), 1u);
    const TSignal& qc = dest.SignalList().Items(0);
    EXPECT_EQ(qc.ValueList().size(), 3u);
    // The copied signal's list pointer must name the destination's list, not the freed source's.
    EXPECT_EQ(qc.SignalList(), &dest.SignalList());
    ASSERT_EQ(dest.PPDList().size(), 1u);
    EXPECT_EQ(dynamic_cast<const TFakePPDTest&>(*dest.PPDList()[0]).Depth, 150);
}

// A legacy sounding: data points that refer to the cone information's
// calibrations. A calibration-file sounding: channel 1 of the cone
// information refers to the tip signal's calibration. Either copy must stand
// alone once the other record is gone (run under AddressSanitizer).
class CptCopies : public ::testing::Test {
protected:
    // qc's data point is built from cone channel 1, and fs's two-channel point refers to both cone
    // calibrations. The copy must point these at its own cone information.
    static std::unique_ptr<TCpt> LegacySounding(TProcessContext& ctx) {
        auto cpt = std::make_unique<TCpt>(ctx);
        TConeInfoObject& cone = cpt->ConeInformation();
        TipCal(cone.Channel1Cal());
        SleeveCal(cone.Channel2Cal());
        auto qc = std::make_unique<TSignal>(ctx);
        qc->SignalIdent = I::qc;
        qc->CalcMethod = M::calcm1;
        qc->SetCalDataPoint(std::make_unique<TChanCal>(cone.Channel1Cal()));
        cpt->AddSignal(std::move(qc));
        auto fs = std::make_unique<TSignal>(ctx);
        fs->SignalIdent = I::fs;
        fs->SignalSource = S::ch2;
        fs->CalcMethod = M::calcm2;
        auto dp = std::make_unique<TChanSubfsCal>();
        dp->Channel1Cal.Refer(&cone.Channel1Cal());
        dp->Channel2Cal.Refer(&cone.Channel2Cal());
        fs->SetCalDataPoint(std::move(dp));
        cpt->AddSignal(std::move(fs));
        return cpt;
    }

    // Here the direction is reversed: cone channel 1 refers to the qc signal's calibration.
    static std::unique_ptr<TCpt> CalFileSounding(TProcessContext& ctx) {
        auto cpt = std::make_unique<TCpt>(ctx);
        TSignal& qc = AddSignal(ctx, cpt->SignalList(), I::qc, M::calcm1, TCaltype::ctLine, TipCal);
        cpt->ConeInformation().ReferChannel1Cal(&CalOf(qc));
        return cpt;
    }

    // Converts one count pair through every signal, reading its calibrations.
    static std::vector<double> Values(const TCpt& cpt) {
        std::vector<double> values;
        for (const auto& s : cpt.SignalList())
            values.push_back(Eval(*s, 1e6, 2e6));
        return values;
    }
};

TEST_F(CptCopies, LegacyDataPointsReferToTheCopysConeInformation) {
    TProcessContext ctx;
    // Both orders of destruction are tried. Each copy must keep working when the other record is
    // freed.
    for (bool destroySource : {true, false}) {
        SCOPED_TRACE(destroySource);
        auto src = LegacySounding(ctx);
        auto dest = std::make_unique<TCpt>(ctx);
        src->AssignTo(*dest);
        // The expected values are taken from the source before any area is changed.
        const std::vector<double> expected = Values(*src);

        TConeInfoObject& cone = dest->ConeInformation();
        auto& qcPoint = dynamic_cast<TChanCal&>(*dest->SignalList().Items(0).CalDataPoint());
        auto& fsPoint = dynamic_cast<TChanSubfsCal&>(*dest->SignalList().Items(1).CalDataPoint());
        EXPECT_EQ(qcPoint.ChannelCal.Get(), &cone.Channel1Cal());
        EXPECT_EQ(fsPoint.Channel1Cal.Get(), &cone.Channel1Cal());
        EXPECT_EQ(fsPoint.Channel2Cal.Get(), &cone.Channel2Cal());

        // The copy follows its own cone information, not the source's.
        src->ConeInformation().Channel1Cal().Area = 20.0;
        EXPECT_EQ(Values(*dest), expected);

        if (destroySource) {
            src.reset();
            EXPECT_EQ(Values(*dest), expected);
        } else {
            dest.reset();
            // Setting the source back to area 10 restores the expected values. This shows the
            // source still reads its own cone information after the copy is gone.
            src->ConeInformation().Channel1Cal().Area = 10.0;
            EXPECT_EQ(Values(*src), expected);
        }
    }
}

TEST_F(CptCopies, ConeChannelOneFollowsTheCopysTipSignal) {
    TProcessContext ctx;
    for (bool destroySource : {true, false}) {
        SCOPED_TRACE(destroySource);
        auto src = CalFileSounding(ctx);
        auto dest = std::make_unique<TCpt>(ctx);
        src->AssignTo(*dest);
        ASSERT_TRUE(dest->ConeInformation().Channel1CalIsReferred());
        // The copy's cone channel 1 is the copy's own qc calibration, not the source's.
        EXPECT_EQ(&dest->ConeInformation().Channel1Cal(), &CalOf(dest->SignalList().Items(0)));
        if (destroySource) {
            src.reset();
            EXPECT_EQ(dest->ConeInformation().Channel1Cal().Area, 10.0);
        } else {
            dest.reset();
            EXPECT_EQ(src->ConeInformation().Channel1Cal().Area, 10.0);
        }
    }

    // Freeing or taking out the tip signal ends the reference; the cone
    // information keeps the values.
    auto cleared = CalFileSounding(ctx);
    cleared->ClearSignalList();
    EXPECT_FALSE(cleared->ConeInformation().Channel1CalIsReferred());
    EXPECT_EQ(cleared->ConeInformation().Channel1Cal().Area, 10.0);

    auto removed = CalFileSounding(ctx);
    // The fs signal is added so that removing a non-tip signal can be shown to leave the reference
    // in place.
    AddRaw(*removed, I::fs, S::ch2);
    auto notTip = removed->RemoveSignal(removed->SignalList().Items(1));
    EXPECT_TRUE(removed->ConeInformation().Channel1CalIsReferred());
    // The tip signal is taken out and freed. The cone information then keeps area 10 from it
    // rather than dangling.
    auto tip = removed->RemoveSignal(removed->SignalList().Items(0));
    tip.reset();
    EXPECT_FALSE(removed->ConeInformation().Channel1CalIsReferred());
    EXPECT_EQ(removed->ConeInformation().Channel1Cal().Area, 10.0);
}

TEST(Cpt, RemoveSignalsFromCalDeviceLeavesTheDevicesOtherSignals) {
    TProcessContext ctx;
    TCpt cpt(ctx);
    TSignal& qc = AddRaw(cpt, I::qc, S::ch1);
    TSignal& fs = AddRaw(cpt, I::fs, S::ch2);
    TCalDevice device;
    device.AddSignal(qc);
    TSignal& adopted = device.AdoptSignal(std::make_unique<TSignal>(ctx));
    device.AddSignal(fs);
    // The device lists qc, an adopted signal, then fs. Only the two signals that belong to the
    // sounding are dropped from the device, and the sounding keeps both.
    cpt.RemoveSignalsfromCalDevice(device);
    EXPECT_EQ(device.SignalList(), std::vector<TSignal*>{&adopted});
    EXPECT_EQ(cpt.SignalList().Count(), 2u);
}

class CptFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test gets a directory named after itself. The directory is removed before and after
        // the test, so leftover files cannot affect the emptiness and existence checks.
        dir = std::filesystem::temp_directory_path() /
              ("terravox_cpt_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

TEST_F(CptFiles, AddZeroLinesFillsThePredrilledDepth) {
    TProcessContext ctx;
    TCpt cpt(ctx);
    TSignal& qc = AddRaw(cpt, I::qc, S::ch1);
    TSignal& t = AddRaw(cpt, I::SampleTime, S::timepos);
    qc.ZeroCorValue1 = true;
    // If zero correction reached these rows, 1 mV would give 1000 counts below zero. The rows stay
    // at 0.
    qc.ZeroValue1Start_mv = 1.0f; // would give -1000 counts if corrected
    cpt.qc_zero_correction = true;
    cpt.u_zero_correction = true;
    cpt.FileName = (dir / "A_7.GEF").string();
    cpt.OutputFileTypeSet = {TCPTFileType::TVX};

    // 0.5 m at 1 cm per row gives 50 rows for every signal, including the sample time.
    cpt.AddZeroLines(0.5);
    ASSERT_EQ(qc.ValueList().size(), 50u);
    ASSERT_EQ(t.ValueList().size(), 50u);
    for (const TSignalValue& v : qc.ValueList())
        EXPECT_EQ(v.SrcValue1, 0.0);
    ExpectClose(cpt.PenetrationLength, 0.5);
    // Filling the rows leaves the sounding's zero-correction flags as they were: qc and u set, fs
    // not.
    EXPECT_TRUE(cpt.qc_zero_correction);
    EXPECT_TRUE(cpt.u_zero_correction);
    EXPECT_FALSE(cpt.fs_zero_correction);
    EXPECT_TRUE(cpt.AFile.empty());

    // The lines open the legacy data file itself.
    const auto lines = ReadTextLines(dir / "A_7.100");
    ASSERT_TRUE(lines.has_value());
    // TVX output writes one line of eight zeros per row into the .100 file, and no .1EF file is
    // made.
    EXPECT_EQ(*lines, std::vector<std::string>(50, "0|0|0|0|0|0|0|0|"));
    EXPECT_FALSE(std::filesystem::exists(dir / "A_7.1EF"));

    // An earlier data file is replaced; a depth that rounds to no line gives none.
    cpt.AddZeroLines(0.004);
    EXPECT_EQ(qc.ValueList().size(), 50u);
    EXPECT_EQ(ReadTextLines(dir / "A_7.100")->size(), 0u);
    // 2.5 rows round half to even, giving 2, so the count goes from 50 to 52.
    cpt.AddZeroLines(0.025); // 2.5 lines: half to even
    EXPECT_EQ(qc.ValueList().size(), 52u);
}

TEST_F(CptFiles, AddZeroLinesWithoutLegacyOutputWritesNoFile) {
    TProcessContext ctx;
    TCpt cpt(ctx);
    AddRaw(cpt, I::qc, S::ch1);
    cpt.FileName = (dir / "B.GEF").string();
    cpt.OutputFileTypeSet = {TCPTFileType::GEF, TCPTFileType::TALVO};
    // 0.1 m gives 10 rows. With only GEF and TALVO selected, no file is created in the directory.
    cpt.AddZeroLines(0.1);
    EXPECT_EQ(cpt.SignalList().Items(0).ValueList().size(), 10u);
    EXPECT_TRUE(std::filesystem::is_empty(dir));
}

TEST(Cpt, FileNames) {
    struct Case {
        std::string (*fn)(std::string_view);
        std::string_view in, out;
    };
    // The names replace the last three characters. "A_7.GEF" keeps its dot and becomes "A_7.100",
    // but "X.ab" loses ".ab" and becomes "X100". Too short an input, such as "ab" or an empty
    // name, gives just the new ending.
    const Case cases[] = {
        {TCpt::GetTVXzeroFileName, "T01.TVO", "T01.000"},
        {TCpt::GetTVOzeroFileName, "T01.000", "T01.TVO"},
        {TCpt::GetTALVOName, "dir/A_7.GEF", "dir/A_7.TVO"},
        {TCpt::GetTVXOneFileName, "A_7.GEF", "A_7.100"},
        {TCpt::GetTVXOneFileName, "X.ab", "X100"},
        {TCpt::GetTVXzeroFileName, "ab", "000"},
        {TCpt::GetTVXzeroFileName, "", "000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.fn(c.in), c.out) << c.in;
}

TEST(Cpt, LookupsAndLength) {
    TProcessContext ctx;
    TCpt cpt(ctx);
    EXPECT_EQ(cpt.GetCptLength_cm(), 0.0);
    TSignal& a = AddRaw(cpt, I::qc, S::ch1);
    TSignal& b = AddRaw(cpt, I::fs, S::ch2);
    // A second qc signal on channel 2, added after fs, so first-match lookups by identity and by
    // source give different answers.
    TSignal& c = AddRaw(cpt, I::qc, S::ch2);
    b.ZeroValue1Start_mv = 2.5f;
    b.ZeroValue1End_mv = 3.5f;
    EXPECT_EQ(cpt.getSignal(I::qc), &a);
    EXPECT_EQ(cpt.getSignal(I::u2), nullptr);
    // By source, channel 2 gives fs, the first signal on it. The zero values come from that
    // signal, and a source with no signal gives 0.0.
    EXPECT_EQ(cpt.GetSignalOnSignalSource(S::ch2), &b);
    EXPECT_EQ(cpt.GetZeroValueStart(S::ch2), 2.5);
    EXPECT_EQ(cpt.GetZeroValueEnd(S::ch2), 3.5);
    EXPECT_EQ(cpt.GetZeroValueStart(S::ch3), 0.0);

    c.ValueList().resize(4);
    cpt.DepthInterval_cm = 2.0f;
    // Only c has samples: 4 samples at 2 cm each give 8 cm.
    EXPECT_EQ(cpt.GetCptLength_cm(), 8.0);

    // Removing takes the first signal of that identity, without freeing it.
    auto removed = cpt.RemoveSignal(c);
    EXPECT_EQ(removed.get(), &a);
    EXPECT_EQ(cpt.getSignal(I::qc), &c);
    cpt.ClearSignalList();
    EXPECT_TRUE(cpt.SignalList().Empty());
    // The removed signal outlives ClearSignalList because the caller owns it.
    EXPECT_EQ(removed->SignalIdent, I::qc);
}

TEST(Cpt, FilterTouchesOnlyTheTipSleeveAndPoreSignals) {
    TProcessContext ctx;
    TCpt cpt(ctx);
    // The fifth initializer is the Value that Filter reads and the test checks.
    const auto fill = [&](I ident, std::vector<double> values) -> TSignal& {
        TSignal& s = AddRaw(cpt, ident, S::ch1);
        for (double v : values)
            s.ValueList().push_back({0, 0, 0, 0, v});
        return s;
    };
    TSignal& qc = fill(I::qc, {1, 1, 9, 1, 1});
    TSignal& fs = fill(I::fs_SubCone, {1, 1, 9, 1, 1});
    TSignal& u2 = fill(I::u2, {5, 5, 0, 5, 5});
    TSignal& qst = fill(I::Qst, {1, 1, 9, 1, 1});
    // With width 1 the single spike at index 2 is brought to its neighbours' value for qc,
    // fs_SubCone and u2. Qst keeps its 9.
    cpt.Filter(1);
    EXPECT_EQ(qc.ValueList()[2].Value, 1.0);
    EXPECT_EQ(fs.ValueList()[2].Value, 1.0);
    EXPECT_EQ(u2.ValueList()[2].Value, 5.0);
    EXPECT_EQ(qst.ValueList()[2].Value, 9.0);
}

} // namespace
} // namespace terravox
