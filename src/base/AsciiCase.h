#pragma once

// Letter case of ASCII text, the same on every locale: file names, keys and
// codes from files and the logger are compared this way. Bytes outside A-Z
// and a-z (Windows-1252 letters included) are left as they are.

#include <string>
#include <string_view>

namespace terravox {

constexpr char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr char AsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string AsciiLower(std::string_view text);
std::string AsciiUpper(std::string_view text);

// Equal but for the case of ASCII letters.
bool EqualsNoCase(std::string_view a, std::string_view b);

} // namespace terravox
