#pragma once

#include <string>
#include <string_view>

namespace scalelist {

// The characters a key decoder (Utf8Input, LocaleInput) makes of bytes fed
// to it one by one.
template <typename Decoder>
std::u32string decodedBy(std::string_view bytes)
{
    Decoder input;
    std::u32string got;
    for (const char byte : bytes) {
        if (const auto ch = input.take(static_cast<unsigned char>(byte))) {
            got.push_back(*ch);
        }
    }
    return got;
}

}  // namespace scalelist
