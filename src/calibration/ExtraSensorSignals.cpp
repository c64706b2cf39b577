#include "calibration/ExtraSensorSignals.h"

#include "calibration/CalIniFile.h"
#include "model/AppSettings.h"
#include "model/CPTclass.h"
#include "model/CalDeviceClass.h"
#include "model/SignalClass.h"

#include <memory>
#include <string>

namespace terravox {

namespace {

using I = TSignalIdent;

// The sensor's file read into a sounding of its own. The settings the reader
// would change (the conductivity module switch, the module shift) belong to
// the instrument in use, so it gets a copy of them.
std::unique_ptr<TCpt> ReadSensorFile(TCpt& sounding, const TAppSettings& settings,
                                     const std::string& fileName) {
    TAppSettings readSettings;
    readSettings.qc_OffsetEnabled = settings.qc_OffsetEnabled;
    readSettings.fs_OffsetEnabled = settings.fs_OffsetEnabled;
    readSettings.u_OffsetEnabled = settings.u_OffsetEnabled;
    readSettings.Qt_OffsetEnabled = settings.Qt_OffsetEnabled;
    std::unique_ptr<TCpt> sensor;
    std::unique_ptr<TCalDevice> device;
    if (!ReadCalibrationFile(sounding.Context(), readSettings, device, sensor, fileName))
        return nullptr;
    // The device only points at the sensor sounding's signals.
    device->ClearSignalList();
    return sensor;
}

bool AddCopy(TCpt& sounding, const TCpt& sensor, I identity, const char* title) {
    const TSignal* source = sensor.getSignal(identity);
    if (source == nullptr)
        return false;
    auto copy = std::make_unique<TSignal>(sounding.Context());
    source->AssignTo(*copy);
    copy->CalcMethod = TCalcMethod::calcm105;
    copy->Store = true;
    copy->FormatId = TFormatId::fi6_1;
    SetSignalColor(*copy);
    copy->SignalUnitStr = title;
    sounding.AddSignal(std::move(copy));
    return true;
}

} // namespace

bool AddTotalForceSignal(TCpt& sounding, const TAppSettings& settings) {
    const auto sensor = ReadSensorFile(sounding, settings, settings.TotalForceFileName);
    return sensor != nullptr && AddCopy(sounding, *sensor, I::Qt_Hydr, "Qt Hydr. [kN]");
}

bool AddFFDSignals(TCpt& sounding, const TAppSettings& settings) {
    const auto sensor = ReadSensorFile(sounding, settings, settings.FFDFileName);
    if (sensor == nullptr)
        return false;
    const bool first = AddCopy(sounding, *sensor, I::ffd_signal1, "FFD1 [mV]");
    const bool second = AddCopy(sounding, *sensor, I::ffd_signal2, "FFD2 [mV]");
    return first || second;
}

void AddSensorSignals(TCpt& sounding, const TAppSettings& settings) {
    if (settings.UseTotalForce)
        AddTotalForceSignal(sounding, settings);
    if (settings.UseFFD)
        AddFFDSignals(sounding, settings);
}

} // namespace terravox
