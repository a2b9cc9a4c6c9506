#include "analysis/text/utf8.h"

#include "base/cp437.h"

namespace scalelist {

std::string utf8(std::string_view cp437) { return cp437ToUtf8(cp437); }

void appendUtf8(TextBuffer& out, std::string_view cp437)
{
    for (const char c : cp437) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F) {
            out.append(c);
            continue;
        }
        // Code page 437 has no character beyond U+FFFF.
        const auto ch = static_cast<unsigned>(cp437ToUnicode(byte));
        if (ch < 0x800) {
            out.append(static_cast<char>(0xC0U | (ch >> 6)));
        } else {
            out.append(static_cast<char>(0xE0U | (ch >> 12)));
            out.append(static_cast<char>(0x80U | ((ch >> 6) & 0x3FU)));
        }
        out.append(static_cast<char>(0x80U | (ch & 0x3FU)));
    }
}

}  // namespace scalelist
