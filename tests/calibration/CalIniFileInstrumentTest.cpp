/*
 * Tests the instrument loaders, which read a cone file and an optional module file and accept them
 * only if the certificates and dates pass. ReadCalibrationInfo handles the current layout,
 * ReadCalibrationInfoBasicFormat handles the older one, and LoadInstrument also empties the
 * sounding and the device when it refuses. The expected certificates are built by IssueCertificate
 * from a date, a serial number and the fixture pass phrase, so editing any of these in a copied
 * file must make the check fail. Unlike the reader tests, the sounding is created up front, and
 * the loaders fill it through a raw pointer.
 */
#include "CalFileTestSupport.h"

#include "CertificateIssuer.h"

#include <gtest/gtest.h>

namespace terravox {
namespace {

using I = TSignalIdent;
using testing::CalOf;
using testing::FixturePassPhrase;
using testing::FixturePath;
using testing::IssueCertificate;

class CalIniFileInstrument : public testing::TCalFileTest {
protected:
    // The loaders take the sounding by pointer and do not create it, so it is made here from the
    // shared context.
    CalIniFileInstrument() { Cpt = std::make_unique<TCpt>(Context); }

    bool Load(const std::string& cone, const std::string& module) {
        return ReadCalibrationInfo(Context, Settings, Device, Cpt.get(), cone, module);
    }
    bool LoadBasic(const std::string& cone) {
        return ReadCalibrationInfoBasicFormat(Context, Settings, Device, Cpt.get(), cone);
    }
    // Counts the signals with one identity, which shows both duplicates and leftovers.
    std::size_t Count(I ident) const {
        std::size_t n = 0;
        for (const auto& signal : Cpt->SignalList()) {
            n += signal->SignalIdent == ident ? 1u : 0u;
        }
        return n;
    }

    // A path in the temporary folder that is never created.
    const std::string Missing = (Folder / "missing.cal").string();
};

TEST_F(CalIniFileInstrument, CertificateChecksOnTheDevice) {
    TCalDevice device;
    // A null device fails, and so does a device whose certificate is still empty.
    EXPECT_FALSE(CheckCertificate(nullptr, FixturePassPhrase));
    EXPECT_FALSE(CheckCertificate(&device, FixturePassPhrase)); // empty certificate
    device.CalDateStr = "01-02-2020";
    device.SerialNumber = "S10.123";
    device.Certificate = IssueCertificate("01-02-2020", "S10.123", FixturePassPhrase);
    EXPECT_TRUE(CheckCertificate(&device, FixturePassPhrase));
    // The cone certificate does not cover the module, so the module check fails while the module
    // fields are empty.
    EXPECT_FALSE(CheckCertificateModule(&device, FixturePassPhrase));
    // Serial numbers are compared case-sensitively, so lowering one letter breaks the check.
    device.SerialNumber = "s10.123";
    EXPECT_FALSE(CheckCertificate(&device, FixturePassPhrase));

    device.ModuleCalDateStr = "01-02-2020";
    device.ModuleSerialNumber = "EC.77";
    device.ModuleCertificate = IssueCertificate("01-02-2020", "EC.77", FixturePassPhrase);
    EXPECT_TRUE(CheckCertificateModule(&device, FixturePassPhrase));
    // Changing only the date is enough to break the module certificate.
    device.ModuleCalDateStr = "01-02-2021";
    EXPECT_FALSE(CheckCertificateModule(&device, FixturePassPhrase));
}

TEST_F(CalIniFileInstrument, ValidConeIsCompletedAndChannelOneReferstoTheTip) {
    ASSERT_TRUE(Load(FixturePath("cone_current.cal"), ""));
    // The derived signals of a cone with tip, sleeve and X/Y inclination.
    EXPECT_EQ(Count(I::Rf), 1u);
    EXPECT_EQ(Count(I::Depth_signal), 1u);
    // The addresses are compared, so Channel1Cal must refer to qc's own calibration object and not
    // to a copy.
    EXPECT_EQ(&Cpt->ConeInformation().Channel1Cal(), &CalOf(Signal(I::qc)));
    // The device list stays at the six signals the file defines, while the sounding also holds
    // derived ones such as Rf and Depth_signal.
    EXPECT_EQ(Device->SignalList().size(), 6u);
}

TEST_F(CalIniFileInstrument, ConeWithWrongCertificateIsReadButRefused) {
    Settings.CertificatePassPhrase = "another pass phrase";
    // A wrong pass phrase refuses the cone, but its signals are still read into the sounding.
    EXPECT_FALSE(Load(FixturePath("cone_current.cal"), ""));
    EXPECT_NE(Cpt->getSignal(I::qc), nullptr);

    Settings.CertificatePassPhrase = FixturePassPhrase;
    const std::string cone = Copy("cone_current.cal");
    // Each input of the certificate is changed in turn in a fresh copy, and emptying the
    // certificate itself must fail as well.
    for (const auto& [key, value] :
         {std::pair{"CalDate", "02-02-2020"}, std::pair{"SerialNumber", "S10CFIIP.1235"},
          std::pair{"Certificate", ""}}) {
        const std::string tampered = Copy("cone_current.cal", "tampered.cal");
        Edit(tampered, "Instrument", key, value);
        EXPECT_FALSE(Load(tampered, "")) << key;
    }
    // The untouched copy still passes, so it is the edits and not the copying that make the others
    // fail.
    EXPECT_TRUE(Load(cone, ""));
}

TEST_F(CalIniFileInstrument, ConeAndModuleMustBothPass) {
    ASSERT_TRUE(Load(FixturePath("cone_current.cal"), FixturePath("module_ec.cal")));
    EXPECT_EQ(Count(I::EC_TVX_EC), 1u);
    // Both files define i_x, but the loaded instrument holds it only once.
    EXPECT_EQ(Count(I::i_x), 1u);
    EXPECT_EQ(Device->ModuleSerialNumber, "EC.77");

    // A module that fails its certificate refuses the instrument and leaves
    // none of its signals behind, in the sounding or the device.
    const std::string module = Copy("module_ec.cal");
    // Changing the module serial number breaks the module certificate.
    Edit(module, "Instrument", "SerialNumber", "EC.78");
    EXPECT_FALSE(Load(FixturePath("cone_current.cal"), module));
    EXPECT_EQ(Count(I::EC_TVX_EC), 0u);
    EXPECT_EQ(Count(I::Temperature), 0u);
    EXPECT_EQ(Count(I::MagX), 0u);
    // Every signal the device still lists is in the sounding, so the device keeps no pointer to a
    // removed module signal.
    for (const TSignal* signal : Device->SignalList()) {
        EXPECT_TRUE(Cpt->SignalList().Contains(signal));
    }
    EXPECT_EQ(Device->SignalList().size(), 6u);
    // The cone's own signals are completed all the same.
    EXPECT_EQ(&Cpt->ConeInformation().Channel1Cal(), &CalOf(Signal(I::qc)));

    // A cone that fails is not saved by a valid module.
    const std::string cone = Copy("cone_current.cal");
    Edit(cone, "Instrument", "CalDate", "02-02-2020");
    EXPECT_FALSE(Load(cone, FixturePath("module_ec.cal")));
}

TEST_F(CalIniFileInstrument, ModuleOnlyInstrument) {
    // With no cone file the module loads on its own and sets the device kind to the EC meter.
    ASSERT_TRUE(Load(Missing, FixturePath("module_ec.cal")));
    EXPECT_EQ(Device->Device, TDevice::d_EC_meter);
    EXPECT_EQ(Count(I::EC_TVX_EC), 1u);
    EXPECT_EQ(Count(I::i_x), 1u);
    // Nothing to read leaves the loaded instrument as it was.
    const std::size_t signals = Cpt->SignalList().Count();
    EXPECT_FALSE(Load(Missing, Missing));
    EXPECT_FALSE(Load(Missing, ""));
    // Loads that find no readable file keep the signals of the previous load.
    EXPECT_EQ(Cpt->SignalList().Count(), signals);
    // A null sounding is refused even with a valid cone file.
    EXPECT_FALSE(ReadCalibrationInfo(Context, Settings, Device, nullptr,
                                     FixturePath("cone_current.cal"), ""));
}

TEST_F(CalIniFileInstrument, OlderLayoutAcceptedOnlyBeforeJulyTwentyEighteen) {
    ASSERT_TRUE(LoadBasic(FixturePath("cone_older.cal")));
    EXPECT_TRUE(Device->BasicFormatFile);
    // 30-06-2018 is the last accepted date, one day before the first refused one below.
    EXPECT_DOUBLE_EQ(Device->CalDate, EncodeDate(2018, 6, 30));
    EXPECT_EQ(&Cpt->ConeInformation().Channel1Cal(), &CalOf(Signal(I::qc)));

    const std::string july = Copy("cone_older.cal", "july.cal");
    // 01-07-2018 is the first date the older layout is refused for.
    Edit(july, "General", "Calibration_Date", "01-07-2018");
    EXPECT_FALSE(LoadBasic(july));

    // A current-layout file after an accepted older one is not accepted on
    // what the older read left in the device.
    ASSERT_TRUE(LoadBasic(FixturePath("cone_older.cal")));
    // The older loader refuses the current layout even after a successful older read, and resets
    // BasicFormatFile.
    EXPECT_FALSE(LoadBasic(FixturePath("cone_current.cal")));
    EXPECT_FALSE(Device->BasicFormatFile);
    ASSERT_TRUE(LoadBasic(FixturePath("cone_older.cal")));
    EXPECT_FALSE(LoadBasic(Missing));
    // A null sounding is refused here as well.
    EXPECT_FALSE(ReadCalibrationInfoBasicFormat(Context, Settings, Device, nullptr,
                                                FixturePath("cone_older.cal")));
    // The instrument loader takes an older cone by the same date rule.
    EXPECT_TRUE(Load(FixturePath("cone_older.cal"), ""));
    EXPECT_FALSE(Load(july, ""));
}

TEST_F(CalIniFileInstrument, OlderConeWithACertifiedModuleKeepsBoth) {
    ASSERT_TRUE(Load(FixturePath("cone_older.cal"), FixturePath("module_ec.cal")));
    // Signals only the cone has, only the module has, and one derived from both.
    EXPECT_EQ(Count(I::fs_SubCone), 1u);
    EXPECT_EQ(Count(I::MagZ), 1u);
    EXPECT_EQ(Count(I::EC_TVX_EC), 1u);
    EXPECT_EQ(Count(I::Rf), 1u);
    EXPECT_EQ(Device->SerialNumber, "S15CFIIP.C1234");
    EXPECT_EQ(Device->ModuleSerialNumber, "EC.77");
    EXPECT_EQ(&Cpt->ConeInformation().Channel1Cal(), &CalOf(Signal(I::qc)));

    // An older cone past the date refuses the instrument, module and all.
    const std::string july = Copy("cone_older.cal", "july.cal");
    Edit(july, "General", "Calibration_Date", "01-07-2018");
    EXPECT_FALSE(Load(july, FixturePath("module_ec.cal")));
}

TEST_F(CalIniFileInstrument, ARefusedInstrumentLeavesNothingToTestWith) {
    // Three broken inputs: a changed module serial, a changed cone date, and an older date written
    // with slashes, which cannot be read.
    const std::string badModule = Copy("module_ec.cal", "bad_module.cal");
    Edit(badModule, "Instrument", "SerialNumber", "EC.78");
    const std::string badCone = Copy("cone_current.cal", "bad_cone.cal");
    Edit(badCone, "Instrument", "CalDate", "02-02-2020");
    const std::string badDate = Copy("cone_older.cal", "bad_date.cal");
    Edit(badDate, "General", "Calibration_Date", "30/06/2018");
    const struct {
        std::string Cone;
        std::string Module;
    } cases[] = {
        {FixturePath("cone_current.cal"), badModule},
        {badCone, FixturePath("module_ec.cal")},
        {FixturePath("cone_older.cal"), badModule},
        {badDate, FixturePath("module_ec.cal")},
        {Missing, Missing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Cone + " + " + c.Module);
        // A good instrument first, so a leftover of it shows too.
        ASSERT_TRUE(Load(FixturePath("cone_current.cal"), FixturePath("module_ec.cal")));
        TConeInfoObject& info = Cpt->ConeInformation();
        // The file names are placed in the cone information first, so the test can show
        // LoadInstrument clearing them when it refuses.
        info.ConeFile = c.Cone;
        info.Modulefile = c.Module;
        // LoadInstrument takes the sounding by reference instead of by pointer.
        EXPECT_FALSE(LoadInstrument(Context, Settings, Device, *Cpt, c.Cone, c.Module));
        EXPECT_TRUE(Cpt->SignalList().Empty());
        EXPECT_TRUE(Device->SignalList().empty());
        // Every identity text of the device and of the cone information must be emptied, and the
        // device kind reset to unknown.
        for (const std::string* text :
             {&Device->SerialNumber, &Device->CalDateStr, &Device->Certificate, &Device->FileName,
              &Device->ModuleSerialNumber, &Device->ModuleCalDateStr, &Device->ModuleCertificate,
              &Device->ModuleFilename, &info.ConeSerialnr, &info.CalDate, &info.ModuleSerialnr,
              &info.ModuleCalDate, &info.ConeFile, &info.Modulefile}) {
            EXPECT_EQ(*text, "");
        }
        EXPECT_EQ(Device->Device, TDevice::dUnknown);
    }
    // An instrument that passes is loaded as it is.
    EXPECT_TRUE(LoadInstrument(Context, Settings, Device, *Cpt, FixturePath("cone_older.cal"),
                               FixturePath("module_ec.cal")));
    // The module serial number shows that the module was read together with the older cone.
    EXPECT_EQ(Device->ModuleSerialNumber, "EC.77");
}

TEST_F(CalIniFileInstrument, UnreadableOlderDateIsAnError) {
    // An impossible day, a missing part, the wrong separator, a non-digit day and an empty day
    // must each throw TCalDateError from the older loader.
    for (const char* date : {"31-02-2018", "2018-06", "30/06/2018", "xx-06-2018", "-06-2018"}) {
        const std::string file = Copy("cone_older.cal", "bad.cal");
        Edit(file, "General", "Calibration_Date", date);
        EXPECT_THROW(LoadBasic(file), TCalDateError) << date;
        // The instrument reader refuses it instead of letting the error out.
        EXPECT_FALSE(Load(file, "")) << date;
    }
    // An INI with no text has no Calibration_Date, and this reads as day zero instead of throwing.
    TIniFile ini;
    EXPECT_DOUBLE_EQ(ReadCalfileCalDateBasicFormat(ini), 0.0); // 30-12-1899
    // A single-digit day and month are accepted.
    ini.SetText("[General]\nCalibration_Date=1-7-2018\n");
    EXPECT_DOUBLE_EQ(ReadCalfileCalDateBasicFormat(ini), EncodeDate(2018, 7, 1));
}

} // namespace
} // namespace terravox
