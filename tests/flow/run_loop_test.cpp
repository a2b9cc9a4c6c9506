/*
 * Scripts the j/n questions that follow a finished list and checks where the program goes next,
 * what the record keeps, what the screen shows and what happens to the output of the series. The
 * first tests call continueRun directly on a record filled by prepareList or setUpFullList. Others
 * enter through run(Page::ContinueRun), so that the page chosen by the answers is shown too. The
 * last test types complete lists from the title screen on and compares the output bytes of
 * separate runs. Keys are consumed in order, so a question too many or too few shows up as
 * leftover or missing keys.
 */
#include "output_fixture.h"

#include "flow/run_loop.h"
#include "output/printed_list.h"
#include "output/printer.h"
#include "output/text_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace scalelist::testing {
namespace {

// A list just output to nowhere, with some of everything the next list must
// not inherit and some of what it keeps.
void prepareList(TestProgram& t)
{
    setUpFullList(t.record());
    armQuitKey(t.program);
    t.record().printAnswer = "n";
    t.record().fileAnswer = "n";
    t.record().extensionToneName = "d3";
    t.record().extensionRequested = 1;
    t.record().channelOutput = 1;
    // Tones 3 and 4 get their marks here so that the first test can find them again after the
    // questions, read back through point(3) and point(4).
    t.record().present(3) = 1;
    t.record().printMark(4) = 1;
}

// GoogleTest builds a new fixture for each TEST_F, so each one starts from an untouched prepared
// list.
class RunLoopTest : public ::testing::Test {
protected:
    RunLoopTest() { prepareList(t); }

    TestProgram t;
};

TEST(RunLoop, AnswersDecideWhatIsKeptAndWhereTheNextListBegins)
{
    struct Case {
        const char* keys;
        Page next;
        bool organKept, divisionKept, stopKept;
        const char* printAnswerAfter;
    };
    // The keys answer the questions in order. With "jjn" organ and division stay and the stop is
    // refused, so entry resumes at the stop; with "nj" the organ is refused but another list is
    // wanted, so the whole header is entered again. Only "nnn", back to the title, empties the
    // print answer as well.
    const std::vector<Case> cases{
        {"jjj", Page::HeaderAtFootage, true, true, true, "n"},
        {"jjn", Page::HeaderAtStop, true, true, false, "n"},
        {"jn", Page::HeaderAtDivision, true, false, false, "n"},
        {"nj", Page::HeaderFull, false, false, false, "n"},
        {"nnj", Page::End, false, false, false, "n"},
        {"nnn", Page::Title, false, false, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        TestProgram fresh;
        prepareList(fresh);
        fresh.terminal.type(c.keys);

        EXPECT_EQ(continueRun(fresh.program), c.next);
        const auto& r = fresh.record();
        // No key may be left: "jn" and "nj" must be settled after two questions, the other cases
        // after three.
        EXPECT_EQ(fresh.terminal.pendingKeys(), 0U);
        EXPECT_EQ(r.organName, c.organKept ? "Dom" : "");
        EXPECT_EQ(r.divisionName, c.divisionKept ? "HW" : "");
        EXPECT_EQ(r.stopName, c.stopKept ? "Prinzipal" : "");
        // The footage goes even after "jjj", which is why the earliest field to resume at is the
        // footage.
        EXPECT_EQ(r.footage, "");
        EXPECT_EQ(r.printAnswer, c.printAnswerAfter);
        // The list fields go; tone numbers, marks and ratios stay.
        for (int k = 1; k <= 9; ++k) {
            EXPECT_EQ(r.point(k).toneName, "");
            EXPECT_EQ(r.point(k).figure, 0);
        }
        EXPECT_EQ(r.extensionToneName, "");
        EXPECT_EQ(r.extensionRequested, 0);
        EXPECT_EQ(r.channelOutput, 0);
        EXPECT_EQ(r.point(1).toneNo, 1);
        EXPECT_EQ(r.point(2).toneNo, 60);
        EXPECT_EQ(r.point(3).present, 1);
        EXPECT_EQ(r.point(4).printMark, 1);
        EXPECT_EQ(r.ratios[0], 1.0436249F);
    }
}

TEST_F(RunLoopTest, SameOrganQuestionsStandBelowEachOther)
{
    t.terminal.type("jjj");
    continueRun(t.program);
    EXPECT_EQ(t.text(6, 26, 26), "Noch ein Register für Dom?");
    EXPECT_EQ(t.text(8, 37, 7), " (j/n) ");
    EXPECT_EQ(t.text(12, 35, 11), "Auch im HW?");
    EXPECT_EQ(t.text(14, 37, 7), " (j/n) ");
    EXPECT_EQ(t.text(18, 35, 18), "Nochmal Prinzipal?");
    EXPECT_EQ(t.text(20, 37, 7), " (j/n) ");
    EXPECT_EQ(t.attr(18, 35), Attribute::of(5, 0));
    EXPECT_EQ(t.attr(20, 37), Attribute::of(14, 4));
}

TEST_F(RunLoopTest, EndOfTheSeriesAnnouncesTheEnd)
{
    t.terminal.type("nnn");
    continueRun(t.program);
    EXPECT_EQ(t.text(8, 28, 25), "Das Programm ist beendet!");
    EXPECT_EQ(t.attr(8, 28), Attribute::of(14, 0));
    EXPECT_EQ(t.text(12, 33, 14), "Zurück zu DOS?");
    EXPECT_EQ(t.text(14, 37, 7), " (j/n) ");
    EXPECT_EQ(t.text(6, 28, 24), std::string(24, ' '));  // question 7 was cleared away
}

TEST_F(RunLoopTest, AnotherListQuestionOnAClearedScreen)
{
    t.terminal.type("n");
    // The single key answers the first question; the second finds none and throws, which leaves
    // its text on the screen for the checks.
    EXPECT_THROW(continueRun(t.program), ScriptExhausted);
    EXPECT_EQ(t.text(6, 28, 24), "Noch eine Mensurenliste?");
    EXPECT_EQ(t.text(8, 37, 7), " (j/n) ");
    // The first question began at column 26, this one begins at 28. Blanks in columns 26 and 27
    // show that the old text was cleared and not just written over.
    EXPECT_EQ(t.text(6, 26, 2), "  ");
}

TEST(RunLoop, EndOfTheSeriesClosesItsOutput)
{
    struct Case {
        const char* name;
        const char* printAnswer;
        const char* fileAnswer;
    };
    const std::vector<Case> cases{{"printer", "j", ""}, {"text file", "n", "j"}, {"none", "n", "n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestProgram s;
        setUpFullList(s.record());
        armQuitKey(s.program);
        openSeries(s, c.printAnswer, c.fileAnswer);
        if (s.record().channelOpen == 1) {
            writeChannelList(s.program);
        }
        // Taken after the list is written, so that the comparison below shows only what closing
        // adds: the page eject and the reset for the printer, nothing for the other two cases.
        const std::string before = s.devices.printerBytes();
        s.terminal.type("nnj");
        EXPECT_EQ(continueRun(s.program), Page::End);
        EXPECT_EQ(s.record().channelOpen, 0);
        EXPECT_FALSE(s.channel.isOpen());
        const bool printed = std::string(c.printAnswer) == "j";
        EXPECT_EQ(s.devices.printerBytes(), before + (printed ? "\033&l0H\033E" : ""));
        EXPECT_EQ(s.devices.printerCloses(), printed ? 1 : 0);
        // Only a closed output is forgotten before the last question.
        EXPECT_EQ(s.record().printAnswer, printed || std::string(c.fileAnswer) == "j" ? "" : "n");
        // In the printer case this answer was empty from the start; the text file's j is emptied
        // on closing, and the n of the case without output stays.
        EXPECT_EQ(s.record().fileAnswer, std::string(c.fileAnswer) == "j" ? "" : c.fileAnswer);
        EXPECT_EQ(s.screen().toText(), Screen().toText());  // cleared before the end
    }
}

TEST_F(RunLoopTest, F10AtAQuestionEndsWithoutClosing)
{
    t.record().printAnswer = "j";
    openPrinter(t.program);
    writeChannelList(t.program);
    const std::string before = t.devices.printerBytes();
    // The n answers the first question, so F10 arrives at the second, with the printer still open.
    t.terminal.type("n").press(10);
    EXPECT_EQ(t.run(Page::ContinueRun), Ending::Quit);
    // Unlike the end through "nnj", quitting sends neither the final eject nor the reset.
    EXPECT_EQ(t.devices.printerBytes(), before);
    EXPECT_EQ(t.screen().toText(), Screen().toText());
}

TEST_F(RunLoopTest, NoNoNoShowsTheTitleScreenAgain)
{
    t.terminal.type("nnn");
    // The run goes on to the title page and stops there for want of a key; run reports this as an
    // ending where continueRun alone throws.
    EXPECT_EQ(t.run(Page::ContinueRun), Ending::ScriptExhausted);
    EXPECT_EQ(t.text(23, 32, 19), "Weiter mit  Return!");
    EXPECT_EQ(t.text(7, 21, 41), "Programm zum Erstellen einer Mensurliste ");
}

TEST(RunLoop, HeaderIsEnteredAgainAtTheFieldOfTheAnswers)
{
    struct Case {
        const char* keys;
        int row;  // the one field on the screen
        const char* prompt;
    };
    const std::vector<Case> cases{
        {"jjj", 10, "Fußzahl Register!  "},
        {"jjn", 8, "Name Register!     "},
        {"jn", 6, "Werk oder Sonst.!  "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        TestProgram t;
        prepareList(t);
        t.terminal.type(c.keys);
        EXPECT_EQ(t.run(Page::ContinueRun), Ending::ScriptExhausted);
        // Rows 22 and 23 hold the key hints checked below. All other rows must be blank, so the
        // header fields that were kept are not shown again.
        for (int row = 1; row <= 25; ++row) {
            if (row != c.row && row != 22 && row != 23) {
                EXPECT_EQ(t.row(row), std::string(80, ' ')) << "row " << row;
            }
        }
        EXPECT_EQ(t.text(c.row, 1, 19), c.prompt);
        EXPECT_EQ(t.text(22, 25, 35), " Ganze Seite wiederholen mit  F1 ! ");
        EXPECT_EQ(t.text(23, 31, 21), " Abbrechen mit F10 ! ");
        EXPECT_EQ(t.console.trap(1).state, TrapState::On);
        EXPECT_EQ(t.console.trap(10).state, TrapState::On);
    }
}

// The keys of a list from the header to "Liste OK? j": points C = 100 and
// H = 50, one octave row.
std::string listKeys(const std::string& organ, const std::string& stop)
{
    // Both lists share the division, footage and points, so they differ only in organ and stop.
    // The two empty Returns after 50 come before the closing j.
    return organ + "\r" + "HW\r" + stop + "\r8\rC\r100\rH\r50\r\r\rj";
}

// The whole program: one organ's list with its output question answered,
// then `more` (the keys after that list), then the end.
TestProgram& runWhole(TestProgram& t, const std::string& output, const std::string& more)
{
    // The first Return leaves the title screen. The final "nnj" declines the same organ, declines
    // another list and confirms the end.
    t.terminal.type("\r" + listKeys("Dom", "Prinzipal") + output + more + "nnj");
    EXPECT_EQ(t.start(), Ending::End) << t.screen().toText();
    EXPECT_EQ(t.terminal.pendingKeys(), 0U) << "keys left: a question asked that should not be";
    return t;
}

// "Noch eine Mensurenliste?" j keeps the output of the series open: the next
// organ's list goes to the same printer or into the same file, and no
// output question is asked for it (the keys would be answered wrongly and
// the program would not end where it does).
TEST(RunLoop, AnotherListForAnotherOrganKeepsTheOutputOfTheSeries)
{
    // After "nj" the full header is typed again, and the keys hold no output answer between the
    // list and the final questions.
    const std::string anotherOrgan = "nj" + listKeys("Kathedrale", "Gedackt");
    {
        SCOPED_TRACE("text file");
        TestProgram alone;
        runWhole(alone, "nj", "");
        TestProgram other;
        // Typed out here because runWhole always begins with the organ Dom. The file is named
        // after the first eight letters of the organ, hence Kathedra.TXT below.
        other.terminal.type("\r" + listKeys("Kathedrale", "Gedackt") + "nj" + "nnj");
        ASSERT_EQ(other.start(), Ending::End);
        TestProgram both;
        runWhole(both, "nj", anotherOrgan);
        EXPECT_EQ(both.devices.fileNames(), std::vector<std::string>{"Dom.TXT"});
        // The file keeps the first organ's name and holds both lists back to back, byte for byte
        // as two separate runs write them.
        EXPECT_EQ(both.devices.fileBytes("Dom.TXT"),
                  alone.devices.fileBytes("Dom.TXT") + other.devices.fileBytes("Kathedra.TXT"));
        EXPECT_EQ(both.devices.printerBytes(), "");
    }
    {
        SCOPED_TRACE("printer");
        TestProgram alone;
        runWhole(alone, "j", "");
        TestProgram both;
        runWhole(both, "j", anotherOrgan);
        const std::string& one = alone.devices.printerBytes();
        const std::string& two = both.devices.printerBytes();
        const std::string ending = "\033&l0H\033E";
        // An assertion that stops the test, since the subtraction of unsigned sizes below would
        // wrap around if the output were shorter than the ending.
        ASSERT_TRUE(one.ends_with(ending));
        const std::string firstList = one.substr(0, one.size() - ending.size());
        EXPECT_EQ(two.substr(0, firstList.size()), firstList) << "set up once, the first list";
        EXPECT_TRUE(two.ends_with(ending));
        const std::string second =
            two.substr(firstList.size(), two.size() - firstList.size() - ending.size());
        // The byte 9A is the Ü of code page 437; the escape codes around the title switch emphasis
        // on and off.
        EXPECT_TRUE(second.starts_with("\033(s3B MENSURLISTE F\x9aR: Kathedrale\033(s0B  Gedackt 8'  HW"))
            << second;
        // The reset code opens the set-up and also closes the series. The closing one is already
        // cut off, so finding it here would mean that the printer was set up again between the
        // lists.
        EXPECT_EQ(second.find("\033E"), std::string::npos) << "no second set-up";
        EXPECT_EQ(both.devices.printerOpens(), 1);
        EXPECT_EQ(both.devices.printerCloses(), 1);
        EXPECT_EQ(both.devices.fileNames(), std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace scalelist::testing
