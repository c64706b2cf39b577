#pragma once

#include "CliCommands.h"

#include <optional>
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

// The reason on the error stream and the usage text; the usage exit code.
int ConvertUsageError(TCliStreams streams, const std::string& error);
// `--out DIR` naming no folder is a usage error, for every target, before
// anything is read; nothing when DIR is empty or a folder.
std::optional<int> MissingOutFolder(const std::string& out, TCliStreams streams);

} // namespace terravox::cli
