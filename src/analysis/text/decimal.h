#pragma once

#include <charconv>
#include <cmath>
#include <cstddef>
#include <string>

// Figures as the tables and the CSVs write them: rounded once, then the
// digits of an integer.

namespace scalelist {

// The most characters putDecimal writes.
inline constexpr std::size_t decimalRoom = 24;

// value rounded half away from zero to `places` decimals (0, 1 or 2), with
// `decimal` between, "-" in front of a negative one, "+" in front of a
// positive one when signedPlus, no sign for a zero, "?" beyond any figure;
// written from `at` on (at most decimalRoom characters), returns the end.
// The one writer of figures for the tables and the CSVs.
// In the header: the tables and the CSVs write several on every row.
template <int Places>
char* putDecimal(char* at, double value, char decimal = ',', bool signedPlus = false)
{
    static_assert(Places >= 0 && Places <= 2);
    // Far beyond any figure; keeps the rounding within range.
    constexpr double limit = 1e12;
    if (!(std::fabs(value) <= limit)) {
        *at = '?';
        return at + 1;
    }
    constexpr unsigned long long unit = Places == 0 ? 1 : Places == 1 ? 10 : 100;
    const double scaled = value * static_cast<double>(unit);
    // Half away from zero, the rounding of llround.
    const auto magnitude = static_cast<unsigned long long>(std::fabs(scaled) + 0.5);
    if (magnitude != 0 && scaled < 0) {
        *at++ = '-';
    } else if (magnitude != 0 && signedPlus) {
        *at++ = '+';
    }
    // At most 13 digits below the limit; the sign, the comma and the
    // decimals leave room for 20 in decimalRoom.
    at = std::to_chars(at, at + 20, magnitude / unit).ptr;
    if constexpr (Places > 0) {
        *at++ = decimal;
        const unsigned long long fraction = magnitude % unit;
        if constexpr (Places == 2) {
            *at++ = static_cast<char>('0' + fraction / 10);
        }
        *at++ = static_cast<char>('0' + fraction % 10);
    }
    return at;
}

// How many characters putDecimal writes for the value: a cell can be
// checked before the figure is written straight into it.
template <int Places>
std::size_t decimalSize(double value, bool signedPlus = false)
{
    static_assert(Places >= 0 && Places <= 2);
    constexpr double limit = 1e12;
    if (!(std::fabs(value) <= limit)) {
        return 1;
    }
    constexpr unsigned long long unit = Places == 0 ? 1 : Places == 1 ? 10 : 100;
    const double scaled = value * static_cast<double>(unit);
    const auto magnitude = static_cast<unsigned long long>(std::fabs(scaled) + 0.5);
    std::size_t size = Places == 0 ? 1 : 1 + Places + 1;
    if (magnitude != 0 && (scaled < 0 || signedPlus)) {
        ++size;
    }
    for (unsigned long long whole = magnitude / unit; whole >= 10; whole /= 10) {
        ++size;
    }
    return size;
}

// The tenths of a value, rounded, as "12,3" ("12.3" with a point): "-" in
// front of a negative one, "+" in front of a positive one when signed, and a
// zero always "0,0".
void appendTenths(std::string& out, double value, bool signedPlus, char decimal = ',');

// The shortest decimal that reads back as the value, with a decimal comma
// ("2,5", "0,2857142857142857"): a setting as it was given.
std::string shortestDecimal(double value);
std::string tenthsText(double value, bool signedPlus, char decimal = ',');

}  // namespace scalelist
