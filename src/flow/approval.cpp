/*
 * Asks whether the finished list is right, sends an approved one to the printer, a text file or
 * nowhere, and returns the next page, asking for the kind of output only while printAnswer is
 * empty.
 */
#include "flow/approval.h"

#include "flow/yes_no.h"
#include "output/printed_list.h"
#include "output/printer.h"
#include "output/text_file.h"

namespace scalelist {

Page approveList(Program& program)
{
    auto& console = program.console;
    auto& record = program.record;

    if (!askYesNo(program, Question::ListOk)) {
        for (int key = 1; key <= 3; ++key) {
            console.disableKeyTrap(key);
        }
        // Without their marks these points no longer count in pointsInList; their names and
        // figures are not cleared here.
        for (int k = 3; k <= 9; ++k) {
            record.present(k) = 0;
        }
        return Page::EntryStart;
    }

    console.clearScreen();
    if (!record.printAnswer.empty()) {
        // The output of the series was chosen at its first list.
        if (record.printAnswer == "j" || record.fileAnswer == "j") {
            // Nothing is opened here, because continueRun closes the output only when no further
            // list is wanted.
            writeChannelList(program);
        }
        return Page::ContinueRun;
    }

    console.clearScreen();
    if (askYesNo(program, Question::PrintList)) {
        openPrinter(program);
        writeChannelList(program);
        return Page::ContinueRun;
    }

    console.clearScreen();
    if (askYesNo(program, Question::WriteFile)) {
        openTextFile(program);
        writeChannelList(program);
    }
    return Page::ContinueRun;
}

}  // namespace scalelist
