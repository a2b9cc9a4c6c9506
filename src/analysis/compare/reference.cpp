/*
 * Finds the one list that a reference selector means, or explains why there is not exactly one.
 * The selector is parsed into a choice, each list is tested against it in the order read, and a
 * single fit is returned as its index. Otherwise the caller gets a message with numbered
 * candidates, whose numbers can be used as the next selector.
 */
#include "analysis/compare/reference.h"

#include "analysis/stored/footage.h"
#include "analysis/stored/selector.h"
#include "analysis/text/messages.h"
#include "analysis/text/quoted.h"
#include "analysis/text/utf8.h"

#include <algorithm>
#include <vector>

namespace scalelist {
namespace {

// A candidate as the selector names it, with the date where another list
// read is of the same stop: the date is then what tells them apart.
std::string candidateLine(std::size_t number, const KeptList& kept, const std::deque<KeptList>& lists)
{
    const TitleParts& title = kept.list.title;
    std::string names = utf8(title.organ) + "/" + utf8(title.division) + "/" + utf8(title.stop) + " " +
                        footageWithMark(title.footage);
    // Compares addresses to leave the list itself out, so kept must be an element of lists; a copy
    // would match its own original and always get the date.
    if (std::any_of(lists.begin(), lists.end(), [&](const KeptList& other) {
            return &other != &kept && sameStop(other.list.title, title);
        })) {
        names += "@" + utf8(title.date);
    }
    return message(Message::referenceCandidate,
                   {std::to_string(number), names, kept.source, std::to_string(kept.list.line)}) +
           "\n";
}

bool chosen(const ReferenceChoice& choice, std::size_t index, const KeptList& kept)
{
    // Numbers count from 1, as candidateLine prints them, and a number decides alone, without a
    // look at the names.
    if (choice.number) {
        return *choice.number == index + 1;
    }
    return selects(choice.selector, TitleNames(kept.list.title).names());
}

}  // namespace

// text is written only when nothing is returned. It is not called message, as in the header,
// because that would hide the message() function used here.
std::optional<std::size_t> selectReference(const std::string& selector, const std::deque<KeptList>& lists,
                                           std::string& text)
{
    ReferenceChoice choice;
    if (const auto wrong = readReference(selector, choice)) {
        text = message(Message::referenceSelectorWrong, {quotedValue(selector), *wrong}) + "\n";
        return std::nullopt;
    }
    std::vector<std::size_t> fits;
    for (std::size_t i = 0; i < lists.size(); ++i) {
        if (chosen(choice, i, lists[i])) {
            fits.push_back(i);
        }
    }
    if (fits.size() == 1) {
        return fits.front();
    }
    // Enough of the candidates to choose from, not a screen of thousands.
    constexpr std::size_t shown = 20;
    std::vector<std::size_t> candidates = fits;
    // A number beyond the last list ends here too. Every list then becomes a candidate, so
    // candidates stays empty only when no list was read.
    if (fits.empty()) {
        text = message(Message::referenceNoSuchList, {quotedValue(selector)});
        for (std::size_t i = 0; i < lists.size(); ++i) {
            candidates.push_back(i);
        }
        text += message(candidates.empty() ? Message::referenceNoneRead : Message::referenceListsRead);
    } else {
        text = message(Message::referenceSeveral,
                       {quotedValue(selector), std::to_string(fits.size()), referenceForms});
    }
    text += '\n';
    for (std::size_t k = 0; k < candidates.size() && k < shown; ++k) {
        text += candidateLine(candidates[k] + 1, lists[candidates[k]], lists);
    }
    // With 25 candidates, 20 are listed and this line reports the other 5.
    if (candidates.size() > shown) {
        text += message(Message::referenceMore, {std::to_string(candidates.size() - shown)}) + "\n";
    }
    return std::nullopt;
}

}  // namespace scalelist
