#pragma once

// Lists set up in the record as the scale entry and the screen list leave
// them, for the output tests.

#include "console/output_channel.h"
#include "listing/table.h"
#include "output/printer.h"
#include "output/text_file.h"
#include "support/table_lines.h"
#include "support/test_program.h"

#include <string>
#include <vector>

namespace scalelist::testing {

// The set-up bytes each profile sends before the first title line, as the
// printer manuals spell them.
inline const std::string pclSetup =
    "\033E\033&l70p\0339\033&l3e\033&a10l\033&l6d\033(10U\033(s12h\033(s0s"
    "\033(s3t\r\n";
inline const std::string escpSetup = std::string("\033@\033M\033l\016\r\n");
// The title line of the fixture's list (organ Dom, Prinzipal 8', HW) in PCL,
// starting at the left margin.
inline const std::string pclTitle = "\033(s3B MENSURLISTE F\x9aR: Dom\033(s0B  Prinzipal 8'  HW" +
                                    std::string(29, ' ') + "\033(s4S03.07.00\033(s0S\r\n";

// Points C (1) and h3 (60): a table of five octave rows, 13 lines.
inline void setUpFullList(ScaleList& record)
{
    record.organName = "Dom";
    record.divisionName = "HW";
    record.stopName = "Prinzipal";
    record.footage = "8";
    record.listDate = "03.07.00";
    record.toneName(1) = "C";
    record.toneNo(1) = 1;
    record.figure(1) = 155.25F;
    record.toneName(2) = "h3";
    record.toneNo(2) = 60;
    record.figure(2) = 12.5F;
    record.ratio(1) = 1.0436249F;  // (155.25 / 12.5) ^ (1 / 59) in single precision
    for (int k = 3; k <= 9; ++k) {
        record.present(k) = 0;
        record.printMark(k) = 0;
    }
}

// Points C (1) and H (12): one octave row, 5 table lines.
inline void setUpOneRowList(ScaleList& record)
{
    setUpFullList(record);
    record.toneName(2) = "H";
    record.toneNo(2) = 12;
    record.figure(2) = 80;
    record.ratio(1) = 1.06213F;
}

// The table of setUpOneRowList as the user reads it, written down apart from
// the table writer (UTF-8, 79 characters each): 155.25 divided by 1.06213
// once per semitone, each cell rounded to a tenth.
inline const std::vector<std::string> oneRowTableLines{
    table::top,    table::head,
    table::sep,    "║ Gr. │155.3│146.2│137.6│129.6│122.0│114.9│108.1│101.8│ 95.9│ 90.2│ 85.0│ 80.0║",
    table::bottom,
};

// Those lines as the channel gets them: code page 437, each with CR LF.
inline std::string oneRowTableBytes()
{
    std::string bytes;
    for (const auto& line : oneRowTableLines) {
        bytes += utf8ToCp437(line) + "\r\n";
    }
    return bytes;
}

// The bytes writeTable sends for the record, taken from a run of its own on
// a printer channel at the start of a line.
inline std::string tableBytes(const ScaleList& list)
{
    TestProgram separate;
    separate.program.record = list;
    separate.program.record.channelOutput = 1;
    separate.channel.setPrinterWidth(97);
    separate.channel.openPrinterChannel();
    writeTable(separate.program);
    return separate.devices.printerBytes();
}

// The number of lines writeTable ends for the record.
inline int tableLines(const ScaleList& list)
{
    int lines = 0;
    const std::string bytes = tableBytes(list);
    for (std::size_t i = bytes.find("\r\n"); i != std::string::npos; i = bytes.find("\r\n", i + 2)) {
        ++lines;
    }
    return lines;
}

// A series whose output was chosen with these answers, its channel open:
// the printer for "j", else the text file for a file answer "j", else none.
inline void openSeries(TestProgram& t, const std::string& printAnswer, const std::string& fileAnswer)
{
    t.record().printAnswer = printAnswer;
    t.record().fileAnswer = fileAnswer;
    if (printAnswer == "j") {
        openPrinter(t.program);
    } else if (printAnswer == "n" && fileAnswer == "j") {
        openTextFile(t.program);
    }
}

inline void armQuitKey(Program& program)
{
    program.console.setKeyHandler(10, [&program] { quitProgram(program); });
    program.console.enableKeyTrap(10);
}

}  // namespace scalelist::testing
