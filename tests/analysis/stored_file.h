#pragma once

// Text files written through the programs' own path (approval answers, the
// text file, the printed list's file variant and the table writer), for the
// analysis to read back.

#include "console/cp437.h"
#include "entry/span_ratios.h"
#include "output/printed_list.h"
#include "output/text_file.h"
#include "support/test_program.h"

#include <string>
#include <vector>

namespace scalelist::testing {

struct StoredPoint {
    int tone;
    float figure;
};

struct ListSpec {
    std::string organ;  // UTF-8
    std::string division;
    std::string stop;
    std::string footage;
    std::vector<StoredPoint> points;  // 2 to 9, as typed
};

// Sets the record up as the entry and the screen list leave it: the ratios
// computed, the print marks naming the points.
inline void setUpList(ScaleList& record, Program& program, const ListSpec& spec)
{
    record.organName = utf8ToCp437(spec.organ);
    record.divisionName = utf8ToCp437(spec.division);
    record.stopName = utf8ToCp437(spec.stop);
    record.footage = utf8ToCp437(spec.footage);
    for (int k = 1; k <= 9; ++k) {
        const auto index = static_cast<std::size_t>(k - 1);
        const bool there = index < spec.points.size();
        record.toneNo(k) = there ? static_cast<float>(spec.points[index].tone) : 0;
        record.figure(k) = there ? spec.points[index].figure : 0;
        if (k >= 3) {
            record.present(k) = there ? 1 : 0;
        }
    }
    computeSpanRatios(program);
    for (int k = 3; k <= 9; ++k) {
        record.printMark(k) = record.present(k);
        record.present(k) = 0;
    }
}

// The bytes of one file series holding the lists in order.
inline std::string storedFile(const std::vector<ListSpec>& lists)
{
    TestProgram t;
    auto& record = t.record();
    record.listDate = "03.07.00";
    record.printAnswer = "n";
    record.fileAnswer = "j";
    setUpList(record, t.program, lists.front());
    openTextFile(t.program);
    for (const ListSpec& spec : lists) {
        setUpList(record, t.program, spec);
        writeChannelList(t.program);
    }
    closeTextFile(t.program);
    return t.devices.fileBytes(t.devices.fileNames().front());
}

}  // namespace scalelist::testing
