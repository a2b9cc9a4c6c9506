#pragma once

#include "base/ports.h"

#include <filesystem>
#include <memory>
#include <string_view>

// The text files on Linux: C:\TEMP\ is a directory of the file system, file
// names are matched without regard to case, a file that is emptied keeps
// its old content beside it as .BAK (an older .BAK is kept as .BAK.~1~,
// .BAK.~2~, ...), a file with a further name is never written, and a file
// is locked while a series writes it.

namespace scalelist {

// "md c:\temp": the directory with its parents; an existing one is no error.
// Failures carry a reason that shows paths under home with "~".
void makeDirectory(const std::filesystem::path& directory, const std::filesystem::path& home = {});

// Opens "C:\TEMP\<name>" (CP437) in the directory for output, locked for the
// series: while one program writes it, another gets error 70.
std::unique_ptr<FilePort> openTextFile(const std::filesystem::path& directory, std::string_view dosName,
                                       const std::filesystem::path& home = {});

}  // namespace scalelist
