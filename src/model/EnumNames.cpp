/*
 * Maps three enumerations to their code names through fixed tables indexed by ordinal, with each
 * entry spelled as its enumerator. One shared lookup checks at compile time that each table has
 * one entry per value, and it returns an empty name for an ordinal past the end.
 */
#include "model/EnumNames.h"

#include <array>
#include <cstddef>

namespace terravox {

namespace {

// N is deduced from the table, so the static_assert stops compilation when an enumeration's count
// and its table's size differ. The bounds test covers a value cast from a stored ordinal: 70 as a
// TSignalIdent gives an empty view instead of a read past the 65 entries.
template <class E, std::size_t N>
std::string_view NameOf(const std::array<std::string_view, N>& names, E value) {
    static_assert(N == EnumCount<E>);
    const auto index = static_cast<std::size_t>(value);
    return index < N ? names[index] : std::string_view{};
}

constexpr std::array<std::string_view, 65> kSignalIdentNames{
    "qc",
    "qc_a",
    "Qt_a",
    "Qt_Hydr",
    "fs_a",
    "fs",
    "fs_SubCone",
    "Rf",
    "u1",
    "u2",
    "u3",
    "Temperature",
    "TemperatureSMP",
    "Temperature_EC",
    "Qst",
    "Qt",
    "i_res",
    "i_x",
    "i_y",
    "Depth_signal",
    "conducUp",
    "conducLo",
    "conducave",
    "Watercontent",
    "IonicConducLo",
    "IonicconducUp",
    "NoSignal",
    "SampleTime",
    "SoudingSpeed",
    "RelPermUp",
    "RelPermLo",
    "Er_up",
    "Er_lo",
    "Er_ave",
    "Aux1",
    "Aux2",
    "Aux3",
    "Aux4",
    "ffd_signal1",
    "ffd_signal2",
    "PH",
    "Redox_potential",
    "SMP_EcF1",
    "SMP_EcF2",
    "SMP_EcF3",
    "SMP_EcF4",
    "SMP_WgCnst",
    "EC_TVX_EC",
    "EC_TVX_T",
    "MagX",
    "MagY",
    "MagZ",
    "MagX2",
    "MagY2",
    "MagZ2",
    "MagX_dif",
    "MagY_dif",
    "MagZ_Dif",
    "MagXGradient",
    "MagYGradient",
    "MagZGradient",
    "MagResultant",
    "VertMagGradient",
    "TotalMagGradient",
    "Gamma_count",
};

// There are eight names per row and position is the ordinal, so CFIIP, the 24th value, sits at
// index 23.
constexpr std::array<std::string_view, 32> kConeSignalsNames{
    "NoSignals", "P",     "C",      "CT_C",  "CT_D",   "M10C",     "CT_A",      "CFT_A",
    "CF",        "CFT_D", "CFTemp", "CFIT",  "CII",    "CI",       "CFI",       "CFIP",
    "CFIPE",     "CFIPS", "CFIPT",  "CP",    "CFP",    "FF",       "CFIE",      "CFIIP",
    "CFII",      "CFIIT", "CFD",    "CFIPF", "CFIIPT", "CFII_MAG", "CFIIP_MAG", "II_MAG",
};

constexpr std::array<std::string_view, 10> kConeTypeNames{
    "ctSubtraction",    "ctCompression",         "ctMechanical",       "ctDiscDouble",
    "ctDiscDoubleAuto", "ctDiscTriple",          "ctDiscFrictionAuto", "ct_Magneto_module",
    "ct_EC_Module",     "ct_Gamma_count_Module",
};

} // namespace

std::string_view EnumName(TSignalIdent value) {
    return NameOf(kSignalIdentNames, value);
}
std::string_view EnumName(TTVXConeSignals value) {
    return NameOf(kConeSignalsNames, value);
}
std::string_view EnumName(TConeType value) {
    return NameOf(kConeTypeNames, value);
}

} // namespace terravox
