#include "console/curses_terminal.h"
#include "base/control.h"
#include "console/console.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

namespace scalelist {
namespace {

// xterm's F10.
constexpr std::string_view f10 = "\x1b[21~";
// Well beyond a tick of the coarse clock and the pty's own delay.
constexpr auto settle = std::chrono::milliseconds(50);

enum Outcome { quitByF10 = 10, ranThrough = 11, failed = 12 };

// Runs body in a child on a pty of 80 x 25 with the console on the real
// terminal and F10 trapped; typed reaches the terminal before body starts,
// while the program does not wait for keys. Returns the child's outcome.
int runOnPty(std::string_view typed, const std::function<void(Console&)>& body)
{
    int ready[2];
    int go[2];
    if (::pipe(ready) != 0 || ::pipe(go) != 0) {
        return -1;
    }
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    int master = -1;
    const pid_t child = ::forkpty(&master, nullptr, nullptr, &size);
    if (child < 0) {
        return -1;
    }
    if (child == 0) {
        ::setenv("TERM", "xterm", 1);
        ::setenv("LC_ALL", "C.UTF-8", 1);
        int outcome = failed;
        try {
            CursesTerminal terminal;
            Console console{terminal};
            console.setKeyHandler(10, [] { throw Quit{}; });
            console.enableKeyTrap(10);
            char byte = 'r';
            if (::write(ready[1], &byte, 1) == 1 && ::read(go[0], &byte, 1) == 1) {
                std::this_thread::sleep_for(settle);
                try {
                    body(console);
                    outcome = ranThrough;
                } catch (const Quit&) {
                    outcome = quitByF10;
                }
            }
        } catch (...) {
            outcome = failed;
        }
        ::_exit(outcome);
    }
    char byte = 0;
    int status = -1;
    if (::read(ready[0], &byte, 1) == 1 &&
        ::write(master, typed.data(), typed.size()) == static_cast<ssize_t>(typed.size()) &&
        ::write(go[1], &byte, 1) == 1) {
        // What the child writes is read away, so that it never blocks.
        char drain[4096];
        for (int rounds = 0; rounds < 500 && ::waitpid(child, &status, WNOHANG) == 0; ++rounds) {
            pollfd fd{master, POLLIN, 0};
            if (::poll(&fd, 1, 10) > 0 && ::read(master, drain, sizeof drain) <= 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
    }
    if (::waitpid(child, &status, WNOHANG) == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
    }
    ::close(master);
    for (const int fd : {ready[0], ready[1], go[0], go[1]}) {
        ::close(fd);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Polls until a key arrives, as the dialogues do.
std::string waitKey(Console& console)
{
    for (;;) {
        std::string key = console.pollKey();
        if (!key.empty()) {
            return key;
        }
    }
}

TEST(CursesTerminalKeys, TrappedKeyActsAtTheNextStepOfOutput)
{
    // No poll for keys: the step itself looks at the terminal.
    EXPECT_EQ(runOnPty(f10, [](Console& console) { console.printText("x"); }), quitByF10);
}

TEST(CursesTerminalKeys, TrappedKeyActsAtTheNextStepOfAnyKind)
{
    EXPECT_EQ(runOnPty(f10, [](Console& console) { console.moveCursor(3, 4); }), quitByF10);
}

TEST(CursesTerminalKeys, KeysTypedAheadKeepTheirPlaceBesideATrappedKey)
{
    std::string typed;
    const int outcome = runOnPty("ab" + std::string(f10) + "c", [&](Console& console) {
        typed += waitKey(console);
        typed += waitKey(console);
        if (typed != "ab") {
            ::_exit(failed);
        }
        // F10 comes before the c typed after it.
        waitKey(console);
    });
    EXPECT_EQ(outcome, quitByF10);
}

TEST(CursesTerminalKeys, WithoutATrappedKeyTheStepsRunThrough)
{
    EXPECT_EQ(runOnPty("a",
                       [](Console& console) {
                           console.printText("x");
                           if (waitKey(console) != "a") {
                               ::_exit(failed);
                           }
                       }),
              ranThrough);
}

}  // namespace
}  // namespace scalelist
