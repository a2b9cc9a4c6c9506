#include "analysis/text/decimal.h"

#include <charconv>
#include <cmath>

namespace scalelist {

char* putDecimal(char* at, double value, int places, char decimal, bool signedPlus)
{
    // Far beyond any figure; keeps the rounding within range.
    constexpr double limit = 1e12;
    if (!(std::fabs(value) <= limit)) {
        *at = '?';
        return at + 1;
    }
    const unsigned long long unit = places == 1 ? 10 : 100;
    const double scaled = value * static_cast<double>(unit);
    // Half away from zero, the rounding of llround.
    const auto magnitude = static_cast<unsigned long long>(std::fabs(scaled) + 0.5);
    if (magnitude != 0 && scaled < 0) {
        *at++ = '-';
    } else if (magnitude != 0 && signedPlus) {
        *at++ = '+';
    }
    at = std::to_chars(at, at + decimalRoom, magnitude / unit).ptr;
    *at++ = decimal;
    const unsigned long long fraction = magnitude % unit;
    if (places == 2) {
        *at++ = static_cast<char>('0' + fraction / 10);
    }
    *at++ = static_cast<char>('0' + fraction % 10);
    return at;
}

void appendTenths(std::string& out, double value, bool signedPlus, char decimal)
{
    char text[32];
    out.append(text, putDecimal<1>(text, value, decimal, signedPlus));
}

std::string tenthsText(double value, bool signedPlus, char decimal)
{
    std::string text;
    appendTenths(text, value, signedPlus, decimal);
    return text;
}

}  // namespace scalelist
