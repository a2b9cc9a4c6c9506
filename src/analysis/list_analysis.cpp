/*
 * Analyses a stored list against the normal scale and gives the text helpers for the output; the
 * analysis owns its source name but only points to the list, which must outlive it.
 */
#include "analysis/list_analysis.h"

#include "analysis/footage.h"
#include "analysis/normal_scale.h"
#include "base/cp437.h"

#include <cmath>
#include <utility>

namespace scalelist {

ListAnalysis analyseList(const StoredList& list, std::string source, std::optional<double> givenFootage)
{
    ListAnalysis analysis;
    analysis.list = &list;
    analysis.source = std::move(source);
    analysis.footageGiven = givenFootage.has_value();
    analysis.footage = givenFootage ? givenFootage : readFootage(list.title.footage);
    if (!analysis.footage) {
        return analysis;
    }
    const double start = startSemitone(*analysis.footage);
    for (int tone = list.firstTone; tone <= list.lastTone(); ++tone) {
        analysis.deviations[static_cast<std::size_t>(tone - 1)] =
            deviationAt(list.cell(tone)->figure, start + tone - 1);
    }
    return analysis;
}

void appendTenths(std::string& out, double value, bool signedPlus, char decimal)
{
    char text[32];
    // putDecimal takes the decimal character before the sign flag, the reverse of this function;
    // swapped arguments would still compile, as bool and char convert silently. 12.25 gives
    // "12,3", and -0.04 gives "0,0" without a sign.
    out.append(text, putDecimal<1>(text, value, decimal, signedPlus));
}

std::string tenthsText(double value, bool signedPlus, char decimal)
{
    std::string text;
    appendTenths(text, value, signedPlus, decimal);
    return text;
}

std::string utf8(std::string_view cp437) { return cp437ToUtf8(cp437); }

}  // namespace scalelist
