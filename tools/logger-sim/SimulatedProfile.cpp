/*
 * Turns profile text into a TSimulatedProfile and rewrites the time fields of logger lines.
 * LoadSimulatedProfile reads the file and hands its text to ParseSimulatedProfile, which splits it
 * into trimmed lines and sorts each by its prefix; any line without a known prefix is a data line.
 * WithLineTime finds the last two '|'-ended fields of a line and puts the output of LineTimeFields
 * in their place.
 */
#include "SimulatedProfile.h"

#include "base/NumberText.h"
#include "base/TextFile.h"

#include <algorithm>
#include <cstdint>

namespace terravox::loggersim {

namespace {

constexpr std::string_view kZeroPrefix = "zero:";
constexpr std::string_view kSilentPrefix = "silent after:";
constexpr std::string_view kHoldPrefix = "hold:";

std::string_view Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

} // namespace

std::optional<TSimulatedProfile> ParseSimulatedProfile(std::string_view text, std::string& error) {
    TSimulatedProfile profile;
    std::string unified(text);
    // A lone CR ends a line too.
    std::replace(unified.begin(), unified.end(), '\r', '\n');
    // A CR LF pair has become two line ends, so it leaves an empty line between them, which the
    // empty check skips.
    for (const std::string& raw : SplitLines(unified)) {
        const std::string_view line = Trimmed(raw);
        if (line.empty())
            continue;
        // Prefixes match only at the very start of the trimmed line and with this exact spelling;
        // a later zero line overwrites an earlier one.
        if (line.substr(0, kZeroPrefix.size()) == kZeroPrefix) {
            profile.ZeroLine = std::string(Trimmed(line.substr(kZeroPrefix.size())));
        } else if (line.substr(0, kHoldPrefix.size()) == kHoldPrefix) {
            profile.HoldLines.emplace_back(Trimmed(line.substr(kHoldPrefix.size())));
        } else if (line.substr(0, kSilentPrefix.size()) == kSilentPrefix) {
            const std::string count(Trimmed(line.substr(kSilentPrefix.size())));
            int lines = 0;
            if (!TryStrToInt(count, lines) || lines < 0) {
                error = "\"silent after:\" needs a number of lines, not \"" + count + "\"";
                return std::nullopt;
            }
            profile.SilentAfterLines = lines;
        } else
            profile.DataLines.emplace_back(line);
    }
    // Hold, zero and silence lines alone do not make a profile; at least one data line is
    // required.
    if (profile.DataLines.empty()) {
        error = "the profile has no data lines";
        return std::nullopt;
    }
    return profile;
}

std::optional<TSimulatedProfile> LoadSimulatedProfile(const std::string& path, std::string& error) {
    const auto bytes = ReadFileBytes(path);
    if (!bytes) {
        error = "cannot read the profile " + path;
        return std::nullopt;
    }
    auto profile = ParseSimulatedProfile(*bytes, error);
    // The parse error gets the path appended, e.g. "the profile has no data lines: p.txt".
    if (!profile)
        error += ": " + path;
    return profile;
}

std::string LineTimeFields(long long elapsedMs) {
    // Negative times count as zero. For 12345 ms: 12345 / 1000 = 12 and 345 / 10 = 34, giving
    // "12|34|".
    const std::int64_t elapsed = std::max<std::int64_t>(elapsedMs, 0);
    return IntToStr(elapsed / 1000) + '|' + IntToStr(elapsed % 1000 / 10) + '|';
}

std::string WithLineTime(std::string_view line, long long elapsedMs) {
    // Ends of the separators, so field k runs from after separator k-1 up to
    // separator k.
    std::vector<std::size_t> separators;
    for (std::size_t i = 0; i < line.size(); ++i)
        if (line[i] == '|')
            separators.push_back(i);
    const std::size_t n = separators.size();
    if (n < 2)
        return std::string(line);
    // For "7|5|0|0|" there are 4 separators, so the text is kept up to and including the second
    // one and "7|5|" is followed by the new fields. With only two separators the whole start is
    // replaced. Text after the last '|' is kept.
    const std::size_t begin = n >= 3 ? separators[n - 3] + 1 : 0;
    return std::string(line.substr(0, begin)) + LineTimeFields(elapsedMs) +
           std::string(line.substr(separators[n - 1] + 1));
}

} // namespace terravox::loggersim
