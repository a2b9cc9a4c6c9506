#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>

// Figures as the tables and the CSVs write them: rounded once, then the
// digits of an integer.

namespace scalelist {

// The most characters putDecimal writes.
inline constexpr std::size_t decimalRoom = 24;

namespace decimal_digits {
// "00" to "99": two digits at a time.
inline constexpr std::array<char, 200> pairs = [] {
    std::array<char, 200> made{};
    for (std::size_t n = 0; n < 100; ++n) {
        made[2 * n] = static_cast<char>('0' + n / 10);
        made[2 * n + 1] = static_cast<char>('0' + n % 10);
    }
    return made;
}();

inline char* putPair(char* at, unsigned long long n)
{
    std::memcpy(at, &pairs[2 * n], 2);
    return at + 2;
}

// How many digits n has (1 for zero).
inline int digitCount(unsigned long long n)
{
    if (n < 10) {
        return 1;
    }
    if (n < 100) {
        return 2;
    }
    int digits = 3;
    for (unsigned long long rest = n / 1000; rest != 0; rest /= 10) {
        ++digits;
    }
    return digits;
}

// The digits of n, without leading zeros (one "0" for zero).
inline char* putWhole(char* at, unsigned long long n)
{
    if (n < 10) {
        *at = static_cast<char>('0' + n);
        return at + 1;
    }
    if (n < 100) {
        return putPair(at, n);
    }
    char* const end = at + digitCount(n);
    char* first = end;
    for (; n >= 100; n /= 100) {
        first -= 2;
        putPair(first, n % 100);
    }
    if (n >= 10) {
        putPair(first - 2, n);
    } else {
        *--first = static_cast<char>('0' + n);
    }
    return end;
}
}  // namespace decimal_digits

// A value rounded half away from zero to `Places` decimals, as putDecimal
// writes it; its size first lets a table write it right-aligned in place.
template <int Places>
class RoundedDecimal {
    static_assert(Places == 1 || Places == 2);
    static constexpr unsigned long long unit = Places == 1 ? 10 : 100;
    // Far beyond any figure; keeps the rounding within range.
    static constexpr double limit = 1e12;

public:
    explicit RoundedDecimal(double value, bool signedPlus = false)
    {
        if (!(std::fabs(value) <= limit)) {
            beyond_ = true;
            return;
        }
        const double scaled = value * static_cast<double>(unit);
        // Half away from zero, as llround, without the library call.
        magnitude_ = static_cast<unsigned long long>(std::fabs(scaled) + 0.5);
        if (magnitude_ != 0) {
            sign_ = scaled < 0 ? '-' : signedPlus ? '+' : '\0';
        }
    }

    // The characters that put writes.
    std::size_t size() const
    {
        if (beyond_) {
            return 1;
        }
        return static_cast<std::size_t>((sign_ != '\0') + decimal_digits::digitCount(magnitude_ / unit) + 1 +
                                        Places);
    }

    char* put(char* at, char decimal = ',') const
    {
        if (beyond_) {
            *at++ = '?';
            return at;
        }
        if (sign_ != '\0') {
            *at++ = sign_;
        }
        at = decimal_digits::putWhole(at, magnitude_ / unit);
        *at++ = decimal;
        const unsigned long long fraction = magnitude_ % unit;
        if constexpr (Places == 1) {
            *at++ = static_cast<char>('0' + fraction);
            return at;
        } else {
            return decimal_digits::putPair(at, fraction);
        }
    }

private:
    unsigned long long magnitude_ = 0;
    char sign_ = '\0';
    bool beyond_ = false;  // "?"
};

// value rounded half away from zero to `Places` decimals, with `decimal`
// between, "-" in front of a negative one, "+" in front of a positive one
// when signedPlus, no sign for a zero, "?" beyond any figure; written from
// `at` on (at most decimalRoom characters), returns the end. The one writer
// of figures for the tables and the CSVs: the rounding once, then integers.
template <int Places>
char* putDecimal(char* at, double value, char decimal = ',', bool signedPlus = false)
{
    return RoundedDecimal<Places>(value, signedPlus).put(at, decimal);
}

// The tenths of a value, rounded, as "12,3" ("12.3" with a point): "-" in
// front of a negative one, "+" in front of a positive one when signed, and a
// zero always "0,0".
void appendTenths(std::string& out, double value, bool signedPlus, char decimal = ',');
std::string tenthsText(double value, bool signedPlus, char decimal = ',');

}  // namespace scalelist
