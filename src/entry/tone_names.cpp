/*
 * Translates tone numbers to names and back through one table, in which a name's index is its tone
 * number minus 1.
 */
#include "entry/tone_names.h"

#include "base/control.h"
#include "base/errors.h"

namespace scalelist {

// One octave a row.
// clang-format off
const std::array<std::string_view, toneCount> toneNames{
    "C",  "Cs",  "D",  "Ds",  "E",  "F",  "Fs",  "G",  "Gs",  "A",  "B",  "H",
    "c",  "cs",  "d",  "ds",  "e",  "f",  "fs",  "g",  "gs",  "a",  "b",  "h",
    "c1", "cs1", "d1", "ds1", "e1", "f1", "fs1", "g1", "gs1", "a1", "b1", "h1",
    "c2", "cs2", "d2", "ds2", "e2", "f2", "fs2", "g2", "gs2", "a2", "b2", "h2",
    "c3", "cs3", "d3", "ds3", "e3", "f3", "fs3", "g3", "gs3", "a3", "b3", "h3",
};
// clang-format on

std::string_view toneName(int toneNo)
{
    // Tested before the cast, which would turn 0 into a huge index.
    if (toneNo < 1 || toneNo > toneCount) {
        raise(errors::illegalFunctionCall);
    }
    return toneNames[static_cast<std::size_t>(toneNo - 1)];
}

std::optional<int> toneNumberOf(std::string_view name)
{
    // Case tells the octaves apart: "C" is 1 and "c" is 13, while "cs1" at index 25 gives 26.
    for (std::size_t i = 0; i < toneNames.size(); ++i) {
        if (toneNames[i] == name) {
            return static_cast<int>(i) + 1;
        }
    }
    return std::nullopt;
}

void lookupTone(Program& program)
{
    auto& record = program.record;
    // A caller that must notice an unknown name has to preset lookupToneNo to a value outside
    // 1..60.
    if (const auto number = toneNumberOf(record.lookupToneName)) {
        record.lookupToneNo = static_cast<float>(*number);
    }
}

}  // namespace scalelist
