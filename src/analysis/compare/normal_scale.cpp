/*
 * Converts between footage, pitch and diameter on the normal scale, and finds where a given scale
 * halves.
 */
#include "analysis/compare/normal_scale.h"

#include <cmath>
#include <numbers>

namespace scalelist {

double startSemitone(double footage) { return 12 * std::log2(8 / footage); }

double normalDiameter(double semitones)
{
    return normalDiameterAtC8 * std::exp2(-semitones / halvingSemitones);
}

std::optional<double> halvingTone(double figure, double octaveFigure)
{
    if (!(figure > 0) || !(octaveFigure > 0) || !(figure > octaveFigure)) {
        return std::nullopt;
    }
    // Figures 100 and 50 give 12, so tone 13; a ratio that rounds to 1 divides by 0 and is caught
    // below.
    const double halving = 12 * std::numbers::ln2 / std::log(figure / octaveFigure);
    if (!std::isfinite(halving)) {
        return std::nullopt;
    }
    return halving + 1;
}

}  // namespace scalelist
