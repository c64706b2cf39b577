/*
 * Pins down the day-count date format: a TDateTime is a double whose whole part counts days from
 * 30 Dec 1899 and whose fraction is the time of day. Encoding validates its input: the Try forms
 * return false and leave the output untouched, and the plain forms throw invalid_argument.
 * Decoding rounds to the millisecond and turns values it cannot show into default parts. The text
 * formats and the parser, which falls back to a given "now", are checked last.
 */
#include "base/DateTime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace terravox {
namespace {

// Worked example: 1900-01-01 is day 2, and 1900 is not a leap year, so 1900-03-01 is 2 + 31 + 28 =
// 61.
TEST(DateTime, DatesCountDaysFromTheEndOf1899) {
    struct Case {
        int Year, Month, Day;
        double Expected;
    };
    const std::vector<Case> cases = {
        {1899, 12, 30, 0},   {1899, 12, 31, 1},   {1900, 1, 1, 2},         {1900, 3, 1, 61},
        {1970, 1, 1, 25569}, {2024, 1, 1, 45292}, {2024, 3, 5, 45356},     {2000, 2, 29, 36585},
        {1899, 12, 29, -1},  {1, 1, 1, -693593},  {9999, 12, 31, 2958465},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Expected);
        // The -99 sentinel shows that a successful encode overwrites the output.
        TDateTime value = -99;
        ASSERT_TRUE(TryEncodeDate(c.Year, c.Month, c.Day, value));
        EXPECT_EQ(value, c.Expected);
        EXPECT_EQ(EncodeDate(c.Year, c.Month, c.Day), c.Expected);
    }
}

TEST(DateTime, DatesThatDoNotExistAreRefused) {
    struct Case {
        int Year, Month, Day;
    };
    // 1900-02-29 is refused because 1900 is divisible by 100 but not by 400; years outside 1 to
    // 9999 are refused too.
    const std::vector<Case> cases = {
        {2023, 2, 29}, {2024, 2, 30}, {1900, 2, 29}, {2024, 4, 31}, {2024, 13, 1}, {2024, 0, 1},
        {2024, 1, 0},  {2024, 1, 32}, {0, 1, 1},     {10000, 1, 1}, {-5, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Day) + "-" + std::to_string(c.Month) + "-" +
                     std::to_string(c.Year));
        TDateTime value = -99;
        EXPECT_FALSE(TryEncodeDate(c.Year, c.Month, c.Day, value));
        EXPECT_EQ(value, -99);
        EXPECT_THROW(EncodeDate(c.Year, c.Month, c.Day), std::invalid_argument);
    }
}

TEST(DateTime, LeapYearsAndMonthLengths) {
    EXPECT_TRUE(IsLeapYear(2024));
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_FALSE(IsLeapYear(2023));
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_EQ(DaysInMonth(2024, 2), 29);
    EXPECT_EQ(DaysInMonth(2023, 2), 28);
    EXPECT_EQ(DaysInMonth(2023, 4), 30);
    EXPECT_EQ(DaysInMonth(2023, 12), 31);
    // A month outside 1 to 12 gives 0 rather than throwing.
    EXPECT_EQ(DaysInMonth(2023, 0), 0);
    EXPECT_EQ(DaysInMonth(2023, 13), 0);
}

TEST(DateTime, TimesAreFractionsOfADay) {
    EXPECT_EQ(EncodeTime(0, 0, 0, 0), 0.0);
    EXPECT_EQ(EncodeTime(12, 0, 0, 0), 0.5);
    EXPECT_EQ(EncodeTime(6, 0, 0, 0), 0.25);
    // 23:59:59.999 is 86399999 of the 86400000 milliseconds in a day.
    EXPECT_DOUBLE_EQ(EncodeTime(23, 59, 59, 999), 86399999.0 / 86400000.0);

    struct Case {
        int Hour, Minute, Second, Millisecond;
    };
    const std::vector<Case> invalid = {
        {24, 0, 0, 0}, {-1, 0, 0, 0}, {0, 60, 0, 0}, {0, 0, 60, 0}, {0, 0, 0, 1000}, {0, 0, 0, -1},
    };
    for (const Case& c : invalid) {
        TDateTime value = -99;
        EXPECT_FALSE(TryEncodeTime(c.Hour, c.Minute, c.Second, c.Millisecond, value));
        EXPECT_EQ(value, -99);
        EXPECT_THROW(EncodeTime(c.Hour, c.Minute, c.Second, c.Millisecond), std::invalid_argument);
    }
}

void ExpectParts(const TDateParts& parts, const TDateParts& expected) {
    EXPECT_EQ(parts.Year, expected.Year);
    EXPECT_EQ(parts.Month, expected.Month);
    EXPECT_EQ(parts.Day, expected.Day);
    EXPECT_EQ(parts.Hour, expected.Hour);
    EXPECT_EQ(parts.Minute, expected.Minute);
    EXPECT_EQ(parts.Second, expected.Second);
    EXPECT_EQ(parts.Millisecond, expected.Millisecond);
}

TEST(DateTime, DecodeGivesBackWhatWasEncoded) {
    const std::vector<TDateParts> cases = {
        {2024, 3, 5, 14, 30, 15, 0},     {2024, 2, 29, 23, 59, 59, 999}, {1899, 12, 30, 0, 0, 0, 0},
        {1899, 12, 29, 6, 0, 0, 0},      {1900, 1, 1, 0, 0, 0, 1},       {1, 1, 1, 12, 0, 0, 500},
        {9999, 12, 31, 23, 59, 59, 999}, {2038, 1, 19, 3, 14, 8, 123},   {1752, 9, 14, 1, 2, 3, 4},
    };
    for (const TDateParts& c : cases) {
        const TDateTime value =
            CombineDateTime(EncodeDate(c.Year, c.Month, c.Day),
                            EncodeTime(c.Hour, c.Minute, c.Second, c.Millisecond));
        SCOPED_TRACE(value);
        ExpectParts(DecodeDateTime(value), c);
    }
    // Before day 0 the time counts back from the date.
    EXPECT_EQ(CombineDateTime(EncodeDate(1899, 12, 29), EncodeTime(6, 0, 0, 0)), -1.25);
}

// 23:59:59.9996 rounds up to 86400000 ms, a whole day, which carries into the date: 2024 is a leap
// year, so 28 Feb becomes 29 Feb, and 31 Dec 2023 becomes 1 Jan 2024.
TEST(DateTime, DecodeCarriesARoundedMidnightIntoTheNextDay) {
    const TDateTime almostMidnight =
        EncodeDate(2024, 2, 28) + 86399999.6 / 86400000.0; // 23:59:59.9996
    ExpectParts(DecodeDateTime(almostMidnight), {2024, 2, 29, 0, 0, 0, 0});
    EXPECT_EQ(FormatDateDMY(almostMidnight), "29-02-2024");
    EXPECT_EQ(FormatTimeHMS(almostMidnight), "00:00:00");

    const TDateTime lastDay = EncodeDate(2023, 12, 31) + 86399999.6 / 86400000.0;
    ExpectParts(DecodeDateTime(lastDay), {2024, 1, 1, 0, 0, 0, 0});
}

// NaN, infinities and values past 9999-12-31 or before 0001-01-01 decode to default parts, and the
// date formats as day 0, 30-12-1899.
TEST(DateTime, DecodeOfUnrepresentableValuesGivesDayZero) {
    const double cases[] = {std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity(),
                            1e300,
                            -1e300,
                            EncodeDate(9999, 12, 31) + 1,
                            EncodeDate(1, 1, 1) - 1.5};
    for (double value : cases) {
        SCOPED_TRACE(value);
        ExpectParts(DecodeDateTime(value), TDateParts{});
        EXPECT_EQ(FormatDateDMY(value), "30-12-1899");
    }
}

TEST(DateTime, FormatsDayMonthYearAndClockTime) {
    const TDateTime value = EncodeDate(2024, 3, 5) + EncodeTime(14, 5, 9, 600);
    EXPECT_EQ(FormatDateDMY(value), "05-03-2024");
    EXPECT_EQ(FormatTimeHMS(value), "14:05:09"); // milliseconds are not rounded into seconds
    EXPECT_EQ(FormatTimeHMS(value, '.'), "14.05.09");
    EXPECT_EQ(FormatDateDMY(EncodeDate(1, 1, 1)), "01-01-0001");
    EXPECT_EQ(FormatDateDMY(EncodeDate(2023, 12, 31)), "31-12-2023");
    EXPECT_EQ(FormatTimeHMS(EncodeTime(0, 0, 0, 0)), "00:00:00");
}

// Day and month take one or two digits and the year four, with blanks around the text ignored; a
// time after one space may omit seconds. A word after the date is ignored, but a malformed time
// part gives now. Worked example: "31-12-1899 12:00:00" is day 1 plus 0.5, so 1.5.
TEST(DateTime, ExtractDateTimeReadsDayMonthYearOrGivesNow) {
    const TDateTime now = 12345.678;
    const TDateTime march5 = EncodeDate(2024, 3, 5);
    const TDateTime withTime = march5 + EncodeTime(14, 30, 15, 0);
    struct Case {
        std::string Text;
        TDateTime Expected;
    };
    const std::vector<Case> cases = {
        {"5-3-2024", march5},
        {"05-03-2024", march5},
        {"05-3-2024", march5},
        {" 5-03-2024\r\n", march5},
        {"05-03-2024 14:30:15", withTime},
        {"5-3-2024 14:30:15 ", withTime},
        {"05-03-2024 14:30", march5 + EncodeTime(14, 30, 0, 0)},
        {"05-03-2024 7:5:3", march5 + EncodeTime(7, 5, 3, 0)},
        {"05-03-2024 extra", march5},
        {"29-02-2024", EncodeDate(2024, 2, 29)},
        {"31-12-1899 12:00:00", 1.5},
        // A part that is not a number or a date that does not exist.
        {"29-02-2023", now},
        {"32-01-2024", now},
        {"00-01-2024", now},
        {"01-13-2024", now},
        {"ab-01-2024", now},
        {"01-ab-2024", now},
        {"01-01-20ab", now},
        {"05-03-24", now},
        {"2024-03-05", now},
        {"005-03-2024", now},
        {"05-003-2024", now},
        {"-03-2024", now},
        {"05--2024", now},
        {"+5-3-2024", now},
        {"05/03/2024", now},
        {"05-03", now},
        {"", now},
        {"   ", now},
        {"05-03-2024 25:00:00", now},
        {"05-03-2024 14:60:00", now},
        {"05-03-2024 14:xx:00", now},
        {"05-03-2024 14:30:15:10", now},
        {"05-03-2024 14:30:15.5", now},
        {"05-03-2024 14:", now},
        {"05-03-2024 :30", now},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.Text + "\"");
        EXPECT_EQ(ExtractDateTime(c.Text, now), c.Expected);
    }
}

// The UTC reference turns milliseconds since 1970 into days and adds 25569, the day number of
// 1970-01-01 from the first test; one second of slack covers the gap between the two clock reads.
TEST(DateTime, SystemNowIsTheLocalClock) {
    using namespace std::chrono;
    const auto utcMs = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    const double utcNow = static_cast<double>(utcMs) / 86400000.0 + 25569.0;
    const TDateTime local = SystemNow();
    // Local time differs from UTC by the zone offset, at most 14 hours.
    EXPECT_LE(std::fabs(local - utcNow), 14.0 / 24.0 + 1.0 / 86400.0);
    const TDateParts parts = DecodeDateTime(local);
    EXPECT_GE(parts.Year, 2024);
}

} // namespace
} // namespace terravox
