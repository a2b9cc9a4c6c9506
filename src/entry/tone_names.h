#pragma once

#include "entry/program.h"

#include <array>
#include <optional>
#include <string>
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

// The reason line of a text that is no tone name: "Ton "cis" gibt es nicht
// (C, Cs, D ... h3)" (CP437 in and out).
std::string unknownToneReason(std::string_view name);

// The reason line of a tone that does not lie above the tone of the point
// before it: "Ton C nicht über dem Ton davor (c)" (CP437 in and out).
std::string toneNotAboveReason(std::string_view name, std::string_view previous);

// Raises, with its reason, for point k of the list when its tone name is no
// name of the table or, from point 2 on, its tone does not lie above the
// tone of point k - 1: the lookup would have repeated an earlier tone, and a
// falling or repeated tone makes no list.
void checkPointTone(const ScaleList& record, int k);

// lookupToneName -> lookupToneNo; a name not in the table leaves the
// previous result in place.
void lookupTone(Program& program);

}  // namespace scalelist
