#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace terravox::loggersim {

// A sounding to play back on the simulated rig: what the unloaded cone reads
// while the rig stands or pulls, and the logger lines of the push.
struct TSimulatedProfile {
    // A complete logger line; empty leaves the rig's own unloaded line.
    std::string ZeroLine;
    // Complete logger lines, one per sample while pushing; the push ends
    // after the last one.
    std::vector<std::string> DataLines;
    // The logger sends this many lines in all, then nothing more (switched
    // off, its cable pulled out); nothing: it goes on.
    std::optional<int> SilentAfterLines = std::nullopt;
    // Complete logger lines, one per sample while the rig holds (a
    // dissipation test), on from where the last hold left off; the last one
    // repeats. None: the rig's own held cone.
    std::vector<std::string> HoldLines = {};
};

// Reads a profile text: lines "zero: <logger line>" (the last one counts),
// "hold: <logger line>", "silent after: <lines>" and data lines; blank
// lines are skipped and CR, LF or CR LF end a line.
// Nothing, with `error` set, when the text has no data line.
std::optional<TSimulatedProfile> ParseSimulatedProfile(std::string_view text, std::string& error);

// The profile in a file; nothing, with `error` set, when the file cannot be
// read or its text is no profile.
std::optional<TSimulatedProfile> LoadSimulatedProfile(const std::string& path, std::string& error);

// The line with its two time fields (the last two, seconds and hundredths)
// set to `elapsedMs`; a line with fewer than two fields comes back unchanged.
std::string WithLineTime(std::string_view line, long long elapsedMs);

// The two time fields for `elapsedMs`, each followed by "|": "12|34|".
std::string LineTimeFields(long long elapsedMs);

} // namespace terravox::loggersim
