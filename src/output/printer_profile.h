#pragma once

#include "entry/program.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace scalelist {

// The constant set-up and control codes of one deliverable's printer.
struct PrinterProfile {
    std::string_view language;            // the printer language, as --help names it
    std::vector<std::string> setupUnits;  // a line end follows the last one
    std::string emphasisOn;
    std::string emphasisOff;
    std::string condensedOn;
    std::string condensedOff;
    std::string pageEject;
    std::string finalEject;
    std::string printerReset;
};

extern const PrinterProfile pclProfile;
extern const PrinterProfile escpProfile;

// The programs: their names, profiles and entry key variants.
extern const Deliverable pclDeliverable;
extern const Deliverable escpDeliverable;

// Every deliverable, in the order they were added: new ones go at the end,
// so that an index into the list keeps its meaning.
extern const std::span<const Deliverable* const> deliverables;

}  // namespace scalelist
