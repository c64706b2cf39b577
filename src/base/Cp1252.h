#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace terravox {

// Files on disk are 8-bit Windows-1252 text; strings in memory are UTF-8. These
// convert at the file boundary. Every byte has a code point (the five bytes the
// code page leaves undefined map to the C1 controls of the same value), so any
// file read and written unchanged comes back byte for byte.

// The code point of one Windows-1252 byte.
char32_t Cp1252ToCodePoint(unsigned char byte);

// The Windows-1252 byte of a code point, or nothing when the code page has none.
std::optional<unsigned char> CodePointToCp1252(char32_t codePoint);

std::string Cp1252ToUtf8(std::string_view bytes);

// Characters without a Windows-1252 byte, and each ill-formed UTF-8 sequence,
// become "?".
std::string Utf8ToCp1252(std::string_view utf8);

} // namespace terravox
