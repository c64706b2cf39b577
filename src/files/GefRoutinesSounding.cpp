// The sounding's GEF-CPT file.
#include "base/DateTime.h"
#include "base/NumberText.h"
#include "base/Translate.h"
#include "base/Version.h"
#include "files/GefRoutines.h"
#include "gef/GefDocument.h"
#include "model/AppSettings.h"
#include "model/CPTUtilRouts.h"
#include "model/CPTclass.h"
#include "model/CalDeviceClass.h"
#include "model/ConeInformation.h"
#include "model/PPDTest.h"
#include "model/ProcessContext.h"
#include "model/SignalClass.h"
#include "model/SignalDisplayValues.h"
#include "model/SignalSetBuilder.h"

#include <array>
#include <filesystem>
#include <initializer_list>

namespace terravox {

namespace {

using enum TSignalIdent;

// The accuracy written with the coordinates of the sounding file.
constexpr double PositionAccuracy = 0.000001;
constexpr double ZidAccuracy = 0.001;

// Zero-reading records: one row per signal, the later of two rows with the
// same numbers replacing the earlier record.
struct TZeroRecord {
    // The identity whose zero readings this row writes; Qt's row also serves Qt_a.
    TSignalIdent Ident;
    // The MEASUREMENTVAR number for the reading before the test; After is the number for the
    // reading after it.
    int Before;
    int After;
    // The unit of the converted zero value, translated when written; only "degrees" is a word.
    const char* Unit;
    // Descriptions that follow the bracketed millivolt prefix in the two records.
    const char* TextBefore;
    const char* TextAfter;
};

// Shared by qc and qc_a, as the sleeve texts are shared by fs and fs_SubCone; these rows also
// share their record numbers.
constexpr const char* ConeBefore = N_("zero measurement cone before penetration test");
constexpr const char* ConeAfter = N_("zero measurement cone after penetration test");
constexpr const char* SleeveBefore =
    N_("zero measurement Local sleeve friction before penetration test");
constexpr const char* SleeveAfter =
    N_("zero measurement Local sleeve friction after penetration test");

// With both qc_a and qc stored, qc's values end up in records 20 and 21; likewise Qst's end up in
// 122 and 133 over Qt's.
constexpr TZeroRecord ZeroRecords[] = {
    {Qt, 122, 133, "kN", N_("zero measurement Qt before penetration test"),
     N_("zero measurement Qt after penetration test")},
    {Qst, 122, 133, "kN", N_("zero measurement Qst before penetration test"),
     N_("zero measurement Qst after penetration test")},
    {qc_a, 20, 21, "MPa", ConeBefore, ConeAfter},
    {qc, 20, 21, "MPa", ConeBefore, ConeAfter},
    {fs, 22, 23, "MPa", SleeveBefore, SleeveAfter},
    {fs_SubCone, 22, 23, "MPa", SleeveBefore, SleeveAfter},
    {u2, 26, 27, "MPa", N_("zero measurement PPT u2 before penetration test"),
     N_("zero measurement PPT u2 after penetration test")},
    {i_res, 30, 31, N_("degrees"), N_("zero measurement inclination before penetration test"),
     N_("zero measurement inclination after penetration test")},
    {i_x, 32, 33, N_("degrees"), N_("zero measurement inclination NS before penetration test"),
     N_("zero measurement inclination NS after penetration test")},
    {i_y, 34, 35, N_("degrees"), N_("zero measurement inclination EW before penetration test"),
     N_("zero measurement inclination EW after penetration test")},
};

// Indexed by the sounding's StopCriteria from 0 to 8. Any other value except 9 gets the end-depth
// text.
constexpr const char* StopCriteriaTexts[] = {
    N_("Stop criteria: end depth reached"), N_("Stop criteria: max. penetration force"),
    N_("Stop criteria: cone value"),        N_("Stop criteria: max. Local sleeve friction value"),
    N_("Stop criteria: max. PPT value"),    N_("Stop criteria: max. inclination value"),
    N_("Stop criteria: obstacle"),          N_("Stop criteria: danger of buckling"),
    N_("Stop criteria: malfunction"),
};
// The after-test page's "other" entry, whose text the operator typed.
constexpr int OtherStopCriterion = 9;

// Indexed by the sounding's application class. Index 0 is class 1 plus, so class n sits at index n
// for n from 1 to 7.
constexpr const char* AppClassTexts[] = {
    N_("Application class 1 plus"), N_("Application class 1"), N_("Application class 2"),
    N_("Application class 3"),      N_("Application class 4"), N_("Application class 5"),
    N_("Application class 6"),      N_("Application class 7"),
};

// Null both for an absent signal and for one not marked Store, so zero readings are written only
// for signals that get a column.
TSignal* StoredSignal(const TCpt& sounding, TSignalIdent ident) {
    TSignal* signal = sounding.getSignal(ident);
    return signal != nullptr && signal->Store ? signal : nullptr;
}

// Checks presence only; Store is not looked at.
bool HasAny(const TCpt& sounding, std::initializer_list<TSignalIdent> idents) {
    for (const TSignalIdent ident : idents) {
        if (sounding.getSignal(ident) != nullptr) {
            return true;
        }
    }
    return false;
}

// The cone types that get the ISO22476-12 text.
bool IsMechanical(TConeType type) {
    return type == TConeType::ctMechanical || type == TConeType::ctDiscDouble ||
           type == TConeType::ctDiscDoubleAuto || type == TConeType::ctDiscTriple;
}

// Module cones take their calibration date from the module and get no record 12.
bool IsModule(TConeType type) {
    return type == TConeType::ct_Magneto_module || type == TConeType::ct_EC_Module ||
           type == TConeType::ct_Gamma_count_Module;
}

// Sensors above the tip: their values move to the depth the sensor was at.
void AlignSensorDepths(TCpt& copy, bool shiftFriction, const TAppSettings& settings) {
    const bool electric = settings.MeasuringMethod == TMeasuringMethod::mmElectricCone;
    const int module = settings.SpecialeModuleShiftValue;
    if (electric && shiftFriction) {
        // The sleeve offset in millimetres is rounded to whole centimetres, the shift step: 80 mm
        // gives a shift of 8.
        const auto cm = static_cast<int>(RoundToInt64(copy.ConeInformation().fs_offset_mm / 10.0));
        ShiftSignalValues(&copy, fs, fs_SubCone, cm, 0.0, true);
    }
    if (electric && settings.UseSMP) {
        for (const TSignalIdent ident :
             {conducLo, conducUp, conducave, Er_up, Er_lo, Er_ave, TemperatureSMP}) {
            ShiftSignalValues(&copy, ident, NoSignal, module, 0.0, true);
        }
    }
    // EC module signals move whenever the sounding has them, whatever the measuring method.
    if (copy.getSignal(EC_TVX_EC) != nullptr) {
        ShiftSignalValues(&copy, EC_TVX_EC, NoSignal, module, 0.0, true);
        ShiftSignalValues(&copy, EC_TVX_T, NoSignal, module, 0.0, true);
    }
    if (electric && settings.UseFFD) {
        ShiftSignalValues(&copy, ffd_signal1, NoSignal, module, 0.0, true);
        ShiftSignalValues(&copy, ffd_signal2, NoSignal, module, 0.0, true);
    }
    if (copy.ConeInformation().ConeType == TConeType::ct_Magneto_module) {
        for (const TSignalIdent ident : {MagX, MagY, MagZ, MagX2, MagY2, MagZ2}) {
            // The magnetometer axes are the only signals shifted with the last argument false.
            ShiftSignalValues(&copy, ident, NoSignal, module, 0.0, false);
        }
    }
}

// Takes the area from the first friction signal whose calibration is either single-channel (that
// channel) or a subtraction pair (its second channel). Otherwise it uses the cone's channel 2.
double SleeveArea(const TCpt& sounding) {
    for (const TSignalIdent ident : {fs, fs_SubCone}) {
        const TSignal* signal = sounding.getSignal(ident);
        if (signal == nullptr) {
            continue;
        }
        if (const auto* single = dynamic_cast<const TChanCal*>(signal->CalDataPoint())) {
            return single->ChannelCal.Get()->Area;
        }
        if (const auto* pair = dynamic_cast<const TChanSubfsCal*>(signal->CalDataPoint())) {
            return pair->Channel2Cal.Get()->Area;
        }
    }
    return sounding.ConeInformation().Channel2Cal().Area;
}

void WriteNulpuntInfo(TGefDocument& gef, const TCpt& sounding) {
    for (const TZeroRecord& record : ZeroRecords) {
        const TSignal* signal = StoredSignal(sounding, record.Ident);
        // A sounding with Qt_a but no stored Qt still gets records 122 and 133, from Qt_a.
        if (signal == nullptr && record.Ident == Qt) {
            signal = StoredSignal(sounding, Qt_a);
        }
        if (signal == nullptr) {
            continue;
        }
        // The millivolts with "." whatever the language: a "," would split the value.
        const auto set = [&](int number, double mv, const char* text) {
            // The value is the zero reading converted from mV into the record's unit. The raw
            // millivolts, with one decimal, lead the description in brackets, e.g. "[12.3][mV]
            // zero measurement cone before penetration test", which GefZeroReadingOf reads back.
            gef.set_measurementvar(number, static_cast<float>(GetDifZeroToCalVal(*signal, mv)),
                                   tr(record.Unit),
                                   "[" + MyFloatToStrF(mv, 1) + "][mV] " + tr(text));
        };
        set(record.Before, signal->ZeroValue1Start_mv, record.TextBefore);
        set(record.After, signal->ZeroValue1End_mv, record.TextAfter);
    }
}

void SetCoordinates(TGefDocument& gef, const TAppSettings& settings) {
    // Without coordinates, this writes 31000 with a zero position and accuracy 1, and no text 7.
    if (!settings.UseXYCoor) {
        gef.set_xyid(31000, 0, 0, 1, 1);
        return;
    }
    gef.set_xyid(settings.XYIDNumber, settings.CoorEastWest, settings.CoorNorthSouth,
                 PositionAccuracy, PositionAccuracy);
    // XYID 0 means the operator's own coordinate system, named in text 7.
    if (settings.XYIDNumber == 0) {
        gef.set_measurementtext(7, settings.OwnCoorSysValueStr, tr("own coordinate system"));
    }
}

void SetTexts(TGefDocument& gef, const TCpt& sounding, const TGefExportSources& sources) {
    const TAppSettings& settings = sources.Settings;
    const TConeType coneType = sounding.ConeInformation().ConeType;
    // Electric cones state ISO 22476-1 with their application class, and mechanical ones a fixed
    // class 7. Modules and other types write no text 6.
    if (coneType == TConeType::ctSubtraction || coneType == TConeType::ctCompression) {
        const auto appClass = static_cast<std::size_t>(sounding.Application_class);
        gef.set_measurementtext(6, "ISO 22476-1 " + tr(AppClassTexts[appClass]),
                                tr("Applied standard"));
    } else if (IsMechanical(coneType)) {
        gef.set_measurementtext(6, "ISO22476-12 " + tr("Application class 7"),
                                tr("Applied standard"));
    }
    gef.set_measurementtext(1, sounding.ClientName, tr("Client name"));
    gef.set_measurementtext(2, sounding.ProjectName, tr("Project name"));
    gef.set_measurementtext(3, sounding.Location, tr("Location"));
    std::string serials;
    if (sources.CalDevice != nullptr) {
        serials = sources.CalDevice->SerialNumber;
        const std::string& module = sources.CalDevice->ModuleSerialNumber;
        // Serial numbers are joined with a space only when both are non-empty: "A12" and "M7" give
        // "A12 M7", and an empty device serial gives "M7". Without a device, text 4 is written
        // empty.
        serials += serials.empty() || module.empty() ? module : " " + module;
    }
    gef.set_measurementtext(4, serials, tr("Cone type and serial number"));
    gef.set_measurementtext(5, GefEquipmentText(sounding, settings), tr("Penetration equipment"));
    gef.set_measurementtext(24, tr("Terravox version number: "), VersionText);
    const TConeInfoObject& cone = sounding.ConeInformation();
    // Module cones take the module's calibration date.
    gef.set_measurementtext(1014, IsModule(coneType) ? cone.ModuleCalDate : cone.CalDate,
                            tr("date of last calibration of sensors"));
    if (settings.Use_U_if_pressent) {
        // The operator's own fluid text is added only when the fluid setting is Other; otherwise
        // an empty string follows the space.
        const std::string other = settings.Saturation_fluid == TSaturation_fluid::Sf_Other
                                      ? settings.OtherSaturation_fluidStr
                                      : std::string();
        gef.set_measurementtext(
            1015, sounding.Saturation_fluit + " " + other,
            tr("saturation fluid used in pore pressure system (if piezocone) "));
    }
    if (sounding.FrictionReducerUsed) {
        gef.set_measurementtext(1101, "MT1101", tr("friction breaker used"));
    }
}

void SetVars(TGefDocument& gef, const TCpt& sounding, const TGefExportSources& sources) {
    const TAppSettings& settings = sources.Settings;
    const TConeType coneType = sounding.ConeInformation().ConeType;
    // The area is multiplied by 100 for mm², so 15 gives 1500.
    gef.set_measurementvar(1,
                           static_cast<float>(sounding.ConeInformation().Channel1Cal().Area * 100),
                           "mm\u00B2", tr("nom. surface area cone tip"));
    if (settings.MeasuringMethod == TMeasuringMethod::mmElectricCone) {
        // The sleeve area is written only for the electric method.
        gef.set_measurementvar(2, static_cast<float>(SleeveArea(sounding) * 100), "mm\u00B2",
                               tr("Nom. surface area of friction casing"));
    }
    if (HasAny(sounding, {fs, fs_a, fs_SubCone})) {
        gef.set_measurementvar(6, 1, "-", tr("friction present"));
    }
    if (settings.Use_U_if_pressent) {
        static constexpr std::array<const char*, 3> Present = {
            N_("PPT u1 present"), N_("PPT u2 present"), N_("PPT u3 present")};
        const auto position = static_cast<std::size_t>(settings.PositionPPfilter);
        // The "PPT present" record follows the filter position: position 0 gives record 7, 1 gives
        // 8, and 2 gives 9.
        gef.set_measurementvar(7 + static_cast<int>(position), 1, "-", tr(Present[position]));
        // The net area quotients need both pore pressure in use and a calibration device.
        if (sources.CalDevice != nullptr) {
            gef.set_measurementvar(3, static_cast<float>(sources.CalDevice->Net_area_ratio), "-",
                                   tr("Net surface area quotient of the cone tip"));
            gef.set_measurementvar(4, static_cast<float>(sources.CalDevice->Net_area_ratio_sleeve),
                                   "-", tr("net surface area quotient of friction casing"));
        }
    }
    if (sources.CalDevice != nullptr) {
        gef.set_measurementvar(5, static_cast<float>(sources.CalDevice->Dist_tip_sleeve_mm), "mm",
                               tr("cone distance to centre of friction casing"));
    }
    // The standard's numbers: 10 is the inclination sensor, 11 the
    // back-flow compensator.
    if (HasAny(sounding, {i_res, i_x})) {
        gef.set_measurementvar(10, 1, "-", tr("inclination measurement present"));
    }
    // Record 11 is written for every sounding.
    gef.set_measurementvar(11, 1, "-", tr("use of back-flow compensator"));
    // Record 12 is 0 for electric cones, 2 for mechanical continuous, and 1 for any other
    // non-module type; modules get none.
    if (coneType == TConeType::ctSubtraction || coneType == TConeType::ctCompression) {
        gef.set_measurementvar(12, 0, "-", tr("electrical penetration test"));
    } else if (coneType == TConeType::ctMechanical) {
        gef.set_measurementvar(12, 2, "-", tr("mechanical continue"));
    } else if (!IsModule(coneType)) {
        gef.set_measurementvar(12, 1, "-", tr("mechanical discontinue"));
    }
    if (sounding.PreDrill_m != 0) {
        gef.set_measurementvar(13, sounding.PreDrill_m, "m", tr("pre-excavated depth"));
    }
    double level = 0;
    if (GefWaterLevel(sounding, level)) {
        gef.set_measurementvar(14, static_cast<float>(level), "m",
                               tr("groundwater level with respect to datum in ZID"));
    }
    // Uses qc as the tip signal, else qc_a. Its greatest depth in cm becomes metres for record 16,
    // which is written only when the signal has values.
    const TSignal* tip =
        sounding.getSignal(qc) != nullptr ? sounding.getSignal(qc) : sounding.getSignal(qc_a);
    if (tip != nullptr && !tip->ValueList().empty()) {
        const double end = static_cast<double>(GetMaxDepth(*tip)) / 100.0;
        gef.set_measurementvar(16, static_cast<float>(end), "m",
                               tr("end depth of penetration test"));
    }
    const int stop = sounding.StopCriteria;
    // Criterion 9 takes the operator's own text, 0..8 take their table text, and anything else
    // takes the end-depth text. The record's value stays the number itself.
    const std::string stopText =
        stop == OtherStopCriterion ? sounding.Stop_criteria
        : stop >= 0 && stop < static_cast<int>(std::size(StopCriteriaTexts))
            ? tr(StopCriteriaTexts[stop])
            : tr(StopCriteriaTexts[0]);
    gef.set_measurementvar(17, static_cast<float>(stop), "-", stopText);
}

bool IsAutoDisc(TConeType type) {
    return type == TConeType::ctDiscDoubleAuto || type == TConeType::ctDiscFrictionAuto;
}

void NoteStrokeColumn(TGefStrokeColumns& columns, TSignalIdent ident, int column) {
    // The first column of an identity is kept; a later signal with the same identity does not
    // replace it.
    const auto take = [column](int& slot) {
        if (slot == 0)
            slot = column;
    };
    switch (ident) {
    case qc_a:
        take(columns.Cone);
        break;
    case Qt_a:
        take(columns.Force);
        break;
    case SampleTime:
        take(columns.Time);
        break;
    case Qt_Hydr:
        take(columns.Hydraulic);
        break;
    case fs_a:
        take(columns.Friction);
        break;
    default:
        break;
    }
}

// The length column and one column per stored signal, from the start row on;
// for the automatic discontinuous cones one row per stroke instead. The rows
// are those written, and LASTSCAN says so.
void SetData(TGefDocument& gef, const TCpt& sounding, const TGefExportSources& sources,
             std::size_t startRow) {
    const TConeType coneType = sounding.ConeInformation().ConeType;
    // Only signals marked Store become columns, in the sounding's order, after the length column.
    std::vector<const TSignal*> stored;
    for (const auto& signal : sounding.SignalList()) {
        if (signal->Store) {
            stored.push_back(signal.get());
        }
    }
    // One column for the length plus one per stored signal.
    gef.init_gef_for_editing(1 + static_cast<int>(stored.size()), 0);
    gef.set_columninfo(1, "m", "penetration length", 1);
    // Lengths come from the first stored signal's values, from startRow on. Auto-disc cones skip
    // this step, because the stroke writers fill their rows.
    if (!stored.empty() && !IsAutoDisc(coneType)) {
        const auto& lengths = stored.front()->ValueList();
        for (std::size_t v = startRow; v < lengths.size(); ++v) {
            gef.set_data(1, static_cast<int>(v - startRow + 1), lengths[v].Length);
        }
    }
    int column = 2;
    TGefStrokeColumns strokeColumns;
    for (const TSignal* signal : stored) {
        NoteStrokeColumn(strokeColumns, signal->SignalIdent, column);
        const TPositionPPfilter position = sources.Settings.PositionPPfilter;
        gef.set_columninfo(column, GetUnit(*signal),
                           GetQuantityName(*signal, position, sources.Settings.SMPType),
                           GetQunatityNumber(*signal, position));
        // The magnetometer's microtesla as nanotesla.
        const double factor = IsMagnetometerAxis(signal->SignalIdent) ? 1000.0 : 1.0;
        const auto& values = signal->ValueList();
        // For auto-disc cones the loop starts at the end and writes nothing. Otherwise value v
        // goes to row v - startRow + 1, so with startRow 150, value 150 is row 1.
        for (std::size_t v = IsAutoDisc(coneType) ? values.size() : startRow; v < values.size();
             ++v) {
            gef.set_data(column, static_cast<int>(v - startRow + 1), values[v].Value * factor);
        }
        ++column;
    }
    // Strokes start at the pre-drill depth when depths start there, and at 0 m otherwise.
    const double strokeStart =
        sources.Settings.DepthStart == TDepthStart::dsPreDrillDepth ? sounding.PreDrill_m : 0.0;
    // The stroke writers set LASTSCAN themselves; other cones take the number of rows written.
    if (coneType == TConeType::ctDiscDoubleAuto)
        WriteAutoDiscDataPartGEF(gef, sounding, strokeColumns, strokeStart);
    else if (coneType == TConeType::ctDiscFrictionAuto)
        WriteAutoDiscFricDataPartGEF(gef, sounding, strokeColumns, strokeStart);
    else
        gef.set_lastscan(gef.get_rows());
    // One E7.6 per column, separated by spaces: three columns give "E7.6 E7.6 E7.6".
    std::string format = "E7.6";
    for (int c = 2; c <= gef.get_column(); ++c) {
        format += " E7.6";
    }
    gef.set_reportdataformat(format);
}

} // namespace

bool WriteGEFFile(const TCpt& sounding, bool shiftFriction, const TGefExportSources& sources) {
    const TAppSettings& settings = sources.Settings;
    // The shown sounding is never shifted.
    TCpt copy(sounding.Context());
    // Everything from here on works on the copy, including its FileName for the output.
    sounding.AssignTo(copy);
    // Module signals are added only for an electric cone with the module in use, and before the
    // shift, so they are shifted too.
    if (settings.MeasuringMethod == TMeasuringMethod::mmElectricCone && settings.UseSMP &&
        sources.AddModuleSignals)
        sources.AddModuleSignals(copy);
    AlignSensorDepths(copy, shiftFriction, settings);

    std::size_t startRow = 0;
    if (settings.DepthStart == TDepthStart::dsPreDrillDepth) {
        // The pre-drill depth in centimetres gives the number of rows skipped: 1.50 m skips 150
        // rows, and a zero or negative depth skips none.
        const std::int64_t skipped = RoundToInt64(copy.PreDrill_m * 100.0);
        startRow = skipped > 0 ? static_cast<std::size_t>(skipped) : 0;
    }

    TGefDocument gef;
    gef.set_os("WIN32");
    SetCoordinates(gef, settings);
    gef.set_projectid(copy.Jobnumber, "", "");
    gef.set_projectname(copy.ProjectName);
    gef.set_testid(copy.SoundingNr);
    gef.set_companyid(settings.Company_executing, settings.CompanyAddressStr,
                      settings.CompanyLandCode);
    gef.set_fileowner(settings.Company_executing);
    const TDateParts start = DecodeDateTime(copy.StartDate);
    gef.set_filedate(start.Year, start.Month, start.Day);
    gef.set_procedurecode("GEF-CPT-Report", 1, 1, 0, "-");
    // Readers of the 1.1 format look for the report code.
    gef.set_reportcode("GEF-CPT-Report", 1, 1, 0, "-");
    gef.set_firstscan(1);
    gef.set_zid(settings.ZIDNumber, GefSingleValue(copy.GroundLevel), ZidAccuracy);
    // CHILD records number the dissipation tests from 1 in list order, skipping entries that are
    // not TPPDTest.
    int child = 1;
    for (const auto& test : copy.PPDList()) {
        const auto* ppd = dynamic_cast<const TPPDTest*>(test.get());
        if (ppd != nullptr) {
            // Same naming rule as WritePPDGEFFiles, so each CHILD names the file written for that
            // test; the depth goes from centimetres to metres.
            const std::string name = ppd->PPDTVXFileName.empty()
                                         ? PPDTVXFileNameFor(copy.FileName, ppd->Number)
                                         : ppd->PPDTVXFileName;
            gef.set_child(child++, std::filesystem::path(name).filename().string(),
                          GefSingleValue(ppd->Depth) / 100.0, "m", "penetration length", 2, "");
        }
    }
    gef.set_startdate(start.Year, start.Month, start.Day);
    const TDateParts time = DecodeDateTime(copy.StartTime);
    // The seconds are written as a float.
    gef.set_starttime(time.Hour, time.Minute, static_cast<float>(time.Second));
    SetTexts(gef, copy, sources);
    SetVars(gef, copy, sources);
    WriteNulpuntInfo(gef, copy);
    // Text 8 is written only with ZID 0, as in the dissipation file.
    if (settings.ZIDNumber == 0) {
        gef.set_measurementtext(8, settings.OwnRefLevelValueStr, tr("own reference level"));
    }
    gef.set_measurementtext(9, tr("Ground level"), tr("Fixed horizontal level"));
    // The data comes last, after every header record is set.
    SetData(gef, copy, sources, startRow);
    gef.write_gef(copy.FileName);
    // Returns true whenever write_gef returns.
    return true;
}

} // namespace terravox

namespace terravox {

bool WritePPDGEFFiles(const TCpt& sounding, const TGefExportSources& sources) {
    // Entries that are not TPPDTest are skipped and do not count.
    bool any = false;
    for (const auto& test : sounding.PPDList()) {
        const auto* ppd = dynamic_cast<const TPPDTest*>(test.get());
        if (ppd == nullptr) {
            continue;
        }
        any = true;
        const std::string name = ppd->PPDTVXFileName.empty()
                                     ? PPDTVXFileNameFor(sounding.FileName, ppd->Number)
                                     : ppd->PPDTVXFileName;
        WriteDispGefFile(ppd, sounding, name, "test", sources);
    }
    // False for a sounding without any dissipation test; no file is written then.
    return any;
}

} // namespace terravox
