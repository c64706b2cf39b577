/*
 * Pins down the number-text routines. They round half to even and truncate to double and int64,
 * clamping or failing outside the range. FloatToStrF is checked in fixed, general, exponent and
 * number notations, and the fifteen-digit and shortest forms must read back. MyFloatToStrF writes
 * a fixed count of decimals, and the parsers take floats and decimal or hex integers strictly.
 * Most tests are table driven, with SCOPED_TRACE naming the failing row.
 */
#include "base/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace terravox {
namespace {

constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr std::int64_t Int64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t Int64Min = std::numeric_limits<std::int64_t>::min();

TEST(Rounding, HalvesGoToTheEvenNeighbourAndTruncationTowardZero) {
    struct Case {
        double Value, Rounded, Truncated;
    };
    // Halves go to the even neighbour in both signs, so -3.5 gives -4, while truncation drops the
    // fraction toward zero. 0.49999999999999994, the largest double below a half, must give 0.
    // 4503599627370497, which is 2^52 + 1, is already whole and passes through unchanged.
    const std::vector<Case> cases = {
        {2.5, 2, 2},
        {3.5, 4, 3},
        {-2.5, -2, -2},
        {-3.5, -4, -3},
        {0.5, 0, 0},
        {1.5, 2, 1},
        {-0.5, 0, 0},
        {2.4999, 2, 2},
        {2.5001, 3, 2},
        {-2.7, -3, -2},
        {0.49999999999999994, 0, 0},
        {4503599627370497.0, 4503599627370497.0, 4503599627370497.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Value);
        EXPECT_EQ(RoundHalfEven(c.Value), c.Rounded);
        EXPECT_EQ(RoundToInt64(c.Value), static_cast<std::int64_t>(c.Rounded));
        EXPECT_EQ(TruncTowardZero(c.Value), c.Truncated);
        EXPECT_EQ(TruncToInt64(c.Value), static_cast<std::int64_t>(c.Truncated));
    }
}

TEST(Rounding, Int64ConversionsClampOrFailOutsideTheRange) {
    struct Case {
        double Value;
        std::int64_t Clamped;
    };
    // NaN clamps to 0, and each infinity or value past the int64 range clamps to the nearer limit;
    // 9223372036854775808.0 is 2^63, one past Int64Max.
    const std::vector<Case> cases = {
        {NaN, 0},         {Inf, Int64Max},   {-Inf, Int64Min},
        {1e19, Int64Max}, {-1e19, Int64Min}, {9223372036854775808.0, Int64Max},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Value);
        EXPECT_EQ(RoundToInt64(c.Value), c.Clamped);
        EXPECT_EQ(TruncToInt64(c.Value), c.Clamped);
        // The Try forms must fail and leave the output untouched, which the sentinel 42 detects.
        std::int64_t result = 42;
        EXPECT_FALSE(TryRoundToInt64(c.Value, result));
        EXPECT_FALSE(TryTruncToInt64(c.Value, result));
        EXPECT_EQ(result, 42);
    }
    std::int64_t result = 0;
    // -2^63 is exactly Int64Min, so the lower bound is inclusive while 2^63 fails.
    ASSERT_TRUE(TryRoundToInt64(-9223372036854775808.0, result));
    EXPECT_EQ(result, Int64Min);
    ASSERT_TRUE(TryTruncToInt64(-7.9, result));
    EXPECT_EQ(result, -7);
}

struct FloatFormatCase {
    double Value;
    TFloatFormat Format;
    int Precision, Digits;
    std::string Expected;
};

// Fixed rounds to Precision significant digits, then pads to Digits decimals: 123.456 at precision
// 4 becomes 123.5, written 123.50. When the integer part needs more digits than Precision,
// exponent form follows, so 12345.6 gives 1.235E4. Halves round away from zero on the stored
// value: 0.125 gives 0.13, while 1.005, stored just below, gives 1.00. A negative value rounding
// to zero loses its sign.
TEST(FloatToStrF, RoundsToThePrecisionFirstThenWritesTheNotation) {
    using enum TFloatFormat;
    // General stays plain up to 1e14 and switches at 1e15 and 1e-5. Precision 99 writes the same
    // as 18, precision 0 still yields one digit (1E2), and Digits pads the exponent, as in
    // 1.5E-07. Exponent pads its signed exponent to Digits, and Number groups the integer digits
    // in threes.
    const std::vector<FloatFormatCase> cases = {
        // Fixed: significant digits first, then padded decimals.
        {12.3456, ffFixed, 4, 2, "12.35"},
        {123.456, ffFixed, 4, 2, "123.50"},
        {0.123456, ffFixed, 4, 4, "0.1235"},
        {1234.567, ffFixed, 5, 2, "1234.60"},
        {23.46, ffFixed, 3, 2, "23.50"},
        {123.4, ffFixed, 3, 2, "123.00"},
        {0.71, ffFixed, 3, 3, "0.710"},
        {1, ffFixed, 3, 2, "1.00"},
        {9.9996, ffFixed, 4, 2, "10.00"},
        {-9.9996, ffFixed, 4, 2, "-10.00"},
        {0.1234, ffFixed, 6, 3, "0.123"},
        {0.006, ffFixed, 15, 2, "0.01"},
        {0.004, ffFixed, 15, 2, "0.00"},
        {0.0004, ffFixed, 15, 2, "0.00"},
        {-0.001, ffFixed, 6, 2, "0.00"},
        {-0.0, ffFixed, 6, 2, "0.00"},
        {0.0, ffFixed, 4, 0, "0"},
        {0.5, ffFixed, 5, 0, "1"},
        {1234.5, ffFixed, 5, 0, "1235"},
        {150, ffFixed, 3, 0, "150"},
        {1e20, ffFixed, 18, 2, "1E20"},
        // More integer digits than the precision: exponent form.
        {12345.6, ffFixed, 4, 1, "1.235E4"},
        {9999.6, ffFixed, 4, 2, "1E4"},
        {-1234567, ffFixed, 6, 2, "-1.23457E6"},
        // Halves of the decimal expansion go away from zero.
        {0.125, ffFixed, 15, 2, "0.13"},
        {2.5, ffFixed, 1, 0, "3"},
        {1.005, ffFixed, 15, 2, "1.00"},
        // General: shortest of fixed and exponent.
        {1000, ffGeneral, 15, 0, "1000"},
        {2.5, ffGeneral, 15, 0, "2.5"},
        {0.1 + 0.2, ffGeneral, 15, 0, "0.3"},
        {1e-5, ffGeneral, 15, 0, "1E-5"},
        {0.0001, ffGeneral, 15, 0, "0.0001"},
        {1.5e20, ffGeneral, 15, 0, "1.5E20"},
        {1e15, ffGeneral, 15, 0, "1E15"},
        {1e14, ffGeneral, 15, 0, "100000000000000"},
        {-0.5, ffGeneral, 15, 0, "-0.5"},
        {0, ffGeneral, 15, 0, "0"},
        {1.5e-7, ffGeneral, 15, 2, "1.5E-07"},
        {0.1, ffGeneral, 18, 0, "0.100000000000000006"},
        {0.1, ffGeneral, 99, 0, "0.100000000000000006"},
        {123.456, ffGeneral, 0, 0, "1E2"},
        // Exponent: all precision digits, signed exponent of minimum width.
        {12345.6, ffExponent, 5, 2, "1.2346E+04"},
        {1.23456789e10, ffExponent, 9, 2, "1.23456789E+10"},
        {-0.025, ffExponent, 7, 4, "-2.500000E-0002"},
        {0, ffExponent, 4, 2, "0.000E+00"},
        {7, ffExponent, 1, 0, "7E+0"},
        // Number: thousands separators.
        {1234567.891, ffNumber, 15, 2, "1,234,567.89"},
        {-123.4, ffNumber, 15, 1, "-123.4"},
        {123456, ffNumber, 15, 0, "123,456"},
        // Non-finite values.
        {NaN, ffFixed, 4, 2, "NAN"},
        {Inf, ffGeneral, 15, 0, "INF"},
        {-Inf, ffExponent, 4, 2, "-INF"},
    };
    for (const FloatFormatCase& c : cases) {
        SCOPED_TRACE(c.Expected);
        EXPECT_EQ(FloatToStrF(c.Value, c.Format, c.Precision, c.Digits), c.Expected);
    }
}

// A ',' argument makes the comma the decimal mark, and in Number notation the thousands mark then
// becomes a dot.
TEST(FloatToStrF, UsesTheGivenSeparators) {
    EXPECT_EQ(FloatToStrF(12.3456, TFloatFormat::ffFixed, 4, 2, ','), "12,35");
    EXPECT_EQ(FloatToStrF(1234567.5, TFloatFormat::ffNumber, 15, 1, ','), "1.234.567,5");
    EXPECT_EQ(FloatToStrF(1.5e-7, TFloatFormat::ffGeneral, 15, 0, ','), "1,5E-7");
    EXPECT_EQ(FloatToStrGeneral(2.5, ','), "2,5");
    EXPECT_EQ(FloatToStrShortest(2.5, ','), "2,5");
}

TEST(FloatToStrGeneral, WritesUpToFifteenSignificantDigits) {
    // Fifteen significant digits hide the binary error of 0.1 + 0.2 and cut 1/3, and exponent form
    // appears for 123456789012345678 and the subnormal 5e-324.
    const std::vector<std::pair<double, std::string>> cases = {
        {0.1 + 0.2, "0.3"},
        {1000, "1000"},
        {2.5, "2.5"},
        {1e-5, "1E-5"},
        {1.0 / 3, "0.333333333333333"},
        {123456789012345678.0, "1.23456789012346E17"},
        {-1e300, "-1E300"},
        {5e-324, "4.94065645841247E-324"},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(FloatToStrGeneral(value), expected);
    }
}

TEST(FloatToStrShortest, ReadsBackToTheSameDouble) {
    // Shortest text is the fewest digits that parse back to the same double, so 0.1 + 0.2 needs
    // 17; -0.0 is written 0 and still compares equal on reading back.
    const std::vector<std::pair<double, std::string>> cases = {
        {1000, "1000"}, {2.5, "2.5"},
        {-0.5, "-0.5"}, {0.1 + 0.2, "0.30000000000000004"},
        {1e20, "1E20"}, {1e-5, "1E-5"},
        {-0.0, "0"},    {1.7976931348623157e308, "1.7976931348623157E308"},
        {NaN, "NAN"},   {-Inf, "-INF"},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(FloatToStrShortest(value), expected);
        double back = 0;
        if (std::isfinite(value)) {
            ASSERT_TRUE(TryStrToFloat(expected, back)) << expected;
            EXPECT_EQ(back, value);
        }
    }
}

TEST(SingleToStrShortest, ReadsBackToTheSameSingle) {
    // A single's shortest text is not that of its double: 0.01f is 0.00999999977...
    const std::vector<std::pair<float, std::string>> cases = {{0.01f, "0.01"},
                                                              {1.25f, "1.25"},
                                                              {-3.7f, "-3.7"},
                                                              {16777216.0f, "16777216"},
                                                              {1e-7f, "1E-7"}};
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(SingleToStrShortest(value), expected);
        double back = 0;
        ASSERT_TRUE(TryStrToFloat(expected, back));
        // Narrowing to float before comparing, since the text need only identify the single.
        EXPECT_EQ(static_cast<float>(back), value);
    }
    EXPECT_EQ(SingleToStrShortest(2.5f, ','), "2,5");
}

TEST(MyFloatToStrF, TruncatesTheIntegerAndRoundsTheFractionHalfToEven) {
    struct Case {
        double Value;
        int Decimals;
        std::string Expected;
    };
    // The exact halves 0.125 and 0.375 go to the even 0.12 and 0.38, and negative results that
    // round to zero lose the sign. Large values are written in full rather than in exponent form,
    // and a negative decimal count acts like zero.
    const std::vector<Case> cases = {
        {-0.004, 2, "0.00"},
        {-0.006, 2, "-0.01"},
        {-0.5, 2, "-0.50"},
        {1.996, 2, "2.00"},
        {-1.996, 2, "-2.00"},
        {0.125, 2, "0.12"},
        {0.375, 2, "0.38"},
        {0.999, 2, "1.00"},
        {-1.999, 2, "-2.00"},
        {0.285, 2, "0.28"}, // the double just below 0.285 stays below the half
        {1234.567, 2, "1234.57"},
        {12.05, 1, "12.1"},
        {3.0, 3, "3.000"},
        {0.05, 2, "0.05"},
        {-12.3456, 3, "-12.346"},
        {1e20, 2, "100000000000000000000.00"},
        {-1.5e17, 1, "-150000000000000000.0"},
        {52.20576, 10, "52.2057600000"},
        {2.5, 0, "2"},
        {3.5, 0, "3"},
        {2.6, 0, "3"},
        {-0.6, 0, "-1"},
        {-0.4, 0, "0"},
        {7.25, -1, "7"},
        {0, 2, "0.00"},
        {-0.0, 2, "0.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Expected);
        EXPECT_EQ(MyFloatToStrF(c.Value, c.Decimals), c.Expected);
    }
}

TEST(MyFloatToStrF, ExtremeArgumentsDoNotCrash) {
    EXPECT_EQ(MyFloatToStrF(NaN, 2), "NAN");
    EXPECT_EQ(MyFloatToStrF(-Inf, 2), "-INF");
    const std::string manyDecimals = MyFloatToStrF(0.5, 1000);
    // The count is capped: "0." plus 300 decimals makes 302 characters.
    EXPECT_EQ(manyDecimals.size(), 302U);
    EXPECT_EQ(manyDecimals.substr(0, 6), "0.5000");
    // The largest double has 309 integer digits, so the sign, those digits, the point and one
    // decimal make 312.
    EXPECT_EQ(MyFloatToStrF(-1.7976931348623157e308, 1).size(), 312U);
}

TEST(TryStrToFloat, AcceptsPlainDecimalNumbersOnly) {
    struct Case {
        std::string Text;
        char Separator;
        double Expected;
    };
    // Accepted: surrounding blanks, tabs and line ends, one leading sign, a bare leading or
    // trailing separator and a signed exponent; 1e-400 underflows to 0.
    const std::vector<Case> accepted = {
        {"1.5", '.', 1.5},    {" -2.25 ", '.', -2.25},
        {"+3", '.', 3},       {"1,5", ',', 1.5},
        {".5", '.', 0.5},     {"5.", '.', 5},
        {"1e3", '.', 1000},   {"1.5E-2", '.', 0.015},
        {"-2e+2", '.', -200}, {"\t7\r\n", '.', 7},
        {"0.1", '.', 0.1},    {"1e-400", '.', 0},
        {"007", '.', 7},      {"4.9e-324", '.', 4.9e-324},
    };
    for (const Case& c : accepted) {
        SCOPED_TRACE(c.Text);
        double value = -99;
        ASSERT_TRUE(TryStrToFloat(c.Text, value, c.Separator));
        EXPECT_EQ(value, c.Expected);
    }
    // Rejected: the other separator, doubled or lone signs, digitless exponents, group marks, inf,
    // nan, hex, trailing letters and overflow such as 1e400, with the output left at -99.
    const std::vector<Case> rejected = {
        {"", '.', 0},      {" ", '.', 0},       {"1.2.3", '.', 0},  {"1,5", '.', 0},
        {"1.5", ',', 0},   {"1e", '.', 0},      {"1e+", '.', 0},    {"--1", '.', 0},
        {"+-1", '.', 0},   {".", '.', 0},       {"-", '.', 0},      {"e5", '.', 0},
        {"1 000", '.', 0}, {"1,000.5", '.', 0}, {"inf", '.', 0},    {"nan", '.', 0},
        {"0x1A", '.', 0},  {"1e400", '.', 0},   {"-1e400", '.', 0}, {"12abc", '.', 0},
        {"1.5x", '.', 0},
    };
    for (const Case& c : rejected) {
        SCOPED_TRACE(c.Text);
        double value = -99;
        EXPECT_FALSE(TryStrToFloat(c.Text, value, c.Separator));
        EXPECT_EQ(value, -99);
        EXPECT_EQ(StrToFloatDef(c.Text, 8.5, c.Separator), 8.5);
    }
    EXPECT_EQ(StrToFloatDef("2.5", 8.5), 2.5);
}

TEST(TryStrToInt, AcceptsDecimalAndHexWithinTheRange) {
    struct Case {
        std::string Text;
        std::int64_t Expected;
    };
    // Hex takes $ or 0x in either case after any sign, and both bases reach the full int64 range.
    const std::vector<Case> accepted = {
        {"0", 0},
        {" 42 ", 42},
        {"-17", -17},
        {"+5", 5},
        {"$1F", 31},
        {"0x1f", 31},
        {"0XFF", 255},
        {"-$10", -16},
        {"007", 7},
        {"9223372036854775807", Int64Max},
        {"-9223372036854775808", Int64Min},
        {"$7FFFFFFFFFFFFFFF", Int64Max},
    };
    for (const Case& c : accepted) {
        SCOPED_TRACE(c.Text);
        std::int64_t value = -99;
        ASSERT_TRUE(TryStrToInt64(c.Text, value));
        EXPECT_EQ(value, c.Expected);
        EXPECT_EQ(StrToInt64Def(c.Text, -99), c.Expected);
    }
    // $8000000000000000 fails rather than wrapping to Int64Min, and a sign after $ is refused.
    const std::vector<std::string> rejected = {
        "",
        " ",
        "--1",
        "+-1",
        "0x",
        "$",
        "-",
        "1.5",
        "1e3",
        "12a",
        "$G",
        "0xG",
        "1 2",
        "x10",
        "$-1",
        "9223372036854775808",
        "-9223372036854775809",
        "$8000000000000000",
        "99999999999999999999999",
    };
    for (const std::string& text : rejected) {
        SCOPED_TRACE(text);
        std::int64_t value = -99;
        EXPECT_FALSE(TryStrToInt64(text, value));
        EXPECT_EQ(value, -99);
    }
}

TEST(TryStrToInt, FailsOutsideTheIntRange) {
    int value = -99;
    EXPECT_TRUE(TryStrToInt("2147483647", value));
    EXPECT_EQ(value, 2147483647);
    EXPECT_TRUE(TryStrToInt("-2147483648", value));
    // Written as -2147483647 - 1 because the literal 2147483648 does not fit int before the minus
    // applies.
    EXPECT_EQ(value, -2147483647 - 1);
    EXPECT_FALSE(TryStrToInt("2147483648", value));
    // The int range applies after parsing, so $FFFFFFFF fails instead of becoming -1.
    EXPECT_FALSE(TryStrToInt("$FFFFFFFF", value));
    EXPECT_EQ(StrToIntDef("1 plus", 3), 3);
    EXPECT_EQ(StrToIntDef("7", 3), 7);
    EXPECT_EQ(StrToIntDef("-2147483649", 3), 3);
}

TEST(IntToStr, WritesTheWholeRange) {
    EXPECT_EQ(IntToStr(0), "0");
    EXPECT_EQ(IntToStr(-42), "-42");
    EXPECT_EQ(IntToStr(Int64Max), "9223372036854775807");
    EXPECT_EQ(IntToStr(Int64Min), "-9223372036854775808");
}

} // namespace
} // namespace terravox
