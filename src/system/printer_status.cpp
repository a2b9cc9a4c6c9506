#include "system/printer_status.h"

#include "base/errors.h"

#include <linux/lp.h>

namespace scalelist {

int printerStatusError(int status)
{
    if ((status & LP_POUTPA) != 0) {
        return errors::paperOut;
    }
    // The error and select lines are active low.
    if ((status & LP_PERRORP) == 0) {
        return errors::deviceIoError;
    }
    if ((status & LP_PSELECD) == 0) {
        return errors::deviceTimeout;
    }
    return 0;
}

}  // namespace scalelist
