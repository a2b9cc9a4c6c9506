// Edges of the scale entry page that the user sees: the top tone as the
// last point, and the right column's fields and their blanking.

#include "flow/entry_flow.h"

#include <gtest/gtest.h>

#include <string>

namespace scalelist::testing {
namespace {

TEST(EntryEdges, LastPointAtH3OneSemitoneAboveThePointBeforeIsAList)
{
    // b3 and h3 are tones 59 and 60: h3 shows its own figure and ends the list.
    const auto t = runKeys(point("C", "100") + point("b3", "10") + point("h3", "9,5") + "\r\r");
    EXPECT_NE(t->text(12, 32, 14), "Eingabefehler!") << t->screen().toText();
    ASSERT_EQ(t->text(19, 37, 9), "Liste OK?") << t->screen().toText();
    // Below the title: top border at row 4, the octave rows Gr. at row 7,
    // Kl. 9, 1 at 11, 2 at 13 and 3 at 15.
    EXPECT_EQ(t->text(15, 1, 7), "║  3  │") << t->screen().toText();
    EXPECT_EQ(t->text(15, 68, 12), " 10.0│  9.5║");
    EXPECT_EQ(t->text(16, 1, 1), "╚");
}

// The right column: tone fields at column 73, figure fields at column 72
// with the leading blank, so a figure of seven characters fills the row up
// to column 79.
TEST(EntryEdges, RightColumnFigureFieldAndWhatF2Blanks)
{
    const std::string keys = fivePoints + point("c3", "1234,56") + "d3\r" + "12,3456";
    const auto typed = runKeys(keys);
    EXPECT_EQ(typed->text(5, 50, 23), "Nächster Ton?          ");
    EXPECT_EQ(typed->text(5, 73, 2), "c3");
    EXPECT_EQ(typed->text(6, 50, 22), "Mensurangabe?         ");
    EXPECT_EQ(typed->text(6, 72, 8), " 1234.56");
    EXPECT_EQ(typed->text(9, 72, 8), " 12.3456");
    EXPECT_EQ(typed->screen().column(), 80);

    // F2 blanks columns 49 to 79 of rows 5 to 15 and starts point 6 again.
    const auto repeated = runKeys(keys + "{F2}");
    for (int row = 6; row <= 15; ++row) {
        EXPECT_EQ(repeated->text(row, 49, 32), std::string(32, ' ')) << "row " << row;
    }
    EXPECT_EQ(repeated->text(5, 50, 25), "Nächster Ton?          c3");
    EXPECT_EQ(repeated->text(5, 75, 6), std::string(6, ' '));
    // The left column stays.
    EXPECT_EQ(repeated->text(18, 1, 22), "Mensurangabe?         ");
}

}  // namespace
}  // namespace scalelist::testing
