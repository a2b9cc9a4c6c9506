#pragma once

#include "analysis/text/text_buffer.h"

#include <optional>
#include <string>
#include <string_view>

namespace scalelist {

// The footage of a stop in feet, read from the free text typed for it:
// "8", "2 2/3", "8/9", "2,67" or "1.6" (a decimal close to a usual mutation
// footage counts as that fraction), with or without a trailing foot mark.
// Nothing for a text that is none of these or not above 0.
std::optional<double> readFootage(std::string_view text);

// The same for a text without blanks at either end and without the foot mark.
std::optional<double> readFootageValue(std::string_view text);

// The footage of a title with its foot mark ("8'", "2 2/3'"), UTF-8; empty
// stays empty.
std::string footageWithMark(std::string_view cp437Footage);

// A footage with its foot mark, as footageWithMark writes it.
void appendCsvFootageField(TextBuffer& out, std::string_view cp437Footage);
}  // namespace scalelist
