// An instrument the settings load refuses must not start a test: "Next" on
// the information page stops with the damaged-file message and the logger is
// never touched.

#include "ProcedureTestSupport.h"

#include "base/IniFile.h"
#include "calibration/CalIniFile.h"
#include "model/CalDeviceClass.h"
#include "model/ConeInformation.h"
#include "model/SettingsFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace terravox {
namespace {

using enum TSoundingStates;
using testing::TProcedureWorld;

namespace fs = std::filesystem;

const std::string DamagedMessage =
    "Could not load calibrationfile. Calibration file is damaged or file is missing.";

fs::path Fixture(const std::string& name) {
    return fs::path(TERRAVOX_FIXTURES) / "calibration" / name;
}

// A copy of a calibration fixture with one key changed, so its certificate
// no longer matches.
fs::path Tampered(const fs::path& folder, const std::string& fixture, const std::string& key,
                  const std::string& value) {
    const fs::path file = folder / ("tampered_" + fixture);
    fs::copy_file(Fixture(fixture), file, fs::copy_options::overwrite_existing);
    TIniFile ini(file);
    ini.WriteString("Instrument", key, value);
    return file;
}

// Loads the settings naming `cone` and `module` as the program does at start.
std::unique_ptr<TCalDevice> LoadSettingsWith(TProcedureWorld& w, const fs::path& cone,
                                             const fs::path& module) {
    const fs::path settings = w.Folder / "Terravox.ini";
    {
        TIniFile ini(settings, TIniMode::imBuffered);
        ini.WriteString("LastCpt", "ConeFile", cone.string());
        ini.WriteString("LastCpt", "ModuleFile", module.string());
        ini.UpdateFile();
    }
    w.Settings.CertificatePassPhrase = "Known answer pass phrase, forty chars.!!";
    std::unique_ptr<TCalDevice> device;
    ReadSettings(settings, w.Seams.SettingsSeams, w.Settings, w.CurrentCPT, device,
                 LoadSelectedInstrument);
    // The logger the world simulates, whatever the file said.
    w.Settings.LoggerDevice = "sim";
    w.Settings.Port = 4;
    return device;
}

// "Next" on a filled-in page is refused with the damaged-file message.
void ExpectNextRefused(TProcedureWorld& w) {
    w.Prompts.Script.Expect(TPromptKind::pkError, DamagedMessage);
    w.Procedure->NextInfoButtonClick();
    EXPECT_TRUE(w.Prompts.Script.Done());
    EXPECT_EQ(w.Procedure->SoundingStates(), sdInfo);
    EXPECT_FALSE(w.Port.IsOpen());
    EXPECT_FALSE(fs::exists(w.Folder / "Projects" / "P1"));
}

TEST(RefusedInstrument, ARefusedModuleOrConeStartsNoTest) {
    const TTempFolder files;
    const struct {
        const char* Name;
        fs::path Cone;
        fs::path Module;
    } cases[] = {
        {"valid cone, refused module", Fixture("cone_current.cal"),
         Tampered(files.Path(), "module_ec.cal", "SerialNumber", "EC.78")},
        {"refused cone, valid module",
         Tampered(files.Path(), "cone_current.cal", "CalDate", "02-02-2020"),
         Fixture("module_ec.cal")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TProcedureWorld w;
        const std::unique_ptr<TCalDevice> device = LoadSettingsWith(w, c.Cone, c.Module);

        // The loader keeps nothing of the refused instrument.
        EXPECT_TRUE(w.Settings.CalFileCorruptOrDamaged);
        const TConeInfoObject& cone = w.CurrentCPT.ConeInformation();
        EXPECT_EQ(cone.ConeFile, "");
        EXPECT_EQ(cone.Modulefile, "");
        EXPECT_EQ(w.Settings.ConeFileNamePath, "");
        EXPECT_EQ(w.Settings.ModuleFileNamePath, "");
        EXPECT_EQ(cone.ModuleSerialnr, "");
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(device->ModuleSerialNumber, "");
        EXPECT_EQ(device->ModuleFilename, "");
        EXPECT_EQ(device->ModuleCertificate, "");
        EXPECT_TRUE(w.CurrentCPT.SignalList().Empty());

        w.Make();
        w.Procedure->StartCPTClick();
        w.FillInfoPage();
        ExpectNextRefused(w);

        // Names put back by hand do not bring the signals back.
        w.Settings.CalFileCorruptOrDamaged = false;
        w.CurrentCPT.ConeInformation().ConeFile = c.Cone.string();
        w.CurrentCPT.ConeInformation().Modulefile = c.Module.string();
        ExpectNextRefused(w);
    }
}

TEST(RefusedInstrument, AnAcceptedInstrumentGoesOnToTheLogger) {
    TProcedureWorld w;
    LoadSettingsWith(w, Fixture("cone_current.cal"), Fixture("module_ec.cal"));
    EXPECT_FALSE(w.Settings.CalFileCorruptOrDamaged);
    w.Make();
    w.Procedure->StartCPTClick();
    w.FillInfoPage();
    w.Prompts.Script.Expect(TPromptKind::pkConfirmation,
                            "Does the cone comply as to dimensions and seals?",
                            TPromptButton::pbYes);
    w.Procedure->NextInfoButtonClick();
    EXPECT_TRUE(w.Prompts.Script.Done());
    EXPECT_EQ(w.Procedure->SoundingStates(), sdCheckIfThereIsDataNow);
    EXPECT_TRUE(w.Port.IsOpen());
}

} // namespace
} // namespace terravox
