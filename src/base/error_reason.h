#pragma once

#include "base/system_errors.h"

#include <filesystem>
#include <string>
#include <string_view>

// The reason line under a device or file message: what failed and why, in
// the program's own German words, so that it reads the same on a machine
// without a German locale.

namespace scalelist {

// The words for a system error code of the printer device: for a device the
// user may not open, with the usual cure.
std::string printerErrorWords(int errnoValue);

// The words for what a printer reports of itself: 27 paper out, 57 its error
// line, 24 off line; empty for 0.
std::string printerStatusWords(int error);

// "<subject> <name>: <words>" in CP437, at most reasonWidth characters: a
// path too long for the line loses its start up to a "/" to "..." and keeps
// its end (".../lock/Dom.TXT"). Characters that CP437 lacks show as "?".
std::string reasonLine(std::string_view subject, std::string_view name, std::string_view words);

// A line of its own: "<prefix><text>" cut to reasonWidth (CP437).
std::string reasonText(std::string_view prefix, std::string_view text);

inline constexpr int reasonWidth = 79;

// --- the text files -------------------------------------------------------

// A path as a reason line names it (UTF-8): the home directory as "~".
std::string shownPath(const std::filesystem::path& path, const std::filesystem::path& home);

// "Datei <path>: <words>", "Verzeichnis <path>: <words>" and
// "Sicherung <path>: <words>" (the .BAK copy), in CP437.
std::string fileReason(std::string_view path, std::string_view words);
std::string directoryReason(std::string_view path, std::string_view words);
std::string backupReason(std::string_view path, std::string_view words);

// The words for a text file that another scalelist holds for its series.
inline constexpr std::string_view lockedFileWords = "wird von einem anderen scalelist geschrieben";
// The words for a text file or backup whose name is a symbolic link, which
// the program never follows: in a shared directory it may point anywhere.
inline constexpr std::string_view symbolicLinkWords = "ist eine symbolische Verknüpfung";
// The words for a text file or backup that has further names (a hard link):
// writing it would write those too, and emptying it would empty them.
inline constexpr std::string_view hardLinkWords = "hat weitere Namen (harter Verweis)";
inline constexpr std::string_view notADirectoryWords = "ist kein Verzeichnis";
inline constexpr std::string_view notARegularFileWords = "ist keine gewöhnliche Datei";
inline constexpr std::string_view unusableNameWords = "als Dateiname nicht möglich";

}  // namespace scalelist
