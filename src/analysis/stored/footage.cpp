/*
 * Reads a footage typed as free text into a number of feet, and writes a stored footage back with
 * its foot mark. The reading helpers consume what they recognise from the front of a string_view,
 * and readNumberPart chooses between whole number, fraction, decimal and mixed number by the
 * character after the first digits. A text counts only if nothing is left over at its end. Both
 * public readers end in readFootageValue, which holds the range check. The writing functions do
 * not parse; they look at the last byte to decide about the mark.
 */
#include "analysis/stored/footage.h"

#include "analysis/text/csv_fields.h"
#include "analysis/text/utf8.h"

#include <array>
#include <cmath>
#include <cstddef>

namespace scalelist {
namespace {

// Footages written with a fraction; a decimal within 0.5 % of one of them
// was meant as that fraction ("2,67" for 2 2/3).
constexpr std::array<double, 14> fractionFootages{
    21.0 + 1.0 / 3, 10.0 + 2.0 / 3, 6.0 + 2.0 / 5, 5.0 + 1.0 / 3, 3.0 + 1.0 / 5, 2.0 + 2.0 / 3, 2.0 + 2.0 / 7,
    1.0 + 7.0 / 9,  1.0 + 3.0 / 5,  1.0 + 1.0 / 3, 1.0 + 1.0 / 7, 8.0 / 9,       4.0 / 5,       2.0 / 3,
};
// Relative to the fraction, not a fixed distance in feet.
constexpr double snapTolerance = 0.005;
// Longer digit runs are no footage and could overflow.
constexpr std::size_t maxDigits = 4;
// Inclusive: 128 is accepted, 129 is not.
constexpr double largestFootage = 128;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A run of 1..maxDigits digits at the front of text, consumed.
std::optional<int> takeNumber(std::string_view& text)
{
    std::size_t n = 0;
    while (n < text.size() && isDigit(text[n])) {
        ++n;
    }
    // A run that is too long is refused whole and left unconsumed, so "12345" is not read as 1234
    // with a rest.
    if (n == 0 || n > maxDigits) {
        return std::nullopt;
    }
    int value = 0;
    for (std::size_t i = 0; i < n; ++i) {
        value = value * 10 + (text[i] - '0');
    }
    text.remove_prefix(n);
    return value;
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    return text;
}

bool skipBlanks(std::string_view& text)
{
    std::size_t n = 0;
    while (n < text.size() && text[n] == ' ') {
        ++n;
    }
    text.remove_prefix(n);
    return n > 0;
}

// "a/b" at the front of text, consumed.
std::optional<double> takeFraction(std::string_view& text)
{
    // A failure may leave text partly consumed; readNumberPart gives up in that case and does not
    // use the rest.
    const auto numerator = takeNumber(text);
    if (!numerator || text.empty() || text.front() != '/') {
        return std::nullopt;
    }
    text.remove_prefix(1);
    const auto denominator = takeNumber(text);
    // Besides the division by zero this refuses a zero numerator, so "2 0/3" is no footage.
    if (!denominator || *denominator == 0 || *numerator == 0) {
        return std::nullopt;
    }
    return static_cast<double>(*numerator) / static_cast<double>(*denominator);
}

double snapped(double value)
{
    // "2,67" is 0.0033 away from 2 2/3, where 0.0133 is allowed, and becomes the fraction; 2.7 is
    // 0.033 away and stays. The ranges around the fractions do not overlap, so their order in the
    // table is free.
    for (const double fraction : fractionFootages) {
        if (std::fabs(value - fraction) <= snapTolerance * fraction) {
            return fraction;
        }
    }
    return value;
}

std::optional<double> readNumberPart(std::string_view text)
{
    // Works on a copy, because a "/" after the digits means starting again from the numerator.
    std::string_view rest = text;
    const auto whole = takeNumber(rest);
    if (!whole) {
        return std::nullopt;
    }
    if (rest.empty()) {
        return static_cast<double>(*whole);
    }
    if (rest.front() == '/') {
        rest = text;
        const auto fraction = takeFraction(rest);
        return rest.empty() ? fraction : std::nullopt;
    }
    if (rest.front() == ',' || rest.front() == '.') {
        rest.remove_prefix(1);
        double scale = 0.1;
        double value = static_cast<double>(*whole);
        std::size_t digits = 0;
        // For "2,67" value goes from 2 to 2.6 to 2.67 and is then snapped. A fifth decimal digit,
        // or none as in "2.", makes the text no footage.
        for (; !rest.empty() && isDigit(rest.front()); rest.remove_prefix(1)) {
            if (++digits > maxDigits) {
                return std::nullopt;
            }
            value += scale * (rest.front() - '0');
            scale /= 10;
        }
        if (digits == 0 || !rest.empty()) {
            return std::nullopt;
        }
        return snapped(value);
    }
    // The blank is required between the whole number and its fraction; any other character here
    // ends in the refusal below.
    if (skipBlanks(rest)) {
        const auto fraction = takeFraction(rest);
        // A mixed fraction's part is a proper fraction: "2 2/3", not "2 4/3".
        if (!fraction || *fraction >= 1 || !rest.empty()) {
            return std::nullopt;
        }
        return *whole + *fraction;
    }
    return std::nullopt;
}

}  // namespace

std::optional<double> readFootage(std::string_view text)
{
    // Blanks are trimmed on both sides of the mark: "8 ' " becomes "8 '", then "8 ", then "8". One
    // mark is removed, so "8''" is still refused.
    text = trimmed(text);
    if (!text.empty() && text.back() == '\'') {
        text = trimmed(text.substr(0, text.size() - 1));
    }
    return readFootageValue(text);
}

std::optional<double> readFootageValue(std::string_view text)
{
    const auto value = readNumberPart(text);
    // "0" and "0,0" pass readNumberPart and are stopped here.
    if (!value || !(*value > 0) || *value > largestFootage) {
        return std::nullopt;
    }
    return value;
}

namespace {

// A footage without its foot mark gets one; the mark is ASCII, the same
// byte in code page 437 and in UTF-8.
bool lacksFootMark(std::string_view cp437Footage)
{
    return !cp437Footage.empty() && cp437Footage.back() != '\'';
}

}  // namespace

std::string footageWithMark(std::string_view cp437Footage)
{
    std::string text = utf8(cp437Footage);
    if (lacksFootMark(cp437Footage)) {
        text += '\'';
    }
    return text;
}

void appendCsvFootageField(TextBuffer& out, std::string_view cp437Footage)
{
    // A field that needs quotes gets its mark before it is quoted, so that the mark belongs to the
    // quoted text. The usual field goes straight into the buffer without a temporary string.
    if (cp437FieldNeedsQuotes(cp437Footage)) {
        appendCsvField(out, footageWithMark(cp437Footage));
        return;
    }
    appendUtf8(out, cp437Footage);
    if (lacksFootMark(cp437Footage)) {
        out.append('\'');
    }
}

}  // namespace scalelist
