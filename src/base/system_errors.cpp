#include "base/system_errors.h"

#include "base/errors.h"

#include <cerrno>

namespace scalelist {
namespace {

struct ErrnoNumber {
    int errnoValue;
    int number;
};

constexpr ErrnoNumber fileErrors[] = {
    {ENOENT, errors::pathNotFound},
    {ENOTDIR, errors::pathNotFound},
    {EACCES, errors::pathFileAccessError},
    {EPERM, errors::pathFileAccessError},
    {EISDIR, errors::pathFileAccessError},
    {ELOOP, errors::pathFileAccessError},
    {ENAMETOOLONG, errors::pathFileAccessError},
    {EEXIST, errors::pathFileAccessError},
    {EROFS, errors::permissionDenied},
    {ETXTBSY, errors::permissionDenied},
    {EBUSY, errors::permissionDenied},
    {ENOSPC, errors::diskFull},
    {EDQUOT, errors::diskFull},
    {EFBIG, errors::diskFull},
    {EMFILE, errors::tooManyFiles},
    {ENFILE, errors::tooManyFiles},
    {ENXIO, errors::deviceUnavailable},
    {ENODEV, errors::deviceUnavailable},
    {ENOMEDIUM, errors::diskNotReady},
    {EIO, errors::deviceIoError},
    {ENOMEM, errors::outOfMemory},
};

}  // namespace

int fileErrorNumber(int errnoValue)
{
    for (const ErrnoNumber& entry : fileErrors) {
        if (entry.errnoValue == errnoValue) {
            return entry.number;
        }
    }
    return errors::deviceIoError;
}

int errnoOf(std::error_code error)
{
    if (error.category() == std::generic_category() || error.category() == std::system_category()) {
        return error.value();
    }
    return EIO;
}

int fileErrorNumber(std::error_code error) { return fileErrorNumber(errnoOf(error)); }

}  // namespace scalelist
