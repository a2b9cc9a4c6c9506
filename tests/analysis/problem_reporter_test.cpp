/*
 * Checks the lines a ProblemReporter writes and the status it ends with, then how message() puts
 * values into a text. A case hands its callback a fresh reporter on a temporary file, and the
 * bytes are read back from that file to be compared. The same cases run under two program names,
 * since the name heads the line.
 */
#include "analysis/text/messages.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace scalelist {
namespace {

struct Told {
    std::string err;
    int status;
};

// What the reporter writes to its stream, read back whole.
Told tell(std::string_view program, const std::function<void(ProblemReporter&)>& report)
{
    std::FILE* err = std::tmpfile();
    ProblemReporter reporter(err, program);
    report(reporter);
    // The position after the last write is the number of bytes written, so it has to be taken
    // before the rewind. The rewind is also what allows a stream just written to be read.
    std::string text(static_cast<std::size_t>(std::ftell(err)), '\0');
    std::rewind(err);
    text.resize(std::fread(text.data(), 1, text.size(), err));
    std::fclose(err);
    return {text, reporter.status()};
}

TEST(ProblemReporter, EachKindOfProblemIsOneLineUnderTheProgramsNameAndSetsTheStatus)
{
    struct Case {
        const char* what;
        std::function<void(ProblemReporter&)> report;
        // With nullptr the text is not compared, only the status.
        const char* line;  // after "NAME: "
        int status;
    };
    const std::vector<Case> cases{
        {"nothing", [](ProblemReporter&) {}, nullptr, 0},
        {"a file", [](ProblemReporter& r) { r.problem("a.TXT", 0, "nicht vorhanden"); },
         "a.TXT: nicht vorhanden\n", 1},
        {"a line", [](ProblemReporter& r) { r.problem("a.TXT", 12, "Tabelle bricht ab"); },
         "a.TXT:12: Tabelle bricht ab\n", 1},
        {"no file", [](ProblemReporter& r) { r.problem("Ausgabe nicht geschrieben: x"); },
         "Ausgabe nicht geschrieben: x\n", 1},
        {"a call", [](ProblemReporter& r) { r.wrongCall("keine Datei angegeben"); },
         "keine Datei angegeben\n", 2},
        {"a notice", [](ProblemReporter& r) { r.notice("Hinweis"); }, "Hinweis\n", 0},
        {"a call outweighs a file",
         [](ProblemReporter& r) {
             // The graver problem comes first, so the later one must not lower the status from 2
             // to 1.
             r.wrongCall("falsch");
             r.problem("a.TXT", 0, "leer");
         },
         nullptr, 2},
    };
    for (const std::string_view program : {"scalelist-analyse", "scalelist-book"}) {
        for (const Case& c : cases) {
            const Told told = tell(program, c.report);
            if (c.line != nullptr) {
                EXPECT_EQ(told.err, std::string(program) + ": " + c.line) << c.what;
            }
            EXPECT_EQ(told.status, c.status) << c.what;
        }
    }
}

TEST(ProblemReporter, TheAnalysisNameIsTheOneWithoutAName)
{
    std::FILE* err = std::tmpfile();
    ProblemReporter reporter(err);
    reporter.wrongCall("keine Datei angegeben");
    // More room than the 41 bytes expected; the count fread returns cuts the rest off.
    std::string text(64, '\0');
    std::rewind(err);
    text.resize(std::fread(text.data(), 1, text.size(), err));
    std::fclose(err);
    EXPECT_EQ(text, "scalelist-analyse: keine Datei angegeben\n");
}

TEST(Message, ValuesFillTheBracesInOrder)
{
    EXPECT_EQ(message(Message::planSectionTwice, {"p.plan", "3", "Gedackt", "1"}),
              "p.plan, Zeile 3: [Gedackt] steht schon in Zeile 1");
    // Values go in as given: the quotation marks around x come from the caller.
    EXPECT_EQ(message(Message::settingNoFraction, {"Aufschnitt", "\"x\"", "über 0 bis 1/2"}),
              "Aufschnitt \"x\" ist keine Zahl, erwartet über 0 bis 1/2 (z. B. 1/4, 2/9 oder 0,25)");
    // A missing value leaves its place empty rather than reading past the list.
    EXPECT_EQ(message(Message::noSuchTone), "Ton  gibt es nicht (C, Cs, D ... h3)");
}

}  // namespace
}  // namespace scalelist
