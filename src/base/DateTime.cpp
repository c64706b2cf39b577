/*
 * Converts between calendar fields and TDateTime values. A date goes through a day number counted
 * from 01-01-1970 using March-based proleptic Gregorian era arithmetic, then shifts so that
 * 30-12-1899 is day 0; the time of day is a fraction of 86400000 ms. Encoding checks every field
 * before computing, and decoding rejects values outside the years 1..9999 and rounds to the
 * millisecond. The parser and formatters build on these, and SystemNow feeds the local clock
 * through the same encoders with a per-thread cache of the calendar conversion.
 */
#include "base/DateTime.h"

#include "base/NumberText.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <optional>
#include <stdexcept>
#include <string>

namespace terravox {

namespace {

constexpr std::int64_t MillisecondsPerDay = 86400000;
// 30-12-1899, day 0 of a TDateTime, counted from 01-01-1970.
constexpr std::int64_t DayZeroFromUnixEpoch = -25569;
constexpr int MinYear = 1;
constexpr int MaxYear = 9999;

// Days since 01-01-1970 of a date of the proleptic Gregorian calendar.
std::int64_t DaysFromCivil(std::int64_t year, int month, int day) {
    // Years are counted from March so that the leap day falls at the end of a year; January and
    // February belong to the year before. 719468 is the day count from 01-03-0000 to 01-01-1970.
    // Example: 01-03-2000 gives era 5, dayOfEra 0, so 730485 - 719468 = 11017.
    year -= month <= 2 ? 1 : 0;
    // An era of 400 years repeats the calendar exactly in 146097 days. For negative years,
    // subtracting 399 makes the division round toward minus infinity.
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// The inverse of DaysFromCivil: the same eras, then the month index (0 for March up to 11 for
// February) is turned back into 1..12, and the year moves forward for January and February.
void CivilFromDays(std::int64_t days, int& year, int& month, int& day) {
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    const std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
}

std::int64_t TDateTimeDay(int year, int month, int day) {
    return DaysFromCivil(year, month, day) - DayZeroFromUnixEpoch;
}

// Pads to two digits only; values above 99 are returned in full.
std::string TwoDigits(int value) {
    std::string text = IntToStr(value);
    return text.size() < 2 ? "0" + text : text;
}

// Unsigned decimal digits only, with a length between the bounds.
bool ParseDigits(std::string_view text, std::size_t minLength, std::size_t maxLength, int& result) {
    if (text.size() < minLength || text.size() > maxLength) {
        return false;
    }
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + (c - '0');
    }
    result = value;
    return true;
}

// "h:n:s" or "h:n" with one- or two-digit parts.
bool ParseTime(std::string_view text, TDateTime& result) {
    // A missing seconds part stays 0. Every piece between colons is parsed, including an empty
    // one, so "12::30" or a trailing colon fails. A fourth piece fails the count check before it
    // is read.
    int parts[3] = {0, 0, 0};
    std::size_t count = 0;
    while (true) {
        const std::size_t colon = text.find(':');
        if (count == 3 || !ParseDigits(text.substr(0, colon), 1, 2, parts[count])) {
            return false;
        }
        ++count;
        if (colon == std::string_view::npos) {
            break;
        }
        text.remove_prefix(colon + 1);
    }
    // count >= 2 rejects a bare hour. TryEncodeTime applies the ranges, so "24:00" fails.
    return count >= 2 && TryEncodeTime(parts[0], parts[1], parts[2], 0, result);
}

} // namespace

bool IsLeapYear(int year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DaysInMonth(int year, int month) {
    static constexpr int Days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) {
        return 0;
    }
    return month == 2 && IsLeapYear(year) ? 29 : Days[month - 1];
}

bool TryEncodeDate(int year, int month, int day, TDateTime& result) {
    // DaysInMonth gives 0 for a month outside 1..12, so the day test also rejects such months.
    if (year < MinYear || year > MaxYear || day < 1 || day > DaysInMonth(year, month)) {
        return false;
    }
    // The result is a whole number of days; for example, 01-01-1970 gives 25569.
    result = static_cast<TDateTime>(TDateTimeDay(year, month, day));
    return true;
}

bool TryEncodeTime(int hour, int minute, int second, int millisecond, TDateTime& result) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
        millisecond < 0 || millisecond > 999) {
        return false;
    }
    // 60LL widens the arithmetic to 64 bits. 12:00:00.000 is 43200000 ms, half a day, so the
    // result is 0.5.
    const std::int64_t ms = ((hour * 60LL + minute) * 60 + second) * 1000 + millisecond;
    result = static_cast<double>(ms) / static_cast<double>(MillisecondsPerDay);
    return true;
}

TDateTime EncodeDate(int year, int month, int day) {
    TDateTime result = 0;
    if (!TryEncodeDate(year, month, day, result)) {
        throw std::invalid_argument("Invalid date " + IntToStr(day) + "-" + IntToStr(month) + "-" +
                                    IntToStr(year));
    }
    return result;
}

TDateTime EncodeTime(int hour, int minute, int second, int millisecond) {
    TDateTime result = 0;
    if (!TryEncodeTime(hour, minute, second, millisecond, result)) {
        throw std::invalid_argument("Invalid time " + IntToStr(hour) + ":" + IntToStr(minute) +
                                    ":" + IntToStr(second) + "." + IntToStr(millisecond));
    }
    return result;
}

TDateTime CombineDateTime(TDateTime date, TDateTime time) {
    // Subtracting keeps the time in the fraction's magnitude for negative dates. DecodeDateTime
    // reads it back as the absolute value of the part after truncation.
    return date < 0 ? date - time : date + time;
}

TDateParts DecodeDateTime(TDateTime value) {
    const std::int64_t minDay = TDateTimeDay(MinYear, 1, 1);
    const std::int64_t maxDay = TDateTimeDay(MaxYear, 12, 31);
    TDateParts parts;
    // Both bounds are exclusive with a day of slack, so fractions inside the first and last days
    // pass. The check also bounds value before the cast to int64.
    if (!std::isfinite(value) || value <= static_cast<double>(minDay - 1) ||
        value >= static_cast<double>(maxDay + 1)) {
        return parts;
    }
    const double wholeDays = std::trunc(value);
    std::int64_t day = static_cast<std::int64_t>(wholeDays);
    // Rounding can reach a whole day: 23:59:59.9996 yields 86400000 ms.
    std::int64_t ms = RoundToInt64(std::fabs(value - wholeDays) * MillisecondsPerDay);
    if (ms >= MillisecondsPerDay) {
        // Rounded up to midnight: the clock moves to the next day.
        ++day;
        ms -= MillisecondsPerDay;
    }
    // Only the midnight roll-over can push the day past 31-12-9999 here; that case also gives day
    // 0's fields.
    if (day < minDay || day > maxDay) {
        return parts;
    }
    // CivilFromDays counts from 01-01-1970, so day 25569 becomes 0.
    CivilFromDays(day + DayZeroFromUnixEpoch, parts.Year, parts.Month, parts.Day);
    parts.Hour = static_cast<int>(ms / 3600000);
    parts.Minute = static_cast<int>(ms / 60000 % 60);
    parts.Second = static_cast<int>(ms / 1000 % 60);
    parts.Millisecond = static_cast<int>(ms % 1000);
    return parts;
}

std::string FormatDateDMY(TDateTime value) {
    const TDateParts parts = DecodeDateTime(value);
    std::string year = IntToStr(parts.Year);
    // Years below 1000 are zero-padded to four digits. An out-of-range value decodes to the
    // default fields and prints as 30-12-1899.
    if (year.size() < 4) {
        year.insert(0, 4 - year.size(), '0');
    }
    return TwoDigits(parts.Day) + "-" + TwoDigits(parts.Month) + "-" + year;
}

std::string FormatTimeHMS(TDateTime value, char timeSeparator) {
    const TDateParts parts = DecodeDateTime(value);
    return TwoDigits(parts.Hour) + timeSeparator + TwoDigits(parts.Minute) + timeSeparator +
           TwoDigits(parts.Second);
}

TDateTime ExtractDateTime(std::string_view text, TDateTime now) {
    text = TrimBlanks(text);
    const std::size_t firstDash = text.find('-');
    // A dash at position 0 leaves an empty day, which ParseDigits rejects. Positions 1 and 2 allow
    // a one- or two-digit day.
    if (firstDash == std::string_view::npos || firstDash > 2) {
        return now;
    }
    const std::size_t secondDash = text.find('-', firstDash + 1);
    if (secondDash == std::string_view::npos || secondDash - firstDash - 1 > 2) {
        return now;
    }
    int day = 0;
    int month = 0;
    int year = 0;
    if (!ParseDigits(text.substr(0, firstDash), 1, 2, day) ||
        !ParseDigits(text.substr(firstDash + 1, secondDash - firstDash - 1), 1, 2, month) ||
        !ParseDigits(text.substr(secondDash + 1, 4), 4, 4, year)) {
        return now;
    }
    TDateTime date = 0;
    if (!TryEncodeDate(year, month, day, date)) {
        return now;
    }
    // secondDash + 5 is within the text because four year digits were just read there.
    const std::string_view rest = TrimBlanks(text.substr(secondDash + 5));
    if (rest.find(':') == std::string_view::npos) {
        return date;
    }
    TDateTime time = 0;
    if (!ParseTime(rest, time)) {
        return now;
    }
    return CombineDateTime(date, time);
}

TDateTime SystemNow() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // The local calendar of the last second asked for: samples added in a
    // burst share it, and the time zone conversion is the costly part.
    thread_local std::time_t cachedSeconds = 0;
    thread_local std::optional<std::tm> cachedLocal;
    // The conversion is recomputed only when the second changes. A failed conversion clears the
    // cache so that the next call tries again.
    if (!cachedLocal || cachedSeconds != seconds) {
        std::tm local{};
#ifdef _WIN32
        const bool converted = localtime_s(&local, &seconds) == 0;
#else
        const bool converted = localtime_r(&seconds, &local) != nullptr;
#endif
        if (!converted) {
            cachedLocal.reset();
            // 0 is day 0, 30-12-1899 00:00; it is returned whenever the local calendar cannot be
            // obtained or encoded.
            return 0;
        }
        cachedSeconds = seconds;
        cachedLocal = local;
    }
    const std::tm& local = *cachedLocal;
    const auto sinceEpoch =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    // The double modulo keeps the millisecond in 0..999 even before 1970, where % of a negative
    // count is negative.
    const auto millisecond = static_cast<int>(((sinceEpoch % 1000) + 1000) % 1000);
    // tm_year counts from 1900 and tm_mon from 0, hence the offsets below; a year outside 1..9999
    // fails TryEncodeDate.
    TDateTime date = 0;
    TDateTime time = 0;
    // A leap second shows as second 60, which a TDateTime cannot hold.
    if (!TryEncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, date) ||
        !TryEncodeTime(local.tm_hour, local.tm_min, std::min(local.tm_sec, 59), millisecond,
                       time)) {
        return 0;
    }
    return CombineDateTime(date, time);
}

} // namespace terravox
