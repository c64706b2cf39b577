#include "model/SettingsFile.h"

#include "../base/TempFolder.h"
#include "../calibration/CalFileTestSupport.h"
#include "CptTestSupport.h"
#include "ScriptedPrompts.h"
#include "base/IniFile.h"
#include "base/NumberText.h"
#include "model/CPTclass.h"
#include "model/CalDeviceClass.h"
#include "model/ConeInformation.h"
#include "model/ProcessContext.h"
#include "model/SecretStore.h"
#include "model/SettingsKeys.h"
#include "model/SignalClass.h"

#include <gtest/gtest.h>

#include <clocale>
#include <map>
#include <type_traits>

namespace terravox {
namespace {

using testing::TScriptedPrompts;

class TFakeSecretStore final : public ISecretStore {
public:
    bool Usable = true;
    std::map<std::string, std::string, std::less<>> Secrets;
    bool Available() const override { return Usable; }
    std::optional<std::string> Load(std::string_view name) const override {
        const auto found = Secrets.find(name);
        if (!Usable || found == Secrets.end())
            return std::nullopt;
        return found->second;
    }
    bool Save(std::string_view name, std::string_view secret) override {
        if (!Usable)
            return false;
        Secrets[std::string(name)] = std::string(secret);
        return true;
    }
};

class SettingsFileTest : public ::testing::Test {
protected:
    TTempFolder Folder;
    TProcessContext Context;
    TScriptedPrompts Prompts;
    std::filesystem::path File = Folder / "Terravox.ini";
    TSettingsFileSeams Seams{Folder / "Docs", nullptr};

    struct TLoaded {
        TAppSettings Settings;
        std::unique_ptr<TCpt> Record;
        std::unique_ptr<TCalDevice> CalDevice;
    };
    TLoaded Load() {
        TLoaded loaded;
        loaded.Record = std::make_unique<TCpt>(Context);
        ReadSettings(File, Seams, loaded.Settings, *loaded.Record, loaded.CalDevice);
        return loaded;
    }
    void Save(const TAppSettings& settings, TCpt& record) {
        ASSERT_TRUE(SaveSettings(File, Seams, settings, record, Prompts));
    }
    std::string Value(std::string_view section, std::string_view key) {
        return TIniFile(File, TIniMode::imBuffered).ReadString(section, key, "<missing>");
    }
};

// Every key of the table gets a value other than its default, goes through the
// file and comes back the same.
TEST_F(SettingsFileTest, EveryTableKeySurvivesSaveAndLoad) {
    TAppSettings changed;
    for (const TSettingKey& key : SettingKeys()) {
        std::visit(
            [&](auto field) {
                if constexpr (std::is_same_v<decltype(field), TIntAccess>) {
                    field.Set(changed, field.Get(changed) == 1 ? 2 : 1);
                } else {
                    auto& value = changed.*field;
                    using V = std::remove_cvref_t<decltype(value)>;
                    if constexpr (std::is_same_v<V, bool>)
                        value = !value;
                    else if constexpr (std::is_same_v<V, int>)
                        value += 7;
                    else if constexpr (std::is_same_v<V, double>)
                        value = value * 3.0 + 0.1;
                    else
                        value = std::string("x ") + key.Key + " \xC3\xA9";
                }
            },
            key.Field);
    }
    TCpt record(Context);
    Save(changed, record);
    const TLoaded loaded = Load();

    for (const TSettingKey& key : SettingKeys()) {
        // The record's copy is written (tested with the record).
        if (key.Use == TKeyUse::kuReadOnly || key.Use == TKeyUse::kuFromRecord)
            continue;
        SCOPED_TRACE(key.Key);
        std::visit(
            [&](auto field) {
                if constexpr (std::is_same_v<decltype(field), TIntAccess>)
                    EXPECT_EQ(field.Get(loaded.Settings), field.Get(changed));
                else if (key.Use == TKeyUse::kuLoadTrue)
                    EXPECT_EQ(loaded.Settings.*field, TAppSettings{}.*field);
                else
                    EXPECT_EQ(loaded.Settings.*field, changed.*field);
            },
            key.Field);
    }
}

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

TEST_F(SettingsFileTest, NoFileGivesTheDefaultsAndANewFileHasTheSectionsInOrder) {
    const TLoaded l = Load();
    EXPECT_EQ(l.Settings.Port, 1);
    EXPECT_EQ(l.Settings.puls_per_cm, 10.0);
    EXPECT_EQ(l.Settings.LanguageGlobal, TLanguage::en);
    EXPECT_EQ(l.Settings.ProjectDirStr, (Seams.RootDir / "Projects").string());
    EXPECT_EQ(l.Settings.LogDir, (Seams.RootDir / "Log files").string());
    EXPECT_EQ(l.Settings.InstrumentDirStr, (Seams.RootDir / "Instruments").string());
    EXPECT_TRUE(std::filesystem::is_directory(Seams.RootDir / "Projects"));
    EXPECT_TRUE(l.Settings.CPTFileTypeSet.Contains(TCPTFileType::TALVO));
    EXPECT_TRUE(l.Record->FrictionReducerUsed);
    EXPECT_EQ(l.Record->Test_type, "TE2");
    EXPECT_EQ(l.Record->Application_class, TApplicationclass::Application_class_3);
    EXPECT_FALSE(l.Settings.CalFileCorruptOrDamaged);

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
    WriteBytes(File, "[Communication]\r\nPort=3\r\nGPS_Baudrate=fast\r\nFuture=1\r\n"
                     "[LastCpt]\r\nLocation=Caf\xE9 10\xB0\r\nWaterLevel=n/a\r\n"
                     "ConeFile=\r\n"
                     "[General]\r\nLogDir=C:\\Users\\op\\Documents\\Terravox\\Log files\r\n"
                     "LanguageStrIndex=12\r\nDepthStart=7\r\nCoorSystem=42\r\n"
                     "Saturation_fluid=9\r\nBackgroundColor=255\r\n"
                     "[Elsewhere]\r\nKeep=me\r\n");
    TLoaded l = Load();
    EXPECT_EQ(l.Settings.Port, 3);
    EXPECT_EQ(l.Settings.GPS_Baudrate, 115200);
    EXPECT_EQ(l.Record->Location, "Caf\xC3\xA9 10\xC2\xB0");
    EXPECT_EQ(l.Settings.LogDir, "C:/Users/op/Documents/Terravox/Log files");
    EXPECT_EQ(l.Settings.LanguageGlobal, TLanguage::en);
    EXPECT_EQ(l.Settings.DepthStart, TDepthStart::dsGroundLevel);
    EXPECT_EQ(l.Settings.CoorSystem, 42);
    EXPECT_EQ(l.Settings.Saturation_fluid, TSaturation_fluid::sf_Glycerin);
    EXPECT_EQ(l.Settings.BackgroundColor, 255u);

    Save(l.Settings, *l.Record);
    EXPECT_EQ(Value("Communication", "Future"), "1");
    EXPECT_EQ(Value("Elsewhere", "Keep"), "me");
    EXPECT_EQ(Value("LastCpt", "WaterLevel"), "");
    EXPECT_EQ(l.Record->WaterLevel, "");
    const std::string bytes = BytesOf(File);
    EXPECT_NE(bytes.find("Location=Caf\xE9 10\xB0\r\n"), std::string::npos);
}

TEST_F(SettingsFileTest, FloatsAreWrittenWithAPointWhateverTheLocale) {
    // The code never asks the locale; a comma locale, where there is one,
    // would show a slip.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    TAppSettings s;
    s.GPSAntenneHeight = 2.5;
    s.EcZeroMeasX = -0.00014693115372;
    s.puls_per_cm = 12.5;
    TCpt r(Context);
    Save(s, r);
    std::setlocale(LC_ALL, before.c_str());
    EXPECT_EQ(Value("General", "GPSAntenneHeight"), "2.5");
    EXPECT_EQ(Value("CptChart", "MS_pp_var"), "-0.5");
    EXPECT_EQ(Value("Communication", "CPT_Logger_Full_Scale_Const"), "1000");
    EXPECT_EQ(Value("SMPConst", "EcZeroMeasX"), "-0.00014693115372");
    EXPECT_EQ(Value("General", "puls_per_cm"), "0");
    EXPECT_EQ(Value("General", "puls_per_cm_Float"), "12.5");
    EXPECT_EQ(Load().Settings.puls_per_cm, 12.5);
}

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
    EXPECT_EQ(Value("General", "puls_per_cm"), "20");
    EXPECT_EQ(Value("General", "puls_per_cm_Float"), "0");
}

TEST_F(SettingsFileTest, LoggerFullScaleDecidesFastSampling) {
    for (const auto& [fullScale, fast] : {std::pair{"3", false}, std::pair{"1000", true}}) {
        WriteBytes(File, std::string("[Communication]\r\nCPT_Logger_Full_Scale_Const=") +
                             fullScale + "\r\n[General]\r\nHighSpeedSampling=1\r\n");
        const TLoaded l = Load();
        EXPECT_EQ(l.Settings.HighSpeedSampling, fast) << fullScale;
        EXPECT_EQ(Context.CountsTo_mV, fast ? 1000.0 : 3.0);
    }
}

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
    EXPECT_EQ(Value("SignalList", "Count"), "3");
    EXPECT_EQ(Value("Signal5", "SignalIdent"), std::to_string(Ord(TSignalIdent::Rf)));

    // What the calibration of the next load makes: fs unstored, Temp shown.
    TIniFile ini(File, TIniMode::imWriteThrough);
    ini.WriteBool("Signal2", "Log", true);
    TCpt next(Context);
    for (TSignalIdent id : {TSignalIdent::qc, TSignalIdent::fs, TSignalIdent::Temperature})
        testing::AddRaw(next, id, TSignalSource::ch1);
    next.SignalList().Items(1).Store = false;
    TAppSettings loaded;
    std::unique_ptr<TCalDevice> device;
    ReadSettings(File, Seams, loaded, next, device);
    EXPECT_FALSE(next.SignalList().Items(0).Store);
    EXPECT_FALSE(next.SignalList().Items(1).Store);
    EXPECT_FALSE(next.SignalList().Items(1).View);
    EXPECT_TRUE(next.SignalList().Items(2).View) << "signal section 4 is past the count";
}

TEST_F(SettingsFileTest, AnUnreadableConeFileIsFlaggedAndForgotten) {
    WriteBytes(File, "[LastCpt]\r\nConeFile=" + (Folder / "gone.cal").string() + "\r\n");
    const TLoaded l = Load();
    EXPECT_TRUE(l.Settings.CalFileCorruptOrDamaged);
    EXPECT_EQ(l.Record->ConeInformation().ConeFile, "");
    ASSERT_NE(l.CalDevice, nullptr);
}

// The calibration named in the file is loaded, by the second reader when the
// first refuses it, and the saved switches then reach its signals.
TEST_F(SettingsFileTest, LoadsTheChosenCalibrationInEitherLayout) {
    for (const char* fixture : {"cone_current.cal", "cone_older.cal"}) {
        SCOPED_TRACE(fixture);
        WriteBytes(File, "[LastCpt]\r\nConeFile=" + testing::FixturePath(fixture) +
                             "\r\n[SignalList]\r\nCount=1\r\n[Signal1]\r\nSignalIdent=" +
                             std::to_string(Ord(TSignalIdent::qc)) + "\r\nView=0\r\n");
        TLoaded l;
        l.Settings.CertificatePassPhrase = testing::FixturePassPhrase;
        l.Record = std::make_unique<TCpt>(Context);
        ReadSettings(File, Seams, l.Settings, *l.Record, l.CalDevice);
        EXPECT_FALSE(l.Settings.CalFileCorruptOrDamaged);
        EXPECT_EQ(l.Record->ConeInformation().ConeFile, testing::FixturePath(fixture));
        EXPECT_EQ(l.Settings.ConeFileNamePath, testing::FixturePath(fixture));
        const TSignal* qc = l.Record->getSignal(TSignalIdent::qc);
        ASSERT_NE(qc, nullptr);
        EXPECT_FALSE(qc->View);
    }
}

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
    const std::filesystem::path blocked = Folder / "missing folder" / "Terravox.ini";
    Prompts.Expect(TPromptKind::pkError,
                   "The settings file could not be saved: " + blocked.string());
    TAppSettings s;
    TCpt r(Context);
    EXPECT_FALSE(SaveSettings(blocked, Seams, s, r, Prompts));
    EXPECT_EQ(Prompts.Shown.size(), 1u);
    EXPECT_TRUE(Prompts.Done());
}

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
