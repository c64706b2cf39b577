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

struct TDateParts {
    int Year = 1899, Month = 12, Day = 30;
    int Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
};
// Splits a date-time into calendar and clock fields (milliseconds rounded).
TDateParts DecodeDateTime(TDateTime value);

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);

// "dd-mm-yyyy", the date form of every file.
std::string FormatDateDMY(TDateTime value);
// "hh:nn:ss" on the 24-hour clock with the given time separator.
std::string FormatTimeHMS(TDateTime value, char timeSeparator = ':');

// Parses "d-m-yyyy" (one or two digit day and month) optionally followed by a
// time "h:n:s"; anything unreadable or a date that does not exist gives `now`.
TDateTime ExtractDateTime(std::string_view text, TDateTime now);

// The local wall-clock time of this machine.
TDateTime SystemNow();

} // namespace terravox
