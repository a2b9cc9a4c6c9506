#pragma once

#include "analysis/run/analyse.h"

#include <cstdio>
#include <functional>
#include <span>
#include <string>
#include <string_view>

// The whole program scalelist-book: the lists of the files as one PDF.

namespace scalelist {

inline constexpr const char* bookProgramName = "scalelist-book";

// What the program takes from the machine it runs on.
struct BookSetup {
    PipeConfiguration pipeConfiguration;
    std::function<std::string()> today;  // the day the book is made, "04.01.2027"
};

// The day as the title page gives it: SOURCE_DATE_EPOCH when it is set
// (reproducible builds of the documentation), else the local date.
std::string todayText();

// The arguments without the program's name; the book to the file named
// first or to `out` ("-"), messages to err. Returns the exit status: 0
// when every list was read and the book written, 1 when a list or file
// could not be read (the book is made from the others) or the book not
// written, 2 for a wrong call.
int runBook(std::span<const std::string_view> arguments, std::FILE* out, std::FILE* err,
            const BookSetup& setup);
int runBook(std::span<const std::string_view> arguments, std::FILE* out, std::FILE* err);

}  // namespace scalelist
