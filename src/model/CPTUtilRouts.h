#pragma once

// The catalogue of the sounding vocabulary: file codes, names, unit texts,
// chart titles, number formats, colours, channel names and logger field
// positions, and the pick lists of the test information pages.

#include "base/Color.h"
#include "base/EnumTraits.h"
#include "base/Translate.h"
#include "model/CptTypes.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace terravox {

struct TAppSettings;

// File code of an identity; 0 for identities without one.
int GetSignalNumber(TSignalIdent ident);
// Whether the cone page shows a live value for the identity.
bool HasLiveValue(TSignalIdent ident);
// Whether the identity's calibration has a zero that the drift checks use.
bool HasCalibrationZero(TSignalIdent ident);
// MagX ... MagZ2: the axes of the two magnetometers.
bool IsMagnetometerAxis(TSignalIdent ident);
// What the sounding file's data records multiply a value by (1000 for the
// magnetometer axes, else 1); its reader divides by it.
double GetSoundingFileFactor(TSignalIdent ident);
// The channel key of the sounding file's drift section ("ch" + number);
// 0 for identities without one.
int GetDriftChannel(TSignalIdent ident);
// Identity of a file code; NoSignal for 0 and qc for a code not in the table.
TSignalIdent GetSignalIdent(int code);
// Display name (translated where the catalogue says so); empty when none.
std::string GetSignalName(TSignalIdent ident);
// Unit text; empty when none.
std::string GetSignalEngUnitStr(TSignalIdent ident);
// Chart and column title with its unit; empty when none.
std::string GetSignalUnitString(TSignalIdent ident);
TFormatId GetFormatID(TSignalIdent ident);
// The standard curve colour of an identity (black where none is listed).
TColor GetSignalColor(TSignalIdent ident);

// Channel name as written in calibration files; empty where there is none.
std::string GetSignalChanName(TSignalSource source);
// Exact, case-sensitive match on the channel name; chNA when none matches.
TSignalSource GetSignalSource(std::string_view channelName);
// 1-based "|"-separated field of a logger line or module record; 0 = none.
int ChannelIDToDataStringPos(TSignalSource source);

// Signal-set code text; with Use_U_if_pressent off the pore-pressure letter is dropped.
std::string GetConeTypeStr(TTVXConeSignals code, bool Use_U_if_pressent);
std::string GetAppClassStr(TApplicationclass appClass);

// Untranslated captions of the coordinate systems, in the order of
// TCoorSystem.
inline constexpr std::array<const char*, 9> kCoorSystems{
    N_("Geographic Coordinate System"),
    N_("Lambertcoördinatensysteem (België)"),
    N_("NTF Nouvelle Triangulation de la France"),
    N_("RD Rijksdriehoekcoördinatensysteem (Nederland)"),
    N_("SPCS"),
    N_("UTM-3N Universal  Transverse Mercator"),
    N_("UTM-9N Universal  Transverse Mercator"),
    N_("WGS84 World Geodetic System 1984"),
    N_("Other:.....")};
static_assert(kCoorSystems.size() == EnumCount<TCoorSystem>);
std::vector<std::string> GetCoorSystemsItems();
std::vector<std::string> GetLanguagesItems();
std::vector<std::string> GetTypeOfRigItems();
std::vector<std::string> GetRecationForceItems();
// The reaction-force text of a list index; empty for an index outside 0..2.
std::string GetReactionForceText(int index);

// The standard a test follows, as chosen on the information page for the
// kind of cone: the mechanical standard for cone types past ctCompression,
// else the electrical one; "Other, namely:" gives its text.
std::string StandardFollowed(const TAppSettings& settings, TConeType coneType);

// Live value text: fixed point, right-aligned to 6 (7 for fi6_6) characters
// with the sign kept in front, using the given decimal separator.
std::string MyFormatFloatToStr(TFormatId format, double value, char decimalSeparator = '.');

} // namespace terravox
