#include "analysis/compare/reference.h"

#include "analysis/stored/footage.h"
#include "analysis/text/quoted.h"
#include "analysis/text/utf8.h"

#include <vector>

namespace scalelist {
namespace {

std::string candidateLine(std::size_t number, const KeptList& kept)
{
    const TitleParts& title = kept.list.title;
    return "  " + std::to_string(number) + ": " + utf8(title.organ) + "/" + utf8(title.division) + "/" +
           utf8(title.stop) + " " + footageWithMark(title.footage) + " (" + kept.source + ", Zeile " +
           std::to_string(kept.list.line) + ")\n";
}

}  // namespace

// The list a --reference names: by its number in the order read, by
// organ/division/stop or by its stop alone. Nothing, with the message, when
// no list or more than one fits.
std::optional<std::size_t> selectReference(const std::string& selector, const std::deque<KeptList>& lists,
                                           std::string& message)
{
    std::vector<std::size_t> fits;
    const bool number = !selector.empty() && selector.find_first_not_of("0123456789") == std::string::npos &&
                        selector.size() < 10;
    const auto last = selector.rfind('/');
    const auto middle =
        last == std::string::npos || last == 0 ? std::string::npos : selector.rfind('/', last - 1);
    for (std::size_t i = 0; i < lists.size(); ++i) {
        const TitleParts& title = lists[i].list.title;
        bool fit = false;
        if (number) {
            fit = std::stoul(selector) == i + 1;
        } else if (middle != std::string::npos) {
            fit = utf8(title.organ) == selector.substr(0, middle) &&
                  utf8(title.division) == selector.substr(middle + 1, last - middle - 1) &&
                  utf8(title.stop) == selector.substr(last + 1);
        } else {
            fit = utf8(title.stop) == selector;
        }
        if (fit) {
            fits.push_back(i);
        }
    }
    if (fits.size() == 1) {
        return fits.front();
    }
    // Enough of the candidates to choose from, not a screen of thousands.
    constexpr std::size_t shown = 20;
    std::vector<std::size_t> candidates = fits;
    if (fits.empty()) {
        message = "--reference " + quotedValue(selector) + ": keine solche Liste";
        for (std::size_t i = 0; i < lists.size(); ++i) {
            candidates.push_back(i);
        }
        message += candidates.empty() ? " (keine Liste gelesen)\n" : "; gelesen:\n";
    } else {
        message = "--reference " + quotedValue(selector) + " passt auf " + std::to_string(fits.size()) +
                  " Listen (ORGEL/WERK/REGISTER oder die Nummer wählt eine):\n";
    }
    for (std::size_t k = 0; k < candidates.size() && k < shown; ++k) {
        message += candidateLine(candidates[k] + 1, lists[candidates[k]]);
    }
    if (candidates.size() > shown) {
        message += "  … und " + std::to_string(candidates.size() - shown) + " weitere\n";
    }
    return std::nullopt;
}

}  // namespace scalelist
