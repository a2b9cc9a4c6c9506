/*
 * Reads footage texts into feet and measures pipe figures against the normal scale. The footage
 * cases go straight to readFootage, whose empty result means that the text is no footage. The
 * scale cases wrap one figure into a one-cell StoredList and take the deviation from analyseList,
 * so they cover the path from a cell to its HT value. The helpers normalDiameter, startSemitone
 * and halvingTone are called directly with numbers.
 */
#include "analysis/stored/footage.h"
#include "analysis/compare/list_analysis.h"
#include "analysis/compare/normal_scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace scalelist {
namespace {

TEST(Footage, CommonFormsRead)
{
    struct Case {
        const char* text;
        std::optional<double> feet;
    };
    // Every row here needs a value in feet, since the loop dereferences it unchecked; texts that
    // may fail to read belong in the table of the limits below.
    const std::vector<Case> cases{
        {"8", 8},
        {"16", 16},
        {"4", 4},
        {"2", 2},
        {"1", 1},
        {"32", 32},
        {"64", 64},
        {"2 2/3", 2 + 2.0 / 3},
        {"1 3/5", 1.6},
        {"1 1/3", 1 + 1.0 / 3},
        {"5 1/3", 5 + 1.0 / 3},
        {"10 2/3", 10 + 2.0 / 3},
        {"1 1/7", 1 + 1.0 / 7},
        {"8/9", 8.0 / 9},
        {"2  2/3", 2 + 2.0 / 3},
        {" 8 ", 8},
        {"8'", 8},
        {"2 2/3'", 2 + 2.0 / 3},
        {"8 '", 8},
        // A decimal close to a mutation's fraction is that fraction.
        {"2,67", 2 + 2.0 / 3},
        {"2.67", 2 + 2.0 / 3},
        {"2,66", 2 + 2.0 / 3},
        {"1,33", 1 + 1.0 / 3},
        {"5,33", 5 + 1.0 / 3},
        {"1,14", 1 + 1.0 / 7},
        {"0,89", 8.0 / 9},
        {"1,6", 1.6},
        {"10,67", 10 + 2.0 / 3},
        // Farther than 0.5 % it stays a decimal.
        {"2,6", 2.6},
        {"2,5", 2.5},
        {"8,0", 8},
        {"0,5", 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto feet = readFootage(c.text);
        ASSERT_TRUE(feet.has_value());
        // The tight bound tells a fraction from the decimal typed for it: 2,67 misses 2 2/3 by
        // 0.0033 and would fail if it stayed a decimal.
        EXPECT_NEAR(*feet, *c.feet, 1e-12);
    }
}

TEST(Footage, OtherTextsDoNotRead)
{
    // A fraction behind a whole number must be below one, so "2 3/3" fails although "9999/9999"
    // alone reads as 1.
    for (const char* text : {"",     " ",    "'",       "0",      "0/3",   "3/0",   "-8",  "+8", "8 fach",
                             "4-5f", "III",  "2 4/3",   "2 2/0",  "2 3/3", "2/3/4", "8''", "2,", ",5",
                             "1e3",  "1000", "12345/1", "2 2 /3", "8 8",   "x8",    "129"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(readFootage(text).has_value());
    }
}

TEST(NormalScale, CheckValues)
{
    struct Case {
        double footage;
        int tone;
        double figure;
        double ht;
    };
    // The normal is 155.5 mm at 8' C and halves every 16 semitones. 4' starts 12 semitones higher:
    // 155.5 * 2^(-12/16) = 92.46. Double the normal width is +16 HT.
    const std::vector<Case> cases{
        {8, 25, 54.98, 0.0},
        {8, 25, 50.4, -2.0},
        {8, 1, 155.5, 0.0},
        {4, 1, 92.46, 0.0},
        {2 + 2.0 / 3, 1, 155.5 * std::exp2(-19.02 / 16), 0.0},
        {16, 13, 155.5, 0.0},
        {8, 17, 77.75, 0.0},  // halved on the 17th tone
        {8, 1, 311, 16.0},
    };
    // Each figure as the only cell of a list, at its tone, analysed as the
    // program analyses a stored list.
    auto deviationOf = [](double figure, int tone, double footage) {
        StoredList list;
        list.firstTone = tone;
        list.cells.push_back(StoredCell{.figure = figure});
        return analyseList(list, "test", footage).deviationAt(tone);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.figure);
        const auto ht = deviationOf(c.figure, c.tone, c.footage);
        ASSERT_TRUE(ht.has_value());
        EXPECT_NEAR(*ht, c.ht, 0.05);
    }
    // A figure of zero or less has no logarithm, hence no deviation.
    EXPECT_FALSE(deviationOf(0, 1, 8).has_value());
    EXPECT_FALSE(deviationOf(-12.3, 1, 8).has_value());
    EXPECT_NEAR(normalDiameter(24), 54.977, 0.001);
    // 12 * log2(8 / (2 2/3)) = 12 * log2(3) = 19.02.
    EXPECT_NEAR(startSemitone(2 + 2.0 / 3), 19.02, 0.01);
}

TEST(NormalScale, HalvingTone)
{
    // The ratio spans 12/16 of a halving per octave, so a full halving takes 16 semitones: tone 1
    // + 16 = 17.
    EXPECT_NEAR(*halvingTone(155.5, 155.5 * std::exp2(-12.0 / 16)), 17.0, 1e-9);
    EXPECT_NEAR(*halvingTone(100, 50), 13.0, 1e-9);  // an octave apart: halves on the 13th
    EXPECT_FALSE(halvingTone(50, 50).has_value());
    EXPECT_FALSE(halvingTone(50, 60).has_value());
    EXPECT_FALSE(halvingTone(0, 60).has_value());
    EXPECT_FALSE(halvingTone(60, 0).has_value());
}

}  // namespace
}  // namespace scalelist

namespace scalelist {
namespace {

// The largest footage read is 128', the longest number four digits; one
// past either is no footage.
TEST(Footage, AtTheLimitsAndOnePast)
{
    struct Case {
        const char* text;
        std::optional<double> feet;
    };
    const std::vector<Case> cases{
        {"128", 128},
        {"128'", 128},
        {"128,0", 128},
        {"127 1/2", 127.5},
        {"1/9999", 1.0 / 9999},
        {"9999/9999", 1},
        {"0,0001", 0.0001},
        {"129", std::nullopt},
        {"128,0001", std::nullopt},
        {"128 1/9", std::nullopt},
        {"1/10000", std::nullopt},
        {"10000/10000", std::nullopt},
        {"0,00001", std::nullopt},
        {"00128", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto feet = readFootage(c.text);
        // Both sides must agree on having a value before either is dereferenced.
        ASSERT_EQ(feet.has_value(), c.feet.has_value());
        if (c.feet) {
            EXPECT_NEAR(*feet, *c.feet, 1e-12);
        }
    }
}

}  // namespace
}  // namespace scalelist
