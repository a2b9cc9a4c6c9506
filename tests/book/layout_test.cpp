// The first pass: where every block goes, before anything is drawn.

#include "book/layout.h"
#include "book/pdf_output.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <string>

namespace scalelist::book {
namespace {

// Checks where the layout pass puts headings, paragraphs, tables, figures and page breaks, and how
// validUtf8 repairs text. The layout tests build a Document, send it through the fixture's layOut
// and read the Layout it returns, where placements and metrics are tied to the document by block
// index. pieces gathers one block's placements across the pages, and expectPiecesInOrder holds
// them against the measured heights to show that nothing is lost, doubled or moved on too early.
// One test also writes a PDF, to compare the drawn figure with its planned place.
Table figuresTable(std::size_t rows, const std::string& text = "Prinzipal")
{
    Table table;
    table.columns = {
        {"Ton", "", Align::left}, {"Mensur", "mm", Align::decimalComma}, {"Text", "", Align::left}};
    for (std::size_t r = 0; r < rows; ++r) {
        // Row 2 reads "T2", "2,5" and the text, so rows can be told apart and the middle column
        // has a decimal comma to align on.
        table.rows.push_back({"T" + std::to_string(r), std::to_string(r) + ",5", text});
    }
    return table;
}

// Every piece of the block, in page order, with its page number.
std::vector<std::pair<std::size_t, Placement>> pieces(const Layout& layout, std::size_t block)
{
    std::vector<std::pair<std::size_t, Placement>> out;
    for (std::size_t p = 0; p < layout.pages.size(); ++p) {
        for (const Placement& placement : layout.pages[p].placements) {
            if (placement.block == block) {
                // Page numbers count from 1, as headings[].page does, while layout.pages is
                // indexed from 0.
                out.emplace_back(p + 1, placement);
            }
        }
    }
    return out;
}

// The rows or lines of the pieces follow on from each other without a gap,
// each piece within the body, and each page taken as full as it goes.
void expectPiecesInOrder(const Layout& layout, std::size_t block, std::size_t count, double heading)
{
    const auto all = pieces(layout, block);
    const BlockMetrics& metrics = layout.metrics[block];
    ASSERT_FALSE(all.empty());
    // A piece covers the half-open range from first to last. next carries the end of one piece to
    // the start of the following one, so a gap or a repeated row shows up at once, and at the end
    // it must equal count.
    std::size_t next = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Placement& piece = all[i].second;
        EXPECT_EQ(piece.first, next) << "piece " << i;
        EXPECT_GT(piece.last, piece.first) << "piece " << i;
        EXPECT_LE(piece.y + piece.height, bodyBottom + 0.01) << "piece " << i;
        // heading is what every piece carries on top of its own rows: the column heads repeated on
        // each page of a table, or 0 for a paragraph.
        double height = heading;
        for (std::size_t r = piece.first; r < piece.last; ++r) {
            height += metrics.heights[r];
        }
        EXPECT_NEAR(piece.height, height, 1e-9);
        if (i + 1 < all.size()) {
            EXPECT_EQ(all[i + 1].first, all[i].first + 1);
            // The first row of the next piece, at index piece.last, must not have fitted under
            // this one. Without this check a layout that put one row on each page would pass.
            EXPECT_GT(piece.y + piece.height + metrics.heights[piece.last], bodyBottom) << "piece " << i;
        }
        next = piece.last;
    }
    EXPECT_EQ(next, count);
}

class LayoutTest : public testing::Test {
protected:
    // The member has the same name as the free function and hides it, so the call needs the book::
    // qualifier.
    Layout layOut(const Document& document) { return book::layOut(document, typesetter); }
    Typesetter typesetter;
};

TEST_F(LayoutTest, FiguresAreDrawnOnlyWhenThePagesAre)
{
    int drawn = 0;
    Box box;
    Document document;
    document.blocks.emplace_back(Paragraph{"Vorher."});
    // The callback holds references to drawn and box, so both must outlive every use of document.
    document.blocks.emplace_back(Figure{120, [&](cairo_t*, const Box& at) {
                                            ++drawn;
                                            box = at;
                                        }});
    const Layout layout = layOut(document);
    EXPECT_EQ(drawn, 0);
    const int sink = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(sink, 0);
    // The path "-" sends the PDF to the given descriptor. drawn must go from 0 to exactly 1 here,
    // since laying out may measure the figure but not call it.
    EXPECT_EQ(writePdf(document, "-", sink), std::nullopt);
    ::close(sink);
    EXPECT_EQ(drawn, 1);
    // The paragraph is placement 0 and the figure placement 1. The box handed to the callback must
    // agree with this separately computed layout.
    const Placement& placed = layout.pages[0].placements[1];
    EXPECT_EQ(box.x, marginLeft);
    EXPECT_EQ(box.y, placed.y);
    EXPECT_EQ(box.width, textWidth);
    EXPECT_EQ(box.height, 120);
}

TEST_F(LayoutTest, AHeadingGoesOnWithWhatFollowsIt)
{
    Document only;
    // The heading is measured in a document of its own, because its height comes from the
    // typesetter and the figure below has to be sized around it.
    only.blocks.emplace_back(Heading{"Schwellwerk", 1});
    const double heading = layOut(only).metrics[0].height;
    // A figure leaves room for the heading but not for a row under it.
    const double figure = bodyBottom - bodyTop - 12 - (16 + heading + 4 + 5);
    // The same figure and heading are laid out twice. Alone, the heading stays at the foot of page
    // 1; with a table after it, it moves to the top of page 2 so that it is not parted from the
    // first row.
    for (const bool table : {false, true}) {
        Document document;
        document.blocks.emplace_back(Figure{figure, {}});
        document.blocks.emplace_back(Heading{"Schwellwerk", 1});
        if (table) {
            document.blocks.emplace_back(figuresTable(3));
        }
        const Layout layout = layOut(document);
        ASSERT_EQ(layout.headings.size(), 1u);
        EXPECT_EQ(layout.headings[0].page, table ? 2u : 1u) << (table ? "with a table" : "alone");
        if (table) {
            EXPECT_EQ(layout.headings[0].y, bodyTop);
            EXPECT_EQ(pieces(layout, 2).front().first, 2u);
        }
    }
}

TEST_F(LayoutTest, ATableGoesOnFromPageToPageAndNeverSplitsARow)
{
    Document document;
    document.blocks.emplace_back(Paragraph{"Davor."});
    Table table = figuresTable(300);
    // Rows 0, 7, 14 and so on up to 294 get three lines, so page ends fall among rows of unequal
    // height.
    for (std::size_t r = 0; r < table.rows.size(); r += 7) {
        table.rows[r][2] = "eine Zeile\nund noch eine\nund eine dritte";
    }
    document.blocks.emplace_back(table);
    const Layout layout = layOut(document);
    EXPECT_GE(layout.pages.size(), 6u);
    // For a table, metrics.height is the part repeated on each piece, and the rows are measured
    // separately in heights.
    expectPiecesInOrder(layout, 1, 300, layout.metrics[1].height);
    // The three-line rows are taller than the others.
    EXPECT_GT(layout.metrics[1].heights[7], 2.5 * layout.metrics[1].heights[1]);
}

TEST_F(LayoutTest, ARowTallerThanAPageStandsOnAPageOfItsOwn)
{
    std::string tall;
    for (int line = 0; line < 120; ++line) {
        tall += "Zeile " + std::to_string(line) + "\n";
    }
    Document document;
    Table table = figuresTable(3);
    table.rows[1][2] = tall;
    document.blocks.emplace_back(table);
    const Layout layout = layOut(document);
    const auto all = pieces(layout, 0);
    // Row 1 alone has 120 lines, so the rows before and after it cannot share its page: the pieces
    // are rows 0, 1 and 2, on three pages. In each pair, first is the page and second.first the
    // row.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].second.first, 0u);
    EXPECT_EQ(all[1].second.first, 1u);
    EXPECT_EQ(all[1].second.last, 2u);
    EXPECT_EQ(all[2].second.first, 2u);
    EXPECT_EQ(layout.pages.size(), 3u);
}

TEST_F(LayoutTest, AParagraphLongerThanThePageGoesOnOnTheNext)
{
    std::string text;
    for (int sentence = 0; sentence < 500; ++sentence) {
        text += "Die Mensur des Registers folgt der Normalmensur. ";
    }
    Document document;
    document.blocks.emplace_back(Paragraph{text});
    const Layout layout = layOut(document);
    EXPECT_GE(layout.pages.size(), 3u);
    // A paragraph has one entry in heights per line, so the count comes from the layout itself and
    // no line may go missing between pages.
    expectPiecesInOrder(layout, 0, layout.metrics[0].heights.size(), 0);
}

TEST_F(LayoutTest, PageBreaksMakeNoEmptyPages)
{
    struct Case {
        std::vector<bool> breaks;  // true: a page break, false: a paragraph
        std::size_t pages;
    };
    // A break counts only between two pieces of content. Leading and trailing breaks add nothing,
    // two in a row act as one, and an empty document still has one page. So false, true, true,
    // false gives 2 pages, not 3.
    for (const Case& c : std::vector<Case>{{{}, 1},
                                           {{true}, 1},
                                           {{true, false}, 1},
                                           {{false, true}, 1},
                                           {{false, true, false}, 2},
                                           {{false, true, true, false}, 2},
                                           {{false, true, false, true, false}, 3}}) {
        Document document;
        for (const bool pageBreak : c.breaks) {
            if (pageBreak) {
                document.blocks.emplace_back(PageBreak{});
            } else {
                document.blocks.emplace_back(Paragraph{"Text."});
            }
        }
        EXPECT_EQ(layOut(document).pages.size(), c.pages) << testing::PrintToString(c.breaks);
    }
}

TEST_F(LayoutTest, ATooWideTableBreaksTheLinesOfItsTextColumns)
{
    std::string words;
    for (int i = 0; i < 60; ++i) {
        words += "Holzpfeife ";
    }
    Document document;
    document.blocks.emplace_back(figuresTable(4, words));
    const Layout layout = layOut(document);
    const BlockMetrics& metrics = layout.metrics[0];
    EXPECT_LE(metrics.columns.back(), textWidth + 1e-9);
    EXPECT_GT(metrics.heights[0], 3 * metrics.heights.size());
}

TEST_F(LayoutTest, ATableWithoutColumnsTakesNoRoom)
{
    Document document;
    Table table;
    table.rows = {{"verloren"}};
    document.blocks.emplace_back(table);
    document.blocks.emplace_back(Paragraph{"Danach."});
    const Layout layout = layOut(document);
    ASSERT_EQ(layout.pages.size(), 1u);
    ASSERT_EQ(layout.pages[0].placements.size(), 1u);
    // The paragraph keeps its document index 1 although block 0 has no placement, and it starts at
    // bodyTop, so the empty table leaves no gap either.
    EXPECT_EQ(layout.pages[0].placements[0].block, 1u);
    EXPECT_EQ(layout.pages[0].placements[0].y, bodyTop);
}

TEST_F(LayoutTest, AFigureTallerThanThePageIsCutToIt)
{
    Document document;
    document.blocks.emplace_back(Paragraph{"Davor."});
    document.blocks.emplace_back(Figure{5000, {}});
    const Layout layout = layOut(document);
    // The figure does not fit under the paragraph, so it moves to page 2 and its 5000 is cut to
    // the body height.
    ASSERT_EQ(layout.pages.size(), 2u);
    EXPECT_EQ(layout.pages[1].placements[0].y, bodyTop);
    EXPECT_EQ(layout.pages[1].placements[0].height, bodyBottom - bodyTop);
    // A height that is no number takes no room.
    document.blocks.emplace_back(Figure{std::nan(""), {}});
    // The cut figure fills page 2, so this paragraph opens page 3. The figure without a usable
    // height must add no page of its own.
    document.blocks.emplace_back(Paragraph{"Danach."});
    EXPECT_EQ(layOut(document).pages.size(), 3u);
}

TEST(ValidUtf8, KeepsUtf8AndReplacesTheRest)
{
    struct Case {
        std::string in;
        std::string out;
    };
    // Each rejected byte gets its own U+FFFD, so a bad three-byte sequence yields three. A NUL is
    // replaced too, and its input needs an explicit length because a plain literal would end at
    // the NUL. The expected text there is split in two because "b" is a hex digit and would be
    // read as part of the escape before it.
    for (const Case& c : std::vector<Case>{
             {"Groß ⌀ 8′", "Groß ⌀ 8′"},
             {"\xff", "\xef\xbf\xbd"},
             {"a\xc3", "a\xef\xbf\xbd"},                                // cut short
             {"\xc0\xaf", "\xef\xbf\xbd\xef\xbf\xbd"},                  // a lead byte of no sequence
             {"\xe0\x9f\xbf", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},  // U+07FF in three bytes
             {"\xed\xa0\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},  // a surrogate
             {"\xf4\x90\x80\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},  // beyond U+10FFFF
             {std::string("a\0b", 3),
              "a\xef\xbf\xbd"
              "b"},
             {"\xf0\x9f\x8e\xb5", "\xf0\x9f\x8e\xb5"},
         }) {
        EXPECT_EQ(validUtf8(c.in), c.out) << testing::PrintToString(c.in);
    }
}

}  // namespace
}  // namespace scalelist::book
