// The fake spooler of the tests against the real spooler port: the same
// writes, ends of series and failures give the same completed jobs, so that
// what the flow tests and the fuzzer find with the fake holds for the
// program with a real spooler.

#include "base/cp437.h"
#include "system/printer_ports.h"
#include "system/system_devices.h"

#include <gtest/gtest.h>
#include "support/fake_devices.h"
#include "support/files.h"
#include "support/spoolers.h"

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace scalelist {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::endSpoolers;
using testing::namesIn;
using testing::readAll;

using Series = std::vector<std::string>;  // the output units of one series

// Two series as the channel hands them to the port: a set-up, lines, a
// unit of one byte, a page eject; the second a short one.
const std::vector<Series>& twoSeries()
{
    static const std::vector<Series> series{
        {"\033E\033&l70p\0339\r\n", "Mensurliste Dom\r\n", std::string(300, '-') + "\r\n", "x",
         "\xba C  \xb3 155.3\xba\r\n", "\f\033E"},
        {"zweite Serie\r\n", "\f"},
    };
    return series;
}

// The units after which a list ends, where the channel checks the job
// (settle): the second and the fifth of the first series, the first of the
// second.
bool endsAList(std::size_t series, std::size_t unit)
{
    return (series == 0 && (unit == 1 || unit == 4)) || (series == 1 && unit == 0);
}

std::string whole(const Series& units)
{
    std::string bytes;
    for (const std::string& unit : units) {
        bytes += unit;
    }
    return bytes;
}

constexpr int attemptLimit = 20;

// Sends each series through a port of its own as the channel and the
// printer handlers do: a failed unit again until it is taken (with the check
// of the job after a list's last unit), then the end
// of the series until it holds. Returns the failures met.
int printThrough(const std::function<std::unique_ptr<PrinterPort>()>& open, const std::vector<Series>& series)
{
    KeyWatch none;
    int failures = 0;
    for (std::size_t s = 0; s < series.size(); ++s) {
        const std::unique_ptr<PrinterPort> port = open();
        for (std::size_t u = 0; u < series[s].size(); ++u) {
            const std::string& unit = series[s][u];
            for (;;) {
                PortResult written = port->write(unit, none);
                if (written.error == 0) {
                    EXPECT_EQ(written.taken, unit.size());
                    if (!endsAList(s, u)) {
                        break;
                    }
                    // The check is part of the unit: its failure sends the unit again.
                    written = port->settle(none);
                    if (written.error == 0) {
                        break;
                    }
                }
                EXPECT_EQ(written.taken, 0U) << "nothing of a failed job stands";
                if (++failures > attemptLimit) {
                    throw std::runtime_error("the port fails for ever");
                }
            }
        }
        while (port->finish(none).error != 0) {
            if (++failures > attemptLimit) {
                throw std::runtime_error("the port fails for ever");
            }
        }
    }
    return failures;
}

class SpoolerContract : public ::testing::Test {
protected:
    SpoolerContract()
    {
        ignoreDeviceSignals();  // as the program does at its start
        std::string pattern = (fs::temp_directory_path() / "scalelist-contract-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        root = pattern;
    }
    ~SpoolerContract() override
    {
        endSpoolers();
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    SpoolerContract(const SpoolerContract&) = delete;
    SpoolerContract& operator=(const SpoolerContract&) = delete;

    // A spooler whose first `failing` starts do what `failure` says; every
    // later one keeps its input in job.<start>. Each start is counted.
    std::unique_ptr<PrinterPort> realPort(const std::string& failure, int failing) const
    {
        const std::string dir = "'" + root.string() + "'";
        const std::string command = "|n=$(( $(cat " + dir +
                                    "/count 2>/dev/null || echo 0) + 1 )); echo $n > " + dir +
                                    "/count; if [ $n -le " + std::to_string(failing) + " ]; then " + failure +
                                    "; else cat > " + dir + "/job.$(printf %03d $n); fi";
        return openPrinterPort(command, 2000ms, 0ms);
    }

    std::vector<std::string> realJobs() const
    {
        std::vector<std::string> jobs;
        for (const std::string& name : namesIn(root)) {
            if (name.starts_with("job.")) {
                jobs.push_back(readAll(root / name));
            }
        }
        return jobs;
    }

    int realStarts() const { return std::stoi(readAll(root / "count")); }

    fs::path root;
};

TEST_F(SpoolerContract, TheFakeCompletesTheJobsTheRealPortCompletes)
{
    const std::size_t firstLength = whole(twoSeries()[0]).size();
    struct Case {
        const char* name;
        std::string failure;  // what a failing start of the real spooler does (sh)
        int failing;          // failing starts
        std::function<void(FakeDevices&)> arm;
    };
    const std::vector<Case> cases{
        {"no failure", "true", 0, [](FakeDevices&) {}},
        {"cannot start, once", "exit 127", 1, [](FakeDevices& d) { d.failSpoolerStart(1); }},
        {"cannot start, three times", "exit 127", 3, [](FakeDevices& d) { d.failSpoolerStart(3); }},
        {"ends with status 1 once its input is closed", "cat >/dev/null; exit 1", 1,
         [](FakeDevices& d) { d.failSpoolerExit(1); }},
        {"ends with status 1, twice", "cat >/dev/null; exit 1", 2,
         [](FakeDevices& d) { d.failSpoolerExit(2); }},
        {"ends at once without reading", "exit 3", 1, [](FakeDevices& d) { d.failSpoolerAtOnce(1); }},
        {"ends at once without reading, three times", "exit 3", 3,
         [](FakeDevices& d) { d.failSpoolerAtOnce(3); }},
        {"stops reading at the first byte", "head -c 0 >/dev/null; exit 1", 1,
         [](FakeDevices& d) { d.failSpoolerWriteAt(1, 1); }},
        {"stops reading in the set-up, twice", "head -c 39 >/dev/null; exit 1", 2,
         [](FakeDevices& d) { d.failSpoolerWriteAt(40, 2); }},
        {"stops reading at the last byte of the series",
         "head -c " + std::to_string(firstLength - 1) + " >/dev/null; exit 1", 1,
         [&](FakeDevices& d) { d.failSpoolerWriteAt(firstLength, 1); }},
    };
    const std::vector<std::string> expected{whole(twoSeries()[0]), whole(twoSeries()[1])};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(root);
        fs::create_directory(root);
        const int realFailures = printThrough([&] { return realPort(c.failure, c.failing); }, twoSeries());

        FakeDevices fake;
        fake.useSpooler();
        c.arm(fake);
        const int fakeFailures = printThrough([&] { return fake.openPrinter(); }, twoSeries());

        EXPECT_EQ(realJobs(), expected) << "each series once, whole, as one job";
        EXPECT_EQ(fake.spoolerJobs(FakeDevices::JobEnd::Completed), expected);
        EXPECT_EQ(realFailures, c.failing);
        EXPECT_EQ(fakeFailures, c.failing);
        EXPECT_EQ(realStarts(), c.failing + 2);
        EXPECT_EQ(fake.spoolerStarts(), c.failing + 2);
        EXPECT_TRUE(fake.spoolerJobs(FakeDevices::JobEnd::Open).empty());
        EXPECT_TRUE(fake.spoolerJobs(FakeDevices::JobEnd::HandedOver).empty());
    }
}

TEST_F(SpoolerContract, APortLetGoOfHandsTheJobSoFarOver)
{
    const Series units = twoSeries()[0];
    const Series begun(units.begin(), units.end() - 1);
    KeyWatch none;
    {
        const std::unique_ptr<PrinterPort> port = realPort("true", 0);
        for (const std::string& unit : begun) {
            ASSERT_EQ(port->write(unit, none).error, 0);
        }
    }
    FakeDevices fake;
    fake.useSpooler();
    {
        const std::unique_ptr<PrinterPort> port = fake.openPrinter();
        for (const std::string& unit : begun) {
            ASSERT_EQ(port->write(unit, none).error, 0);
        }
    }
    // The real spooler reads on after the port has let go of it.
    const fs::path job = root / "job.001";
    const auto giveUp = std::chrono::steady_clock::now() + 10s;
    while (readAll(job).size() < whole(begun).size() && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(readAll(job), whole(begun));
    EXPECT_EQ(fake.spoolerJobs(FakeDevices::JobEnd::HandedOver), std::vector<std::string>{whole(begun)});
    EXPECT_TRUE(fake.spoolerJobs(FakeDevices::JobEnd::Completed).empty());
    while (::waitpid(-1, nullptr, WNOHANG) > 0) {
    }
}

// What only the fake tells: the discarded jobs and the series of each job.
TEST(FakeSpooler, KeepsEveryJobWithItsSeriesAndEnd)
{
    FakeDevices fake;
    fake.useSpooler();
    fake.failSpoolerWriteAt(5, 1, 24);
    KeyWatch none;
    {
        const std::unique_ptr<PrinterPort> port = fake.openPrinter();
        EXPECT_EQ(port->write("abc", none).error, 0);
        const PortResult refused = port->write("defg", none);
        EXPECT_EQ(refused.error, 24);
        EXPECT_EQ(refused.taken, 0U);
        EXPECT_EQ(cp437ToUtf8(refused.reason), "Druckauftrag: lp nimmt keine Daten an");
        EXPECT_EQ(port->write("defg", none).error, 0);
        EXPECT_EQ(port->finish(none).error, 0);
    }
    fake.failSpoolerExit(1);
    {
        const std::unique_ptr<PrinterPort> port = fake.openPrinter();
        EXPECT_EQ(port->write("xy", none).error, 0);
        EXPECT_EQ(port->finish(none).error, 57);
        EXPECT_EQ(port->put('z').error, 0);  // the next write starts a new job
    }
    using End = FakeDevices::JobEnd;
    const std::vector<FakeDevices::SpoolerJob>& jobs = fake.spoolerJobs();
    ASSERT_EQ(jobs.size(), 4U);
    const std::vector<std::tuple<int, std::string, End>> seen{
        {jobs[0].series, jobs[0].bytes, jobs[0].end},
        {jobs[1].series, jobs[1].bytes, jobs[1].end},
        {jobs[2].series, jobs[2].bytes, jobs[2].end},
        {jobs[3].series, jobs[3].bytes, jobs[3].end},
    };
    EXPECT_EQ(seen, (std::vector<std::tuple<int, std::string, End>>{{1, "abcd", End::Failed},
                                                                    {1, "abcdefg", End::Completed},
                                                                    {2, "xy", End::Failed},
                                                                    {2, "xyz", End::HandedOver}}));
    EXPECT_EQ(fake.printerOpens(), 2);
    EXPECT_EQ(fake.printerCloses(), 2);
    EXPECT_TRUE(fake.printerBytes().empty());
}

TEST(FakeSpooler, AStartThatFailsMakesNoJobAndTheEndOfAnEmptySeriesNone)
{
    FakeDevices fake;
    fake.useSpooler();
    fake.failSpoolerStart();
    KeyWatch none;
    {
        const std::unique_ptr<PrinterPort> port = fake.openPrinter();
        EXPECT_EQ(port->write("abc", none).error, 24);
        EXPECT_EQ(port->write("abc", none).error, 24);
        EXPECT_EQ(port->finish(none).error, 0) << "nothing was taken: no job to end";
    }
    EXPECT_TRUE(fake.spoolerJobs().empty());
    EXPECT_EQ(fake.spoolerStarts(), 2);
}

}  // namespace
}  // namespace scalelist
