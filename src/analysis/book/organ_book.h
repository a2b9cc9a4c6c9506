#pragma once

#include "analysis/compare/list_analysis.h"
#include "analysis/pipes/pipe_settings.h"
#include "book/document.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// The organ's book as a document: a title page, the contents, per stop its
// list with the deviations, the summary, its curve among its division's and
// its pipe figures, and closing pages of all the curves.

namespace scalelist {

// What the book is made of, beside the lists.
struct BookFacts {
    PipeSettings pipeSettings;
    std::optional<std::string> planFile;  // the plan's name, when one was used
    std::string madeOn;                   // "04.01.2027"
    std::vector<std::string> leftOut;     // what could not be read, "FILE, Zeile N: …"
    std::optional<double> givenFootage;   // --footage
};

struct OrganBook {
    book::Document document;
    std::vector<std::size_t> stopHeadings;  // per list: the block of its heading
};

// The lists in the order read, each analysed (against the normal scale or
// the reference), grouped by organ and division in the order they first
// come. The page of every stop in the contents comes from `stopPages` (one
// per list, from 1); without it the contents leave it open.
OrganBook organBook(const std::vector<ListAnalysis>& lists, const BookFacts& facts,
                    const std::vector<std::size_t>& stopPages = {});

// The PDF's Title: "Mensuren – ORGAN", several organs joined by ", ".
std::string bookTitle(const std::vector<ListAnalysis>& lists);

}  // namespace scalelist
