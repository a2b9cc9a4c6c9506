#pragma once

#include "entry/program.h"

#include <array>
#include <optional>
#include <string_view>

namespace scalelist {

inline constexpr int toneCount = 60;

// The tone names in tone-number order: great octave C..H (1..12), small
// octave c..h (13..24), then c1..h1, c2..h2, c3..h3 (25..60).
extern const std::array<std::string_view, toneCount> toneNames;

// The name of tone number 1..60; error 5 for any other number.
std::string_view toneName(int toneNo);

// The tone number of a name (exact, case-sensitive), if it is one.
std::optional<int> toneNumberOf(std::string_view name);

// lookupToneName -> lookupToneNo; a name not in the table leaves the
// previous result in place.
void lookupTone(Program& program);

}  // namespace scalelist
