#pragma once

// Command lines of the GPS and module simulator programs.

#include "ProgramArguments.h"
#include "SimulatedDevicePorts.h"

#include <optional>
#include <string>
#include <vector>

namespace terravox::loggersim {

// What both device programs take: a link, a replay file, split pieces.
struct TDeviceSimOptions : TLinkOptions {
    bool Split = false;
};

struct TGpsSimOptions : TDeviceSimOptions {
    TSimulatedGpsConfig Gps;
};

struct TModuleSimOptions : TDeviceSimOptions {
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
