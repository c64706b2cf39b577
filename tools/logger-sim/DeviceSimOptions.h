#pragma once

// Command lines of the GPS and module simulator programs.

#include "SimulatedDevicePorts.h"

#include <optional>
#include <string>
#include <vector>

namespace terravox::loggersim {

struct TGpsSimOptions {
    std::string LinkPath;
    std::string ReplayPath;
    bool Split = false;
    TSimulatedGpsConfig Gps;
};

struct TModuleSimOptions {
    std::string LinkPath;
    std::string ReplayPath;
    bool Split = false;
    TSimulatedModuleConfig Module;
};

// Nothing, with `error` set, when the arguments are wrong or --link is missing.
std::optional<TGpsSimOptions> ParseGpsSimArguments(const std::vector<std::string>& args,
                                                   std::string& error);
std::optional<TModuleSimOptions> ParseModuleSimArguments(const std::vector<std::string>& args,
                                                         std::string& error);
std::string GpsSimUsage();
std::string ModuleSimUsage();

} // namespace terravox::loggersim
