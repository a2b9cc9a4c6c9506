#pragma once

#include "entry/program.h"

namespace scalelist {

// How a field edit ended.
enum class FieldOutcome {
    Accepted,       // Return: fieldText holds the edited text
    EndOfEntering,  // Return on an empty tone field
    Refused,        // the tone field's text reads as a number of 1 or more
};

// Whether a text field guards the room up to column 80. An unguarded field
// takes the character that fills column 80 and then fails with error 5 when
// the cursor would go to column 81; a guarded one ignores keys that do not
// fit any more (the header fields).
enum class FieldRoom { Unguarded, Guarded };

// The one-line field editors over record.fieldText, started with the cursor
// right after the current value shown from record.fieldColumn on. Each
// console operation is a step, so an enabled function key leaves the field
// at any moment.
FieldOutcome editTextField(Program& program, FieldRoom room = FieldRoom::Unguarded);
FieldOutcome editToneField(Program& program);
// The initial text comes from record.previousFigure.
FieldOutcome editValueField(Program& program);

}  // namespace scalelist
