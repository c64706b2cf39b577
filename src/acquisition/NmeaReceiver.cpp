#include "acquisition/NmeaReceiver.h"

namespace terravox {

namespace {

// Returns -1 for any character that is not a hex digit, which the caller treats as a bad checksum.
int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

bool Printable(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x20 && byte <= 0x7E;
}

} // namespace

unsigned char NmeaChecksum(std::string_view body) {
    unsigned char sum = 0;
    for (const char c : body)
        sum ^= static_cast<unsigned char>(c);
    return sum;
}

TNmeaCheck CheckNmeaSentence(std::string_view line) {
    if (line.empty() || line.front() != '$')
        return TNmeaCheck::ncForm;
    // The last "*" counts, and exactly two characters must follow it; e.g. "$A*41" passes, since
    // the XOR of "A" alone is 0x41.
    const std::size_t star = line.rfind('*');
    if (star == std::string_view::npos)
        return TNmeaCheck::ncMissing;
    if (star + 3 != line.size())
        return TNmeaCheck::ncBad;
    const int high = HexDigit(line[star + 1]);
    const int low = HexDigit(line[star + 2]);
    if (high < 0 || low < 0)
        return TNmeaCheck::ncBad;
    return NmeaChecksum(line.substr(1, star - 1)) == high * 16 + low ? TNmeaCheck::ncOk
                                                                     : TNmeaCheck::ncBad;
}

std::string_view NmeaBody(std::string_view line) {
    const std::size_t star = line.rfind('*');
    return star == std::string_view::npos ? line : line.substr(0, star);
}

void TNmeaReceiver::Receive(std::string_view bytes, const TLineHandler& handler) {
    for (const char c : bytes) {
        // An LF straight after a CR is skipped, so CR LF ends one line and counts once. The flag
        // is updated before the skip, so CR CR still ends two lines.
        const bool lineFeedAfterReturn = c == '\n' && FLastWasCR;
        FLastWasCR = c == '\r';
        if (lineFeedAfterReturn)
            continue;
        if (c == '\r' || c == '\n') {
            EndLine(handler);
            // Every line end advances the count, blank ones included, so numbers match the input
            // even when nothing is emitted.
            ++FLineNumber;
        } else if (c == '$') {
            // A "$" inside a line emits what came before it as ncForm and starts afresh, even when
            // that line was already marked bad.
            if (!FLine.empty() || FBad)
                handler(TNmeaLine{FLine, TNmeaCheck::ncForm, FLineNumber});
            FLine.assign(1, '$');
            FBad = false;
        } else if (!Printable(c) || FLine.size() == MaxLineLength) {
            // Once bad, the rest of the line is dropped up to its end or the next "$"; the kept
            // prefix is what the handler sees.
            FBad = true;
        } else if (!FBad) {
            FLine.push_back(c);
        }
    }
}

void TNmeaReceiver::Flush(const TLineHandler& handler) {
    EndLine(handler);
    FLastWasCR = false;
}

void TNmeaReceiver::Reset() {
    FLine.clear();
    FBad = false;
    FLastWasCR = false;
    FLineNumber = 1;
}

void TNmeaReceiver::EndLine(const TLineHandler& handler) {
    // A blank line produces no handler call.
    if (FLine.empty() && !FBad)
        return;
    const TNmeaCheck check = FBad ? TNmeaCheck::ncForm : CheckNmeaSentence(FLine);
    handler(TNmeaLine{FLine, check, FLineNumber});
    FLine.clear();
    FBad = false;
}

} // namespace terravox
