/*
 * Pins down how a text screen of 25 rows and 80 columns behaves, and how characters map between
 * UTF-8, Unicode and code page 437. The first tests drive a Screen through cursor moves, texts,
 * tabs and line ends, then read back cells, cursor and colour. The next compares the screen before
 * and after each action with the columns it reports as changed. The last ones check the code page
 * in both directions and the decoding of UTF-8. Rows 1 to 24 scroll and row 25 stands still, which
 * decides many of the expected positions.
 */
#include "console/screen.h"
#include "base/control.h"
#include "base/cp437.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace scalelist {
namespace {

class ScreenTest : public ::testing::Test {
protected:
    std::string row(int r) const { return screen.rowText(r); }
    Screen screen;
};

TEST_F(ScreenTest, MoveCursorChecksItsRange)
{
    screen.moveCursor(25, 80);
    EXPECT_EQ(screen.row(), 25);
    // Each pair lies one step outside one edge. A refused move changes nothing, so the cursor must
    // still be at 25,80 after the throw.
    for (const auto& [r, c] : {std::pair{26, 1}, {0, 1}, {1, 81}, {1, 0}}) {
        EXPECT_THROW(screen.moveCursor(r, c), RuntimeError) << r << "," << c;
        EXPECT_EQ(screen.row(), 25);
        EXPECT_EQ(screen.column(), 80);
    }
}

TEST_F(ScreenTest, FitRuleMovesAShortTextToTheNextRow)
{
    // Columns 78 to 80 leave three cells for five characters, so the whole text goes to row 4 and
    // the cursor ends in column 6.
    screen.moveCursor(3, 78);
    screen.printText("abcde");
    EXPECT_EQ(row(3), std::string(80, ' '));
    EXPECT_EQ(row(4).substr(0, 5), "abcde");
    EXPECT_EQ(screen.column(), 6);
}

TEST_F(ScreenTest, LongTextWrapsAfterColumn80)
{
    screen.moveCursor(3, 1);
    // 81 characters fit in no row, so the text is broken instead of moved: 80 fill row 3, the last
    // one stands in row 4.
    screen.printText(std::string(81, 'x'));
    EXPECT_EQ(row(3), std::string(80, 'x'));
    EXPECT_EQ(row(4).substr(0, 2), "x ");
    EXPECT_EQ(screen.row(), 4);
    EXPECT_EQ(screen.column(), 2);
}

TEST_F(ScreenTest, FullRow24HoldsTheMoveUntilMoreIsWritten)
{
    screen.moveCursor(1, 1);
    screen.printText("top");
    screen.moveCursor(24, 1);
    screen.printText(std::string(80, 'a'));
    // The row is full, but nothing has scrolled yet: scrolling at once would push "top" out of row
    // 1.
    EXPECT_TRUE(screen.lineFull());
    EXPECT_EQ(row(1).substr(0, 3), "top");
    // The held-back move and the line end each scroll once.
    screen.endLine();
    EXPECT_EQ(row(22), std::string(80, 'a'));
    EXPECT_EQ(row(23), std::string(80, ' '));
    EXPECT_EQ(screen.row(), 24);
    EXPECT_EQ(screen.column(), 1);
    EXPECT_EQ(row(1), std::string(80, ' '));
}

TEST_F(ScreenTest, NextCharacterAfterAFullRow24ScrollsOnce)
{
    screen.moveCursor(24, 1);
    screen.printText(std::string(80, 'a'));
    // Only the held-back move scrolls here, so the full row ends in row 23; a line end in place of
    // "b" would take it to row 22.
    screen.printText("b");
    EXPECT_EQ(row(23), std::string(80, 'a'));
    EXPECT_EQ(row(24).substr(0, 2), "b ");
}

TEST_F(ScreenTest, Row25NeverScrolls)
{
    screen.moveCursor(25, 1);
    screen.printText("bottom");
    screen.moveCursor(24, 1);
    screen.printText("x");
    screen.endLine();
    EXPECT_EQ(row(25).substr(0, 6), "bottom");
    EXPECT_EQ(row(23).substr(0, 1), "x");
    screen.moveCursor(25, 7);
    screen.endLine();
    EXPECT_EQ(screen.row(), 24);
    EXPECT_EQ(row(25).substr(0, 6), "bottom");
}

TEST_F(ScreenTest, ClearPaintsTheCurrentBackground)
{
    screen.setColor(7, 1);
    screen.clear();
    for (int r = 1; r <= 25; ++r) {
        for (int c = 1; c <= 80; ++c) {
            ASSERT_EQ(screen.at(r, c).attr.background(), 1);
        }
    }
    EXPECT_EQ(screen.row(), 1);
    EXPECT_EQ(screen.column(), 1);
}

TEST_F(ScreenTest, ColoursBlinkAndBackgroundBits)
{
    // 28 is 16 + 12: 16 for blinking, 12 for the foreground. A background of 12 loses its 8 and
    // becomes 4, and a call without a background leaves that 4 in place.
    screen.setColor(28, 0);
    EXPECT_EQ(screen.color(), Attribute::of(12, 0, true));
    screen.setColor(0, 12);
    EXPECT_EQ(screen.color(), Attribute::of(0, 4));
    screen.setColor(14);
    EXPECT_EQ(screen.color(), Attribute::of(14, 4));
    EXPECT_THROW(screen.setColor(32), RuntimeError);
    EXPECT_THROW(screen.setColor(7, 16), RuntimeError);
    EXPECT_EQ(screen.color(), Attribute::of(14, 4));
}

TEST_F(ScreenTest, TabTo)
{
    struct Case {
        int startColumn;
        int target;
        int endRow;
        int endColumn;
    };
    // A target left of the cursor is reached in the next row, so 20 to 10 ends in row 2. Targets
    // past 80 fold back, 90 to 10 and 81 to 1, but 300 goes to column 1 like 0 and not to 60.
    for (const Case& c : {Case{5, 10, 1, 10}, Case{10, 10, 1, 10}, Case{20, 10, 2, 10}, Case{5, 81, 2, 1},
                          Case{5, 0, 2, 1}, Case{5, 300, 2, 1}, Case{1, 90, 1, 10}}) {
        screen.clear();
        screen.moveCursor(1, c.startColumn);
        screen.tabTo(c.target);
        EXPECT_EQ(screen.row(), c.endRow) << c.startColumn << "->" << c.target;
        EXPECT_EQ(screen.column(), c.endColumn) << c.startColumn << "->" << c.target;
    }
}

TEST_F(ScreenTest, TextEndingInColumn80ThenLineEndLeavesAnEmptyRow)
{
    // Ten characters from column 71 end exactly in column 80. The break after the full row and the
    // line end both count, which leaves row 6 empty.
    screen.moveCursor(5, 71);
    screen.printText(std::string(10, 'z'));
    screen.endLine();
    screen.printText("next");
    EXPECT_EQ(row(6), std::string(80, ' '));
    EXPECT_EQ(row(7).substr(0, 4), "next");
}

// A row's marked columns.
struct Marked {
    int row, first, last;
    bool operator==(const Marked&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Marked& m)
{
    return out << "row " << m.row << " columns " << m.first << ".." << m.last;
}

// A terminal redraws only the cells the screen marks: every cell that
// changes must lie in its row's marked columns, and a typed character marks
// itself alone.
TEST(ScreenChanges, MarkEveryCellWrittenAndNoOther)
{
    struct Case {
        const char* name;
        std::function<void(Screen&)> act;
        std::vector<Marked> marked;
    };
    const auto text = [](int row, int column, std::string t) {
        // Copies its values, since the action runs after this call has returned and its parameters
        // are gone.
        return [=](Screen& s) {
            s.moveCursor(row, column);
            s.printText(t);
        };
    };
    std::vector<Marked> scrolled;
    std::vector<Marked> cleared;
    for (int row = 1; row <= screenRows; ++row) {
        if (row < screenRows) {
            scrolled.push_back({row, 1, 80});
        }
        cleared.push_back({row, 1, 80});
    }
    // Each row has one span, so the two texts in row 5, columns 30 to 35 and column 2, give 2..35
    // with unchanged cells in between. The 100 characters from column 70 split into 11, 80 and 9.
    // An equal character written again is marked too, whereas row 7, left by the fit rule, is not.
    const std::vector<Case> cases = {
        {"one character", text(4, 20, "x"), {{4, 20, 20}}},
        {"the same character again", text(3, 1, "a"), {{3, 1, 1}}},
        {"two texts in one row",
         [&](Screen& s) {
             text(5, 30, "rechts")(s);
             text(5, 2, "l")(s);
         },
         {{5, 2, 35}}},
        {"a text that wraps", text(7, 70, std::string(100, 'w')), {{7, 70, 80}, {8, 1, 80}, {9, 1, 9}}},
        {"the fit rule's move", text(7, 78, "abcde"), {{8, 1, 5}}},
        {"row 25", text(25, 76, "unten"), {{25, 76, 80}}},
        {"a tab's blanks",
         [](Screen& s) {
             s.moveCursor(12, 3);
             s.tabTo(30);
         },
         {{12, 3, 29}}},
        {"a line end alone",
         [](Screen& s) {
             s.moveCursor(12, 1);
             s.endLine();
         },
         {}},
        {"cursor and colour",
         [](Screen& s) {
             s.moveCursor(2, 2);
             s.setColor(4, 1);
         },
         {}},
        {"a scroll",
         [](Screen& s) {
             s.moveCursor(24, 1);
             s.endLine();
         },
         scrolled},
        {"a clear", [](Screen& s) { s.clear(); }, cleared},
    };
    for (const Case& c : cases) {
        Screen screen;
        // The "a" gives one case a character to repeat, and the text in row 24 gives a scroll
        // visible cells to move. The marks are dropped before the copy, so what is found later
        // comes from the action alone.
        screen.moveCursor(3, 1);
        screen.printText("a");
        screen.moveCursor(24, 1);
        screen.printText("vorletzte");
        screen.forgetChanges();
        const Screen before = screen;
        c.act(screen);
        std::vector<Marked> marked;
        for (int row = 1; row <= screenRows; ++row) {
            // Row 1 is the lowest bit. The columns are asked for only where the bit is set.
            const bool rowMarked = (screen.changedRows() >> (row - 1) & 1U) != 0;
            if (rowMarked) {
                marked.push_back({row, screen.firstChangedColumn(row), screen.lastChangedColumn(row)});
            }
            for (int column = 1; column <= screenColumns; ++column) {
                if (screen.at(row, column) != before.at(row, column)) {
                    EXPECT_TRUE(rowMarked && column >= screen.firstChangedColumn(row) &&
                                column <= screen.lastChangedColumn(row))
                        << c.name << ": " << row << "," << column << " changed unmarked";
                }
            }
        }
        EXPECT_EQ(marked, c.marked) << c.name;
    }
    // A new screen has never been shown: all of it is to be drawn.
    const Screen fresh;
    EXPECT_EQ(fresh.changedRows(), (1U << screenRows) - 1);
    EXPECT_EQ(fresh.firstChangedColumn(25), 1);
    EXPECT_EQ(fresh.lastChangedColumn(25), 80);
}

TEST(Cp437, GlyphsAndLiterals)
{
    EXPECT_EQ(cp437ToUnicode(0x03), U'\u2665');
    EXPECT_EQ(cp437ToUnicode(0xB0), U'\u2591');
    EXPECT_EQ(cp437ToUnicode(0xE1), U'\u00DF');
    EXPECT_EQ("Für"_cp437, "F\x81r");
    EXPECT_EQ("ÄÖÜäöüß"_cp437, "\x8e\x99\x9a\x84\x94\x81\xe1");
    EXPECT_EQ("╔═╤╗║╟┼╢╚╧╝"_cp437, "\xc9\xcd\xd1\xbb\xba\xc7\xc5\xb6\xc8\xcf\xbc");
    EXPECT_EQ(unicodeToCp437(U'\u20AC'), std::nullopt);
    for (int byte = 1; byte < 256; ++byte) {
        const auto back = unicodeToCp437(cp437ToUnicode(static_cast<unsigned char>(byte)));
        if (byte >= 0x20) {
            ASSERT_TRUE(back.has_value()) << byte;
            EXPECT_EQ(*back, byte);
        }
    }
    EXPECT_EQ(cp437ToUtf8("M\x81nster"), "Münster");
}

// Every character, against the code page read backwards: a byte from 0x7F
// up whose glyph it is (the lower of two), beta as sharp s, ASCII as itself;
// the pictures of the control bytes and all else are no byte.
TEST(Cp437, EveryCharacterFindsTheByteOfItsGlyph)
{
    std::map<char32_t, unsigned char> byGlyph{{U'\u03B2', 0xE1}};
    for (unsigned byte = 0xFF; byte >= 0x7F; --byte) {
        byGlyph[cp437ToUnicode(static_cast<unsigned char>(byte))] = static_cast<unsigned char>(byte);
    }
    // The 129 bytes from 0x7F to 0xFF plus beta make 130, which holds only if no two of those
    // bytes share a glyph and none has beta.
    ASSERT_EQ(byGlyph.size(), 130U);
    for (char32_t ch = 0; ch <= 0x10FFFF; ++ch) {
        std::optional<unsigned char> expected;
        // 0x7F thus has two sources: U+007F here and U+2302 through the map.
        if (ch < 0x80) {
            expected = static_cast<unsigned char>(ch);
        } else if (const auto found = byGlyph.find(ch); found != byGlyph.end()) {
            expected = found->second;
        }
        ASSERT_EQ(unicodeToCp437(ch), expected) << std::hex << static_cast<unsigned>(ch);
    }
    EXPECT_EQ(unicodeToCp437(U'\u263A'), std::nullopt);  // the picture of byte 1
    EXPECT_EQ(unicodeToCp437(U'\u2302'), 0x7F);
    EXPECT_EQ(unicodeToCp437(U'\u00A0'), 0xFF);
    EXPECT_EQ(unicodeToCp437(U'\U0010FFFF'), std::nullopt);
    EXPECT_EQ(unicodeToCp437(0x7FFFFFFF), std::nullopt);
    EXPECT_EQ(utf8ToCp437("\u00DF\u03B2\u2554\u263A\u20AC\u00A0"), "\xE1\xE1\xC9??\xFF");
}

TEST(Cp437, DecodesOnlyWellFormedUtf8)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::optional<std::pair<char32_t, std::size_t>> decoded;
    };
    // An overlong form spends more bytes than needed: C1 81 would give 1 * 64 + 1 = 0x41, a second
    // spelling of "A". The number in a decoded pair is the count of bytes used.
    const std::vector<Case> cases = {
        {"ASCII", "A", std::pair{U'A', std::size_t{1}}},
        {"a umlaut", "\xC3\xA4", std::pair{U'ä', std::size_t{2}}},
        {"box corner", "\xE2\x94\x8C", std::pair{U'┌', std::size_t{3}}},
        {"four bytes", "\xF0\x9F\x8E\xB5", std::pair{U'\U0001F3B5', std::size_t{4}}},
        {"highest", "\xF4\x8F\xBF\xBF", std::pair{U'\U0010FFFF', std::size_t{4}}},
        {"overlong A", "\xC1\x81", std::nullopt},
        {"overlong NUL", "\xC0\x80", std::nullopt},
        {"overlong in three", "\xE0\x81\x81", std::nullopt},
        {"overlong in four", "\xF0\x80\x81\x81", std::nullopt},
        {"surrogate", "\xED\xA0\x80", std::nullopt},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", std::nullopt},
        {"stray continuation", "\x81", std::nullopt},
        {"cut short", "\xC3", std::nullopt},
        {"no continuation", "\xC3(", std::nullopt},
        {"lead FF", "\xFF", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decodeUtf8(c.bytes), c.decoded) << c.name;
    }
    // One "?" for each byte that cannot be decoded, then on with the next: C1 and 81 give two, and
    // the "x" survives.
    EXPECT_EQ(utf8ToCp437("\xC1\x81x"), "??x");
}

}  // namespace
}  // namespace scalelist
