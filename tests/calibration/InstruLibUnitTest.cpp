/*
 * Tests the instrument library in four parts. First, the files of a folder are listed as cone and
 * module rows. Second, TInstrumentLibrary chooses, clears, saves and reloads a choice. Third,
 * FillInstrInfo builds the per-channel table. Fourth, calibration files are found on removable
 * drives and imported. The InstrumentLibrary fixture copies test files into Folder/lib and points
 * Settings.InstrumentDirStr there. TRecordingChoiceView captures what the library sends to a
 * sounding view, and TScriptedPrompts answers prompts during Close. CalFilesOnDrives adds a drive
 * folder and helpers that write text or copy test files into it.
 */
#include "CalFileTestSupport.h"

#include "base/TextFile.h"
#include "calibration/InstruLibUnit.h"
#include "model/CPTUtilRouts.h"
#include "model/SettingsFile.h"

#include "../support/ScriptedPrompts.h"

#include <gmock/gmock.h>

#include <fstream>

namespace terravox {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using testing::TCalFileTest;

// Keeps the last value each view call received. The optionals stay empty until a call arrives, so
// "never shown" can be told apart from false.
struct TRecordingChoiceView final : IInstrumentChoiceView {
    void ShowInstrumentText(const std::string& text) override { Instrument = text; }
    void ShowPorePressureBox(bool visible) override { PorePressure = visible; }
    void ShowStandardsFor(TConeType coneType) override { ConeType = coneType; }
    // Starts as "-" so that an empty text sent by the library still shows as a change.
    std::string Instrument = "-";
    std::optional<bool> PorePressure;
    std::optional<TConeType> ConeType;
};

// Row names in list order, for comparing with ElementsAre.
std::vector<std::string> Names(const std::vector<TInstrumentRow>& rows) {
    std::vector<std::string> names;
    for (const TInstrumentRow& row : rows)
        names.push_back(row.Name);
    return names;
}

// One library: a certified cone, a cone whose certificate does not match, two
// older-layout cones on either side of 1 July 2018, a module, and a second
// file of the cone's name in a subfolder.
class InstrumentLibrary : public TCalFileTest {
protected:
    InstrumentLibrary() {
        fs::create_directories(Library / "old");
        Cone = Put("cone_current.cal", "cone_current.cal");
        Edit(Put("cone_current.cal", "tampered.cal"), "Instrument", "SerialNumber",
             "S10CFIIP.1235");
        Put("cone_older.cal", "older_june.cal");
        Edit(Put("cone_older.cal", "older_july.cal"), "General", "Calibration_Date", "01-07-2018");
        Module = Put("module_ec.cal", "module_ec.cal");
        Put("cone_older.cal", "old/cone_current.cal");
        Settings.InstrumentDirStr = Library.string();
        Seams.RootDir = Folder.Path();
    }

    // copy_file throws when the target already exists, so each name can be put only once per test.
    fs::path Put(const std::string& fixture, const std::string& name) {
        fs::copy_file(testing::FixturePath(fixture), Library / name);
        return Library / name;
    }

    fs::path Library = Folder / "lib";
    fs::path Cone;
    fs::path Module;
    fs::path SettingsFile = Folder / "Terravox.ini";
    TSettingsFileSeams Seams;
};

// Neither tampered.cal, whose serial no longer matches its certificate, nor older_july.cal is
// listed. older_june.cal is listed, so the older layout is accepted only for dates before 1 July
// 2018. The module goes on its own page, and the cone's name found again in old/ is not listed
// twice.
TEST_F(InstrumentLibrary, ListsOnlyAcceptedFilesOncePerNameOnTheirPage) {
    const TInstrumentLists lists =
        LoadInstrumentsForm(Context, Settings, Library, Cone.string(), "");
    EXPECT_THAT(Names(lists.Cones), ElementsAre("cone_current.cal", "older_june.cal"));
    EXPECT_THAT(Names(lists.Modules), ElementsAre("module_ec.cal"));
    ASSERT_EQ(lists.Cones.size(), 2u);
    // The top-level file wins over the subfolder's, and is the chosen one.
    EXPECT_EQ(lists.Cones[0].Path, Cone);
    // Chosen marks the row whose path equals the cone path passed in.
    EXPECT_TRUE(lists.Cones[0].Chosen);
    EXPECT_EQ(lists.Cones[0].Date, "01-02-2020");
    EXPECT_EQ(lists.Cones[1].Date, "30-06-2018");
    EXPECT_FALSE(lists.Cones[1].Chosen);
    EXPECT_EQ(lists.Modules[0].Date, "15-03-2021");
}

// Walks a whole session: load, choose a cone and a module, switch rows, save on Close, reload,
// open a second library, and clear.
TEST_F(InstrumentLibrary, ChoosingClosingAndReopeningKeepsTheChoice) {
    TRecordingChoiceView view;
    TInstrumentLibrary library(Context, Settings, Cpt, Device);
    library.SetSoundingView(&view);
    library.LoadInstrumentsForm();
    // -1 means no row is chosen, and the panel stays empty until a choice is made.
    EXPECT_EQ(library.SelectedRow(TInstrumentPage::Cones), -1);
    EXPECT_EQ(library.Panel(TInstrumentPage::Cones), "");

    // Choosing a row loads the file at once. The results show in Settings, Device, the channel
    // table and the sounding view.
    library.Choose(TInstrumentPage::Cones, 0);
    library.Choose(TInstrumentPage::Module, 0);
    EXPECT_EQ(library.Panel(TInstrumentPage::Cones), "Selected Instrument: cone_current.cal");
    EXPECT_EQ(library.Panel(TInstrumentPage::Module), "Selected Module: module_ec.cal");
    EXPECT_EQ(Settings.ConeFileNamePath, Cone.string());
    EXPECT_EQ(Device->ModuleFilename, "module_ec.cal");
    EXPECT_EQ(library.Table()[0][0], GetSignalName(TSignalIdent::qc));
    EXPECT_EQ(view.Instrument, "cone_current.cal module_ec.cal");
    EXPECT_EQ(view.PorePressure, true);
    EXPECT_EQ(view.ConeType, TConeType::ctCompression);

    // Choosing another row clears the first.
    library.SetChecked(TInstrumentPage::Cones, 1, true);
    EXPECT_EQ(library.SelectedRow(TInstrumentPage::Cones), 1);
    EXPECT_FALSE(library.Rows(TInstrumentPage::Cones)[0].Chosen);
    // Goes back to row 0 so that the saved choice is the certified cone.
    library.SetChecked(TInstrumentPage::Cones, 0, true);

    testing::TScriptedPrompts prompts;
    // Close writes the cone and module paths to [LastCpt] and reloads them, which fills Device and
    // Cpt. prompts.Done() at the end checks that the prompt script was used up.
    EXPECT_TRUE(library.Close(SettingsFile, Seams, prompts));
    const TIniFile ini(SettingsFile, TIniMode::imBuffered);
    EXPECT_EQ(ini.ReadString("LastCpt", "ConeFile", ""), Cone.string());
    EXPECT_EQ(ini.ReadString("LastCpt", "ModuleFile", ""), Module.string());
    // Reloaded from the settings: the cone and the module, certificates checked.
    EXPECT_FALSE(Settings.CalFileCorruptOrDamaged);
    EXPECT_EQ(Device->SerialNumber, "S10CFIIP.1234");
    EXPECT_EQ(Device->ModuleSerialNumber, "EC.77");
    EXPECT_EQ(Cpt->ConeInformation().ConeFile, Cone.string());
    EXPECT_EQ(Settings.ConeFileNamePath, Cone.string());

    // Opening again shows the choice with the loaded cone's channels.
    TInstrumentLibrary again(Context, Settings, Cpt, Device);
    again.LoadInstrumentsForm();
    EXPECT_EQ(again.SelectedRow(TInstrumentPage::Cones), 0);
    EXPECT_EQ(again.SelectedRow(TInstrumentPage::Module), 0);
    EXPECT_EQ(again.Panel(TInstrumentPage::Cones), "Selected Instrument: cone_current.cal");
    EXPECT_EQ(again.Table()[0][0], GetSignalName(TSignalIdent::qc));
    // Listing loads nothing into the application's device.
    EXPECT_EQ(Device->SerialNumber, "S10CFIIP.1234");

    // Clearing forgets the cone; the module stays.
    again.SetChecked(TInstrumentPage::Cones, 0, false);
    EXPECT_EQ(again.SelectedRow(TInstrumentPage::Cones), -1);
    EXPECT_EQ(Cpt->ConeInformation().ConeFile, "");
    EXPECT_EQ(Settings.ConeFileNamePath, "");
    EXPECT_EQ(Device->SerialNumber, "");
    EXPECT_EQ(again.Panel(TInstrumentPage::Cones), "");
    EXPECT_EQ(Cpt->ConeInformation().Modulefile, Module.string());
    // Clear does the same for the module page, emptying Device->ModuleFilename and
    // Settings.ModuleFileNamePath.
    again.Clear(TInstrumentPage::Module);
    EXPECT_EQ(Device->ModuleFilename, "");
    EXPECT_EQ(Settings.ModuleFileNamePath, "");
    EXPECT_TRUE(prompts.Done());
}

TEST_F(InstrumentLibrary, ChannelTableShowsTheDeviceSignalsByChannel) {
    Cpt = std::make_unique<TCpt>(Context);
    ASSERT_TRUE(ReadCalibrationInfo(Context, Settings, Device, Cpt.get(),
                                    (Library / "older_june.cal").string(), ""));
    // The checks use these columns: 0 is the name, 2 the unit, 3 the area, and 6 the alarm value
    // without decimals. There is one row per channel.
    const TChannelTable table = FillInstrInfo(*Device);
    // A subtraction cone's sleeve on channel 2 fills row 2.
    EXPECT_EQ(table[1][0], GetSignalName(TSignalIdent::fs_SubCone));
    EXPECT_EQ(table[0][0], GetSignalName(TSignalIdent::qc));
    EXPECT_EQ(table[0][2], GetSignalEngUnitStr(TSignalIdent::qc));
    EXPECT_EQ(table[0][3], "15"); // area in cm²
    EXPECT_EQ(table[0][6], "50"); // alarm value, no decimals
    EXPECT_EQ(table[0][7], "");

    // The sounding's derived signals (depth from the inclinations) are not
    // the device's and have no row.
    ASSERT_TRUE(ReadCalibrationInfo(Context, Settings, Device, Cpt.get(), Cone.string(), ""));
    ASSERT_NE(Cpt->getSignal(TSignalIdent::Depth_signal), nullptr);
    const TChannelTable cone = FillInstrInfo(*Device);
    EXPECT_EQ(cone[0], (std::array<std::string, ChannelTableColumns>{"qc", "50", "MPa", "10",
                                                                     "10.5", "0.3", "60", ""}));
    EXPECT_EQ(cone[1][6], "2");    // 1.5 without decimals
    EXPECT_EQ(cone[4][6], "1E10"); // no alarm value: more than five digits
    EXPECT_EQ(cone[5][0], GetSignalName(TSignalIdent::i_res));
    for (std::size_t row : {6u, 7u})
        EXPECT_EQ(cone[row], (std::array<std::string, ChannelTableColumns>{}));

    // Switching pages: the module page shows an empty table.
    TInstrumentLibrary library(Context, Settings, Cpt, Device);
    library.ShowPage(TInstrumentPage::Module);
    EXPECT_EQ(library.Table()[0][0], "");
    library.ShowPage(TInstrumentPage::Cones);
    EXPECT_EQ(library.Table(), cone);
}

// ---- Removable drives ----

class CalFilesOnDrives : public InstrumentLibrary {
protected:
    // The drive root lies under the test folder, so the search and import tests touch no real
    // drive.
    fs::path Drive = Folder / "drive";
    fs::path Write(const std::string& relative, const std::string& text) {
        const fs::path file = Drive / relative;
        fs::create_directories(file.parent_path());
        // Binary mode keeps the CR LF line ends exactly as written.
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }
    fs::path PutOnDrive(const std::string& fixture, const std::string& relative) {
        const fs::path file = Drive / relative;
        fs::create_directories(file.parent_path());
        fs::copy_file(testing::FixturePath(fixture), file);
        return file;
    }
};

TEST_F(CalFilesOnDrives, SearchFindsMarkedFilesThreeLevelsDeepWithoutLinks) {
    const fs::path top = Write("a.cal", "[Instrument]\r\nCalDate=01-01-2020\r\n");
    Write("unmarked.cal", "[Instrument]\r\nSerialNumber=1\r\n");
    Write("emptydate.cal", "[Instrument]\r\nCalDate=\r\n");
    const fs::path extra = Write("x/y/b.CAL", "[General]\r\nExtra=x\r\n");
    Write("x/y/z/deep.cal", "[General]\r\nExtra=x\r\n");
    Write("notes.txt", "[General]\r\nExtra=x\r\n");
    Write("big.cal", "[General]\r\nExtra=x\r\n" + std::string(MaxCalFileSize, ';'));
    fs::create_directory_symlink(Drive / "x", Drive / "loop");
    fs::create_symlink(top, Drive / "link.cal");
    EXPECT_THAT(FindCalFilesOnDrives({Drive}), ElementsAre(top, extra));
    EXPECT_TRUE(FindCalFilesOnDrives({Folder / "absent"}).empty());
}

// Certified files are imported. A file whose date was edited is refused, and so is a link, as not
// a regular file. Identical bytes give Identical without a question. A different file of the same
// name asks through the callback and, when allowed, keeps the replaced copy as .bak.
TEST_F(CalFilesOnDrives, ImportTakesOnlyCertifiedFilesAndKeepsTheReplacedOne) {
    fs::remove_all(Library);
    fs::create_directories(Library);
    const fs::path good = PutOnDrive("cone_current.cal", "cone_current.cal");
    const fs::path module = PutOnDrive("module_ec.cal", "sub/module_ec.cal");
    const fs::path tampered = PutOnDrive("cone_current.cal", "t/tampered.cal");
    // Editing CalDate after certification breaks the certificate.
    Edit(tampered.string(), "Instrument", "CalDate", "02-02-2020");
    const fs::path link = Drive / "link.cal";
    // The link points at a file that imports cleanly, so its refusal can only come from being a
    // link.
    fs::create_symlink(good, link);

    std::vector<std::string> asked;
    // Records each name it is asked about and always declines.
    const TReplaceQuestion no = [&](const std::string& name) {
        asked.push_back(name);
        return false;
    };
    auto results =
        ImportCalibrationFiles(Context, Settings, Library, {good, module, tampered, link}, no);
    ASSERT_EQ(results.size(), 4u);
    EXPECT_EQ(results[0].Outcome, TImportOutcome::Imported);
    EXPECT_EQ(results[1].Outcome, TImportOutcome::Imported);
    EXPECT_EQ(results[2].Outcome, TImportOutcome::Refused);
    EXPECT_EQ(results[3].Outcome, TImportOutcome::Refused);
    EXPECT_EQ(ImportRefusalMessage(results),
              "These files were not imported:\n"
              "tampered.cal: calibration certificate or date not accepted\n"
              "link.cal: not a regular file");
    EXPECT_EQ(ReadFileBytes(Library / "cone_current.cal"), ReadFileBytes(good));
    EXPECT_FALSE(fs::exists(Library / "tampered.cal"));

    // The same file again is identical, nothing asked.
    results = ImportCalibrationFiles(Context, Settings, Library, {good}, no);
    EXPECT_EQ(results[0].Outcome, TImportOutcome::Identical);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(ImportRefusalMessage(results), "");

    // A recalibrated cone of the same name: refused unless the operator agrees.
    const std::string oldBytes = *ReadFileBytes(Library / "cone_current.cal");
    // Only the conestats total differs, so the file is still accepted on its certificate but its
    // bytes differ from the library copy.
    Edit(Write("new/cone_current.cal", oldBytes).string(), "conestats", "totalmeters", "0");
    const fs::path recalibrated = Drive / "new/cone_current.cal";
    results = ImportCalibrationFiles(Context, Settings, Library, {recalibrated}, no);
    EXPECT_EQ(results[0].Outcome, TImportOutcome::Refused);
    EXPECT_THAT(asked, ElementsAre("cone_current.cal"));
    EXPECT_EQ(*ReadFileBytes(Library / "cone_current.cal"), oldBytes);

    results = ImportCalibrationFiles(Context, Settings, Library, {recalibrated},
                                     [](const std::string&) { return true; });
    EXPECT_EQ(results[0].Outcome, TImportOutcome::Imported);
    EXPECT_EQ(ReadFileBytes(Library / "cone_current.cal"), ReadFileBytes(recalibrated));
    // The .bak file holds the bytes that were replaced.
    EXPECT_EQ(*ReadFileBytes(Library / "cone_current.cal.bak"), oldBytes);
    // No temporary left behind, and the library lists what came in.
    EXPECT_THAT(
        [&] {
            std::vector<std::string> names;
            for (const auto& entry : fs::directory_iterator(Library))
                names.push_back(entry.path().filename().string());
            std::sort(names.begin(), names.end());
            return names;
        }(),
        ElementsAre("cone_current.cal", "cone_current.cal.bak", "module_ec.cal"));
    // The .bak copy is not listed as a cone.
    const TInstrumentLists lists = LoadInstrumentsForm(Context, Settings, Library, "", "");
    EXPECT_THAT(Names(lists.Cones), ElementsAre("cone_current.cal"));
    EXPECT_THAT(Names(lists.Modules), ElementsAre("module_ec.cal"));
}

} // namespace
} // namespace terravox
