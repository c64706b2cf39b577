#include "base/AsciiCase.h"

#include <gtest/gtest.h>

namespace terravox {
namespace {

// Windows-1252 letters (here "É" and "é", bytes 201 and 233) keep their case:
// a locale-dependent fold would change them on some systems only.
TEST(AsciiCase, FoldsOnlyAsciiLetters) {
    const std::string mixed = "T02-ab_Z\xC9\xE9.gef";
    EXPECT_EQ(AsciiUpper(mixed), "T02-AB_Z\xC9\xE9.GEF");
    EXPECT_EQ(AsciiLower(mixed), "t02-ab_z\xC9\xE9.gef");
}

TEST(AsciiCase, EqualsNoCase) {
    struct Case {
        std::string_view a, b;
        bool equal;
    };
    const Case cases[] = {
        {"t02", "T02", true},   {"Test Info", "test info", true}, {"", "", true},
        {"T02", "T02 ", false}, {"\xC9", "\xE9", false},          {"[", "{", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EqualsNoCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
}

} // namespace
} // namespace terravox
