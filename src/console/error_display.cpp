/*
 * Shows the console's stored error reason on a fixed row.
 */
#include "console/error_display.h"

#include "console/console.h"

namespace scalelist {

void showErrorReason(Console& console)
{
    if (console.errorReason().empty()) {
        return;
    }
    // The previous cursor position and colour are not restored afterwards.
    console.moveCursor(reasonRow, 1);
    console.setColor(8, 0);
    console.printText(console.errorReason());
}

}  // namespace scalelist
