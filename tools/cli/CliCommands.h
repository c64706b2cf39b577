#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace terravox::cli {

// Exit codes shared by every command.
inline constexpr int ExitOk = 0;
inline constexpr int ExitFailure = 1;
inline constexpr int ExitUsage = 2;
inline constexpr int ExitCalibration = 3;

struct TCliStreams {
    std::istream& In;
    std::ostream& Out;
    std::ostream& Err;
};

// Runs the command named by args[0] (the program name is not included).
int RunCli(const std::vector<std::string>& args, TCliStreams streams);

// The usage text printed on a usage error.
std::string UsageText();

} // namespace terravox::cli
