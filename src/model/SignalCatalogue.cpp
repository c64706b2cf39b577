// The signal identity and signal source tables behind the lookups of
// CPTUtilRouts.h. One row per value, indexed by ordinal, so a value added to an
// enumeration without its row fails to compile.

#include "base/Translate.h"
#include "model/CPTUtilRouts.h"

#include <array>
#include <cstddef>

namespace terravox {

namespace {

// A catalogue text and whether it goes through the translation catalogue.
// Translated literals are wrapped in N_() where they are written so the
// template extraction finds them.
struct TCatalogueText {
    // The literal itself. For translated rows it is the key handed to tr(); None() rows hold an
    // empty literal.
    const char* Text;
    // Chooses between a catalogue lookup and returning Text unchanged.
    bool Translated;

    // Translation happens on every call, so the result follows whatever language tr() uses at that
    // moment. An AsIs text is copied as written, including its padding spaces.
    std::string Resolve() const { return Translated ? tr(Text) : std::string(Text); }
};

// Marks a text that is shown exactly as written, such as unit labels and symbols like "qc".
constexpr TCatalogueText AsIs(const char* text) {
    return {text, false};
}
// The argument is the N_()-wrapped key, so the same literal is both extracted for translation and
// resolved later through tr().
constexpr TCatalogueText Translated(const char* text) {
    return {text, true};
}
// Used for identities that have no name or no title. It resolves to an empty text without going
// through tr().
constexpr TCatalogueText None() {
    return {"", false};
}

// One row per TSignalIdent value. The row's position in kIdentities must equal the value's
// ordinal, because IdentityRow indexes the array directly.
struct TIdentityRow {
    TSignalIdent Ident; // checked against the row's index
    // The number a file stores for the identity. Codes other than 0 are unique in the table, so
    // GetSignalIdent finds at most one row for them. Every identity with 0 reads back as NoSignal.
    int Code;           // 0 = no file code
    // Resolved by GetSignalName.
    TCatalogueText Name;
    // Returned raw by GetSignalEngUnitStr and never translated. It can be empty even where Title
    // carries a unit, as with Qt_Hydr.
    const char* Unit;
    // The title's words (translated where marked) followed by its unit part,
    // which is never translated.
    TCatalogueText Title;
    // Appended unchanged after the resolved Title by GetSignalUnitString.
    const char* TitleUnit;
    // Returned by GetFormatID.
    TFormatId Format;
    // Returned by GetSignalColor.
    TColor Color;
    // An OR of No, Lv, Cz and Mg. For example, qc has Lv | Cz, so both HasLiveValue and
    // HasCalibrationZero are true for it.
    unsigned Facts;   // the T...Fact bits below
    // Rows may share a key: qc and qc_a both use 1, fs_a, fs and fs_SubCone use 2, the three pore
    // pressures use 3, and i_res and i_x use 4.
    int DriftChannel; // key of the drift section of the sounding file; 0 = none
};

// Facts of an identity the acquisition and the files ask about.
constexpr unsigned No = 0;
// The bits are distinct powers of two, so each one can be tested on its own after rows combine
// them with |.
constexpr unsigned Lv = 1; // has a live value on the cone page
// Read by HasCalibrationZero.
constexpr unsigned Cz = 2; // its calibration has a zero the drift checks use
// Read by IsMagnetometerAxis and, through it, by GetSoundingFileFactor.
constexpr unsigned Mg = 4; // a magnetometer axis: the sounding file stores it × 1000

using enum TSignalIdent;
using enum TFormatId;
namespace c = colors;

// clang-format off
constexpr std::array<TIdentityRow, 65> kIdentities{{
    {qc,               1,     AsIs("qc"),                                          "MPa",  AsIs("qc   [MPa]"),              "",         fi6_2, c::Blue, Lv | Cz, 1},
    {qc_a,             101,   Translated(N_("qc automated measuring head")),       "MPa",  AsIs("qc   [MPa]"),              "",         fi6_2, c::Blue, Lv | Cz, 1},
    {Qt_a,             103,   Translated(N_("Qt automated measuring head")),       "kN",   AsIs("Qt Mech. [kN]"),            "",         fi6_2, c::Green, Lv | Cz, 0},
    {Qt_Hydr,          104,   Translated(N_("Qt Hydraulic total force")),          "",     AsIs("Qt Hydr. [kN]"),            "",         fi6_2, c::Maroon, Lv | Cz, 0},
    {fs_a,             105,   Translated(N_("(fs + qc) fr. jacket cone")),         "",     AsIs("fs   [MPa]"),              "",         fi6_3, c::Red, Lv | Cz, 2},
    {fs,               2,     AsIs("fs"),                                          "MPa",  AsIs("fs   [MPa]"),              "",         fi6_3, c::Red, Lv | Cz, 2},
    {fs_SubCone,       3,     Translated(N_("fs + qc subtraction cone")),          "MPa",  AsIs("fs   [MPa]"),              "",         fi6_3, c::Red, Lv | Cz, 2},
    {Rf,               201,   Translated(N_("Friction ratio (Rf)")),               "%",    AsIs("Rf [%]"),                   "",         fi6_2, c::Black, Lv, 0},
    {u1,               303,   AsIs("u1"),                                          "MPa",  AsIs("u1   [MPa]"),              "",         fi6_4, c::Green, Lv | Cz, 3},
    {u2,               4,     AsIs("u2"),                                          "MPa",  AsIs("u2   [MPa]"),              "",         fi6_4, c::Green, Lv | Cz, 3},
    {u3,               305,   AsIs("u3"),                                          "MPa",  AsIs("u3   [MPa]"),              "",         fi6_4, c::Green, Lv | Cz, 3},
    {Temperature,      12,    Translated(N_("Temperature")),                       "°C",   Translated(N_("Temp.")),          " [°C]",    fi6_2, c::Maroon, Lv | Cz, 6},
    {TemperatureSMP,   0,     None(),                                              "",     None(),                           "",         fi6_2, c::Black, No, 0},
    {Temperature_EC,   0,     None(),                                              "",     None(),                           "",         fi6_2, c::Black, No, 0},
    {Qst,              14,    AsIs("Qst"),                                         "kN",   AsIs("Qst   [kN]"),               "",         fi6_2, c::Red, Lv | Cz, 0},
    {Qt,               15,    AsIs("Qt Mech."),                                    "Kn",   AsIs("Qt Mech. [kN]"),            "",         fi6_2, c::Green, Lv | Cz, 0},
    {i_res,            5,     Translated(N_("Total Inclination")),                 "°",    Translated(N_("Inclination")),    " [°]",     fi6_1, c::Fuchsia, Lv | Cz, 4},
    {i_x,              6,     Translated(N_("Inclination X")),                     "°",    Translated(N_("Inclination X")),  " [°]",     fi6_1, c::Teal, Lv | Cz, 4},
    {i_y,              7,     Translated(N_("Inclination Y")),                     "°",    Translated(N_("Inclination Y")),  " [°]",     fi6_1, c::Purple, Lv | Cz, 5},
    {Depth_signal,     0,     None(),                                              "",     None(),                           "",         fi6_2, c::Black, No, 0},
    {conducUp,         124,   Translated(N_("Conductivity Up")),                   "mS",   AsIs("Cond. X [S/m]"),            "",         fi6_1, c::Black, Cz, 0},
    {conducLo,         123,   Translated(N_("Conductivity Low")),                  "mS",   AsIs("Cond. Y [S/m]"),            "",         fi6_1, c::Black, Cz, 0},
    {conducave,        0,     None(),                                              "",     AsIs("Cond. ave [S/m]"),          "",         fi6_1, c::Olive, Cz, 0},
    {Watercontent,     0,     None(),                                              "",     None(),                           "",         fi6_2, c::Black, No, 0},
    {IonicConducLo,    0,     None(),                                              "",     AsIs("IonCond. Y [S/m]"),         "",         fi6_1, c::Black, Cz, 0},
    {IonicconducUp,    0,     None(),                                              "",     AsIs("IonCond. X [S/m]"),         "",         fi6_1, c::Black, Cz, 0},
    {NoSignal,         0,     Translated(N_("No signal")),                         "-",    None(),                           "",         fi6_1, c::Black, No, 0},
    {SampleTime,       112,   Translated(N_("Sample time")),                       "s",    Translated(N_("Sample time")),    "   [Sec]", fi6_1, c::Black, No, 0},
    {SoudingSpeed,     200,   Translated(N_("Sounding speed")),                    "cm/s", AsIs("Speed [cm/s]"),             "",         fi6_1, c::Black, No, 0},
    {RelPermUp,        126,   Translated(N_("Permittivity Up")),                   "",     AsIs("Per. X "),                  "",         fi6_1, c::Black, Cz, 0},
    {RelPermLo,        125,   Translated(N_("Permittivity Low")),                  "",     AsIs("Per. Y "),                  "",         fi6_1, c::Black, Cz, 0},
    {Er_up,            0,     None(),                                              "",     AsIs(" Perm. X "),                "",         fi6_1, c::Black, Cz, 0},
    {Er_lo,            0,     None(),                                              "",     AsIs(" Perm. Y "),                "",         fi6_1, c::Black, Cz, 0},
    {Er_ave,           0,     None(),                                              "",     AsIs("Perm. ave "),               "",         fi6_1, c::Teal, Cz, 0},
    {Aux1,             1001,  Translated(N_("Auxiliary signal 1")),                "",     AsIs("Aux1   "),                  "",         fi6_1, c::Black, Cz, 0},
    {Aux2,             1002,  Translated(N_("Auxiliary signal 2")),                "",     AsIs("Aux2   "),                  "",         fi6_1, c::Black, Cz, 0},
    {Aux3,             1003,  Translated(N_("Auxiliary signal 3")),                "",     AsIs("Aux3  "),                   "",         fi6_1, c::Black, Cz, 0},
    {Aux4,             1004,  Translated(N_("Auxiliary signal 4")),                "",     AsIs("Aux4   "),                  "",         fi6_1, c::Black, Cz, 0},
    {ffd_signal1,      13,    Translated(N_("ffd1")),                              "mV",   AsIs("FFD1  [mV]"),               "",         fi6_1, c::SkyBlue, Cz, 0},
    {ffd_signal2,      113,   Translated(N_("ffd2")),                              "mV",   AsIs("FFD2  [mV]"),               "",         fi6_1, c::Lime, Cz, 0},
    {PH,               10,    Translated(N_("PH")),                                "PH",   AsIs("PH"),                       "",         fi6_1, c::Black, Cz, 0},
    {Redox_potential,  11,    Translated(N_("Redox potential")),                   "mV",   AsIs("Redox"),                    "",         fi6_1, c::Black, Cz, 0},
    {SMP_EcF1,         10001, Translated(N_("SMP Ec X F1")),                       "",     None(),                           "",         fi6_2, c::Black, Cz, 0},
    {SMP_EcF2,         10002, Translated(N_("SMP Ec Y F2")),                       "",     None(),                           "",         fi6_2, c::Black, Cz, 0},
    {SMP_EcF3,         10003, Translated(N_("SMP Perm X F3")),                     "",     None(),                           "",         fi6_2, c::Black, Cz, 0},
    {SMP_EcF4,         10004, Translated(N_("SMP Perm Y F4")),                     "",     None(),                           "",         fi6_2, c::Black, Cz, 0},
    {SMP_WgCnst,       10005, Translated(N_("SMP Perm Ec Const")),                 "",     None(),                           "",         fi6_2, c::Black, Cz, 0},
    {EC_TVX_EC,        12001, Translated(N_("Conductivity")),                      "",     AsIs("Conductivity X [S/m]"),     "",         fi6_2, c::Black, Lv, 0},
    {EC_TVX_T,         12002, Translated(N_("Temperature")),                       "",     Translated(N_("Temp.")),          " [°C]",    fi6_2, c::Black, Lv, 0},
    {MagX,             11001, Translated(N_("Magnetic field X")),                  "µT",   AsIs("MagX [µT]"),                "",         fi6_1, c::Black, Lv | Mg, 0},
    {MagY,             11002, Translated(N_("Magnetic field Y")),                  "µT",   AsIs("MagY [µT]"),                "",         fi6_1, c::Black, Lv | Mg, 0},
    {MagZ,             11003, Translated(N_("Magnetic field Z")),                  "µT",   AsIs("MagZ [µT]"),                "",         fi6_1, c::Black, Lv | Mg, 0},
    {MagX2,            11004, Translated(N_("Magnetic field 2 X ")),               "",     None(),                           "",         fi6_2, c::Black, Lv | Mg, 0},
    {MagY2,            11005, Translated(N_("Magnetic field 2 Y")),                "",     None(),                           "",         fi6_2, c::Black, Lv | Mg, 0},
    {MagZ2,            11006, Translated(N_("Magnetic field 2 Z")),                "",     None(),                           "",         fi6_2, c::Black, Lv | Mg, 0},
    {MagX_dif,         0,     None(),                                              "",     None(),                           "",         fi6_2, c::Black, No, 0},
    {MagY_dif,         0,     None(),                                              "",     None(),                           "",         fi6_2, c::Black, No, 0},
    {MagZ_Dif,         0,     None(),                                              "",     None(),                           "",         fi6_2, c::Black, No, 0},
    {MagXGradient,     0,     None(),                                              "",     AsIs("Gradient MagX"),            "",         fi6_2, c::Black, No, 0},
    {MagYGradient,     0,     None(),                                              "",     AsIs("Gradient MagY"),            "",         fi6_2, c::Black, No, 0},
    {MagZGradient,     0,     None(),                                              "",     AsIs("Gradient MagZ"),            "",         fi6_2, c::Black, No, 0},
    {MagResultant,     0,     None(),                                              "",     AsIs("MagXYZ [µT] "),             "",         fi6_2, c::Black, No, 0},
    {VertMagGradient,  0,     None(),                                              "",     AsIs("Gradient MagZ"),            "",         fi6_2, c::Black, No, 0},
    {TotalMagGradient, 0,     None(),                                              "",     AsIs("Gradient MagXYZ"),          "",         fi6_2, c::Black, No, 0},
    {Gamma_count,      13001, Translated(N_("Natural Gamma Radiation (counts/s)")), "",    AsIs("Natural Gamma Radiation (counts/s)"), "", fi6_2, c::Black, Lv, 0},
}};
// clang-format on

static_assert(kIdentities.size() == EnumCount<TSignalIdent>);

// The loop runs at compile time through the static_assert below. A row inserted in the wrong place
// stops the build instead of giving another identity's data at run time.
constexpr bool RowsFollowOrdinals() {
    for (std::size_t i = 0; i < kIdentities.size(); ++i)
        if (static_cast<std::size_t>(kIdentities[i].Ident) != i)
            return false;
    return true;
}
static_assert(RowsFollowOrdinals(), "identity rows must be in ordinal order");

// One row per TSignalSource value, kept in ordinal order under the same rule as the identity rows.
struct TSourceRow {
    TSignalSource Source; // checked against the row's index
    // Matched exactly by GetSignalSource and returned by GetSignalChanName.
    const char* ChanName; // empty = none
    // The field of the logger line that carries the source, returned by ChannelIDToDataStringPos.
    // Positions can repeat: timepos uses 12 like CH12, and ss_Calulated_Ix_iy uses 5 like ch5.
    int FieldPos;         // 0 = none
};

using enum TSignalSource;

// clang-format off
constexpr std::array<TSourceRow, 39> kSources{{
    {ch1,  "ch1",  1},  {ch2,  "ch2",  2},  {ch3,  "ch3",  3},  {ch4,  "ch4",  4},
    {ch5,  "ch5",  5},  {ch6,  "ch6",  6},  {ch7,  "ch7",  7},  {ch8,  "ch8",  8},
    {CH9,  "ch9",  9},  {CH10, "ch10", 10}, {CH11, "ch11", 11}, {CH12, "ch12", 12},
    {CH13, "ch13", 13}, {CH14, "ch14", 14}, {CH15, "ch15", 15}, {CH16, "ch16", 16},
    {CH17, "ch17", 17}, {CH18, "ch18", 18}, {CH19, "ch19", 19}, {CH20, "ch20", 20},
    {CH21, "ch21", 21}, {CH22, "ch22", 22}, {CH23, "ch23", 23}, {CH24, "ch24", 24},
    {CH25, "ch25", 25},
    {chNA,               "chNA",         0},
    {timepos,            "timepos",      12},
    {ch_conducUp,        "ch_conducUp",  101},
    {ch_conducave,       "",             103},
    {ch_conducLo,        "ch_conducLo",  102},
    {ch_RelPermUp,       "ch_RelPermUp", 107},
    {ch_RelPermLo,       "ch_RelPermLo", 108},
    {chEr_up,            "",             104},
    {chEr_lo,            "",             105},
    {chEr_ave,           "",             106},
    {ch_ffd_signal1,     "",             0},
    {ch_ffd_signal2,     "",             0},
    {ss_Calulated,       "",             0},
    {ss_Calulated_Ix_iy, "",             5},
}};
// clang-format on

static_assert(kSources.size() == EnumCount<TSignalSource>);

// Compile-time check that source row i holds the source with ordinal i, so SourceRow can index
// kSources directly.
constexpr bool SourceRowsFollowOrdinals() {
    for (std::size_t i = 0; i < kSources.size(); ++i)
        if (static_cast<std::size_t>(kSources[i].Source) != i)
            return false;
    return true;
}
static_assert(SourceRowsFollowOrdinals(), "source rows must be in ordinal order");

// An enumeration value read from a file may be out of range; such a value
// gets the row of the given fallback rather than reading past the table.
template <class Table, class E> const auto& RowOf(const Table& table, E value, E fallback) {
    // A negative ordinal of a signed enumeration converts to a very large index here, so it also
    // falls through to the fallback row.
    const auto index = static_cast<std::size_t>(value);
    // Example: an identity ordinal of 70 read from a file is not below the 65 rows, so the qc row
    // is returned instead.
    return index < table.size() ? table[index] : table[static_cast<std::size_t>(fallback)];
}
// An out-of-range identity is answered as qc. GetSignalNumber then gives 1, and the colour is
// Blue.
const TIdentityRow& IdentityRow(TSignalIdent ident) {
    return RowOf(kIdentities, ident, qc);
}
// An out-of-range source is answered as chNA, whose name is "chNA" and whose field position is 0.
const TSourceRow& SourceRow(TSignalSource source) {
    return RowOf(kSources, source, chNA);
}

} // namespace

// Gives 0 for identities that have no file code, such as Depth_signal or the magnetometer
// gradients.
int GetSignalNumber(TSignalIdent ident) {
    return IdentityRow(ident).Code;
}

// True only for rows carrying Lv.
bool HasLiveValue(TSignalIdent ident) {
    return (IdentityRow(ident).Facts & Lv) != 0;
}

// True only for rows carrying Cz.
bool HasCalibrationZero(TSignalIdent ident) {
    return (IdentityRow(ident).Facts & Cz) != 0;
}

// True for the six MagX to MagZ2 rows, the only ones carrying Mg.
bool IsMagnetometerAxis(TSignalIdent ident) {
    return (IdentityRow(ident).Facts & Mg) != 0;
}

// Example: MagY carries Mg and gets 1000.0, while qc or Gamma_count get 1.0.
double GetSoundingFileFactor(TSignalIdent ident) {
    return IsMagnetometerAxis(ident) ? 1000.0 : 1.0;
}

// Gives 0 for identities without a drift section, for example Rf or the auxiliary signals.
int GetDriftChannel(TSignalIdent ident) {
    return IdentityRow(ident).DriftChannel;
}

// Maps a file code back to an identity by scanning the rows in order.
TSignalIdent GetSignalIdent(int code) {
    // Several identities have no code and are written as 0; 0 always reads back
    // as "no signal".
    if (code == 0)
        return NoSignal;
    // A linear scan over 65 rows. The first row whose code matches wins, which is unambiguous
    // because nonzero codes are unique.
    for (const TIdentityRow& row : kIdentities)
        if (row.Code == code)
            return row.Ident;
    // An unknown nonzero code reads as qc. For example, 999 gives qc, while 0 gave NoSignal above.
    return qc;
}

// The name is empty for identities whose row uses None(), such as TemperatureSMP.
std::string GetSignalName(TSignalIdent ident) {
    return IdentityRow(ident).Name.Resolve();
}

// Builds a std::string from the row's unit literal on each call.
std::string GetSignalEngUnitStr(TSignalIdent ident) {
    return IdentityRow(ident).Unit;
}

// Example: for i_x this gives the translation of "Inclination X" followed by " [°]". For qc it
// gives "qc   [MPa]" unchanged, because its TitleUnit is empty.
std::string GetSignalUnitString(TSignalIdent ident) {
    const TIdentityRow& row = IdentityRow(ident);
    return row.Title.Resolve() + row.TitleUnit;
}

// Taken from the same row, or from the qc row when the identity is out of range.
TFormatId GetFormatID(TSignalIdent ident) {
    return IdentityRow(ident).Format;
}

TColor GetSignalColor(TSignalIdent ident) {
    return IdentityRow(ident).Color;
}

// Empty for sources without a name, such as ch_conducave or the ffd sources.
std::string GetSignalChanName(TSignalSource source) {
    return SourceRow(source).ChanName;
}

// The comparison is exact and case-sensitive against the stored names. Because every stored name
// is lower case, "CH9" gives chNA while "ch9" gives CH9.
TSignalSource GetSignalSource(std::string_view channelName) {
    // Several sources have no name, so an empty text must not match them.
    if (channelName.empty())
        return chNA;
    // The first row with an equal name wins. Names that are not empty do not repeat in kSources.
    for (const TSourceRow& row : kSources)
        if (channelName == row.ChanName)
            return row.Source;
    // Any text not in the table, including "chNA" itself, yields chNA.
    return chNA;
}

// Example: ch_RelPermLo gives 108. chNA, ch_ffd_signal1, ch_ffd_signal2 and ss_Calulated give 0.
int ChannelIDToDataStringPos(TSignalSource source) {
    return SourceRow(source).FieldPos;
}

} // namespace terravox
