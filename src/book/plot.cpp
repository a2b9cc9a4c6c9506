/*
 * Works out how a plot looks without drawing it: the style of a curve from its slot number, the
 * value axis from the curves' values, and the legend's entries in order.
 */
#include "book/plot.h"

#include <algorithm>
#include <cmath>

namespace scalelist::book {

CurveStyle curveStyle(std::size_t slot)
{
    constexpr std::size_t markers = 4;
    const std::size_t grey = slot % curveColours.size();
    const std::size_t dash = slot / curveColours.size() % curveDashes.size();
    // Adding the dash shifts the marker by one each time the greys start over, so slots sharing a
    // grey differ in marker as well as in dash.
    return {grey, dash, static_cast<Marker>((grey + dash) % markers)};
}

// Values can only widen the default range, up to the axis limit. Rounding both ends outwards to
// multiples of the step keeps 0 on a grid line: -5 to 10 spans 15, so the step is 2 and the range
// becomes -6 to 10.
PlotRange plotRange(const Plot& plot)
{
    PlotRange range;
    for (const Curve& curve : plot.curves) {
        for (const auto& ht : curve.values) {
            if (ht && std::isfinite(*ht)) {
                range.low = std::min(range.low, std::max(-plotAxisLimit, std::floor(*ht)));
                range.high = std::max(range.high, std::min(plotAxisLimit, std::ceil(*ht)));
            }
        }
    }
    range.step = range.high - range.low <= 14 ? 1 : 2;
    range.low = std::floor(range.low / range.step) * range.step;
    range.high = std::ceil(range.high / range.step) * range.step;
    return range;
}

std::vector<LegendEntry> legendEntries(const Plot& plot)
{
    std::vector<LegendEntry> entries;
    bool faint = false;
    bool beyond = false;
    for (const Curve& curve : plot.curves) {
        faint = faint || curve.faint;
        // Faint curves get no entry of their own and do not count as beyond, since they are drawn
        // without marks.
        if (!curve.faint) {
            entries.push_back({curve.label, curve.style, false});
            beyond = beyond || std::any_of(curve.values.begin(), curve.values.end(), [](const auto& ht) {
                         return ht && std::isfinite(*ht) && std::fabs(*ht) > plotAxisLimit;
                     });
        }
    }
    if (faint && !plot.faintLabel.empty()) {
        entries.push_back({plot.faintLabel, std::nullopt, false});
    }
    if (beyond) {
        entries.push_back(
            {"außerhalb ±12\u00a0HT: am Rand gezeichnet, die Spitze zeigt hinaus", std::nullopt, true});
    }
    return entries;
}

}  // namespace scalelist::book
