#pragma once

#include "console/console.h"
#include "entry/program.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace scalelist {

struct ScreenPlace {
    int row = 0;
    int column = 0;
};

// The one form of every yes/no question: the texts in magenta at the
// question's place, " (j/n) " in yellow on red at the hint's place, then a
// wait until `answer` is exactly "j" or "n". The answer field takes every
// polled result while the question waits.
void askYesNo(Console& console, std::initializer_list<std::string_view> texts, ScreenPlace question,
              ScreenPlace hint, std::string& answer);

// The eight questions of the system.
enum class Question {
    ListOk,        // below the on-screen list
    PrintList,     // the output of a series: the printer,
    WriteFile,     // or else the text file
    SameOrgan,     // the continuation questions after a list
    SameDivision,  //   below SameOrgan
    SameStop,      //   below SameDivision
    AnotherList,
    BackToDos,  // the end of a series
};

// One question as the system places it: a fixed text, the record field shown
// after it (none: nullptr) and a fixed text after that; the answer field.
struct YesNoQuestion {
    Question question;
    std::string_view lead;  // UTF-8
    std::string ScaleList::*shown;
    std::string_view tail;  // UTF-8
    ScreenPlace place;
    ScreenPlace hint;
    std::string ScaleList::*answer;
};

const YesNoQuestion& yesNoQuestion(Question question);

// Asks the question with the record's texts; true for "j". The answer stays
// in its field of the record.
bool askYesNo(Program& program, Question question);

}  // namespace scalelist
