/*
 * Pins the German one-line messages for a failure, which join a subject, a path and a reason and
 * are cut to reasonWidth. The words for an error code come as UTF-8 from their own functions, and
 * reasonLine turns them into CP437. Expected lines are therefore converted before the comparison,
 * while bare words are compared directly.
 */
#include "base/error_reason.h"

#include "base/cp437.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace scalelist::testing {
namespace {

TEST(ReasonLine, NamesWhatFailedAndWhy)
{
    EXPECT_EQ(reasonLine("Datei", "~/TEMP/Orgel.TXT", systemErrorWords(ENOSPC)),
              "Datei ~/TEMP/Orgel.TXT: Datenträger voll"_cp437);
    EXPECT_EQ(reasonLine("Drucker", "/dev/usb/lp0", systemErrorWords(EACCES)),
              "Drucker /dev/usb/lp0: Zugriff verweigert"_cp437);
}

struct LongPathCase {
    const char* name;
    std::string path;
    std::string shown;  // the line, UTF-8
};

class ReasonLineCut : public ::testing::TestWithParam<LongPathCase> {};

// "Datei " and ": Datenträger voll" leave 55 characters for the path.
INSTANTIATE_TEST_SUITE_P(
    Paths, ReasonLineCut,
    ::testing::Values(
        LongPathCase{"FitsExactly", "/" + std::string(54, 'd'),
                     "Datei /" + std::string(54, 'd') + ": Datenträger voll"},
        LongPathCase{"OneTooLongLosesTheDirectory", "/" + std::string(50, 'd') + "/Dom.TXT",
                     "Datei .../Dom.TXT: Datenträger voll"},
        LongPathCase{"CutAtTheSlashInsideTheRoom", "/" + std::string(120, 'd') + "/lock/Dom.TXT",
                     "Datei .../lock/Dom.TXT: Datenträger voll"},
        LongPathCase{"KeepsAllWholeComponentsThatFit",
                     "/home/" + std::string(30, 'a') + "/" + std::string(30, 'b') + "/TEMP/Dom.TXT",
                     "Datei .../" + std::string(30, 'b') + "/TEMP/Dom.TXT: Datenträger voll"},
        LongPathCase{"ALastComponentTooLongIsCutInside", "/x/" + std::string(40, 'm') + std::string(60, 'n'),
                     "Datei ..." + std::string(52, 'n') + ": Datenträger voll"}),
    [](const auto& each) { return std::string(each.param.name); });

// The full line has 79 characters. A longer path loses its front, and three of its 55 characters
// go to the dots. In KeepsAllWholeComponentsThatFit, 44 characters stay after the dots, since the
// next component would add 31 more. A last component that is itself too long keeps its final 52
// characters, 55 - 3.
TEST_P(ReasonLineCut, KeepsTheEndOfThePathFromASlash)
{
    const std::string line = reasonLine("Datei", GetParam().path, "Datenträger voll");
    EXPECT_EQ(line, utf8ToCp437(GetParam().shown));
    // CP437 has one byte per character, so size() counts columns here; in UTF-8 the ä would count
    // twice.
    EXPECT_LE(line.size(), static_cast<std::size_t>(reasonWidth));
}

// The tab becomes a space. The escape byte and the euro sign become one question mark each,
// although the euro sign has three bytes in UTF-8.
TEST(ReasonText, ShowsForeignTextSafely)
{
    // What a spooler writes: a tab, an escape sequence, a character CP437 lacks.
    EXPECT_EQ(reasonText("Druckauftrag: ", "lp:\tFehler \033[1m€"), "Druckauftrag: lp: Fehler ?[1m?");
    EXPECT_EQ(reasonText("", std::string(200, 'x')).size(), static_cast<std::size_t>(reasonWidth));
}

TEST(SystemErrorWords, UnknownCodesStillSaySomething)
{
    EXPECT_EQ(systemErrorWords(EROFS), "Datenträger schreibgeschützt");
    // A code without words of its own is reported by its number, so the reason is not left empty.
    EXPECT_EQ(systemErrorWords(100000), "Systemfehler 100000");
}

TEST(PrinterWords, TellTheCureAndTheStatus)
{
    // For a printer, EACCES also gets a hint about the group, which systemErrorWords does not
    // give.
    EXPECT_EQ(reasonLine("Drucker", "/dev/usb/lp0", printerErrorWords(EACCES)),
              "Drucker /dev/usb/lp0: Zugriff verweigert (Benutzer in der Gruppe lp?)"_cp437);
    EXPECT_EQ(printerErrorWords(ENOENT), "nicht vorhanden");
    // These arguments are the program's own error numbers, not errno values; 0 stands for no
    // complaint and gives an empty text.
    EXPECT_EQ(printerStatusWords(27), "meldet Papierende");
    EXPECT_EQ(printerStatusWords(57), "meldet einen Fehler");
    EXPECT_EQ(printerStatusWords(24), "ist nicht bereit (OFF LINE)");
    EXPECT_EQ(printerStatusWords(0), "");
}

}  // namespace
}  // namespace scalelist::testing
