#pragma once

#include "acquisition/SerialPort.h"

#include <memory>
#include <string>

namespace terravox {

class ITimeSource;

// The device setting that selects the simulated logger.
inline constexpr const char* SimulatedLoggerDevice = "sim";

struct TLoggerPortChoice {
    std::unique_ptr<ISerialPort> Port;
    // The simulated logger answers instead of a real one: the operator must see it.
    bool Simulated = false;
};

// The port of the CPT logger: the simulated logger for the device setting
// "sim", else the device the setting names, else the n-th serial device of the
// machine for port number n; a machine without one gets the simulated logger.
// `countsPerMv` is the stored resolution, which the simulated logger takes on.
TLoggerPortChoice CreateLoggerPort(const std::string& deviceSetting, int portNumber,
                                   double countsPerMv, ITimeSource& time);

struct TAppSettings;

// The GPS receiver's port: the in-process simulated receiver for the device
// setting "sim", else the device the setting names, else the n-th serial
// device for port number n; nullptr when there is none.
TLoggerPortChoice CreateGpsPort(const TAppSettings& settings, ITimeSource& time);
// The conductivity module's port likewise; port numbers outside 1 to 32 (the
// 1000 marker among them) give none.
TLoggerPortChoice CreateModulePort(const TAppSettings& settings, ITimeSource& time);

} // namespace terravox
