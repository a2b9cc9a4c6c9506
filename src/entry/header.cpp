/*
 * Draws the header screen and edits up to four header texts in turn, each loaded into the shared
 * record.fieldText, edited there and stored back into its own member. The page argument chooses
 * the first field, and the fields after it follow. F1 restarts through a thrown Jump, so it can
 * leave an edit half way; texts stored before that show up again in their fields.
 */
#include "entry/header.h"

#include "base/cp437.h"
#include "entry/field_editor.h"

#include <array>
#include <string>
#include <string_view>

namespace scalelist {
namespace {

struct HeaderField {
    int row;
    std::string_view prompt;  // UTF-8; each 19 characters, so the field starts in column 20
    std::string ScaleList::*text;
};

constexpr int headerFieldColumn = 20;

constexpr std::array<HeaderField, 4> headerFields{{
    {4, "Für welche Orgel?  ", &ScaleList::organName},
    {6, "Werk oder Sonst.!  ", &ScaleList::divisionName},
    {8, "Name Register!     ", &ScaleList::stopName},
    {10, "Fußzahl Register!  ", &ScaleList::footage},
}};

// Goes to the full page even from a partial re-entry, so all four fields are asked again.
// enterHeader arms F1 anew once the frame is drawn.
[[noreturn]] void restartHeader(Program& program)
{
    program.console.disableKeyTrap(1);
    throw Jump{Page::HeaderFull};
}

// The cleared screen with the two key hints.
void drawFrame(Console& console)
{
    console.clearScreen();
    console.moveCursor(22, 25);
    console.setColor(7, 1);
    console.printLine(" Ganze Seite wiederholen mit  F1 ! ");
    console.moveCursor(23, 31);
    console.setColor(4, 0);
    console.printLine(" Abbrechen mit F10 ! ");
    console.setColor(7, 0);
}

void bindRestart(Program& program)
{
    program.console.setKeyHandler(1, [&program] { restartHeader(program); });
    program.console.enableKeyTrap(1);
}

void editHeaderField(Program& program, const HeaderField& field)
{
    auto& console = program.console;
    auto& record = program.record;
    std::string& text = record.*field.text;
    console.setColor(6, 0);
    console.moveCursor(field.row, 1);
    record.fieldColumn = static_cast<float>(headerFieldColumn);
    console.printText(utf8ToCp437(field.prompt));
    console.setColor(7, 0);
    console.printText(text);
    record.fieldText = text;
    editTextField(program, FieldRoom::Guarded);
    // Reached only when the edit ends with Return. A key handler that throws skips this line, and
    // the member keeps its former text.
    text = record.fieldText;
}

// HeaderAtStop gives 2, so the stop name and the footage are edited and the two texts before them
// stay.
std::size_t firstField(Page entry)
{
    switch (entry) {
    case Page::HeaderAtDivision:
        return 1;
    case Page::HeaderAtStop:
        return 2;
    case Page::HeaderAtFootage:
        return 3;
    default:
        return 0;
    }
}

}  // namespace

Page enterHeader(Program& program, Page entry)
{
    auto& console = program.console;
    drawFrame(console);
    bindRestart(program);
    const std::size_t first = firstField(entry);
    // A partial re-entry leaves the binding of F10 as it finds it.
    if (first == 0) {
        console.setKeyHandler(10, [&program] { quitProgram(program); });
        console.enableKeyTrap(10);
    }
    for (std::size_t i = first; i < headerFields.size(); ++i) {
        editHeaderField(program, headerFields[i]);
    }
    console.disableKeyTrap(1);
    return Page::EntryStart;
}

}  // namespace scalelist
