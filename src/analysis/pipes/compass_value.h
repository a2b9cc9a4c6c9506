#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A setting's value along the compass: one value for every tone, or tone
// points ("C 1/4; c3 2/7"), linear in the tone number between them and
// constant beyond them.

namespace scalelist {

struct CompassPoint {
    int tone = 0;  // 1..60; 0 for a value without a tone
    double value = 0;
    std::string text;  // as the settings show it: "1/4", "2,5"
};

struct CompassValue {
    std::vector<CompassPoint> points;  // at least one; rising tones
};

// The one value everywhere.
CompassValue compassValue(double value, std::string text);

// Reads one value: its number and its shown text, or the message (with the
// setting's name and range) of a text that is none.
using CompassNumberReader =
    std::function<std::optional<std::string>(std::string_view text, double& value, std::string& shown)>;

// "1/4", or points "TONE VALUE" apart by ";", the tones in the program's
// notation (C, Cs ... h3) and rising. The message without the file or
// option in front ("Töne nicht steigend"), with the value left as it was.
std::optional<std::string> readCompassValue(std::string_view text, const CompassNumberReader& readNumber,
                                            CompassValue& value);

// The value at tone 1..60.
double compassValueAt(const CompassValue& value, int tone);

// As the settings line shows it: "1/4", "1/4 (C) bis 2/7 (c3)",
// "1/4 (C), 2/7 (c1), 1/3 (c3)".
std::string compassValueText(const CompassValue& value);

}  // namespace scalelist
