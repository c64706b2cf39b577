/*
 * Tests ReadCalibrationFileBasicFormat, the reader for the older calibration layout, through the
 * shared fixture. The [General] section fills the device and the cone information, each enabled
 * [ChannelN] section becomes a signal with its calibration, and the Type code sets the cone type
 * and the device kind. Each test reads a fixture file, or a file built with Make, and then
 * inspects Device, Cpt and Settings. The reader creates Device and Cpt when they are still empty
 * and refuses a missing file or one in the current layout.
 */
#include "CalFileTestSupport.h"

#include "model/CPTUtilRouts.h"

#include <gtest/gtest.h>

namespace terravox {
namespace {

using I = TSignalIdent;
using testing::CalOf;
using testing::FixturePath;

class CalIniFileBasic : public testing::TCalFileTest {
protected:
    // The fixture's unique_ptrs are passed so that the reader can create the device and the
    // sounding on the first read.
    bool Read(const std::string& file) {
        return ReadCalibrationFileBasicFormat(Context, Settings, Device, Cpt, file);
    }
};

TEST_F(CalIniFileBasic, GeneralSectionFillsDeviceAndConeInformation) {
    ASSERT_TRUE(Read(FixturePath("cone_older.cal")));
    EXPECT_TRUE(Device->BasicFormatFile);
    EXPECT_EQ(Device->Device, TDevice::dSubCone);
    EXPECT_EQ(Device->SerialNumber, "S15CFIIP.C1234");
    EXPECT_EQ(Device->CalDateStr, "30-06-2018");
    // EncodeDate gives the date as a day number, which is compared with what the reader parsed
    // from "30-06-2018".
    EXPECT_DOUBLE_EQ(Device->CalDate, EncodeDate(2018, 6, 30));
    EXPECT_EQ(Device->Certificate, "free text, not tested");
    EXPECT_EQ(Device->FileName, FixturePath("cone_older.cal"));
    EXPECT_EQ(Cpt->ConeInformation().ConeType, TConeType::ctSubtraction);
    // The cone serial is the part of the device serial number after the first dot.
    EXPECT_EQ(Cpt->ConeInformation().ConeSerialnr, "C1234");
    EXPECT_EQ(Cpt->ConeInformation().CalDate, "30-06-2018");
    // Channel 0 has an area of 15 cm2: a 15 cm2 cone's sleeve sits 80 mm up.
    EXPECT_EQ(Device->Dist_tip_sleeve_mm, 80);
    EXPECT_EQ(Cpt->ConeInformation().fs_offset_mm, 80);
}

TEST_F(CalIniFileBasic, EnabledChannelsBecomeSignalsByChannelNumber) {
    // UseSMP is set to true first, so the test can show the reader switching it off.
    Settings.UseSMP = true;
    ASSERT_TRUE(Read(FixturePath("cone_older.cal")));
    struct TExpected {
        I ident;
        TSignalSource source;
        TCaltype caltype;
    };
    // Channel 2 is disabled and channel 6 ("Ec") belongs to the module.
    const TExpected expected[] = {
        {I::qc, TSignalSource::ch1, TCaltype::ctLine},
        {I::fs_SubCone, TSignalSource::ch2, TCaltype::ctLine},
        {I::i_res, TSignalSource::ch4, TCaltype::ct6Points},
        {I::i_y, TSignalSource::ch5, TCaltype::ct3Points},
        {I::Temperature, TSignalSource::ch6, TCaltype::ctLine},
        {I::MagZ, TSignalSource::ch8, TCaltype::ctLine},
    };
    ASSERT_EQ(Cpt->SignalList().Count(), std::size(expected));
    ASSERT_EQ(Device->SignalList().size(), std::size(expected));
    // Signals follow the channel order, and channel N gets source ch(N+1): channel 3 becomes ch4
    // and channel 7 becomes ch8.
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const TSignal& signal = Cpt->SignalList().Items(i);
        EXPECT_EQ(signal.SignalIdent, expected[i].ident) << i;
        EXPECT_EQ(signal.SignalSource, expected[i].source) << i;
        EXPECT_EQ(signal.Caltype, expected[i].caltype) << i;
        EXPECT_TRUE(signal.Measured);
    }
    // Channel 5 measures temperature, not the module's "D".
    EXPECT_FALSE(Settings.UseSMP);
    // The subtraction cone's sleeve corrects both raw values.
    EXPECT_EQ(Signal(I::fs_SubCone).CalcMethod, TCalcMethod::calcm102);
    EXPECT_FALSE(Signal(I::fs_SubCone).ZeroCorValue1);
    EXPECT_FALSE(Signal(I::fs_SubCone).ZeroCorValue2);
    // qc keeps its first switch on, which matches qc_OffsetEnabled being set to true by the
    // fixture.
    EXPECT_TRUE(Signal(I::qc).ZeroCorValue1);
}

TEST_F(CalIniFileBasic, ChannelCalibrations) {
    ASSERT_TRUE(Read(FixturePath("cone_older.cal")));
    const TSignal& qc = Signal(I::qc);
    EXPECT_EQ(qc.UnitStr, "MPa");
    EXPECT_EQ(qc.SignalUnitStr, "qc cone [MPa]");
    EXPECT_DOUBLE_EQ(qc.FullscaleValueEng, 75.0);
    EXPECT_FLOAT_EQ(qc.MaxValue, 50.0f);
    // Chart limits that the file does not give stay at the ±MissingReal markers.
    EXPECT_FLOAT_EQ(qc.MinChart, static_cast<float>(-MissingReal));
    EXPECT_FLOAT_EQ(qc.MaxChart, static_cast<float>(MissingReal));
    // This 15 cm2 area of channel 0 is what gives the 80 mm sleeve distance checked in the first
    // test.
    EXPECT_DOUBLE_EQ(CalOf(qc).Area, 15.0);
    EXPECT_DOUBLE_EQ(CalOf(qc).ZeroCalValue, 0.5);
    EXPECT_DOUBLE_EQ(CalOf(qc).Load, 100.0);
    EXPECT_DOUBLE_EQ(CalOf(qc).CalValue, 12.5);
    EXPECT_EQ(CalOf(qc).ChannelType, TChannelType::ch1PCalValue);

    const TSignal& fs = Signal(I::fs_SubCone);
    EXPECT_EQ(fs.SignalUnitStr, GetSignalUnitString(I::fs_SubCone));
    EXPECT_DOUBLE_EQ(CalOf(fs).Area, 225.0);
    EXPECT_DOUBLE_EQ(CalOf(fs).CalValue, 7.5);

    const TChannelCal& res = CalOf(Signal(I::i_res));
    const double angles[] = {res.Slope0_or_Xmin20,  res.Slope5_or_X0,  res.Slope10_or_X20,
                             res.Slope15_or_Ymin20, res.Slope20_or_Y0, res.Slope25_or_Y20};
    for (int i = 0; i < 6; ++i) {
        // The six angle slopes are read in field order as 0.1, 0.2 and so on up to 0.6.
        EXPECT_DOUBLE_EQ(angles[i], 0.1 * (i + 1)) << i;
    }

    // Zero point 2.0 mV, sensitivity 3.0: 0, 2 and 4 mV at -20, 0 and +20 degrees.
    const TChannelCal& y = CalOf(Signal(I::i_y));
    EXPECT_DOUBLE_EQ(y.Slope15_or_Ymin20, 0.0);
    EXPECT_DOUBLE_EQ(y.Slope20_or_Y0, 2.0);
    EXPECT_DOUBLE_EQ(y.Slope25_or_Y20, 4.0);
    // For i_y the X fields stay at zero.
    EXPECT_DOUBLE_EQ(y.Slope5_or_X0, 0.0);

    const TSignal& temperature = Signal(I::Temperature);
    EXPECT_EQ(temperature.UnitStr, "\u00b0C");
    EXPECT_DOUBLE_EQ(CalOf(temperature).Load, 20.0);
    EXPECT_DOUBLE_EQ(CalOf(temperature).CalValue, 10.0); // 0.5 x 20

    const TSignal& magZ = Signal(I::MagZ);
    EXPECT_FLOAT_EQ(magZ.MinChart, -100.0f);
    EXPECT_FLOAT_EQ(magZ.MaxChart, 100.0f);
    // The file has no calibration number for MagZ, so CalValue stays MissingReal while the chart
    // limits are still read.
    EXPECT_DOUBLE_EQ(CalOf(magZ).CalValue, MissingReal);
}

TEST_F(CalIniFileBasic, ChannelDescriptionsAndKinds) {
    struct TCase {
        const char* text;
        std::vector<I> idents;
        bool useSmpBefore;
        bool useSmpAfter;
    };
    // The Type code decides what channel 1 becomes: fs for 1, Qst for 2, Qt_a for 3, qc for 6 and
    // fs_SubCone for 8. A MathDescription on channels 5 to 7 picks the identity there, and a
    // missing or unknown description gives qc. "Enabled=2" does not count as enabled.
    const TCase cases[] = {
        // Channel 5 "D" is the conductivity module: no signal for 5, 6 "Ec", 7 "T".
        {"[General]\nType=1\n[Channel1]\nEnabled=1\n[Channel5]\nEnabled=1\nMathDescription=D\n"
         "[Channel6]\nEnabled=1\nMathDescription=Ec\n[Channel7]\nEnabled=1\nMathDescription=T\n",
         {I::fs},
         false,
         true},
        {"[General]\nType=2\n[Channel1]\nEnabled=1\n[Channel3]\nEnabled=1\nChannelType=0\n"
         "[Channel5]\nEnabled=1\nMathDescription=Wg\n[Channel6]\nEnabled=1\nMathDescription=MagY\n",
         {I::Qst, I::i_x, I::Watercontent, I::MagY},
         true,
         false},
        {"[General]\nType=3\n[Channel1]\nEnabled=1\n[Channel5]\nEnabled=1\nMathDescription=MagX\n"
         "[Channel6]\nEnabled=1\n[Channel7]\nEnabled=1\nMathDescription=x\n",
         {I::Qt_a, I::MagX, I::qc, I::qc},
         true,
         false},
        {"[General]\nType=8\n[Channel0]\nEnabled=2\n[Channel1]\nEnabled=1\n",
         {I::fs_SubCone},
         true,
         true},
        // Without channel 5 the setting stays.
        {"[General]\nType=6\n[Channel1]\nEnabled=1\n", {I::qc}, false, false},
    };
    // Each case gives the file text, the expected identities in order, and UseSMP before and after
    // the read.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.text);
        Settings.UseSMP = c.useSmpBefore;
        // The same file name is rewritten in each round, and each read replaces the signals of the
        // previous round.
        ASSERT_TRUE(Read(Make("c.cal", c.text)));
        ASSERT_EQ(Cpt->SignalList().Count(), c.idents.size());
        for (std::size_t i = 0; i < c.idents.size(); ++i) {
            EXPECT_EQ(Cpt->SignalList().Items(i).SignalIdent, c.idents[i]) << i;
        }
        // UseSMP ends up true when channel 5 is "D", false when channel 5 holds any other signal,
        // and unchanged when there is no channel 5.
        EXPECT_EQ(Settings.UseSMP, c.useSmpAfter);
    }
}

TEST_F(CalIniFileBasic, OlderInstrumentCodesSetConeTypeAndKindOrLeaveThem) {
    struct TCase {
        int code;
        TConeType coneType;
        TDevice device;
    };
    using C = TConeType;
    using D = TDevice;
    // Each read starts from a mechanical cone, so "unchanged" shows. Codes 10
    // and 20 name modules only in the current layout.
    for (const TCase& c :
         {TCase{0, C::ctSubtraction, D::dSubCone}, TCase{1, C::ctCompression, D::dCompressCone},
          TCase{2, C::ctMechanical, D::dMechanical},
          TCase{3, C::ctDiscDoubleAuto, D::dAutoDisConMec}, TCase{4, C::ctSubtraction, D::dSubCone},
          TCase{5, C::ctMechanical, D::dFFD}, TCase{6, C::ctMechanical, D::dCdTotalForce},
          TCase{7, C::ctDiscFrictionAuto, D::dAutoDisFricMec},
          TCase{8, C::ctMechanical, D::dMagnetometer}, TCase{9, C::ctMechanical, D::dMechanical},
          TCase{10, C::ctMechanical, D::dMechanical}, TCase{20, C::ctMechanical, D::dMechanical}}) {
        // A Type=2 file is read first so that each round starts from a mechanical cone and
        // mechanical device.
        ASSERT_TRUE(Read(Make("mech.cal", "[General]\nType=2\n")));
        // For example, code 4 gives a subtraction cone like code 0, while code 5 keeps the
        // mechanical cone type and sets only the FFD kind.
        ASSERT_TRUE(Read(Make("c.cal", "[General]\nType=" + std::to_string(c.code) + "\n")));
        EXPECT_EQ(Cpt->ConeInformation().ConeType, c.coneType) << c.code;
        EXPECT_EQ(Device->Device, c.device) << c.code;
    }
}

TEST_F(CalIniFileBasic, OtherLayoutOrMissingFile) {
    ASSERT_TRUE(Read(FixturePath("cone_older.cal")));
    EXPECT_FALSE(Read((Folder / "missing.cal").string()));
    // A failed read of a missing file keeps the six signals of the earlier read.
    EXPECT_EQ(Cpt->SignalList().Count(), 6u);
    // A current-layout file: refused after the lists were cleared.
    EXPECT_FALSE(Read(FixturePath("cone_current.cal")));
    // BasicFormatFile also goes back to false, so the device no longer claims the older layout.
    EXPECT_FALSE(Device->BasicFormatFile);
    EXPECT_TRUE(Cpt->SignalList().Empty());
    EXPECT_TRUE(Device->SignalList().empty());
}

TEST_F(CalIniFileBasic, RealsFollowTheProcessDecimalSeparator) {
    const std::string file =
        Make("c.cal", "[General]\nType=1\nCalibration_Date=01-01-2017\n[Channel0]\nEnabled=1\n"
                      "CalibrationForce=2,5\nCalibrationNumber=1.5\n");
    // The separator is set after Make, so only the read uses ','. "2,5" parses as 2.5, while "1.5"
    // is unreadable and leaves CalValue at MissingReal.
    Context.DecimalSeparator = ',';
    ASSERT_TRUE(Read(file));
    EXPECT_DOUBLE_EQ(CalOf(Signal(I::qc)).Load, 2.5);
    EXPECT_DOUBLE_EQ(CalOf(Signal(I::qc)).CalValue, MissingReal);
}

} // namespace
} // namespace terravox
