#include "output/printed_list.h"

#include "base/cp437.h"
#include "console/output_channel.h"
#include "listing/table.h"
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
constexpr int fileDateColumn = 72;

bool printing(const ScaleList& record) { return record.printAnswer == "j"; }

// Each text is one item of the unit: the printer's fit rule applies to each.
void writeTexts(OutputChannel& channel, std::initializer_list<std::string_view> texts)
{
    for (const auto text : texts) {
        channel.writeText(text);
    }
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
    const std::string heading = " MENSURLISTE FÜR: "_cp437;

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

    outputUnit(console, program.channel, [&] { program.channel.writeLineEnd(); });
    if (record.fileAnswer == "j") {
        return;
    }
    countPrintedLine(record);
    if (record.printedLines > pageLineLimit) {
        installDeviceErrorHandler(program, feedKeyHandler);
        // No line end: the next list's title follows the eject directly.
        outputUnit(console, program.channel,
                   [&] { program.channel.writeText(program.deliverable.profile.pageEject); });
        record.printedLines = 0;
    }
}

}  // namespace scalelist
