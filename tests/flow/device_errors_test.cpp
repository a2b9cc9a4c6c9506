#include "output_fixture.h"

#include "output/printed_list.h"
#include "output/printer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace scalelist::testing {
namespace {

using namespace std::string_literals;

const std::string pclClosing = "\033&l0H\033E";

enum class Phase { SetUp, List, Eject, Close };

struct MessageLine {
    int row;
    int column;
    const char* text;  // nullptr: no such line
};

struct HandlerCase {
    const char* name;
    Phase phase;
    std::size_t failAt;  // counted from the start of the phase; 0: after the list (the eject)
    int error;
    long attempts;
    MessageLine first;
    MessageLine second;
};

// One program per case, with a full list on the printer.
struct Rig {
    Rig()
    {
        setUpFullList(t.record());
        armQuitKey(t.program);
        table = tableBytes(t.record());
    }

    // Brings the printer to the start of the phase and clears what it took.
    void prepare(Phase phase)
    {
        t.record().printAnswer = "j";
        if (phase != Phase::SetUp) {
            openPrinter(t.program);
        }
        if (phase == Phase::Eject) {
            t.record().printedLines = 45;
        }
        t.devices.clearPrinterBytes();
    }

    void run(Phase phase)
    {
        switch (phase) {
        case Phase::SetUp:
            openPrinter(t.program);
            break;
        case Phase::List:
        case Phase::Eject:
            writeChannelList(t.program);
            break;
        case Phase::Close:
            closePrinter(t.program);
            break;
        }
    }

    void expectMessage(const MessageLine& first, const MessageLine& second)
    {
        for (int row = 1; row <= 25; ++row) {
            std::string expected(80, ' ');
            for (const auto& line : {first, second}) {
                if (line.text != nullptr && line.row == row) {
                    const std::string text = utf8ToCp437(line.text);
                    expected.replace(std::size_t(line.column - 1), text.size(), text);
                    for (int c = line.column; c < line.column + int(text.size()); ++c) {
                        EXPECT_EQ(t.attr(row, c), Attribute::of(4, 0)) << row << "," << c;
                    }
                }
            }
            EXPECT_EQ(t.row(row), cp437ToUtf8(expected)) << "row " << row;
        }
        EXPECT_EQ(t.screen().color(), Attribute::of(7, 0));
    }

    TestProgram t;
    std::string table;
};

TEST(DeviceErrors, EachHandlerShowsItsMessageAndSendsTheUnitAgainWhole)
{
    const MessageLine none{0, 0, nullptr};
    const std::vector<HandlerCase> cases{
        // Byte 5 is in the second set-up unit; a paper-out error there still
        // asks for the printer to be switched on.
        {"set-up",
         Phase::SetUp,
         5,
         27,
         3,
         {12, 28, "Bitte Drucker einschalten!"},
         {14, 27, "Drucker auf ON LINE schalten!"}},
        // Byte 11 of the table's top border; a switched-off printer in the
        // middle of a list asks for paper.
        {"list", Phase::List, 98 + 11, 24, 2, {12, 35, "Papier fehlt!"}, none},
        {"page eject",
         Phase::Eject,
         0,
         57,
         1,
         {12, 32, "Papier fehlt!"},
         {14, 28, "Vorschub Taste betätigen!"}},
        {"close", Phase::Close, 1, 24, 4, {12, 32, "Papier fehlt!"}, {14, 28, "Vorschub Taste betätigen!"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        auto& t = rig.t;
        const std::string& table = rig.table;
        rig.prepare(c.phase);
        const std::size_t listBytes = pclTitle.size() + table.size() + 2;
        t.devices.failPrinterAt(c.failAt != 0 ? c.failAt : listBytes + 3, c.error, c.attempts);
        rig.run(c.phase);

        rig.expectMessage(c.first, c.second);
        EXPECT_EQ(t.devices.printerRefusals(), std::size_t(c.attempts));
        EXPECT_EQ(t.terminal.timedWaits(), std::size_t(c.attempts));  // one pause per attempt
        std::string expected;
        switch (c.phase) {
        case Phase::SetUp:
            expected = pclSetup.substr(0, 4) + pclSetup.substr(2);
            break;
        case Phase::List:
            expected = pclTitle + table.substr(0, 10) + table + "\r\n";
            break;
        case Phase::Eject:
            expected = pclTitle + table + "\r\n" + "\033&" + "\033&l0H";
            break;
        case Phase::Close:
            expected = pclClosing;
            break;
        }
        EXPECT_EQ(t.devices.printerBytes(), expected);
    }
}

TEST(DeviceErrors, F10EndsAnEndlessRetryAtOnce)
{
    for (const Phase phase : {Phase::SetUp, Phase::List, Phase::Close}) {
        SCOPED_TRACE(int(phase));
        Rig rig;
        auto& t = rig.t;
        rig.prepare(phase);
        t.devices.setPrinterMissing();
        t.terminal.idle(4).press(10);
        EXPECT_THROW(rig.run(phase), Quit);
        EXPECT_EQ(t.devices.printerRefusals(), 5U);
        EXPECT_EQ(t.devices.printerBytes(), "");
        EXPECT_EQ(t.screen().toText(), Screen().toText());  // quitProgram cleared the screen
    }
}

TEST(DeviceErrors, HandlersStayInstalledAfterTheirOperation)
{
    // After closePrinter the feed-key handler is still the one in force.
    Rig rig;
    auto& t = rig.t;
    rig.prepare(Phase::Close);
    closePrinter(t.program);
    t.devices.clearPrinterBytes();
    t.channel.openPrinterChannel();
    t.devices.failPrinterAt(1, 27, 1);
    t.console.step([&] { t.channel.writeText("x"); });
    EXPECT_EQ(t.text(14, 28, 25), "Vorschub Taste betätigen!");
}

// A terminal that keeps every frame it is given.
class FrameLog final : public Terminal {
public:
    std::optional<KeyEvent> readKey(int timeoutMs) override { return script.readKey(timeoutMs); }
    void render(const Screen& screen) override { frames.push_back(screen); }

    ScriptedTerminal script;
    std::vector<Screen> frames;
};

bool sameFrame(const Screen& a, const Screen& b)
{
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
            if (!(a.at(row, column) == b.at(row, column))) {
                return false;
            }
        }
    }
    return a.row() == b.row() && a.column() == b.column() && a.color() == b.color();
}

TEST(DeviceErrorFrames, RepeatedAttemptsRenderTheSameScreen)
{
    FrameLog terminal;
    FakeDevices devices;
    Console console(terminal);
    OutputChannel channel(devices);
    Program program(pclDeliverable, console, channel);
    program.record.printAnswer = "j";
    devices.setPrinterMissing(5);
    openPrinter(program);

    // The screen as it stood before the printer was opened, then the message
    // once per attempt.
    ASSERT_EQ(terminal.frames.size(), 6U);
    for (std::size_t i = 2; i < terminal.frames.size(); ++i) {
        EXPECT_TRUE(sameFrame(terminal.frames[1], terminal.frames[i])) << "frame " << i;
    }
    EXPECT_EQ(devices.printerBytes(), pclSetup);
}

// Devices that note how many frames the terminal had when the printer was
// opened.
class OpeningWatch final : public Devices {
public:
    OpeningWatch(FakeDevices& devices, const FrameLog& terminal) : devices_(devices), terminal_(terminal) {}
    std::unique_ptr<PrinterPort> openPrinter() override
    {
        framesAtOpen = terminal_.frames.size();
        return devices_.openPrinter();
    }
    void makeTempDirectory() override { devices_.makeTempDirectory(); }
    std::unique_ptr<FilePort> openOutputFile(std::string_view dosName) override
    {
        return devices_.openOutputFile(dosName);
    }

    std::size_t framesAtOpen = 0;

private:
    FakeDevices& devices_;
    const FrameLog& terminal_;
};

TEST(DeviceErrorFrames, TheScreenIsDrawnBeforeThePrinterIsOpened)
{
    // Opening a printer or starting a spooler may take a while: the user
    // sees the screen as it stands, not the question before it.
    FrameLog terminal;
    FakeDevices fake;
    OpeningWatch devices(fake, terminal);
    Console console(terminal);
    OutputChannel channel(devices);
    Program program(pclDeliverable, console, channel);
    console.moveCursor(12, 30);
    console.printText("vor dem Drucken");
    openPrinter(program);

    ASSERT_GE(devices.framesAtOpen, 1U);
    EXPECT_EQ(terminal.frames[devices.framesAtOpen - 1].rowText(12).substr(29, 15), "vor dem Drucken");
}

}  // namespace
}  // namespace scalelist::testing
