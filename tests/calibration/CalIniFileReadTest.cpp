/*
 * Tests ReadCalibrationFile for the current layout, and ReadModuleFile, which adds a module's
 * signals to a sounding already filled from a cone file. The [Instrument] section fills the device
 * and the cone information, and [ChannelList] Count says how many [SignalN] sections become
 * signals. Each signal is placed in the sounding and, as the same pointer, in the device list. A
 * new read replaces the signals, while a failed read leaves the earlier device and sounding as
 * they were.
 */
#include "CalFileTestSupport.h"

#include "model/CPTUtilRouts.h"

#include <gtest/gtest.h>

namespace terravox {
namespace {

using I = TSignalIdent;
using testing::CalOf;
using testing::FixturePath;

class CalIniFileRead : public testing::TCalFileTest {
protected:
    // Device and Cpt are passed as unique_ptrs, and the reader creates them when they are empty.
    bool ReadCone(const std::string& file) {
        return ReadCalibrationFile(Context, Settings, Device, Cpt, file);
    }
};

TEST_F(CalIniFileRead, ConeFileFillsDeviceConeInformationAndSettings) {
    Settings.UseSMP = true;
    ASSERT_TRUE(ReadCone(FixturePath("cone_current.cal")));
    ASSERT_TRUE(Device && Cpt);
    EXPECT_EQ(Device->Device, TDevice::dCompressCone);
    EXPECT_EQ(Device->SerialNumber, "S10CFIIP.1234");
    EXPECT_EQ(Device->CalDateStr, "01-02-2020");
    EXPECT_EQ(Device->Certificate, "012200003045099000255007Z19yOdyT818ZOSUZ8qxUbP4zUWjHlM76");
    EXPECT_EQ(Device->FileName, FixturePath("cone_current.cal"));
    EXPECT_EQ(Device->Dist_tip_sleeve_mm, 80);
    EXPECT_DOUBLE_EQ(Device->Net_area_ratio, 0.75);
    EXPECT_DOUBLE_EQ(Device->Net_area_ratio_sleeve, 0.9);
    // UseSMP was set to true before the read, so false shows that the reader switched it off.
    EXPECT_FALSE(Settings.UseSMP);

    const TConeInfoObject& info = Cpt->ConeInformation();
    EXPECT_EQ(info.ConeType, TConeType::ctCompression);
    // The cone serial is the device serial number after its first dot.
    EXPECT_EQ(info.ConeSerialnr, "1234");
    EXPECT_EQ(info.CalDate, "01-02-2020");
    EXPECT_EQ(info.fs_offset_mm, 80);
}

TEST_F(CalIniFileRead, SignalsInFileOrderInSoundingAndDevice) {
    // The current layout is read with "." whatever the process uses.
    Context.DecimalSeparator = ',';
    ASSERT_TRUE(ReadCone(FixturePath("cone_current.cal")));
    // The read does not change the process separator.
    EXPECT_EQ(Context.DecimalSeparator, ',');
    // 10.5 is read with '.' even though the process separator is ','.
    EXPECT_DOUBLE_EQ(CalOf(Signal(I::qc)).CalValue, 10.5);
    const std::vector<I> expected{I::qc, I::fs, I::u2, I::i_x, I::i_y, I::i_res};
    ASSERT_EQ(Cpt->SignalList().Count(), expected.size());
    ASSERT_EQ(Device->SignalList().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const TSignal& signal = Cpt->SignalList().Items(i);
        EXPECT_EQ(signal.SignalIdent, expected[i]);
        // The device list holds the very same objects as the sounding, in the same order.
        EXPECT_EQ(Device->SignalList()[i], &signal);
        // Each signal points back to the sounding's list.
        EXPECT_EQ(signal.SignalList(), &Cpt->SignalList());
        EXPECT_TRUE(signal.Measured);
        EXPECT_EQ(signal.FormatId, GetFormatID(expected[i]));
        EXPECT_EQ(signal.Color, GetSignalColor(expected[i]));
    }
}

TEST_F(CalIniFileRead, MethodsAndSwitchesFollowTheIdentity) {
    ASSERT_TRUE(ReadCone(FixturePath("cone_current.cal")));
    struct TCase {
        I ident;
        TCalcMethod method;
        bool first;
    };
    // Each case gives an identity, the method it gets, and its first zero-correction switch. The
    // switch is on for qc and u2 and off for fs, in line with the fixture's qc_, u_ and
    // fs_OffsetEnabled settings.
    for (const TCase& c :
         {TCase{I::qc, TCalcMethod::calcm101, true}, TCase{I::fs, TCalcMethod::calcm101, false},
          TCase{I::u2, TCalcMethod::calcm103, true}, TCase{I::i_x, TCalcMethod::calcm106, false},
          TCase{I::i_y, TCalcMethod::calcm107, false},
          TCase{I::i_res, TCalcMethod::calcm109, false}}) {
        const TSignal& signal = Signal(c.ident);
        EXPECT_EQ(signal.CalcMethod, c.method) << GetSignalName(c.ident);
        EXPECT_EQ(signal.ZeroCorValue1, c.first) << GetSignalName(c.ident);
        // The second switch is off for every signal of this cone.
        EXPECT_FALSE(signal.ZeroCorValue2);
    }
}

TEST_F(CalIniFileRead, LineAndTenPointCalibrationsWithDefaults) {
    ASSERT_TRUE(ReadCone(FixturePath("cone_current.cal")));
    const TSignal& qc = Signal(I::qc);
    const TChannelCal& qcCal = CalOf(qc);
    EXPECT_EQ(qc.SignalSource, TSignalSource::ch1);
    EXPECT_EQ(qc.Caltype, TCaltype::ctLine);
    EXPECT_EQ(qcCal.ChannelType, TChannelType::ch1PCalValue);
    EXPECT_DOUBLE_EQ(qcCal.Load, 50.0);
    EXPECT_DOUBLE_EQ(qcCal.CalValue, 10.5);
    EXPECT_DOUBLE_EQ(qcCal.Area, 10.0);
    EXPECT_DOUBLE_EQ(qcCal.ZeroCalValue, 0.25);
    // For qc the file gives the maximum and both chart limits.
    EXPECT_FLOAT_EQ(qc.MaxValue, 60.0f);
    EXPECT_FLOAT_EQ(qc.MaxChart, 40.0f);
    EXPECT_FLOAT_EQ(qc.MinChart, -1.0f);
    EXPECT_DOUBLE_EQ(qc.FullscaleValueEng, 50.0);
    EXPECT_EQ(qc.UnitStr, "MPa");
    EXPECT_EQ(qc.SignalUnitStr, GetSignalUnitString(I::qc));

    const TSignal& fs = Signal(I::fs);
    const TChannelCal& fsCal = CalOf(fs);
    EXPECT_EQ(fs.Caltype, TCaltype::ct10Points);
    // The ten-point table is read at indices 1 to 10. Point 2 has no output, so it reads load 0
    // and output MissingReal.
    EXPECT_DOUBLE_EQ(fsCal.GetCalValuesLoad(1), 0.5);
    EXPECT_DOUBLE_EQ(fsCal.GetCalValuesOutput(1), 5.2);
    EXPECT_DOUBLE_EQ(fsCal.GetCalValuesLoad(2), 0.0);
    EXPECT_DOUBLE_EQ(fsCal.GetCalValuesOutput(2), MissingReal);
    EXPECT_DOUBLE_EQ(fsCal.GetCalValuesLoad(10), 1.0);
    EXPECT_DOUBLE_EQ(fsCal.GetCalValuesOutput(10), 10.4);
    EXPECT_DOUBLE_EQ(fsCal.ZeroCalValue, -0.5);
    // Missing chart limits mean "keep the present limit".
    EXPECT_FLOAT_EQ(fs.MaxChart, static_cast<float>(MissingReal));
    EXPECT_FLOAT_EQ(fs.MinChart, static_cast<float>(-MissingReal));

    const TSignal& u2 = Signal(I::u2);
    // The file gives no area for u2, so Area holds MissingInteger.
    EXPECT_DOUBLE_EQ(CalOf(u2).Area, MissingInteger);
    EXPECT_EQ(u2.SignalUnitStr, "u2 pore pressure [MPa]");
    EXPECT_DOUBLE_EQ(u2.FullscaleValueEng, 0.0);
}

TEST_F(CalIniFileRead, PolynomialAndInclinationTables) {
    ASSERT_TRUE(ReadCone(FixturePath("cone_current.cal")));
    const TSignal& u2 = Signal(I::u2);
    EXPECT_EQ(u2.Caltype, TCaltype::ctPolynomial);
    EXPECT_DOUBLE_EQ(CalOf(u2).CalValue, 20.0);
    // The polynomial coefficients are indexed 0 to 9, and a coefficient the file lacks reads 0.
    EXPECT_DOUBLE_EQ(CalOf(u2).GetPolynomeValues(0), 0.01);
    EXPECT_DOUBLE_EQ(CalOf(u2).GetPolynomeValues(1), 1.5);
    EXPECT_DOUBLE_EQ(CalOf(u2).GetPolynomeValues(2), 0.0);
    EXPECT_DOUBLE_EQ(CalOf(u2).GetPolynomeValues(9), -2E-5);

    // Three points: X fields for i_x, Y fields for any other identity.
    const TSignal& ix = Signal(I::i_x);
    const TChannelCal& x = CalOf(ix);
    EXPECT_EQ(ix.Caltype, TCaltype::ct3Points);
    EXPECT_EQ(ix.UnitStr, "\u00b0");
    EXPECT_DOUBLE_EQ(x.Slope0_or_Xmin20, -1.5);
    EXPECT_DOUBLE_EQ(x.Slope5_or_X0, 0.5);
    EXPECT_DOUBLE_EQ(x.Slope10_or_X20, 2.5);
    // The Y field that i_x does not use stays at zero.
    EXPECT_DOUBLE_EQ(x.Slope20_or_Y0, 0.0);
    const TChannelCal& y = CalOf(Signal(I::i_y));
    EXPECT_DOUBLE_EQ(y.Slope15_or_Ymin20, -3.0);
    EXPECT_DOUBLE_EQ(y.Slope20_or_Y0, 0.0);
    EXPECT_DOUBLE_EQ(y.Slope25_or_Y20, 3.0);
    // For i_y it is the X field that stays at zero.
    EXPECT_DOUBLE_EQ(y.Slope0_or_Xmin20, 0.0);

    const TSignal& res = Signal(I::i_res);
    const TChannelCal& r = CalOf(res);
    EXPECT_EQ(res.Caltype, TCaltype::ct6Points);
    const double expected[] = {0.1, 1.1, 2.1, 3.1, 4.1, 5.1};
    const double actual[] = {r.Slope0_or_Xmin20,  r.Slope5_or_X0,  r.Slope10_or_X20,
                             r.Slope15_or_Ymin20, r.Slope20_or_Y0, r.Slope25_or_Y20};
    for (int i = 0; i < 6; ++i) {
        EXPECT_DOUBLE_EQ(actual[i], expected[i]) << i;
    }
}

// A six-point inclination as read from a file is what its method evaluates.
TEST_F(CalIniFileRead, SixPointAxisReadsItsAnglesFromTheFile) {
    // Both axes get six outputs from 0 to 50 at points 0 to 5, which the field names put at 0° to
    // 25° in steps of 5°.
    ASSERT_TRUE(ReadCone(Make("six.cal", "[Instrument]\nType=1\n[ChannelList]\nCount=2\n"
                                         "[Signal1]\nType=6\nChannel=ch4\nCalType=4\n"
                                         "p0y=0\np1y=10\np2y=20\np3y=30\np4y=40\np5y=50\n"
                                         "[Signal2]\nType=7\nChannel=ch5\nCalType=4\n"
                                         "p0y=0\np1y=10\np2y=20\np3y=30\np4y=40\np5y=50\n")));
    // CountsTo_mV is set after the read, so v1 = 35000 counts stands for 35 mV.
    Context.CountsTo_mV = 1000.0;
    for (const I axis : {I::i_x, I::i_y}) {
        const TSignal& signal = Signal(axis);
        ASSERT_EQ(signal.Caltype, TCaltype::ct6Points);
        double v1 = 35000.0; // 35 mV: halfway between 15° and 20°
        double v2 = 0.0;
        // Point 3 is 30 mV at 15° and point 4 is 40 mV at 20°, so 35 mV interpolates to 17.5°.
        EXPECT_DOUBLE_EQ(signal.CalcEngValue(v1, v2, 0.0, 0.0, false, false), 17.5)
            << static_cast<int>(axis);
    }
}

TEST_F(CalIniFileRead, InstrumentTextsAndNumbersWithTheirDefaults) {
    struct TCase {
        const char* instrument; // extra lines of [Instrument]
        int type;               // device kind expected as ordinal of TDevice
        const char* coneSerial;
        double ratio;
        double ratioSleeve;
        int sleeveDistance;
    };
    // The defaults when a key is missing or unreadable are a net area ratio of 0.71, a sleeve
    // ratio of 1.0 and a 70 mm sleeve distance. "0,75" and "0,8" are still read as 0.75 and 0.8,
    // and a missing serial number gives an empty cone serial.
    const TCase cases[] = {
        {"SerialNumber=S10CFIIP.1234\nNet area ratio=0,75\n", 1, "1234", 0.75, 1.0, 70},
        {"SerialNumber=1234\nNet area ratio=abc\nNet area ratio sleeve=x\n", 1, "1234", 0.71, 1.0,
         70},
        {"SerialNumber=A.B.C\nNet area ratio sleeve=0,8\nDistance between tip and centre of "
         "friction sleeve=x\n",
         1, "B.C", 0.71, 0.8, 70},
        {"Distance between tip and centre of friction sleeve=100\n", 1, "", 0.71, 1.0, 100},
    };
    for (const TCase& c : cases) {
        // Resetting both pointers makes each read start from newly created objects.
        Device.reset();
        Cpt.reset();
        const std::string file =
            Make("cone.cal", std::string("[Instrument]\nType=1\n") + c.instrument);
        ASSERT_TRUE(ReadCone(file));
        EXPECT_EQ(static_cast<int>(Device->Device), c.type) << c.instrument;
        EXPECT_EQ(Cpt->ConeInformation().ConeSerialnr, c.coneSerial) << c.instrument;
        EXPECT_DOUBLE_EQ(Device->Net_area_ratio, c.ratio) << c.instrument;
        EXPECT_DOUBLE_EQ(Device->Net_area_ratio_sleeve, c.ratioSleeve) << c.instrument;
        EXPECT_EQ(Device->Dist_tip_sleeve_mm, c.sleeveDistance) << c.instrument;
        EXPECT_EQ(Cpt->ConeInformation().fs_offset_mm, c.sleeveDistance) << c.instrument;
        // Without a [ChannelList] section no signals are made.
        EXPECT_TRUE(Cpt->SignalList().Empty());
    }
}

TEST_F(CalIniFileRead, InstrumentCodesSetConeTypeAndKindOrLeaveThem) {
    struct TCase {
        int code;
        TConeType coneType;
        TDevice device;
    };
    // Each read starts from a subtraction cone's values, so "unchanged" shows.
    for (const TCase& c : {TCase{2, TConeType::ctMechanical, TDevice::dMechanical},
                           TCase{3, TConeType::ctDiscDoubleAuto, TDevice::dAutoDisConMec},
                           TCase{4, TConeType::ctSubtraction, TDevice::dFFD},
                           TCase{7, TConeType::ctDiscFrictionAuto, TDevice::dAutoDisFricMec},
                           TCase{9, TConeType::ctSubtraction, TDevice::dUnknown},
                           TCase{10, TConeType::ct_Magneto_module, TDevice::dMagnetometer},
                           TCase{15, TConeType::ctSubtraction, TDevice::dMag_Analog},
                           TCase{20, TConeType::ct_EC_Module, TDevice::d_EC_meter},
                           TCase{30, TConeType::ct_Gamma_count_Module, TDevice::d_Gamma_count},
                           TCase{8, TConeType::ctSubtraction, TDevice::dSubCone},
                           TCase{100, TConeType::ctSubtraction, TDevice::dSubCone}}) {
        ASSERT_TRUE(ReadCone(Make("zero.cal", "[Instrument]\nType=0\n")));
        // Against the Type=0 start, codes 8 and 100 change nothing. Codes 4 and 15 set only the
        // device kind, and code 9 only resets the kind to unknown.
        ASSERT_TRUE(ReadCone(Make("c.cal", "[Instrument]\nType=" + std::to_string(c.code))));
        EXPECT_EQ(Cpt->ConeInformation().ConeType, c.coneType) << c.code;
        EXPECT_EQ(Device->Device, c.device) << c.code;
    }
}

TEST_F(CalIniFileRead, CalTypeMissingUnknownAndSignalDefaults) {
    // Signal1 has no CalType, Signal2 has an unknown type, channel and CalType, and Signal3 has a
    // CalType that is not a number and no Type at all.
    const std::string file = Make("c.cal", "[ChannelList]\nCount=3\n"
                                           "[Signal1]\nType=11001\nChannel=ch7\n"
                                           "[Signal2]\nType=99999\nChannel=nope\nCalType=9\n"
                                           "p1y=123\nOutputFScale=5\n"
                                           "[Signal3]\nCalType=zero\n");
    ASSERT_TRUE(ReadCone(file));
    ASSERT_EQ(Cpt->SignalList().Count(), 3u);
    const TSignal& mag = Cpt->SignalList().Items(0);
    EXPECT_EQ(mag.SignalIdent, I::MagX);
    EXPECT_EQ(mag.SignalSource, TSignalSource::ch7);
    EXPECT_EQ(mag.Caltype, TCaltype::ctNotDefined);
    // A signal without a CalType gets ctNotDefined, calcm1000 and a MaxValue of MissingReal.
    EXPECT_EQ(mag.CalcMethod, TCalcMethod::calcm1000);
    EXPECT_FLOAT_EQ(mag.MaxValue, static_cast<float>(MissingReal));
    // ZeroCalValue defaults to 0.
    EXPECT_DOUBLE_EQ(CalOf(mag).ZeroCalValue, 0.0);

    // An unknown code reads nothing and keeps a new signal's line type.
    const TSignal& unknown = Cpt->SignalList().Items(1);
    EXPECT_EQ(unknown.SignalIdent, I::qc);
    // A channel name that cannot be read gives chNA.
    EXPECT_EQ(unknown.SignalSource, TSignalSource::chNA);
    EXPECT_EQ(unknown.Caltype, TCaltype::ctLine);
    // CalValue matches a default-constructed TChannelCal, so neither p1y nor OutputFScale was
    // taken.
    EXPECT_DOUBLE_EQ(CalOf(unknown).CalValue, TChannelCal().CalValue);

    // A missing "Type" gives the low 32 bits of the missing-real marker: qc.
    const TSignal& untyped = Cpt->SignalList().Items(2);
    EXPECT_EQ(untyped.SignalIdent, I::qc);
    // A CalType that is not a number gives ctNotDefined, just as a missing one does.
    EXPECT_EQ(untyped.Caltype, TCaltype::ctNotDefined);
}

TEST_F(CalIniFileRead, CountBoundsAndEmptyFiles) {
    // A count of 0 ignores the [Signal1] section that is present.
    ASSERT_TRUE(ReadCone(Make("none.cal", "[ChannelList]\nCount=0\n[Signal1]\nType=1\n")));
    EXPECT_TRUE(Cpt->SignalList().Empty());
    // A negative count reads no signals and is not an error.
    ASSERT_TRUE(ReadCone(Make("neg.cal", "[ChannelList]\nCount=-5\n")));
    EXPECT_TRUE(Cpt->SignalList().Empty());
    // An empty file is accepted and gives no signals.
    ASSERT_TRUE(ReadCone(Make("empty.cal", "")));
    EXPECT_TRUE(Cpt->SignalList().Empty());
    // A damaged count does not make millions of signals.
    ASSERT_TRUE(ReadCone(Make("huge.cal", "[ChannelList]\nCount=2000000000\n")));
    EXPECT_LE(Cpt->SignalList().Count(), 1000u);
}

TEST_F(CalIniFileRead, MissingOrOlderFileChangesNothing) {
    ASSERT_TRUE(ReadCone(FixturePath("cone_current.cal")));
    const TCpt* sounding = Cpt.get();
    const TSignal* first = &Cpt->SignalList().Items(0);
    // A missing path, an empty path, a folder and an older-layout file must each be refused by
    // both readers.
    for (const std::string& file : {(Folder / "missing.cal").string(), std::string(),
                                    Folder.Path().string(), FixturePath("cone_older.cal")}) {
        EXPECT_FALSE(ReadCone(file)) << file;
        EXPECT_FALSE(ReadModuleFile(Context, Settings, Device.get(), Cpt.get(), file)) << file;
        // The sounding object, its first signal and the device serial number all survive the
        // refusals.
        EXPECT_EQ(Cpt.get(), sounding);
        EXPECT_EQ(&Cpt->SignalList().Items(0), first);
        EXPECT_EQ(Cpt->SignalList().Count(), 6u);
        EXPECT_EQ(Device->SerialNumber, "S10CFIIP.1234");
    }
    std::unique_ptr<TCalDevice> noDevice;
    std::unique_ptr<TCpt> noCpt;
    // With no objects and no file, nothing is created.
    EXPECT_FALSE(ReadCalibrationFile(Context, Settings, noDevice, noCpt, "/no/such.cal"));
    EXPECT_FALSE(noDevice || noCpt);
}

TEST_F(CalIniFileRead, ReadingAgainReplacesTheSignals) {
    ASSERT_TRUE(ReadCone(FixturePath("cone_current.cal")));
    // Reading the same file twice still gives six signals, not twelve.
    ASSERT_TRUE(ReadCone(FixturePath("cone_current.cal")));
    EXPECT_EQ(Cpt->SignalList().Count(), 6u);
    ASSERT_EQ(Device->SignalList().size(), 6u);
    // The device list is rebuilt as well, so it points to no old signal.
    for (const TSignal* signal : Device->SignalList()) {
        EXPECT_TRUE(Cpt->SignalList().Contains(signal));
    }
    // Without a device the sounding's old signals still go.
    std::unique_ptr<TCalDevice> fresh;
    // A new empty device pointer together with the existing sounding still replaces the sounding's
    // signals.
    ASSERT_TRUE(
        ReadCalibrationFile(Context, Settings, fresh, Cpt, FixturePath("cone_current.cal")));
    EXPECT_EQ(Cpt->SignalList().Count(), 6u);
}

TEST_F(CalIniFileRead, ModuleSignalsFollowTheConesWithoutDuplicateInclination) {
    ASSERT_TRUE(ReadCone(FixturePath("cone_current.cal")));
    // ReadModuleFile takes raw pointers and appends the module's signals after the cone's.
    ASSERT_TRUE(
        ReadModuleFile(Context, Settings, Device.get(), Cpt.get(), FixturePath("module_ec.cal")));
    // The cone already has i_x: the module's is skipped.
    const std::vector<I> expected{I::qc,    I::fs,          I::u2,        I::i_x,  I::i_y,
                                  I::i_res, I::Temperature, I::EC_TVX_EC, I::MagX, I::qc};
    ASSERT_EQ(Cpt->SignalList().Count(), expected.size());
    ASSERT_EQ(Device->SignalList().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(Cpt->SignalList().Items(i).SignalIdent, expected[i]) << i;
        EXPECT_EQ(Device->SignalList()[i], &Cpt->SignalList().Items(i));
    }
    // The i_x that is kept is the cone's, on ch4.
    EXPECT_EQ(Signal(I::i_x).SignalSource, TSignalSource::ch4);

    const TSignal& temperature = Signal(I::Temperature);
    EXPECT_EQ(temperature.Caltype, TCaltype::ct9PointsInc);
    EXPECT_EQ(temperature.UnitStr, "\u00b0C");
    // The nine points are read at indices 0 to 8.
    EXPECT_DOUBLE_EQ(CalOf(temperature).GetCalValuesLoad(0), -10.0);
    EXPECT_DOUBLE_EQ(CalOf(temperature).GetCalValuesOutput(0), 1.0);
    EXPECT_DOUBLE_EQ(CalOf(temperature).GetCalValuesLoad(8), 70.0);
    EXPECT_DOUBLE_EQ(CalOf(temperature).GetCalValuesOutput(8), 9.0);
    EXPECT_DOUBLE_EQ(CalOf(temperature).GetCalValuesOutput(4), 0.0);

    const TChannelCal& ec = CalOf(Signal(I::EC_TVX_EC));
    // The EC constants fill six fields in their own X and Y pairs.
    EXPECT_EQ(Signal(I::EC_TVX_EC).Caltype, TCaltype::CtEcWCConst);
    EXPECT_DOUBLE_EQ(ec.WCx0, 1.25);
    EXPECT_DOUBLE_EQ(ec.WCx80, 2.5);
    EXPECT_DOUBLE_EQ(ec.ECx80, 3.75);
    EXPECT_DOUBLE_EQ(ec.WCy0, 4.0);
    EXPECT_DOUBLE_EQ(ec.WCy80, 5.0);
    EXPECT_DOUBLE_EQ(ec.ECy80, 6.0);

    // The cone's identity and kind stay; the module's texts are added.
    EXPECT_EQ(Device->Device, TDevice::dCompressCone);
    EXPECT_EQ(Device->SerialNumber, "S10CFIIP.1234");
    EXPECT_EQ(Device->ModuleSerialNumber, "EC.77");
    EXPECT_EQ(Device->ModuleCalDateStr, "15-03-2021");
    EXPECT_EQ(Device->ModuleCertificate, "001001002003005008013021XIOqvsMVAZdmgYr5LqgG5Q==");
    EXPECT_EQ(Device->ModuleFilename, FixturePath("module_ec.cal"));
    // The module serial is also cut after its first dot, so "EC.77" becomes "77".
    EXPECT_EQ(Cpt->ConeInformation().ModuleSerialnr, "77");
    EXPECT_EQ(Cpt->ConeInformation().ModuleCalDate, "15-03-2021");
    // The cone type becomes the EC module, while the device kind stays a compression cone.
    EXPECT_EQ(Cpt->ConeInformation().ConeType, TConeType::ct_EC_Module);
    // 385 mm is 38.5 cm: the half goes to the even neighbour.
    EXPECT_EQ(Settings.SpecialeModuleShiftValue, 38);
}

TEST_F(CalIniFileRead, ThreePointOutputsOfAnyOtherIdentityGoToTheYFields) {
    // Type 12 gives a Temperature signal, whose three outputs go to the Y fields while the X
    // fields stay at zero.
    ASSERT_TRUE(ReadCone(Make("t.cal", "[ChannelList]\nCount=1\n[Signal1]\nType=12\nCalType=3\n"
                                       "p0y=-4\np1y=1\np2y=6\n")));
    const TChannelCal& cal = CalOf(Signal(I::Temperature));
    EXPECT_EQ(Signal(I::Temperature).Caltype, TCaltype::ct3Points);
    EXPECT_DOUBLE_EQ(cal.Slope15_or_Ymin20, -4.0);
    EXPECT_DOUBLE_EQ(cal.Slope20_or_Y0, 1.0);
    EXPECT_DOUBLE_EQ(cal.Slope25_or_Y20, 6.0);
    EXPECT_DOUBLE_EQ(cal.Slope0_or_Xmin20, 0.0);
    EXPECT_DOUBLE_EQ(cal.Slope5_or_X0, 0.0);
    EXPECT_DOUBLE_EQ(cal.Slope10_or_X20, 0.0);
}

TEST_F(CalIniFileRead, ModuleSkipsEveryIdentityTheConeAlreadyMeasures) {
    // The cone has i_y and a temperature but no i_x.
    ASSERT_TRUE(ReadCone(Make("cone.cal", "[ChannelList]\nCount=3\n"
                                          "[Signal1]\nType=1\nChannel=ch1\n"
                                          "[Signal2]\nType=7\nChannel=ch5\n"
                                          "[Signal3]\nType=12\nChannel=ch6\n")));
    // The module's i_y on ch9 and its temperature on ch10 are dropped because the cone has both,
    // while i_x on CH11 and MagY on CH12 are added.
    const std::string module = Make("module.cal", "[ChannelList]\nCount=4\n"
                                                  "[Signal1]\nType=7\nChannel=ch9\n"
                                                  "[Signal2]\nType=12\nChannel=ch10\n"
                                                  "[Signal3]\nType=6\nChannel=ch11\n"
                                                  "[Signal4]\nType=11002\nChannel=ch12\n");
    ASSERT_TRUE(ReadModuleFile(Context, Settings, Device.get(), Cpt.get(), module));
    const std::vector<std::pair<I, TSignalSource>> expected{{I::qc, TSignalSource::ch1},
                                                            {I::i_y, TSignalSource::ch5},
                                                            {I::Temperature, TSignalSource::ch6},
                                                            {I::i_x, TSignalSource::CH11},
                                                            {I::MagY, TSignalSource::CH12}};
    ASSERT_EQ(Cpt->SignalList().Count(), expected.size());
    ASSERT_EQ(Device->SignalList().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(Cpt->SignalList().Items(i).SignalIdent, expected[i].first) << i;
        EXPECT_EQ(Cpt->SignalList().Items(i).SignalSource, expected[i].second) << i;
        EXPECT_EQ(Device->SignalList()[i], &Cpt->SignalList().Items(i)) << i;
    }
}

TEST_F(CalIniFileRead, ModuleSetsTheKindOnlyOfAnUnknownDevice) {
    TCalDevice device;
    TCpt sounding(Context);
    ASSERT_TRUE(
        ReadModuleFile(Context, Settings, &device, &sounding, FixturePath("module_ec.cal")));
    // A device of unknown kind becomes the EC meter.
    EXPECT_EQ(device.Device, TDevice::d_EC_meter);
    // All five module signals go into an empty sounding.
    EXPECT_EQ(sounding.SignalList().Count(), 5u);

    TCalDevice gamma;
    const std::string file = Make("gamma.cal", "[Instrument]\nType=30\n");
    // Code 30 sets the gamma cone type here, but leaves the device kind unknown, unlike code 20
    // above and unlike the cone reader's handling of 30.
    ASSERT_TRUE(ReadModuleFile(Context, Settings, &gamma, &sounding, file));
    EXPECT_EQ(gamma.Device, TDevice::dUnknown);
    EXPECT_EQ(sounding.ConeInformation().ConeType, TConeType::ct_Gamma_count_Module);

    // Without a sounding nothing is kept but the device's texts.
    TCalDevice alone;
    // Without a sounding the device gets the module's texts but no signals.
    ASSERT_TRUE(ReadModuleFile(Context, Settings, &alone, nullptr, FixturePath("module_ec.cal")));
    EXPECT_TRUE(alone.SignalList().empty());
    EXPECT_EQ(alone.ModuleSerialNumber, "EC.77");
    // Even with neither object the read still succeeds.
    EXPECT_TRUE(ReadModuleFile(Context, Settings, nullptr, nullptr, FixturePath("module_ec.cal")));
}

TEST(CalIniFileHelpers, GetSerieNummerAndCheckCalFileType) {
    EXPECT_EQ(GetSerieNummer("S10CFIIP.1234"), "1234");
    EXPECT_EQ(GetSerieNummer("1234"), "1234");
    EXPECT_EQ(GetSerieNummer("A.B.C"), "B.C");
    EXPECT_EQ(GetSerieNummer(""), "");
    // CheckCalFileType compares the [Instrument] Type code, which is 20 for module_ec.
    EXPECT_TRUE(CheckCalFileType(FixturePath("module_ec.cal"), 20));
    EXPECT_FALSE(CheckCalFileType(FixturePath("module_ec.cal"), 1));
    // A missing file fails even for the default code 100.
    EXPECT_FALSE(CheckCalFileType(FixturePath("missing.cal"), 100));
    // No "Instrument" section: the default code.
    EXPECT_TRUE(CheckCalFileType(FixturePath("cone_older.cal"), 100));
}

} // namespace
} // namespace terravox
