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

} // namespace terravox
