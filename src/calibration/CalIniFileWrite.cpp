// Writing a calibration in the current layout, as embedded in sounding files.

#include "base/IniFile.h"
#include "base/NumberText.h"
#include "calibration/CalFileSignals.h"
#include "calibration/CalIniFile.h"
#include "model/CalDeviceClass.h"
#include "model/SignalClass.h"

#include <cstdint>

namespace terravox {
namespace {

constexpr const char* Instrument = "Instrument";

// The serial number without a path someone typed in front of it.
std::string AfterLastPathSeparator(const std::string& text) {
    // Cuts at the last backslash or colon, so "C:\cones\A12" gives "A12". Text with neither
    // character comes back unchanged.
    const auto separator = text.find_last_of("\\:");
    return separator == std::string::npos ? text : text.substr(separator + 1);
}

// Joins the numbers as "cone, module" when both are set, or gives whichever one is set. When both
// are empty the result is an empty string.
std::string SerialNumberText(const TCalDevice& device) {
    if (device.SerialNumber.empty()) {
        return AfterLastPathSeparator(device.ModuleSerialNumber);
    }
    if (device.ModuleSerialNumber.empty()) {
        return AfterLastPathSeparator(device.SerialNumber);
    }
    return AfterLastPathSeparator(device.SerialNumber) + ", " +
           AfterLastPathSeparator(device.ModuleSerialNumber);
}

} // namespace

void WriteCalibrationFileFromListInOpenInifile(const TCalDevice& CalDevice,
                                               const TAppSettings& settings, TIniFile& IniFile) {
    // A cone counts as present exactly when the device has its own serial number. The sleeve
    // distance and both area ratios are written only in that case.
    const bool hasCone = !CalDevice.SerialNumber.empty();
    // Falls back to the module's date when the device has no date of its own.
    IniFile.WriteString(Instrument, "CalDate",
                        CalDevice.CalDateStr.empty() ? CalDevice.ModuleCalDateStr
                                                     : CalDevice.CalDateStr);
    // Type and Name are written only when the device maps to a known instrument; otherwise neither
    // key is written.
    if (const auto name = InstrumentName(CalDevice.Device)) {
        IniFile.WriteInteger(Instrument, "Type", name->Code);
        IniFile.WriteString(Instrument, "Name", name->Name);
    }
    IniFile.WriteString(Instrument, "SerialNumber", SerialNumberText(CalDevice));
    if (hasCone) {
        IniFile.WriteInteger(Instrument, "Distance between tip and centre of friction sleeve",
                             CalDevice.Dist_tip_sleeve_mm);
    }
    // A shift of 5 with a cone gives 5 * 10 + 197 = 247, and 50 without a cone. A zero shift
    // writes no key at all.
    if (settings.SpecialeModuleShiftValue != 0) {
        // In 64 bits: the shift comes from the settings file.
        const std::int64_t distance =
            std::int64_t{settings.SpecialeModuleShiftValue} * 10 + (hasCone ? 197 : 0);
        IniFile.WriteString(Instrument, "Distance between tip and extra sensor module",
                            IntToStr(distance));
    }
    if (hasCone) {
        IniFile.WriteString(Instrument, "Net area ratio",
                            FloatToStrF(CalDevice.Net_area_ratio, TFloatFormat::ffFixed, 3, 3));
        IniFile.WriteString(
            Instrument, "Net area ratio sleeve",
            FloatToStrF(CalDevice.Net_area_ratio_sleeve, TFloatFormat::ffFixed, 3, 2));
    }
    // Sections are numbered without gaps: the reader stops at "Count".
    int written = 0;
    // Null and unmeasured signals get no section and do not advance the number, so the sections
    // written run from 1 to Count.
    for (const TSignal* signal : CalDevice.SignalList()) {
        if (signal == nullptr || !signal->Measured) {
            continue;
        }
        ++written;
        WriteSignalSection(*signal, IniFile, NumberedName("Signal", written));
    }
    IniFile.WriteInteger("ChannelList", "Count", written);
}

} // namespace terravox
