/*
 * Pins down the bytes OutputChannel sends to a printer or a file and the position it keeps for
 * them. The tests open a channel on fake devices, write texts, tabs and line ends, and compare the
 * bytes received with the expected ones. The printer's width breaks lines, and its column outlives
 * the channel; a file has no width and starts at 0. Failures are set up in the devices and surface
 * as error numbers, after which a retry goes on from the bytes that were really taken.
 */
#include "console/output_channel.h"

#include "base/control.h"
#include "base/cp437.h"
#include "support/error_of.h"
#include "support/fake_devices.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace scalelist {
namespace {

std::string times(std::size_t n, char c) { return std::string(n, c); }

const std::string crlf = "\r\n";
const std::string pclEject = "\x1b&l0H";  // four counted bytes
// The literal is split because E is a hexadecimal digit: written in one piece, it would be read as
// part of the escape before it. Esc itself is not counted, so &l0H and E make five.
const std::string pclEjectAndReset =
    "\x1b&l0H\x1b"
    "E";  // five counted bytes

struct PrinterCase {
    const char* name;
    int width;
    std::function<void(OutputChannel&)> write;
    std::string expected;
    int position;
};

// Cases print as their names in the test output.
void PrintTo(const PrinterCase& c, std::ostream* os) { *os << c.name; }

class PrinterRules : public ::testing::TestWithParam<PrinterCase> {};

TEST_P(PrinterRules, SendsTheseBytes)
{
    const PrinterCase& c = GetParam();
    FakeDevices devices;
    OutputChannel channel{devices};
    channel.setPrinterWidth(c.width);
    channel.openPrinterChannel();
    c.write(channel);
    EXPECT_EQ(devices.printerBytes(), c.expected);
    EXPECT_EQ(channel.position(), c.position);
}

// A text that would pass the width starts on a new line, unless it is longer than a whole line.
// Reaching the width sends CR LF at once and sets the position to 0. Control bytes inside a text
// do not add to the position.
const PrinterCase printerCases[] = {
    {"HundredBytesAtWidth97", 97, [](OutputChannel& ch) { ch.writeText(times(100, 'a')); },
     times(97, 'a') + crlf + times(3, 'a'), 3},
    {"DefaultWidthIs80", 80, [](OutputChannel& ch) { ch.writeText(times(100, 'a')); },
     times(80, 'a') + crlf + times(20, 'a'), 20},
    {"TextThatDoesNotFitStartsANewLine", 97,
     [](OutputChannel& ch) {
         ch.writeText(times(90, 'x'));
         ch.writeText(times(10, 'y'));
     },
     times(90, 'x') + crlf + times(10, 'y'), 10},
    {"TextThatJustFitsStaysOnTheLine", 97,
     [](OutputChannel& ch) {
         ch.writeText(times(90, 'x'));
         ch.writeText(times(7, 'y'));
     },
     times(90, 'x') + times(7, 'y') + crlf, 0},
    {"ControlBytesCountForTheFitRule", 97,
     [](OutputChannel& ch) {
         // Esc and seven letters are eight bytes for seven free columns, so the text moves to a
         // new line, although Esc does not count in the position and the seven letters alone would
         // have fitted.
         ch.writeText(times(90, 'x'));
         ch.writeText("\x1b" + times(7, 'y'));
     },
     times(90, 'x') + crlf + "\x1b" + times(7, 'y'), 7},
    {"TextLongerThanTheWidthIsBrokenAfterTheWidth", 97,
     [](OutputChannel& ch) {
         // 120 bytes would not fit on a fresh line either, so the text goes on where the line
         // stands: 47 bytes fill it and 73 follow after the break.
         ch.writeText(times(50, 'x'));
         ch.writeText(times(120, 'y'));
     },
     times(50, 'x') + times(47, 'y') + crlf + times(73, 'y'), 73},
    {"LongTextAtLineStart", 97, [](OutputChannel& ch) { ch.writeText(times(120, 'y')); },
     times(97, 'y') + crlf + times(23, 'y'), 23},
    {"EscapeAndLetterCountOneColumn", 97,
     [](OutputChannel& ch) {
         ch.writeText(
             "\x1b"
             "E");
         ch.writeText(times(96, 'z'));
     },
     "\x1b"
     "E" +
         times(96, 'z') + crlf,
     0},
    {"PageEjectCountsOnTheNextLine", 97,
     [](OutputChannel& ch) {
         ch.writeText(pclEject);
         ch.writeText(times(93, 'a'));
         ch.writeText("b");
     },
     pclEject + times(93, 'a') + crlf + "b", 1},
    {"TabPastThePositionEndsTheLineFirst", 97,
     [](OutputChannel& ch) {
         // Tab columns count from 1: column 73 has 72 bytes before it. Position 80 is already past
         // that, so the line ends first and 72 blanks follow.
         ch.writeText(times(80, 'x'));
         ch.writeTab(73);
     },
     times(80, 'x') + crlf + times(72, ' '), 72},
    {"TabBlanksCountWithEscapeBytes", 97,
     [](OutputChannel& ch) {
         // Esc is not counted, so (s3B leaves position 4, and the tab to column 10 adds 9 - 4 = 5
         // blanks.
         ch.writeText("\x1b(s3B");
         ch.writeTab(10);
     },
     "\x1b(s3B" + times(5, ' '), 9},
    {"TabAtItsTargetWritesNothing", 97,
     [](OutputChannel& ch) {
         ch.writeText("abc");
         ch.writeTab(4);
     },
     "abc", 3},
    {"TabBeyondTheWidthDoesNotChaseItsTarget", 97, [](OutputChannel& ch) { ch.writeTab(120); },
     times(97, ' ') + crlf + times(22, ' '), 22},
    {"LineEndIsCrLf", 97,
     [](OutputChannel& ch) {
         ch.writeText("ab");
         ch.writeLineEnd();
     },
     "ab" + crlf, 0},
    {"LineFeedInsideATextIsNoLineEnd", 97, [](OutputChannel& ch) { ch.writeText("ab\r\ncd"); }, "ab\r\ncd",
     4},
    {"Width255HasNoLimit", 255,
     [](OutputChannel& ch) {
         ch.writeText(times(200, 'a'));
         ch.writeText(times(100, 'b'));
     },
     times(200, 'a') + times(100, 'b'), 300},
    {"WidthTakesEffectWhileOpen", 97,
     [](OutputChannel& ch) {
         // The new width is applied at the next write, not at once: the line already holds 20, so
         // b first causes a line end; then 1 + 5 = 6.
         ch.writeText(times(20, 'a'));
         ch.setPrinterWidth(10);
         ch.writeText("b");
         ch.writeText(times(5, 'c'));
     },
     times(20, 'a') + crlf + "b" + times(5, 'c'), 6},
};

// The case names become part of the test names, so they have to be unique within the table and
// contain no blanks or punctuation.
INSTANTIATE_TEST_SUITE_P(OutputChannel, PrinterRules, ::testing::ValuesIn(printerCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(OutputChannel, DeviceColumnSurvivesClosingAndReopening)
{
    FakeDevices devices;
    OutputChannel channel{devices};
    channel.setPrinterWidth(97);
    channel.openPrinterChannel();
    channel.writeText("abc");
    channel.writeLineEnd();
    channel.writeText(pclEjectAndReset);
    channel.closeChannel();
    EXPECT_EQ(channel.position(), 0);
    EXPECT_EQ(channel.printerColumn(), 5);

    channel.openPrinterChannel();
    EXPECT_EQ(channel.position(), 5);
    // 5 + 92 = 97 fills the line, so y goes on a new one. Had reopening started at 0, the line
    // would hold 92 and the break would be missing.
    channel.writeText(times(92, 'x'));
    channel.writeText("y");
    EXPECT_EQ(devices.printerBytes(), "abc" + crlf + pclEjectAndReset + times(92, 'x') + crlf + "y");
    EXPECT_EQ(devices.printerOpens(), 2);
    EXPECT_EQ(devices.printerCloses(), 1);
}

TEST(OutputChannel, ClosingThePrinterSendsNothing)
{
    FakeDevices devices;
    OutputChannel channel{devices};
    channel.openPrinterChannel();
    EXPECT_EQ(devices.printerOffered(), 0U);
    channel.writeText("ab");
    channel.closeChannel();
    EXPECT_EQ(devices.printerBytes(), "ab");
    EXPECT_FALSE(channel.isOpen());
    EXPECT_EQ(channel.kind(), ChannelKind::Closed);
}

TEST(OutputChannel, OpeningOnAPrinterThatIsOffSucceeds)
{
    FakeDevices devices;
    devices.setPrinterMissing();
    OutputChannel channel{devices};
    channel.openPrinterChannel();
    EXPECT_EQ(channel.kind(), ChannelKind::Printer);
    // Opening does not touch the printer, so the fault shows only at the first byte written.
    EXPECT_EQ(errorOf([&] { channel.writeText("a"); }), 24);
}

struct ChannelErrorCase {
    const char* name;
    std::function<void(OutputChannel&)> action;
    int error;
};

// Cases print as their names in the test output.
void PrintTo(const ChannelErrorCase& c, std::ostream* os) { *os << c.name; }

class ChannelErrors : public ::testing::TestWithParam<ChannelErrorCase> {};

TEST_P(ChannelErrors, Raises)
{
    FakeDevices devices;
    OutputChannel channel{devices};
    // Without the directory, PrinterOverFile would fail with 76 at its first step and not reach
    // the 55 it is about.
    channel.makeTempDirectory();
    EXPECT_EQ(errorOf([&] { GetParam().action(channel); }), GetParam().error);
}

const ChannelErrorCase channelErrorCases[] = {
    {"WriteTextWhileClosed", [](OutputChannel& ch) { ch.writeText("a"); }, 52},
    {"WriteTabWhileClosed", [](OutputChannel& ch) { ch.writeTab(5); }, 52},
    {"WriteLineEndWhileClosed", [](OutputChannel& ch) { ch.writeLineEnd(); }, 52},
    {"WriteAfterClose",
     [](OutputChannel& ch) {
         ch.openPrinterChannel();
         ch.closeChannel();
         ch.writeText("a");
     },
     52},
    {"PrinterTwice",
     [](OutputChannel& ch) {
         ch.openPrinterChannel();
         ch.openPrinterChannel();
     },
     55},
    {"FileOverPrinter",
     [](OutputChannel& ch) {
         ch.openPrinterChannel();
         ch.openFileChannel("C:\\TEMP\\A.TXT");
     },
     55},
    {"PrinterOverFile",
     [](OutputChannel& ch) {
         ch.openFileChannel("C:\\TEMP\\A.TXT");
         ch.openPrinterChannel();
     },
     55},
    {"FileInAMissingDirectory", [](OutputChannel& ch) { ch.openFileChannel("C:\\OTHER\\A.TXT"); }, 76},
    {"AnotherCommand", [](OutputChannel& ch) { ch.runCommand("del c:\\temp"); }, 5},
    {"CloseWhileClosedIsNothing", [](OutputChannel& ch) { ch.closeChannel(); }, 0},
};

INSTANTIATE_TEST_SUITE_P(OutputChannel, ChannelErrors, ::testing::ValuesIn(channelErrorCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(OutputChannel, ChannelStaysClosedWhenTheFileCannotBeOpened)
{
    FakeDevices devices;
    OutputChannel channel{devices};
    EXPECT_EQ(errorOf([&] { channel.openFileChannel("C:\\TEMP\\A.TXT"); }), 76);
    EXPECT_FALSE(channel.isOpen());
}

TEST(OutputChannel, RunCommandMakesTheDirectoryInAnyCase)
{
    for (const char* command : {"md c:\\temp", "MD C:\\TEMP"}) {
        FakeDevices devices;
        OutputChannel channel{devices};
        channel.runCommand(command);
        EXPECT_TRUE(std::filesystem::is_directory(devices.tempDirectory())) << command;
        channel.runCommand(command);  // an existing directory is no error
    }
}

// One output unit, sent again from its start after every failure, as the
// device error handlers do.
void sendUnit(const std::function<void()>& unit, std::vector<int>& errors)
{
    // The limit keeps a fault that does not clear from hanging the test; FAIL is reached only when
    // all 100 attempts have raised.
    for (int attempt = 0; attempt < 100; ++attempt) {
        try {
            unit();
            return;
        } catch (const RuntimeError& error) {
            errors.push_back(error.number);
        }
    }
    FAIL() << "unit never went out";
}

// failAt counts bytes from 1 after the fault is set, attempts is the number of tries that fail,
// and errors holds one number per failed try.
struct FailureCase {
    const char* name;
    std::size_t failAt;
    int error;
    long attempts;
    std::string expected;
    std::vector<int> errors;
};

// Cases print as their names in the test output.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class PrinterFailures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(PrinterFailures, TheUnitIsSentAgainWhole)
{
    const FailureCase& c = GetParam();
    FakeDevices devices;
    OutputChannel channel{devices};
    channel.setPrinterWidth(97);
    channel.openPrinterChannel();
    channel.writeText("12");
    // Set after 12 has gone out, so failAt 1 is the A. With failAt 4 the bytes A, B and one blank
    // are taken and the second blank is refused, which leaves position 5.
    devices.failPrinterAt(c.failAt, c.error, c.attempts);
    std::vector<int> errors;
    sendUnit(
        [&] {
            channel.writeText("AB");
            // The tab works from the real position, so a resent unit need not give the same
            // blanks. After 12AB and one blank, the second AB ends at 7 and column 8 needs none:
            // 12AB ABCD. After a failure at the line end, the second AB ends at 11, past column 8,
            // so the tab begins a new line.
            channel.writeTab(8);
            channel.writeText("CD");
            channel.writeLineEnd();
        },
        errors);
    EXPECT_EQ(devices.printerBytes(), c.expected);
    EXPECT_EQ(errors, c.errors);
    EXPECT_EQ(channel.position(), 0);
}

// Before the unit the line holds "12"; the unit is "AB", blanks to column 8,
// "CD" and a line end. The resent unit starts where the printer's line stands.
const FailureCase failureCases[] = {
    {"FirstByteOnce", 1, 24, 1, "12AB   CD\r\n", {24}},
    {"MiddleOfTheUnit", 4, 27, 1, "12AB ABCD\r\n", {27}},
    {"AtTheLineEnd", 8, 57, 1, "12AB   CDAB\r\n       CD\r\n", {57}},
    {"OffForThreeAttempts", 2, 24, 3, "12AAB  CD\r\n", {24, 24, 24}},
};

INSTANTIATE_TEST_SUITE_P(OutputChannel, PrinterFailures, ::testing::ValuesIn(failureCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(OutputChannel, RefusedBytesDoNotCountAndTheRestIsNotSent)
{
    FakeDevices devices;
    OutputChannel channel{devices};
    channel.openPrinterChannel();
    devices.failPrinterAt(3, 27);
    EXPECT_EQ(errorOf([&] { channel.writeText("ABCDEF"); }), 27);
    EXPECT_EQ(devices.printerBytes(), "AB");
    EXPECT_EQ(devices.printerOffered(), 3U);
    EXPECT_EQ(channel.position(), 2);
    // The fault lasts until the printer is switched on, and this try adds no byte: the result
    // holds AB from the first try and the whole text from the last.
    EXPECT_EQ(errorOf([&] { channel.writeText("ABCDEF"); }), 27);
    devices.switchPrinterOn();
    channel.writeText("ABCDEF");
    EXPECT_EQ(devices.printerBytes(), "ABABCDEF");
}

// A printer that takes a byte and then reports a failure: the byte stands on
// the paper and counts.
class ReportingDevices : public FakeDevices {
public:
    // One reply for each byte, used from the front; when none is left, a default reply takes the
    // byte without an error.
    std::deque<PrinterReply> replies;
    std::string bytes;

    std::unique_ptr<PrinterPort> openPrinter() override { return std::make_unique<Port>(*this); }

private:
    class Port : public PrinterPort {
    public:
        explicit Port(ReportingDevices& devices) : devices_(devices) {}
        PrinterReply put(unsigned char byte) override
        {
            PrinterReply reply;
            if (!devices_.replies.empty()) {
                reply = devices_.replies.front();
                devices_.replies.pop_front();
            }
            // Taking the byte and reporting an error are separate: {true, 27} records the byte and
            // still reports the failure.
            if (reply.taken) {
                devices_.bytes.push_back(static_cast<char>(byte));
            }
            return reply;
        }

    private:
        ReportingDevices& devices_;
    };
};

TEST(OutputChannel, ByteTakenBeforeAFailureCounts)
{
    ReportingDevices devices;
    // A is taken normally, B is taken but answered with 27, and C is no longer sent. B stands on
    // the paper, so the position must be 2.
    devices.replies = {{}, {true, 27}};
    OutputChannel channel{devices};
    channel.openPrinterChannel();
    EXPECT_EQ(errorOf([&] { channel.writeText("ABC"); }), 27);
    EXPECT_EQ(devices.bytes, "AB");
    EXPECT_EQ(channel.position(), 2);
}

TEST(OutputChannel, FailedAutomaticLineEndComesBeforeTheNextByte)
{
    ReportingDevices devices;
    devices.replies.resize(3);
    devices.replies.push_back({false, 24});  // the CR after the third byte
    OutputChannel channel{devices};
    channel.setPrinterWidth(3);
    channel.openPrinterChannel();
    EXPECT_EQ(errorOf([&] { channel.writeText("abc"); }), 24);
    // The position stays at the full width, which records that the line end is still owed. The
    // next write sends CR LF before d; restarting at 0 would print d past the width.
    EXPECT_EQ(channel.position(), 3);
    channel.writeText("d");
    EXPECT_EQ(devices.bytes, "abc\r\nd");
}

class OutputChannelFile : public ::testing::Test {
protected:
    OutputChannelFile() { channel.makeTempDirectory(); }

    // Declared before channel, which is built on it: members are constructed in this order and
    // destroyed in reverse.
    FakeDevices devices;
    OutputChannel channel{devices};
};

TEST_F(OutputChannelFile, TextsGoOutUnchangedWithCrLf)
{
    std::string all;
    // Every byte value, to show that Esc, CR, LF and NUL pass unchanged and count one column each
    // in a file, unlike control bytes on the printer. The width of 97 must not break them either.
    for (int byte = 0; byte < 256; ++byte) {
        all.push_back(static_cast<char>(byte));
    }
    channel.setPrinterWidth(97);
    channel.openFileChannel("C:\\TEMP\\ORGEL.TXT");
    EXPECT_EQ(channel.kind(), ChannelKind::File);
    channel.writeText(all);
    EXPECT_EQ(channel.position(), 256);
    channel.writeLineEnd();
    EXPECT_EQ(channel.position(), 0);
    channel.writeText(times(150, 'x'));
    channel.writeLineEnd();
    EXPECT_EQ(devices.fileBytes("ORGEL.TXT"), all + crlf + times(150, 'x') + crlf)
        << "each text is in the file as soon as it is written";
    channel.closeChannel();
    EXPECT_EQ(devices.fileBytes("ORGEL.TXT"), all + crlf + times(150, 'x') + crlf);
    EXPECT_EQ(devices.printerOffered(), 0U);
}

TEST_F(OutputChannelFile, TabCountsEveryByte)
{
    channel.openFileChannel("C:\\TEMP\\ORGEL.TXT");
    channel.writeText(
        "\x1b"
        "E");
    // In a file Esc counts, so the position is 2 and column 5 needs two blanks. The bar brings it
    // to 5, past column 3, so the second tab begins a new line with two blanks.
    channel.writeTab(5);
    channel.writeText("|");
    channel.writeTab(3);
    channel.writeText("|");
    channel.closeChannel();
    EXPECT_EQ(devices.fileBytes("ORGEL.TXT"),
              "\x1b"
              "E  |\r\n  |");
}

TEST_F(OutputChannelFile, AnExistingFileIsEmptied)
{
    std::ofstream(devices.tempDirectory() / "ORGEL.TXT") << "an earlier series";
    channel.openFileChannel("C:\\TEMP\\ORGEL.TXT");
    EXPECT_EQ(devices.fileBytes("ORGEL.TXT"), "");
    channel.writeText("neu");
    channel.closeChannel();
    EXPECT_EQ(devices.fileBytes("ORGEL.TXT"), "neu");
}

TEST_F(OutputChannelFile, PositionStartsAtZeroAndPrinterColumnIsKept)
{
    channel.openPrinterChannel();
    channel.writeText("abc");
    channel.closeChannel();
    channel.openFileChannel("C:\\TEMP\\ORGEL.TXT");
    EXPECT_EQ(channel.position(), 0);
    channel.writeText("xy");
    channel.closeChannel();
    EXPECT_EQ(channel.printerColumn(), 3);
}

TEST_F(OutputChannelFile, ShortWriteRaises61AndTheRetryWritesAgain)
{
    channel.openFileChannel("C:\\TEMP\\ORGEL.TXT");
    channel.writeText("a");
    devices.failFileWriteAt(1, 61);
    EXPECT_EQ(errorOf([&] { channel.writeText("bc"); }), 61);
    // The failed text does not count, so the retry starts from 1 and the file ends up with bc
    // once.
    EXPECT_EQ(channel.position(), 1);
    channel.writeText("bc");
    channel.closeChannel();
    EXPECT_EQ(devices.fileBytes("ORGEL.TXT"), "abc");
}

}  // namespace
}  // namespace scalelist
