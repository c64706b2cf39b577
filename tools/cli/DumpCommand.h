#pragma once

#include "CliCommands.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/SoundingFileChain.h"

namespace terravox {
class TCpt;
struct TAppSettings;
} // namespace terravox

namespace terravox::cli {

// Reads a sounding file through the program's chain of readers; false when
// none of them takes it. `kind` tells which one did.
bool ReadSoundingFile(TCpt& sounding, const std::filesystem::path& file,
                      const TAppSettings& settings, TSoundingFileKind* kind = nullptr);

// Reads the sounding file that is the command's one argument into `sounding`
// and names it in `file`. Nothing when it was read; else the exit code, the
// reason written to stderr.
std::optional<int> ReadSoundingFileArgument(std::string_view command,
                                            const std::vector<std::string>& args,
                                            TCliStreams streams, TCpt& sounding, std::string& file,
                                            TSoundingFileKind* kind = nullptr);

// `dump FILE`: every signal's samples of a sounding file as CSV, as `signals`
// prints them. `dump --diss FILE [K]`: dissipation test K (default 1) of a
// file that holds tests as CSV "Time,u,qc" (s, MPa, MPa).
int RunDumpCommand(const std::vector<std::string>& args, TCliStreams streams);

} // namespace terravox::cli
