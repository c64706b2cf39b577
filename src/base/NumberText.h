#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace terravox {

// Rounding to an integer: an exact half goes to the even neighbour.
double RoundHalfEven(double value);
std::int64_t RoundToInt64(double value);
// Truncation toward zero.
double TruncTowardZero(double value);
std::int64_t TruncToInt64(double value);

enum class TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber };

// The classic FloatToStrF: the value is first rounded to `precision`
// significant digits, then written in the given notation with `digits`
// decimals (ffFixed falls back to exponent form when the integer part has more
// digits than `precision`). Never reads the C locale.
std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits,
                        char decimalSeparator = '.');

// Shortest general text with up to 15 significant digits ("2.5", "1000", "1E-5").
std::string FloatToStrGeneral(double value, char decimalSeparator = '.');

// Shortest text that reads back to exactly the same double ("1000", "2.5").
std::string FloatToStrShortest(double value, char decimalSeparator = '.');

// Fixed point with a given number of decimals, never an exponent; the integer
// part is truncated and the fraction rounded half to even ("-0.50", "0.00").
std::string MyFloatToStrF(double value, int decimals);

// Decimal number text: optional blanks around, optional sign, digits with one
// decimal separator, optional exponent. Anything else fails.
bool TryStrToFloat(std::string_view text, double& result, char decimalSeparator = '.');
double StrToFloatDef(std::string_view text, double defaultValue, char decimalSeparator = '.');

// Integer text: optional blanks around, optional sign, decimal digits, or hex
// with a "$" or "0x" prefix. Out-of-range values fail.
bool TryStrToInt64(std::string_view text, std::int64_t& result);
bool TryStrToInt(std::string_view text, int& result);
int StrToIntDef(std::string_view text, int defaultValue);
std::int64_t StrToInt64Def(std::string_view text, std::int64_t defaultValue);

// Decimal text of an integer.
std::string IntToStr(std::int64_t value);

} // namespace terravox
