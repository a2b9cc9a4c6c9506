#pragma once

namespace scalelist {

// The error number that a parallel-port status (the lp driver's
// LPGETSTATUS word) stands for: paper out first, then the printer's error
// line, then off line; 0 for a printer that is ready.
int printerStatusError(int status);

}  // namespace scalelist
