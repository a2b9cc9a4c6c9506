#include "entry/entry_page.h"

#include "base/cp437.h"
#include "base/error_reason.h"
#include "console/error_display.h"
#include "entry/extension.h"
#include "entry/field_editor.h"
#include "entry/span_ratios.h"
#include "entry/tone_names.h"
#include "entry/value_field.h"

#include <array>
#include <optional>
#include <string>

namespace scalelist {
namespace {

struct PointPlace {
    int toneRow;
    int figureRow;
    int promptColumn;
    int toneColumn;
    int figureColumn;
};

constexpr std::array<PointPlace, 9> pointPlaces{{
    {5, 6, 1, 24, 23},
    {8, 9, 1, 24, 23},
    {11, 12, 1, 24, 23},
    {14, 15, 1, 24, 23},
    {17, 18, 1, 24, 23},
    {5, 6, 50, 73, 72},
    {8, 9, 50, 73, 72},
    {11, 12, 50, 73, 72},
    {14, 15, 50, 73, 72},
}};

constexpr int lastLeftPoint = 5;
constexpr int lastPoint = 9;

bool disarmsF4AtStart(const Program& program)
{
    return program.deliverable.keys == EntryKeyVariant::F4DisarmedAtStart;
}

// F1 and F3: the repeat keys off, the marks of the points to type again
// cleared, and on at the page that starts again.
[[noreturn]] void repeatFrom(Program& program, int lastClearedPoint, Page next)
{
    auto& console = program.console;
    console.disableKeyTrap(1);
    console.disableKeyTrap(2);
    console.disableKeyTrap(3);
    for (int k = 3; k <= lastClearedPoint; ++k) {
        program.record.present(k) = 0;
    }
    throw Jump{next};
}

[[noreturn]] void repeatLeftColumn(Program& program) { repeatFrom(program, lastLeftPoint, Page::EntryStart); }

// The action runs on the page (clearRightColumn): a key acted upon while it
// blanks the column abandons it before the marks are cleared.
[[noreturn]] void repeatRightColumn(Program&) { throw Jump{Page::EntryRightColumn}; }

[[noreturn]] void repeatHeader(Program& program) { repeatFrom(program, lastPoint, Page::HeaderFull); }

[[noreturn]] void requestExtension(Program&) { throw Jump{Page::EntryExtension}; }

void bindRightColumnRepeat(Program& program)
{
    program.console.setKeyHandler(2, [&program] { repeatRightColumn(program); });
}

// Everything but the points, drawn around whatever the screen
// shows (the two input-error messages after a restart).
void drawPage(Program& program)
{
    auto& console = program.console;
    console.moveCursor(21, 27);
    console.setColor(7, 1);
    console.printLine("  Erste  Spalte  wiederholen  mit  F1  ! ");
    console.moveCursor(std::nullopt, 22);
    console.printLine("  Zweite Spalte wiederholen  mit  F2  ! ");
    console.moveCursor(std::nullopt, 17);
    console.printLine("  Beschreibung  wiederholen  mit  F3 ! ");
    console.moveCursor(std::nullopt, 31);
    console.setColor(4, 0);
    // No line end on row 24: it would scroll the page up by one row.
    console.printText(" Abbrechen mit F10 ! ");
    console.setColor(7, 0);

    console.setKeyHandler(1, [&program] { repeatLeftColumn(program); });
    bindRightColumnRepeat(program);
    console.setKeyHandler(3, [&program] { repeatHeader(program); });
    console.enableKeyTrap(1);
    console.enableKeyTrap(3);
    if (disarmsF4AtStart(program)) {
        console.disableKeyTrap(4);
    }

    console.moveCursor(1, 14);
    console.setColor(7, 1);
    console.printLine(" Töne in der Schreibweise C, Cs, c, cs, c1, cs1, u.s.w. eingeben! "_cp437);
    console.setColor(7, 0);
    console.moveCursor(3, 5);
    console.setColor(14, 0);
    console.printLine("Mensurangaben  !");

    bindInputErrorRecovery(program);
}

void blankErrorMessages(Console& console)
{
    console.setColor(7, 0);
    console.moveCursor(12, 32);
    console.printLine(std::string(14, ' '));
    console.moveCursor(14, 29);
    console.printLine(std::string(20, ' '));
    // The reason line of a failed text file goes with them.
    console.moveCursor(reasonRow, 1);
    console.printLine(std::string(reasonWidth, ' '));
}

// The tone and the figure of point k, then its tone number.
FieldOutcome enterPoint(Program& program, int k)
{
    auto& console = program.console;
    auto& record = program.record;
    const PointPlace& place = pointPlaces[static_cast<std::size_t>(k - 1)];
    console.setColor(6, 0);
    record.fieldColumn = static_cast<float>(place.toneColumn);
    console.moveCursor(place.toneRow, place.promptColumn);
    console.printText(k == 1 ? "Erster Ton?            "_cp437 : "Nächster Ton?          "_cp437);
    console.setColor(7, 0);
    console.printText(record.toneName(k));
    record.fieldText = record.toneName(k);
    const FieldOutcome outcome = editToneField(program);
    if (outcome != FieldOutcome::Accepted) {
        return outcome;
    }
    record.toneName(k) = record.fieldText;
    if (k == 1) {
        blankErrorMessages(console);
    }
    enterFigure(program, k, place.figureRow, place.promptColumn, place.figureColumn);
    if (k == 2) {
        record.present(3) = 0;
    } else if (k >= 3) {
        record.present(k) = 1;
    }
    record.lookupToneName = record.toneName(k);
    lookupTone(program);
    record.toneNo(k) = record.lookupToneNo;
    return FieldOutcome::Accepted;
}

// Keys off, the span ratios, and the extension if one was asked for.
Page completeEntry(Program& program)
{
    auto& console = program.console;
    for (int key = 1; key <= 4; ++key) {
        console.disableKeyTrap(key);
    }
    checkListTones(program);
    computeSpanRatios(program);
    if (program.record.extensionRequested == 1.0F) {
        makeExtension(program);
    }
    return Page::ScaleList;
}

// "weiter mit Return !" with F4 for the extension, then the completion.
Page confirmEntry(Program& program)
{
    auto& console = program.console;
    console.setKeyHandler(4, [&program] { requestExtension(program); });
    console.enableKeyTrap(4);
    console.moveCursor(16, 26);
    console.setColor(14, 4);
    console.printText("Ton verlängern mit F4 !"_cp437);
    console.moveCursor(17, 28);
    console.setColor(4, 0);
    console.printText("weiter mit Return !");
    console.setColor(7, 0);
    do {
        program.record.confirmKey = console.pollKey();
    } while (program.record.confirmKey != "\r");
    return completeEntry(program);
}

// Points first..last; the next page when a point does not complete.
std::optional<Page> enterPoints(Program& program, int first, int last)
{
    for (int k = first; k <= last; ++k) {
        switch (enterPoint(program, k)) {
        case FieldOutcome::Accepted:
            break;
        case FieldOutcome::EndOfEntering:
            return confirmEntry(program);
        case FieldOutcome::Refused:
            showInputErrorScreen(program);
            return Page::EntryRestart;
        }
    }
    return std::nullopt;
}

// The right column and the confirmation.
Page enterRightColumn(Program& program)
{
    auto& console = program.console;
    if (disarmsF4AtStart(program)) {
        console.disableKeyTrap(2);
        bindRightColumnRepeat(program);
        console.enableKeyTrap(2);
        console.disableKeyTrap(4);
    }
    if (const auto next = enterPoints(program, lastLeftPoint + 1, lastPoint)) {
        return *next;
    }
    return confirmEntry(program);
}

// The right-column repeat: its area and the confirmation lines blanked,
// then the marks of the right column cleared.
void clearRightColumn(Program& program)
{
    auto& console = program.console;
    console.moveCursor(5, std::nullopt);
    for (int i = 0; i < 11; ++i) {
        console.moveCursor(std::nullopt, 49);
        console.printLine(std::string(31, ' '));
    }
    for (int i = 0; i < 2; ++i) {
        console.moveCursor(std::nullopt, 26);
        console.printLine(std::string(53, ' '));
    }
    for (int k = lastLeftPoint + 1; k <= lastPoint; ++k) {
        program.record.present(k) = 0;
    }
    if (!disarmsF4AtStart(program)) {
        // Re-armed here so that F2 works again in the same pass.
        console.disableKeyTrap(2);
        console.enableKeyTrap(2);
        console.disableKeyTrap(4);
    }
}

// F4's action: the extension tone asked for in place of the confirmation.
void takeExtensionTone(Program& program)
{
    auto& console = program.console;
    auto& record = program.record;
    console.moveCursor(16, 26);
    console.printLine(std::string(46, ' '));
    console.moveCursor(17, 28);
    console.printLine(std::string(43, ' '));
    console.setColor(6, 0);
    record.fieldColumn = 73;
    console.moveCursor(17, 50);
    console.printText("Zu verlängernderTon ?  "_cp437);
    console.printText(record.extensionToneName);
    console.setColor(7, 0);
    record.fieldText = record.extensionToneName;
    editTextField(program);
    record.extensionToneName = record.fieldText;
    record.lookupToneName = record.extensionToneName;
    lookupTone(program);
    record.extensionToneNo = record.lookupToneNo;
    record.extensionRequested = 1;
}

}  // namespace

Page runEntryPage(Program& program, Page entry)
{
    switch (entry) {
    case Page::EntryExtension:
        takeExtensionTone(program);
        return completeEntry(program);
    case Page::EntryRightColumn:
        clearRightColumn(program);
        return enterRightColumn(program);
    case Page::EntryRestart:
        break;
    default:
        program.console.clearScreen();
        break;
    }
    drawPage(program);
    if (const auto next = enterPoints(program, 1, lastLeftPoint)) {
        return *next;
    }
    program.console.enableKeyTrap(2);
    return enterRightColumn(program);
}

}  // namespace scalelist
