#pragma once

#include <system_error>

namespace scalelist {

// The error number of a failed file or directory operation.
int fileErrorNumber(int errnoValue);
int fileErrorNumber(std::error_code error);

// The errno value behind an error code of the file system library (EIO for
// one of another kind).
int errnoOf(std::error_code error);

}  // namespace scalelist
