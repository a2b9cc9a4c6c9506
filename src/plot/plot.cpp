/*
 * Works out what a drawing needs besides the data: each curve's look, the axis range with its grid
 * step, and the legend. The functions keep no state and only read the plot, so their order does
 * not matter. One test decides throughout what counts as a point: a missing, NaN or infinite value
 * widens no axis and earns no swatch or note.
 */
#include "plot/plot.h"

#include <algorithm>
#include <cmath>

namespace scalelist::plot {
namespace {

bool usable(const std::optional<double>& ht) { return ht && std::isfinite(*ht); }

}  // namespace

CurveStyle curveStyle(std::size_t slot)
{
    constexpr std::size_t markers = 4;
    const std::size_t grey = slot % curveColours.size();
    const std::size_t dash = slot / curveColours.size() % curveDashes.size();
    // Slot 5 gives grey 2, dash 1 and marker 3; slot 12 looks like slot 0 again.
    return {grey, dash, static_cast<Marker>((grey + dash) % markers)};
}

PlotRange plotRange(const Plot& plot)
{
    PlotRange range;
    for (const Curve& curve : plot.curves) {
        for (const auto& ht : curve.values) {
            if (usable(ht)) {
                range.low = std::min(range.low, std::max(-plotAxisLimit, std::floor(*ht)));
                range.high = std::max(range.high, std::min(plotAxisLimit, std::ceil(*ht)));
            }
        }
    }
    // Data up to 8.3 makes -6 to 9, a span of 15, so the step is 2 and the top moves to 10. The
    // limit 12 is even, so this rounding never passes it.
    range.step = range.high - range.low <= 14 ? 1 : 2;
    range.low = std::floor(range.low / range.step) * range.step;
    range.high = std::ceil(range.high / range.step) * range.step;
    return range;
}

bool hasPoints(const Curve& curve) { return std::any_of(curve.values.begin(), curve.values.end(), usable); }

std::size_t pointsBeyond(const Curve& curve)
{
    return static_cast<std::size_t>(
        std::count_if(curve.values.begin(), curve.values.end(),
                      [](const auto& ht) { return usable(ht) && std::fabs(*ht) > plotAxisLimit; }));
}

std::vector<LegendEntry> legendEntries(const Plot& plot)
{
    std::vector<LegendEntry> entries;
    bool faint = false;
    bool beyond = false;
    for (const Curve& curve : plot.curves) {
        faint = faint || curve.faint;
        if (!curve.faint) {
            // A curve without a point has nothing to show a swatch of.
            entries.push_back(
                {curve.label, hasPoints(curve) ? std::optional(curve.style) : std::nullopt, false, false});
            // Faint curves do not call for the note, even with points beyond.
            beyond = beyond || pointsBeyond(curve) > 0;
        }
    }
    if (faint && !plot.faintLabel.empty()) {
        entries.push_back({plot.faintLabel, std::nullopt, true, false});
    }
    if (beyond) {
        entries.push_back({std::string(beyondNote), std::nullopt, false, true});
    }
    return entries;
}

}  // namespace scalelist::plot
