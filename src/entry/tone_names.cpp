#include "entry/tone_names.h"

#include "base/control.h"
#include "base/cp437.h"
#include "base/error_reason.h"
#include "base/errors.h"

#include <algorithm>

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

namespace {

// A typed name as a reason line shows it: a control byte (an extended key's
// NUL, say) as "?", and a name too long for the line cut to its start and
// "...", so that the rest of the line still reads.
std::string shownName(std::string_view name, std::size_t room)
{
    std::string shown(name);
    std::replace_if(
        shown.begin(), shown.end(),
        [](char c) { return static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) == 0x7F; },
        '?');
    if (shown.size() > room) {
        shown.resize(room > 3 ? room - 3 : 0);
        shown += "...";
    }
    return shown;
}

std::size_t roomFor(std::size_t fixed)
{
    const auto width = static_cast<std::size_t>(reasonWidth);
    return fixed < width ? width - fixed : 0;
}

}  // namespace

std::string unknownToneReason(std::string_view name)
{
    const std::string head = "Ton \"";
    const std::string tail = "\" gibt es nicht (C, Cs, D ... h3)";
    return head + shownName(name, roomFor(head.size() + tail.size())) + tail;
}

std::string toneNotAboveReason(std::string_view name, std::string_view previous)
{
    const std::string middle = " nicht über dem Ton davor ("_cp437;
    // Both names are tone names, at most three characters each.
    return "Ton " + shownName(name, 3) + middle + shownName(previous, 3) + ")";
}

void checkPointTone(const ScaleList& record, int k)
{
    const std::string& name = record.point(k).toneName;
    if (!toneNumberOf(name)) {
        raise(errors::illegalFunctionCall, unknownToneReason(name));
    }
    if (k >= 2 && record.point(k).toneNo <= record.point(k - 1).toneNo) {
        raise(errors::illegalFunctionCall, toneNotAboveReason(name, record.point(k - 1).toneName));
    }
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
