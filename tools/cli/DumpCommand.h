#pragma once

#include "CliCommands.h"

#include <filesystem>
#include <string>
#include <vector>

namespace terravox {
class TCpt;
struct TAppSettings;
} // namespace terravox

namespace terravox::cli {

// Reads a sounding file with the readers that exist (the own sounding file
// for now); false when none of them takes it.
bool ReadSoundingFile(TCpt& sounding, const std::filesystem::path& file,
                      const TAppSettings& settings);

// The one FILE argument of dump and info; empty, with `error` set, otherwise.
std::string FileArgument(const std::vector<std::string>& args, std::string& error);

// `dump FILE`: every signal's samples of a sounding file as CSV, as `signals`
// prints them.
int RunDumpCommand(const std::vector<std::string>& args, TCliStreams streams);

} // namespace terravox::cli
