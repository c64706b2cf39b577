#pragma once

#include "CliCommands.h"

#include <string>
#include <vector>

namespace terravox {
class TProcessContext;
struct TAppSettings;
} // namespace terravox

namespace terravox::cli {

// The settings of `settingsFile`, or the user's when empty, without loading
// their instrument.
TAppSettings ReadCommandSettings(const std::string& settingsFile, TProcessContext& context);

// `logs`: the log folder of the settings, the today log's entries, one day's
// work-log files and that day's daily report, as UTF-8. Exit 0; 2 for a
// usage error.
int RunLogsCommand(const std::vector<std::string>& args, TCliStreams streams);
std::string LogsUsage();

} // namespace terravox::cli
