#include "analysis/text/utf8.h"

#include "base/cp437.h"

namespace scalelist {

std::string utf8(std::string_view cp437) { return cp437ToUtf8(cp437); }

void appendUtf8(TextBuffer& out, std::string_view cp437)
{
    char* at = out.room(3 * cp437.size());
    for (const char c : cp437) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F) {
            *at++ = c;
            continue;
        }
        // Code page 437 has no character beyond U+FFFF.
        const auto ch = static_cast<unsigned>(cp437ToUnicode(byte));
        if (ch < 0x800) {
            *at++ = static_cast<char>(0xC0U | (ch >> 6));
        } else {
            *at++ = static_cast<char>(0xE0U | (ch >> 12));
            *at++ = static_cast<char>(0x80U | ((ch >> 6) & 0x3FU));
        }
        *at++ = static_cast<char>(0x80U | (ch & 0x3FU));
    }
    out.advance(at);
}

}  // namespace scalelist
