#pragma once

#include "CliCommands.h"
#include "model/LoggerProfiles.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace terravox {
class TCpt;
}

namespace terravox::cli {

struct TSignalsOptions {
    std::string ConeFile;
    std::string ModuleFile;
    double CountsPerMv = HighResolutionLogger.CountsTo_mV;
    // A logger line taken as the zero reading before the test.
    std::optional<std::string> ZeroLine;
    bool UseU = true;
    bool FirstAtZero = false;
};

// Nothing, with `error` set, for options a user got wrong.
std::optional<TSignalsOptions> ParseSignalsOptions(const std::vector<std::string>& args,
                                                   std::string& error);

// `Length,` and the identity names, then a row per sample index: the length
// and each signal's value, empty where a signal has no sample at that index.
void WriteSignalSamplesCsv(const TCpt& sounding, std::ostream& out);

int RunSignalsCommand(const std::vector<std::string>& args, TCliStreams streams);

} // namespace terravox::cli
