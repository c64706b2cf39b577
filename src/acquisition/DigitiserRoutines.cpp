/*
 * Turns the logger's raw byte stream into lines, and inspects or edits those "|"-separated lines.
 * TLineReceiver keeps its state and partial line between Receive calls, so the bytes may arrive in
 * chunks of any size. The free functions each work on one complete line and keep no state.
 */
#include "acquisition/DigitiserRoutines.h"

#include "base/NumberText.h"
#include "model/DigitiserLine.h"

#include <algorithm>
#include <limits>

namespace terravox {

void TLineReceiver::Receive(std::string_view bytes, const TLineCallback& onLine) {
    for (const char byte : bytes) {
        // While waiting for a line feed, every byte is dropped until one arrives; only then does a
        // new line start in recDIGData.
        switch (ReceiverStates) {
        case TReceiverStates::recDIGWaitForLFeed:
            if (byte == '\n') {
                RecBuffer.clear();
                ReceiverStates = TReceiverStates::recDIGData;
            }
            break;
        case TReceiverStates::recDIGData:
            if (byte == '\n') {
                // A line starts after a line feed; the first line after start
                // may arrive with or without one.
                RecBuffer.clear();
            } else if (byte == '\r') {
                std::string line;
                line.swap(RecBuffer);
                ReceiverStates = TReceiverStates::recDIGWaitForLFeed;
                onLine(line);
            } else if (RecBuffer.size() >= MaxLineLength) {
                RecBuffer.clear();
                ReceiverStates = TReceiverStates::recDIGWaitForLFeed;
            } else {
                RecBuffer.push_back(byte);
            }
            break;
        case TReceiverStates::recDIGIdle:
        case TReceiverStates::recDIGLFeed:
            break;
        }
    }
}

int CountSeparators(std::string_view line) {
    return static_cast<int>(std::count(line.begin(), line.end(), '|'));
}

std::string InvertPulseField(std::string_view line, int position) {
    std::size_t start = 0;
    // Skips position - 1 fields; for position 1 or less the loop does not run and the first field
    // is used. For "a|b|c" and position 2, start ends at 2.
    for (int skip = position - 1; skip > 0; --skip) {
        const std::size_t bar = line.find('|', start);
        if (bar == std::string_view::npos)
            return std::string(line);
        start = bar + 1;
    }
    // A last field with no closing "|" ends at the end of the line.
    const std::size_t end = std::min(line.find('|', start), line.size());
    const std::int64_t value = GetValueFromDigitiserLine(line.substr(start), 1);
    // The one value without a positive twin keeps the largest count there is.
    const std::int64_t inverted = value == std::numeric_limits<std::int64_t>::min()
                                      ? std::numeric_limits<std::int64_t>::max()
                                      : -value;
    std::string result(line.substr(0, start));
    result += IntToStr(inverted);
    result += line.substr(end);
    return result;
}

bool ContainsNumberAboveThreshold(std::string_view line, std::int64_t threshold) {
    if (CountSeparators(line) > 20)
        return true;
    constexpr int FieldsLooked = 7;
    // Only fields closed by "|" are tested; text after the seventh bar, or after the last bar, is
    // never looked at.
    for (int field = 0; field < FieldsLooked; ++field) {
        const std::size_t bar = line.find('|');
        if (bar == std::string_view::npos)
            break;
        const std::string_view text = line.substr(0, bar);
        line.remove_prefix(bar + 1);
        std::int64_t value = 0;
        // Counts are decimal; "$" and "0x" texts are not numbers of the logger.
        if (text.find_first_of("$xX") == std::string_view::npos && TryStrToInt64(text, value) &&
            value > threshold)
            return true;
    }
    return false;
}

std::string TimeBasedCommand(int periodMs) {
    constexpr std::int64_t MaxUnits = 999;
    // Example: 1234 ms gives 123.4, rounded to 123, "T123"; 15000 ms clamps to 999, and a negative
    // period clamps to 0.
    const std::int64_t units = std::clamp<std::int64_t>(RoundToInt64(periodMs / 10.0), 0, MaxUnits);
    std::string digits = IntToStr(units);
    // The clamp keeps the number to at most three digits, so the padding count is never negative:
    // 5 becomes "005".
    digits.insert(0, 3 - digits.size(), '0');
    return "T" + digits;
}

} // namespace terravox
