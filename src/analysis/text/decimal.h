#pragma once

#include <cstddef>
#include <string>

// Figures as the tables and the CSVs write them: rounded once, then the
// digits of an integer.

namespace scalelist {

// The most characters putDecimal writes.
inline constexpr std::size_t decimalRoom = 24;

// value rounded half away from zero to `places` decimals (1 or 2), with
// `decimal` between, "-" in front of a negative one, "+" in front of a
// positive one when signedPlus, no sign for a zero, "?" beyond any figure;
// written from `at` on (at most decimalRoom characters), returns the end.
// The one writer of figures for the tables and the CSVs.
char* putDecimal(char* at, double value, int places, char decimal = ',', bool signedPlus = false);

template <int Places>
char* putDecimal(char* at, double value, char decimal = ',', bool signedPlus = false)
{
    static_assert(Places == 1 || Places == 2);
    return putDecimal(at, value, Places, decimal, signedPlus);
}

// The tenths of a value, rounded, as "12,3" ("12.3" with a point): "-" in
// front of a negative one, "+" in front of a positive one when signed, and a
// zero always "0,0".
void appendTenths(std::string& out, double value, bool signedPlus, char decimal = ',');
std::string tenthsText(double value, bool signedPlus, char decimal = ',');

}  // namespace scalelist
