/*
 * Tests that ReadSettings fills the application settings, the last sounding record and a
 * calibration device from an INI file, and that SaveSettings writes them back and reports failure
 * through scripted prompts. Each test gets its own temporary folder, a process context shared with
 * the records it builds, and seams rooted at a Docs folder inside that folder. Load and Save wrap
 * the two calls, so each check starts from a fresh record. The cases cover hand-written and
 * Windows files, round trips, keys with rules of their own, signal switches, the chosen
 * calibration and an email password held in a secret store rather than the file.
 */
#include "model/SettingsFile.h"

#include "../base/TempFolder.h"
#include "../calibration/CalFileTestSupport.h"
#include "CptTestSupport.h"
#include "ScriptedPrompts.h"
#include "base/IniFile.h"
#include "base/NumberText.h"
#include "calibration/CalIniFile.h"
#include "model/CPTclass.h"
#include "model/CalDeviceClass.h"
#include "model/ConeInformation.h"
#include "model/ProcessContext.h"
#include "model/SecretStore.h"
#include "model/SignalClass.h"

#include <gtest/gtest.h>

#include <clocale>
#include <iterator>
#include <map>
#include <utility>

namespace terravox {
namespace {

using testing::TScriptedPrompts;

// In-memory secret store; its Usable switch makes Available false, every Load empty and every Save
// fail, so a test can show what happens when no store can be used.
class TFakeSecretStore final : public ISecretStore {
public:
    bool Usable = true;
    // std::less<> is transparent, so find can take the string_view name without building a string
    // first.
    std::map<std::string, std::string, std::less<>> Secrets;
    bool Available() const override { return Usable; }
    std::optional<std::string> Load(std::string_view name) const override {
        const auto found = Secrets.find(name);
        // An unusable store answers nothing even for a name it still holds.
        if (!Usable || found == Secrets.end())
            return std::nullopt;
        return found->second;
    }
    bool Save(std::string_view name, std::string_view secret) override {
        if (!Usable)
            return false;
        // Saving under a name already held replaces its secret, which is how a changed password
        // takes the place of the old one.
        Secrets[std::string(name)] = std::string(secret);
        return true;
    }
};

class SettingsFileTest : public ::testing::Test {
protected:
    TTempFolder Folder;
    TProcessContext Context;
    TScriptedPrompts Prompts;
    // Members are built in declaration order, and File and Seams both use Folder, so Folder must
    // stay declared above them.
    std::filesystem::path File = Folder / "Terravox.ini";
    TSettingsFileSeams Seams{Folder / "Docs", nullptr};

    struct TLoaded {
        TAppSettings Settings;
        std::unique_ptr<TCpt> Record;
        std::unique_ptr<TCalDevice> CalDevice;
    };
    // Builds a new TCpt on every call, so nothing from an earlier load or save is left in the
    // record; the settings start from TAppSettings' own defaults, and CalDevice is left for
    // ReadSettings to fill.
    TLoaded Load() {
        TLoaded loaded;
        loaded.Record = std::make_unique<TCpt>(Context);
        ReadSettings(File, Seams, loaded.Settings, *loaded.Record, loaded.CalDevice,
                     LoadSelectedInstrument);
        return loaded;
    }
    void Save(const TAppSettings& settings, TCpt& record) {
        // A fatal assertion inside a helper only returns from the helper, so the calling test
        // carries on after a failed save and still reports its later checks.
        ASSERT_TRUE(SaveSettings(File, Seams, settings, record, Prompts));
    }
    std::string Value(std::string_view section, std::string_view key) {
        // Reopens the file on every call, so it always sees the latest save; "<missing>" tells an
        // absent key apart from one written with an empty value.
        return TIniFile(File, TIniMode::imBuffered).ReadString(section, key, "<missing>");
    }
};

// A settings file written by hand, every key with a value other than its
// default: each lands in its own field.
TEST_F(SettingsFileTest, AHandWrittenFileFillsEveryField) {
    // copy_file without options fails when the target already exists, and each test's fresh
    // temporary folder rules that out.
    std::filesystem::copy_file(
        std::filesystem::path(TERRAVOX_FIXTURES) / "settings" / "Terravox.ini", File);
    const TLoaded l = Load();
    const TAppSettings& s = l.Settings;
    const TCpt& r = *l.Record;

    // Communication
    EXPECT_EQ(s.Port, 3);
    EXPECT_EQ(s.CountsTo_mV, 1000.0);
    EXPECT_EQ(s.DigitizerType, 1);
    EXPECT_EQ(s.SMP_Port, 5);
    EXPECT_EQ(s.GPS_port, 6);
    EXPECT_EQ(s.GPS_Baudrate, 4800);
    EXPECT_EQ(s.DepthSensor_port, 7);

    // LastCpt
    EXPECT_FALSE(r.FrictionReducerUsed);
    EXPECT_EQ(r.PredrillingType, TPredrilling::pt_Trenching);
    EXPECT_EQ(r.PredrillingText, "dug by hand");
    EXPECT_EQ(r.BackfillingType, TFillingHole::fh_Grout);
    EXPECT_EQ(r.BackfillingText, "bentonite");
    EXPECT_EQ(r.PreDrill_m, 1.5f);
    EXPECT_EQ(r.Jobnumber, "J-2024-01");
    EXPECT_EQ(r.SoundingNr, "CPT07");
    EXPECT_EQ(r.Location, "North dyke");
    EXPECT_EQ(r.GroundLevel, -2.25f);
    EXPECT_EQ(r.WaterLevel, "1.75");
    EXPECT_EQ(r.ProjectName, "Dyke survey");
    EXPECT_EQ(r.ConeInformation().ConeFile, "");
    EXPECT_EQ(r.ConeInformation().Modulefile, "");
    EXPECT_EQ(r.Client_representative, "R. Client");
    EXPECT_EQ(r.ClientName, "Water board");
    EXPECT_EQ(r.CPTNumberClient, "C-7");
    EXPECT_EQ(r.Application_class, TApplicationclass::Application_class_2);
    EXPECT_EQ(r.Test_type, "TE1");
    EXPECT_EQ(r.FileName, "/data/J-2024-01/CPT data/J-2024-01_CPT07.GEF");

    // General
    EXPECT_TRUE(s.HighSpeedSampling);
    EXPECT_TRUE(s.DepthSimulationFunction);
    EXPECT_TRUE(s.UseGPS);
    EXPECT_TRUE(s.GPS_Use_POS_Str_bool);
    EXPECT_EQ(s.GPSAntenneHeight, 2.5);
    EXPECT_EQ(s.DistanceTowerGPSAntenna, 1.25);
    EXPECT_EQ(s.AngleBetweenGPS, -30.0);
    EXPECT_EQ(s.Manufacturer_unit, "Rig works");
    // Some General keys land both in the settings and in the record, and each copy is checked.
    EXPECT_EQ(r.Manufacturer_unit, "Rig works");
    EXPECT_EQ(s.ProjectDirStr, "/srv/terravox/Projects");
    EXPECT_EQ(s.Reaction_force_itemindex, 2);
    EXPECT_EQ(r.Reaction_force_itemindex, 2);
    EXPECT_EQ(s.Reaction_Force_Other, "screw anchors");
    EXPECT_EQ(r.Reaction_force_other, "screw anchors");
    EXPECT_EQ(s.OtherTypeOfRig, "pontoon");
    EXPECT_EQ(r.OtherTypeOfRig, "pontoon");
    EXPECT_EQ(s.BackgroundColor, 15790320u);
    EXPECT_EQ(s.GridColor, 8421504u);
    EXPECT_TRUE(s.ResultantIncStore);
    EXPECT_EQ(s.DepthStart, TDepthStart::dsPreDrillDepth);
    EXPECT_FALSE(s.CopyToMediaEnable);
    EXPECT_TRUE(s.CompressBackupFiles);
    EXPECT_TRUE(s.EMailAfterCptEnable);
    EXPECT_FALSE(s.ZeroWarnings);
    EXPECT_EQ(s.MediaDir, "/media/stick");
    EXPECT_EQ(s.LanguageGlobal, TLanguage::de);
    EXPECT_EQ(s.ChartLineWidth, 3);
    EXPECT_EQ(s.puls_per_cm, 12.5);
    EXPECT_TRUE(s.AlarmEnabled);
    EXPECT_TRUE(s.AlarmSound);
    EXPECT_EQ(s.A10CFT_qc_use, 1);
    // The set compares by its contents, so the order in which types are listed here need not match
    // the file.
    EXPECT_EQ(s.CPTFileTypeSet,
              (TCPTFileTypeSet{TCPTFileType::XLSX, TCPTFileType::ASCII_format, TCPTFileType::CSV}));
    EXPECT_FALSE(s.FilterTypeBrontix);
    EXPECT_TRUE(s.ShiftFsForBrontix);
    EXPECT_EQ(s.BrontixDataInterval, 4);
    EXPECT_EQ(s.CPT_Unit_name, "Unit 4");
    EXPECT_EQ(r.CPT_Unit_name, "Unit 4");
    EXPECT_EQ(s.InstrumentDirStr, "/srv/terravox/Instruments");
    EXPECT_EQ(s.LogDir, "/srv/terravox/Logs");
    EXPECT_TRUE(s.UseSMP);
    EXPECT_TRUE(s.UseTotalForce);
    EXPECT_EQ(s.TotalForceFileName, "/srv/terravox/Instruments/total.cal");
    EXPECT_EQ(s.SMPFileName, "/srv/terravox/Instruments/smp.cal");
    EXPECT_TRUE(s.InvertDepthPuls);
    EXPECT_EQ(s.CapacityOfTheRig, 200);
    EXPECT_EQ(s.LogFileStoredDays, 30);
    EXPECT_EQ(s.CoorSystem, 5);
    EXPECT_EQ(s.PositionPPfilter, TPositionPPfilter::pf_U1);
    EXPECT_EQ(s.Standard_ECPT, TStandard_ECPT::Other_Standard_ECPT);
    EXPECT_EQ(s.Standard_MCPT, TStandard_MCPT::ASTM_D3441_05);
    EXPECT_EQ(s.Standard_ECPT_Other, "own practice");
    EXPECT_EQ(s.Standard_MCPT_Other, "old practice");
    EXPECT_EQ(s.OtherStopCriterion, "rain");
    EXPECT_EQ(s.Saturation_fluid, TSaturation_fluid::Sf_Other);
    EXPECT_EQ(s.OtherSaturation_fluidStr, "water");
    EXPECT_EQ(s.HowStored, THowStored::hs_Chronological);
    EXPECT_EQ(s.SMPType, 1);
    EXPECT_EQ(s.SpecialeModuleShiftValue, 40);
    EXPECT_FALSE(s.AutoScale);
    EXPECT_TRUE(s.UseFFD);
    EXPECT_EQ(s.FFDFileName, "/srv/terravox/Instruments/ffd.cal");
    EXPECT_FALSE(s.Use_U_if_pressent);
    EXPECT_EQ(s.Unit_type, TUnit_type::ut_Truck);
    EXPECT_EQ(r.Unit_type, TUnit_type::ut_Truck);
    EXPECT_EQ(s.Company_executing, "Soil testers");
    EXPECT_EQ(s.XMLBoreplanFile, "/srv/terravox/plan.xml");
    EXPECT_EQ(s.CPTOperator, "A. Operator");
    EXPECT_EQ(r.CPTOperator, "A. Operator");

    // SMPConst
    const std::pair<double, double> constants[] = {{s.EcSpanMeasX, 0.5},
                                                   {s.EcSpanX, 3.0},
                                                   {s.Wg_zerox, 0.25},
                                                   {s.WgzeroMeasx, 0.125},
                                                   {s.WgSpanX, 81.0},
                                                   {s.WgSpanMeasX, 0.0625},
                                                   {s.EcZeroX, 1.5},
                                                   {s.EcZeroMeasX, -0.5},
                                                   {s.TempOffX, 2.0},
                                                   {s.FOscX, 30000001.0},
                                                   {s.LserialX, 0.75},
                                                   {s.RSerialX, -0.75},
                                                   {s.WgZeroMeasY, 0.375},
                                                   {s.WgSpanMeasY, 0.625},
                                                   {s.EcZeroMeasY, 0.875},
                                                   {s.EcSpamEasY, 1.125},
                                                   {s.RSerialY, -1.25},
                                                   {s.LSerialY, 1.375},
                                                   {s.AnX, 4.0}};
    // The pairs carry no names, so the index in the message tells which key failed.
    for (std::size_t i = 0; i < std::size(constants); ++i)
        EXPECT_EQ(constants[i].first, constants[i].second) << "SMPConst key " << i;

    // Offset: on after every load, whatever the file says.
    EXPECT_TRUE(s.qc_OffsetEnabled && s.fs_OffsetEnabled && s.u_OffsetEnabled &&
                s.Qst_OffsetEnabled && s.Qt_OffsetEnabled);

    // ZeroDrift, Plot, CptChart
    const std::pair<double, double> limits[] = {
        {s.qcZeroDrift, 6.0},        {s.qcMZeroDrift, 7.0},      {s.fsZeroDrift, 8.0},
        {s.QtZeroDrift, 9.0},        {s.uZeroDrift, 10.0},       {s.qcZeroDriftDuring, 1.5},
        {s.qcMZeroDriftDuring, 2.5}, {s.fsZeroDriftDuring, 3.5}, {s.QtZeroDriftDuring, 4.5},
        {s.uZeroDriftDuring, 5.5},   {s.FS_qc_var, 60.0},        {s.MS_qc_var, -1.0},
        {s.FS_fs_var, 2.0},          {s.MS_fs_var, -0.1},        {s.FS_pp_var, 3.0},
        {s.MS_pp_var, -1.0},         {s.FS_Rf_var, 40.0},        {s.MS_Rf_var, 1.0},
        {s.FS_Qt_var, 300.0},        {s.MS_Qt_var, 10.0},        {s.FS_Qst_var, 150.0},
        {s.MS_Qst_var, 5.0},         {s.FS_inc_var, 30.0},       {s.MS_inc_var, -5.0},
        {s.FS_Temp_var, 40.0},       {s.MS_Temp_var, -10.0},     {s.FS_FFD1_var, 5000.0},
        {s.MS_FFD1_var, 100.0},      {s.FS_FFD2_var, 6000.0},    {s.MS_FFD2_var, 200.0},
        {s.FS_aux_var, 500.0},       {s.MS_aux_var, -500.0},     {s.FS_Er_ave_var, 90.0},
        {s.MS_Er_ave_var, 2.0},      {s.FS_conducave_var, 20.0}, {s.MS_conducave_var, 0.5}};
    for (std::size_t i = 0; i < std::size(limits); ++i)
        EXPECT_EQ(limits[i].first, limits[i].second) << "drift or chart key " << i;
    EXPECT_TRUE(s.ColorPlot);
    EXPECT_EQ(s.LogoBitmapFileName, "/srv/terravox/logo.bmp");
    EXPECT_EQ(s.DepthInterval, 2);

    // GEFSettings
    EXPECT_EQ(s.CompanyAddressStr, "Utrecht");
    EXPECT_EQ(s.CompanyLandCode, 32);
    EXPECT_EQ(s.FileOwnerStr, "Owner Ltd");
    EXPECT_EQ(s.ZIDNumber, 32000);
    EXPECT_EQ(s.XYIDNumber, 49000);
    EXPECT_TRUE(s.AnchoringUsed);
    EXPECT_EQ(s.OwnRefLevelValueStr, "top of quay");
    EXPECT_EQ(s.OwnCoorSysValueStr, "site grid");
    EXPECT_TRUE(s.UseXYCoor);
    EXPECT_EQ(s.CoorEastWest, 155000.5);
    EXPECT_EQ(s.CoorNorthSouth, 463000.25);

    // EMail
    EXPECT_EQ(s.EMail_FromAddress, "rig@example.org");
    EXPECT_EQ(s.EMail_ToAddress, "office@example.org");
    EXPECT_EQ(s.EMail_SMPT, "smtp.example.org");
    EXPECT_EQ(s.EMail_AccountName, "rig");
    EXPECT_EQ(s.EMail_DefaultSubject, "Soundings of today");
    EXPECT_EQ(s.EMail_Name, "Rig four");
}

// Saving what that file loaded writes every one of its keys into its section
// with its value, apart from the keys with a rule of their own.
TEST_F(SettingsFileTest, SavingWritesTheHandWrittenKeysInTheirSections) {
    // The fixture stays the expected side: only a copy of it is loaded, and the save goes to a
    // second file.
    const std::filesystem::path handWritten =
        std::filesystem::path(TERRAVOX_FIXTURES) / "settings" / "Terravox.ini";
    std::filesystem::copy_file(handWritten, File);
    TLoaded l = Load();
    // Reassigning File sends both Save and Value to Saved.ini, while handWritten still names the
    // untouched original.
    File = Folder / "Saved.ini";
    Save(l.Settings, *l.Record);

    // Keys whose saved value follows a rule rather than the fixture; every other key in the
    // fixture must come back with its own value.
    const std::map<std::pair<std::string, std::string>, std::string> ruled = {
        // Read, never written.
        {{"General", "DepthSymDebugFunctie"}, "<missing>"},
        {{"General", "UseSMP"}, "<missing>"},
        // On after every load, and written as they are.
        {{"Offset", "qc_OffsetEnabled"}, "1"},
        {{"Offset", "fs_OffsetEnabled"}, "1"},
        {{"Offset", "u_OffsetEnabled"}, "1"},
        {{"Offset", "Qst_OffsetEnabled"}, "1"},
        {{"Offset", "Qt_OffsetEnabled"}, "1"},
    };
    const TIniFile expected(handWritten, TIniMode::imBuffered);
    const TIniFile saved(File, TIniMode::imBuffered);
    // Requiring ten sections guards against a fixture that has lost its content, in which case the
    // loop would pass without checking anything.
    ASSERT_EQ(expected.ReadSections().size(), 10u);
    for (const std::string& section : expected.ReadSections()) {
        for (const std::string& key : expected.ReadSection(section)) {
            SCOPED_TRACE(section + "/" + key);
            const auto rule = ruled.find({section, key});
            // The two defaults differ, so a key absent from the saved file can never match the
            // fixture's value by accident.
            EXPECT_EQ(saved.ReadString(section, key, "<missing>"),
                      rule != ruled.end() ? rule->second
                                          : expected.ReadString(section, key, "<none>"));
        }
    }
}

// Values are set directly on the settings and the record, saved, and then loaded into a fresh
// record; each one must come back unchanged.
TEST_F(SettingsFileTest, RuleKeysAndTheLastSoundingSurviveSaveAndLoad) {
    TAppSettings s;
    s.LanguageGlobal = TLanguage::de;
    s.DepthStart = TDepthStart::dsPreDrillDepth;
    s.CPTFileTypeSet = {TCPTFileType::CSV, TCPTFileType::XLSX};
    s.GPS_Baudrate = 4800;
    s.SMP_Port = 5;
    s.HighSpeedSampling = true;
    TCpt r(Context);
    r.FrictionReducerUsed = false;
    r.PredrillingType = TPredrilling::pt_Trenching;
    r.BackfillingType = TFillingHole::fh_Grout;
    r.PredrillingText = "p";
    r.BackfillingText = "b";
    r.PreDrill_m = 1.5f;
    r.GroundLevel = -2.25f;
    r.Jobnumber = "J-1";
    // A sounding number containing a space, and a negative water level kept as text, must both
    // survive the round trip.
    r.SoundingNr = "S 2";
    r.Location = "Loc";
    r.WaterLevel = "-1.2";
    r.ProjectName = "Pr";
    r.Client_representative = "CR";
    r.ClientName = "CN";
    r.CPTNumberClient = "7";
    r.Application_class = TApplicationclass::Application_class_2;
    r.Test_type = "TE1";
    r.FileName = "/data/S2.gef";
    r.Reaction_force_itemindex = 3;
    r.Reaction_force_other = "anchors";
    Save(s, r);

    const TLoaded l = Load();
    EXPECT_EQ(l.Settings.LanguageGlobal, TLanguage::de);
    // Only LanguageGlobal was set before saving; the load also gives the matching language code.
    EXPECT_EQ(l.Settings.LanguageStr, "de");
    EXPECT_EQ(l.Settings.DepthStart, TDepthStart::dsPreDrillDepth);
    EXPECT_EQ(l.Settings.CPTFileTypeSet, s.CPTFileTypeSet);
    EXPECT_EQ(l.Settings.GPS_Baudrate, 4800);
    EXPECT_EQ(l.Settings.SMP_Port, 5);
    EXPECT_TRUE(l.Settings.HighSpeedSampling);
    EXPECT_EQ(l.Settings.Reaction_force_itemindex, 3);
    EXPECT_EQ(l.Settings.Reaction_Force_Other, "anchors");
    const TCpt& q = *l.Record;
    EXPECT_FALSE(q.FrictionReducerUsed);
    EXPECT_EQ(q.PredrillingType, r.PredrillingType);
    EXPECT_EQ(q.BackfillingType, r.BackfillingType);
    EXPECT_EQ(q.PredrillingText, "p");
    EXPECT_EQ(q.BackfillingText, "b");
    EXPECT_EQ(q.PreDrill_m, 1.5f);
    EXPECT_EQ(q.GroundLevel, -2.25f);
    EXPECT_EQ(q.Jobnumber, "J-1");
    EXPECT_EQ(q.SoundingNr, "S 2");
    EXPECT_EQ(q.Location, "Loc");
    EXPECT_EQ(q.WaterLevel, "-1.2");
    EXPECT_EQ(q.ProjectName, "Pr");
    EXPECT_EQ(q.Client_representative, "CR");
    EXPECT_EQ(q.ClientName, "CN");
    EXPECT_EQ(q.CPTNumberClient, "7");
    EXPECT_EQ(q.Application_class, r.Application_class);
    EXPECT_EQ(q.Test_type, "TE1");
    EXPECT_EQ(q.FileName, "/data/S2.gef");
}

// With no file, the load falls back to defaults and builds the project, log and instrument folder
// paths under the seams' root.
TEST_F(SettingsFileTest, NoFileGivesTheDefaultsAndANewFileHasTheSectionsInOrder) {
    const TLoaded l = Load();
    EXPECT_EQ(l.Settings.Port, 1);
    EXPECT_EQ(l.Settings.puls_per_cm, 10.0);
    EXPECT_EQ(l.Settings.LanguageGlobal, TLanguage::en);
    EXPECT_EQ(l.Settings.ProjectDirStr, (Seams.RootDir / "Projects").string());
    EXPECT_EQ(l.Settings.LogDir, (Seams.RootDir / "Log files").string());
    EXPECT_EQ(l.Settings.InstrumentDirStr, (Seams.RootDir / "Instruments").string());
    // The load creates the Projects folder itself, not just its path.
    EXPECT_TRUE(std::filesystem::is_directory(Seams.RootDir / "Projects"));
    EXPECT_TRUE(l.Settings.CPTFileTypeSet.Contains(TCPTFileType::TALVO));
    EXPECT_TRUE(l.Record->FrictionReducerUsed);
    EXPECT_EQ(l.Record->Test_type, "TE2");
    EXPECT_EQ(l.Record->Application_class, TApplicationclass::Application_class_3);
    EXPECT_FALSE(l.Settings.CalFileCorruptOrDamaged);

    // One signal is added so that the save writes a SignalList and a Signal1 section, which must
    // sit between Plot and CptChart.
    testing::AddRaw(*l.Record, TSignalIdent::qc, TSignalSource::ch1);
    Save(l.Settings, *l.Record);
    EXPECT_EQ(TIniFile(File, TIniMode::imBuffered).ReadSections(),
              (std::vector<std::string>{"Communication", "LastCpt", "General", "SMPConst", "Offset",
                                        "ZeroDrift", "Plot", "SignalList", "Signal1", "CptChart",
                                        "GEFSettings", "EMail"}));
    EXPECT_EQ(Value("General", "DecimalSeparator"), ".");
    // Read, never written.
    EXPECT_EQ(Value("General", "UseSMP"), "<missing>");
    EXPECT_EQ(Value("General", "DepthSymDebugFunctie"), "<missing>");
}

// A file as the Windows program leaves it: CR LF, Windows-1252, "\" paths and
// keys this program does not know.
TEST_F(SettingsFileTest, LoadsAWindowsFileAndKeepsItsUnknownKeys) {
    // The file has CR LF line ends, two non-ASCII Windows-1252 bytes in Location, a backslash
    // path, out-of-range numbers, an unreadable baud rate, an unknown key and an unknown section.
    WriteBytes(File, "[Communication]\r\nPort=3\r\nGPS_Baudrate=fast\r\nFuture=1\r\n"
                     "[LastCpt]\r\nLocation=Caf\xE9 10\xB0\r\nWaterLevel=n/a\r\n"
                     "ConeFile=\r\n"
                     "[General]\r\nLogDir=C:\\Users\\op\\Documents\\Terravox\\Log files\r\n"
                     "LanguageStrIndex=12\r\nDepthStart=7\r\nCoorSystem=42\r\n"
                     "Saturation_fluid=9\r\nBackgroundColor=255\r\n"
                     "[Elsewhere]\r\nKeep=me\r\n");
    TLoaded l = Load();
    EXPECT_EQ(l.Settings.Port, 3);
    // The unreadable "fast" gives 115200 rather than 0.
    EXPECT_EQ(l.Settings.GPS_Baudrate, 115200);
    // On load the Windows-1252 bytes become their UTF-8 form; the check on the saved bytes further
    // down shows the save turns them back.
    EXPECT_EQ(l.Record->Location, "Caf\xC3\xA9 10\xC2\xB0");
    EXPECT_EQ(l.Settings.LogDir, "C:/Users/op/Documents/Terravox/Log files");
    // Index 12 is past the last language and falls back to English; DepthStart 7 becomes
    // dsGroundLevel and Saturation_fluid 9 becomes sf_Glycerin, while CoorSystem 42 is taken as it
    // stands.
    EXPECT_EQ(l.Settings.LanguageGlobal, TLanguage::en);
    EXPECT_EQ(l.Settings.DepthStart, TDepthStart::dsGroundLevel);
    EXPECT_EQ(l.Settings.CoorSystem, 42);
    EXPECT_EQ(l.Settings.Saturation_fluid, TSaturation_fluid::sf_Glycerin);
    EXPECT_EQ(l.Settings.BackgroundColor, 255u);

    Save(l.Settings, *l.Record);
    // The unknown key and the unknown section both survive the save, so the save keeps whatever it
    // does not manage.
    EXPECT_EQ(Value("Communication", "Future"), "1");
    EXPECT_EQ(Value("Elsewhere", "Keep"), "me");
    // "n/a" is not kept: the saved key is empty, and so is the record's water level.
    EXPECT_EQ(Value("LastCpt", "WaterLevel"), "");
    EXPECT_EQ(l.Record->WaterLevel, "");
    const std::string bytes = BytesOf(File);
    EXPECT_NE(bytes.find("Location=Caf\xE9 10\xB0\r\n"), std::string::npos);
}

TEST_F(SettingsFileTest, FloatsAreWrittenWithAPointWhateverTheLocale) {
    // The code never asks the locale; a comma locale, where there is one,
    // would show a slip.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    // If the German locale is not installed, setlocale returns null and the test runs in the
    // current locale, which proves less.
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    TAppSettings s;
    s.GPSAntenneHeight = 2.5;
    s.EcZeroMeasX = -0.00014693115372;
    s.puls_per_cm = 12.5;
    TCpt r(Context);
    Save(s, r);
    // The locale is restored straight after the save and before any check, so the file is read,
    // and later tests run, in the locale they started with. Save's assertion only ends Save, so
    // this line is reached even when the save fails.
    std::setlocale(LC_ALL, before.c_str());
    EXPECT_EQ(Value("General", "GPSAntenneHeight"), "2.5");
    EXPECT_EQ(Value("CptChart", "MS_pp_var"), "-0.5");
    // Values never set here come out as their defaults, -0.5 and 1000, also written with a point.
    EXPECT_EQ(Value("Communication", "CPT_Logger_Full_Scale_Const"), "1000");
    EXPECT_EQ(Value("SMPConst", "EcZeroMeasX"), "-0.00014693115372");
    // 12.5 is not a whole number, so the whole-number key is written as 0 and the value goes into
    // the float key, where the next load finds it.
    EXPECT_EQ(Value("General", "puls_per_cm"), "0");
    EXPECT_EQ(Value("General", "puls_per_cm_Float"), "12.5");
    EXPECT_EQ(Load().Settings.puls_per_cm, 12.5);
}

// The load rule, traced by the cases: a nonzero puls_per_cm wins; if it is 0, a nonzero
// puls_per_cm_Float is used; with both 0 or both absent the value is 10.
TEST_F(SettingsFileTest, DepthPulsesFromTheTwoKeys) {
    struct TCase {
        const char* Keys;
        double Expected;
    };
    const TCase cases[] = {
        {"puls_per_cm=20\r\n", 20.0}, // only the whole-number key: it wins
        {"puls_per_cm=20\r\npuls_per_cm_Float=0\r\n", 20.0},
        {"puls_per_cm=0\r\npuls_per_cm_Float=12.5\r\n", 12.5},
        {"puls_per_cm=0\r\npuls_per_cm_Float=0\r\n", 10.0},
        {"", 10.0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Keys);
        WriteBytes(File, std::string("[General]\r\n") + c.Keys);
        EXPECT_EQ(Load().Settings.puls_per_cm, c.Expected);
    }
    TAppSettings s;
    s.puls_per_cm = 20.0;
    TCpt r(Context);
    Save(s, r);
    // A whole value is stored the other way round: 20 in the whole-number key and 0 in the float
    // key.
    EXPECT_EQ(Value("General", "puls_per_cm"), "20");
    EXPECT_EQ(Value("General", "puls_per_cm_Float"), "0");
}

// A full-scale constant of 3 turns HighSpeedSampling off although the file asks for it, while 1000
// leaves it on; either way the constant ends up in the fixture's shared context as CountsTo_mV.
TEST_F(SettingsFileTest, LoggerFullScaleDecidesFastSampling) {
    for (const auto& [fullScale, fast] : {std::pair{"3", false}, std::pair{"1000", true}}) {
        WriteBytes(File, std::string("[Communication]\r\nCPT_Logger_Full_Scale_Const=") +
                             fullScale + "\r\n[General]\r\nHighSpeedSampling=1\r\n");
        const TLoaded l = Load();
        EXPECT_EQ(l.Settings.HighSpeedSampling, fast) << fullScale;
        EXPECT_EQ(Context.CountsTo_mV, fast ? 1000.0 : 3.0);
    }
}

// Values the save replaces: an SMP port equal to the main port is written as 1000, language
// ordinal 13 (past the table) as index 1, and Application_class_6 as 3.
TEST_F(SettingsFileTest, SavedValuesThatWouldNotLoadBackSafely) {
    TAppSettings s;
    s.Port = 4;
    s.SMP_Port = 4;
    s.LanguageGlobal = static_cast<TLanguage>(13);
    TCpt r(Context);
    r.Application_class = TApplicationclass::Application_class_6;
    Save(s, r);
    EXPECT_EQ(Value("Communication", "SMP_Port"), "1000");
    EXPECT_EQ(Value("General", "LanguageStrIndex"), "1");
    EXPECT_EQ(Value("LastCpt", "Application class"), "3");
}

// Two saves go into one file, first five signals and then three, to see what the second save
// leaves behind.
TEST_F(SettingsFileTest, SignalSwitchesFollowTheCountAndTheCalibration) {
    TCpt five(Context);
    for (TSignalIdent id : {TSignalIdent::qc, TSignalIdent::fs, TSignalIdent::u2,
                            TSignalIdent::Temperature, TSignalIdent::Rf})
        testing::AddRaw(five, id, TSignalSource::ch1);
    five.SignalList().Items(3).View = false;
    TAppSettings s;
    Save(s, five);
    TCpt three(Context);
    for (TSignalIdent id : {TSignalIdent::qc, TSignalIdent::fs, TSignalIdent::u2})
        testing::AddRaw(three, id, TSignalSource::ch1);
    three.SignalList().Items(0).Store = false; // "Log" 0 for qc
    three.SignalList().Items(1).View = false;
    Save(s, three);
    // Count follows the last save, but the Signal5 section written by the first save stays in the
    // file.
    EXPECT_EQ(Value("SignalList", "Count"), "3");
    EXPECT_EQ(Value("Signal5", "SignalIdent"), std::to_string(Ord(TSignalIdent::Rf)));

    // What the calibration of the next load makes: fs unstored, Temp shown.
    TIniFile ini(File, TIniMode::imWriteThrough);
    // The file now says fs is logged, while the calibration of the next record leaves fs unstored.
    ini.WriteBool("Signal2", "Log", true);
    TCpt next(Context);
    for (TSignalIdent id : {TSignalIdent::qc, TSignalIdent::fs, TSignalIdent::Temperature})
        testing::AddRaw(next, id, TSignalSource::ch1);
    next.SignalList().Items(1).Store = false;
    TAppSettings loaded;
    std::unique_ptr<TCalDevice> device;
    // ReadSettings applies the saved switches to the signals already in the record, reading only
    // Signal1 up to the saved Count.
    ReadSettings(File, Seams, loaded, next, device, LoadSelectedInstrument);
    // qc takes Log 0 from Signal1; fs stays unstored despite Log 1, so the file cannot switch on
    // what the calibration switched off, and fs takes View 0 from Signal2.
    EXPECT_FALSE(next.SignalList().Items(0).Store);
    EXPECT_FALSE(next.SignalList().Items(1).Store);
    EXPECT_FALSE(next.SignalList().Items(1).View);
    EXPECT_TRUE(next.SignalList().Items(2).View) << "signal section 4 is past the count";
}

// A cone file that cannot be read sets the damaged flag and clears the name in the record, but a
// calibration device is still returned.
TEST_F(SettingsFileTest, AnUnreadableConeFileIsFlaggedAndForgotten) {
    WriteBytes(File, "[LastCpt]\r\nConeFile=" + (Folder / "gone.cal").string() + "\r\n");
    const TLoaded l = Load();
    EXPECT_TRUE(l.Settings.CalFileCorruptOrDamaged);
    EXPECT_EQ(l.Record->ConeInformation().ConeFile, "");
    ASSERT_NE(l.CalDevice, nullptr);
}

// The calibration named in the file is loaded, whichever its layout, and the
// saved switches then reach its signals.
TEST_F(SettingsFileTest, LoadsTheChosenCalibrationInEitherLayout) {
    // The settings are built by hand here, rather than through Load, because the pass phrase must
    // already be in them when ReadSettings runs.
    for (const char* fixture : {"cone_current.cal", "cone_older.cal"}) {
        SCOPED_TRACE(fixture);
        WriteBytes(File, "[LastCpt]\r\nConeFile=" + testing::FixturePath(fixture) +
                             "\r\n[SignalList]\r\nCount=1\r\n[Signal1]\r\nSignalIdent=" +
                             std::to_string(Ord(TSignalIdent::qc)) + "\r\nView=0\r\n");
        TLoaded l;
        l.Settings.CertificatePassPhrase = testing::FixturePassPhrase;
        l.Record = std::make_unique<TCpt>(Context);
        ReadSettings(File, Seams, l.Settings, *l.Record, l.CalDevice, LoadSelectedInstrument);
        EXPECT_FALSE(l.Settings.CalFileCorruptOrDamaged);
        EXPECT_EQ(l.Record->ConeInformation().ConeFile, testing::FixturePath(fixture));
        EXPECT_EQ(l.Settings.ConeFileNamePath, testing::FixturePath(fixture));
        // View 0 from Signal1 reaches the qc signal of the calibration that was loaded.
        const TSignal* qc = l.Record->getSignal(TSignalIdent::qc);
        ASSERT_NE(qc, nullptr);
        EXPECT_FALSE(qc->View);
    }
}

// On load, the password found in the file is copied into the store under some name; the save then
// blanks the key, and the next load takes the password from the store.
TEST_F(SettingsFileTest, ThePasswordMovesFromTheFileIntoTheSecretStore) {
    TFakeSecretStore store;
    Seams.Secrets = &store;
    WriteBytes(File, "[EMail]\r\nEMail_PassWord=geheim\r\n");
    TLoaded l = Load();
    EXPECT_EQ(l.Settings.EMail_PassWord, "geheim");
    ASSERT_EQ(store.Secrets.size(), 1u);
    EXPECT_EQ(store.Secrets.begin()->second, "geheim");
    Save(l.Settings, *l.Record);
    EXPECT_EQ(Value("EMail", "EMail_PassWord"), "");
    EXPECT_EQ(Load().Settings.EMail_PassWord, "geheim");

    // A password changed in memory reaches the store, never the file.
    l.Settings.EMail_PassWord = "nieuw";
    Save(l.Settings, *l.Record);
    EXPECT_EQ(Value("EMail", "EMail_PassWord"), "");
    EXPECT_EQ(Load().Settings.EMail_PassWord, "nieuw");
}

// An unusable store leaves the password in memory only: the load still returns it, and the saved
// file holds it neither in a key nor anywhere in its bytes.
TEST_F(SettingsFileTest, WithoutAUsableStoreThePasswordStaysInMemoryOnly) {
    TFakeSecretStore store;
    store.Usable = false;
    Seams.Secrets = &store;
    WriteBytes(File, "[EMail]\r\nEMail_PassWord=geheim\r\n");
    TLoaded l = Load();
    EXPECT_EQ(l.Settings.EMail_PassWord, "geheim");
    Save(l.Settings, *l.Record);
    EXPECT_EQ(Value("EMail", "EMail_PassWord"), "");
    EXPECT_EQ(BytesOf(File).find("geheim"), std::string::npos);
}

TEST_F(SettingsFileTest, AFailedSaveIsReportedOnce) {
    // Saving into a folder that does not exist fails at the temporary file next to the target,
    // whose name adds ".tvtmp".
    const std::filesystem::path blocked = Folder / "missing folder" / "Terravox.ini";
    // The file, and why it could not be written.
    Prompts.Expect(TPromptKind::pkError,
                   "The settings file could not be saved: " + blocked.string() +
                       "\nCannot create the temporary file " + blocked.string() +
                       ".tvtmp (No such file or directory): " + blocked.string());
    TAppSettings s;
    TCpt r(Context);
    EXPECT_FALSE(SaveSettings(blocked, Seams, s, r, Prompts));
    // The failed save shows exactly one error prompt.
    EXPECT_EQ(Prompts.Shown.size(), 1u);
    EXPECT_TRUE(Prompts.Done());
}

// ReadLanguageSetting reads only LanguageStrIndex: 0 gives nl, 11 gives ar, and 12 or -1, outside
// the list, fall back to en; GetLanguageStr agrees with the stored code.
TEST_F(SettingsFileTest, LanguageAloneIsReadBeforeEverythingElse) {
    for (const auto& [index, code] : {std::pair{"0", "nl"}, std::pair{"11", "ar"},
                                      std::pair{"12", "en"}, std::pair{"-1", "en"}}) {
        WriteBytes(File, std::string("[General]\r\nLanguageStrIndex=") + index + "\r\n");
        TAppSettings s;
        ReadLanguageSetting(File, s);
        EXPECT_EQ(s.LanguageStr, code) << index;
        EXPECT_EQ(GetLanguageStr(s.LanguageGlobal), code);
    }
}

// Each round gives neighbouring switches opposite values, so a switch copied into the wrong field
// fails in one of the two rounds.
TEST_F(SettingsFileTest, OffsetSwitchesReachTheSoundingEachToItsOwn) {
    for (const bool first : {true, false}) {
        TAppSettings s;
        s.qc_OffsetEnabled = first;
        s.fs_OffsetEnabled = !first;
        s.u_OffsetEnabled = first;
        s.Qst_OffsetEnabled = !first;
        TCpt r(Context);
        SetOffsetCorrections(s, r);
        EXPECT_EQ(r.qc_zero_correction, first);
        EXPECT_EQ(r.fs_zero_correction, !first);
        EXPECT_EQ(r.u_zero_correction, first);
        EXPECT_EQ(r.Qst_zero_correction, !first);
    }
}

} // namespace
} // namespace terravox
