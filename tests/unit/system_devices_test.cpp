/*
 * Drives the devices built by makeSystemDevices against the real system: files, FIFOs and shell
 * commands in a fresh directory per test. The printer setting selects the port, a path for a
 * device file and a leading "|" for a spooler command; the tests look at the bytes that arrive and
 * at the error numbers. A refused byte can be sent again through the same port, and after a failed
 * spooler job the next write starts a new one with the whole series. The later tests cover the
 * directory behind C:\TEMP\, the file chosen for a DOS name, and the backup made before a file is
 * emptied.
 */
#include "system/system_devices.h"

#include "base/control.h"
#include "base/cp437.h"
#include "console/output_channel.h"
#include "system/printer_ports.h"

#include <gtest/gtest.h>
#include "support/error_of.h"
#include "support/files.h"
#include "support/spoolers.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace scalelist {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The byte timeout given to the devices. Tests of a printer that takes nothing wait it out, so it
// also sets their running time.
constexpr std::chrono::milliseconds shortTimeout{200};
constexpr std::chrono::milliseconds shortRestart{50};

using testing::endSpoolers;
using testing::idleScript;
using testing::namesIn;
using testing::readAll;
using testing::waitForFileScript;

// Each byte value once, NUL, CR and LF among them, so a port that stops at NUL or converts line
// ends gives a different result.
std::string allBytes()
{
    std::string bytes;
    for (int byte = 0; byte < 256; ++byte) {
        bytes.push_back(static_cast<char>(byte));
    }
    return bytes;
}

// Base of the fixtures here. SystemPrinterDevice, SystemSpooler and SystemTempDirectory are
// aliases of it, which gives each group a suite name without a class of its own.
class TempDir : public ::testing::Test {
protected:
    TempDir()
    {
        ignoreDeviceSignals();  // as the program does at its start
        // Not const, because mkdtemp writes the name it has chosen over the six X.
        std::string pattern = (fs::temp_directory_path() / "scalelist-devices-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        root = pattern;
    }

    ~TempDir() override
    {
        endSpoolers();
        std::error_code ignored;
        // Gives the owner access to root itself again, not to directories below it. Errors go into
        // `ignored`, since a destructor must not throw.
        fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(root, ignored);
    }

    std::unique_ptr<Devices> devicesWithPrinter(const std::string& printer)
    {
        return makeSystemDevices(DeviceSettings{printer, root / "TEMP"}, shortTimeout, shortRestart);
    }

    std::unique_ptr<Devices> devicesWithTemp(const fs::path& temp)
    {
        return makeSystemDevices(DeviceSettings{"", temp}, shortTimeout);
    }

    // A failed ASSERT leaves just this function, not the test that called it; the test goes on to
    // its own checks with bytes missing.
    static void put(PrinterPort& port, std::string_view bytes)
    {
        for (const char c : bytes) {
            const PrinterReply reply = port.put(static_cast<unsigned char>(c));
            ASSERT_TRUE(reply.taken);
            ASSERT_EQ(reply.error, 0);
        }
    }

    fs::path root;
};

// --- the printer as a device file ---------------------------------------------

using SystemPrinterDevice = TempDir;

TEST_F(SystemPrinterDevice, RegularFileStandingForThePrinterGetsExactlyTheBytes)
{
    const fs::path printer = root / "printer";
    std::ofstream(printer).close();
    auto devices = devicesWithPrinter(printer.string());
    // The port is a temporary destroyed at the end of the statement, so it is gone before the next
    // line opens another. The second series has to be appended: 256 + 13 = 269 bytes.
    put(*devices->openPrinter(), allBytes());
    put(*devices->openPrinter(), "second series");
    EXPECT_EQ(readAll(printer), allBytes() + "second series");
}

TEST_F(SystemPrinterDevice, MissingDeviceIsNotReadyUntilItAppears)
{
    const fs::path printer = root / "printer";
    auto devices = devicesWithPrinter(printer.string());
    auto port = devices->openPrinter();
    EXPECT_FALSE(fs::exists(printer)) << "opening the channel never creates the device";
    for (int attempt = 0; attempt < 2; ++attempt) {
        const PrinterReply reply = port->put('A');
        EXPECT_FALSE(reply.taken);
        EXPECT_EQ(reply.error, 24);
    }
    std::ofstream(printer).close();
    // The same port, without a new openPrinter(): it finds the device once a byte is to be
    // written. The refused 'A' was not kept, so the file holds "AB" and not "AAB" or more.
    put(*port, "AB");
    EXPECT_EQ(readAll(printer), "AB");
}

TEST_F(SystemPrinterDevice, FifoWithoutReaderIsNotReadyUntilAReaderComes)
{
    const fs::path fifo = root / "lp";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    auto devices = devicesWithPrinter(fifo.string());
    auto port = devices->openPrinter();
    const PrinterReply first = port->put('A');
    EXPECT_FALSE(first.taken);
    EXPECT_EQ(first.error, 24);

    // O_NONBLOCK lets this open return although no writer has the FIFO open.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    put(*port, "AB");
    // One byte more than expected, so that an 'A' kept from the refused attempt would show as a
    // read of 3.
    char received[3] = {};
    EXPECT_EQ(::read(reader, received, sizeof received), 2);
    EXPECT_EQ(std::string(received, 2), "AB");
    ::close(reader);
}

TEST_F(SystemPrinterDevice, ByteNotTakenInTimeIsATimeOut)
{
    const fs::path fifo = root / "lp";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    // The kernel may round the size up, so the test goes on with the capacity it returns, not with
    // 4096.
    const int capacity = ::fcntl(reader, F_SETPIPE_SZ, 4096);
    ASSERT_GT(capacity, 0);
    auto devices = devicesWithPrinter(fifo.string());
    auto port = devices->openPrinter();
    put(*port, std::string(static_cast<std::size_t>(capacity), 'x'));

    const auto start = std::chrono::steady_clock::now();
    // The FIFO is full and nobody reads, so this byte finds no room; the port has to wait out the
    // timeout before it gives up.
    const PrinterReply reply = port->put('y');
    EXPECT_GE(std::chrono::steady_clock::now() - start, shortTimeout);
    EXPECT_FALSE(reply.taken);
    EXPECT_EQ(reply.error, 24);

    // Draining makes room, and the refused byte goes through the same port: a time-out does not
    // spoil it for later bytes.
    std::string drained(static_cast<std::size_t>(capacity), '\0');
    EXPECT_EQ(::read(reader, drained.data(), drained.size()), capacity);
    put(*port, "y");
    ::close(reader);
}

// A printer behind a FIFO of one page that takes `piece` bytes (0: what the
// FIFO holds) every `pause`: a unit of `pages` FIFOs and `extra` bytes,
// written with the byte timeout, arrives whole and in time.
void expectWholeUnitThroughSlowFifo(const fs::path& root, std::size_t piece, std::chrono::milliseconds pause,
                                    std::chrono::milliseconds timeout, std::size_t pages, std::size_t extra)
{
    const fs::path fifo = root / "lp";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const int capacity = ::fcntl(reader, F_SETPIPE_SZ, 4096);
    ASSERT_GT(capacity, 0);
    // With a FIFO of 4096 bytes, 16 pages and 0 extra make 65536 bytes, 1 page and 1 extra make
    // 4097. Either way the end of the unit has room only after the reader has taken something.
    const std::string unit(static_cast<std::size_t>(capacity) * pages + extra, 'x');
    std::string got;
    std::atomic<bool> written{false};
    // No ASSERT may stand between here and join(): a return with the thread still joinable would
    // end the program through std::terminate.
    std::thread printer([&] {
        std::string buffer(piece != 0 ? piece : static_cast<std::size_t>(capacity), '\0');
        // Bounds the thread, so that join() returns even if bytes are lost.
        const auto giveUp = std::chrono::steady_clock::now() + 30s;
        while (got.size() < unit.size() && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(pause);
            const ssize_t n = ::read(reader, buffer.data(), buffer.size());
            // A result of zero or less is no end by itself: the FIFO may be empty for the moment,
            // or not yet opened by the port. It ends the loop only once `written` is set.
            if (n > 0) {
                got.append(buffer, 0, static_cast<std::size_t>(n));
            } else if (written) {
                break;  // the port has given up: nothing more comes
            }
        }
    });
    auto devices = makeSystemDevices(DeviceSettings{fifo.string(), root / "TEMP"}, timeout, shortRestart);
    auto port = devices->openPrinter();
    KeyWatch none;
    const PortResult sent = port->write(unit, none);
    written = true;
    printer.join();
    EXPECT_EQ(sent.error, 0);
    EXPECT_EQ(sent.taken, unit.size());
    EXPECT_EQ(got.size(), unit.size());
    // Compared as a bool, so that a mismatch does not print two strings of up to 64 KiB.
    EXPECT_TRUE(got == unit);
    ::close(reader);
}

// A printer that keeps taking bytes, slowly: a unit that needs longer than
// the byte timeout as a whole is no time-out while each part comes in time.
TEST_F(SystemPrinterDevice, SlowPrinterThatKeepsTakingBytesTakesTheWholeUnit)
{
    // Sixteen times what the FIFO holds, one FIFO's worth taken every tenth
    // of the byte timeout: the unit needs more than the timeout.
    constexpr std::chrono::milliseconds timeout{1000};
    // 16 portions with a pause of 100 ms each take about 1.6 s, against a timeout of 1 s.
    expectWholeUnitThroughSlowFifo(root, 0, timeout / 10, timeout, 16, 0);
}

// A FIFO whose reader takes a few bytes at a time (a script that passes the
// list on to a slow serial printer) frees its pipe only a page at a time,
// later than the byte timeout: the port waits while the pipe empties.
TEST_F(SystemPrinterDevice, FifoReadInSmallPiecesIsNoTimeOut)
{
    // 64 bytes every 25 ms: the page the FIFO holds takes 1,6 s to free,
    // longer than the timeout, before the unit's last byte has room.
    expectWholeUnitThroughSlowFifo(root, 64, 25ms, 1000ms, 1, 1);
}

TEST_F(SystemPrinterDevice, ReaderGoneIsAnInputOutputFailure)
{
    const fs::path fifo = root / "lp";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    auto devices = devicesWithPrinter(fifo.string());
    auto port = devices->openPrinter();
    // Makes the port hold the FIFO open, so that closing the reader breaks an existing connection
    // instead of preventing one.
    put(*port, "A");
    ::close(reader);

    const PrinterReply broken = port->put('B');  // SIGPIPE must not end the program
    EXPECT_FALSE(broken.taken);
    EXPECT_EQ(broken.error, 57);
    // A pending SIGPIPE would mean that it was merely blocked during the write and could still
    // strike later.
    sigset_t pending;
    sigpending(&pending);
    EXPECT_EQ(sigismember(&pending, SIGPIPE), 0);

    // Opening without a reader is 24, in contrast to the 57 of a connection that broke.
    const PrinterReply reopened = port->put('B');  // opened again: no reader now
    EXPECT_EQ(reopened.error, 24);
}

// --- the printer as a spooler ---------------------------------------------------

using SystemSpooler = TempDir;

TEST_F(SystemSpooler, EachOpeningIsOneJobWithExactlyTheBytes)
{
    // Earlier tests in this process may have handed a job over without
    // waiting, as the program does when it ends; only this test's count.
    while (::waitpid(-1, nullptr, WNOHANG) > 0) {
    }
    // $$ is the shell's process number, which gives each start a file of its own. Two series in
    // one job, or one series in two, would change the list below.
    auto devices = devicesWithPrinter("|cat > \"" + root.string() + "/job.$$\"");
    KeyWatch none;
    for (const std::string& series : {allBytes(), std::string("zweite Serie")}) {
        auto port = devices->openPrinter();
        put(*port, series);
        EXPECT_EQ(port->finish(none).error, 0);
    }

    std::vector<std::string> jobs;
    for (const std::string& name : namesIn(root)) {
        jobs.push_back(readAll(root / name));
    }
    // The file names follow process numbers, which need not rise from start to start, so the
    // contents are sorted. allBytes() begins with NUL and therefore comes before "zweite Serie".
    std::sort(jobs.begin(), jobs.end());
    EXPECT_EQ(jobs, (std::vector<std::string>{allBytes(), "zweite Serie"}));

    // Cleared so that ECHILD stems from this waitpid. -1 with ECHILD means that no child is left;
    // 0 would mean that one still runs.
    errno = 0;
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1) << "every spooler has been waited for";
    EXPECT_EQ(errno, ECHILD);
}

TEST_F(SystemSpooler, JobIsCompleteWhenTheChannelCloses)
{
    const fs::path job = root / "job";
    auto devices = devicesWithPrinter("|cat > \"" + job.string() + "\"");
    OutputChannel channel{*devices};
    channel.openPrinterChannel();
    channel.writeText("Mensurliste");
    channel.writeLineEnd();
    channel.closeChannel();
    // Read at once, without waiting: closeChannel() may return only when the spooler has written
    // everything. The CR LF comes from writeLineEnd().
    EXPECT_EQ(readAll(job), "Mensurliste\r\n");
}

TEST_F(SystemSpooler, SpoolerThatEndsEarlyFailsAndTheNextWriteSendsTheSeriesAgain)
{
    // The first job takes one read of its input and ends; later ones keep it.
    const fs::path job = root / "job";
    const std::string dir = root.string();
    // The file `once` tells the starts apart: the first finds it missing, makes it and ends after
    // its read; a later one finds it and copies its input to the end.
    auto devices = devicesWithPrinter("|if [ -e '" + dir + "/once' ]; then cat > '" + job.string() +
                                      "'; else touch '" + dir + "/once'; head -c 1 >/dev/null; fi");
    auto port = devices->openPrinter();
    KeyWatch none;
    std::string series;
    std::optional<PortResult> failure;
    const auto giveUp = std::chrono::steady_clock::now() + 10s;
    while (!failure && std::chrono::steady_clock::now() < giveUp) {
        // The length so far makes the units distinct: "unit 0;", "unit 7;", "unit 14;" and so on.
        // A unit lost or sent twice shows in the final comparison.
        const std::string unit = "unit " + std::to_string(series.size()) + ";";
        // Several units may be taken before the end of the spooler is noticed, so the failure
        // comes at no fixed unit; `series` collects those accepted until then.
        PortResult written = port->write(unit, none);
        if (written.error != 0) {
            failure = std::move(written);
        } else {
            series += unit;
            std::this_thread::sleep_for(5ms);
        }
    }
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->taken, 0U) << "nothing of a failed job counts";
    EXPECT_EQ(failure->error, 57);
    EXPECT_EQ(cp437ToUtf8(failure->reason), "Druckauftrag: if endete vor dem Ende der Daten");

    // The refused unit is not repeated; another one follows. As it counted as not taken, it must
    // not turn up in the new job, which gets the accepted units from the port and then these 5
    // bytes.
    const PortResult again = port->write("last;", none);
    EXPECT_EQ(again.error, 0);
    EXPECT_EQ(again.taken, 5U);
    EXPECT_EQ(port->finish(none).error, 0);
    EXPECT_EQ(readAll(job), series + "last;") << "the new job holds the whole series once";
}

TEST_F(SystemSpooler, SpoolerThatDoesNotReadIsATimeOutAndIsStopped)
{
    const fs::path marker = root / "stopped";
    // Written aside and renamed, so that the marker never stands empty.
    auto devices = devicesWithPrinter("|exec 2>/dev/null; trap 'echo TERM > \"" + marker.string() +
                                      ".new\" && mv \"" + marker.string() + ".new\" \"" + marker.string() +
                                      "\"; exit 1' TERM; " + idleScript());
    auto port = devices->openPrinter();
    KeyWatch none;
    // 1 MiB is more than a pipe holds by default on Linux (64 KiB), so the write cannot be
    // completed without a reader.
    const PortResult written = port->write(std::string(1 << 20, 'x'), none);
    EXPECT_EQ(written.error, 24);
    EXPECT_EQ(written.taken, 0U);
    EXPECT_EQ(cp437ToUtf8(written.reason), "Druckauftrag: exec nimmt keine Daten an");
    // The shell handles the signal in its own time, so the marker may appear after write() has
    // returned.
    const auto giveUp = std::chrono::steady_clock::now() + 10s;
    while (!fs::exists(marker) && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(readAll(marker), "TERM\n") << "an abandoned job must not reach the printer";
}

// A spooler command of several processes (a converter piped into lp, a
// command and something after it) is stopped whole: every process of it
// hears of it and ends, none goes on to print the abandoned part.
TEST_F(SystemSpooler, AbandonedJobOfSeveralProcessesIsStoppedWhole)
{
    // One part of the command: on TERM it notes so, then ends.
    const auto part = [&](const std::string& name) {
        // One marker per part, since a shared one could not tell whether both were stopped. iconv
        // and lp are mere labels here; neither program is run.
        const std::string marker = (root / ("stopped." + name)).string();
        return "{ trap 'echo TERM > \"" + marker + ".new\" && mv \"" + marker + ".new\" \"" + marker +
               "\"; exit 1' TERM; " + idleScript() + "; }";
    };
    struct Case {
        const char* what;
        std::string command;
        std::vector<std::string> parts;
    };
    const std::vector<Case> cases{
        {"a pipe", "exec 2>/dev/null; " + part("iconv") + " | " + part("lp"), {"iconv", "lp"}},
        {"a command and true after it", "exec 2>/dev/null; " + part("lp") + "; true", {"lp"}},
        {"a pipe and true after it",
         "exec 2>/dev/null; " + part("iconv") + " | " + part("lp") + "; true",
         {"iconv", "lp"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A marker left from the case before would satisfy the wait below at once and hide a
        // process that was not stopped.
        for (const auto& entry : fs::directory_iterator(root)) {
            fs::remove(entry.path());
        }
        auto devices = devicesWithPrinter("|" + c.command);
        auto port = devices->openPrinter();
        KeyWatch none;
        const PortResult written = port->write(std::string(1 << 20, 'x'), none);
        EXPECT_EQ(written.error, 24);
        EXPECT_EQ(written.taken, 0U);
        for (const std::string& name : c.parts) {
            const fs::path marker = root / ("stopped." + name);
            const auto giveUp = std::chrono::steady_clock::now() + 10s;
            while (!fs::exists(marker) && std::chrono::steady_clock::now() < giveUp) {
                std::this_thread::sleep_for(10ms);
            }
            EXPECT_EQ(readAll(marker), "TERM\n") << name << " was not stopped";
        }
    }
}

// The end of a list checks the job: a spooler that has ended is a failure
// there (with its first words that say something), one that lives on is not.
TEST_F(SystemSpooler, CheckAfterAListFindsASpoolerThatHasEnded)
{
    struct Case {
        const char* name;
        std::string script;  // the spooler lp, without reading its input
        std::string reason;
    };
    // The reason is picked in steps: the first line of the error output that is not blank; without
    // one, the exit status; for status 0, the early end itself. So "exit 3" gives "lp endete mit
    // Status 3", while status 1 with words gives the words.
    const std::vector<Case> cases{
        {"exit status 3 at once", "exit 3", "Druckauftrag: lp endete mit Status 3"},
        {"its words after an empty line", "printf '\\nlp: Fehler beim Drucken\\n' >&2; exit 1",
         "Druckauftrag: lp: Fehler beim Drucken"},
        {"its words after blank lines",
         "printf '  \\r\\n\\t\\nlp: The printer or class does not exist.\\n' >&2; exit 1",
         "Druckauftrag: lp: The printer or class does not exist."},
        {"status 0 before the end of the data", "exit 0", "Druckauftrag: lp endete vor dem Ende der Daten"},
    };
    // A script in the test's directory. The messages show just "lp", the last part of the
    // command's path, without directory or options.
    const fs::path lp = root / "lp";
    // The spooler ends once the list is in the pipe: ended before, it would
    // fail the write, not the check.
    const fs::path written = root / "written";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The script waits for this file; one left from the case before would let it end too
        // early.
        fs::remove(written);
        // The stream is a temporary, closed at the end of the statement, so the script is complete
        // before it is started.
        std::ofstream(lp) << "#!/bin/sh\n" << waitForFileScript(written) << "\n" << c.script << "\n";
        fs::permissions(lp, fs::perms::owner_all);
        auto devices = devicesWithPrinter("|" + lp.string() + " -d nosuchqueue -o raw");
        auto port = devices->openPrinter();
        KeyWatch none;
        ASSERT_EQ(port->write("Mensurliste\r\n", none).error, 0) << "the pipe takes it";
        // Makes the empty file that lets the script go on. The braces matter:
        // std::ofstream(written) would declare a variable of that name and make no file.
        std::ofstream{written};
        const PortResult checked = port->settle(none);
        EXPECT_EQ(checked.error, 57);
        EXPECT_EQ(checked.taken, 0U);
        EXPECT_EQ(cp437ToUtf8(checked.reason), c.reason);
    }
}

TEST_F(SystemSpooler, CheckAfterAListLetsASlowSpoolerBe)
{
    struct Case {
        const char* name;
        std::string work;  // before it reads
    };
    // In the second case the spooler has read nothing when the check ends, and that is no failure.
    // finish() then has to wait for the rest of the sleep, although the byte timeout is just 200
    // ms.
    const std::vector<Case> cases{
        {"reads after a moment", "sleep 0.3"},
        {"reads after longer than the check waits", "sleep 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path job = root / "job";
        fs::remove(job);
        auto devices = devicesWithPrinter("|" + c.work + "; cat > '" + job.string() + "'");
        auto port = devices->openPrinter();
        KeyWatch none;
        ASSERT_EQ(port->write("Mensurliste\r\n", none).error, 0);
        EXPECT_EQ(port->settle(none).error, 0);
        ASSERT_EQ(port->write("zweite\r\n", none).error, 0);
        EXPECT_EQ(port->finish(none).error, 0);
        EXPECT_EQ(readAll(job), "Mensurliste\r\nzweite\r\n") << "one job, each unit once";
    }
}

// --- the directory C:\TEMP\ -------------------------------------------------------

using SystemTempDirectory = TempDir;

TEST_F(SystemTempDirectory, IsMadeWithItsParentsAndMayExist)
{
    // Three levels are missing, as only root exists. The second call below finds the directory and
    // must not throw.
    const fs::path temp = root / "a" / "b" / "TEMP";
    auto devices = devicesWithTemp(temp);
    devices->makeTempDirectory();
    EXPECT_TRUE(fs::is_directory(temp));
    devices->makeTempDirectory();
}

TEST_F(SystemTempDirectory, FailuresHaveTheirNumbers)
{
    std::ofstream(root / "file").close();
    // A regular file in the place of the directory itself is 75; in the place of a parent it is
    // 76, the number ENOTDIR has in fileErrorNumber.
    EXPECT_EQ(errorOf([&] { devicesWithTemp(root / "file")->makeTempDirectory(); }), 75);
    EXPECT_EQ(errorOf([&] { devicesWithTemp(root / "file" / "TEMP")->makeTempDirectory(); }), 76);
}

TEST_F(SystemTempDirectory, ReadOnlyParentIsAnAccessError)
{
    if (::geteuid() == 0) {
        GTEST_SKIP() << "permissions do not bind root";
    }
    fs::create_directory(root / "ro");
    // Readable and searchable, but without write permission nothing can be made inside. ~TempDir
    // restores root alone, so the test gives this permission back itself.
    fs::permissions(root / "ro", fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(errorOf([&] { devicesWithTemp(root / "ro" / "TEMP")->makeTempDirectory(); }), 75);
    fs::permissions(root / "ro", fs::perms::owner_all);
}

// --- text files ---------------------------------------------------------------

class SystemTextFiles : public TempDir {
protected:
    // By now the base class has set root and the initialiser of `devices` has run, so the
    // directory can be made here.
    SystemTextFiles() { devices->makeTempDirectory(); }

    // Opens, writes and closes in one step. Backup and emptying of an existing file belong to the
    // opening, so a call with no bytes has these effects too.
    void writeFile(const std::string& dosName, std::string_view bytes)
    {
        auto file = devices->openOutputFile(dosName);
        expectDone(file->write(bytes));
        expectDone(file->close());
    }

    fs::path temp() const { return root / "TEMP"; }

    std::unique_ptr<Devices> devices = devicesWithTemp(root / "TEMP");
};

struct NameCase {
    const char* name;
    std::vector<std::string> existing;  // file-system names of files already there
    std::string dosName;                // CP437
    std::string written;                // the file that receives the list
    std::vector<std::string> filesAfter;
};

// Cases print as their names in the test output.
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

// Joins the fixture with a parameter, so that each case starts in a directory of its own without
// files from the others.
class FileNames : public SystemTextFiles, public ::testing::WithParamInterface<NameCase> {};

TEST_P(FileNames, OpenTheFileOfThatName)
{
    const NameCase& c = GetParam();
    for (const std::string& name : c.existing) {
        // Made empty, and an empty file gets no backup; hence filesAfter lists no .BAK.
        std::ofstream(temp() / name).close();
    }
    writeFile(c.dosName, "Liste");
    EXPECT_EQ(namesIn(temp()), c.filesAfter);
    EXPECT_EQ(readAll(temp() / c.written), "Liste");
}

// The exact name wins, then the first in byte order of those that differ in case only. For
// "stadtkir.TXT" that is "STADTKIR.TXT" before "Stadtkir.txt", although the latter was made first.
// É does not fold, so "église.TXT" becomes a second file.
const NameCase nameCases[] = {
    {"New", {}, "C:\\TEMP\\Stadtkir.TXT", "Stadtkir.TXT", {"Stadtkir.TXT"}},
    {"DirectoryInAnyCase", {}, "c:\\temp\\Stadtkir.TXT", "Stadtkir.TXT", {"Stadtkir.TXT"}},
    {"ReusedRegardlessOfCase", {"STADTKIR.txt"}, "C:\\TEMP\\Stadtkir.TXT", "STADTKIR.txt", {"STADTKIR.txt"}},
    {"UmlautsConverted", {}, "C:\\TEMP\\" + "Münster"_cp437 + ".TXT", "Münster.TXT", {"Münster.TXT"}},
    {"UmlautsRegardlessOfCase",
     {"MÜNSTER.TXT"},
     "C:\\TEMP\\" + "münster"_cp437 + ".TXT",
     "MÜNSTER.TXT",
     {"MÜNSTER.TXT"}},
    // Ä, Ö and Ü fold like A to Z, either way round.
    {"UmlautAeRegardlessOfCase", {"BÄR.TXT"}, "C:\\TEMP\\" + "bär"_cp437 + ".TXT", "BÄR.TXT", {"BÄR.TXT"}},
    {"UmlautOeRegardlessOfCase",
     {"köln.txt"},
     "C:\\TEMP\\" + "KÖLN"_cp437 + ".TXT",
     "köln.txt",
     {"köln.txt"}},
    {"UmlautUeRegardlessOfCase",
     {"füssen.TXT"},
     "C:\\TEMP\\" + "FÜSSEN"_cp437 + ".TXT",
     "füssen.TXT",
     {"füssen.TXT"}},
    {"OtherLettersKeepTheirCase",
     {"ÉGLISE.TXT"},
     "C:\\TEMP\\" + "église"_cp437 + ".TXT",
     "église.TXT",
     {"ÉGLISE.TXT", "église.TXT"}},
    {"BlanksPointsAndBackslash", {}, "C:\\TEMP\\St. M\\a .TXT", "St. M\\a .TXT", {"St. M\\a .TXT"}},
    {"ExactMatchWins",
     {"STADTKIR.TXT", "stadtkir.txt"},
     "C:\\TEMP\\stadtkir.txt",
     "stadtkir.txt",
     {"STADTKIR.TXT", "stadtkir.txt"}},
    {"ThenTheFirstInOrder",
     {"Stadtkir.txt", "STADTKIR.TXT"},
     "C:\\TEMP\\stadtkir.TXT",
     "STADTKIR.TXT",
     {"STADTKIR.TXT", "Stadtkir.txt"}},
    // An overlong form of "A" is no letter A: that file is not emptied.
    {"OverlongFormIsNoLetter", {"\xC1\x81.TXT"}, "C:\\TEMP\\A.TXT", "A.TXT", {"A.TXT", "\xC1\x81.TXT"}},
};

// The name field becomes part of the test's name, so it has to be unique and free of blanks and
// punctuation.
INSTANTIATE_TEST_SUITE_P(SystemDevices, FileNames, ::testing::ValuesIn(nameCases),
                         [](const auto& test) { return std::string(test.param.name); });

struct RefusedCase {
    const char* name;
    std::string dosName;
    int error;
};

// Cases print as their names in the test output.
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class RefusedNames : public SystemTextFiles, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedNames, AreNotUsed)
{
    EXPECT_EQ(errorOf([&] { devices->openOutputFile(GetParam().dosName); }), GetParam().error);
    EXPECT_TRUE(namesIn(temp()).empty());
    // root is looked at as well: "../x.TXT" taken literally would put its file beside TEMP, not in
    // it.
    EXPECT_EQ(namesIn(root), std::vector<std::string>{"TEMP"});
}

const RefusedCase refusedCases[] = {
    {"Slash", "C:\\TEMP\\../x.TXT", 75},
    {"SlashAlone", "C:\\TEMP\\a/b.TXT", 75},
    {"Nul", std::string("C:\\TEMP\\a\0b.TXT", 14), 75},
    {"ControlByte",
     "C:\\TEMP\\a\x01"
     "b.TXT",
     75},
    {"Escape", "C:\\TEMP\\\x1b.TXT", 75},
    {"Delete", "C:\\TEMP\\a\x7f.TXT", 75},
    {"NoName", "C:\\TEMP\\", 75},
    {"DotDot", "C:\\TEMP\\..", 75},
    {"OtherDirectory", "C:\\WINDOWS\\x.TXT", 76},
    {"OtherDrive", "D:\\TEMP\\x.TXT", 76},
};

INSTANTIATE_TEST_SUITE_P(SystemDevices, RefusedNames, ::testing::ValuesIn(refusedCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(SystemTextFiles, FailuresHaveTheirNumbers)
{
    // "dir.txt" finds this entry despite its case, and the call fails instead of making a second
    // name beside it.
    fs::create_directory(temp() / "DIR.TXT");
    EXPECT_EQ(errorOf([&] { devices->openOutputFile("C:\\TEMP\\dir.txt"); }), 75);
    // A plain open for writing would block on a FIFO without a reader; the call has to come back
    // with 68.
    ASSERT_EQ(::mkfifo((temp() / "FIFO.TXT").c_str(), 0600), 0);
    EXPECT_EQ(errorOf([&] { devices->openOutputFile("C:\\TEMP\\FIFO.TXT"); }), 68);
    // Opening a file does not make the directory; that takes makeTempDirectory().
    EXPECT_EQ(errorOf([&] { devicesWithTemp(root / "missing")->openOutputFile("C:\\TEMP\\A.TXT"); }), 76);
}

TEST_F(SystemTextFiles, ReadOnlyFileIsAnAccessError)
{
    if (::geteuid() == 0) {
        GTEST_SKIP() << "permissions do not bind root";
    }
    writeFile("C:\\TEMP\\A.TXT", "alt");
    fs::permissions(temp() / "A.TXT", fs::perms::owner_read);
    EXPECT_EQ(errorOf([&] { devices->openOutputFile("C:\\TEMP\\A.TXT"); }), 75);
    // The refusal must leave the text as it was, not emptied.
    EXPECT_EQ(readAll(temp() / "A.TXT"), "alt");
}

TEST_F(SystemTextFiles, EmptiedFileKeepsItsContentAsBackup)
{
    writeFile("C:\\TEMP\\Stadtkir.TXT", "erste Serie");
    std::ofstream(temp() / "STADTKIR.bak") << "alte Sicherung";
    // STADTKIR.TXT finds Stadtkir.TXT, which keeps its spelling. The backup likewise reuses the
    // name STADTKIR.bak, whose old content moves on to STADTKIR.bak.~1~. The checks before write()
    // show that the opening has already done this.
    auto file = devices->openOutputFile("C:\\TEMP\\STADTKIR.TXT");
    EXPECT_EQ(readAll(temp() / "Stadtkir.TXT"), "");
    EXPECT_EQ(readAll(temp() / "STADTKIR.bak"), "erste Serie");
    expectDone(file->write("zweite Serie"));
    expectDone(file->close());
    EXPECT_EQ(namesIn(temp()),
              (std::vector<std::string>{"STADTKIR.bak", "STADTKIR.bak.~1~", "Stadtkir.TXT"}));
    EXPECT_EQ(readAll(temp() / "STADTKIR.bak.~1~"), "alte Sicherung");
    EXPECT_EQ(readAll(temp() / "Stadtkir.TXT"), "zweite Serie");
}

// The second write puts "erste Serie" in Dom.BAK; the third moves it to .~1~ and puts "zweite
// Serie" there; the fourth moves that to .~2~. So .~1~ is the oldest and Dom.BAK the newest
// backup.
TEST_F(SystemTextFiles, BackupBesideTheFile)
{
    writeFile("C:\\TEMP\\Dom.TXT", "erste Serie");
    writeFile("C:\\TEMP\\Dom.TXT", "zweite Serie");
    writeFile("C:\\TEMP\\Dom.TXT", "dritte Serie");
    writeFile("C:\\TEMP\\Dom.TXT", "vierte Serie");
    EXPECT_EQ(namesIn(temp()),
              (std::vector<std::string>{"Dom.BAK", "Dom.BAK.~1~", "Dom.BAK.~2~", "Dom.TXT"}));
    EXPECT_EQ(readAll(temp() / "Dom.BAK.~1~"), "erste Serie");
    EXPECT_EQ(readAll(temp() / "Dom.BAK.~2~"), "zweite Serie");
    EXPECT_EQ(readAll(temp() / "Dom.BAK"), "dritte Serie");
    EXPECT_EQ(readAll(temp() / "Dom.TXT"), "vierte Serie");
}

TEST_F(SystemTextFiles, BackupKeepsItsFilesPermissions)
{
    // The rounds share one directory, so from the second on Dom.TXT and Dom.BAK exist already. The
    // new backup has to take the mode just set, not that of the backup before it.
    for (const mode_t mode : {0600U, 0640U, 0604U}) {
        SCOPED_TRACE(mode);
        writeFile("C:\\TEMP\\Dom.TXT", "erste Serie");
        ASSERT_EQ(::chmod((temp() / "Dom.TXT").c_str(), mode), 0);
        writeFile("C:\\TEMP\\Dom.TXT", "zweite Serie");
        struct stat info {};
        ASSERT_EQ(::stat((temp() / "Dom.BAK").c_str(), &info), 0);
        // st_mode also holds the file type; the mask leaves the nine permission bits.
        EXPECT_EQ(info.st_mode & 0777, mode);
        EXPECT_EQ(readAll(temp() / "Dom.BAK"), "erste Serie");
    }
}

TEST_F(SystemTextFiles, EmptyFileNeedsNoBackup)
{
    writeFile("C:\\TEMP\\Dom.TXT", "erste Serie");
    // Backs up "erste Serie" and leaves Dom.TXT empty. If the third write backed up the empty
    // file, Dom.BAK would be empty and "erste Serie" would have moved to .~1~.
    writeFile("C:\\TEMP\\Dom.TXT", "");
    writeFile("C:\\TEMP\\Dom.TXT", "dritte Serie");
    EXPECT_EQ(readAll(temp() / "Dom.BAK"), "erste Serie") << "the older backup stays";
    EXPECT_EQ(readAll(temp() / "Dom.TXT"), "dritte Serie");
}

TEST_F(SystemTextFiles, FailedBackupLeavesTheFileAlone)
{
    writeFile("C:\\TEMP\\Dom.TXT", "erste Serie");
    // A directory with content occupies the backup's name. The opening has to fail before Dom.TXT
    // is emptied, or its only copy would be lost.
    fs::create_directories(temp() / "Dom.BAK" / "inhalt");
    EXPECT_EQ(errorOf([&] { devices->openOutputFile("C:\\TEMP\\Dom.TXT"); }), 75);
    EXPECT_EQ(readAll(temp() / "Dom.TXT"), "erste Serie");
    // Nor may a half-made backup stay behind under another name.
    EXPECT_EQ(namesIn(temp()), (std::vector<std::string>{"Dom.BAK", "Dom.TXT"}));
}

TEST_F(SystemTextFiles, NewFileFollowsTheUmask)
{
    // The umask belongs to the whole process, so the old one is put back after the write. 0666
    // without the bits of 022 is 0644.
    const mode_t previous = ::umask(022);
    writeFile("C:\\TEMP\\A.TXT", "x");
    ::umask(previous);
    struct stat info {};
    ASSERT_EQ(::stat((temp() / "A.TXT").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644U);
}

// --- settings and error numbers -----------------------------------------------

TEST(FileErrorNumber, MapsTheSystemErrors)
{
    // Several system errors share a number: a missing path and a file in the place of a directory
    // are both 76, a full disk and an exhausted quota both 61. The number alone does not tell them
    // apart.
    const std::pair<int, int> cases[] = {
        {ENOENT, 76}, {ENOTDIR, 76}, {EACCES, 75}, {EPERM, 75},  {EISDIR, 75}, {EROFS, 70},
        {ENOSPC, 61}, {EDQUOT, 61},  {EMFILE, 67}, {ENFILE, 67}, {EIO, 57},    {EINVAL, 57},
    };
    for (const auto& [errnoValue, number] : cases) {
        EXPECT_EQ(fileErrorNumber(errnoValue), number) << errnoValue;
    }
    // The overload for std::error_code has to agree with the table: no_space_on_device is ENOSPC,
    // hence 61.
    EXPECT_EQ(fileErrorNumber(std::make_error_code(std::errc::no_space_on_device)), 61);
}

}  // namespace
}  // namespace scalelist
