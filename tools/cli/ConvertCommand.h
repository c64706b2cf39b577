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

// `convert --to gef [--settings FILE] [--out DIR] [--force] FILE`: the
// sounding as read, and its dissipation tests, through the end-of-test GEF
// export.
bool IsGefConversion(const std::vector<std::string>& args);
int RunGefConvert(const std::vector<std::string>& args, TCliStreams streams);
std::string GefConvertUsage();

} // namespace terravox::cli
