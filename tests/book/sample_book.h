/*
 * Makes a small document out of a fixed list of stops, together with the text its tables should
 * give when read back. Two formulas yield the deviation and the diameter of a stop at a tone. The
 * table cells and the expected row lines both take their numbers from them through the same
 * formatter, so a change to a formula moves both sides alike. The curves use the deviation
 * unrounded.
 */
#pragma once

#include "book/document.h"
#include "book/layout.h"
#include "book/plot_cairo.h"
#include "plot/plot.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

// A book of made-up stops: per section a heading, a paragraph, a table of
// the 60 tones with figures in decimal commas, and a curve picture.

namespace scalelist::book::sample {

// Index tone - 1: C is tone 1, c1 is tone 25 at index 24 and h3 is tone 60. In the German naming
// used here B comes before H.
inline const std::vector<std::string> toneNames{
    "C",   "Cs", "D",   "Ds", "E",   "F",  "Fs",  "G",   "Gs", "A",   "B",   "H",   "c",   "cs", "d",
    "ds",  "e",  "f",   "fs", "g",   "gs", "a",   "b",   "h",  "c1",  "cs1", "d1",  "ds1", "e1", "f1",
    "fs1", "g1", "gs1", "a1", "b1",  "h1", "c2",  "cs2", "d2", "ds2", "e2",  "f2",  "fs2", "g2", "gs2",
    "a2",  "b2", "h2",  "c3", "cs3", "d3", "ds3", "e3",  "f3", "fs3", "g3",  "gs3", "a3",  "b3", "h3"};

// One decimal with a comma, and a real minus sign below zero.
inline std::string tenths(double value, bool sign)
{
    // Rounding comes first and the sign is taken from the rounded number, so -0.04 gives "±0,0"
    // and not a negative zero. Halves go away from zero: -3.25 becomes -33 tenths.
    const long whole = std::lround(value * 10);
    // The digits come from the magnitude, since -5 / 10 would be 0 and lose the sign. Without the
    // sign argument a negative value would print as positive, so that form is for values that
    // can't be negative, such as diameters.
    const long magnitude = whole < 0 ? -whole : whole;
    std::string text = std::to_string(magnitude / 10) + "," + std::to_string(magnitude % 10);
    if (sign) {
        text = (whole > 0 ? "+" : whole < 0 ? "\u2212" : "\u00b1") + text;
    }
    return text;
}

struct Stop {
    std::string name;
    double factor;  // of the normal scale's diameter
    double slope;   // HT per octave more
};

inline const std::vector<Stop> stops{
    {"Prinzipal 8\u2032", 1.0, 0.4}, {"Gedackt 8\u2032", 1.25, -0.9}, {"Oktave 4\u2032", 0.85, 1.3}};

inline double deviation(const Stop& stop, int tone)
{
    // Doubling the diameter counts as 16 HT. Gedackt with factor 1.25 starts at about 5.15 and
    // loses 0.9 by tone 13, which leaves about 4.25.
    return 16 * std::log2(stop.factor) + stop.slope * (tone - 1) / 12.0;
}

inline double figure(const Stop& stop, int tone)
{
    // The normal diameter is 155.5 at tone 1 and halves every 16 tones, so it is 77.75 at tone 17.
    // The deviation scales it by the same measure: Gedackt has 155.5 * 1.25 = 194.375 at tone 1.
    return 155.5 * std::pow(2.0, -(tone - 1) / 16.0) * std::pow(2.0, deviation(stop, tone) / 16);
}

// The table's rows as pdftotext gives them, blanks squeezed.
inline std::vector<std::string> rowLines(const Stop& stop)
{
    std::vector<std::string> lines;
    for (int tone = 1; tone <= 60; ++tone) {
        // Single blanks between the cells match what squeezed() leaves of a layout line. Gedackt's
        // first row is "C 194,4 +5,2".
        lines.push_back(toneNames[static_cast<std::size_t>(tone - 1)] + " " +
                        tenths(figure(stop, tone), false) + " " + tenths(deviation(stop, tone), true));
    }
    return lines;
}

inline Table stopTable(const Stop& stop)
{
    Table table;
    table.columns = {{"Ton", "", Align::left},
                     {"Mensur", "mm", Align::decimalComma},
                     {"Abweichung", "HT", Align::decimalComma}};
    for (int tone = 1; tone <= 60; ++tone) {
        table.rows.push_back({toneNames[static_cast<std::size_t>(tone - 1)],
                              tenths(figure(stop, tone), false), tenths(deviation(stop, tone), true)});
    }
    return table;
}

inline plot::Plot stopPlot(std::size_t shown)
{
    plot::Plot plot;
    plot.faintLabel = "die anderen Register des Werks";
    for (std::size_t s = 0; s < stops.size(); ++s) {
        plot::Curve curve;
        for (int tone = 1; tone <= 60; ++tone) {
            curve.values[static_cast<std::size_t>(tone - 1)] = deviation(stops[s], tone);
        }
        // The style follows the stop's place in the list, so a stop looks the same in the figure
        // of each section.
        curve.style = plot::curveStyle(s);
        curve.label = stops[s].name;
        // The other stops are drawn too, but faint; an index past the list would make them all
        // faint.
        curve.faint = s != shown;
        plot.curves.push_back(curve);
    }
    return plot;
}

inline std::string sectionHeading(const Stop& stop) { return "Hauptwerk: " + stop.name; }

inline Document book()
{
    Document document;
    document.title = "Mensuren \u2013 Stadtkirche Beispielstadt";
    document.runningHeader = "Stadtkirche Beispielstadt";
    for (std::size_t s = 0; s < stops.size(); ++s) {
        const Stop& stop = stops[s];
        document.blocks.emplace_back(Heading{sectionHeading(stop), 1});
        document.blocks.emplace_back(Paragraph{"Die Mensuren des Registers " + stop.name +
                                               " gegen die Normalmensur; Abweichungen in Halbtönen."});
        document.blocks.emplace_back(stopTable(stop));
        document.blocks.emplace_back(Heading{"Kurve", 2});
        const plot::Plot plot = stopPlot(s);
        // The height is worked out now, the drawing happens later with the context it is handed.
        // The lambda therefore holds its own copy of the plot, as the local one ends with this
        // pass of the loop.
        document.blocks.emplace_back(
            Figure{plotFigureHeight(plot, textWidth),
                   [plot](cairo_t* cr, const Box& box) { drawPlot(cr, box, plot); }});
        // Breaks stand between sections only, so no empty page follows the last one.
        if (s + 1 < stops.size()) {
            document.blocks.emplace_back(PageBreak{});
        }
    }
    return document;
}

}  // namespace scalelist::book::sample
