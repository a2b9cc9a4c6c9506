#include "output/printer_profile.h"
#include "program.h"

namespace scalelist {

const PrinterProfile pclProfile{
    {"\x1b" "E", "\x1b&l70p", "\x1b" "9", "\x1b&l3e", "\x1b&a10l", "\x1b&l6d", "\x1b(10U", "\x1b(s12h",
     "\x1b(s0s", "\x1b(s3t"},
    "\x1b(s3B",
    "\x1b(s0B",
    "\x1b(s4S",
    "\x1b(s0S",
    "\x1b&l0H",
    "\x1b&l0H",
    "\x1b" "E",
};

const PrinterProfile escpProfile{
    {"\x1b@", "\x1bM", std::string("\x1bl\x0e", 3)},
    "\x1b" "E",
    "\x1b" "F",
    "\x0f",
    "\x12",
    "\x0c",
    "\x1b\x19R",
    "\x1b@",
};

const Deliverable pclDeliverable{"scalelist-pcl", pclProfile, EntryKeyVariant::Pcl};
const Deliverable escpDeliverable{"scalelist-escp", escpProfile, EntryKeyVariant::Escp};

}  // namespace scalelist
