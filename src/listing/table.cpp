#include "listing/table.h"

#include "base/cp437.h"
#include "base/errors.h"
#include "console/convert.h"
#include "console/output_channel.h"
#include "entry/tone_names.h"
#include "listing/table_format.h"

#include <string>
#include <string_view>

namespace scalelist {
namespace {

constexpr int frameColour = 8;
constexpr int textColour = 7;
constexpr int black = 0;

constexpr int firstPoint = 1;
constexpr int lastPoint = 9;
constexpr int firstMarkedPoint = 3;

using table_format::tonesPerOctave;
constexpr int firstCellColumn = table_format::cellColumn(0);
constexpr int cellPitch = table_format::cellPitch;
constexpr int firstRuleColumn = table_format::frameColumnAfter(0);
constexpr int lastRulePosition = tonesPerOctave - 2;
constexpr int lastRuleColumn = table_format::frameColumnAfter(lastRulePosition);
constexpr int rowEndColumn = table_format::frameColumnAfter(tonesPerOctave - 1);

// The rounded value is k / 10; the float nearest 999.95 separates 999.9 from 1000.
constexpr float wholeFiguresFrom = 999.95f;

const table_format::TableTexts& texts() { return table_format::cp437Texts(); }

bool toChannel(const ScaleList& record) { return record.channelOutput == 1.0f; }

// The tone number held in a number, error 5 unless it is a whole 1..60.
int checkedTone(float tone)
{
    if (!(tone >= 1.0f && tone <= static_cast<float>(toneCount)) ||
        truncate(static_cast<double>(tone)) != static_cast<double>(tone)) {
        raise(errors::illegalFunctionCall);
    }
    return static_cast<int>(tone);
}

int positionOf(int tone) { return (tone - 1) % tonesPerOctave; }
int octaveOf(int tone) { return (tone - 1) / tonesPerOctave; }
bool startsOctave(float tone)
{
    for (int octave = 1; octave < table_format::octaves; ++octave) {
        if (tone == static_cast<float>(octave * tonesPerOctave + 1)) {
            return true;
        }
    }
    return false;
}

// Walk tones are checked before the walk starts (checkWalk), so they are whole 1..60 here.
int walkPosition(const ScaleList& record) { return positionOf(static_cast<int>(record.walkTone)); }

float& followedMark(ScaleList& record, int point, bool channel)
{
    return channel ? record.printMark(point) : record.present(point);
}

bool marked(ScaleList& record, int point, bool channel)
{
    return followedMark(record, point, channel) != 0.0f;
}

void takeUp(ScaleList& record, int point, bool channel)
{
    followedMark(record, point, channel) = 0;
    if (!channel) {
        record.printMark(point) = 1;
    }
}

// The walk must stay inside its five rows: every point that takes part must
// have a tone number, and no span may start at h3, since its first step
// would be a tone 61.
void checkWalk(ScaleList& record, bool channel)
{
    int last = 2;
    while (last < lastPoint && marked(record, last + 1, channel)) {
        ++last;
    }
    for (int k = firstPoint; k <= last; ++k) {
        checkedTone(record.toneNo(k));
    }
    const auto isTopTone = [](float tone) { return tone == static_cast<float>(toneCount); };
    if (isTopTone(record.toneNo(1))) {
        raise(errors::illegalFunctionCall);
    }
    int k = firstMarkedPoint;
    while (k <= last) {
        if (record.toneNo(k) - record.toneNo(k - 1) != 1.0f) {
            if (isTopTone(record.toneNo(k - 1))) {
                raise(errors::illegalFunctionCall);
            }
            k += 1;
        } else {
            if (k < last && isTopTone(record.toneNo(k))) {
                raise(errors::illegalFunctionCall);
            }
            k += 2;
        }
    }
}

void useColour(Program& program, int foreground)
{
    if (program.console.screen().color() != Attribute::of(foreground, black)) {
        program.console.setColor(foreground, black);
    }
}

// A blank between frame glyphs takes the frame's colour, so that the runs
// stay long.
bool isFrameCharacter(char c) { return c == ' ' || table_format::isFrameGlyph(c); }

// On the screen a line goes out as runs of frame and text characters, each
// in its colour.
void printInPieces(Program& program, std::string_view line)
{
    std::size_t start = 0;
    while (start < line.size()) {
        const bool frame = isFrameCharacter(line[start]);
        std::size_t end = start + 1;
        while (end < line.size() && isFrameCharacter(line[end]) == frame) {
            ++end;
        }
        useColour(program, frame ? frameColour : textColour);
        program.console.printText(line.substr(start, end - start));
        start = end;
    }
}

// How a piece is coloured on the screen; the channel has no colours.
enum class Ink { Frame, Figure, Pieces };

// What follows a piece: nothing, a line end, or a line end on the channel
// only (the separator before a row opening, which on the screen does not fit
// into column 80 and so begins the next row by itself).
enum class End { None, Line, ChannelLine };

// One piece of the table: blanks up to a column (0: none), a text, an end.
// On the channel a piece is one output unit, and each line end is counted.
struct Piece {
    int tabColumn = 0;
    std::string_view text;
    Ink ink = Ink::Frame;
    End end = End::None;
};

void writeToChannel(Program& program, const Piece& piece)
{
    outputUnit(program.console, program.channel, [&] {
        if (piece.tabColumn != 0) {
            program.channel.writeTab(piece.tabColumn);
        }
        program.channel.writeText(piece.text);
        if (piece.end != End::None) {
            program.channel.writeLineEnd();
        }
    });
    if (piece.end != End::None) {
        countPrintedLine(program.record);
    }
}

void writeToScreen(Program& program, const Piece& piece)
{
    if (piece.tabColumn != 0) {
        useColour(program, frameColour);
        program.console.tabTo(piece.tabColumn);
    }
    if (piece.ink == Ink::Pieces) {
        printInPieces(program, piece.text);
    } else {
        useColour(program, piece.ink == Ink::Frame ? frameColour : textColour);
        program.console.printText(piece.text);
    }
    if (piece.end == End::Line) {
        program.console.endLine();
    }
}

// The one place where the destination is chosen: both receive the same
// characters in the same columns.
void writePiece(Program& program, const Piece& piece)
{
    if (toChannel(program.record)) {
        writeToChannel(program, piece);
    } else {
        writeToScreen(program, piece);
    }
}

void writeLine(Program& program, std::string_view line, End end = End::Line)
{
    writePiece(program, {0, line, Ink::Pieces, end});
}

void writeRowOpening(Program& program, std::string_view opening)
{
    writePiece(program, {0, opening, Ink::Pieces, End::None});
}

void writeBlankCell(Program& program, int position)
{
    writePiece(program, {firstRuleColumn + cellPitch * position, texts().rule, Ink::Frame, End::None});
}

void writeRule(Program& program) { writePiece(program, {0, texts().rule, Ink::Frame, End::None}); }

void writeRowEnd(Program& program)
{
    writePiece(program, {rowEndColumn, texts().rowEnd, Ink::Frame, End::Line});
}

// Down the span one semitone at a time; the test follows the step, so a
// span writes at least one cell.
void walkSpan(Program& program)
{
    ScaleList& record = program.record;
    do {
        program.console.step([&] {
            record.walkFigure = storeSingle(
                divide(static_cast<double>(record.walkFigure), static_cast<double>(record.spanRatio)));
        });
        record.walkTone += 1.0f;
        if (startsOctave(record.walkTone)) {
            openOctave(program);
        }
        writeCell(program);
    } while (record.walkTone < record.spanEndTone);
}

void closeLastRow(Program& program)
{
    for (int position = walkPosition(program.record) + 1; position <= lastRulePosition; ++position) {
        writeBlankCell(program, position);
    }
    if (program.record.cellColumn <= static_cast<float>(lastRuleColumn)) {
        writeRowEnd(program);
    }
    writeLine(program, texts().bottom);
}

}  // namespace

void writeCell(Program& program)
{
    ScaleList& record = program.record;
    const bool channel = toChannel(record);
    int column = 0;
    std::string figure;
    program.console.step([&] {
        column = firstCellColumn + cellPitch * positionOf(checkedTone(record.walkTone));
        record.cellColumn = static_cast<float>(column);
        const float value = roundToTenth(record.walkFigure, record.roundTemp);
        (channel ? record.printCellValue : record.screenCellValue) = value;
        figure = formatFixed(value < wholeFiguresFrom ? "###.#" : "#####", static_cast<double>(value));
    });
    writePiece(program, {column, figure, Ink::Figure, End::None});
    if (column <= lastRuleColumn) {
        writeRule(program);
    } else {
        writeRowEnd(program);
    }
}

void openOctave(Program& program)
{
    int octave = 0;
    program.console.step([&] { octave = octaveOf(checkedTone(program.record.walkTone)); });
    writeLine(program, texts().separator, End::ChannelLine);
    writeRowOpening(program, texts().openings[static_cast<std::size_t>(octave)]);
}

void writeTable(Program& program)
{
    ScaleList& record = program.record;
    const bool channel = toChannel(record);
    program.console.step([&] { checkWalk(record, channel); });
    if (!channel) {
        for (int k = firstMarkedPoint; k <= lastPoint; ++k) {
            record.printMark(k) = 0;
        }
    }

    writeLine(program, texts().top);
    writeLine(program, texts().head);
    writeLine(program, texts().separator);

    record.walkTone = record.toneNo(1);
    record.walkFigure = record.figure(1);
    record.spanEndTone = record.toneNo(2);
    record.spanRatio = record.ratio(1);
    const int startTone = static_cast<int>(record.walkTone);
    writeRowOpening(program, texts().openings[static_cast<std::size_t>(octaveOf(startTone))]);
    for (int position = 0; position < positionOf(startTone); ++position) {
        writeBlankCell(program, position);
    }
    writeCell(program);

    int last = 2;
    for (;;) {
        walkSpan(program);
        // The next point is the one after the last taken up: a gap in the
        // marks ends the points that take part, as it ends the ratios.
        const int k = last + 1;
        if (k > lastPoint || !marked(record, k, channel)) {
            break;
        }
        takeUp(record, k, channel);
        last = k;
        if (record.toneNo(k) - record.toneNo(k - 1) != 1.0f) {
            record.walkTone = record.toneNo(k - 1);
            record.walkFigure = record.figure(k - 1);
            record.spanEndTone = record.toneNo(k);
            record.spanRatio = record.ratio(k - 1);
            continue;
        }
        // A point one semitone above the one before shows its own figure and
        // starts the next span itself.
        record.walkTone = record.toneNo(k);
        record.walkFigure = record.figure(k);
        if (startsOctave(record.walkTone)) {
            openOctave(program);
        }
        writeCell(program);
        if (k == lastPoint || !marked(record, k + 1, channel)) {
            break;
        }
        takeUp(record, k + 1, channel);
        last = k + 1;
        record.spanEndTone = record.toneNo(k + 1);
        record.spanRatio = record.ratio(k);
    }
    for (int k = last + 1; k <= lastPoint; ++k) {
        followedMark(record, k, channel) = 0;
    }
    closeLastRow(program);
}

}  // namespace scalelist
