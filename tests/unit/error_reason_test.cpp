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

TEST(ReasonLine, ALongPathKeepsItsFileName)
{
    const std::string directory(120, 'd');
    const std::string line = reasonLine("Datei", "/" + directory + "/Orgel.TXT", "Datenträger voll");
    EXPECT_EQ(line.size(), static_cast<std::size_t>(reasonWidth));
    EXPECT_EQ(line.substr(0, 8), "Datei ..");
    EXPECT_TRUE(line.ends_with("/Orgel.TXT: Datentr\x84ger voll")) << line;
}

TEST(ReasonText, ShowsForeignTextSafely)
{
    // What a spooler writes: a tab, an escape sequence, a character CP437 lacks.
    EXPECT_EQ(reasonText("Druckauftrag: ", "lp:\tFehler \033[1m€"), "Druckauftrag: lp: Fehler ?[1m?");
    EXPECT_EQ(reasonText("", std::string(200, 'x')).size(), static_cast<std::size_t>(reasonWidth));
}

TEST(SystemErrorWords, UnknownCodesStillSaySomething)
{
    EXPECT_EQ(systemErrorWords(EROFS), "Datenträger schreibgeschützt");
    EXPECT_EQ(systemErrorWords(100000), "Systemfehler 100000");
}

TEST(PrinterWords, TellTheCureAndTheStatus)
{
    EXPECT_EQ(reasonLine("Drucker", "/dev/usb/lp0", printerErrorWords(EACCES)),
              "Drucker /dev/usb/lp0: Zugriff verweigert (Benutzer in der Gruppe lp?)"_cp437);
    EXPECT_EQ(printerErrorWords(ENOENT), "nicht vorhanden");
    EXPECT_EQ(printerStatusWords(27), "meldet Papierende");
    EXPECT_EQ(printerStatusWords(57), "meldet einen Fehler");
    EXPECT_EQ(printerStatusWords(24), "ist nicht bereit (OFF LINE)");
    EXPECT_EQ(printerStatusWords(0), "");
}

}  // namespace
}  // namespace scalelist::testing
