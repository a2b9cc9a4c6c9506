/*
 * Checks the table of 60 tone names in both directions and the lookup that a program runs through
 * its record. The table functions are called directly, while the lookup reads the name from one
 * record field and leaves its number in another, so an earlier result can outlive a failed lookup.
 */
#include "entry/tone_names.h"

#include "support/test_program.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace scalelist::testing {
namespace {

TEST(ToneTable, NamesInToneNumberOrder)
{
    const std::vector<std::string> octave{"C", "Cs", "D", "Ds", "E", "F", "Fs", "G", "Gs", "A", "B", "H"};
    // The first two octaves have no suffix and differ only in the case of their first letter.
    const std::vector<std::string> suffix{"", "", "1", "2", "3"};
    for (int o = 0; o < 5; ++o) {
        for (int s = 0; s < 12; ++s) {
            std::string name = octave[static_cast<std::size_t>(s)];
            if (o > 0) {
                name[0] = static_cast<char>(name[0] - 'A' + 'a');
            }
            name += suffix[static_cast<std::size_t>(o)];
            // Numbers start at 1: "g1" has o = 2 and s = 7, which gives 12 * 2 + 7 + 1 = 32.
            const int number = 12 * o + s + 1;
            EXPECT_EQ(toneName(number), name) << number;
            EXPECT_EQ(toneNumberOf(name), number) << name;
        }
    }
}

TEST(ToneTable, NumbersOutsideTheTableRaiseError5)
{
    // 0 and 61 lie directly beside the valid range of 1 to 60.
    for (const int number : {0, -1, 61, 1000}) {
        try {
            (void)toneName(number);
            ADD_FAILURE() << number;
        } catch (const RuntimeError& error) {
            EXPECT_EQ(error.number, 5);
        }
    }
}

class ToneLookup : public ::testing::Test {
protected:
    float lookup(const std::string& name)
    {
        // The result field is not reset here, so a lookup that finds nothing returns the number
        // from the call before.
        t.record().lookupToneName = name;
        lookupTone(t.program);
        return t.record().lookupToneNo;
    }
    TestProgram t;
};

TEST_F(ToneLookup, NamesGiveTheirNumbers)
{
    struct Case {
        const char* name;
        float number;
    };
    const std::vector<Case> cases{{"C", 1},   {"H", 12}, {"c", 13},  {"h", 24},   {"c1", 25},
                                  {"h3", 60}, {"B", 11}, {"b2", 47}, {"cs1", 26}, {"Cs", 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(lookup(c.name), c.number) << c.name;
    }
}

TEST_F(ToneLookup, TextsThatAreNoNamesKeepThePreviousResult)
{
    EXPECT_EQ(lookup("x"), 0.0F) << "the first lookup of the run finds nothing";
    EXPECT_EQ(lookup("g1"), 32.0F);
    // Near misses count as unknown: there is no trimming, no folding of case and no match on a
    // prefix.
    for (const char* text : {"x", "", "c1s", "Cs1", "cis", "CS", " c", "c ", "5", "13", "C\r"}) {
        EXPECT_EQ(lookup(text), 32.0F) << '"' << text << '"';
    }
    EXPECT_EQ(lookup("c"), 13.0F);
    EXPECT_EQ(lookup("c2x"), 13.0F);
}

}  // namespace
}  // namespace scalelist::testing
