/*
 * Plays scripted keystrokes into the entry page and checks what the screen, the colours and the
 * record hold once the script runs out and the program stands waiting. Points go in as a tone and
 * a figure, an empty tone leads to the confirmation, and Return there computes the ratios and goes
 * on to the list. The tests follow that path and its ways back: a refused tone, a run-time error
 * or a tone that does not fit restarts the page with the stored values offered as defaults. The
 * record carries the values across such a restart, so several tests preset it before the run or
 * replay a longer script in a fresh program to look one step further.
 */
#include "flow/entry_flow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace scalelist::testing {
namespace {

// The look of the marker that stands in a field with nothing to offer. Typing replaces it with
// steady text in 7 on 0, so the blink tells the marker from a typed character.
const Attribute blinking7 = Attribute::of(7, 0, true);

// With no script the program stops at its first wait, the tone field of point 1, so this is the
// page before any key is handled.
TEST(EntryPage, LayoutOfTheEmptyPage)
{
    TestProgram t;
    EXPECT_EQ(t.run(Page::EntryStart), Ending::ScriptExhausted);
    struct Text {
        int row;
        int column;
        const char* text;
        Attribute attr;
    };
    const std::vector<Text> texts{
        {1, 14, " Töne in der Schreibweise C, Cs, c, cs, c1, cs1, u.s.w. eingeben! ", Attribute::of(7, 1)},
        {3, 5, "Mensurangaben  !", Attribute::of(14, 0)},
        {5, 1, "Erster Ton?            ", Attribute::of(6, 0)},
        {21, 27, "  Erste  Spalte  wiederholen  mit  F1  ! ", Attribute::of(7, 1)},
        {22, 22, "  Zweite Spalte wiederholen  mit  F2  ! ", Attribute::of(7, 1)},
        {23, 17, "  Beschreibung  wiederholen  mit  F3 ! ", Attribute::of(7, 1)},
        {24, 31, " Abbrechen mit F10 ! ", Attribute::of(4, 0)},
    };
    for (const auto& text : texts) {
        const std::string utf8 = text.text;
        // Columns are counted in code page 437, where an umlaut is one byte. In UTF-8 it is two,
        // so the byte length of the first text would check one column too many.
        const int length = static_cast<int>(utf8ToCp437(utf8).size());
        EXPECT_EQ(t.text(text.row, text.column, length), utf8) << t.screen().toText();
        for (int c = text.column; c < text.column + length; ++c) {
            EXPECT_EQ(t.attr(text.row, c), text.attr) << text.row << "," << c;
        }
    }
    // The prompt fills columns 1 to 23, so the field starts at column 24. The marker stands there
    // and the cursor waits on it rather than behind it.
    EXPECT_EQ(t.screen().at(5, 24).ch, '*');
    EXPECT_EQ(t.attr(5, 24), blinking7);
    EXPECT_EQ(t.row(25), std::string(80, ' ')) << "no scroll: row 24's hint has no line end";
    EXPECT_EQ(t.screen().color(), Attribute::of(7, 0));
    EXPECT_EQ(t.screen().row(), 5);
    EXPECT_EQ(t.screen().column(), 24);
}

// Fills all nine points. Nine tones leave eight spans between neighbours, so ratio k belongs to
// the span from point k to point k + 1.
TEST(EntryPage, NinePointsGiveEightRatios)
{
    TestProgram t;
    const std::vector<std::pair<const char*, const char*>> points{
        {"C", "155,25"}, {"G", "120"}, {"c", "100"}, {"g", "80"},    {"c1", "60"},
        {"g1", "45,5"},  {"c2", "35"}, {"g2", "25"}, {"h3", "12,5"},
    };
    std::string keys;
    for (const auto& p : points) {
        keys += point(p.first, p.second);
    }
    script(t.terminal, keys);
    EXPECT_EQ(t.run(Page::EntryStart), Ending::ScriptExhausted);
    auto& record = t.record();
    // Tone numbers count semitones from C = 1: G is 8, c is 13, and each further octave adds 12 up
    // to h3 = 60.
    const std::vector<float> tones{1, 8, 13, 20, 25, 32, 37, 44, 60};
    // The decimal commas typed above come back as points. These fractions are exact in binary, so
    // they can be compared without a tolerance.
    const std::vector<float> figures{155.25F, 120, 100, 80, 60, 45.5F, 35, 25, 12.5F};
    for (int k = 1; k <= 9; ++k) {
        EXPECT_EQ(record.toneName(k), points[static_cast<std::size_t>(k - 1)].first);
        EXPECT_EQ(record.toneNo(k), tones[static_cast<std::size_t>(k - 1)]) << k;
        EXPECT_EQ(record.figure(k), figures[static_cast<std::size_t>(k - 1)]) << k;
        if (k >= 3) {
            EXPECT_EQ(record.present(k), 1.0F) << k;
        }
    }
    // Point 9 completes the page: straight on to the confirmation.
    EXPECT_EQ(t.text(17, 28, 19), "weiter mit Return !");
    // The first run stops at the confirmation, before anything is computed, so a second program
    // gets the same keys and a Return. The x before it must be dropped there. No empty tone is
    // needed to end the entry, as point 9 does that itself.
    const auto confirmed = runKeys(keys + "x\r");
    const auto& ratios = confirmed->record().ratios;
    for (int k = 1; k <= 8; ++k) {
        // The ratio is the factor per semitone, the n-th root of the quotient of two neighbouring
        // figures for a span of n semitones. For k = 1 that is 155.25 / 120 = 1.29375 over 8 - 1 =
        // 7 semitones, about 1.0375.
        const double expected = std::exp(
            std::log(static_cast<double>(figures[static_cast<std::size_t>(k - 1)]) /
                     static_cast<double>(figures[static_cast<std::size_t>(k)])) /
            static_cast<double>(tones[static_cast<std::size_t>(k)] - tones[static_cast<std::size_t>(k - 1)]));
        EXPECT_FLOAT_EQ(ratios[static_cast<std::size_t>(k - 1)], static_cast<float>(expected)) << k;
    }
}

TEST(EntryPage, TheConfirmationLinesAndOtherKeysDropped)
{
    // The third tone is left empty, which ends the entry after two points. The keys behind that
    // Return arrive at the confirmation and must neither leave it nor change it.
    const std::string keys = point("C", "100") + point("c", "50") + "\rxy{Up} ";
    {
        const auto t = runKeys(keys);
        EXPECT_EQ(t->text(16, 26, 23), "Ton verlängern mit F4 !");
        EXPECT_EQ(t->attr(16, 26), Attribute::of(14, 4));
        EXPECT_EQ(t->text(17, 28, 19), "weiter mit Return !");
        EXPECT_EQ(t->attr(17, 28), Attribute::of(4, 0));
        EXPECT_EQ(t->screen().color(), Attribute::of(7, 0));
        EXPECT_EQ(t->record().ratio(1), 0.0F) << "nothing computed before Return";
    }
    TestProgram t;
    // The ratios start at -1, a value no computed ratio can have, so a span that was left alone
    // can be told from one computed as 0.
    t.record().ratios.fill(-1.0F);
    script(t.terminal, keys + "\r");
    EXPECT_EQ(t.run(Page::EntryStart), Ending::ScriptExhausted);
    // C = 100 and c = 50: 2 ^ (1/12), and no later span computed.
    EXPECT_EQ(t.record().ratio(1), static_cast<float>(std::pow(2.0, 1.0 / 12.0)));
    EXPECT_EQ(t.record().ratio(2), -1.0F);
    EXPECT_EQ(t.record().present(3), 0.0F);
}

// The input error of a refused tone: the messages, the page drawn around
// them, the defaults kept, and the messages gone when the first tone is
// accepted.
TEST(EntryPage, RefusedToneFieldRestartsThePage)
{
    // The tone field refuses a number while it is being typed, without waiting for Return. Here 1,
    // 2, 3 and 5 are refused, while the ToneField test shows that 0, 0.5 and -5 pass.
    struct Case {
        const char* what;
        std::string keys;
    };
    const std::vector<Case> cases{
        {"a digit in the first tone field", "1"},
        {"a number after a point in the third", twoPoints + "5"},
        {"a digit after the text is deleted", twoPoints + "0,9\b\b\b2"},
        {"a number after the default is deleted", twoPoints + "{F1}\b\b3"},
        // Return waiting before the pass that would refuse the 5.
        {"a number and Return typed ahead", twoPoints + "{^5\r}"},
    };
    for (const auto& c : cases) {
        auto p = runKeys(c.keys);
        auto& t = *p;
        const std::string screen = t.screen().toText();
        EXPECT_EQ(t.text(12, 32, 14), "Eingabefehler!") << c.what << '\n' << screen;
        EXPECT_EQ(t.attr(12, 32), Attribute::of(4, 0)) << c.what;
        EXPECT_EQ(t.text(14, 29, 20), "Eingabe korregieren!") << c.what;
        EXPECT_EQ(t.attr(14, 29), Attribute::of(4, 0)) << c.what;
        EXPECT_EQ(t.text(1, 14, 10), " Töne in d") << c.what;
        EXPECT_EQ(t.text(24, 31, 21), " Abbrechen mit F10 ! ") << c.what;
        EXPECT_EQ(t.screen().row(), 5) << c.what << ": waits at the first tone";
        EXPECT_EQ(t.text(8, 1, 30), std::string(30, ' ')) << c.what;
        // In the first case the refusal comes before any tone was stored, so there is no default
        // to look for. The other cases have stored c for point 1, and deleting it in the field
        // does not remove it from the record.
        const bool typedBefore = t.record().toneName(1) == "c";
        if (typedBefore) {
            EXPECT_EQ(t.text(5, 1, 25), "Erster Ton?            c ") << c.what;
        }
        // The messages stay while the first tone is edited and go when it
        // is accepted.
        const auto editing = runKeys(c.keys + "d");
        EXPECT_EQ(editing->text(12, 32, 14), "Eingabefehler!") << c.what;
        // Where c is offered, the d is appended and the accepted text is "cd". That is no tone
        // name, but names are looked up only when the list is computed, so the field takes it and
        // the messages go.
        const auto accepted = runKeys(c.keys + "d\r");
        EXPECT_EQ(accepted->text(12, 32, 14), std::string(14, ' ')) << c.what;
        EXPECT_EQ(accepted->text(14, 29, 20), std::string(20, ' ')) << c.what;
        EXPECT_EQ(accepted->attr(12, 32), Attribute::of(7, 0)) << c.what;
    }
}

// Errors raised by a calculation, a conversion or the cursor position must all end in the same
// recovery: messages shown, page drawn again, waiting at point 1.
TEST(EntryPage, RunTimeErrorsEndInTheRecoveryWithTheValuesKept)
{
    struct Case {
        const char* what;
        std::string keys;
    };
    // The overlong texts are measured to put the cursor just past the last column. Left fields
    // start at column 24, and 24 + 57 = 81. Right fields and the extension field start at column
    // 73, and 73 + 8 = 81. An arrow key counts as two characters, so "abcdef" and {Up} also make
    // 8. The figure 1e39 lies above the single-precision limit of about 3.4e38.
    const std::vector<Case> cases{
        {"Return on the first tone of the first list", "\r\r"},
        {"figure 0 for point 2", point("C", "100") + point("c", "") + "\r\r"},
        {"a figure without a number", point("C", "100") + point("c", "abc") + "\r\r"},
        {"the same tone twice", point("C", "100") + point("C", "50") + "\r\r"},
        {"a name not in the table", point("C", "100") + point("cis", "50") + "\r\r"},
        {"figures of different sign", point("C", "100") + point("c", "-50") + "\r\r"},
        {"a figure too large for single precision", point("C", "1e39")},
        {"a tone text too large for single precision", "-1e39"},
        {"a left tone field beyond column 80", std::string(57, 'x')},
        {"a left value field beyond column 80", "c\r" + std::string(57, '7')},
        {"a right tone field beyond column 80", fivePoints + "abcdefgh"},
        {"a right value field beyond column 80", fivePoints + "d2\r12345678"},
        {"an arrow key at the end of a right tone field", fivePoints + "abcdef{Up}"},
        {"an extension tone beyond column 80", twoPoints + "\r{F4}abcdefgh"},
    };
    for (const auto& c : cases) {
        auto p = runKeys(c.keys);
        auto& t = *p;
        EXPECT_EQ(t.text(12, 32, 14), "Eingabefehler!") << c.what << '\n' << t.screen().toText();
        EXPECT_EQ(t.text(14, 29, 20), "Eingabe korregieren!") << c.what;
        EXPECT_EQ(t.text(21, 27, 10), "  Erste  S") << c.what;
        EXPECT_EQ(t.screen().row(), 5) << c.what;
        // The recovery must have been left again by the time the page waits, not still be in
        // progress while the user types.
        EXPECT_FALSE(t.console.handlingError()) << c.what;
    }
}

// Each script is the one before it with another Return, so the defaults are checked field by
// field: tone and figure of point 1 on rows 5 and 6, then those of point 2 on rows 8 and 9.
TEST(EntryPage, DefaultsOfferedAfterTheRecovery)
{
    // Figure 0 for point 2 ends in the recovery at Return.
    const std::string error = point("C", "100") + point("c", "") + "\r\r";
    EXPECT_EQ(runKeys(error)->text(5, 1, 25), "Erster Ton?            C ");
    {
        const auto t = runKeys(error + "\r");
        EXPECT_EQ(t->text(6, 1, 28), "Mensurangabe?          100  ");
        // The figure 100 starts at column 24 and takes three columns, so the cursor stands at 27,
        // ready to append or delete.
        EXPECT_EQ(t->screen().column(), 27) << "the cursor after the figure";
    }
    EXPECT_EQ(runKeys(error + "\r\r")->text(8, 1, 25), "Nächster Ton?          c ");
    const auto t = runKeys(error + "\r\r\r");
    // The figure 0 of point 2: the blinking marker on the digit of the 0.
    EXPECT_EQ(t->text(9, 23, 3), " * ");
    EXPECT_EQ(t->attr(9, 24), blinking7);
}

// Checks which texts the first tone field stores and which end the entry. An empty field at Return
// means the end, even when a default was deleted to get there, and the stored name is then left as
// it was.
TEST(EntryPage, ToneField)
{
    struct Case {
        const char* what;
        const char* preset;
        std::string keys;
        std::string stored;
        bool confirmation;  // ended the typing of points
    };
    // The arrow key is stored as a NUL and a letter. The expected string therefore needs its
    // explicit length, as a plain literal would end at the NUL.
    const std::vector<Case> cases{
        {"a name", "", "c1\r", "c1", false},
        {"a default taken over", "fs", "\r", "fs", false},
        {"the default edited", "fs", "\b\bgs1\r", "gs1", false},
        {"the default deleted: end of entering, the name stays", "a", "\b\r", "a", true},
        {"Return on the empty field", "", "\r", "", true},
        {"a negative number passes", "", "-5\r", "-5", false},
        {"0.5 passes", "", "0.5\r", "0.5", false},
        {"0 passes", "", "0\r", "0", false},
        {"a blank is kept", "", " \r", " ", false},
        {"an arrow key is two characters", "", "c{Left}\r", std::string("c\0K", 3), false},
        {"Backspace on the empty field is ignored", "", "\b\bc\r", "c", false},
    };
    for (const auto& c : cases) {
        TestProgram t;
        t.record().toneName(1) = c.preset;
        script(t.terminal, c.keys);
        EXPECT_EQ(t.run(Page::EntryStart), Ending::ScriptExhausted) << c.what;
        EXPECT_EQ(t.record().toneName(1), c.stored) << c.what;
        // Compares two truth values, so a case also fails when the confirmation appears where the
        // next field was expected.
        EXPECT_EQ(t.text(17, 28, 19) == "weiter mit Return !", c.confirmation) << c.what << '\n'
                                                                               << t.screen().toText();
        EXPECT_EQ(t.text(12, 32, 14), std::string(14, ' ')) << c.what;
    }
}

// Checks how a typed figure is read and how the field looks afterwards. Reading takes the leading
// number and stops at the first character that does not fit: "3a" gives 3, "1.2.3" gives 1.2 and
// "abc" gives 0.
TEST(EntryPage, ValueField)
{
    struct Case {
        const char* what;
        float preset;
        std::string keys;
        float stored;
        const char* shown;  // from column 23 of row 6
    };
    // The marker is laid over column 24 of a default that counts as none. A preset of 0.005 is
    // written as .005, so the marker replaces its point and leaves "*005". Backspace works on the
    // default's text: 12.5 loses its 5, and the 7 makes it 12.7.
    const std::vector<Case> cases{
        {"a decimal comma becomes a point", 0, "12,5\r", 12.5F, " 12.5 "},
        {"7,25", 0, "7,25\r", 7.25F, " 7.25 "},
        {"the default taken over", 12.5F, "\r", 12.5F, " 12.5 "},
        {"four Backspaces leave the blank, a fifth does nothing", 12.5F, "\b\b\b\b\b\r", 0.0F, "      "},
        {"the default edited", 12.5F, "\b7\r", 12.7F, " 12.7 "},
        {"a trailing letter is ignored", 0, "3a\r", 3.0F, " 3a   "},
        {"letters only give 0", 0, "abc\r", 0.0F, " abc  "},
        {"a figure below 0.01 is offered as none", 0.005F, "\r", 0.0F, " *005 "},
        {"Return on no figure leaves 0", 0, "\r", 0.0F, " *   "},
        {"a negative figure", 0, "-3\r", -3.0F, " -3  "},
        {"a second point", 0, "1.2.3\r", 1.2F, " 1.2.3"},
    };
    for (const auto& c : cases) {
        TestProgram t;
        t.record().toneName(1) = "c";
        t.record().figure(1) = c.preset;
        // The first Return takes over the preset tone c, which brings the program to the figure
        // field that the case's keys are meant for.
        script(t.terminal, "\r" + c.keys);
        EXPECT_EQ(t.run(Page::EntryStart), Ending::ScriptExhausted) << c.what;
        EXPECT_EQ(t.record().figure(1), c.stored) << c.what;
        const std::string shown = c.shown;
        EXPECT_EQ(t.text(6, 23, static_cast<int>(shown.size())), shown) << c.what << '\n'
                                                                        << t.screen().toText();
    }
}

// An empty figure field shows the marker in its first column with the cursor on it, and the first
// character typed takes its place and its colour.
TEST(EntryPage, ValueFieldMarker)
{
    TestProgram t;
    t.record().toneName(1) = "c";
    script(t.terminal, "\r");
    EXPECT_EQ(t.run(Page::EntryStart), Ending::ScriptExhausted);
    EXPECT_EQ(t.text(6, 1, 26), "Mensurangabe?          *  ");
    EXPECT_EQ(t.attr(6, 24), blinking7);
    EXPECT_EQ(t.attr(6, 1), Attribute::of(6, 0));
    EXPECT_EQ(t.screen().column(), 24);
    const auto typed = runKeys("c\r4");
    EXPECT_EQ(typed->text(6, 23, 3), " 4 ");
    EXPECT_EQ(typed->attr(6, 24), Attribute::of(7, 0));
}

// F4 at the confirmation clears both of its lines and opens a tone field on row 17. The three
// parts look at the field with an old name, the field without one, and the result once a tone is
// entered.
TEST(EntryPage, TheExtensionAtTheConfirmation)
{
    const std::string keys = twoPoints + "\r{F4}";
    {
        TestProgram t;
        t.record().extensionToneName = "old";
        script(t.terminal, keys);
        EXPECT_EQ(t.run(Page::EntryStart), Ending::ScriptExhausted);
        EXPECT_EQ(t.text(16, 26, 46), std::string(46, ' ')) << t.screen().toText();
        EXPECT_EQ(t.text(17, 28, 22), std::string(22, ' '));
        EXPECT_EQ(t.text(17, 50, 26), "Zu verlängernderTon ?  old");
        EXPECT_EQ(t.attr(17, 50), Attribute::of(6, 0));
        EXPECT_EQ(t.attr(17, 73), Attribute::of(6, 0));
        // The field starts at column 73 and "old" takes three columns, so the cursor waits at 76.
        EXPECT_EQ(t.screen().column(), 76);
    }
    {
        const auto t = runKeys(keys);
        EXPECT_EQ(t->text(17, 73, 1), "*");
        EXPECT_EQ(t->attr(17, 73), blinking7);
    }
    TestProgram t;
    t.record().extensionToneName = "old";
    // Three Backspaces remove "old" before c2 is typed, otherwise the field would hold "oldc2".
    script(t.terminal, keys + "\b\b\bc2\r");
    EXPECT_EQ(t.run(Page::EntryStart), Ending::ScriptExhausted);
    auto& record = t.record();
    EXPECT_EQ(record.extensionToneName, "c2");
    EXPECT_EQ(record.extensionToneNo, 37.0F);
    EXPECT_EQ(record.extensionRequested, 0.0F);
    // The last point moves from c1 to c2 along the ratio of its span. From 60 at c to 30 at c1 the
    // figure halves over 12 semitones, so another 12 semitones, from 25 to 37, halve it again to
    // 15.
    EXPECT_EQ(record.toneNo(2), 37.0F);
    EXPECT_EQ(record.figure(2), 15.0F);
    EXPECT_EQ(record.toneName(2), "c2");
    EXPECT_EQ(keyStates(t), "off off off off");
}

// A text that is no tone name would come back as the moved point's tone:
// the point takes the name of its tone instead, so that it is not refused
// again and again when the list is typed again.
// A row of 80 characters: the texts (UTF-8) at their columns, blanks between.
std::string rowOf(const std::vector<std::pair<int, std::string>>& texts)
{
    std::string row(80, ' ');
    for (const auto& [column, text] : texts) {
        // The text is converted before it is placed, so one byte is one column and the blanks it
        // replaces match it in number. The row stays 80 long as long as the text ends by column
        // 80.
        row.replace(static_cast<std::size_t>(column - 1), utf8ToCp437(text).size(), utf8ToCp437(text));
    }
    return cp437ToUtf8(row);
}

// A tone that is no name or that does not rise above the one before ends,
// when the list is computed, in the input error with its reason on row 19;
// the page starts again around it with everything offered.
TEST(EntryPage, ATonePastTheTableOrNotRisingIsAnInputErrorWithItsReason)
{
    struct Case {
        const char* what;
        std::string keys;
        std::string reason;
        const char* firstTone;  // offered again in point 1's field
    };
    // Most scripts end in two Returns, the first on the empty next tone and the second at the
    // confirmation. Nine points need only the last one. There H is 12 and follows c, which is 13,
    // so the tone falls. An extension to c1 fails because it has to lie above the last point,
    // which is c1 already.
    const std::vector<Case> cases{
        {"cis", point("c", "60") + point("cis", "50") + "\r\r", "Ton \"cis\" gibt es nicht (C, Cs, D ... h3)",
         "c"},
        {"a name in another case, at point 1", point("C1", "60") + point("c", "50") + "\r\r",
         "Ton \"C1\" gibt es nicht (C, Cs, D ... h3)", "C1"},
        {"falling points", point("c", "60") + point("C", "100") + "\r\r",
         "Ton C nicht über dem Ton davor (c)", "c"},
        {"the same tone twice", point("c", "60") + point("c", "50") + "\r\r",
         "Ton c nicht über dem Ton davor (c)", "c"},
        {"falling at point 9",
         point("C", "9") + point("D", "8") + point("E", "7") + point("F", "6") + point("G", "5") +
             point("A", "4") + point("H", "3") + point("c", "2") + point("H", "1") + "\r",
         "Ton H nicht über dem Ton davor (c)", "C"},
        {"an extension tone that is no name", twoPoints + "\r{F4}5\r",
         "Ton \"5\" gibt es nicht (C, Cs, D ... h3)", "c"},
        {"an extension onto the next point's tone", twoPoints + "\r{F4}c1\r",
         "Ton c1 nicht über dem Ton davor (c1)", "c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The lookup number preset below is that of c1. If "cis" took it over, it would count as
        // 25 after c = 13, rise properly and be accepted without an error.
        TestProgram t;
        // An earlier list's lookup: the name that is none must not take its tone.
        t.record().lookupToneNo = 25;
        script(t.terminal, c.keys);
        EXPECT_EQ(t.run(Page::EntryStart), Ending::ScriptExhausted);
        const std::string screen = t.screen().toText();
        // Whole rows are compared here, so remains of the confirmation or of an earlier text
        // beside the messages would show up as well.
        EXPECT_EQ(t.row(12), rowOf({{32, "Eingabefehler!"}})) << screen;
        EXPECT_EQ(t.row(14), rowOf({{29, "Eingabe korregieren!"}}));
        EXPECT_EQ(t.row(19), rowOf({{1, c.reason}}));
        EXPECT_EQ(t.attr(12, 32), Attribute::of(4, 0));
        EXPECT_EQ(t.attr(19, 1), Attribute::of(8, 0));
        EXPECT_EQ(t.row(5), rowOf({{1, "Erster Ton?            " + std::string(c.firstTone)}}));
        EXPECT_EQ(t.attr(5, 24), Attribute::of(7, 0));
        EXPECT_EQ(t.row(1),
                  rowOf({{14, " Töne in der Schreibweise C, Cs, c, cs, c1, cs1, u.s.w. eingeben! "}}));
        EXPECT_EQ(t.row(21), rowOf({{27, "  Erste  Spalte  wiederholen  mit  F1  ! "}}));
        EXPECT_EQ(t.row(8), std::string(80, ' ')) << "only point 1 is drawn so far";
        EXPECT_EQ(t.screen().row(), 5);
        // The cursor stands behind the offered name: column 25 after "c", column 26 after "C1".
        EXPECT_EQ(t.screen().column(), 24 + static_cast<int>(std::string(c.firstTone).size()));
        EXPECT_FALSE(t.console.handlingError());
    }
}

// Once the tone is put right, the messages and the reason go, and the list
// is made from the points as offered.
TEST(EntryPage, TheCorrectedToneMakesTheList)
{
    const std::string keys = point("c", "60") + point("cis", "50") + "\r\r";
    // Point 1 as offered, point 2's tone typed anew.
    const auto t = runKeys(keys + "\r\r\b\b\bc1\r\r\r\r");
    EXPECT_EQ(t->row(12), std::string(80, ' '));
    EXPECT_EQ(t->row(14), std::string(80, ' '));
    // The list's question stands on the same row as the reason did, so comparing the whole row
    // also proves that the reason is gone.
    EXPECT_EQ(t->row(19), rowOf({{37, "Liste OK?"}}));
    EXPECT_EQ(t->text(2, 2, 16), "MENSURLISTE FÜR:") << t->screen().toText();
    EXPECT_EQ(t->record().toneName(2), "c1");
    EXPECT_EQ(t->record().toneNo(2), 25.0F);
    // From c = 13 to c1 = 25 there are 12 semitones, so the ratio is the twelfth root of 60 / 50,
    // about 1.0153.
    EXPECT_FLOAT_EQ(t->record().ratio(1), static_cast<float>(std::pow(60.0 / 50.0, 1.0 / 12.0)));
}

// Unlike the tone field of a point, the extension field lets a digit through. The 5 is stored and
// fails only at the lookup, which must happen before the last point is changed.
TEST(EntryPage, AnExtensionToneThatIsNoName)
{
    TestProgram t;
    script(t.terminal, twoPoints + "\r{F4}5\r");
    EXPECT_EQ(t.run(Page::EntryStart), Ending::ScriptExhausted);
    auto& record = t.record();
    EXPECT_EQ(record.extensionToneName, "5");
    EXPECT_EQ(record.extensionRequested, 0.0F);
    // No point moved: the page offers them as typed.
    EXPECT_EQ(record.toneNo(1), 13.0F);
    EXPECT_EQ(record.toneName(1), "c");
    EXPECT_EQ(record.figure(1), 60.0F);
    EXPECT_EQ(record.toneNo(2), 25.0F);
    EXPECT_EQ(record.toneName(2), "c1");
    EXPECT_EQ(record.figure(2), 30.0F);
    EXPECT_EQ(t.text(12, 32, 14), "Eingabefehler!");
    EXPECT_EQ(t.text(19, 1, 39), "Ton \"5\" gibt es nicht (C, Cs, D ... h3)");
    // Offered again at the next F4.
    const auto again = runKeys(twoPoints + "\r{F4}5\r" + "\r\r\r\r\r{F4}");
    EXPECT_EQ(again->text(17, 50, 24), "Zu verlängernderTon ?  5") << again->screen().toText();
}

}  // namespace
}  // namespace scalelist::testing
