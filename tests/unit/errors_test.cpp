/*
 * Holds the error texts and the translation of errno values against tables written out by hand.
 * Two tests fix which program error numbers have words, and two run system codes through the
 * wording and through separate number mappings for files and the printer. The numbers expected
 * from those mappings also occur in the first table, so a translated system error has a text for
 * errorText to return.
 */
#include "base/errors.h"
#include "base/system_errors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string_view>

namespace scalelist::testing {
namespace {

// The texts an error that no handler took is reported with, written down
// here on their own: a number must never change its words.
struct NumberText {
    int number;
    std::string_view text;
};

// A number newly given words in errorText needs a row here, or the count in
// OnlyTheSystemsNumbersHaveWords no longer matches.
constexpr NumberText numberTexts[] = {
    {5, "Unzulässiger Funktionsaufruf"},
    {6, "Überlauf"},
    {7, "Nicht genügend Speicher"},
    {11, "Division durch Null"},
    {19, "RESUME fehlt"},
    {20, "RESUME ohne Fehler"},
    {24, "Zeitüberschreitung des Geräts"},
    {27, "Kein Papier"},
    {52, "Dateiname oder -nummer falsch"},
    {53, "Datei nicht gefunden"},
    {55, "Datei bereits geöffnet"},
    {57, "E/A-Fehler des Geräts"},
    {61, "Datenträger voll"},
    {67, "Zu viele Dateien"},
    {68, "Gerät nicht verfügbar"},
    {70, "Zugriff verweigert"},
    {71, "Datenträger nicht bereit"},
    {72, "Datenträgerfehler"},
    {75, "Fehler beim Pfad-/Dateizugriff"},
    {76, "Pfad nicht gefunden"},
};

TEST(ErrorText, EveryNumberHasItsWords)
{
    for (const NumberText& entry : numberTexts) {
        EXPECT_EQ(errors::errorText(entry.number), entry.text) << entry.number;
    }
}

TEST(ErrorText, OnlyTheSystemsNumbersHaveWords)
{
    int known = 0;
    // The range reaches past both ends of the table, 5 and 76, so stray words for 0 or 77 would be
    // counted too.
    for (int number = -1; number <= 300; ++number) {
        if (!errors::errorText(number).empty()) {
            ++known;
        }
    }
    // Every row is already known to have its words, so an equal count proves that no other number
    // in the range has any.
    EXPECT_EQ(known, static_cast<int>(std::size(numberTexts)));
}

// The same code means another thing on another device.
struct SystemCase {
    int errnoValue;
    std::string_view words;
    // Program error number when a file operation fails with this code.
    int file;
    // Program error number when the printer fails with the same code.
    int printer;
};

// ENOSPC shows the difference best: 61 for a file, where the disk is full, but 27 for the printer,
// which is out of paper. EAGAIN splits likewise into 57 and 24. The unknown code 100000 falls back
// to 57 on both.
constexpr SystemCase systemCases[] = {
    {ENOSPC, "Datenträger voll", 61, 27},
    {EACCES, "Zugriff verweigert", 75, 57},
    {ENOENT, "nicht vorhanden", 76, 57},
    {EROFS, "Datenträger schreibgeschützt", 70, 57},
    {EDQUOT, "Speicherkontingent erschöpft", 61, 57},
    {EMFILE, "zu viele offene Dateien", 67, 57},
    {ENXIO, "Gerät nicht angeschlossen", 68, 57},
    {ENOMEDIUM, "kein Datenträger eingelegt", 71, 57},
    {EIO, "Ein-/Ausgabefehler", 57, 57},
    {ENOMEM, "nicht genügend Speicher", 7, 57},
    {EAGAIN, "Gerät nimmt keine Daten an", 57, 24},
    {EPIPE, "Empfänger hat beendet", 57, 57},
    {100000, "Systemfehler 100000", 57, 57},
};

TEST(SystemErrors, WordsAndNumbersPerDevice)
{
    for (const SystemCase& c : systemCases) {
        EXPECT_EQ(systemErrorWords(c.errnoValue), c.words) << c.errnoValue;
        EXPECT_EQ(fileErrorNumber(c.errnoValue), c.file) << c.errnoValue;
        EXPECT_EQ(printerErrorNumber(c.errnoValue), c.printer) << c.errnoValue;
    }
}

TEST(SystemErrors, ThePrinterRaisesOnlyItsOwnNumbers)
{
    // Code 0 is included, so even a call without an error must give one of the three numbers.
    for (int code = 0; code < 200; ++code) {
        const int number = printerErrorNumber(code);
        EXPECT_TRUE(number == 24 || number == 27 || number == 57) << code << " gives " << number;
    }
}

}  // namespace
}  // namespace scalelist::testing
