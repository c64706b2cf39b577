#pragma once

#include "CliCommands.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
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

// Reads the sounding file that is the command's one argument into `sounding`
// and names it in `file`. Nothing when it was read; else the exit code, the
// reason written to stderr.
std::optional<int> ReadSoundingFileArgument(std::string_view command,
                                            const std::vector<std::string>& args,
                                            TCliStreams streams, TCpt& sounding, std::string& file);

// `dump FILE`: every signal's samples of a sounding file as CSV, as `signals`
// prints them.
int RunDumpCommand(const std::vector<std::string>& args, TCliStreams streams);

} // namespace terravox::cli
