#include "analysis/text/decimal.h"

namespace scalelist {

void appendTenths(std::string& out, double value, bool signedPlus, char decimal)
{
    char text[32];
    out.append(text, putDecimal<1>(text, value, decimal, signedPlus));
}

std::string tenthsText(double value, bool signedPlus, char decimal)
{
    std::string text;
    appendTenths(text, value, signedPlus, decimal);
    return text;
}

}  // namespace scalelist
