#pragma once

#include "base/EnumTraits.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace terravox {

// Byte receiver of the logger link. Only recDIGWaitForLFeed and recDIGData
// are ever entered; the other two ignore every byte.
enum class TReceiverStates { recDIGIdle, recDIGWaitForLFeed, recDIGLFeed, recDIGData };
TERRAVOX_ENUM_COUNT(TReceiverStates, recDIGData, 4);

// Cuts the logger's byte stream into lines: a line is what lies between a
// line feed and the next carriage return. It starts collecting at once, so the
// first line after start needs no leading line feed and a stream joined in
// the middle of a line delivers that partial line first.
class TLineReceiver {
public:
    // A run this long without a carriage return is no logger line; it is
    // dropped and the receiver waits for the next line feed, so garbage on
    // the wire cannot grow the buffer without end.
    static constexpr std::size_t MaxLineLength = 4096;

    using TLineCallback = std::function<void(const std::string& line)>;

    // Runs the bytes through the receiver, calling `onLine` for every line
    // completed by a carriage return. The receiver has moved on before
    // `onLine` runs, so a line handler that throws leaves it consistent.
    void Receive(std::string_view bytes, const TLineCallback& onLine);

    TReceiverStates ReceiverStates = TReceiverStates::recDIGData;
    std::string RecBuffer;
};

// Number of "|" in a logger line.
int CountSeparators(std::string_view line);

// The line with field `position` (1-based, as GetValueFromDigitiserLine reads
// it) replaced by the decimal text of minus its value; everything before and
// after the field is kept. A line without that field comes back unchanged.
std::string InvertPulseField(std::string_view line, int position);

// Resolution test of the logger detection: true when the line has more than
// 20 separators or one of its first seven "|"-closed fields is a decimal
// integer above `threshold`. Fields that are no integer are skipped.
bool ContainsNumberAboveThreshold(std::string_view line, std::int64_t threshold);

// The sample-period command: "T" and the period in 10 ms units (rounded half
// to even, 0 to 999) as three digits: 50 ms gives "T005".
std::string TimeBasedCommand(int periodMs);

} // namespace terravox
