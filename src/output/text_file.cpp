#include "output/text_file.h"

#include "base/cp437.h"
#include "console/convert.h"
#include "console/output_channel.h"

namespace scalelist {
namespace {

void showFileMessage(Program& program, int column, std::string_view tail)
{
    auto& console = program.console;
    console.clearScreen();
    console.moveCursor(11, column);
    console.setColor(5, 0);
    console.printText("Die Datei ");
    console.printText(program.record.organName);
    console.printText(tail);
    console.endLine();
    console.setColor(7, 0);
}

// A file that cannot be made must not leave the series tied to it: the next
// approved list asks for the output again instead of failing for ever on the
// closed channel.
template <class Body>
void forgettingChoiceOnFailure(Program& program, Body&& body)
{
    try {
        body();
    } catch (const RuntimeError&) {
        program.record.printAnswer.clear();
        program.record.fileAnswer.clear();
        throw;
    }
}

}  // namespace

void openTextFile(Program& program)
{
    auto& console = program.console;
    auto& record = program.record;

    showFileMessage(program, 26, " wird erstellt !");
    if (record.channelOpen == 1) {
        return;
    }
    if (record.organName.empty()) {
        record.organName = "XYZ";
    }
    record.fileDirectory = "C:\\TEMP\\";
    record.fileBaseName = leftText(record.organName, 8);
    record.outputFileName = record.fileDirectory + record.fileBaseName + ".TXT";

    // The message must be on the terminal while a slow disk makes the file.
    console.render();
    console.step(
        [&] { forgettingChoiceOnFailure(program, [&] { program.channel.runCommand("md c:\\temp"); }); });
    console.step([&] {
        forgettingChoiceOnFailure(program, [&] { program.channel.openFileChannel(record.outputFileName); });
    });
    record.channelOpen = 1;
}

void closeTextFile(Program& program)
{
    auto& record = program.record;
    // Flushing to a slow disk takes time: the screen is drawn first.
    program.console.render();
    program.console.step([&] {
        try {
            program.channel.closeChannel();
        } catch (const RuntimeError&) {
            // The file is closed all the same and holds every list written
            // to it; there is nothing left to retry.
        }
    });
    record.channelOpen = 0;
    record.printAnswer.clear();
    record.fileAnswer.clear();
}

void showFileProgress(Program& program) { showFileMessage(program, 25, " wird geschrieben !"); }

}  // namespace scalelist
