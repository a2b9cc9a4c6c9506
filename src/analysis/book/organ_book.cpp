/*
 * Turns a set of analysed organ stop lists into the documents of a book, one section at a time:
 * title page, contents, one section for each stop, then closing pages with the curves of all lists
 * and the metal totals. The constructor groups the lists by division, fixes the book's order and
 * computes each division's curves once; section() afterwards only reads that state. Page numbers
 * in the contents come from the caller's headingPages, so they appear only once the sections they
 * point to have been laid out. Figures carry callbacks that draw later and own or share the curves
 * they need. The lists are held by reference and must outlive the book.
 */
#include "analysis/book/organ_book.h"

#include "analysis/compare/reference.h"
#include "analysis/pipes/calculator.h"
#include "analysis/pipes/cut_list.h"
#include "analysis/pipes/cut_table.h"
#include "analysis/pipes/pipe_build.h"
#include "analysis/stored/footage.h"
#include "analysis/text/decimal.h"
#include "analysis/text/utf8.h"
#include "analysis/write/report.h"
#include "analysis/write/svg.h"
#include "book/layout.h"
#include "book/plot_cairo.h"
#include "entry/tone_names.h"
#include "plot/plot.h"

#include <algorithm>
#include <memory>
#include <span>
#include <utility>

namespace scalelist {
namespace {

using book::Align;
using book::Column;
using book::Heading;
using book::Paragraph;
using book::Table;

// Tones count from 1, so a tone's octave is (tone - 1) / 12: tones 1 to 12 are octave 0, tone 13
// opens octave 1.
constexpr std::size_t tonesPerOctave = 12;
// The rows of the octaves, as the stored table opens them.
constexpr std::array<std::string_view, 5> octaveLabels{"Gr.", "Kl.", "1", "2", "3"};
// A division's other stops behind a curve: this many on either side, more
// than any division has, so that a run of a thousand lists keeps each page
// as cheap as the first.
constexpr std::size_t faintNeighbours = 20;
// Not the height of the whole figure: plotFigureHeight derives that from this value, the picture
// and the text width.
constexpr double stopPlotHeight = 190;
constexpr double closingPlotHeight = 200;

// The separator goes before every part but the first, so one part comes back unchanged and an
// empty vector gives an empty string.
std::string joined(const std::vector<std::string>& parts, std::string_view between)
{
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        out += (i == 0 ? "" : std::string(between)) + parts[i];
    }
    return out;
}

// Keeps the order of first appearance and drops empty texts. The search is linear, which suits the
// short lists of organs and dates gathered here.
void addUnique(std::vector<std::string>& to, std::string text)
{
    if (!text.empty() && std::find(to.begin(), to.end(), text) == to.end()) {
        to.push_back(std::move(text));
    }
}

// Never returns an empty vector: the placeholder stands in when no title names an organ. Beside a
// named organ, unnamed ones add nothing, so names "A", "", "A" give just "A" and count as a single
// organ.
std::vector<std::string> organsOf(const std::vector<ListAnalysis>& lists)
{
    std::vector<std::string> organs;
    for (const ListAnalysis& analysis : lists) {
        addUnique(organs, utf8(analysis.list->title.organ));
    }
    if (organs.empty()) {
        organs.emplace_back("(ohne Namen)");
    }
    return organs;
}

// Title fields are converted from code page 437 here. The blank is added only with a footage, so a
// stop without one has no trailing blank.
std::string stopName(const TitleParts& title)
{
    const std::string footage = footageWithMark(title.footage);
    return utf8(title.stop) + (footage.empty() ? "" : " " + footage);
}

// The list's own settings, from the plan and the options.
PipeSettings settingsOf(const TitleParts& title, const BookFacts& facts)
{
    // The TitleNames temporary lives until the end of this full expression, so anything names()
    // refers to inside it stays valid during the call.
    return facts.plan.settingsFor(TitleNames(title).names());
}

// As the stop is built: the plan's build and material over the name's.
std::string bauart(const TitleParts& title, const BookFacts& facts)
{
    const std::string stop = utf8(title.stop);
    const PipeSettings settings = settingsOf(title, facts);
    // The plan wins and the stop's name is the fallback. stopMetal and addPipeTable resolve build
    // and material by the same rule; change all three together, or the contents will name another
    // build than the one reckoned with.
    return bauartText(settings.build.value_or(buildByStopName(stop)),
                      settings.material.value_or(materialByStopName(stop)));
}

// The lists of one division of one organ, in the order read.
struct Division {
    // Left unconverted so that divisionsOf can compare it directly with the titles; divisionName
    // converts it for print.
    std::string organ;     // code page 437, as the titles have it
    std::string division;  // code page 437
    // Indexes into the vector of all lists. A list's place in here is also the index of its curve
    // in DivisionCurves.
    std::vector<std::size_t> lists;
};

// Groups by organ and division together, in order of first appearance, even when the lists of a
// division are not adjacent. Lists of HW, Ped, HW in one organ give HW {0, 2} and Ped {1}. Each
// list lands in exactly one division and no division is empty.
std::vector<Division> divisionsOf(const std::vector<ListAnalysis>& lists)
{
    std::vector<Division> divisions;
    for (std::size_t i = 0; i < lists.size(); ++i) {
        const TitleParts& title = lists[i].list->title;
        auto at = std::find_if(divisions.begin(), divisions.end(), [&](const Division& d) {
            return d.organ == title.organ && d.division == title.division;
        });
        if (at == divisions.end()) {
            divisions.push_back({title.organ, title.division, {}});
            // push_back may move the vector's storage, which would leave the old iterator
            // dangling, so it is taken anew.
            at = divisions.end() - 1;
        }
        at->lists.push_back(i);
    }
    return divisions;
}

// The organ is put in front only when the book covers several, since divisions of different organs
// can share a name.
std::string divisionName(const Division& division, bool severalOrgans)
{
    const std::string name = division.division.empty() ? "(ohne Werk)" : utf8(division.division);
    if (!severalOrgans) {
        return name;
    }
    const std::string organ = division.organ.empty() ? "(ohne Namen)" : utf8(division.organ);
    return organ + ", " + name;
}

// The result of putDecimal bounds the string, so the buffer needs no terminator.
std::string decimal1(double value, bool signedPlus = false)
{
    char text[decimalRoom];
    return {text, putDecimal<1>(text, value, ',', signedPlus)};
}

std::string decimal2(double value)
{
    char text[decimalRoom];
    return {text, putDecimal<2>(text, value)};
}

std::string trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(' ');
    // A text of blanks only must leave here: substr throws when its start lies beyond the end, as
    // npos does.
    if (first == std::string_view::npos) {
        return {};
    }
    // The length counts both ends: for "  1,5 " the first figure is at 2, the last at 4, and 4 - 2
    // + 1 = 3 characters remain.
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// Works on a copy, so the stored cell keeps its point; the comma is what the Align::decimalComma
// columns line up on.
std::string figureText(const StoredCell& cell)
{
    std::string text(cell.figureText());
    std::replace(text.begin(), text.end(), '.', ',');
    return text;
}

// The list as the text report draws it: a row of figures per octave, the
// deviations under them.
Table scaleTable(const ListAnalysis& analysis)
{
    const StoredList& list = *analysis.list;
    // Without a footage there are no deviations to show, and the HT rows are left out altogether
    // instead of being filled with dashes.
    const bool withDeviations = analysis.footage.has_value();
    Table table;
    table.compact = true;
    table.columns.push_back({"Okt.", "", Align::left});
    for (std::size_t position = 0; position < tonesPerOctave; ++position) {
        table.columns.push_back(
            {std::string(toneName(static_cast<int>(position) + 1)), "", Align::decimalComma});
    }
    // Whole octaves are drawn even if the list starts or ends inside one: tones 5 to 30 give
    // octaves 0 to 2, with blanks at the tones outside.
    const int firstOctave = (list.firstTone - 1) / static_cast<int>(tonesPerOctave);
    const int lastOctave = (list.lastTone() - 1) / static_cast<int>(tonesPerOctave);
    for (int octave = firstOctave; octave <= lastOctave; ++octave) {
        // The five labels cover tones 1 to 60, so the list's tones must stay in that range.
        std::vector<std::string> figures{std::string(octaveLabels[static_cast<std::size_t>(octave)])};
        std::vector<std::string> deviations{"HT"};
        for (std::size_t position = 0; position < tonesPerOctave; ++position) {
            const int tone = octave * static_cast<int>(tonesPerOctave) + static_cast<int>(position) + 1;
            const StoredCell* cell = list.cell(tone);
            figures.push_back(cell != nullptr ? figureText(*cell) : "");
            const auto ht = analysis.deviationAt(tone);
            // Blank means the list has no such tone, "-" means the tone is there but has no
            // deviation. The deviation cell comes padded with blanks, which are trimmed for the
            // column.
            deviations.push_back(cell == nullptr ? "" : ht ? trimmed(deviationCell(*ht)) : "-");
        }
        table.rows.push_back(std::move(figures));
        if (withDeviations) {
            table.rows.push_back(std::move(deviations));
        }
    }
    return table;
}

// The summary lines of the text report, without their indent.
std::string summaryText(const ListAnalysis& analysis)
{
    TextBuffer out;
    appendReportSummary(out, analysis);
    std::string text;
    // A view into out's text, so out has to stay alive and unchanged until the loop ends.
    std::string_view rest = out.view();
    while (!rest.empty()) {
        // find gives npos on a last line without a newline, and the two min calls clamp it. For
        // "ab\ncd" the first round takes 2 characters and drops 3; the second takes 2 and drops 2,
        // which ends the loop.
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(std::min(end + 1, rest.size()));
        // On a line of blanks only the search gives npos, so the whole line is removed and an
        // empty one remains.
        line.remove_prefix(std::min(line.find_first_not_of(' '), line.size()));
        // The report's columns of blanks line up only in a fixed-width font.
        std::string squeezed;
        for (const char c : line) {
            // A blank is kept only if the last character kept is not one: "a   b" becomes "a b".
            // The empty test comes first because back() must not be called on an empty string.
            if (c != ' ' || squeezed.empty() || squeezed.back() != ' ') {
                squeezed += c;
            }
        }
        // The newline depends on text and not on a line count, so empty lines at the start vanish
        // while later ones are kept.
        text += (text.empty() ? "" : "\n") + squeezed;
    }
    return text;
}

// Takes a plain function pointer, so the formatter must have exactly one parameter of type double.
std::string valueOr(const std::optional<double>& value, std::string (*format)(double))
{
    return value ? format(*value) : "-";
}

// Needed because default arguments are not part of a function's type: decimal1 still has two
// parameters and cannot be passed to valueOr itself.
std::string decimal1Plain(double value) { return decimal1(value); }

// Declared ahead because addPipeTable calls it before its definition.
void addCutTable(book::Document& document, const ListCut& cut, const PipeSettings& settings);

// Declared ahead for addMetalTotals, which stands before the definition.
std::optional<StopMetal> stopMetal(const StoredList& list, const BookFacts& facts);

// The metal of every stop that was weighed, and the organ's sum by alloy.
void addMetalTotals(book::Document& document, const std::vector<const StoredList*>& stops,
                    const BookFacts& facts)
{
    Table table;
    table.columns = {{"Register", "", Align::left},
                     {"Legierung", "", Align::left},
                     {"Metall", "kg", Align::decimalComma},
                     {"Kosten", "€", Align::decimalComma}};
    MetalSummary run;
    for (const StoredList* stop : stops) {
        const StoredList& list = *stop;
        const std::optional<StopMetal> metal = stopMetal(list, facts);
        // The test for the tin content also guards the dereferences below. A stop with no weighed
        // pipe would only add a row of zero metal.
        if (!metal || !metal->tinPercent || metal->weighed == 0) {
            continue;
        }
        const std::optional<double> cost = stopCost(*metal);
        // The weight is in grams and the column in kilograms, so 12500 g is shown as 12,5. A stop
        // without a cost keeps its row and gets "-".
        table.rows.push_back({stopName(list.title), alloyText(*metal->tinPercent),
                              decimalComma(metal->grams / 1000, 1), cost ? decimalComma(*cost, 2) : "-"});
        // Added only after the row has been made, so the sum covers exactly the stops in the
        // table.
        addStop(run, *metal);
    }
    // With no stop weighed the heading is left out too, which is why the heading is added only
    // after the loop.
    if (table.rows.empty()) {
        return;
    }
    document.blocks.emplace_back(Heading{"Metall und Kosten", 2});
    document.blocks.emplace_back(std::move(table));
    std::string sum;
    // The summary's separate lines become one running paragraph. Their indent is cut off and a
    // single blank joins them; a line of blanks only has no text position and is taken whole.
    for (const std::string& line : summaryLines(run)) {
        const std::size_t text = line.find_first_not_of(' ');
        sum += (sum.empty() ? "" : " ") + line.substr(text == std::string::npos ? 0 : text);
    }
    document.blocks.emplace_back(Paragraph{sum});
}

// The stop's metal as its Zuschnitt reckons it; nothing for reeds, conical
// stops, wood and a footage that cannot be read.
std::optional<StopMetal> stopMetal(const StoredList& list, const BookFacts& facts)
{
    const PipeSettings settings = settingsOf(list.title, facts);
    const std::string stop = utf8(list.title.stop);
    const StopBuild build = settings.build.value_or(buildByStopName(stop));
    const PipeMaterial material = settings.material.value_or(materialByStopName(stop));
    const std::optional<double> footage =
        facts.givenFootage ? facts.givenFootage : readFootage(list.title.footage);
    // The footage test has to come before listCut, which is given the dereferenced value.
    if (!hasPipeFigures(build) || material == PipeMaterial::wood || !footage) {
        return std::nullopt;
    }
    const PipeCalculator calculator(settings, build, material);
    // Reckons the whole cut and keeps only its metal. Settings, build, material and footage are
    // found as in addPipeTable, so the totals agree with the metal printed in the stop's own
    // section.
    return listCut(list, *footage, settings, calculator).metal;
}

// The figures of every pipe of the list, as --pipes reckons them.
void addPipeTable(book::Document& document, const ListAnalysis& analysis, const BookFacts& facts)
{
    const StoredList& list = *analysis.list;
    const TitleParts& title = list.title;
    const std::string stop = utf8(title.stop);
    const PipeSettings settings = settingsOf(title, facts);
    const StopBuild build = settings.build.value_or(buildByStopName(stop));
    const PipeMaterial material = settings.material.value_or(materialByStopName(stop));
    // A build with a note gets the note in place of all tables. This comes before the footage
    // test, so such a stop never gets the message about an unreadable footage.
    if (const auto note = buildNote(build)) {
        document.blocks.emplace_back(Paragraph{std::string(*note)});
        return;
    }
    const std::optional<double> footage =
        facts.givenFootage ? facts.givenFootage : readFootage(title.footage);
    if (!footage) {
        document.blocks.emplace_back(
            Paragraph{"Fußzahl \"" + utf8(title.footage) +
                      "\" nicht lesbar: keine Pfeifenmaße (Fußzahl mit --footage angeben)"});
        return;
    }
    const PipeCalculator calculator(settings, build, material);
    Table table;
    // Compact, so that the 60 pipes of a stop take the rest of its first
    // page and one more.
    table.compact = true;
    // Nine columns: each row below starts with three cells and adds six, either figures or dashes.
    // A column added here needs a cell in both branches.
    table.columns = {{"Ton", "", Align::left},
                     {"Frequenz", "Hz", Align::decimalComma},
                     {material == PipeMaterial::wood ? "Weite" : "\u2300", "mm", Align::decimalComma},
                     {"Umfang", "mm", Align::decimalComma},
                     {"Platte", "mm", Align::decimalComma},
                     {"Labienbreite", "mm", Align::decimalComma},
                     {"Aufschnitt", "mm", Align::decimalComma},
                     {"Kernspalte", "mm", Align::decimalComma},
                     {"Körperlänge", "mm", Align::decimalComma}};
    // Reckoned once and used twice, for this table and for the cut table at the end.
    const ListCut cut = listCut(list, *footage, settings, calculator);
    bool noFigure = false;
    bool noLength = false;
    for (const CutRow& pipeRow : cut.rows) {
        const std::optional<PipeFigures>& pipe = pipeRow.pipe;
        noFigure = noFigure || !pipe;
        // Counts only pipes that have figures but no length, so a pipe without any figures brings
        // up just the first of the two notes.
        noLength = noLength || (pipe && !pipe->length);
        // The third cell is the figure stored in the list, not one reckoned here. It is read
        // without a null test, which relies on each cut row being for a tone the list holds.
        std::vector<std::string> row{std::string(toneName(pipeRow.tone)), decimal1(pipeRow.frequency),
                                     figureText(*list.cell(pipeRow.tone))};
        if (pipe) {
            row.push_back(decimal1(pipe->circumference));
            row.push_back(valueOr(pipe->plate, decimal1Plain));
            row.push_back(decimal1(pipe->mouthWidth));
            row.push_back(decimal1(pipe->cutup));
            row.push_back(decimal2(pipe->flue));
            row.push_back(valueOr(pipe->length, decimal1Plain));
        } else {
            row.insert(row.end(), 6, "-");
        }
        table.rows.push_back(std::move(row));
    }
    document.blocks.emplace_back(std::move(table));
    if (noFigure) {
        document.blocks.emplace_back(Paragraph{"\"-\": Mensurangabe 0 oder weniger, keine Maße"});
    }
    if (noLength) {
        document.blocks.emplace_back(Paragraph{
            "Körperlänge \"-\": die Rechnung ergibt keine Länge über 0 (Mensur und Einstellungen prüfen)"});
    }
    addCutTable(document, cut, settings);
}

// The Zuschnitt of a stop's pipes and its metal, as --pipes gives them.
void addCutTable(book::Document& document, const ListCut& cut, const PipeSettings& settings)
{
    document.blocks.emplace_back(Heading{"Zuschnitt", 3});
    Table table;
    table.compact = true;
    // Columns and cells both depend on cut.wood, so cutColumns and cutCells must be given the same
    // flag or the rows no longer fit the headings.
    for (const CutTableColumn& column : cutColumns(cut.wood)) {
        std::string heading(column.head);
        if (!column.subhead.empty()) {
            heading += " " + std::string(column.subhead);
        }
        // The alignment is chosen before the column is added, so the vector is empty just for the
        // first one, which is set left; the others align on the comma.
        table.columns.push_back(
            {heading, std::string(column.unit), table.columns.empty() ? Align::left : Align::decimalComma});
    }
    bool impossible = false;
    for (const CutRow& row : cut.rows) {
        // The state of the foot counts only for a row that has a pipe. One such row is enough to
        // bring the note under the table.
        impossible = impossible || (row.pipe && row.cut.foot.state == FootState::impossible);
        table.rows.push_back(cutCells(row, cut.wood, settings.depth.value));
    }
    document.blocks.emplace_back(std::move(table));
    if (impossible) {
        document.blocks.emplace_back(Paragraph{std::string(footImpossibleNote) + "mit ! markiert"});
    }
    // Returns before the metal lines, as the weight is not reckoned for wood.
    if (cut.wood) {
        document.blocks.emplace_back(Paragraph{"Holz: kein Fuß und kein Gewicht gerechnet"});
        return;
    }
    for (const std::string& line : stopMetalLines(cut.metal)) {
        document.blocks.emplace_back(Paragraph{line});
    }
}

// The curves of a division, shared by the figures of its stops.
struct DivisionCurves {
    // One curve per list, in the order of Division::lists, because stopPlot picks the stop's curve
    // by its place in the division.
    std::vector<plot::Curve> curves;
    std::string zeroLabel;
};

plot::Plot stopPlot(const DivisionCurves& division, std::size_t shown)
{
    plot::Plot picture;
    picture.zeroLabel = division.zeroLabel;
    picture.faintLabel = "die anderen Register des Werks";
    // The comparison keeps the unsigned subtraction from wrapping. In a division of 100 stops,
    // stop 30 gets curves 10 to 50 and stop 5 gets 0 to 25.
    const std::size_t first = shown > faintNeighbours ? shown - faintNeighbours : 0;
    const std::size_t last = std::min(division.curves.size(), shown + faintNeighbours + 1);
    for (std::size_t i = first; i < last; ++i) {
        if (i != shown) {
            // A copy is marked faint; the shared curve must stay as it is, since other stops'
            // figures use it too.
            picture.curves.push_back(division.curves[i]);
            picture.curves.back().faint = true;
        }
    }
    // The stop's own curve goes in after the faint ones and always takes style 0, so it looks the
    // same whatever its place in the division.
    plot::Curve curve = division.curves[shown];
    curve.style = plot::curveStyle(0);
    picture.curves.push_back(std::move(curve));
    return picture;
}

book::Figure plotFigure(plot::Plot picture, double plotHeight)
{
    // Measured before the picture is moved away in the next statement.
    const double height = book::plotFigureHeight(picture, book::textWidth, plotHeight);
    // The callback runs after this function has returned, so it must own the picture; through the
    // shared pointer, copies of the callback share one picture.
    auto shared = std::make_shared<const plot::Plot>(std::move(picture));
    return {height, [shared](cairo_t* cr, const book::Box& box) { book::drawPlot(cr, box, *shared); }};
}

// A stop's curve among its division's, made when the page is drawn: the
// division's curves are held once for all its stops.
book::Figure stopFigure(std::shared_ptr<const DivisionCurves> division, std::size_t shown)
{
    // This plot is built only to measure it and then dropped; the callback builds it again when
    // drawing. It must come before the capture below, which moves the division pointer away.
    const double height = book::plotFigureHeight(stopPlot(*division, shown), book::textWidth, stopPlotHeight);
    return {height, [division = std::move(division), shown](cairo_t* cr, const book::Box& box) {
                book::drawPlot(cr, box, stopPlot(*division, shown));
            }};
}

// One label serves the whole book, so that all figures name the same zero line. It comes from the
// first list that has a reference, or is the default of PictureBasis if none has.
std::string zeroLabelOf(const std::vector<ListAnalysis>& lists)
{
    for (const ListAnalysis& analysis : lists) {
        if (analysis.reference != nullptr) {
            return stopLabel(analysis.reference->list->title);
        }
    }
    return PictureBasis{}.zeroLabel;
}

void addTitlePage(book::Document& document, const std::vector<ListAnalysis>& lists,
                  const std::vector<Division>& divisions, const BookFacts& facts)
{
    const std::vector<std::string> organs = organsOf(lists);
    document.blocks.emplace_back(Heading{document.title, 1});
    document.blocks.emplace_back(
        Paragraph{(organs.size() == 1 ? "Orgel: " : "Orgeln: ") + joined(organs, ", ")});
    // Each date is named once, so the singular or plural below follows the number of different
    // dates, not of lists.
    std::vector<std::string> dates;
    for (const ListAnalysis& analysis : lists) {
        addUnique(dates, utf8(analysis.list->title.date));
    }
    if (!dates.empty()) {
        document.blocks.emplace_back(
            Paragraph{(dates.size() == 1 ? "Mensurliste vom " : "Mensurlisten vom ") + joined(dates, ", ")});
    }
    document.blocks.emplace_back(
        Paragraph{std::to_string(lists.size()) + (lists.size() == 1 ? " Register" : " Register") + " in " +
                  std::to_string(divisions.size()) + (divisions.size() == 1 ? " Werk" : " Werken")});
    // Needs at least one list. The first one's reference speaks for the whole book here.
    const Reference* reference = lists.front().reference;
    document.blocks.emplace_back(Paragraph{
        reference != nullptr
            ? "Abweichungen " + reference->label + " (" + reference->source + ", Zeile " +
                  std::to_string(reference->list->line) + "), in Halbtönen (HT) bei gleicher Tonhöhe"
            : std::string(
                  "Abweichungen von der Normalmensur (155,5 mm bei 8' C, halbiert auf dem 17. Ton) in "
                  "Halbtönen (HT)")});
    if (facts.givenFootage) {
        document.blocks.emplace_back(Paragraph{"Gerechnet mit der Fußzahl " + decimal1(*facts.givenFootage) +
                                               "' für jede Liste (--footage)"});
    }
    // The settings of the run as a whole; what the plan sets for a single stop through settingsOf
    // does not show on this page.
    const PipeSettings& s = facts.pipeSettings;
    std::string settings = "Pfeifenmaße: Stimmton a1 = " + s.pitch.text + " Hz bei " + s.temperature.text +
                           " °C, Wind " + s.wind.text + " mm WS, Intonationszahl " +
                           compassValueText(s.intonation);
    // Wood and metal pipes are described by different settings: depth for wood; mouth, wall and
    // seam for metal. Only the cut-up is common to both.
    if (s.material == PipeMaterial::wood) {
        settings += ", Holz, Tiefe " + s.depth.text + " der Weite, Aufschnitt " + compassValueText(s.cutup) +
                    " der Labienbreite";
    } else {
        settings += ", Labium " + compassValueText(s.mouth) + " des Umfangs, Aufschnitt " +
                    compassValueText(s.cutup) + " der Labienbreite, Wandstärke " + compassValueText(s.wall) +
                    " mm, Lötzugabe " + s.seam.text + " mm";
    }
    document.blocks.emplace_back(Paragraph{settings});
    if (facts.planFile) {
        document.blocks.emplace_back(Paragraph{"Plan: " + *facts.planFile});
    }
    document.blocks.emplace_back(Paragraph{"Erstellt am " + facts.madeOn});
    // Lists that could not be taken into the book are named here, so a reader can see that it is
    // incomplete.
    for (const std::string& left : facts.leftOut) {
        document.blocks.emplace_back(Paragraph{"Nicht aufgenommen: " + left});
    }
}

}  // namespace

// An empty set of lists still gives a title, with the placeholder as the organ.
std::string bookTitle(const std::vector<ListAnalysis>& lists)
{
    return "Mensuren \u2013 " + joined(organsOf(lists), ", ");
}

struct OrganBook::Parts {
    // A reference, not a copy: the caller's vector must neither go away nor change its order,
    // because divisions and order hold indexes into it.
    const std::vector<ListAnalysis>& lists;
    BookFacts facts;
    std::vector<Division> divisions;
    bool severalOrgans = false;
    std::string zeroLabel;
    std::vector<std::shared_ptr<const DivisionCurves>> curves;  // per division
    // Per stop section: its division and its place there.
    std::vector<std::pair<std::size_t, std::size_t>> stops;
    // Runs in step with stops: where stops[i] is {d, k}, order[i] is divisions[d].lists[k].
    std::vector<std::size_t> order;  // the lists in the order of the book
};

namespace {

// Two pictures of twelve lists make a page of the closing curves.
constexpr std::size_t closingPictures = 2;

}  // namespace

// Parts is initialised by position, so these values must follow the order of its fields. The
// fields left empty here are filled in the body.
OrganBook::OrganBook(const std::vector<ListAnalysis>& lists, BookFacts facts)
    : parts_(
          std::make_unique<Parts>(Parts{lists, std::move(facts), divisionsOf(lists), false, "", {}, {}, {}}))
{
    Parts& p = *parts_;
    p.severalOrgans = organsOf(lists).size() > 1;
    p.zeroLabel = zeroLabelOf(lists);
    // Walks division by division, which sets the book's order. With divisions {0, 2} and {1},
    // stops becomes (0,0), (0,1), (1,0) and order becomes 0, 2, 1.
    for (std::size_t d = 0; d < p.divisions.size(); ++d) {
        std::vector<ListAnalysis> members;
        for (std::size_t k = 0; k < p.divisions[d].lists.size(); ++k) {
            const std::size_t i = p.divisions[d].lists[k];
            members.push_back(lists[i]);
            p.stops.emplace_back(d, k);
            p.order.push_back(i);
        }
        auto curves = std::make_shared<DivisionCurves>();
        // Only the curves of the picture are kept; stopPlot puts a new picture together for each
        // stop and sets the zero label itself.
        curves->curves = picturePlot(members, {p.zeroLabel, ""}).curves;
        curves->zeroLabel = p.zeroLabel;
        p.curves.push_back(std::move(curves));
    }
}

// Defined here because destroying the unique_ptr needs the complete type Parts, which is defined
// in this file.
OrganBook::~OrganBook() = default;

std::string OrganBook::title() const { return bookTitle(parts_->lists); }

std::size_t OrganBook::sectionCount() const
{
    // Both divisions round up. With 12 curves to a picture, 30 lists need 3 pictures, those need 2
    // closing sections, and the book has 2 + 30 + 2 = 34 sections.
    const std::size_t pictures = (parts_->lists.size() + curvesPerPage - 1) / curvesPerPage;
    // Without lists there is no section at all, not even a title page, which would read the first
    // list.
    return parts_->lists.empty()
               ? 0
               : 2 + parts_->stops.size() + (pictures + closingPictures - 1) / closingPictures;
}

// Index 0 is the title page, 1 the contents, then one index for each entry of stops, then the
// closing sections. headingPages is indexed by section, then by heading in the order the section
// adds them. Only the contents use it.
book::Document OrganBook::section(std::size_t index,
                                  const std::vector<std::vector<std::size_t>>& headingPages)
{
    const Parts& p = *parts_;
    const std::vector<ListAnalysis>& lists = p.lists;
    book::Document document;
    document.title = title();
    document.runningHeader = joined(organsOf(lists), ", ");
    if (index == 0) {
        addTitlePage(document, lists, p.divisions, p.facts);
        return document;
    }
    if (index == 1) {
        document.blocks.emplace_back(Heading{"Inhalt", 1});
        // One table, so that the columns of all divisions stand in line; a
        // division's name on its first stop's row.
        Table contents;
        contents.columns = {{"Werk", "", Align::left},
                            {"Register", "", Align::left},
                            {"Fußzahl", "", Align::left},
                            {"Bauart", "", Align::left},
                            {"Seite", "", Align::right}};
        // Counts on across the divisions and is not reset, so that it matches the index into
        // stops.
        std::size_t stop = 0;
        for (const Division& division : p.divisions) {
            for (std::size_t k = 0; k < division.lists.size(); ++k, ++stop) {
                const TitleParts& title = lists[division.lists[k]].list->title;
                // The stop's heading follows its division's in the first stop's section.
                const std::size_t section = 2 + stop;
                // Must agree with the stop sections below: the first stop of a division has the
                // division's heading at 0 and its own at 1, the others have their own at 0.
                // Reordering the headings there would put wrong pages here.
                const std::size_t heading = k == 0 ? 1 : 0;
                // Both bounds are tested, so a missing or shorter headingPages leaves the page
                // cell blank and the rows otherwise the same.
                const bool known = section < headingPages.size() && heading < headingPages[section].size();
                contents.rows.push_back({k == 0 ? divisionName(division, p.severalOrgans) : "",
                                         utf8(title.stop), footageWithMark(title.footage),
                                         bauart(title, p.facts),
                                         known ? std::to_string(headingPages[section][heading]) : ""});
            }
        }
        // The first closing section, whose heading 0 is the one for all stops; later closing
        // sections have no heading to point to.
        const std::size_t closing = 2 + p.stops.size();
        const bool known = closing < headingPages.size() && !headingPages[closing].empty();
        contents.rows.push_back(
            {"Alle Register", "", "", "", known ? std::to_string(headingPages[closing][0]) : ""});
        document.blocks.emplace_back(std::move(contents));
        return document;
    }
    if (index < 2 + p.stops.size()) {
        // k serves three purposes: place in division.lists, index of the curve for the figure, and
        // the sign of a division's first stop, which opens with the division's heading.
        const auto [d, k] = p.stops[index - 2];
        const Division& division = p.divisions[d];
        const ListAnalysis& analysis = lists[division.lists[k]];
        const StoredList& list = *analysis.list;
        if (k == 0) {
            document.blocks.emplace_back(Heading{divisionName(division, p.severalOrgans), 1});
        }
        document.blocks.emplace_back(Heading{stopName(list.title), 2});
        document.blocks.emplace_back(
            Paragraph{"Werk: " + divisionName(division, p.severalOrgans) +
                      "; Datum: " + utf8(list.title.date) + "; Bauart: " + bauart(list.title, p.facts) +
                      "; aus " + std::string(analysis.source) + ", Zeile " + std::to_string(list.line)});
        document.blocks.emplace_back(scaleTable(analysis));
        document.blocks.emplace_back(Paragraph{summaryText(analysis)});
        document.blocks.emplace_back(stopFigure(p.curves[d], k));
        document.blocks.emplace_back(Heading{"Pfeifenmaße", 3});
        addPipeTable(document, analysis, p.facts);
        return document;
    }
    // Counts the closing sections from 0. The heading and the metal totals belong to the first one
    // only.
    const std::size_t closing = index - 2 - p.stops.size();
    if (closing == 0) {
        document.blocks.emplace_back(Heading{"Alle Register", 1});
    }
    // Closing section 1 covers pictures 2 and 3. With 30 lists and 12 to a picture, picture 2
    // shows entries 24 to 29 of the order, and picture 3 would start at 36, so the loop breaks.
    for (std::size_t picture = closing * closingPictures; picture < (closing + 1) * closingPictures;
         ++picture) {
        const std::size_t first = picture * curvesPerPage;
        if (first >= p.order.size()) {
            break;
        }
        std::vector<ListAnalysis> shown;
        // Goes through order, not the lists as read, so the closing curves follow the sequence of
        // the stop sections.
        for (std::size_t i = first; i < std::min(p.order.size(), first + curvesPerPage); ++i) {
            shown.push_back(lists[p.order[i]]);
        }
        document.blocks.emplace_back(plotFigure(picturePlot(shown, {p.zeroLabel, ""}), closingPlotHeight));
    }
    if (closing == 0) {
        // Plain pointers into the caller's lists, in the order of the book, used only during the
        // call below.
        std::vector<const StoredList*> stops;
        for (const auto& [d, k] : p.stops) {
            stops.push_back(lists[p.divisions[d].lists[k]].list);
        }
        // Added after the pictures, so the heading for all stops stays the section's first, which
        // the contents rely on.
        addMetalTotals(document, stops, p.facts);
    }
    return document;
}

}  // namespace scalelist
