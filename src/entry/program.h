#pragma once

#include "console/console.h"
#include "console/output_channel.h"
#include "entry/scale_list.h"

#include <string_view>

namespace scalelist {

struct PrinterProfile;

// Where the entry page's function keys differ between the deliverables:
// whether F4 is disarmed whenever the page or its right column starts
// (again), or keeps its state there. In the second variant the right-column
// repeat itself re-arms F2 and disarms F4.
enum class EntryKeyVariant { F4DisarmedAtStart, F4KeptAtStart };

// What makes one deliverable: its printer profile and its entry key variant.
struct Deliverable {
    std::string_view name;
    const PrinterProfile& profile;
    EntryKeyVariant keys;
};

// The process-wide data of one run: built in main, or fresh for each test.
struct Program {
    Program(const Deliverable& d, Console& c, OutputChannel& ch) : deliverable(d), console(c), channel(ch)
    {
        channel.setKeyWatch(&console);
    }

    const Deliverable& deliverable;
    Console& console;
    OutputChannel& channel;
    ScaleList record;
};

// The F10 handler of the whole program: clears the screen and ends the
// program. Here because the title and the header page both bind it.
[[noreturn]] inline void quitProgram(Program& program)
{
    program.console.clearScreen();
    throw Quit{};
}

}  // namespace scalelist
