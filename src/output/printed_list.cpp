#include "output/printed_list.h"

#include "console/output_channel.h"
#include "listing/table.h"
#include "listing/table_format.h"
#include "output/device_errors.h"
#include "output/printer_profile.h"
#include "output/text_file.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace scalelist {
namespace {

// More lines than this on a printer page eject it after the list.
constexpr float pageLineLimit = 50;
constexpr int printerDateColumn = 77;
constexpr int fileDateColumn = table_format::titleDateColumn;

bool printing(const ScaleList& record) { return record.printAnswer == "j"; }

// Each text is one item of the unit: the printer's fit rule applies to each.
void writeTexts(OutputChannel& channel, std::initializer_list<std::string_view> texts)
{
    for (const auto text : texts) {
        channel.writeText(text);
    }
}

// The last unit of a list, with the check of a spooler's job in its step: a
// spooler that has failed on the list is found before the program goes on,
// and the unit is sent again with the new job.
template <class Body>
void lastListUnit(Console& console, OutputChannel& channel, Body&& body)
{
    console.step([&] {
        channel.unit(body);
        channel.settle();
    });
}

}  // namespace

void writeChannelList(Program& program)
{
    auto& record = program.record;
    const bool printer = printing(record);
    if (printer) {
        installDeviceErrorHandler(program, paperOutHandler);
    } else {
        // A list whose writing fails is taken out of the file again.
        program.channel.beginFileList();
        program.console.render();
    }
    writeListTitle(program);
    if (printer) {
        countPrintedLine(record);
    } else {
        showFileProgress(program);
        // The message must be on the terminal while a slow disk is written.
        program.console.render();
    }
    record.channelOutput = 1;
    writeTable(program);
    endChannelList(program);
    if (!printer) {
        program.channel.endFileList();
    }
}

void writeListTitle(Program& program)
{
    auto& console = program.console;
    auto& channel = program.channel;
    const auto& record = program.record;
    const auto& profile = program.deliverable.profile;
    const std::string& heading = table_format::cp437Texts().titlePrefix;

    if (printing(record)) {
        outputUnit(console, channel, [&] {
            writeTexts(channel, {profile.emphasisOn, heading, record.organName, profile.emphasisOff, "  ",
                                 record.stopName, " ", record.footage, "'  ", record.divisionName});
        });
        // The TAB counts the codes' printable bytes as columns, so on paper
        // the date stands left of column 77.
        outputUnit(console, channel, [&] {
            channel.writeTab(printerDateColumn);
            writeTexts(channel, {profile.condensedOn, record.listDate, profile.condensedOff});
            channel.writeLineEnd();
        });
        return;
    }
    console.step([&] {
        writeTexts(channel, {heading, record.organName, "  ", record.stopName, " ", record.footage, "'  ",
                             record.divisionName});
    });
    console.step([&] {
        channel.writeTab(fileDateColumn);
        channel.writeText(record.listDate);
        channel.writeLineEnd();
    });
}

void endChannelList(Program& program)
{
    auto& console = program.console;
    auto& record = program.record;
    auto& channel = program.channel;

    const bool onPrinter = record.fileAnswer != "j";
    if (onPrinter) {
        // Counted before it is sent: whether an eject follows tells which
        // unit ends the list.
        countPrintedLine(record);
    }
    const bool ejects = onPrinter && record.printedLines > pageLineLimit;
    if (!ejects) {
        lastListUnit(console, channel, [&] { channel.writeLineEnd(); });
        return;
    }
    outputUnit(console, channel, [&] { channel.writeLineEnd(); });
    installDeviceErrorHandler(program, feedKeyHandler);
    // No line end: the next list's title follows the eject directly.
    lastListUnit(console, channel, [&] { channel.writeText(program.deliverable.profile.pageEject); });
    record.printedLines = 0;
}

}  // namespace scalelist
