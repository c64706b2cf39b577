/*
 * Turns enum values and list indexes from the settings into the texts shown to the user. These are
 * cone-type letters, application classes, list items for coordinate systems, languages, rig types
 * and reaction forces, formatted live numbers, and the standard followed. Most texts sit in
 * constant arrays indexed by the enum's ordinal, and static_asserts tie several array sizes to the
 * enum counts. The texts are marked with N_ and passed through tr only when used. The lookups
 * check the index and give an empty text when it is out of range; number formats fall back to
 * fi6_2 instead.
 */
#include "model/CPTUtilRouts.h"

#include "base/NumberText.h"
#include "base/Translate.h"
#include "model/AppSettings.h"

#include <array>
#include <cstddef>

namespace terravox {

namespace {

// For a code whose letters hold a P after C, WithoutU drops that P: CFIPT gives "CFIPT" or "CFIT".
// All other rows give the same text both ways.
struct TConeTypeRow {
    TTVXConeSignals Code; // checked against the row's index
    const char* WithU;    // text when the pore pressure is used
    const char* WithoutU; // text with the pore-pressure letter dropped
};

using enum TTVXConeSignals;

// clang-format off
constexpr std::array<TConeTypeRow, 32> kConeTypes{{
    {NoSignals, "",       ""},
    {P,         "P",      "P"},
    {C,         "C",      "C"},
    {CT_C,      "CT",     "CT"},
    {CT_D,      "CT",     "CT"},
    {M10C,      "C",      "C"},
    {CT_A,      "CT",     "CT"},
    {CFT_A,     "CFT",    "CFT"},
    {CF,        "CF",     "CF"},
    {CFT_D,     "CFT",    "CFT"},
    {CFTemp,    "CFT",    "CFT"},
    {CFIT,      "CFIT",   "CFIT"},
    {CII,       "CII",    "CII"},
    {CI,        "CI",     "CI"},
    {CFI,       "CFI",    "CFI"},
    {CFIP,      "CFIP",   "CFI"},
    {CFIPE,     "CFIPE",  "CFIE"},
    {CFIPS,     "CFIPS",  "CFIS"},
    {CFIPT,     "CFIPT",  "CFIT"},
    {CP,        "CP",     "C"},
    {CFP,       "CFP",    "CF"},
    {FF,        "FF",     "FF"},
    {CFIE,      "CFIE",   "CFIE"},
    {CFIIP,     "CFIIP",  "CFII"},
    {CFII,      "CFII",   "CFII"},
    {CFIIT,     "CFIIT",  "CFIIT"},
    {CFD,       "CFD",    "CFD"},
    {CFIPF,     "CFIPF",  "CFIF"},
    {CFIIPT,    "CFIIPT", "CFIIT"},
    {CFII_MAG,  "",       ""},
    {CFIIP_MAG, "",       ""},
    {II_MAG,    "",       ""},
}};
// clang-format on

static_assert(kConeTypes.size() == EnumCount<TTVXConeSignals>);

// Checked at compile time, so indexing kConeTypes by a code's ordinal always finds that code's
// row; a reordered enum fails the build.
constexpr bool ConeTypeRowsFollowOrdinals() {
    for (std::size_t i = 0; i < kConeTypes.size(); ++i)
        if (static_cast<std::size_t>(kConeTypes[i].Code) != i)
            return false;
    return true;
}
static_assert(ConeTypeRowsFollowOrdinals(), "cone type rows must be in ordinal order");

// N_ leaves the texts untranslated here; GetAppClassStr and TranslatedList pass them through tr at
// each call.
constexpr std::array<const char*, 8> kAppClasses{N_("class 1 plus"), N_("class 1"), N_("class 2"),
                                                 N_("class 3"),      N_("class 4"), N_("class 5"),
                                                 N_("class 6"),      N_("class 7")};
static_assert(kAppClasses.size() == EnumCount<TApplicationclass>);

// The list runs from the system of cs_GCS to cs_WGS84 and ends with cs_Other.

constexpr std::array<const char*, 10> kLanguages{
    N_("Nederlands"), N_("English"),   N_("Français"), N_("Deutsch"), N_("Italiano"),
    N_("Espagnol"),   N_("Português"), N_("Polski"),   N_("Turkish"), N_("Chinese")};

constexpr std::array<const char*, 6> kRigTypes{N_("Crawler-based"),
                                               N_("Free standing"),
                                               N_("Trailer-based"),
                                               N_("Truck-based"),
                                               N_("Based on truck with additional tracks"),
                                               N_("Other, namely:")};
static_assert(kRigTypes.size() == EnumCount<TUnit_type>);

constexpr std::array<const char*, 3> kReactionForces{N_("Ballast"), N_("Anchoring"),
                                                     N_("Other, namely:")};

// Builds a new vector on each call, in array order, so a list position matches the stored ordinal
// or index.
template <std::size_t N>
std::vector<std::string> TranslatedList(const std::array<const char*, N>& texts) {
    std::vector<std::string> items;
    items.reserve(N);
    for (const char* text : texts)
        items.push_back(tr(text));
    return items;
}

// Decimals and Precision go to FloatToStrF; Width is the minimum text length, reached by padding
// with spaces.
struct TNumberFormat {
    int Decimals;
    int Precision;
    std::size_t Width;
};

// Indexed by TFormatId's ordinal; only the last row uses precision 7 and width 7.
constexpr std::array<TNumberFormat, 7> kNumberFormats{{
    {0, 6, 6},
    {1, 6, 6},
    {2, 6, 6},
    {3, 6, 6},
    {4, 6, 6},
    {5, 6, 6},
    {6, 7, 7},
}};
static_assert(kNumberFormats.size() == EnumCount<TFormatId>);

} // namespace

std::string GetConeTypeStr(TTVXConeSignals code, bool Use_U_if_pressent) {
    const auto index = static_cast<std::size_t>(code);
    // An out-of-range code gives an empty text instead of reading past the table.
    if (index >= kConeTypes.size())
        return {};
    return Use_U_if_pressent ? kConeTypes[index].WithU : kConeTypes[index].WithoutU;
}

std::string GetAppClassStr(TApplicationclass appClass) {
    const auto index = static_cast<std::size_t>(appClass);
    return index < kAppClasses.size() ? tr(kAppClasses[index]) : std::string();
}

std::vector<std::string> GetCoorSystemsItems() {
    return TranslatedList(kCoorSystems);
}
std::vector<std::string> GetLanguagesItems() {
    return TranslatedList(kLanguages);
}
std::vector<std::string> GetTypeOfRigItems() {
    return TranslatedList(kRigTypes);
}
std::vector<std::string> GetRecationForceItems() {
    return TranslatedList(kReactionForces);
}

std::string GetReactionForceText(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= kReactionForces.size())
        return {};
    return tr(kReactionForces[static_cast<std::size_t>(index)]);
}

std::string MyFormatFloatToStr(TFormatId format, double value, char decimalSeparator) {
    const auto index = static_cast<std::size_t>(format);
    // An unknown format uses the fi6_2 row.
    const TNumberFormat& f =
        kNumberFormats[index < kNumberFormats.size() ? index
                                                     : static_cast<std::size_t>(TFormatId::fi6_2)];
    std::string text =
        FloatToStrF(value, TFloatFormat::ffFixed, f.Precision, f.Decimals, decimalSeparator);
    // A text already at or over the width is returned as it is, so large values are never cut.
    if (text.size() >= f.Width)
        return text;
    // The sign stays in the first column so live values line up on their digits.
    const std::size_t padAt = !text.empty() && text.front() == '-' ? 1 : 0;
    // For example, width 6 and "-1.5" give "-  1.5": the spaces go after the minus sign.
    text.insert(padAt, f.Width - text.size(), ' ');
    return text;
}

std::string StandardFollowed(const TAppSettings& settings, TConeType coneType) {
    // Cone types ordered after ctCompression take the MCPT standard; ctCompression and the types
    // before it take the ECPT one.
    if (coneType > TConeType::ctCompression) {
        switch (settings.Standard_MCPT) {
        case TStandard_MCPT::ISO_22476_12_TM4:
            return "ISO 22476-12 TM4";
        case TStandard_MCPT::ASTM_D3441_05:
            return "ASTM D3441-05";
        case TStandard_MCPT::Other_Standard_MCPT:
            // An "other" standard gives the user's text as stored, which may be empty.
            return settings.Standard_MCPT_Other;
        }
    }
    switch (settings.Standard_ECPT) {
    case TStandard_ECPT::ISO_22476_1:
        return "ISO 22476-1";
    case TStandard_ECPT::ASTM_D5778_12:
        return "ASTM D5778-12";
    case TStandard_ECPT::Other_Standard_ECPT:
        return settings.Standard_ECPT_Other;
    }
    // Reached only for a Standard_ECPT value outside the three cases, which then reads as ISO
    // 22476-1.
    return "ISO 22476-1";
}

} // namespace terravox
