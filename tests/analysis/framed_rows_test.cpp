#include "analysis/pipes/framed_rows.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace scalelist::testing {
namespace {

// A row of a tone column 5 wide and one figure column 7 wide, as the two
// pipe tables frame them.
std::string rowWith(std::size_t gapBefore, std::optional<double> value, int places, bool& tooWide)
{
    const FramedRows rows({5, 7}, gapBefore);
    TextBuffer out;
    const auto row = rows.appendRow(out);
    rows.putTone(row, "c1", false);
    rows.putFigure(row, 1, value, places, tooWide);
    return std::string(out.view());
}

// A figure fits while it leaves the blank after it, and with gapBefore 1
// also one before it; a figure one character wider is "###" and marks the
// table.
TEST(FramedRows, AFigureFillsItsCellUpToTheBlanksBesideIt)
{
    struct Case {
        std::size_t gapBefore;
        std::optional<double> value;
        int places;
        const char* row;
        bool tooWide;
    };
    const std::vector<Case> cases{
        {0, 1234.5, 1, "║ c1  │1234,5 ║\n", false},  {0, 12345.6, 1, "║ c1  │   ### ║\n", true},
        {1, 123.4, 1, "║ c1  │ 123,4 ║\n", false},   {1, 1234.5, 1, "║ c1  │   ### ║\n", true},
        {1, -1.25, 2, "║ c1  │ -1,25 ║\n", false},   {1, -12.25, 2, "║ c1  │   ### ║\n", true},
        {1, 11070.4, 0, "║ c1  │ 11070 ║\n", false}, {1, std::nullopt, 1, "║ c1  │     - ║\n", false},
    };
    for (const Case& c : cases) {
        bool tooWide = false;
        EXPECT_EQ(rowWith(c.gapBefore, c.value, c.places, tooWide), c.row) << c.row;
        EXPECT_EQ(tooWide, c.tooWide) << c.row;
    }
}

// The mark stands a blank behind the tone where the column has room for
// it, else right behind the name.
TEST(FramedRows, TheMarkOfATone)
{
    const FramedRows rows({5, 7}, 1);
    TextBuffer out;
    for (const char* name : {"C", "Cs", "cs1"}) {
        rows.putTone(rows.appendRow(out), name, true);
    }
    rows.putTone(rows.appendRow(out), "cs1", false);
    EXPECT_EQ(out.view(),
              "║ C ! │       ║\n"
              "║ Cs !│       ║\n"
              "║ cs1!│       ║\n"
              "║ cs1 │       ║\n");
}

}  // namespace
}  // namespace scalelist::testing
