#pragma once

// The non-local exits of the flow. A key handler or an error handler never
// returns into the step it interrupted: it throws one of these, and the page
// loop (flow/) catches it, so the stack never grows however often a key is
// pressed.

#include <string>
#include <utility>

namespace scalelist {

// The places of the flow that a handler can continue at.
enum class Page {
    Title,             // showTitleScreen
    HeaderFull,        // header screen from its step 1
    HeaderAtDivision,  // re-entry at the division field (frame drawn first)
    HeaderAtStop,      // re-entry at the stop-name field
    HeaderAtFootage,   // re-entry at the footage field
    EntryStart,        // entry page, step 1 (screen cleared)
    EntryRestart,      // entry page, step 2 (after an input error)
    EntryRightColumn,  // right-column repeat (F2), then step 13
    EntryExtension,    // extension request (F4), then step 18
    ScaleList,         // the finished list on the screen and its approval
    ContinueRun,       // the continuation questions after a list
    End,               // the program ends normally
};

struct Jump {
    Page page;
};

// F10: the screen has been cleared, the program ends.
struct Quit {};

// An operation failed with a numbered error (the error trap takes it). The
// reason says in the user's words what failed and why (CP437, may be empty):
// the number is the system's, the reason is what the machine reported.
struct RuntimeError {
    int number;
    std::string reason;
};

// An error that no handler took: the program ends with its report.
struct FatalError {
    int number;
};

// Thrown by retryFailedStep; caught by the step that failed.
struct Retry {};

// A termination signal (SIGINT, SIGTERM, SIGHUP) reached the terminal.
struct Terminated {
    int signal;
};

[[noreturn]] inline void raise(int number, std::string reason = {})
{
    throw RuntimeError{number, std::move(reason)};
}

}  // namespace scalelist
