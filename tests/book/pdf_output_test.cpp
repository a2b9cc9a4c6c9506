// Writing the PDF: into its place only when whole, failures named.

#include "book/pdf_output.h"
#include "scratch_directory.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <sstream>

namespace scalelist::book {
namespace {

// Checks that writePdf puts a finished book in place of whatever stood there, and that a failure
// returns a message with the path and the reason. Each test that writes to a path works in its own
// ScratchDirectory, prepares what is already in the place, writes the small book and then looks at
// both the file and the directory listing. The listing matters as much as the content, since a
// leftover partial file would show up there. Failures are provoked with a missing directory, a
// directory in the way, a full device and a file size limit.
Document smallBook()
{
    Document document;
    document.title = "Mensuren \u2013 Dorfkirche";
    document.runningHeader = "Dorfkirche";
    document.blocks.emplace_back(Heading{"Hauptwerk", 1});
    document.blocks.emplace_back(Paragraph{"Prinzipal 8\u2032, Gedackt 8\u2032, Oktave 4\u2032."});
    return document;
}

std::string contents(const std::string& path)
{
    // Binary mode keeps the bytes as they are. A file that cannot be opened reads as an empty
    // string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::vector<std::string> entries(const ScratchDirectory& scratch)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(scratch.path())) {
        names.push_back(entry.path().filename().string());
    }
    // The order of directory_iterator is unspecified, so the names are sorted before they are
    // compared.
    std::sort(names.begin(), names.end());
    return names;
}

void writeFile(const std::string& path, const std::string& text)
{
    // The temporary stream is closed at the end of the statement, so the text is in the file
    // before the caller goes on.
    std::ofstream(path, std::ios::binary) << text;
}

TEST(PdfOutput, ReplacesTheOldFileAndKeepsItsMode)
{
    ScratchDirectory scratch;
    const std::string pdf = scratch.file("buch.pdf");
    writeFile(pdf, "alt");
    // The mode is set explicitly because the one given at creation depends on the umask.
    ASSERT_EQ(::chmod(pdf.c_str(), 0640), 0);
    ASSERT_EQ(writePdf(smallBook(), pdf), std::nullopt);
    EXPECT_TRUE(contents(pdf).starts_with("%PDF-1."));
    EXPECT_TRUE(contents(pdf).ends_with("%%EOF\n"));
    struct stat status {};
    ASSERT_EQ(::stat(pdf.c_str(), &status), 0);
    // The mask drops the file type bits and keeps the permission bits.
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(entries(scratch), std::vector<std::string>{"buch.pdf"});
}

TEST(PdfOutput, ALinkInThePlaceIsReplacedNotWrittenThrough)
{
    ScratchDirectory scratch;
    const std::string other = scratch.file("liste.txt");
    writeFile(other, "Stadtkirche");
    std::filesystem::create_symlink(other, scratch.file("buch.pdf"));
    ASSERT_EQ(writePdf(smallBook(), scratch.file("buch.pdf")), std::nullopt);
    EXPECT_EQ(contents(other), "Stadtkirche");
    // is_symlink looks at the entry itself and does not follow it, so this shows that the link has
    // gone and a file stands in its place.
    EXPECT_FALSE(std::filesystem::is_symlink(scratch.file("buch.pdf")));
    EXPECT_TRUE(contents(scratch.file("buch.pdf")).starts_with("%PDF-"));
}

TEST(PdfOutput, AMissingDirectoryIsNamed)
{
    ScratchDirectory scratch;
    const std::string pdf = scratch.file("fehlt/buch.pdf");
    EXPECT_EQ(writePdf(smallBook(), pdf), pdf + ": Buch nicht geschrieben: nicht vorhanden");
    EXPECT_TRUE(entries(scratch).empty());
}

TEST(PdfOutput, ADirectoryInThePlaceIsNamedAndNothingIsLeftBeside)
{
    ScratchDirectory scratch;
    const std::string pdf = scratch.file("buch.pdf");
    std::filesystem::create_directory(pdf);
    writeFile(pdf + "/inhalt", "x");
    EXPECT_EQ(writePdf(smallBook(), pdf), pdf + ": Buch nicht geschrieben: ist ein Verzeichnis");
    // entries lists the top level only, so the file inside the directory does not appear.
    EXPECT_EQ(entries(scratch), std::vector<std::string>{"buch.pdf"});
}

TEST(PdfOutput, AFullStandardOutputIsNamed)
{
    // Opening /dev/full succeeds, but each write to it fails with "no space left", so the error
    // arises while writing.
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    if (full < 0) {
        GTEST_SKIP() << "no /dev/full";
    }
    EXPECT_EQ(writePdf(smallBook(), "-", full), "Standardausgabe: Buch nicht geschrieben: Datenträger voll");
    ::close(full);
}

// The write fails part way (a file size limit, in a child so that the limit
// stays there): the old book stays whole and no piece of the new one is left.
TEST(PdfOutput, AWriteFailingPartWayLeavesTheOldFileWhole)
{
    ScratchDirectory scratch;
    const std::string pdf = scratch.file("buch.pdf");
    writeFile(pdf, "das alte Buch");
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipe[0]);
        // By default SIGXFSZ ends the process. With the signal ignored, a write beyond the limit
        // fails with EFBIG, which writePdf can report.
        std::signal(SIGXFSZ, SIG_IGN);
        // The limit of 2000 bytes lies below the size of the small book. It applies to files, not
        // to the pipe that carries the message back.
        const rlimit limit{2000, 2000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // Should the write succeed after all, "geschrieben" goes to the parent and the comparison
        // there fails with a readable text.
        const std::string message = writePdf(smallBook(), pdf).value_or("geschrieben");
        // The child leaves through _exit right after this, so neither the destructor of scratch
        // nor the rest of the test runs a second time.
        const ssize_t wrote = ::write(pipe[1], message.data(), message.size());
        ::_exit(wrote == static_cast<ssize_t>(message.size()) ? 0 : 1);
    }
    ::close(pipe[1]);
    std::string message;
    char buffer[256];
    // read returns 0 only when no write end is open any more, so the parent has to close its own
    // copy first or this loop would never end.
    for (ssize_t got; (got = ::read(pipe[0], buffer, sizeof buffer)) > 0;) {
        message.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipe[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(message, pdf + ": Buch nicht geschrieben: Datei zu groß");
    EXPECT_EQ(contents(pdf), "das alte Buch");
    EXPECT_EQ(entries(scratch), std::vector<std::string>{"buch.pdf"});
}

}  // namespace
}  // namespace scalelist::book
