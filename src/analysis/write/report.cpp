/*
 * Turns an analysed list into the German text report: title lines, a table with one or two rows
 * per octave, then summary lines. Everything is appended to the caller's TextBuffer in reading
 * order, so the order of the calls is the layout. Table rows work differently: appendRow asks for
 * the space of a whole row and the cell writers fill it in place, each bound to exactly cellWidth
 * characters. Deviations depend on analysis.footage; without it the table keeps its figures and
 * the summary gives the reason, while the halving lines need the figures alone.
 */
#include "analysis/write/report.h"

#include "analysis/compare/normal_scale.h"
#include "analysis/text/decimal.h"
#include "analysis/text/messages.h"
#include "analysis/text/utf8.h"
#include "base/cp437.h"
#include "entry/tone_names.h"
#include "listing/table_format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <span>
#include <string_view>

namespace scalelist {
namespace {

using table_format::tonesPerOctave;
constexpr auto cellWidth = static_cast<std::size_t>(table_format::cellWidth);

const table_format::TableTexts& texts() { return table_format::utf8Texts(); }

void appendLine(TextBuffer& out, std::string_view line)
{
    out.append(line);
    out.append('\n');
}

// putDecimal returns the end of what it wrote and adds no length of its own, so the view is built
// from the difference to the start. A missing deviation becomes a bare dash, unlike the padded
// dash of the table.
void appendHt(TextBuffer& out, std::optional<double> ht)
{
    if (ht) {
        char text[decimalRoom];
        out.append(
            std::string_view(text, static_cast<std::size_t>(putDecimal<1>(text, *ht, ',', true) - text)));
    } else {
        out.append('-');
    }
}

// A figure as it stands in the list, with a decimal comma: five characters.
void putFigureCell(char* at, const StoredCell* figure)
{
    // A tone without a cell leaves blanks, so that the rules of the row stay in their columns.
    if (figure == nullptr) {
        std::memset(at, ' ', cellWidth);
        return;
    }
    // Copies the whole text without looking at cellWidth: a longer one would run into the rule
    // behind the cell, a shorter one would leave bytes of the row unwritten.
    std::replace_copy(figure->text.begin(), figure->text.end(), at, '.', ',');
}

// A deviation right-aligned in its five characters: one decimal up to
// 99,9, whole beyond.
void putDeviationCell(char* at, std::optional<double> ht)
{
    if (!ht) {
        std::memcpy(at, "  -  ", cellWidth);
        return;
    }
    // Written as a negated comparison so that NaN, for which each comparison is false, also ends
    // up here and not in the conversions to integers below.
    if (!(std::fabs(*ht) <= 1e12)) {
        // As putDecimal writes a value beyond any figure.
        std::memcpy(at, "    ?", cellWidth);
        return;
    }
    // Rounded as putDecimal rounds: the tenths half away from zero.
    const double scaled = *ht * 10;
    // Tests the rounded tenths, not the raw value, so that a value rounding up to 100,0 leaves
    // this branch: 99.94 gives 999.9 and stays as "+99,9", 99.96 gives 1000.1 and is written as "
    // +100" further down.
    if (std::fabs(scaled) + 0.5 < 1000) {
        // Up to ±99,9: written from the right, digit by digit.
        auto tenths = static_cast<unsigned>(std::fabs(scaled) + 0.5);
        // Blanks first, since the digits are set from the right and may not reach the left edge.
        // -11.44 becomes 114 tenths: 4, comma, 1, 1, then the minus, which fills the five
        // characters exactly.
        std::memset(at, ' ', cellWidth);
        char* digit = at + cellWidth;
        *--digit = static_cast<char>('0' + tenths % 10);
        *--digit = ',';
        tenths /= 10;
        // Runs at least once, so a value below one keeps its zero before the comma: 0.3 is 3
        // tenths and gives " +0,3".
        do {
            *--digit = static_cast<char>('0' + tenths % 10);
            tenths /= 10;
        } while (tenths != 0);
        // A sign is set only if at least one tenth is left after rounding; -0.04 reads "0,0" and
        // not "-0,0".
        if (std::fabs(scaled) + 0.5 >= 1) {
            *--digit = scaled < 0 ? '-' : '+';
        }
        return;
    }
    // Beyond ±99,9 only whole half tones fit; far beyond, the cell saturates.
    constexpr double widest = 9999;
    // Clamped before the conversion: a sign and four digits are the most that fit, so 25000 is
    // shown as "+9999".
    const long whole = std::lround(std::fmax(-widest, std::fmin(widest, *ht)));
    char text[decimalRoom];
    char* end = text;
    // std::to_chars writes a minus itself but no plus, so the plus is put in front by hand.
    if (whole > 0) {
        *end++ = '+';
    }
    end = std::to_chars(end, text + sizeof text, whole).ptr;
    const auto size = static_cast<std::size_t>(end - text);
    std::memset(at, ' ', cellWidth);
    // The clamp keeps size at five or less; otherwise the unsigned subtraction would wrap.
    std::copy(text, end, at + cellWidth - size);
}

std::string deviationText(std::optional<double> ht)
{
    std::string cell(cellWidth, ' ');
    putDeviationCell(cell.data(), ht);
    return cell;
}

// A row of the table, written straight into the output: its opening, then
// the cells with the rules between them, each cell's five characters put by
// `cell` from its position.
template <typename Cell>
void appendRow(TextBuffer& out, std::string_view opening, const Cell& cell)
{
    const table_format::TableTexts& t = texts();
    // The exact length of the row: the opening, the cells, one rule fewer than cells, the row's
    // end and the line end. The loop below has to fill precisely this many bytes, so a change to
    // what it writes needs the same change here.
    const std::span<char> row = out.appendToFill(opening.size() + tonesPerOctave * cellWidth +
                                                 (tonesPerOctave - 1) * t.rule.size() + t.rowEnd.size() + 1);
    char* at = std::copy(opening.begin(), opening.end(), row.data());
    for (std::size_t position = 0; position < tonesPerOctave; ++position) {
        cell(at, position);
        at += cellWidth;
        // A glyph of a few bytes: copied byte by byte, without a call.
        for (const char c : position + 1 < tonesPerOctave ? t.rule : t.rowEnd) {
            *at++ = c;
        }
    }
    *at = '\n';
}

void appendTable(TextBuffer& out, const ListAnalysis& analysis)
{
    const StoredList& list = *analysis.list;
    const bool withDeviations = analysis.footage.has_value();
    const table_format::TableTexts& t = texts();
    appendLine(out, t.top);
    appendLine(out, t.head);
    // The format's opening of the deviations' rows.
    static const std::string htOpening = t.opening("  HT ");
    // Tones count from 1, octaves from 0: tone 12 gives 11 / 12 = 0, tone 13 gives 12 / 12 = 1.
    const int firstOctave = (list.firstTone - 1) / tonesPerOctave;
    const int lastOctave = (list.lastTone() - 1) / tonesPerOctave;
    for (int octave = firstOctave; octave <= lastOctave; ++octave) {
        appendLine(out, t.separator);
        const int firstOfOctave = octave * tonesPerOctave + 1;
        // A row covers its whole octave even if the list starts or ends inside it, so cell() is
        // also asked for tones outside firstTone to lastTone; a null answer leaves the cell blank.
        appendRow(out, t.openings[static_cast<std::size_t>(octave)], [&](char* at, std::size_t position) {
            putFigureCell(at, list.cell(firstOfOctave + static_cast<int>(position)));
        });
        if (!withDeviations) {
            continue;
        }
        appendRow(out, htOpening, [&](char* at, std::size_t position) {
            const int tone = firstOfOctave + static_cast<int>(position);
            // Keeps two cases apart: a tone without a figure stays blank, a tone with a figure but
            // no deviation gets the dash.
            if (list.cell(tone) != nullptr) {
                putDeviationCell(at, analysis.deviationAt(tone));
            } else {
                std::memset(at, ' ', cellWidth);
            }
        });
    }
    appendLine(out, t.bottom);
}

// The tones of the least and the greatest deviation; the first of equal ones.
struct Extremes {
    // 0 stands for "none found", which works because tones count from 1. Both fields are set by
    // the first deviation met, so testing one of them is enough.
    int least = 0;
    int greatest = 0;
};

Extremes extremes(const ListAnalysis& analysis)
{
    const StoredList& list = *analysis.list;
    Extremes found;
    // The values kept beside their tones: no load waits for the last choice.
    double least = 0;
    double greatest = 0;
    for (int tone = list.firstTone; tone <= list.lastTone(); ++tone) {
        const auto ht = analysis.deviationAt(tone);
        if (!ht) {
            continue;
        }
        // The first deviation is taken whatever its value, so the starting 0 in `least` is not
        // compared with it; without this a list with only positive deviations would find no least
        // tone. The strict comparison keeps the first of equal values.
        if (found.least == 0 || *ht < least) {
            found.least = tone;
            least = *ht;
        }
        if (found.greatest == 0 || *ht > greatest) {
            found.greatest = tone;
            greatest = *ht;
        }
    }
    return found;
}

// Expects a footage to be present, which appendReportSummary checks before the call.
void appendDeviationSummary(TextBuffer& out, const ListAnalysis& analysis)
{
    static constexpr std::array<int, 5> octaveCs{1, 13, 25, 37, 49};
    const StoredList& list = *analysis.list;
    if (analysis.footageGiven) {
        out.append("  gerechnet mit ");
        out.append(analysis.footageText);
        out.append("' (--footage)\n");
    }
    out.append("  Abweichung in HT bei");
    for (const int tone : octaveCs) {
        out.append("  ");
        out.append(toneName(tone));
        out.append(": ");
        if (list.cell(tone) != nullptr) {
            appendHt(out, analysis.deviationAt(tone));
        } else {
            out.append('-');
        }
    }
    out.append('\n');
    const Extremes found = extremes(analysis);
    // No tone had a deviation. Leaving here also keeps tone 0 from being passed to toneName and
    // deviationAt.
    if (found.least == 0) {
        out.append("  keine Mensurangabe über 0\n");
        return;
    }
    // The smaller first, each with its tone, so that a narrow stop's
    // range reads as it runs: "von -11,4 HT (C) bis -6,0 HT (c3)".
    out.append("  Abweichung von ");
    appendHt(out, analysis.deviationAt(found.least));
    out.append(" HT (");
    out.append(toneName(found.least));
    out.append(") bis ");
    appendHt(out, analysis.deviationAt(found.greatest));
    out.append(" HT (");
    out.append(toneName(found.greatest));
    out.append(")\n");
}

// Compares neighbouring Cs, so five Cs give at most four lines; a pair with a missing cell gets no
// line at all, whereas a pair with an unusable figure gets a dash.
void appendHalving(TextBuffer& out, const StoredList& list)
{
    static constexpr std::array<int, 5> octaveCs{1, 13, 25, 37, 49};
    for (std::size_t i = 0; i + 1 < octaveCs.size(); ++i) {
        const StoredCell* low = list.cell(octaveCs[i]);
        const StoredCell* high = list.cell(octaveCs[i + 1]);
        if (low == nullptr || high == nullptr) {
            continue;
        }
        // "C bis c:" in eleven characters.
        const std::string_view from = toneName(octaveCs[i]);
        const std::string_view to = toneName(octaveCs[i + 1]);
        out.append("  ");
        out.append(from);
        out.append(" bis ");
        out.append(to);
        out.append(':');
        constexpr std::size_t spanWidth = 11;
        // The 6 counts " bis " and the colon. "C bis c:" is 1 + 1 + 6 = 8 characters and gets
        // three blanks.
        const std::size_t written = from.size() + to.size() + 6;
        // The comparison guards the unsigned subtraction: names too long for the column get no
        // padding instead of a huge count.
        out.append(written < spanWidth ? spanWidth - written : 0, ' ');
        // The negated form turns away NaN as well as zero and negative figures before halvingTone
        // sees them.
        if (!(low->figure > 0) || !(high->figure > 0)) {
            // No usable figure: nothing to say about the scale.
            out.append("-\n");
        } else if (const auto tone = halvingTone(low->figure, high->figure)) {
            out.append("halbiert auf dem ");
            char text[decimalRoom];
            out.append(std::string_view(text, static_cast<std::size_t>(putDecimal<1>(text, *tone) - text)));
            out.append(". Ton\n");
        } else {
            out.append("halbiert nicht (die Mensur wird nicht enger)\n");
        }
    }
}

}  // namespace

void appendReportSummary(TextBuffer& out, const ListAnalysis& analysis)
{
    const StoredList& list = *analysis.list;
    if (!analysis.footage) {
        out.append("  Fußzahl \"");
        appendUtf8(out, list.title.footage);
        out.append("\" nicht lesbar: keine Abweichungen\n  (eine Fußzahl mit --footage angeben)\n");
    } else {
        appendDeviationSummary(out, analysis);
    }
    // Stands outside the branch because the halving needs no footage.
    appendHalving(out, list);
}

// The double becomes a filled optional, so the dash for a missing deviation cannot come out here.
std::string deviationCell(double ht) { return deviationText(ht); }

void appendReport(TextBuffer& out, const ListAnalysis& analysis)
{
    const StoredList& list = *analysis.list;
    const TitleParts& title = list.title;
    out.append("Mensurliste aus ");
    out.append(analysis.source);
    out.append(", Zeile ");
    out.append(std::to_string(list.line));
    out.append("\n  Orgel:     ");
    appendUtf8(out, title.organ);
    out.append("\n  Werk:      ");
    appendUtf8(out, title.division);
    out.append("\n  Register:  ");
    appendUtf8(out, title.stop);
    out.append("\n  Fußzahl:   ");
    appendUtf8(out, title.footage);
    // Adds the foot mark only where the title has a footage without one: "8" and "8'" both read
    // "8'", and an empty footage stays empty.
    if (!title.footage.empty() && title.footage.back() != '\'') {
        out.append('\'');
    }
    out.append("\n  Datum:     ");
    appendUtf8(out, title.date);
    out.append('\n');
    if (const Reference* reference = analysis.reference) {
        out.append("  Abweichung ");
        out.append(reference->label);
        out.append(" (");
        out.append(reference->source);
        out.append(", Zeile ");
        out.append(std::to_string(reference->list->line));
        out.append(")\n");
        // This line needs both footages, since the shift is the distance between their starting
        // semitones. Its size is printed without a sign; the word for above or below carries the
        // direction.
        if (analysis.referenceFraction != 0 && analysis.footage) {
            const double shift = startSemitone(*analysis.footage) - startSemitone(reference->footage);
            char text[decimalRoom];
            const std::string_view semitones(
                text, static_cast<std::size_t>(putDecimal<2>(text, std::fabs(shift)) - text));
            out.append(message(Message::referenceBetweenTones,
                               {semitones, messageText(shift > 0 ? Message::above : Message::below)}));
            out.append('\n');
        }
    }
    appendTable(out, analysis);
    appendReportSummary(out, analysis);
    out.append('\n');
}

}  // namespace scalelist
