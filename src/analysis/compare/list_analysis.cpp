/*
 * Works out how far each figure of a list lies from the normal scale, and can restate that against
 * a reference list. Both lists go through analyseList first; compareWithReference then subtracts
 * their deviations at equal pitch and stores the shift and fraction by which referenceCell and
 * referenceFigure find the matching tones. An analysis only points to its list, source name and
 * reference, so these must outlive it.
 */
#include "analysis/compare/list_analysis.h"

#include "analysis/compare/normal_scale.h"
#include "analysis/stored/footage.h"
#include "analysis/text/utf8.h"

#include <cmath>

namespace scalelist {
const StoredCell* ListAnalysis::referenceCell(int toneNo) const
{
    if (reference == nullptr || referenceFraction != 0) {
        return nullptr;
    }
    // A 4' list against an 8' reference has shift 12: tone 1 looks up tone 13, and tones from 49
    // up pass 60 and get nothing.
    const int at = toneNo + referenceShift;
    return at >= 1 && at <= toneCount ? reference->list->cell(at) : nullptr;
}

std::optional<double> ListAnalysis::referenceFigure(int toneNo) const
{
    if (reference == nullptr) {
        return std::nullopt;
    }
    const int below = toneNo + referenceShift;
    const StoredCell* low = below >= 1 && below <= toneCount ? reference->list->cell(below) : nullptr;
    // The negated test turns a NaN away too; log2 below needs a figure above 0.
    if (low == nullptr || !(low->figure > 0)) {
        return std::nullopt;
    }
    if (referenceFraction == 0) {
        return low->figure;
    }
    const StoredCell* high = below + 1 <= toneCount ? reference->list->cell(below + 1) : nullptr;
    if (high == nullptr || !(high->figure > 0)) {
        return std::nullopt;
    }
    // Figures 100 and 81 with fraction 0.5 give 90, their geometric mean, not 90.5.
    return std::exp2((1 - referenceFraction) * std::log2(low->figure) +
                     referenceFraction * std::log2(high->figure));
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
            // At 4' start is 12, so tone 5 lies 16 semitones up: a figure of 77.75 gives -16 + 16
            // = 0, and a wider one a positive deviation.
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
    // The normal deviations are the input, so they are copied before clearing; a second call would
    // subtract from deviations already taken against a reference.
    const auto normal = analysis.deviations;
    analysis.deviations = {};
    if (!analysis.footage) {
        return;
    }
    // The reference's C sounds `shift` semitones below the list's C.
    const double shift = startSemitone(*analysis.footage) - startSemitone(reference.footage);
    // Within the rounding of the logarithms the pitch is a tone's own.
    const double whole = std::round(shift);
    // floor keeps the fraction from being negative when the shift is: 2 2/3' against 8' gives
    // 19.02, so 19 and 0.02; the other way round -19.02 gives -20 and 0.98.
    const double below = std::fabs(shift - whole) < 1e-6 ? whole : std::floor(shift);
    analysis.referenceShift = static_cast<int>(below);
    // The rounded whole can lie just above shift; that tiny negative rest becomes 0 as well, so
    // the exact tests against 0 hold.
    analysis.referenceFraction = shift - below < 1e-6 ? 0 : shift - below;
    const double fraction = analysis.referenceFraction;
    for (int tone = 1; tone <= toneCount; ++tone) {
        const int at = tone + analysis.referenceShift;
        const auto listDeviation = normal[static_cast<std::size_t>(tone - 1)];
        if (!listDeviation || at < 1 || at > toneCount) {
            continue;
        }
        // The normal scale is log-linear itself, so the reference's
        // deviations interpolate as its logarithms do.
        const auto low = referenceAnalysis.deviationAt(at);
        if (!low) {
            continue;
        }
        if (fraction == 0) {
            analysis.deviations[static_cast<std::size_t>(tone - 1)] = *listDeviation - *low;
        } else if (at + 1 <= toneCount) {
            if (const auto high = referenceAnalysis.deviationAt(at + 1)) {
                analysis.deviations[static_cast<std::size_t>(tone - 1)] =
                    *listDeviation - ((1 - fraction) * *low + fraction * *high);
            }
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
