/*
 * Checks that lists written by the program's own output come back from the reader with the same
 * titles, figures and line numbers. storedFile makes the bytes; the tests then read them
 * unchanged, in another encoding, with lines damaged, or cut into pieces. After damage the reader
 * must name the line and still read the lists that are whole. The tests on pieces take the reading
 * of the whole file as their measure: a StoredListReader is fed the bytes in order, then finished,
 * and must hand the same results to its consumer.
 */
#include "analysis/stored/stored_list.h"

#include "base/cp437.h"
#include "stored_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace scalelist::testing {
namespace {

// The cells the table walk writes for points that rise by more than one
// tone each, in the walk's single precision: each span starts from its
// typed figure and divides by its ratio once a tone.
std::vector<double> expectedFigures(const TypedList& typed)
{
    // setUpList leaves the computed ratios in this program's record, and they are read from there
    // below.
    TestProgram t;
    setUpList(t.record(), t.program, typed);
    // Brings a figure to what its cell shows: times ten, plus a half, cut toward zero, divided by
    // ten. 155.25 gives 1553 and so 155.3; -12.35 gives -123 and so -12.3, as the cut goes toward
    // zero; 0.04 gives 0. Each step is narrowed to float again, because a walk in double could
    // land on the other side of a rounding border.
    const auto shown = [](float figure) {
        float temp = static_cast<float>(10.0 * static_cast<double>(figure));
        temp = static_cast<float>(static_cast<double>(temp) + 0.5);
        temp = static_cast<float>(std::trunc(static_cast<double>(temp)));
        const auto value = static_cast<double>(static_cast<float>(static_cast<double>(temp) / 10.0));
        // Figures from 999.95 on are shown without a decimal. Below that, the second rounding
        // takes off what float adds, so that 999.9 equals the number read from the text "999.9".
        return value < static_cast<double>(999.95f) ? std::round(value * 10) / 10 : std::round(value);
    };
    std::vector<double> figures{shown(typed.points.front().figure)};
    for (std::size_t k = 0; k + 1 < typed.points.size(); ++k) {
        float figure = typed.points[k].figure;
        // Spans are counted from 1: the first ratio leads from the first point to the second.
        const float ratio = t.record().ratio(static_cast<int>(k) + 1);
        // The last division of a span lands on the tone of the next point, so that cell holds the
        // computed figure and not the typed one. The next span starts from the typed figure again.
        // Points at tones 1 and 12 give the first cell and eleven more, 12 in all.
        for (int tone = typed.points[k].tone; tone < typed.points[k + 1].tone; ++tone) {
            figure = static_cast<float>(static_cast<double>(figure) / static_cast<double>(ratio));
            figures.push_back(shown(figure));
        }
    }
    return figures;
}

std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    // The search goes on behind the inserted text, so a replacement that contains the searched
    // text is not replaced again. The searched text must not be empty, as it would then be found
    // at every place without end.
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// Covers the whole compass, 60 tones. Many tests put it last in the file, to show that reading
// goes on after a faulty list.
const TypedList prinzipal{"Dom", "HW", "Prinzipal", "8", {{1, 155.25F}, {60, 12.5F}}};

struct RoundTrip {
    const char* name;
    std::vector<TypedList> lists;
};

// The table is built at the first call and kept, so the reference stays valid for the caller.
const std::vector<RoundTrip>& roundTrips()
{
    // Most cases sit on an edge of the table: a list that starts or ends inside an octave, two and
    // nine points, figures just under and over the loss of the decimal, empty names. For the title
    // lengths, 18 characters stand before the organ and 18 after it ("  Prinzipal 8'  HW"), so 34,
    // 35 and 36 letters O give 70, 71 and 72.
    static const std::vector<RoundTrip> cases{
        {"full list C to h3", {prinzipal}},
        {"one row", {{"Dom", "HW", "Oktave", "4", {{1, 92.5F}, {12, 55}}}}},
        {"starts and ends inside an octave", {{"Dom", "SW", "Gedackt", "8", {{5, 120}, {34, 40}}}}},
        {"ends on B, H blank", {{"Dom", "SW", "Flöte", "4", {{13, 70}, {23, 40}}}}},
        {"three points", {{"Dom", "HW", "Mixtur", "2", {{3, 80}, {20, 45}, {58, 9}}}}},
        {"nine points",
         {{"Dom",
           "HW",
           "Quinte",
           "2 2/3",
           {{1, 140}, {8, 120}, {15, 100}, {22, 80}, {29, 60}, {36, 45}, {43, 30}, {50, 20}, {60, 10}}}}},
        {"zeros", {{"Dom", "HW", "Leer", "8", {{1, 0.04F}, {4, 0.04F}}}}},
        {"negative", {{"Dom", "HW", "Minus", "8", {{1, -12.35F}, {3, -12.35F}}}}},
        {"wide figures",
         {{"Dom", "HW", "Groß", "32", {{1, 12345}, {3, 12345}}},
          {"Dom", "HW", "Groß", "16", {{1, 1000}, {3, 1000}}},
          {"Dom", "HW", "Grenze", "16", {{1, 999.94F}, {2, 999.94F}}}}},
        {"several organs, divisions and footages",
         {prinzipal,
          {"Dom", "SW", "Prinzipal", "4", {{13, 80}, {49, 20}}},
          {"Stadtkirche", "Positiv", "Terz", "1 3/5", {{1, 50}, {30, 20}}},
          {"Stadtkirche", "", "Sifflöte", "1", {{25, 30}, {60, 8}}}}},
        {"empty stop and footage", {{"Dom", "HW", "", "", {{1, 155}, {12, 80}}}}},
        {"title of 70, 71 and 72 characters",
         {{"Dom", "HW", "Prinzipal", "8", {{1, 155}, {12, 80}}},
          {std::string(35, 'O'), "HW", "Prinzipal", "8", {{1, 155}, {12, 80}}},
          {std::string(36, 'O'), "HW", "Prinzipal", "8", {{1, 155}, {12, 80}}},
          {std::string(34, 'O'), "HW", "Prinzipal", "8", {{1, 155}, {12, 80}}},
          {std::string(90, 'O'), "Hauptwerk", "Prinzipal", "8", {{1, 155}, {12, 80}}}}},
    };
    return cases;
}

// A failed ASSERT in here leaves only this function; the caller goes on with its next variant.
void expectListsRead(const std::vector<TypedList>& typedLists, const ReadResult& result)
{
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(result.problems.empty())
        << result.problems.front().line << ": " << result.problems.front().message;
    ASSERT_EQ(result.lists.size(), typedLists.size());
    for (std::size_t i = 0; i < typedLists.size(); ++i) {
        SCOPED_TRACE(i);
        const TypedList& typed = typedLists[i];
        const StoredList& list = result.lists[i];
        // The reader holds titles in code page 437 even when the file was UTF-8, so one conversion
        // serves all variants.
        EXPECT_EQ(cp437ToUtf8(list.title.organ), typed.organ);
        EXPECT_EQ(cp437ToUtf8(list.title.division), typed.division);
        EXPECT_EQ(cp437ToUtf8(list.title.stop), typed.stop);
        EXPECT_EQ(cp437ToUtf8(list.title.footage), typed.footage);
        // The date that storedFile puts into each record.
        EXPECT_EQ(list.title.date, "03.07.00");
        EXPECT_EQ(list.firstTone, typed.points.front().tone);
        EXPECT_EQ(list.lastTone(), typed.points.back().tone);
        const auto figures = expectedFigures(typed);
        // Cells lie without gaps from the first tone on: cell c belongs to tone firstTone + c. The
        // sizes must agree before the loop may index both vectors.
        ASSERT_EQ(list.cells.size(), figures.size());
        for (std::size_t c = 0; c < figures.size(); ++c) {
            EXPECT_DOUBLE_EQ(list.cells[c].figure, figures[c])
                << "tone " << list.firstTone + static_cast<int>(c);
        }
    }
}

TEST(StoredLists, WrittenListsReadBackCellByCell)
{
    for (const auto& c : roundTrips()) {
        SCOPED_TRACE(c.name);
        // One set of bytes serves all four variants. In UTF-8 an umlaut or a table rule takes more
        // than one byte, so cells found by counting bytes would be read at the wrong place there.
        const std::string bytes = storedFile(c.lists);
        {
            SCOPED_TRACE("CR LF, code page 437");
            expectListsRead(c.lists, readStoredLists(bytes));
        }
        {
            SCOPED_TRACE("LF");
            expectListsRead(c.lists, readStoredLists(replaced(bytes, "\r\n", "\n")));
        }
        {
            SCOPED_TRACE("UTF-8");
            expectListsRead(c.lists, readStoredLists(cp437ToUtf8(bytes, true)));
        }
        {
            SCOPED_TRACE("UTF-8 with LF and a byte-order mark");
            // The three bytes in front are the UTF-8 byte-order mark, which must not become part
            // of the first title.
            expectListsRead(
                c.lists, readStoredLists("\xEF\xBB\xBF" + cp437ToUtf8(replaced(bytes, "\r\n", "\n"), true)));
        }
    }
}

TEST(StoredLists, CellTextsAsWritten)
{
    const auto result = readStoredLists(storedFile({{"Dom", "HW", "Leer", "8", {{1, 0.04F}, {4, 0.04F}}},
                                                    {"Dom", "HW", "Minus", "8", {{1, -12.35F}, {3, -12.35F}}},
                                                    {"Dom", "HW", "Groß", "16", {{1, 1000}, {3, 1000}}},
                                                    {"Dom", "HW", "Groß", "32", {{1, 12345}, {3, 12345}}}}));
    ASSERT_EQ(result.lists.size(), 4U);
    const auto text = [&](std::size_t list) {
        const auto& cell = result.lists[list].cells.front();
        // Built from pointer and length, so blanks at the front are kept and the cell's full width
        // is compared.
        return std::string(cell.text.data(), cell.text.size());
    };
    // 0.04 times ten plus a half is 0.9, cut to 0. The text fills five characters from the right.
    EXPECT_EQ(text(0), "  0.0");
    EXPECT_EQ(result.lists[0].cells.front().figure, 0.0);
    EXPECT_EQ(text(1), "-12.3");
    EXPECT_DOUBLE_EQ(result.lists[1].cells.front().figure, -12.3);
    // No decimal from 999.95 on: " 1000" and not "1000.0", which would need six characters.
    // figureText gives the figure without the blank.
    EXPECT_EQ(text(2), " 1000");
    EXPECT_EQ(result.lists[2].cells.front().figureText(), "1000");
    EXPECT_EQ(text(3), "12345");
    EXPECT_EQ(result.lists[3].cells.front().figure, 12345.0);
}

TEST(StoredLists, TitleLinesAndTheirLineNumbers)
{
    // The lists are 5, 5 and 13 table lines; a 72-character title moves the date to a line of its own.
    const std::string bytes = storedFile({{"Dom", "HW", "Oktave", "4", {{1, 92.5F}, {12, 55}}},
                                          {std::string(40, 'O'), "HW", "Oktave", "4", {{1, 92.5F}, {12, 55}}},
                                          prinzipal});
    const auto result = readStoredLists(bytes);
    ASSERT_EQ(result.lists.size(), 3U);
    EXPECT_EQ(result.lists[0].line, 1);
    EXPECT_EQ(result.lists[1].line, 1 + 1 + 5 + 1);
    EXPECT_EQ(result.lists[2].line, 8 + 2 + 5 + 1);
    // A date on the line below still belongs to the title above it.
    EXPECT_EQ(result.lists[1].title.date, "03.07.00");
}

TEST(StoredLists, TitleSplit)
{
    struct Case {
        const char* title;  // UTF-8, before the date
        const char* organ;
        const char* stop;
        const char* footage;
        const char* division;
    };
    // Two blanks part the organ from the stop, while a single one may stand inside a name such as
    // "Rohr Flöte". The last foot mark ends the footage, so "8''" leaves "8'". Only the figures
    // right before the mark count: "Sesquialtera 2 2/3 1 3/5'" has the footage 1 3/5, and 2 2/3
    // stays with the stop. Without any foot mark the whole text is the organ.
    const std::vector<Case> cases{
        {" MENSURLISTE FÜR: Dom  Prinzipal 8'  HW", "Dom", "Prinzipal", "8", "HW"},
        {" MENSURLISTE FÜR: Dom  Quinte 2 2/3'  HW", "Dom", "Quinte", "2 2/3", "HW"},
        {" MENSURLISTE FÜR: Dom  Terz 1 3/5'  Positiv", "Dom", "Terz", "1 3/5", "Positiv"},
        {" MENSURLISTE FÜR: Dom  Nasat 2,67'  SW", "Dom", "Nasat", "2,67", "SW"},
        {" MENSURLISTE FÜR: St. Marien  Prinzipal 8'  Hauptwerk I", "St. Marien", "Prinzipal", "8",
         "Hauptwerk I"},
        {" MENSURLISTE FÜR: Dom  Rohr Flöte 8'  HW", "Dom", "Rohr Flöte", "8", "HW"},
        {" MENSURLISTE FÜR: Dom  Mixtur 4-5f'  HW", "Dom", "Mixtur", "4-5f", "HW"},
        {" MENSURLISTE FÜR: Dom  Oktave '  HW", "Dom", "Oktave", "", "HW"},
        {" MENSURLISTE FÜR: Dom   8'  HW", "Dom", "", "8", "HW"},
        {" MENSURLISTE FÜR: Dom  Prinzipal 8'  ", "Dom", "Prinzipal", "8", ""},
        {" MENSURLISTE FÜR: Dom  Prinzipal 8'  HW       ", "Dom", "Prinzipal", "8", "HW"},
        {" MENSURLISTE FÜR:   Prinzipal 8'  HW", "", "Prinzipal", "8", "HW"},
        {" MENSURLISTE FÜR: Dom   '  ", "Dom", "", "", ""},
        {" MENSURLISTE FÜR: Dom  Prinzipal 8''  HW", "Dom", "Prinzipal", "8'", "HW"},
        {" MENSURLISTE FÜR: Dom  Sesquialtera 2 2/3 1 3/5'  HW", "Dom", "Sesquialtera 2 2/3", "1 3/5", "HW"},
        {" MENSURLISTE FÜR: Dom  Principal 16 8'  HW", "Dom", "Principal 16", "8", "HW"},
        {" MENSURLISTE FÜR: Dom  Octave 1'  HW", "Dom", "Octave", "1", "HW"},
        {" MENSURLISTE FÜR: Dom", "Dom", "", "", ""},
        // Names typed with blanks at their ends: the title pads them with two more.
        {" MENSURLISTE FÜR: Dom   Test 8'  HW", "Dom", "Test", "8", "HW"},
        {" MENSURLISTE FÜR:  Dom   Test  8'   HW ", "Dom", "Test", "8", "HW"},
        {" MENSURLISTE FÜR: Dom   8'   HW", "Dom", "", "8", "HW"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // splitTitle takes code page 437, where an umlaut is one byte; the table above is UTF-8.
        const TitleParts parts = splitTitle(utf8ToCp437(c.title));
        EXPECT_EQ(cp437ToUtf8(parts.organ), c.organ);
        EXPECT_EQ(cp437ToUtf8(parts.stop), c.stop);
        EXPECT_EQ(cp437ToUtf8(parts.footage), c.footage);
        EXPECT_EQ(cp437ToUtf8(parts.division), c.division);
    }
}

}  // namespace
}  // namespace scalelist::testing

namespace scalelist::testing {
namespace {

// Lines of a file, split at CR LF.
std::vector<std::string> linesOf(const std::string& bytes)
{
    std::vector<std::string> lines;
    // Text after the last CR LF is dropped, so joined() restores a file exactly only if it ended
    // with a line end.
    std::size_t start = 0;
    for (auto end = bytes.find("\r\n"); end != std::string::npos; end = bytes.find("\r\n", start)) {
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string bytes;
    for (const auto& line : lines) {
        bytes += line + "\r\n";
    }
    return bytes;
}

// A title too long for the date's column, with 320,000 blanks between the
// organ and the stop and its date alone on the next line, read without
// the blanks.
TEST(StoredLists, TitleWithALongRunOfBlanks)
{
    // Work that grew with the square of this run would come to about 100,000 million steps, so a
    // split that started anew at each blank would not end in useful time.
    const std::string blanks(320000, ' ');
    std::string bytes = storedFile({{"Dom", "HW", "Quinte", "2 2/3", {{1, 92.5F}, {12, 55}}}});
    const std::string title = utf8ToCp437(" MENSURLISTE FÜR: Dom  Quinte 2 2/3'  HW");
    // The replacement below exchanges the first line, which must therefore be this title.
    ASSERT_TRUE(bytes.starts_with(title));
    // Only the text before the first CR LF is replaced. That line end stays and now closes the new
    // date line, so the table follows as before. The 71 blanks put the date into column 72.
    bytes.replace(0, bytes.find("\r\n"),
                  utf8ToCp437(" MENSURLISTE FÜR: Dom") + blanks + "Quinte 2 2/3'  HW\r\n" +
                      std::string(71, ' ') + "03.07.00");
    const auto result = readStoredLists(bytes);
    ASSERT_TRUE(result.problems.empty()) << result.problems.front().message;
    ASSERT_EQ(result.lists.size(), 1U);
    const TitleParts& parts = result.lists.front().title;
    EXPECT_EQ(parts.organ, "Dom");
    EXPECT_EQ(parts.stop, "Quinte");
    EXPECT_EQ(parts.footage, "2 2/3");
    EXPECT_EQ(parts.division, "HW");
    EXPECT_EQ(parts.date, "03.07.00");
    // Tones 1 to 12: the table after the long title is read in full.
    EXPECT_EQ(result.lists.front().cells.size(), 12U);
}

// Problem lines count from 1 and stand in the order reported; the stops are UTF-8, in the order of
// the file.
struct BadInput {
    const char* name;
    std::string bytes;
    std::vector<int> problemLines;
    std::vector<std::string> stopsRead;
};

// Files with one fault each, what the reader reports and which lists it reads.
std::vector<BadInput> badInputs()
{
    // Two lists of one row (lines 1..7 and 8..14), then a full one (15..29).
    const TypedList oktave{"Dom", "HW", "Oktave", "4", {{1, 92.5F}, {12, 55}}};
    const TypedList flöte{"Dom", "SW", "Flöte", "4", {{13, 70}, {23, 40}}};
    const auto good = linesOf(storedFile({oktave, flöte, prinzipal}));
    // Each change works on its own copy of the good lines, so the cases do not affect one another.
    const auto edited = [&](auto change) {
        auto lines = good;
        change(lines);
        return joined(lines);
    };
    // The line numbers below hold only for lists of 7, 7 and 15 lines. The function returns a
    // value, so it throws where a test would use ASSERT.
    if (good.size() != 29) {
        throw std::logic_error("the fixture's line numbers have moved");
    }
    // Three bytes in this source file but one in code page 437, so the blank put in its place
    // below keeps the columns where they were.
    const std::string cp437Cell = utf8ToCp437("│");

    const std::vector<BadInput> cases{
        {"a cell that is not a figure",
         edited([](auto& l) { l[3].replace(7, 5, " 12,x"); }),
         {4},
         {"Flöte", "Prinzipal"}},
        {"a figure without its decimal",
         edited([](auto& l) { l[3].replace(7, 5, "  155"); }),
         {4},
         {"Flöte", "Prinzipal"}},
        {"a blank cell inside the list",
         edited([](auto& l) { l[3].replace(13, 5, "     "); }),
         {4},
         {"Flöte", "Prinzipal"}},
        {"a title line without a table",
         edited([](auto& l) { l.erase(l.begin() + 1, l.begin() + 6); }),
         {1},
         {"Flöte", "Prinzipal"}},
        {"a title line followed by the next title",
         edited([](auto& l) { l.erase(l.begin() + 1, l.begin() + 7); }),
         {1},
         {"Flöte", "Prinzipal"}},
        {"a table cut off before the bottom border",
         edited([](auto& l) { l.erase(l.begin() + 4, l.begin() + 7); }),
         {5},
         {"Flöte", "Prinzipal"}},
        {"a table cut off in the middle of a row",
         edited([](auto& l) {
             // Shortens the line first and then removes the three behind it, so the next title
             // follows the cut row directly.
             l[3].resize(30);
             l.erase(l.begin() + 4, l.begin() + 7);
         }),
         {4},
         {"Flöte", "Prinzipal"}},
        {"the file ends inside the last table",
         edited([](auto& l) { l.resize(22); }),
         {15},
         {"Oktave", "Flöte"}},
        {"the file ends inside the last row",
         joined(std::vector<std::string>(good.begin(), good.begin() + 22)) + good[22].substr(0, 40),
         {23},
         {"Oktave", "Flöte"}},
        {"a broken header row",
         edited([](auto& l) { l[2].replace(0, 1, "#"); }),
         {3},
         {"Flöte", "Prinzipal"}},
        {"a row of the wrong octave", edited([](auto& l) { l[20] = l[22]; }), {21}, {"Oktave", "Flöte"}},
        {"a row without its rule",
         edited([&](auto& l) { l[3].replace(12, cp437Cell.size(), " "); }),
         {4},
         {"Flöte", "Prinzipal"}},
        {"a table without a title line",
         edited([](auto& l) { l.erase(l.begin()); }),
         {1},
         {"Flöte", "Prinzipal"}},
        {"an empty line missing after the last list",
         edited([](auto& l) { l.pop_back(); }),
         {},
         {"Oktave", "Flöte", "Prinzipal"}},
        {"text between the lists",
         edited([](auto& l) { l.insert(l.begin() + 7, "Notiz: neu intoniert 1998"); }),
         {},
         {"Oktave", "Flöte", "Prinzipal"}},
        {"text after the last list",
         edited([](auto& l) {
             // Two lines of text after the last list make one problem, at the first of them. Text
             // before another list is passed over without a report, unless it is the start of a
             // title, as " MENSURLIS" is.
             l.push_back("Notiz: neu intoniert 1998");
             l.push_back("zweite Zeile");
         }),
         {30},
         {"Oktave", "Flöte", "Prinzipal"}},
        {"a title cut inside its first bytes",
         joined(good) + " MENSURL",
         {30},
         {"Oktave", "Flöte", "Prinzipal"}},
        {"a title cut inside its first bytes, then a list",
         edited([](auto& l) { l.insert(l.begin() + 7, " MENSURLIS"); }),
         {8},
         {"Oktave", "Flöte", "Prinzipal"}},
        {"no list at all", "Notiz\r\n\r\n", {0}, {}},
        {"an empty file", "", {0}, {}},
    };
    return cases;
}

TEST(StoredLists, BadInputNamesItsLineAndTheNextListIsRead)
{
    const auto cases = badInputs();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = readStoredLists(c.bytes);
        std::vector<int> lines;
        // The wording of the messages is left open; they only must not be empty.
        for (const auto& problem : result.problems) {
            lines.push_back(problem.line);
            EXPECT_FALSE(problem.message.empty());
        }
        // Comparing whole vectors also catches a problem reported twice or in the wrong order.
        EXPECT_EQ(lines, c.problemLines);
        std::vector<std::string> stops;
        for (const auto& list : result.lists) {
            stops.push_back(cp437ToUtf8(list.title.stop));
        }
        // One fault must cost one list at most: the others appear here in the order of the file.
        EXPECT_EQ(stops, c.stopsRead);
    }
}

// A figure too wide for its cell stands as "%" and the figure, pushing the
// rest of its row on, onto a further line where it passes a cell's column:
// the list is read, the wide figure as one the cell could not show.
TEST(StoredLists, FiguresTooWideForTheirCellAreReadAsNoFigure)
{
    struct Case {
        const char* name;
        TypedList typed;
        std::vector<std::string> cells;  // from the first tone, as the cells show them
    };
    // A cell has five characters: -99.9 fits, while -120.0 and 123456 need six. In the last case
    // the figure grows from 100 to 123456 over four tones, about 5.93 times a tone: 592.8, 3514
    // and 20827 still fit, and the fifth cell does not. The next span starts from the typed 123456
    // again and falls to 80.0.
    const std::vector<Case> cases{
        {"a figure below -99.9 in every cell",
         {"Dom", "HW", "Minus", "8", {{1, -120}, {3, -120}}},
         {"%", "%", "%"}},
        {"six digits, then a figure that fits",
         {"Dom", "HW", "Groß", "8", {{1, 123456}, {2, 123456}, {3, 99}}},
         {"%", "%", "99.0"}},
        {"a wide figure on the last cell of a row, the next row after it",
         {"Dom", "HW", "Rand", "8", {{11, 100}, {12, 123456}, {13, 123456}, {14, 50}}},
         {"100.0", "%", "%", "50.0"}},
        {"a wide figure in the middle of a row",
         {"Dom", "HW", "Mitte", "8", {{1, 100}, {5, 123456}, {6, 80}, {8, 70}}},
         {"100.0", "592.8", "3514", "20827", "%", "80.0", "74.8", "70.0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The second list shows that the lines pushed on by a wide figure do not upset what
        // follows them.
        const std::string bytes = storedFile({c.typed, prinzipal});
        const auto result = readStoredLists(bytes);
        ASSERT_TRUE(result.problems.empty())
            << result.problems.front().line << ": " << result.problems.front().message << "\n"
            << cp437ToUtf8(bytes);
        ASSERT_EQ(result.lists.size(), 2U);
        const StoredList& list = result.lists.front();
        std::vector<std::string> cells;
        for (const StoredCell& cell : list.cells) {
            cells.emplace_back(cell.figureText());
            // "%", the tooWide mark and a figure that is not a number always go together, so code
            // that computes with the figures can tell such a cell by any of them.
            EXPECT_EQ(cell.tooWide, cell.figureText() == "%");
            EXPECT_EQ(std::isnan(cell.figure), cell.tooWide);
        }
        EXPECT_EQ(cells, c.cells);
        EXPECT_EQ(result.lists.back().title.stop, "Prinzipal");
    }
}

// Points that do not rise leave a table that no walk along the compass
// could have written: the list is not read, the next one is.
TEST(StoredLists, ListsTheTableWriterCouldNotLayOutAreNotRead)
{
    // The third point goes back from tone 20 to tone 10.
    const auto result = readStoredLists(
        storedFile({{"Dom", "HW", "Fall", "8", {{1, 100}, {20, 50}, {10, 70}, {11, 65}}}, prinzipal}));
    ASSERT_EQ(result.problems.size(), 1U);
    EXPECT_GT(result.problems.front().line, 4);
    ASSERT_EQ(result.lists.size(), 1U);
    EXPECT_EQ(result.lists.front().title.stop, "Prinzipal");
}

}  // namespace
}  // namespace scalelist::testing

namespace scalelist::testing {
namespace {

TEST(StoredLists, PiecesOfAnySizeReadAsTheWhole)
{
    // Copies what it is handed, so the lists can be compared after the reader has finished.
    struct Collect : StoredListConsumer {
        void list(const StoredList& list) override { lists.push_back(list); }
        void problem(const ReadProblem& problem) override { problems.push_back(problem.line); }
        std::vector<StoredList> lists;
        std::vector<int> problems;
    };
    const std::string cp437 =
        storedFile({prinzipal, {"Stadtkirche", "Positiv", "Terz", "1 3/5", {{1, 50}, {30, 20}}}});
    // Cut off in the middle of the last row, without its line end.
    const std::string cut = cp437.substr(0, cp437.size() - 200);
    // Code page 437, UTF-8 with a byte-order mark, and a file that breaks off: the reader has to
    // tell them apart however little the first piece holds.
    for (const std::string& bytes : {cp437, "\xEF\xBB\xBF" + cp437ToUtf8(cp437, true), cut}) {
        const ReadResult whole = readStoredLists(bytes);
        // Pieces of one byte part CR from LF, the byte-order mark and the bytes of a single UTF-8
        // character; 4096 bytes can hold many lines at once.
        for (const std::size_t piece : {1U, 2U, 3U, 5U, 79U, 81U, 4096U}) {
            SCOPED_TRACE(piece);
            Collect collect;
            StoredListReader reader(collect);
            for (std::size_t at = 0; at < bytes.size(); at += piece) {
                // substr shortens the last piece to what is left.
                reader.feed(std::string_view(bytes).substr(at, piece));
            }
            // Only here does the reader learn that nothing more comes, so a last line without its
            // line end can be settled no earlier.
            reader.finish();
            ASSERT_EQ(collect.lists.size(), whole.lists.size());
            for (std::size_t i = 0; i < whole.lists.size(); ++i) {
                EXPECT_EQ(collect.lists[i].line, whole.lists[i].line);
                EXPECT_EQ(collect.lists[i].title.organ, whole.lists[i].title.organ);
                EXPECT_EQ(collect.lists[i].cells.size(), whole.lists[i].cells.size());
            }
            std::vector<int> lines;
            for (const auto& problem : whole.problems) {
                lines.push_back(problem.line);
            }
            EXPECT_EQ(collect.problems, lines);
        }
    }
    // Without these checks the comparison above would also pass if both ways of reading found
    // nothing.
    EXPECT_EQ(readStoredLists(cut).problems.size(), 1U);
    EXPECT_EQ(readStoredLists(cp437).lists.size(), 2U);
    EXPECT_EQ(readStoredLists("\xEF\xBB\xBF" + cp437ToUtf8(cp437, true)).lists.size(), 2U);
}

}  // namespace
}  // namespace scalelist::testing

namespace scalelist::testing {
namespace {

// What a reader hands on, in order, as text: each list with its line, title
// and cells, each problem with its line and message.
struct Transcript : StoredListConsumer {
    void list(const StoredList& list) override
    {
        text += "list " + std::to_string(list.line) + " " + list.title.organ + "|" + list.title.division +
                "|" + list.title.stop + "|" + list.title.footage + "|" + list.title.date + " from " +
                std::to_string(list.firstTone) + ":";
        for (const StoredCell& cell : list.cells) {
            text += " " + std::string(cell.figureText());
        }
        text += "\n";
    }
    void problem(const ReadProblem& problem) override
    {
        text += "problem " + std::to_string(problem.line) + " " + problem.message + "\n";
    }
    std::string text;
};

std::string readWhole(const std::string& bytes)
{
    Transcript transcript;
    // This form of readStoredLists reports to a consumer as the piecewise reader does, so both
    // transcripts are made by the same code.
    readStoredLists(bytes, transcript);
    return transcript.text;
}

// Fed to one reader in pieces of `piece` bytes.
std::string readInPieces(const std::string& bytes, std::size_t piece)
{
    Transcript transcript;
    StoredListReader reader(transcript);
    // The piece must be at least 1, or the loop would not move on.
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
        reader.feed(std::string_view(bytes).substr(at, piece));
    }
    reader.finish();
    return transcript.text;
}

TEST(StoredLists, BadInputsInPiecesReadAsTheWhole)
{
    std::vector<BadInput> inputs = badInputs();
    const std::string three = storedFile({prinzipal,
                                          {"Dom", "SW", "Gedackt", "8", {{5, 120}, {34, 40}}},
                                          {"Stadtkirche", "Positiv", "Terz", "1 3/5", {{1, 50}, {30, 20}}}});
    // The expected lines and stops stay empty from here on, as this test uses only the bytes and
    // compares the two ways of reading with each other.
    inputs.push_back({"three good lists", three, {}, {}});
    inputs.push_back({"as UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + cp437ToUtf8(three, true), {}, {}});
    inputs.push_back({"with LF alone", replaced(three, "\r\n", "\n"), {}, {}});
    // Text and a stray table line before an empty line and a title, where a
    // cut may fall: only the whole file ties them to what comes after.
    const auto threeLines = linesOf(three);
    std::vector<std::string> stray = threeLines;
    stray.insert(stray.begin() + 30, {"Notiz", threeLines[28], ""});
    inputs.push_back({"text and a stray bottom between lists", joined(stray), {}, {}});
    std::vector<std::string> strayAtEnd = threeLines;
    strayAtEnd.insert(strayAtEnd.end(), {"Notiz", threeLines[28], "", "Notiz"});
    inputs.push_back({"text and a stray bottom after the last list", joined(strayAtEnd), {}, {}});

    for (const auto& input : inputs) {
        SCOPED_TRACE(input.name);
        // Whatever the reader makes of the whole file is the measure, faults included; what it
        // should report for the damaged files is checked in the test of the bad inputs.
        const std::string whole = readWhole(input.bytes);
        for (const std::size_t piece : {1U, 7U, 4096U}) {
            SCOPED_TRACE(piece);
            EXPECT_EQ(readInPieces(input.bytes, piece), whole);
        }
    }
}

// Files broken at random, with a fixed seed: lines dropped, doubled,
// emptied, cut or moved, titles and empty lines put in, in both encodings.
TEST(StoredLists, FilesBrokenAtRandomReadInPiecesAsTheWhole)
{
    const std::string three = storedFile({prinzipal,
                                          {"Dom", "SW", "Gedackt", "8", {{5, 120}, {34, 40}}},
                                          {"Stadtkirche", "Positiv", "Terz", "1 3/5", {{1, 50}, {30, 20}}}});
    const auto original = linesOf(three);
    // The seed fixes the generator's numbers, but how the distribution below uses them is left to
    // the standard library: the files repeat from run to run with the same library and may differ
    // with another.
    std::mt19937 random(20261225);
    const auto below = [&random](std::size_t n) {
        // Gives 0 to n - 1. n must not be 0, since n - 1 would wrap round to the largest number.
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    for (int round = 0; round < 400; ++round) {
        std::vector<std::string> lines = original;
        // One to four changes, the number drawn once before the loop. The test for empty lines
        // keeps below() from being called with 0 after lines were dropped.
        for (int change = 0, changes = 1 + static_cast<int>(below(4)); change < changes && !lines.empty();
             ++change) {
            const std::size_t at = below(lines.size());
            switch (below(6)) {
            case 0:
                lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at));
                break;
            case 1:
                // vector::insert allows an element of the same vector as its argument, so no copy
                // has to be made first.
                lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), lines[at]);
                break;
            case 2:
                lines[at].clear();
                break;
            case 3:
                // Any length from nothing to the full line. The + 1 allows the full length and
                // keeps the argument above 0 for an empty line.
                lines[at].resize(below(lines[at].size() + 1));
                break;
            case 4:
                // Taken from the good file and not from the changed one, so a row can turn up in
                // the wrong list or octave.
                lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at),
                             original[below(original.size())]);
                break;
            default:
                // An empty line and then a title, as at the start of a new list, but in the middle
                // of whatever stands there.
                lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), {"", original.front()});
                break;
            }
        }
        std::string bytes = joined(lines);
        // Every third round is UTF-8, from round 1 on; the others stay in code page 437.
        if (round % 3 == 1) {
            bytes = cp437ToUtf8(bytes, true);
        }
        if (round % 5 == 2 && !bytes.empty()) {
            // Takes 1 to 90 bytes off the end, and never more than there are: with 10 bytes,
            // below(10) is at most 9, which leaves 0. In rounds such as 7, which are UTF-8 as
            // well, the cut can fall inside a character.
            bytes.resize(bytes.size() - 1 - below(std::min<std::size_t>(bytes.size(), 90)));
        }
        SCOPED_TRACE(round);
        const std::string whole = readWhole(bytes);
        // The third size is drawn anew each round, from 1 to 200 bytes, so the cuts fall at other
        // places than the fixed sizes give.
        for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, 1 + below(200), std::size_t{4096}}) {
            // Stops at the first difference and prints the broken file along with its round.
            ASSERT_EQ(readInPieces(bytes, piece), whole) << bytes;
        }
    }
}

}  // namespace
}  // namespace scalelist::testing
