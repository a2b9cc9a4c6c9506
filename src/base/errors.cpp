/*
 * Turns an error number into its German name by a linear search through a constant table. Numbers
 * it does not list give an empty view, so a caller can tell an unknown number by empty().
 */
#include "base/errors.h"

namespace scalelist::errors {
namespace {

// The text is a view of a string literal, so what errorText hands out stays valid for the whole
// run and needs no copy.
struct ErrorName {
    int number;
    std::string_view text;
};

constexpr ErrorName errorNames[] = {
    {illegalFunctionCall, "Unzulässiger Funktionsaufruf"},
    {overflow, "Überlauf"},
    {outOfMemory, "Nicht genügend Speicher"},
    {divisionByZero, "Division durch Null"},
    {noResume, "RESUME fehlt"},
    {resumeWithoutError, "RESUME ohne Fehler"},
    {deviceTimeout, "Zeitüberschreitung des Geräts"},
    {paperOut, "Kein Papier"},
    {badFileNumber, "Dateiname oder -nummer falsch"},
    {fileNotFound, "Datei nicht gefunden"},
    {fileAlreadyOpen, "Datei bereits geöffnet"},
    {deviceIoError, "E/A-Fehler des Geräts"},
    {diskFull, "Datenträger voll"},
    {tooManyFiles, "Zu viele Dateien"},
    {deviceUnavailable, "Gerät nicht verfügbar"},
    {permissionDenied, "Zugriff verweigert"},
    {diskNotReady, "Datenträger nicht bereit"},
    {diskMediaError, "Datenträgerfehler"},
    {pathFileAccessError, "Fehler beim Pfad-/Dateizugriff"},
    {pathNotFound, "Pfad nicht gefunden"},
};

}  // namespace

std::string_view errorText(int number)
{
    // For 27 the loop stops at the entry of paperOut and returns "Kein Papier".
    for (const auto& name : errorNames) {
        if (name.number == number) {
            return name.text;
        }
    }
    return {};
}

}  // namespace scalelist::errors
