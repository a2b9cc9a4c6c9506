#pragma once

#include "entry/tone_names.h"

#include <array>
#include <string>
#include <string_view>

// The one description of the scale table as the programs store and show
// it: its frame, header row, octave openings, cell geometry, the title
// line's prefix and where its date stands. The writer, the reader of the
// stored lists and the analysis' own tables are made from it.

namespace scalelist::table_format {

inline constexpr int octaves = 5;
inline constexpr int tonesPerOctave = 12;
static_assert(octaves * tonesPerOctave == toneCount);

// Every cell, the row opening's label too, is this wide, with one frame
// character after it.
inline constexpr int cellWidth = 5;
inline constexpr int cellPitch = cellWidth + 1;
// "║ Gr. │": the left edge, the octave's label, a rule.
inline constexpr int openingWidth = 1 + cellPitch;
inline constexpr int tableWidth = openingWidth + tonesPerOctave * cellPitch;

// The column (from 1) of the cell of a position 0..11 in its octave, and of
// the frame character after it.
constexpr int cellColumn(int position) { return openingWidth + 1 + cellPitch * position; }
constexpr int frameColumnAfter(int position) { return cellColumn(position) + cellWidth; }

// The date of a stored title line stands at this column; a title reaching
// it has the date alone on the next line.
inline constexpr int titleDateColumn = 72;

// The frame's glyphs (UTF-8): double lines outside, single lines inside.
struct FrameGlyphs {
    std::string_view topLeft = "╔";
    std::string_view topRight = "╗";
    std::string_view bottomLeft = "╚";
    std::string_view bottomRight = "╝";
    std::string_view outerHorizontal = "═";
    std::string_view outerVertical = "║";
    std::string_view topJoin = "╤";
    std::string_view bottomJoin = "╧";
    std::string_view leftJoin = "╟";
    std::string_view rightJoin = "╢";
    std::string_view innerHorizontal = "─";
    std::string_view innerVertical = "│";
    std::string_view cross = "┼";
};
inline constexpr FrameGlyphs frameGlyphs{};

// The labels of the row openings, five characters each.
inline constexpr std::string_view headLabel = " Okt.";
inline constexpr std::array<std::string_view, octaves> octaveLabels{" Gr. ", " Kl. ", "  1  ", "  2  ",
                                                                    "  3  "};

// The table's texts in one encoding: code page 437 as stored and shown by
// the programs, or UTF-8 for the analysis' own terminal output.
struct TableTexts {
    std::string titlePrefix;  // " MENSURLISTE FÜR: "
    std::string top;
    std::string head;
    std::string separator;
    std::string bottom;
    std::array<std::string, octaves> openings;
    std::string rule;    // between two cells of a row
    std::string rowEnd;  // after the last cell

    // A row opening with a label of cellWidth characters.
    std::string opening(std::string_view label) const;
};

const TableTexts& cp437Texts();
const TableTexts& utf8Texts();

// Whether a code page 437 byte is one of the frame's glyphs.
bool isFrameGlyph(char cp437);

}  // namespace scalelist::table_format
