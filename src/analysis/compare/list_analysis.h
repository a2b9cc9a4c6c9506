#pragma once

#include "analysis/stored/stored_list.h"
#include "entry/tone_names.h"

#include <array>
#include <optional>
#include <string>

namespace scalelist {

// The list that the others are compared with instead of the normal scale.
struct Reference {
    const StoredList* list = nullptr;
    std::string source;
    double footage = 0;
    std::string label;  // "gegen Prinzipal 8' (HW)", UTF-8
};

// A stored list against the normal scale, or against a reference list.
struct ListAnalysis {
    const StoredList* list = nullptr;
    // The file it was read from, as named: lent, as the list is.
    std::string_view source;
    // Feet; nothing when the list's footage does not read and none was given.
    std::optional<double> footage;
    bool footageGiven = false;     // from the command line, not the list
    std::string_view footageText;  // as given on the command line
    // HT per tone 1..60, from the normal scale or from the reference.
    std::array<std::optional<double>, toneCount> deviations{};

    const Reference* reference = nullptr;
    // The pitch of a tone lies this many tones above in the reference: a
    // whole number of tones, and the fraction of the next one where the
    // footages lie no whole number of semitones apart (2 2/3' against 8').
    int referenceShift = 0;
    double referenceFraction = 0;

    std::optional<double> deviationAt(int toneNo) const
    {
        return deviations[static_cast<std::size_t>(toneNo - 1)];
    }
    // The reference's cell at the pitch of tone 1..60, if it has one there;
    // nothing between two of its tones.
    const StoredCell* referenceCell(int toneNo) const;
    // The reference's figure at the pitch of tone 1..60: its cell's, or
    // between two of its tones the one log-linear between theirs.
    std::optional<double> referenceFigure(int toneNo) const;
};

ListAnalysis analyseList(const StoredList& list, std::string_view source, std::optional<double> givenFootage);

// The deviations of a list analysed against the normal scale turned into
// those from the reference (analysed against the normal scale as well):
// the difference at the same sounding pitch, which is 16 log2(d / d_ref).
// Between two tones of the reference its figure is taken log-linear
// between theirs, as a scale runs from tone to tone.
void compareWithReference(ListAnalysis& analysis, const ListAnalysis& referenceAnalysis,
                          const Reference& reference);

// "Prinzipal 8' (HW)": a list's stop, footage and division, UTF-8.
std::string stopLabel(const TitleParts& title);

}  // namespace scalelist
