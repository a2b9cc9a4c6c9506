/*
 * Builds the SVG picture as one string from front to back, so the order of the calls is also the
 * order of painting: background, heading, axes, curves, legend. The vertical scale is worked out
 * once from the deviations of all lists and handed to axes and curves, which therefore agree on
 * where a value lies. A list's index alone settles its colour, dash and marker, and so a curve and
 * its legend entry match without sharing any state.
 */
#include "analysis/svg.h"

#include "entry/tone_names.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace scalelist {
namespace {

constexpr int toneCount = 60;
constexpr std::size_t legendColumns = 3;
constexpr std::size_t legendRows = 5;
constexpr std::size_t legendLabelLength = 44;
// The caption of the tone axis stands at 672 (620 + 52), and the legend begins below it. Five rows
// of 24 take it to 796, and the line that counts further lists falls on 820, inside the height of
// 840; one more row would push that line out of the picture.
constexpr double legendTop = 700;
constexpr double legendRowHeight = 24;
constexpr double markerSize = 4;

// Colours that stay apart on screen and in print; dashes tell the curves
// apart on a black-and-white printer.
constexpr std::array<std::string_view, 8> palette{"#1f5fb4", "#d62728", "#2a9a2a", "#8e44ad",
                                                  "#e67e00", "#8c564b", "#d6339c", "#0f9fb0"};
constexpr std::array<std::string_view, 3> dashes{"", "9 4", "3 3"};

// SVG wants a point as the decimal mark, where tenthsText writes a comma unless told otherwise.
// One decimal is kept: 108.75 becomes 108.8.
std::string number(double value) { return tenthsText(value, false, '.'); }

std::string escaped(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Cuts a UTF-8 text to at most `length` characters, with an ellipsis.
std::string shortened(const std::string& text, std::size_t length)
{
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a character, the others begin one. The cut falls
        // where the first character too many begins, so no character is split, and a text of
        // exactly the allowed length comes back whole.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && ++characters > length) {
            return text.substr(0, i) + "…";
        }
    }
    return text;
}

// The middle of the tone's slot: 60 slots of 17.5 units share the 1050 of the plot, so tone 1 lies
// at 108.75 and tone 60 at 1141.25.
double toneX(int tone)
{
    constexpr double step = (SvgLayout::plotRight - SvgLayout::plotLeft) / toneCount;
    return SvgLayout::plotLeft + (tone - 0.5) * step;
}

struct Scale {
    double low;
    double high;
    double step;
    // SVG counts y downwards: low lands on plotBottom (620), high on plotTop (70).
    double y(double ht) const
    {
        return SvgLayout::plotBottom -
               (ht - low) / (high - low) * (SvgLayout::plotBottom - SvgLayout::plotTop);
    }
};

// Starts from -2 to 2, so the zero line is inside the plot whatever the lists hold, and the range
// y() divides by is not zero even without lists.
Scale scaleFor(const std::vector<ListAnalysis>& lists)
{
    double low = -2;
    double high = 2;
    for (const ListAnalysis& analysis : lists) {
        for (const auto& ht : analysis.deviations) {
            if (ht) {
                low = std::min(low, *ht);
                high = std::max(high, *ht);
            }
        }
    }
    const double span = high - low;
    // Wider ranges get coarser steps, to keep the grid lines few. The quarter step leaves room
    // beyond the outermost points before both ends are rounded outwards to whole steps, which also
    // puts zero on a grid line. From -7 to 9 the span is 16 and the step 2: floor(-3.75) * 2 = -8
    // and ceil(4.75) * 2 = 10.
    const double step = span <= 12 ? 1 : span <= 24 ? 2 : span <= 60 ? 5 : span <= 120 ? 10 : 50;
    return {std::floor(low / step - 0.25) * step, std::ceil(high / step + 0.25) * step, step};
}

std::string legendLabel(const ListAnalysis& analysis)
{
    const TitleParts& title = analysis.list->title;
    std::string footage = utf8(title.footage);
    if (!footage.empty() && footage.back() != '\'') {
        footage += '\'';
    }
    std::string label = utf8(title.organ);
    if (!title.division.empty()) {
        label += ", " + utf8(title.division);
    }
    label += ": " + utf8(title.stop) + " " + footage;
    if (!analysis.footage) {
        label += " (ohne Fußzahl)";
    }
    return label;
}

// The marker takes stroke and fill from the group round it. Its shape changes when the palette
// starts again: circles for n from 0 to 7, squares from 8 to 15, triangles from 16 to 23, then
// circles once more.
void appendMarker(std::string& out, std::size_t n, double x, double y)
{
    const std::string cx = number(x);
    const std::string cy = number(y);
    switch (n / palette.size() % 3) {
    case 0:
        out += "<circle cx=\"" + cx + "\" cy=\"" + cy + "\" r=\"" + number(markerSize) + "\"/>";
        break;
    case 1:
        out += "<rect x=\"" + number(x - markerSize) + "\" y=\"" + number(y - markerSize) + "\" width=\"" +
               number(2 * markerSize) + "\" height=\"" + number(2 * markerSize) + "\"/>";
        break;
    default:
        out += "<path d=\"M" + cx + " " + number(y - markerSize - 1) + "L" + number(x + markerSize + 1) +
               " " + number(y + markerSize) + "L" + number(x - markerSize - 1) + " " +
               number(y + markerSize) + "Z\"/>";
        break;
    }
}

void appendAxes(std::string& out, const Scale& scale, std::string_view against)
{
    const std::string left = number(SvgLayout::plotLeft);
    const std::string right = number(SvgLayout::plotRight);
    const std::string top = number(SvgLayout::plotTop);
    const std::string bottom = number(SvgLayout::plotBottom);
    out += "<g class=\"gitter\" stroke=\"#d0d0d0\" stroke-width=\"1\">";
    // The half step of slack makes sure that the line at scale.high is drawn, and cannot let in
    // another, which would lie a full step above.
    for (double ht = scale.low; ht <= scale.high + scale.step / 2; ht += scale.step) {
        const std::string y = number(scale.y(ht));
        out += "<line x1=\"" + left + "\" y1=\"" + y + "\" x2=\"" + right + "\" y2=\"" + y + "\"/>";
    }
    for (int tone = 1; tone <= toneCount; tone += 12) {
        const std::string x = number(toneX(tone));
        out += "<line x1=\"" + x + "\" y1=\"" + top + "\" x2=\"" + x + "\" y2=\"" + bottom + "\"/>";
    }
    out += "</g>\n";
    out += "<rect x=\"" + left + "\" y=\"" + top + "\" width=\"" +
           number(SvgLayout::plotRight - SvgLayout::plotLeft) + "\" height=\"" +
           number(SvgLayout::plotBottom - SvgLayout::plotTop) + "\" fill=\"none\" stroke=\"#404040\"/>\n";
    // Tick marks on every tone, a label on every octave's C.
    out += "<g stroke=\"#404040\">";
    for (int tone = 1; tone <= toneCount; ++tone) {
        const std::string x = number(toneX(tone));
        const double length = tone % 12 == 1 ? 8 : 4;
        out += "<line x1=\"" + x + "\" y1=\"" + bottom + "\" x2=\"" + x + "\" y2=\"" +
               number(SvgLayout::plotBottom + length) + "\"/>";
    }
    out += "</g>\n<g font-size=\"16\" text-anchor=\"middle\" fill=\"#202020\">";
    for (int tone = 1; tone <= toneCount; tone += 12) {
        out += "<text x=\"" + number(toneX(tone)) + "\" y=\"" + number(SvgLayout::plotBottom + 26) + "\">" +
               std::string(toneName(tone)) + "</text>";
    }
    out += "<text x=\"" + number((SvgLayout::plotLeft + SvgLayout::plotRight) / 2) + "\" y=\"" +
           number(SvgLayout::plotBottom + 52) + "\">Ton (C bis h3)</text></g>\n";
    out += "<g font-size=\"15\" text-anchor=\"end\" fill=\"#202020\">";
    for (double ht = scale.low; ht <= scale.high + scale.step / 2; ht += scale.step) {
        // The steps are whole numbers, so lround loses nothing. A positive value gets a plus sign,
        // zero none, and a negative one the typographic minus in place of the hyphen of to_string.
        const long whole = std::lround(ht);
        const std::string label = whole > 0 ? "+" + std::to_string(whole) : std::to_string(whole);
        out += "<text x=\"" + number(SvgLayout::plotLeft - 8) + "\" y=\"" + number(scale.y(ht) + 5) + "\">" +
               (whole < 0 ? "−" + std::to_string(-whole) : label) + "</text>";
    }
    out += "</g>\n";
    const std::string middle = number((SvgLayout::plotTop + SvgLayout::plotBottom) / 2);
    out += "<text font-size=\"16\" text-anchor=\"middle\" fill=\"#202020\" transform=\"translate(36 " +
           middle + ") rotate(-90)\">Abweichung in HT (+ weiter, − enger)</text>\n";
    const std::string zero = number(scale.y(0));
    out += "<line id=\"normalmensur\" x1=\"" + left + "\" y1=\"" + zero + "\" x2=\"" + right + "\" y2=\"" +
           zero + "\" stroke=\"#000000\" stroke-width=\"2\"/>\n";
    // Of against the label shows what follows the first blank: "gegen Prinzipal 8' (HW)" gives
    // "Prinzipal 8' (HW)". Without a blank find returns npos, npos + 1 wraps to 0 and the whole
    // text stays.
    out += "<text x=\"" + number(SvgLayout::plotRight - 6) + "\" y=\"" + number(scale.y(0) - 7) +
           "\" font-size=\"14\" text-anchor=\"end\" fill=\"#000000\">" +
           (against.empty() ? std::string("Normalmensur") : escaped(against.substr(against.find(' ') + 1))) +
           "</text>\n";
}

void appendCurve(std::string& out, const ListAnalysis& analysis, std::size_t n, const Scale& scale)
{
    const std::string colour = curveColour(n);
    // The dash moves on together with the marker, every eight lists, so n = 24 is the first to
    // look just like n = 0.
    const std::string_view dash = dashes[n / palette.size() % dashes.size()];
    out += "<g id=\"liste-" + std::to_string(n + 1) + "\" stroke=\"" + colour + "\" fill=\"" + colour + "\">";
    std::string points;
    // Ends the line drawn so far. A tone without a deviation calls it, which leaves a gap in the
    // curve instead of a straight line across; further such tones in a row find points empty and
    // write nothing.
    const auto flush = [&] {
        if (!points.empty()) {
            out += "<polyline fill=\"none\" stroke-width=\"2.5\" stroke-linejoin=\"round\"";
            if (!dash.empty()) {
                out += " stroke-dasharray=\"" + std::string(dash) + "\"";
            }
            out += " points=\"" + points + "\"/>";
            points.clear();
        }
    };
    // Collected apart and written after the lines, to be painted on top of them. They also show a
    // single tone between two gaps, whose polyline has one point and no length.
    std::string markers;
    for (int tone = 1; tone <= toneCount; ++tone) {
        const auto ht = analysis.deviationAt(tone);
        if (!ht) {
            flush();
            continue;
        }
        const double x = toneX(tone);
        const double y = scale.y(*ht);
        points += (points.empty() ? "" : " ") + number(x) + "," + number(y);
        appendMarker(markers, n, x, y);
    }
    flush();
    out += markers + "</g>\n";
}

void appendLegend(std::string& out, const std::vector<ListAnalysis>& lists)
{
    constexpr double columnWidth = (SvgLayout::plotRight - SvgLayout::plotLeft) / legendColumns;
    // Lists beyond the fifteenth still have their curves in the plot, only no entry here.
    const std::size_t shown = std::min(lists.size(), legendColumns * legendRows);
    out += "<g font-size=\"14\" fill=\"#202020\">";
    for (std::size_t n = 0; n < shown; ++n) {
        // Filled column by column: n = 7 is in column 1, row 2, at x = 100 + 350 = 450 and y = 700
        // + 48 = 748.
        const double x = SvgLayout::plotLeft + columnWidth * static_cast<double>(n / legendRows);
        const double y = legendTop + legendRowHeight * static_cast<double>(n % legendRows);
        const std::string colour = curveColour(n);
        const std::string_view dash = dashes[n / palette.size() % dashes.size()];
        out += "<g stroke=\"" + colour + "\" fill=\"" + colour + "\"><line x1=\"" + number(x) + "\" y1=\"" +
               number(y) + "\" x2=\"" + number(x + 36) + "\" y2=\"" + number(y) + "\" stroke-width=\"2.5\"";
        if (!dash.empty()) {
            out += " stroke-dasharray=\"" + std::string(dash) + "\"";
        }
        out += "/>";
        appendMarker(out, n, x + 18, y);
        // Shortened before it is escaped: the other way round an entity would count as several
        // characters and could be cut in half.
        out += "</g><text x=\"" + number(x + 44) + "\" y=\"" + number(y + 5) + "\">" +
               escaped(shortened(legendLabel(lists[n]), legendLabelLength)) + "</text>";
    }
    if (lists.size() > shown) {
        out += "<text x=\"" + number(SvgLayout::plotLeft) + "\" y=\"" +
               number(legendTop + legendRowHeight * legendRows) + "\">… und " +
               std::to_string(lists.size() - shown) + " weitere Listen</text>";
    }
    if (lists.empty()) {
        out += "<text x=\"" + number(SvgLayout::plotLeft) + "\" y=\"" + number(legendTop) +
               "\">keine Mensurliste gelesen</text>";
    }
    out += "</g>\n";
}

}  // namespace

std::string curveColour(std::size_t n) { return std::string(palette[n % palette.size()]); }

std::string svgPicture(const std::vector<ListAnalysis>& lists, std::string_view against)
{
    const Scale scale = scaleFor(lists);
    std::string out;
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + number(SvgLayout::width) + " " +
           number(SvgLayout::height) +
           "\" font-family=\"DejaVu Sans, Liberation Sans, Arial, Helvetica, sans-serif\">\n";
    const std::string heading =
        against.empty() ? "Mensuren im Vergleich zur Normalmensur" : "Mensuren " + escaped(against);
    out += "<title>" + heading + "</title>\n";
    out += "<style>@page { size: A4 landscape; margin: 10mm; }</style>\n";
    out += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    out += "<text x=\"" + number(SvgLayout::plotLeft) + "\" y=\"44\" font-size=\"20\" fill=\"#202020\">" +
           heading + (against.empty() ? " (155,5 mm bei 8' C, halbiert auf dem 17. Ton)" : "") + "</text>\n";
    appendAxes(out, scale, against);
    for (std::size_t n = 0; n < lists.size(); ++n) {
        appendCurve(out, lists[n], n, scale);
    }
    appendLegend(out, lists);
    out += "</svg>\n";
    return out;
}

}  // namespace scalelist
