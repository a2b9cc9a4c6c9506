#pragma once

#include "console/devices.h"

#include <filesystem>
#include <memory>
#include <string_view>

// The text files on Linux: C:\TEMP\ is a directory of the file system, file
// names are matched without regard to case, and a file that is emptied keeps
// its old content beside it as .BAK.

namespace scalelist {

// "md c:\temp": the directory with its parents; an existing one is no error.
void makeDirectory(const std::filesystem::path& directory);

// Opens "C:\TEMP\<name>" (CP437) in the directory for output.
std::unique_ptr<FilePort> openTextFile(const std::filesystem::path& directory, std::string_view dosName);

}  // namespace scalelist
