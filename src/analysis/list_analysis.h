#pragma once

#include "analysis/stored_list.h"
#include "entry/tone_names.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>

namespace scalelist {

// A stored list against the normal scale.
struct ListAnalysis {
    const StoredList* list = nullptr;
    std::string source;  // the file it was read from, as named
    // Feet; nothing when the list's footage does not read and none was given.
    std::optional<double> footage;
    bool footageGiven = false;                                  // from the command line, not the list
    std::array<std::optional<double>, toneCount> deviations{};  // HT per tone 1..60

    std::optional<double> deviationAt(int toneNo) const
    {
        return deviations[static_cast<std::size_t>(toneNo - 1)];
    }
};

ListAnalysis analyseList(const StoredList& list, std::string source, std::optional<double> givenFootage);

// The most characters putDecimal writes.
inline constexpr std::size_t decimalRoom = 24;

// value rounded half away from zero to `Places` decimals, with `decimal`
// between, "-" in front of a negative one, "+" in front of a positive one
// when signedPlus, no sign for a zero, "?" beyond any figure; written from
// `at` on (at most decimalRoom characters), returns the end.
template <int Places>
char* putDecimal(char* at, double value, char decimal = ',', bool signedPlus = false)
{
    static_assert(Places == 1 || Places == 2);
    constexpr unsigned long long unit = Places == 1 ? 10 : 100;
    // Far beyond any figure; keeps the rounding within range.
    constexpr double limit = 1e12;
    if (!(std::fabs(value) <= limit)) {
        *at++ = '?';
        return at;
    }
    const double scaled = value * static_cast<double>(unit);
    // Half away from zero, as llround, without the library call.
    const auto magnitude = static_cast<unsigned long long>(std::fabs(scaled) + 0.5);
    if (magnitude != 0) {
        if (scaled < 0) {
            *at++ = '-';
        } else if (signedPlus) {
            *at++ = '+';
        }
    }
    char digits[24];
    char* end = digits + sizeof digits;
    char* first = end;
    unsigned long long rest = magnitude;
    for (int place = 0; place < Places; ++place) {
        *--first = static_cast<char>('0' + rest % 10);
        rest /= 10;
    }
    *--first = decimal;
    do {
        *--first = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    return std::copy(first, end, at);
}

// The tenths of a value, rounded, as "12,3" ("12.3" with a point): "-" in
// front of a negative one, "+" in front of a positive one when signed, and a
// zero always "0,0".
void appendTenths(std::string& out, double value, bool signedPlus, char decimal = ',');
std::string tenthsText(double value, bool signedPlus, char decimal = ',');

// The text as UTF-8 (the lists are code page 437).
std::string utf8(std::string_view cp437);

}  // namespace scalelist
