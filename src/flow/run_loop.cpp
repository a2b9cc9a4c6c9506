/*
 * Asks after a list how much of the header carries over and returns the page to go on with. The
 * first "no" fixes the header field where the re-entry starts, and the texts from that field on
 * are cleared. When no further list is wanted, the output of the series is closed and the program
 * ends or returns to the title.
 */
#include "flow/run_loop.h"

#include "flow/yes_no.h"
#include "output/printer.h"
#include "output/text_file.h"

namespace scalelist {
namespace {

// What the next list must not inherit; tone numbers, marks and ratios stay.
void clearListFields(ScaleList& record)
{
    for (int k = 1; k <= 9; ++k) {
        record.toneName(k).clear();
        record.figure(k) = 0;
    }
    record.extensionToneName.clear();
    record.extensionRequested = 0;
    record.channelOutput = 0;
}

void closeSeriesOutput(Program& program)
{
    const auto& record = program.record;
    if (record.fileAnswer == "j") {
        closeTextFile(program);
    } else if (record.printAnswer == "j") {
        closePrinter(program);
    }
    // Otherwise nothing was output in this series and nothing is open.
}

}  // namespace

Page continueRun(Program& program)
{
    auto& console = program.console;
    auto& record = program.record;

    clearListFields(record);
    console.clearScreen();
    if (askYesNo(program, Question::SameOrgan)) {
        if (askYesNo(program, Question::SameDivision)) {
            const bool sameStop = askYesNo(program, Question::SameStop);
            // Cleared under either answer, because both re-entries include the footage field.
            record.footage.clear();
            if (sameStop) {
                return Page::HeaderAtFootage;
            }
            record.stopName.clear();
            return Page::HeaderAtStop;
        }
        record.divisionName.clear();
        record.footage.clear();
        record.stopName.clear();
        return Page::HeaderAtDivision;
    }

    record.organName.clear();
    record.divisionName.clear();
    record.footage.clear();
    record.stopName.clear();
    console.clearScreen();
    if (askYesNo(program, Question::AnotherList)) {
        return Page::HeaderFull;
    }

    console.clearScreen();
    // Reached only after a "no" to another list, so the output stays open across the lists of a
    // series.
    closeSeriesOutput(program);
    console.clearScreen();
    console.setColor(14);
    console.moveCursor(8, 28);
    console.printLine("Das Programm ist beendet!");
    if (askYesNo(program, Question::BackToDos)) {
        console.clearScreen();
        return Page::End;
    }
    // With this answer empty, approveList asks for the output again at the first list of the next
    // series.
    record.printAnswer.clear();
    return Page::Title;
}

}  // namespace scalelist
