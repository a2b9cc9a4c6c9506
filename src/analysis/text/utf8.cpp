#include "analysis/text/utf8.h"

#include "base/cp437.h"

#include <algorithm>

namespace scalelist {
namespace {

// What a NUL stands for: an extended key leaves one in a stored name, and
// no glyph of it can be told from a blank.
constexpr char32_t replacement = U'\uFFFD';

template <typename Out>
void appendAsUtf8(Out& out, std::string_view cp437)
{
    for (const char c : cp437) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F) {
            out.append(std::string_view(&c, 1));
            continue;
        }
        // Code page 437 has no character beyond U+FFFF, and none below
        // U+0080 outside the printable ASCII above.
        const auto ch = static_cast<unsigned>(byte == 0 ? replacement : cp437ToUnicode(byte));
        char bytes[3];
        std::size_t size = 0;
        if (ch < 0x80) {
            bytes[size++] = static_cast<char>(ch);
        } else if (ch < 0x800) {
            bytes[size++] = static_cast<char>(0xC0U | (ch >> 6));
            bytes[size++] = static_cast<char>(0x80U | (ch & 0x3FU));
        } else {
            bytes[size++] = static_cast<char>(0xE0U | (ch >> 12));
            bytes[size++] = static_cast<char>(0x80U | ((ch >> 6) & 0x3FU));
            bytes[size++] = static_cast<char>(0x80U | (ch & 0x3FU));
        }
        out.append(std::string_view(bytes, size));
    }
}

}  // namespace

std::string utf8(std::string_view cp437)
{
    std::string text;
    text.reserve(cp437.size());
    appendAsUtf8(text, cp437);
    return text;
}

void appendUtf8(TextBuffer& out, std::string_view cp437) { appendAsUtf8(out, cp437); }

std::size_t utf8Columns(std::string_view text)
{
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace scalelist
