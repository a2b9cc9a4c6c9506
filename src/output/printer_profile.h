#pragma once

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

}  // namespace scalelist
