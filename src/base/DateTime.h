#pragma once

#include <string>
#include <string_view>

namespace terravox {

// Days since 30-12-1899 with the time of day as the fraction: the date-time
// value the sounding and calibration files were designed around.
using TDateTime = double;

bool TryEncodeDate(int year, int month, int day, TDateTime& result);
bool TryEncodeTime(int hour, int minute, int second, int millisecond, TDateTime& result);
// Throw std::invalid_argument for a date or time that does not exist.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int millisecond);

// A date plus a time of day; before day 0 the time counts backwards from the
// date, so -1.25 is 29-12-1899 06:00.
TDateTime CombineDateTime(TDateTime date, TDateTime time);

struct TDateParts {
    int Year = 1899, Month = 12, Day = 30;
    int Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
};
// Splits a date-time into calendar and clock fields; milliseconds are rounded
// half to even and a time that rounds up to 24:00 moves to the next day. NaN,
// infinities and values outside the years 1..9999 give the fields of day 0.
TDateParts DecodeDateTime(TDateTime value);

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);

// "dd-mm-yyyy", the date form of every file.
std::string FormatDateDMY(TDateTime value);
// "hh:nn:ss" on the 24-hour clock with the given time separator.
std::string FormatTimeHMS(TDateTime value, char timeSeparator = ':');

// Parses "d-m-yyyy" (one or two digit day and month, four digit year),
// optionally followed by a time "h:n:s" or "h:n" (one or two digits each).
// Text after the year without ":" is ignored. A part that is not a number,
// a date or a time that does not exist gives `now`.
TDateTime ExtractDateTime(std::string_view text, TDateTime now);

// The local wall-clock time of this machine.
TDateTime SystemNow();

} // namespace terravox
