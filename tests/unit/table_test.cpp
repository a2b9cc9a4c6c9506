/*
 * Compares what the table writer puts on the screen, into a file and on a printer with fixed text,
 * and checks the marks and counters it leaves in the record. setPoints loads a record; TableRun
 * opens the destination, runs writeTable and reads the output back as UTF-8 lines for the golden
 * cases. The other tests call writeTable or writeCell themselves to look at rounding, refused
 * points, raised errors and resent units. A channel walk with more than two points needs print
 * marks, so these must be set, or left by a screen walk, before it starts.
 */
#include "listing/table.h"

#include "base/control.h"
#include "base/cp437.h"
#include "console/output_channel.h"
#include "support/table_lines.h"
#include "support/test_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace scalelist {
namespace {

using testing::TestProgram;
using Lines = std::vector<std::string>;

using testing::table::blanks;
using testing::table::bottom;
using testing::table::head;
using testing::table::repeat;
using testing::table::sep;
using testing::table::top;

// A scale point as the entry leaves it; `ratio` is the ratio of the span
// that starts at it.
struct Point {
    // Tones count in semitones from 1, the C of row Gr.; 13 is the first tone of row Kl. and 60 is
    // h3. The row follows from (tone - 1) / 12 and the cell from (tone - 1) % 12.
    float tone;
    // The walk starts from this figure and divides it by the ratio once per semitone. The last
    // point's own figure is shown only in special cases, so a 999 there would stand out if it were
    // used wrongly.
    float figure;
    float ratio = 0;
    bool present = true;  // points 3..9
};

// Points 1 and 2 have no presence mark, so a case has to give both. A position from 3 up without a
// point only gets its mark cleared; its tone and figure keep their old values. Print marks are not
// touched.
void setPoints(ScaleList& record, const std::vector<Point>& points)
{
    for (int k = 1; k <= 9; ++k) {
        const auto index = static_cast<std::size_t>(k - 1);
        if (index < points.size()) {
            const Point& p = points[index];
            record.toneNo(k) = p.tone;
            record.figure(k) = p.figure;
            if (k <= 8) {
                record.ratio(k) = p.ratio;
            }
            if (k >= 3) {
                record.present(k) = p.present ? 1.0f : 0.0f;
            }
        } else if (k >= 3) {
            record.present(k) = 0;
        }
    }
}

// Lines are paired by index and not realigned, so after one extra or missing line the lines that
// follow are likely to show as different too.
std::string lineDiff(const Lines& expected, const Lines& actual)
{
    std::string text = "\n";
    const std::size_t n = std::max(expected.size(), actual.size());
    for (std::size_t i = 0; i < n; ++i) {
        const std::string* e = i < expected.size() ? &expected[i] : nullptr;
        const std::string* a = i < actual.size() ? &actual[i] : nullptr;
        if (e != nullptr && a != nullptr && *e == *a) {
            text += "    |" + *e + "|\n";
            continue;
        }
        if (e != nullptr) {
            text += "  - |" + *e + "|\n";
        }
        if (a != nullptr) {
            text += "  + |" + *a + "|\n";
        }
    }
    return text;
}

// Splits channel bytes into lines; every line must end with CR LF.
Lines channelLines(const std::string& bytes)
{
    Lines lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const auto end = bytes.find("\r\n", start);
        if (end == std::string::npos) {
            ADD_FAILURE() << "bytes after the last line end: " << cp437ToUtf8(bytes.substr(start));
            break;
        }
        // The line is cut out before the conversion, because a frame character takes several bytes
        // in UTF-8 and the offsets would no longer fit.
        const std::string line = bytes.substr(start, end - start);
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos)
            << "a lone CR or LF in " << cp437ToUtf8(line);
        lines.push_back(cp437ToUtf8(line));
        start = end + 2;
    }
    return lines;
}

// The screen rows from row 1 to the row above the cursor, blanks at the right
// end of each row dropped.
Lines screenLines(const Screen& screen)
{
    Lines lines;
    for (int row = 1; row < screen.row(); ++row) {
        std::string text = screen.rowText(row);
        // In a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text
        // is erased.
        text.erase(text.find_last_not_of(' ') + 1);
        lines.push_back(cp437ToUtf8(text));
    }
    return lines;
}

Lines trimmed(Lines lines)
{
    for (auto& line : lines) {
        line.erase(line.find_last_not_of(' ') + 1);
    }
    return lines;
}

bool isBoxCharacter(unsigned char ch) { return ch >= 0xB3 && ch <= 0xDA; }

// Frame characters dark grey, texts light grey; the blanks of the header row
// and of the row openings are frame.
void expectTableColours(const Screen& screen, int rows)
{
    const Attribute frame = Attribute::of(8, 0);
    const Attribute text = Attribute::of(7, 0);
    for (int row = 1; row <= rows; ++row) {
        for (int column = 1; column <= 79; ++column) {
            const Cell& cell = screen.at(row, column);
            // Columns 1 to 7 hold an opening such as "║ Gr. │". The look at column 1 (0xBA is ║)
            // leaves out lines that a tab began with blanks.
            const bool opening = row == 2 || (column <= 7 && screen.at(row, 1).ch == 0xBA);
            Attribute expected = text;
            if (isBoxCharacter(cell.ch) || (cell.ch == ' ' && opening)) {
                expected = frame;
            } else if (cell.ch == ' ') {
                // Other blanks belong to figures or empty cells and are not checked here;
                // colourMap covers those inside figures.
                continue;
            }
            ASSERT_EQ(expected, cell.attr) << "row " << row << " column " << column;
        }
    }
}

enum class Destination { Screen, File, Printer };

const char* nameOf(Destination d)
{
    switch (d) {
    case Destination::Screen:
        return "screen";
    case Destination::File:
        return "file";
    case Destination::Printer:
        return "printer";
    }
    return "";
}

// One table written to one destination by a fresh program.
struct TableRun {
    explicit TableRun(Destination d) : destination(d) {}

    void openChannel()
    {
        if (destination == Destination::File) {
            tp.channel.makeTempDirectory();
            tp.channel.openFileChannel("C:\\TEMP\\LISTE.TXT");
        } else if (destination == Destination::Printer) {
            tp.channel.setPrinterWidth(97);
            tp.channel.openPrinterChannel();
        }
        tp.record().channelOutput = destination == Destination::Screen ? 0.0f : 1.0f;
    }

    // A file channel is closed before its bytes are fetched, so call this only when writing is
    // over. The tests may call it again after write() has done so.
    std::string bytes()
    {
        if (destination == Destination::File) {
            tp.channel.closeChannel();
            return tp.devices.fileBytes("LISTE.TXT");
        }
        return tp.devices.printerBytes();
    }

    // Points and marks go into the record first, then the channel is opened, the walk runs and the
    // output is read back. Use a fresh run for each table, since the screen keeps what an earlier
    // call wrote.
    Lines write(const std::vector<Point>& points)
    {
        setPoints(tp.record(), points);
        if (destination != Destination::Screen) {
            // The channel walk follows the print marks that a screen walk leaves.
            for (int k = 3; k <= 9; ++k) {
                tp.record().printMark(k) = tp.record().present(k);
            }
        }
        openChannel();
        writeTable(tp.program);
        if (destination == Destination::Screen) {
            // Column 1 shows that the last line was ended; screenLines stops above the cursor's
            // row and would miss an unfinished one.
            EXPECT_EQ(tp.screen().column(), 1);
            return screenLines(tp.screen());
        }
        return channelLines(bytes());
    }

    Destination destination;
    TestProgram tp;
};

struct GoldenCase {
    const char* name;
    std::vector<Point> points;
    Lines lines;
    // Line breaks that a tab causes are not counted. In the overflow case %123456 fills columns 74
    // to 80, so the tab to the closing frame in column 79 begins another line: eight lines appear,
    // but seven are counted.
    int countedLines = -1;  // the table's own line ends; -1: one per line
};

// Cases print as their names in the test output.
void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.name; }

std::vector<GoldenCase> goldenCases()
{
    const std::string gr = "║ Gr. │";
    const std::string kl = "║ Kl. │";
    const std::string none = "     │";
    std::vector<GoldenCase> cases;
    // Each semitone halves the figure, so tone 12 gets 64 / 2048 = 0.03125, shown as 0.0, and not
    // the 999 of point 2. The cell for 0.25 shows 0.3 because 2.5 + 0.5 truncates to 3.
    cases.push_back(
        {"points 1 and 2 alone, C to H, halving",
         {{1, 64, 2}, {12, 999}},
         {top, head, sep, "║ Gr. │ 64.0│ 32.0│ 16.0│  8.0│  4.0│  2.0│  1.0│  0.5│  0.3│  0.1│  0.1│  0.0║",
          bottom}});
    cases.push_back({"first point c, last point B",
                     {{13, 10, 1}, {23, 5}},
                     {top, head, sep, kl + repeat(" 10.0│", 11) + "     ║", bottom}});
    // A ratio below 1 makes the figures rise: 1000 / 0.5 = 2000 and so on, up to 32000 at tone 10.
    // Cells before the first and after the last point stay empty.
    cases.push_back(
        {"first point E, last point A, whole figures",
         {{5, 1000, 0.5f}, {10, 7}},
         {top, head, sep, "║ Gr. │     │     │     │     │ 1000│ 2000│ 4000│ 8000│16000│32000│     │     ║",
          bottom}});
    cases.push_back(
        {"C to h3",
         {{1, 155.25f, 1}, {60, 1}},
         {top, head, sep, gr + repeat("155.3│", 11) + "155.3║", sep, kl + repeat("155.3│", 11) + "155.3║",
          sep, "║  1  │" + repeat("155.3│", 11) + "155.3║", sep, "║  2  │" + repeat("155.3│", 11) + "155.3║",
          sep, "║  3  │" + repeat("155.3│", 11) + "155.3║", bottom}});
    // The first span runs up to and including tone 3 (100, 50, 25), and the second begins one tone
    // later with 40 / 2 = 20. Point 4 lies one semitone above point 3, so tone 7 shows its own
    // figure 7 instead of 999 / 1000; the next span goes on from there with 14, 28 and 56.
    cases.push_back(
        {"point 4 one above point 3, point 5 further up",
         {{1, 100, 2}, {3, 40, 2}, {6, 999, 1000}, {7, 7, 0.5f}, {10, 999}},
         {top, head, sep, "║ Gr. │100.0│ 50.0│ 25.0│ 20.0│ 10.0│  5.0│  7.0│ 14.0│ 28.0│ 56.0│     │     ║",
          bottom}});
    // Only the first of two one-semitone spans in a row takes the upper point's own figure. Tone 8
    // is stepped from point 4 as 7 / 0.5 = 14, and the 999 of point 5 is not used.
    cases.push_back(
        {"points 4 and 5 each one above the one before",
         {{1, 100, 2}, {3, 40, 2}, {6, 999, 1000}, {7, 7, 0.5f}, {8, 999}},
         {top, head, sep, "║ Gr. │100.0│ 50.0│ 25.0│ 20.0│ 10.0│  5.0│  7.0│ 14.0│     │     │     │     ║",
          bottom}});
    cases.push_back(
        {"point 4 one above point 3, point 5 absent",
         {{1, 100, 2}, {3, 40, 2}, {6, 999, 1000}, {7, 7, 0.5f}, {10, 999, 0, false}},
         {top, head, sep, "║ Gr. │100.0│ 50.0│ 25.0│ 20.0│ 10.0│  5.0│  7.0│     │     │     │     │     ║",
          bottom}});
    // The span from point 1 is stepped even when it is one semitone long: tone 2 shows 100 / 2 =
    // 50. The own figure comes in at point 3 with 30, and tone 4 is stepped again as 30 / 0.5 =
    // 60.
    cases.push_back(
        {"points 2 to 4 each one above the one before",
         {{1, 100, 2}, {2, 999, 1000}, {3, 30, 0.5f}, {4, 999}},
         {top, head, sep, "║ Gr. │100.0│ 50.0│ 30.0│ 60.0│     │     │     │     │     │     │     │     ║",
          bottom}});
    cases.push_back(
        {"point 9 one above point 8",
         {{1, 10, 1},
          {3, 20, 1},
          {5, 30, 1},
          {7, 40, 1},
          {9, 50, 1},
          {11, 60, 1},
          {13, 70, 1},
          {15, 999, 1000},
          {16, 90}},
         {top, head, sep, "║ Gr. │ 10.0│ 10.0│ 10.0│ 20.0│ 20.0│ 30.0│ 30.0│ 40.0│ 40.0│ 50.0│ 50.0│ 60.0║",
          sep, "║ Kl. │ 60.0│ 70.0│ 70.0│ 90.0│     │     │     │     │     │     │     │     ║", bottom}});
    // The overflow form is wider than its cell and pushes what follows on.
    cases.push_back({"overflow form",
                     {{12, 123456, 1}, {13, 1}},
                     {top, head, sep, gr + repeat(none, 11) + "%123456", blanks(78) + "║", sep,
                      kl + "%123456│   │" + repeat(none, 9) + "     ║", bottom},
                     7});
    // Points 6 and 7 are marked present, but point 3 is absent, so the walk ends at point 2 with
    // tone 3.
    cases.push_back({"a gap in the marks ends the points that take part",
                     {{1, 100, 2},
                      {3, 50, 999},
                      {5, 999, 999, false},
                      {6, 999, 999, false},
                      {7, 999, 999, false},
                      {9, 999, 999, true},
                      {11, 999, 999, true}},
                     {top, head, sep, gr + "100.0│ 50.0│ 25.0│" + repeat(none, 8) + "     ║", bottom}});
    // Points that do not rise are walked as they stand.
    cases.push_back({"point 2 below point 1",
                     {{20, 10, 2}, {10, 999}},
                     {top, head, sep, kl + repeat(none, 7) + " 10.0│  5.0│     │     │     ║", bottom}});
    // A span makes at least one step, even when the next point lies lower: from tone 17 it writes
    // tone 18 with 20.0. The following span starts at tone 3, so its first cell is tone 4 in
    // column 26, which the output has already passed, and the tab begins a new line. That
    // uncounted break makes nine counted lines out of ten.
    cases.push_back(
        {"points falling back below the walk",
         {{1, 10, 1}, {17, 20, 1}, {3, 30, 1}, {20, 999}},
         {top, head, sep, gr + repeat(" 10.0│", 11) + " 10.0║", sep,
          kl + " 10.0│ 10.0│ 10.0│ 10.0│ 10.0│ 20.0│", blanks(25) + repeat(" 30.0│", 8) + " 30.0║", sep,
          kl + repeat(" 30.0│", 8) + repeat(none, 3) + "     ║", bottom},
         9});
    return cases;
}

class GoldenTable : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenTable, SameLinesOnEveryDestination)
{
    const GoldenCase& c = GetParam();
    for (const Destination d : {Destination::Screen, Destination::File, Destination::Printer}) {
        SCOPED_TRACE(nameOf(d));
        TableRun run(d);
        // Starting from 7 instead of 0 shows that a screen walk leaves the counter alone and that
        // a channel walk adds to it.
        run.tp.record().printedLines = 7;
        const Lines actual = run.write(c.points);
        // On the screen, written blanks cannot be told from untouched cells, so both sides drop
        // them at the right end. On a channel they have to match.
        const Lines expected = d == Destination::Screen ? trimmed(c.lines) : c.lines;
        EXPECT_TRUE(expected == actual) << lineDiff(expected, actual);
        if (d == Destination::Screen) {
            EXPECT_EQ(run.tp.record().printedLines, 7.0f);
            expectTableColours(run.tp.screen(), static_cast<int>(actual.size()));
            for (int row = 1; row <= static_cast<int>(actual.size()); ++row) {
                // The table is 79 columns wide, so column 80 stays blank unless the overflow form
                // runs into it.
                if (cp437ToUtf8(run.tp.screen().rowText(row)).find('%') == std::string::npos) {
                    EXPECT_EQ(run.tp.screen().at(row, 80).ch, ' ') << "row " << row;
                }
            }
        } else {
            const int counted = c.countedLines < 0 ? static_cast<int>(c.lines.size()) : c.countedLines;
            EXPECT_EQ(run.tp.record().printedLines, static_cast<float>(7 + counted));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Walk, GoldenTable, ::testing::ValuesIn(goldenCases()),
                         [](const ::testing::TestParamInfo<GoldenCase>& param) {
                             // "a gap in the marks" as aGapInTheMarks
                             std::string name;
                             bool capital = false;
                             for (const char ch : std::string(param.param.name)) {
                                 const auto byte = static_cast<unsigned char>(ch);
                                 if (std::isalnum(byte) == 0) {
                                     // Test names may not contain blanks or punctuation.
                                     // Separators before the first letter or digit ask for no
                                     // capital.
                                     capital = !name.empty();
                                 } else {
                                     name += capital ? static_cast<char>(std::toupper(byte)) : ch;
                                     capital = false;
                                 }
                             }
                             return name;
                         });

// Per column of a screen row: F in the frame's colour, t in the text's.
std::string colourMap(const Screen& screen, int row)
{
    std::string map;
    for (int column = 1; column <= 79; ++column) {
        const Attribute attr = screen.at(row, column).attr;
        map += attr == Attribute::of(8, 0) ? 'F' : attr == Attribute::of(7, 0) ? 't' : '?';
    }
    return map;
}

// The blanks between frame characters (in the header row and the row
// openings) keep the frame's colour; the blanks of a figure are text.
TEST(TableColours, HeaderRowAndRowOpeningColumnByColumn)
{
    TableRun run(Destination::Screen);
    const Lines lines = run.write({{1, 64, 2}, {12, 999}});
    ASSERT_EQ(lines.size(), 5U);
    const Screen& screen = run.tp.screen();
    EXPECT_EQ(colourMap(screen, 1), std::string(79, 'F'));
    // "║ Okt.│  C  │  Cs │  D  │  Ds │  E  │  F  │  Fs │  G  │  Gs │  A  │  B  │  H  ║"
    EXPECT_EQ(colourMap(screen, 2),
              "FFttttFFFtFFFFFttFFFFtFFFFFttFFFFtFFFFFtFFFFFttFFFFtFFFFFttFFFFtFFFFFtFFFFFtFFF");
    EXPECT_EQ(colourMap(screen, 3), std::string(79, 'F'));
    // "║ Gr. │ 64.0│ 32.0│ ..."
    EXPECT_EQ(colourMap(screen, 4),
              "FFtttFFtttttFtttttFtttttFtttttFtttttFtttttFtttttFtttttFtttttFtttttFtttttFtttttF");
    EXPECT_EQ(colourMap(screen, 5), std::string(79, 'F'));
}

TEST(TableLines, RowCountIsThreePlusTwicePerOctaveRow)
{
    for (int rows = 1; rows <= 5; ++rows) {
        TableRun run(Destination::File);
        // The second point is the last tone of an octave, so its row is filled and no further one
        // begins. Borders and header row make 3 lines, and each octave adds a separator and a row:
        // 5 lines for one octave, 13 for five.
        const Lines lines = run.write({{1, 100, 1}, {static_cast<float>(12 * rows), 1}});
        EXPECT_EQ(lines.size(), static_cast<std::size_t>(3 + 2 * rows));
        EXPECT_EQ(run.tp.record().printedLines, static_cast<float>(3 + 2 * rows));
    }
}

struct CellCase {
    float figure;
    const char* text;
    float value;
};

// The figure of a cell: times 10, plus 0.5, truncated, divided by 10, each
// step a stored single-precision number; then "###.#" below 999.95.
TEST(TableCell, RoundingAndFormat)
{
    // For 999.95 the sum 9999.5 + 0.5 gives 10000, so the value is 1000 and the form without a
    // decimal place applies. For -100.1 the sum -1001 + 0.5 truncates to -1000, and "-100.0" is
    // one character wider than the cell, which brings the % in front.
    const std::vector<CellCase> cases{
        {155.25f, "155.3", 155.3f},
        {4.04f, "  4.0", 4.0f},
        {999.94f, "999.9", 999.9f},
        {999.95f, " 1000", 1000.0f},
        {1000.5f, " 1001", 1000.5f},  // the number format rounds the whole figure
        {12345.0f, "12345", 12345.0f},
        {99999.4f, "99999", 99999.4f},
        {0.04f, "  0.0", 0.0f},
        {0.45f, "  0.5", 0.5f},  // 10 x 0.45f is stored as 4.5
        {-0.06f, "  0.0", 0.0f},
        {-99.94f, "-99.8", -99.8f},  // truncated toward zero after adding 0.5
        {123456.0f, "%123456", 123456.0f},
        {-100.1f, "%-100.0", -100.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.figure);
        for (const Destination d : {Destination::Screen, Destination::File}) {
            SCOPED_TRACE(nameOf(d));
            TableRun run(d);
            run.openChannel();
            run.tp.record().walkTone = 1;
            run.tp.record().walkFigure = c.figure;
            writeCell(run.tp.program);
            const std::string expected = blanks(7) + c.text + "│";
            if (d == Destination::Screen) {
                EXPECT_EQ(run.tp.text(1, 1, 8 + static_cast<int>(std::strlen(c.text))), expected);
                EXPECT_EQ(run.tp.record().screenCellValue, c.value);
            } else {
                EXPECT_EQ(cp437ToUtf8(run.bytes(), true), expected);
                EXPECT_EQ(run.tp.record().printCellValue, c.value);
            }
            EXPECT_EQ(run.tp.record().cellColumn, 8.0f);
        }
    }
}

TEST(TableCell, LastCellOfAnOctaveEndsTheRow)
{
    TableRun run(Destination::File);
    run.openChannel();
    // Tone 24 is the twelfth of its octave, so its figure starts in column 8 + 11 * 6 = 74. After
    // it the writer closes the row with ║ and a line end, which counts as one printed line.
    run.tp.record().walkTone = 24;
    run.tp.record().walkFigure = 2.5f;
    writeCell(run.tp.program);
    EXPECT_EQ(cp437ToUtf8(run.bytes(), true), blanks(73) + "  2.5║\r\n");
    EXPECT_EQ(run.tp.record().cellColumn, 74.0f);
    EXPECT_EQ(run.tp.record().printedLines, 1.0f);
}

// A handler that records the error and restarts the entry page, as the
// input-error recovery does.
struct RecordingHandler {
    // The handler keeps a pointer to this object, so the object must stay in place while the
    // program can raise errors. resumeAt reaches the caller of writeTable as a thrown Jump.
    explicit RecordingHandler(TestProgram& program) : tp(program)
    {
        tp.console.setErrorHandler([this] {
            errors.push_back(tp.console.errorNumber());
            tp.console.resumeAt(Page::EntryRestart);
        });
    }
    TestProgram& tp;
    std::vector<int> errors;
};

struct RefusedCase {
    const char* name;
    std::vector<Point> points;
};

// Tone numbers outside 1..60, or a span that would step past h3, make the
// walk refuse with error 5 before it writes or marks anything.
TEST(TableWalk, RefusesPointsOutsideTheTable)
{
    // A span makes at least one step, so one that starts at tone 60 would reach 61 even if the
    // next point lies lower; the last three cases rest on this. Tone 12.5 is refused because it is
    // not a whole tone number.
    const std::vector<RefusedCase> cases{
        {"point 1 never looked up", {{0, 100, 1}, {13, 50}}},
        {"point 2 above h3", {{1, 100, 1}, {61, 50}}},
        {"point 3 never looked up", {{1, 100, 1}, {13, 50, 1}, {0, 40}}},
        {"negative tone", {{-1, 100, 1}, {13, 50}}},
        {"tone between two tones", {{1, 100, 1}, {12.5f, 50}}},
        {"point 1 at h3", {{60, 100, 1}, {50, 50}}},
        {"span from h3 after point 2", {{50, 100, 1}, {60, 50, 1}, {55, 40}}},
        {"span from h3 after a one-semitone point", {{50, 100, 1}, {59, 50, 1}, {60, 40, 1}, {55, 30}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const Destination d : {Destination::Screen, Destination::File}) {
            SCOPED_TRACE(nameOf(d));
            TableRun run(d);
            setPoints(run.tp.record(), c.points);
            for (int k = 3; k <= 9; ++k) {
                run.tp.record().printMark(k) = run.tp.record().present(k);
            }
            run.openChannel();
            const ScaleList before = run.tp.record();
            const std::string screenBefore = run.tp.screen().toText();
            RecordingHandler handler(run.tp);
            try {
                writeTable(run.tp.program);
                ADD_FAILURE() << "no error";
            } catch (const Jump& jump) {
                EXPECT_EQ(jump.page, Page::EntryRestart);
            }
            EXPECT_EQ(handler.errors, std::vector<int>{5});
            EXPECT_EQ(run.tp.screen().toText(), screenBefore);
            if (d != Destination::Screen) {
                EXPECT_EQ(run.bytes(), "");
            }
            for (int k = 3; k <= 9; ++k) {
                EXPECT_EQ(run.tp.record().present(k), before.points[static_cast<std::size_t>(k - 1)].present);
                EXPECT_EQ(run.tp.record().printMark(k),
                          before.points[static_cast<std::size_t>(k - 1)].printMark);
            }
        }
    }
}

TEST(TableWalk, PointsThatDoNotTakePartAreNotChecked)
{
    TableRun run(Destination::Screen);
    // Point 3 has tone 0 but is absent, so it is not refused. Point 2 may stand at 60 because no
    // span starts there. Tones 50 to 60 share one octave row, which gives five lines.
    const Lines lines = run.write({{50, 100, 1}, {60, 50, 1}, {0, 40, 0, false}});
    EXPECT_EQ(lines.size(), 5U);
}

TEST(TableWalk, ZeroRatioGoesToTheHandlerWithTheTableUnfinished)
{
    TableRun run(Destination::Screen);
    // Unlike a refused point, a zero ratio is noticed only at the first division. By then the
    // borders, the header and the cell of tone 1 are on the screen, and nothing follows them.
    setPoints(run.tp.record(), {{1, 0, 0}, {13, 50}});
    RecordingHandler handler(run.tp);
    EXPECT_THROW(writeTable(run.tp.program), Jump);
    EXPECT_EQ(handler.errors, std::vector<int>{11});
    EXPECT_EQ(run.tp.text(4, 1, 13), "║ Gr. │  0.0│");
    EXPECT_EQ(run.tp.text(5, 1, 5), "     ");
}

TEST(TableMarks, ScreenWalkMovesPresenceIntoPrintMarks)
{
    TableRun run(Destination::Screen);
    // The old marks are all set, so the zeros expected for points 6 to 9 show that the walk
    // overwrites print marks and does not merely add to them.
    for (int k = 3; k <= 9; ++k) {
        run.tp.record().printMark(k) = 1;
    }
    run.write({{1, 100, 1}, {3, 90, 1}, {5, 80, 1}, {7, 70, 1}, {9, 60}});
    ScaleList& r = run.tp.record();
    for (int k = 3; k <= 9; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(r.present(k), 0.0f);
        EXPECT_EQ(r.printMark(k), k <= 5 ? 1.0f : 0.0f);
    }
}

TEST(TableMarks, ScreenWalkDropsMarksBehindAGap)
{
    TableRun run(Destination::Screen);
    // Point 3 is the gap, so the marks of points 4 and 5 must vanish as well; otherwise a later
    // channel walk could take up points that were not shown.
    run.write({{1, 100, 1}, {3, 90, 1}, {5, 80, 1, false}, {7, 70, 1, true}, {9, 60, 1, true}});
    for (int k = 3; k <= 9; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(run.tp.record().present(k), 0.0f);
        EXPECT_EQ(run.tp.record().printMark(k), 0.0f);
    }
}

// Shown with points 1..5, rejected, entered again with points 1..3 and
// approved: the channel takes up points 1..3 only.
TEST(TableMarks, ChannelWalkFollowsTheLastScreenWalk)
{
    TableRun run(Destination::File);
    ScaleList& r = run.tp.record();
    setPoints(r, {{1, 100, 1}, {3, 90, 1}, {5, 80, 1}, {7, 70, 1}, {9, 60}});
    // No channel is open yet, so this walk and the next one go to the screen.
    writeTable(run.tp.program);
    for (int k = 3; k <= 9; ++k) {
        r.present(k) = 0;  // "Liste OK?" answered n
    }
    r.present(3) = 1;
    // Without this, screenLines would return the rejected table together with the new one.
    run.tp.console.clearScreen();
    writeTable(run.tp.program);
    const Lines shown = screenLines(run.tp.screen());
    EXPECT_EQ(r.printMark(3), 1.0f);
    EXPECT_EQ(r.printMark(4), 0.0f);

    run.openChannel();
    writeTable(run.tp.program);
    const Lines written = trimmed(channelLines(run.bytes()));
    EXPECT_TRUE(shown == written) << lineDiff(shown, written);
    EXPECT_EQ(written.size(), 5U);
    EXPECT_EQ(written[3].rfind("║ Gr. │100.0│100.0│100.0│ 90.0│ 90.0│     │", 0), 0U) << written[3];
    // The channel walk uses up the print marks, so writing the same points again needs another
    // screen walk first.
    for (int k = 3; k <= 9; ++k) {
        EXPECT_EQ(r.printMark(k), 0.0f);
        EXPECT_EQ(r.present(k), 0.0f);
    }
}

// A device error resends exactly the unit it hit; the bookkeeping is done
// once.
TEST(TableUnits, PrinterErrorResendsTheUnit)
{
    const std::vector<Point> points{{1, 64, 2}, {12, 999}};
    TableRun undisturbed(Destination::Printer);
    undisturbed.write(points);
    const std::string golden = undisturbed.bytes();
    ASSERT_EQ(golden.size(), 5U * 81U);

    struct Case {
        const char* name;
        std::size_t failing;    // the refused byte, 0-based in the golden bytes
        // Bytes before the refused one are already on paper and cannot be taken back. The output
        // therefore holds the golden bytes up to the failure, followed by the whole unit once
        // more.
        std::size_t unitStart;  // where the failed unit begins
        std::string resentTab;  // what the resent unit's tab writes before its text
    };
    // A line has 79 columns and CR LF, so the fourth line starts at byte 3 * 81 = 243. After its
    // 7-byte opening the first figure begins at 250 and its rule is byte 255; the closing frame is
    // byte 243 + 78 = 321. In the cell case two characters are out, the position is column 10, and
    // the tab back to column 8 needs a new line.
    const std::vector<Case> cases{
        {"top border", 9, 0, ""},
        // The first cell's figure: its tab finds the position past the cell
        // and begins a new line.
        {"cell", 252, 250, "\r\n" + blanks(7)},
        {"rule after a cell", 255, 255, ""},
        {"row end", 322, 321, "\r\n" + blanks(78)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TableRun run(Destination::Printer);
        setPoints(run.tp.record(), points);
        run.openChannel();
        run.tp.console.setErrorHandler([&run] { run.tp.console.retryFailedStep(); });
        // failPrinterAt counts bytes from 1, while the offsets in the cases count from 0.
        run.tp.devices.failPrinterAt(c.failing + 1, 27, 1);
        writeTable(run.tp.program);
        const std::string expected = golden.substr(0, c.failing) + c.resentTab + golden.substr(c.unitStart);
        EXPECT_EQ(cp437ToUtf8(run.bytes(), true), cp437ToUtf8(expected, true));
        EXPECT_EQ(run.tp.devices.printerRefusals(), 1U);
        // Neither the resent text nor the line break from its tab adds to the counter.
        EXPECT_EQ(run.tp.record().printedLines, 5.0f);
    }
}

TEST(TableUnits, FileErrorResendsTheFixedLineWithItsLineEnd)
{
    const std::vector<Point> points{{1, 64, 2}, {12, 999}};
    TableRun undisturbed(Destination::File);
    undisturbed.write(points);
    const std::string golden = undisturbed.bytes();

    TableRun run(Destination::File);
    setPoints(run.tp.record(), points);
    run.openChannel();
    run.tp.console.setErrorHandler([&run] { run.tp.console.retryFailedStep(); });
    run.tp.devices.failFileWriteAt(2, 61);  // the top border's line end
    writeTable(run.tp.program);
    // The 79 characters of the border were written before its line end failed. Text and line end
    // form one unit, so the border appears twice in a row.
    EXPECT_EQ(cp437ToUtf8(run.bytes(), true), cp437ToUtf8(golden.substr(0, 79) + golden, true));
    EXPECT_EQ(run.tp.record().printedLines, 5.0f);
}

TEST(TableWalk, LeavesPointsAndRatiosAsTheyWere)
{
    TableRun run(Destination::File);
    setPoints(run.tp.record(), {{1, 100, 2}, {13, 50}});
    run.openChannel();
    const ScaleList before = run.tp.record();
    writeTable(run.tp.program);
    const ScaleList& after = run.tp.record();
    for (int k = 1; k <= 9; ++k) {
        EXPECT_EQ(after.toneNo(k), before.toneNo(k));
        EXPECT_EQ(after.figure(k), before.figure(k));
    }
    EXPECT_EQ(after.ratios, before.ratios);
    EXPECT_EQ(after.walkTone, 13.0f);
    // Twelve steps lead from tone 1 to tone 13, and 2 to the twelfth is 4096. Halving loses no
    // bits here, so the figures can be compared exactly.
    EXPECT_EQ(after.walkFigure, 100.0f / 4096.0f);
}

}  // namespace
}  // namespace scalelist
