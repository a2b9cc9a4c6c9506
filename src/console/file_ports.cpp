#include "console/file_ports.h"

#include "console/ascii.h"
#include "console/control.h"
#include "console/cp437.h"
#include "console/errors.h"
#include "console/file_descriptor.h"

#include <cerrno>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <fcntl.h>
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

// The name under which a file of that name exists in the directory, compared
// without regard to case; an exact match wins, then the first in order.
std::optional<std::string> existingName(const fs::path& directory, const std::string& name)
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
        raise(fileErrorNumber(ec));
    }
    return found;
}

// Refuses a name that would reach outside the directory or that the file
// system cannot hold as one name.
void checkFileName(std::string_view name)
{
    if (name.empty() || name == "." || name == "..") {
        raise(errors::pathFileAccessError);
    }
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || byte < 0x20 || byte == 0x7F) {
            raise(errors::pathFileAccessError);
        }
    }
}

void writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            raiseErrno();
        }
        if (n == 0) {
            raise(errors::diskFull);
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

void syncDirectory(const fs::path& directory)
{
    const FileDescriptor fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd) {
        ::fsync(fd.get());
    }
}

// Keeps the content of a file that is about to be emptied as <stem>.BAK
// beside it, replacing an older backup; written and flushed in full before it
// takes the place of the old one, so a failure leaves both as they were.
void keepBackup(const fs::path& directory, const std::string& name, mode_t mode)
{
    const std::string stem = endsWithLetters(name, ".TXT") ? name.substr(0, name.size() - 4) : name;
    const std::string backupName = existingName(directory, stem + ".BAK").value_or(stem + ".BAK");

    const FileDescriptor source(::open((directory / name).c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC));
    if (!source) {
        raiseErrno();
    }
    std::string temporary = (directory / ".scalelist-backup-XXXXXX").string();
    FileDescriptor copy(::mkostemp(temporary.data(), O_CLOEXEC));
    if (!copy) {
        raiseErrno();
    }
    try {
        std::string buffer(64 * 1024, '\0');
        for (;;) {
            const ssize_t n = ::read(source.get(), buffer.data(), buffer.size());
            if (n < 0) {
                if (errno == EINTR) {
                    continue;
                }
                raiseErrno();
            }
            if (n == 0) {
                break;
            }
            writeAll(copy.get(), std::string_view(buffer.data(), static_cast<std::size_t>(n)));
        }
        if (::fchmod(copy.get(), mode & 0777) != 0 || ::fsync(copy.get()) != 0) {
            raiseErrno();
        }
        if (::close(copy.release()) != 0) {
            raiseErrno();
        }
        if (::rename(temporary.c_str(), (directory / backupName).c_str()) != 0) {
            raiseErrno();
        }
    } catch (const RuntimeError&) {
        ::unlink(temporary.c_str());
        throw;
    }
    syncDirectory(directory);
}

class SystemFile : public FilePort {
public:
    explicit SystemFile(FileDescriptor fd) : fd_(std::move(fd)) {}

    ~SystemFile() override
    {
        if (fd_) {
            ::fsync(fd_.get());
        }
    }

    SystemFile(const SystemFile&) = delete;
    SystemFile& operator=(const SystemFile&) = delete;

    void write(std::string_view bytes) override
    {
        if (!fd_) {
            raise(errors::deviceIoError);
        }
        writeAll(fd_.get(), bytes);
    }

    void close() override
    {
        if (!fd_) {
            return;
        }
        int failure = 0;
        if (::fsync(fd_.get()) != 0 && errno != EINVAL) {
            failure = errno;
        }
        // Linux closes the descriptor even when close reports an error.
        if (::close(fd_.release()) != 0 && failure == 0 && errno != EINTR) {
            failure = errno;
        }
        if (failure != 0) {
            raise(fileErrorNumber(failure));
        }
    }

private:
    FileDescriptor fd_;
};

FileDescriptor emptyExisting(const fs::path& directory, const std::string& name)
{
    // O_NONBLOCK so that a FIFO of that name cannot hold the program; it
    // does nothing for a regular file.
    FileDescriptor fd(::open((directory / name).c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!fd) {
        raiseErrno();
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        raiseErrno();
    }
    if (!S_ISREG(info.st_mode)) {
        raise(errors::pathFileAccessError);
    }
    if (info.st_size > 0) {
        keepBackup(directory, name, info.st_mode);
    }
    if (::ftruncate(fd.get(), 0) != 0) {
        raiseErrno();
    }
    return fd;
}

}  // namespace

void makeDirectory(const std::filesystem::path& directory)
{
    std::error_code ec;
    fs::create_directories(directory, ec);
    std::error_code statusError;
    const fs::file_status status = fs::status(directory, statusError);
    if (fs::is_directory(status)) {
        return;
    }
    if (fs::exists(status)) {
        raise(errors::pathFileAccessError);
    }
    raise(ec ? fileErrorNumber(ec) : errors::pathNotFound);
}

std::unique_ptr<FilePort> openTextFile(const std::filesystem::path& directory, std::string_view dosName)
{
    if (!sameAsciiLetters(dosName.substr(0, dosDirectory.size()), dosDirectory)) {
        raise(errors::pathNotFound);
    }
    const std::string_view dosFileName = dosName.substr(dosDirectory.size());
    checkFileName(dosFileName);
    const std::string name = cp437ToUtf8(dosFileName, true);

    // A second round only when someone else created the file in between.
    for (int round = 0;; ++round) {
        if (const std::optional<std::string> existing = existingName(directory, name)) {
            return std::make_unique<SystemFile>(emptyExisting(directory, *existing));
        }
        FileDescriptor fd(
            ::open((directory / name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666));
        if (fd) {
            return std::make_unique<SystemFile>(std::move(fd));
        }
        if (errno != EEXIST || round > 0) {
            raiseErrno();
        }
    }
}

}  // namespace scalelist
