/*
 * Maps each signal identity to the GEF quantity number, column name and unit that its column gets
 * in a sounding file, and writes a dissipation test as a GEF-DISS file. The mapping works through
 * two constant tables searched by identity. Pore pressure is the exception: its number and name
 * follow the filter position, not which of u1, u2 or u3 the signal is. The dissipation writer sets
 * the PARENT, project, company and measurement records first, then the column information,
 * coordinates and reference level, and last one data row per sample.
 */
#include "files/GefRoutines.h"

#include "base/DateTime.h"
#include "base/NumberText.h"
#include "base/Translate.h"
#include "files/TVXLogFile.h"
#include "gef/GefDocument.h"
#include "gef/GefWriter.h"
#include "model/AppSettings.h"
#include "model/CPTclass.h"
#include "model/CalDeviceClass.h"
#include "model/ConeInformation.h"
#include "model/PPDTest.h"
#include "model/SignalClass.h"
#include "model/SignalSetBuilder.h"

#include <algorithm>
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

// One row of the quantity tables. Number is the GEF quantity number; Name and Unit are
// untranslated texts, and Rule decides how they are used.
struct TGefQuantity {
    TSignalIdent Ident;
    int Number;
    const char* Name;
    const char* Unit;
    TNameRule Rule = TNameRule::nrTable;
    // nrAverage: the name with a module type.
    const char* AverageName = nullptr;
    // Set only for the inclination rows, whose unit "degrees" is a word the program's language may
    // have.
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

// Searches the main table first, then the second magnetometer's, and returns a copy of the first
// row whose identity matches. An empty result means GEF has no quantity for the signal.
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
        // Pore pressure numbers are 5, 6 and 7 for filter positions 0, 1 and 2. So a u1 signal
        // with the filter in position 1 is written as quantity 6, and the table's own numbers for
        // u1..u3 are not used.
        return 5 + static_cast<int>(position);
    }
    const auto quantity = FindQuantity(signal.SignalIdent);
    // A signal with no table row gets 0.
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
        // The name, like the number, follows the filter position, not which of u1..u3 the signal
        // is.
        return tr(PorePressureNames[static_cast<std::size_t>(position)]);
    case nrAverage:
        // Only the average rows reach here. A nonzero module type picks "average conductivity" or
        // "average permittivity"; 0 keeps the plain name.
        return tr(smpType != 0 ? quantity->AverageName : quantity->Name);
    case nrSignalUnitStr:
        // Aux1 takes its name from the signal itself; Aux2 (nrEmpty) gets none.
        return signal.SignalUnitStr;
    case nrEmpty:
        return {};
    }
    // Reached only for a Rule value outside the enumerators.
    return {};
}

std::string GetUnit(const TSignal& signal) {
    const auto quantity = FindQuantity(signal.SignalIdent);
    // Unknown signals and Aux2 get no unit. Aux1's unit comes from the signal's UnitStr, while its
    // name comes from SignalUnitStr.
    if (!quantity || quantity->Rule == nrEmpty) {
        return {};
    }
    if (quantity->Rule == nrSignalUnitStr) {
        return signal.UnitStr;
    }
    // All other units are symbols such as "MPa" and go out untranslated.
    return quantity->TranslateUnit ? tr(quantity->Unit) : quantity->Unit;
}

} // namespace terravox

namespace terravox {

namespace {

// The accuracy written with a dissipation file's coordinates; the sounding file uses a far finer
// one.
constexpr double DissipationPosition = 0.05;
// The accuracy of the ground level in the ZID record, the same value the sounding file writes.
constexpr double ZidAccuracy = 0.001;

bool HasSignal(const TCpt& sounding, TSignalIdent ident) {
    return sounding.getSignal(ident) != nullptr;
}

// Takes the member to call, so one helper serves any date record set by year, month and day.
void SetDate(TGefDocument& gef, void (TGefDocument::*set)(int, int, int), TDateTime date) {
    const TDateParts parts = DecodeDateTime(date);
    (gef.*set)(parts.Year, parts.Month, parts.Day);
}

// The records a sounding file and its dissipation files share.
void SetCompany(TGefDocument& gef, const TCpt& sounding, const TAppSettings& settings) {
    gef.set_companyid(settings.Company_executing, settings.CompanyAddressStr,
                      settings.CompanyLandCode);
    // FILEDATE is the sounding's start date, not the day of writing, so exporting again gives the
    // same date.
    SetDate(gef, &TGefDocument::set_filedate, sounding.StartDate);
    gef.set_fileowner(settings.Company_executing);
}

void SetWaterLevel(TGefDocument& gef, const TCpt& sounding) {
    double level = 0;
    // Record 14 is written only when the water level text parses; an empty or non-numeric text
    // leaves it out.
    if (GefWaterLevel(sounding, level)) {
        gef.set_measurementvar(14, static_cast<float>(level), "m",
                               tr("groundwater level with respect to datum in ZID"));
    }
}

void SetOwnReferenceLevel(TGefDocument& gef, const TAppSettings& settings) {
    // ZID number 0 means the operator's own reference level, which text 8 then names.
    if (settings.ZIDNumber == 0) {
        gef.set_measurementtext(8, settings.OwnRefLevelValueStr, tr("own reference level"));
    }
}

} // namespace

double GefSingleValue(float value) {
    // Starts from the widened float. When the float's GEF text parses, the parsed decimal replaces
    // it, dropping the float's binary tail.
    double exact = value;
    TryStrToFloat(GefNumberText(value), exact);
    return exact;
}

std::string GefEquipmentText(const TCpt& sounding, const TAppSettings& settings) {
    // A rig of another type writes the operator's text between a space and "; "; every other type
    // uses its own type text.
    const std::string unitType = sounding.Unit_type == TUnit_type::ut_OtherTypeOfRig
                                     ? " " + sounding.OtherTypeOfRig + "; "
                                     : GetUnit_TypeStr(sounding.Unit_type);
    // The rig capacity is divided by 10 and rounded, so 200 gives "20 Ton".
    const auto tons = RoundToInt64(settings.CapacityOfTheRig / 10.0);
    return sounding.CPT_Unit_name + "; " + unitType + IntToStr(tons) + " Ton; " +
           (settings.AnchoringUsed ? tr("Anchoring used") : tr("No anchoring"));
}

bool GefWaterLevel(const TCpt& sounding, double& level) {
    std::string text = sounding.WaterLevel;
    // Commas become points before parsing, so either decimal separator is accepted.
    std::replace(text.begin(), text.end(), ',', '.');
    return TryStrToFloat(text, level);
}

void WriteDispGefFile(const TPPDTest* test, const TCpt& sounding,
                      const std::filesystem::path& fileName, std::string_view /*text*/,
                      const TGefExportSources& sources) {
    // Without a test, no file is opened or written.
    if (test == nullptr) {
        return;
    }
    const TAppSettings& settings = sources.Settings;
    const auto& samples = test->PPDVarsList();
    // A temperature signal in the sounding, whether stored or not, adds a fourth column.
    const bool temperature = HasSignal(sounding, TSignalIdent::Temperature);
    TGefDocument gef;
    // The row count is the number of samples, matching LASTSCAN set below.
    gef.init_gef_for_editing(temperature ? 4 : 3, static_cast<int>(samples.size()));
    gef.set_os("WIN32");
    // PARENT names the sounding file without its folder, which is how the reader finds it beside
    // this file. The test depth is converted from centimetres to metres.
    gef.set_parent(std::filesystem::path(sounding.FileName).filename().string(),
                   GefSingleValue(test->Depth) / 100.0, "m", "penetration length", 1, "");
    gef.set_projectid(sounding.Jobnumber, "", "");
    gef.set_testid(IntToStr(test->Number));
    SetCompany(gef, sounding, settings);
    // The report code marks the file as a dissipation report, which is what the reader checks; the
    // procedure code stays the CPT one.
    gef.set_reportcode("GEF-DISS-Report", 1, 0, 0, "");
    gef.set_procedurecode("GEF-CPT-Report", 1, 1, 0, "-");

    gef.set_measurementtext(3, sounding.Location, tr("Location"));
    gef.set_measurementtext(4, GetVirtualConeTypeStrRout(&sounding, settings),
                            tr("Cone type and serial number"));
    gef.set_measurementtext(5, GefEquipmentText(sounding, settings), tr("Penetration equipment"));
    gef.set_measurementtext(6, "ISO 22476-1", tr("Applied standard"));
    gef.set_measurementtext(9, tr("ground level"), tr("fixed horizontal reference level"));
    gef.set_measurementvar(
        1, static_cast<float>(sounding.ConeInformation().Channel1Cal().Area * 100.0), "mm\u00B2",
        tr("nom. surface area cone tip"));
    // The calibration's quotient, as in the sounding file, not a fixed one
    // per cone type.
    const TConeType coneType = sounding.ConeInformation().ConeType;
    // The net area quotient is written only for an electric cone with a u2 signal and a known
    // calibration device.
    if (HasSignal(sounding, TSignalIdent::u2) && sources.CalDevice != nullptr &&
        (coneType == TConeType::ctSubtraction || coneType == TConeType::ctCompression)) {
        gef.set_measurementvar(3, static_cast<float>(sources.CalDevice->Net_area_ratio), "-",
                               tr("Net surface area quotient of the cone tip"));
    }
    gef.set_measurementvar(12, 0, "-", tr("electrical penetration test"));
    // Pre-drill depth is written here only when depths start at the pre-drill depth; the sounding
    // file writes it whenever it is nonzero.
    if (sounding.PreDrill_m != 0 && settings.DepthStart == TDepthStart::dsPreDrillDepth) {
        gef.set_measurementvar(13, sounding.PreDrill_m, "m", tr("pre-excavated depth"));
    }
    SetWaterLevel(gef, sounding);
    gef.set_firstscan(1);
    gef.set_lastscan(static_cast<std::int64_t>(samples.size()));

    // Time is quantity 12, which other programs look for.
    gef.set_columninfo(1, "s", tr("Time"), 12);
    // Same rule as GetQunatityNumber: 5, 6 or 7 by filter position, which matches the numbers the
    // reader searches for.
    const int porePressure = 5 + static_cast<int>(settings.PositionPPfilter);
    gef.set_columninfo(2, "MPa", tr("Pore pressure"), porePressure);
    gef.set_columninfo(3, "MPa", tr("Tip resistance"), 2);
    if (temperature) {
        gef.set_columninfo(4, "\u00B0C", tr("Temperature"), 129);
    }
    SetOwnReferenceLevel(gef, settings);
    // The sounding file's order of the coordinates, whatever the system.
    if (settings.UseXYCoor) {
        gef.set_xyid(settings.XYIDNumber, settings.CoorEastWest, settings.CoorNorthSouth,
                     DissipationPosition, DissipationPosition);
        if (settings.XYIDNumber == 0) {
            gef.set_measurementtext(7, settings.OwnCoorSysValueStr, tr("own coordinate system"));
        }
    } else {
        // Without coordinates, XYID 31000 is written with a zero position and accuracy 1, as in
        // the sounding file.
        gef.set_xyid(31000, 0, 0, 1, 1);
    }
    gef.set_zid(settings.ZIDNumber, GefSingleValue(sounding.GroundLevel), ZidAccuracy);

    for (std::size_t i = 0; i < samples.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        const TDispValue& sample = samples[i];
        // The time column holds seconds since the test start, derived from each sample's tick
        // count; the reader turns them back into ticks from StartTickCount.
        gef.set_data(1, row, test->CalcTimeInSec(sample.TickCount));
        gef.set_data(2, row, sample.Value);
        gef.set_data(3, row, sample.QcValue);
        if (temperature) {
            gef.set_data(4, row, sample.Temperature);
        }
    }
    gef.write_gef(fileName);
}

} // namespace terravox
