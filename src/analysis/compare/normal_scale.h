#pragma once

#include <optional>

// Töpfer's normal scale (Normalmensur): an inner diameter of 155.5 mm at 8'
// C that halves on the 17th tone, i.e. every 16 semitones.

namespace scalelist {

inline constexpr double normalDiameterAtC8 = 155.5;
inline constexpr double halvingSemitones = 16;

// Semitones from 8' C up to the C of a stop of the given footage.
double startSemitone(double footage);

// The normal inner diameter in mm, s semitones above 8' C.
double normalDiameter(double semitones);

// The tone, counted from the first (1), on which a scale whose figures
// are f and f' twelve tones apart halves: 12 ln 2 / ln(f / f') + 1 (17 for
// the normal scale). Nothing when the scale does not narrow.
std::optional<double> halvingTone(double figure, double octaveFigure);

}  // namespace scalelist
