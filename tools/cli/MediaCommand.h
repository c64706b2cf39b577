#pragma once

#include "CliCommands.h"

#include <string>
#include <vector>

namespace terravox::cli {

// A full medium the operator did not replace.
inline constexpr int ExitMediaFull = 5;

// `media`: the end-of-test copy of the today log's files to the medium, each
// question answered "OK"; prints every file written. Exit 0; 1 when no drive
// was found or a copy failed; 2 for a usage error; 5 for a full medium.
int RunMediaCommand(const std::vector<std::string>& args, TCliStreams streams);
std::string MediaUsage();

} // namespace terravox::cli
