#include "console/printer_ports.h"

#include "console/control.h"
#include "console/errors.h"
#include "console/file_descriptor.h"
#include "console/printer_status.h"

#include <cerrno>
#include <csignal>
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
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace scalelist {
namespace {

using std::chrono::milliseconds;

// Character devices that answer the parallel-port status request: the
// parallel-port printers and the USB printers (usbmisc minors 0..15).
constexpr unsigned parallelPrinterMajor = 6;
constexpr unsigned usbMajor = 180;
constexpr unsigned usbPrinterMinors = 16;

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
    return errnoValue == ENOSPC ? errors::paperOut : errors::deviceIoError;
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
            return {false, errors::deviceTimeout};
        }
        const ByteWrite written = writeByte(fd_.get(), byte, timeout_);
        switch (written.result) {
        case WriteResult::Taken:
            return {true, statusError()};
        case WriteResult::TimedOut: {
            const int status = statusError();
            return {false, status != 0 ? status : errors::deviceTimeout};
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
        return printerStatusError(status);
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
            return {false, errors::deviceTimeout};
        }
        const ByteWrite written = writeByte(input_.get(), byte, timeout_);
        switch (written.result) {
        case WriteResult::Taken:
            return {true, 0};
        case WriteResult::TimedOut:
            return {false, errors::deviceTimeout};
        case WriteResult::Failed:
            break;
        }
        // The spooler is gone: the next byte starts a new job.
        finishJob();
        return {false, errors::deviceIoError};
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

}  // namespace

std::unique_ptr<PrinterPort> openPrinterPort(const std::string& printer, milliseconds byteTimeout)
{
    if (printer.starts_with('|')) {
        return std::make_unique<SpoolerPrinter>(printer.substr(1), byteTimeout);
    }
    return std::make_unique<DevicePrinter>(printer, byteTimeout);
}

}  // namespace scalelist
