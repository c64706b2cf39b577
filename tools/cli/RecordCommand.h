#pragma once

#include "CliCommands.h"

#include <string>
#include <vector>

namespace terravox::cli {

// `record`: a whole sounding without a screen. Exit codes: 0 back in sdIdle
// with everything saved, 1 a failure (also an interruption before the
// recording started), 2 a usage error, 4 the information page refused
// "Next", 5 the drift warning before the test answered with Abort, 6 no
// logger answered. State changes and message boxes are reported on the
// error stream, the paths of the files written on the output stream.
int RunRecordCommand(const std::vector<std::string>& args, TCliStreams streams);

} // namespace terravox::cli
