// A series written to the text file, through the whole program: what the
// user sees while the file is made and written, what the input-error screen
// says when it fails, and that the file keeps every whole list whatever
// write fails.

#include "entry_flow.h"
#include "output_fixture.h"

#include "base/error_reason.h"
#include "output/printer_profile.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace scalelist::testing {
namespace {

// Points C = 100 and H = 50: a table of one octave row.
const std::string points = "C\r100\rH\r50\r\r\r";
// The entry page after an input error offers every point again: Return on
// each field, on the empty third tone and at "weiter mit Return !".
const std::string pointsAgain = "\r\r\r\r\r\r";

// The keys of a series of two lists of the Dom's Prinzipal, 8' and 4', into
// the text file, then the end of the program; `recovery[k]` are the keys
// typed after list k + 1 failed.
std::string seriesKeys(const std::vector<std::string>& recovery = {"", ""})
{
    return "\r"                         // title screen
           "Dom\rHW\rPrinzipal\r8\r" +  // header
           points +
           "jnj" + recovery[0] +         // list OK, not printed, into the file
           "jjj4\r" +                    // same organ, division and stop; 4'
           points + "j" + recovery[1] +  // list OK: into the same file
           "nnj";                        // no more lists, back to DOS
}

void runSeries(TestProgram& t, const std::string& keys)
{
    t.terminal.type(keys);
    ASSERT_EQ(t.start(), Ending::End) << t.screen().toText();
    EXPECT_EQ(t.terminal.pendingKeys(), 0U);
}

// What a fault-free series leaves: the file, and its size before each write.
struct CleanSeries {
    std::string file;
    std::vector<std::size_t> sizeBeforeWrite;  // [0] before the first write
    std::size_t firstListSize = 0;
};

CleanSeries cleanSeries(const Deliverable& deliverable)
{
    CleanSeries clean;
    TestProgram t(deliverable);
    t.devices.observeFiles([&](std::string_view operation) {
        if (operation == "write") {
            clean.sizeBeforeWrite.push_back(t.devices.fileBytes("Dom.TXT").size());
        }
    });
    runSeries(t, seriesKeys());
    clean.file = t.devices.fileBytes("Dom.TXT");
    clean.firstListSize = clean.file.find(" MENSURLISTE", 1);
    return clean;
}

TEST(FileSeries, FileMessageIsOnTheTerminalWhileTheFileIsMadeAndWritten)
{
    TestProgram t;
    std::vector<std::string> seen;
    t.devices.observeFiles([&](std::string_view operation) {
        // The terminal shows what the screen holds whenever the disk works.
        EXPECT_EQ(t.terminal.lastFrame().toText(), t.screen().toText()) << operation;
        seen.push_back(std::string(operation) + ": " + cp437ToUtf8(t.terminal.lastFrame().rowText(11)));
    });
    runSeries(t, seriesKeys());

    const std::string made = std::string(25, ' ') + "Die Datei Dom wird erstellt !";
    const std::string written = std::string(24, ' ') + "Die Datei Dom wird geschrieben !";
    ASSERT_GE(seen.size(), 6U);
    EXPECT_EQ(seen[0], "md: " + made + std::string(80 - made.size(), ' '));
    EXPECT_EQ(seen[1], "open: " + made + std::string(80 - made.size(), ' '));
    EXPECT_EQ(seen[2], "write: " + made + std::string(80 - made.size(), ' ')) << "the title line";
    bool tableUnderMessage = false;
    for (const auto& s : seen) {
        tableUnderMessage =
            tableUnderMessage || s == "write: " + written + std::string(80 - written.size(), ' ');
    }
    EXPECT_TRUE(tableUnderMessage);
    EXPECT_EQ(seen.back().substr(0, 6), "close:");
}

TEST(FileSeries, InputErrorScreenSaysWhyTheFileFailedUntilTheMessagesGo)
{
    const std::string reason = "Datei Test: Fehler 61";
    const std::string blankRow(80, ' ');
    struct Case {
        const char* name;
        const char* keys;  // typed on the restarted entry page
        bool messagesShown;
    };
    const std::vector<Case> cases{
        {"first tone field waiting", "", true},
        {"first tone field being typed", "D\b", true},
        {"first tone accepted", "\r", false},
        {"page started again with F1", "{F1}", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestProgram t;
        // The third write of the first list: the title line is in the file.
        t.devices.failFileWriteAt(3, 61);
        t.terminal.type("\rDom\rHW\rPrinzipal\r8\r" + points + "jnj");
        script(t.terminal, c.keys);
        ASSERT_EQ(t.start(), Ending::ScriptExhausted);

        EXPECT_EQ(t.text(5, 1, 12), "Erster Ton? ");
        if (!c.messagesShown) {
            EXPECT_EQ(t.text(12, 32, 14), std::string(14, ' '));
            EXPECT_EQ(t.text(14, 29, 20), std::string(20, ' '));
            EXPECT_EQ(t.row(19), blankRow);
            continue;
        }
        EXPECT_EQ(t.text(12, 32, 14), "Eingabefehler!");
        EXPECT_EQ(t.text(14, 29, 20), "Eingabe korregieren!");
        EXPECT_EQ(t.row(19), reason + std::string(80 - reason.size(), ' '));
        for (int column = 1; column <= static_cast<int>(reason.size()); ++column) {
            EXPECT_EQ(t.attr(19, column), Attribute::of(8, 0)) << column;
        }
        EXPECT_EQ(t.attr(19, static_cast<int>(reason.size()) + 1), Attribute::of(7, 0));
        EXPECT_EQ(t.terminal.lastFrame().rowText(19), t.screen().rowText(19));
        // Nothing else: the rows the page has not drawn yet stay blank.
        for (const int row : {2, 4, 6, 7, 8, 9, 10, 11, 13, 15, 16, 17, 18, 20}) {
            EXPECT_EQ(t.row(row), blankRow) << row;
        }
    }
}

TEST(FileSeries, FileThatCannotBeMadeSaysWhy)
{
    struct Case {
        const char* organ;
        bool blockDirectory;
        std::string reason;  // after "<subject> " and the directory C:\TEMP\ stands for
    };
    const std::vector<Case> cases{
        {"Dom", true, ": ist kein Verzeichnis"},
        {"AC/DC", false, "/AC/DC.TXT: als Dateiname nicht möglich"},
        // An extended key in the name field types NUL and its scan code.
        {"A{F2}", false, "/A?<.TXT: als Dateiname nicht möglich"},
        {"{F2}B", false, "/?<B.TXT: als Dateiname nicht möglich"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.organ);
        TestProgram t;
        if (c.blockDirectory) {
            t.devices.blockTempDirectory();
        }
        script(t.terminal, "\r" + std::string(c.organ) + "\rHW\rPrinzipal\r8\r" + points + "jnj");
        ASSERT_EQ(t.start(), Ending::ScriptExhausted);
        EXPECT_EQ(t.text(12, 32, 14), "Eingabefehler!");
        const std::string subject = c.blockDirectory ? "Verzeichnis " : "Datei ";
        const std::string line = subject + t.devices.tempDirectory().string() + c.reason;
        EXPECT_EQ(t.row(19), line + std::string(80 - utf8ToCp437(line).size(), ' '));
    }
}

// A symbolic link where the file or its backup would be is refused as the
// file of another scalelist is: the input error with the reason, the entry
// page again, and the link and its target as they were.
TEST(FileSeries, SymbolicLinkInTheDirectoryIsRefusedLikeALockedFile)
{
    struct Case {
        const char* name;
        const char* link;  // in C:\TEMP\ ; a Dom.TXT of an earlier series beside a linked Dom.BAK
        bool targetExists;
        std::string reason;  // after "<subject> " and the directory
    };
    const std::vector<Case> cases{
        {"link to a file outside", "Dom.TXT", true, "/Dom.TXT: ist eine symbolische Verknüpfung"},
        {"dangling link", "Dom.TXT", false, "/Dom.TXT: ist eine symbolische Verknüpfung"},
        {"link in the backup's place", "Dom.BAK", true, "/Dom.BAK: ist eine symbolische Verknüpfung"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestProgram t;
        std::filesystem::create_directory(t.devices.tempDirectory());
        const std::filesystem::path target = t.devices.root() / "profile";
        if (c.targetExists) {
            std::ofstream(target) << "fremd";
        }
        const std::filesystem::path link = t.devices.tempDirectory() / c.link;
        std::filesystem::create_symlink(target, link);
        const bool backup = std::string_view(c.link) == "Dom.BAK";
        if (backup) {
            std::ofstream(t.devices.tempDirectory() / "Dom.TXT") << "alte Serie";
        }
        t.terminal.type("\rDom\rHW\rPrinzipal\r8\r" + points + "jnj");
        ASSERT_EQ(t.start(), Ending::ScriptExhausted);

        EXPECT_EQ(t.text(12, 32, 14), "Eingabefehler!");
        EXPECT_EQ(t.text(14, 29, 20), "Eingabe korregieren!");
        EXPECT_EQ(t.text(5, 1, 12), "Erster Ton? ");
        // The directory's path may be cut to fit the line: its start and end.
        const std::string row = t.row(19);
        const std::string shown = row.substr(0, row.find_last_not_of(' ') + 1);
        EXPECT_TRUE(shown.starts_with(backup ? "Sicherung " : "Datei ")) << row;
        EXPECT_TRUE(shown.ends_with(c.reason)) << row;
        EXPECT_EQ(t.attr(19, 1), Attribute::of(8, 0));
        EXPECT_EQ(t.record().channelOpen, 0);

        EXPECT_EQ(std::filesystem::read_symlink(link), target);
        EXPECT_EQ(std::filesystem::exists(target), c.targetExists);
        if (c.targetExists) {
            EXPECT_EQ(t.devices.fileBytes("../profile"), "fremd");
        }
        if (backup) {
            EXPECT_EQ(t.devices.fileBytes("Dom.TXT"), "alte Serie");
        }
    }
}

// A hard link in the place of the file would write the list into its other
// name, someone's file elsewhere: refused with the reason, the entry page
// again, both names as they were.
TEST(FileSeries, HardLinkInTheDirectoryIsRefusedLikeALockedFile)
{
    TestProgram t;
    std::filesystem::create_directory(t.devices.tempDirectory());
    const std::filesystem::path archive = t.devices.root() / "archiv.TXT";
    std::ofstream(archive) << "Listen des Archivs";
    std::filesystem::create_hard_link(archive, t.devices.tempDirectory() / "Dom.TXT");
    t.terminal.type("\rDom\rHW\rPrinzipal\r8\r" + points + "jnj");
    ASSERT_EQ(t.start(), Ending::ScriptExhausted);

    EXPECT_EQ(t.text(12, 32, 14), "Eingabefehler!");
    EXPECT_EQ(t.text(14, 29, 20), "Eingabe korregieren!");
    EXPECT_EQ(t.text(5, 1, 12), "Erster Ton? ");
    // The directory's path may be cut to fit the line: its start and end.
    const std::string row = t.row(19);
    const std::string shown = row.substr(0, row.find_last_not_of(' ') + 1);
    EXPECT_TRUE(shown.starts_with("Datei ")) << row;
    EXPECT_TRUE(shown.ends_with("/Dom.TXT: hat weitere Namen (harter Verweis)")) << row;
    EXPECT_EQ(t.attr(19, 1), Attribute::of(8, 0));
    EXPECT_EQ(t.record().channelOpen, 0);
    EXPECT_EQ(t.devices.fileBytes("../archiv.TXT"), "Listen des Archivs");
    EXPECT_EQ(t.devices.fileBytes("Dom.TXT"), "Listen des Archivs");
    EXPECT_EQ(std::filesystem::hard_link_count(archive), 2U);
    EXPECT_EQ(t.devices.fileNames(), std::vector<std::string>{"Dom.TXT"});
}

TEST(FileSeries, InputErrorWithoutAReasonDrawsNoReasonLine)
{
    // A figure of 0 ends in the input-error recovery with nothing to add.
    TestProgram t;
    t.terminal.type("\rDom\rHW\rPrinzipal\r8\rC\r0\rH\r50\r\r\r");
    ASSERT_EQ(t.start(), Ending::ScriptExhausted);
    EXPECT_EQ(t.text(12, 32, 14), "Eingabefehler!");
    EXPECT_EQ(t.row(19), std::string(80, ' '));
}

// The disk refuses the cut back too: the list approved again makes it first,
// and fails like any write while it cannot.
TEST(FileSeries, CutBackRefusedIsMadeByTheListApprovedAgain)
{
    const CleanSeries clean = cleanSeries(pclDeliverable);
    const std::size_t inSecondList = clean.sizeBeforeWrite.size() - 3;
    for (const int refusals : {1, 2}) {
        SCOPED_TRACE(refusals);
        TestProgram t;
        t.devices.failFileWritePartlyAt(inSecondList, 61);
        t.devices.failFileCutBack(refusals);
        std::string again = pointsAgain + "j";
        if (refusals == 2) {
            again += again;  // the first attempt fails on the cut back
        }
        runSeries(t, seriesKeys({"", again}));
        EXPECT_EQ(t.devices.fileBytes("Dom.TXT"), clean.file);
    }
}

struct FaultCase {
    const Deliverable* deliverable;
    int error;
};

void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.deliverable->name << ", error " << c.error; }

class FileSeriesFaults : public ::testing::TestWithParam<FaultCase> {};

// The error at every write of the series, every other one failing after half
// its bytes: when the failing list is approved again the series goes on, and
// the file ends as without the fault.
TEST_P(FileSeriesFaults, AnyWriteFailingLosesNothingAndLeavesOnlyWholeLists)
{
    const Deliverable& deliverable = *GetParam().deliverable;
    const int error = GetParam().error;
    const CleanSeries clean = cleanSeries(deliverable);
    ASSERT_GT(clean.firstListSize, 0U);
    ASSERT_LT(clean.firstListSize, clean.file.size());
    const std::string firstList = clean.file.substr(0, clean.firstListSize);
    const std::size_t writes = clean.sizeBeforeWrite.size();
    for (std::size_t n = 1; n <= writes; ++n) {
        const bool partly = n % 2 == 0;
        SCOPED_TRACE("write " + std::to_string(n) + (partly ? ", half written" : ""));
        TestProgram t(deliverable);
        const bool inFirstList = clean.sizeBeforeWrite[n - 1] < clean.firstListSize;
        // When the list is written again, the file holds the lists before
        // it, whole.
        std::size_t count = 0;
        std::string fileAtRewrite = "(not written again)";
        t.devices.observeFiles([&](std::string_view operation) {
            if (operation == "write" && ++count == n + 1) {
                fileAtRewrite = t.devices.fileBytes("Dom.TXT");
            }
        });
        if (partly) {
            t.devices.failFileWritePartlyAt(n, error);
        } else {
            t.devices.failFileWriteAt(n, error);
        }
        const std::string again = pointsAgain + "j";
        runSeries(t, seriesKeys(inFirstList ? std::vector<std::string>{again, ""}
                                            : std::vector<std::string>{"", again}));
        EXPECT_EQ(fileAtRewrite, inFirstList ? "" : firstList);
        EXPECT_EQ(t.devices.fileBytes("Dom.TXT"), clean.file);
        EXPECT_EQ(t.devices.printerOffered(), 0U);
        if (HasFailure()) {
            return;
        }
    }
}

std::vector<FaultCase> faultCases()
{
    std::vector<FaultCase> cases;
    for (const Deliverable* deliverable : {&pclDeliverable, &escpDeliverable}) {
        for (const int error : {57, 61, 67, 68, 70, 71, 72, 75, 76}) {
            cases.push_back({deliverable, error});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(FileSeries, FileSeriesFaults, ::testing::ValuesIn(faultCases()),
                         [](const auto& test) {
                             return std::string(test.param.deliverable->name).substr(10) + "_error" +
                                    std::to_string(test.param.error);
                         });

}  // namespace
}  // namespace scalelist::testing
