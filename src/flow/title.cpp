/*
 * Prepares the console and the record's date fields, then paints the opening picture and holds the
 * program there until Return. The picture is built back to front: the pattern fills rows 2 to 21,
 * and the two boxes with their shadows are printed over it. Box and shadow positions are tied to
 * the pattern's six-column grid, so a box that moves needs its shadow worked out again.
 */
#include "flow/title.h"

#include "base/cp437.h"
#include "console/convert.h"

#include <string>

namespace scalelist {
namespace {

// Light blue shading with a light red rule every sixth column.
void drawBackground(Console& console)
{
    for (int row = 0; row < 20; ++row) {
        console.printText("  ");
        // A row has 2 + 12 * 6 + 5 = 79 characters and so stops short of column 80. The rules fall
        // in columns 8, 14, 20 and so on up to 74.
        for (int i = 0; i < 12; ++i) {
            console.setColor(9, 0);
            console.printText("░░░░░"_cp437);
            console.setColor(12, 0);
            console.printText("│"_cp437);
        }
        console.setColor(9, 0);
        console.printText("░░░░░"_cp437);
        console.endLine();
    }
}

// The dark copy of the pattern that stands for a box's shadow.
void drawShadowRow(Console& console, int row, int column, int groups, const std::string& tail)
{
    // The rules must land on those of the background, and the tail must end below the box's
    // right-hand shadow. For the title box that is a shade in column 19, rules from 20 to 62, and
    // four shades up to 66.
    console.moveCursor(row, column);
    console.setColor(1, 0);
    console.printText("░"_cp437);
    console.setColor(4, 0);
    console.printText("│"_cp437);
    for (int i = 0; i < groups; ++i) {
        console.setColor(1, 0);
        console.printText("░░░░░"_cp437);
        console.setColor(4, 0);
        console.printText("│"_cp437);
    }
    console.setColor(1, 0);
    console.printText(tail);
    console.endLine();
}

void drawBoxRow(Console& console, int row, int column, int foreground, int background,
                const std::string& text, bool shadow)
{
    console.moveCursor(row, column);
    console.setColor(foreground, background);
    console.printText(text);
    if (shadow) {
        console.setColor(1, 0);
        console.printText("░"_cp437);
    }
    console.endLine();
}

void drawTitleBox(Console& console)
{
    // 46 is the box's inner width: the text row needs exactly as many characters between its
    // edges.
    const std::string bar(46, static_cast<char>(0xC4));
    drawBoxRow(console, 6, 18, 0, 12, "┌"_cp437 + bar + "┐"_cp437, false);
    drawBoxRow(console, 7, 18, 0, 12, "│  Programm zum Erstellen einer Mensurliste    │"_cp437, true);
    drawBoxRow(console, 8, 18, 0, 12, "└"_cp437 + bar + "┘"_cp437, true);
    drawShadowRow(console, 9, 19, 7, "░░░░"_cp437);
}

void drawHintBox(Console& console)
{
    const std::string bar(23, static_cast<char>(0xC4));
    drawBoxRow(console, 13, 30, 0, 6, "┌"_cp437 + bar + "┐"_cp437, false);
    drawBoxRow(console, 14, 30, 0, 6, "│  Abbrechen mit F10 !  │"_cp437, true);
    drawBoxRow(console, 15, 30, 0, 6, "│"_cp437 + std::string(23, ' ') + "│"_cp437, true);
    drawBoxRow(console, 16, 30, 0, 6, "│   Orgelbau-Mensuren   │"_cp437, true);
    drawBoxRow(console, 17, 30, 0, 6, "└"_cp437 + bar + "┘"_cp437, true);
    drawShadowRow(console, 18, 31, 3, "░░░░░"_cp437);
}

}  // namespace

void startProgram(Program& program)
{
    auto& console = program.console;
    auto& record = program.record;
    console.hideSoftKeyLine();
    console.setSoftKeyText(10, "SYSTEM\r");
    record.systemDate = systemDateText();
    // Positions count from 1: a date text such as 03-15-2024 gives 03, 15 and 24, and listDate
    // becomes 15.03.24.
    record.dateMonth = leftText(record.systemDate, 2);
    record.dateDay = midText(record.systemDate, 4, 2);
    record.dateYear = midText(record.systemDate, 9, 2);
    record.dateDot = ".";
    record.listDate = record.dateDay + record.dateDot + record.dateMonth + record.dateDot + record.dateYear;
}

Page showTitleScreen(Program& program)
{
    auto& console = program.console;
    console.clearScreen();
    console.moveCursor(2, std::nullopt);
    drawBackground(console);
    drawTitleBox(console);
    drawHintBox(console);
    console.moveCursor(23, 32);
    console.setColor(28, 0);
    console.printLine("Weiter mit  Return!");
    console.setColor(7, 0);
    // The handler must be in place before the loop below, which ends on nothing but Return. It
    // keeps a reference to the program and is not removed here, so the program must outlive it.
    console.setKeyHandler(10, [&program] { quitProgram(program); });
    console.enableKeyTrap(10);
    program.record.extensionRequested = 0;
    do {
        program.record.titleKey = console.pollKey();
    } while (program.record.titleKey != "\r");
    return Page::HeaderFull;
}

}  // namespace scalelist
