#pragma once

#include "CliCommands.h"

#include <string>
#include <string_view>
#include <vector>

namespace terravox::cli {

// A JSON string literal of UTF-8 text.
std::string JsonString(std::string_view text);

// `info FILE`: the test information, the cone, the signals and the
// dissipation tests of a sounding file as one JSON object.
int RunInfoCommand(const std::vector<std::string>& args, TCliStreams streams);

} // namespace terravox::cli
