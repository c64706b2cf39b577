#pragma once

// Cuts NMEA sentences out of the bytes of a serial port. Receivers differ in
// their line ends and chunking; whatever the split of the bytes across reads,
// the same sentences come out.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace terravox {

enum class TNmeaCheck {
    // "$" ... "*hh" with the right checksum.
    ncOk,
    // "$" ... without "*": only a "$POS" sentence may come without one.
    ncMissing,
    // "*" not followed by two hex digits, or the wrong sum.
    ncBad,
    // Not a sentence: no "$", a byte outside 0x20-0x7E, longer than the cap,
    // or cut short by the next "$".
    ncForm,
};

struct TNmeaLine {
    // The line as received, from "$" to the checksum (the whole line for ncForm).
    std::string Text;
    TNmeaCheck Check = TNmeaCheck::ncOk;
    // The input line it ended on, counted from 1 (CR LF is one line end).
    std::size_t LineNumber = 0;
};

// The XOR of the bytes between "$" and "*", which "*hh" must name.
unsigned char NmeaChecksum(std::string_view body);
// Checks "$...*hh" (either hex case).
TNmeaCheck CheckNmeaSentence(std::string_view line);
// The sentence without its "*hh".
std::string_view NmeaBody(std::string_view line);

class TNmeaReceiver {
public:
    // A longer line is no NMEA sentence (82 characters is the standard's
    // limit; proprietary ones run longer), and the buffer never grows beyond.
    static constexpr std::size_t MaxLineLength = 256;
    using TLineHandler = std::function<void(const TNmeaLine& line)>;

    // Lines end at LF, CR or CR LF; a "$" starts a new sentence.
    void Receive(std::string_view bytes, const TLineHandler& handler);
    // End of input (a file or stdin): the unterminated last line is taken too.
    // A serial port never ends, so it never calls this.
    void Flush(const TLineHandler& handler);
    void Reset();

private:
    void EndLine(const TLineHandler& handler);

    std::string FLine;
    bool FBad = false;
    bool FLastWasCR = false;
    std::size_t FLineNumber = 1;
};

} // namespace terravox
