/*
 * Turns numbers into text and back in the fixed styles the dialogues print and read, and does the
 * checked arithmetic and string cutting around them. Printing works on decimal digits: a double is
 * expanded exactly, the digit string is rounded half away from zero, and the result is laid out;
 * fixed formats try an integer shortcut first. Reading copies the part of a text that fits a
 * number into a clean form and lets strtod convert it. Arguments out of range and results that do
 * not fit are raised as numbered errors. The functions share no state, so they can be called in
 * any order.
 */
#include "console/convert.h"

#include "base/control.h"
#include "base/errors.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>

namespace scalelist {
namespace {

// The exact decimal digits of a double (glibc prints them exactly) split
// into a digit string and the decimal exponent of its first digit.
struct Decimal {
    bool negative = false;
    std::string digits;  // no leading zeros; empty for zero
    // 12.5 is held as digits "125" with exponent 2, 0.05 as "5" with exponent -1.
    int exponent = 0;    // value = 0.d1d2d3... * 10^exponent
};

Decimal exactDecimal(double x)
{
    // Only a finite number has digits: the others fail as storing them would.
    if (std::isnan(x)) {
        raise(errors::illegalFunctionCall);
    }
    if (std::isinf(x)) {
        raise(errors::overflow);
    }
    Decimal d;
    // A negative zero counts as plain zero, so it prints without a minus.
    d.negative = std::signbit(x) && x != 0.0;
    if (x == 0.0) {
        return d;
    }
    // Enough digits to print the binary value exactly, and no more: a float
    // needs a handful, where a fixed large precision would cost microseconds.
    int exponent2 = 0;
    // frexp gives a fraction from 0.5 up to 1, so scaling it by 2^53 makes the whole significand
    // an integer. Dropping its trailing zero bits leaves in `bits` the number of significant
    // binary digits.
    const double fraction = std::frexp(std::fabs(x), &exponent2);
    auto mantissa = static_cast<unsigned long long>(std::ldexp(fraction, 53));
    int bits = 53;
    while (bits > 1 && (mantissa & 1U) == 0) {
        mantissa >>= 1;
        --bits;
    }
    // Each binary place after the point needs one decimal place. 12.5 is 1100.1 in binary: bits 5,
    // exponent2 4, so one fraction digit.
    const int fractionDigits = std::max(0, bits - exponent2);
    // 0.30103 is log10(2), which turns the binary exponent into a count of decimal digits; the 1
    // added keeps the estimate on the high side.
    const int integerDigits = std::max(1, static_cast<int>(std::ceil(exponent2 * 0.30103)) + 1);
    // The smallest double needs 1074 places, so the cap cuts no digits, and the text with its
    // sign, point and exponent fits the buffer.
    const int precision = std::min(1100, fractionDigits + integerDigits);
    char buffer[1200];
    std::snprintf(buffer, sizeof buffer, "%.*e", precision, std::fabs(x));
    std::string text(buffer);
    const auto e = text.find('e');
    const int exp10 = std::atoi(text.c_str() + e + 1);
    std::string digits;
    for (std::size_t i = 0; i < e; ++i) {
        if (text[i] != '.') {
            digits.push_back(text[i]);
        }
    }
    while (!digits.empty() && digits.back() == '0') {
        digits.pop_back();
    }
    d.digits = digits;
    // printf puts the point after the first digit, this form before it, hence one more: 1.25e+01
    // becomes 0.125 * 10^2.
    d.exponent = exp10 + 1;
    return d;
}

// x scaled by 10^places and rounded half away from zero, when that can be
// done exactly in double arithmetic (always for the floats of the tables).
std::optional<unsigned long long> scaledRounded(double x, int places)
{
    if (places < 0 || places > 6) {
        return std::nullopt;
    }
    double scale = 1.0;
    for (int i = 0; i < places; ++i) {
        scale *= 10.0;
    }
    const double y = std::fabs(x) * scale;
    // fma yields the exact error of the multiplication, so anything but zero means y was already
    // rounded. A float has 24 significant bits and 10^6 adds at most 14, which fits a double's 53.
    // Below 4e15 a double still holds halves, so the test for 0.5 is exact. The negated comparison
    // also turns NaN away.
    if (!(y < 4.0e15) || std::fma(std::fabs(x), scale, -y) != 0.0) {
        return std::nullopt;
    }
    const double whole = std::floor(y);
    auto rounded = static_cast<unsigned long long>(whole);
    if (y - whole >= 0.5) {
        ++rounded;
    }
    return rounded;
}

// Rounds to `keep` digits counted from the first digit, half away from zero.
void roundDigits(Decimal& d, int keep)
{
    // The first digit lies beyond the place after the rounding position, so the value is under a
    // tenth of a unit there and becomes zero. With keep 0 the first digit still decides: 0.5 to no
    // places becomes 1.
    if (keep < 0) {
        d.digits.clear();
        return;
    }
    if (static_cast<int>(d.digits.size()) <= keep) {
        return;
    }
    const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
    d.digits.resize(static_cast<std::size_t>(keep));
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') {
            d.digits[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        // Every kept digit was a 9, or none was kept: the carry becomes a new first digit. 9.96
        // with keep 2 goes from "99" to "00" to "100", exponent 2, and is trimmed to "1", that is
        // 10.
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            ++d.exponent;
        } else {
            ++d.digits[static_cast<std::size_t>(i)];
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0') {
        d.digits.pop_back();
    }
}

char digitAt(const Decimal& d, int position)  // position 0 = first digit
{
    // Positions outside the stored digits read as 0, which supplies both the zeros of 1000 (digits
    // "1", exponent 4) and the one after the point in .05.
    return (position >= 0 && position < static_cast<int>(d.digits.size()))
               ? d.digits[static_cast<std::size_t>(position)]
               : '0';
}

int digitValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// What follows an "&": "H" and hexadecimal digits, "O" or nothing and octal
// digits, up to the first character that is no digit of the radix.
double radixConstant(std::string_view text)
{
    int base = 8;
    if (!text.empty() && (text.front() == 'H' || text.front() == 'h')) {
        base = 16;
        text.remove_prefix(1);
    } else if (!text.empty() && (text.front() == 'O' || text.front() == 'o')) {
        text.remove_prefix(1);
    }
    double value = 0.0;
    for (const char c : text) {
        const int digit = digitValue(c);
        // An 8 or 9 ends an octal constant just as a letter does. "H1F" gives 1 * 16 + 15 = 31; no
        // digits at all give 0.
        if (digit < 0 || digit >= base) {
            break;
        }
        value = value * base + digit;
    }
    return value;
}

// The exponent at the start of `text` ("E", "e", "D" or "d", an optional
// sign, digits; above 9999 it counts as 9999) in the form strtod reads;
// empty when there is none.
std::string exponentPart(std::string_view text)
{
    if (text.empty() || (text[0] != 'E' && text[0] != 'e' && text[0] != 'D' && text[0] != 'd')) {
        return {};
    }
    std::size_t i = 1;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long exponent = 0;
    bool anyDigit = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // The cap keeps a long run of digits from overflowing the long, and is still far beyond
        // the range of a double.
        exponent = std::min(exponent * 10 + (text[i] - '0'), 9999L);
        anyDigit = true;
    }
    // A letter without digits is no exponent: "5E" reads as 5.
    if (!anyDigit) {
        return {};
    }
    return (negative ? "e-" : "e") + std::to_string(exponent);
}

// An optional sign, digits with at most one point, an optional exponent; the
// value of what fits that form, 0 without digits.
double decimalNumber(std::string_view text)
{
    // Only checked characters are copied, so strtod never sees the other spellings it accepts,
    // such as "inf" or "0x10"; the latter reads as 0 here. A second point ends the number:
    // "12.5.3" is 12.5.
    std::string form;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        form.push_back(text[i++]);
    }
    bool point = false;
    bool anyDigit = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            anyDigit = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
        form.push_back(c);
    }
    if (!anyDigit) {
        return 0.0;
    }
    form += exponentPart(text.substr(i));
    return std::strtod(form.c_str(), nullptr);
}

}  // namespace

float storeSingle(double value)
{
    if (std::isnan(value)) {
        raise(errors::illegalFunctionCall);
    }
    // The test has to come before the cast, since converting a double outside the float range is
    // undefined. It catches infinities too, but not NaN, which compares false and is tested above.
    if (std::fabs(value) > static_cast<double>(FLT_MAX)) {
        raise(errors::overflow);
    }
    return static_cast<float>(value);
}

double divide(double a, double b)
{
    if (b == 0.0) {
        raise(errors::divisionByZero);
    }
    const double result = a / b;
    if (!std::isfinite(result)) {
        raise(errors::overflow);
    }
    return result;
}

double power(double x, double y)
{
    // Tested before the zero base, so 0 to the power 0 is 1.
    if (y == 0.0) {
        return 1.0;
    }
    if (x == 0.0) {
        if (y > 0.0) {
            return 0.0;
        }
        raise(errors::divisionByZero);
    }
    double result = 0.0;
    if (y == std::trunc(y) && std::fabs(y) < 65536.0) {
        auto n = static_cast<long>(std::fabs(y));
        double base = x;
        result = 1.0;
        // Squares the base once per binary digit of n and multiplies in those whose bit is set.
        // For 3^5, n is 101 in binary: result 3, base 9, then 81, then 3 * 81 = 243.
        while (n > 0) {
            if ((n & 1) != 0) {
                result *= base;
            }
            n >>= 1;
            if (n > 0) {
                base *= base;
            }
        }
        if (!std::isfinite(result)) {
            raise(errors::overflow);
        }
        // The positive power is formed first and then inverted: 2^-3 is 1 / 8.
        if (y < 0.0) {
            result = divide(1.0, result);
        }
    } else {
        if (x < 0.0) {
            raise(errors::illegalFunctionCall);
        }
        result = std::exp(y * std::log(std::fabs(x)));
    }
    if (!std::isfinite(result)) {
        raise(errors::overflow);
    }
    return result;
}

double truncate(double x) { return std::trunc(x); }

float roundToTenth(float value, float& roundTemp)
{
    // 2.25 passes through 22.5, 23 and 23 to 2.3. Storing each step as a float is part of the
    // result, so the steps must not be merged into one double expression. The caller's roundTemp
    // is left holding the tenths, here 23.
    roundTemp = storeSingle(10.0 * static_cast<double>(value));
    roundTemp = storeSingle(static_cast<double>(roundTemp) + 0.5);
    roundTemp = storeSingle(truncate(static_cast<double>(roundTemp)));
    return storeSingle(static_cast<double>(roundTemp) / 10.0);
}

int wholeNumber(double x)
{
    // Written as a negated comparison so that NaN fails it as well; converting such a value to int
    // would be undefined.
    if (!(std::fabs(x) < 2147483647.0)) {
        raise(errors::overflow);
    }
    return static_cast<int>(std::nearbyint(x));
}

std::string numberToText(float x)
{
    Decimal d = exactDecimal(static_cast<double>(x));
    roundDigits(d, 7);
    std::string text = d.negative ? "-" : " ";
    if (d.digits.empty()) {
        return text + "0";
    }
    const int digits = static_cast<int>(d.digits.size());
    const int integerDigits = d.exponent;            // digits before the point
    const int fractionDigits = digits - d.exponent;  // places after the point
    // Plain notation needs at most seven places on either side of the point. 0.01234567 would take
    // eight after it and prints as " 1.234567E-2"; ten million has eight before it and prints as "
    // 1E+7".
    if (integerDigits <= 7 && fractionDigits <= 7) {
        for (int i = 0; i < integerDigits; ++i) {
            text.push_back(digitAt(d, i));
        }
        if (fractionDigits > 0) {
            text.push_back('.');
            // Starts at a negative position for values below a tenth, where digitAt returns the
            // zeros after the point.
            for (int i = integerDigits; i < digits; ++i) {
                text.push_back(digitAt(d, i));
            }
        }
        return text;
    }
    text.push_back(d.digits[0]);
    if (digits > 1) {
        text.push_back('.');
        text.append(d.digits, 1, std::string::npos);
    }
    const int exponent = d.exponent - 1;
    text += exponent < 0 ? "E-" : "E+";
    text += std::to_string(std::abs(exponent));
    return text;
}

double textToNumber(std::string_view text)
{
    const auto start = text.find_first_not_of(" \t\n");
    if (start == std::string_view::npos) {
        return 0.0;
    }
    text.remove_prefix(start);
    // The "&" must come first: behind a sign it is no digit, and the text reads as 0.
    if (text.front() == '&') {
        return radixConstant(text.substr(1));
    }
    return decimalNumber(text);
}

std::string formatFixed(std::string_view format, double x)
{
    const auto pointAt = format.find('.');
    // "###.#" gives one place, three integer places and a width of five.
    const int places = pointAt == std::string_view::npos ? 0 : static_cast<int>(format.size() - pointAt - 1);
    const int integerPlaces = static_cast<int>(pointAt == std::string_view::npos ? format.size() : pointAt);
    std::string integer;
    std::string fraction;
    bool negative = false;
    if (const auto rounded = scaledRounded(x, places)) {
        std::string all = std::to_string(*rounded);
        // Pads with zeros until one digit is left in front of the point: 0.5 with two places is
        // 50, padded to "050" and split into "0" and "50".
        if (all.size() <= static_cast<std::size_t>(places)) {
            all.insert(0, static_cast<std::size_t>(places) + 1 - all.size(), '0');
        }
        integer = all.substr(0, all.size() - static_cast<std::size_t>(places));
        fraction = all.substr(all.size() - static_cast<std::size_t>(places));
        if (integer == "0" && integerPlaces == 0) {
            integer.clear();
        }
        // A value that rounds to zero loses its minus.
        negative = std::signbit(x) && *rounded != 0;
    } else {
        // Taken for more than six places, for large values and for products that are not exact.
        // NaN and infinities also end up here, and exactDecimal raises their errors.
        Decimal d = exactDecimal(x);
        roundDigits(d, d.exponent + places);
        // roundDigits may have raised the exponent by a carry, so both loops read it afresh: 9.96
        // to one place gives "10" and "0".
        for (int i = 0; i < d.exponent; ++i) {
            integer.push_back(digitAt(d, i));
        }
        if (integer.empty() && integerPlaces > 0) {
            integer = "0";
        }
        for (int i = 0; i < places; ++i) {
            fraction.push_back(digitAt(d, d.exponent + i));
        }
        negative = d.negative && !d.digits.empty();
    }
    std::string number = (negative ? "-" : "") + integer + (places > 0 ? "." + fraction : "");
    const auto width = format.size();
    // The minus uses up one integer place. A number too wide is printed in full behind a "%"
    // instead of being cut: 1234 in "###.#" gives "%1234.0", longer than the format.
    if (static_cast<int>(integer.size()) + (negative ? 1 : 0) > integerPlaces) {
        return "%" + number;
    }
    if (number.size() < width) {
        number.insert(0, width - number.size(), ' ');
    }
    return number;
}

std::string systemDateText()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[48];
    // tm counts months from 0 and years from 1900. The buffer has room for three ints of any size.
    std::snprintf(buffer, sizeof buffer, "%02d-%02d-%04d", local.tm_mon + 1, local.tm_mday,
                  local.tm_year + 1900);
    return buffer;
}

std::string leftText(std::string_view text, int count)
{
    if (count < 0) {
        raise(errors::illegalFunctionCall);
    }
    // substr stops at the end of the text, so a count that is too large returns all of it.
    return std::string(text.substr(0, static_cast<std::size_t>(count)));
}

std::string midText(std::string_view text, int start, int count)
{
    if (start < 1 || count < 0) {
        raise(errors::illegalFunctionCall);
    }
    const auto from = static_cast<std::size_t>(start - 1);
    // start counts from 1, so "ABCDE" from 2 for 3 is "BCD". Without this test substr would throw
    // for a start far past the end.
    if (from >= text.size()) {
        return {};
    }
    return std::string(text.substr(from, static_cast<std::size_t>(count)));
}

int textLength(std::string_view text) { return static_cast<int>(text.size()); }

std::string charText(int code)
{
    if (code < 0 || code > 255) {
        raise(errors::illegalFunctionCall);
    }
    // Code 0 gives a string of one zero byte, not an empty one.
    return std::string(1, static_cast<char>(code));
}

}  // namespace scalelist
