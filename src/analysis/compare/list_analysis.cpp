#include "analysis/compare/list_analysis.h"

#include "analysis/compare/normal_scale.h"
#include "analysis/stored/footage.h"
#include "analysis/text/utf8.h"

#include <cmath>

namespace scalelist {
const StoredCell* ListAnalysis::referenceCell(int toneNo) const
{
    if (reference == nullptr) {
        return nullptr;
    }
    const int at = toneNo + referenceShift;
    return at >= 1 && at <= toneCount ? reference->list->cell(at) : nullptr;
}

ListAnalysis analyseList(const StoredList& list, std::string_view source, std::optional<double> givenFootage)
{
    ListAnalysis analysis;
    analysis.list = &list;
    analysis.source = source;
    analysis.footageGiven = givenFootage.has_value();
    analysis.footage = givenFootage ? givenFootage : readFootage(list.title.footage);
    if (!analysis.footage) {
        return analysis;
    }
    const double start = startSemitone(*analysis.footage);
    for (int tone = list.firstTone; tone <= list.lastTone(); ++tone) {
        // Nothing for a figure of 0 or less.
        const double figure = list.cell(tone)->figure;
        if (figure > 0) {
            analysis.deviations[static_cast<std::size_t>(tone - 1)] =
                halvingSemitones * std::log2(figure / normalDiameterAtC8) + (start + tone - 1);
        }
    }
    return analysis;
}

void compareWithReference(ListAnalysis& analysis, const ListAnalysis& referenceAnalysis,
                          const Reference& reference)
{
    analysis.reference = &reference;
    const auto normal = analysis.deviations;
    analysis.deviations = {};
    if (!analysis.footage) {
        return;
    }
    // The reference's C sounds `shift` semitones below the list's C.
    const double shift = startSemitone(*analysis.footage) - startSemitone(reference.footage);
    const double whole = std::round(shift);
    if (std::fabs(shift - whole) > 1e-6) {
        analysis.referenceRefusal = footageWithMark(analysis.list->title.footage) + " und " +
                                    footageWithMark(referenceAnalysis.list->title.footage) +
                                    " liegen keine ganze Zahl von Halbtönen auseinander";
        return;
    }
    analysis.referenceShift = static_cast<int>(whole);
    for (int tone = 1; tone <= toneCount; ++tone) {
        const int at = tone + analysis.referenceShift;
        const auto own = normal[static_cast<std::size_t>(tone - 1)];
        if (!own || at < 1 || at > toneCount) {
            continue;
        }
        if (const auto theirs = referenceAnalysis.deviationAt(at)) {
            analysis.deviations[static_cast<std::size_t>(tone - 1)] = *own - *theirs;
        }
    }
}

std::string stopLabel(const TitleParts& title)
{
    std::string label = utf8(title.stop);
    const std::string footage = footageWithMark(title.footage);
    if (!footage.empty()) {
        label += (label.empty() ? "" : " ") + footage;
    }
    if (!title.division.empty()) {
        label += " (" + utf8(title.division) + ")";
    }
    return label;
}

}  // namespace scalelist
