#pragma once

#include "analysis/text/text_buffer.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace scalelist {

// The text as UTF-8 (the lists are code page 437), a NUL as U+FFFD.
std::string utf8(std::string_view cp437);
// The same, straight into the buffer.
void appendUtf8(TextBuffer& out, std::string_view cp437);
// The columns of UTF-8 text: every character of the analysis' texts takes
// one.
std::size_t utf8Columns(std::string_view text);

}  // namespace scalelist
