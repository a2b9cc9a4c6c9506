/*
 * Drives a Console on a scripted terminal through key polling, soft key texts, key traps, error
 * handling and waitForKey. A test first queues keys, then calls the console; its output steps and
 * polls take the keys in and run the handlers of trapped ones. Handlers usually leave by throwing
 * Jump or Quit, which comes out of the interrupted call. After such an exit the trap stays
 * suspended until it is disabled and enabled again. An error raised in a step goes to the error
 * handler, or ends as a FatalError if there is none.
 */
#include "console/console.h"
#include "base/control.h"
#include "console/scripted_terminal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace scalelist {
namespace {

class ConsoleTest : public ::testing::Test {
protected:
    // Polls until a key arrives (as the dialogues do).
    std::string waitKey()
    {
        // The loop cannot hang on a script that is too short: waiting with the script used up
        // throws ScriptExhausted.
        for (;;) {
            std::string key = console.pollKey();
            if (!key.empty()) {
                return key;
            }
        }
    }

    // Declared before the console, which is built on it: members are initialised in the order of
    // their declaration.
    ScriptedTerminal terminal;
    Console console{terminal};
};

// The frame count tells the two polls apart: it is still 0 after the first and 1 after the second,
// the one that waited.
TEST_F(ConsoleTest, PollReturnsAtOnceThenWaitsOnTheTerminal)
{
    terminal.type("a");
    EXPECT_EQ(console.pollKey(), "");  // the first empty poll does not wait
    EXPECT_EQ(terminal.frames(), 0U);
    EXPECT_EQ(console.pollKey(), "a");  // the second renders and waits
    EXPECT_EQ(terminal.frames(), 1U);
}

TEST_F(ConsoleTest, KeysWithoutCharacterAreTwoCharacterTexts)
{
    terminal.key(KeyEvent::extended(72)).press(2);
    // The length has to be given, since a text built from the bare literal would end at its
    // leading NUL. The second character is the key's code: 72 is 'H', and F2 arrives as '<'.
    EXPECT_EQ(waitKey(), std::string("\0H", 2));
    EXPECT_EQ(waitKey(), std::string("\0<", 2));
}

TEST_F(ConsoleTest, UntrappedF10DeliversItsSoftKeyText)
{
    console.setSoftKeyText(10, "SYSTEM\r");
    terminal.press(10);
    std::string typed;
    // A soft key text arrives one character per wait, so its seven characters take seven waits.
    for (int i = 0; i < 7; ++i) {
        typed += waitKey();
    }
    EXPECT_EQ(typed, "SYSTEM\r");
}

TEST_F(ConsoleTest, SoftKeyTextIsCutTo15Characters)
{
    // Seventeen letters go in; the last two, p and q, are lost.
    console.setSoftKeyText(3, "abcdefghijklmnopq");
    terminal.press(3);
    std::string typed;
    for (int i = 0; i < 15; ++i) {
        typed += waitKey();
    }
    EXPECT_EQ(typed, "abcdefghijklmno");
    EXPECT_THROW(console.setSoftKeyText(11, "x"), FatalError);  // error 5 with no handler
}

TEST_F(ConsoleTest, TrappedKeyRunsItsHandlerBeforeTheNextStep)
{
    int runs = 0;
    console.setKeyHandler(10, [&] {
        ++runs;
        throw Quit{};
    });
    console.enableKeyTrap(10);
    terminal.press(10);
    EXPECT_THROW(waitKey(), Quit);
    EXPECT_EQ(runs, 1);
    // The handler left by an exception, and that does not arm the trap again.
    EXPECT_EQ(console.trap(10).state, TrapState::Suspended);
}

TEST_F(ConsoleTest, TwoQuickPressesLeadToOneHandlerRun)
{
    int runs = 0;
    console.setKeyHandler(1, [&] {
        ++runs;
        throw Jump{Page::HeaderFull};
    });
    console.enableKeyTrap(1);
    // Both presses are there before the next step, which takes them in together; the trap
    // remembers that it was pressed, not how often.
    terminal.pressAhead(1).pressAhead(1);
    EXPECT_THROW(console.printText("x"), Jump);
    EXPECT_EQ(runs, 1);
    console.printText("y");  // the second press was not counted
    // The 'y' stands in the first cell, so the interrupted step neither wrote its 'x' nor moved
    // the cursor: the handler ran ahead of the output.
    EXPECT_EQ(console.screen().at(1, 1).ch, 'y');
}

TEST_F(ConsoleTest, SuspendedKeyIgnoresEnableUntilDisabled)
{
    int runs = 0;
    console.setKeyHandler(2, [&] {
        ++runs;
        throw Jump{Page::EntryRightColumn};
    });
    console.enableKeyTrap(2);
    terminal.pressAhead(2);
    EXPECT_THROW(console.endLine(), Jump);
    console.enableKeyTrap(2);  // no effect while suspended
    terminal.pressAhead(2);
    console.endLine();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(console.bufferedKeys(), 0U);  // taken out of the stream, not delivered
    // Disabling ends the suspension, so the enable that follows takes effect where the one above
    // did not.
    console.disableKeyTrap(2);
    console.enableKeyTrap(2);
    terminal.pressAhead(2);
    EXPECT_THROW(console.endLine(), Jump);
    EXPECT_EQ(runs, 2);
}

TEST_F(ConsoleTest, DisablingDiscardsAPendingPress)
{
    int runs = 0;
    console.setKeyHandler(4, [&] {
        ++runs;
        throw Jump{Page::EntryExtension};
    });
    console.enableKeyTrap(4);
    terminal.pressAhead(4);
    EXPECT_THROW(console.endLine(), Jump);
    terminal.pressAhead(4);  // remembered while suspended
    console.endLine();
    EXPECT_TRUE(console.trap(4).pending);
    // Disabling also drops the remembered press. If it survived, the next endLine would run the
    // handler a second time.
    console.disableKeyTrap(4);
    console.enableKeyTrap(4);
    console.endLine();
    EXPECT_EQ(runs, 1);
}

TEST_F(ConsoleTest, LowestPendingKeyGoesFirst)
{
    std::vector<int> order;
    for (int key : {1, 3}) {
        // The key is captured by value because the loop variable is gone by the time the handler
        // runs.
        console.setKeyHandler(key, [&order, key] {
            order.push_back(key);
            throw Jump{Page::EntryStart};
        });
        console.enableKeyTrap(key);
    }
    // F3 is pressed first on purpose, so that the expected order 1, 3 cannot come from the order
    // of the presses. Each jump ends its step with the other key still pending, hence two endLine
    // calls.
    terminal.pressAhead(3).pressAhead(1);
    EXPECT_THROW(console.endLine(), Jump);
    EXPECT_THROW(console.endLine(), Jump);
    EXPECT_EQ(order, (std::vector<int>{1, 3}));
}

// Keys pressed while a handler runs act on its steps, except in the handler
// of F10: nothing may jump away from the end of the program.
TEST_F(ConsoleTest, HandlerOfF10ActsOnNoOtherKey)
{
    bool jumped = false;
    console.setKeyHandler(1, [&] {
        jumped = true;
        throw Jump{Page::HeaderFull};
    });
    console.setKeyHandler(10, [&] {
        // Pressed from inside the handler, so that the two output steps below meet F1 while F10 is
        // being handled.
        terminal.pressAhead(1);
        console.clearScreen();
        console.printText("x");
        throw Quit{};
    });
    console.enableKeyTrap(1);
    console.enableKeyTrap(10);
    terminal.pressAhead(10);
    EXPECT_THROW(console.endLine(), Quit);
    EXPECT_FALSE(jumped);
    EXPECT_TRUE(console.trap(1).pending) << "taken in, not acted upon";
}

TEST_F(ConsoleTest, OtherHandlersActOnKeysPressedWhileTheyRun)
{
    std::vector<int> order;
    console.setKeyHandler(1, [&] {
        order.push_back(1);
        throw Jump{Page::HeaderFull};
    });
    console.setKeyHandler(2, [&] {
        order.push_back(2);
        terminal.pressAhead(1);
        console.clearScreen();
        // The -2 would show that this handler went on after clearScreen. It is absent from the
        // expected order, because the jump of F1 leaves through here.
        order.push_back(-2);
    });
    console.enableKeyTrap(1);
    console.enableKeyTrap(2);
    terminal.pressAhead(2);
    EXPECT_THROW(console.endLine(), Jump);
    EXPECT_EQ(order, (std::vector<int>{2, 1}));
}

TEST_F(ConsoleTest, ErrorHandlerRetriesTheFailedStep)
{
    int attempts = 0;
    int handled = 0;
    console.setErrorHandler([&] {
        ++handled;
        EXPECT_EQ(console.errorNumber(), 24);
        console.retryFailedStep();
    });
    // The step fails with 24 on its first two runs and succeeds on the third, which makes three
    // attempts and two handler calls. Success also resets the error number to 0.
    console.step([&] {
        if (++attempts < 3) {
            raise(24);
        }
    });
    EXPECT_EQ(attempts, 3);
    EXPECT_EQ(handled, 2);
    EXPECT_EQ(console.errorNumber(), 0);
    EXPECT_FALSE(console.handlingError());
}

TEST_F(ConsoleTest, ResumeAtJumpsAndLeavesTheHandler)
{
    console.setErrorHandler([&] { console.resumeAt(Page::EntryRestart); });
    try {
        // Row 26 is out of range, and that error is what brings the handler into play.
        console.moveCursor(26, 1);
        FAIL();
    } catch (const Jump& jump) {
        EXPECT_EQ(jump.page, Page::EntryRestart);
    }
    EXPECT_FALSE(console.handlingError());
}

TEST_F(ConsoleTest, UntrappedErrorsAreFatal)
{
    try {
        console.setColor(40);
        FAIL();
    } catch (const FatalError& fatal) {
        EXPECT_EQ(fatal.number, 5);
    }
    // An error inside the handler is fatal too.
    console.setErrorHandler([&] { console.moveCursor(0, 0); });
    try {
        console.step([] { raise(11); });
        FAIL();
    } catch (const FatalError& fatal) {
        // The number is that of the handler's own bad cursor position, not the 11 that it was
        // called for.
        EXPECT_EQ(fatal.number, 5);
    }
}

TEST_F(ConsoleTest, ClearingTheHandlerWhileHandlingEndsWithThatError)
{
    console.setErrorHandler([&] {
        console.clearErrorHandler();
        console.retryFailedStep();
    });
    try {
        console.step([] { raise(27); });
        FAIL();
    } catch (const FatalError& fatal) {
        // The number is that of the error under way when the handler was cleared.
        EXPECT_EQ(fatal.number, 27);
    }
}

TEST_F(ConsoleTest, RetryOutsideAHandlerIsError20)
{
    try {
        console.retryFailedStep();
        FAIL();
    } catch (const RuntimeError& error) {
        EXPECT_EQ(error.number, 20);
    }
}

TEST_F(ConsoleTest, F10QuitsWhileAHandlerRepeatsAFailingStep)
{
    console.setKeyHandler(10, [] { throw Quit{}; });
    console.enableKeyTrap(10);
    // The step fails each time, so the retries go on until the handler of F10 throws Quit. The
    // handler's own screen and pause steps give the key a chance to be taken in.
    console.setErrorHandler([&] {
        console.clearScreen();
        console.pause(250);
        console.retryFailedStep();
    });
    terminal.idle(5).press(10);
    EXPECT_THROW(console.step([] { raise(27); }), Quit);
}

TEST_F(ConsoleTest, TypedAheadKeysWaitInTheBuffer)
{
    terminal.typeAhead("\r");
    // An output step moves the key into the buffer without consuming it, and the first poll then
    // returns it at once.
    console.printText("title");
    EXPECT_EQ(console.bufferedKeys(), 1U);
    EXPECT_EQ(console.pollKey(), "\r");
}

// waitForKey against the dialogues' loop of pollKey: the same keys, jumps
// and frames. Between the waits an output step; after each wait one poll.
struct WaitCase {
    const char* name;
    // A plain function pointer, so the scripts in the table must be lambdas that capture nothing.
    void (*script)(ScriptedTerminal&);
    const char* log;  // [key] or <F1>, the frames so far, the poll after it
};

// Runs one script on a console of its own and writes down what happened, so that both ways of
// waiting can be held against the same text. For "abc" typed ahead, the first wait gives a with no
// frame drawn, the poll after it gives b, the second round gives c with nothing behind it, and the
// third runs out: "[a]0+b [c]0- end".
std::string waits(bool withWaitForKey, void (*script)(ScriptedTerminal&))
{
    ScriptedTerminal terminal;
    Console console{terminal};
    console.setKeyHandler(1, [] { throw Jump{Page::HeaderFull}; });
    console.enableKeyTrap(1);
    console.setSoftKeyText(10, "SY");
    script(terminal);
    const auto wait = [&] {
        if (withWaitForKey) {
            return console.waitForKey();
        }
        for (;;) {
            std::string key = console.pollKey();
            if (!key.empty()) {
                return key;
            }
        }
    };
    // A key without a character shows its NUL as \\0.
    const auto shown = [](const std::string& key) {
        return key.size() == 2 && key[0] == '\0' ? "\\0" + key.substr(1) : key;
    };
    std::string log;
    try {
        // Eight rounds are a bound; the scripts in the table run out sooner, which writes the
        // "end".
        for (int i = 0; i < 8; ++i) {
            try {
                console.printText("x");
                const std::string key = wait();
                log += "[" + shown(key) + "]" + std::to_string(terminal.frames());
                const std::string after = console.pollKey();
                log += after.empty() ? "- " : "+" + shown(after) + " ";
            } catch (const Jump&) {
                log += "<F1>" + std::to_string(terminal.frames());
                // The jump left the trap suspended. Off and on again arms it for the next round.
                console.disableKeyTrap(1);
                console.enableKeyTrap(1);
                const std::string after = console.pollKey();
                log += after.empty() ? "- " : "+" + shown(after) + " ";
            }
        }
    } catch (const ScriptExhausted&) {
        log += "end";
    }
    return log;
}

class WaitForKey : public ::testing::TestWithParam<WaitCase> {};

TEST_P(WaitForKey, IsTheLoopOfPolls)
{
    EXPECT_EQ(waits(true, GetParam().script), GetParam().log);
    EXPECT_EQ(waits(false, GetParam().script), GetParam().log);
}

const WaitCase waitCases[] = {
    {"typed", [](ScriptedTerminal& t) { t.type("ab"); }, "[a]1- [b]2- end"},
    {"typedAhead", [](ScriptedTerminal& t) { t.typeAhead("abc"); }, "[a]0+b [c]0- end"},
    {"trappedWhileWaiting", [](ScriptedTerminal& t) { t.type("a").press(1).type("b"); }, "[a]1- <F1>2+b end"},
    {"trappedAheadAfterAKey", [](ScriptedTerminal& t) { t.typeAhead("a").pressAhead(1).type("b"); },
     "<F1>0+a [b]1- end"},
    {"trappedAfterKeysTypedAhead", [](ScriptedTerminal& t) { t.typeAhead("ab").press(1).type("c"); },
     "[a]0+b <F1>1+c end"},
    {"softKeyText", [](ScriptedTerminal& t) { t.press(10); }, "[S]1+Y end"},
    {"cursorKey", [](ScriptedTerminal& t) { t.key(KeyEvent::extended(72)); }, "[\\0H]1- end"},
};

// GoogleTest takes just letters, digits and underscores in these names, hence the spelling of the
// names in the table.
INSTANTIATE_TEST_SUITE_P(Scripts, WaitForKey, ::testing::ValuesIn(waitCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(ConsoleTest, PrintNumberWritesATrailingBlank)
{
    console.printNumber(0.5F);
    // Four characters are written: the sign's place, the point, the 5 and the trailing blank. The
    // cursor therefore stands in column 5, and the fifth character compared is the empty screen.
    EXPECT_EQ(console.screen().rowText(1).substr(0, 5), " .5  ");
    EXPECT_EQ(console.screen().column(), 5);
}

}  // namespace
}  // namespace scalelist
