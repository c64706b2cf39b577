#pragma once

#include "CliCommands.h"

#include <string>
#include <vector>

namespace terravox::cli {

// nmea [--distance M] [--angle DEG] [--pos]: GPS sentences from standard
// input through the program's receiver; one CSV row per used position.
int RunNmeaCommand(const std::vector<std::string>& args, TCliStreams streams);
// smp --cal FILE: one conductivity module message a line; the eleven computed
// values per line.
int RunSmpCommand(const std::vector<std::string>& args, TCliStreams streams);
std::string DeviceCommandsUsage();

} // namespace terravox::cli
