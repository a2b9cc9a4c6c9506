/*
 * Compares the exact bytes a printer receives from a series of lists with strings built from
 * title, table and control codes, and checks the line count that decides on page ejects. A printed
 * series runs openPrinter, then writeChannelList for each list, then closePrinter where the
 * closing bytes matter. The record carries the answers and printedLines from call to call, so
 * results depend on the lists written before in the same TestProgram. Clearing the collected bytes
 * after the set-up leaves just the lists to compare.
 */
#include "output_fixture.h"

#include "output/printed_list.h"
#include "output/printer.h"
#include "output/text_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace scalelist::testing {
namespace {

using namespace std::string_literals;

// Title lines for organ "Dom", stop "Prinzipal", footage 8, division "HW":
// the first unit counts 47 columns in PCL (4 for each emphasis code) and 41
// in ESC/P (1 each), so the TAB to column 77 writes 29 or 35 blanks from a
// line that starts at column 1 of the count.
std::string pclTitle(int blanks)
{
    // The hex escape for the CP437 umlaut ends at the R because R is no hex digit; a letter from A
    // to F there would be swallowed into it.
    return "\033(s3B MENSURLISTE F\x9aR: Dom\033(s0B  Prinzipal 8'  HW" +
           std::string(std::size_t(blanks), ' ') + "\033(s4S03.07.00\033(s0S\r\n";
}

std::string escpTitle(int blanks)
{
    // An octal escape takes at most three digits, so \017 ends before the 0 of the date.
    return "\033E MENSURLISTE F\x9aR: Dom\033F  Prinzipal 8'  HW" + std::string(std::size_t(blanks), ' ') +
           "\01703.07.00\022\r\n";
}

class PrintingTest : public ::testing::Test {
protected:
    explicit PrintingTest(const Deliverable& deliverable = pclDeliverable) : t(deliverable)
    {
        setUpFullList(t.record());
        armQuitKey(t.program);
    }

    // The answer goes into the record before the printer is opened, and the set-up bytes are sent
    // at once; tests that look at a list alone clear them afterwards.
    void startSeries()
    {
        t.record().printAnswer = "j";
        openPrinter(t.program);
    }

    // A series of lists written to the text file instead.
    void writeFileSeries(int lists)
    {
        openSeries(t, "n", "j");
        for (int i = 0; i < lists; ++i) {
            writeChannelList(t.program);
        }
        closeTextFile(t.program);
    }

    const std::string& printed() const { return t.devices.printerBytes(); }

    TestProgram t;
};

// The expected bytes of one printer language. The title after an eject has its own field because
// in PCL the eject's bytes shift the column count, while in ESC/P both titles are equal.
struct SeriesCase {
    const char* name;
    const Deliverable& deliverable;
    std::string setup;
    std::string title;
    std::string titleAfterEject;
    std::string pageEject;
    std::string closing;
};

TEST(PrintedSeries, FiveFullListsWithAPageEjectAfterTheFourth)
{
    const std::vector<SeriesCase> cases{
        // After the eject's four counted bytes the next title starts at
        // column 5 of the count, so its date stands four columns further left.
        {"pcl", pclDeliverable, pclSetup, pclTitle(29), pclTitle(25), "\033&l0H", "\033&l0H\033E"},
        {"escp", escpDeliverable, escpSetup, escpTitle(35), escpTitle(35), "\014", "\033\031R\033@"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestProgram t(c.deliverable);
        setUpFullList(t.record());
        const std::string table = tableBytes(t.record());
        // The counts below rest on this number, so the test stops here if the table has another
        // height.
        ASSERT_EQ(tableLines(t.record()), 13);

        t.record().printAnswer = "j";
        openPrinter(t.program);
        EXPECT_EQ(t.devices.printerBytes(), c.setup);
        EXPECT_EQ(t.record().channelOpen, 1);
        EXPECT_EQ(t.channel.printerWidth(), 97);

        // A full list adds its 13 table lines, the title and the empty line, 15 in all. The fourth
        // would bring 45 to 60, which is over 50, so the page is ejected and the count restarts at
        // 0.
        const std::vector<float> counts{15, 30, 45, 0, 15};
        for (const float count : counts) {
            writeChannelList(t.program);
            EXPECT_EQ(t.record().printedLines, count);
            EXPECT_EQ(t.record().channelOutput, 1);
        }
        closePrinter(t.program);

        const std::string list = c.title + table + "\r\n";
        const std::string expected = c.setup + list + list + list + list + c.pageEject + c.titleAfterEject +
                                     table + "\r\n" + c.closing;
        EXPECT_EQ(t.devices.printerBytes(), expected);
        EXPECT_EQ(t.record().printedLines, 0);
        EXPECT_EQ(t.record().channelOpen, 0);
        EXPECT_EQ(t.record().printAnswer, "");
        EXPECT_FALSE(t.channel.isOpen());
        EXPECT_EQ(t.devices.printerOpens(), 1);
        EXPECT_EQ(t.devices.printerCloses(), 1);
    }
}

TEST_F(PrintingTest, LaterListsOfTheSeriesGetNoSetUp)
{
    startSeries();
    writeChannelList(t.program);
    // Drops the set-up and the first list, so a second set-up would show up in the comparison. Two
    // full lists count 30 lines, too few for an eject.
    t.devices.clearPrinterBytes();
    openPrinter(t.program);  // the channel is open: nothing is sent
    writeChannelList(t.program);
    EXPECT_EQ(printed(), pclTitle(29) + tableBytes(t.record()) + "\r\n");
    EXPECT_EQ(t.devices.printerOpens(), 1);
}

TEST_F(PrintingTest, OneRowListOnPaper)
{
    // Replaces the full list that the fixture's constructor has set up.
    setUpOneRowList(t.record());
    startSeries();
    t.devices.clearPrinterBytes();
    writeChannelList(t.program);
    EXPECT_EQ(printed(), pclTitle(29) + oneRowTableBytes() + "\r\n");
    EXPECT_EQ(t.record().printedLines, 7.0F);
}

TEST_F(PrintingTest, FiftyLinesKeepThePageFiftyOneEjectIt)
{
    struct Case {
        float before;
        float after;
        bool eject;
    };
    setUpOneRowList(t.record());
    ASSERT_EQ(tableLines(t.record()), 5);  // a printed one-row list counts 7 lines
    startSeries();
    // The count before each list is forced: 43 + 7 = 50 stays on the page, 44 + 7 = 51 ejects and
    // leaves 0, and a fresh page then counts 7.
    for (const Case c : {Case{43, 50, false}, Case{44, 0, true}, Case{0, 7, false}}) {
        SCOPED_TRACE(c.before);
        t.devices.clearPrinterBytes();
        t.record().printedLines = c.before;
        writeChannelList(t.program);
        EXPECT_EQ(t.record().printedLines, c.after);
        const std::string& bytes = printed();
        // The size is checked first because size() - 5 would wrap round on a shorter string and
        // substr would throw. The five bytes are the PCL page eject.
        EXPECT_EQ(bytes.size() >= 5 && bytes.substr(bytes.size() - 5) == "\033&l0H", c.eject);
    }
}

TEST_F(PrintingTest, LinesOfAFileSeriesCountOnTheFirstPrintedPage)
{
    // Two tables of 13 lines each; closing the text file leaves the count in place for the printed
    // series that follows.
    writeFileSeries(2);
    EXPECT_EQ(t.record().printedLines, 26);  // the table lines alone

    startSeries();
    writeChannelList(t.program);
    EXPECT_EQ(t.record().printedLines, 41);
    writeChannelList(t.program);
    EXPECT_EQ(t.record().printedLines, 0);  // 56: ejected after the second list
    const std::string list = pclTitle(29) + tableBytes(t.record()) + "\r\n";
    EXPECT_EQ(printed(), pclSetup + list + list + "\033&l0H");
}

TEST_F(PrintingTest, TitleThatFillsTheLineLeavesTheDateAloneOnTheNext)
{
    t.record().organName = std::string(40, 'O');
    t.record().stopName = std::string(20, 'S');
    startSeries();
    t.devices.clearPrinterBytes();
    writeChannelList(t.program);
    // 4 + 18 + 40 + 4 + 2 + 20 + 1 + 1 + 3 + 2 = 95 counted columns.
    const std::string first = "\033(s3B MENSURLISTE F\x9aR: " + std::string(40, 'O') + "\033(s0B  " +
                              std::string(20, 'S') + " 8'  HW";
    // Column 77 already lies behind the 95 counted, so the tab first ends the line and then writes
    // 76 blanks. The compared length covers the first unit, the two bytes of the line end and
    // those blanks.
    EXPECT_EQ(printed().substr(0, first.size() + 2 + 76), first + "\r\n" + std::string(76, ' '));
}

TEST_F(PrintingTest, SeriesWithoutPrinterSendsNoPrinterCode)
{
    writeFileSeries(1);
    EXPECT_EQ(printed(), "");
    EXPECT_EQ(t.devices.printerOpens(), 0);
}

}  // namespace
}  // namespace scalelist::testing
