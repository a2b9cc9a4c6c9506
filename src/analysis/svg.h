#pragma once

#include "analysis/list_analysis.h"

#include <string>
#include <vector>

namespace scalelist {

// One picture of all lists: the tones C .. h3 across, the deviation from
// the normal scale in HT up, the normal scale as the zero line, a curve with
// markers per list and a legend. Scales to any size (a viewBox with the
// proportions of A4 landscape).
// Against a reference list, `against` names it ("gegen Prinzipal 8' (HW)")
// and the deviations are already those from it.
std::string svgPicture(const std::vector<ListAnalysis>& lists, std::string_view against = {});

// The geometry the picture is drawn in, in viewBox units.
struct SvgLayout {
    static constexpr double width = 1188;
    static constexpr double height = 840;
    static constexpr double plotLeft = 100;
    static constexpr double plotRight = 1150;
    static constexpr double plotTop = 70;
    static constexpr double plotBottom = 620;
};

// The curve colour of the n-th list (0-based), as "#rrggbb".
std::string curveColour(std::size_t n);

}  // namespace scalelist
