/*
 * Checks the title screen cell by cell, the keys that leave it, and the record fields set before
 * it waits. The expected picture is layered in a grid, background first and then boxes and
 * shadows, and compared with the last frame the terminal received. The other tests script some
 * keys, call start and judge by the ending and by whether the title text still stands. A run whose
 * keys are used up ends with ScriptExhausted, which is the normal ending here.
 */
#include "support/test_program.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace scalelist::testing {
namespace {

// The defaults describe an empty black cell, so places the picture never touches are still checked
// for character and background.
struct ExpectedCell {
    char32_t ch = U' ';
    int fg = -1;  // -1: a blank, whose foreground does not show
    int bg = 0;
    bool blink = false;
};

using Grid = std::array<std::array<ExpectedCell, 81>, 26>;

// Writes one cell per code point and replaces what was there, so later calls lie on top of earlier
// ones. Row and column count from 1, as on the screen; nothing checks the bounds, so the text must
// end by column 80.
void put(Grid& grid, int row, int column, std::u32string_view text, int fg, int bg, bool blink = false)
{
    for (char32_t ch : text) {
        grid[static_cast<std::size_t>(row)][static_cast<std::size_t>(column++)] = {ch, fg, bg, blink};
    }
}

// The title screen as a person sees it, built from the picture, not from the
// drawing code.
Grid expectedTitleScreen()
{
    Grid grid{};
    for (int row = 2; row <= 21; ++row) {
        for (int column = 3; column <= 79; ++column) {
            // A vertical line every six columns from 8 on: 8, 14, 20 and so forth up to 74.
            const bool rule = column >= 8 && (column - 8) % 6 == 0;
            put(grid, row, column, rule ? U"│" : U"░", rule ? 12 : 9, 0);
        }
    }
    put(grid, 6, 18, U"┌" + std::u32string(46, U'─') + U"┐", 0, 4);
    put(grid, 7, 18, U"│  Programm zum Erstellen einer Mensurliste    │", 0, 4);
    put(grid, 8, 18, U"└" + std::u32string(46, U'─') + U"┘", 0, 4);
    // The shadow lies one column right of and one row below the box, which covers columns 18 to
    // 65. It keeps the pattern beneath but in the dark colours, 4 for 12 and 1 for 9. Column 66
    // holds no line, since 58 is not a multiple of 6.
    put(grid, 7, 66, U"░", 1, 0);
    put(grid, 8, 66, U"░", 1, 0);
    for (int column = 19; column <= 66; ++column) {
        const bool rule = (column - 8) % 6 == 0;
        put(grid, 9, column, rule ? U"│" : U"░", rule ? 4 : 1, 0);
    }
    // Row 16 of this box is left out on purpose; the comparison skips its columns 30 to 54 and the
    // test checks its borders separately.
    put(grid, 13, 30, U"┌" + std::u32string(23, U'─') + U"┐", 0, 6);
    put(grid, 14, 30, U"│  Abbrechen mit F10 !  │", 0, 6);
    put(grid, 15, 30, U"│" + std::u32string(23, U' ') + U"│", 0, 6);
    put(grid, 17, 30, U"└" + std::u32string(23, U'─') + U"┘", 0, 6);
    for (int row = 14; row <= 17; ++row) {
        put(grid, row, 55, U"░", 1, 0);
    }
    for (int column = 31; column <= 55; ++column) {
        const bool rule = (column - 8) % 6 == 0;
        put(grid, 18, column, rule ? U"│" : U"░", rule ? 4 : 1, 0);
    }
    put(grid, 23, 32, U"Weiter mit  Return!", 12, 0, true);
    return grid;
}

TEST(TitleScreen, EveryCellAndColour)
{
    TestProgram t;
    EXPECT_EQ(t.start(), Ending::ScriptExhausted);
    const Grid grid = expectedTitleScreen();
    // With no keys in the script the run stops at the title's first wait, so the last frame is the
    // finished title screen.
    const Screen& screen = t.terminal.lastFrame();
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
            if (row == 16 && column >= 30 && column <= 54) {
                continue;  // the free text of the hint box, checked below
            }
            const auto& want = grid[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
            const Cell& cell = screen.at(row, column);
            // ASSERT stops at the first wrong cell; a shifted picture would otherwise report up to
            // 2000 cells.
            ASSERT_EQ(cp437ToUnicode(cell.ch), want.ch) << row << "," << column;
            ASSERT_EQ(cell.attr.background(), want.bg) << row << "," << column;
            if (want.fg >= 0) {
                ASSERT_EQ(cell.attr.foreground(), want.fg) << row << "," << column;
                ASSERT_EQ(cell.attr.blinking(), want.blink) << row << "," << column;
            }
        }
    }
    EXPECT_EQ(t.text(16, 30, 1), "│");
    EXPECT_EQ(t.text(16, 54, 1), "│");
    EXPECT_EQ(t.attr(16, 40), Attribute::of(0, 6));
    EXPECT_EQ(t.screen().color(), Attribute::of(7, 0));
    EXPECT_EQ(t.console.trap(10).state, TrapState::On);
}

TEST(TitleScreen, OnlyReturnLeaves)
{
    TestProgram t;
    // Letters, Escape, cursor up, F1 and F2 must all be passed over with the title still standing.
    t.terminal.type("xJ\x1b").key(KeyEvent::extended(72)).press(1).press(2);
    EXPECT_EQ(t.start(), Ending::ScriptExhausted);
    EXPECT_EQ(t.text(7, 21, 8), "Programm");
    TestProgram u;
    u.terminal.type("x\r");
    // The ending is not checked, because this run goes on past the title until its keys are used
    // up.
    u.start();
    EXPECT_NE(u.text(7, 21, 8), "Programm");
    EXPECT_EQ(u.record().titleKey, "\r");
}

TEST(TitleScreen, F10WhileWaitingClearsAndEnds)
{
    TestProgram t;
    // The key arrives during the wait, when the trap is already on, so the program quits instead
    // of reading it as text.
    t.terminal.press(10);
    EXPECT_EQ(t.start(), Ending::Quit);
    for (int row = 1; row <= 25; ++row) {
        EXPECT_EQ(t.screen().rowText(row), std::string(80, ' '));
    }
    EXPECT_EQ(t.screen().row(), 1);
    EXPECT_EQ(t.screen().column(), 1);
}

TEST(TitleScreen, F10TypedAheadIsNotYetTrapped)
{
    // Pressed before the trap is on: it is the soft-key text SYSTEM + Return.
    TestProgram t;
    t.terminal.pressAhead(10);
    EXPECT_EQ(t.start(), Ending::ScriptExhausted);
    EXPECT_EQ(t.record().titleKey, "\r");
    EXPECT_NE(t.text(7, 21, 8), "Programm");
}

TEST(TitleScreen, DateFieldsAreSetAtStart)
{
    TestProgram t;
    startProgram(t.program);
    const auto& r = t.record();
    // Must stop the test on failure, since substr throws when its start lies beyond the end. The
    // system date is month-day-year: "07-03-2000" gives the list date "03.07.00".
    ASSERT_EQ(r.systemDate.size(), 10U);
    EXPECT_EQ(r.listDate,
              r.systemDate.substr(3, 2) + "." + r.systemDate.substr(0, 2) + "." + r.systemDate.substr(8, 2));
    EXPECT_EQ(r.dateDot, ".");
}

TEST(TitleScreen, ExtensionRequestIsClearedEachTime)
{
    TestProgram t;
    // No key is typed, so the field has to be cleared before the title first waits.
    t.record().extensionRequested = 1;
    t.start();
    EXPECT_EQ(t.record().extensionRequested, 0);
}

}  // namespace
}  // namespace scalelist::testing
