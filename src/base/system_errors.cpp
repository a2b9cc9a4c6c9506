/*
 * Turns an errno value into German words and into the program's own error numbers, one for files
 * and one for the printer. These lookups all go through one table and find(), and a code without a
 * row falls back to a general text and to deviceIoError. A std::error_code is first brought down
 * to an errno value by errnoOf() and then takes the same path.
 */
#include "base/system_errors.h"

#include "base/errors.h"

#include <cerrno>
#include <string_view>

namespace scalelist {
namespace {

// What the program makes of one code. A number of 0 takes the device's
// default, the input/output failure.
struct SystemError {
    int errnoValue;
    std::string_view words;
    // A row may leave these two out; they are then 0, so 0 can't stand for a real error number
    // here.
    int file = 0;
    int printer = 0;
};

// Find() takes the first match, so a second row for the same code would have no effect. ENOSPC
// gives 61 for a file but 27 for the printer; EAGAIN gives 57 for a file and 24 for the printer.
constexpr SystemError systemErrors[] = {
    {EACCES, "Zugriff verweigert", errors::pathFileAccessError},
    {EPERM, "Vorgang nicht erlaubt", errors::pathFileAccessError},
    {ENOENT, "nicht vorhanden", errors::pathNotFound},
    {ENOTDIR, "ein Teil des Pfades ist kein Verzeichnis", errors::pathNotFound},
    {EISDIR, "ist ein Verzeichnis", errors::pathFileAccessError},
    {EEXIST, "ist schon vorhanden", errors::pathFileAccessError},
    {ELOOP, "zu viele symbolische Verweise", errors::pathFileAccessError},
    {ENAMETOOLONG, "Name zu lang", errors::pathFileAccessError},
    {EROFS, "Datenträger schreibgeschützt", errors::permissionDenied},
    {ETXTBSY, "wird gerade benutzt", errors::permissionDenied},
    {EBUSY, "Gerät belegt", errors::permissionDenied},
    // The parallel-port driver reports paper out as a full device.
    {ENOSPC, "Datenträger voll", errors::diskFull, errors::paperOut},
    {EDQUOT, "Speicherkontingent erschöpft", errors::diskFull},
    {EFBIG, "Datei zu groß", errors::diskFull},
    {EMFILE, "zu viele offene Dateien", errors::tooManyFiles},
    {ENFILE, "zu viele offene Dateien im System", errors::tooManyFiles},
    {ENXIO, "Gerät nicht angeschlossen", errors::deviceUnavailable},
    {ENODEV, "Gerät nicht vorhanden", errors::deviceUnavailable},
    {ENOMEDIUM, "kein Datenträger eingelegt", errors::diskNotReady},
    {EIO, "Ein-/Ausgabefehler", errors::deviceIoError},
    {ENOMEM, "nicht genügend Speicher", errors::outOfMemory},
    {EPIPE, "Empfänger hat beendet"},
    {EAGAIN, "Gerät nimmt keine Daten an", 0, errors::deviceTimeout},
    {ETIMEDOUT, "Zeitüberschreitung", 0, errors::deviceTimeout},
    {EINTR, "unterbrochen"},
    // A standard stream that the caller closed.
    {EBADF, "nicht geöffnet"},
    {ECONNREFUSED, "Verbindung abgelehnt"},
    {ENOEXEC, "Programm nicht ausführbar"},
};

// The result points into the static table: it stays valid and is not to be freed. Null means that
// the table lacks the code, and each caller has its own fallback for that.
const SystemError* find(int errnoValue)
{
    for (const SystemError& entry : systemErrors) {
        if (entry.errnoValue == errnoValue) {
            return &entry;
        }
    }
    return nullptr;
}

}  // namespace

std::string systemErrorWords(int errnoValue)
{
    if (const SystemError* entry = find(errnoValue)) {
        return std::string(entry->words);
    }
    return "Systemfehler " + std::to_string(errnoValue);
}

int fileErrorNumber(int errnoValue)
{
    const SystemError* entry = find(errnoValue);
    return entry != nullptr && entry->file != 0 ? entry->file : errors::deviceIoError;
}

int printerErrorNumber(int errnoValue)
{
    const SystemError* entry = find(errnoValue);
    // EACCES has a row but no printer number, so it ends at 57 just like an unknown code.
    return entry != nullptr && entry->printer != 0 ? entry->printer : errors::deviceIoError;
}

// Only the generic and the system category are taken to count in errno values. A number of another
// category could hit an unrelated row, so it becomes EIO, which as a file error is 57.
int errnoOf(std::error_code error)
{
    if (error.category() == std::generic_category() || error.category() == std::system_category()) {
        return error.value();
    }
    return EIO;
}

int fileErrorNumber(std::error_code error) { return fileErrorNumber(errnoOf(error)); }

}  // namespace scalelist
