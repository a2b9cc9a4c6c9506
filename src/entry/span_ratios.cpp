/*
 * Turns neighbouring points into one factor per span: dividing a figure by it once for each tone
 * step leads to the next figure. The first mark of 0 ends the list, so a later marked point behind
 * a gap stays out.
 */
#include "entry/span_ratios.h"

#include "console/convert.h"
#include "entry/tone_names.h"

namespace scalelist {

int pointsInList(const ScaleList& record)
{
    int count = 2;
    while (count < 9 && record.points[static_cast<std::size_t>(count)].present != 0.0F) {
        ++count;
    }
    return count;
}

void checkListTones(Program& program)
{
    const int last = pointsInList(program.record);
    for (int k = 1; k <= last; ++k) {
        program.console.step([&] { checkPointTone(program.record, k); });
    }
}

void computeSpanRatios(Program& program)
{
    auto& record = program.record;
    for (int k = 1; k <= 8; ++k) {
        // Span 1 needs no test: present() accepts only points 3 to 9 and raises for point 2.
        if (k >= 2 && record.present(k + 1) == 0.0F) {
            return;
        }
        program.console.step([&] {
            // The tone difference is stored first; the quotient and the
            // reciprocal go into the power unrounded.
            const float difference = storeSingle(static_cast<double>(record.toneNo(k + 1)) -
                                                 static_cast<double>(record.toneNo(k)));
            // Figures 100 and 50 on tones 1 and 13 give quotient 2 and ratio 2^(1/12), about
            // 1.0595.
            const double quotient =
                divide(static_cast<double>(record.figure(k)), static_cast<double>(record.figure(k + 1)));
            record.ratio(k) = storeSingle(power(quotient, divide(1.0, static_cast<double>(difference))));
        });
    }
}

}  // namespace scalelist
