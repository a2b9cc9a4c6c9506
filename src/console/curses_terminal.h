#pragma once

#include "base/file_descriptor.h"
#include "console/character_set.h"
#include "console/key_table.h"
#include "console/screen.h"
#include "console/terminal.h"

#include <signal.h>
#include <unistd.h>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <deque>
#include <optional>
#include <vector>

namespace scalelist {

// The real terminal, through ncursesw. It shows the console's cell model as
// the PC screen would (CP437 glyphs, 16 colours on 8, blinking, no cursor
// mark), turns the terminal's keys into PC key events, and shows a notice
// instead of the model while the terminal is smaller than 80 x 25. It
// speaks UTF-8, or the character set of a locale that names another one
// (character_set.h); the keypad is kept numeric.
//
// Only one may exist at a time: it owns the process's handlers of SIGINT,
// SIGTERM, SIGHUP, SIGQUIT and SIGWINCH while it has the terminal.
class CursesTerminal final : public Terminal {
public:
    // Takes the terminal on standard input and output; throws
    // std::runtime_error when it cannot (unknown TERM, no terminal, a
    // character set that cannot show the texts), before the terminal is
    // touched.
    CursesTerminal();
    ~CursesTerminal() override;
    CursesTerminal(const CursesTerminal&) = delete;
    CursesTerminal& operator=(const CursesTerminal&) = delete;

    // Throws Terminated once a termination signal has arrived.
    std::optional<KeyEvent> readKey(int timeoutMs) override;
    // A key read ahead, bytes ncurses holds, a signal, or a new tick of the
    // coarse clock since the last poll.
    bool mayHaveKey() override;
    // Sends only the cells that changed since the last call, in one update.
    void render(const Screen& screen) override;
    int inputDescriptor() const override { return STDIN_FILENO; }

    // Hands the terminal back in order: line mode, echo and flow control,
    // the cursor mark shown, the signal handlers as they were, and the screen
    // as it was before the program (the alternate screen left) or, on a
    // terminal without an alternate screen, empty with the cursor in row 1,
    // column 1. Later calls do nothing.
    void restore();

private:
    using Clock = std::chrono::steady_clock;

    void takeSignals();
    void startCurses();
    void setInputModes();
    void teachKeySequences();
    void setUpColours();
    void releaseSignals();
    void checkSignals();
    void waitForInput(int timeoutMs);
    enum class Take {
        Waiting,  // one key, its first byte known to be waiting
        All,      // all that ncurses holds or can read without waiting
    };
    // False when there was nothing to read.
    bool takeInput(Take take);
    void deliver(const std::vector<int>& codes);
    std::optional<char32_t> takeCharacter(unsigned char byte);
    void handleResize();
    void showSizeNotice();
    void redrawAll();
    void drawCell(int row, int column, const Cell& cell);

    FileDescriptor wakeRead_;
    FileDescriptor wakeWrite_;
    std::array<struct sigaction, 6> oldActions_{};
    bool active_ = false;
    bool alternateScreen_ = false;
    bool tooSmall_ = false;
    int readableButEmpty_ = 0;
    timespec lastLook_{};  // the coarse clock at the last poll
    std::deque<KeyEvent> keys_;
    bool heldBack_ = false;  // ncurses may hold bytes of a burst not yet taken
    SequenceFilter sequences_;
    std::vector<int> codes_;  // what the filter passes on, kept for its room
    CharacterSetMode charset_ = CharacterSetMode::Unicode;
    Utf8Input utf8_;
    LocaleInput localeInput_;
    std::array<std::array<Cell, screenColumns>, screenRows> shown_{};
    bool shownValid_ = false;
    std::array<DrawnGlyph, 256> glyphs_{};
    std::array<unsigned, 256> attributes_{};  // curses attributes per PC attribute byte
    std::array<short, 256> pairs_{};          // colour pair per PC attribute byte
};

}  // namespace scalelist
