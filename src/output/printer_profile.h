#pragma once

#include "entry/program.h"

#include <string>
#include <vector>

namespace scalelist {

// The constant set-up and control codes of one deliverable's printer.
struct PrinterProfile {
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

// The two programs: their names, profiles and entry key variants.
extern const Deliverable pclDeliverable;
extern const Deliverable escpDeliverable;

}  // namespace scalelist
