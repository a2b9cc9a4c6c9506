/*
 * Checks what the analysis writes, from single numbers up to whole reports and CSV rows. Typed
 * lists are turned into a stored file, read back and analysed by Analysed; the results are then
 * appended to a TextBuffer, whose text is compared with the expected lines. Figures therefore pass
 * through the file's one decimal before anything is calculated, and expected deviations follow
 * from the rounded figure, not from the typed one. The number formats, the buffer and the CSV
 * column tables are also tested on their own, without a list.
 */
#include "analysis/compare/list_analysis.h"
#include "analysis/text/csv_fields.h"
#include "analysis/text/decimal.h"
#include "analysis/write/csv.h"
#include "analysis/write/report.h"

#include "base/cp437.h"
#include "stored_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace scalelist::testing {
namespace {

// Splits at each end mark and drops whatever follows the last one, so an unterminated last line
// goes missing from the result. Text that closes with a blank line yields "" as its last element:
// "a\n\n" gives "a" and "". The mark must not be empty, because start moves on by its length.
std::vector<std::string> lines(const std::string& text, const char* end = "\n")
{
    std::vector<std::string> result;
    std::size_t start = 0;
    for (auto at = text.find(end); at != std::string::npos; at = text.find(end, start)) {
        result.push_back(text.substr(start, at - start));
        start = at + std::string(end).size();
    }
    return result;
}

// Counts the bytes that do not continue a UTF-8 sequence, which gives the width in characters. A
// frame character such as ═ takes three bytes but counts once, so size() could not be used to
// check the 79 columns.
std::size_t characters(const std::string& utf8)
{
    std::size_t n = 0;
    for (const char c : utf8) {
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    return n;
}

TEST(Formats, Tenths)
{
    struct Case {
        double value;
        bool signedPlus;
        const char* text;
    };
    // Halves round away from zero, so -0.05 becomes -0,1. The sign is chosen after rounding: 0.04
    // and -0.04 both end as a plain 0,0. A value too large to write becomes "?".
    const std::vector<Case> cases{
        {0, true, "0,0"},     {0.04, true, "0,0"},     {-0.04, true, "0,0"},   {-0.05, true, "-0,1"},
        {0.05, true, "+0,1"}, {-2, true, "-2,0"},      {12.34, true, "+12,3"}, {12.34, false, "12,3"},
        {-2, false, "-2,0"},  {155.5, false, "155,5"}, {1e300, true, "?"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tenthsText(c.value, c.signedPlus), c.text) << c.value;
    }
    // A deviation cell is five characters wide and padded on the left. -123.4 would need six with
    // its decimal, so the decimal is dropped, and 1e9 is held at +9999 to keep the frame in line.
    EXPECT_EQ(deviationCell(0), "  0,0");
    EXPECT_EQ(deviationCell(-2), " -2,0");
    EXPECT_EQ(deviationCell(99.94), "+99,9");
    EXPECT_EQ(deviationCell(-123.4), " -123");
    EXPECT_EQ(deviationCell(1e9), "+9999");
}

// Every length of the whole part, both numbers of places, the rounding at
// the carry and the bounds of what is written at all.
TEST(Formats, Decimals)
{
    struct Case {
        double value;
        const char* oneDecimal;
        const char* twoDecimals;
    };
    // 9.95 is stored as a double slightly below the half, yet 10,0 is expected; formatting the
    // exact binary value, as printf does, would give 9.9. The last number written is 1e12 in
    // either direction, and anything beyond it, infinity or NaN becomes "?".
    const std::vector<Case> cases{
        {0, "0,0", "0,00"},
        {0.004, "0,0", "0,00"},
        {-0.004, "0,0", "0,00"},
        {-0.005, "0,0", "-0,01"},
        {0.05, "0,1", "0,05"},
        {9.95, "10,0", "9,95"},
        {9.996, "10,0", "10,00"},
        {99.96, "100,0", "99,96"},
        {-99.96, "-100,0", "-99,96"},
        {155.5, "155,5", "155,50"},
        {1234.56, "1234,6", "1234,56"},
        {98765.4321, "98765,4", "98765,43"},
        {123456.78, "123456,8", "123456,78"},
        {1000000, "1000000,0", "1000000,00"},
        {-12345678.9, "-12345678,9", "-12345678,90"},
        {1e12, "1000000000000,0", "1000000000000,00"},
        {-1e12, "-1000000000000,0", "-1000000000000,00"},
        {1.0000001e12, "?", "?"},
        {std::numeric_limits<double>::infinity(), "?", "?"},
        {std::numeric_limits<double>::quiet_NaN(), "?", "?"},
    };
    for (const auto& c : cases) {
        char text[decimalRoom];
        // The result of putDecimal bounds the text, so the comparison does not rely on a
        // terminating NUL, and leftovers of a longer number in the buffer do no harm.
        EXPECT_EQ(std::string(text, putDecimal<1>(text, c.value)), c.oneDecimal) << c.value;
        EXPECT_EQ(std::string(text, putDecimal<2>(text, c.value)), c.twoDecimals) << c.value;
        // A table checks its cell with the size before the figure is written.
        EXPECT_EQ(decimalSize<1>(c.value), std::string_view(c.oneDecimal).size()) << c.value;
        EXPECT_EQ(decimalSize<2>(c.value), std::string_view(c.twoDecimals).size()) << c.value;
    }
    char text[decimalRoom];
    EXPECT_EQ(std::string(text, putDecimal<2>(text, 3.25, '.', true)), "+3.25");
    EXPECT_EQ(std::string(text, putDecimal<1>(text, -1e12, '.', true)), "-1000000000000.0");
    EXPECT_EQ(decimalSize<2>(3.25, true), 5U);
    // 0.01 rounds to zero and loses its plus, so the size is that of "0.0"; counting the sign
    // before rounding would give 4.
    EXPECT_EQ(decimalSize<1>(0.01, true), 3U);
}

// Whole numbers (the Zuschnitt's grams) round as the figures do: half away
// from zero, no sign for a zero, no comma.
TEST(Formats, WholeNumbers)
{
    // 2.5 must become 3, which rules out rounding halves to the even neighbour, and -0.49 must not
    // become "-0".
    const std::vector<std::pair<double, std::string_view>> cases{
        {0, "0"},
        {0.49, "0"},
        {-0.49, "0"},
        {0.5, "1"},
        {-0.5, "-1"},
        {2.5, "3"},
        {9.5, "10"},
        {11070.2, "11070"},
        {1e12, "1000000000000"},
        {1.0000001e12, "?"},
        {std::numeric_limits<double>::quiet_NaN(), "?"},
    };
    for (const auto& [value, expected] : cases) {
        char text[decimalRoom];
        EXPECT_EQ(std::string_view(text, putDecimal<0>(text, value)), expected) << value;
    }
}

// Takes typed lists through the same steps as a stored file: write, read, analyse. The one name
// "dom.txt" is what the reports show in their first line. Without a footage argument, each list is
// calculated with the footage in its own title.
struct Analysed {
    explicit Analysed(const std::vector<TypedList>& typedLists, std::optional<double> footage = std::nullopt)
        : read(readStoredLists(storedFile(typedLists)))
    {
        for (const auto& list : read.lists) {
            lists.push_back(analyseList(list, "dom.txt", footage));
            // Set on every analysis, though the report shows it only where a footage was given.
            lists.back().footageText = footageText;
        }
    }
    ReadResult read;
    // Must match the number passed as footage, because the report prints this text and not the
    // number. The tests that give a footage pass 2.0.
    std::string footageText = "2";
    std::vector<ListAnalysis> lists;
};

// The output buffer grows as it is appended to: whatever sizes the pieces
// have, in each way of appending, across its growth and after a clear, the
// text is the pieces in order.
TEST(Output, TextBufferKeepsEveryPieceAcrossItsGrowth)
{
    struct Case {
        const char* name;
        std::vector<std::size_t> sizes;  // of the pieces, each of one letter
    };
    // The sizes sit around a first room of 4096 bytes. 4095 + 1 fills it, and 4096 + 1 forces
    // growth. 9000 is more than the doubled 8192, so doubling once is not enough; 5000 alone would
    // fit into 8192 but not behind the 4000 already there. 5000 pieces of 3 bytes make 15000 and
    // grow it more than once.
    const std::vector<Case> cases{
        {"nothing", {}},
        {"empty pieces", {0, 0}},
        {"one byte", {1}},
        {"up to the first room exactly", {4095, 1}},
        {"one byte beyond it", {4096, 1}},
        {"a piece larger than twice the room", {3, 9000}},
        {"a piece that the doubled room holds only without the text before it", {4000, 5000}},
        {"many small pieces", std::vector<std::size_t>(5000, 3)},
    };
    // The four ways of appending: a whole text, a repeated character, byte by byte, and a range
    // handed out for the caller to fill. Each must cope with growth by itself, so every case runs
    // through all of them.
    enum class Way { text, repeated, byByte, filled };
    for (const Case& c : cases) {
        for (const Way way : {Way::text, Way::repeated, Way::byByte, Way::filled}) {
            SCOPED_TRACE(std::string(c.name) + ", way " + std::to_string(static_cast<int>(way)));
            TextBuffer out;
            std::string expected;
            // Written twice: the second time into the room the first left.
            for (int round = 0; round < 2; ++round) {
                // Clearing empties the text for the second round, which must then not show
                // anything of the first.
                out.clear();
                expected.clear();
                char letter = 'a';
                for (const std::size_t size : c.sizes) {
                    const std::string piece(size, letter);
                    switch (way) {
                    case Way::text:
                        out.append(piece);
                        break;
                    case Way::repeated:
                        out.append(size, letter);
                        break;
                    case Way::byByte:
                        for (const char ch : piece) {
                            out.append(ch);
                        }
                        break;
                    case Way::filled: {
                        // The range is filled at once, before another append can make the buffer
                        // grow.
                        const auto filled = out.appendToFill(size);
                        std::fill(filled.begin(), filled.end(), letter);
                        break;
                    }
                    }
                    expected += piece;
                    // Neighbouring pieces get different letters, so a piece that is lost, doubled
                    // or moved shows in the comparison.
                    letter = letter == 'z' ? 'a' : static_cast<char>(letter + 1);
                }
                EXPECT_EQ(out.size(), expected.size());
                EXPECT_EQ(std::string(out.view()), expected);
            }
        }
    }
    TextBuffer out;
    out.append("ab");
    // Here the text is appended first and the range over it returned for changes. Index 1 counts
    // from the start of the piece, not of the buffer, so the d is replaced and "ab" stays.
    const auto filled = out.appendToFill("cd");
    filled[1] = 'x';
    EXPECT_EQ(std::string(out.view()), "abcx");
}

// Copies the text into a string, since the buffer behind the view ends with this function.
std::string report(const ListAnalysis& analysis)
{
    TextBuffer out;
    appendReport(out, analysis);
    return std::string(out.view());
}

const TypedList normal{"Dom", "HW", "Prinzipal", "8", {{1, 155.5F}, {60, 12.04F}}};
const TypedList narrower{"Dom", "HW", "Eng", "8", {{1, 142.6F}, {60, 11.04F}}};

TEST(Report, TableWithDeviationsAndSummary)
{
    const Analysed a({{"St. Marien", "Positiv", "Quinte", "2 2/3", {{5, 70}, {27, 30.5F}}}});
    const std::string out = report(a.lists.front());
    const auto l = lines(out);
    const std::vector<std::string> head{
        "Mensurliste aus dom.txt, Zeile 1",
        "  Orgel:     St. Marien",
        "  Werk:      Positiv",
        "  Register:  Quinte",
        "  Fußzahl:   2 2/3'",
        "  Datum:     03.07.00",
        "╔═════╤═════╤═════╤═════╤═════╤═════╤═════╤═════╤═════╤═════╤═════╤═════╤═════╗",
        "║ Okt.│  C  │  Cs │  D  │  Ds │  E  │  F  │  Fs │  G  │  Gs │  A  │  B  │  H  ║",
        "╟─────┼─────┼─────┼─────┼─────┼─────┼─────┼─────┼─────┼─────┼─────┼─────┼─────╢",
    };
    // The lines are indexed below, so a report that is too short has to stop the test here.
    ASSERT_GE(l.size(), head.size() + 10);
    EXPECT_EQ(std::vector<std::string>(l.begin(), l.begin() + static_cast<long>(head.size())), head);
    // 70 mm at 2 2/3' E: the normal there is 155.5 * 2^(-(19.02 + 4) / 16) = 57.3 mm.
    EXPECT_TRUE(l[9].starts_with("║ Gr. │     │     │     │     │ 70,0│")) << l[9];
    EXPECT_TRUE(l[10].starts_with("║  HT │     │     │     │     │ +4,6│")) << l[10];
    // Three lines of head, three octaves (tones 5 to 27 reach into the third) of two lines each,
    // two rules between them and the bottom edge: 12 lines, 6 to 17.
    for (std::size_t i = 6; i < 6 + 3 + 3 * 2 + 2 + 1; ++i) {
        EXPECT_EQ(characters(l[i]), 79U) << l[i];
    }
    EXPECT_EQ(l[17], "╚═════╧═════╧═════╧═════╧═════╧═════╧═════╧═════╧═════╧═════╧═════╧═════╧═════╝");
    // The list begins at tone 5, so C has no figure and shows "-". For the same reason the first
    // halving line is the one from c to c1, as both ends must be in the list.
    EXPECT_EQ(l[18].substr(0, 43), "  Abweichung in HT bei  C: -  c: +5,6  c1: ");
    EXPECT_EQ(l[19].substr(0, 16), "  Abweichung von") << l[19];
    EXPECT_EQ(l[20].substr(0, 25), "  c bis c1:  halbiert auf");
    EXPECT_EQ(l.back(), "");
}

// A list that starts at H keeps its first row, and every summary line is
// whole: the octave Cs, the extremes, the halving.
TEST(Report, ListStartingAtHWholeOutput)
{
    // Only the tones 12 and 14 are typed; the cell between them is filled in by geometric steps:
    // sqrt(100 * 90) = 94.87, stored as 94,9, where a straight line would give 95,0. At H the
    // deviation is 16 * log2(100 / 155.5) + 11 = +0,8. Only one C lies in the list, so there is no
    // halving line.
    const Analysed a({{"Dom", "HW", "Eng", "8", {{12, 100}, {14, 90}}}});
    EXPECT_EQ(lines(report(a.lists.front())),
              (std::vector<std::string>{
                  "Mensurliste aus dom.txt, Zeile 1",
                  "  Orgel:     Dom",
                  "  Werk:      HW",
                  "  Register:  Eng",
                  "  Fußzahl:   8'",
                  "  Datum:     03.07.00",
                  "╔═════╤═════╤═════╤═════╤═════╤═════╤═════╤═════╤═════╤═════╤═════╤═════╤═════╗",
                  "║ Okt.│  C  │  Cs │  D  │  Ds │  E  │  F  │  Fs │  G  │  Gs │  A  │  B  │  H  ║",
                  "╟─────┼─────┼─────┼─────┼─────┼─────┼─────┼─────┼─────┼─────┼─────┼─────┼─────╢",
                  "║ Gr. │     │     │     │     │     │     │     │     │     │     │     │100,0║",
                  "║  HT │     │     │     │     │     │     │     │     │     │     │     │ +0,8║",
                  "╟─────┼─────┼─────┼─────┼─────┼─────┼─────┼─────┼─────┼─────┼─────┼─────┼─────╢",
                  "║ Kl. │ 94,9│ 90,0│     │     │     │     │     │     │     │     │     │     ║",
                  "║  HT │ +0,6│ +0,4│     │     │     │     │     │     │     │     │     │     ║",
                  "╚═════╧═════╧═════╧═════╧═════╧═════╧═════╧═════╧═════╧═════╧═════╧═════╧═════╝",
                  "  Abweichung in HT bei  C: -  c: +0,6  c1: -  c2: -  c3: -",
                  "  Abweichung von +0,4 HT (cs) bis +0,8 HT (H)",
                  "",
              }));
}

// Equal deviations name the first of their tones.
TEST(Report, TiesNameTheFirstTone)
{
    Analysed a({{"Dom", "HW", "Eng", "8", {{1, 100}, {4, 90}}}});
    ListAnalysis& analysis = a.lists.front();
    // The calculated deviations are replaced by hand-set ones, because exact ties are hard to get
    // from figures rounded to tenths. The array is indexed from tone 1 at 0. Both -1.0 and 2.0
    // occur twice, and C and Cs come first.
    analysis.deviations = {};
    for (const auto& [tone, ht] : {std::pair{1, -1.0}, {2, 2.0}, {3, -1.0}, {4, 2.0}}) {
        analysis.deviations[static_cast<std::size_t>(tone - 1)] = ht;
    }
    const auto l = lines(report(analysis));
    ASSERT_GE(l.size(), 3U);
    // The last element is the closing blank line, so the extremes stand one before it.
    EXPECT_EQ(l[l.size() - 2], "  Abweichung von -1,0 HT (C) bis +2,0 HT (Cs)");
}

// "-" where a figure of the octave is no usable figure, "halbiert nicht"
// only where the scale does not get narrower; the foot-mark note and the
// --footage note name what was used; every line fits 79 columns.
TEST(Report, SummaryLinesExactly)
{
    struct Case {
        const char* name;
        TypedList list;
        std::optional<double> footage;
        std::vector<std::string> summary;  // the lines after the table
    };
    // In the first case 0.04 is stored as 0,0, which leaves the octave without a usable upper
    // figure. The figure at B is stored as 0,1, and 16 * log2(0.1 / 155.5) + 10 gives the -159,6.
    // With 2' the start lies 24 semitones above 8', so 100 mm at C comes to -10,2 + 24 = +13,8.
    const std::vector<Case> cases{
        {"upper figure 0,0",
         {"Dom", "HW", "Leer", "8", {{1, 100}, {13, 0.04F}}},
         std::nullopt,
         {"  Abweichung in HT bei  C: -10,2  c: -  c1: -  c2: -  c3: -",
          "  Abweichung von -159,6 HT (B) bis -10,2 HT (C)", "  C bis c:   -"}},
        {"negative figure",
         {"Dom", "HW", "Minus", "8", {{1, -12.35F}, {13, -12.35F}}},
         std::nullopt,
         {"  Abweichung in HT bei  C: -  c: -  c1: -  c2: -  c3: -", "  keine Mensurangabe über 0",
          "  C bis c:   -"}},
        {"wider upward",
         {"Dom", "HW", "Trichter", "8", {{1, 50}, {13, 60}}},
         std::nullopt,
         {"  Abweichung in HT bei  C: -26,2  c: -10,0  c1: -  c2: -  c3: -",
          "  Abweichung von -26,2 HT (C) bis -10,0 HT (c)",
          "  C bis c:   halbiert nicht (die Mensur wird nicht enger)"}},
        {"footage that does not read",
         {"Dom", "HW", "Mixtur", "4-5f", {{1, 100}, {13, 50}}},
         std::nullopt,
         {"  Fußzahl \"4-5f\" nicht lesbar: keine Abweichungen", "  (eine Fußzahl mit --footage angeben)",
          "  C bis c:   halbiert auf dem 13,0. Ton"}},
        {"footage given",
         {"Dom", "HW", "Mixtur", "4-5f", {{1, 100}, {13, 50}}},
         2.0,
         {"  gerechnet mit 2' (--footage)", "  Abweichung in HT bei  C: +13,8  c: +9,8  c1: -  c2: -  c3: -",
          "  Abweichung von +9,8 HT (c) bis +13,8 HT (C)", "  C bis c:   halbiert auf dem 13,0. Ton"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Analysed a({c.list}, c.footage);
        const auto l = lines(report(a.lists.front()));
        // The bottom edge is searched for, not counted to, because a list without a readable
        // footage has no HT rows and its table is shorter.
        const auto bottom =
            std::find(l.begin(), l.end(),
                      "╚═════╧═════╧═════╧═════╧═════╧═════╧═════╧═════╧═════╧═════╧═════╧═════╧═════╝");
        ASSERT_NE(bottom, l.end());
        // Leaves out the blank line that closes the report; the search must have succeeded first,
        // or bottom + 1 would lie past the end.
        EXPECT_EQ(std::vector<std::string>(bottom + 1, l.end() - 1), c.summary);
        for (const auto& line : l) {
            EXPECT_LE(characters(line), 79U) << line;
        }
    }
}

TEST(Report, FootageThatDoesNotReadShowsTheFiguresAndSaysWhy)
{
    const Analysed a({{"Dom", "HW", "Mixtur", "4-5f", {{1, 100}, {13, 55}}}});
    std::string out = report(a.lists.front());
    // Without a footage there is no normal to compare with, so the whole HT row is left out, while
    // the halving needs only the two figures and stays.
    EXPECT_EQ(out.find("║  HT │"), std::string::npos);
    EXPECT_NE(out.find("║ Gr. │100,0│"), std::string::npos);
    EXPECT_NE(out.find("  Fußzahl \"4-5f\" nicht lesbar"), std::string::npos);
    EXPECT_NE(out.find("  C bis c:   halbiert auf dem "), std::string::npos);

    const Analysed given({{"Dom", "HW", "Mixtur", "4-5f", {{1, 100}, {13, 55}}}}, 2.0);
    out = report(given.lists.front());
    EXPECT_NE(out.find("║  HT │"), std::string::npos);
    EXPECT_NE(out.find("--footage"), std::string::npos);
}

TEST(Report, FiguresOfZeroOrLessHaveNoDeviation)
{
    const Analysed a({{"Dom", "HW", "Leer", "8", {{1, 0.04F}, {3, 0.04F}}}});
    const std::string out = report(a.lists.front());
    EXPECT_NE(out.find("║ Gr. │  0,0│  0,0│  0,0│     │"), std::string::npos);
    // A tone with an unusable figure shows "-", whereas a tone outside the list, like the fourth
    // here, stays blank.
    EXPECT_NE(out.find("║  HT │  -  │  -  │  -  │     │"), std::string::npos);
}

TEST(Csv, RowsForASpreadsheet)
{
    const Analysed a({{"Dom; \"alt\"", "HW", "Prinzipal", "8", {{25, 54.98F}, {26, 50}}},
                      {"Dom", "", "Mixtur", "4-5f", {{1, 0.04F}, {2, 0.04F}}}});
    TextBuffer buffer;
    AnalysisCsv csv;
    csv.appendHeader(buffer);
    for (const auto& list : a.lists) {
        csv.appendRows(buffer, list);
    }
    const std::string out(buffer.view());
    const auto rows = lines(out, "\r\n");
    // 54.98 is stored as 55,0, while the normal keeps two decimals. For cs1 the normal is 155.5 *
    // 2^(-25/16) = 52,65, and 50 mm lies 1,2 HT below it. The unreadable 4-5f leaves the
    // calculated footage, the normal and the HT empty, but the semicolons remain so that the
    // columns stay in place.
    const std::vector<std::string> expected{
        "\xEF\xBB\xBFOrgel;Werk;Register;Fußzahl;Fußzahl gerechnet;Datum;Ton;Mensur (mm);Normalmensur "
        "(mm);HT",
        "\"Dom; \"\"alt\"\"\";HW;Prinzipal;8';8';03.07.00;c1;55,0;54,98;0,0",
        "\"Dom; \"\"alt\"\"\";HW;Prinzipal;8';8';03.07.00;cs1;50,0;52,65;-1,2",
        "Dom;;Mixtur;4-5f';;03.07.00;C;0,0;;",
        "Dom;;Mixtur;4-5f';;03.07.00;Cs;0,0;;",
    };
    EXPECT_EQ(rows, expected);
    // Checked separately, because lines() would silently drop an unterminated last row.
    EXPECT_TRUE(out.ends_with("\r\n"));
}

// The title's parts go from code page 437 straight into the rows: the
// umlauts as UTF-8, a foot mark behind the footage.
TEST(Csv, TitlePartsAsUtf8)
{
    const Analysed a({{"Münster", "Rückp.", "Blockflöte", "2", {{25, 40}, {26, 38}}},
                      {"Dom", "Öberwerk", "Quintatön", "8", {{25, 55}, {26, 50}}}});
    TextBuffer buffer;
    AnalysisCsv csv;
    for (const auto& list : a.lists) {
        csv.appendRows(buffer, list);
    }
    // The title's fields, up to the date's semicolon.
    std::vector<std::string> titles;
    for (const std::string& row : lines(std::string(buffer.view()), "\r\n")) {
        std::size_t end = 0;
        // Moves past six semicolons, one per title field. Counting them plainly works only because
        // none of these titles holds a semicolon or needs quotes.
        for (int field = 0; field < 6; ++field) {
            end = row.find(';', end) + 1;
        }
        titles.push_back(row.substr(0, end));
    }
    const std::vector<std::string> expected{
        "Münster;Rückp.;Blockflöte;2';2';03.07.00;",
        "Münster;Rückp.;Blockflöte;2';2';03.07.00;",
        "Dom;Öberwerk;Quintatön;8';8';03.07.00;",
        "Dom;Öberwerk;Quintatön;8';8';03.07.00;",
    };
    EXPECT_EQ(titles, expected);
}

struct Pipe {
    std::string_view label;
    int number;
};

constexpr std::array<CsvColumn<std::string_view>, 1> groupColumns{{
    {"Gruppe", [](TextBuffer& out, const std::string_view& group) { appendCsvField(out, group); }},
}};
// Each column pairs its heading with the function that writes its field, so header and rows cannot
// fall out of step. The second heading holds a semicolon to show that headings are quoted too; the
// number is appended directly, as digits never need quotes.
constexpr std::array<CsvColumn<Pipe>, 2> pipeColumns{{
    {"Pfeife", [](TextBuffer& out, const Pipe& pipe) { appendCsvField(out, pipe.label); }},
    {"Nr.; mit Semikolon",
     [](TextBuffer& out, const Pipe& pipe) { out.append(std::to_string(pipe.number)); }},
}};

TEST(Csv, FieldsQuotedWhereASpreadsheetNeedsIt)
{
    struct Case {
        const char* text;
        const char* field;
    };
    // The separator is the semicolon, so a comma alone needs no quotes. A quote inside is doubled
    // and the field wrapped, which turns a single quote into four. A carriage return or a line
    // feed alone is enough to need quoting.
    const std::vector<Case> cases{
        {"Dom", "Dom"},
        {"", ""},
        {"St. Marien, Lübeck", "St. Marien, Lübeck"},
        {"Dom \"alt\"", "\"Dom \"\"alt\"\"\""},
        {"\"", "\"\"\"\""},
        {"a;b", "\"a;b\""},
        {"a\rb", "\"a\rb\""},
        {"a\nb", "\"a\nb\""},
    };
    for (const auto& c : cases) {
        TextBuffer out;
        appendCsvField(out, c.text);
        EXPECT_EQ(out.view(), c.field) << c.text;
    }
}

// Another form made of the same parts: the header and every row from one
// column list, a group's fields at the front of each of its rows.
TEST(Csv, ColumnTableOfAnotherForm)
{
    TextBuffer out;
    appendCsvHeader<std::string_view, Pipe>(out, groupColumns, pipeColumns);
    // 66 bytes in UTF-8, as the ä takes two, so it does not fit into 64.
    const std::string_view longGroup = "ein Name, der länger ist als die vierundsechzig Bytes einer Kopie";
    for (const std::string_view name : {std::string_view("Dom \"alt\""), longGroup}) {
        TextBuffer group;
        // The group's fields are written once, quotes included, and both rows reuse the finished
        // text. The group buffer must therefore stay unchanged until its last row is appended.
        appendCsvGroup<std::string_view>(group, groupColumns, name);
        appendCsvRow<Pipe>(out, group.view(), pipeColumns, Pipe{"C", 1});
        appendCsvRow<Pipe>(out, group.view(), pipeColumns, Pipe{"", 22});
    }
    EXPECT_EQ(lines(std::string(out.view()), "\r\n"), (std::vector<std::string>{
                                                          "\xEF\xBB\xBFGruppe;Pfeife;\"Nr.; mit Semikolon\"",
                                                          "\"Dom \"\"alt\"\"\";C;1",
                                                          "\"Dom \"\"alt\"\"\";;22",
                                                          std::string(longGroup) + ";C;1",
                                                          std::string(longGroup) + ";;22",
                                                      }));
    EXPECT_TRUE(out.view().ends_with("\r\n"));
}

}  // namespace
}  // namespace scalelist::testing
