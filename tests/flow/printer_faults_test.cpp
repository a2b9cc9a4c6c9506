#include "output_fixture.h"

#include "output/printed_list.h"
#include "output/printer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace scalelist::testing {
namespace {

// The fake devices, with the size of every write to the printer recorded:
// one write is one output unit.
class UnitLog final : public Devices {
public:
    std::unique_ptr<PrinterPort> openPrinter() override
    {
        return std::make_unique<Port>(fake.openPrinter(), writes);
    }
    void makeTempDirectory() override { fake.makeTempDirectory(); }
    std::unique_ptr<FilePort> openOutputFile(std::string_view dosName) override
    {
        return fake.openOutputFile(dosName);
    }

    FakeDevices fake;
    std::vector<std::size_t> writes;

private:
    class Port final : public PrinterPort {
    public:
        Port(std::unique_ptr<PrinterPort> inner, std::vector<std::size_t>& writes)
            : inner_(std::move(inner)), writes_(writes)
        {
        }
        PrinterReply put(unsigned char byte) override { return inner_->put(byte); }
        PortResult write(std::string_view bytes, KeyWatch& watch) override
        {
            writes_.push_back(bytes.size());
            return inner_->write(bytes, watch);
        }
        PortResult finish(KeyWatch& watch) override { return inner_->finish(watch); }

    private:
        std::unique_ptr<PrinterPort> inner_;
        std::vector<std::size_t>& writes_;
    };
};

struct SeriesRig {
    explicit SeriesRig(const Deliverable& deliverable)
        : console(terminal), channel(devices), program(deliverable, console, channel)
    {
        setUpFullList(program.record);
        armQuitKey(program);
    }

    // Set-up, a list with the page eject after it, a second list, the end.
    void printSeries()
    {
        program.record.printedLines = 40;
        program.record.printAnswer = "j";
        openPrinter(program);
        writeChannelList(program);
        writeChannelList(program);
        closePrinter(program);
    }

    const std::string& printed() const { return devices.fake.printerBytes(); }

    ScriptedTerminal terminal;
    UnitLog devices;
    Console console;
    OutputChannel channel;
    Program program;
};

TEST(PrinterUnits, EachUnitIsOneWrite)
{
    for (const Deliverable* deliverable : {&pclDeliverable, &escpDeliverable}) {
        SCOPED_TRACE(deliverable->name);
        SeriesRig rig(*deliverable);
        rig.program.record.printAnswer = "j";
        openPrinter(rig.program);
        rig.devices.writes.clear();
        rig.devices.fake.clearPrinterBytes();
        writeChannelList(rig.program);
        // A five-octave list: two title units, 133 of the table, the empty line.
        EXPECT_EQ(rig.devices.writes.size(), 136U);
        std::size_t written = 0;
        for (const std::size_t size : rig.devices.writes) {
            written += size;
        }
        EXPECT_EQ(written, rig.printed().size());
    }
}

struct FaultCase {
    const Deliverable* deliverable;
    int error;
};

class PrinterFaults : public ::testing::TestWithParam<FaultCase> {};

// The error at the first and at the last byte of every unit of a printed
// series, once: the unit is sent again whole, and nothing else twice.
TEST_P(PrinterFaults, AtEveryUnitOnlyTheFailedUnitIsSentTwice)
{
    const FaultCase& c = GetParam();
    SeriesRig clean(*c.deliverable);
    clean.printSeries();
    const std::string expected = clean.printed();
    const std::vector<std::size_t> units = clean.devices.writes;
    ASSERT_GT(units.size(), 270U);  // 2 x 136 and the set-up, eject and end

    std::size_t start = 0;
    for (std::size_t unit = 0; unit < units.size(); ++unit) {
        const std::size_t length = units[unit];
        for (const std::size_t taken : {std::size_t{0}, length - 1}) {
            if (taken == length - 1 && length == 1) {
                continue;
            }
            SCOPED_TRACE("unit " + std::to_string(unit + 1) + ", failing after " + std::to_string(taken) +
                         " of its " + std::to_string(length) + " bytes");
            SeriesRig rig(*c.deliverable);
            rig.devices.fake.failPrinterAt(start + taken + 1, c.error, 1);
            rig.printSeries();
            const std::string& printed = rig.printed();
            ASSERT_EQ(rig.devices.fake.printerRefusals(), 1U);
            ASSERT_EQ(printed.substr(0, start + taken), expected.substr(0, start + taken))
                << "what went out before the failure stays, once";
            if (taken == 0) {
                ASSERT_EQ(printed, expected);
                continue;
            }
            // The resent unit stands after the partial copy on the printer's
            // line; from the next line end on everything is as without the
            // failure.
            std::size_t resync = expected.find("\r\n", start + length);
            resync = resync == std::string::npos ? expected.size() : resync + 2;
            const std::string tail = expected.substr(resync);
            ASSERT_GE(printed.size(), start + taken + length + tail.size());
            ASSERT_EQ(printed.substr(printed.size() - tail.size()), tail);
        }
        start += length;
    }
    EXPECT_EQ(start, expected.size());
}

INSTANTIATE_TEST_SUITE_P(PrinterFaults, PrinterFaults,
                         ::testing::Values(FaultCase{&pclDeliverable, 24}, FaultCase{&pclDeliverable, 27},
                                           FaultCase{&pclDeliverable, 57}, FaultCase{&escpDeliverable, 24},
                                           FaultCase{&escpDeliverable, 27}, FaultCase{&escpDeliverable, 57}),
                         [](const auto& test) {
                             return std::string(test.param.deliverable == &pclDeliverable ? "pcl" : "escp") +
                                    std::to_string(test.param.error);
                         });

}  // namespace
}  // namespace scalelist::testing
