// The written PDF read back with poppler's tools, as a viewer or printer
// sees it.

#include "book/layout.h"
#include "book/pdf_output.h"
#include "poppler.h"
#include "sample_book.h"
#include "scratch_directory.h"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <algorithm>
#include <map>
#include <regex>

namespace scalelist::book {
namespace {

using poppler::pageLines;

// Writes books as PDF into a scratch directory and compares what poppler's command-line tools read
// from them with text and positions worked out here. The BookPdf tests share a fixture that lays
// out the sample book and writes it; the layout says where a table breaks, and the sample data
// supplies the rows expected on either side of the break. The other tests build a small document
// or write the sample book themselves, for comma alignment, bytes that are no UTF-8, an empty
// document and output to a descriptor. A writePdf result of nullopt means success, and without
// poppler the tests are skipped.
std::vector<std::string> directoryEntries(const ScratchDirectory& scratch)
{
    std::vector<std::string> names;
    // The iterator promises no order, so a comparison with more than one expected name would need
    // a sort first.
    for (const auto& entry : std::filesystem::directory_iterator(scratch.path())) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

class BookPdf : public testing::Test {
protected:
    void SetUp() override
    {
        if (!poppler::available()) {
            GTEST_SKIP() << "poppler-utils (pdfinfo, pdffonts, pdftotext, pdftohtml) not installed";
        }
        // writePdf is given the document and not this layout. The tests therefore rest on both
        // arriving at the same page breaks for the same document.
        layout = layOut(document, typesetter);
        // A fatal failure in SetUp keeps the test body from running, so no test reads a PDF that
        // was not written.
        ASSERT_EQ(writePdf(document, pdf), std::nullopt);
    }

    // The page on which the table of section `s` starts, and the row its
    // first piece ends before.
    std::pair<std::size_t, std::size_t> tableStart(std::size_t s) const
    {
        // A section is six blocks with the table as its third, counted from 0: block 2 for the
        // first section, 8 for the second, 14 for the third. Changing the blocks of the sample
        // book moves this index.
        const std::size_t block = 6 * s + 2;
        for (std::size_t p = 0; p < layout.pages.size(); ++p) {
            for (const Placement& placement : layout.pages[p].placements) {
                if (placement.block == block) {
                    // Pages are searched in order, so the first match is the table's first piece.
                    // The page is returned counted from 1, as poppler counts.
                    return {p + 1, placement.last};
                }
            }
        }
        // No page has the number 0, so a table that was not placed fails the comparison with 2 * s
        // + 1.
        return {0, 0};
    }

    ScratchDirectory scratch;
    // Members are initialised in the order of declaration, so scratch has to stand before pdf,
    // which asks it for a path.
    std::string pdf = scratch.file("buch.pdf");
    Document document = sample::book();
    Typesetter typesetter;
    Layout layout;
};

TEST_F(BookPdf, IsA4WithTheLaidOutPagesAndTheTitle)
{
    // Each section's table runs over onto a second page, where the curve
    // follows it.
    ASSERT_EQ(layout.pages.size(), 6u);
    // 210 by 297 mm at 72 points to the inch: 210 / 25.4 * 72 = 595.276 and 297 / 25.4 * 72 =
    // 841.89.
    EXPECT_EQ(poppler::info(pdf, "Page size"), "595.276 x 841.89 pts (A4)");
    EXPECT_EQ(poppler::info(pdf, "Pages"), "6");
    EXPECT_EQ(poppler::info(pdf, "Title"), "Mensuren \u2013 Stadtkirche Beispielstadt");
}

TEST_F(BookPdf, EmbedsEveryFont)
{
    const std::vector<std::string> lines =
        poppler::lines(poppler::run("pdffonts " + poppler::quoted(pdf)).text);
    // Heading, dashes and at least one font; the lines indexed below exist only from here on.
    ASSERT_GE(lines.size(), 3u);
    ASSERT_TRUE(lines[1].starts_with("-----")) << lines[1];
    // The columns as the dashes under the heading mark them.
    const std::size_t emb = lines[0].find("emb");
    ASSERT_NE(emb, std::string::npos);
    std::size_t fonts = 0;
    for (std::size_t i = 2; i < lines.size(); ++i) {
        if (lines[i].empty()) {
            continue;
        }
        ++fonts;
        // The heading's offset of "emb" is used for the rows too, since pdffonts pads its columns
        // to fixed widths.
        EXPECT_EQ(lines[i].substr(emb, 3), "yes") << lines[i];
        // Six capitals and a plus before the name mark an embedded subset.
        EXPECT_TRUE(std::regex_search(lines[i], std::regex("^[A-Z]{6}\\+DejaVuSans(-Bold)? "))) << lines[i];
    }
    EXPECT_GE(fonts, 2u);
}

TEST_F(BookPdf, EveryPageHasTheHeaderAndItsNumberOfAll)
{
    for (std::size_t page = 1; page <= layout.pages.size(); ++page) {
        const std::vector<std::string> lines = pageLines(pdf, page);
        // Header and page number must be two different lines; front() and back() would also be
        // undefined on an empty page.
        ASSERT_GE(lines.size(), 2u) << "page " << page;
        EXPECT_EQ(lines.front(), "Stadtkirche Beispielstadt") << "page " << page;
        EXPECT_EQ(lines.back(), "Seite " + std::to_string(page) + " von 6") << "page " << page;
    }
}

TEST_F(BookPdf, ASectionsFirstPageHoldsExactlyItsHeadingTextAndTableRows)
{
    for (std::size_t s = 0; s < sample::stops.size(); ++s) {
        const auto [page, end] = tableStart(s);
        ASSERT_EQ(page, 2 * s + 1);
        // C to h3 is 60 tones, one row each. An end below 60 leaves rows for the next page, and
        // both bounds keep the iterator arithmetic below within the rows.
        ASSERT_GT(end, 40u);
        ASSERT_LT(end, 60u);
        const std::vector<std::string> rows = sample::rowLines(sample::stops[s]);
        std::vector<std::string> expected{"Stadtkirche Beispielstadt",
                                          sample::sectionHeading(sample::stops[s]),
                                          "Die Mensuren des Registers " + sample::stops[s].name +
                                              " gegen die Normalmensur; Abweichungen in Halbtönen.",
                                          "Ton Mensur Abweichung", "mm HT"};
        expected.insert(expected.end(), rows.begin(), rows.begin() + static_cast<long>(end));
        expected.push_back("Seite " + std::to_string(page) + " von 6");
        // The whole page is compared, so a surplus line fails as well as a missing one.
        EXPECT_EQ(pageLines(pdf, page), expected) << "section " << s + 1;
    }
}

TEST_F(BookPdf, ATableLongerThanThePageGoesOnUnderItsHeadingAgain)
{
    for (std::size_t s = 0; s < sample::stops.size(); ++s) {
        const auto [page, end] = tableStart(s);
        const std::vector<std::string> rows = sample::rowLines(sample::stops[s]);
        std::vector<std::string> expected{"Stadtkirche Beispielstadt", "Ton Mensur Abweichung", "mm HT"};
        // Starts at the row the first piece ended before, so a row lost or repeated at the page
        // break shows up here.
        expected.insert(expected.end(), rows.begin() + static_cast<long>(end), rows.end());
        expected.push_back("Kurve");
        const std::vector<std::string> lines = pageLines(pdf, page + 1);
        ASSERT_GE(lines.size(), expected.size());
        // Only the beginning of the page is compared, because the curve's own text follows the
        // heading "Kurve".
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<long>(expected.size())),
                  expected)
            << "section " << s + 1;
    }
}

TEST_F(BookPdf, TheCurvePageReadsAsItsAxisAndLegend)
{
    const std::vector<std::string> lines = pageLines(pdf, 2);
    const auto curve = std::find(lines.begin(), lines.end(), "Kurve");
    ASSERT_NE(curve, lines.end());
    // The Prinzipal runs from 0 to +2, the faint Gedackt from +5,2: the
    // axis stays at ±6.
    const std::vector<std::string> expected{"+6",
                                            "+5",
                                            "Abweichung in HT (+ weiter, \u2212 enger)",
                                            "+4",
                                            "+3",
                                            "+2",
                                            "+1",
                                            "Normalmensur",
                                            "0",
                                            "\u22121",
                                            "\u22122",
                                            "\u22123",
                                            "\u22124",
                                            "\u22125",
                                            "\u22126",
                                            "C c c1 c2 c3",
                                            "Ton (C bis h3)",
                                            "Prinzipal 8\u2032 die anderen Register des Werks",
                                            "Seite 2 von 6"};
    // Starts behind "Kurve" and runs to the page's end. The order is pdftotext's reading order,
    // which puts the axis title and "Normalmensur" between the tick labels.
    EXPECT_EQ(std::vector<std::string>(curve + 1, lines.end()), expected);
}

TEST_F(BookPdf, TheOutlineNamesEveryHeadingWithItsPage)
{
    const std::string xml = poppler::run("pdftohtml -xml -stdout -i " + poppler::quoted(pdf)).text;
    const std::size_t start = xml.find("<outline>");
    // Outlines nest, and the first closing tag belongs to a section's inner outline; searching
    // from the back finds the outermost one.
    const std::size_t end = xml.rfind("</outline>");
    ASSERT_NE(start, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    std::string expected = "<outline>\n";
    for (std::size_t s = 0; s < sample::stops.size(); ++s) {
        expected += "<item page=\"" + std::to_string(2 * s + 1) + "\">" +
                    sample::sectionHeading(sample::stops[s]) + "</item>\n<outline>\n<item page=\"" +
                    std::to_string(2 * s + 2) + "\">Kurve</item>\n</outline>\n";
    }
    // The cut ends before the outermost closing tag, which is why the expected text has none.
    EXPECT_EQ(xml.substr(start, end - start), expected);
    ASSERT_EQ(layout.headings.size(), 6u);
    for (std::size_t h = 0; h < 6; ++h) {
        // Section headings and "Kurve" alternate, one to a page: heading 0 on page 1, heading 1 on
        // page 2.
        EXPECT_EQ(layout.headings[h].page, h + 1);
    }
}

// pdftotext's word boxes: text, left and right edge.
struct Word {
    std::string text;
    double left;
    double right;
};

// Collects the words of all pages in the order of the tool's output. The vertical edges are
// matched but not kept, and entities in the text stay as the HTML has them.
std::vector<Word> words(const std::string& pdf)
{
    std::vector<Word> out;
    const std::string html = poppler::run("pdftotext -bbox " + poppler::quoted(pdf) + " -").text;
    const std::regex word(
        "<word xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\" yMax=\"[0-9.]+\">([^<]*)</word>");
    for (std::sregex_iterator at(html.begin(), html.end(), word), end; at != end; ++at) {
        out.push_back({(*at)[3].str(), std::stod((*at)[1].str()), std::stod((*at)[2].str())});
    }
    return out;
}

TEST(BookPdfCommas, TheCommasOfAColumnStandOneUnderTheOther)
{
    if (!poppler::available()) {
        GTEST_SKIP() << "poppler-utils not installed";
    }
    ScratchDirectory scratch;
    Document document;
    Table table;
    table.columns = {{"Wert", "", Align::decimalComma}, {"Ende", "", Align::left}};
    for (const char* value : {"1,5", "10,25", "100", "0,125"}) {
        table.rows.push_back({value, "x"});
    }
    document.blocks.emplace_back(table);
    ASSERT_EQ(writePdf(document, scratch.file("kommas.pdf")), std::nullopt);
    // DejaVu's digits are all of one width, so a word's comma stands a
    // whole number of digits from its left edge.
    std::map<std::string, Word> found;
    for (const Word& word : words(scratch.file("kommas.pdf"))) {
        // emplace keeps the first of equal words, so the repeated "x" does no harm; the figures
        // looked up below occur once in the table.
        found.emplace(word.text, word);
    }
    // Indexing the map with an absent word yields a box of zeros. Without this check, missing
    // figures would give 0 on both sides and the comparisons below would pass.
    ASSERT_EQ(found.count("100"), 1u);
    // "100" has three digits and no comma, so a third of its width is one digit and its right edge
    // is where a comma would stand.
    const double digit = (found["100"].right - found["100"].left) / 3;
    const double comma = found["100"].right;
    EXPECT_NEAR(found["1,5"].left + digit, comma, 0.05);
    // Two digits stand before this comma, against one in "1,5" and "0,125".
    EXPECT_NEAR(found["10,25"].left + 2 * digit, comma, 0.05);
    EXPECT_NEAR(found["0,125"].left + digit, comma, 0.05);
    // Not merely right-aligned: the figures end where their decimals do.
    EXPECT_NEAR(found["10,25"].right - found["1,5"].right, digit, 0.05);
}

TEST(BookPdfText, TextThatIsNoUtf8IsShownAsTheReplacementCharacter)
{
    if (!poppler::available()) {
        GTEST_SKIP() << "poppler-utils not installed";
    }
    ScratchDirectory scratch;
    Document document;
    // The byte ff occurs nowhere in UTF-8. The c3 below opens a two-byte sequence that the end of
    // the string cuts off.
    document.title = "Orgel \xff";
    document.runningHeader = "Kirche \xc3";
    // The byte df opens a sequence that a space breaks off. The length 13 covers the literal, and
    // the NUL is added as a character of its own, since it would end a C string. The markup
    // characters must come back as plain text.
    document.blocks.emplace_back(
        Heading{std::string("Gro\xdf <b>&amp;", 13) + std::string(1, '\0') + "x", 1});
    ASSERT_EQ(writePdf(document, scratch.file("fehler.pdf")), std::nullopt);
    EXPECT_EQ(poppler::info(scratch.file("fehler.pdf"), "Title"), "Orgel \ufffd");
    EXPECT_EQ(pageLines(scratch.file("fehler.pdf"), 1),
              (std::vector<std::string>{"Kirche \ufffd", "Gro\ufffd <b>&amp;\ufffdx", "Seite 1 von 1"}));
}

TEST(BookPdfEmpty, ADocumentWithoutBlocksIsOnePage)
{
    if (!poppler::available()) {
        GTEST_SKIP() << "poppler-utils not installed";
    }
    ScratchDirectory scratch;
    Document document;
    document.runningHeader = "Dorfkirche";
    ASSERT_EQ(writePdf(document, scratch.file("leer.pdf")), std::nullopt);
    EXPECT_EQ(poppler::info(scratch.file("leer.pdf"), "Pages"), "1");
    EXPECT_EQ(pageLines(scratch.file("leer.pdf"), 1),
              (std::vector<std::string>{"Dorfkirche", "Seite 1 von 1"}));
}

TEST(BookPdfOutput, StandardOutputTakesTheWholePdf)
{
    if (!poppler::available()) {
        GTEST_SKIP() << "poppler-utils not installed";
    }
    ScratchDirectory scratch;
    const std::string path = scratch.file("aus.pdf");
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    // The name "-" sends the PDF to the descriptor passed, here a file in place of standard
    // output.
    const auto problem = writePdf(sample::book(), "-", fd);
    ::close(fd);
    // Checked after the close, so that a failure returning early leaves no descriptor open.
    ASSERT_EQ(problem, std::nullopt);
    EXPECT_EQ(poppler::info(path, "Pages"), "6");
    // Writing to a descriptor must leave no second file in the directory.
    EXPECT_EQ(directoryEntries(scratch), std::vector<std::string>{"aus.pdf"});
}

}  // namespace
}  // namespace scalelist::book
