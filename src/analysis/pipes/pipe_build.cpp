/*
 * Derives a stop's build and material from its German name, reads both from the words of the
 * settings, and gives the texts shown for them. Names are folded to small letters first and then
 * searched for stems, so a stem counts anywhere in a compound. The first group that matches
 * decides, which makes the order of the tests part of the result. The settings' words, in
 * contrast, must match exactly.
 */
#include "analysis/pipes/pipe_build.h"

#include "analysis/text/messages.h"

#include <algorithm>
#include <array>
#include <span>

namespace scalelist {
namespace {

// Folded stems. Each spelling a keyboard without umlauts or ß leaves is
// there too.
constexpr std::array<std::string_view, 25> reedStems{
    "trompet",   "posaune",  "tuba",       "bombarde",  "oboe",    "hautbois", "krumhorn",
    "krummhorn", "cromorne", "regal",      "dulzian",   "dulcian", "fagott",   "basson",
    "schalmei",  "schalmey", "vox humana", "zink",      "rankett", "rackett",  "sordun",
    "clairon",   "clarine",  "klarinette", "chalumeau",
};
// "Spitzflöt" without its end takes the Spitzflötlein in too, "gemshörn"
// the Gemshörnlein.
constexpr std::array<std::string_view, 7> conicalStems{
    "spitzflöt", "spitzfloet", "spitzflot", "spitzgambe", "gemshorn", "gemshörn", "gemshoern",
};
// A compound that ends in a chimney flute (Holzrohrflöte) is one as well.
constexpr std::array<std::string_view, 3> chimneyFluteStems{"rohrflöte", "rohrfloete", "rohrflote"};
// The dot in "ged." is part of the stem, so the letters "ged" within a word do not make a stop
// stopped.
constexpr std::array<std::string_view, 17> stoppedStems{
    "gedackt",      "gedact",   "gedeckt",   "ged.",       "bordun",    "bourdon",
    "subbass",      "subbaß",   "untersatz", "pommer",     "zartbass",  "zartbaß",
    "tibia clausa", "quintade", "quintatön", "quintatoen", "quintaton",
};

// Compares byte by byte, so the text must be folded and the stems written in small letters.
bool containsAny(std::string_view text, std::span<const std::string_view> stems)
{
    return std::any_of(stems.begin(), stems.end(),
                       [text](std::string_view stem) { return text.find(stem) != std::string_view::npos; });
}

// The result is a view into text and lives no longer than it; a text of blanks alone gives an
// empty view.
std::string_view withoutLeadingBlanks(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

}  // namespace

// Folds A to Z, the capital letters U+00C0 to U+00DE and ẞ; all other bytes pass unchanged, so
// other scripts stay intact.
std::string foldedStopName(std::string_view stopName)
{
    std::string folded;
    folded.reserve(stopName.size());
    for (std::size_t i = 0; i < stopName.size(); ++i) {
        // Without the cast, bytes above 0x7F could be negative and miss the comparisons below.
        const auto byte = static_cast<unsigned char>(stopName[i]);
        if (byte >= 'A' && byte <= 'Z') {
            folded += static_cast<char>(byte - 'A' + 'a');
            continue;
        }
        // U+00C0..U+00DE but the sign ×: their small letters lie 0x20 above.
        if (byte == 0xC3 && i + 1 < stopName.size()) {
            // "Ö" is C3 96 and becomes C3 B6, "ö". A C3 at the very end of the name has no second
            // byte and is copied as it is.
            const auto next = static_cast<unsigned char>(stopName[i + 1]);
            if (next >= 0x80 && next <= 0x9E && next != 0x97) {
                folded += stopName[i];
                folded += static_cast<char>(next + 0x20);
                ++i;
                continue;
            }
        }
        if (stopName.substr(i).starts_with("\u1E9E")) {  // ẞ
            folded += "ß";
            // ẞ takes three bytes: two are skipped here, the third by the loop.
            i += 2;
            continue;
        }
        folded += stopName[i];
    }
    return folded;
}

// The order decides where several groups match: "Rohrkrummhorn" is a reed before its "rohr" is
// looked at, and "Rohrgedackt" is half-stopped before "gedackt" is. A name without any stem, the
// empty one too, is open.
StopBuild buildByStopName(std::string_view stopName)
{
    const std::string name = foldedStopName(stopName);
    if (containsAny(name, reedStems)) {
        return StopBuild::reed;
    }
    if (containsAny(name, conicalStems)) {
        return StopBuild::conical;
    }
    // "rohr" alone counts only at the start of the name; further in, the whole chimney flute stem
    // is needed.
    if (withoutLeadingBlanks(name).starts_with("rohr") || containsAny(name, chimneyFluteStems)) {
        return StopBuild::halfStopped;
    }
    if (containsAny(name, stoppedStems)) {
        return StopBuild::stopped;
    }
    return StopBuild::open;
}

// Looks for "holz" anywhere and independently of the build: "Holzgedackt" is wood here and stopped
// in buildByStopName.
PipeMaterial materialByStopName(std::string_view stopName)
{
    return foldedStopName(stopName).find("holz") != std::string::npos ? PipeMaterial::wood
                                                                      : PipeMaterial::metal;
}

// False for just the builds that have a buildNote; a new build has to be settled in both.
bool hasPipeFigures(StopBuild build) { return build != StopBuild::reed && build != StopBuild::conical; }

// The material is named only for wood, as in "gedackt, Holz".
std::string bauartText(StopBuild build, PipeMaterial material)
{
    std::string text;
    switch (build) {
    case StopBuild::open:
        text = "offen";
        break;
    case StopBuild::stopped:
        text = "gedackt";
        break;
    case StopBuild::halfStopped:
        text = "halbgedackt";
        break;
    case StopBuild::reed:
        text = "Zungenstimme";
        break;
    case StopBuild::conical:
        text = "konisch";
        break;
    }
    return material == PipeMaterial::wood ? text + ", Holz" : text;
}

// The builds that are reckoned are listed without a default, so that a compiler can warn of a new
// one not handled here.
std::optional<std::string_view> buildNote(StopBuild build)
{
    switch (build) {
    case StopBuild::reed:
        return "Zungenstimme: keine Maße für Labialpfeifen";
    case StopBuild::conical:
        return "konisch: nur zylindrische Pfeifen werden gerechnet";
    case StopBuild::open:
    case StopBuild::stopped:
    case StopBuild::halfStopped:
        break;
    }
    return std::nullopt;
}

// Returns none on success and the message on failure, in which case build keeps its value. The
// word is not folded: "gedackt" is taken, "Gedackt" is refused.
std::optional<std::string> readStopBuild(std::string_view text, StopBuild& build)
{
    struct Word {
        std::string_view text;
        StopBuild build;
    };
    static constexpr std::array<Word, 5> words{{
        {"offen", StopBuild::open},
        {"gedackt", StopBuild::stopped},
        {"halbgedackt", StopBuild::halfStopped},
        {"zunge", StopBuild::reed},
        {"konisch", StopBuild::conical},
    }};
    for (const Word& word : words) {
        if (word.text == text) {
            build = word.build;
            return std::nullopt;
        }
    }
    return message(Message::noSuchBuild, {quoted(text)});
}

// Works like readStopBuild: none means success, and material is set only then.
std::optional<std::string> readPipeMaterial(std::string_view text, PipeMaterial& material)
{
    if (text == "metall") {
        material = PipeMaterial::metal;
        return std::nullopt;
    }
    if (text == "holz") {
        material = PipeMaterial::wood;
        return std::nullopt;
    }
    return message(Message::noSuchMaterial, {quoted(text)});
}

}  // namespace scalelist
