#include "entry/value_field.h"

#include "console/convert.h"
#include "console/error_display.h"
#include "entry/field_editor.h"

namespace scalelist {

void enterFigure(Program& program, int k, int row, int promptColumn, int fieldColumn)
{
    auto& console = program.console;
    auto& record = program.record;
    console.setColor(6, 0);
    record.fieldColumn = static_cast<float>(fieldColumn);
    console.moveCursor(row, promptColumn);
    console.printText("Mensurangabe?         ");
    console.setColor(7, 0);
    console.printNumber(record.figure(k));
    record.previousFigure = record.figure(k);
    editValueField(program);
    // A figure too large for single precision fails here, as error 6.
    console.step([&] { record.figure(k) = storeSingle(textToNumber(record.fieldText)); });
}

void showInputErrorScreen(Program& program)
{
    auto& console = program.console;
    console.clearScreen();
    console.moveCursor(12, 32);
    console.setColor(4, 0);
    console.printLine("Eingabefehler!");
    console.moveCursor(14, 29);
    console.printLine("Eingabe korregieren!");
    console.setColor(7, 0);
}

void inputErrorRecovery(Program& program)
{
    showInputErrorScreen(program);
    // What failed and why, when the error says (a text file that cannot be
    // written); the entry page blanks it with the two messages.
    if (!program.console.errorReason().empty()) {
        showErrorReason(program.console);
        program.console.setColor(7, 0);
    }
    program.console.resumeAt(Page::EntryRestart);
}

void bindInputErrorRecovery(Program& program)
{
    program.console.clearErrorHandler();
    program.console.setErrorHandler([&program] { inputErrorRecovery(program); });
}

}  // namespace scalelist
