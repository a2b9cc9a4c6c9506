/*
 * Checks the two steps from a PC colour attribute to what a terminal shows. colourModeOf picks
 * sixteen, eight or no colours from the terminal's abilities, and terminalStyleOf turns an
 * attribute into a colour pair and flags for that mode. Fixed cases cover both, and the last test
 * runs all 256 attribute bytes through the pair numbering.
 */
#include "console/terminal_style.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace scalelist {
namespace {

struct ModeCase {
    const char* terminal;
    bool hasColours;
    int colours;
    int pairs;
    ColourMode expected;
};

TEST(TerminalStyleTest, ModeFollowsTheColoursAndPairs)
{
    // Sixteen foregrounds on eight backgrounds need 128 pairs, and eight on eight need 64. With
    // fewer the mode drops: 16 colours with 64 pairs give Eight, 8 colours with 63 give
    // Monochrome.
    const std::vector<ModeCase> cases = {
        {"256 colours", true, 256, 65536, ColourMode::Sixteen},
        {"16 colours", true, 16, 256, ColourMode::Sixteen},
        {"16 colours, just enough pairs", true, 16, 128, ColourMode::Sixteen},
        {"16 colours, too few pairs", true, 16, 64, ColourMode::Eight},
        {"8 colours (Linux console)", true, 8, 64, ColourMode::Eight},
        {"8 colours, too few pairs", true, 8, 63, ColourMode::Monochrome},
        {"monochrome (vt100)", false, 0, 0, ColourMode::Monochrome},
        {"colours that cannot be set", false, 8, 64, ColourMode::Monochrome},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(colourModeOf(c.hasColours, c.colours, c.pairs), c.expected) << c.terminal;
    }
}

struct StyleCase {
    const char* name;
    Attribute attribute;
    // The pair is foreground * 8 + background, the background taken modulo 8. Pair 0 belongs to 7
    // on 0, so numbers below 56 move up by one: 6 on 0 gives 48 + 1 = 49, while 8 on 0 stays 64.
    TerminalStyle sixteen;
    // Foregrounds 8 to 15 become 0 to 7 in bold, so 14 on 4 gives 6 * 8 + 4 + 1 = 53.
    TerminalStyle eight;
    // A foreground from 8 up turns into bold and a background other than black into reverse; 14 on
    // 4 gets both, and 0 on 0 looks like ordinary text.
    TerminalStyle monochrome;
};

TEST(TerminalStyleTest, TheColourRolesOnEveryTerminal)
{
    // {pair, foreground, background, blink, bold, reverse}; colours in ANSI
    // order, where red and blue change places against the PC's.
    const std::vector<StyleCase> cases = {
        {"ordinary text 7 on 0", Attribute::of(7, 0), {}, {}, {}},
        {"blinking 7 on 0", Attribute::of(7, 0, true), {0, 7, 0, true}, {0, 7, 0, true}, {0, 7, 0, true}},
        {"black on black", Attribute::of(0, 0), {1, 0, 0}, {1, 0, 0}, {}},
        {"field prompt 6 on 0", Attribute::of(6, 0), {49, 3, 0}, {49, 3, 0}, {}},
        {"question 5 on 0", Attribute::of(5, 0), {41, 5, 0}, {41, 5, 0}, {}},
        {"error 4 on 0", Attribute::of(4, 0), {33, 1, 0}, {33, 1, 0}, {}},
        {"repeat hint 7 on 1", Attribute::of(7, 1), {57, 7, 4}, {57, 7, 4}, {0, 7, 0, false, false, true}},
        {"frame 8 on 0", Attribute::of(8, 0), {64, 8, 0}, {1, 0, 0, false, true}, {0, 7, 0, false, true}},
        {"shading 9 on 0", Attribute::of(9, 0), {72, 12, 0}, {9, 4, 0, false, true}, {0, 7, 0, false, true}},
        {"answer hint 14 on 4",
         Attribute::of(14, 4),
         {116, 11, 1},
         {53, 3, 1, false, true},
         {0, 7, 0, false, true, true}},
        {"title box 0 on 12", Attribute::of(0, 12), {5, 0, 1}, {5, 0, 1}, {0, 7, 0, false, false, true}},
        {"blinking 12 on 0",
         Attribute::of(12, 0, true),
         {96, 9, 0, true},
         {33, 1, 0, true, true},
         {0, 7, 0, true, true}},
        {"white on grey",
         Attribute::of(15, 7),
         {127, 15, 7},
         {63, 7, 7, false, true},
         {0, 7, 0, false, true, true}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(terminalStyleOf(c.attribute, ColourMode::Sixteen), c.sixteen) << c.name << ", 16 colours";
        EXPECT_EQ(terminalStyleOf(c.attribute, ColourMode::Eight), c.eight) << c.name << ", 8 colours";
        EXPECT_EQ(terminalStyleOf(c.attribute, ColourMode::Monochrome), c.monochrome)
            << c.name << ", monochrome";
    }
}

TEST(TerminalStyleTest, EachCombinationHasAPairOfItsOwn)
{
    for (const ColourMode mode : {ColourMode::Sixteen, ColourMode::Eight}) {
        std::set<int> pairs;
        std::set<std::pair<int, int>> colours;
        for (int value = 0; value < 256; ++value) {
            const Attribute attribute{static_cast<std::uint8_t>(value)};
            const TerminalStyle style = terminalStyleOf(attribute, mode);
            EXPECT_GE(style.pair, 0);
            EXPECT_LE(style.pair, colourPairsOf(mode));
            EXPECT_EQ(style.blink, attribute.blinking());
            // The same pair always carries the same colours.
            if (pairs.insert(style.pair).second) {
                EXPECT_TRUE(colours.insert({style.foreground, style.background}).second) << value;
            }
        }
        // Pair 0 counts as well. Together with the range check this shows that no number is left
        // out: 128 pairs for sixteen colours, 64 for eight.
        EXPECT_EQ(static_cast<int>(pairs.size()), colourPairsOf(mode) + 1);
    }
}

}  // namespace
}  // namespace scalelist
