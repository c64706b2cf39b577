#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace terravox {

// Rounding to an integer: an exact half goes to the even neighbour.
double RoundHalfEven(double value);
// False for NaN, infinities and results outside the int64 range.
bool TryRoundToInt64(double value, std::int64_t& result);
// Clamps: NaN gives 0, too large or too small values the int64 limits.
std::int64_t RoundToInt64(double value);
// Truncation toward zero.
double TruncTowardZero(double value);
bool TryTruncToInt64(double value, std::int64_t& result);
std::int64_t TruncToInt64(double value); // clamps like RoundToInt64

enum class TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber };

// The classic FloatToStrF: the value is first rounded to `precision` (1..18)
// significant digits, exact halves of its 18-digit decimal expansion away from
// zero, then written in the given notation. ffFixed and ffNumber: `digits`
// (0..18) decimals padded with zeros ("123.50"); a value with more integer
// digits than `precision` comes out in the general exponent form ("1.235E4").
// ffNumber adds thousands separators ("," or "." when the decimal separator is
// ","). ffGeneral: up to `precision` digits without trailing zeros, exponent
// form below 1E-4 or from 10^precision on ("1E-5", "1.5E20"); `digits` is the
// minimum exponent width (0..4). ffExponent: `precision` digits, "E", sign and
// at least `digits` exponent digits ("1.2346E+04"). A value that rounds to 0
// never shows "-"; NaN and infinities give "NAN", "INF", "-INF". Never reads
// the C locale.
std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits,
                        char decimalSeparator = '.');

// Shortest general text with up to 15 significant digits ("2.5", "1000", "1E-5").
std::string FloatToStrGeneral(double value, char decimalSeparator = '.');

// Shortest text that reads back to exactly the same double ("1000", "2.5",
// "1E20", "1E-5"); -0 gives "0".
std::string FloatToStrShortest(double value, char decimalSeparator = '.');
// The same for a single-precision value: the text reads back to the same single.
std::string SingleToStrShortest(float value, char decimalSeparator = '.');

// Fixed point with a given number of decimals, never an exponent; the integer
// part is truncated and the fraction (multiplied by 10 once per decimal, in
// double) rounded half to even, with a carry into the integer part ("-0.50",
// "0.00", "1.00"). With 0 decimals only the integer part is written, without
// ".". The separator is always ".".
std::string MyFloatToStrF(double value, int decimals);

// Decimal number text: optional blanks around, optional sign, digits with one
// decimal separator, optional exponent. Anything else fails, and so does a
// value beyond the double range; one too small for it reads as 0.
bool TryStrToFloat(std::string_view text, double& result, char decimalSeparator = '.');
double StrToFloatDef(std::string_view text, double defaultValue, char decimalSeparator = '.');

// Integer text: optional blanks around, optional sign, decimal digits, or hex
// with a "$" or "0x" prefix. Out-of-range values fail.
bool TryStrToInt64(std::string_view text, std::int64_t& result);
bool TryStrToInt(std::string_view text, int& result);
int StrToIntDef(std::string_view text, int defaultValue);
std::int64_t StrToInt64Def(std::string_view text, std::int64_t defaultValue);

// Blanks around number and date texts: space, tab, CR and LF.
bool IsBlankChar(char c);
std::string_view TrimBlanks(std::string_view text);

// Decimal text of an integer.
std::string IntToStr(std::int64_t value);

} // namespace terravox
