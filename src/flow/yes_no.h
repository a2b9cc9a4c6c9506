#pragma once

#include "console/console.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace scalelist {

// The one form of every yes/no question: the texts in magenta at the
// question's place, " (j/n) " in yellow on red at the hint's place, then a
// wait until `answer` is exactly "j" or "n". The answer field takes every
// polled result while the question waits.
void askYesNo(Console& console, std::initializer_list<std::string_view> texts, int questionRow,
              int questionColumn, int hintRow, int hintColumn, std::string& answer);

}  // namespace scalelist
