/*
 * Supplies the printer control strings that the list output sends and the table through which a
 * program variant is looked up by index.
 */
#include "output/printer_profile.h"

namespace scalelist {

// ESC is written \033 throughout.
const PrinterProfile pclProfile{
    "PCL",
    {"\033E", "\033&l70p", "\0339", "\033&l3e", "\033&a10l", "\033&l6d", "\033(10U", "\033(s12h", "\033(s0s",
     "\033(s3t"},
    "\033(s3B",
    "\033(s0B",
    "\033(s4S",
    "\033(s0S",
    "\033&l0H",
    "\033&l0H",
    "\033E",
};

// Values bind by field position; the three set-up strings go out as separate units, the line end
// with the third.
const PrinterProfile escpProfile{
    "ESC/P", {"\033@", "\033M", "\033l\016"}, "\033E", "\033F", "\017", "\022", "\014", "\033\031R", "\033@",
};

const Deliverable pclDeliverable{"scalelist-pcl", pclProfile, EntryKeyVariant::F4DisarmedAtStart};
const Deliverable escpDeliverable{"scalelist-escp", escpProfile, EntryKeyVariant::F4KeptAtStart};

namespace {
constexpr const Deliverable* all[] = {&pclDeliverable, &escpDeliverable};
}  // namespace

// Constant-initialized, so usable before the profiles' vectors are filled at start-up.
constinit const std::span<const Deliverable* const> deliverables{all};

}  // namespace scalelist
