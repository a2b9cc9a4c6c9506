#include "flow/entry_flow.h"

#include <gtest/gtest.h>

#include <string>

namespace scalelist::testing {
namespace {

// Keys that arrive in one burst while the program waits at a field: the
// first one ends the wait, the others are already there when the console
// next reads the terminal. The console takes at most 64 key presses in one
// read, so 63 letters put F10 last in the first read and what follows into
// the next one, which F10's own screen clear makes.
void burst(ScriptedTerminal& terminal, const std::string& letters)
{
    terminal.type(letters.substr(0, 1));
    terminal.typeAhead(letters.substr(1));
}

class QuitKey : public ::testing::TestWithParam<const Deliverable*> {
protected:
    QuitKey() : t(*GetParam()) {}

    void expectClearedAndEnded()
    {
        for (int row = 1; row <= 25; ++row) {
            EXPECT_EQ(t.screen().rowText(row), std::string(80, ' ')) << "row " << row;
        }
        EXPECT_EQ(t.screen().row(), 1);
        EXPECT_EQ(t.screen().column(), 1);
    }

    TestProgram t;
};

// F1 read while F10's handler clears the screen must not jump away from it:
// F10 would stay suspended and no later press could end the program.
TEST_P(QuitKey, KeyReadDuringItsHandlerDoesNotTakeItAway)
{
    t.terminal.type("\r");
    burst(t.terminal, std::string(63, 'a'));
    t.terminal.pressAhead(10).typeAhead("b").pressAhead(1);
    t.terminal.type("Dom").press(10);  // would still be waiting here
    EXPECT_EQ(t.start(), Ending::Quit);
    expectClearedAndEnded();
    EXPECT_EQ(t.terminal.pendingKeys(), 4U) << "ended at the burst's F10";
}

// The same burst on the scale entry page, where F1 to F4 are all trapped.
TEST_P(QuitKey, KeysReadDuringItsHandlerOnTheEntryPage)
{
    script(t.terminal, "\rDom\rHW\rPrinzipal\r8\r");
    burst(t.terminal, std::string(63, 'c'));
    t.terminal.pressAhead(10).typeAhead("x").pressAhead(1).pressAhead(2).pressAhead(3).pressAhead(4);
    t.terminal.type("c").press(10);
    EXPECT_EQ(t.start(), Ending::Quit);
    expectClearedAndEnded();
}

// Pending together, F1 still acts first; F10 then ends the program from
// inside F1's handler, and nothing jumps away from it there either.
TEST_P(QuitKey, PendingF1StillActsBeforePendingF10)
{
    t.terminal.type("\r");
    burst(t.terminal, "Dom");
    t.terminal.pressAhead(1).pressAhead(10);
    t.terminal.type("x").press(10);
    EXPECT_EQ(t.start(), Ending::Quit);
    expectClearedAndEnded();
    EXPECT_EQ(t.console.trap(1).state, TrapState::Suspended) << "F1's handler had started";
    EXPECT_EQ(t.terminal.pendingKeys(), 2U);
}

INSTANTIATE_TEST_SUITE_P(EveryDeliverable, QuitKey, ::testing::ValuesIn(deliverables),
                         [](const auto& test) { return testName(*test.param); });

}  // namespace
}  // namespace scalelist::testing
