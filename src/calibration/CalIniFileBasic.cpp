// The older calibration-file layout: "General" and one "Channel"+N section per
// logger channel, still read for cones calibrated before 1 July 2018.

#include "base/IniFile.h"
#include "base/NumberText.h"
#include "calibration/CalFileSignals.h"
#include "calibration/CalIniFile.h"
#include "model/CPTUtilRouts.h"
#include "model/CPTclass.h"
#include "model/CalDeviceClass.h"
#include "model/ProcessContext.h"
#include "model/SignalClass.h"

#include <array>

namespace terravox {
namespace {

using I = TSignalIdent;

// ReadBasic treats a file as this layout only when "General"/"Type" parses as an integer.
constexpr const char* General = "General";
constexpr int LoggerChannels = 8;
// The index is the logger channel, so channel 0 is read from source ch1 and channel 7 from ch8.
constexpr std::array<TSignalSource, LoggerChannels> ChannelSources{
    TSignalSource::ch1, TSignalSource::ch2, TSignalSource::ch3, TSignalSource::ch4,
    TSignalSource::ch5, TSignalSource::ch6, TSignalSource::ch7, TSignalSource::ch8};

// The identity comes from the channel number. It is refined by the device kind for channel 1, by
// ChannelType for channel 3, and by MathDescription for channels 5 to 7. Anything unmatched falls
// back to qc: channel 3 with ChannelType 1 gives i_res and any other type gives i_x, while channel
// 5 described "Wg" gives Watercontent.
TSignalIdent ChannelIdent(int channel, TDevice device, int channelType,
                          const std::string& description) {
    switch (channel) {
    case 0:
        return I::qc;
    case 1:
        // The device kind comes from the file's type code, which ReadBasicInto stores before its
        // channel loop, so channel 1 sees the kind of the file being read.
        switch (device) {
        case TDevice::dSubCone:
        case TDevice::dMagnetometer:
            return I::fs_SubCone;
        case TDevice::dCompressCone:
            return I::fs;
        case TDevice::dMechanical:
            return I::Qst;
        case TDevice::dAutoDisConMec:
            return I::Qt_a;
        default:
            return I::qc;
        }
    case 2:
        return I::u2;
    case 3:
        return channelType == 1 ? I::i_res : I::i_x;
    case 4:
        return I::i_y;
    case 5:
        if (description == "T") {
            return I::Temperature;
        }
        if (description == "MagX") {
            return I::MagX;
        }
        return description == "Wg" ? I::Watercontent : I::qc;
    case 6:
        return description == "MagY" ? I::MagY : I::qc;
    case 7:
        return description == "MagZ" ? I::MagZ : I::qc;
    default:
        return I::qc;
    }
}

// The conductivity module measures these channels itself.
bool ModuleChannel(int channel, const std::string& description) {
    // Only these exact pairs are skipped. Channel 6 described "MagY" still becomes a MagY signal,
    // while "Ec" on channel 6 gets no signal at all.
    return (channel == 5 && description == "D") || (channel == 6 && description == "Ec") ||
           (channel == 7 && description == "T");
}

// Picks the calibration form by channel. Inclination channels (channel 3 read as i_x, and channel
// 4) get three points around the zero. Channel 3 read as i_res gets six angle points. Every other
// channel gets a line with a load and a calibration value.
void ReadChannelCalibration(const TIniFile& ini, const std::string& section, int channel,
                            char separator, TSignal& signal, TChannelCal& cal) {
    const auto real = [&](std::string_view key, double defaultValue) {
        return ini.ReadFloat(section, key, defaultValue, separator);
    };
    const double zero = real("CalibrationZeroPoint", 0.0);
    if ((channel == 3 && signal.SignalIdent == I::i_x) || channel == 4) {
        // The sensitivity is the output change over 30 degrees.
        const double step = real("CalibrationSensivity", 0.0) / 1.5;
        signal.Caltype = TCaltype::ct3Points;
        // Channel 3 fills the X fields and channel 4 the Y fields of its own TChannelCal.
        if (channel == 3) {
            cal.Slope0_or_Xmin20 = zero - step;
            cal.Slope5_or_X0 = zero;
            cal.Slope10_or_X20 = zero + step;
        } else {
            cal.Slope15_or_Ymin20 = zero - step;
            cal.Slope20_or_Y0 = zero;
            cal.Slope25_or_Y20 = zero + step;
        }
        return;
    }
    if (channel == 3) {
        signal.Caltype = TCaltype::ct6Points;
        // Angle0 to Angle5 fill the six slope fields in this order, and a missing key gives 0.
        const std::array slopes{&cal.Slope0_or_Xmin20,  &cal.Slope5_or_X0,  &cal.Slope10_or_X20,
                                &cal.Slope15_or_Ymin20, &cal.Slope20_or_Y0, &cal.Slope25_or_Y20};
        for (int i = 0; i < 6; ++i) {
            *slopes[static_cast<std::size_t>(i)] = real(NumberedName("Angle", i), 0.0);
        }
        return;
    }
    signal.Caltype = TCaltype::ctLine;
    cal.ChannelType = TChannelType::ch1PCalValue;
    cal.Load = real("CalibrationForce", 0.0);
    // Temperature multiplies the sensitivity by the force instead of reading CalibrationNumber: a
    // sensitivity of 0.5 and a force of 10 give 5. A missing sensitivity multiplies MissingReal by
    // the load.
    if (channel == 5 && signal.SignalIdent == I::Temperature) {
        cal.CalValue = real("CalibrationSensivity", MissingReal) * cal.Load;
    } else {
        cal.CalValue = real("CalibrationNumber", MissingReal);
    }
}

void ReadBasicInto(const TIniFile& ini, int type, const std::string& fileName,
                   TProcessContext& context, TAppSettings& settings, TCalDevice& device,
                   TCpt& sounding) {
    // Fills the device and the cone information from "General", then builds one signal per enabled
    // channel section that the conductivity module does not measure itself.
    TConeInfoObject& info = sounding.ConeInformation();
    const std::string name = ini.ReadString(General, "Name", "");
    const std::string calDate = ini.ReadString(General, "Calibration_Date", "");
    const TInstrumentCode code = BasicFormatInstrumentCode(type);
    info.ConeSerialnr = GetSerieNummer(name);
    info.CalDate = calDate;
    if (code.ConeType) {
        info.ConeType = *code.ConeType;
    }
    // This throws TCalDateError for an unreadable date. By then the cone information already holds
    // the new serial and date text, and no signals have been added.
    device.CalDate = ReadCalfileCalDateBasicFormat(ini);
    if (code.Device) {
        device.Device = *code.Device;
    }
    // The device keeps the full "Name" as its serial, and "Extra" serves as the certificate text.
    device.SerialNumber = name;
    device.CalDateStr = calDate;
    device.Certificate = ini.ReadString(General, "Extra", "");
    device.FileName = fileName;

    // Every real of this layout is parsed with the context's decimal separator rather than a fixed
    // ".".
    const char separator = context.DecimalSeparator;
    for (int channel = 0; channel < LoggerChannels; ++channel) {
        const std::string section = NumberedName("Channel", channel);
        // Only exactly 1 enables a channel. A missing key yields MissingInteger, which is not 1.
        if (ini.ReadInteger(section, "Enabled", MissingInteger) != 1) {
            continue;
        }
        const int area = ini.ReadInteger(section, "Area", MissingInteger);
        // An area of 15 sets the sleeve distance to 80. Any other area leaves the earlier value in
        // place.
        if (area == 15) {
            device.Dist_tip_sleeve_mm = 80;
            info.fs_offset_mm = 80;
        }
        const std::string description = ini.ReadString(section, "MathDescription", "Not found");
        // UseSMP is set only when channel 5 is enabled. A disabled channel 5 leaves the earlier
        // setting.
        if (channel == 5) {
            settings.UseSMP = description == "D";
        }
        // This test comes after UseSMP is set, so a channel 5 described "D" still switches it on
        // even though it gets no signal.
        if (ModuleChannel(channel, description)) {
            continue;
        }
        const TSignalIdent ident =
            ChannelIdent(channel, device.Device,
                         ini.ReadInteger(section, "ChannelType", MissingInteger), description);
        auto signal = NewCalFileSignal(sounding.Context(), settings, ident,
                                       ChannelSources[static_cast<std::size_t>(channel)]);
        // The cast relies on NewCalFileSignal giving every signal a TChanCal that owns a channel
        // calibration, as its declaration states.
        auto& cal = *static_cast<TChanCal*>(signal->CalDataPoint())->ChannelCal.Get();
        // A signal's extra keys come from "Signal" with the channel's own number, so Channel2
        // pairs with Signal2.
        const std::string signalSection = NumberedName("Signal", channel);
        signal->UnitStr = ini.ReadString(section, "Description", "");
        cal.Area = area;
        signal->SignalUnitStr = ini.ReadString(signalSection, "SignalUnitStr", "");
        if (signal->SignalUnitStr.empty()) {
            signal->SignalUnitStr = GetSignalUnitString(ident);
        }
        // A missing alarm value or scale limit gives ±MissingReal, narrowed to float.
        signal->MaxValue =
            static_cast<float>(ini.ReadFloat(section, "RaiseAlarmValue", MissingReal, separator));
        signal->MinChart = static_cast<float>(
            ini.ReadFloat(section, "GraphScaleMinimum", -MissingReal, separator));
        signal->MaxChart =
            static_cast<float>(ini.ReadFloat(section, "GraphScaleMaximum", MissingReal, separator));
        // The zero is stored for every channel. ReadChannelCalibration reads the same key again to
        // centre the inclination points.
        cal.ZeroCalValue = ini.ReadFloat(section, "CalibrationZeroPoint", 0.0, separator);
        ReadChannelCalibration(ini, section, channel, separator, *signal, cal);
        signal->FullscaleValueEng =
            ini.ReadFloat(signalSection, "FullscaleValueEng", 0.0, separator);
        // The same ownership order as the current layout: the sounding owns the signal and the
        // device points at it.
        device.AddSignal(sounding.AddSignal(std::move(signal)));
    }
}

// The read itself, once the device and the sounding exist. False when the file
// is not of this layout.
bool ReadBasic(const std::string& ConeFname, TProcessContext& context, TAppSettings& settings,
               TCalDevice& device, TCpt& sounding) {
    const TIniFile ini(ConeFname, TIniMode::imBuffered);
    int type = 0;
    // A missing or non-integer "General"/"Type" means another layout. The flag is reset so
    // CheckCertificateBasicFormat cannot pass on a value left from an earlier read.
    if (!TryStrToInt(ini.ReadString(General, "Type", ""), type)) {
        device.BasicFormatFile = false;
        return false;
    }
    // The flag is set before reading, so it stays true even when ReadBasicInto throws on the date.
    device.BasicFormatFile = true;
    ReadBasicInto(ini, type, ConeFname, context, settings, device, sounding);
    return true;
}

} // namespace

TDateTime ReadCalfileCalDateBasicFormat(const TIniFile& IniFile) {
    // Text before the first hyphen is the day, text between the hyphens is the month, and the rest
    // is the year. A missing key uses the default text.
    const std::string text = IniFile.ReadString(General, "Calibration_Date", "30-12-1899");
    const auto first = text.find('-');
    // Without a first hyphen, second is npos as well. The check then throws before any substr runs
    // with an npos bound.
    const auto second = first == std::string::npos ? first : text.find('-', first + 1);
    int day = 0;
    int month = 0;
    int year = 0;
    TDateTime date = 0.0;
    // A text with fewer than two hyphens, a part that is not an integer, an extra hyphen left in
    // the year part, or a day that does not exist in its month all end in TCalDateError.
    if (second == std::string::npos || !TryStrToInt(text.substr(0, first), day) ||
        !TryStrToInt(text.substr(first + 1, second - first - 1), month) ||
        !TryStrToInt(text.substr(second + 1), year) || !TryEncodeDate(year, month, day, date)) {
        throw TCalDateError("'" + text + "' is not a valid date");
    }
    return date;
}

bool ReadCalibrationFileBasicFormat(TProcessContext& context, TAppSettings& settings,
                                    std::unique_ptr<TCalDevice>& CalDevice,
                                    std::unique_ptr<TCpt>& ACpt, const std::string& ConeFname) {
    if (!CalFileExists(ConeFname)) {
        return false;
    }
    // Unlike ReadCalibrationFile, this clears before the layout is known. A file of another layout
    // leaves the sounding and the device emptied and returns false.
    PrepareConeRead(context, CalDevice, ACpt);
    return ReadBasic(ConeFname, context, settings, *CalDevice, *ACpt);
}

bool ReadOlderLayoutCone(TProcessContext& context, TAppSettings& settings, TCalDevice& device,
                         TCpt& sounding, const std::string& ConeFname) {
    ClearForConeRead(device, sounding);
    // A file that is not of this layout must not pass on what an earlier read
    // left in the device.
    return ReadBasic(ConeFname, context, settings, device, sounding) &&
           CheckCertificateBasicFormat(&device);
}

// Reads no module and needs an existing sounding. CompleteInstrument runs only after success, so a
// refused cone keeps whatever ReadOlderLayoutCone left but gets no derived signals.
bool ReadCalibrationInfoBasicFormat(TProcessContext& context, TAppSettings& settings,
                                    std::unique_ptr<TCalDevice>& CalDevice, TCpt* ACpt,
                                    const std::string& ConeFname) {
    if (ACpt == nullptr || !CalFileExists(ConeFname)) {
        return false;
    }
    if (!CalDevice) {
        CalDevice = std::make_unique<TCalDevice>();
    }
    if (!ReadOlderLayoutCone(context, settings, *CalDevice, *ACpt, ConeFname)) {
        return false;
    }
    CompleteInstrument(*ACpt, settings);
    return true;
}

} // namespace terravox
