/*
 * Tests that a calibration device written to an ini file with
 * WriteCalibrationFileFromListInOpenInifile reads back with ReadCalibrationFile as the same
 * calibration, and which keys the writer emits or leaves out. Most tests load a fixture cone file
 * into the fixture's Device and Cpt, write it to a file in Folder, and read it into BackDevice and
 * BackCpt. The file's text is also returned so a test can check single keys. Settings is shared by
 * the fixture, and a test that changes a value in it sets that value for each case it runs.
 */
#include "CalFileTestSupport.h"

#include <gtest/gtest.h>

namespace terravox {
namespace {

using I = TSignalIdent;
using testing::CalOf;
using testing::FixturePath;

// Adds the write-then-read round trip to the calibration file fixture, keeping what was read back
// apart from the Device and Cpt the test loaded.
class CalIniFileWrite : public testing::TCalFileTest {
protected:
    // Writes the device into a new file and reads that back into a fresh world.
    std::string WriteAndReadBack(const TCalDevice& device) {
        // The same file name is reused, so each call overwrites the previous call's output.
        const auto file = Folder / "written.cal";
        {
            // In buffered mode nothing reaches the disk until UpdateFile runs, and the inner scope
            // closes the ini before the file is read again.
            TIniFile ini(file, TIniMode::imBuffered);
            WriteCalibrationFileFromListInOpenInifile(device, Settings, ini);
            ini.UpdateFile();
        }
        // Clearing both pointers first means a failed read cannot leave a previous round trip's
        // result for the test to check.
        BackDevice.reset();
        BackCpt.reset();
        EXPECT_TRUE(ReadCalibrationFile(Context, Settings, BackDevice, BackCpt, file.string()));
        // The file is opened again, so the text returned is exactly what was written to the disk.
        return TIniFile(file, TIniMode::imBuffered).GetText();
    }

    // Filled by each WriteAndReadBack call and replaced on the next one, so a loop only ever sees
    // its own case.
    std::unique_ptr<TCalDevice> BackDevice;
    std::unique_ptr<TCpt> BackCpt;
};

// Compares one signal field by field with a written and read-back signal, as a, b, and labels each
// failure with the signal ident cast to int.
void ExpectSameCalibration(const TSignal& a, const TSignal& b) {
    SCOPED_TRACE(static_cast<int>(a.SignalIdent));
    EXPECT_EQ(a.SignalIdent, b.SignalIdent);
    EXPECT_EQ(a.SignalSource, b.SignalSource);
    EXPECT_EQ(a.Caltype, b.Caltype);
    EXPECT_EQ(a.UnitStr, b.UnitStr);
    EXPECT_EQ(a.SignalUnitStr, b.SignalUnitStr);
    EXPECT_FLOAT_EQ(a.MaxValue, b.MaxValue);
    EXPECT_DOUBLE_EQ(a.FullscaleValueEng, b.FullscaleValueEng);
    const TChannelCal& x = CalOf(a);
    const TChannelCal& y = CalOf(b);
    EXPECT_DOUBLE_EQ(x.Load, y.Load);
    EXPECT_DOUBLE_EQ(x.CalValue, y.CalValue);
    // A line calibration always reads back as one; the module's signal of an
    // unknown calibration type had a line type without the line's channel type.
    if (a.Caltype != TCaltype::ctLine || x.ChannelType == TChannelType::ch1PCalValue) {
        EXPECT_EQ(x.ChannelType, y.ChannelType);
    }
    // Both arrays list the same twelve fields in the same order, so the "field" index in a failure
    // message points into this list; for example, field 6 is WCx0.
    const double xs[] = {x.Slope0_or_Xmin20,
                         x.Slope5_or_X0,
                         x.Slope10_or_X20,
                         x.Slope15_or_Ymin20,
                         x.Slope20_or_Y0,
                         x.Slope25_or_Y20,
                         x.WCx0,
                         x.WCx80,
                         x.ECx80,
                         x.WCy0,
                         x.WCy80,
                         x.ECy80};
    const double ys[] = {y.Slope0_or_Xmin20,
                         y.Slope5_or_X0,
                         y.Slope10_or_X20,
                         y.Slope15_or_Ymin20,
                         y.Slope20_or_Y0,
                         y.Slope25_or_Y20,
                         y.WCx0,
                         y.WCx80,
                         y.ECx80,
                         y.WCy0,
                         y.WCy80,
                         y.ECy80};
    for (std::size_t i = 0; i < std::size(xs); ++i) {
        EXPECT_DOUBLE_EQ(xs[i], ys[i]) << "field " << i;
    }
    // The table and the polynome are compared over their full fixed sizes, which includes entries
    // a signal does not use.
    for (int i = 0; i < TChannelCal::CalPointCount; ++i) {
        EXPECT_DOUBLE_EQ(x.GetCalValuesLoad(i), y.GetCalValuesLoad(i)) << i;
        EXPECT_DOUBLE_EQ(x.GetCalValuesOutput(i), y.GetCalValuesOutput(i)) << i;
    }
    for (int i = 0; i < TChannelCal::PolynomeCount; ++i) {
        EXPECT_DOUBLE_EQ(x.GetPolynomeValues(i), y.GetPolynomeValues(i)) << i;
    }
    // The zero output is not written for the inclinations, nor the area for
    // anything but tip and sleeve.
    if (a.SignalIdent != I::i_x && a.SignalIdent != I::i_y && a.SignalIdent != I::i_res) {
        EXPECT_DOUBLE_EQ(x.ZeroCalValue, y.ZeroCalValue);
    }
    if (a.SignalIdent == I::qc || a.SignalIdent == I::fs) {
        EXPECT_DOUBLE_EQ(x.Area, y.Area);
    }
}

// The module file is read into the same Device and Cpt after the cone file, so one write holds
// both the cone and the module signals. The lists are compared by position, so the writer must
// keep their order.
TEST_F(CalIniFileWrite, ConeAndModuleCalibrationsReadBackTheSame) {
    ASSERT_TRUE(
        ReadCalibrationFile(Context, Settings, Device, Cpt, FixturePath("cone_current.cal")));
    ASSERT_TRUE(
        ReadModuleFile(Context, Settings, Device.get(), Cpt.get(), FixturePath("module_ec.cal")));
    WriteAndReadBack(*Device);
    ASSERT_EQ(BackCpt->SignalList().Count(), Cpt->SignalList().Count());
    for (std::size_t i = 0; i < Cpt->SignalList().Count(); ++i) {
        ExpectSameCalibration(Cpt->SignalList().Items(i), BackCpt->SignalList().Items(i));
    }
    // These device values come from the fixture files and must survive the write unchanged.
    EXPECT_EQ(BackDevice->Device, TDevice::dCompressCone);
    EXPECT_EQ(BackDevice->CalDateStr, "01-02-2020");
    EXPECT_DOUBLE_EQ(BackDevice->Net_area_ratio, 0.75);
    EXPECT_DOUBLE_EQ(BackDevice->Net_area_ratio_sleeve, 0.9);
    EXPECT_EQ(BackDevice->Dist_tip_sleeve_mm, 80);
    // No certificate is written: an embedded calibration is not an issued file.
    EXPECT_EQ(BackDevice->Certificate, "");
}

TEST_F(CalIniFileWrite, InclinationTablesGetTheirFixedLoads) {
    ASSERT_TRUE(
        ReadCalibrationFile(Context, Settings, Device, Cpt, FixturePath("cone_current.cal")));
    // Only the text is checked here, as raw strings, so these expectations also fix how numbers
    // are formatted.
    const std::string text = WriteAndReadBack(*Device);
    // Signal4 is i_x (3 points), Signal6 i_res (6 points).
    TIniFile ini;
    ini.SetText(text);
    EXPECT_EQ(ini.ReadString("Signal4", "CalType", ""), "3");
    // The loads of the three-point table are written as fixed values, and the outputs are the
    // calibration's own.
    const char* threeLoads[] = {"-20", "0", "20"};
    const char* threeOutputs[] = {"-1.5", "0.5", "2.5"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ini.ReadString("Signal4", "p" + std::to_string(i) + "x", ""), threeLoads[i]);
        EXPECT_EQ(ini.ReadString("Signal4", "p" + std::to_string(i) + "y", ""), threeOutputs[i]);
    }
    EXPECT_EQ(ini.ReadString("Signal6", "CalType", ""), "4");
    // The six loads are multiples of five: i = 5 gives "25".
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(ini.ReadString("Signal6", "p" + std::to_string(i) + "x", ""),
                  std::to_string(5 * i));
    }
    EXPECT_EQ(ini.ReadString("Signal6", "p5y", ""), "5.1");
    // An inclination section has no zero value, area or full-scale key, while Signal1 below does
    // have them.
    EXPECT_FALSE(ini.ValueExists("Signal4", "ZeroValue"));
    EXPECT_FALSE(ini.ValueExists("Signal4", "Area"));
    EXPECT_FALSE(ini.ValueExists("Signal4", "FullscaleValueEng"));
    EXPECT_EQ(ini.ReadString("Signal1", "FullscaleValueEng", ""), "50");
    EXPECT_EQ(ini.ReadString("Signal1", "Area", ""), "10");
    // A small polynome coefficient is written in exponent notation, not as a long decimal.
    EXPECT_EQ(ini.ReadString("Signal3", "p9", ""), "-2E-5");
    // The chart maximum and the conestats section are never written.
    EXPECT_FALSE(ini.ValueExists("Signal1", "MaxChart"));
    EXPECT_FALSE(ini.SectionExists("conestats"));
}

// Each case writes a device with no signals straight into an in-memory ini, with no round trip,
// and checks only the Instrument and ChannelList sections.
TEST_F(CalIniFileWrite, InstrumentSectionBySerialNumbersAndKind) {
    struct TCase {
        const char* cone;
        const char* module;
        int shift;
        TDevice kind;
        const char* serial;
        // Expected text, and "" also means the key is missing because ReadString's default here is
        // "".
        const char* moduleDistance; // "" = not written
        const char* type;           // "" = not written
    };
    // The cone serial is cut after its last backslash or colon ("C:\\cones\\S15.1234" gives
    // "S15.1234", "D:S7" gives "S7") and joined to the module serial with ", ". The module
    // distance depends on the shift and on whether a cone serial is set: shift 38 expects 577 with
    // a cone and 380 without.
    const TCase cases[] = {
        {"S15.1234", "EC.77", 38, TDevice::dSubCone, "S15.1234, EC.77", "577", "0"},
        {"", "EC.77", 38, TDevice::d_EC_meter, "EC.77", "380", ""},
        {"C:\\cones\\S15.1234", "", 0, TDevice::dAutoDisFricMec, "S15.1234", "", "7"},
        {"D:S7", "x\\EC.1", -2, TDevice::dCdTotalForce, "S7, EC.1", "177", "6"},
        {"S1", "", 0, TDevice::dMagnetometer, "S1", "", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.serial);
        TCalDevice device;
        device.SerialNumber = c.cone;
        device.ModuleSerialNumber = c.module;
        device.Device = c.kind;
        device.ModuleCalDateStr = "15-03-2021";
        device.Net_area_ratio = 0.71;
        device.Net_area_ratio_sleeve = 1.0;
        device.Dist_tip_sleeve_mm = 70;
        // The shift is a setting, not a device field, so each case sets it before writing.
        Settings.SpecialeModuleShiftValue = c.shift;
        TIniFile ini;
        WriteCalibrationFileFromListInOpenInifile(device, Settings, ini);
        EXPECT_EQ(ini.ReadString("Instrument", "SerialNumber", "?"), c.serial);
        EXPECT_EQ(ini.ReadString("Instrument", "Distance between tip and extra sensor module", ""),
                  c.moduleDistance);
        EXPECT_EQ(ini.ReadString("Instrument", "Type", ""), c.type);
        // Name and Type are written together or not at all: a kind with no type code has neither
        // key.
        EXPECT_EQ(ini.ValueExists("Instrument", "Name"), c.type[0] != '\0');
        EXPECT_EQ(ini.ReadString("Instrument", "CalDate", ""), "15-03-2021");
        const bool cone = c.cone[0] != '\0';
        // The ratios have different precisions (three and two decimals), and the cone-only keys
        // are left out when the cone serial is empty.
        EXPECT_EQ(ini.ReadString("Instrument", "Net area ratio", ""), cone ? "0.710" : "");
        EXPECT_EQ(ini.ReadString("Instrument", "Net area ratio sleeve", ""), cone ? "1.00" : "");
        EXPECT_EQ(
            ini.ReadString("Instrument", "Distance between tip and centre of friction sleeve", ""),
            cone ? "70" : "");
        // An empty signal list still writes its count as "0".
        EXPECT_EQ(ini.ReadString("ChannelList", "Count", ""), "0");
    }
}

// Each listed kind must be written under its display name and come back as the same kind when the
// name is read.
TEST_F(CalIniFileWrite, EveryNamedKindReadsBackAsItself) {
    struct TCase {
        TDevice kind;
        const char* name;
    };
    for (const TCase& c :
         {TCase{TDevice::dSubCone, "Subtraction cone"},
          TCase{TDevice::dCompressCone, "Compression cone"},
          TCase{TDevice::dMechanical, "Load cell mechanical continuous"},
          TCase{TDevice::dAutoDisConMec, "Load cell automated mechanical discontinuous"},
          TCase{TDevice::dFFD, "FFD sensor"}, TCase{TDevice::dSMP, "SMP sensor"},
          TCase{TDevice::dCdTotalForce, "Total force sensor"},
          TCase{TDevice::dAutoDisFricMec, "Load cell automated mechanical friction jacket cone"}}) {
        TCalDevice device;
        device.Device = c.kind;
        device.SerialNumber = "S1";
        // Only the kind and the cone serial are set, so the device name alone decides the kind
        // read back.
        const std::string text = WriteAndReadBack(device);
        TIniFile ini;
        ini.SetText(text);
        EXPECT_EQ(ini.ReadString("Instrument", "Name", ""), c.name);
        EXPECT_EQ(BackDevice->Device, c.kind) << c.name;
    }
}

// An unmeasured signal is left out of the written list, and the remaining signals are numbered
// without a hole: five signals come back and u2 sits at position 1.
TEST_F(CalIniFileWrite, OnlyMeasuredSignalsAreWrittenWithoutGaps) {
    ASSERT_TRUE(
        ReadCalibrationFile(Context, Settings, Device, Cpt, FixturePath("cone_current.cal")));
    Signal(I::fs).Measured = false;
    const std::string text = WriteAndReadBack(*Device);
    ASSERT_EQ(BackCpt->SignalList().Count(), 5u);
    EXPECT_EQ(BackCpt->SignalList().Items(1).SignalIdent, I::u2);
    EXPECT_EQ(BackCpt->getSignal(I::fs), nullptr);
}

} // namespace
} // namespace terravox
