#include "entry/field_editor.h"

#include "console/convert.h"

#include <optional>

namespace scalelist {
namespace {

enum class Variant { Text, Tone, Value };

// A figure below this counts as no figure when the field is shown.
constexpr float noFigureBelow = 0.01F;

void showMarker(Console& console)
{
    console.setColor(23);
    console.printText("*");
    console.setColor(7, 0);
}

// Whether the tone field's text reads as a number of 1 or more, which
// refuses the field (a tone name reads as 0).
bool refusesTone(Program& program)
{
    auto& record = program.record;
    program.console.step([&] { record.toneTextValue = storeSingle(textToNumber(record.fieldText)); });
    return record.toneTextValue >= 1.0F;
}

// Backspace: the last character goes and its cell is blanked, down to the
// characters the field keeps.
void eraseLast(Program& program, int column, std::size_t minimumLength)
{
    auto& console = program.console;
    auto& record = program.record;
    if (record.fieldText.size() <= minimumLength) {
        return;
    }
    const std::size_t length = record.fieldText.size() - 1;
    record.fieldLength = static_cast<float>(length);
    const int at = column + static_cast<int>(length);
    console.moveCursor(std::nullopt, at);
    console.printText(" ");
    console.moveCursor(std::nullopt, at);
    record.fieldText.resize(length);
}

// The field loop: the cursor after the text, a key, and what the key does.
FieldOutcome runField(Program& program, Variant variant, FieldRoom room)
{
    auto& console = program.console;
    auto& record = program.record;
    const int column = wholeNumber(static_cast<double>(record.fieldColumn));
    const std::size_t minimumLength = variant == Variant::Value ? 1 : 0;
    const std::size_t roomForText =
        column < screenColumns ? static_cast<std::size_t>(screenColumns - column) : 0;

    // In a text or value field a pass without a key would show nothing and
    // place the cursor where it stands already: the field polls on until a
    // key comes. The tone field tests its text on every pass.
    const auto nextKey = [&] { return variant == Variant::Tone ? console.pollKey() : console.waitForKey(); };

    for (;;) {
        record.fieldLength = static_cast<float>(record.fieldText.size());
        console.moveCursor(std::nullopt, column + static_cast<int>(record.fieldText.size()));
        record.keyText = nextKey();
        while (record.keyText == "\b") {
            eraseLast(program, column, minimumLength);
            record.keyText = nextKey();
        }
        if (record.keyText == "\r") {
            if (variant != Variant::Tone) {
                return FieldOutcome::Accepted;
            }
            if (record.fieldText.empty()) {
                return FieldOutcome::EndOfEntering;
            }
            // A Return typed ahead of the next pass must not let through
            // what that pass would refuse.
            return refusesTone(program) ? FieldOutcome::Refused : FieldOutcome::Accepted;
        }
        // Also on the pass without a key: a typed "5" is refused at once.
        if (variant == Variant::Tone && refusesTone(program)) {
            return FieldOutcome::Refused;
        }
        if (variant == Variant::Value && record.keyText == ",") {
            record.keyText = ".";
        }
        if (room == FieldRoom::Guarded && record.fieldText.size() + record.keyText.size() > roomForText) {
            continue;
        }
        console.printText(record.keyText);
        record.fieldText += record.keyText;
    }
}

FieldOutcome editPlainField(Program& program, Variant variant, FieldRoom room)
{
    auto& console = program.console;
    if (program.record.fieldText.empty()) {
        showMarker(console);
    }
    console.moveCursor(std::nullopt, wholeNumber(static_cast<double>(program.record.fieldColumn)));
    return runField(program, variant, room);
}

}  // namespace

FieldOutcome editTextField(Program& program, FieldRoom room)
{
    return editPlainField(program, Variant::Text, room);
}

FieldOutcome editToneField(Program& program)
{
    return editPlainField(program, Variant::Tone, FieldRoom::Unguarded);
}

FieldOutcome editValueField(Program& program)
{
    auto& console = program.console;
    auto& record = program.record;
    record.fieldText =
        record.previousFigure < noFigureBelow ? std::string(" ") : numberToText(record.previousFigure);
    if (record.fieldText == " ") {
        // On the digit of the 0 the caller has shown.
        console.moveCursor(std::nullopt, wholeNumber(static_cast<double>(record.fieldColumn)) + 1);
        showMarker(console);
    }
    return runField(program, Variant::Value, FieldRoom::Unguarded);
}

}  // namespace scalelist
