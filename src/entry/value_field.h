#pragma once

#include "entry/program.h"

namespace scalelist {

// The figure of point k: the prompt at (row, promptColumn), the current
// figure, the value field at fieldColumn, and the number read back into
// figureK.
void enterFigure(Program& program, int k, int row, int promptColumn, int fieldColumn);

// The screen of a wrong input: "Eingabefehler!" and "Eingabe korregieren!"
// on a cleared screen, then colour 7 on 0.
void showInputErrorScreen(Program& program);

// The run-time error handler of the entry page and everything after it:
// the input-error screen with the error's reason line (row 19) if it has
// one, then the entry page drawn again around it.
[[noreturn]] void inputErrorRecovery(Program& program);

// Installs inputErrorRecovery, dropping any handler bound before.
void bindInputErrorRecovery(Program& program);

}  // namespace scalelist
