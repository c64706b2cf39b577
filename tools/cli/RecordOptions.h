#pragma once

#include "base/DateTime.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace terravox::cli {

// The device name that picks the in-process simulated logger.
inline constexpr const char* SimulatedPortName = "sim";

// How a drift warning before the test is answered.
enum class TZeroPolicy { zpIgnore, zpAbort };

struct TRecordOptions {
    // Empty: the settings file of the user's configuration folder.
    std::string SettingsFile;
    // "sim" or an absolute device path; empty: the logger device of the
    // settings.
    std::string Port;
    std::string SimProfile;
    bool Fast = false;
    // Recording stops once the penetration length reaches this many metres.
    std::optional<double> UntilLengthM;
    // "LastCpt" keys of the settings file and their values, in order.
    std::vector<std::pair<std::string, std::string>> Info;
    TZeroPolicy ZeroPolicy = TZeroPolicy::zpIgnore;
    // "sim" or an absolute device path of the GPS receiver and the
    // conductivity module; empty: none. A replay is what the simulator sends.
    std::string Gps;
    std::string GpsReplay;
    double GpsWaitS = 5.0;
    std::string Smp;
    std::string SmpReplay;
    // Dissipation tests: one where the penetration length first reaches each
    // of these metres (increasing), each lasting this many seconds.
    std::vector<double> DissAtM;
    double DissSeconds = 60.0;
    // With --fast: where the manual clock starts; else this machine's time.
    std::optional<TDateTime> StartTime;
};

// "dd-mm-yyyy" and "dd-mm-yyyy hh:nn:ss", exactly so and existing; false
// for anything else.
bool TryParseDateDMY(std::string_view text, TDateTime& result);
bool TryParseDateTimeDMY(std::string_view text, TDateTime& result);

// Nothing, with `error` set, for options a user got wrong.
std::optional<TRecordOptions> ParseRecordOptions(const std::vector<std::string>& args,
                                                 std::string& error);

// The lines of the usage text for the command.
std::string RecordUsage();

} // namespace terravox::cli
