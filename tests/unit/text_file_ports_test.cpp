// The text files on the real file system: the lock of a series, the cut
// back, and the reason a failure carries.

#include "base/control.h"
#include "base/cp437.h"
#include "base/error_reason.h"
#include "console/output_channel.h"
#include "system/system_devices.h"

#include "support/error_of.h"
#include "support/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace scalelist {
namespace {

namespace fs = std::filesystem;

using testing::namesIn;
using testing::readAll;

// The error an action raises, with its reason in UTF-8.
std::optional<RuntimeError> failureOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const RuntimeError& error) {
        // Reasons are carried in CP437; converted here, they can be compared with the UTF-8
        // literals of the tests. An exception of another type is not caught and fails the test.
        return RuntimeError{error.number, cp437ToUtf8(error.reason)};
    }
    return std::nullopt;
}

// A home directory with TEMP in it, and as many programs' devices on it as a
// test needs: each is one scalelist.
class TextFilePorts : public ::testing::Test {
protected:
    // The members are initialised before this body runs, so home and first are there to be used.
    // Tests that put files into temp() rely on TEMP being made here.
    TextFilePorts() { first->makeTempDirectory(); }

    ~TextFilePorts() override
    {
        std::error_code ignored;
        fs::remove_all(home, ignored);
    }

    std::unique_ptr<Devices> devicesIn(const fs::path& temp) const
    {
        // The last setting is the home directory, which the reasons shorten to a tilde: with it a
        // file in TEMP shows as ~/TEMP/Dom.TXT.
        return makeSystemDevices(DeviceSettings{"", temp, home});
    }

    fs::path temp() const { return home / "TEMP"; }

    // Static because it initialises home, at a time when the other members do not exist yet.
    static fs::path freshDirectory()
    {
        std::string pattern = (fs::temp_directory_path() / "scalelist-files-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        return pattern;
    }

    // The order of these members matters: first and second are built from home, so home has to be
    // declared before them.
    fs::path home = freshDirectory();
    std::unique_ptr<Devices> first = devicesIn(home / "TEMP");
    std::unique_ptr<Devices> second = devicesIn(home / "TEMP");
};

TEST_F(TextFilePorts, FileOfASeriesIsRefusedToASecondProgramAndLeftAlone)
{
    struct Case {
        const char* name;
        const char* before;  // nullptr: no file yet
        const char* secondName;
    };
    const std::vector<Case> cases{
        {"new file", nullptr, "C:\\TEMP\\Dom.TXT"},
        {"emptied file, locked before its backup", "alte Serie", "C:\\TEMP\\Dom.TXT"},
        {"the same file in another case", nullptr, "C:\\TEMP\\DOM.TXT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one directory. Without the reset, the backup made in one row would turn
        // up in the list of names of the next.
        fs::remove_all(temp());
        fs::create_directory(temp());
        if (c.before != nullptr) {
            std::ofstream(temp() / "Dom.TXT") << c.before;
        }

        // The lock belongs to this open file, not to first: it has to stay open until the refusal
        // below has been checked.
        auto series = first->openOutputFile("C:\\TEMP\\Dom.TXT");
        expectDone(series->write("erste Liste\r\n"));
        const auto refused = failureOf([&] { second->openOutputFile(c.secondName); });
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->number, 70);
        EXPECT_EQ(refused->reason, "Datei ~/TEMP/Dom.TXT: wird von einem anderen scalelist geschrieben");

        // Not emptied, not backed up again: the first writes on undisturbed.
        EXPECT_EQ(readAll(temp() / "Dom.TXT"), "erste Liste\r\n");
        expectDone(series->write("zweite Liste\r\n"));
        expectDone(series->close());
        EXPECT_EQ(readAll(temp() / "Dom.TXT"), "erste Liste\r\nzweite Liste\r\n");
        // With an old series its text must be in Dom.BAK from the first opening. Without one,
        // Dom.TXT has to stand alone, which also shows that the refused opening left no backup or
        // lock file behind.
        if (c.before != nullptr) {
            EXPECT_EQ(readAll(temp() / "Dom.BAK"), c.before);
        } else {
            EXPECT_EQ(namesIn(temp()), std::vector<std::string>{"Dom.TXT"});
        }

        // Once the series has ended, the file is free for the next one.
        auto next = second->openOutputFile(c.secondName);
        expectDone(next->write("neu"));
        expectDone(next->close());
        // In the third row the file was opened as DOM.TXT, yet the text is expected under Dom.TXT:
        // a name that differs only in case finds the file already there.
        EXPECT_EQ(readAll(temp() / "Dom.TXT"), "neu");
        // In the second row Dom.BAK held "alte Serie" until this opening;
        // OlderBackupTakesTheNextNumber checks where such an older backup goes.
        EXPECT_EQ(readAll(temp() / "Dom.BAK"), "erste Liste\r\nzweite Liste\r\n");
    }
}

// A symbolic link in the place of the file or its backup, as someone else
// may plant one in a shared directory, is never followed: refused as a file
// that another program holds, the link and its target left as they were.
TEST_F(TextFilePorts, SymbolicLinkInTheDirectoryIsRefusedAndLeftAlone)
{
    const fs::path outside = home / "meister";
    struct Case {
        const char* name;
        const char* textFile;  // the name of the link, or of a file "alte Serie" when backupLinked
        bool backupLinked;
        fs::path target;
        std::string reason;
    };
    const std::vector<Case> cases{
        {"link to a file outside", "Dom.TXT", false, outside / ".profile",
         "Datei ~/TEMP/Dom.TXT: ist eine symbolische Verknüpfung"},
        {"dangling link", "Dom.TXT", false, outside / "fehlt",
         "Datei ~/TEMP/Dom.TXT: ist eine symbolische Verknüpfung"},
        {"link in another case", "DOM.txt", false, outside / ".profile",
         "Datei ~/TEMP/DOM.txt: ist eine symbolische Verknüpfung"},
        {"link in the backup's place", "Dom.TXT", true, outside / ".profile",
         "Sicherung ~/TEMP/Dom.BAK: ist eine symbolische Verknüpfung"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(temp());
        // The target directory is rebuilt as well, so that a file wrongly made through the
        // dangling link in one row cannot disturb the next.
        fs::remove_all(outside);
        fs::create_directory(temp());
        fs::create_directory(outside);
        std::ofstream(outside / ".profile") << "PATH=$HOME/bin:$PATH\n";
        // In the backup row the link takes the name Dom.BAK and textFile becomes an ordinary file,
        // which gives the opening something to back up.
        const fs::path link = temp() / (c.backupLinked ? "Dom.BAK" : c.textFile);
        fs::create_symlink(c.target, link);
        if (c.backupLinked) {
            std::ofstream(temp() / c.textFile) << "alte Serie";
        }

        const auto refused = failureOf([&] { first->openOutputFile("C:\\TEMP\\Dom.TXT"); });
        // EXPECT instead of ASSERT, so that the state of the link and its target is still checked
        // when the opening was not refused; the if keeps the empty optional from being read.
        EXPECT_TRUE(refused);
        if (refused) {
            EXPECT_EQ(refused->number, 70);
            EXPECT_EQ(refused->reason, c.reason);
        }
        // is_symlink and read_symlink look at the link itself, while reading the file would follow
        // it and could not tell a link from a copy.
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(fs::read_symlink(link), c.target);
        EXPECT_EQ(readAll(outside / ".profile"), "PATH=$HOME/bin:$PATH\n");
        // This is the check that matters for the dangling link: an opening that followed it and
        // created the file would leave "fehlt" here.
        EXPECT_EQ(namesIn(outside), std::vector<std::string>{".profile"}) << "nothing made beside the target";
        if (c.backupLinked) {
            // The backup's place has to be examined before the text file is emptied, or the old
            // series would be lost with no backup made.
            EXPECT_EQ(readAll(temp() / c.textFile), "alte Serie") << "not emptied";
            EXPECT_EQ(namesIn(temp()), (std::vector<std::string>{"Dom.BAK", "Dom.TXT"}));
        } else {
            EXPECT_EQ(namesIn(temp()), std::vector<std::string>{c.textFile});
        }
    }
}

// A hard link in the place of the file or its backup would write or move
// someone's file under its other name: refused as a symbolic link is, both
// names left as they were.
TEST_F(TextFilePorts, HardLinkInTheDirectoryIsRefusedAndLeftAlone)
{
    const fs::path outside = home / "archiv";
    struct Case {
        const char* name;
        const char* linked;  // the name in TEMP that is a second name of archiv.TXT
        std::string reason;
    };
    const std::vector<Case> cases{
        {"file", "Dom.TXT", "Datei ~/TEMP/Dom.TXT: hat weitere Namen (harter Verweis)"},
        {"file in another case", "dom.txt", "Datei ~/TEMP/dom.txt: hat weitere Namen (harter Verweis)"},
        {"backup", "Dom.BAK", "Sicherung ~/TEMP/Dom.BAK: hat weitere Namen (harter Verweis)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(temp());
        fs::remove_all(outside);
        fs::create_directory(temp());
        fs::create_directory(outside);
        std::ofstream(outside / "archiv.TXT") << "Listen des Archivs";
        // A hard link cannot cross file systems; both directories lie below home, so the two names
        // can share one file.
        fs::create_hard_link(outside / "archiv.TXT", temp() / c.linked);
        // Only this row needs a separate Dom.TXT: without an old series there would be nothing to
        // move to Dom.BAK.
        const bool backup = std::string(c.linked) == "Dom.BAK";
        if (backup) {
            std::ofstream(temp() / "Dom.TXT") << "alte Serie";
        }

        const auto refused = failureOf([&] { first->openOutputFile("C:\\TEMP\\Dom.TXT"); });
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->number, 70);
        EXPECT_EQ(refused->reason, c.reason);
        EXPECT_EQ(readAll(outside / "archiv.TXT"), "Listen des Archivs");
        EXPECT_EQ(readAll(temp() / c.linked), "Listen des Archivs");
        // Two names still lead to the file, so neither was removed or replaced by a new file.
        EXPECT_EQ(fs::hard_link_count(outside / "archiv.TXT"), 2u);
        EXPECT_EQ(namesIn(outside), std::vector<std::string>{"archiv.TXT"});
        if (backup) {
            EXPECT_EQ(readAll(temp() / "Dom.TXT"), "alte Serie") << "not emptied";
            EXPECT_EQ(namesIn(temp()), (std::vector<std::string>{"Dom.BAK", "Dom.TXT"}));
        } else {
            // A rename to Dom.BAK would leave the link count at 2 and the text unchanged; only the
            // list of names shows that nothing was moved.
            EXPECT_EQ(namesIn(temp()), std::vector<std::string>{c.linked});
        }
    }
}

// An older backup is kept under the number one above the highest there, as
// GNU's numbered backups are: no name that holds a list is ever replaced.
TEST_F(TextFilePorts, OlderBackupTakesTheNextNumber)
{
    struct Case {
        const char* name;
        std::vector<std::string> present;  // besides Dom.TXT and Dom.BAK, each holding its own name
        std::string numbered;              // where the older backup goes
    };
    // The number is found by value, not by text: from 12 and 9 comes 13, where a comparison as
    // text would take 9 for the highest and give 10. Gaps stay open, so 1 and 7 give 8, not 2. The
    // twenty nines in the last row exceed what 64 bits can hold, and counting starts at 1 as if
    // that file were not there.
    const std::vector<Case> cases{
        {"no number yet", {}, "Dom.BAK.~1~"},
        {"one above the highest, gaps left", {"Dom.BAK.~1~", "Dom.BAK.~7~"}, "Dom.BAK.~8~"},
        {"numbers in another case count", {"DOM.bak.~12~", "Dom.BAK.~9~"}, "Dom.BAK.~13~"},
        {"only numbers from 1 count",
         {"Dom.BAK.~0~", "Dom.BAK.~01~", "Dom.BAK.~2a~", "Dom.BAK.~~", "Dom.BAK~5~", "Dom.TXT.~4~",
          "Dom.BAK.~3", "Dom.BAK.~-6~"},
         "Dom.BAK.~1~"},
        {"a number too large to count is left alone", {"Dom.BAK.~99999999999999999999~"}, "Dom.BAK.~1~"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(temp());
        fs::create_directory(temp());
        std::ofstream(temp() / "Dom.TXT") << "Serie";
        std::ofstream(temp() / "Dom.BAK") << "Sicherung";
        // Each file holds its own name as its text, so the loop at the end also notices two files
        // that changed places.
        for (const std::string& name : c.present) {
            std::ofstream(temp() / name) << name;
        }

        // Two moves have to happen in this order: Dom.BAK goes to its number, then Dom.TXT becomes
        // Dom.BAK. The other way round, "Serie" would replace "Sicherung" before it was kept.
        auto file = first->openOutputFile("C:\\TEMP\\Dom.TXT");
        expectDone(file->write("neu"));
        expectDone(file->close());
        EXPECT_EQ(readAll(temp() / "Dom.TXT"), "neu");
        EXPECT_EQ(readAll(temp() / "Dom.BAK"), "Serie");
        EXPECT_EQ(readAll(temp() / c.numbered), "Sicherung");
        std::vector<std::string> expected = c.present;
        expected.insert(expected.end(), {"Dom.BAK", "Dom.TXT", c.numbered});
        // The vectors are compared element by element, so the expected names need the sorted order
        // in which namesIn gives them.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(namesIn(temp()), expected) << "nothing else made, nothing taken";
        for (const std::string& name : c.present) {
            EXPECT_EQ(readAll(temp() / name), name);
        }
    }
}

// Neither a link nor anything else in a numbered name is touched: the next
// number is free by definition.
TEST_F(TextFilePorts, NumberedNameThatIsALinkIsNotFollowed)
{
    const fs::path outside = home / "meister";
    fs::create_directory(outside);
    std::ofstream(outside / ".profile") << "PATH";
    // The link uses up number 1 by its name alone, whatever it points to, so the older backup is
    // expected under number 2.
    fs::create_symlink(outside / ".profile", temp() / "Dom.BAK.~1~");
    std::ofstream(temp() / "Dom.TXT") << "Serie";
    std::ofstream(temp() / "Dom.BAK") << "Sicherung";
    auto file = first->openOutputFile("C:\\TEMP\\Dom.TXT");
    // Nothing is written in between: opening and closing are enough to move both older files on.
    expectDone(file->close());
    EXPECT_EQ(readAll(outside / ".profile"), "PATH");
    EXPECT_TRUE(fs::is_symlink(temp() / "Dom.BAK.~1~"));
    EXPECT_EQ(readAll(temp() / "Dom.BAK.~2~"), "Sicherung");
    EXPECT_EQ(readAll(temp() / "Dom.BAK"), "Serie");
}

// Only the file's own name is not followed: the directory may be a link.
TEST_F(TextFilePorts, DirectoryThatIsALinkIsUsed)
{
    const fs::path shared = home / "werkstatt";
    fs::create_directory(shared);
    fs::create_directory_symlink(shared, home / "TEMP-Link");
    std::ofstream(shared / "Dom.TXT") << "alte Serie";
    // The Devices object is a temporary that ends with this statement, so the open file has to
    // work on without it.
    auto file = devicesIn(home / "TEMP-Link")->openOutputFile("C:\\TEMP\\Dom.TXT");
    expectDone(file->write("neu"));
    expectDone(file->close());
    // Read through the real directory, which shows that the text and the backup arrived behind the
    // link and that the link was not replaced by a directory.
    EXPECT_EQ(readAll(shared / "Dom.TXT"), "neu");
    EXPECT_EQ(readAll(shared / "Dom.BAK"), "alte Serie");
}

TEST_F(TextFilePorts, TwoChannelsOnOneFile)
{
    // The same lock seen one level higher: the refusal has to come out of openFileChannel as the
    // same error, leave b closed and let a finish its line.
    OutputChannel a{*first};
    OutputChannel b{*second};
    a.openFileChannel("C:\\TEMP\\Dom.TXT");
    a.writeText("Liste von a");
    const auto refused = failureOf([&] { b.openFileChannel("C:\\TEMP\\Dom.TXT"); });
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->number, 70);
    EXPECT_FALSE(b.isOpen());
    a.writeLineEnd();
    a.closeChannel();
    EXPECT_EQ(readAll(temp() / "Dom.TXT"), "Liste von a\r\n");
}

TEST_F(TextFilePorts, LockHoldsAgainstAnotherProcessUntilItsSeriesEnds)
{
    // One pipe for each direction: the child reports on fromChild that it holds the file, then
    // waits on toChild until the parent has tried its own opening.
    int toChild[2];
    int fromChild[2];
    ASSERT_EQ(::pipe(toChild), 0);
    ASSERT_EQ(::pipe(fromChild), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Another scalelist: opens the file, says so, writes when told.
        ::close(toChild[1]);
        ::close(fromChild[0]);
        // Set to 0 only after the last step, so an exception anywhere before it shows up as exit
        // status 1 in the parent.
        int status = 1;
        // No exception may leave this block: it would unwind into the child's copy of the test
        // runner, which would then carry on with the parent's tests.
        try {
            // The child makes its own devices, as a separate program would, instead of using the
            // copy of first that it got through fork.
            auto devices = makeSystemDevices(DeviceSettings{"", temp(), home});
            auto file = devices->openOutputFile("C:\\TEMP\\Dom.TXT");
            expectDone(file->write("Liste des anderen\r\n"));
            char go = 0;
            (void)!::write(fromChild[1], "o", 1);
            (void)!::read(toChild[0], &go, 1);
            expectDone(file->write("zweite des anderen\r\n"));
            expectDone(file->close());
            status = 0;
        } catch (...) {
        }
        ::_exit(status);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    char opened = 0;
    // Waits until the child holds the lock. If the child fails earlier, its end of the pipe closes
    // and read returns 0; that works because the parent has closed its own copy of the writing
    // end.
    ASSERT_EQ(::read(fromChild[0], &opened, 1), 1);

    const auto refused = failureOf([&] { first->openOutputFile("C:\\TEMP\\DOM.txt"); });
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->number, 70);

    // The byte itself means nothing, its arrival lets the child write its second list and end.
    ASSERT_EQ(::write(toChild[1], "g", 1), 1);
    int status = 0;
    // The child must have ended before the file is read, or its second list could still be
    // missing.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(toChild[1]);
    ::close(fromChild[0]);
    // WEXITSTATUS has a meaning only after a normal exit, so WIFEXITED is asked first.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(readAll(temp() / "Dom.TXT"), "Liste des anderen\r\nzweite des anderen\r\n");

    // The lock ends with the process that held it.
    expectDone(first->openOutputFile("C:\\TEMP\\DOM.txt")->close());
    // Opened and closed without a write, the file is empty, and it keeps the spelling Dom.TXT
    // although it was opened as DOM.txt.
    EXPECT_EQ(readAll(temp() / "Dom.TXT"), "");
}

TEST_F(TextFilePorts, CutBackGoesOnWritingWhereTheFileEnds)
{
    auto file = first->openOutputFile("C:\\TEMP\\Dom.TXT");
    expectDone(file->write("ganze Liste|halbe Li"));
    // "ganze Liste|" is 12 bytes long, and the 8 bytes of "halbe Li" are cut off. The next write
    // has to start at 12 as well: from the old position 20 it would leave a gap of 8 NUL bytes.
    expectDone(file->truncate(12));
    expectDone(file->write("neue Liste"));
    expectDone(file->close());
    EXPECT_EQ(readAll(temp() / "Dom.TXT"), "ganze Liste|neue Liste");
}

TEST_F(TextFilePorts, FailuresSayWhatFailedAndWhy)
{
    std::ofstream(home / "datei") << "x";
    fs::create_directory(temp() / "DIR.TXT");
    // Nobody reads from this FIFO. An opening that waited for a reader would hang the test, so the
    // row expects an immediate error.
    ASSERT_EQ(::mkfifo((temp() / "FIFO.TXT").c_str(), 0600), 0);
    std::ofstream(temp() / "Alt.TXT") << "alte Serie";
    // A directory with something in it, which a rename cannot replace.
    fs::create_directories(temp() / "Alt.BAK" / "inhalt");

    struct Case {
        const char* name;
        // Kept as a function so that it runs inside failureOf, not while the table is being built.
        std::function<void()> action;
        int number;
        std::string reason;
    };
    // The number tells apart what the reason puts in words: a directory path that leads nowhere
    // gives 76, whether a part is missing or is a file, while a name taken by the wrong kind of
    // entry gives 75. In the row with dir.txt the reason shows DIR.TXT, the spelling found on the
    // disk.
    const std::vector<Case> cases{
        {"directory missing", [&] { devicesIn(home / "fehlt")->openOutputFile("C:\\TEMP\\A.TXT"); }, 76,
         "Verzeichnis ~/fehlt: nicht vorhanden"},
        {"directory that is a file", [&] { devicesIn(home / "datei")->makeTempDirectory(); }, 75,
         "Verzeichnis ~/datei: ist kein Verzeichnis"},
        {"directory below a file", [&] { devicesIn(home / "datei" / "TEMP")->makeTempDirectory(); }, 76,
         "Verzeichnis ~/datei/TEMP: ein Teil des Pfades ist kein Verzeichnis"},
        {"name of a directory", [&] { first->openOutputFile("C:\\TEMP\\dir.txt"); }, 75,
         "Datei ~/TEMP/DIR.TXT: ist ein Verzeichnis"},
        {"FIFO without a reader", [&] { first->openOutputFile("C:\\TEMP\\FIFO.TXT"); }, 68,
         "Datei ~/TEMP/FIFO.TXT: Gerät nicht angeschlossen"},
        {"name that is no file name", [&] { first->openOutputFile("C:\\TEMP\\AC/DC.TXT"); }, 75,
         "Datei ~/TEMP/AC/DC.TXT: als Dateiname nicht möglich"},
        {"backup that cannot be made", [&] { first->openOutputFile("C:\\TEMP\\Alt.TXT"); }, 75,
         "Sicherung ~/TEMP/Alt.BAK: ist ein Verzeichnis"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows run on one setup without a reset, so an action added to the table must leave
        // the files as the later rows need them.
        const auto failure = failureOf(c.action);
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->number, c.number);
        EXPECT_EQ(failure->reason, c.reason);
    }
}

TEST_F(TextFilePorts, FileOutsideTheHomeShowsItsWholePath)
{
    const fs::path elsewhere = home / "TEMP";
    // The home given here is not a leading part of the path, so there is nothing to replace by a
    // tilde.
    auto devices = makeSystemDevices(DeviceSettings{"", elsewhere / "fehlt", "/home/niemand"});
    const auto failure = failureOf([&] { devices->openOutputFile("C:\\TEMP\\A.TXT"); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->reason, "Verzeichnis " + (elsewhere / "fehlt").string() + ": nicht vorhanden");
}

// A file that reaches the size limit of the process fails like a full disk:
// the program is not ended by SIGXFSZ, and part of the write is in the file.
TEST_F(TextFilePorts, FileAtTheSizeLimitFailsLikeAFullDisk)
{
    auto file = first->openOutputFile("C:\\TEMP\\Dom.TXT");
    rlimit previous{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    // Only the soft limit is lowered. The hard limit stays as it was, so an ordinary user may
    // raise the soft one again afterwards.
    rlimit limit = previous;
    // Room for the 12 bytes of "ganze Liste|" and 4 more, so the second write gets as far as
    // "halb".
    limit.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    expectDone(file->write("ganze Liste|"));
    // The result is only stored here and checked after the limit is restored, since the limit
    // holds for the whole process and would also hit a report that the test runner writes to a
    // file.
    const PortResult failure = file->write("halbe Liste");
    ::setrlimit(RLIMIT_FSIZE, &previous);
    EXPECT_EQ(failure.taken, 4u);
    EXPECT_EQ(failure.error, 61);
    // This reason comes straight from the port and not through failureOf, so it is still in CP437
    // and the expected text is converted instead.
    EXPECT_EQ(failure.reason, "Datei ~/TEMP/Dom.TXT: Datei zu groß"_cp437);
    EXPECT_EQ(readAll(temp() / "Dom.TXT"), "ganze Liste|halb");
    // Cutting back has to work after a failed write too: it removes the 4 bytes of the half list
    // and leaves the whole one.
    expectDone(file->truncate(12));
    expectDone(file->close());
    EXPECT_EQ(readAll(temp() / "Dom.TXT"), "ganze Liste|");
}

TEST(ShownPath, HomeDirectoryAsTilde)
{
    struct Case {
        const char* path;
        const char* home;
        const char* shown;
    };
    // The home has to match whole parts of the path: /home/orgel2 begins with the same characters
    // as /home/orgel but is another directory. A slash at the end of the home makes no difference,
    // and a home of "/" shortens nothing, though every absolute path begins with it.
    const std::vector<Case> cases{
        {"/home/orgel/TEMP/Dom.TXT", "/home/orgel", "~/TEMP/Dom.TXT"},
        {"/home/orgel/TEMP/Dom.TXT", "/home/orgel/", "~/TEMP/Dom.TXT"},
        {"/home/orgel", "/home/orgel", "~"},
        {"/home/orgel2/TEMP/Dom.TXT", "/home/orgel", "/home/orgel2/TEMP/Dom.TXT"},
        {"/srv/listen/Dom.TXT", "/home/orgel", "/srv/listen/Dom.TXT"},
        {"/srv/listen/Dom.TXT", "/", "/srv/listen/Dom.TXT"},
        {"TEMP/Dom.TXT", "", "TEMP/Dom.TXT"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shownPath(c.path, c.home), c.shown) << c.path << " under " << c.home;
    }
}

TEST(ShownPath, LongPathKeepsTheFileNameInTheReasonLine)
{
    // 112 characters in all. The reason is expected to give up the directories, with three dots in
    // their place, and to keep the file name.
    const std::string path = "~/" + std::string(100, 'v') + "/Orgel.TXT";
    const std::string line = fileReason(path, "Datenträger voll");
    // fileReason takes UTF-8 and returns CP437, where 0x84 is the a with umlaut. The escape ends
    // before the g because g is no hexadecimal digit.
    EXPECT_EQ(line, "Datei .../Orgel.TXT: Datentr\x84ger voll");
}

}  // namespace
}  // namespace scalelist
