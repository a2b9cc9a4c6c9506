// The whole program of any deliverable, driven from a fuzzer's input
// through the scripted terminal and the fake devices, with one device or file
// fault. After every input the checks below hold, or the target aborts.
//
// Input: five header bytes, then the key stream.
//   byte 0  the deliverable: an index into `deliverables` (past the end: the
//           first)
//   byte 1  the fault: an index into `faults` below (past the end: none);
//           the list only grows at its end, so a stored input keeps its
//           meaning
//   byte 2-3  n, little endian, plus 1: the printer byte or the file write
//             that fails, or the byte of each job where the spooler stops
//   byte 4  attempts the printer refuses, or jobs the spooler fails (1..16;
//           255: until the end)
// Key stream, byte by byte:
//   F1..FA      F1..F10
//   E0          typing ahead on/off: the keys that follow arrive in one burst
//   E1 n        n timed waits pass before the next key
//   E2..E9      cursor up, down, left, right, Home, End, Ins, Del
//   C0 b        the byte b as a key, whatever it is
//   C1 t f      a whole point: tone t (a name or no name), Return, figure f,
//               Return
//   C2 n c      4n+1 times the byte c (a long text)
//   C3 k        a hostile organ name k, Return
//   C4 f        figure f, Return
//   other       that byte as a key (letters, digits, Return, Backspace, ...)

#include "base/control.h"
#include "base/cp437.h"
#include "base/errors.h"
#include "console/console.h"
#include "console/output_channel.h"
#include "console/scripted_terminal.h"
#include "entry/program.h"
#include "entry/tone_names.h"
#include "flow/page_loop.h"
#include "flow/title.h"
#include "listing/table_format.h"
#include "output/printer_profile.h"
#include "support/fake_devices.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace scalelist::fuzz {
namespace {

// A list whose writing fails is taken out of the file again, so that a file
// fault leaves only whole lists.
constexpr bool failedListsAreCutOut = true;

// An input that makes more keys than this is cut (the run stays short).
constexpr std::size_t maxKeys = 20000;
// Timed waits in one run: a program that retries in a loop of timed waits
// (a printer that never comes back) ends the run here, as the scripted
// terminal ends it at a wait for a key when the script is used up.
constexpr std::size_t timedWaitBudget = 1500;
// No output unit of any profile is longer than this.
constexpr std::size_t maxUnitBytes = 512;

[[noreturn]] void fail(const char* what, const std::string& detail = {})
{
    std::fprintf(stderr, "\n*** check failed: %s\n%s\n", what, detail.c_str());
    std::abort();
}

void check(bool ok, const char* what, const std::string& detail = {})
{
    if (!ok) {
        fail(what, detail);
    }
}

enum class FaultKind { None, PrinterError, PrinterMissing, FileWrite, DirectoryBlocked, Spooler };
enum class SpoolerFailure { None, CannotStart, EndsBadly, StopsReading, StopsTaking, EndsAtOnce };

struct Fault {
    FaultKind kind = FaultKind::None;
    int error = 0;
    // How the printer fails when it is a spooler (the fake one, with the
    // real port's jobs).
    SpoolerFailure spoolerFailure = SpoolerFailure::None;
    std::size_t at = 1;
    long attempts = FakeDevices::forever;
};

// Every fault an input can choose, by its index. New faults go at the end.
constexpr Fault faults[] = {
    {FaultKind::None},
    {FaultKind::PrinterError, errors::deviceTimeout},
    {FaultKind::PrinterError, errors::paperOut},
    {FaultKind::PrinterError, errors::deviceIoError},
    {FaultKind::PrinterMissing, errors::deviceTimeout},
    {FaultKind::FileWrite, errors::deviceIoError},
    {FaultKind::FileWrite, errors::diskFull},
    {FaultKind::FileWrite, errors::tooManyFiles},
    {FaultKind::FileWrite, errors::deviceUnavailable},
    {FaultKind::FileWrite, errors::permissionDenied},
    {FaultKind::FileWrite, errors::diskNotReady},
    {FaultKind::FileWrite, errors::diskMediaError},
    {FaultKind::FileWrite, errors::pathFileAccessError},
    {FaultKind::FileWrite, errors::pathNotFound},
    {FaultKind::DirectoryBlocked},
    {FaultKind::Spooler, 0, SpoolerFailure::CannotStart},
    {FaultKind::Spooler, 0, SpoolerFailure::EndsBadly},
    {FaultKind::Spooler, 0, SpoolerFailure::StopsReading},
    {FaultKind::Spooler, 0, SpoolerFailure::StopsTaking},
    {FaultKind::Spooler, 0, SpoolerFailure::EndsAtOnce},
};

bool printerFault(const Fault& fault)
{
    return fault.kind == FaultKind::PrinterError || fault.kind == FaultKind::PrinterMissing;
}

struct Item {
    KeyEvent event;
    bool ahead = false;
    int idle = 0;  // timed waits to let pass first
};

constexpr std::array<int, 3> printerErrors{errors::deviceTimeout, errors::paperOut, errors::deviceIoError};

// The faults of the printer are the only errors whose handlers wait.
bool handlingPrinterError(const Console* console)
{
    return console != nullptr && console->handlingError() &&
           std::find(printerErrors.begin(), printerErrors.end(), console->errorNumber()) !=
               printerErrors.end();
}

struct Input {
    const Deliverable* deliverable = &pclDeliverable;
    Fault fault;
    std::vector<Item> keys;
};

constexpr std::array<std::string_view, 14> noToneNames{"",   "X", "cc",  "h4",  "C0",   "c#", "Cs1",
                                                       "H3", "b", "c1 ", " c1", "\x81", "cs", "Ds1"};

constexpr std::array<std::string_view, 28> figures{
    "60",     "30",    "25",     "155,25", "12,5", "0",     "-5",         "0.0001", "1e38", "3.4e38",
    "1E9999", "99999", "999.95", ".",      "-",    "1e-45", "12,5mm",     "1d3",    "&H10", "+7",
    "1e-38",  "65536", "-0",     "1e308",  "0.5",  "  3.5", "9999999999", "1e-9999"};

// Names that are no file name, lead out of the directory, name a device,
// hold control bytes or bytes of CP437 beyond ASCII, or look like commands.
// clang-format off
constexpr std::array<std::string_view, 24> hostileNames{
    "../x", "AC/DC", "..", ".", "CON", "a\\b", "*", "?", "NUL", "\x7f", "\x01\x02", "\xff\xfe",
    std::string_view("Dom\0x", 5), "~", "-rf", "$(reboot)", "`id`", "%s%n%s%n",
    "\x8e\x99\x9a\x84\x94\x81\xe1", "a:b", " ", "TEMP", "x.TXT", "DOM.BAK"};
// clang-format on

// Parses the input; every byte string is a valid input.
Input decode(std::span<const std::uint8_t> data)
{
    Input input;
    std::array<std::uint8_t, 5> header{};
    std::copy_n(data.begin(), std::min(data.size(), header.size()), header.begin());
    data = data.subspan(std::min(data.size(), header.size()));

    input.deliverable = header[0] < deliverables.size() ? deliverables[header[0]] : deliverables[0];
    Fault& fault = input.fault;
    if (header[1] < std::size(faults)) {
        fault = faults[header[1]];
    }
    fault.at = fault.kind == FaultKind::PrinterMissing
                   ? 1
                   : 1 + (header[2] | static_cast<std::size_t>(header[3]) << 8);
    fault.attempts = header[4] == 0xFF ? FakeDevices::forever : header[4] % 16 + 1;

    bool ahead = false;
    int idle = 0;
    auto push = [&](const KeyEvent& event) {
        if (input.keys.size() < maxKeys) {
            input.keys.push_back({event, ahead, idle});
            idle = 0;
        }
    };
    auto type = [&](std::string_view text) {
        for (const char c : text) {
            push(KeyEvent::character(static_cast<unsigned char>(c)));
        }
    };
    std::size_t i = 0;
    auto next = [&]() -> std::uint8_t { return i < data.size() ? data[i++] : 0; };
    while (i < data.size() && input.keys.size() < maxKeys) {
        const std::uint8_t b = next();
        if (b >= 0xF1 && b <= 0xFA) {
            push(KeyEvent::function(b - 0xF0));
        } else if (b == 0xE0) {
            ahead = !ahead;
        } else if (b == 0xE1) {
            idle += next();
        } else if (b >= 0xE2 && b <= 0xE9) {
            constexpr std::array<unsigned char, 8> scans{72, 80, 75, 77, 71, 79, 82, 83};
            push(KeyEvent::extended(scans[b - 0xE2]));
        } else if (b == 0xC0) {
            push(KeyEvent::character(next()));
        } else if (b == 0xC1) {
            const std::uint8_t tone = next();
            const std::uint8_t figure = next();
            type(tone < toneCount ? toneNames[tone] : noToneNames[(tone - toneCount) % noToneNames.size()]);
            type("\r");
            type(figures[figure % figures.size()]);
            type("\r");
        } else if (b == 0xC2) {
            const std::size_t count = 4U * next() + 1;
            const auto c = static_cast<char>(next());
            type(std::string(count, c));
        } else if (b == 0xC3) {
            type(hostileNames[next() % hostileNames.size()]);
            type("\r");
        } else if (b == 0xC4) {
            type(figures[next() % figures.size()]);
            type("\r");
        } else {
            push(KeyEvent::character(b));
        }
    }
    return input;
}

// Hands the script to the scripted terminal one key at a time, so that it
// sees each key only when the program could read it, and watches what the
// program reads. While a printer handler shows its message and waits, only
// F10 is typed (so a run with a printer fault reads every other key where the
// run without it reads it); keys typed ahead are read as they come.
class FeedingTerminal final : public Terminal {
public:
    explicit FeedingTerminal(const std::vector<Item>& keys) : keys_(keys.begin(), keys.end()) {}

    void watch(const Console& console) { console_ = &console; }

    std::optional<KeyEvent> readKey(int timeoutMs) override
    {
        feed(timeoutMs);
        if (timeoutMs > 0 && ++timedWaits_ > timedWaitBudget) {
            throw ScriptExhausted{};
        }
        auto event = scripted_.readKey(timeoutMs);
        if (event) {
            observe(*event);
        }
        return event;
    }

    void render(const Screen& screen) override
    {
        scripted_.render(screen);
        checkCursor(screen);
    }

    static void checkCursor(const Screen& screen)
    {
        check(screen.row() >= 1 && screen.row() <= 25 && screen.column() >= 1 && screen.column() <= 80,
              "the cursor is outside the screen",
              "row " + std::to_string(screen.row()) + ", column " + std::to_string(screen.column()));
    }

    bool quitKeyReadWhileTrapped() const { return quitKeyReadWhileTrapped_; }
    bool quitKeyReadInPrinterHandler() const { return quitKeyReadInPrinterHandler_; }
    bool otherKeyReadInPrinterHandler() const { return otherKeyReadInPrinterHandler_; }

private:
    void feed(int timeoutMs)
    {
        if (scripted_.pendingKeys() != 0 || keys_.empty()) {
            return;
        }
        const Item& item = keys_.front();
        const bool handling = handlingPrinterError(console_);
        const bool quitKey = item.event.functionKey == 10;
        if (!item.ahead && (timeoutMs == 0 || (timeoutMs > 0 && handling && !quitKey))) {
            return;
        }
        if (item.ahead) {
            if (item.event.functionKey != 0) {
                scripted_.pressAhead(item.event.functionKey);
            } else {
                scripted_.typeAhead(item.event.text);
            }
        } else {
            scripted_.idle(item.idle).key(item.event);
        }
        keys_.pop_front();
    }

    void observe(const KeyEvent& event)
    {
        if (console_ == nullptr) {
            return;
        }
        if (event.functionKey == 10 && console_->trap(10).state != TrapState::Off) {
            quitKeyReadWhileTrapped_ = true;
        }
        if (handlingPrinterError(console_)) {
            (event.functionKey == 10 ? quitKeyReadInPrinterHandler_ : otherKeyReadInPrinterHandler_) = true;
        }
    }

    std::deque<Item> keys_;
    ScriptedTerminal scripted_;
    const Console* console_ = nullptr;
    std::size_t timedWaits_ = 0;
    bool quitKeyReadWhileTrapped_ = false;
    bool quitKeyReadInPrinterHandler_ = false;
    bool otherKeyReadInPrinterHandler_ = false;
};

enum class Ending { End, Quit, Fatal, ScriptExhausted };

const char* endingName(Ending ending)
{
    switch (ending) {
    case Ending::End:
        return "end";
    case Ending::Quit:
        return "F10";
    case Ending::Fatal:
        return "untrapped error";
    case Ending::ScriptExhausted:
        return "keys used up";
    }
    return "?";
}

struct Outcome {
    Ending ending = Ending::End;
    RunResult result;
    // Ended in a printer handler, or by an F10 read there (which ends the
    // program before the failed unit is sent again).
    bool endedInPrinterHandler = false;
    bool quitKeyReadWhileTrapped = false;
    // Other keys read there: the two runs may part from then on.
    bool otherKeyReadInPrinterHandler = false;
    std::string printer;
    std::size_t refusals = 0;
    // File name -> bytes, and the name of the file open at the end (empty
    // if none).
    std::map<std::string, std::string> files;
    std::string openFile;
    // With a spooler: every job, once the program has let go of the
    // channel, and the openings of the channel on the printer (the series).
    std::vector<FakeDevices::SpoolerJob> jobs;
    int series = 0;
};

std::string lower(std::string text)
{
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

void arm(FakeDevices& devices, const Fault& fault)
{
    if (fault.kind == FaultKind::Spooler) {
        devices.useSpooler();
    }
    switch (fault.kind) {
    case FaultKind::PrinterError:
        devices.failPrinterAt(fault.at, fault.error, fault.attempts);
        break;
    case FaultKind::PrinterMissing:
        devices.setPrinterMissing(fault.attempts);
        break;
    case FaultKind::FileWrite:
        devices.failFileWriteAt(fault.at, fault.error);
        break;
    case FaultKind::DirectoryBlocked:
        devices.blockTempDirectory();
        break;
    case FaultKind::Spooler:
        switch (fault.spoolerFailure) {
        case SpoolerFailure::CannotStart:
            devices.failSpoolerStart(fault.attempts);
            break;
        case SpoolerFailure::EndsBadly:
            devices.failSpoolerExit(fault.attempts);
            break;
        case SpoolerFailure::StopsReading:
            devices.failSpoolerWriteAt(fault.at, fault.attempts, errors::deviceIoError);
            break;
        case SpoolerFailure::StopsTaking:
            devices.failSpoolerWriteAt(fault.at, fault.attempts, errors::deviceTimeout);
            break;
        case SpoolerFailure::EndsAtOnce:
            devices.failSpoolerAtOnce(fault.attempts);
            break;
        case SpoolerFailure::None:
            break;
        }
        break;
    case FaultKind::None:
        break;
    }
}

void runProgram(const Input& input, const Fault& fault, FeedingTerminal& terminal, FakeDevices& devices,
                Outcome& outcome)
{
    Console console(terminal);
    terminal.watch(console);
    OutputChannel channel(devices);
    Program program(*input.deliverable, console, channel);
    arm(devices, fault);

    try {
        startProgram(program);
        // A fixed date, so that runs compared with each other match.
        auto& record = program.record;
        record.systemDate = "07-03-2000";
        record.dateMonth = "07";
        record.dateDay = "03";
        record.dateYear = "00";
        record.listDate = "03.07.00";
        outcome.result = runPages(program, Page::Title);
        outcome.ending = outcome.result.fatalError != 0 ? Ending::Fatal
                         : outcome.result.quit          ? Ending::Quit
                                                        : Ending::End;
    } catch (const ScriptExhausted&) {
        outcome.ending = Ending::ScriptExhausted;
    }
    FeedingTerminal::checkCursor(console.screen());
    outcome.endedInPrinterHandler = handlingPrinterError(&console) || terminal.quitKeyReadInPrinterHandler();
    outcome.quitKeyReadWhileTrapped = terminal.quitKeyReadWhileTrapped();
    outcome.otherKeyReadInPrinterHandler = terminal.otherKeyReadInPrinterHandler();
    if (outcome.ending == Ending::Quit) {
        const Screen& screen = console.screen();
        bool cleared = screen.row() == 1 && screen.column() == 1;
        for (int row = 1; row <= 25 && cleared; ++row) {
            cleared = screen.rowText(row) == std::string(80, ' ');
        }
        check(cleared, "F10 ended the program without an empty screen", screen.toText());
    }
    outcome.printer = devices.printerBytes();
    outcome.refusals = devices.printerRefusals();
    for (const auto& name : devices.fileNames()) {
        outcome.files[name] = devices.fileBytes(name);
    }
    if (program.record.channelOpen == 1 && program.record.fileAnswer == "j") {
        outcome.openFile = lower(cp437ToUtf8(program.record.fileBaseName, true) + ".txt");
    }
}

Outcome run(const Input& input, const Fault& fault)
{
    FeedingTerminal terminal(input.keys);
    FakeDevices devices;
    Outcome outcome;
    // The program's own objects end before the jobs are looked at: a
    // channel let go of hands its open job over, as at the end of the program.
    runProgram(input, fault, terminal, devices, outcome);
    outcome.jobs = devices.spoolerJobs();
    outcome.series = devices.printerOpens();
    return outcome;
}

// --- the text file ---------------------------------------------------------

const std::string heading = table_format::cp437Texts().titlePrefix;
// The date of every list (the rig fixes it), ending its title.
const std::string titleEnd = "03.07.00\r\n" + table_format::cp437Texts().top.substr(0, 1);

enum class ListShape { Whole, Cut, Broken };

// A line of the box table after its ╔ line: a row, a rule or the ╚ line,
// or the rest of a row that a figure too wide for its cell made longer than
// the line.
bool tableLine(std::string_view line)
{
    if (line.empty() || line.find_first_of("\r\n") != std::string_view::npos || line.starts_with(heading)) {
        return false;
    }
    const table_format::TableTexts& t = table_format::cp437Texts();
    const char lead = line.front();
    return lead == t.rowEnd.front() || lead == t.separator.front() || lead == t.bottom.front() ||
           lead == t.rule.front() || lead == '%' || lead == ' ';
}

// One list from `pos`: the title (one or more lines, ending with the date),
// the box table from its ╔ line to its ╚ line, an empty line. Whole: `end`
// is where it ends. Cut: the bytes end inside it. Broken: `end` is the
// first byte that does not fit.
//
// A list cut inside its title and followed by the next list reads as one
// list with a long title: the user's texts in a title may be anything.
ListShape readList(std::string_view bytes, std::size_t pos, std::size_t& end)
{
    const std::string_view rest = bytes.substr(pos);
    end = pos;
    if (!rest.starts_with(heading)) {
        return std::string_view(heading).starts_with(rest) ? ListShape::Cut : ListShape::Broken;
    }
    std::size_t at = rest.find(titleEnd);
    if (at == std::string_view::npos) {
        return ListShape::Cut;
    }
    at += titleEnd.size() - 1;
    bool first = true;
    for (;;) {
        if (at >= rest.size()) {
            return ListShape::Cut;
        }
        const std::size_t lineEnd = rest.find("\r\n", at);
        std::string_view line = rest.substr(at, lineEnd == std::string_view::npos ? lineEnd : lineEnd - at);
        if (lineEnd == std::string_view::npos && line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        const char lead = line.empty() ? '\0' : line.front();
        const bool fits = first ? lead == table_format::cp437Texts().top.front() &&
                                      line.find_first_of("\r\n") == std::string_view::npos
                                : tableLine(line);
        if (!fits) {
            end = pos + at;
            return ListShape::Broken;
        }
        if (lineEnd == std::string_view::npos) {
            return ListShape::Cut;
        }
        at = lineEnd + 2;
        if (!first && lead == table_format::cp437Texts().bottom.front()) {
            break;
        }
        first = false;
    }
    const std::string_view emptyLine = rest.substr(at, 2);
    if (!std::string_view("\r\n").starts_with(emptyLine)) {
        end = pos + at;
        return ListShape::Broken;
    }
    if (emptyLine.size() < 2) {
        return ListShape::Cut;
    }
    end = pos + at + 2;
    return ListShape::Whole;
}

// Bytes as C escapes, for the report of a failed check.
std::string shown(std::string_view bytes)
{
    std::string text;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\n') {
            text += "\\n\n";
        } else if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
            text += c;
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            text += escaped;
        }
    }
    return text;
}

// Whether the bytes from `pos` on are whole lists, the last perhaps cut
// (`lastMayBeCut`), with at most `cuts` cut lists besides, each at the end or
// followed directly by the next list. `failure` is where the first list that is not
// whole begins.
bool wholeLists(std::string_view bytes, std::size_t pos, bool lastMayBeCut, int cuts, std::size_t& failure)
{
    while (pos < bytes.size()) {
        std::size_t end = 0;
        const ListShape shape = readList(bytes, pos, end);
        if (shape == ListShape::Whole) {
            pos = end;
            continue;
        }
        if (shape == ListShape::Cut && (lastMayBeCut || cuts > 0)) {
            return true;
        }
        failure = pos;
        if (cuts > 0) {
            const std::size_t last = shape == ListShape::Cut ? bytes.size() : end;
            for (std::size_t next = bytes.find(heading, pos + 1);
                 next != std::string_view::npos && next <= last; next = bytes.find(heading, next + 1)) {
                std::size_t ignored = 0;
                if (wholeLists(bytes, next, lastMayBeCut, cuts - 1, ignored)) {
                    return true;
                }
            }
        }
        return false;
    }
    return true;
}

void checkTextFile(const std::string& name, const std::string& bytes, bool lastMayBeCut, int cuts)
{
    std::size_t failure = 0;
    check(wholeLists(bytes, 0, lastMayBeCut, cuts, failure), "a text file holds more than whole lists",
          name + " at byte " + std::to_string(failure) + ":\n" +
              shown(std::string_view(bytes).substr(failure, 4000)));
}

void checkOutcome(const Input& input, const Fault& fault, const Outcome& outcome)
{
    const std::string ending = endingName(outcome.ending);
    check(outcome.ending != Ending::Fatal, "an untrapped error ended the program",
          outcome.result.fatalMessage);
    if (outcome.quitKeyReadWhileTrapped) {
        check(outcome.ending == Ending::Quit, "F10 pressed with its trap on did not end the program",
              "ended by: " + ending);
    }
    const bool quit = outcome.ending == Ending::Quit;
    const bool fileFault = fault.kind == FaultKind::FileWrite;
    for (const auto& [name, bytes] : outcome.files) {
        const bool open = quit && lower(name) == outcome.openFile;
        checkTextFile(name, bytes, open, fileFault && !failedListsAreCutOut ? 1 : 0);
    }
    (void)input;
}

// The bytes without blanks and line ends.
std::string inked(std::string_view bytes)
{
    std::string ink;
    for (const char c : bytes) {
        if (c != ' ' && c != '\r' && c != '\n') {
            ink += c;
        }
    }
    return ink;
}

std::size_t lineEnds(std::string_view bytes)
{
    std::size_t count = 0;
    for (std::size_t at = bytes.find("\r\n"); at != std::string_view::npos; at = bytes.find("\r\n", at + 2)) {
        ++count;
    }
    return count;
}

// What the printer took after the failure (from the unit sent again on) is
// what the fault-free run sent from the unit's start on. The bytes of the
// partly sent copy stand on the printer's line and count for its column, so
// up to the next line end the blanks of a tab or an automatic line end may
// differ; from the line after on everything is the same.
bool resentFrom(std::string_view resent, std::string_view clean, bool whole)
{
    if (!whole) {
        return clean.substr(0, resent.size()) == resent;
    }
    std::size_t same = 0;
    while (same < resent.size() && same < clean.size() &&
           resent[resent.size() - 1 - same] == clean[clean.size() - 1 - same]) {
        ++same;
    }
    const std::string_view a = resent.substr(0, resent.size() - same);
    const std::string_view b = clean.substr(0, clean.size() - same);
    return a == b || (a.size() <= 2 * maxUnitBytes && b.size() <= 2 * maxUnitBytes && lineEnds(a) <= 2 &&
                      lineEnds(b) <= 2 && inked(a) == inked(b));
}

// The faulty run's printer bytes are the fault-free run's with the partly
// sent copy of the failed unit in them: every refusal falls on byte p (the
// first refused one, later ones on the first byte of the unit sent again),
// so faulty = clean[0, p) + clean[u, ...) where u is where the unit began,
// but for the blanks that resentFrom allows.
void checkPrinterBytes(const Fault& fault, const Outcome& faulty, const Outcome& clean)
{
    const std::string& got = faulty.printer;
    const std::string& want = clean.printer;
    if (faulty.refusals == 0) {
        check(got == want, "the printer bytes differ although the printer refused none",
              "faulty " + std::to_string(got.size()) + " bytes, fault-free " + std::to_string(want.size()));
        check(faulty.ending == clean.ending, "the run ends otherwise although the printer refused none");
        return;
    }
    const std::size_t p = fault.at - 1;
    check(want.size() > p, "the printer refused a byte the fault-free run never sends");
    check(got.size() >= p && got.compare(0, p, want, 0, p) == 0,
          "bytes before the failure were lost or changed", "at " + std::to_string(p));
    if (faulty.otherKeyReadInPrinterHandler && !faulty.endedInPrinterHandler) {
        return;  // keys typed ahead were read at other points: the runs part
    }
    // A run that ended in the handler never sent the failed unit whole.
    const bool whole = !faulty.endedInPrinterHandler;
    const std::string_view resent = std::string_view(got).substr(p);
    bool fits = false;
    const std::size_t earliest = p >= maxUnitBytes ? p - maxUnitBytes : 0;
    for (std::size_t u = p + 1; u-- > earliest && !fits;) {
        fits = resentFrom(resent, std::string_view(want).substr(u), whole);
    }
    const std::size_t from = p > 64 ? p - 64 : 0;
    check(fits, "after the failure the printer did not get the failed unit and what follows it",
          "failure at " + std::to_string(p) + ", faulty " + std::to_string(got.size()) +
              " bytes, fault-free " + std::to_string(want.size()) + ":\n" +
              shown(std::string_view(got).substr(from, 256)) + "\nfault-free:\n" +
              shown(std::string_view(want).substr(from, 256)));
    if (whole) {
        check(faulty.ending == clean.ending, "a printer fault changed how the run ends",
              std::string(endingName(faulty.ending)) + " instead of " + endingName(clean.ending));
    }
}

// --- the spooler -------------------------------------------------------------

using JobEnd = FakeDevices::JobEnd;
using SpoolerJob = FakeDevices::SpoolerJob;

const char* jobEndName(JobEnd end)
{
    switch (end) {
    case JobEnd::Open:
        return "open";
    case JobEnd::Completed:
        return "completed";
    case JobEnd::HandedOver:
        return "handed over";
    case JobEnd::Failed:
        return "failed";
    }
    return "?";
}

// The jobs in order, a run of equal ones as one with its count.
std::string jobsShown(const Outcome& outcome)
{
    std::string text = std::to_string(outcome.series) + " series, jobs:";
    const auto& jobs = outcome.jobs;
    for (std::size_t i = 0; i < jobs.size();) {
        std::size_t same = 1;
        while (i + same < jobs.size() && jobs[i + same].series == jobs[i].series &&
               jobs[i + same].end == jobs[i].end && jobs[i + same].bytes.size() == jobs[i].bytes.size()) {
            ++same;
        }
        text += " [series " + std::to_string(jobs[i].series) + " " + jobEndName(jobs[i].end) + " " +
                std::to_string(jobs[i].bytes.size()) + " bytes" +
                (same > 1 ? " x" + std::to_string(same) : std::string()) + "]";
        i += same;
    }
    return text;
}

// Where two byte strings part, with the bytes around it from both.
std::string parting(std::string_view got, std::string_view want)
{
    std::size_t at = 0;
    while (at < got.size() && at < want.size() && got[at] == want[at]) {
        ++at;
    }
    const std::size_t from = at > 64 ? at - 64 : 0;
    return "job " + std::to_string(got.size()) + " bytes, series " + std::to_string(want.size()) +
           " bytes, parting at " + std::to_string(at) + ":\n" +
           shown(got.substr(std::min(from, got.size()), 256)) + "\nfault-free:\n" +
           shown(want.substr(std::min(from, want.size()), 256));
}

bool printed(const SpoolerJob& job) { return job.end == JobEnd::Completed || job.end == JobEnd::HandedOver; }

std::size_t completedJobs(const Outcome& outcome)
{
    return static_cast<std::size_t>(
        std::count_if(outcome.jobs.begin(), outcome.jobs.end(),
                      [](const SpoolerJob& job) { return job.end == JobEnd::Completed; }));
}

// Within one run: a series reaches the printer at most once (completed, or
// handed over when the program let go of it); only the last series can be
// handed over, and every series before it was completed, since the program
// leaves a series only through its end.
void checkJobsOfRun(const char* which, const Outcome& outcome)
{
    const std::string detail = std::string(which) + ": " + jobsShown(outcome);
    std::vector<int> printedJobs(static_cast<std::size_t>(outcome.series) + 1, 0);
    std::vector<bool> completed(printedJobs.size(), false);
    for (const SpoolerJob& job : outcome.jobs) {
        check(job.series >= 1 && job.series <= outcome.series, "a job belongs to no series", detail);
        check(job.end != JobEnd::Open, "a job is still open after the program let go of the channel", detail);
        const auto series = static_cast<std::size_t>(job.series);
        if (printed(job)) {
            check(++printedJobs[series] == 1, "a series reached the printer twice", detail);
        }
        if (job.end == JobEnd::HandedOver) {
            check(job.series == outcome.series, "a series before the last was handed over unfinished",
                  detail);
        }
        completed[series] = completed[series] || job.end == JobEnd::Completed;
    }
    for (int series = 1; series < outcome.series; ++series) {
        check(completed[static_cast<std::size_t>(series)], "a series before the last was never completed",
              detail);
    }
}

// The fault-free run's jobs are the series. Every job the failing spooler
// completed is the whole series of the fault-free run, and a job handed
// over at the end is the start of one. The run with the fault lags behind:
// what it completed is what the fault-free run completed, but for the
// series in whose failure handler it ended (or whose restart F10 stopped),
// and a run that ended otherwise completed all of them.
void checkSpoolerJobs(const Outcome& faulty, const Outcome& clean)
{
    checkJobsOfRun("run", faulty);
    checkJobsOfRun("fault-free", clean);
    if (faulty.otherKeyReadInPrinterHandler && !faulty.endedInPrinterHandler) {
        return;  // keys typed ahead were read at other points: the runs part
    }
    const std::string detail = "run: " + jobsShown(faulty) + "\nfault-free: " + jobsShown(clean);
    for (const SpoolerJob& job : faulty.jobs) {
        if (!printed(job)) {
            continue;
        }
        const auto want = std::find_if(clean.jobs.begin(), clean.jobs.end(), [&](const SpoolerJob& other) {
            return other.series == job.series && printed(other);
        });
        check(want != clean.jobs.end(), "the spooler printed a series that the fault-free run never printed",
              detail);
        if (job.end == JobEnd::Completed) {
            check(want->end == JobEnd::Completed && job.bytes == want->bytes,
                  "a job the spooler completed is not one whole series",
                  "series " + std::to_string(job.series) + ", fault-free " + jobEndName(want->end) + ", " +
                      parting(job.bytes, want->bytes) + "\n" + detail);
        } else {
            check(std::string_view(want->bytes).starts_with(job.bytes),
                  "a job handed over is not the start of its series",
                  "series " + std::to_string(job.series) + ", " + parting(job.bytes, want->bytes) + "\n" +
                      detail);
        }
    }
    const std::size_t done = completedJobs(faulty);
    const std::size_t wanted = completedJobs(clean);
    check(done <= wanted, "the run with the failing spooler completed more series", detail);
    if (faulty.endedInPrinterHandler) {
        return;
    }
    if (faulty.ending == Ending::Quit) {
        check(done + 1 >= wanted, "series were lost before F10", detail);
    } else {
        check(faulty.ending == clean.ending, "a spooler fault changed how the run ends",
              std::string(endingName(faulty.ending)) + " instead of " + endingName(clean.ending));
        check(done == wanted, "a series the fault-free run printed was lost", detail);
    }
}

void describe(const char* what, const Outcome& outcome)
{
    if (std::getenv("SCALELIST_FUZZ_VERBOSE") == nullptr) {
        return;
    }
    std::fprintf(stderr, "  %s: %s%s%s, printer %zu bytes (%zu refused), %zu files", what,
                 endingName(outcome.ending), outcome.endedInPrinterHandler ? " in a printer handler" : "",
                 outcome.otherKeyReadInPrinterHandler ? " (other keys read in one)" : "",
                 outcome.printer.size(), outcome.refusals, outcome.files.size());
    for (const auto& [name, bytes] : outcome.files) {
        std::fprintf(stderr, " %s:%zu", name.c_str(), bytes.size());
    }
    std::fprintf(stderr, "\n");
    if (!outcome.jobs.empty()) {
        std::fprintf(stderr, "    %s\n", jobsShown(outcome).c_str());
    }
    if (const char* dump = std::getenv("SCALELIST_FUZZ_DUMP")) {
        const std::string path = std::string(dump) + "-" + what + ".printer";
        if (std::FILE* out = std::fopen(path.c_str(), "wb")) {
            std::fwrite(outcome.printer.data(), 1, outcome.printer.size(), out);
            std::fclose(out);
        }
    }
}
}  // namespace

int testOneInput(std::span<const std::uint8_t> data)
{
    const Input input = decode(data);
    const Outcome outcome = run(input, input.fault);
    describe("run", outcome);
    checkOutcome(input, input.fault, outcome);
    if (printerFault(input.fault)) {
        const Fault none;
        const Outcome clean = run(input, none);
        describe("fault-free", clean);
        checkOutcome(input, none, clean);
        checkPrinterBytes(input.fault, outcome, clean);
    } else if (input.fault.kind == FaultKind::Spooler) {
        const Fault none{FaultKind::Spooler};
        const Outcome clean = run(input, none);
        describe("fault-free", clean);
        checkOutcome(input, none, clean);
        checkSpoolerJobs(outcome, clean);
    }
    return 0;
}

}  // namespace scalelist::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return scalelist::fuzz::testOneInput(std::span<const std::uint8_t>(data, size));
}
