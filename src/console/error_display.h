#pragma once

namespace scalelist {

class Console;

inline constexpr int reasonRow = 19;

// Draws the reason of the error being handled in row 19 from column 1, in
// dark grey on black; nothing when the error came without one.
void showErrorReason(Console& console);

}  // namespace scalelist
