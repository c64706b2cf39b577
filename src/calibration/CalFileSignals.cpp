/*
 * Reads and writes one signal's section of a calibration ini file, and maps instrument code
 * numbers to a cone type and device. ReadSignalSection gets a fresh signal from NewCalFileSignal,
 * which sets its colour, calculation method, zero-correction switches, format and an empty
 * TChanCal, then fills it from the section's keys. ReadCalType then picks the calibration layout
 * from the "CalType" number. WriteSignalSection and WriteCalType write the same keys back. Both
 * switches use the numbering 0 to 6 and build point keys with PointKey, so a layout added to one
 * must be added to the other.
 */
#include "calibration/CalFileSignals.h"

#include "base/IniFile.h"
#include "base/NumberText.h"
#include "calibration/CalIniFile.h"
#include "model/CPTUtilRouts.h"
#include "model/ConeInformation.h"
#include "model/SignalClass.h"

#include <algorithm>
#include <array>
#include <climits>

namespace terravox {
namespace {

using I = TSignalIdent;

// Entries per table layout: the ten-point table holds 11 points (keys p0x/p0y to p10x/p10y), and
// the incremental table holds 9.
constexpr int TenPointCount = 11;
constexpr int NineIncPointCount = 9;
constexpr int SixPointCount = 6;
constexpr int ThreePointCount = 3;

// The six slope fields in table order (0, 5, ..., 25 degrees).
template <typename TCal> auto SlopeFields(TCal& cal) {
    // Returns pointers so the read and write loops can assign or read through one index. Position
    // i stands for 5*i degrees when written. With a const TChannelCal the pointers are const, so
    // the same template serves both directions.
    return std::array{&cal.Slope0_or_Xmin20,  &cal.Slope5_or_X0,  &cal.Slope10_or_X20,
                      &cal.Slope15_or_Ymin20, &cal.Slope20_or_Y0, &cal.Slope25_or_Y20};
}

// The -20, 0 and +20 degree outputs: X fields for i_x, Y fields otherwise.
template <typename TCal> auto ThreePointFields(TCal& cal, TSignalIdent ident) {
    // i_x keeps its three points in the first three slope fields and every other ident in the last
    // three, so a three-point signal shares storage with the six-point layout.
    if (ident == I::i_x) {
        return std::array{&cal.Slope0_or_Xmin20, &cal.Slope5_or_X0, &cal.Slope10_or_X20};
    }
    return std::array{&cal.Slope15_or_Ymin20, &cal.Slope20_or_Y0, &cal.Slope25_or_Y20};
}

// One table pairs each key with its member, so the read and write loops cannot disagree on a key's
// spelling or target.
struct TEcWcField {
    const char* Key;
    double TChannelCal::*Field;
};
constexpr std::array<TEcWcField, 6> EcWcFields{{{"WCx0", &TChannelCal::WCx0},
                                                {"WCx80", &TChannelCal::WCx80},
                                                {"ECx80", &TChannelCal::ECx80},
                                                {"WCy0", &TChannelCal::WCy0},
                                                {"WCy80", &TChannelCal::WCy80},
                                                {"ECy80", &TChannelCal::ECy80}}};

// PointKey(3, 'y') gives "p3y".
std::string PointKey(int i, char axis) {
    return NumberedName("p", i, std::string_view(&axis, 1));
}

// "CalType" and its parameters.
void ReadCalType(const TIniFile& ini, std::string_view section, TSignal& signal, TChannelCal& cal) {
    // When the CalType text is not an integer, the signal is marked ctNotDefined and no
    // calibration field is touched.
    int code = 0;
    if (!TryStrToInt(ini.ReadString(section, "CalType", ""), code)) {
        signal.Caltype = TCaltype::ctNotDefined;
        return;
    }
    const auto real = [&](const std::string& key, double defaultValue) {
        return ini.ReadFloat(section, key, defaultValue);
    };
    switch (code) {
    case 0:
        signal.Caltype = TCaltype::ctLine;
        // A line calibration keeps its single point under index 1, matching WriteCalType. Its
        // output defaults to MissingReal rather than 0, so an absent value stays distinguishable
        // from a real zero.
        cal.Load = real("p1x", 0.0);
        cal.CalValue = real("p1y", MissingReal);
        cal.ChannelType = TChannelType::ch1PCalValue;
        break;
    case 1:
        signal.Caltype = TCaltype::ct10Points;
        for (int i = 0; i < TenPointCount; ++i) {
            cal.SetCalValuesLoad(i, real(PointKey(i, 'x'), 0.0));
            cal.SetCalValuesOutput(i, real(PointKey(i, 'y'), MissingReal));
        }
        break;
    case 2:
        signal.Caltype = TCaltype::ctPolynomial;
        // CalValue holds the output full scale here. Coefficients use keys "p0", "p1" and so on,
        // with no axis letter.
        cal.CalValue = real("OutputFScale", 0.0);
        for (int i = 0; i < TChannelCal::PolynomeCount; ++i) {
            cal.SetPolynomeValues(i, real(NumberedName("p", i), 0.0));
        }
        break;
    case 3: {
        signal.Caltype = TCaltype::ct3Points;
        // Only the y values are read; the x values are fixed by position and regenerated on write.
        const auto fields = ThreePointFields(cal, signal.SignalIdent);
        for (int i = 0; i < ThreePointCount; ++i) {
            *fields[static_cast<std::size_t>(i)] = real(PointKey(i, 'y'), 0.0);
        }
        break;
    }
    case 4: {
        signal.Caltype = TCaltype::ct6Points;
        const auto fields = SlopeFields(cal);
        for (int i = 0; i < SixPointCount; ++i) {
            *fields[static_cast<std::size_t>(i)] = real(PointKey(i, 'y'), 0.0);
        }
        break;
    }
    case 5:
        signal.Caltype = TCaltype::ct9PointsInc;
        // Unlike the ten-point table, a missing output here defaults to 0.0, not MissingReal.
        for (int i = 0; i < NineIncPointCount; ++i) {
            cal.SetCalValuesLoad(i, real(PointKey(i, 'x'), 0.0));
            cal.SetCalValuesOutput(i, real(PointKey(i, 'y'), 0.0));
        }
        break;
    case 6:
        signal.Caltype = TCaltype::CtEcWCConst;
        for (const auto& field : EcWcFields) {
            cal.*field.Field = real(field.Key, 0.0);
        }
        break;
    default:
        // An unknown type reads nothing and keeps the type of a new signal.
        break;
    }
}

void WriteCalType(const TSignal& signal, const TChannelCal& cal, TIniFile& ini,
                  std::string_view section) {
    // Every real value of the layout is written with '.' passed to WriteFloat.
    const auto real = [&](const std::string& key, double value) {
        ini.WriteFloat(section, key, value, '.');
    };
    const auto point = [&](int i, double load, double output) {
        real(PointKey(i, 'x'), load);
        real(PointKey(i, 'y'), output);
    };
    switch (signal.Caltype) {
    case TCaltype::ctLine:
        ini.WriteInteger(section, "CalType", 0);
        point(1, cal.Load, cal.CalValue);
        break;
    case TCaltype::ct10Points:
        ini.WriteInteger(section, "CalType", 1);
        for (int i = 0; i < TenPointCount; ++i) {
            point(i, cal.GetCalValuesLoad(i), cal.GetCalValuesOutput(i));
        }
        break;
    case TCaltype::ctPolynomial:
        ini.WriteInteger(section, "CalType", 2);
        real("OutputFScale", cal.CalValue);
        for (int i = 0; i < TChannelCal::PolynomeCount; ++i) {
            real(NumberedName("p", i), cal.GetPolynomeValues(i));
        }
        break;
    case TCaltype::ct3Points: {
        ini.WriteInteger(section, "CalType", 3);
        const auto fields = ThreePointFields(cal, signal.SignalIdent);
        for (int i = 0; i < ThreePointCount; ++i) {
            // Loads are derived from the index: i = 0, 1, 2 gives -20, 0 and +20.
            point(i, -20.0 + 20.0 * i, *fields[static_cast<std::size_t>(i)]);
        }
        break;
    }
    case TCaltype::ct6Points: {
        ini.WriteInteger(section, "CalType", 4);
        const auto fields = SlopeFields(cal);
        for (int i = 0; i < SixPointCount; ++i) {
            // Loads are 0, 5, 10, 15, 20 and 25 for i = 0 to 5.
            point(i, 5.0 * i, *fields[static_cast<std::size_t>(i)]);
        }
        break;
    }
    case TCaltype::ct9PointsInc:
        ini.WriteInteger(section, "CalType", 5);
        for (int i = 0; i < NineIncPointCount; ++i) {
            point(i, cal.GetCalValuesLoad(i), cal.GetCalValuesOutput(i));
        }
        break;
    case TCaltype::CtEcWCConst:
        ini.WriteInteger(section, "CalType", 6);
        for (const auto& field : EcWcFields) {
            real(field.Key, cal.*field.Field);
        }
        break;
    // No CalType key and no points are written.
    case TCaltype::ctNotDefined:
        break;
    }
}

// A rounded value that is NaN or outside int's range fails the negated comparison and yields
// MissingInteger instead of an out-of-range cast.
int AreaAsInteger(double area) {
    const double rounded = RoundHalfEven(area);
    if (!(rounded >= INT_MIN && rounded <= INT_MAX)) {
        return MissingInteger;
    }
    return static_cast<int>(rounded);
}

} // namespace

// NumberedName("p", 3, "y") gives "p3y".
std::string NumberedName(std::string_view prefix, int n, std::string_view suffix) {
    std::string name(prefix);
    name += IntToStr(n);
    name += suffix;
    return name;
}

// Idents not listed keep calcm105 with both switches off. The first switch follows the offset
// setting of the signal's family. Only fs_SubCone sets the second switch, also from
// fs_OffsetEnabled. i_res, i_x, i_y and the Mag idents never get zero correction.
void SetCalcMethodAndSwitches(TSignal& signal, const TAppSettings& settings) {
    TCalcMethod method = TCalcMethod::calcm105;
    bool first = false;
    bool second = false;
    switch (signal.SignalIdent) {
    case I::qc:
    case I::qc_a:
        method = TCalcMethod::calcm101;
        first = settings.qc_OffsetEnabled;
        break;
    case I::Qt_a:
    case I::Qst:
    case I::Qt:
        method = TCalcMethod::calcm105;
        first = settings.Qt_OffsetEnabled;
        break;
    case I::fs_a:
        method = TCalcMethod::calcm17;
        first = settings.fs_OffsetEnabled;
        break;
    case I::fs:
        method = TCalcMethod::calcm101;
        first = settings.fs_OffsetEnabled;
        break;
    case I::fs_SubCone:
        method = TCalcMethod::calcm102;
        first = settings.fs_OffsetEnabled;
        second = settings.fs_OffsetEnabled;
        break;
    case I::u1:
    case I::u2:
    case I::u3:
        method = TCalcMethod::calcm103;
        first = settings.u_OffsetEnabled;
        break;
    case I::i_res:
        method = TCalcMethod::calcm109;
        break;
    case I::i_x:
        method = TCalcMethod::calcm106;
        break;
    case I::i_y:
        method = TCalcMethod::calcm107;
        break;
    case I::MagX:
    case I::MagY:
    case I::MagZ:
    case I::MagX2:
    case I::MagY2:
    case I::MagZ2:
        method = TCalcMethod::calcm1000;
        break;
    default:
        break;
    }
    signal.CalcMethod = method;
    signal.ZeroCorValue1 = first;
    signal.ZeroCorValue2 = second;
}

// SignalIdent is assigned before SetCalcMethodAndSwitches, which switches on it. The signal ends
// up owning a new TChanCal that ReadSignalSection fills afterwards.
std::unique_ptr<TSignal> NewCalFileSignal(TProcessContext& context, const TAppSettings& settings,
                                          TSignalIdent ident, TSignalSource source) {
    auto signal = std::make_unique<TSignal>(context);
    signal->Measured = true;
    signal->SignalSource = source;
    signal->SignalIdent = ident;
    SetSignalColor(*signal);
    SetCalcMethodAndSwitches(*signal, settings);
    signal->FormatId = GetFormatID(ident);
    signal->SetCalDataPoint(std::make_unique<TChanCal>());
    return signal;
}

std::unique_ptr<TSignal> ReadSignalSection(const TIniFile& IniFile, std::string_view section,
                                           TProcessContext& context, const TAppSettings& settings) {
    // A missing Type key hands MissingInteger to GetSignalIdent.
    const TSignalIdent ident = GetSignalIdent(IniFile.ReadInteger(section, "Type", MissingInteger));
    const TSignalSource source = GetSignalSource(IniFile.ReadString(section, "Channel", ""));
    auto signal = NewCalFileSignal(context, settings, ident, source);
    // The static_cast relies on NewCalFileSignal having just installed a TChanCal.
    auto& cal = *static_cast<TChanCal*>(signal->CalDataPoint())->ChannelCal.Get();

    signal->UnitStr = IniFile.ReadString(section, "UnitStr", "");
    cal.Area = IniFile.ReadInteger(section, "Area", MissingInteger);
    signal->SignalUnitStr = IniFile.ReadString(section, "SignalUnitStr", "");
    // An empty or absent SignalUnitStr falls back to the default unit text of the ident.
    if (signal->SignalUnitStr.empty()) {
        signal->SignalUnitStr = GetSignalUnitString(ident);
    }
    signal->MaxValue = static_cast<float>(IniFile.ReadFloat(section, "MaxValue", MissingReal));
    signal->MaxChart = static_cast<float>(IniFile.ReadFloat(section, "MaxChart", MissingReal));
    signal->MinChart = static_cast<float>(IniFile.ReadFloat(section, "MinChart", -MissingReal));
    cal.ZeroCalValue = IniFile.ReadFloat(section, "ZeroValue", 0.0);
    // Runs after ZeroValue is read, and a failed CalType parse leaves the signal ctNotDefined with
    // the fields read so far.
    ReadCalType(IniFile, section, *signal, cal);
    signal->FullscaleValueEng = IniFile.ReadFloat(section, "FullscaleValueEng", 0.0);
    return signal;
}

void WriteSignalSection(const TSignal& signal, TIniFile& IniFile, std::string_view section) {
    const TSignalIdent ident = signal.SignalIdent;
    IniFile.WriteInteger(section, "Type", GetSignalNumber(ident));
    IniFile.WriteString(section, "Name", GetSignalName(ident));
    IniFile.WriteString(section, "Channel", GetSignalChanName(signal.SignalSource));
    // A signal without a channel calibration still gets Type, Name and Channel, but none of the
    // value keys, so reading the section back yields their defaults.
    const auto* chanCal = dynamic_cast<const TChanCal*>(signal.CalDataPoint());
    if (chanCal == nullptr || !chanCal->ChannelCal) {
        return;
    }
    const TChannelCal& cal = *chanCal->ChannelCal.Get();
    // Area is written only for these five idents; for any other ident it reads back as
    // MissingInteger.
    if (ident == I::qc || ident == I::qc_a || ident == I::fs_a || ident == I::fs ||
        ident == I::fs_SubCone) {
        IniFile.WriteInteger(section, "Area", AreaAsInteger(cal.Area));
    }
    IniFile.WriteFloat(section, "MaxValue", signal.MaxValue, '.');
    // A zero or negative value is not written, and an absent key reads back as 0.0.
    if (signal.FullscaleValueEng > 0.0) {
        IniFile.WriteFloat(section, "FullscaleValueEng", signal.FullscaleValueEng, '.');
    }
    // i_res, i_x and i_y get no ZeroValue key, so theirs reads back as 0.0.
    if (ident != I::i_res && ident != I::i_x && ident != I::i_y) {
        IniFile.WriteFloat(section, "ZeroValue", cal.ZeroCalValue, '.');
    }
    IniFile.WriteString(section, "UnitStr", signal.UnitStr);
    IniFile.WriteString(section, "SignalUnitStr", signal.SignalUnitStr);
    WriteCalType(signal, cal, IniFile, section);
}

// Code 8, and any code not listed, returns an empty TInstrumentCode. Codes 4, 5, 6, 9 and 15 give
// a device with no cone type.
TInstrumentCode InstrumentCode(int code) {
    using C = TConeType;
    using D = TDevice;
    switch (code) {
    case 0:
        return {C::ctSubtraction, D::dSubCone};
    case 1:
        return {C::ctCompression, D::dCompressCone};
    case 2:
        return {C::ctMechanical, D::dMechanical};
    case 3:
        return {C::ctDiscDoubleAuto, D::dAutoDisConMec};
    case 4:
        return {std::nullopt, D::dFFD};
    case 5:
        return {std::nullopt, D::dSMP};
    case 6:
        return {std::nullopt, D::dCdTotalForce};
    case 7:
        return {C::ctDiscFrictionAuto, D::dAutoDisFricMec};
    case 9:
        return {std::nullopt, D::dUnknown};
    case 10:
        return {C::ct_Magneto_module, D::dMagnetometer};
    case 15:
        return {std::nullopt, D::dMag_Analog};
    case 20:
        return {C::ct_EC_Module, D::d_EC_meter};
    case 30:
        return {C::ct_Gamma_count_Module, D::d_Gamma_count};
    default:
        return {};
    }
}

// A separate numbering for the basic format. Codes 0 and 4 both mean the subtraction cone, dFFD is
// 5 rather than 4, and 8 is the magnetometer without a cone type, where InstrumentCode's 10 also
// gives ct_Magneto_module.
TInstrumentCode BasicFormatInstrumentCode(int code) {
    using C = TConeType;
    using D = TDevice;
    switch (code) {
    case 0:
    case 4:
        return {C::ctSubtraction, D::dSubCone};
    case 1:
        return {C::ctCompression, D::dCompressCone};
    case 2:
        return {C::ctMechanical, D::dMechanical};
    case 3:
        return {C::ctDiscDoubleAuto, D::dAutoDisConMec};
    case 5:
        return {std::nullopt, D::dFFD};
    case 6:
        return {std::nullopt, D::dCdTotalForce};
    case 7:
        return {C::ctDiscFrictionAuto, D::dAutoDisFricMec};
    case 8:
        return {std::nullopt, D::dMagnetometer};
    default:
        return {};
    }
}

// The numbers match InstrumentCode for codes 0 to 7, so InstrumentCode(InstrumentName(d)->number)
// gives d back for these eight devices. Every other device returns nothing.
std::optional<TInstrumentName> InstrumentName(TDevice device) {
    switch (device) {
    case TDevice::dSubCone:
        return TInstrumentName{0, "Subtraction cone"};
    case TDevice::dCompressCone:
        return TInstrumentName{1, "Compression cone"};
    case TDevice::dMechanical:
        return TInstrumentName{2, "Load cell mechanical continuous"};
    case TDevice::dAutoDisConMec:
        return TInstrumentName{3, "Load cell automated mechanical discontinuous"};
    case TDevice::dFFD:
        return TInstrumentName{4, "FFD sensor"};
    case TDevice::dSMP:
        return TInstrumentName{5, "SMP sensor"};
    case TDevice::dCdTotalForce:
        return TInstrumentName{6, "Total force sensor"};
    case TDevice::dAutoDisFricMec:
        return TInstrumentName{7, "Load cell automated mechanical friction jacket cone"};
    default:
        return std::nullopt;
    }
}

} // namespace terravox
