/*
 * Renders an analysed list as a German text block: title lines, a ruled table with one or two rows
 * per octave, and a summary. appendReport is the way in; it appends to the caller's string and
 * calls appendTable, then appendSummary, all reading the list through analysis.list, which must
 * not be null. Whether a footage is present decides the shape: without it the table has no HT rows
 * and the summary gives a notice in place of the deviations. deviationCell has external linkage,
 * so the cell format can be shared.
 */
#include "analysis/report.h"

#include "analysis/normal_scale.h"
#include "entry/tone_names.h"
#include "listing/table_format.h"

#include <array>
#include <cmath>
#include <string_view>

namespace scalelist {
namespace {

using table_format::tonesPerOctave;
constexpr auto cellWidth = static_cast<std::size_t>(table_format::cellWidth);

const table_format::TableTexts& texts() { return table_format::utf8Texts(); }

void appendLine(std::string& out, std::string_view line)
{
    out += line;
    out += '\n';
}

std::string rightAligned(std::string text)
{
    // The width is counted in bytes, which matches columns as long as the text is ASCII. Text that
    // is already too long passes through uncut.
    if (text.size() < cellWidth) {
        text.insert(0, cellWidth - text.size(), ' ');
    }
    return text;
}

std::string figureCell(const StoredCell& cell)
{
    std::string text(cell.text.data(), cell.text.size());
    // The point is replaced in place, so the length and with it the column stay as stored: "120.5"
    // becomes "120,5".
    for (char& c : text) {
        if (c == '.') {
            c = ',';
        }
    }
    return text;
}

std::string footageText(const std::string& footage)
{
    const std::string text = utf8(footage);
    // A foot mark is added unless one is there: "8" becomes "8'", "8'" stays, and an empty footage
    // stays empty rather than becoming a lone mark.
    return text.empty() || text.back() == '\'' ? text : text + "'";
}

std::string htText(std::optional<double> ht) { return ht ? tenthsText(*ht, true) : std::string("-"); }

void appendRow(std::string& out, std::string_view opening,
               const std::array<std::string, tonesPerOctave>& cells)
{
    out += opening;
    for (int position = 0; position < tonesPerOctave; ++position) {
        out += cells[static_cast<std::size_t>(position)];
        out += position + 1 < tonesPerOctave ? texts().rule : texts().rowEnd;
    }
    out += '\n';
}

void appendTable(std::string& out, const ListAnalysis& analysis)
{
    const StoredList& list = *analysis.list;
    const bool withDeviations = analysis.footage.has_value();
    const table_format::TableTexts& t = texts();
    // Built on the first call and reused for later lists.
    static const std::string deviationOpening = t.opening("  HT ");
    appendLine(out, t.top);
    appendLine(out, t.head);
    // Tones count from 1, so 1 is taken off before dividing by twelve: a list from tone 13 to tone
    // 54 gets rows for the octaves 1 to 4.
    const int firstOctave = (list.firstTone - 1) / tonesPerOctave;
    const int lastOctave = (list.lastTone() - 1) / tonesPerOctave;
    for (int octave = firstOctave; octave <= lastOctave; ++octave) {
        appendLine(out, t.separator);
        std::array<std::string, tonesPerOctave> figures;
        std::array<std::string, tonesPerOctave> deviations;
        for (int position = 0; position < tonesPerOctave; ++position) {
            const int tone = octave * tonesPerOctave + position + 1;
            const auto index = static_cast<std::size_t>(position);
            // Both cells start blank. A tone without a stored cell stays blank, while a stored
            // cell without a deviation shows a dash in the HT row.
            figures[index] = deviations[index] = std::string(cellWidth, ' ');
            if (const StoredCell* cell = list.cell(tone)) {
                figures[index] = figureCell(*cell);
                const auto ht = analysis.deviationAt(tone);
                deviations[index] = ht ? deviationCell(*ht) : "  -  ";
            }
        }
        appendRow(out, t.openings[static_cast<std::size_t>(octave)], figures);
        if (withDeviations) {
            appendRow(out, deviationOpening, deviations);
        }
    }
    appendLine(out, t.bottom);
}

void appendSummary(std::string& out, const ListAnalysis& analysis)
{
    const StoredList& list = *analysis.list;
    static constexpr std::array<int, 5> octaveCs{1, 13, 25, 37, 49};
    if (!analysis.footage) {
        out += "  Fußzahl \"" + utf8(list.title.footage) +
               "\" nicht lesbar: keine Abweichungen (Fußzahl mit --footage angeben)\n";
    } else {
        if (analysis.footageGiven) {
            out += "  gerechnet mit der Fußzahl von --footage\n";
        }
        out += "  Abweichung in HT bei";
        for (const int tone : octaveCs) {
            out += "  " + std::string(toneNames[static_cast<std::size_t>(tone - 1)]) + ": ";
            out += list.cell(tone) ? htText(analysis.deviationAt(tone)) : "-";
        }
        out += '\n';
        // Tones start at 1, so 0 can mean that no deviation has been found yet.
        int least = 0;
        int greatest = 0;
        for (int tone = list.firstTone; tone <= list.lastTone(); ++tone) {
            const auto ht = analysis.deviationAt(tone);
            if (!ht) {
                continue;
            }
            // The test for 0 comes first, so no deviation is looked up for a tone that does not
            // exist. The strict comparison keeps the lowest tone when several share the same
            // value.
            if (least == 0 || *ht < *analysis.deviationAt(least)) {
                least = tone;
            }
            if (greatest == 0 || *ht > *analysis.deviationAt(greatest)) {
                greatest = tone;
            }
        }
        // Both tones are set by the first deviation found, so testing one of them is enough.
        if (least == 0) {
            out += "  keine Mensurangabe über 0\n";
        } else {
            out += "  kleinste Abweichung " + htText(analysis.deviationAt(least)) + " HT bei " +
                   std::string(toneName(least)) + ", größte " + htText(analysis.deviationAt(greatest)) +
                   " HT bei " + std::string(toneName(greatest)) + "\n";
        }
    }
    // Works on the stored figures of neighbouring Cs, 1 and 13 up to 37 and 49, and so also runs
    // without a footage. A pair is skipped unless the list holds both ends.
    for (std::size_t i = 0; i + 1 < octaveCs.size(); ++i) {
        const StoredCell* low = list.cell(octaveCs[i]);
        const StoredCell* high = list.cell(octaveCs[i + 1]);
        if (low == nullptr || high == nullptr) {
            continue;
        }
        std::string span =
            std::string(toneName(octaveCs[i])) + " bis " + std::string(toneName(octaveCs[i + 1])) + ":";
        // Pads short labels so that the results start in the same column.
        span.resize(11, ' ');
        out += "  " + span;
        if (const auto tone = halvingTone(low->figure, high->figure)) {
            out += "halbiert auf dem " + tenthsText(*tone, false) + ". Ton\n";
        } else {
            out += "halbiert nicht (die Mensur wird nicht enger)\n";
        }
    }
}

}  // namespace

std::string deviationCell(double ht)
{
    std::string text = tenthsText(ht, true);
    if (text.size() > cellWidth) {
        // Beyond ±99,9 only whole half tones fit; far beyond, the cell saturates.
        constexpr double widest = 9999;
        // Limiting the value before the cast keeps it within long and within five characters:
        // 123.4 gives "+123" and -20000 gives "-9999". The minus comes from to_string, so only the
        // plus is added by hand.
        const double whole = std::round(std::fmax(-widest, std::fmin(widest, ht)));
        text = (whole > 0 ? "+" : "") + std::to_string(static_cast<long>(whole));
    }
    return rightAligned(text);
}

void appendReport(std::string& out, const ListAnalysis& analysis)
{
    const StoredList& list = *analysis.list;
    const TitleParts& title = list.title;
    // The source is appended as it stands, whereas the parts of the title go through utf8.
    out += "Mensurliste aus " + analysis.source + ", Zeile " + std::to_string(list.line) + "\n";
    out += "  Orgel:     " + utf8(title.organ) + "\n";
    out += "  Werk:      " + utf8(title.division) + "\n";
    out += "  Register:  " + utf8(title.stop) + "\n";
    out += "  Fußzahl:   " + footageText(title.footage) + "\n";
    out += "  Datum:     " + utf8(title.date) + "\n";
    appendTable(out, analysis);
    appendSummary(out, analysis);
    out += '\n';
}

}  // namespace scalelist
