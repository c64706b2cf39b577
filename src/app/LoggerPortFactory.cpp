#include "app/LoggerPortFactory.h"

#include "app/QtSerialPort.h"

#include "SimulatedLoggerPort.h"

namespace terravox {

TLoggerPortChoice CreateLoggerPort(const std::string& deviceSetting, int portNumber,
                                   double countsPerMv, ITimeSource& time) {
    std::string device;
    if (deviceSetting != SimulatedLoggerDevice)
        device = ResolveSerialDevice(portNumber, deviceSetting);
    if (!device.empty())
        return {std::make_unique<TQtSerialPort>(device), false};

    loggersim::TSimulatedLoggerConfig config;
    config.Resolution = loggersim::ResolutionFor(countsPerMv);
    return {std::make_unique<loggersim::TSimulatedLoggerPort>(time, config), true};
}

} // namespace terravox
