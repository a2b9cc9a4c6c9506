#include "analysis/text/csv_fields.h"

#include "analysis/text/utf8.h"

namespace scalelist {
namespace {

// The fields are short and many: each is looked at in one pass over its
// bytes, where find_first_of would look for each byte in the set.
bool holdsSeparatorOrQuote(std::string_view text, bool orLineEnd)
{
    for (const char c : text) {
        if (c == ';' || c == '"' || (orLineEnd && (c == '\r' || c == '\n'))) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool cp437FieldNeedsQuotes(std::string_view cp437) { return holdsSeparatorOrQuote(cp437, false); }

void appendCsvField(TextBuffer& out, std::string_view text)
{
    if (!holdsSeparatorOrQuote(text, true)) {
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
    if (!cp437FieldNeedsQuotes(cp437)) {
        appendUtf8(out, cp437);
    } else {
        appendCsvField(out, utf8(cp437));
    }
}

}  // namespace scalelist
