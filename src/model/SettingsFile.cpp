/*
 * Reads and writes the settings file as an INI file in two layers: a table of one-to-one keys from
 * SettingKeys(), each read or written by its field's type, and keys with rules of their own
 * (ports, language, pulses per cm, output types, signal switches, the last sounding's record, the
 * e-mail password). ReadSettings applies the table, then the special keys, then the record and the
 * password, then loads the instrument, and only after that applies the signal switches, so that
 * they act on the signal list the loaded instrument leaves in the record. SaveSettings walks a
 * fixed section order, writing each section's table keys and then its special keys, and updates
 * the file once. The password goes to the secret store only after that update succeeded.
 */
#include "model/SettingsFile.h"

#include "base/IniFile.h"
#include "base/NumberText.h"
#include "base/Prompts.h"
#include "base/Translate.h"
#include "model/AppFolders.h"
#include "model/CPTclass.h"
#include "model/CalDeviceClass.h"
#include "model/ConeInformation.h"
#include "model/LoggerProfiles.h"
#include "model/ProcessContext.h"
#include "model/SecretStore.h"
#include "model/SettingsKeys.h"
#include "model/SignalClass.h"

#include <array>
#include <exception>
#include <optional>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace terravox {

namespace fs = std::filesystem;

namespace {

// Section names as they appear in the file; besides naming sections, they pick the branch taken in
// WriteSpecialKeys and set the order in SaveSettings.
constexpr std::string_view Communication = "Communication";
constexpr std::string_view LastCpt = "LastCpt";
constexpr std::string_view General = "General";
constexpr std::string_view SignalListSection = "SignalList";
constexpr std::string_view EMail = "EMail";
constexpr std::string_view PassWordKey = "EMail_PassWord";
// The name the password has in the secret store.
constexpr std::string_view PassWordSecret = "Terravox/EMail_PassWord";

// What "SMP_Port" is written as when it equals the logger port.
constexpr int SmpPortCollision = 1000;
// The ident that a SignalN section without a SignalIdent key is read as.
constexpr int NoSignalIdent = Ord(TSignalIdent::NoSignal);
// "Application class" ordinals from this one on are written as class 3.
constexpr int FirstApplicationClassNotSaved = 5;

// Indexed by the TLanguage ordinal in GetLanguageStr, so the order must match the enum's; an
// ordinal past the twelve codes gives "en".
constexpr std::array<std::string_view, 12> LanguageCodes = {"nl", "en", "fr", "de", "it", "es",
                                                            "pt", "pl", "tr", "zh", "fa", "ar"};

// Pairs a boolean key of the General section with the output file type it switches, so that
// reading and writing walk the same seven entries.
struct TOutputKey {
    const char* Key;
    TCPTFileType Member;
};
constexpr std::array<TOutputKey, 7> OutputKeys = {{
    {"FileTypeGEF", TCPTFileType::GEF},
    {"FileType01", TCPTFileType::TVX},
    {"FileTypeBRX", TCPTFileType::BRONTIX},
    {"FileTypeXLS", TCPTFileType::XLSX},
    {"FileTypeASCII", TCPTFileType::ASCII_format},
    {"FileTypeCSV", TCPTFileType::CSV},
    {"FileTypeTALVO", TCPTFileType::TALVO},
}};

// Every real in this file is written through here, so each is stored as the text
// FloatToStrShortest gives.
void WriteFloat(TIniFile& ini, std::string_view section, std::string_view key, double value) {
    ini.WriteString(section, key, FloatToStrShortest(value));
}

// Paths pass through StoredPathToNative on read, the default included; the write side stores the
// settings' text as it is.
std::string ReadPath(const TIniFile& ini, std::string_view section, std::string_view key,
                     const std::string& defaultValue) {
    return StoredPathToNative(ini.ReadString(section, key, defaultValue));
}

// --- The table of one-to-one keys ---

void ReadKey(const TIniFile& ini, const TSettingKey& key, const TAppSettings& defaults,
             TAppSettings& s) {
    // A key's Field is either a TIntAccess, read and written through Get and Set, or a pointer to
    // a TAppSettings member whose type picks the INI reader at compile time.
    std::visit(
        [&](auto field) {
            using F = decltype(field);
            if constexpr (std::is_same_v<F, TIntAccess>) {
                const int value = ini.ReadInteger(key.Section, key.Key, field.Get(defaults));
                // A value that Set refuses is replaced by the default, so a number the field
                // cannot take never stays in the settings.
                if (!field.Set(s, value))
                    field.Set(s, field.Get(defaults));
            } else {
                // kuDefaultCurrent keys fall back to what the settings hold before the read, the
                // others to the freshly built defaults; a missing key of the first kind therefore
                // leaves the field unchanged.
                const auto& fallback =
                    key.Use == TKeyUse::kuDefaultCurrent ? s.*field : defaults.*field;
                using V = std::remove_cvref_t<decltype(s.*field)>;
                // kuLoadTrue booleans are true after every read, whatever the file says; the key
                // is still written on save.
                if constexpr (std::is_same_v<V, bool>)
                    s.*field = key.Use == TKeyUse::kuLoadTrue
                                   ? true
                                   : ini.ReadBool(key.Section, key.Key, fallback);
                else if constexpr (std::is_same_v<V, int>)
                    s.*field = ini.ReadInteger(key.Section, key.Key, fallback);
                else if constexpr (std::is_same_v<V, double>)
                    s.*field = ini.ReadFloat(key.Section, key.Key, fallback);
                else if (key.Use == TKeyUse::kuPath)
                    s.*field = ReadPath(ini, key.Section, key.Key, fallback);
                else
                    s.*field = ini.ReadString(key.Section, key.Key, fallback);
            }
        },
        key.Field);
}

void WriteKey(TIniFile& ini, const TSettingKey& key, const TAppSettings& s) {
    // kuReadOnly and kuFromRecord keys are read by the table but never written by it.
    if (key.Use == TKeyUse::kuReadOnly || key.Use == TKeyUse::kuFromRecord)
        return;
    std::visit(
        [&](auto field) {
            using F = decltype(field);
            if constexpr (std::is_same_v<F, TIntAccess>) {
                ini.WriteInteger(key.Section, key.Key, field.Get(s));
            } else {
                using V = std::remove_cvref_t<decltype(s.*field)>;
                if constexpr (std::is_same_v<V, bool>)
                    ini.WriteBool(key.Section, key.Key, s.*field);
                else if constexpr (std::is_same_v<V, int>)
                    ini.WriteInteger(key.Section, key.Key, s.*field);
                else if constexpr (std::is_same_v<V, double>)
                    WriteFloat(ini, key.Section, key.Key, s.*field);
                else
                    ini.WriteString(key.Section, key.Key, s.*field);
            }
        },
        key.Field);
}

// Writes the table keys of one section; SaveSettings calls it once per section of its list, so a
// table key whose section is not on that list is never written.
void WriteTableSection(TIniFile& ini, std::string_view section, const TAppSettings& s) {
    for (const TSettingKey& key : SettingKeys())
        if (key.Section == section)
            WriteKey(ini, key, s);
}

// The defaults differ from a default-constructed TAppSettings only in the project, instrument and
// log folders, which depend on the root.
TAppSettings DefaultSettings(const fs::path& RootDir) {
    TAppSettings defaults;
    defaults.ProjectDirStr = DefaultProjectDir(RootDir).string();
    defaults.InstrumentDirStr = DefaultInstrumentDir(RootDir).string();
    defaults.LogDir = DefaultLogDir(RootDir).string();
    return defaults;
}

// Any ordinal outside the enum, such as -1, gives English.
TLanguage LanguageFromOrdinal(int ordinal) {
    if (ordinal < 0 || static_cast<std::size_t>(ordinal) >= EnumCount<TLanguage>)
        return TLanguage::en;
    return static_cast<TLanguage>(ordinal);
}

// --- The test information of the last sounding ---

template <class E> E OrdinalOr(int value, E otherwise) {
    // A stored ordinal outside the enum gives `otherwise` instead of an enum value with no name.
    if (value < 0 || static_cast<std::size_t>(value) >= EnumCount<E>)
        return otherwise;
    return static_cast<E>(value);
}

// Job number, sounding number, location, ground level, water level, project name and predrill
// depth fall back to the record's current values; the other keys fall back to empty text or a
// fixed value.
void ReadRecord(const TIniFile& ini, TAppSettings& s, TCpt& r) {
    r.FrictionReducerUsed = ini.ReadBool(LastCpt, "Friction reducer used", true);
    r.PredrillingType = OrdinalOr(ini.ReadInteger(LastCpt, "Predrilling or trenching type", 0),
                                  TPredrilling::pt_No_pilot_hole);
    r.PredrillingText = ini.ReadString(LastCpt, "PredrillingOtherText", "");
    r.BackfillingType = OrdinalOr(ini.ReadInteger(LastCpt, "Method of back filling the hole", 0),
                                  TFillingHole::fh_Hole_not_filled);
    r.BackfillingText = ini.ReadString(LastCpt, "BackfillingText", "");
    r.PreDrill_m = static_cast<float>(ini.ReadFloat(LastCpt, "PreDrill", r.PreDrill_m));
    r.Jobnumber = ini.ReadString(LastCpt, "JobNumber", r.Jobnumber);
    r.SoundingNr = ini.ReadString(LastCpt, "Soundingnr", r.SoundingNr);
    r.Location = ini.ReadString(LastCpt, "Location", r.Location);
    r.GroundLevel = static_cast<float>(ini.ReadFloat(LastCpt, "Groundlevel", r.GroundLevel));
    r.WaterLevel = ini.ReadString(LastCpt, "WaterLevel", r.WaterLevel);
    r.ProjectName = ini.ReadString(LastCpt, "ProjectName", r.ProjectName);
    // The cone and module files are set both in the record's cone information and in the settings,
    // so the two agree after a read.
    TConeInfoObject& cone = r.ConeInformation();
    cone.ConeFile = ReadPath(ini, LastCpt, "ConeFile", "");
    s.ConeFileNamePath = cone.ConeFile;
    cone.Modulefile = ReadPath(ini, LastCpt, "ModuleFile", "");
    s.ModuleFileNamePath = cone.Modulefile;
    r.Client_representative = ini.ReadString(LastCpt, "Client_representative", "");
    r.ClientName = ini.ReadString(LastCpt, "ClientName", "");
    r.CPTNumberClient = ini.ReadString(LastCpt, "CPTNumberClient", "");
    // A missing key gives application class 3, the same class the writer uses for ordinals it does
    // not store.
    r.Application_class = OrdinalOr(ini.ReadInteger(LastCpt, "Application class", 3),
                                    TApplicationclass::Application_class_3);
    r.Test_type = ini.ReadString(LastCpt, "Test type", "TE2");
    r.FileName = ReadPath(ini, LastCpt, "FileName", "");
}

// Takes the record as non-const because an unparsable water level is cleared in the record itself.
void WriteRecord(TIniFile& ini, TCpt& r) {
    ini.WriteBool(LastCpt, "Friction reducer used", r.FrictionReducerUsed);
    ini.WriteInteger(LastCpt, "Predrilling or trenching type", Ord(r.PredrillingType));
    ini.WriteString(LastCpt, "PredrillingOtherText", r.PredrillingText);
    ini.WriteInteger(LastCpt, "Method of back filling the hole", Ord(r.BackfillingType));
    ini.WriteString(LastCpt, "BackfillingText", r.BackfillingText);
    WriteFloat(ini, LastCpt, "PreDrill", static_cast<double>(r.PreDrill_m));
    ini.WriteString(LastCpt, "JobNumber", r.Jobnumber);
    ini.WriteString(LastCpt, "Soundingnr", r.SoundingNr);
    ini.WriteString(LastCpt, "Location", r.Location);
    WriteFloat(ini, LastCpt, "Groundlevel", static_cast<double>(r.GroundLevel));
    double ignored = 0.0;
    // A water level that is not a number, such as "dry", becomes empty both in the file and in the
    // record; a number such as "-1.2" is written as it was typed.
    if (!TryStrToFloat(r.WaterLevel, ignored))
        r.WaterLevel.clear();
    ini.WriteString(LastCpt, "WaterLevel", r.WaterLevel);
    ini.WriteString(LastCpt, "ProjectName", r.ProjectName);
    ini.WriteString(LastCpt, "ConeFile", r.ConeInformation().ConeFile);
    ini.WriteString(LastCpt, "ModuleFile", r.ConeInformation().Modulefile);
    ini.WriteString(LastCpt, "Client_representative", r.Client_representative);
    ini.WriteString(LastCpt, "ClientName", r.ClientName);
    ini.WriteString(LastCpt, "CPTNumberClient", r.CPTNumberClient);
    const int applicationClass = Ord(r.Application_class);
    // A class of ordinal 5 or more is therefore read back as class 3 after a save and a reload.
    ini.WriteInteger(LastCpt, "Application class",
                     applicationClass >= FirstApplicationClassNotSaved
                         ? Ord(TApplicationclass::Application_class_3)
                         : applicationClass);
    ini.WriteString(LastCpt, "Test type", r.Test_type);
    ini.WriteString(LastCpt, "FileName", r.FileName);
}

// The settings the record carries a copy of.
void CopyIntoRecord(const TAppSettings& s, TCpt& r) {
    // These record fields take the settings' values; ReadSettings calls this after ReadRecord, so
    // the settings win over the record.
    r.Manufacturer_unit = s.Manufacturer_unit;
    r.Reaction_force_itemindex = s.Reaction_force_itemindex;
    r.Reaction_force_other = s.Reaction_Force_Other;
    r.OtherTypeOfRig = s.OtherTypeOfRig;
    r.CPT_Unit_name = s.CPT_Unit_name;
    r.Unit_type = s.Unit_type;
    r.CPTOperator = s.CPTOperator;
}

// --- The keys with a rule of their own ---

void ReadSpecialKeys(const TIniFile& ini, TAppSettings& s) {
    // Needs CountsTo_mV from the table first: high-speed sampling stays on only when the logger
    // profile of that constant can sample fast.
    s.HighSpeedSampling = ini.ReadBool(General, "HighSpeedSampling", false) &&
                          LoggerProfileFor(s.CountsTo_mV).CanSampleFast;
    int baud = 0;
    // Read as text so that a non-number or a value of 0 or below gives 115200 instead of being
    // taken as it is.
    s.GPS_Baudrate =
        TryStrToInt(ini.ReadString(Communication, "GPS_Baudrate", "115200"), baud) && baud > 0
            ? baud
            : 115200;
    s.SMP_Port = ini.ReadInteger(Communication, "SMP_Port", 2);

    s.LanguageGlobal = LanguageFromOrdinal(ini.ReadInteger(General, "LanguageStrIndex", 1));
    s.LanguageStr = GetLanguageStr(s.LanguageGlobal);

    const int depthStart = ini.ReadInteger(General, "DepthStart", 0);
    // Only the two known start modes are taken; any other number leaves DepthStart as it was
    // before the read.
    if (depthStart == Ord(TDepthStart::dsGroundLevel) ||
        depthStart == Ord(TDepthStart::dsPreDrillDepth))
        s.DepthStart = static_cast<TDepthStart>(depthStart);

    // A file with only the whole-number key gives that number.
    s.puls_per_cm = PulsPerCmFromSettings(ini.ReadInteger(General, "puls_per_cm", 10),
                                          ini.ReadFloat(General, "puls_per_cm_Float", 0.0));

    // The set is rebuilt from the file; a type whose key is missing takes its membership in a
    // default-constructed TAppSettings.
    s.CPTFileTypeSet = {};
    for (const TOutputKey& output : OutputKeys) {
        const bool byDefault = TAppSettings{}.CPTFileTypeSet.Contains(output.Member);
        if (ini.ReadBool(General, output.Key, byDefault))
            s.CPTFileTypeSet.Include(output.Member);
    }
}

// Sections without a branch here get only their table keys.
void WriteSpecialKeys(TIniFile& ini, std::string_view section, const TAppSettings& s, TCpt& r) {
    // For example, a logger on port 3 with SMP_Port also 3 writes 1000 for SMP_Port, while
    // SMP_Port 4 is written as 4.
    if (section == Communication) {
        // Never the logger's port, so the two cannot load as the same one.
        ini.WriteInteger(Communication, "SMP_Port",
                         s.SMP_Port == s.Port ? SmpPortCollision : s.SMP_Port);
        ini.WriteInteger(Communication, "GPS_Baudrate", s.GPS_Baudrate);
    } else if (section == LastCpt) {
        WriteRecord(ini, r);
    } else if (section == General) {
        ini.WriteBool(General, "HighSpeedSampling", s.HighSpeedSampling);
        // The reaction force is written from the record, not from the settings;
        // SettingsFormTakeOver copies the settings' values into the template record.
        ini.WriteInteger(General, "Reaction force itemindex", r.Reaction_force_itemindex);
        ini.WriteString(General, "Reaction force other", r.Reaction_force_other);
        ini.WriteInteger(General, "DepthStart", Ord(s.DepthStart));
        const int language = Ord(s.LanguageGlobal);
        // A language ordinal outside the enum is written as English, so the file holds a valid
        // ordinal.
        ini.WriteInteger(General, "LanguageStrIndex",
                         language < 0 || static_cast<std::size_t>(language) >= EnumCount<TLanguage>
                             ? Ord(TLanguage::en)
                             : language);
        int wholePulses = 0;
        double fractionalPulses = 0.0;
        // Splits puls_per_cm into the whole and the fractional key that PulsPerCmFromSettings
        // joins again on read.
        PulsPerCmToSettings(s.puls_per_cm, wholePulses, fractionalPulses);
        ini.WriteInteger(General, "puls_per_cm", wholePulses);
        WriteFloat(ini, General, "puls_per_cm_Float", fractionalPulses);
        for (const TOutputKey& output : OutputKeys)
            ini.WriteBool(General, output.Key, s.CPTFileTypeSet.Contains(output.Member));
        ini.WriteString(General, "DecimalSeparator", ".");
    } else if (section == SignalListSection) {
        // The SignalList section is rewritten on each save; with an empty signal list no Count is
        // written, so ReadSignalSwitches later reads 0 and changes nothing.
        ini.EraseSection(SignalListSection);
        const TSignalList& list = r.SignalList();
        if (list.Empty())
            return;
        ini.WriteInteger(SignalListSection, "Count", static_cast<int>(list.Count()));
        int n = 0;
        for (const auto& signal : list) {
            // Numbered from Signal1 in list order, the numbering ReadSignalSwitches walks back.
            const std::string name = "Signal" + std::to_string(++n);
            ini.WriteInteger(name, "SignalIdent", Ord(signal->SignalIdent));
            ini.WriteBool(name, "View", signal->View);
            ini.WriteBool(name, "Log", signal->Store);
        }
    } else if (section == "GEFSettings") {
        // The company executing the test is written under GEFSettings, a section with no reading
        // counterpart in this file.
        ini.WriteString("GEFSettings", "CompanyNameStr", s.Company_executing);
    } else if (section == EMail) {
        // The password lives in the secret store only.
        ini.WriteString(EMail, PassWordKey, "");
    }
}

// A signal the calibration left unstored stays so whatever the file says.
void ReadSignalSwitches(const TIniFile& ini, TCpt& r) {
    const int count = ini.ReadInteger(SignalListSection, "Count", 0);
    // Nothing is changed while the record has no signals or when Count is 0 or below.
    if (r.SignalList().Empty() || count <= 0)
        return;
    for (int n = 1; n <= count; ++n) {
        const std::string name = "Signal" + std::to_string(n);
        const int ident = ini.ReadInteger(name, "SignalIdent", NoSignalIdent);
        // An ident outside the enum is skipped; a known ident whose signal the record lacks is
        // skipped below.
        if (ident < 0 || static_cast<std::size_t>(ident) >= EnumCount<TSignalIdent>)
            continue;
        TSignal* signal = r.getSignal(static_cast<TSignalIdent>(ident));
        if (signal == nullptr)
            continue;
        signal->View = ini.ReadBool(name, "View", signal->View);
        // A missing Log key keeps a stored signal stored.
        if (signal->Store)
            signal->Store = ini.ReadBool(name, "Log", true);
    }
}

// A password still in the file moves into the store; it is blanked in the
// file at the next save.
void ReadPassWord(const TIniFile& ini, ISecretStore* secrets, TAppSettings& s) {
    // A password in the file wins over the stored one and is copied into the store when one is
    // available; with neither a file value nor a store the in-memory password stays as it was.
    const std::string inFile = ini.ReadString(EMail, PassWordKey, "");
    const bool store = secrets != nullptr && secrets->Available();
    if (!inFile.empty()) {
        s.EMail_PassWord = inFile;
        if (store)
            secrets->Save(PassWordSecret, inFile);
        return;
    }
    if (store)
        s.EMail_PassWord = secrets->Load(PassWordSecret).value_or(s.EMail_PassWord);
}

} // namespace

// Bounded by the code list, not the enum, so an ordinal beyond the twelve codes also gives "en".
std::string GetLanguageStr(TLanguage ALanguageGlobal) {
    const int ordinal = Ord(ALanguageGlobal);
    if (ordinal < 0 || static_cast<std::size_t>(ordinal) >= LanguageCodes.size())
        return "en";
    return std::string(LanguageCodes[static_cast<std::size_t>(ordinal)]);
}

void ReadLanguageSetting(const fs::path& FileName, TAppSettings& settings) {
    const TIniFile ini(FileName, TIniMode::imBuffered);
    // Uses the same key and default as ReadSpecialKeys: a file without the key gives ordinal 1,
    // which is "en".
    settings.LanguageGlobal = LanguageFromOrdinal(ini.ReadInteger(General, "LanguageStrIndex", 1));
    settings.LanguageStr = GetLanguageStr(settings.LanguageGlobal);
}

void ReadSettings(const fs::path& FileName, const TSettingsFileSeams& seams, TAppSettings& settings,
                  TCpt& ACpt, std::unique_ptr<TCalDevice>& CalDevice,
                  TInstrumentLoader loadInstrument) {
    const TIniFile ini(FileName, TIniMode::imBuffered);
    // Built fresh on each call, so table keys without kuDefaultCurrent fall back to the root's
    // folders, not to the previous settings.
    const TAppSettings defaults = DefaultSettings(seams.RootDir);
    for (const TSettingKey& key : SettingKeys())
        ReadKey(ini, key, defaults, settings);
    ReadSpecialKeys(ini, settings);
    // The calibration below converts with the logger's constant.
    ACpt.Context().CountsTo_mV = settings.CountsTo_mV;
    ReadRecord(ini, settings, ACpt);
    CopyIntoRecord(settings, ACpt);
    // With an empty root no folder is made.
    if (!seams.RootDir.empty()) {
        std::error_code ignored; // a folder that cannot be made shows at first use
        fs::create_directories(DefaultProjectDir(seams.RootDir), ignored);
    }
    ReadPassWord(ini, seams.Secrets, settings);
    // Cleared before the loader runs, so the flag reflects only this load.
    settings.CalFileCorruptOrDamaged = false;
    // A device is made when the caller passes none, so loadInstrument always receives a non-null
    // one.
    if (!CalDevice)
        CalDevice = std::make_unique<TCalDevice>();
    loadInstrument(settings, ACpt, CalDevice);
    // After the loader, because the switches act on the signals the loaded instrument put in the
    // record.
    ReadSignalSwitches(ini, ACpt);
}

bool SaveSettings(const fs::path& FileName, const TSettingsFileSeams& seams,
                  const TAppSettings& settings, TCpt& ACpt, IPrompts& prompts) {
    // The order in which sections are written; each section gets its table keys first, then its
    // special keys.
    constexpr std::array<std::string_view, 11> SectionOrder = {
        Communication, LastCpt,           General,    "SMPConst",    "Offset", "ZeroDrift",
        "Plot",        SignalListSection, "CptChart", "GEFSettings", EMail};
    // Any std::exception from opening, writing or updating the file goes to the diagnostics and
    // once to the user, and the secret store is then left alone.
    try {
        TIniFile ini(FileName, TIniMode::imBuffered);
        for (std::string_view section : SectionOrder) {
            WriteTableSection(ini, section, settings);
            WriteSpecialKeys(ini, section, settings, ACpt);
        }
        ini.UpdateFile();
    } catch (const std::exception& error) {
        ACpt.Context().Diagnostics().Exception(TDiagnosticLevel::dlError,
                                               "The settings file could not be saved", error,
                                               FileName.string());
        prompts.Error(tr("The settings file could not be saved:") + " " + FileName.string() + "\n" +
                      error.what());
        return false;
    }
    // Only after a successful file write; the result of Save is not checked, so an unavailable or
    // failing store does not make the save fail.
    if (seams.Secrets != nullptr && seams.Secrets->Available())
        seams.Secrets->Save(PassWordSecret, settings.EMail_PassWord);
    return true;
}

void SetOffsetCorrections(const TAppSettings& settings, TCpt& ACpt) {
    // Only these four switches are copied; nothing else of the sounding changes.
    ACpt.qc_zero_correction = settings.qc_OffsetEnabled;
    ACpt.fs_zero_correction = settings.fs_OffsetEnabled;
    ACpt.u_zero_correction = settings.u_OffsetEnabled;
    ACpt.Qst_zero_correction = settings.Qst_OffsetEnabled;
}

} // namespace terravox
