#include "entry/extension.h"

#include "base/errors.h"
#include "console/convert.h"
#include "entry/span_ratios.h"
#include "entry/tone_names.h"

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
    // A tone outside the table cannot be shown; no successful lookup yet.
    console.step([&] {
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

    record.toneNo(k) = e;
    record.figure(k) = record.extensionValue;
    // A typed text that is no tone name would come back as the point's tone
    // and, read as a number, be refused again and again: the point takes the
    // name of its tone instead.
    record.toneName(k) = toneNumberOf(record.extensionToneName) ? record.extensionToneName
                                                                : std::string(toneName(static_cast<int>(e)));
}

}  // namespace scalelist
