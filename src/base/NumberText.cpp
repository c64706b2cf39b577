/*
 * Converts between doubles, int64 values and number text, with parsers that accept surrounding
 * blanks, a sign and a caller-chosen decimal separator, plus several formatters. FloatToStrF
 * rounds the value once in ToDecimal to an 18-digit decimal form, TDecimal, and hands it to
 * FormatGeneral, FormatExponent or FormatFixed, which only lay out digits. The shortest-text
 * functions take std::to_chars round-trip output and rewrite its exponent. Integer rounding and
 * truncation share FitsInt64 and ClampToInt64 for the int64 range.
 */
#include "base/NumberText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace terravox {

namespace {

// 2^63: the first double that no longer fits an int64.
constexpr double TwoPow63 = 9223372036854775808.0;
// Widest digit string the classic formatter ever produced.
constexpr int MaxSignificantDigits = 18;
// Stands for "no limit from the decimals" when only the precision counts.
constexpr int UnlimitedDecimals = 9999;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsHexDigit(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// -2^63 is exact and fits, while 2^63 is one past the int64 maximum, so only the upper test is
// strict.
bool FitsInt64(double integral) {
    return integral >= -TwoPow63 && integral < TwoPow63;
}

std::int64_t ClampToInt64(double integral) {
    // NaN comes first because every comparison with it is false and converting it to an integer is
    // undefined.
    if (std::isnan(integral)) {
        return 0;
    }
    if (integral < -TwoPow63) {
        return std::numeric_limits<std::int64_t>::min();
    }
    if (integral >= TwoPow63) {
        return std::numeric_limits<std::int64_t>::max();
    }
    return static_cast<std::int64_t>(integral);
}

// A finite value as significant decimal digits: value = 0.Digits x 10^Exponent,
// so Exponent is the number of digits before the decimal point. Zero has no
// digits.
struct TDecimal {
    bool Negative = false;
    std::string Digits;
    int Exponent = 0;
};

// Rounds to `precision` significant digits and at most `decimals` decimals,
// exact halves away from zero. The value is first expanded exactly to 18
// digits, as the classic formatter did, so binary noise beyond that never
// decides a rounding.
TDecimal ToDecimal(double value, int precision, int decimals) {
    TDecimal result;
    // Zero, -0.0 included, yields empty Digits, which every formatter prints without a sign.
    if (value == 0.0) {
        return result;
    }
    std::array<char, 64> buffer{};
    // Precision 17 in scientific form gives one leading digit plus 17 after the point, the 18
    // digits: 1234.5 becomes "1.23450000000000000e+03".
    const auto [end, ec] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value),
                      std::chars_format::scientific, MaxSignificantDigits - 1);
    if (ec != std::errc{}) {
        return result;
    }
    const std::string_view text(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
    const std::size_t ePos = text.find('e');
    std::string digits;
    for (char c : text.substr(0, ePos)) {
        if (IsDigit(c)) {
            digits += c;
        }
    }
    int exponent10 = 0;
    std::string_view exponentText = text.substr(ePos + 1);
    if (!exponentText.empty() && exponentText.front() == '+') {
        exponentText.remove_prefix(1);
    }
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent10);
    // Moving from d.ddd x 10^e to 0.dddd x 10^(e+1): 1234.5 gets Exponent 4.
    int exponent = exponent10 + 1;

    // keep is the count of significant digits retained: at most precision, at most the integer
    // digits plus `decimals`, and at most 18. For 1234.5678 with precision 15 and 2 decimals, keep
    // = min(15, 4+2, 18) = 6, so the digits become "123457".
    const int keep = std::min(
        {precision, exponent + std::min(decimals, UnlimitedDecimals), MaxSignificantDigits});
    // A negative keep means the value lies below a tenth of the last decimal place and rounds to
    // zero: 0.0004 with 2 decimals has Exponent -3 and keep -1.
    if (keep < 0) {
        return result;
    }
    const auto keepSize = static_cast<std::size_t>(keep);
    // Only the first dropped digit decides; the sign is applied afterwards, so halves go away from
    // zero.
    const bool roundUp = keepSize < digits.size() && digits[keepSize] >= '5';
    digits.resize(std::min(keepSize, digits.size()));
    if (roundUp) {
        // The carry runs leftward through trailing 9s, turning each into 0.
        std::size_t i = digits.size();
        while (i > 0 && digits[i - 1] == '9') {
            digits[i - 1] = '0';
            --i;
        }
        // Every kept digit was 9, or keep was 0: a new leading 1 raises the exponent. 0.005 with 2
        // decimals has keep 0 and first digit 5, so Digits becomes "1" with Exponent -1, which is
        // 0.01.
        if (i == 0) {
            digits.insert(digits.begin(), '1');
            ++exponent;
        } else {
            ++digits[i - 1];
        }
    }
    // Digits keeps only significant digits; if none remain the value is zero and Negative stays
    // false, so zero never shows "-".
    while (!digits.empty() && digits.back() == '0') {
        digits.pop_back();
    }
    if (digits.empty()) {
        return result;
    }
    result.Negative = value < 0.0;
    result.Digits = std::move(digits);
    result.Exponent = exponent;
    return result;
}

std::string NonFiniteText(double value) {
    if (std::isnan(value)) {
        return "NAN";
    }
    return value < 0.0 ? "-INF" : "INF";
}

std::string ExponentText(int exponent, bool forcePlus, int minDigits) {
    std::string text;
    if (exponent < 0) {
        text += '-';
    } else if (forcePlus) {
        text += '+';
    }
    // The magnitude is taken in int64 so that negating the smallest int cannot overflow.
    std::string digits = IntToStr(exponent < 0 ? -static_cast<std::int64_t>(exponent) : exponent);
    // Zeros pad to the clamped width: exponent 4 with minDigits 2 gives "E+04" in the exponent
    // form.
    const auto width = static_cast<std::size_t>(std::clamp(minDigits, 0, 4));
    if (digits.size() < width) {
        digits.insert(0, width - digits.size(), '0');
    }
    return "E" + text + digits;
}

// Digit i of 0.Digits, with zeros outside the stored digits.
char DigitAt(const TDecimal& dec, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= dec.Digits.size()) {
        return '0';
    }
    return dec.Digits[static_cast<std::size_t>(index)];
}

std::string FormatGeneral(const TDecimal& dec, int precision, int exponentDigits, char sep) {
    if (dec.Digits.empty()) {
        return "0";
    }
    std::string text = dec.Negative ? "-" : "";
    const int count = static_cast<int>(dec.Digits.size());
    // Exponent form when there are more integer digits than precision or the value is below 1E-4:
    // 12345 at precision 4 rounds to "1235" with Exponent 5, giving "1.235E4".
    if (dec.Exponent > precision || dec.Exponent < -3) {
        text += dec.Digits[0];
        if (count > 1) {
            text += sep;
            text.append(dec.Digits, 1);
        }
        return text + ExponentText(dec.Exponent - 1, false, exponentDigits);
    }
    // Values in [1E-4, 1) get -Exponent zeros after the point: 0.00012 has Exponent -3 and gives
    // "0.00012".
    if (dec.Exponent <= 0) {
        text += '0';
        text += sep;
        text.append(static_cast<std::size_t>(-dec.Exponent), '0');
        return text + dec.Digits;
    }
    // DigitAt supplies zeros when the integer part is longer than the stored digits: Digits "1"
    // with Exponent 4 gives "1000".
    for (int i = 0; i < dec.Exponent; ++i) {
        text += DigitAt(dec, i);
    }
    if (count > dec.Exponent) {
        text += sep;
        text.append(dec.Digits, static_cast<std::size_t>(dec.Exponent));
    }
    return text;
}

std::string FormatExponent(const TDecimal& dec, int precision, int exponentDigits, char sep) {
    std::string text = dec.Negative ? "-" : "";
    // DigitAt pads with zeros so exactly `precision` digits appear even when fewer are stored.
    text += DigitAt(dec, 0);
    if (precision > 1) {
        text += sep;
        for (int i = 1; i < precision; ++i) {
            text += DigitAt(dec, i);
        }
    }
    // Zero has no digits and is written with exponent 0.
    const int exponent = dec.Digits.empty() ? 0 : dec.Exponent - 1;
    return text + ExponentText(exponent, true, exponentDigits);
}

std::string FormatFixed(const TDecimal& dec, int digits, char sep, char thousandsSep) {
    std::string integral;
    if (dec.Exponent <= 0) {
        integral = "0";
    } else {
        for (int i = 0; i < dec.Exponent; ++i) {
            // A separator goes before each digit whose count of remaining integer digits is a
            // multiple of three: Exponent 7 gives "1,234,567".
            if (thousandsSep != '\0' && i > 0 && (dec.Exponent - i) % 3 == 0) {
                integral += thousandsSep;
            }
            integral += DigitAt(dec, i);
        }
    }
    std::string text = dec.Negative && !dec.Digits.empty() ? "-" : "";
    text += integral;
    if (digits > 0) {
        text += sep;
        for (int i = 0; i < digits; ++i) {
            // Decimals read the digits past the integer part, zeros past the stored ones, so 123.5
            // with 2 decimals gives "123.50".
            text += DigitAt(dec, dec.Exponent + i);
        }
    }
    return text;
}

// Plain decimal text of an integral double of any size ("100000000000000000000").
std::string IntegralText(double integral) {
    if (integral == 0.0) {
        return "0"; // also for -0.0
    }
    // The largest finite double has 309 integer digits, so 400 chars hold any fixed text without
    // decimals.
    std::array<char, 400> buffer{};
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), integral,
                                         std::chars_format::fixed, 0);
    if (ec != std::errc{}) {
        return "0";
    }
    return std::string(buffer.data(), end);
}

// Order of magnitude of a validated mantissa and exponent: the value lies in
// [10^(order-1), 10^order). Decides whether an unrepresentable number is too
// big or too small.
long long DecimalOrder(std::string_view mantissa, long long exponent) {
    long long order = 0;
    bool seenPoint = false;
    bool seenNonZero = false;
    for (char c : mantissa) {
        // The mantissa is already validated, so any non-digit is the decimal point.
        if (!IsDigit(c)) {
            seenPoint = true;
            continue;
        }
        // Leading zeros before the point do not count, and each zero after the point ahead of the
        // first nonzero digit lowers the order: "0.05" gives -1, "123.4" gives 3.
        if (!seenPoint) {
            if (seenNonZero || c != '0') {
                seenNonZero = true;
                ++order;
            }
        } else if (!seenNonZero) {
            if (c != '0') {
                seenNonZero = true;
            } else {
                --order;
            }
        }
    }
    return order + exponent;
}

} // namespace

bool IsBlankChar(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlankChar(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlankChar(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

double RoundHalfEven(double value) {
    if (!std::isfinite(value)) {
        return value;
    }
    const double below = std::floor(value);
    const double fraction = value - below; // exact for every finite double
    if (fraction < 0.5) {
        return below;
    }
    if (fraction > 0.5) {
        return below + 1.0;
    }
    // Exact halves go to the even floor or its odd successor's neighbour: 2.5 gives 2, while -2.5
    // has floor -3, odd, and gives -2.
    return std::fmod(below, 2.0) == 0.0 ? below : below + 1.0;
}

bool TryRoundToInt64(double value, std::int64_t& result) {
    const double rounded = RoundHalfEven(value);
    if (!std::isfinite(rounded) || !FitsInt64(rounded)) {
        return false;
    }
    result = static_cast<std::int64_t>(rounded);
    return true;
}

std::int64_t RoundToInt64(double value) {
    return ClampToInt64(RoundHalfEven(value));
}

double TruncTowardZero(double value) {
    return std::trunc(value);
}

bool TryTruncToInt64(double value, std::int64_t& result) {
    const double truncated = std::trunc(value);
    if (!std::isfinite(truncated) || !FitsInt64(truncated)) {
        return false;
    }
    result = static_cast<std::int64_t>(truncated);
    return true;
}

std::int64_t TruncToInt64(double value) {
    return ClampToInt64(std::trunc(value));
}

std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits,
                        char decimalSeparator) {
    if (!std::isfinite(value)) {
        return NonFiniteText(value);
    }
    // ToDecimal never holds more than 18 digits, so larger precisions would add nothing.
    precision = std::clamp(precision, 1, MaxSignificantDigits);
    switch (format) {
    case TFloatFormat::ffGeneral:
        // UnlimitedDecimals leaves precision as the only limit on the digits kept.
        return FormatGeneral(ToDecimal(value, precision, UnlimitedDecimals), precision, digits,
                             decimalSeparator);
    case TFloatFormat::ffExponent:
        return FormatExponent(ToDecimal(value, precision, UnlimitedDecimals), precision, digits,
                              decimalSeparator);
    case TFloatFormat::ffFixed:
    case TFloatFormat::ffNumber: {
        digits = std::clamp(digits, 0, MaxSignificantDigits);
        // Here the decimals also cap the kept digits, so rounding happens at the last printed
        // decimal.
        const TDecimal dec = ToDecimal(value, precision, digits);
        // The test uses the rounded Exponent because rounding may add an integer digit: 9999.6 at
        // precision 4 and 0 decimals becomes "1" with Exponent 5 and prints "1E4".
        if (dec.Exponent > precision) {
            // Too many integer digits for the precision: the general exponent form.
            return FormatGeneral(dec, precision, 0, decimalSeparator);
        }
        char thousands = '\0';
        if (format == TFloatFormat::ffNumber) {
            // The thousands separator is whichever of "." and "," the decimal separator is not.
            thousands = decimalSeparator == ',' ? '.' : ',';
        }
        return FormatFixed(dec, digits, decimalSeparator, thousands);
    }
    }
    // Reached only when format holds a value outside the four enumerators.
    return NonFiniteText(std::numeric_limits<double>::quiet_NaN());
}

std::string FloatToStrGeneral(double value, char decimalSeparator) {
    return FloatToStrF(value, TFloatFormat::ffGeneral, 15, 0, decimalSeparator);
}

namespace {

// Shortest round-trip text of a double or a single, exponent written "E20".
template <class F> std::string ShortestText(F value, char decimalSeparator) {
    if (!std::isfinite(value)) {
        return NonFiniteText(value);
    }
    if (value == 0) {
        return "0"; // also for -0.0, which no file should show
    }
    std::array<char, 64> buffer{};
    // Without a format, to_chars gives the shortest text that reads back to the same value of type
    // F, in fixed or scientific form, whichever is shorter.
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    if (ec != std::errc{}) {
        return "0";
    }
    const std::string_view text(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
    const std::size_t ePos = text.find('e');
    std::string result(text.substr(0, ePos));
    // Only the mantissa part can hold '.', so it is replaced before the exponent is appended.
    std::replace(result.begin(), result.end(), '.', decimalSeparator);
    if (ePos != std::string_view::npos) {
        std::string_view exponent = text.substr(ePos + 1);
        bool negative = false;
        if (!exponent.empty() && (exponent.front() == '+' || exponent.front() == '-')) {
            negative = exponent.front() == '-';
            exponent.remove_prefix(1);
        }
        // The '+' and leading zeros go: "1e+20" becomes "1E20" and "1e-05" becomes "1E-5".
        while (exponent.size() > 1 && exponent.front() == '0') {
            exponent.remove_prefix(1);
        }
        result += negative ? "E-" : "E";
        result += exponent;
    }
    return result;
}

} // namespace

std::string FloatToStrShortest(double value, char decimalSeparator) {
    return ShortestText(value, decimalSeparator);
}

std::string SingleToStrShortest(float value, char decimalSeparator) {
    return ShortestText(value, decimalSeparator);
}

std::string MyFloatToStrF(double value, int decimals) {
    if (!std::isfinite(value)) {
        return NonFiniteText(value);
    }
    // Beyond 300 decimals the scale 10^decimals would no longer be finite.
    decimals = std::clamp(decimals, 0, 300);
    // The integer part keeps all its digits; only the fraction is scaled and rounded.
    double integral = std::trunc(value);
    double fraction = value - integral;
    double limit = 1.0;
    for (int i = 0; i < decimals; ++i) {
        // One multiplication per decimal, as the stored files were written.
        fraction *= 10.0;
        limit *= 10.0;
    }
    // A scaled fraction that rounds up to 10^decimals carries into the integer part: 0.999 with 2
    // decimals scales to about 99.9, rounds to 100, and gives "1.00".
    fraction = RoundHalfEven(fraction);
    if (std::fabs(fraction) >= limit) {
        integral += fraction < 0.0 ? -1.0 : 1.0;
        fraction = 0.0;
    }
    // The fraction's sign counts too because trunc(-0.5) is -0.0, not below zero; -0.5 with 2
    // decimals gives "-0.50".
    const bool negative = integral < 0.0 || fraction < 0.0;
    std::string text = negative ? "-" : "";
    text += IntegralText(std::fabs(integral));
    if (decimals == 0) {
        return text;
    }
    // The fraction is left-padded to the decimal count: 5 with 2 decimals gives "05".
    std::string fractionText = IntegralText(std::fabs(fraction));
    const auto width = static_cast<std::size_t>(decimals);
    if (fractionText.size() < width) {
        fractionText.insert(0, width - fractionText.size(), '0');
    }
    return text + "." + fractionText;
}

bool TryStrToFloat(std::string_view text, double& result, char decimalSeparator) {
    text = TrimBlanks(text);
    // `normal` rebuilds the text in the syntax std::from_chars reads: '.' as the point and no
    // leading '+'.
    std::string normal;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-') {
            normal += '-';
        }
        ++i;
    }
    const std::size_t mantissaStart = normal.size();
    bool seenSeparator = false;
    int mantissaDigits = 0;
    for (; i < text.size(); ++i) {
        if (IsDigit(text[i])) {
            normal += text[i];
            ++mantissaDigits;
        } else if (text[i] == decimalSeparator && !seenSeparator) {
            normal += '.';
            seenSeparator = true;
        } else {
            break;
        }
    }
    if (mantissaDigits == 0) {
        return false;
    }
    // The mantissa without its sign, kept for DecimalOrder.
    const std::string mantissa = normal.substr(mantissaStart);
    long long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        normal += 'e';
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            negativeExponent = text[i] == '-';
            normal += text[i];
            ++i;
        }
        int exponentDigits = 0;
        for (; i < text.size() && IsDigit(text[i]); ++i) {
            normal += text[i];
            ++exponentDigits;
            // Saturating at 1000000 keeps long digit runs from overflowing while still ordering
            // any out-of-range value correctly; the digits themselves still go into `normal`.
            exponent = std::min(exponent * 10 + (text[i] - '0'), 1000000LL);
        }
        if (exponentDigits == 0) {
            return false;
        }
        if (negativeExponent) {
            exponent = -exponent;
        }
    }
    // Leftover text, such as a second separator or trailing letters, fails.
    if (i != text.size()) {
        return false;
    }
    double value = 0.0;
    const auto [end, ec] = std::from_chars(normal.data(), normal.data() + normal.size(), value);
    if (end != normal.data() + normal.size()) {
        return false;
    }
    // from_chars reports out of range both above and below the double range; DecimalOrder tells
    // which: "1e400" has order 401 and fails, "1e-400" has order -399 and reads as 0 with its sign
    // kept.
    if (ec == std::errc::result_out_of_range) {
        if (DecimalOrder(mantissa, exponent) > 0) {
            return false; // beyond the largest double
        }
        value = normal.front() == '-' ? -0.0 : 0.0;
    } else if (ec != std::errc{}) {
        return false;
    }
    result = value;
    return true;
}

double StrToFloatDef(std::string_view text, double defaultValue, char decimalSeparator) {
    double value = 0.0;
    return TryStrToFloat(text, value, decimalSeparator) ? value : defaultValue;
}

bool TryStrToInt64(std::string_view text, std::int64_t& result) {
    text = TrimBlanks(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    // The hex prefix comes after the sign: "-$FF" reads as -255.
    if (!text.empty() && text.front() == '$') {
        base = 16;
        text.remove_prefix(1);
    } else if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty()) {
        return false;
    }
    // Every character must be a digit of the base, so a second sign or prefix fails before
    // parsing.
    for (char c : text) {
        if (base == 16 ? !IsHexDigit(c) : !IsDigit(c)) {
            return false;
        }
    }
    // Parsed unsigned so that "-9223372036854775808" fits before it is made negative.
    std::uint64_t magnitude = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    if (ec != std::errc{} || end != text.data() + text.size()) {
        return false;
    }
    constexpr auto maxPositive =
        static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (negative) {
        if (magnitude > maxPositive + 1) {
            return false;
        }
        // The minimum has no positive twin, so it cannot be negated.
        result = magnitude == maxPositive + 1 ? std::numeric_limits<std::int64_t>::min()
                                              : -static_cast<std::int64_t>(magnitude);
        return true;
    }
    if (magnitude > maxPositive) {
        return false;
    }
    result = static_cast<std::int64_t>(magnitude);
    return true;
}

bool TryStrToInt(std::string_view text, int& result) {
    std::int64_t wide = 0;
    // Parsed as int64 first so out-of-int values fail instead of wrapping.
    if (!TryStrToInt64(text, wide) || wide < std::numeric_limits<int>::min() ||
        wide > std::numeric_limits<int>::max()) {
        return false;
    }
    result = static_cast<int>(wide);
    return true;
}

int StrToIntDef(std::string_view text, int defaultValue) {
    int value = 0;
    return TryStrToInt(text, value) ? value : defaultValue;
}

std::int64_t StrToInt64Def(std::string_view text, std::int64_t defaultValue) {
    std::int64_t value = 0;
    return TryStrToInt64(text, value) ? value : defaultValue;
}

std::string IntToStr(std::int64_t value) {
    // 24 chars hold the longest int64 text, the 20-character minimum.
    std::array<char, 24> buffer{};
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return ec == std::errc{} ? std::string(buffer.data(), end) : std::string();
}

} // namespace terravox
