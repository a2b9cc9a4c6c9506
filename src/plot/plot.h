#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A curve picture as plain data: the tones C .. h3 across, deviations in HT
// up, with the greys, dash patterns and markers of its curves, its axis of
// -6 to +6 HT widened to the data up to ±12 and its legend. The analysis
// picture (SVG) and the book (cairo) draw from it, each in its own
// geometry, so that both show the same curves in the same look.

namespace scalelist::plot {

constexpr int plotTones = 60;
// Points beyond this many HT are drawn at the edge with their own mark.
constexpr double plotAxisLimit = 12;

enum class Marker { circle, square, triangle, cross };

// Three greys apart by more than 50 of 255, four dash patterns, four
// markers: curve n takes grey n % 3, dash n / 3 and marker (grey + dash) %
// 4, so that any two of twelve differ in two of the three.
constexpr std::array<std::array<std::string_view, 4>, 3> curveColours{{
    {"#000000", "#141c5a", "#4a1000", "#002b22"},
    {"#0072b2", "#c04e00", "#008060", "#9440b0"},
    {"#e69f00", "#56b4e9", "#e08cbc", "#a8a838"},
}};
// On and off lengths in the picture's units (a page 1188 wide); none: solid.
constexpr std::array<std::array<double, 4>, 4> curveDashes{{
    {0, 0, 0, 0},
    {10, 5, 0, 0},
    {3, 4, 0, 0},
    {12, 4, 3, 4},
}};
// The grey of the curves drawn faint behind the others.
constexpr std::string_view faintColour = "#c4c4c4";

struct CurveStyle {
    std::size_t grey = 0;  // row of curveColours
    std::size_t dash = 0;  // column of curveColours, row of curveDashes
    Marker marker = Marker::circle;
};

// The style of the curve in place `slot` of a picture.
CurveStyle curveStyle(std::size_t slot);

struct Curve {
    std::array<std::optional<double>, plotTones> values{};  // tone 1 .. 60; none: no point
    CurveStyle style;
    std::string label;   // its legend entry
    bool faint = false;  // drawn light, thin and without markers behind the others, not in the legend
};

struct Plot {
    std::vector<Curve> curves;  // drawn in this order, the faint ones first
    std::string zeroLabel = "Normalmensur";
    std::string faintLabel;  // the legend's entry for the faint curves, where there are any
    std::array<std::string, 5> octaves{"C", "c", "c1", "c2", "c3"};
    std::string toneAxis = "Ton (C bis h3)";
    std::string valueAxis = "Abweichung in HT (+ weiter, \u2212 enger)";
};

struct PlotRange {
    double low = -6;
    double high = 6;
    double step = 1;  // between grid lines
};

// ±6 HT, the range of real scales, widened to the data up to ±12.
PlotRange plotRange(const Plot& plot);

// Whether the curve has a point to draw; and how many lie beyond the axis.
bool hasPoints(const Curve& curve);
std::size_t pointsBeyond(const Curve& curve);

// The note of the legend on points beyond the axis.
inline constexpr std::string_view beyondNote =
    "außerhalb ±12\u00a0HT: am Rand gezeichnet, die Spitze zeigt hinaus";

// The entries of the legend in order: one per curve that is not faint, the
// faint curves' one, and the note on points beyond the axis where needed.
struct LegendEntry {
    std::string label;
    std::optional<CurveStyle> style;  // none: a curve without points, the faint curves, or the note
    bool faint = false;               // the faint curves' entry
    bool beyond = false;              // the note
};
std::vector<LegendEntry> legendEntries(const Plot& plot);

}  // namespace scalelist::plot
