#include "analysis/text/decimal.h"

namespace scalelist {

void appendTenths(std::string& out, double value, bool signedPlus, char decimal)
{
    char text[32];
    out.append(text, putDecimal<1>(text, value, decimal, signedPlus));
}

std::string tenthsText(double value, bool signedPlus, char decimal)
{
    char text[decimalRoom];
    return std::string(text, putDecimal<1>(text, value, decimal, signedPlus));
}

}  // namespace scalelist
