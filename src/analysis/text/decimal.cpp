/*
 * Wraps the character writers into strings: both tenths functions go through putDecimal<1> and a
 * buffer on the stack, while shortestDecimal lets std::to_chars choose the digits and then swaps
 * the point for a comma.
 */
#include "analysis/text/decimal.h"

#include <algorithm>

namespace scalelist {

void appendTenths(std::string& out, double value, bool signedPlus, char decimal)
{
    char text[32];
    out.append(text, putDecimal<1>(text, value, decimal, signedPlus));
}

std::string tenthsText(double value, bool signedPlus, char decimal)
{
    char text[decimalRoom];
    return std::string(text, putDecimal<1>(text, value, decimal, signedPlus));
}

std::string shortestDecimal(double value)
{
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    std::replace(text, result.ptr, '.', ',');
    return std::string(text, result.ptr);
}

}  // namespace scalelist
