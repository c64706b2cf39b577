/*
 * Tests the instruments command's choose, list, show and import actions against a calibration
 * library in a temporary folder. Before each test the fixture sets the certificate pass phrase in
 * the environment and copies three calibration files into the library. It also writes a settings
 * file whose General section points at that library. Choose writes its selection to the settings
 * file and list reads it back. Import copies calibration files from a drive folder, reporting one
 * line per file.
 */
#include "CliCommands.h"
#include "CliRunSupport.h"

#include "base/IniFile.h"

#include "../base/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace terravox::cli {
namespace {

namespace fs = std::filesystem;

const std::string kCalibration = std::string(TERRAVOX_FIXTURES) + "/calibration/";
const char* const kPassPhrase = "Known answer pass phrase, forty chars.!!";

// A settings file naming a library with a cone, an older-layout cone and a
// module, and a "drive" with a new cone, a tampered one and one already there.
class InstrumentsCommand : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before each test and removed in TearDown, so the import's certificate check sees it
        // only during these tests.
        setenv("TERRAVOX_CERT_PASSPHRASE", kPassPhrase, 1);
        fs::create_directories(Library);
        // The sub folder makes import search below the drive's top level.
        fs::create_directories(Drive / "sub");
        for (const char* name : {"cone_current.cal", "cone_older.cal", "module_ec.cal"})
            fs::copy_file(kCalibration + name, Library / name);
        TIniFile settings(SettingsFile);
        settings.WriteString("General", "InstrumentDirStr", Library.string());
    }
    void TearDown() override { unsetenv("TERRAVOX_CERT_PASSPHRASE"); }

    // Prefixes "instruments" so each test passes only the action and its options.
    testing::TCliRun Run(const std::vector<std::string>& args) const {
        std::vector<std::string> all{"instruments"};
        all.insert(all.end(), args.begin(), args.end());
        return testing::RunCliCaptured(all);
    }

    // Declared first because Library, Drive and SettingsFile are built from it.
    TTempFolder Folder;
    fs::path Library = Folder / "lib";
    fs::path Drive = Folder / "drive";
    std::string SettingsFile = (Folder / "Terravox.ini").string();
};

TEST_F(InstrumentsCommand, ChooseWritesTheSettingsAndListShowsTheChoice) {
    testing::TCliRun run = Run({"choose", "--cone", "cone_current.cal", "--module", "module_ec.cal",
                                "--settings", SettingsFile});
    ASSERT_EQ(run.Code, ExitOk) << run.Err;
    // A rfind at position 0 tests that the output starts with the chosen cone's channel table. The
    // module's EC_ rows follow it.
    EXPECT_EQ(run.Out.rfind("identity,name,unit\nqc,qc,MPa\n", 0), 0u) << run.Out;
    EXPECT_NE(run.Out.find("\nEC_"), std::string::npos) << run.Out;
    const TIniFile ini(SettingsFile, TIniMode::imBuffered);
    // The settings store the full library path of the chosen cone, not just its name.
    EXPECT_EQ(ini.ReadString("LastCpt", "ConeFile", ""), (Library / "cone_current.cal").string());

    run = Run({"list", "--settings", SettingsFile});
    ASSERT_EQ(run.Code, ExitOk) << run.Err;
    const std::string lib = Library.string();
    // Cones are listed before the module, each with its page, file name, date, full path and
    // whether it is chosen.
    EXPECT_EQ(run.Out, "page,name,date,path,chosen\n"
                       "Cones,cone_current.cal,01-02-2020," +
                           lib +
                           "/cone_current.cal,yes\n"
                           "Cones,cone_older.cal,30-06-2018," +
                           lib +
                           "/cone_older.cal,no\n"
                           "Module,module_ec.cal,15-03-2021," +
                           lib + "/module_ec.cal,yes\n");

    // A cone not in the library is a usage error.
    EXPECT_EQ(Run({"choose", "--cone", "absent.cal", "--settings", SettingsFile}).Code, ExitUsage);
}

TEST_F(InstrumentsCommand, ShowPrintsTheChannelTable) {
    const testing::TCliRun run = Run({"show", kCalibration + "cone_current.cal"});
    ASSERT_EQ(run.Code, ExitOk) << run.Err;
    EXPECT_EQ(run.Out.rfind("row,Parameter,Measuring ranges,Unit,Area,FS  mV,zero value mV,"
                            "Default alarm values,Modified alarm values\n"
                            "Graph channel 1:,qc,50,MPa,10,10.5,0.3,60,\n",
                            0),
              0u)
        << run.Out;
    // A calibration file that cannot be read gives ExitCalibration, not a usage error.
    EXPECT_EQ(Run({"show", (Folder / "absent.cal").string()}).Code, ExitCalibration);
}

TEST_F(InstrumentsCommand, ImportReportsEachFile) {
    fs::copy_file(kCalibration + "cone_current.cal", Drive / "cone_current.cal");
    fs::copy_file(kCalibration + "cone_older.cal", Drive / "sub/older.cal");
    fs::copy_file(kCalibration + "module_ec.cal", Drive / "sub/tampered.cal");
    // A copy of the module calibration with its serial number rewritten no longer passes the
    // certificate check.
    TIniFile(Drive / "sub/tampered.cal").WriteString("Instrument", "SerialNumber", "EC.78");
    testing::TCliRun run = Run({"import", Drive.string(), "--settings", SettingsFile});
    // One refused file makes the whole import end with ExitFailure, while the other files are
    // still handled.
    EXPECT_EQ(run.Code, ExitFailure);
    EXPECT_EQ(run.Out, Drive.string() + "/cone_current.cal: identical\n" + Drive.string() +
                           "/sub/older.cal: imported\n" + Drive.string() +
                           "/sub/tampered.cal: refused: calibration certificate or date not "
                           "accepted\n");
    // The imported file keeps its drive name, older.cal, not the name of the fixture it was copied
    // from.
    EXPECT_TRUE(fs::exists(Library / "older.cal"));

    // A differing file of a library name is refused unless --replace.
    fs::remove(Drive / "sub/tampered.cal");
    // The added key makes the drive's older.cal differ from the library copy of the same name.
    TIniFile(Drive / "sub/older.cal").WriteString("General", "Extra", "recalibrated");
    run = Run({"import", Drive.string(), "--settings", SettingsFile});
    EXPECT_EQ(run.Code, ExitFailure);
    EXPECT_NE(run.Out.find("older.cal: refused: a different file of that name"), std::string::npos);
    run = Run({"import", Drive.string(), "--settings", SettingsFile, "--replace"});
    EXPECT_EQ(run.Code, ExitOk) << run.Out;
    // With --replace the new file is imported, and the library's previous file is kept with a .bak
    // suffix.
    EXPECT_TRUE(fs::exists(Library / "older.cal.bak"));
}

} // namespace
} // namespace terravox::cli
