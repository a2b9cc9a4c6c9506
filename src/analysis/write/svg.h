#pragma once

#include "analysis/compare/list_analysis.h"
#include "plot/plot.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace scalelist {

// One page of the picture: the tones C .. h3 across, the deviation in HT
// up, the zero line, a curve with markers per list and a legend with an
// entry for every list of the page. Scales to any size (a viewBox with the
// proportions of A4 landscape, taller only when the legend needs it).

// A page holds this many lists; each one's colour, dash pattern and marker
// differ from every other's on the page in at least two of the three, so a
// grey print still tells them apart.
constexpr std::size_t curvesPerPage = 12;

// Points beyond this many HT are drawn at the edge with their own mark.
constexpr double axisLimit = plot::plotAxisLimit;

// What the deviations were taken against.
struct PictureBasis {
    std::string zeroLabel = "Normalmensur";  // beside the zero line
    std::string heading =
        "Mensuren im Vergleich zur Normalmensur (155,5 mm bei 8' C, halbiert auf dem 17. Ton)";
};

// Where a page stands among the pages of its picture.
struct PageNumbering {
    std::size_t number = 1;  // from 1
    std::size_t count = 1;   // of all pages; the first page names the others
    std::string firstPage;   // the first page's file name, without its directory
};

// The page of up to curvesPerPage lists (more are left out); the
// deviations are drawn as the lists give them.
std::string svgPage(std::span<const ListAnalysis> lists, const PageNumbering& numbering = {},
                    const PictureBasis& basis = {});

// The list's entry in a legend: organ, division, stop and footage (and the
// date where another list of the page is of the same stop), and why it has
// no curve or how many of its points lie beyond the axis (UTF-8).
std::string legendLabel(const ListAnalysis& analysis, std::span<const ListAnalysis> page = {});

// The picture's description of the lists: a curve per list with its
// deviations, in the style of its place, labelled by legendLabel; the zero
// line named by the basis. The SVG page and the book draw from it.
plot::Plot picturePlot(std::span<const ListAnalysis> lists, const PictureBasis& basis = {});

// The file of page `number` beside the first page: "bild.svg" gives
// "bild-2.svg" (the ending kept as it is written).
std::string pageFileName(std::string_view firstPage, std::size_t number);

// True for a name ending in ".svg" in any case.
bool hasSvgEnding(std::string_view name);

}  // namespace scalelist
