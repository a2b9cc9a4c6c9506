/*
 * Runs the printing path on real system devices, with shell commands and FIFOs in place of a
 * printer. `SystemRig` builds the chain from devices to program on a temporary directory, and
 * `ArrivingKeys` feeds it scripted keys or a byte from another thread that makes its descriptor
 * readable during a wait. The commands leave job files, pids or start marks in that directory.
 * Tests compare the jobs with the same series printed through a `TestProgram`. Tests of a wait
 * expect an exception and check that less than ten seconds passed.
 */
#include "entry_flow.h"
#include "output_fixture.h"
#include "support/spoolers.h"

#include "base/error_reason.h"
#include "flow/page_loop.h"
#include "output/printed_list.h"
#include "output/printer.h"
#include "system/printer_ports.h"
#include "system/system_devices.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace scalelist::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

std::string readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Waits for a spooler that runs on after the program let go of it.
std::string awaitFile(const fs::path& path, std::size_t size)
{
    const auto giveUp = Clock::now() + 10s;
    // When the time runs out, whatever has arrived is returned, so the caller's comparison fails
    // instead of hanging. `exists` comes first because `file_size` throws on a missing file.
    while (Clock::now() < giveUp) {
        if (fs::exists(path) && fs::file_size(path) >= size) {
            break;
        }
        std::this_thread::sleep_for(10ms);
    }
    return readAll(path);
}

// A scripted terminal whose input descriptor can be made readable from
// outside: a "key" that arrives while the program waits on the printer. The
// key it then delivers is F10.
class ArrivingKeys final : public Terminal {
public:
    ArrivingKeys()
    {
        int ends[2];
        // Non-blocking, so that `readKey` falls through to the script when no byte is waiting;
        // close-on-exec, so that a spooler does not inherit the ends.
        if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
            throw std::runtime_error("pipe failed");
        }
        read_ = ends[0];
        write_ = ends[1];
    }
    ~ArrivingKeys() override
    {
        ::close(read_);
        ::close(write_);
    }
    ArrivingKeys(const ArrivingKeys&) = delete;
    ArrivingKeys& operator=(const ArrivingKeys&) = delete;

    std::optional<KeyEvent> readKey(int timeoutMs) override
    {
        char byte = 0;
        if (::read(read_, &byte, 1) == 1) {
            if (byte == 's') {
                throw Terminated{SIGTERM};  // as the curses terminal reports a signal
            }
            return KeyEvent::function(10);
        }
        return script.readKey(timeoutMs);
    }
    void render(const Screen& screen) override
    {
        script.render(screen);
        ++frames_;
        // The optional stays set, so only the first such frame counts, and the reason is taken
        // from that same frame. Rows hold code page 437 and are converted to match the UTF-8
        // search text.
        if (!firstMessage && cp437ToUtf8(screen.rowText(12)).find("Papier fehlt!") != std::string::npos) {
            firstMessage = frames_;
            reasonWithMessage = cp437ToUtf8(screen.rowText(19));
        }
        if (!firstQuestion &&
            cp437ToUtf8(screen.rowText(6)).find("Noch ein Register für") != std::string::npos) {
            firstQuestion = frames_;
        }
    }
    int inputDescriptor() const override { return read_; }

    // Presses F10 after `delay`, from another thread.
    std::thread pressQuitAfter(std::chrono::milliseconds delay) const { return arriveAfter(delay, 'q'); }
    // A termination signal after `delay`.
    std::thread signalAfter(std::chrono::milliseconds delay) const { return arriveAfter(delay, 's'); }

    ScriptedTerminal script;
    // The first frames shown with a paper message and with the first
    // continuation question (counted from 1), and the reason line under
    // that message.
    std::optional<std::size_t> firstMessage;
    std::optional<std::size_t> firstQuestion;
    std::string reasonWithMessage;

private:
    std::size_t frames_ = 0;
    std::thread arriveAfter(std::chrono::milliseconds delay, char what) const
    {
        // The descriptor is copied into the thread, but it stays valid only until the destructor
        // closes it. The caller must therefore join the thread before the terminal goes away.
        return std::thread([fd = write_, delay, what] {
            std::this_thread::sleep_for(delay);
            [[maybe_unused]] const ssize_t n = ::write(fd, &what, 1);
        });
    }

    int read_ = -1;
    int write_ = -1;
};

// The whole program on real system devices with the printer given.
struct SystemRig {
    using PrinterOf = std::function<std::string(const fs::path& root)>;

    // `printer` is called once the root exists and before the devices are made, so it may also
    // create files there. A result that starts with '|' is a command, any other a device path.
    explicit SystemRig(const PrinterOf& printer, std::chrono::milliseconds byteTimeout = 2000ms,
                       std::chrono::milliseconds restart = 50ms,
                       const Deliverable& deliverable = pclDeliverable)
        : root((ignoreDeviceSignals(), makeRoot())),
          devices(makeSystemDevices(DeviceSettings{printer(root), root / "TEMP"}, byteTimeout, restart)),
          console(terminal),
          channel(*devices),
          program(deliverable, console, channel)
    {
        setUpFullList(program.record);
        armQuitKey(program);
    }
    // Runs before any member is destroyed, so the spoolers are ended while `channel` still exists,
    // and the directory is removed after them. The negative pid addresses the shell's whole
    // process group, which takes its `sleep` along. A missing pid file reads as an empty string
    // and is skipped.
    ~SystemRig()
    {
        // A spooler the program let go of on purpose: ended here, not left
        // running after the test.
        if (const std::string pid = readAll(root / "spooler.pid"); !pid.empty()) {
            ::kill(-std::stoi(pid), SIGKILL);
        }
        endSpoolers();
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    SystemRig(const SystemRig&) = delete;
    SystemRig& operator=(const SystemRig&) = delete;

    static fs::path makeRoot()
    {
        std::string pattern = (fs::temp_directory_path() / "scalelist-spooler-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        return pattern;
    }

    void printSeries(int lists)
    {
        program.record.printAnswer = "j";
        openPrinter(program);
        for (int i = 0; i < lists; ++i) {
            writeChannelList(program);
        }
        closePrinter(program);
    }

    std::string row(int r) const { return cp437ToUtf8(console.screen().rowText(r)); }

    // The order of declaration is the order of construction: the initializer of `root` also calls
    // `ignoreDeviceSignals`, before any device exists, and each later object is built from members
    // above it.
    fs::path root;
    ArrivingKeys terminal;
    std::unique_ptr<Devices> devices;
    Console console;
    OutputChannel channel;
    Program program;
};

// The bytes of a series as a device would get them when nothing fails.
std::string seriesBytes(int lists, const Deliverable& deliverable = pclDeliverable)
{
    TestProgram t(deliverable);
    setUpFullList(t.record());
    t.record().printAnswer = "j";
    openPrinter(t.program);
    for (int i = 0; i < lists; ++i) {
        writeChannelList(t.program);
    }
    closePrinter(t.program);
    return t.devices.printerBytes();
}

std::vector<std::string> jobsIn(const fs::path& directory)
{
    // The iterator gives the files in no fixed order, so a comparison of the whole vector is
    // reliable only where one job is expected.
    std::vector<std::string> jobs;
    for (const auto& entry : fs::directory_iterator(directory)) {
        if (entry.path().filename().string().starts_with("job.")) {
            jobs.push_back(readAll(entry.path()));
        }
    }
    return jobs;
}

// A spooler that runs on after `work` for longer than any test waits.
std::string lingering(const fs::path& root, const std::string& work)
{
    // The shell writes its pid first, for the rig's destructor to find. The final `sleep` is three
    // times the ten seconds the tests allow, so a program that waited for the spooler's exit would
    // miss the limit.
    return "|echo $$ > '" + (root / "spooler.pid").string() + "'; " + work + "; sleep 30";
}

// A spooler whose first job fails the way `failure` says; every later job
// keeps its input in job.<pid>.
std::string spoolerFailingOnce(const fs::path& root, const std::string& failure)
{
    // The file `failed` marks that the first job has run. `$$` stands outside the single quotes so
    // that the shell fills in its pid: a series sent twice would leave two files instead of
    // overwriting one.
    const std::string dir = root.string();
    return "|if [ -e '" + dir + "/failed' ]; then cat > '" + dir + "/job.'$$; else touch '" + dir +
           "/failed'; " + failure + "; fi";
}

TEST(Spooler, FailedJobIsReportedAndTheWholeSeriesIsSentAgainAsOneJob)
{
    struct Case {
        const char* name;
        std::string failure;
        std::string reason;
    };
    // The reason is the first line of the error output or, without one, the command's first word
    // with its status; here that word is `if`. In the first case each typographic quotation mark
    // turns into one '?' and the second line is dropped. In the third, ESC, 0x01 and 0xFF each
    // become '?', the tab a blank, and the line end disappears.
    const std::vector<Case> cases{
        {"exit status with a message",
         "echo 'lp: Drucker „werkstatt“ fehlt' >&2; echo zweite Zeile >&2; exit 1",
         "Druckauftrag: lp: Drucker ?werkstatt? fehlt"},
        {"exit status alone", "exit 3", "Druckauftrag: if endete mit Status 3"},
        {"control and stray bytes in its message",
         "printf 'lp: \\033[2J\\001\\377\\tkaputt\\r\\n' >&2; exit 1", "Druckauftrag: lp: ?[2J?? kaputt"},
    };
    const std::string expected = seriesBytes(2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SystemRig rig([&](const fs::path& root) { return spoolerFailingOnce(root, c.failure); });
        rig.printSeries(2);

        const std::vector<std::string> jobs = jobsIn(rig.root);
        ASSERT_EQ(jobs.size(), 1U);
        EXPECT_EQ(jobs[0], expected) << "every byte of the series once, the set-up first";
        EXPECT_NE(rig.row(12).find_first_not_of(' '), std::string::npos) << "a device message was shown";
        // Padding to 80 columns catches leftovers of a longer message. `size()` counts bytes,
        // which equal columns here because the expected reasons are ASCII.
        EXPECT_EQ(rig.row(19), c.reason + std::string(80 - c.reason.size(), ' '));
        EXPECT_EQ(rig.console.screen().at(19, 1).attr, Attribute::of(8, 0));
    }
}

// The keys of one list (C = 100, H = 50) printed, then, once the printer
// message has had its pause, the end of the series and of the program.
void printOneList(ScriptedTerminal& terminal)
{
    script(terminal, point("C", "100") + point("H", "50") + "\r\r" + "jj");
    terminal.idle(1);
    script(terminal, "nnj");
}

// lp to a queue that does not exist ends at once without reading: the
// message shows before the program goes on, and the series goes out once.
class SpoolerEndingAtOnce : public ::testing::TestWithParam<const Deliverable*> {};

// The typed list is printed through a `TestProgram` first to get the expected bytes; `seriesBytes`
// would not do, since it prints the `setUpFullList` record. The same keys then go to a rig whose
// `lp` fails on its first start.
TEST_P(SpoolerEndingAtOnce, ShowsThePrinterMessageBeforeTheNextQuestion)
{
    const Deliverable& deliverable = *GetParam();
    TestProgram device(deliverable);
    printOneList(device.terminal);
    ASSERT_EQ(device.run(Page::EntryStart), Ending::End) << device.screen().toText();
    const std::string series = device.devices.printerBytes();

    struct Case {
        const char* name;
        std::string failure;  // the first start of lp
    };
    const std::vector<Case> cases{
        {"at once", "exit 3"},
        {"after a moment", "sleep 0.3; exit 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SystemRig rig(
            [&](const fs::path& root) {
                const fs::path lp = root / "lp";
                // The stream is a temporary that closes at the semicolon, so the script is
                // complete before it is made executable and started.
                std::ofstream(lp) << "#!/bin/sh\nif [ -e '" << root.string() << "/failed' ]; then cat > '"
                                  << root.string() << "/job.'$$; else touch '" << root.string()
                                  << "/failed'; " << c.failure << "; fi\n";
                fs::permissions(lp, fs::perms::owner_all);
                return "|" + lp.string() + " -d nosuchqueue -o raw";
            },
            2000ms, 50ms, deliverable);
        rig.program.record = ScaleList{};  // as on a fresh start: nothing offered for editing
        printOneList(rig.terminal.script);
        const RunResult result = runPages(rig.program, Page::EntryStart);
        EXPECT_FALSE(result.quit);
        EXPECT_EQ(result.fatalError, 0);
        ASSERT_TRUE(rig.terminal.firstMessage);
        ASSERT_TRUE(rig.terminal.firstQuestion);
        EXPECT_LT(*rig.terminal.firstMessage, *rig.terminal.firstQuestion);
        // The command is given with its full path, but the reason names only `lp`.
        const std::string reason = "Druckauftrag: lp endete mit Status 3";
        EXPECT_EQ(rig.terminal.reasonWithMessage, reason + std::string(80 - reason.size(), ' '));
        EXPECT_EQ(jobsIn(rig.root), std::vector<std::string>{series}) << "the series once, as one job";
    }
}

// A further deliverable would also be named "escp" by this lambda, and GoogleTest rejects
// duplicate names.
INSTANTIATE_TEST_SUITE_P(Spooler, SpoolerEndingAtOnce, ::testing::Values(&pclDeliverable, &escpDeliverable),
                         [](const auto& test) { return test.param == &pclDeliverable ? "pcl" : "escp"; });

TEST(Spooler, F10WhileTheEndOfAListWaitsForTheSpoolerEndsAtOnce)
{
    // This spooler never reads its input, which keeps `writeChannelList` waiting until the key
    // arrives. With a command that reads, the list would get through and only `closePrinter` would
    // wait.
    SystemRig rig([](const fs::path& root) { return lingering(root, "sleep 30"); });
    rig.program.record.printAnswer = "j";
    openPrinter(rig.program);
    std::thread quit = rig.terminal.pressQuitAfter(200ms);
    const auto start = Clock::now();
    EXPECT_THROW(writeChannelList(rig.program), Quit);
    quit.join();
    EXPECT_LT(Clock::now() - start, 10s);
}

TEST(Spooler, CommandThatCannotRunIsReportedUntilF10)
{
    SystemRig rig([](const fs::path&) { return "|no-such-spooler-command -d werkstatt"; });
    rig.terminal.script.idle(2).press(10);
    EXPECT_THROW(rig.printSeries(1), Quit);
    // Leaving through `Quit` has blanked the console's screen, so the message must be read from
    // the last frame rendered.
    EXPECT_EQ(rig.console.screen().toText(), Screen().toText());
    // The last frame shown before F10: the message and the shell's complaint,
    // which names the command.
    const std::string reason = cp437ToUtf8(rig.terminal.script.lastFrame().rowText(19));
    EXPECT_TRUE(reason.starts_with("Druckauftrag: ")) << reason;
    EXPECT_NE(reason.find("no-such-spooler-command"), std::string::npos) << reason;
}

TEST(Spooler, ASpoolerThatWritesMuchToItsErrorOutputDoesNotBlock)
{
    SystemRig rig([](const fs::path& root) {
        // Three million bytes are far more than a pipe holds by default, and `cat` starts only
        // after they are written. If the program did not drain the error output while sending,
        // both sides could block on each other. The command ends with status 0, so the text alone
        // must not count as a failure.
        return "|head -c 3000000 /dev/zero | tr '\\0' x >&2; cat > '" + (root / "job.1").string() + "'";
    });
    rig.printSeries(2);
    EXPECT_EQ(readAll(rig.root / "job.1"), seriesBytes(2));
}

TEST(Spooler, RunsInASessionOfItsOwn)
{
    SystemRig rig([](const fs::path& root) {
        const std::string dir = root.string();
        // Field 6 of `/proc/<pid>/stat` is the session id, and `$$` makes it that of the spooler's
        // shell.
        return "|awk '{print $6}' /proc/$$/stat > '" + dir + "/sid'; cat > '" + dir + "/job.1'";
    });
    rig.printSeries(1);
    const std::string sid = readAll(rig.root / "sid");
    ASSERT_FALSE(sid.empty());
    EXPECT_NE(std::stol(sid), static_cast<long>(::getsid(0))) << "Ctrl+C in the terminal must not reach it";
}

TEST(Spooler, F10WhileTheEndOfTheSeriesWaitsForTheSpoolerEndsAtOnce)
{
    // `cat` takes the whole list, so `writeChannelList` returns and the wait falls in
    // `closePrinter`. The key thread starts only after the list, so the key cannot interrupt an
    // earlier step.
    SystemRig rig([](const fs::path& root) { return lingering(root, "cat > /dev/null"); });
    rig.program.record.printAnswer = "j";
    openPrinter(rig.program);
    writeChannelList(rig.program);
    std::thread quit = rig.terminal.pressQuitAfter(200ms);
    const auto start = Clock::now();
    EXPECT_THROW(closePrinter(rig.program), Quit);
    quit.join();
    EXPECT_LT(Clock::now() - start, 10s);
}

TEST(Spooler, SignalWhileTheEndOfTheSeriesWaitsEndsAtOnce)
{
    SystemRig rig([](const fs::path& root) { return lingering(root, "cat > /dev/null"); });
    rig.program.record.printAnswer = "j";
    openPrinter(rig.program);
    writeChannelList(rig.program);
    std::thread signal = rig.terminal.signalAfter(200ms);
    const auto start = Clock::now();
    // `Terminated` from `readKey` has to come through `closePrinter` as it is; a `Quit` would fail
    // here.
    EXPECT_THROW(closePrinter(rig.program), Terminated);
    signal.join();
    EXPECT_LT(Clock::now() - start, 10s);
}

TEST(Spooler, F10WhileANewJobWaitsForItsStartEndsAtOnce)
{
    // The job fails and the next may start only after 30 seconds. The key comes at 500 ms, in the
    // middle of that pause, so ending within ten seconds means that the pause was cut short.
    SystemRig rig([](const fs::path&) { return "|exit 1"; }, 2000ms, 30000ms);
    rig.program.record.printAnswer = "j";
    std::thread quit = rig.terminal.pressQuitAfter(500ms);
    const auto start = Clock::now();
    EXPECT_THROW(rig.printSeries(1), Quit);
    quit.join();
    EXPECT_LT(Clock::now() - start, 10s);
}

TEST(Spooler, EndingTheProgramHandsTheJobOverWithoutWaiting)
{
    SystemRig rig(
        [](const fs::path& root) { return lingering(root, "cat > '" + (root / "job.1").string() + "'"); });
    const fs::path job = rig.root / "job.1";
    // A channel of its own, to be let go of as unwinding after F10 or a
    // signal does.
    auto channel = std::make_unique<OutputChannel>(*rig.devices);
    // The rig's own channel and program stay unused. This program works on the channel above and
    // must not print after `channel.reset()`.
    Program program(pclDeliverable, rig.console, *channel);
    setUpFullList(program.record);
    program.record.printAnswer = "j";
    openPrinter(program);
    writeChannelList(program);
    const auto start = Clock::now();
    // Destroys the channel without `closePrinter`. The spooler still sleeps 30 seconds after `cat`
    // ends, so waiting for its exit would break the limit.
    channel.reset();
    EXPECT_LT(Clock::now() - start, 10s);
    const std::string expected = seriesBytes(1);
    const std::string sent = expected.substr(0, expected.size() - 7);  // all but the final eject and reset
    EXPECT_EQ(awaitFile(job, sent.size()), sent);
}

TEST(Spooler, AtMostOneStartEveryRestartInterval)
{
    SystemRig rig(
        [](const fs::path& root) { return "|echo x >> '" + (root / "starts").string() + "'; exit 1"; },
        2000ms, 400ms);
    const fs::path starts = rig.root / "starts";
    rig.terminal.script.idle(6).press(10);
    const auto start = Clock::now();
    EXPECT_THROW(rig.printSeries(1), Quit);
    const auto elapsed = Clock::now() - start;
    // Each start appends "x" and a newline, two bytes, so half the size is the number of starts.
    const auto jobs = static_cast<long>(readAll(starts).size() / 2);
    EXPECT_GE(jobs, 1);
    // One start at the beginning and one for each full 400 ms: 1300 ms allow 1 + 3 = 4. The
    // measured time encloses all starts, so a slow machine only raises the limit.
    EXPECT_LE(jobs, 1 + std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() / 400);
}

// --- the device ------------------------------------------------------------------

TEST(PrinterDevice, F10WhileThePrinterDoesNotTakeBytesEndsAtOnce)
{
    // The byte timeout of 20 seconds lies above the ten allowed below, so the timeout cannot be
    // what ends the wait in time. The FIFO is made afterwards because the rig creates its
    // directory.
    SystemRig probe([](const fs::path& root) { return (root / "lp").string(); }, 20000ms);
    const fs::path fifo = probe.root / "lp";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The reader comes first, since a non-blocking open for writing fails with ENXIO while no one
    // has the FIFO open for reading. Nothing is ever read from it, so the buffer stays full.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    // A printer whose buffer is full: nothing more is taken.
    const int filler = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(filler, 0);
    const std::string block(4096, 'x');
    while (::write(filler, block.data(), block.size()) > 0) {
    }
    std::thread quit = probe.terminal.pressQuitAfter(200ms);
    const auto start = Clock::now();
    probe.program.record.printAnswer = "j";
    EXPECT_THROW(openPrinter(probe.program), Quit);
    quit.join();
    EXPECT_LT(Clock::now() - start, 10s);
    ::close(filler);
    ::close(reader);
}

TEST(PrinterDevice, ReasonLineNamesTheDeviceAndTheCause)
{
    struct Case {
        const char* name;
        std::string device;  // relative to the rig's root
        std::string words;
    };
    // In the first case not even the directory `usb` exists. In the second the FIFO is made but
    // has no reader, the state in which a non-blocking open for writing reports ENXIO.
    const std::vector<Case> cases{
        {"missing", "usb/lp0", "nicht vorhanden"},
        {"fifo without reader", "lp", "Gerät nicht angeschlossen"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SystemRig rig([&](const fs::path& root) { return (root / c.device).string(); });
        const fs::path device = rig.root / c.device;
        if (c.device == "lp") {
            ASSERT_EQ(::mkfifo(device.c_str(), 0600), 0);
        }
        rig.terminal.script.idle(1).press(10);
        rig.program.record.printAnswer = "j";
        EXPECT_THROW(openPrinter(rig.program), Quit);
        const Screen& shown = rig.terminal.script.lastFrame();
        EXPECT_EQ(cp437ToUtf8(shown.rowText(12)).substr(27, 26), "Bitte Drucker einschalten!");
        const std::string expected = cp437ToUtf8(reasonLine("Drucker", device.string(), c.words));
        // Only the length of the expected line is compared, which leaves out what follows it in
        // the row. Both sides are converted before the cut, because an umlaut takes two bytes in
        // UTF-8.
        EXPECT_EQ(cp437ToUtf8(shown.rowText(19)).substr(0, expected.size()), expected);
        EXPECT_EQ(shown.at(19, 1).attr, Attribute::of(8, 0));
    }
}

}  // namespace
}  // namespace scalelist::testing
