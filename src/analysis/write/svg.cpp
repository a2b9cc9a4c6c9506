/*
 * Builds one picture page as a single SVG string. svgPage leads: it wraps the heading and the line
 * of organs, turns the lists into a plot::Plot, takes one common scale from it and places each
 * block below the one before, so a longer text pushes down all that follows. The legend is laid
 * out before any output is written, because the page height in the opening tag depends on it. A
 * list's slot on the page links its curve, style, legend entry and element ids. Text widths are
 * estimated by advance, as SVG text does not wrap by itself.
 */
#include "analysis/write/svg.h"

#include "analysis/text/decimal.h"
#include "analysis/text/utf8.h"
#include "plot/plot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace scalelist {
namespace {

constexpr int toneCount = plot::plotTones;

// Units of the viewBox. 1188 by 840 is A4 landscape, 297 by 210 mm, at four units per millimetre.
// The height is a minimum: svgPage enlarges it when legend or notes need more.
constexpr double pageWidth = 1188;
constexpr double pageHeight = 840;
// The space to the left of this holds the scale's labels, which end 8 units before the plot, and
// the turned axis title at x = 36.
constexpr double plotLeft = 100;
constexpr double plotRight = 1150;
constexpr double plotHeight = 520;
constexpr double headingTop = 40;
constexpr double headingSize = 20;
constexpr double subheadingSize = 16;
constexpr double subheadingLine = 21;
constexpr double legendSize = 14;
constexpr double legendLine = 18;
constexpr double legendGap = 7;
constexpr double legendColumnWidth = (plotRight - plotLeft) / 2;
constexpr double swatchWidth = 36;
// Measured from the column's left edge, so it must stay larger than swatchWidth; the difference of
// 10 is the gap between swatch and label.
constexpr double labelIndent = 46;
constexpr double columnGap = 24;
// Beyond any title the programs write; a title of a megabyte stays a line.
constexpr std::size_t labelLimit = 240;
// More further pages than this are named by the first and the last.
constexpr std::size_t namedPages = 12;

// The marks of plot::Marker, as the definitions below name them.
constexpr std::array<std::string_view, 4> markers{"kreis", "quadrat", "dreieck", "kreuz"};

// A curve's look in the picture's attributes: colour, dash pattern, mark.
struct CurveStyle {
    std::string_view colour;
    // Ready for stroke-dasharray: lengths separated by blanks.
    std::string dash;  // empty: solid
    // The id of a shape in appendDefinitions, used as the target of a <use> element.
    std::string_view marker;
};

// Translates the indices of a plot style into SVG attributes. Each index is taken modulo the size
// of its table, so a style beyond the tables repeats earlier looks instead of reading past the
// end.
CurveStyle styleOf(const plot::CurveStyle& style)
{
    // `grey` picks the row of the colour table and `dash` the entry within it, so curves with
    // different dashes can also differ in colour.
    CurveStyle out{plot::curveColours[style.grey % plot::curveColours.size()]
                                     [style.dash % plot::curveColours.front().size()],
                   "", markers[static_cast<std::size_t>(style.marker) % markers.size()]};
    // The patterns are whole units: written as integers.
    for (const double length : plot::curveDashes[style.dash % plot::curveDashes.size()]) {
        // Entries of zero are left out; a pattern of 8, 4, 0 gives "8 4", and one of zeros alone
        // leaves the string empty, which means a solid line.
        if (length > 0) {
            out.dash += (out.dash.empty() ? "" : " ") + std::to_string(std::lround(length));
        }
    }
    return out;
}

// Coordinates need a decimal point in SVG, unlike the comma used for figures in the text report.
std::string number(double value) { return tenthsText(value, false, '.'); }

// Works byte by byte, which is sound for UTF-8: the bytes of a longer character are all 0x80 or
// above and cannot equal one of the four escaped characters. Text from the lists has to pass
// through here before it goes into the markup.
void appendEscaped(std::string& out, std::string_view text)
{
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
}

// The advance of a character in ems, a little wider than DejaVu Sans draws
// it (the widest of the fonts named), so that a line measured here never
// runs beyond its column.
double advance(std::string_view character)
{
    // Must come before the test for several bytes: the no-break space is two bytes long and would
    // otherwise count as a wide character.
    if (character == "\u00a0") {
        return 0.34;
    }
    // One width for all characters beyond ASCII, umlauts and dashes alike.
    if (character.size() > 1) {
        return 0.86;
    }
    // Needs a character of at least one byte, which characters() ensures.
    const char c = character.front();
    if (std::string_view(" .,:;'|!il").find(c) != std::string_view::npos) {
        return 0.34;
    }
    if (std::string_view("fjrt()[]-/").find(c) != std::string_view::npos) {
        return 0.42;
    }
    // Stands before the range of capitals, which would give M and W only 0.8.
    if (c == 'm' || c == 'M' || c == 'W' || c == '@' || c == '%') {
        return 1.0;
    }
    if (c == 'w') {
        return 0.83;
    }
    if (c >= 'A' && c <= 'Z') {
        return 0.8;
    }
    return 0.65;
}

// The UTF-8 characters of a text, each as its bytes.
std::vector<std::string_view> characters(std::string_view text)
{
    // The views point into the caller's text, which must outlive them and stay unchanged
    // meanwhile.
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (std::size_t i = 1; i <= text.size(); ++i) {
        // A byte of the form 10xxxxxx continues a character, any other starts a new one. "Tö" is
        // 54 C3 B6: the cut falls before C3 but not before B6, which gives "T" and "ö". The end of
        // the text closes the last character; an empty text gives none.
        if (i == text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            out.push_back(text.substr(start, i - start));
            start = i;
        }
    }
    return out;
}

// The text in lines no wider than `width` at font size `size`, broken at
// blanks where it can be, inside a word where the word alone is too wide.
std::vector<std::string> wrapped(std::string_view text, double width, double size)
{
    std::vector<std::string> lines;
    std::string line;
    double lineWidth = 0;
    std::string word;
    double wordWidth = 0;
    // The room in ems, the unit of advance: 455 units at size 14 are 32.5 ems.
    const double room = width / size;
    // Moves the collected word to the current line, or to a new one if it does not fit behind a
    // blank. An empty word does nothing, so several blanks in a row shrink to one and blanks at
    // the start vanish.
    const auto endWord = [&] {
        if (word.empty()) {
            return;
        }
        if (!line.empty() && lineWidth + advance(" ") + wordWidth > room) {
            lines.push_back(std::move(line));
            line.clear();
            lineWidth = 0;
        }
        if (!line.empty()) {
            line += ' ';
            lineWidth += advance(" ");
        }
        line += word;
        lineWidth += wordWidth;
        word.clear();
        wordWidth = 0;
    };
    for (const std::string_view character : characters(text)) {
        // Only the plain blank ends a word. A no-break space is a different character here and
        // stays inside, which holds the words around it together.
        if (character == " ") {
            endWord();
            continue;
        }
        const double wide = advance(character);
        // Keeps the word within the room at each step. The test for an empty word lets a single
        // character wider than the room through; without it an empty piece would be written first.
        if (wordWidth + wide > room && !word.empty()) {
            // A word wider than the line goes on a line of its own, in pieces.
            if (!line.empty()) {
                lines.push_back(std::move(line));
                line.clear();
                lineWidth = 0;
            }
            // The piece written fills its line; what follows collects as a new word and may share
            // its line with the next words.
            lines.push_back(std::move(word));
            word.clear();
            wordWidth = 0;
        }
        word += character;
        wordWidth += wide;
    }
    endWord();
    // At least one line comes back, even for an empty text. Callers that want no line for an empty
    // text must test for it themselves, as svgPage does for organs and note.
    if (!line.empty() || lines.empty()) {
        lines.push_back(std::move(line));
    }
    return lines;
}

std::string limited(std::string text)
{
    // Counts characters, not bytes, so that the cut cannot fall inside an umlaut.
    const std::vector<std::string_view> all = characters(text);
    if (all.size() <= labelLimit) {
        return text;
    }
    // The byte offset just behind the last character kept, taken from its view into `text`; this
    // is why `text` must not change before the substr.
    const auto end =
        static_cast<std::size_t>(all[labelLimit - 1].data() + all[labelLimit - 1].size() - text.data());
    return text.substr(0, end) + "…";
}

// Lines of text from (x, y) on, one line apart.
void appendLines(std::string& out, const std::vector<std::string>& lines, double x, double y, double line)
{
    // y is the baseline of the first line, not its top edge.
    for (const std::string& text : lines) {
        out += "<text x=\"" + number(x) + "\" y=\"" + number(y) + "\">";
        appendEscaped(out, text);
        out += "</text>";
        y += line;
    }
}

// Each tone has a strip of equal width and stands in its middle: tone 1 half a step right of
// plotLeft, the last tone half a step before plotRight.
double toneX(int tone)
{
    constexpr double step = (plotRight - plotLeft) / toneCount;
    return plotLeft + (tone - 0.5) * step;
}

// Maps deviations to heights on the page. y grows downwards in SVG, so `top` is the smaller
// coordinate although it carries the higher deviation.
struct Scale {
    double top;     // the plot's top edge in the viewBox
    double bottom;  // and its bottom edge
    double low;     // HT at the bottom
    double high;    // HT at the top
    double step;    // between the grid lines

    // Linear between the edges, which needs high to differ from low. With low -12, high 12, top
    // 100 and bottom 620, a deviation of 6 gives 620 - 18 / 24 * 520 = 230.
    double y(double ht) const { return bottom - (ht - low) / (high - low) * (bottom - top); }
    // A deviation inside the axis, or nothing when it is beyond the edge.
    bool inside(double ht) const { return ht >= low && ht <= high; }
};

// The range comes from the whole picture, so all curves of a page share one axis and can be
// compared.
Scale scaleFor(const plot::Plot& picture, double top)
{
    const plot::PlotRange range = plot::plotRange(picture);
    return {top, top + plotHeight, range.low, range.high, range.step};
}

std::string footageText(const TitleParts& title)
{
    std::string footage = utf8(title.footage);
    if (!footage.empty() && footage.back() != '\'') {
        footage += '\'';
    }
    return footage;
}

bool hasCurve(const ListAnalysis& analysis)
{
    return std::any_of(analysis.deviations.begin(), analysis.deviations.end(),
                       [](const auto& ht) { return ht.has_value(); });
}

// Counts by axisLimit, whereas legendLabel spells out ±12 HT in its text: a change to the limit
// has to be made in both places.
int beyondAxis(const ListAnalysis& analysis)
{
    return static_cast<int>(std::count_if(analysis.deviations.begin(), analysis.deviations.end(),
                                          [](const auto& ht) { return ht && std::fabs(*ht) > axisLimit; }));
}

}  // namespace

// `analysis` must be an element of `page` itself, not a copy, because the search for a second list
// of the same stop leaves it out by its address. A copy would find its own original and gain a
// date needlessly.
std::string legendLabel(const ListAnalysis& analysis, std::span<const ListAnalysis> page)
{
    const TitleParts& title = analysis.list->title;
    std::string label = utf8(title.organ);
    if (!title.division.empty()) {
        label += ", " + utf8(title.division);
    }
    label += ": " + utf8(title.stop) + " " + footageText(title);
    // The date is added only where another list on the page has the same stop and the labels would
    // be hard to tell apart.
    if (std::any_of(page.begin(), page.end(), [&](const ListAnalysis& other) {
            return &other != &analysis && sameStop(other.list->title, title);
        })) {
        label += " (" + utf8(title.date) + ")";
    }
    // Shortened before the notes are added, so that a long title cannot push out the reason for a
    // missing curve.
    label = limited(std::move(label));
    if (!hasCurve(analysis)) {
        // The no-break spaces keep the dash with the words after it.
        if (!analysis.footage) {
            label += " –\u00a0keine Kurve: Fußzahl \"" + utf8(title.footage) + "\" nicht lesbar";
        } else {
            label += " –\u00a0keine Kurve: kein Ton mit einer Abweichung";
        }
    } else if (const int beyond = beyondAxis(analysis); beyond > 0) {
        label += " –\u00a0" + std::to_string(beyond) + (beyond == 1 ? "\u00a0Ton" : "\u00a0Töne") +
                 " außerhalb ±12\u00a0HT";
    }
    return label;
}

// Collects what the drawing needs from the lists. The position in `lists` decides the style, so
// the order of the lists decides which curve gets which look.
plot::Plot picturePlot(std::span<const ListAnalysis> lists, const PictureBasis& basis)
{
    plot::Plot picture;
    picture.zeroLabel = basis.zeroLabel;
    picture.curves.reserve(lists.size());
    for (std::size_t slot = 0; slot < lists.size(); ++slot) {
        plot::Curve& curve = picture.curves.emplace_back();
        curve.values = lists[slot].deviations;
        curve.style = plot::curveStyle(slot);
        // The whole page goes along, as a label depends on the other lists shown beside it.
        curve.label = legendLabel(lists[slot], lists);
    }
    return picture;
}

namespace {

// The organs of the page, each with the dates of its lists, in the order
// they come.
std::string organsLine(std::span<const ListAnalysis> lists)
{
    // A vector searched in sequence keeps the order of first appearance, which a sorted map would
    // lose.
    std::vector<std::pair<std::string, std::vector<std::string>>> organs;
    for (const ListAnalysis& analysis : lists) {
        const std::string organ = utf8(analysis.list->title.organ);
        const std::string date = utf8(analysis.list->title.date);
        auto at = std::find_if(organs.begin(), organs.end(), [&](const auto& o) { return o.first == organ; });
        if (at == organs.end()) {
            organs.push_back({organ, {}});
            // push_back may move the elements, so the iterator is taken anew.
            at = organs.end() - 1;
        }
        // Empty dates are left out and repeated ones are named once.
        if (!date.empty() && std::find(at->second.begin(), at->second.end(), date) == at->second.end()) {
            at->second.push_back(date);
        }
    }
    std::string line = organs.size() == 1 ? "Orgel: " : "Orgeln: ";
    for (std::size_t i = 0; i < organs.size(); ++i) {
        // Two organs A, with dates d1 and d2, and B without a date read "Orgeln: A, d1 und d2; B".
        // Each name and date is shortened separately, so one long name does not swallow the
        // others.
        line += (i == 0 ? "" : "; ") + limited(organs[i].first.empty() ? "(ohne Namen)" : organs[i].first);
        for (std::size_t d = 0; d < organs[i].second.size(); ++d) {
            line += (d == 0 ? ", " : " und ") + limited(organs[i].second[d]);
        }
    }
    return line;
}

std::string pageNote(const PageNumbering& numbering)
{
    // Later pages point back to the first; the first page names the later ones, and a single page
    // needs no note.
    if (numbering.number > 1) {
        return "Seite " + std::to_string(numbering.number) + " zu " + numbering.firstPage;
    }
    if (numbering.count <= 1) {
        return "";
    }
    std::string note = "Seite 1 von " + std::to_string(numbering.count) + "; weitere Seiten: ";
    // count is at least 2 here. With 13 pages the 12 further ones are listed singly; with 14 the
    // note gives page 2 "bis" page 14.
    if (numbering.count - 1 > namedPages) {
        return note + pageFileName(numbering.firstPage, 2) + " bis " +
               pageFileName(numbering.firstPage, numbering.count);
    }
    for (std::size_t page = 2; page <= numbering.count; ++page) {
        note += (page == 2 ? "" : ", ") + pageFileName(numbering.firstPage, page);
    }
    return note;
}

// The ids have to match the names in `markers` and the "oben" and "unten" used by appendCurve and
// legendFor. Colours not set here are inherited from the group around the <use>, so one shape
// serves every curve. The arrows have their tip near the origin and their shaft towards the plot,
// so a mark placed on the edge stays inside.
void appendDefinitions(std::string& out)
{
    // Markers and the mark of a point beyond the axis, centred on 0 0.
    out +=
        "<defs>"
        "<circle id=\"kreis\" r=\"4.5\"/>"
        "<rect id=\"quadrat\" x=\"-4\" y=\"-4\" width=\"8\" height=\"8\" fill=\"#ffffff\" "
        "stroke-width=\"2\"/>"
        "<path id=\"dreieck\" d=\"M0 -5.5L5.2 4L-5.2 4Z\"/>"
        "<path id=\"kreuz\" d=\"M-4.5 -4.5L4.5 4.5M-4.5 4.5L4.5 -4.5\" fill=\"none\" stroke-width=\"2.5\"/>"
        "<path id=\"oben\" d=\"M0 12V-1M-6 6L0 -1L6 6\" fill=\"none\" stroke-width=\"2.5\"/>"
        "<path id=\"unten\" d=\"M0 -12V1M-6 -6L0 1L6 -6\" fill=\"none\" stroke-width=\"2.5\"/>"
        "</defs>\n";
}

// x and y shift the shape's origin, so the mark is centred on the point.
void appendUse(std::string& out, std::string_view mark, double x, double y)
{
    out += "<use href=\"#";
    out += mark;
    out += "\" x=\"" + number(x) + "\" y=\"" + number(y) + "\"/>";
}

void appendAxes(std::string& out, const Scale& scale, const plot::Plot& picture)
{
    const std::string left = number(plotLeft);
    const std::string right = number(plotRight);
    const std::string top = number(scale.top);
    const std::string bottom = number(scale.bottom);
    out += "<g class=\"gitter\" stroke=\"#d0d0d0\" stroke-width=\"1\">";
    // The extra half step absorbs rounding errors that add up in `ht`; without it the line at the
    // top edge could be missing. From -12 to 12 in steps of 4 the bound is 14, so 12 is surely
    // reached and 16 is not.
    for (double ht = scale.low; ht <= scale.high + scale.step / 2; ht += scale.step) {
        const std::string y = number(scale.y(ht));
        out += "<line x1=\"" + left + "\" y1=\"" + y + "\" x2=\"" + right + "\" y2=\"" + y + "\"/>";
    }
    // Steps by 12 from tone 1, so the upright lines stand on the Cs, under the same tones as the
    // long ticks and the labels.
    for (int tone = 1; tone <= toneCount; tone += 12) {
        const std::string x = number(toneX(tone));
        out += "<line x1=\"" + x + "\" y1=\"" + top + "\" x2=\"" + x + "\" y2=\"" + bottom + "\"/>";
    }
    out += "</g>\n";
    out += "<rect id=\"achsen\" x=\"" + left + "\" y=\"" + top + "\" width=\"" +
           number(plotRight - plotLeft) + "\" height=\"" + number(plotHeight) +
           "\" fill=\"none\" stroke=\"#404040\"/>\n";
    // Tick marks on every tone, a label on every octave's C.
    out += "<g stroke=\"#404040\">";
    for (int tone = 1; tone <= toneCount; ++tone) {
        const std::string x = number(toneX(tone));
        const double length = tone % 12 == 1 ? 8 : 4;
        out += "<line x1=\"" + x + "\" y1=\"" + bottom + "\" x2=\"" + x + "\" y2=\"" +
               number(scale.bottom + length) + "\"/>";
    }
    out += "</g>\n<g font-size=\"16\" text-anchor=\"middle\" fill=\"#202020\">";
    for (std::size_t octave = 0; octave < picture.octaves.size(); ++octave) {
        const int tone = static_cast<int>(octave) * 12 + 1;
        out += "<text x=\"" + number(toneX(tone)) + "\" y=\"" + number(scale.bottom + 26) + "\">";
        appendEscaped(out, picture.octaves[octave]);
        out += "</text>";
    }
    out += "<text x=\"" + number((plotLeft + plotRight) / 2) + "\" y=\"" + number(scale.bottom + 52) + "\">";
    appendEscaped(out, picture.toneAxis);
    out += "</text></g>\n";
    out += "<g class=\"skala\" font-size=\"15\" text-anchor=\"end\" fill=\"#202020\">";
    // The same loop as for the grid lines, so each line gets its label.
    for (double ht = scale.low; ht <= scale.high + scale.step / 2; ht += scale.step) {
        // Rounding removes the small error gathered in `ht`, so the middle reads "0" without a
        // sign. Labels agree with their lines only if the range runs in whole half tones.
        const long whole = std::lround(ht);
        const std::string label = whole > 0   ? "+" + std::to_string(whole)
                                  : whole < 0 ? "−" + std::to_string(-whole)
                                              : "0";
        out += "<text x=\"" + number(plotLeft - 8) + "\" y=\"" + number(scale.y(ht) + 5) + "\">" + label +
               "</text>";
    }
    out += "</g>\n";
    const std::string middle = number((scale.top + scale.bottom) / 2);
    // The title is turned about its own anchor, moved to the middle of the plot's height first.
    out += "<text font-size=\"16\" text-anchor=\"middle\" fill=\"#202020\" transform=\"translate(36 " +
           middle + ") rotate(-90)\">";
    appendEscaped(out, picture.valueAxis);
    out += "</text>\n";
    // Needs 0 to lie between low and high; otherwise the line would be drawn outside the frame.
    const std::string zero = number(scale.y(0));
    out += "<line id=\"nulllinie\" x1=\"" + left + "\" y1=\"" + zero + "\" x2=\"" + right + "\" y2=\"" +
           zero + "\" stroke=\"#8a8a8a\" stroke-width=\"3.5\"/>\n";
}

// Above the curves, so that it stays readable where one runs along the line.
void appendZeroLabel(std::string& out, const Scale& scale, const plot::Plot& picture)
{
    // The white outline is painted before the letters because of paint-order, so it clears a
    // margin around them without thinning them.
    out += "<text x=\"" + number(plotRight - 6) + "\" y=\"" + number(scale.y(0) - 7) +
           "\" font-size=\"14\" text-anchor=\"end\" fill=\"#404040\" stroke=\"#ffffff\" stroke-width=\"4\" "
           "paint-order=\"stroke\">";
    appendEscaped(out, picture.zeroLabel);
    out += "</text>\n";
}

// Writes attributes into a tag still open, hence the leading blank. Both colours are set on the
// group, so its marks inherit them.
void appendStyle(std::string& out, const CurveStyle& style)
{
    out += " stroke=\"";
    out += style.colour;
    out += "\" fill=\"";
    out += style.colour;
    out += "\"";
}

// fill="none" overrides the colour inherited from the group; otherwise the area enclosed by a
// polyline would be filled.
void appendLine(std::string& out, const CurveStyle& style)
{
    out += " fill=\"none\" stroke-width=\"2.5\"";
    if (!style.dash.empty()) {
        out += " stroke-dasharray=\"";
        out += style.dash;
        out += "\"";
    }
}

// The list's curve, broken where a tone has no deviation; a point beyond
// the axis stands at its edge with the mark pointing away.
void appendCurve(std::string& out, const plot::Curve& curve, std::size_t slot, const Scale& scale)
{
    // A list without points gets no group, but its slot stays taken, so the ids of the other
    // curves still match their legend entries.
    if (!plot::hasPoints(curve)) {
        return;
    }
    const CurveStyle style = styleOf(curve.style);
    out += "<g id=\"liste-" + std::to_string(slot + 1) + "\" class=\"kurve\"";
    appendStyle(out, style);
    out += ">";
    std::string points;
    std::size_t count = 0;
    // Ends the current run of neighbouring tones. A run of one point gets no polyline, as there is
    // nothing to join, and shows by its mark alone.
    const auto flush = [&] {
        if (count >= 2) {
            out += "<polyline";
            appendLine(out, style);
            out += " stroke-linejoin=\"round\" points=\"" + points + "\"/>";
        }
        points.clear();
        count = 0;
    };
    // Collected apart and written after all polylines, so that the marks lie on top of the line.
    std::string marks;
    for (int tone = 1; tone <= toneCount; ++tone) {
        const auto& ht = curve.values[static_cast<std::size_t>(tone - 1)];
        // A gap ends the run, so that no line is drawn across tones without a value; values that
        // are not finite count as gaps because they have no place on the page.
        if (!ht || !std::isfinite(*ht)) {
            flush();
            continue;
        }
        const double x = toneX(tone);
        // A value beyond the axis is drawn on its edge, so the line stays inside the frame; the
        // arrow chosen below tells it from a value that really lies there.
        const double y = scale.y(std::clamp(*ht, scale.low, scale.high));
        points += (points.empty() ? "" : " ") + number(x) + "," + number(y);
        ++count;
        appendUse(marks, scale.inside(*ht) ? style.marker : *ht > 0 ? "oben" : "unten", x, y);
    }
    // The last run has no gap behind it to end it.
    flush();
    out += marks + "</g>\n";
}

// The finished markup with the height it takes up, so that svgPage can place what comes below
// before writing anything.
struct Legend {
    std::string text;
    double height = 0;
};

Legend legendFor(const plot::Plot& picture, double top)
{
    Legend legend;
    std::string& out = legend.text;
    // A copy of its own, since the entry for points beyond the axis is taken off the end.
    std::vector<plot::LegendEntry> entries = plot::legendEntries(picture);
    // The note on points beyond the axis stands under both columns.
    const bool beyond = !entries.empty() && entries.back().beyond;
    if (beyond) {
        entries.pop_back();
    }
    // Rounded up, so the left column takes the odd entry: five entries give slots 0 to 2 on the
    // left and 3 to 4 on the right.
    const std::size_t perColumn = (entries.size() + 1) / 2;
    double bottom = top;
    out += "<g class=\"legende\" font-size=\"" + number(legendSize) + "\" fill=\"#202020\">\n";
    for (std::size_t column = 0; column < 2; ++column) {
        const double x = plotLeft + legendColumnWidth * static_cast<double>(column);
        double y = top;
        for (std::size_t slot = column * perColumn; slot < std::min(entries.size(), (column + 1) * perColumn);
             ++slot) {
            const plot::LegendEntry& entry = entries[slot];
            // A column of 525 less the indent of 46 and the gap of 24 leaves 455 units for the
            // text.
            const std::vector<std::string> lines =
                wrapped(entry.label, legendColumnWidth - labelIndent - columnGap, legendSize);
            out += "<g id=\"legende-" + std::to_string(slot + 1) + "\">";
            // An entry without a style gets its text but no sample.
            if (entry.style) {
                const CurveStyle style = styleOf(*entry.style);
                out += "<g class=\"muster\"";
                appendStyle(out, style);
                out += "><line x1=\"" + number(x) + "\" y1=\"" + number(y) + "\" x2=\"" +
                       number(x + swatchWidth) + "\" y2=\"" + number(y) + "\"";
                appendLine(out, style);
                out += "/>";
                appendUse(out, style.marker, x + swatchWidth / 2, y);
                out += "</g>";
            }
            // y is the height of the sample line; the baseline 5 units below it sets the first
            // line of text level with the sample.
            appendLines(out, lines, x + labelIndent, y + 5, legendLine);
            out += "</g>\n";
            // Two lines of text move the next entry down by 2 * 18 + 7 = 43.
            y += legendLine * static_cast<double>(lines.size()) + legendGap;
        }
        // The longer column decides where the block ends.
        bottom = std::max(bottom, y);
    }
    if (beyond) {
        out += "<g id=\"legende-rand\"><g stroke=\"#404040\">";
        appendUse(out, "oben", plotLeft + swatchWidth / 2, bottom + 2);
        out += "</g>";
        appendLines(out, {std::string(plot::beyondNote)}, plotLeft + labelIndent, bottom + 5, legendLine);
        out += "</g>\n";
        bottom += legendLine + legendGap;
    }
    // Without curves the legend's place takes a message, so that an empty picture explains itself.
    if (picture.curves.empty()) {
        appendLines(out, {"keine Mensurliste gelesen"}, plotLeft, top + 5, legendLine);
        bottom += legendLine;
    }
    out += "</g>\n";
    legend.height = bottom - top;
    return legend;
}

}  // namespace

// Only the letters A to Z are folded, by hand, so the result does not depend on the locale; ".SVG"
// counts too.
bool hasSvgEnding(std::string_view name)
{
    // Without this check the unsigned size() - 4 would wrap for shorter names.
    if (name.size() < 4) {
        return false;
    }
    std::string ending(name.substr(name.size() - 4));
    std::transform(ending.begin(), ending.end(), ending.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return ending == ".svg";
}

// The number goes before the ending: "a.svg" and 2 give "a-2.svg". A name without the ending gets
// it at the end: "a" becomes "a-2".
std::string pageFileName(std::string_view firstPage, std::size_t number)
{
    const std::size_t stem = hasSvgEnding(firstPage) ? firstPage.size() - 4 : firstPage.size();
    return std::string(firstPage.substr(0, stem)) + "-" + std::to_string(number) +
           std::string(firstPage.substr(stem));
}

std::string svgPage(std::span<const ListAnalysis> lists, const PageNumbering& numbering,
                    const PictureBasis& basis)
{
    // Lists beyond curvesPerPage are dropped here; spreading them over several pages is up to the
    // caller.
    lists = lists.first(std::min(lists.size(), curvesPerPage));
    // Stays empty without lists, which then leaves out both the line and its part of the title.
    const std::string organs = lists.empty() ? "" : organsLine(lists);
    const std::vector<std::string> organLines =
        organs.empty() ? std::vector<std::string>{} : wrapped(organs, plotRight - plotLeft, subheadingSize);
    const std::vector<std::string> headingLines = wrapped(basis.heading, plotRight - plotLeft, headingSize);
    // The heading's lines are 26 units apart, here and in the output below. One heading line and
    // one line of organs give 40 + 26 + 21 + 12 = 99, so the plot's bottom edge is at 619.
    const double plotTop = headingTop + 26 * static_cast<double>(headingLines.size()) +
                           subheadingLine * static_cast<double>(organLines.size()) + 12;
    const plot::Plot picture = picturePlot(lists, basis);
    const Scale scale = scaleFor(picture, plotTop);
    // Leaves room for the octave labels and the tone axis title, whose baselines are 26 and 52
    // units below the plot.
    const double legendTop = scale.bottom + 86;
    const Legend legend = legendFor(picture, legendTop);
    const std::string note = pageNote(numbering);
    const std::vector<std::string> noteLines =
        note.empty() ? std::vector<std::string>{} : wrapped(note, plotRight - plotLeft, legendSize);
    const double noteTop = legendTop + legend.height + 10;
    // The page keeps its A4 shape while everything fits and grows downwards otherwise.
    const double height =
        std::max(pageHeight, noteTop + legendLine * static_cast<double>(noteLines.size()) + 16);

    std::string out;
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + number(pageWidth) + " " +
           number(height) +
           "\" font-family=\"DejaVu Sans, Liberation Sans, Arial, Helvetica, sans-serif\">\n";
    out += "<title>";
    appendEscaped(out, basis.heading);
    if (!organs.empty()) {
        out += " – ";
        appendEscaped(out, organs);
    }
    out += "</title>\n";
    // Concerns printing only; on the screen the viewBox decides the proportions.
    out += "<style>@page { size: A4 landscape; margin: 10mm; }</style>\n";
    // Comes before all other shapes: SVG paints in document order, so a later background would
    // cover them.
    out += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    appendDefinitions(out);
    out += "<g class=\"titel\" fill=\"#202020\"><g font-size=\"" + number(headingSize) + "\">";
    appendLines(out, headingLines, plotLeft, headingTop, 26);
    out += "</g><g font-size=\"" + number(subheadingSize) + "\">";
    appendLines(out, organLines, plotLeft, headingTop + 26 * static_cast<double>(headingLines.size()),
                subheadingLine);
    out += "</g></g>\n";
    // Axes first, then the curves, then the label of the zero line: each lies over what was
    // written before it.
    appendAxes(out, scale, picture);
    for (std::size_t slot = 0; slot < picture.curves.size(); ++slot) {
        appendCurve(out, picture.curves[slot], slot, scale);
    }
    appendZeroLabel(out, scale, picture);
    out += legend.text;
    if (!noteLines.empty()) {
        out += "<g class=\"seiten\" font-size=\"" + number(legendSize) + "\" fill=\"#202020\">";
        appendLines(out, noteLines, plotLeft, noteTop + 5, legendLine);
        out += "</g>\n";
    }
    out += "</svg>\n";
    return out;
}

}  // namespace scalelist
