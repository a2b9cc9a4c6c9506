#pragma once

#include "analysis/compare/list_analysis.h"
#include "analysis/pipes/pipe_settings.h"
#include "book/document.h"

#include "book/pdf_output.h"

#include <cstddef>
#include <memory>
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

// The book in sections for book/pdf_output: the title page, the contents,
// a section per stop (the first of a division under the division's
// heading), the closing curves. The lists are grouped by organ and
// division in the order they first come; only the section being laid out
// or drawn is held.
class OrganBook : public book::SectionedBook {
public:
    // The lists in the order read, each analysed (against the normal scale
    // or the reference); they must outlive the book.
    OrganBook(const std::vector<ListAnalysis>& lists, BookFacts facts);
    ~OrganBook() override;
    OrganBook(const OrganBook&) = delete;
    OrganBook& operator=(const OrganBook&) = delete;

    std::string title() const override;
    std::size_t sectionCount() const override;
    book::Document section(std::size_t index,
                           const std::vector<std::vector<std::size_t>>& headingPages) override;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

// The PDF's Title: "Mensuren – ORGAN", several organs joined by ", ".
std::string bookTitle(const std::vector<ListAnalysis>& lists);

}  // namespace scalelist
