#include "base/Cp1252.h"

#include <gtest/gtest.h>

#include <string>

namespace terravox {
namespace {

struct TByteCase {
    unsigned char Byte;
    char32_t CodePoint;
    const char* Utf8;
};

// The whole range where the code page differs from Latin-1.
constexpr TByteCase HighControlRange[] = {
    {0x80, 0x20AC, "€"},      {0x81, 0x0081, "\u0081"}, {0x82, 0x201A, "‚"},
    {0x83, 0x0192, "ƒ"},      {0x84, 0x201E, "„"},      {0x85, 0x2026, "…"},
    {0x86, 0x2020, "†"},      {0x87, 0x2021, "‡"},      {0x88, 0x02C6, "ˆ"},
    {0x89, 0x2030, "‰"},      {0x8A, 0x0160, "Š"},      {0x8B, 0x2039, "‹"},
    {0x8C, 0x0152, "Œ"},      {0x8D, 0x008D, "\u008D"}, {0x8E, 0x017D, "Ž"},
    {0x8F, 0x008F, "\u008F"}, {0x90, 0x0090, "\u0090"}, {0x91, 0x2018, "‘"},
    {0x92, 0x2019, "’"},      {0x93, 0x201C, "“"},      {0x94, 0x201D, "”"},
    {0x95, 0x2022, "•"},      {0x96, 0x2013, "–"},      {0x97, 0x2014, "—"},
    {0x98, 0x02DC, "˜"},      {0x99, 0x2122, "™"},      {0x9A, 0x0161, "š"},
    {0x9B, 0x203A, "›"},      {0x9C, 0x0153, "œ"},      {0x9D, 0x009D, "\u009D"},
    {0x9E, 0x017E, "ž"},      {0x9F, 0x0178, "Ÿ"},
};

TEST(Cp1252, MapsEveryByteOfTheHighControlRangeBothWays) {
    for (const TByteCase& c : HighControlRange) {
        SCOPED_TRACE(static_cast<int>(c.Byte));
        const std::string byte(1, static_cast<char>(c.Byte));
        EXPECT_EQ(Cp1252ToCodePoint(c.Byte), c.CodePoint);
        EXPECT_EQ(CodePointToCp1252(c.CodePoint), c.Byte);
        EXPECT_EQ(Cp1252ToUtf8(byte), c.Utf8);
        EXPECT_EQ(Utf8ToCp1252(c.Utf8), byte);
    }
}

TEST(Cp1252, EveryByteSurvivesARoundTrip) {
    std::string all;
    for (int b = 0; b < 256; ++b) {
        all.push_back(static_cast<char>(b));
    }
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
}

TEST(Cp1252, WritesLatin1AsOneByteAndTheRestAsQuestionMarks) {
    const struct {
        const char* Utf8;
        std::string Bytes;
    } cases[] = {
        {"°C", "\xB0"
               "C"},
        {"µT", "\xB5T"},
        {"plain ASCII", "plain ASCII"},
        {"\u00A0ÿ", "\xA0\xFF"},
        {"Ω", "?"},      // Greek: no byte in this code page
        {"a😀b", "a?b"},  // outside the basic plane
        {"\u0080", "?"}, // a C1 control the code page does not carry
        {"\u20AC\u2122", "\x80\x99"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8ToCp1252(c.Utf8), c.Bytes) << c.Utf8;
    }
}

TEST(Cp1252, ReplacesEachIllFormedUtf8SequenceWithOneQuestionMark) {
    const struct {
        std::string Utf8;
        std::string Bytes;
    } cases[] = {
        {"\xE2\x82"
         "A",
         "?A"},                       // € cut short, then a letter
        {"x\xE2\x82", "x?"},          // cut short by the end of the text
        {"\x80\xBF", "??"},           // stray continuation bytes
        {"\xC0\xAF", "??"},           // overlong "/"
        {"\xE0\x80\xAF", "???"},      // overlong three-byte form
        {"\xED\xA0\x80", "???"},      // a surrogate
        {"\xF4\x90\x80\x80", "????"}, // above U+10FFFF
        {"\xF0\x9F\x98", "?"},        // four-byte form cut short
        {"\xFE\xFF", "??"},           // never valid
        {"\xC2\xB0\xC2", "\xB0?"},    // a good "°" then a lone lead byte
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8ToCp1252(c.Utf8), c.Bytes) << testing::PrintToString(c.Utf8);
    }
}

} // namespace
} // namespace terravox
