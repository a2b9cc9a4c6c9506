#include "flow/approval.h"

#include "console/cp437.h"
#include "flow/yes_no.h"
#include "output/printed_list.h"
#include "output/printer.h"
#include "output/text_file.h"

namespace scalelist {

Page approveList(Program& program)
{
    auto& console = program.console;
    auto& record = program.record;

    askYesNo(console, {"Liste OK?"}, 19, 37, 21, 38, record.confirmKey);
    if (record.confirmKey == "n") {
        for (int key = 1; key <= 3; ++key) {
            console.disableKeyTrap(key);
        }
        for (int k = 3; k <= 9; ++k) {
            record.present(k) = 0;
        }
        return Page::EntryStart;
    }

    console.clearScreen();
    if (!record.printAnswer.empty()) {
        // The output of the series was chosen at its first list.
        if (record.printAnswer == "j" || record.fileAnswer == "j") {
            writeChannelList(program);
        }
        return Page::ContinueRun;
    }

    console.clearScreen();
    askYesNo(console, {"Liste ausdrucken?"}, 6, 32, 8, 37, record.printAnswer);
    if (record.printAnswer == "j") {
        openPrinter(program);
        writeChannelList(program);
        return Page::ContinueRun;
    }

    console.clearScreen();
    askYesNo(console, {"Liste für "_cp437, record.organName, " in eine Datei schreiben ?"}, 15, 20, 17, 37,
             record.fileAnswer);
    if (record.fileAnswer == "j") {
        openTextFile(program);
        writeChannelList(program);
    }
    return Page::ContinueRun;
}

}  // namespace scalelist
