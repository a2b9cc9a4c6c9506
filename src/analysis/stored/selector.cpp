/*
 * Reads the text that names a list, in its fullest form "organ/division/stop footage'@date", and
 * decides whether a given list matches it. readSelector takes the text apart from the back: date,
 * footage, then the names between the slashes. It records the form found, and selects,
 * selectorRank and selectorText all branch on that form. Names are stored trimmed and a footage
 * with exactly one mark added at its end, so selects has to tidy the list's names before
 * comparing. readReference accepts a plain number as well, but no selector for a whole division.
 */
#include "analysis/stored/selector.h"

#include "analysis/text/messages.h"
#include "analysis/text/utf8.h"

#include <algorithm>

namespace scalelist {
namespace {

constexpr std::string_view blanks = " \t";
constexpr char footMark = '\'';

std::string_view trimmed(std::string_view text)
{
    // Text of blanks alone must return early: substr would throw for a start at npos.
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The title's date: dd.mm.yy.
bool isDate(std::string_view text)
{
    // The size test comes first and makes the indices valid. This checks the shape, not the
    // calendar: "99.99.99" passes.
    return text.size() == 8 && isDigit(text[0]) && isDigit(text[1]) && text[2] == '.' && isDigit(text[3]) &&
           isDigit(text[4]) && text[5] == '.' && isDigit(text[6]) && isDigit(text[7]);
}

// Only digits, dots and blanks after "@": a date, if a wrong one.
bool meantAsDate(std::string_view text)
{
    // True for an empty text too, so a name ending in "@" is reported as a wrong date.
    return std::all_of(text.begin(), text.end(), [](char c) { return isDigit(c) || c == '.' || c == ' '; });
}

// A footage as the selector and the title are compared: without blanks at
// its ends, one foot mark at its end.
std::string footageWithMark(std::string_view footage)
{
    // "8", "8'" and " 8 ' " all become "8'"; a blank text or a lone mark becomes empty.
    std::string_view text = trimmed(footage);
    if (!text.empty() && text.back() == footMark) {
        text = trimmed(text.substr(0, text.size() - 1));
    }
    return text.empty() ? std::string() : std::string(text) + footMark;
}

// The stop as a footage form names it: "Quinte 2 2/3'".
std::string stopLabel(std::string_view stop, std::string_view footage)
{
    const std::string mark = footageWithMark(footage);
    return std::string(trimmed(stop)) + (mark.empty() ? "" : " " + mark);
}

// The footage at the end of a STOP: digits, blanks and "/ , ." before a
// foot mark, after a blank. Its start, or npos.
std::size_t footageStart(std::string_view text)
{
    if (text.empty() || text.back() != footMark) {
        return std::string_view::npos;
    }
    // In "Quinte 2 2/3'" start moves back from the mark to the blank after "Quinte", and figure is
    // the first "2". The scan takes in as much as it can: "Mixtur 4 2'" gives the footage "4 2'",
    // which stopLabel makes up for when comparing.
    std::size_t start = text.size() - 1;
    while (start > 0 &&
           std::string_view("0123456789/,. \t").find(text[start - 1]) != std::string_view::npos) {
        --start;
    }
    const std::size_t figure = text.find_first_not_of(blanks, start);
    // figure == start means no blank before the figures, as in "Mixtur4'" or a text that is just
    // "8'"; these stay part of the name. The second test catches a mark with only blanks before
    // it.
    if (figure == start || figure >= text.size() - 1 || !isDigit(text[figure])) {
        return std::string_view::npos;
    }
    return figure;
}

}  // namespace

std::optional<std::string> readSelector(std::string_view text, Selector& selector)
{
    // Filled apart and moved out at the end, so the caller's selector is unchanged when a message
    // is returned.
    Selector read;
    std::string_view rest = trimmed(text);
    if (rest.empty()) {
        return message(Message::noListNamed);
    }
    // The date goes first, because footageStart expects the foot mark at the very end. An "@"
    // followed by other characters, such as letters, stays part of the name.
    if (const std::size_t at = rest.rfind('@'); at != std::string_view::npos) {
        const std::string_view date = trimmed(rest.substr(at + 1));
        if (isDate(date)) {
            read.date = std::string(date);
            rest = trimmed(rest.substr(0, at));
        } else if (meantAsDate(date)) {
            return message(Message::dateNotInForm, {date});
        }
    }
    // Must come before the search for slashes: the "/" in "2 2/3'" would otherwise be taken for
    // the one between division and stop.
    if (const std::size_t start = footageStart(rest); start != std::string_view::npos) {
        read.footage = footageWithMark(rest.substr(start));
        rest = trimmed(rest.substr(0, start));
    }
    // An organ's name may hold a "/", a division's or a stop's not.
    const std::size_t last = rest.rfind('/');
    // The last two slashes count: "A/B/Swell/Flute" gives organ "A/B", division "Swell" and stop
    // "Flute". With last at 0, last - 1 would wrap round to npos and rfind would find the same
    // slash again.
    const std::size_t middle =
        last == std::string_view::npos || last == 0 ? std::string_view::npos : rest.rfind('/', last - 1);
    std::string_view stop = rest;
    if (last != std::string_view::npos) {
        stop = rest.substr(last + 1);
        if (middle == std::string_view::npos) {
            read.division = std::string(trimmed(rest.substr(0, last)));
        } else {
            read.organ = std::string(trimmed(rest.substr(0, middle)));
            read.division = std::string(trimmed(rest.substr(middle + 1, last - middle - 1)));
        }
    }
    stop = trimmed(stop);
    const bool all = stop == "*";
    if (!all) {
        read.stop = std::string(stop);
    }
    if (last == std::string_view::npos) {
        read.form = SelectorForm::stop;
    } else if (middle == std::string_view::npos) {
        read.form = all ? SelectorForm::divisionAll : SelectorForm::divisionStop;
    } else {
        read.form = all ? SelectorForm::organDivisionAll : SelectorForm::organDivisionStop;
    }
    // Catches "Swell/" and "/Flute", and a text that was nothing but a date. It runs before the
    // rules on "*" and dates, so an empty name is reported first.
    if (stop.empty() || (last != std::string_view::npos && read.division.empty()) ||
        (middle != std::string_view::npos && read.organ.empty())) {
        return message(Message::emptyName);
    }
    if (all && read.form == SelectorForm::stop) {
        return message(Message::starOnlyForDivision);
    }
    if (all && !read.footage.empty()) {
        return message(Message::starWithFootage);
    }
    // selectorRank relies on this: it counts a date for the full form alone.
    if (!read.date.empty() && read.form != SelectorForm::organDivisionStop) {
        return message(Message::dateOnlyAfterFullName);
    }
    selector = std::move(read);
    return std::nullopt;
}

bool selects(const Selector& selector, const ListNames& list)
{
    switch (selector.form) {
    case SelectorForm::organDivisionAll:
    case SelectorForm::organDivisionStop:
        if (trimmed(list.organ) != selector.organ) {
            return false;
        }
        // A form with an organ has a division to compare as well.
        [[fallthrough]];
    case SelectorForm::divisionAll:
    case SelectorForm::divisionStop:
        if (trimmed(list.division) != selector.division) {
            return false;
        }
        break;
    case SelectorForm::stop:
        break;
    }
    // A selector without a date matches lists of any date.
    if (!selector.date.empty() && trimmed(list.date) != selector.date) {
        return false;
    }
    if (!namesOneStop(selector)) {
        return true;
    }
    // Without a footage the stop's name decides alone, so "Flute" matches both an 8' and a 4' list
    // of that name.
    if (selector.footage.empty()) {
        return trimmed(list.stop) == selector.stop;
    }
    // As one text: the title and the selector may part stop and footage
    // at different blanks ("Quinte 2" "2/3'").
    return stopLabel(list.stop, list.footage) == stopLabel(selector.stop, selector.footage);
}

// The more a selector says, the higher its rank, with no two combinations sharing one. A full name
// has 7, with footage 8, with date 9, with both 10: the date adds 2 so that it outweighs a
// footage. A new form or part needs its own gap in these numbers.
int selectorRank(const Selector& selector)
{
    const int footage = selector.footage.empty() ? 0 : 1;
    switch (selector.form) {
    case SelectorForm::divisionAll:
        return 1;
    case SelectorForm::stop:
        return 2 + footage;
    case SelectorForm::divisionStop:
        return 4 + footage;
    case SelectorForm::organDivisionAll:
        return 6;
    case SelectorForm::organDivisionStop:
        return 7 + footage + (selector.date.empty() ? 0 : 2);
    }
    return topKeysRank;
}

// True when the selector gives a stop's name instead of "*"; several lists may still match it.
bool namesOneStop(const Selector& selector)
{
    return selector.form == SelectorForm::stop || selector.form == SelectorForm::divisionStop ||
           selector.form == SelectorForm::organDivisionStop;
}

// Writes the selector in the notation readSelector takes, with blanks tidied: " Swell / Flute 8 '"
// comes back as "Swell/Flute 8'".
std::string selectorText(const Selector& selector)
{
    std::string text;
    if (!selector.organ.empty()) {
        text += selector.organ + "/";
    }
    if (selector.form != SelectorForm::stop) {
        text += selector.division + "/";
    }
    text += namesOneStop(selector) ? stopLabel(selector.stop, selector.footage) : "*";
    if (!selector.date.empty()) {
        text += "@" + selector.date;
    }
    return text;
}

std::optional<std::string> readReference(std::string_view text, ReferenceChoice& choice)
{
    // A number as before: up to nine digits, the list's place in the order read.
    const std::string_view plain = trimmed(text);
    // Nine digits reach at most 999999999, which fits a 32-bit size_t. A longer run of digits is
    // read as a selector instead. The number's range is not checked here, so 0 passes.
    if (!plain.empty() && plain.size() < 10 && std::all_of(plain.begin(), plain.end(), isDigit)) {
        std::size_t number = 0;
        for (const char c : plain) {
            number = number * 10 + static_cast<std::size_t>(c - '0');
        }
        choice = ReferenceChoice{number, {}};
        return std::nullopt;
    }
    Selector selector;
    // The specific message is set into one that also shows the accepted forms; choice stays as it
    // was.
    if (auto wrong = readSelector(text, selector)) {
        return message(Message::selectorWrongForm, {*wrong, referenceForms});
    }
    if (!namesOneStop(selector)) {
        return message(Message::selectorWholeDivision, {referenceForms});
    }
    choice = ReferenceChoice{std::nullopt, std::move(selector)};
    return std::nullopt;
}

TitleNames::TitleNames(const TitleParts& title)
    : organ_(utf8(title.organ)),
      division_(utf8(title.division)),
      stop_(utf8(title.stop)),
      footage_(utf8(title.footage)),
      date_(utf8(title.date))
{
}

}  // namespace scalelist
