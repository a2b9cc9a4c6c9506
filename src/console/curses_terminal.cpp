#include "console/curses_terminal.h"

#include "base/control.h"
#include "console/character_set.h"
#include "console/key_table.h"
#include "console/terminal_style.h"

#include <curses.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace scalelist {
namespace {

static_assert(cursesKey::down == KEY_DOWN && cursesKey::up == KEY_UP && cursesKey::left == KEY_LEFT &&
              cursesKey::right == KEY_RIGHT && cursesKey::home == KEY_HOME &&
              cursesKey::backspace == KEY_BACKSPACE && cursesKey::f0 == KEY_F0 &&
              cursesKey::deleteChar == KEY_DC && cursesKey::insertChar == KEY_IC &&
              cursesKey::nextPage == KEY_NPAGE && cursesKey::previousPage == KEY_PPAGE &&
              cursesKey::enter == KEY_ENTER && cursesKey::lowerLeft == KEY_LL &&
              cursesKey::keypadUpperLeft == KEY_A1 && cursesKey::keypadUpperRight == KEY_A3 &&
              cursesKey::keypadCentre == KEY_B2 && cursesKey::keypadLowerLeft == KEY_C1 &&
              cursesKey::keypadLowerRight == KEY_C3 && cursesKey::end == KEY_END &&
              cursesKey::find == KEY_FIND && cursesKey::select == KEY_SELECT &&
              cursesKey::resize == KEY_RESIZE);
static_assert(sizeof(attr_t) <= sizeof(unsigned));

// A signal handler can reach nothing but this: it records the signal and
// wakes the poll in readKey through the pipe.
struct SignalState {
    volatile std::sig_atomic_t termination = 0;
    volatile std::sig_atomic_t resized = 0;
    volatile std::sig_atomic_t resumed = 0;  // SIGCONT: on again after Ctrl+Z and fg
    volatile std::sig_atomic_t wakeFd = -1;
};
SignalState signalState;

constexpr std::array<int, 6> caughtSignals{SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGWINCH, SIGCONT};

void onSignal(int signal)
{
    const int savedErrno = errno;
    if (signal == SIGWINCH) {
        signalState.resized = 1;
    } else if (signal == SIGCONT) {
        signalState.resumed = 1;
    } else {
        signalState.termination = signal;
    }
    const int fd = signalState.wakeFd;
    if (fd >= 0) {
        const char byte = 0;
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = savedErrno;
}

// terminal_style.cpp counts colours as ANSI does.
static_assert(COLOR_BLACK == 0 && COLOR_RED == 1 && COLOR_GREEN == 2 && COLOR_YELLOW == 3 &&
              COLOR_BLUE == 4 && COLOR_MAGENTA == 5 && COLOR_CYAN == 6 && COLOR_WHITE == 7);

constexpr int neededRows = 25;
constexpr int neededColumns = 80;

// A terminal that reports input but yields none this many times in a row has
// reached its end (a partial character can look like that once).
constexpr int readableButEmptyLimit = 100;
// Keys read ahead of the program; the rest waits in the terminal.
constexpr std::size_t maxQueuedKeys = 256;

bool hasCapability(const char* name)
{
    const char* value = tigetstr(name);
    return value != nullptr && value != reinterpret_cast<char*>(-1) && *value != '\0';
}

// ncurses sends the keypad-transmit string whenever it turns the keypad on
// (at the start, and at the first key read after Ctrl+Z and fg), so the
// string itself is changed: every time it is sent, the keypad stays numeric.
// It lies in the description ncurses read into memory, and keeps its length.
void keepKeypadNumeric()
{
    char* smkx = tigetstr("smkx");
    if (smkx == nullptr || smkx == reinterpret_cast<char*>(-1)) {
        return;
    }
    const std::string numeric = numericKeypadTransmit(smkx);
    if (numeric != smkx) {
        std::memcpy(smkx, numeric.data(), numeric.size());
    }
}

// A memory read where steady_clock reads the processor's counter; its tick
// (1 to 4 ms) is fine enough for how often the flow looks at the terminal.
timespec coarseNow()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return now;
}

bool sameTick(const timespec& a, const timespec& b) { return a.tv_nsec == b.tv_nsec && a.tv_sec == b.tv_sec; }

// Words joined by a no-break space stay on one line.
std::wstring sizeNoticeText()
{
    return L"Bitte das Fenster auf mindestens 80\u00A0x\u00A025 Zeichen vergrößern (jetzt\u00A0" +
           std::to_wstring(COLS) + L"\u00A0x\u00A0" + std::to_wstring(LINES) +
           L"). Beenden mit F10 oder Strg+C.";
}

// Breaks text at blanks into lines of at most width characters.
std::vector<std::wstring> wrap(const std::wstring& text, std::size_t width)
{
    std::vector<std::wstring> lines;
    std::wstring line;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t stop = text.find(L' ', start);
        if (stop == std::wstring::npos) {
            stop = text.size();
        }
        std::wstring word = text.substr(start, stop - start);
        start = stop + 1;
        while (word.size() > width) {
            if (!line.empty()) {
                lines.push_back(line);
                line.clear();
            }
            lines.push_back(word.substr(0, width));
            word.erase(0, width);
        }
        if (line.empty()) {
            line = word;
        } else if (line.size() + 1 + word.size() <= width) {
            line += L' ';
            line += word;
        } else {
            lines.push_back(line);
            line = word;
        }
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    for (auto& each : lines) {
        std::replace(each.begin(), each.end(), L'\u00A0', L' ');
    }
    return lines;
}

}  // namespace

CursesTerminal::CursesTerminal()
{
    if (signalState.wakeFd >= 0) {
        throw std::logic_error("the terminal is taken already");
    }
    if (::isatty(STDIN_FILENO) == 0 || ::isatty(STDOUT_FILENO) == 0) {
        throw std::runtime_error("Ein- und Ausgabe müssen ein Terminal sein");
    }
    // ncursesw converts its text to the locale's set: the locale comes
    // first, and a refusal leaves the terminal untouched.
    const CharacterSetChoice characters = takeTerminalLocale();
    if (!characters.mode) {
        throw std::runtime_error(characters.refusal);
    }
    charset_ = *characters.mode;
    // Before ncurses starts, so that it leaves these signals to us.
    takeSignals();
    try {
        startCurses();
    } catch (...) {
        releaseSignals();
        throw;
    }
    active_ = true;
    // No destructor runs for a constructor that throws.
    try {
        setInputModes();
        teachKeySequences();
        setUpColours();

        // The terminal's line-drawing set is known once ncurses has started.
        const bool checkerboard = (acs_map[static_cast<unsigned char>('a')] & A_ALTCHARSET) != 0;
        for (int byte = 0; byte < 256; ++byte) {
            glyphs_[static_cast<std::size_t>(byte)] =
                drawnGlyphOf(static_cast<unsigned char>(byte), charset_, localeHolds, checkerboard);
        }

        tooSmall_ = LINES < neededRows || COLS < neededColumns;
        if (tooSmall_) {
            showSizeNotice();
        }
    } catch (...) {
        restore();
        throw;
    }
}

CursesTerminal::~CursesTerminal() { restore(); }

void CursesTerminal::takeSignals()
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        throw std::runtime_error("keine Pipe für die Signale");
    }
    wakeRead_ = FileDescriptor(fds[0]);
    wakeWrite_ = FileDescriptor(fds[1]);
    signalState.termination = 0;
    signalState.resized = 0;
    signalState.resumed = 0;
    signalState.wakeFd = wakeWrite_.get();

    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < caughtSignals.size(); ++i) {
        sigaction(caughtSignals[i], &action, &oldActions_[i]);
    }
}

void CursesTerminal::startCurses()
{
    // The window size from the terminal itself, not from LINES and COLUMNS
    // left behind in the environment.
    use_tioctl(TRUE);
    set_escdelay(25);
    const char* term = std::getenv("TERM");
    const std::string termName = term != nullptr ? term : "";
    if (newterm(nullptr, stdout, stdin) == nullptr) {
        throw std::runtime_error("Terminal \"" + termName + "\" ist unbekannt");
    }
    // A terminal that cannot place the cursor (TERM=dumb) cannot show a page.
    if (!hasCapability("cup")) {
        endwin();
        throw std::runtime_error("Terminal \"" + termName + "\" kann keine Bildschirmseite zeigen");
    }
    // ncurses enters and leaves the alternate screen itself where there is one.
    alternateScreen_ = hasCapability("smcup") && hasCapability("rmcup");
}

void CursesTerminal::setInputModes()
{
    // Keys one by one, without echo, Ctrl+C still a signal; Return as CR.
    cbreak();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keepKeypadNumeric();
    keypad(stdscr, TRUE);
    // wgetch is called only once the poll in waitForInput has seen input,
    // and then reads at once, without a poll of its own.
    wtimeout(stdscr, -1);
    // Ctrl+S would freeze the screen until Ctrl+Q: both become keys, which
    // the key table drops. ncurses takes this as the program's mode, and
    // endwin hands back the shell's.
    termios modes{};
    if (::tcgetattr(STDIN_FILENO, &modes) == 0) {
        modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF);
        ::tcsetattr(STDIN_FILENO, TCSADRAIN, &modes);
        def_prog_mode();
    }
    // An update must not stop half way because a key is waiting: the next
    // render may find nothing changed and send nothing.
    typeahead(-1);
    leaveok(stdscr, TRUE);
    scrollok(stdscr, FALSE);
    curs_set(0);
}

void CursesTerminal::teachKeySequences()
{
    // ncurses' own matching keeps its timing of a lone Esc.
    for (const auto& sequence : extraKeySequences()) {
        const std::string bytes(sequence.bytes);
        if (const auto code = codeToDefine(sequence, key_defined(bytes.c_str()))) {
            define_key(bytes.c_str(), *code);
        }
    }
}

void CursesTerminal::setUpColours()
{
    const bool colours = has_colors() && start_color() == OK;
    if (colours) {
        // Pair 0 is 7 on 0, the colour of all ordinary text: ncurses then
        // sends nothing to get back to it after an update.
        assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    }
    const ColourMode mode = colourModeOf(colours, colours ? COLORS : 0, colours ? COLOR_PAIRS : 0);
    std::array<bool, 256> paired{};
    for (int value = 0; value < 256; ++value) {
        const auto index = static_cast<std::size_t>(value);
        const TerminalStyle style = terminalStyleOf(Attribute{static_cast<std::uint8_t>(value)}, mode);
        if (style.pair != 0 && !paired[static_cast<std::size_t>(style.pair)]) {
            paired[static_cast<std::size_t>(style.pair)] = true;
            init_pair(static_cast<short>(style.pair), static_cast<short>(style.foreground),
                      static_cast<short>(style.background));
        }
        attr_t attrs = A_NORMAL;
        if (style.blink) {
            attrs |= A_BLINK;
        }
        if (style.bold) {
            attrs |= A_BOLD;
        }
        if (style.reverse) {
            attrs |= A_REVERSE;
        }
        attributes_[index] = static_cast<unsigned>(attrs);
        pairs_[index] = static_cast<short>(style.pair);
    }
}

void CursesTerminal::checkSignals()
{
    if (signalState.termination != 0) {
        throw Terminated{signalState.termination};
    }
    if (signalState.resumed != 0) {
        signalState.resumed = 0;
        // After fg ncurses would turn the keypad on only at the next key it
        // reads: a key pressed before that comes in whatever mode the shell
        // left (keypad 8 as vt100's F10 in application mode). Turned on at
        // once, with the numeric string.
        keypad(stdscr, TRUE);
    }
    if (signalState.resized != 0) {
        signalState.resized = 0;
        handleResize();
    }
}

std::optional<KeyEvent> CursesTerminal::readKey(int timeoutMs)
{
    if (!active_) {
        return std::nullopt;
    }
    checkSignals();
    auto next = [this]() -> std::optional<KeyEvent> {
        if (keys_.empty()) {
            return std::nullopt;
        }
        KeyEvent key = std::move(keys_.front());
        keys_.pop_front();
        return key;
    };
    if (keys_.empty() && heldBack_) {
        // No poll would see the bytes ncurses holds.
        takeInput(Take::All);
    }
    if (!keys_.empty()) {
        return next();
    }
    if (timeoutMs == 0) {
        // Called before every step of the flow: look at the terminal at most
        // once a tick of the coarse clock, so that a burst of output is not
        // slowed down.
        if (sameTick(coarseNow(), lastLook_)) {
            return std::nullopt;
        }
        waitForInput(0);
        return next();
    }
    const auto deadline =
        timeoutMs > 0 ? Clock::now() + std::chrono::milliseconds(timeoutMs) : Clock::time_point{};
    for (;;) {
        int wait = -1;
        if (timeoutMs > 0) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) {
                return std::nullopt;
            }
            wait = static_cast<int>(left);
        }
        waitForInput(wait);
        if (!keys_.empty()) {
            return next();
        }
    }
}

bool CursesTerminal::mayHaveKey()
{
    return !keys_.empty() || heldBack_ || signalState.termination != 0 || signalState.resized != 0 ||
           signalState.resumed != 0 || !sameTick(coarseNow(), lastLook_);
}

void CursesTerminal::waitForInput(int timeoutMs)
{
    std::array<pollfd, 2> fds{{{STDIN_FILENO, POLLIN, 0}, {wakeRead_.get(), POLLIN, 0}}};
    const int ready = ::poll(fds.data(), fds.size(), timeoutMs);
    lastLook_ = coarseNow();
    if (ready < 0) {
        if (errno != EINTR) {
            throw Terminated{SIGHUP};
        }
        checkSignals();
        return;
    }
    if ((fds[1].revents & POLLIN) != 0) {
        char drain[64];
        while (::read(wakeRead_.get(), drain, sizeof drain) > 0) {
        }
        checkSignals();
    }
    const short input = fds[0].revents;
    if ((input & POLLIN) != 0 && takeInput(Take::Waiting)) {
        readableButEmpty_ = 0;
        return;
    }
    // The terminal has gone away (a SIGHUP may not reach us), or it keeps
    // reporting input that is not there: the end of input either way.
    if ((input & (POLLHUP | POLLERR | POLLNVAL)) != 0 ||
        ((input & POLLIN) != 0 && ++readableButEmpty_ > readableButEmptyLimit)) {
        throw Terminated{SIGHUP};
    }
}

bool CursesTerminal::takeInput(Take take)
{
    bool any = false;
    // The poll has seen a byte waiting: the first wgetch reads it at once.
    // Any further one must not wait.
    bool waiting = take == Take::Waiting;
    // ncurses holds bytes back only behind an Esc that began no key it
    // knows, and behind a resize it queued itself: after those the burst is
    // read to its end. Otherwise the next wgetch would only find nothing, at
    // the cost of a poll per key.
    bool toTheEnd = take == Take::All;
    bool ended = false;
    while (keys_.size() < maxQueuedKeys) {
        if (!waiting) {
            nodelay(stdscr, TRUE);
        }
        // Byte by byte: the UTF-8 of typed characters is decoded here.
        const int ch = wgetch(stdscr);
        if (!waiting) {
            wtimeout(stdscr, -1);
        }
        waiting = false;
        if (ch == ERR) {
            ended = true;
            break;
        }
        any = true;
        toTheEnd = toTheEnd || ch == 0x1B || ch == KEY_RESIZE;
        codes_.clear();
        sequences_.take(ch, codes_);
        deliver(codes_);
        if (!toTheEnd) {
            ended = true;
            break;
        }
    }
    // A full queue cuts the burst short; the rest is taken when it empties.
    heldBack_ = !ended && toTheEnd;
    if (!heldBack_) {
        codes_.clear();
        sequences_.endOfBurst(codes_);
        deliver(codes_);
    }
    return any;
}

void CursesTerminal::deliver(const std::vector<int>& codes)
{
    for (const int code : codes) {
        std::optional<KeyEvent> key;
        if (code > 0xFF) {
            utf8_.reset();
            localeInput_.reset();
            key = keyFromCode(code);
        } else if (const auto character = takeCharacter(static_cast<unsigned char>(code))) {
            key = keyFromCharacter(*character);
        }
        // Keys typed while the notice shows would act on a screen nobody
        // saw; only F10 ends the program from there.
        if (key && (!tooSmall_ || key->functionKey == 10)) {
            keys_.push_back(std::move(*key));
        }
    }
}

std::optional<char32_t> CursesTerminal::takeCharacter(unsigned char byte)
{
    return charset_ == CharacterSetMode::Unicode ? utf8_.take(byte) : localeInput_.take(byte);
}

void CursesTerminal::handleResize()
{
    winsize size{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        resizeterm(size.ws_row, size.ws_col);
    }
    // resizeterm queues KEY_RESIZE; the table drops it.
    takeInput(Take::All);
    tooSmall_ = LINES < neededRows || COLS < neededColumns;
    if (tooSmall_) {
        showSizeNotice();
    } else {
        redrawAll();
    }
}

void CursesTerminal::showSizeNotice()
{
    werase(stdscr);
    const auto width = static_cast<std::size_t>(COLS > 2 ? COLS - 2 : 1);
    const auto lines = wrap(sizeNoticeText(), width);
    const int top = LINES > static_cast<int>(lines.size()) ? (LINES - static_cast<int>(lines.size())) / 2 : 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int row = top + static_cast<int>(i);
        const int column = (COLS - static_cast<int>(lines[i].size())) / 2;
        mvwaddnwstr(stdscr, row, column > 0 ? column : 0, lines[i].c_str(), COLS);
    }
    wnoutrefresh(stdscr);
    doupdate();
}

void CursesTerminal::redrawAll()
{
    werase(stdscr);
    if (shownValid_) {
        for (int row = 1; row <= screenRows; ++row) {
            const auto& cells = shown_[static_cast<std::size_t>(row - 1)];
            for (int column = 1; column <= screenColumns; ++column) {
                drawCell(row, column, cells[static_cast<std::size_t>(column - 1)]);
            }
        }
    }
    // What the terminal shows after a resize is not known: send it all.
    clearok(curscr, TRUE);
    wnoutrefresh(stdscr);
    doupdate();
}

void CursesTerminal::drawCell(int row, int column, const Cell& cell)
{
    const DrawnGlyph& glyph = glyphs_[cell.ch];
    const std::array<wchar_t, 2> text{glyph.ch, L'\0'};
    attr_t attrs = static_cast<attr_t>(attributes_[cell.attr.value]);
    if (glyph.lineDrawing) {
        attrs |= A_ALTCHARSET;
    }
    cchar_t styled{};
    setcchar(&styled, text.data(), attrs, pairs_[cell.attr.value], nullptr);
    // The last cell of the window reports an error though it is written.
    mvwadd_wch(stdscr, row - 1, column - 1, &styled);
}

void CursesTerminal::render(const Screen& screen)
{
    if (!active_) {
        return;
    }
    const Cell* now = screen.cells().data();
    bool changed = false;
    // The first render shows every cell; after it, only the cells the
    // screen marks as written can differ from what is shown.
    const bool valid = shownValid_;
    std::uint32_t rows = valid ? screen.changedRows() : (1U << screenRows) - 1;
    for (; rows != 0; rows &= rows - 1) {
        const int row = std::countr_zero(rows) + 1;
        const auto r = static_cast<std::size_t>(row - 1);
        const int first = valid ? screen.firstChangedColumn(row) : 1;
        const int last = valid ? screen.lastChangedColumn(row) : screenColumns;
        const Cell* cells = now + r * screenColumns;
        auto& shown = shown_[r];
        for (int column = first; column <= last; ++column) {
            const auto c = static_cast<std::size_t>(column - 1);
            if (valid && cells[c] == shown[c]) {
                continue;
            }
            changed = true;
            shown[c] = cells[c];
            if (!tooSmall_) {
                drawCell(row, column, cells[c]);
            }
        }
    }
    shownValid_ = true;
    if (changed && !tooSmall_) {
        wnoutrefresh(stdscr);
        doupdate();
    }
}

void CursesTerminal::restore()
{
    if (!active_) {
        return;
    }
    active_ = false;
    curs_set(1);
    // Leaves the alternate screen: the terminal shows what it showed before.
    endwin();
    if (!alternateScreen_) {
        // The program's last page would stay: the screen is handed back
        // empty with the cursor at the top.
        const char* clearString = tigetstr("clear");
        if (clearString != nullptr && clearString != reinterpret_cast<char*>(-1)) {
            putp(clearString);
        }
    }
    std::fflush(stdout);
    // No delscreen: it loses track of ncurses' parameter cache, which only
    // the end of the process frees anyway.

    releaseSignals();
}

void CursesTerminal::releaseSignals()
{
    // The handlers write to the pipe only while wakeFd names it.
    signalState.wakeFd = -1;
    for (std::size_t i = 0; i < caughtSignals.size(); ++i) {
        sigaction(caughtSignals[i], &oldActions_[i], nullptr);
    }
    wakeRead_.reset();
    wakeWrite_.reset();
}

}  // namespace scalelist
