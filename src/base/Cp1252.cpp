/*
 * Converts between Windows-1252 bytes and UTF-8 text. Bytes 0x80..0x9F go through a 32-entry table
 * and every other byte maps to the code point of the same value; the reverse direction looks the
 * code point up in the same table. Both string conversions copy runs of ASCII bytes as blocks and
 * hand each remaining byte or sequence to AppendUtf8 or DecodeUtf8At. DecodeUtf8At checks each
 * sequence against the well-formed UTF-8 byte ranges.
 */
#include "base/Cp1252.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace terravox {
namespace {

// 0x80..0x9F; the rest of the code page equals Latin-1.
constexpr std::array<char32_t, 32> HighControlRange{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98..9F
};

// Writes one, two or three bytes. Its callers pass only results of Cp1252ToCodePoint, all below
// 0x10000, so three bytes is the widest form needed. For example, 0x20AC gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
    auto put = [&out](std::uint32_t v) { out.push_back(static_cast<char>(v)); };
    const auto c = static_cast<std::uint32_t>(cp);
    if (c < 0x80) {
        put(c);
    } else if (c < 0x800) {
        put(0xC0 | (c >> 6));
        put(0x80 | (c & 0x3F));
    } else {
        // Every Windows-1252 code point lies in the basic plane.
        put(0xE0 | (c >> 12));
        put(0x80 | ((c >> 6) & 0x3F));
        put(0x80 | (c & 0x3F));
    }
}

struct TDecoded {
    std::optional<char32_t> CodePoint; // empty for an ill-formed sequence
    std::size_t Length;                // bytes consumed, at least 1
};

// Decodes one sequence at `pos`. An ill-formed sequence consumes its maximal
// well-formed prefix, so "E2 82 41" gives one replacement and then "A".
TDecoded DecodeUtf8At(std::string_view s, std::size_t pos) {
    const auto byteAt = [&s](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byteAt(pos);
    if (lead < 0x80) {
        return {lead, 1};
    }
    // need counts the continuation bytes. lo and hi bound only the first continuation byte and are
    // narrowed for E0, ED, F0 and F4.
    std::size_t need = 0;
    unsigned char lo = 0x80;
    unsigned char hi = 0xBF;
    char32_t cp = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 1;
        cp = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 2;
        cp = lead & 0x0Fu;
        if (lead == 0xE0) {
            lo = 0xA0; // no overlong forms
        } else if (lead == 0xED) {
            hi = 0x9F; // no surrogates
        }
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 3;
        cp = lead & 0x07u;
        if (lead == 0xF0) {
            lo = 0x90;
        } else if (lead == 0xF4) {
            hi = 0x8F; // nothing above U+10FFFF
        }
    } else {
        // 80..C1 and F5..FF never start a well-formed sequence; C0 and C1 could only start
        // overlong forms. One byte is consumed.
        return {std::nullopt, 1};
    }
    std::size_t len = 1;
    for (std::size_t k = 0; k < need; ++k) {
        // The input ends inside the sequence: the bytes read so far count as one ill-formed
        // sequence.
        if (pos + len >= s.size()) {
            return {std::nullopt, len};
        }
        const unsigned char b = byteAt(pos + len);
        const unsigned char min = k == 0 ? lo : 0x80;
        const unsigned char max = k == 0 ? hi : 0xBF;
        if (b < min || b > max) {
            // The offending byte is not consumed, so the next pass decodes it afresh, as with the
            // 41 after E2 82.
            return {std::nullopt, len};
        }
        cp = (cp << 6) | (b & 0x3Fu);
        ++len;
    }
    return {cp, len};
}

} // namespace

char32_t Cp1252ToCodePoint(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F) {
        return HighControlRange[static_cast<std::size_t>(byte - 0x80)];
    }
    return byte;
}

std::optional<unsigned char> CodePointToCp1252(char32_t codePoint) {
    // 0x80..0x9F is left out here because those bytes stand for the table's characters. A C1
    // control is found only where the table lists it (0x81, 0x8D, 0x8F, 0x90, 0x9D), which keeps
    // every byte round-tripping.
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) {
        return static_cast<unsigned char>(codePoint);
    }
    for (std::size_t i = 0; i < HighControlRange.size(); ++i) {
        if (HighControlRange[i] == codePoint) {
            return static_cast<unsigned char>(0x80 + i);
        }
    }
    return std::nullopt;
}

namespace {

// Length of the run of ASCII bytes from `pos`: copied as one block.
std::size_t AsciiRun(std::string_view s, std::size_t pos) {
    std::size_t end = pos;
    while (end < s.size() && static_cast<unsigned char>(s[end]) < 0x80) {
        ++end;
    }
    return end - pos;
}

} // namespace

std::string Cp1252ToUtf8(std::string_view bytes) {
    std::string out;
    // Reserves one extra byte per eight input bytes; text with more non-ASCII bytes just
    // reallocates.
    out.reserve(bytes.size() + bytes.size() / 8);
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t run = AsciiRun(bytes, pos);
        out.append(bytes.substr(pos, run));
        pos += run;
        if (pos < bytes.size()) {
            // Here pos is on a byte of 0x80 or more, which always needs two or three UTF-8 bytes:
            // 0xE9 becomes C3 A9.
            AppendUtf8(out, Cp1252ToCodePoint(static_cast<unsigned char>(bytes[pos])));
            ++pos;
        }
    }
    return out;
}

std::string Utf8ToCp1252(std::string_view utf8) {
    std::string out;
    // The output is never longer than the input, because each sequence of one or more bytes yields
    // exactly one byte.
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const std::size_t run = AsciiRun(utf8, pos);
        out.append(utf8.substr(pos, run));
        pos += run;
        if (pos < utf8.size()) {
            const TDecoded d = DecodeUtf8At(utf8, pos);
            pos += d.Length;
            const std::optional<unsigned char> b =
                d.CodePoint ? CodePointToCp1252(*d.CodePoint) : std::nullopt;
            out.push_back(b ? static_cast<char>(*b) : '?');
        }
    }
    return out;
}

} // namespace terravox
