/*
 * Takes the text from the front, a decoded UTF-8 character or a single byte at a time, copying or
 * escaping each until the text or the character allowance runs out.
 */
#include "analysis/text/quoted.h"

#include "base/cp437.h"

namespace scalelist {

std::string quotedValue(std::string_view text)
{
    constexpr std::size_t shownCharacters = 60;
    constexpr std::string_view hex = "0123456789ABCDEF";
    std::string shown = "\"";
    for (std::size_t characters = 0; !text.empty(); ++characters) {
        // Reached only while text remains, so exactly 60 characters get no dots; an escaped byte
        // counts as one.
        if (characters == shownCharacters) {
            shown += "...";
            break;
        }
        const auto byte = static_cast<unsigned char>(text.front());
        const auto decoded = byte >= 0x80 ? decodeUtf8(text) : std::nullopt;
        // U+0080 to U+009F are control characters too and fall through to be escaped bytewise: C2
        // 85 becomes \xC2\x85.
        if (decoded && decoded->first >= 0xA0) {
            shown += text.substr(0, decoded->second);
            text.remove_prefix(decoded->second);
            continue;
        }
        if (byte == '\n') {
            shown += "\\n";
        } else if (byte == '\t') {
            shown += "\\t";
        } else if (byte < 0x20 || byte >= 0x7F) {
            shown += "\\x";
            shown += hex[byte >> 4];
            shown += hex[byte & 0xF];
        } else {
            shown += text.front();
        }
        text.remove_prefix(1);
    }
    return shown + "\"";
}

}  // namespace scalelist
