#pragma once

#include "analysis/stored/stored_list.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The one grammar that names lists, in a plan's sections and in
// --reference: STOP, DIVISION/STOP, ORGAN/DIVISION/STOP, DIVISION/* and
// ORGAN/DIVISION/*; a STOP may carry its footage with the foot mark
// ("Gedackt 4'", "Quinte 2 2/3'"), ORGAN/DIVISION/STOP the list's date
// ("Stadtkirche/HW/Prinzipal 8'@03.07.00"). Names are compared exactly,
// blanks at their ends ignored.

namespace scalelist {

enum class SelectorForm {
    divisionAll,        // DIVISION/*
    stop,               // STOP
    divisionStop,       // DIVISION/STOP
    organDivisionAll,   // ORGAN/DIVISION/*
    organDivisionStop,  // ORGAN/DIVISION/STOP
};

struct Selector {
    SelectorForm form = SelectorForm::stop;
    std::string organ;
    std::string division;
    std::string stop;     // empty for a "*" form
    std::string footage;  // with its foot mark ("2 2/3'"); empty without
    std::string date;     // dd.mm.yy; empty without

    // Equal selectors name the same lists.
    bool operator==(const Selector&) const = default;
};

// A list's title fields (UTF-8), as the title stores them.
struct ListNames {
    std::string_view organ;
    std::string_view division;
    std::string_view stop;
    std::string_view footage;  // with or without its foot mark
    std::string_view date;
};

// A stored list's title fields made UTF-8 once, to be selected by their
// names.
class TitleNames {
public:
    explicit TitleNames(const TitleParts& title);
    ListNames names() const { return {organ_, division_, stop_, footage_, date_}; }

private:
    std::string organ_, division_, stop_, footage_, date_;
};

// The selector of a text; the message (without the text or where it
// stands) for one that is none.
std::optional<std::string> readSelector(std::string_view text, Selector& selector);

// Whether the selector names the list.
bool selects(const Selector& selector, const ListNames& list);

// Where a section's keys stand among those of one file, lowest first: the
// top keys, DIVISION/*, STOP, DIVISION/STOP, ORGAN/DIVISION/*,
// ORGAN/DIVISION/STOP. A footage ranks a form directly above the same form
// without it; a date ranks above those, so that the list of one day wins.
inline constexpr int topKeysRank = 0;
int selectorRank(const Selector& selector);

// Whether the selector names one stop, not a "*" form.
bool namesOneStop(const Selector& selector);

// The selector written out: "Stadtkirche/HW/Prinzipal 8'@03.07.00".
std::string selectorText(const Selector& selector);

// --reference: a list by its number in the order read, or by a selector
// that names one stop.
struct ReferenceChoice {
    std::optional<std::size_t> number;
    Selector selector;  // without a number
};

inline constexpr std::string_view referenceForms =
    "ORGEL/WERK/REGISTER[@DATUM], WERK/REGISTER, REGISTER (je mit Fußzahl) oder die Nummer";

// The message, naming the forms, for a text that is neither.
std::optional<std::string> readReference(std::string_view text, ReferenceChoice& choice);

}  // namespace scalelist
