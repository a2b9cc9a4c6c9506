#pragma once

#include <string>
#include <system_error>

// The one table of the system's error codes (errno): the German words for
// the reason line, and the program's error number, which depends on the
// device: a full device is paper out on the printer and a full disk for a
// file.

namespace scalelist {

// The German words for a system error code (UTF-8), e.g. "Zugriff
// verweigert" for EACCES; "Systemfehler <n>" for a code the table lacks.
std::string systemErrorWords(int errnoValue);

// The error number of a failed file or directory operation.
int fileErrorNumber(int errnoValue);
int fileErrorNumber(std::error_code error);

// The error number of a failed write to the printer: 24, 27 or 57.
int printerErrorNumber(int errnoValue);

// The errno value behind an error code of the file system library (EIO for
// one of another kind).
int errnoOf(std::error_code error);

}  // namespace scalelist
