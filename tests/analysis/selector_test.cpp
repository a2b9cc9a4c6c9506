/*
 * Checks the short texts that name stored lists: how they are read, written out, ranked, compared
 * and matched against the titles of lists. Nearly every test runs a table of texts through
 * readSelector, which fills a Selector and returns nothing, or returns a message. The other
 * functions then work on the filled Selector, so each test first makes sure that the reading went
 * well. The last test covers readReference, which accepts either a number or a selector for a
 * single stop.
 */
#include "analysis/stored/selector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace scalelist {
namespace {

using Form = SelectorForm;

// The braces give the selector's parts in the order form, organ, division, stop, footage, date; a
// part the text does not name stays empty.
struct ReadCase {
    const char* text;
    Selector selector;  // as read
    int rank;
    const char* written;  // selectorText
};

TEST(Selector, EveryForm)
{
    // Blanks around names, "/" and "@" fall away, and "4 '" becomes "4'". The "/" inside a footage
    // parts no names: "HW/Quinte 2 2/3'" is division HW, stop Quinte and footage 2 2/3', not three
    // names.
    const std::vector<ReadCase> cases{
        {"Gedackt", {Form::stop, "", "", "Gedackt", "", ""}, 2, "Gedackt"},
        {"  Gedackt  ", {Form::stop, "", "", "Gedackt", "", ""}, 2, "Gedackt"},
        {"Lieblich Gedackt", {Form::stop, "", "", "Lieblich Gedackt", "", ""}, 2, "Lieblich Gedackt"},
        {"Gedackt 4'", {Form::stop, "", "", "Gedackt", "4'", ""}, 3, "Gedackt 4'"},
        {"Gedackt   4 ' ", {Form::stop, "", "", "Gedackt", "4'", ""}, 3, "Gedackt 4'"},
        {"Quinte 2 2/3'", {Form::stop, "", "", "Quinte", "2 2/3'", ""}, 3, "Quinte 2 2/3'"},
        {"Terz 1,6'", {Form::stop, "", "", "Terz", "1,6'", ""}, 3, "Terz 1,6'"},
        // No blank before it: no footage, a name.
        {"Prinzipal8'", {Form::stop, "", "", "Prinzipal8'", "", ""}, 2, "Prinzipal8'"},
        {"8'", {Form::stop, "", "", "8'", "", ""}, 2, "8'"},
        {"Pedal/*", {Form::divisionAll, "", "Pedal", "", "", ""}, 1, "Pedal/*"},
        {" Pedal / * ", {Form::divisionAll, "", "Pedal", "", "", ""}, 1, "Pedal/*"},
        {"HW/Prinzipal", {Form::divisionStop, "", "HW", "Prinzipal", "", ""}, 4, "HW/Prinzipal"},
        {"HW/Quinte 2 2/3'", {Form::divisionStop, "", "HW", "Quinte", "2 2/3'", ""}, 5, "HW/Quinte 2 2/3'"},
        {"Stadtkirche/Pedal/*",
         {Form::organDivisionAll, "Stadtkirche", "Pedal", "", "", ""},
         6,
         "Stadtkirche/Pedal/*"},
        {"Stadtkirche/HW/Prinzipal",
         {Form::organDivisionStop, "Stadtkirche", "HW", "Prinzipal", "", ""},
         7,
         "Stadtkirche/HW/Prinzipal"},
        {"Stadtkirche/HW/Prinzipal 8'",
         {Form::organDivisionStop, "Stadtkirche", "HW", "Prinzipal", "8'", ""},
         8,
         "Stadtkirche/HW/Prinzipal 8'"},
        {"Stadtkirche/HW/Prinzipal@03.07.00",
         {Form::organDivisionStop, "Stadtkirche", "HW", "Prinzipal", "", "03.07.00"},
         9,
         "Stadtkirche/HW/Prinzipal@03.07.00"},
        {"Stadtkirche/HW/Prinzipal 8'@03.07.00",
         {Form::organDivisionStop, "Stadtkirche", "HW", "Prinzipal", "8'", "03.07.00"},
         10,
         "Stadtkirche/HW/Prinzipal 8'@03.07.00"},
        {"Stadtkirche / HW / Quinte 2 2/3' @ 03.07.00",
         {Form::organDivisionStop, "Stadtkirche", "HW", "Quinte", "2 2/3'", "03.07.00"},
         10,
         "Stadtkirche/HW/Quinte 2 2/3'@03.07.00"},
        // The organ takes every "/" but the last two, as --reference did.
        {"St. A/B/HW/Gedackt",
         {Form::organDivisionStop, "St. A/B", "HW", "Gedackt", "", ""},
         7,
         "St. A/B/HW/Gedackt"},
        // An "@" before no date is a part of the name.
        {"St. Marien @ Wismar/HW/Gedackt",
         {Form::organDivisionStop, "St. Marien @ Wismar", "HW", "Gedackt", "", ""},
         7,
         "St. Marien @ Wismar/HW/Gedackt"},
        {"Dom/Positiv/Rohrflöte",
         {Form::organDivisionStop, "Dom", "Positiv", "Rohrflöte", "", ""},
         7,
         "Dom/Positiv/Rohrflöte"},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.text);
        Selector selector;
        // A failed ASSERT leaves the whole test, so the parts below are compared only for a text
        // that was read.
        ASSERT_EQ(readSelector(c.text, selector), std::nullopt);
        EXPECT_EQ(selector.form, c.selector.form);
        EXPECT_EQ(selector.organ, c.selector.organ);
        EXPECT_EQ(selector.division, c.selector.division);
        EXPECT_EQ(selector.stop, c.selector.stop);
        EXPECT_EQ(selector.footage, c.selector.footage);
        EXPECT_EQ(selector.date, c.selector.date);
        EXPECT_EQ(selectorRank(selector), c.rank);
        EXPECT_EQ(selectorText(selector), c.written);
        EXPECT_EQ(namesOneStop(selector),
                  c.selector.form != Form::divisionAll && c.selector.form != Form::organDivisionAll);
        // Written out, it reads back as itself.
        Selector again;
        ASSERT_EQ(readSelector(selectorText(selector), again), std::nullopt);
        EXPECT_TRUE(again == selector);
    }
}

TEST(Selector, Refused)
{
    struct Case {
        const char* text;
        const char* message;
    };
    // A name made of blanks counts as empty, so " /Gedackt" and "Dom/HW/ " fail just as
    // "/HW/Gedackt" does. A date is refused wherever organ, division and stop are not all named,
    // and its form is looked at only after that: two figures each for day, month and year.
    const std::vector<Case> cases{
        {"", "keine Liste genannt"},
        {"   ", "keine Liste genannt"},
        {"*", "\"*\" nur als WERK/* oder ORGEL/WERK/*"},
        {"HW/", "leerer Name"},
        {"/Gedackt", "leerer Name"},
        {" /Gedackt", "leerer Name"},
        {"Dom//Gedackt", "leerer Name"},
        {"/HW/Gedackt", "leerer Name"},
        {"Dom/HW/ ", "leerer Name"},
        {"HW/Gedackt /", "leerer Name"},
        {"HW/* 8'", "\"*\" mit Fußzahl"},
        {"Gedackt@03.07.00", "@DATUM nur nach ORGEL/WERK/REGISTER"},
        {"HW/Gedackt 8'@03.07.00", "@DATUM nur nach ORGEL/WERK/REGISTER"},
        {"Dom/HW/*@03.07.00", "@DATUM nur nach ORGEL/WERK/REGISTER"},
        {"Dom/HW/Gedackt@3.7.00", "Datum \"3.7.00\" nicht in der Form TT.MM.JJ"},
        {"Dom/HW/Gedackt@03.07.2000", "Datum \"03.07.2000\" nicht in der Form TT.MM.JJ"},
        {"Dom/HW/Gedackt@", "Datum \"\" nicht in der Form TT.MM.JJ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Filled beforehand to show that a refused text leaves the caller's selector as it was.
        Selector selector{Form::divisionAll, "", "untouched", "", "", ""};
        EXPECT_EQ(readSelector(c.text, selector), c.message);
        EXPECT_EQ(selector.division, "untouched");
    }
}

TEST(Selector, EqualSelectorsNameTheSameLists)
{
    // EXPECT and not ASSERT, because a failed ASSERT returns without a value and this lambda has
    // to return a selector.
    const auto read = [](const char* text) {
        Selector selector;
        EXPECT_EQ(readSelector(text, selector), std::nullopt) << text;
        return selector;
    };
    // Equality goes by the parts as read, not by the text, so blanks make no difference while
    // upper and lower case do.
    EXPECT_TRUE(read("Gedackt") == read("  Gedackt "));
    EXPECT_TRUE(read("HW / Gedackt 4'") == read("HW/Gedackt 4'"));
    EXPECT_TRUE(read("Pedal/*") == read("Pedal/ *"));
    EXPECT_FALSE(read("Gedackt") == read("gedackt"));
    // A part left out is no wildcard in a comparison: "Gedackt" would also select the 8' list, yet
    // the two selectors differ. The same holds for a missing organ or date.
    EXPECT_FALSE(read("Gedackt") == read("Gedackt 8'"));
    EXPECT_FALSE(read("Gedackt") == read("HW/Gedackt"));
    EXPECT_FALSE(read("Pedal/*") == read("Dom/Pedal/*"));
    EXPECT_FALSE(read("Dom/HW/Gedackt") == read("Dom/HW/Gedackt@01.01.01"));
    EXPECT_FALSE(read("Dom/HW/Gedackt@02.01.01") == read("Dom/HW/Gedackt@01.01.01"));
}

TEST(Selector, RanksLowestFirst)
{
    const std::vector<const char*> rising{
        "HW/*",
        "Gedackt",
        "Gedackt 8'",
        "HW/Gedackt",
        "HW/Gedackt 8'",
        "Dom/HW/*",
        "Dom/HW/Gedackt",
        "Dom/HW/Gedackt 8'",
        "Dom/HW/Gedackt@01.02.03",
        "Dom/HW/Gedackt 8'@01.02.03",
    };
    int below = topKeysRank;
    for (const char* text : rising) {
        SCOPED_TRACE(text);
        Selector selector;
        ASSERT_EQ(readSelector(text, selector), std::nullopt);
        // Strictly greater, so no two of these forms may share a rank.
        EXPECT_GT(selectorRank(selector), below);
        below = selectorRank(selector);
    }
}

TEST(Selector, Matches)
{
    // Title fields as read, some with their blanks and without a foot mark.
    const std::vector<ListNames> lists{
        {"Stadtkirche", "HW", "Prinzipal", "8'", "03.07.00"},      // 0
        {"Stadtkirche", "HW", "Prinzipal", "8'", "12.05.01"},      // 1
        {"Stadtkirche", "HW", "Quinte", "2 2/3", "03.07.00"},      // 2
        {"Stadtkirche", "Pedal", "Subbass", "16'", "03.07.00"},    // 3
        {"Stadtkirche", "OW", "Gedackt", "8'", "03.07.00"},        // 4
        {"Stadtkirche", "OW", "Gedackt", "4 '", "03.07.00"},       // 5
        {" Dom ", " Pedal ", " Subbass ", " 16' ", " 01.01.99 "},  // 6
        {"St. A/B", "HW", "Gedackt", "", "01.01.99"},              // 7
        // The title reads the footage that reads ("2"), the selector every
        // figure before the mark ("4 2'").
        {"Dom", "HW", "Mixtur 4", "2", "01.01.99"},  // 8
    };
    // The numbers are places in the table above, in rising order.
    struct Case {
        const char* selector;
        std::vector<std::size_t> lists;
    };
    // Names must agree in full and in case: "A/B/HW/Gedackt" does not find the organ "St. A/B".
    // Footages are compared as written, apart from blanks and the foot mark, so "2 2/3 '" finds "2
    // 2/3" but "2,67'" does not. A selector without footage takes any footage, even an empty one,
    // which is why "Gedackt" finds list 7 and "Gedackt 8'" does not. "Mixtur 4 2'" still finds
    // list 8, although selector and title part stop and footage at different blanks.
    const std::vector<Case> cases{
        {"Prinzipal", {0, 1}},
        {"Prinzipal 8'", {0, 1}},
        {"Prinzipal 4'", {}},
        {"prinzipal", {}},
        {"Stadtkirche/HW/Prinzipal@12.05.01", {1}},
        {"Stadtkirche/HW/Prinzipal 8'@03.07.00", {0}},
        {"Stadtkirche/HW/Prinzipal 4'@03.07.00", {}},
        {"Quinte 2 2/3'", {2}},
        {"Quinte 2 2/3 '", {2}},
        {"HW/Quinte 2 2/3'", {2}},
        {"Quinte 2,67'", {}},
        {"Pedal/*", {3, 6}},
        {"Stadtkirche/Pedal/*", {3}},
        {"Dom/Pedal/*", {6}},
        {"Dom/Pedal/Subbass 16'@01.01.99", {6}},
        {"Subbass", {3, 6}},
        {"Gedackt", {4, 5, 7}},
        {"Gedackt 8'", {4}},
        {"Gedackt 4'", {5}},
        {"OW/Gedackt", {4, 5}},
        {"St. A/B/HW/Gedackt", {7}},
        {"A/B/HW/Gedackt", {}},
        {"B/HW/Gedackt", {}},
        {"HW/*", {0, 1, 2, 7, 8}},
        {"Mixtur 4 2'", {8}},
        {"Dom/HW/Mixtur 4 2'", {8}},
        {"Mixtur 4", {8}},
        {"Mixtur", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selector);
        Selector selector;
        ASSERT_EQ(readSelector(c.selector, selector), std::nullopt);
        // Collects every list that fits, so a list too many fails the case just as a missing one
        // does.
        std::vector<std::size_t> fits;
        for (std::size_t i = 0; i < lists.size(); ++i) {
            if (selects(selector, lists[i])) {
                fits.push_back(i);
            }
        }
        EXPECT_EQ(fits, c.lists);
    }
}

TEST(Selector, Reference)
{
    struct Case {
        const char* text;
        std::optional<std::size_t> number;
        const char* written;  // the selector, or the message
    };
    // Closes each refusal, so that the user sees the accepted forms whatever was wrong.
    const std::string forms =
        "ORGEL/WERK/REGISTER[@DATUM], WERK/REGISTER, REGISTER (je mit Fußzahl) oder die Nummer";
    // Up to nine figures make a number, and leading zeros do not count: "007" is 7.
    const std::vector<Case> cases{
        {"3", 3, ""},
        {"007", 7, ""},
        {"999999999", 999999999, ""},
        // Ten digits were never a number: a stop's name.
        {"1234567890", std::nullopt, "1234567890"},
        {"Gedackt", std::nullopt, "Gedackt"},
        {"Stadtkirche/HW/Prinzipal", std::nullopt, "Stadtkirche/HW/Prinzipal"},
        {"Stadtkirche/HW/Prinzipal 8'@03.07.00", std::nullopt, "Stadtkirche/HW/Prinzipal 8'@03.07.00"},
        {"HW/Prinzipal", std::nullopt, "HW/Prinzipal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ReferenceChoice choice;
        ASSERT_EQ(readReference(c.text, choice), std::nullopt);
        EXPECT_EQ(choice.number, c.number);
        // A number leaves no selector to compare, so the third column is empty in those rows.
        if (!c.number) {
            EXPECT_EQ(selectorText(choice.selector), c.written);
        }
    }
    const std::vector<Case> refused{
        {"HW/*", std::nullopt, "nennt ein ganzes Werk, erwartet "},
        {"Dom/HW/*", std::nullopt, "nennt ein ganzes Werk, erwartet "},
        {"*", std::nullopt, "\"*\" nur als WERK/* oder ORGEL/WERK/*; erwartet "},
        {"", std::nullopt, "keine Liste genannt; erwartet "},
        {"HW/Prinzipal@03.07.00", std::nullopt, "@DATUM nur nach ORGEL/WERK/REGISTER; erwartet "},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.text);
        ReferenceChoice choice;
        EXPECT_EQ(readReference(c.text, choice), c.written + forms);
    }
}

}  // namespace
}  // namespace scalelist
