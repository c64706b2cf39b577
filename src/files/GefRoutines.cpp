#include "files/GefRoutines.h"

#include "base/Translate.h"
#include "model/SignalClass.h"

#include <array>
#include <optional>
#include <span>

namespace terravox {

namespace {

// Where a column's quantity name comes from besides the table.
enum class TNameRule {
    nrTable,         // the name, translated
    nrUntranslated,  // the name as it stands
    nrPorePressure,  // by the filter position
    nrAverage,       // "average ..." with a conductivity module type, else the name
    nrSignalUnitStr, // the signal's own texts
    nrEmpty
};

struct TGefQuantity {
    TSignalIdent Ident;
    int Number;
    const char* Name;
    const char* Unit;
    TNameRule Rule = TNameRule::nrTable;
    // nrAverage: the name with a module type.
    const char* AverageName = nullptr;
    bool TranslateUnit = false;
};

using enum TSignalIdent;
using enum TNameRule;

// One row per identity; the pore pressure rows take their number from the
// filter position.
constexpr TGefQuantity Quantities[] = {
    {qc, 2, N_("Tip resistance"), "MPa"},
    {qc_a, 2, N_("Tip resistance"), "MPa"},
    {Qt_a, 128, N_("Total force mechanical"), "kN"},
    {Qt, 128, N_("Total force mechanical"), "kN"},
    {Qt_Hydr, 136, N_("Total force hydraulic"), "kN"},
    {fs_a, 3, N_("Local sleeve friction"), "MPa"},
    {fs, 3, N_("Local sleeve friction"), "MPa"},
    {fs_SubCone, 3, N_("Local sleeve friction"), "MPa"},
    {Rf, 4, N_("Friction ratio (Rf)"), "%"},
    {u1, 5, nullptr, "MPa", nrPorePressure},
    {u2, 6, nullptr, "MPa", nrPorePressure},
    {u3, 7, nullptr, "MPa", nrPorePressure},
    {Temperature, 129, N_("Temperature"), "\u00B0C"},
    {TemperatureSMP, 129, N_("Temperature"), "\u00B0C"},
    {Qst, 127, N_("Total friction force"), "kN"},
    {i_res, 8, N_("Inclination (resultant)"), N_("degrees"), nrTable, nullptr, true},
    {i_x, 9, N_("Inclination N-S"), N_("degrees"), nrTable, nullptr, true},
    {i_y, 10, N_("Inclination E-W"), N_("degrees"), nrTable, nullptr, true},
    {Depth_signal, 11, N_("corrected depth"), "m"},
    {conducUp, 23, N_("conductivity"), "S/m"},
    {conducLo, 123, N_("conductivity lower sensor"), "S/m"},
    {conducave, 23, N_("conductivity"), "S/m", nrAverage, N_("average conductivity")},
    {IonicConducLo, 121, N_("Ionic conductivity lower sensor"), "S/m"},
    {IonicconducUp, 122, N_("Ionic conductivity upper sensor"), "S/m"},
    {SampleTime, 12, N_("Time"), "s"},
    {RelPermUp, 134, N_("permittivity"), "-"},
    {RelPermLo, 125, N_("relative permeability lower sensor"), "-"},
    {Er_up, 154, N_("permittivity"), "-"},
    {Er_lo, 133, N_("permittivity lower sensor"), "-"},
    {Er_ave, 134, N_("permittivity"), "-", nrAverage, N_("average permittivity")},
    {Aux1, 200, nullptr, nullptr, nrSignalUnitStr},
    {Aux2, 201, nullptr, nullptr, nrEmpty},
    {ffd_signal1, 130, N_("FFD signal 1"), "mV"},
    {ffd_signal2, 131, N_("FFD signal 2"), "mV"},
    {EC_TVX_EC, 23, N_("conductivity"), "S/m"},
    {EC_TVX_T, 229, N_("Temperature EC"), "\u00B0C"},
    {MagX, 31, "Magnetic field X", "nT", nrUntranslated},
    {MagY, 32, "Magnetic field Y", "nT", nrUntranslated},
    {MagZ, 33, "Magnetic field Z", "nT", nrUntranslated},
    {Gamma_count, 230, N_("Gamma Radiation"), "counts/s"},
};

// The second magnetometer's columns share the first one's numbers.
constexpr TGefQuantity SecondMagnetometer[] = {
    {MagX2, 31, "Magnetic field X 2", "nT", nrUntranslated},
    {MagY2, 32, "Magnetic field Y 2", "nT", nrUntranslated},
    {MagZ2, 33, "Magnetic field Z 2", "nT", nrUntranslated},
};

std::optional<TGefQuantity> FindQuantity(TSignalIdent ident) {
    for (const auto& table : {std::span<const TGefQuantity>(Quantities),
                              std::span<const TGefQuantity>(SecondMagnetometer)}) {
        for (const auto& quantity : table) {
            if (quantity.Ident == ident) {
                return quantity;
            }
        }
    }
    return std::nullopt;
}

bool IsPorePressure(TSignalIdent ident) {
    return ident == u1 || ident == u2 || ident == u3;
}

} // namespace

int GetQunatityNumber(const TSignal& signal, TPositionPPfilter position) {
    if (IsPorePressure(signal.SignalIdent)) {
        return 5 + static_cast<int>(position);
    }
    const auto quantity = FindQuantity(signal.SignalIdent);
    return quantity ? quantity->Number : 0;
}

std::string GetQuantityName(const TSignal& signal, TPositionPPfilter position, int smpType) {
    static constexpr std::array<const char*, 3> PorePressureNames = {
        N_("Pore pressure u1"), N_("Pore pressure u2"), N_("Pore pressure u3")};
    const auto quantity = FindQuantity(signal.SignalIdent);
    if (!quantity) {
        return {};
    }
    switch (quantity->Rule) {
    case nrTable:
        return tr(quantity->Name);
    case nrUntranslated:
        return quantity->Name;
    case nrPorePressure:
        return tr(PorePressureNames[static_cast<std::size_t>(position)]);
    case nrAverage:
        return tr(smpType != 0 ? quantity->AverageName : quantity->Name);
    case nrSignalUnitStr:
        return signal.SignalUnitStr;
    case nrEmpty:
        return {};
    }
    return {};
}

std::string GetUnit(const TSignal& signal) {
    const auto quantity = FindQuantity(signal.SignalIdent);
    if (!quantity || quantity->Rule == nrEmpty) {
        return {};
    }
    if (quantity->Rule == nrSignalUnitStr) {
        return signal.UnitStr;
    }
    return quantity->TranslateUnit ? tr(quantity->Unit) : quantity->Unit;
}

} // namespace terravox
