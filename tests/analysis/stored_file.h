#pragma once

// Text files written through the programs' own path (approval answers, the
// text file, the printed list's file variant and the table writer), for the
// analysis to read back.

#include "base/cp437.h"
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

struct TypedList {
    std::string organ;  // UTF-8
    std::string division;
    std::string stop;
    std::string footage;
    std::vector<StoredPoint> points;  // 2 to 9, as typed
};

// Sets the record up as the entry and the screen list leave it: the ratios
// computed, the print marks naming the points.
inline void setUpList(ScaleList& record, Program& program, const TypedList& typed)
{
    record.organName = utf8ToCp437(typed.organ);
    record.divisionName = utf8ToCp437(typed.division);
    record.stopName = utf8ToCp437(typed.stop);
    record.footage = utf8ToCp437(typed.footage);
    for (int k = 1; k <= 9; ++k) {
        const auto index = static_cast<std::size_t>(k - 1);
        const bool there = index < typed.points.size();
        record.toneNo(k) = there ? static_cast<float>(typed.points[index].tone) : 0;
        record.figure(k) = there ? typed.points[index].figure : 0;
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
inline std::string storedFile(const std::vector<TypedList>& lists)
{
    TestProgram t;
    auto& record = t.record();
    record.listDate = "03.07.00";
    record.printAnswer = "n";
    record.fileAnswer = "j";
    setUpList(record, t.program, lists.front());
    openTextFile(t.program);
    for (const TypedList& typed : lists) {
        setUpList(record, t.program, typed);
        writeChannelList(t.program);
    }
    closeTextFile(t.program);
    return t.devices.fileBytes(t.devices.fileNames().front());
}

}  // namespace scalelist::testing
