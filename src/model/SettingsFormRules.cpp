/*
 * Converts TAppSettings to and from the plain fields of the settings form. SettingsFormShow turns
 * numbers, enums and port numbers into texts and list positions; SettingsFormInvalidField checks
 * the two fields a take-over cannot fall back on; SettingsFormTakeOver parses the fields back and
 * copies the rig and reaction-force values into the template record as well. PortConflict tests
 * one port list against the others. TakeOver should run only after InvalidField returned nothing,
 * since it looks up GpsBaudRates by the form's position through at(), which throws for a position
 * outside the list.
 */
#include "model/SettingsFormRules.h"

#include "base/NumberText.h"
#include "base/Translate.h"
#include "model/CPTclass.h"
#include "model/LoggerProfiles.h"
#include "model/SettingsFile.h"

#include <algorithm>

namespace terravox {

namespace {

// A value missing from the list gives NoChoice, so the form shows no selection instead of a wrong
// one.
template <class Container, class T> int IndexOf(const Container& values, const T& value) {
    const auto it = std::find(values.begin(), values.end(), value);
    return it == values.end() ? NoChoice : static_cast<int>(it - values.begin());
}

// Text that does not parse gives `otherwise`; the caller decides whether that is a fixed default
// or the old value.
double RealOr(const std::string& text, double otherwise) {
    double value = 0.0;
    return TryStrToFloat(text, value) ? value : otherwise;
}

int IntOr(const std::string& text, int otherwise) {
    int value = 0;
    return TryStrToInt(text, value) ? value : otherwise;
}

// Positions outside the enum give `otherwise`, so a list longer than the enum cannot make an enum
// value with no name.
template <class E> E EnumAt(int position, E otherwise) {
    if (position < 0 || static_cast<std::size_t>(position) >= EnumCount<E>)
        return otherwise;
    return static_cast<E>(position);
}

} // namespace

// Numbers below 1 give an empty choice: 0 shows as "" and 3 as "COM3".
std::string PortChoiceText(int number) {
    return number < 1 ? std::string() : "COM" + std::to_string(number);
}

// Only texts beginning with "COM" are parsed: "COM7" gives 7, while "COM" alone or "USB1" gives
// `otherwise`.
int PortChoiceNumber(const std::string& choice, int otherwise) {
    if (choice.rfind("COM", 0) != 0)
        return otherwise;
    return IntOr(choice.substr(3), otherwise);
}

TSettingsFormFields SettingsFormShow(const TAppSettings& s) {
    TSettingsFormFields f;
    // A language past the form's choices shows as no selection.
    f.Language = Ord(s.LanguageGlobal) < static_cast<int>(LanguageChoices.size())
                     ? Ord(s.LanguageGlobal)
                     : NoChoice;
    f.Company = s.Company_executing;
    f.CompanyAddress = s.CompanyAddressStr;
    f.CountryCode = std::to_string(s.CompanyLandCode);
    f.RigName = s.CPT_Unit_name;
    f.RigType = Ord(s.Unit_type);
    f.OtherRigType = s.OtherTypeOfRig;
    f.MaxPushingForce = std::to_string(s.CapacityOfTheRig);
    // Only positions 0 to 2 are shown; any other stored index shows as no selection and is kept on
    // take-over.
    f.ReactionForce = s.Reaction_force_itemindex >= 0 && s.Reaction_force_itemindex < 3
                          ? s.Reaction_force_itemindex
                          : NoChoice;
    f.ReactionForceOther = s.Reaction_Force_Other;

    f.Ports = {PortChoiceText(s.Port), PortChoiceText(s.SMP_Port), PortChoiceText(s.GPS_port),
               PortChoiceText(s.DepthSensor_port)};
    // The high-resolution constant gives 1 for both FullScale and LoggerBaud, the standard one
    // gives 0 for both, and any other constant gives NoChoice for FullScale but 0 for LoggerBaud.
    const bool highResolution = s.CountsTo_mV == HighResolutionLogger.CountsTo_mV;
    f.FullScale = highResolution ? 1 : s.CountsTo_mV == StandardLogger.CountsTo_mV ? 0 : NoChoice;
    f.LoggerBaud = highResolution ? 1 : 0;
    f.UseGPS = s.UseGPS;
    f.GpsBaud = IndexOf(GpsBaudRates, s.GPS_Baudrate);
    f.AntennaHeight = FloatToStrF(s.GPSAntenneHeight, TFloatFormat::ffFixed, 15, 2);
    f.AngleBetweenGps = FloatToStrF(s.AngleBetweenGPS, TFloatFormat::ffFixed, 15, 6);
    f.DistanceTowerGps = FloatToStrF(s.DistanceTowerGPSAntenna, TFloatFormat::ffFixed, 15, 6);
    f.UsePosString = s.GPS_Use_POS_Str_bool;
    f.ModuleFile = s.SMPFileName;
    f.UseTotalForce = s.UseTotalForce;
    f.TotalForceFile = s.TotalForceFileName;
    // Shown rounded half to even: 12.5 pulses/cm shows as "12" and 13.5 as "14".
    f.PulsesPerCm = FloatToStrF(RoundHalfEven(s.puls_per_cm), TFloatFormat::ffFixed, 15, 0);
    f.EncoderAtBottom = s.InvertDepthPuls;
    f.AlarmEnabled = s.AlarmEnabled;
    f.HighSpeedSampling = s.HighSpeedSampling;

    f.EMailFrom = s.EMail_FromAddress;
    f.EMailTo = s.EMail_ToAddress;
    f.EMailName = s.EMail_Name;
    f.EMailServer = s.EMail_SMPT;
    f.EMailUser = s.EMail_AccountName;
    f.EMailPassword = s.EMail_PassWord;
    f.EMailSubject = s.EMail_DefaultSubject;

    for (std::size_t i = 0; i < OutputChoices.size(); ++i)
        f.Outputs[i] = s.CPTFileTypeSet.Contains(OutputChoices[i]);
    f.ResultantIncStore = s.ResultantIncStore;
    // An interval of 1 shows as position 0; any other interval shows as position 1, which is read
    // back as 2.
    f.BrontixInterval = s.BrontixDataInterval == 1 ? 0 : 1;
    f.FilterBrontix = s.FilterTypeBrontix;
    f.ShiftFsBrontix = s.ShiftFsForBrontix;
    // Only systems 0 to 8 are shown; any other value shows as no selection and is kept on
    // take-over.
    f.CoordinateSystem = s.CoorSystem >= 0 && s.CoorSystem < 9 ? s.CoorSystem : NoChoice;
    f.OwnCoordinateSystem = s.OwnCoorSysValueStr;
    f.InstrumentDir = s.InstrumentDirStr;
    f.ProjectDir = s.ProjectDirStr;
    f.LogDir = s.LogDir;
    f.MediaDir = s.MediaDir;
    f.LogDays = std::to_string(s.LogFileStoredDays);
    f.CopyToMedia = s.CopyToMediaEnable;
    f.CompressBackups = s.CompressBackupFiles;
    f.EMailAfterCpt = s.EMailAfterCptEnable;

    f.DepthInterval = IndexOf(DepthIntervals, s.DepthInterval);
    f.Background = s.BackgroundColor;
    f.Grid = s.GridColor;
    return f;
}

// Gives the label of the first bad field; the other texts are not checked because
// SettingsFormTakeOver gives each of them a fallback.
std::optional<std::string> SettingsFormInvalidField(const TSettingsFormFields& f) {
    int ignored = 0;
    if (!TryStrToInt(f.MaxPushingForce, ignored))
        return std::string("Maximum pushing force:");
    if (f.GpsBaud < 0 || static_cast<std::size_t>(f.GpsBaud) >= GpsBaudRates.size())
        return std::string("GPS baud rate:");
    return std::nullopt;
}

void SettingsFormTakeOver(const TSettingsFormFields& f, TAppSettings& s, TCpt& templateCpt) {
    // The output set is rebuilt from the checkboxes, so a type without a checkbox in OutputChoices
    // is dropped.
    s.CPTFileTypeSet = {};
    for (std::size_t i = 0; i < OutputChoices.size(); ++i)
        if (f.Outputs[i])
            s.CPTFileTypeSet.Include(OutputChoices[i]);

    // The logger's resolution choice is disabled: detection sets it.
    const bool highResolution = f.FullScale == 1;
    // Any FullScale but 1, NoChoice included, selects the standard logger.
    s.CountsTo_mV = highResolution ? HighResolutionLogger.CountsTo_mV : StandardLogger.CountsTo_mV;
    // An empty choice stores 0, which PortChoiceText shows as empty again; a text without "COM" in
    // front stores 1.
    s.Port = f.Ports[0].empty() ? 0 : PortChoiceNumber(f.Ports[0], 1);
    s.SMP_Port = f.Ports[1].empty() ? 0 : PortChoiceNumber(f.Ports[1], 1);
    s.UseGPS = f.UseGPS;
    s.GPS_port = f.Ports[2].empty() ? 0 : PortChoiceNumber(f.Ports[2], 1);
    s.DepthSensor_port = f.Ports[3].empty() ? 0 : PortChoiceNumber(f.Ports[3], 1);

    s.GPSAntenneHeight = RealOr(f.AntennaHeight, 0.0);
    s.AngleBetweenGPS = RealOr(f.AngleBetweenGps, 0.0);
    s.DistanceTowerGPSAntenna = RealOr(f.DistanceTowerGps, 0.0);
    // Throws when GpsBaud lies outside the list, which SettingsFormInvalidField rules out.
    s.GPS_Baudrate = GpsBaudRates.at(static_cast<std::size_t>(f.GpsBaud));
    s.BackgroundColor = f.Background;
    s.GridColor = f.Grid;

    if (f.Language != NoChoice) {
        s.LanguageGlobal = EnumAt(f.Language, s.LanguageGlobal);
        s.LanguageStr = GetLanguageStr(s.LanguageGlobal);
    }
    s.Company_executing = f.Company;
    s.CompanyAddressStr = f.CompanyAddress;
    // A country code that is not a number gives 31, not the old value.
    s.CompanyLandCode = IntOr(f.CountryCode, 31);
    s.CPT_Unit_name = f.RigName;
    // The rig name, reaction force and rig type also go into the template record, so the next
    // sounding carries them without a reload.
    templateCpt.CPT_Unit_name = f.RigName;
    s.CapacityOfTheRig = IntOr(f.MaxPushingForce, s.CapacityOfTheRig);
    if (f.ReactionForce != NoChoice)
        s.Reaction_force_itemindex = f.ReactionForce;
    s.Reaction_Force_Other = f.ReactionForceOther;
    templateCpt.Reaction_force_itemindex = s.Reaction_force_itemindex;
    templateCpt.Reaction_force_other = s.Reaction_Force_Other;

    // Opening and closing must not round 12.5 pulses/cm to 12: only a typed
    // entry is taken over.
    if (f.PulsesPerCmEdited)
        s.puls_per_cm = RoundHalfEven(RealOr(f.PulsesPerCm, 10.0));
    s.InvertDepthPuls = f.EncoderAtBottom;

    s.EMail_FromAddress = f.EMailFrom;
    s.EMail_ToAddress = f.EMailTo;
    s.EMail_Name = f.EMailName;
    s.EMail_SMPT = f.EMailServer;
    s.EMail_AccountName = f.EMailUser;
    s.EMail_PassWord = f.EMailPassword;
    s.EMail_DefaultSubject = f.EMailSubject;

    if (f.CoordinateSystem != NoChoice)
        s.CoorSystem = f.CoordinateSystem;
    s.OwnCoorSysValueStr = f.OwnCoordinateSystem;
    s.AlarmEnabled = f.AlarmEnabled;
    // High-speed sampling stays on only with the high-resolution logger, the same rule
    // ReadSpecialKeys applies on load.
    s.HighSpeedSampling = f.HighSpeedSampling && highResolution;
    s.InstrumentDirStr = f.InstrumentDir;
    s.ProjectDirStr = f.ProjectDir;
    s.LogDir = f.LogDir;
    s.LogFileStoredDays = IntOr(f.LogDays, s.LogFileStoredDays);
    // With no rig type chosen, neither the settings nor the template record change.
    if (f.RigType != NoChoice) {
        s.Unit_type = EnumAt(f.RigType, s.Unit_type);
        templateCpt.Unit_type = s.Unit_type;
    }
    s.OtherTypeOfRig = f.OtherRigType;
    templateCpt.OtherTypeOfRig = f.OtherRigType;
    s.CopyToMediaEnable = f.CopyToMedia;
    s.EMailAfterCptEnable = f.EMailAfterCpt;
    s.FilterTypeBrontix = f.FilterBrontix;
    s.ShiftFsForBrontix = f.ShiftFsBrontix;
    // Position 0 stores an interval of 1 and any other position 2.
    s.BrontixDataInterval = f.BrontixInterval == 0 ? 1 : 2;
    s.MediaDir = f.MediaDir;
    s.CompressBackupFiles = f.CompressBackups;
    s.ResultantIncStore = f.ResultantIncStore;
    s.UseTotalForce = f.UseTotalForce;
    s.TotalForceFileName = f.TotalForceFile;
    s.SMPFileName = f.ModuleFile;
    s.GPS_Use_POS_Str_bool = f.UsePosString;
    // With no interval chosen the old interval is kept; a chosen position is looked up through
    // at().
    if (f.DepthInterval != NoChoice)
        s.DepthInterval = DepthIntervals.at(static_cast<std::size_t>(f.DepthInterval));
}

// An empty port never conflicts; each list is compared only with the lists its case names, so, for
// instance, a logger and a GPS both on "COM3" are reported for either list.
std::optional<std::string> PortConflict(TPortList list, const TPortChoices& c) {
    const auto& mine = c[static_cast<std::size_t>(list)];
    if (mine.empty())
        return std::nullopt;
    const auto same = [&](TPortList other) { return c[static_cast<std::size_t>(other)] == mine; };
    switch (list) {
    case TPortList::Logger:
        if (same(TPortList::Module) || same(TPortList::Gps))
            return tr("CPT logger AD COM port can not be the same as GPS COM port the or the "
                      "conductivity module");
        break;
    case TPortList::Module:
        // Kept as it always was: the module may share the GPS's port.
        if (same(TPortList::Logger))
            return tr("SMP COM port can not be the same as the CPT logger AD");
        break;
    case TPortList::Gps:
        if (same(TPortList::Logger) || same(TPortList::Module))
            return tr("GPS COM port can not be the same as the CPT logger AD or the "
                      "conductivity module");
        break;
    case TPortList::DepthSensor:
        // The depth sensor is the one list compared with all three others.
        if (same(TPortList::Logger) || same(TPortList::Module) || same(TPortList::Gps))
            return tr("The depth sensor's COM port can not be the same as the CPT logger AD, "
                      "the GPS or the conductivity module");
        break;
    }
    return std::nullopt;
}

} // namespace terravox
