#include "console/system_devices.h"

#include "console/control.h"
#include "console/cp437.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <pthread.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace scalelist {

namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

constexpr std::string_view defaultPrinter = "/dev/usb/lp0";
constexpr std::string_view dosDirectory = "C:\\TEMP\\";

constexpr int printerTimeout = 24;
constexpr int printerPaperOut = 27;
constexpr int deviceFailure = 57;
constexpr int pathNotFound = 76;
constexpr int accessError = 75;
constexpr int diskFull = 61;

// Character devices that answer the parallel-port status request: the
// parallel-port printers and the USB printers (usbmisc minors 0..15).
constexpr unsigned parallelPrinterMajor = 6;
constexpr unsigned usbMajor = 180;
constexpr unsigned usbPrinterMinors = 16;

struct ErrnoNumber {
    int errnoValue;
    int number;
};

constexpr ErrnoNumber fileErrors[] = {
    {ENOENT, 76},       {ENOTDIR, 76}, {EACCES, 75}, {EPERM, 75},   {EISDIR, 75}, {ELOOP, 75},
    {ENAMETOOLONG, 75}, {EEXIST, 75},  {EROFS, 70},  {ETXTBSY, 70}, {EBUSY, 70},  {ENOSPC, 61},
    {EDQUOT, 61},       {EFBIG, 61},   {EMFILE, 67}, {ENFILE, 67},  {ENXIO, 68},  {ENODEV, 68},
    {ENOMEDIUM, 71},    {EIO, 57},     {ENOMEM, 7},
};

std::string environmentValue(const char* name)
{
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

fs::path homeDirectory()
{
    if (std::string home = environmentValue("HOME"); !home.empty()) {
        return home;
    }
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr) {
        return entry->pw_dir;
    }
    return ".";
}

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameAsciiLetters(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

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
        raise(accessError);
    }
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || byte < 0x20 || byte == 0x7F) {
            raise(accessError);
        }
    }
}

class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() { reset(); }
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept
    {
        if (this != &other) {
            reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }
    explicit operator bool() const { return fd_ >= 0; }
    void reset()
    {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }

private:
    int fd_ = -1;
};

[[noreturn]] void raiseErrno() { raise(fileErrorNumber(errno)); }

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
            raise(diskFull);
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
            raise(deviceFailure);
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

// The SIGPIPE of a write to a pipe without reader is the writing thread's:
// blocked around the write and taken back when the write reports EPIPE, so
// the program learns the failure from errno without changing the process's
// signal dispositions.
class SigpipeBlock {
public:
    SigpipeBlock()
    {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe_, &previous_);
        sigset_t pending;
        sigemptyset(&pending);
        sigpending(&pending);
        wasPending_ = sigismember(&pending, SIGPIPE) == 1;
    }

    ~SigpipeBlock() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

    SigpipeBlock(const SigpipeBlock&) = delete;
    SigpipeBlock& operator=(const SigpipeBlock&) = delete;

    void takeBackSignal()
    {
        if (wasPending_) {
            return;
        }
        const timespec none{};
        while (sigtimedwait(&pipe_, nullptr, &none) < 0 && errno == EINTR) {
        }
    }

private:
    sigset_t pipe_{};
    sigset_t previous_{};
    bool wasPending_ = false;
};

enum class WriteResult { Taken, TimedOut, Failed };

struct ByteWrite {
    WriteResult result;
    int errnoValue = 0;
};

// Hands one byte to a non-blocking descriptor, waiting for it to be taken no
// longer than the timeout.
ByteWrite writeByte(int fd, unsigned char byte, milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    bool hungUp = false;
    for (;;) {
        ssize_t n = 0;
        int error = 0;
        {
            SigpipeBlock block;
            n = ::write(fd, &byte, 1);
            error = errno;
            if (n < 0 && error == EPIPE) {
                block.takeBackSignal();
            }
        }
        if (n == 1) {
            return {WriteResult::Taken};
        }
        if (n < 0 && error == EINTR) {
            continue;
        }
        if (n < 0 && error != EAGAIN && error != EWOULDBLOCK) {
            return {WriteResult::Failed, error};
        }
        if (hungUp) {
            return {WriteResult::Failed, EIO};
        }
        const auto left = std::chrono::ceil<milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return {WriteResult::TimedOut};
        }
        pollfd ready{fd, POLLOUT, 0};
        const int polled = ::poll(&ready, 1, static_cast<int>(std::min<long long>(left.count(), 60'000)));
        if (polled < 0 && errno != EINTR) {
            return {WriteResult::Failed, errno};
        }
        if (polled > 0 && (ready.revents & POLLOUT) == 0) {
            hungUp = true;  // one more write tells what the device has to say
        }
    }
}

int printerWriteError(int errnoValue)
{
    // The parallel-port driver reports paper out as a full device.
    return errnoValue == ENOSPC ? printerPaperOut : deviceFailure;
}

// A printer reached as a device file (or a FIFO, or a regular file standing
// for the printer). It is opened with the first byte, and again with the next
// byte after it could not be opened or failed.
class DevicePrinter : public PrinterPort {
public:
    DevicePrinter(std::string path, milliseconds timeout) : path_(std::move(path)), timeout_(timeout) {}

    PrinterReply put(unsigned char byte) override
    {
        if (!fd_ && !open()) {
            return {false, printerTimeout};
        }
        const ByteWrite written = writeByte(fd_.get(), byte, timeout_);
        switch (written.result) {
        case WriteResult::Taken:
            return {true, statusError()};
        case WriteResult::TimedOut: {
            const int status = statusError();
            return {false, status != 0 ? status : printerTimeout};
        }
        case WriteResult::Failed:
            break;
        }
        const int status = statusError();
        fd_.reset();
        return {false, status != 0 ? status : printerWriteError(written.errnoValue)};
    }

private:
    // Without O_CREAT, a regular file that does not exist is a printer that
    // is not there; O_APPEND keeps what earlier series sent to it, as paper
    // does. A FIFO without a reader fails to open (ENXIO): not ready.
    bool open()
    {
        fd_ = FileDescriptor(::open(path_.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC | O_APPEND));
        if (!fd_) {
            return false;
        }
        struct stat info {};
        statusAvailable_ = false;
        if (::fstat(fd_.get(), &info) == 0 && S_ISCHR(info.st_mode)) {
            const unsigned majorNumber = major(info.st_rdev);
            const unsigned minorNumber = minor(info.st_rdev);
            // Other devices may give the request number another meaning.
            statusAvailable_ = majorNumber == parallelPrinterMajor ||
                               (majorNumber == usbMajor && minorNumber < usbPrinterMinors);
        }
        return true;
    }

    // Paper out first, then the device's error line, then off line.
    int statusError()
    {
        if (!statusAvailable_ || !fd_) {
            return 0;
        }
        int status = 0;
        if (::ioctl(fd_.get(), LPGETSTATUS, &status) != 0) {
            statusAvailable_ = false;  // no status from this device (or a failing one: the writes tell)
            return 0;
        }
        if ((status & LP_POUTPA) != 0) {
            return printerPaperOut;
        }
        if ((status & LP_PERRORP) == 0) {
            return deviceFailure;
        }
        if ((status & LP_PSELECD) == 0) {
            return printerTimeout;
        }
        return 0;
    }

    std::string path_;
    milliseconds timeout_;
    FileDescriptor fd_;
    bool statusAvailable_ = false;
};

// A spooler command started through /bin/sh when the channel opens on the
// printer; the bytes go to its standard input, and closing the channel ends
// its input, so one printing series is one job. Its own output would disturb
// the screen, so it goes to /dev/null.
class SpoolerPrinter : public PrinterPort {
public:
    SpoolerPrinter(std::string command, milliseconds timeout)
        : command_(std::move(command)), timeout_(timeout)
    {
        start();
    }

    ~SpoolerPrinter() override
    {
        finishJob();
        for (const pid_t child : children_) {
            reap(child, 0);
        }
    }

    SpoolerPrinter(const SpoolerPrinter&) = delete;
    SpoolerPrinter& operator=(const SpoolerPrinter&) = delete;

    PrinterReply put(unsigned char byte) override
    {
        reapFinished();
        if (!input_ && !start()) {
            return {false, printerTimeout};
        }
        const ByteWrite written = writeByte(input_.get(), byte, timeout_);
        switch (written.result) {
        case WriteResult::Taken:
            return {true, 0};
        case WriteResult::TimedOut:
            return {false, printerTimeout};
        case WriteResult::Failed:
            break;
        }
        // The spooler is gone: the next byte starts a new job.
        finishJob();
        return {false, deviceFailure};
    }

private:
    bool start()
    {
        int ends[2] = {-1, -1};
        if (::pipe2(ends, O_CLOEXEC) != 0) {
            return false;
        }
        FileDescriptor readEnd(ends[0]);
        FileDescriptor writeEnd(ends[1]);

        posix_spawn_file_actions_t actions;
        posix_spawnattr_t attributes;
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
        posix_spawn_file_actions_adddup2(&actions, readEnd.get(), STDIN_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

        std::string shell = "/bin/sh";
        std::string name = "sh";
        std::string option = "-c";
        char* arguments[] = {name.data(), option.data(), command_.data(), nullptr};
        pid_t child = -1;
        const int failed = ::posix_spawn(&child, shell.c_str(), &actions, &attributes, arguments, environ);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        if (failed != 0) {
            return false;
        }
        children_.push_back(child);
        const int flags = ::fcntl(writeEnd.get(), F_GETFL);
        ::fcntl(writeEnd.get(), F_SETFL, flags | O_NONBLOCK);
        input_ = std::move(writeEnd);
        return true;
    }

    void finishJob() { input_.reset(); }

    void reapFinished()
    {
        std::erase_if(children_, [](pid_t child) { return reap(child, WNOHANG); });
    }

    static bool reap(pid_t child, int options)
    {
        for (;;) {
            const pid_t done = ::waitpid(child, nullptr, options);
            if (done < 0 && errno == EINTR) {
                continue;
            }
            return done != 0;
        }
    }

    std::string command_;
    milliseconds timeout_;
    FileDescriptor input_;
    std::vector<pid_t> children_;
};

class SystemDevices : public Devices {
public:
    SystemDevices(DeviceSettings settings, milliseconds timeout)
        : settings_(std::move(settings)), timeout_(timeout)
    {
    }

    std::unique_ptr<PrinterPort> openPrinter() override
    {
        if (settings_.printer.starts_with('|')) {
            return std::make_unique<SpoolerPrinter>(settings_.printer.substr(1), timeout_);
        }
        return std::make_unique<DevicePrinter>(settings_.printer, timeout_);
    }

    void makeTempDirectory() override
    {
        const fs::path& directory = settings_.tempDirectory;
        std::error_code ec;
        fs::create_directories(directory, ec);
        std::error_code statusError;
        const fs::file_status status = fs::status(directory, statusError);
        if (fs::is_directory(status)) {
            return;
        }
        if (fs::exists(status)) {
            raise(accessError);
        }
        raise(ec ? fileErrorNumber(ec) : pathNotFound);
    }

    std::unique_ptr<FilePort> openOutputFile(std::string_view dosName) override
    {
        if (!sameAsciiLetters(dosName.substr(0, dosDirectory.size()), dosDirectory)) {
            raise(pathNotFound);
        }
        const std::string_view dosFileName = dosName.substr(dosDirectory.size());
        checkFileName(dosFileName);
        const std::string name = cp437ToUtf8(dosFileName, true);
        const fs::path& directory = settings_.tempDirectory;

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

private:
    static FileDescriptor emptyExisting(const fs::path& directory, const std::string& name)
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
            raise(accessError);
        }
        if (info.st_size > 0) {
            keepBackup(directory, name, info.st_mode);
        }
        if (::ftruncate(fd.get(), 0) != 0) {
            raiseErrno();
        }
        return fd;
    }

    DeviceSettings settings_;
    milliseconds timeout_;
};

}  // namespace

DeviceSettings deviceSettingsFromEnvironment()
{
    DeviceSettings settings;
    settings.printer = environmentValue("SCALELIST_PRINTER");
    if (settings.printer.empty()) {
        settings.printer = defaultPrinter;
    }
    const std::string temp = environmentValue("SCALELIST_TEMP");
    settings.tempDirectory = temp.empty() ? homeDirectory() / "TEMP" : fs::path(temp);
    return settings;
}

std::unique_ptr<Devices> makeSystemDevices(const DeviceSettings& settings, milliseconds byteTimeout)
{
    return std::make_unique<SystemDevices>(settings, byteTimeout);
}

int fileErrorNumber(int errnoValue)
{
    for (const ErrnoNumber& entry : fileErrors) {
        if (entry.errnoValue == errnoValue) {
            return entry.number;
        }
    }
    return deviceFailure;
}

int fileErrorNumber(std::error_code error)
{
    if (error.category() == std::generic_category() || error.category() == std::system_category()) {
        return fileErrorNumber(error.value());
    }
    return deviceFailure;
}

}  // namespace scalelist
