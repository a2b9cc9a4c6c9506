#pragma once

#include "book/document.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace scalelist::book {

// Lays the document out and writes it as a PDF to `target`, or to the file
// descriptor `out` where the target is "-". A file is written beside its
// place under a new name and renamed into it only when whole, so that a
// failed write leaves the old file as it was. The message when it could not
// be written, e.g. "buch.pdf: Buch nicht geschrieben: Datenträger voll".
std::optional<std::string> writePdf(const Document& document, const std::string& target,
                                    int out = STDOUT_FILENO);

// A book given section by section, so that a long one is never held whole.
// Each section starts on a page of its own and is asked for twice: once to
// lay it out, once to draw it; its page count must not depend on the pages
// it is told.
class SectionedBook {
public:
    virtual ~SectionedBook() = default;
    virtual std::string title() const = 0;
    virtual std::size_t sectionCount() const = 0;
    // Section `index`. `headingPages`: empty while laying out; for drawing,
    // per section the page (from 1) of each of its headings in order.
    virtual Document section(std::size_t index,
                             const std::vector<std::vector<std::size_t>>& headingPages) = 0;
};

// The same for a book in sections.
std::optional<std::string> writePdf(SectionedBook& book, const std::string& target, int out = STDOUT_FILENO);

}  // namespace scalelist::book
