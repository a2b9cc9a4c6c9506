#include "listing/table.h"

#include "console/convert.h"
#include "console/cp437.h"
#include "console/errors.h"
#include "console/output_channel.h"
#include "entry/tone_names.h"

#include <array>
#include <string>
#include <string_view>

namespace scalelist {
namespace {

constexpr int frameColour = 8;
constexpr int textColour = 7;
constexpr int black = 0;

constexpr int firstTone = 1;
constexpr int lastTone = 60;
constexpr int tonesPerOctave = 12;
constexpr int octaves = 5;
constexpr int firstPoint = 1;
constexpr int lastPoint = 9;
constexpr int firstMarkedPoint = 3;

constexpr int firstCellColumn = 8;
constexpr int cellPitch = 6;
constexpr int firstRuleColumn = 13;
constexpr int lastRuleColumn = 73;
constexpr int rowEndColumn = 79;
constexpr int lastRulePosition = 10;

// The rounded value is k / 10; the float nearest 999.95 separates 999.9 from 1000.
constexpr float wholeFiguresFrom = 999.95f;

struct TableTexts {
    std::string topBorder;
    std::string headerRow;
    std::string separator;
    std::string bottomBorder;
    std::array<std::string, octaves> rowOpenings;
    std::string rule;
    std::string rowEnd;
};

std::string makeHeaderRow()
{
    std::string row = "║ Okt."_cp437;
    for (int position = 0; position < tonesPerOctave; ++position) {
        const std::string_view head = toneNames[static_cast<std::size_t>(position)];
        std::string cell = "  " + std::string(head);
        cell.resize(5, ' ');
        row += "│"_cp437 + cell;
    }
    return row + "║"_cp437;
}

const TableTexts& texts()
{
    static const TableTexts table{
        "╔═════╤═════╤═════╤═════╤═════╤═════╤═════╤═════╤═════╤═════╤═════╤═════╤═════╗"_cp437,
        makeHeaderRow(),
        "╟─────┼─────┼─────┼─────┼─────┼─────┼─────┼─────┼─────┼─────┼─────┼─────┼─────╢"_cp437,
        "╚═════╧═════╧═════╧═════╧═════╧═════╧═════╧═════╧═════╧═════╧═════╧═════╧═════╝"_cp437,
        {"║ Gr. │"_cp437, "║ Kl. │"_cp437, "║  1  │"_cp437, "║  2  │"_cp437, "║  3  │"_cp437},
        "│"_cp437,
        "║"_cp437,
    };
    return table;
}

bool toChannel(const ScaleList& record) { return record.channelOutput == 1.0f; }

// The tone number held in a number, error 5 unless it is a whole 1..60.
int checkedTone(float tone)
{
    if (!(tone >= static_cast<float>(firstTone) && tone <= static_cast<float>(lastTone)) ||
        truncate(static_cast<double>(tone)) != static_cast<double>(tone)) {
        raise(errors::illegalFunctionCall);
    }
    return static_cast<int>(tone);
}

int positionOf(int tone) { return (tone - 1) % tonesPerOctave; }
int octaveOf(int tone) { return (tone - 1) / tonesPerOctave; }
bool startsOctave(float tone) { return tone == 13.0f || tone == 25.0f || tone == 37.0f || tone == 49.0f; }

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
    const auto isTopTone = [](float tone) { return tone == static_cast<float>(lastTone); };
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

void countLine(ScaleList& record) { record.printedLines += 1.0f; }

void useColour(Program& program, int foreground)
{
    if (program.console.screen().color() != Attribute::of(foreground, black)) {
        program.console.setColor(foreground, black);
    }
}

bool isFrameCharacter(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte == ' ' || (byte >= 0xB3 && byte <= 0xDA);  // CP437 box drawing
}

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

void writeLine(Program& program, std::string_view line, bool lineEndOnScreen)
{
    if (toChannel(program.record)) {
        outputUnit(program.console, program.channel, [&] {
            program.channel.writeText(line);
            program.channel.writeLineEnd();
        });
        countLine(program.record);
        return;
    }
    printInPieces(program, line);
    if (lineEndOnScreen) {
        program.console.endLine();
    }
}

void writeRowOpening(Program& program, std::string_view opening)
{
    if (toChannel(program.record)) {
        outputUnit(program.console, program.channel, [&] { program.channel.writeText(opening); });
        return;
    }
    printInPieces(program, opening);
}

void writeBlankCell(Program& program, int position)
{
    const int ruleColumn = firstRuleColumn + cellPitch * position;
    if (toChannel(program.record)) {
        outputUnit(program.console, program.channel, [&] {
            program.channel.writeTab(ruleColumn);
            program.channel.writeText(texts().rule);
        });
        return;
    }
    useColour(program, frameColour);
    program.console.tabTo(ruleColumn);
    program.console.printText(texts().rule);
}

void writeRule(Program& program)
{
    if (toChannel(program.record)) {
        outputUnit(program.console, program.channel, [&] { program.channel.writeText(texts().rule); });
        return;
    }
    useColour(program, frameColour);
    program.console.printText(texts().rule);
}

void writeRowEnd(Program& program)
{
    if (toChannel(program.record)) {
        outputUnit(program.console, program.channel, [&] {
            program.channel.writeTab(rowEndColumn);
            program.channel.writeText(texts().rowEnd);
            program.channel.writeLineEnd();
        });
        countLine(program.record);
        return;
    }
    useColour(program, frameColour);
    program.console.tabTo(rowEndColumn);
    program.console.printText(texts().rowEnd);
    program.console.endLine();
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
    writeLine(program, texts().bottomBorder, true);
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
        // Each intermediate of the rounding is a stored single-precision number.
        record.roundTemp = storeSingle(10.0 * static_cast<double>(record.walkFigure));
        record.roundTemp = storeSingle(static_cast<double>(record.roundTemp) + 0.5);
        record.roundTemp = storeSingle(truncate(static_cast<double>(record.roundTemp)));
        const float value = storeSingle(static_cast<double>(record.roundTemp) / 10.0);
        (channel ? record.printCellValue : record.screenCellValue) = value;
        figure = formatFixed(value < wholeFiguresFrom ? "###.#" : "#####", static_cast<double>(value));
    });
    if (channel) {
        outputUnit(program.console, program.channel, [&] {
            program.channel.writeTab(column);
            program.channel.writeText(figure);
        });
    } else {
        useColour(program, frameColour);
        program.console.tabTo(column);
        useColour(program, textColour);
        program.console.printText(figure);
    }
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
    // On the screen the separator has no line end of its own: the row
    // opening does not fit into column 80 and so begins the next row.
    writeLine(program, texts().separator, false);
    writeRowOpening(program, texts().rowOpenings[static_cast<std::size_t>(octave)]);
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

    writeLine(program, texts().topBorder, true);
    writeLine(program, texts().headerRow, true);
    writeLine(program, texts().separator, true);

    record.walkTone = record.toneNo(1);
    record.walkFigure = record.figure(1);
    record.spanEndTone = record.toneNo(2);
    record.spanRatio = record.ratio(1);
    const int startTone = static_cast<int>(record.walkTone);
    writeRowOpening(program, texts().rowOpenings[static_cast<std::size_t>(octaveOf(startTone))]);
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
