/*
 * Drives approveList with scripted keys and checks the page it returns, the screen, the stored
 * answers and the bytes sent to the printer or file. Each TestProgram bundles a record, terminal,
 * console and devices, so separate objects share no state. A script that runs dry throws
 * ScriptExhausted, which the question tests use to stop at a prompt and inspect the screen. The
 * last test runs the program from its title screen to the end and compares the full printer
 * stream.
 */
#include "output_fixture.h"

#include "flow/approval.h"
#include "output/printed_list.h"
#include "output/printer.h"
#include "output/text_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace scalelist::testing {
namespace {

class ApprovalTest : public ::testing::Test {
protected:
    ApprovalTest()
    {
        setUpFullList(t.record());
        armQuitKey(t.program);
        table = tableBytes(t.record());
    }

    TestProgram t;
    std::string table;
};

TEST_F(ApprovalTest, RejectedListGoesBackToTheEntryWithItsValues)
{
    // The traps must be on beforehand, or finding them Off after the rejection would prove
    // nothing.
    for (int key = 1; key <= 3; ++key) {
        t.console.setKeyHandler(key, [] {});
        t.console.enableKeyTrap(key);
    }
    for (int k = 3; k <= 9; ++k) {
        t.record().present(k) = 1;
    }
    t.record().printAnswer = "j";
    t.terminal.type("Nn");
    EXPECT_EQ(approveList(t.program), Page::EntryStart);
    for (int key = 1; key <= 3; ++key) {
        EXPECT_EQ(t.console.trap(key).state, TrapState::Off) << key;
    }
    // Key 10, armed by the fixture, has to survive the rejection that switches keys 1 to 3 off.
    EXPECT_EQ(t.console.trap(10).state, TrapState::On);
    for (int k = 3; k <= 9; ++k) {
        EXPECT_EQ(t.record().present(k), 0) << k;
    }
    // Only the present flags are reset; the entered values stay for the next pass. 155.25 is exact
    // in binary, so comparing floats for equality works here.
    EXPECT_EQ(t.record().toneName(2), "h3");
    EXPECT_EQ(t.record().figure(1), 155.25F);
    EXPECT_EQ(t.record().printAnswer, "j");
    EXPECT_EQ(t.devices.printerBytes(), "");
}

TEST(Approval, OutputChosenOnceAndRememberedForTheSeries)
{
    // The Before and After members are the record's printAnswer and fileAnswer around the call. In
    // keys, each character answers one question: "jnj" accepts the list, declines printing and
    // asks for the file.
    struct Case {
        const char* name;
        const char* printBefore;
        const char* fileBefore;
        const char* keys;
        const char* printAfter;
        const char* fileAfter;
        bool setUp;    // the printer got its set-up
        bool printed;  // the printer got the list
        bool written;  // the file got the list
    };
    const std::vector<Case> cases{
        {"printer chosen", "", "", "jj", "j", "", true, true, false},
        {"file chosen", "", "", "jnj", "n", "j", false, false, true},
        {"nothing chosen", "", "", "jnn", "n", "n", false, false, false},
        {"printer remembered", "j", "", "j", "j", "", false, true, false},
        {"file remembered", "n", "j", "j", "n", "j", false, false, true},
        {"nothing remembered", "n", "n", "j", "n", "n", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestProgram t;
        setUpFullList(t.record());
        armQuitKey(t.program);
        openSeries(t, c.printBefore, c.fileBefore);
        // Drops whatever openSeries sent, so a remembered printer must receive the list alone,
        // without a second set-up.
        t.devices.clearPrinterBytes();
        t.terminal.type(c.keys);

        EXPECT_EQ(approveList(t.program), Page::ContinueRun);
        // No key may be left over: a skipped question would leave one, and an extra question would
        // throw.
        EXPECT_EQ(t.terminal.pendingKeys(), 0U);
        EXPECT_EQ(t.record().printAnswer, c.printAfter);
        EXPECT_EQ(t.record().fileAnswer, c.fileAfter);
        const std::string list = pclTitle + tableBytes(t.record()) + "\r\n";
        EXPECT_EQ(t.devices.printerBytes(), (c.setUp ? pclSetup : "") + (c.printed ? list : ""));
        const std::string file = t.devices.fileBytes("Dom.TXT");
        EXPECT_EQ(file.empty(), !c.written);
        // The conditional binds more loosely than ||, so this reads (printed || written) ? 1 : 0.
        EXPECT_EQ(t.record().channelOpen, c.printed || c.written ? 1 : 0);
    }
}

TEST_F(ApprovalTest, QuestionsOfTheFirstListOfASeries)
{
    EXPECT_THROW(approveList(t.program), ScriptExhausted);
    EXPECT_EQ(t.text(19, 37, 9), "Liste OK?");
    EXPECT_EQ(t.attr(19, 37), Attribute::of(5, 0));
    EXPECT_EQ(t.text(21, 38, 7), " (j/n) ");
    EXPECT_EQ(t.attr(21, 38), Attribute::of(14, 4));

    TestProgram r;
    setUpFullList(r.record());
    r.terminal.type("j");
    EXPECT_THROW(approveList(r.program), ScriptExhausted);
    EXPECT_EQ(r.row(19), std::string(80, ' '));  // cleared for the next question
    EXPECT_EQ(r.text(6, 32, 17), "Liste ausdrucken?");
    EXPECT_EQ(r.text(8, 37, 7), " (j/n) ");

    TestProgram s;
    setUpFullList(s.record());
    // With no organ name the two spaces around it remain, giving 36 characters; "Dom" makes it 39
    // from the same column.
    s.record().organName.clear();
    s.terminal.type("jn");
    EXPECT_THROW(approveList(s.program), ScriptExhausted);
    EXPECT_EQ(s.row(6), std::string(80, ' '));
    EXPECT_EQ(s.text(15, 20, 36), "Liste für  in eine Datei schreiben ?");
    EXPECT_EQ(s.text(17, 37, 7), " (j/n) ");
}

TEST_F(ApprovalTest, FileQuestionNamesTheOrgan)
{
    t.terminal.type("jn");
    EXPECT_THROW(approveList(t.program), ScriptExhausted);
    EXPECT_EQ(t.text(15, 20, 39), "Liste für Dom in eine Datei schreiben ?");
}

// The whole road of two lists of one stop, typed from the title screen on.
TEST(WholeSession, TwoPrintedListsOfOneStopThenTheEnd)
{
    TestProgram t;
    t.terminal
        .type("\r")                         // title screen
        .type("Dom\rHW\rPrinzipal\r8\r")    // header
        .type("C\r155,25\rh3\r12,5\r\r\r")  // points C and h3, end of entering, confirm
        .type("jj")                         // list OK, print it
        .type("jjj")                        // same organ, division and stop
        .type("4\r")                        // another footage
        .type("C\r155,25\rh3\r12,5\r\r\r")
        .type("j")     // list OK: printed without a question
        .type("nnj");  // no more lists, back to DOS
    EXPECT_EQ(t.start(), Ending::End);
    EXPECT_EQ(t.terminal.pendingKeys(), 0U);

    ScaleList list;
    setUpFullList(list);
    // Copying the ratio means this test does not check its calculation, only that it is printed.
    list.ratio(1) = t.record().ratio(1);  // as the entry page computed it
    const std::string table = tableBytes(list);
    // The hex escape ends at R, which is no hex digit; byte 9a is Ü in code page 437.
    const std::string second = "\033(s3B MENSURLISTE F\x9aR: Dom\033(s0B  Prinzipal 4'  HW" +
                               std::string(29, ' ') + "\033(s4S03.07.00\033(s0S\r\n";
    // Set-up and closing sequence appear once around both lists, with no page eject between them.
    EXPECT_EQ(t.devices.printerBytes(),
              pclSetup + pclTitle + table + "\r\n" + second + table + "\r\n" + "\033&l0H\033E");
    EXPECT_EQ(t.screen().toText(), Screen().toText());
    EXPECT_EQ(t.record().printedLines, 0);
}

}  // namespace
}  // namespace scalelist::testing
