#pragma once

#include "base/control.h"
#include "base/errors.h"
#include "console/convert.h"

#include <array>
#include <string>

namespace scalelist {

// One scale point: a tone as typed, its figure and tone number; points 3..9
// also carry their presence mark and print mark.
struct ScalePoint {
    std::string toneName;
    float figure = 0;
    float toneNo = 0;
    float present = 0;    // points 3..9 only
    float printMark = 0;  // points 3..9 only
};

// The one scale list of the program, reused for every list of a run. All
// numbers start at 0 and all texts empty.
struct ScaleList {
    // Header texts.
    std::string organName;
    std::string divisionName;
    std::string stopName;
    std::string footage;

    // Points 1..9 and spans 1..8, with 1-based accessors.
    std::array<ScalePoint, 9> points{};
    std::array<float, 8> ratios{};

    ScalePoint& point(int k) { return points.at(checked(k, 1, 9)); }
    const ScalePoint& point(int k) const { return points.at(checked(k, 1, 9)); }
    std::string& toneName(int k) { return point(k).toneName; }
    float& figure(int k) { return point(k).figure; }
    float& toneNo(int k) { return point(k).toneNo; }
    float& present(int k) { return points.at(checked(k, 3, 9)).present; }
    float& printMark(int k) { return points.at(checked(k, 3, 9)).printMark; }
    float& ratio(int k) { return ratios.at(checked(k, 1, 8)); }
    float toneNo(int k) const { return point(k).toneNo; }
    float figure(int k) const { return point(k).figure; }

    // Extension request.
    std::string extensionToneName;
    float extensionToneNo = 0;
    float extensionRequested = 0;
    float extensionValue = 0;

    // Cursor of the table walk and the cell values.
    float walkTone = 0;
    float walkFigure = 0;
    float spanEndTone = 0;
    float spanRatio = 0;
    float cellColumn = 0;
    float screenCellValue = 0;
    float printCellValue = 0;
    float roundTemp = 0;

    // Field routine parameters.
    std::string fieldText;
    float fieldColumn = 0;
    float fieldLength = 0;
    std::string keyText;
    float previousFigure = 0;
    float toneTextValue = 0;
    std::string lookupToneName;
    float lookupToneNo = 0;

    // Answers and keys.
    std::string confirmKey;
    std::string printAnswer;
    std::string fileAnswer;
    std::string answerSameOrgan;
    std::string answerSameDivision;
    std::string answerSameStop;
    std::string answerAnotherList;
    std::string titleKey;

    // The date read at start.
    std::string systemDate;
    std::string dateMonth;
    std::string dateDay;
    std::string dateYear;
    std::string dateDot;
    std::string listDate;

    // The printer's control codes are read from the deliverable's profile
    // (Program::deliverable), never copied here.

    // Output file name.
    std::string fileDirectory;
    std::string fileBaseName;
    std::string outputFileName;

    float channelOpen = 0;
    float channelOutput = 0;
    float printedLines = 0;

private:
    static std::size_t checked(int k, int low, int high)
    {
        if (k < low || k > high) {
            raise(errors::illegalFunctionCall);
        }
        return static_cast<std::size_t>(k - 1);
    }
};

// One more line on the printer page: each line end of a list on channel 1.
inline void countPrintedLine(ScaleList& record)
{
    record.printedLines = storeSingle(static_cast<double>(record.printedLines) + 1);
}

}  // namespace scalelist
