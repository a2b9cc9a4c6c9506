#include "system/file_ports.h"

#include "base/ascii.h"
#include "base/control.h"
#include "base/cp437.h"
#include "base/error_reason.h"
#include "base/errors.h"
#include "base/file_descriptor.h"
#include "base/system_errors.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace scalelist {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view dosDirectory = "C:\\TEMP\\";

bool endsWithLetters(std::string_view text, std::string_view tail)
{
    return text.size() >= tail.size() && sameAsciiLetters(text.substr(text.size() - tail.size()), tail);
}

// A file-system name as a sequence of characters with ASCII letters and the
// German umlauts folded to lower case. Bytes that are not UTF-8 stand for
// themselves, apart from every character.
std::u32string foldedName(std::string_view name)
{
    constexpr char32_t foreignByte = 0x110000;
    std::u32string folded;
    while (!name.empty()) {
        char32_t ch = 0;
        std::size_t length = 1;
        if (const auto decoded = decodeUtf8(name)) {
            ch = decoded->first;
            length = decoded->second;
        } else {
            ch = foreignByte + static_cast<unsigned char>(name.front());
        }
        if (ch >= U'A' && ch <= U'Z') {
            ch += U'a' - U'A';
        } else if (ch == U'Ä' || ch == U'Ö' || ch == U'Ü') {
            ch += U'ä' - U'Ä';
        }
        folded.push_back(ch);
        name.remove_prefix(length);
    }
    return folded;
}

[[noreturn]] void raiseFile(int errnoValue, const std::string& shown)
{
    raise(fileErrorNumber(errnoValue), fileReason(shown, systemErrorWords(errnoValue)));
}

[[noreturn]] void raiseDirectory(int errnoValue, const std::string& shown)
{
    raise(fileErrorNumber(errnoValue), directoryReason(shown, systemErrorWords(errnoValue)));
}

[[noreturn]] void raiseBackup(int errnoValue, const std::string& shown)
{
    raise(fileErrorNumber(errnoValue), backupReason(shown, systemErrorWords(errnoValue)));
}

// A link in the place of the file or its backup is refused as a file that
// another program holds: it and what it points to stay as they are.
[[noreturn]] void raiseLink(const std::string& reason) { raise(errors::permissionDenied, reason); }

bool isLink(const fs::path& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// A name in the directory as a reason line shows it.
std::string shownIn(const fs::path& directory, std::string_view name, const fs::path& home)
{
    return shownPath(directory, home) + "/" + std::string(name);
}

// The name under which a file of that name exists in the directory, compared
// without regard to case; an exact match wins, then the first in order.
std::optional<std::string> existingName(const fs::path& directory, const std::string& name,
                                        const fs::path& home)
{
    const std::u32string wanted = foldedName(name);
    std::optional<std::string> found;
    std::error_code ec;
    for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
        std::string candidate = it->path().filename().string();
        if (candidate == name) {
            return candidate;
        }
        if (foldedName(candidate) == wanted && (!found || candidate < *found)) {
            found = std::move(candidate);
        }
    }
    if (ec) {
        raiseDirectory(errnoOf(ec), shownPath(directory, home));
    }
    return found;
}

// Refuses a name that would reach outside the directory or that the file
// system cannot hold as one name.
void checkFileName(std::string_view name, const std::string& shown)
{
    bool usable = !(name.empty() || name == "." || name == "..");
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || byte < 0x20 || byte == 0x7F) {
            usable = false;
        }
    }
    if (!usable) {
        raise(errors::pathFileAccessError, fileReason(shown, unusableNameWords));
    }
}

struct Written {
    std::size_t bytes = 0;
    int failure = 0;  // 0, or the errno value (ENOSPC when the file system takes nothing)
};

// Writes all bytes, or as many as go before a failure.
Written writeAll(int fd, std::string_view bytes)
{
    Written written;
    while (written.bytes < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written.bytes, bytes.size() - written.bytes);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            written.failure = errno;
            return written;
        }
        if (n == 0) {
            written.failure = ENOSPC;
            return written;
        }
        written.bytes += static_cast<std::size_t>(n);
    }
    return written;
}

void syncDirectory(const fs::path& directory)
{
    const FileDescriptor fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd) {
        ::fsync(fd.get());
    }
}

// The number N of a name "<backup>.~N~" (N from 1, digits only), compared
// without regard to case; 0 for any other name. A number too large to count
// is 0 as well: it is never replaced, only not counted.
std::uint64_t backupNumber(const std::u32string& folded, const std::u32string& backup)
{
    if (folded.size() < backup.size() + 4 || folded.compare(0, backup.size(), backup) != 0 ||
        folded.compare(backup.size(), 2, U".~") != 0 || folded.back() != U'~') {
        return 0;
    }
    const std::u32string digits = folded.substr(backup.size() + 2, folded.size() - backup.size() - 3);
    if (digits.empty() || digits.front() == U'0' || digits.size() > 18) {
        return 0;
    }
    std::uint64_t number = 0;
    for (const char32_t d : digits) {
        if (d < U'0' || d > U'9') {
            return 0;
        }
        number = number * 10 + static_cast<std::uint64_t>(d - U'0');
    }
    return number;
}

// The highest N of the numbered backups "<backup>.~N~" in the directory.
std::uint64_t highestBackupNumber(const fs::path& directory, const std::string& backupName,
                                  const fs::path& home)
{
    const std::u32string backup = foldedName(backupName);
    std::uint64_t highest = 0;
    std::error_code ec;
    for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
        highest = std::max(highest, backupNumber(foldedName(it->path().filename().string()), backup));
    }
    if (ec) {
        raiseDirectory(errnoOf(ec), shownPath(directory, home));
    }
    return highest;
}

// Gives a file a new name that must not exist yet: an existing name is never
// replaced (EEXIST). Where the file system cannot rename so, a second name
// is made and the first taken away, which is as safe; where it has no second
// names either (FAT), the name is tested first, under the series' lock.
int renameWithoutReplacing(const fs::path& from, const fs::path& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return errno;
    }
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return 0;
    }
    if (errno != EPERM && errno != EOPNOTSUPP) {
        return errno;
    }
    struct stat info {};
    if (::lstat(to.c_str(), &info) == 0) {
        return EEXIST;
    }
    if (errno != ENOENT) {
        return errno;
    }
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Keeps what the backup holds under the next free number, as GNU's numbered
// backups do: "<backup>.~N~", one above the highest number there.
void keepNumberedBackup(const fs::path& directory, const std::string& backupName, const fs::path& home)
{
    std::uint64_t number = highestBackupNumber(directory, backupName, home) + 1;
    // Another name can appear in between only from outside; a few steps on
    // find a free one, and none is ever replaced.
    for (int attempt = 0;; ++attempt, ++number) {
        const std::string numbered = backupName + ".~" + std::to_string(number) + "~";
        const int failure = renameWithoutReplacing(directory / backupName, directory / numbered);
        if (failure == 0) {
            return;
        }
        if (failure != EEXIST || attempt >= 100) {
            raiseBackup(failure, shownIn(directory, numbered, home));
        }
    }
}

// The backup in place may be kept under a number: a regular file of one name.
// It reports whether there is one.
bool checkBackupInPlace(const fs::path& path, const std::string& shownBackup)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        if (errno == ENOENT) {
            return false;
        }
        raiseBackup(errno, shownBackup);
    }
    // The rename below would only replace the link, but the link may be
    // someone's on purpose: left alone, and the file not emptied.
    if (S_ISLNK(info.st_mode)) {
        raiseLink(backupReason(shownBackup, symbolicLinkWords));
    }
    if (S_ISDIR(info.st_mode)) {
        raiseBackup(EISDIR, shownBackup);
    }
    if (!S_ISREG(info.st_mode)) {
        raise(errors::pathFileAccessError, backupReason(shownBackup, notARegularFileWords));
    }
    // Its other name is someone's file; moved aside it would stay linked to
    // it, so it is left as it is, as a symbolic link is.
    if (info.st_nlink > 1) {
        raiseLink(backupReason(shownBackup, hardLinkWords));
    }
    return true;
}

// Keeps the content of a file that is about to be emptied as <stem>.BAK
// beside it; an older backup is kept too, as <stem>.BAK.~N~, so no series is
// ever lost. The copy is written and flushed in full before the older backup
// is moved aside and the copy takes its place, so a failure leaves all as
// it was (or the older backup under its number). The content is read
// through `readable` when it is a descriptor of the file open for reading,
// else through an opening of its own.
void keepBackup(const fs::path& directory, const std::string& name, mode_t mode, const fs::path& home,
                int readable)
{
    const std::string stem = endsWithLetters(name, ".TXT") ? name.substr(0, name.size() - 4) : name;
    const std::string backupName = existingName(directory, stem + ".BAK", home).value_or(stem + ".BAK");
    const std::string shownBackup = shownIn(directory, backupName, home);
    checkBackupInPlace(directory / backupName, shownBackup);

    FileDescriptor own;
    int source = readable;
    if (source < 0) {
        own =
            FileDescriptor(::open((directory / name).c_str(), O_RDONLY | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC));
        if (!own) {
            if (errno == ELOOP && isLink(directory / name)) {
                raiseLink(fileReason(shownIn(directory, name, home), symbolicLinkWords));
            }
            raiseFile(errno, shownIn(directory, name, home));
        }
        source = own.get();
    }
    std::string temporary = (directory / ".scalelist-backup-XXXXXX").string();
    FileDescriptor copy(::mkostemp(temporary.data(), O_CLOEXEC));
    if (!copy) {
        raiseBackup(errno, shownBackup);
    }
    try {
        std::string buffer(64 * 1024, '\0');
        off_t offset = 0;
        for (;;) {
            const ssize_t n = ::pread(source, buffer.data(), buffer.size(), offset);
            if (n < 0) {
                if (errno == EINTR) {
                    continue;
                }
                raiseFile(errno, shownIn(directory, name, home));
            }
            if (n == 0) {
                break;
            }
            if (const int failure =
                    writeAll(copy.get(), std::string_view(buffer.data(), static_cast<std::size_t>(n)))
                        .failure) {
                raiseBackup(failure, shownBackup);
            }
            offset += n;
        }
        if (::fchmod(copy.get(), mode & 0777) != 0 || ::fsync(copy.get()) != 0) {
            raiseBackup(errno, shownBackup);
        }
        if (::close(copy.release()) != 0) {
            raiseBackup(errno, shownBackup);
        }
        // Checked again: the directory may have changed while the copy was
        // written.
        if (checkBackupInPlace(directory / backupName, shownBackup)) {
            keepNumberedBackup(directory, backupName, home);
        }
        if (const int failure = renameWithoutReplacing(temporary, directory / backupName); failure != 0) {
            raiseBackup(failure, shownBackup);
        }
    } catch (const RuntimeError&) {
        ::unlink(temporary.c_str());
        throw;
    }
    syncDirectory(directory);
}

// The file is the series' own: a second scalelist that opens it for its
// series finds it locked and leaves it alone. The lock belongs to the
// series' descriptor, taken before the backup and the emptying. A file
// system without locks is written unlocked, as before.
void lockForTheSeries(int fd, const std::string& shown)
{
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            return;
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno == EWOULDBLOCK) {
            raise(errors::permissionDenied, fileReason(shown, lockedFileWords));
        }
        return;
    }
}

class SystemFile : public FilePort {
public:
    SystemFile(FileDescriptor fd, std::string shown) : fd_(std::move(fd)), shown_(std::move(shown)) {}

    ~SystemFile() override
    {
        if (fd_) {
            ::fsync(fd_.get());
        }
    }

    SystemFile(const SystemFile&) = delete;
    SystemFile& operator=(const SystemFile&) = delete;

    PortResult write(std::string_view bytes) override
    {
        if (!fd_) {
            return {0, errors::deviceIoError, {}};
        }
        const auto [written, failure] = writeAll(fd_.get(), bytes);
        return failure != 0 ? failed(failure, written) : PortResult{written, 0, {}};
    }

    PortResult truncate(std::uint64_t length) override
    {
        if (!fd_) {
            return {0, errors::deviceIoError, {}};
        }
        const auto offset = static_cast<off_t>(length);
        int result = 0;
        do {
            result = ::ftruncate(fd_.get(), offset);
        } while (result != 0 && errno == EINTR);
        if (result != 0 || ::lseek(fd_.get(), offset, SEEK_SET) != offset) {
            return failed(errno);
        }
        return {};
    }

    PortResult close() override
    {
        if (!fd_) {
            return {};
        }
        int failure = 0;
        if (::fsync(fd_.get()) != 0 && errno != EINVAL) {
            failure = errno;
        }
        // Linux closes the descriptor even when close reports an error.
        if (::close(fd_.release()) != 0 && failure == 0 && errno != EINTR) {
            failure = errno;
        }
        return failure != 0 ? failed(failure) : PortResult{};
    }

private:
    PortResult failed(int errnoValue, std::size_t written = 0) const
    {
        return {written, fileErrorNumber(errnoValue), fileReason(shown_, systemErrorWords(errnoValue))};
    }

    FileDescriptor fd_;
    std::string shown_;
};

// A file with a further name (a hard link) would be written under that name
// too, perhaps someone's file elsewhere: refused as a symbolic link is.
void refuseFurtherNames(const struct stat& info, const std::string& shown)
{
    if (info.st_nlink > 1) {
        raiseLink(fileReason(shown, hardLinkWords));
    }
}

FileDescriptor emptyExisting(const fs::path& directory, const std::string& name, const fs::path& home)
{
    const std::string shown = shownIn(directory, name, home);
    // O_NONBLOCK so that a FIFO of that name cannot hold the program; it
    // does nothing for a regular file.
    // O_NOFOLLOW: a link planted in a shared directory must not make the
    // program empty the file it points to.
    FileDescriptor fd(
        ::open((directory / name).c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    if (!fd) {
        if (errno == ELOOP && isLink(directory / name)) {
            raiseLink(fileReason(shown, symbolicLinkWords));
        }
        raiseFile(errno, shown);
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        raiseFile(errno, shown);
    }
    if (!S_ISREG(info.st_mode)) {
        raise(errors::pathFileAccessError, fileReason(shown, notARegularFileWords));
    }
    refuseFurtherNames(info, shown);
    // One descriptor for reading the backup and writing the series where the
    // file lets us read it: a second opening would end the lock with its
    // closing on a file system that emulates flock with record locks (NFS).
    bool readable = false;
    if (FileDescriptor both(
            ::open((directory / name).c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
        both) {
        struct stat same {};
        if (::fstat(both.get(), &same) == 0 && same.st_dev == info.st_dev && same.st_ino == info.st_ino) {
            fd = std::move(both);
            readable = true;
        }
    }
    lockForTheSeries(fd.get(), shown);
    // Its size now that no other program writes it, and its names once more.
    if (::fstat(fd.get(), &info) != 0) {
        raiseFile(errno, shown);
    }
    refuseFurtherNames(info, shown);
    if (info.st_size > 0) {
        keepBackup(directory, name, info.st_mode, home, readable ? fd.get() : -1);
    }
    if (::ftruncate(fd.get(), 0) != 0) {
        raiseFile(errno, shown);
    }
    return fd;
}

}  // namespace

void makeDirectory(const std::filesystem::path& directory, const std::filesystem::path& home)
{
    std::error_code ec;
    fs::create_directories(directory, ec);
    std::error_code statusError;
    const fs::file_status status = fs::status(directory, statusError);
    if (fs::is_directory(status)) {
        return;
    }
    const std::string shown = shownPath(directory, home);
    if (fs::exists(status)) {
        raise(errors::pathFileAccessError, directoryReason(shown, notADirectoryWords));
    }
    raiseDirectory(ec ? errnoOf(ec) : ENOENT, shown);
}

std::unique_ptr<FilePort> openTextFile(const std::filesystem::path& directory, std::string_view dosName,
                                       const std::filesystem::path& home)
{
    if (!sameAsciiLetters(dosName.substr(0, dosDirectory.size()), dosDirectory)) {
        raise(errors::pathNotFound, fileReason(cp437ToUtf8(dosName), systemErrorWords(ENOENT)));
    }
    const std::string_view dosFileName = dosName.substr(dosDirectory.size());
    const std::string name = cp437ToUtf8(dosFileName, true);
    checkFileName(dosFileName, shownIn(directory, name, home));

    // A second round only when someone else created the file in between.
    for (int round = 0;; ++round) {
        if (const std::optional<std::string> existing = existingName(directory, name, home)) {
            return std::make_unique<SystemFile>(emptyExisting(directory, *existing, home),
                                                shownIn(directory, *existing, home));
        }
        FileDescriptor fd(
            ::open((directory / name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666));
        if (fd) {
            const std::string shown = shownIn(directory, name, home);
            lockForTheSeries(fd.get(), shown);
            return std::make_unique<SystemFile>(std::move(fd), shown);
        }
        if (errno != EEXIST || round > 0) {
            raiseFile(errno, shownIn(directory, name, home));
        }
    }
}

}  // namespace scalelist
