#include "listing/screen_list.h"

#include "base/cp437.h"
#include "flow/output_fixture.h"
#include "support/table_lines.h"
#include "support/test_program.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace scalelist {
namespace {

using testing::TestProgram;

using testing::table::bottom;
using testing::table::top;
const std::string hint = " Abbrechen mit F10 ! ";

std::string padded(std::string text)
{
    // 80 columns of UTF-8 text: count characters, not bytes.
    const auto characters = static_cast<int>(utf8ToCp437(text).size());
    return text + std::string(static_cast<std::size_t>(80 - characters), ' ');
}

struct Header {
    std::string organ;
    std::string stop;
    std::string footage;
    std::string division;
};

class ScreenListTest : public ::testing::Test {
protected:
    void show(const Header& header, int octaveRows)
    {
        ScaleList& r = tp.record();
        r.organName = utf8ToCp437(header.organ);
        r.stopName = utf8ToCp437(header.stop);
        r.footage = utf8ToCp437(header.footage);
        r.divisionName = utf8ToCp437(header.division);
        r.toneNo(1) = 1;
        r.figure(1) = 150;
        r.ratio(1) = 1.05f;
        r.toneNo(2) = static_cast<float>(12 * octaveRows);
        r.figure(2) = 20;
        r.present(3) = 0;
        // Whatever the page before left on the screen goes.
        tp.console.moveCursor(20, 1);
        tp.console.printText("Eingabefehler!");
        showScaleList(tp.program);
    }

    // The table's top border at row `first`, its bottom border at the row of
    // 3 + 2 r lines, the hint right below it, nothing further down.
    void expectTableAndHint(int first, int octaveRows)
    {
        const int last = first + 2 + 2 * octaveRows;
        EXPECT_EQ(tp.text(first, 1, 79), top);
        EXPECT_EQ(tp.text(last, 1, 79), bottom);
        for (int row = first; row <= last; ++row) {
            EXPECT_EQ(tp.attr(row, 1), Attribute::of(8, 0)) << "row " << row;
        }
        EXPECT_EQ(tp.row(last + 1), padded(std::string(30, ' ') + hint));
        for (int column = 31; column <= 51; ++column) {
            EXPECT_EQ(tp.attr(last + 1, column), Attribute::of(4, 0)) << "column " << column;
        }
        EXPECT_EQ(tp.screen().row(), last + 2);
        EXPECT_EQ(tp.screen().column(), 1);
        for (int row = last + 2; row <= 25; ++row) {
            EXPECT_EQ(tp.row(row), std::string(80, ' ')) << "row " << row;
        }
    }

    TestProgram tp;
};

TEST_F(ScreenListTest, TitleTableAndHintForOneToFiveOctaveRows)
{
    for (int rows = 1; rows <= 5; ++rows) {
        SCOPED_TRACE(rows);
        tp.console.clearScreen();
        show({"St. Marien", "Prinzipal", "8", "Hauptwerk"}, rows);
        EXPECT_EQ(tp.row(1), std::string(80, ' '));
        EXPECT_EQ(tp.row(2), padded(" MENSURLISTE FÜR: St. Marien  Prinzipal 8'  Hauptwerk"));
        EXPECT_EQ(tp.attr(2, 2), Attribute::of(7, 0));
        EXPECT_EQ(tp.row(3), std::string(80, ' '));
        expectTableAndHint(4, rows);
    }
}

TEST_F(ScreenListTest, OneRowListOnTheScreen)
{
    testing::setUpOneRowList(tp.record());
    showScaleList(tp.program);
    const auto& lines = testing::oneRowTableLines;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(tp.row(4 + static_cast<int>(i)), lines[i] + " ") << "row " << 4 + i;
    }
}

TEST_F(ScreenListTest, FiguresOfTheTableInLightGrey)
{
    show({"O", "S", "8", "W"}, 1);
    EXPECT_EQ(tp.text(7, 1, 19), "║ Gr. │150.0│142.9│");
    EXPECT_EQ(tp.attr(7, 8), Attribute::of(7, 0));
    EXPECT_EQ(tp.attr(7, 13), Attribute::of(8, 0));
    EXPECT_EQ(tp.attr(5, 3), Attribute::of(7, 0));  // "Okt."
}

TEST_F(ScreenListTest, EmptyHeaderTextsLeaveTheirSeparators)
{
    show({"", "", "", ""}, 1);
    EXPECT_EQ(tp.row(2), padded(" MENSURLISTE FÜR:    '  "));
    expectTableAndHint(4, 1);
}

// An item that does not fit into the rest of the row begins the next one;
// an item longer than a row is written on from where the title stands. The
// table and the hint move down with the title.
TEST_F(ScreenListTest, LongTitlesPushTheTableDown)
{
    const std::string organ40(40, 'A');
    const std::string stop30(30, 'S');
    show({organ40, stop30, "8", "Hauptwerk"}, 1);
    EXPECT_EQ(tp.row(2), padded(" MENSURLISTE FÜR: " + organ40 + "  "));
    EXPECT_EQ(tp.row(3), padded(stop30 + " 8'  Hauptwerk"));
    EXPECT_EQ(tp.row(4), std::string(80, ' '));
    expectTableAndHint(5, 1);

    tp.console.clearScreen();
    const std::string organ90(90, 'O');
    show({organ90, "Prinzipal", "8", "HW"}, 2);
    EXPECT_EQ(tp.row(2), " MENSURLISTE FÜR: " + organ90.substr(0, 62));
    EXPECT_EQ(tp.row(3), padded(organ90.substr(62) + "  Prinzipal 8'  HW"));
    expectTableAndHint(5, 2);
}

// A file output abandoned by an error leaves channelOutput at 1; the next
// screen list still goes to the screen.
TEST_F(ScreenListTest, TableGoesToTheScreenWhateverChannelOutputSays)
{
    tp.record().channelOutput = 1;
    show({"O", "S", "8", "W"}, 1);
    expectTableAndHint(4, 1);
    EXPECT_EQ(tp.record().channelOutput, 0.0f);
}

}  // namespace
}  // namespace scalelist
