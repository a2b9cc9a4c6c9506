#pragma once

#include "book/document.h"

#include <optional>
#include <string>

#include <unistd.h>

namespace scalelist::book {

// Lays the document out and writes it as a PDF to `target`, or to the file
// descriptor `out` where the target is "-". A file is written beside its
// place under a new name and renamed into it only when whole, so that a
// failed write leaves the old file as it was. The message when it could not
// be written, e.g. "buch.pdf: Buch nicht geschrieben: Datenträger voll".
std::optional<std::string> writePdf(const Document& document, const std::string& target,
                                    int out = STDOUT_FILENO);

}  // namespace scalelist::book
