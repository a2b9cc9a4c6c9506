/*
 * Builds the table's texts once in UTF-8 from the glyphs and labels, and derives the code page 437
 * set from them, so that both have the same layout. Each set is made on first use and then shared
 * by reference for the rest of the run. The frame-glyph lookup comes from the same glyphs, so a
 * changed glyph reaches the texts and the lookup together.
 */
#include "listing/table_format.h"

#include "base/cp437.h"

#include <cstddef>

namespace scalelist::table_format {
namespace {

// A frame line: its left end, per column cellWidth fills and a join, the
// right end in place of the last join.
std::string frameLine(std::string_view left, std::string_view fill, std::string_view join,
                      std::string_view right)
{
    std::string line(left);
    // The loop includes tonesPerOctave because the label column comes before the twelve tones: 1 +
    // 13 * 6 = 79 characters, equal to tableWidth.
    for (int column = 0; column <= tonesPerOctave; ++column) {
        for (int i = 0; i < cellWidth; ++i) {
            line += fill;
        }
        line += column < tonesPerOctave ? join : right;
    }
    return line;
}

TableTexts makeUtf8()
{
    const FrameGlyphs& g = frameGlyphs;
    TableTexts t;
    t.titlePrefix = " MENSURLISTE FÜR: ";
    t.top = frameLine(g.topLeft, g.outerHorizontal, g.topJoin, g.topRight);
    t.separator = frameLine(g.leftJoin, g.innerHorizontal, g.cross, g.rightJoin);
    t.bottom = frameLine(g.bottomLeft, g.outerHorizontal, g.bottomJoin, g.bottomRight);
    // The rule and the row end must be set before the first call of opening(), which reads both.
    t.rule = g.innerVertical;
    t.rowEnd = g.outerVertical;
    t.head = t.opening(headLabel);
    for (int position = 0; position < tonesPerOctave; ++position) {
        std::string cell = "  " + std::string(toneNames[static_cast<std::size_t>(position)]);
        // The resize counts bytes, so the cell is five characters wide only for an ASCII name; a
        // name longer than three would be cut.
        cell.resize(cellWidth, ' ');
        t.head += cell;
        t.head += position + 1 < tonesPerOctave ? t.rule : t.rowEnd;
    }
    for (std::size_t octave = 0; octave < t.openings.size(); ++octave) {
        t.openings[octave] = t.opening(octaveLabels[octave]);
    }
    return t;
}

TableTexts makeCp437(const TableTexts& utf8)
{
    TableTexts t;
    // A text member added to TableTexts must be listed here too, or it stays empty in this set.
    for (auto [to, from] : {std::pair{&t.titlePrefix, &utf8.titlePrefix}, std::pair{&t.top, &utf8.top},
                            std::pair{&t.head, &utf8.head}, std::pair{&t.separator, &utf8.separator},
                            std::pair{&t.bottom, &utf8.bottom}, std::pair{&t.rule, &utf8.rule},
                            std::pair{&t.rowEnd, &utf8.rowEnd}}) {
        *to = utf8ToCp437(*from);
    }
    for (std::size_t octave = 0; octave < t.openings.size(); ++octave) {
        t.openings[octave] = utf8ToCp437(utf8.openings[octave]);
    }
    return t;
}

std::array<bool, 256> makeFrameBytes()
{
    const FrameGlyphs& g = frameGlyphs;
    std::array<bool, 256> frame{};
    for (const std::string_view glyph :
         {g.topLeft, g.topRight, g.bottomLeft, g.bottomRight, g.outerHorizontal, g.outerVertical, g.topJoin,
          g.bottomJoin, g.leftJoin, g.rightJoin, g.innerHorizontal, g.innerVertical, g.cross}) {
        // Converted first, because in UTF-8 these glyphs all begin with the same byte. The cast
        // keeps the index from going negative where char is signed.
        frame[static_cast<unsigned char>(utf8ToCp437(glyph).front())] = true;
    }
    return frame;
}

}  // namespace

// The row end doubles as the left edge, both being the outer vertical; with a five-character label
// this makes the seven characters of openingWidth.
std::string TableTexts::opening(std::string_view label) const { return rowEnd + std::string(label) + rule; }

const TableTexts& utf8Texts()
{
    static const TableTexts texts = makeUtf8();
    return texts;
}

const TableTexts& cp437Texts()
{
    static const TableTexts texts = makeCp437(utf8Texts());
    return texts;
}

bool isFrameGlyph(char cp437)
{
    // Built once, so a call per character costs just an index. A blank is not in it; callers that
    // count blanks as frame test for them separately.
    static const std::array<bool, 256> frame = makeFrameBytes();
    return frame[static_cast<unsigned char>(cp437)];
}

}  // namespace scalelist::table_format
