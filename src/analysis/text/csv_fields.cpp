#include "analysis/text/csv_fields.h"

#include "analysis/text/utf8.h"

namespace scalelist {

void appendCsvField(TextBuffer& out, std::string_view text)
{
    if (text.find_first_of(";\"\r\n") == std::string_view::npos) {
        out.append(text);
        return;
    }
    out.append('"');
    for (const char c : text) {
        if (c == '"') {
            out.append('"');
        }
        out.append(c);
    }
    out.append('"');
}

void appendCsvUtf8Field(TextBuffer& out, std::string_view cp437)
{
    // A control character becomes a glyph in UTF-8: only a semicolon or a
    // quote makes the field quoted, and they are the same bytes in both.
    if (cp437.find_first_of(";\"") == std::string_view::npos) {
        appendUtf8(out, cp437);
    } else {
        appendCsvField(out, utf8(cp437));
    }
}

}  // namespace scalelist
