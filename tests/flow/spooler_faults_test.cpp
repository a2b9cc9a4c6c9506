// Printed series through a failing spooler (the fake one, which keeps the
// real spooler port's contract): whatever fails, every job the spooler
// completes is one whole series, byte for byte as without the failure, and
// no series is printed twice.

#include "output_fixture.h"

#include "output/printed_list.h"
#include "output/printer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace scalelist::testing {
namespace {

using End = FakeDevices::JobEnd;

// The fake devices with a spooler, the size of every write recorded (one
// write is one output unit), and a hook at each end of a series: what
// arrives at the terminal while the program waits for the spooler's end.
class SpoolerDevices final : public Devices {
public:
    SpoolerDevices() { fake.useSpooler(); }

    std::unique_ptr<PrinterPort> openPrinter() override
    {
        return std::make_unique<Port>(fake.openPrinter(), *this);
    }
    void makeTempDirectory() override { fake.makeTempDirectory(); }
    std::unique_ptr<FilePort> openOutputFile(std::string_view dosName) override
    {
        return fake.openOutputFile(dosName);
    }

    FakeDevices fake;
    std::vector<std::size_t> writes;
    std::function<void()> atFinish;

private:
    class Port final : public PrinterPort {
    public:
        Port(std::unique_ptr<PrinterPort> inner, SpoolerDevices& devices)
            : inner_(std::move(inner)), devices_(devices)
        {
        }
        PrinterReply put(unsigned char byte) override { return inner_->put(byte); }
        PortResult write(std::string_view bytes, KeyWatch& watch) override
        {
            devices_.writes.push_back(bytes.size());
            return inner_->write(bytes, watch);
        }
        PortResult settle(KeyWatch& watch) override { return inner_->settle(watch); }
        PortResult finish(KeyWatch& watch) override
        {
            if (devices_.atFinish) {
                devices_.atFinish();
            }
            return inner_->finish(watch);
        }

    private:
        std::unique_ptr<PrinterPort> inner_;
        SpoolerDevices& devices_;
    };
};

// The program on the fake spooler; letGo() ends it as F10 or a signal does,
// the channel let go of without its end.
struct SpoolerRig {
    struct Session {
        Session(const Deliverable& deliverable, Terminal& terminal, Devices& devices)
            : console(terminal), channel(devices), program(deliverable, console, channel)
        {
            setUpFullList(program.record);
            armQuitKey(program);
        }
        Console console;
        OutputChannel channel;
        Program program;
    };

    explicit SpoolerRig(const Deliverable& deliverable)
        : session(std::make_unique<Session>(deliverable, terminal, devices))
    {
    }

    Program& program() { return session->program; }

    void beginSeries()
    {
        program().record.printedLines = 40;
        program().record.printAnswer = "j";
        openPrinter(program());
    }

    // Set-up, a list with the page eject after it, a second list, the end.
    void printSeries()
    {
        beginSeries();
        writeChannelList(program());
        writeChannelList(program());
        closePrinter(program());
    }

    void letGo() { session.reset(); }

    std::vector<std::string> jobs(End end) const { return devices.fake.spoolerJobs(end); }

    ScriptedTerminal terminal;
    SpoolerDevices devices;
    std::unique_ptr<Session> session;
};

// The series' bytes as a device gets them when nothing fails, and its units.
struct CleanSeries {
    std::string bytes;
    std::vector<std::size_t> units;
};

CleanSeries cleanSeries(const Deliverable& deliverable)
{
    SpoolerRig rig(deliverable);
    rig.printSeries();
    TestProgram device(deliverable);
    setUpFullList(device.record());
    device.record().printedLines = 40;
    device.record().printAnswer = "j";
    openPrinter(device.program);
    writeChannelList(device.program);
    writeChannelList(device.program);
    closePrinter(device.program);
    EXPECT_EQ(rig.jobs(End::Completed), std::vector<std::string>{device.devices.printerBytes()})
        << "a spooler gets what a device gets, as one job";
    return {device.devices.printerBytes(), rig.devices.writes};
}

struct FaultCase {
    const char* name;
    std::function<void(FakeDevices&)> arm;
    int failedJobs;  // jobs started and discarded
};

class SpoolerFaults : public ::testing::TestWithParam<const Deliverable*> {};

TEST_P(SpoolerFaults, EveryCompletedJobIsTheWholeSeriesOnce)
{
    const CleanSeries clean = cleanSeries(*GetParam());
    const std::vector<FaultCase> cases{
        {"cannot start", [](FakeDevices& d) { d.failSpoolerStart(1); }, 0},
        {"cannot start, four times", [](FakeDevices& d) { d.failSpoolerStart(4); }, 0},
        {"ends with status 1", [](FakeDevices& d) { d.failSpoolerExit(1); }, 1},
        {"ends with status 1, three times", [](FakeDevices& d) { d.failSpoolerExit(3); }, 3},
        {"stops reading at the first byte, twice", [](FakeDevices& d) { d.failSpoolerWriteAt(1, 2); }, 2},
        {"ends at once without reading", [](FakeDevices& d) { d.failSpoolerAtOnce(1); }, 1},
        {"ends at once without reading, three times", [](FakeDevices& d) { d.failSpoolerAtOnce(3); }, 3},
        {"stops taking bytes at the last byte",
         [&](FakeDevices& d) { d.failSpoolerWriteAt(clean.bytes.size(), 1, 24); }, 1},
        {"stops reading in the second list, three times",
         [&](FakeDevices& d) { d.failSpoolerWriteAt(clean.bytes.size() * 3 / 4, 3); }, 3},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        SpoolerRig rig(*GetParam());
        c.arm(rig.devices.fake);
        rig.printSeries();
        EXPECT_EQ(rig.jobs(End::Completed), std::vector<std::string>{clean.bytes});
        EXPECT_EQ(rig.jobs(End::Failed).size(), static_cast<std::size_t>(c.failedJobs));
        EXPECT_TRUE(rig.jobs(End::Open).empty());
        EXPECT_EQ(rig.program().record.channelOpen, 0);
    }
}

// The spooler stops reading at the first and at the last byte of every unit,
// once: the unit that failed and everything before it go out again in a new
// job, and that job is the series.
TEST_P(SpoolerFaults, AtEveryUnitTheNewJobHoldsTheWholeSeries)
{
    const CleanSeries clean = cleanSeries(*GetParam());
    ASSERT_GT(clean.units.size(), 270U);
    std::size_t start = 0;
    for (std::size_t unit = 0; unit < clean.units.size(); ++unit) {
        const std::size_t length = clean.units[unit];
        for (const std::size_t n : {start + 1, start + length}) {
            if (n == start + length && length == 1) {
                continue;
            }
            SCOPED_TRACE("unit " + std::to_string(unit + 1) + ", byte " + std::to_string(n));
            SpoolerRig rig(*GetParam());
            rig.devices.fake.failSpoolerWriteAt(n, 1);
            rig.printSeries();
            ASSERT_EQ(rig.jobs(End::Completed), std::vector<std::string>{clean.bytes});
            const std::vector<std::string> failed = rig.jobs(End::Failed);
            ASSERT_EQ(failed.size(), 1U);
            ASSERT_EQ(failed[0], clean.bytes.substr(0, n - 1)) << "the failed job had the series up to there";
        }
        start += length;
    }
    EXPECT_EQ(start, clean.bytes.size());
}

TEST_P(SpoolerFaults, ASecondSeriesIsItsOwnJob)
{
    const CleanSeries clean = cleanSeries(*GetParam());
    for (const bool failFirst : {true, false}) {
        SCOPED_TRACE(failFirst ? "the first series fails" : "the second series fails");
        SpoolerRig rig(*GetParam());
        if (failFirst) {
            rig.devices.fake.failSpoolerExit(2);
        }
        rig.printSeries();
        if (!failFirst) {
            rig.devices.fake.failSpoolerWriteAt(300, 2);
        }
        rig.printSeries();
        EXPECT_EQ(rig.jobs(End::Completed), (std::vector<std::string>{clean.bytes, clean.bytes}));
        std::vector<int> series;
        for (const auto& job : rig.devices.fake.spoolerJobs()) {
            if (job.end == End::Completed) {
                series.push_back(job.series);
            }
        }
        EXPECT_EQ(series, (std::vector<int>{1, 2})) << "one completed job for each series";
    }
}

TEST_P(SpoolerFaults, TheReasonIsShownUnderTheMessage)
{
    SpoolerRig rig(*GetParam());
    rig.devices.fake.failSpoolerExit(1);
    rig.printSeries();
    // The last frame shown: the message of the failed end, before the retry.
    const std::string expected = "Druckauftrag: lp endete mit Status 1";
    const std::string row = cp437ToUtf8(rig.terminal.lastFrame().rowText(19));
    EXPECT_EQ(row, expected + std::string(80 - expected.size(), ' '));
    EXPECT_EQ(cp437ToUtf8(rig.terminal.lastFrame().rowText(12)).substr(31, 13), "Papier fehlt!");
}

// A spooler that ended at once without reading is found at the end of the
// first list, under the handler of its last unit, before the program goes
// on; the new job holds that list once.
TEST_P(SpoolerFaults, ASpoolerEndedAtOnceShowsAtTheEndOfTheFirstList)
{
    struct Case {
        const char* name;
        float linesBefore;
        std::vector<std::pair<int, std::string>> message;  // row and text from the first column shown
    };
    const std::vector<Case> cases{
        {"the empty line ends the list", 0, {{12, std::string(34, ' ') + "Papier fehlt!"}, {14, ""}}},
        {"the page eject ends the list",
         40,
         {{12, std::string(31, ' ') + "Papier fehlt!"},
          {14, std::string(27, ' ') + "Vorschub Taste betätigen!"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpoolerRig rig(*GetParam());
        rig.devices.fake.failSpoolerAtOnce(1);
        rig.program().record.printAnswer = "j";
        openPrinter(rig.program());
        rig.program().record.printedLines = c.linesBefore;
        writeChannelList(rig.program());
        const Screen& shown = rig.terminal.lastFrame();
        for (const auto& [row, text] : c.message) {
            EXPECT_EQ(cp437ToUtf8(shown.rowText(row)),
                      text + std::string(80 - utf8ToCp437(text).size(), ' '));
        }
        const std::string reason = "Druckauftrag: lp endete mit Status 3";
        EXPECT_EQ(cp437ToUtf8(shown.rowText(19)), reason + std::string(80 - reason.size(), ' '));
        EXPECT_EQ(rig.program().record.printedLines, c.linesBefore == 0 ? 15 : 0);

        const std::vector<std::string> failed = rig.jobs(End::Failed);
        ASSERT_EQ(failed.size(), 1U);
        rig.letGo();
        EXPECT_EQ(rig.jobs(End::HandedOver), failed) << "the new job: the set-up and the list, once";
    }
}

// F10 in the handler of a failing spooler: the failed jobs are gone, and
// nothing is handed over, since no job is open.
TEST_P(SpoolerFaults, F10WhileTheSpoolerFailsPrintsNothing)
{
    struct Case {
        const char* name;
        std::function<void(FakeDevices&)> arm;
    };
    const std::vector<Case> cases{
        {"cannot start", [](FakeDevices& d) { d.failSpoolerStart(); }},
        {"ends with status 1", [](FakeDevices& d) { d.failSpoolerExit(); }},
        {"stops reading", [](FakeDevices& d) { d.failSpoolerWriteAt(500); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpoolerRig rig(*GetParam());
        c.arm(rig.devices.fake);
        rig.terminal.idle(3).press(10);
        EXPECT_THROW(rig.printSeries(), Quit);
        rig.letGo();
        EXPECT_TRUE(rig.jobs(End::Completed).empty());
        EXPECT_TRUE(rig.jobs(End::HandedOver).empty());
        EXPECT_TRUE(rig.jobs(End::Open).empty());
    }
}

// F10 while the program waits for the spooler's end: its input is closed, the
// whole series is handed over. After a failed end the new job waits for its
// start first; F10 there ends the program before it, and nothing goes over.
TEST_P(SpoolerFaults, F10AtTheEndOfTheSeriesHandsOverWhatTheSpoolerHas)
{
    const CleanSeries clean = cleanSeries(*GetParam());
    struct Case {
        const char* name;
        int failures;
        std::vector<std::string> handedOver;
    };
    const std::vector<Case> cases{
        {"F10 while the spooler ends", 0, {clean.bytes}},
        {"F10 while the new job waits for its start", 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpoolerRig rig(*GetParam());
        rig.devices.fake.failSpoolerExit(c.failures);
        int finishes = 0;
        rig.devices.atFinish = [&] {
            if (++finishes == c.failures + 1) {
                rig.terminal.pressAhead(10);
            }
        };
        EXPECT_THROW(rig.printSeries(), Quit);
        rig.letGo();
        EXPECT_TRUE(rig.jobs(End::Completed).empty());
        EXPECT_EQ(rig.jobs(End::HandedOver), c.handedOver);
        EXPECT_EQ(rig.devices.fake.spoolerStarts(), 1) << "no start after F10";
    }
}

// The program ended in the middle of a series, after a failure: the job in
// progress goes over with everything sent so far, the failed unit in it.
TEST_P(SpoolerFaults, AnEndInTheMiddleOfTheSeriesHandsTheSeriesSoFarOver)
{
    SpoolerRig clean(*GetParam());
    clean.beginSeries();
    writeChannelList(clean.program());
    clean.letGo();
    const std::vector<std::string> handed = clean.jobs(End::HandedOver);
    ASSERT_EQ(handed.size(), 1U);
    const std::string firstList = handed.front();
    EXPECT_EQ(firstList, cleanSeries(*GetParam()).bytes.substr(0, firstList.size()));

    SpoolerRig rig(*GetParam());
    rig.devices.fake.failSpoolerWriteAt(firstList.size(), 2);
    rig.beginSeries();
    writeChannelList(rig.program());
    rig.letGo();
    EXPECT_EQ(rig.jobs(End::HandedOver), std::vector<std::string>{firstList});
    EXPECT_EQ(rig.jobs(End::Failed).size(), 2U);
}

INSTANTIATE_TEST_SUITE_P(SpoolerFaults, SpoolerFaults, ::testing::Values(&pclDeliverable, &escpDeliverable),
                         [](const auto& test) { return test.param == &pclDeliverable ? "pcl" : "escp"; });

}  // namespace
}  // namespace scalelist::testing
