/*
 * Checks the conversions between numbers and text, the arithmetic with its numbered errors, and
 * the text operations. Failures come as a RuntimeError: in these tables 6 stands for a result too
 * large, 11 for a division by zero and 5 for an argument without a valid result. Many values are
 * floats widened to double, so the expected texts depend on the float's exact value and not on the
 * decimal written in the source. At the end formatFixed is compared over a wide sweep with a
 * slower rounding done on decimal digits.
 */
#include "console/convert.h"
#include "base/control.h"
#include "support/error_of.h"

#include <gtest/gtest.h>

#include <functional>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace scalelist {
namespace {

TEST(NumberToText, FormsOfTheNumbers)
{
    struct Case {
        float x;
        const char* text;
    };
    // The first place belongs to the sign, blank or minus. A zero before the point is left out,
    // seven digits are kept (2/3 gives .6666667), and 1e10 changes to the form with an exponent.
    const std::vector<Case> cases = {
        {12.5F, " 12.5"},
        {100.0F, " 100"},
        {0.5F, " .5"},
        {0.05F, " .05"},
        {-3.0F, "-3"},
        {0.0F, " 0"},
        {1.0F / 3.0F, " .3333333"},
        {2.0F / 3.0F, " .6666667"},
        {1234567.0F, " 1234567"},
        {-0.25F, "-.25"},
        {15.0F, " 15"},
        {40.045F, " 40.045"},
        {1.059463F, " 1.059463"},
        {1e10F, " 1E+10"},
        {1.5e-10F, " 1.5E-10"},
        {0.005F, " .005"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(numberToText(c.x), c.text) << c.x;
    }
}

// No infinity or NaN has a text: converting one fails as storing it would.
TEST(NumberToText, NonFiniteNumbersRaiseInsteadOfPrinting)
{
    struct Case {
        const char* name;
        double x;
        int error;
    };
    const std::vector<Case> cases = {
        {"infinity", HUGE_VAL, 6},
        {"minus infinity", -HUGE_VAL, 6},
        {"NaN", std::nan(""), 5},
    };
    for (const auto& c : cases) {
        // Returning at all is a failure here; the catch then compares the number of the error.
        const auto expectError = [&](auto&& convert, const char* what) {
            try {
                convert();
                ADD_FAILURE() << what << " of " << c.name;
            } catch (const RuntimeError& e) {
                EXPECT_EQ(e.number, c.error) << what << " of " << c.name;
            }
        };
        expectError([&] { numberToText(static_cast<float>(c.x)); }, "numberToText");
        expectError([&] { formatFixed("###.#", c.x); }, "formatFixed ###.#");
        expectError([&] { formatFixed("#####", c.x); }, "formatFixed #####");
    }
}

TEST(TextToNumber, ReadsTheLeadingNumber)
{
    struct Case {
        const char* text;
        double value;
    };
    // Reading skips leading blanks, tabs and line feeds and stops at the first character that does
    // not fit. D works like E for the exponent. After & or &O the digits are octal: &17 is 8 + 7 =
    // 15, and &18 stops before the 8 and gives 1.
    const std::vector<Case> cases = {
        {"", 0},
        {"12,5", 12},
        {"1 2", 1},
        {"  3.5mm", 3.5},
        {"\t\n7", 7},
        {" 12.5", 12.5},
        {"-4", -4},
        {"+4", 4},
        {"abc", 0},
        {"3a", 3},
        {"1.2.3", 1.2},
        {"2E3", 2000},
        {"2d-1", 0.2},
        {"5e", 5},
        {".5", 0.5},
        {"-", 0},
        {"&H1F", 31},
        {"&h1fz", 31},
        {"&17", 15},
        {"&O17", 15},
        {"&o17", 15},
        {"&18", 1},
        {"&Hg", 0},
        {"&", 0},
        {" \t&H10", 16},
        {"2E+", 2},
        {"2E-1x", 0.2},
        {"1e-99999", 0},
        {"1e99999", HUGE_VAL},
    };
    for (const auto& c : cases) {
        const double value = textToNumber(c.text);
        // Infinity needs its own check, because EXPECT_DOUBLE_EQ allows a few units in the last
        // place and would accept the largest finite double as well.
        if (std::isinf(c.value)) {
            EXPECT_TRUE(std::isinf(value)) << c.text;
        } else {
            EXPECT_DOUBLE_EQ(value, c.value) << c.text;
        }
    }
}

TEST(FormatFixed, RoundsHalfAwayAndAligns)
{
    struct Case {
        const char* format;
        double x;
        const char* text;
    };
    // A float figure as the program stores it, widened as formatFixed takes it.
    const auto single = [](float v) { return static_cast<double>(v); };
    // A % marks a number wider than its field: 999.96 rounds to 1000.0, six characters where the
    // format has five. A minus sign takes up a place too, so -99.9 just fits and -100 does not.
    const std::vector<Case> cases = {
        {"###.#", 0.5, "  0.5"},
        {"###.#", 7, "  7.0"},
        {"###.#", single(12.3F), " 12.3"},
        {"###.#", single(123.4F), "123.4"},
        {"#####", 1000, " 1000"},
        {"#####", 12345, "12345"},
        {"###.#", single(999.96F), "%1000.0"},
        {"#####", 123456, "%123456"},
        {"###.#", single(999.94F), "999.9"},
        {"###.#", single(0.04F), "  0.0"},
        {"###.#", -3.5, " -3.5"},
        {"###.#", single(-99.9F), "-99.9"},
        {"###.#", -100, "%-100.0"},
        {"#####", single(999.95F), " 1000"},
        {"###.#", 0.05, "  0.1"},
        {"###.#", single(155.3F), "155.3"},
        {"#####", 2.5, "    3"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatFixed(c.format, c.x), c.text) << c.format << " " << c.x;
    }
}

TEST(Power, CasesAndErrors)
{
    EXPECT_EQ(power(5, 0), 1);
    EXPECT_EQ(power(0, 3), 0);
    EXPECT_EQ(power(-2, 3), -8);
    EXPECT_EQ(power(2, -2), 0.25);
    // The twelfth root of two is not exact in a double, so this one comparison needs a tolerance.
    EXPECT_NEAR(power(2, 1.0 / 12), 1.0594630943592953, 1e-15);
    struct Bad {
        double x, y;
        int error;
    };
    // In order: a root of a negative number, a result beyond double, zero to a negative power,
    // which counts as division by zero, and 1e500, again beyond double.
    for (const Bad& bad : std::vector<Bad>{{-2, 0.5, 5}, {10, 400, 6}, {0, -1, 11}, {1e200, 2.5, 6}}) {
        try {
            power(bad.x, bad.y);
            ADD_FAILURE() << bad.x << "^" << bad.y;
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.number, bad.error) << bad.x << "^" << bad.y;
        }
    }
}

TEST(SinglePrecision, StoreDivideAndWholeNumbers)
{
    EXPECT_EQ(storeSingle(0.1), 0.1F);
    EXPECT_EQ(divide(1, 4), 0.25);
    EXPECT_EQ(truncate(2.9), 2);
    EXPECT_EQ(truncate(-2.9), -2);
    // Halves go to the even neighbour, 2.5 to 2 and 3.5 to 4, whereas formatFixed turns 2.5 into
    // 3.
    EXPECT_EQ(wholeNumber(2.5), 2);
    EXPECT_EQ(wholeNumber(3.5), 4);
}

TEST(SinglePrecision, ErrorsHaveTheirNumbers)
{
    struct Case {
        const char* name;
        std::function<void()> action;
        int error;
    };
    // The limits differ: 1e39 fits a double but no float, the quotient 1e600 fits neither, and 3e9
    // is beyond a signed 32-bit integer. Zero by zero reports 11 like other divisions by zero.
    const std::vector<Case> cases = {
        {"a float too large to store", [] { storeSingle(1e39); }, 6},
        {"no number to store", [] { storeSingle(std::nan("")); }, 5},
        {"one by zero", [] { divide(1, 0); }, 11},
        {"zero by zero", [] { divide(0, 0); }, 11},
        {"a quotient too large", [] { divide(1e300, 1e-300); }, 6},
        {"a whole number too large", [] { wholeNumber(3e9); }, 6},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(errorOf(c.action), c.error) << c.name;
    }
}

TEST(RoundToTenth, TimesTenPlusAHalfTruncatedDividedByTen)
{
    struct Case {
        float value;
        float rounded;
        float lastIntermediate;  // the truncated value left in roundTemp
    };
    // For -1.26 the steps are -12.6, then -12.1 after adding the half, then -12 once truncated, so
    // the result is -1.2 and not -1.3.
    const std::vector<Case> cases = {
        {155.25F, 155.3F, 1553}, {12.25F, 12.3F, 123},  // 122.5 + 0.5: a half goes up
        {4.04F, 4.0F, 40},       {0.04F, 0.0F, 0},     {999.94F, 999.9F, 9999},
        {40.045F, 40.0F, 400},   {-1.26F, -1.2F, -12},  // truncated towards zero
    };
    for (const auto& c : cases) {
        float roundTemp = 0;
        EXPECT_EQ(roundToTenth(c.value, roundTemp), c.rounded) << c.value;
        EXPECT_EQ(roundTemp, c.lastIntermediate) << c.value;
    }
    float roundTemp = 0;
    // Ten times 3e38 exceeds the largest float, so the error comes from the intermediate value
    // although the argument itself is valid.
    EXPECT_EQ(errorOf([&] { roundToTenth(3e38F, roundTemp); }), 6);
}

TEST(TextOperations, ResultsAndErrors)
{
    EXPECT_EQ(leftText("07-03-2000", 2), "07");
    EXPECT_EQ(midText("07-03-2000", 4, 2), "03");
    // Positions count from 1, so 9 is the last but one of the ten characters. A start beyond the
    // end gives an empty text, but a start of 0 is an error.
    EXPECT_EQ(midText("07-03-2000", 9, 2), "00");
    EXPECT_EQ(midText("abc", 5, 2), "");
    EXPECT_EQ(leftText("ab", 5), "ab");
    EXPECT_EQ(textLength("Prinzipal"), 9);
    EXPECT_EQ(charText(13), "\r");
    EXPECT_THROW(leftText("a", -1), RuntimeError);
    EXPECT_THROW(midText("a", 0, 1), RuntimeError);
    EXPECT_THROW(charText(256), RuntimeError);
    const std::string date = systemDateText();
    // Asserted, because the indexing below relies on the length.
    ASSERT_EQ(date.size(), 10U);
    EXPECT_EQ(date[2], '-');
    EXPECT_EQ(date[5], '-');
}

}  // namespace
}  // namespace scalelist

namespace scalelist {
namespace {

// Rounds the exact decimal expansion by hand, to check the fast path of
// formatFixed against it.
std::string referenceOneDecimal(float x)
{
    char buffer[256];
    // For the values swept below 80 places hold the whole expansion, so no rounding by the library
    // blurs the digit that decides. The sign is left out here and put back at the end.
    std::snprintf(buffer, sizeof buffer, "%.80f", static_cast<double>(std::fabs(x)));
    std::string text(buffer);
    const auto point = text.find('.');
    // The whole digits and the first decimal without the point: 12.34 becomes "123".
    std::string digits = text.substr(0, point) + text.substr(point + 1, 1);
    if (text[point + 2] >= '5') {
        int i = static_cast<int>(digits.size()) - 1;
        // Carries through trailing nines: 9.96 has the digits "99", which turn to "00" and get a 1
        // in front, giving 10.0.
        while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') {
            digits[static_cast<std::size_t>(i--)] = '0';
        }
        if (i < 0) {
            digits.insert(0, "1");
        } else {
            ++digits[static_cast<std::size_t>(i)];
        }
    }
    std::string integer = digits.substr(0, digits.size() - 1);
    // Strips leading zeros but keeps one. If there are just zeros the search finds nothing, and
    // the minimum limits the erasure to all but the last.
    integer.erase(0, std::min(integer.find_first_not_of('0'), integer.size() - 1));
    // A negative value that rounds to zero loses its sign: -0.04 gives "0.0".
    const bool negative = x < 0 && digits.find_first_not_of('0') != std::string::npos;
    std::string number = (negative ? "-" : "") + integer + "." + digits.back();
    if (static_cast<int>(integer.size()) + (negative ? 1 : 0) > 3) {
        return "%" + number;
    }
    return std::string(5 - std::min<std::size_t>(5, number.size()), ' ') + number;
}

TEST(FormatFixed, AgreesWithTheExactExpansion)
{
    // The first value covers -100 to nearly 1000 in fine steps. The second goes far beyond the
    // field at both ends and, for even i, lies next to a half such as 0.35, where an error in
    // rounding would show.
    for (int i = -20000; i <= 200000; i += 7) {
        for (const float x : {static_cast<float>(i) / 200.0F, static_cast<float>(i) / 20.0F + 0.05F}) {
            ASSERT_EQ(formatFixed("###.#", static_cast<double>(x)), referenceOneDecimal(x)) << x;
        }
    }
}

}  // namespace
}  // namespace scalelist
