#include "flow/entry_flow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace scalelist::testing {
namespace {

// The function-key states of every phase of the entry page, for every
// deliverable by its key variant (F4 disarmed or kept at each start), read
// where the script leaves the program waiting.
TEST(EntryKeys, StatesOfF1ToF4ByPhase)
{
    struct Case {
        const char* phase;
        std::string keys;
        const char* disarmed;
        const char* kept;
    };
    const std::vector<Case> cases{
        {"left column, first pass", "", "on off on off", "on off on off"},
        {"right column, first pass", fivePoints, "on on on off", "on on on off"},
        {"confirmation without the right column", twoPoints + "\r", "on off on on", "on off on on"},
        {"confirmation after the right column", fivePoints + "\r", "on on on on", "on on on on"},
        {"extension tone field", twoPoints + "\r{F4}", "on off on suspended", "on off on suspended"},
        {"left column after F1 at the confirmation", twoPoints + "\r{F1}", "on off on off", "on off on on"},
        {"right column after F1 at the confirmation", twoPoints + "\r{F1}" + fivePoints, "on on on off",
         "on on on on"},
        {"right column through F2", twoPoints + "\r{F1}" + fivePoints + "{F2}", "on on on off",
         "on on on off"},
        {"header after F3 at the confirmation", twoPoints + "\r{F3}", "on off off on", "on off off on"},
        {"left column after F3 and the header", twoPoints + "\r{F3}\r\r\r\r", "on off on off",
         "on off on on"},
        {"left column after a refused tone with F4 on", twoPoints + "\r{F1}\b1", "on off on off",
         "on off on on"},
        {"left column after an error in the right column", fivePoints + "abcdefgh", "on on on off",
         "on on on off"},
        // A key stays suspended from its handler until it is disabled: the
        // variant that keeps F4 never disables it on the way back to the confirmation.
        {"confirmation after F1 in the extension tone field", twoPoints + "\r{F4}{F1}" + twoPoints + "\r",
         "on off on on", "on off on suspended"},
        {"after the confirmation (the list)", twoPoints + "\r\r", "off off off off", "off off off off"},
    };
    for (const auto& c : cases) {
        for (const Deliverable* deliverable : deliverables) {
            TestProgram t{*deliverable};
            script(t.terminal, c.keys);
            EXPECT_EQ(t.run(Page::EntryStart), Ending::ScriptExhausted) << c.phase;
            EXPECT_EQ(keyStates(t), keepsF4(*deliverable) ? c.kept : c.disarmed)
                << c.phase << " (" << deliverable->name << ")\n"
                << t.screen().toText();
        }
    }
}

// Where F4 is kept (escp) it stays enabled after F1 at the confirmation and
// makes the extension at once; where it is disarmed (pcl) the field takes it
// as its two-character text.
TEST(EntryKeys, F4WhileTypingPointsAfterF1AtTheConfirmation)
{
    for (const Deliverable* deliverable : deliverables) {
        TestProgram t{*deliverable};
        script(t.terminal, twoPoints + "\r{F1}{F4}");
        EXPECT_EQ(t.run(Page::EntryStart), Ending::ScriptExhausted);
        if (keepsF4(*deliverable)) {
            EXPECT_EQ(t.text(17, 50, 24), "Zu verlängernderTon ?  *") << t.screen().toText();
            EXPECT_EQ(t.text(16, 26, 23), std::string(23, ' '));
        } else {
            EXPECT_EQ(t.screen().at(5, 25).ch, 0);
            EXPECT_EQ(t.screen().at(5, 26).ch, '>');
            EXPECT_EQ(t.text(17, 50, 23), std::string(23, ' ')) << t.screen().toText();
        }
    }
}

TEST(EntryKeys, F4AfterF1AtTheConfirmationMakesTheExtensionWhereF4IsKept)
{
    for (const Deliverable* deliverable : deliverables) {
        TestProgram t{*deliverable};
        script(t.terminal, twoPoints + "\r{F1}{F4}\r");
        EXPECT_EQ(t.run(Page::EntryStart), Ending::ScriptExhausted);
        auto& record = t.record();
        if (keepsF4(*deliverable)) {
            // The extension tone was empty, which is no tone: the input
            // error, the points as they were.
            EXPECT_EQ(record.toneNo(1), 13.0F);
            EXPECT_EQ(record.figure(1), 60.0F);
            EXPECT_EQ(record.toneName(1), "c");
            EXPECT_EQ(t.text(12, 32, 14), "Eingabefehler!");
            EXPECT_EQ(t.text(19, 1, 38), "Ton \"\" gibt es nicht (C, Cs, D ... h3)");
            EXPECT_EQ(keyStates(t), "on off on off");
        } else {
            EXPECT_EQ(record.toneName(1), std::string("c\0>", 3));
            EXPECT_EQ(record.toneNo(1), 13.0F);
            EXPECT_EQ(t.text(6, 1, 13), "Mensurangabe?") << "waits at the figure of point 1";
        }
    }
}

TEST(EntryKeys, F4AfterARefusedToneWhereF4IsKept)
{
    for (const Deliverable* deliverable : deliverables) {
        TestProgram t{*deliverable};
        script(t.terminal, twoPoints + "\r{F1}\b1{F4}");
        EXPECT_EQ(t.run(Page::EntryStart), Ending::ScriptExhausted);
        if (keepsF4(*deliverable)) {
            EXPECT_EQ(t.text(17, 50, 23), "Zu verlängernderTon ?  ") << t.screen().toText();
        } else {
            // After the default c that the restart offers again.
            EXPECT_EQ(t.screen().at(5, 25).ch, 0) << t.screen().toText();
            EXPECT_EQ(t.screen().at(5, 26).ch, '>');
        }
        EXPECT_EQ(t.text(12, 32, 14), "Eingabefehler!");
    }
}

// F2 and F4 are not trapped while the left column is typed the first time:
// the field takes their two-character texts.
TEST(EntryKeys, DisabledKeysInTheLeftColumnAreText)
{
    for (const Deliverable* deliverable : deliverables) {
        TestProgram t{*deliverable};
        script(t.terminal, "c{F2}{F4}\r");
        EXPECT_EQ(t.run(Page::EntryStart), Ending::ScriptExhausted);
        EXPECT_EQ(t.record().toneName(1), std::string("c\0<\0>", 5)) << deliverable->name;
    }
}

TEST(EntryKeys, F2InTheRightColumnBlanksItAndStartsAgainAtPoint6)
{
    for (const Deliverable* deliverable : deliverables) {
        TestProgram t{*deliverable};
        // Point 6 complete, point 7 being typed; F2, then a second F2 in the
        // same pass after typing into point 6 again.
        script(t.terminal, fivePoints + point("d2", "12") + "e2{F2}x{F2}");
        EXPECT_EQ(t.run(Page::EntryStart), Ending::ScriptExhausted);
        const std::string screen = t.screen().toText();
        EXPECT_EQ(t.text(5, 50, 27), "Nächster Ton?          d2  ") << deliverable->name << '\n' << screen;
        for (int row = 6; row <= 15; ++row) {
            EXPECT_EQ(t.text(row, 49, 31), std::string(31, ' ')) << row << '\n' << screen;
        }
        EXPECT_EQ(t.text(5, 1, 24), "Erster Ton?            c") << screen;
        EXPECT_EQ(t.text(18, 1, 26), "Mensurangabe?          15 ") << screen;
        EXPECT_EQ(t.record().present(6), 0.0F);
        EXPECT_EQ(t.record().toneName(6), "d2");
        EXPECT_EQ(t.record().toneName(7), "");
        EXPECT_EQ(t.screen().row(), 5);
        EXPECT_EQ(t.screen().column(), 75);
    }
}

TEST(EntryKeys, F2AtTheConfirmationBlanksItsLines)
{
    for (const Deliverable* deliverable : deliverables) {
        TestProgram t{*deliverable};
        script(t.terminal, fivePoints + point("d2", "12") + "\r{F2}");
        EXPECT_EQ(t.run(Page::EntryStart), Ending::ScriptExhausted);
        EXPECT_EQ(t.text(16, 26, 53), std::string(53, ' ')) << t.screen().toText();
        EXPECT_EQ(t.text(17, 26, 53), std::string(53, ' '));
        EXPECT_EQ(t.text(5, 50, 25), "Nächster Ton?          d2");
        EXPECT_EQ(t.text(6, 50, 10), std::string(10, ' '));
        EXPECT_EQ(keyStates(t), "on on on off") << deliverable->name;
    }
}

// F2 and F4 pressed together at the confirmation: F4 is acted upon before
// the repeat's first step, so the repeat is abandoned with the right
// column's marks still set, and the list is made and extended with point 6.
TEST(EntryKeys, F4ActedUponAsF2StartsAbandonsTheRepeat)
{
    for (const Deliverable* deliverable : deliverables) {
        TestProgram t{*deliverable};
        script(t.terminal, fivePoints + point("d2", "12") + "\r{F2}{^F4}e2\r");
        EXPECT_EQ(t.run(Page::EntryStart), Ending::ScriptExhausted);
        auto& record = t.record();
        EXPECT_EQ(record.printMark(6), 1.0F) << deliverable->name << ": the list took point 6 up";
        EXPECT_FLOAT_EQ(record.ratio(5), static_cast<float>(std::sqrt(15.0 / 12.0))) << deliverable->name;
        EXPECT_EQ(record.toneNo(6), 41.0F) << deliverable->name << ": point 6 carried on to e2";
        EXPECT_EQ(record.figure(6), 9.6F) << deliverable->name;
        EXPECT_EQ(record.toneNo(5), 37.0F) << deliverable->name;
        EXPECT_EQ(keyStates(t), "off off off off") << deliverable->name;
    }
}

TEST(EntryKeys, F1StartsThePageAgainFromPoint1)
{
    for (const Deliverable* deliverable : deliverables) {
        TestProgram t{*deliverable};
        script(t.terminal, fivePoints + point("d2", "12") + "e2{F1}");
        EXPECT_EQ(t.run(Page::EntryStart), Ending::ScriptExhausted);
        const std::string screen = t.screen().toText();
        EXPECT_EQ(t.text(5, 1, 24), "Erster Ton?            c") << screen;
        EXPECT_EQ(t.text(6, 1, 30), std::string(30, ' ')) << screen;
        EXPECT_EQ(t.text(5, 50, 30), std::string(30, ' ')) << screen;
        EXPECT_EQ(t.text(21, 27, 41), "  Erste  Spalte  wiederholen  mit  F1  ! ");
        auto& record = t.record();
        for (int k = 3; k <= 5; ++k) {
            EXPECT_EQ(record.present(k), 0.0F) << k;
        }
        EXPECT_EQ(record.present(6), 1.0F) << "F1 clears the marks of the left column only";
        EXPECT_EQ(record.toneName(6), "d2");
        EXPECT_EQ(record.figure(5), 15.0F);
    }
}

TEST(EntryKeys, F3GoesBackToTheHeaderWithItsTexts)
{
    for (const Deliverable* deliverable : deliverables) {
        TestProgram t{*deliverable};
        t.record().organName = "Dom";
        t.record().stopName = "Gedackt";
        script(t.terminal, twoPoints + "e1{F3}");
        EXPECT_EQ(t.run(Page::EntryStart), Ending::ScriptExhausted);
        EXPECT_EQ(t.text(4, 1, 22), "Für welche Orgel?  Dom") << t.screen().toText();
        EXPECT_EQ(t.screen().row(), 4) << "editing starts at the organ field";
        EXPECT_EQ(t.screen().column(), 23);
        script(t.terminal, "\r\r");
        EXPECT_EQ(t.run(Page::HeaderFull), Ending::ScriptExhausted);
        EXPECT_EQ(t.text(8, 1, 26), "Name Register!     Gedackt");
        for (int k = 3; k <= 9; ++k) {
            EXPECT_EQ(t.record().present(k), 0.0F) << k;
        }
    }
}

// F4 enabled at the confirmation stays so through F3: pressed on the header
// screen it asks for the extension tone there.
TEST(EntryKeys, F4OnTheHeaderAfterF3AtTheConfirmation)
{
    for (const Deliverable* deliverable : deliverables) {
        TestProgram t{*deliverable};
        script(t.terminal, twoPoints + "\r{F3}Do{F4}c2\r");
        EXPECT_EQ(t.run(Page::EntryStart), Ending::ScriptExhausted);
        auto& record = t.record();
        EXPECT_EQ(record.organName, "") << "the organ typed was dropped";
        EXPECT_EQ(record.toneNo(2), 37.0F);
        EXPECT_EQ(record.figure(2), 15.0F);
        EXPECT_EQ(keyStates(t), "off off off off");
    }
}

TEST(EntryKeys, F10EndsTheProgramOnTheEntryPage)
{
    for (const Deliverable* deliverable : deliverables) {
        TestProgram t{*deliverable};
        script(t.terminal, "\r\r\r\r" + twoPoints + "e{F10}");
        EXPECT_EQ(t.run(Page::HeaderFull), Ending::Quit);
    }
}

}  // namespace
}  // namespace scalelist::testing
