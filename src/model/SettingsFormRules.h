#pragma once

// The rules of the settings dialog without its widgets: what each control
// shows for the settings, what a closing takes over, and the port conflicts.

#include "base/Color.h"
#include "base/Translate.h"
#include "model/AppSettings.h"

#include <array>
#include <optional>
#include <string>

namespace terravox {

class TCpt;

inline constexpr int NoChoice = -1;

inline constexpr std::array<const char*, 10> LanguageChoices = {
    N_("Nederlands"), N_("English"),   N_("Français"), N_("Deutsch"), N_("Italiano"),
    N_("Espagnol"),   N_("Português"), N_("Polski"),   N_("Turkish"), N_("Chinese")};
inline constexpr std::array<int, 8> GpsBaudRates = {4800,  9600,  14400,  19200,
                                                    38400, 57600, 115200, 230400};
inline constexpr std::array<int, 7> DepthIntervals = {1, 5, 10, 15, 20, 25, 50};
// The output check boxes in the dialog's order.
inline constexpr std::array<TCPTFileType, 7> OutputChoices = {
    TCPTFileType::TALVO, TCPTFileType::GEF,          TCPTFileType::TVX, TCPTFileType::BRONTIX,
    TCPTFileType::XLSX,  TCPTFileType::ASCII_format, TCPTFileType::CSV};

// The four port lists; a choice is "" or "COM" + number.
enum class TPortList { Logger, Module, Gps, DepthSensor };
using TPortChoices = std::array<std::string, 4>;

// Every control's content as the dialog shows and edits it.
struct TSettingsFormFields {
    // "Basic Settings"
    int Language = NoChoice;
    std::string Company, CompanyAddress, CountryCode, RigName;
    int RigType = NoChoice;
    std::string OtherRigType;
    std::string MaxPushingForce;
    int ReactionForce = NoChoice;
    std::string ReactionForceOther;
    // "Hardware settings"
    TPortChoices Ports;
    int FullScale = NoChoice; // 0 "30.000", 1 "10.000.000"
    int LoggerBaud = 0;       // 0 "9600", 1 "115200"
    bool UseGPS = false;
    int GpsBaud = NoChoice;
    std::string AntennaHeight, AngleBetweenGps, DistanceTowerGps;
    bool UsePosString = false;
    std::string ModuleFile;
    bool UseTotalForce = false;
    std::string TotalForceFile;
    std::string PulsesPerCm;
    // Set when the operator typed into the pulses field.
    bool PulsesPerCmEdited = false;
    bool EncoderAtBottom = false;
    bool AlarmEnabled = false;
    // Never shown: what it held when the dialog opened.
    bool HighSpeedSampling = false;
    // "Email settings"
    std::string EMailFrom, EMailTo, EMailName, EMailServer, EMailUser, EMailPassword, EMailSubject;
    // "Output formats and storage"
    std::array<bool, OutputChoices.size()> Outputs{};
    bool ResultantIncStore = false;
    int BrontixInterval = 1; // 0 "data/1 cm", 1 "data/2 cm"
    bool FilterBrontix = false;
    bool ShiftFsBrontix = false;
    int CoordinateSystem = NoChoice;
    std::string OwnCoordinateSystem;
    std::string InstrumentDir, ProjectDir, LogDir, MediaDir;
    std::string LogDays;
    bool CopyToMedia = false;
    bool CompressBackups = false;
    bool EMailAfterCpt = false;
    // "Graph settings"
    int DepthInterval = NoChoice;
    TColor Background = 0;
    TColor Grid = 0;
};

std::string PortChoiceText(int number); // "COM3"; "" below 1
// The number after "COM"; `otherwise` when there is none.
int PortChoiceNumber(const std::string& choice, int otherwise);

// The settings as the controls show them (FormShow).
TSettingsFormFields SettingsFormShow(const TAppSettings& settings);

// The label of the first field that cannot be taken over, untranslated;
// nothing when every field can.
std::optional<std::string> SettingsFormInvalidField(const TSettingsFormFields& fields);

// Takes every field over (FormClose) into the settings and the template
// sounding. Call only when SettingsFormInvalidField found nothing. Port
// devices are not changed here.
void SettingsFormTakeOver(const TSettingsFormFields& fields, TAppSettings& settings,
                          TCpt& templateCpt);

// The message for a choice of `list` that collides with another list's
// choice (the choice is then to be cleared); nothing when it is allowed.
std::optional<std::string> PortConflict(TPortList list, const TPortChoices& choices);

} // namespace terravox
