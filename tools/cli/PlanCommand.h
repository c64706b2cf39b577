#pragma once

#include "CliCommands.h"

#include <string>
#include <vector>

namespace terravox::cli {

// `plan FILE [--xml OUT]`: a spreadsheet or plan file's points as CSV, and
// optionally the plan file written. Exit 0; 1 for a plan that cannot be
// read or written; 2 for a usage error or an unknown file type.
int RunPlanCommand(const std::vector<std::string>& args, TCliStreams streams);
std::string PlanUsage();

} // namespace terravox::cli
