/*
 * Drives the header pages with scripted keys and checks the screen, the stored texts and the key
 * traps they leave behind. runKeys starts a fresh program for each script and stops it at the wait
 * where the keys run out, so the length of a script picks the moment that is looked at. Tests that
 * need texts in the record beforehand set up a TestProgram themselves: first the record, then the
 * keys, then the run. Typed and stored texts are CP437 bytes, while rows read back from the screen
 * are UTF-8.
 */
#include "flow/entry_flow.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace scalelist::testing {
namespace {

// The look of the marker "*" that stands in the first column of an empty field.
const Attribute blinking7 = Attribute::of(7, 0, true);

TEST(HeaderScreen, FullEntryLayout)
{
    // With no keys the program stops at its first wait, in the organ field, with the cursor on the
    // marker in column 20.
    const auto t = runKeys("", Page::HeaderFull);
    EXPECT_EQ(t->text(4, 1, 20), "Für welche Orgel?  *");
    EXPECT_EQ(t->attr(4, 1), Attribute::of(6, 0));
    EXPECT_EQ(t->attr(4, 20), blinking7);
    EXPECT_EQ(t->text(22, 25, 35), " Ganze Seite wiederholen mit  F1 ! ");
    EXPECT_EQ(t->attr(22, 25), Attribute::of(7, 1));
    EXPECT_EQ(t->text(23, 31, 21), " Abbrechen mit F10 ! ");
    EXPECT_EQ(t->attr(23, 31), Attribute::of(4, 0));
    EXPECT_EQ(t->screen().row(), 4);
    EXPECT_EQ(t->screen().column(), 20);
    EXPECT_EQ(t->screen().color(), Attribute::of(7, 0));
    EXPECT_EQ(t->console.trap(1).state, TrapState::On);
    EXPECT_EQ(t->console.trap(10).state, TrapState::On);

    // Return four times: four empty texts, each field with its marker, and
    // the entry page.
    const auto after = runKeys("\r\r\r", Page::HeaderFull);
    // Three Returns leave the program waiting in the fourth field, before the entry page replaces
    // the screen, so all four markers can still be read.
    const std::vector<std::string> prompts{"Für welche Orgel?  *", "Werk oder Sonst.!  *",
                                           "Name Register!     *", "Fußzahl Register!  *"};
    for (std::size_t i = 0; i < prompts.size(); ++i) {
        // The fields stand on every second row: 4, 6, 8 and 10.
        const int row = 4 + 2 * static_cast<int>(i);
        EXPECT_EQ(after->text(row, 1, 20), prompts[i]) << after->screen().toText();
        EXPECT_EQ(after->attr(row, 20), blinking7) << row;
    }
    const auto entry = runKeys("\r\r\r\r", Page::HeaderFull);
    EXPECT_EQ(entry->text(1, 14, 10), " Töne in d");
    EXPECT_EQ(entry->record().organName, "");
    EXPECT_EQ(entry->record().footage, "");
    EXPECT_EQ(entry->console.trap(1).handler ? 1 : 0, 1);
}

TEST(HeaderScreen, TheFourTexts)
{
    // \x81 is ü in CP437. The escape ends at the n because that is no hex digit; a letter from a
    // to f after it would be taken into the number.
    const auto t = runKeys("Dom St. M\x81nster\rHauptwerk\rGemshorn\r8\r", Page::HeaderFull);
    auto& record = t->record();
    EXPECT_EQ(record.organName, "Dom St. M\x81nster");
    EXPECT_EQ(record.divisionName, "Hauptwerk");
    EXPECT_EQ(record.stopName, "Gemshorn");
    EXPECT_EQ(record.footage, "8");
    EXPECT_EQ(t->console.trap(1).state, TrapState::On) << "bound again by the entry page";
}

// The text field's rules, typed into the organ field.
TEST(HeaderScreen, TextField)
{
    struct Case {
        const char* what;
        std::string keys;
        std::string stored;
        std::string shown;  // row 4 from column 20, UTF-8
    };
    const std::string sixty(60, 'x');
    // A cursor key arrives as a zero byte and a letter, here H, and the zero shows as a blank.
    // Strings with a zero byte need their length given, or they would end there. At the limit, 62
    // typed x's keep 60; Backspace leaves 59 and y makes 60 again. After 59 characters the two of
    // {Up} don't fit and are dropped together, so the y still finds room.
    const std::vector<Case> cases{
        {"letters", "Hauptwerk\r", "Hauptwerk", "Hauptwerk "},
        {"a blank is kept", " \r", " ", "  "},
        {"Return at once leaves the marker", "\r", "", "* "},
        {"a comma is kept", "a,b\r", "a,b", "a,b "},
        {"an umlaut as its CP437 byte", "M\x81nster\r", "M\x81nster", "Münster "},
        {"an arrow key is two characters", "a{Up}\r", std::string("a\0H", 3), "a H "},
        {"Backspace blanks the last character", "abc\b\b\r", "a", "a   "},
        {"Backspace on an empty field is ignored", "a\b\b\bb\r", "b", "b "},
        {"a full field ignores further characters", std::string(65, 'x') + "\r", sixty, sixty + " "},
        {"Backspace still works at the limit", std::string(62, 'x') + "\by\r", std::string(59, 'x') + "y",
         std::string(59, 'x') + "y "},
        {"a two-character key that does not fit is ignored", std::string(59, 'x') + "{Up}y\r",
         std::string(60, 'x').replace(59, 1, "y"), std::string(59, 'x') + "y "},
    };
    for (const auto& c : cases) {
        const auto t = runKeys(c.keys, Page::HeaderFull);
        EXPECT_EQ(t->record().organName, c.stored) << c.what;
        const std::string row4 = t->row(4);
        // The first double blank in the row is the gap after the prompt, so the field starts two
        // bytes after it. A fixed offset would have to allow for the ü, which takes two bytes in
        // UTF-8 but one column.
        EXPECT_EQ(row4.substr(row4.find("  ") + 2, c.shown.size()), c.shown) << c.what << '\n'
                                                                             << t->screen().toText();
        EXPECT_EQ(t->text(5, 1, 80), std::string(80, ' ')) << c.what << ": nothing wrapped";
        EXPECT_EQ(t->screen().row(), 6) << c.what << ": on at the division field";
    }
}

// Each of the four fields holds 60 characters, up to column 79: the 60th is
// taken, the 61st is not, and nothing reaches the next row.
TEST(HeaderScreen, EachFieldHoldsSixtyCharacters)
{
    struct Field {
        int row;
        // A pointer to the record's member lets one loop check the stored text of all four fields.
        std::string ScaleList::*text;
    };
    const std::vector<Field> fields{
        {4, &ScaleList::organName},
        {6, &ScaleList::divisionName},
        {8, &ScaleList::stopName},
        {10, &ScaleList::footage},
    };
    for (std::size_t f = 0; f < fields.size(); ++f) {
        for (const std::size_t typed : {std::size_t{59}, std::size_t{60}, std::size_t{61}}) {
            SCOPED_TRACE("field on row " + std::to_string(fields[f].row) + ", " + std::to_string(typed) +
                         " typed");
            std::string keys;
            // A short text and Return in each field above bring the program to field f.
            for (std::size_t before = 0; before < f; ++before) {
                keys += "a\r";
            }
            keys += std::string(typed, 'x');
            const std::string kept(std::min<std::size_t>(typed, 60), 'x');
            const auto typing = runKeys(keys, Page::HeaderFull);
            // 61 columns from column 20 reach column 80, one past the last the field may use, so a
            // 61st character would be seen here.
            EXPECT_EQ(typing->text(fields[f].row, 20, 61), kept + std::string(61 - kept.size(), ' '));
            EXPECT_EQ(typing->row(fields[f].row + 1), std::string(80, ' ')) << "nothing wrapped";
            // The text is checked in a second run because Return moves on, and from the last field
            // it leads to the entry page, where the typed row can't be read any more.
            EXPECT_EQ(runKeys(keys + "\r", Page::HeaderFull)->record().*fields[f].text, kept);
        }
    }
}

TEST(HeaderScreen, BackspacesOnACurrentValue)
{
    TestProgram t;
    t.record().stopName = "Prinzipal";
    // Editing starts behind the present text, so three Backspaces take "Prinzipal" down to
    // "Prinzi"; Return then stores it.
    script(t.terminal, "\b\b\b\r");
    EXPECT_EQ(t.run(Page::HeaderAtStop), Ending::ScriptExhausted);
    EXPECT_EQ(t.record().stopName, "Prinzi");
    EXPECT_EQ(t.text(8, 1, 30), "Name Register!     Prinzi     ");
    EXPECT_EQ(t.screen().at(8, 20).ch, 'P') << "no marker on a field with a text";
}

TEST(HeaderScreen, F1RedrawsTheHeaderWithTheKeptTexts)
{
    // Return stores a text, so F1 finds Dom and Hauptwerk in the record, while "Prin" has not got
    // there yet and is lost.
    const auto t = runKeys("Dom\rHauptwerk\rPrin{F1}", Page::HeaderFull);
    EXPECT_EQ(t->text(4, 1, 23), "Für welche Orgel?  Dom ");
    EXPECT_EQ(t->text(6, 1, 30), std::string(30, ' ')) << "the lower fields are not drawn yet";
    EXPECT_EQ(t->text(22, 25, 35), " Ganze Seite wiederholen mit  F1 ! ");
    EXPECT_EQ(t->screen().row(), 4) << "editing starts again at the organ field";
    // The cursor stands right behind the kept text: column 20 plus the three letters of Dom.
    EXPECT_EQ(t->screen().column(), 23);
    EXPECT_EQ(t->record().stopName, "");
    EXPECT_EQ(t->console.trap(1).state, TrapState::On) << "F1 works again";

    // The two Returns after F1 accept the kept texts unchanged and lead to the stop field, which
    // shows its marker again.
    const auto later = runKeys("Dom\rHauptwerk\rPrin{F1}\r\r", Page::HeaderFull);
    EXPECT_EQ(later->text(6, 1, 29), "Werk oder Sonst.!  Hauptwerk ");
    EXPECT_EQ(later->text(8, 1, 20), "Name Register!     *") << "the partly typed stop name is gone";
    // The second F1 comes from the division field with an H typed behind the kept text, so the key
    // must work again after a restart, not just the first time.
    const auto twice = runKeys("Dom\rHauptwerk\rPrin{F1}\rH{F1}", Page::HeaderFull);
    EXPECT_EQ(twice->text(4, 1, 23), "Für welche Orgel?  Dom ");
    EXPECT_EQ(twice->text(6, 1, 30), std::string(30, ' '));
    EXPECT_EQ(twice->screen().row(), 4);
}

TEST(HeaderScreen, EntryAtEachOfTheThreeFields)
{
    struct Case {
        Page page;
        int row;
        const char* prompt;
    };
    const std::vector<Case> cases{
        {Page::HeaderAtDivision, 6, "Werk oder Sonst.!  "},
        {Page::HeaderAtStop, 8, "Name Register!     "},
        {Page::HeaderAtFootage, 10, "Fußzahl Register!  "},
    };
    for (const auto& c : cases) {
        // Without keys this run stops in the field where the page begins, so the rows above it
        // must still be blank.
        TestProgram t;
        t.record().organName = "Dom";
        t.record().divisionName = "HW";
        t.record().stopName = "Gedackt";
        t.record().footage = "";
        EXPECT_EQ(t.run(c.page), Ending::ScriptExhausted);
        const std::string screen = t.screen().toText();
        for (int row = 1; row < c.row; ++row) {
            EXPECT_EQ(t.row(row), std::string(80, ' ')) << c.prompt << row << '\n' << screen;
        }
        // Only the 19 columns of the prompt are compared, as what follows differs: a kept text, or
        // the marker for the empty footage.
        EXPECT_EQ(t.text(c.row, 1, 19), c.prompt) << screen;
        EXPECT_EQ(t.text(22, 25, 35), " Ganze Seite wiederholen mit  F1 ! ");
        EXPECT_EQ(t.text(23, 31, 21), " Abbrechen mit F10 ! ");
        EXPECT_EQ(t.console.trap(1).state, TrapState::On);
        EXPECT_FALSE(t.console.trap(10).handler) << "F10 is not bound again here";

        // The rest of the header, then the entry page.
        TestProgram through;
        through.record() = t.record();
        // Starting at the division takes three Returns to get through the header. From the later
        // fields some are left over and go to the entry page, which must still show its first
        // line.
        script(through.terminal, "\r\r\r");
        EXPECT_EQ(through.run(c.page), Ending::ScriptExhausted);
        EXPECT_EQ(through.text(1, 14, 10), " Töne in d") << c.prompt;
        EXPECT_EQ(through.record().stopName, "Gedackt");

        // F1 there: the full header with the texts kept.
        TestProgram restarted;
        restarted.record() = t.record();
        // The x is typed without Return, so it doesn't get into the record before F1 restarts the
        // header.
        script(restarted.terminal, "x{F1}");
        EXPECT_EQ(restarted.run(c.page), Ending::ScriptExhausted);
        EXPECT_EQ(restarted.text(4, 1, 22), "Für welche Orgel?  Dom") << c.prompt;
        EXPECT_EQ(restarted.screen().row(), 4);
        // The run above found no handler for F10 after starting at this page, so this one comes
        // from the full header that F1 leads to.
        EXPECT_TRUE(restarted.console.trap(10).handler) << "the full entry binds F10";
    }
}

TEST(HeaderScreen, F10EndsTheProgram)
{
    TestProgram t;
    script(t.terminal, "Dom\rH{F10}");
    // The run ends through F10 and not because the keys ran out. Row 4 had shown Dom, so a blank
    // row means the screen was cleared.
    EXPECT_EQ(t.run(Page::HeaderFull), Ending::Quit);
    EXPECT_EQ(t.row(4), std::string(80, ' ')) << "the screen is cleared";
}

// F4 is disabled at the first header: its key text is typed.
TEST(HeaderScreen, DisabledFunctionKeysAreText)
{
    const auto t = runKeys("a{F4}{F2}\r", Page::HeaderFull);
    // Each disabled key adds two characters, a zero byte and then ">" for F4 or "<" for F2. The
    // length of 5 keeps the string from ending at the first zero.
    EXPECT_EQ(t->record().organName, std::string("a\0>\0<", 5));
}

}  // namespace
}  // namespace scalelist::testing
