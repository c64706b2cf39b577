#pragma once

#include "ProgramArguments.h"
#include "SimulatedLogger.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace terravox::loggersim {

// What the operator of the simulated rig can type, one command a line:
// push, hold (the cone stays loaded after a push), pull, speed CMS,
// t50 SECONDS (half-time of the pore pressure while holding), power,
// status, help, quit, and the faults
// "fault silence SECONDS", "fault garbage", "fault split [LINES [PIECES]]",
// "fault cable [on|off]", "fault nocr".
enum class TConsoleResult { crDone, crQuit, crError };

TConsoleResult RunConsoleCommand(TSimulatedLogger& logger, std::string_view line,
                                 std::string& reply);

std::string ConsoleHelp();

// Command line of the program.
struct TProgramOptions : TLinkOptions {
    TSimulatedLoggerConfig Logger;
};

// Nothing, with `error` set, when the arguments are wrong or --link is missing.
std::optional<TProgramOptions> ParseProgramArguments(const std::vector<std::string>& args,
                                                     std::string& error);

std::string ProgramUsage();

} // namespace terravox::loggersim
