#pragma once

#include "CliCommands.h"

#include <string>
#include <vector>

namespace terravox::cli {

// `convert --to TARGET [--out DIR] [--settings FILE] FILE.TVO`: the files of
// another format for a recorded sounding, as the recording would have
// written them.
int RunConvertCommand(const std::vector<std::string>& args, TCliStreams streams);
std::string ConvertUsage();

} // namespace terravox::cli
