/*
 * Runs the yes/no question against a scripted terminal and then inspects the screen, the colours
 * and the field that received the answer. Keys have to be queued before each call, because
 * askYesNo reads until it gets a lower-case j or n. The first group of tests passes texts and
 * positions directly; the second goes through a whole program and checks each fixed question with
 * both answers.
 */
#include "flow/yes_no.h"

#include "base/cp437.h"
#include "console/console.h"
#include "console/scripted_terminal.h"
#include "support/test_program.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace scalelist {
namespace {

class YesNoTest : public ::testing::Test {
protected:
    std::string text(int row, int column, int length) const
    {
        // Screen columns count from 1 and string positions from 0. The row is cut before it is
        // converted, since one column is one byte in code page 437 but may take several in UTF-8.
        return cp437ToUtf8(console.screen().rowText(row).substr(static_cast<std::size_t>(column - 1),
                                                                static_cast<std::size_t>(length)));
    }
    Attribute attr(int row, int column) const { return console.screen().at(row, column).attr; }

    ScriptedTerminal terminal;
    // The console is built on the terminal, so the terminal has to be declared first.
    Console console{terminal};
    std::string answer;
};

TEST_F(YesNoTest, QuestionInMagentaHintInYellowOnRed)
{
    terminal.type("j");
    askYesNo(console, {"Noch ein Register für "_cp437, "Dom", "?"}, {6, 26}, {8, 37}, answer);

    EXPECT_EQ(text(6, 26, 26), "Noch ein Register für Dom?");
    EXPECT_EQ(text(6, 25, 1), " ");
    EXPECT_EQ(attr(6, 26), Attribute::of(5, 0));
    // The question has 26 characters and starts in column 26, so column 51 holds its last one, the
    // question mark.
    EXPECT_EQ(attr(6, 51), Attribute::of(5, 0));
    EXPECT_EQ(text(8, 37, 7), " (j/n) ");
    for (int column = 37; column <= 43; ++column) {
        EXPECT_EQ(attr(8, column), Attribute::of(14, 4)) << column;
    }
    // The hint covers columns 37 to 43. The column after it and the console's current colour must
    // both be back to the normal one.
    EXPECT_EQ(attr(8, 44), Attribute::of(7, 0));
    EXPECT_EQ(console.screen().color(), Attribute::of(7, 0));
    EXPECT_EQ(answer, "j");
}

TEST_F(YesNoTest, OnlyLowerCaseJAndNAnswer)
{
    struct Case {
        const char* name;
        std::vector<KeyEvent> keys;
        std::string answer;
    };
    const std::vector<Case> cases{
        {"j", {KeyEvent::character('j')}, "j"},
        {"n", {KeyEvent::character('n')}, "n"},
        {"capitals, Return and Esc are ignored",
         {KeyEvent::character('J'), KeyEvent::character('N'), KeyEvent::character('\r'),
          KeyEvent::character(27), KeyEvent::character('n')},
         "n"},
        {"untrapped function and cursor keys are ignored",
         {KeyEvent::function(1), KeyEvent::function(4), KeyEvent::extended(72), KeyEvent::character('y'),
          KeyEvent::character('j')},
         "j"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own terminal and console, so a key left unread can't answer the
        // question of the next case.
        ScriptedTerminal keys;
        Console fresh(keys);
        for (const auto& key : c.keys) {
            keys.key(key);
        }
        std::string field;
        // The question stands in row 19 and the hint in row 21, so the rows below them, 20 and 22,
        // would show an echoed key or a stray line.
        askYesNo(fresh, {"Liste OK?"}, {19, 37}, {21, 38}, field);
        EXPECT_EQ(field, c.answer);
        // The ignored keys have been consumed too, and do not wait for a later question.
        EXPECT_EQ(keys.pendingKeys(), 0U);
        // Nothing typed is echoed.
        EXPECT_EQ(cp437ToUtf8(fresh.screen().rowText(20)), std::string(80, ' '));
        EXPECT_EQ(cp437ToUtf8(fresh.screen().rowText(22)), std::string(80, ' '));
    }
}

TEST_F(YesNoTest, KeyTypedAheadAnswersAtOnce)
{
    // Both keys are queued at once. The first question may take only the "n"; the "j" has to
    // remain for the second.
    terminal.typeAhead("nj");
    askYesNo(console, {"Liste ausdrucken?"}, {6, 32}, {8, 37}, answer);
    EXPECT_EQ(answer, "n");
    EXPECT_EQ(terminal.frames(), 0U);  // it never waited
    askYesNo(console, {"Liste ausdrucken?"}, {6, 32}, {8, 37}, answer);
    EXPECT_EQ(answer, "j");
}

TEST_F(YesNoTest, EmptyFieldLeavesTheFixedTextsSideBySide)
{
    terminal.type("n");
    askYesNo(console, {"Liste für "_cp437, "", " in eine Datei schreiben ?"}, {15, 20}, {17, 37}, answer);
    // The blanks on both sides of the empty field stay, so two of them stand together after "für".
    EXPECT_EQ(text(15, 20, 36), "Liste für  in eine Datei schreiben ?");
}

TEST_F(YesNoTest, LongFieldMovesToTheNextRowHintStaysInPlace)
{
    terminal.type("j");
    // The fixed text fills columns 26 to 47, which leaves 33 columns up to column 80. The 40
    // letters don't fit there, so the field moves as a whole to column 1 of row 7, and the
    // question mark follows it.
    const std::string organ(40, 'O');
    askYesNo(console, {"Noch ein Register für "_cp437, organ, "?"}, {6, 26}, {8, 37}, answer);
    EXPECT_EQ(text(6, 26, 22), "Noch ein Register für ");
    EXPECT_EQ(text(6, 48, 33), std::string(33, ' '));
    EXPECT_EQ(text(7, 1, 41), organ + "?");
    EXPECT_EQ(text(8, 37, 7), " (j/n) ");
}

// The eight questions as the user meets them: each text at its place, the
// hint at its own, the answer in the question's field.
struct InstanceCase {
    const char* name;
    Question question;
    std::string shown;  // UTF-8, with organ Dom, division HW, stop Prinzipal
    int row;
    int column;
    int hintRow;
    int hintColumn;
    // A pointer to member lets each case name the record field in which its answer has to arrive.
    std::string ScaleList::*answer;
};

// GoogleTest finds this function through the namespace of the type and prints the name of a
// failing case instead of its raw bytes.
void PrintTo(const InstanceCase& c, std::ostream* os) { *os << c.name; }

const InstanceCase instanceCases[] = {
    {"ListOk", Question::ListOk, "Liste OK?", 19, 37, 21, 38, &ScaleList::confirmKey},
    {"PrintList", Question::PrintList, "Liste ausdrucken?", 6, 32, 8, 37, &ScaleList::printAnswer},
    {"WriteFile", Question::WriteFile, "Liste für Dom in eine Datei schreiben ?", 15, 20, 17, 37,
     &ScaleList::fileAnswer},
    {"SameOrgan", Question::SameOrgan, "Noch ein Register für Dom?", 6, 26, 8, 37,
     &ScaleList::answerSameOrgan},
    {"SameDivision", Question::SameDivision, "Auch im HW?", 12, 35, 14, 37, &ScaleList::answerSameDivision},
    {"SameStop", Question::SameStop, "Nochmal Prinzipal?", 18, 35, 20, 37, &ScaleList::answerSameStop},
    {"AnotherList", Question::AnotherList, "Noch eine Mensurenliste?", 6, 28, 8, 37,
     &ScaleList::answerAnotherList},
    {"BackToDos", Question::BackToDos, "Zurück zu DOS?", 12, 33, 14, 37, &ScaleList::keyText},
};

class Instances : public ::testing::TestWithParam<InstanceCase> {};

TEST_P(Instances, StandAtTheirPlaces)
{
    const InstanceCase& c = GetParam();
    testing::TestProgram t;
    t.record().organName = "Dom";
    t.record().divisionName = "HW";
    t.record().stopName = "Prinzipal";
    for (const char* key : {"n", "j"}) {
        SCOPED_TRACE(key);
        // Without clearing, the text from the round with "n" would still be there, and the round
        // with "j" could pass without drawing anything.
        t.console.clearScreen();
        t.terminal.type(key);
        EXPECT_EQ(askYesNo(t.program, c.question), std::string(key) == "j");
        EXPECT_EQ(t.record().*c.answer, key);
        // The width in columns is the length in code page 437: "Zurück zu DOS?" takes 14 columns,
        // though it has 15 bytes in UTF-8.
        const auto length = static_cast<int>(utf8ToCp437(c.shown).size());
        EXPECT_EQ(t.text(c.row, c.column, length), c.shown);
        // The blanks on either side show that the text starts and ends exactly where the table
        // says.
        EXPECT_EQ(t.text(c.row, c.column + length, 1), " ");
        EXPECT_EQ(t.text(c.row, c.column - 1, 1), " ");
        EXPECT_EQ(t.attr(c.row, c.column), Attribute::of(5, 0));
        EXPECT_EQ(t.text(c.hintRow, c.hintColumn, 7), " (j/n) ");
        EXPECT_EQ(t.attr(c.hintRow, c.hintColumn), Attribute::of(14, 4));
        EXPECT_EQ(t.text(c.hintRow, c.hintColumn - 1, 1), " ");
    }
}

// The case names become part of the test names, so they have to be unique and consist of letters
// and digits without blanks.
INSTANTIATE_TEST_SUITE_P(YesNo, Instances, ::testing::ValuesIn(instanceCases),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace scalelist
