#pragma once

#include <string>
#include <string_view>

// Numbers are single precision throughout: stored results are floats,
// intermediate results doubles, rounded when stored. The helpers raise the
// numbered errors (5, 6, 11) instead of producing infinities or NaNs.

namespace scalelist {

// Stores an intermediate result as a single-precision number; error 6 when
// it does not fit (infinities and NaNs never get into the record).
float storeSingle(double value);

// a / b, error 11 for a zero divisor.
double divide(double a, double b);

// x to the power y: repeated multiplication for whole y, e^(y ln|x|)
// otherwise; error 5 for a negative x with fractional y, 6 on overflow, 11
// for 0 to a negative power.
double power(double x, double y);

// The integer part, towards zero.
double truncate(double x);

// Rounds to one decimal the way every figure of the system is rounded:
// times 10, plus 0.5, truncated towards zero, divided by 10, each
// intermediate stored in `roundTemp` as a single-precision number. Half up
// for a positive value.
float roundToTenth(float value, float& roundTemp);

// A number given as a row, column or count: rounded, a half to even.
int wholeNumber(double x);

// " 12.5", "-3", " .5": seven significant digits, a sign place in front.
std::string numberToText(float x);

// The value of the leading number of a text (0 when there is none).
double textToNumber(std::string_view text);

// "###.#" or "#####" (any such format of # places and an optional point).
std::string formatFixed(std::string_view format, double x);

// The date as mm-dd-yyyy.
std::string systemDateText();

std::string leftText(std::string_view text, int count);
std::string midText(std::string_view text, int start, int count);
int textLength(std::string_view text);
std::string charText(int code);

}  // namespace scalelist
