#include "base/cp437.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cwchar>

#include <langinfo.h>

namespace scalelist {
namespace {

// clang-format off
constexpr std::array<char16_t, 256> glyphs = {
    u' ',    u'\u263A', u'\u263B', u'\u2665', u'\u2666', u'\u2663', u'\u2660', u'\u2022',
    u'\u25D8', u'\u25CB', u'\u25D9', u'\u2642', u'\u2640', u'\u266A', u'\u266B', u'\u263C',
    u'\u25BA', u'\u25C4', u'\u2195', u'\u203C', u'\u00B6', u'\u00A7', u'\u25AC', u'\u21A8',
    u'\u2191', u'\u2193', u'\u2192', u'\u2190', u'\u221F', u'\u2194', u'\u25B2', u'\u25BC',
    u' ', u'!', u'"', u'#', u'$', u'%', u'&', u'\'', u'(', u')', u'*', u'+', u',', u'-', u'.', u'/',
    u'0', u'1', u'2', u'3', u'4', u'5', u'6', u'7', u'8', u'9', u':', u';', u'<', u'=', u'>', u'?',
    u'@', u'A', u'B', u'C', u'D', u'E', u'F', u'G', u'H', u'I', u'J', u'K', u'L', u'M', u'N', u'O',
    u'P', u'Q', u'R', u'S', u'T', u'U', u'V', u'W', u'X', u'Y', u'Z', u'[', u'\\', u']', u'^', u'_',
    u'`', u'a', u'b', u'c', u'd', u'e', u'f', u'g', u'h', u'i', u'j', u'k', u'l', u'm', u'n', u'o',
    u'p', u'q', u'r', u's', u't', u'u', u'v', u'w', u'x', u'y', u'z', u'{', u'|', u'}', u'~', u'\u2302',
    u'\u00C7', u'\u00FC', u'\u00E9', u'\u00E2', u'\u00E4', u'\u00E0', u'\u00E5', u'\u00E7',
    u'\u00EA', u'\u00EB', u'\u00E8', u'\u00EF', u'\u00EE', u'\u00EC', u'\u00C4', u'\u00C5',
    u'\u00C9', u'\u00E6', u'\u00C6', u'\u00F4', u'\u00F6', u'\u00F2', u'\u00FB', u'\u00F9',
    u'\u00FF', u'\u00D6', u'\u00DC', u'\u00A2', u'\u00A3', u'\u00A5', u'\u20A7', u'\u0192',
    u'\u00E1', u'\u00ED', u'\u00F3', u'\u00FA', u'\u00F1', u'\u00D1', u'\u00AA', u'\u00BA',
    u'\u00BF', u'\u2310', u'\u00AC', u'\u00BD', u'\u00BC', u'\u00A1', u'\u00AB', u'\u00BB',
    u'\u2591', u'\u2592', u'\u2593', u'\u2502', u'\u2524', u'\u2561', u'\u2562', u'\u2556',
    u'\u2555', u'\u2563', u'\u2551', u'\u2557', u'\u255D', u'\u255C', u'\u255B', u'\u2510',
    u'\u2514', u'\u2534', u'\u252C', u'\u251C', u'\u2500', u'\u253C', u'\u255E', u'\u255F',
    u'\u255A', u'\u2554', u'\u2569', u'\u2566', u'\u2560', u'\u2550', u'\u256C', u'\u2567',
    u'\u2568', u'\u2564', u'\u2565', u'\u2559', u'\u2558', u'\u2552', u'\u2553', u'\u256B',
    u'\u256A', u'\u2518', u'\u250C', u'\u2588', u'\u2584', u'\u258C', u'\u2590', u'\u2580',
    u'\u03B1', u'\u00DF', u'\u0393', u'\u03C0', u'\u03A3', u'\u03C3', u'\u00B5', u'\u03C4',
    u'\u03A6', u'\u0398', u'\u03A9', u'\u03B4', u'\u221E', u'\u03C6', u'\u03B5', u'\u2229',
    u'\u2261', u'\u00B1', u'\u2265', u'\u2264', u'\u2320', u'\u2321', u'\u00F7', u'\u2248',
    u'\u00B0', u'\u2219', u'\u00B7', u'\u221A', u'\u207F', u'\u00B2', u'\u25A0', u'\u00A0',
};
// clang-format on

// Only the bytes 0x7F..0xFF are typed as their glyph: the glyphs of the
// control bytes are shown, never read back.
constexpr unsigned firstTypedByte = 0x7F;
constexpr char32_t beta = U'\u03B2';  // shares the glyph of sharp s

constexpr std::size_t pageOf(char32_t ch) { return ch >> 8; }

// The pages of 256 characters that hold a glyph, and one past the highest.
constexpr std::size_t pageLimit()
{
    std::size_t limit = pageOf(beta) + 1;
    for (unsigned byte = firstTypedByte; byte < 0x100; ++byte) {
        limit = std::max(limit, pageOf(glyphs[byte]) + 1);
    }
    return limit;
}

constexpr std::size_t pagesWithGlyphs()
{
    std::array<bool, pageLimit()> used{};
    used[pageOf(beta)] = true;
    for (unsigned byte = firstTypedByte; byte < 0x100; ++byte) {
        used[pageOf(glyphs[byte])] = true;
    }
    return static_cast<std::size_t>(std::count(used.begin(), used.end(), true));
}

// The typed bytes by their glyph, looked up directly instead of searched:
// the page of a character, then its byte in the page. Page 0 of the tables
// is empty, for the pages without a glyph; a byte 0 marks a character the
// code page lacks.
struct ReverseTable {
    std::array<std::uint8_t, pageLimit()> pageIndex{};
    std::array<std::array<unsigned char, 256>, pagesWithGlyphs() + 1> pages{};
};

constexpr ReverseTable makeReverseTable()
{
    ReverseTable table;
    std::size_t used = 1;
    auto enter = [&](char32_t ch, unsigned byte) {
        auto& index = table.pageIndex[pageOf(ch)];
        if (index == 0) {
            index = static_cast<std::uint8_t>(used++);
        }
        auto& slot = table.pages[index][ch & 0xFF];
        if (slot == 0) {  // a glyph twice: the lower byte
            slot = static_cast<unsigned char>(byte);
        }
    };
    for (unsigned byte = firstTypedByte; byte < 0x100; ++byte) {
        enter(glyphs[byte], byte);
    }
    enter(beta, 0xE1);
    return table;
}

constexpr ReverseTable reverse = makeReverseTable();

void appendUtf8(std::string& out, char32_t ch)
{
    auto put = [&out](unsigned value) { out.push_back(static_cast<char>(value)); };
    if (ch < 0x80) {
        put(static_cast<unsigned>(ch));
    } else if (ch < 0x800) {
        put(0xC0U | (static_cast<unsigned>(ch) >> 6));
        put(0x80U | (static_cast<unsigned>(ch) & 0x3FU));
    } else {
        put(0xE0U | (static_cast<unsigned>(ch) >> 12));
        put(0x80U | ((static_cast<unsigned>(ch) >> 6) & 0x3FU));
        put(0x80U | (static_cast<unsigned>(ch) & 0x3FU));
    }
}

}  // namespace

char32_t cp437ToUnicode(unsigned char byte) { return glyphs[byte]; }

std::optional<unsigned char> unicodeToCp437(char32_t ch)
{
    if (ch < 0x80) {
        return static_cast<unsigned char>(ch);
    }
    if (pageOf(ch) >= reverse.pageIndex.size()) {
        return std::nullopt;
    }
    const unsigned char byte = reverse.pages[reverse.pageIndex[pageOf(ch)]][ch & 0xFF];
    if (byte == 0) {
        return std::nullopt;
    }
    return byte;
}

std::optional<std::pair<char32_t, std::size_t>> decodeUtf8(std::string_view text)
{
    if (text.empty()) {
        return std::nullopt;
    }
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    char32_t value = 0;
    if (lead < 0x80) {
        return std::pair{static_cast<char32_t>(lead), std::size_t{1}};
    }
    if ((lead & 0xE0U) == 0xC0U) {
        length = 2;
        value = lead & 0x1FU;
    } else if ((lead & 0xF0U) == 0xE0U) {
        length = 3;
        value = lead & 0x0FU;
    } else if ((lead & 0xF8U) == 0xF0U) {
        length = 4;
        value = lead & 0x07U;
    } else {
        return std::nullopt;
    }
    if (text.size() < length) {
        return std::nullopt;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0U) != 0x80U) {
            return std::nullopt;
        }
        value = (value << 6) | (next & 0x3FU);
    }
    // An overlong form would let other bytes pass for a plain letter (a file
    // name that matches another); surrogates and values beyond U+10FFFF are
    // no characters.
    constexpr std::array<char32_t, 5> shortestFrom{0, 0, 0x80, 0x800, 0x10000};
    if (value < shortestFrom[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return std::nullopt;
    }
    return std::pair{value, length};
}

std::string utf8ToCp437(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    while (!utf8.empty()) {
        const auto decoded = decodeUtf8(utf8);
        if (!decoded) {
            out.push_back('?');
            utf8.remove_prefix(1);
            continue;
        }
        const auto byte = unicodeToCp437(decoded->first);
        out.push_back(byte ? static_cast<char>(*byte) : '?');
        utf8.remove_prefix(decoded->second);
    }
    return out;
}

std::string cp437ToUtf8(std::string_view cp437, bool keepControls)
{
    std::string out;
    out.reserve(cp437.size() * 2);
    for (const char c : cp437) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 && keepControls) {
            out.push_back(c);
        } else if (byte >= 0x20 && byte < 0x7F) {
            out.push_back(c);
        } else {
            appendUtf8(out, cp437ToUnicode(byte));
        }
    }
    return out;
}

std::string localeTextToUtf8(std::string_view text)
{
    // UTF-8 as it is; plain ASCII (the C locale of a test or a cron job)
    // cannot tell what a high byte is, and UTF-8 is the likeliest.
    const std::string_view codeset = nl_langinfo(CODESET);
    if (codeset == "UTF-8" || codeset == "ANSI_X3.4-1968") {
        return std::string(text);
    }
    std::string utf8;
    std::mbstate_t state{};
    while (!text.empty()) {
        wchar_t wide = 0;
        const std::size_t used = std::mbrtowc(&wide, text.data(), text.size(), &state);
        // glibc's wide characters are Unicode in every locale; beyond the
        // plane of the code page nothing could be shown anyway.
        const bool shown = used != static_cast<std::size_t>(-1) && used != static_cast<std::size_t>(-2) &&
                           static_cast<std::uint32_t>(wide) < 0x10000;
        if (!shown) {
            utf8.push_back('?');
            state = std::mbstate_t{};
        } else {
            appendUtf8(utf8, static_cast<char32_t>(wide));
        }
        text.remove_prefix(shown && used != 0 ? used : 1);
    }
    return utf8;
}

}  // namespace scalelist
