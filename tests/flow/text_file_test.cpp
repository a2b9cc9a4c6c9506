/*
 * Checks the text file that a series of lists is written to: its name, its bytes, the messages,
 * the backups and the failures. `openTextFile` chooses the name and opens the channel,
 * `writeChannelList` adds one list, and `closeTextFile` ends the series. Between these calls the
 * state lies in the record's answers and `channelOpen` and in the channel itself. Expected
 * contents are built for each list from a title, a table and a closing CR LF.
 */
#include "output_fixture.h"

#include "entry/value_field.h"
#include "flow/approval.h"
#include "output/printed_list.h"
#include "output/text_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace scalelist::testing {
namespace {

// The plain title line: the date at column 72 whenever the first part ends
// before it.
std::string fileTitle(const std::string& organ)
{
    // `\x9a` is Ü in code page 437. Apart from the organ name the first part has 36 characters:
    // "Dom" makes 39, so 32 blanks follow. A name of more than 35 characters would make the
    // unsigned subtraction wrap around, so this helper suits only shorter ones.
    const std::string first = " MENSURLISTE F\x9aR: " + organ + "  Prinzipal 8'  HW";
    return first + std::string(71 - first.size(), ' ') + "03.07.00\r\n";
}

class TextFileTest : public ::testing::Test {
protected:
    TextFileTest()
    {
        setUpFullList(t.record());
        armQuitKey(t.program);
        // Taken from the full list as it stands now. A test that changes the rows later, such as
        // the one-row test, needs another table to compare with.
        table = tableBytes(t.record());
    }

    // Both answers are set on each call because `closeTextFile` clears them.
    void writeSeries(const std::string& organ, int lists)
    {
        t.record().organName = organ;
        t.record().printAnswer = "n";
        t.record().fileAnswer = "j";
        openTextFile(t.program);
        for (int i = 0; i < lists; ++i) {
            writeChannelList(t.program);
        }
        closeTextFile(t.program);
    }

    TestProgram t;
    std::string table;
};

TEST_F(TextFileTest, OneRowListInTheFile)
{
    setUpOneRowList(t.record());
    writeSeries("Dom", 1);
    EXPECT_EQ(t.devices.fileBytes("Dom.TXT"), fileTitle("Dom") + oneRowTableBytes() + "\r\n");
}

TEST_F(TextFileTest, FileNameFromTheFirstEightCharactersOfTheOrgan)
{
    struct Case {
        const char* organ;  // UTF-8
        const char* file;   // as the file system names it
        const char* organAfter;
    };
    // The cut counts characters, not bytes, and does not stop at a dot or blank: "Münsterkirche"
    // gives "Münsterk", eight characters in nine UTF-8 bytes. An empty name becomes "XYZ" in the
    // record too, while a name that is cut stays whole there.
    const std::vector<Case> cases{
        {"Stadtkirche", "Stadtkir.TXT", "Stadtkirche"},
        {"Kapelle", "Kapelle.TXT", "Kapelle"},       // seven
        {"Orgelbau", "Orgelbau.TXT", "Orgelbau"},    // eight
        {"Orgelbaus", "Orgelbau.TXT", "Orgelbaus"},  // nine
        {"Dom", "Dom.TXT", "Dom"},
        {"", "XYZ.TXT", "XYZ"},
        {"St. Marien", "St. Mari.TXT", "St. Marien"},
        {"Münsterkirche", "Münsterk.TXT", "Münsterkirche"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.organ);
        // Each case gets its own devices: "Orgelbau" and "Orgelbaus" lead to the same file, and on
        // shared devices the later one would turn the earlier into a backup and add a name to the
        // list.
        TestProgram fresh;
        setUpFullList(fresh.record());
        fresh.record().organName = utf8ToCp437(c.organ);
        fresh.record().printAnswer = "n";
        fresh.record().fileAnswer = "j";
        openTextFile(fresh.program);
        EXPECT_EQ(fresh.devices.fileNames(), std::vector<std::string>{c.file});
        EXPECT_EQ(fresh.record().organName, utf8ToCp437(c.organAfter));
        EXPECT_EQ(fresh.record().fileDirectory, "C:\\TEMP\\");
        EXPECT_EQ(cp437ToUtf8(fresh.record().outputFileName), std::string("C:\\TEMP\\") + c.file);
        EXPECT_EQ(fresh.record().channelOpen, 1);
        EXPECT_EQ(fresh.channel.kind(), ChannelKind::File);
    }
}

TEST_F(TextFileTest, MessagesNameTheOrganAsItStands)
{
    t.record().organName.clear();
    t.record().printAnswer = "n";
    t.record().fileAnswer = "j";
    openTextFile(t.program);
    // This message appears before the empty name is replaced, hence the two blanks in a row. By
    // the next message the record holds "XYZ".
    EXPECT_EQ(t.text(11, 26, 26), "Die Datei  wird erstellt !");
    EXPECT_EQ(t.attr(11, 26), Attribute::of(5, 0));
    // The text has 26 characters from column 26, so column 51 is its last.
    EXPECT_EQ(t.attr(11, 51), Attribute::of(5, 0));
    EXPECT_EQ(t.screen().color(), Attribute::of(7, 0));

    writeChannelList(t.program);
    EXPECT_EQ(t.text(11, 25, 32), "Die Datei XYZ wird geschrieben !");
    EXPECT_EQ(t.attr(11, 25), Attribute::of(5, 0));
    EXPECT_EQ(t.text(11, 24, 1), " ");
    EXPECT_EQ(t.screen().color(), Attribute::of(7, 0));
    EXPECT_EQ(t.devices.fileBytes("XYZ.TXT"), fileTitle("XYZ") + table + "\r\n");
}

TEST_F(TextFileTest, ListsOfASeriesFollowEachOtherInTheSameFile)
{
    t.record().printAnswer = "n";
    t.record().fileAnswer = "j";
    openTextFile(t.program);
    writeChannelList(t.program);
    // Written through at once: a program ended now leaves the whole list.
    EXPECT_EQ(t.devices.fileBytes("Dom.TXT"), fileTitle("Dom") + table + "\r\n");

    // The file was named when the series was opened, so a new organ name changes the title and the
    // message but not the file.
    t.record().organName = "Kathedrale";
    writeChannelList(t.program);
    EXPECT_EQ(t.text(11, 25, 39), "Die Datei Kathedrale wird geschrieben !");
    closeTextFile(t.program);

    const std::string bytes = t.devices.fileBytes("Dom.TXT");
    EXPECT_EQ(bytes, fileTitle("Dom") + table + "\r\n" + fileTitle("Kathedrale") + table + "\r\n");
    EXPECT_EQ(t.devices.fileNames(), std::vector<std::string>{"Dom.TXT"});
    for (const char c : bytes) {
        // Without the cast, the Ü of the title (0x9A) would be negative where `char` is signed and
        // would fail the comparison.
        EXPECT_TRUE(static_cast<unsigned char>(c) >= 32 || c == '\r' || c == '\n') << int(c);
    }
    EXPECT_EQ(t.record().channelOpen, 0);
    EXPECT_FALSE(t.channel.isOpen());
    EXPECT_EQ(t.record().printAnswer, "");
    EXPECT_EQ(t.record().fileAnswer, "");
}

TEST_F(TextFileTest, LaterSeriesKeepsTheEarlierFileAsBackup)
{
    writeSeries("DOMKIRCHE", 1);
    const std::string first = t.devices.fileBytes("DOMKIRCH.TXT");
    EXPECT_EQ(first, fileTitle("DOMKIRCHE") + table + "\r\n");

    // The same first eight letters in another case reach the same file.
    writeSeries("Domkirchen", 2);
    // "Domkirch" finds the existing `DOMKIRCH.TXT`, which becomes the backup, and the new file
    // keeps the old capitals.
    EXPECT_EQ(t.devices.fileNames(), (std::vector<std::string>{"DOMKIRCH.BAK", "DOMKIRCH.TXT"}));
    EXPECT_EQ(t.devices.fileBytes("DOMKIRCH.BAK"), first);
    const std::string second = t.devices.fileBytes("DOMKIRCH.TXT");
    EXPECT_EQ(second, fileTitle("Domkirchen") + table + "\r\n" + fileTitle("Domkirchen") + table + "\r\n");

    // The third series keeps the second in .BAK and the first under a number.
    writeSeries("domkirchenmusik", 1);
    EXPECT_EQ(t.devices.fileNames(),
              (std::vector<std::string>{"DOMKIRCH.BAK", "DOMKIRCH.BAK.~1~", "DOMKIRCH.TXT"}));
    EXPECT_EQ(t.devices.fileBytes("DOMKIRCH.BAK.~1~"), first);
    EXPECT_EQ(t.devices.fileBytes("DOMKIRCH.BAK"), second);
    EXPECT_EQ(t.devices.fileBytes("DOMKIRCH.TXT"), fileTitle("domkirchenmusik") + table + "\r\n");
}

TEST(TextFileFailures, FileThatCannotBeMadeForgetsTheChoiceOfTheSeries)
{
    struct Case {
        const char* name;
        const char* organ;
        bool blockDirectory;
    };
    const std::vector<Case> cases{
        {"directory cannot be made", "Dom", true},
        {"organ name that is no file name", "AC/DC", false},
        {"organ name that leads out of the directory", "../x", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestProgram t;
        setUpFullList(t.record());
        t.record().organName = c.organ;
        armQuitKey(t.program);
        bindInputErrorRecovery(t.program);
        if (c.blockDirectory) {
            t.devices.blockTempDirectory();
        }

        // The first key approves the list; "n" and "j" then answer the questions for printer and
        // file, as the record shows after the second attempt.
        t.terminal.type("jnj");
        // Caught by hand instead of with `EXPECT_THROW`, because the page that the `Jump` carries
        // is checked as well.
        try {
            approveList(t.program);
            ADD_FAILURE() << "the file was made";
        } catch (const Jump& jump) {
            EXPECT_EQ(jump.page, Page::EntryRestart);
        }
        t.console.forgetHandledError();
        EXPECT_EQ(t.text(12, 32, 14), "Eingabefehler!");
        EXPECT_EQ(t.record().printAnswer, "");
        EXPECT_EQ(t.record().fileAnswer, "");
        EXPECT_EQ(t.record().channelOpen, 0);
        EXPECT_FALSE(t.channel.isOpen());
        // The place that `../x` with its extension would reach if the name were simply joined to
        // the output directory.
        const std::filesystem::path outside = t.devices.root() / "x.TXT";
        EXPECT_FALSE(std::filesystem::exists(outside));

        // The next approved list asks for the output again and can be saved.
        if (c.blockDirectory) {
            // Clears the obstacle so that the directory can be made on the second attempt. The
            // other cases need only the valid name set below.
            std::filesystem::remove(t.devices.tempDirectory());
        }
        t.record().organName = "Dom";
        t.terminal.type("jnj");
        EXPECT_EQ(approveList(t.program), Page::ContinueRun);
        EXPECT_EQ(t.record().printAnswer, "n");
        EXPECT_EQ(t.record().fileAnswer, "j");
        EXPECT_EQ(t.devices.fileBytes("Dom.TXT"), fileTitle("Dom") + tableBytes(t.record()) + "\r\n");
    }
}

TEST(TextFileFailures, FailedWriteKeepsTheSeriesFile)
{
    TestProgram t;
    setUpFullList(t.record());
    armQuitKey(t.program);
    bindInputErrorRecovery(t.program);
    t.record().printAnswer = "n";
    t.record().fileAnswer = "j";
    openTextFile(t.program);
    // Set after `openTextFile`, so the opening succeeds and the failure falls in the writing of
    // the list.
    t.devices.failFileWriteAt(3, 61);
    EXPECT_THROW(writeChannelList(t.program), Jump);
    t.console.forgetHandledError();
    EXPECT_EQ(t.text(14, 29, 20), "Eingabe korregieren!");
    // Unlike a failed opening, which clears the answers and leaves the channel closed, a failed
    // write keeps the answer and the open channel, and it shows a different message.
    EXPECT_EQ(t.record().fileAnswer, "j");
    EXPECT_EQ(t.record().channelOpen, 1);
    EXPECT_TRUE(t.channel.isOpen());
    EXPECT_EQ(t.devices.printerOpens(), 0);  // never a printer message or byte
}

}  // namespace
}  // namespace scalelist::testing
