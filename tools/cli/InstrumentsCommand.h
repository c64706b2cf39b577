#pragma once

#include "CliCommands.h"

#include <string>
#include <vector>

namespace terravox::cli {

// The usage lines of "instruments".
std::string InstrumentsUsage();

// "instruments list|show|import|choose": the instrument library without its
// window.
int RunInstrumentsCommand(const std::vector<std::string>& args, TCliStreams streams);

} // namespace terravox::cli
