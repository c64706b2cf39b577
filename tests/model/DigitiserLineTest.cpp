#include "model/DigitiserLine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace terravox {
namespace {

TEST(DigitiserLine, ReadsOneFieldAsAnInteger) {
    const char* line = "100|-200|12a||9223372036854775807|9223372036854775808|7";
    const struct {
        int Position;
        std::int64_t Value;
    } cases[] = {
        {1, 100},
        {0, 100}, // a position of 1 or less reads the first field
        {-5, 100},
        {2, -200},
        {3, 0}, // not a number
        {4, 0}, // empty
        {5, std::numeric_limits<std::int64_t>::max()},
        {6, 0}, // out of range
        {7, 7}, // last field without a separator
        {8, 0}, // beyond the line
        {200, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetValueFromDigitiserLine(line, c.Position), c.Value) << c.Position;
}

TEST(DigitiserLine, TypicalLoggerLine) {
    const char* line = "1234|5678|-12|0|0|0|0|0|4567|0|35|27|";
    EXPECT_EQ(GetValueFromDigitiserLine(line, 9), 4567);
    EXPECT_EQ(GetValueFromDigitiserLine(line, 12), 27);
    EXPECT_EQ(GetValueFromDigitiserLine(line, 13), 0);
    EXPECT_EQ(GetValueFromDigitiserLine("", 1), 0);
    EXPECT_EQ(GetValueFromDigitiserLine("|||", 2), 0);
}

// Fields are decimal: a hexadecimal text is as unreadable as any other.
TEST(DigitiserLine, HexadecimalFieldsReadAsZero) {
    for (const char* field : {"$1F", "0x1F", "0X10", "-$10", "+0x7"})
        EXPECT_EQ(GetValueFromDigitiserLine(std::string("5|") + field + "|", 2), 0) << field;
    EXPECT_EQ(GetValueFromDigitiserLine("5|+17|", 2), 17);
    EXPECT_EQ(GetValueFromDigitiserLine("5|0010|", 2), 10);
}

} // namespace
} // namespace terravox
