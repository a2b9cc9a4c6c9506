#pragma once

#include <string_view>

// The numbered errors of the system, as the error trap sees them. Handlers
// do not look at the number; it matters for the report of an error that no
// handler took and for tests.

namespace scalelist::errors {

// Arithmetic and the error trap.
inline constexpr int illegalFunctionCall = 5;  // also: COMSPEC not set, a value out of range
inline constexpr int overflow = 6;
inline constexpr int divisionByZero = 11;
inline constexpr int noResume = 19;            // a handler that ended without leaving
inline constexpr int resumeWithoutError = 20;  // leaving a handler outside one

// Channel 1, the printer and the text file.
inline constexpr int outOfMemory = 7;
inline constexpr int deviceTimeout = 24;  // printer not ready
inline constexpr int paperOut = 27;
inline constexpr int badFileNumber = 52;  // writing while channel 1 is closed
inline constexpr int fileNotFound = 53;
inline constexpr int fileAlreadyOpen = 55;
inline constexpr int deviceIoError = 57;
inline constexpr int diskFull = 61;
inline constexpr int tooManyFiles = 67;
inline constexpr int deviceUnavailable = 68;
inline constexpr int permissionDenied = 70;
inline constexpr int diskNotReady = 71;
inline constexpr int diskMediaError = 72;
inline constexpr int pathFileAccessError = 75;
inline constexpr int pathNotFound = 76;

// The German name of an error number (UTF-8), empty for a number the system
// does not know.
std::string_view errorText(int number);

}  // namespace scalelist::errors
