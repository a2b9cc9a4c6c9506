#include "entry/extension.h"

#include "base/errors.h"
#include "console/convert.h"
#include "entry/span_ratios.h"
#include "entry/tone_names.h"

#include <algorithm>
#include <string>

namespace scalelist {
namespace {

// The point to move: below point 1 always point 1 (downward); else the last
// point of the list whose tone lies below the extension tone (upward); else
// point 1 (downward).
int pointToMove(const ScaleList& record, float extensionTone)
{
    if (record.toneNo(1) > extensionTone) {
        return 1;
    }
    // Only points of the current list: a point left over from an earlier
    // list would move out of sight.
    for (int k = pointsInList(record); k >= 3; --k) {
        if (record.toneNo(k) != 0.0F && record.toneNo(k) < extensionTone) {
            return k;
        }
    }
    if (record.toneNo(2) < extensionTone) {
        return 2;
    }
    return 1;
}

}  // namespace

void makeExtension(Program& program)
{
    auto& console = program.console;
    auto& record = program.record;
    record.extensionRequested = 0;
    const float e = record.extensionToneNo;
    // A text that is no tone name would extend to the tone of the last
    // lookup.
    console.step([&] {
        if (!toneNumberOf(record.extensionToneName)) {
            raise(errors::illegalFunctionCall, unknownToneReason(record.extensionToneName));
        }
        if (e < 1.0F || e > static_cast<float>(toneCount)) {
            raise(errors::illegalFunctionCall);
        }
    });
    const int k = pointToMove(record, e);
    console.step([&] {
        const double figure = static_cast<double>(record.figure(k));
        double value = 0.0;
        if (k == 1) {
            const double steps = static_cast<double>(record.toneNo(1)) - static_cast<double>(e);
            value = figure * power(static_cast<double>(record.ratio(1)), steps);
        } else {
            const double steps = static_cast<double>(e) - static_cast<double>(record.toneNo(k));
            value = divide(figure, power(static_cast<double>(record.ratio(k - 1)), steps));
        }
        record.extensionValue = storeSingle(value);
    });
    console.step([&] { record.extensionValue = roundToTenth(record.extensionValue, record.roundTemp); });

    // The moved point must still lie between its neighbours: an extension
    // onto the tone of the next point would leave two points on one tone.
    // Tested before the move, so the page offers the points as they were.
    console.step([&] {
        ScaleList moved = record;
        moved.toneNo(k) = e;
        moved.toneName(k) = record.extensionToneName;
        const int last = pointsInList(record);
        for (int j = std::max(k, 2); j <= std::min(k + 1, last); ++j) {
            checkPointTone(moved, j);
        }
    });
    record.toneNo(k) = e;
    record.figure(k) = record.extensionValue;
    record.toneName(k) = record.extensionToneName;
}

}  // namespace scalelist
