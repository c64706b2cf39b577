/*
 * Chooses the serial ports. The logger falls back to the simulated logger when no device resolves.
 * GPS and module get a simulated port only for the "sim" setting; otherwise they get a real device
 * or an empty choice, with a null Port and Simulated false.
 */
#include "app/LoggerPortFactory.h"

#include "app/QtSerialPort.h"

#include "model/AppSettings.h"

#include "SimulatedDevicePorts.h"
#include "SimulatedLoggerPort.h"

namespace terravox {

TLoggerPortChoice CreateLoggerPort(const std::string& deviceSetting, int portNumber,
                                   double countsPerMv, ITimeSource& time) {
    std::string device;
    // For "sim", device stays empty and the simulated branch is taken without resolving anything.
    if (deviceSetting != SimulatedLoggerDevice)
        device = ResolveSerialDevice(portNumber, deviceSetting);
    if (!device.empty())
        return {std::make_unique<TQtSerialPort>(device), false};

    loggersim::TSimulatedLoggerConfig config;
    // The simulated logger's resolution is taken from the stored counts per millivolt.
    config.Resolution = loggersim::ResolutionFor(countsPerMv);
    return {std::make_unique<loggersim::TSimulatedLoggerPort>(time, config), true};
}

namespace {

TLoggerPortChoice DevicePort(const std::string& deviceSetting, int portNumber) {
    // With no device name, only port numbers 1 to 32 are tried; 1000, for example, gives an empty
    // choice without a lookup.
    if (deviceSetting.empty() && (portNumber < 1 || portNumber > 32))
        return {};
    const std::string device = ResolveSerialDevice(portNumber, deviceSetting);
    // A name or number that resolves to nothing also gives an empty choice, never a simulated
    // port.
    if (device.empty())
        return {};
    return {std::make_unique<TQtSerialPort>(device), false};
}

} // namespace

TLoggerPortChoice CreateGpsPort(const TAppSettings& settings, ITimeSource& time) {
    if (settings.GpsDevice == SimulatedLoggerDevice) {
        loggersim::TSimulatedGpsConfig config;
        config.BaudRate = settings.GPS_Baudrate;
        return {std::make_unique<loggersim::TSimulatedGpsPort>(time, config), true};
    }
    return DevicePort(settings.GpsDevice, settings.GPS_port);
}

TLoggerPortChoice CreateModulePort(const TAppSettings& settings, ITimeSource& time) {
    if (settings.ModuleDevice == SimulatedLoggerDevice)
        return {std::make_unique<loggersim::TSimulatedModulePort>(time), true};
    return DevicePort(settings.ModuleDevice, settings.SMP_Port);
}

} // namespace terravox
