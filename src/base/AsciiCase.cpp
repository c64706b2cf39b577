/*
 * Copies the text and maps each byte through the one-character overloads above, so non-letters and
 * multibyte UTF-8 bytes pass through unchanged.
 */
#include "base/AsciiCase.h"

#include <algorithm>

namespace terravox {

std::string AsciiLower(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        c = AsciiLower(c);
    return result;
}

std::string AsciiUpper(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        c = AsciiUpper(c);
    return result;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    // The four-iterator std::equal returns false when the lengths differ, so a prefix never
    // matches.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

} // namespace terravox
