#pragma once

#include "analysis/stored_list.h"

#include <array>
#include <optional>
#include <string>

namespace scalelist {

// A stored list against the normal scale.
struct ListAnalysis {
    const StoredList* list = nullptr;
    std::string source;  // the file it was read from, as named
    // Feet; nothing when the list's footage does not read and none was given.
    std::optional<double> footage;
    bool footageGiven = false;                           // from the command line, not the list
    std::array<std::optional<double>, 60> deviations{};  // HT per tone 1..60

    std::optional<double> deviationAt(int toneNo) const
    {
        return deviations[static_cast<std::size_t>(toneNo - 1)];
    }
};

ListAnalysis analyseList(const StoredList& list, std::string source, std::optional<double> givenFootage);

// The tenths of a value, rounded, as "12,3" ("12.3" with a point): "-" in
// front of a negative one, "+" in front of a positive one when signed, and a
// zero always "0,0".
void appendTenths(std::string& out, double value, bool signedPlus, char decimal = ',');
std::string tenthsText(double value, bool signedPlus, char decimal = ',');

// The text as UTF-8 (the lists are code page 437).
std::string utf8(std::string_view cp437);

}  // namespace scalelist
