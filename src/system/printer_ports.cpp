#include "system/printer_ports.h"

#include "base/control.h"
#include "base/cp437.h"
#include "base/error_reason.h"
#include "base/errors.h"
#include "base/file_descriptor.h"
#include "system/printer_status.h"

#include <algorithm>
#include <array>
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

using Clock = std::chrono::steady_clock;

// The bytes in a pipe or FIFO that its reader has not taken yet.
std::optional<std::size_t> unreadInPipe(int fd)
{
    int bytes = 0;
    if (::ioctl(fd, FIONREAD, &bytes) != 0 || bytes < 0) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(bytes);
}

// Polls the given descriptors and the terminal until one of them is ready
// (true) or the deadline passes (false). What arrives at the terminal goes
// to the watch, which may end the program from here. A wait without a
// deadline still wakes now and then, so that the caller can look at a child
// that has ended.
template <std::size_t N>
bool waitFor(std::array<pollfd, N>& fds, std::optional<Clock::time_point> deadline, KeyWatch& watch)
{
    constexpr int wakeUpMs = 50;
    // Keys the terminal has read ahead make its descriptor quiet: take them first.
    watch.arrived();
    for (;;) {
        int timeout = wakeUpMs;
        if (deadline) {
            const auto left = std::chrono::ceil<milliseconds>(*deadline - Clock::now()).count();
            if (left <= 0) {
                return false;
            }
            timeout = static_cast<int>(std::min<long long>(left, 60'000));
        }
        std::array<pollfd, N + 1> all{};
        std::copy(fds.begin(), fds.end(), all.begin());
        all[N] = {watch.descriptor(), POLLIN, 0};
        const int ready = ::poll(all.data(), all.size(), timeout);
        if (ready < 0) {
            if (errno == EINTR) {
                watch.arrived();  // a signal: the terminal knows whether it ends the program
                continue;
            }
            return true;  // the caller's next operation tells what is wrong
        }
        if (all[N].revents != 0) {
            watch.arrived();
        }
        bool any = false;
        for (std::size_t i = 0; i < N; ++i) {
            fds[i].revents = all[i].revents;
            any = any || all[i].revents != 0;
        }
        if (any) {
            return true;
        }
        if (ready == 0 && !deadline) {
            return false;  // a wake-up of a wait without end
        }
    }
}

// A port that sends whole units; a single byte is a unit of one.
class WholeUnitPrinter : public PrinterPort {
public:
    PrinterReply put(unsigned char byte) final
    {
        KeyWatch none;
        const char c = static_cast<char>(byte);
        const PortResult written = write(std::string_view(&c, 1), none);
        return {written.taken == 1, written.error};
    }
};

// A printer reached as a device file (or a FIFO, or a regular file standing
// for it). It is opened with the first write, and again with the next write
// after it could not be opened or failed.
class DevicePrinter : public WholeUnitPrinter {
public:
    DevicePrinter(std::string path, milliseconds timeout) : path_(std::move(path)), timeout_(timeout) {}

    PortResult write(std::string_view bytes, KeyWatch& watch) override
    {
        if (!fd_ && !open()) {
            return {0, errors::deviceTimeout, reason(printerErrorWords(openError_))};
        }
        std::size_t done = 0;
        auto deadline = Clock::now() + timeout_;
        bool hungUp = false;
        bool waited = false;
        // What a FIFO held when the wait began; 0 while not measured (an
        // empty pipe takes a write, so it is never waited on).
        std::size_t unread = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd_.get(), bytes.data() + done, bytes.size() - done);
            if (n > 0) {
                done += static_cast<std::size_t>(n);
                deadline = Clock::now() + timeout_;
                hungUp = false;
                unread = 0;
                continue;
            }
            const int error = n < 0 ? errno : EAGAIN;
            if (error == EINTR) {
                watch.arrived();
                continue;
            }
            if (error != EAGAIN) {  // EWOULDBLOCK is EAGAIN on Linux
                return failed(done, error);
            }
            if (hungUp) {
                return failed(done, EIO);
            }
            if (!waited) {
                watch.waiting();  // this may take the byte timeout: show the screen as it stands
                waited = true;
            }
            if (fifo_ && unread == 0) {
                unread = unreadInPipe(fd_.get()).value_or(0);
            }
            std::array<pollfd, 1> device{{{fd_.get(), POLLOUT, 0}}};
            if (!waitFor(device, deadline, watch)) {
                // A FIFO's reader that takes a few bytes at a time frees the
                // pipe only a page at a time: it lives while the pipe empties.
                if (const auto now = fifo_ ? unreadInPipe(fd_.get()) : std::nullopt; now && *now < unread) {
                    unread = *now;
                    deadline = Clock::now() + timeout_;
                    continue;
                }
                const int status = statusError();
                return {done, status != 0 ? status : errors::deviceTimeout,
                        reason(status != 0 ? printerStatusWords(status) : systemErrorWords(EAGAIN))};
            }
            if ((device[0].revents & POLLOUT) == 0) {
                hungUp = true;  // one more write tells what the device has to say
            }
        }
        const int status = statusError();
        return {done, status, status != 0 ? reason(printerStatusWords(status)) : std::string()};
    }

private:
    std::string reason(const std::string& words) const { return reasonLine("Drucker", path_, words); }

    PortResult failed(std::size_t done, int error)
    {
        const int status = statusError();
        fd_.reset();
        if (status != 0) {
            return {done, status, reason(printerStatusWords(status))};
        }
        return {done, printerErrorNumber(error), reason(printerErrorWords(error))};
    }

    // Without O_CREAT, a regular file that does not exist is a printer that
    // is not there; O_APPEND keeps what earlier series sent to it, as paper
    // does. A FIFO without a reader fails to open (ENXIO): not ready.
    bool open()
    {
        fd_ = FileDescriptor(::open(path_.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC | O_APPEND));
        if (!fd_) {
            openError_ = errno;
            return false;
        }
        struct stat info {};
        statusAvailable_ = false;
        const bool known = ::fstat(fd_.get(), &info) == 0;
        fifo_ = known && S_ISFIFO(info.st_mode);
        if (known && S_ISCHR(info.st_mode)) {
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
    int openError_ = 0;
    bool statusAvailable_ = false;
    bool fifo_ = false;
};

// waitpid with WNOHANG, again after a signal: the child, 0 while it runs,
// -1 when there is none to wait for.
pid_t waitWithoutBlocking(pid_t child, int* status)
{
    for (;;) {
        const pid_t done = ::waitpid(child, status, WNOHANG);
        if (done >= 0 || errno != EINTR) {
            return done;
        }
    }
}

// The first word of a command, without its directory: what the user knows
// the spooler by.
std::string commandName(std::string_view command)
{
    const std::size_t start = command.find_first_not_of(" \t");
    if (start == std::string_view::npos) {
        return "sh";
    }
    std::string_view word = command.substr(start);
    word = word.substr(0, word.find_first_of(" \t;|&<>"));
    if (const std::size_t slash = word.rfind('/'); slash != std::string_view::npos) {
        word = word.substr(slash + 1);
    }
    return std::string(word);
}

constexpr std::string_view jobSubject = "Druckauftrag: ";
// How long the end of a list waits for a spooler to take what it was given.
constexpr milliseconds settleTime{2000};
// More of the first line than a reason line can show is not kept.
constexpr std::size_t keptLineLength = 160;

// One start of the spooler.
struct Job {
    pid_t pid = -1;
    FileDescriptor input;
    FileDescriptor errors;
    std::string firstLine;
    bool lineComplete = false;
    std::optional<int> status;  // as waitpid gives it, once ended
    bool inputClosed() const { return !input; }
    bool endedWell() const
    {
        return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0 && inputClosed();
    }
};

// A spooler command started through /bin/sh, in a session of its own; the
// bytes go to its standard input, one job per printing series. The job is
// all or nothing: every byte of it is kept until the spooler has ended with
// status 0, and after any failure the next write starts a new job with the
// whole series so far. Its standard output would disturb the screen and goes
// to /dev/null; its standard error is read whenever the program waits on it,
// the first line kept as the reason of a failure.
class SpoolerPrinter : public WholeUnitPrinter {
public:
    SpoolerPrinter(std::string command, milliseconds timeout, milliseconds restart)
        : command_(std::move(command)), name_(commandName(command_)), timeout_(timeout), restart_(restart)
    {
    }

    // F10 or a signal: what the job has so far is handed over with its input
    // closed; nobody waits for the spooler, which lives on in its session.
    ~SpoolerPrinter() override
    {
        if (job_) {
            job_->input.reset();
            drainErrors();
            if (!job_->status) {
                ended_.push_back(job_->pid);
            }
        }
        reapEnded();
    }

    SpoolerPrinter(const SpoolerPrinter&) = delete;
    SpoolerPrinter& operator=(const SpoolerPrinter&) = delete;

    PortResult write(std::string_view bytes, KeyWatch& watch) override
    {
        unsettled_ = 0;
        reapEnded();
        if (job_ && hasEnded()) {
            return abandon(errors::deviceIoError);  // ended before its input was closed
        }
        std::string replay;
        std::string_view payload = bytes;
        if (!job_) {
            if (PortResult failure = start(watch); failure.error != 0) {
                return failure;
            }
            // A job cannot be continued: the new one gets the series from its start.
            replay = sent_;
            replay.append(bytes);
            payload = replay;
        }
        if (const int error = send(payload, watch); error != 0) {
            return abandon(error);
        }
        sent_.append(bytes);
        unsettled_ = bytes.size();
        return {bytes.size(), 0, {}};
    }

    // A spooler that ends at once without reading (lp to a queue that does
    // not exist) is found here, at the list that met it, not at the next one.
    // FIONREAD on the write end tells what the pipe still holds: once it is
    // empty the spooler's first command has read everything.
    PortResult settle(KeyWatch& watch) override
    {
        const std::size_t last = std::exchange(unsettled_, 0);
        reapEnded();
        if (!job_) {
            return {};
        }
        const auto deadline = Clock::now() + settleTime;
        bool waited = false;
        for (;;) {
            if (hasEnded()) {
                sent_.resize(sent_.size() - last);  // the unit goes again, with the new job
                return abandon(errors::deviceIoError);
            }
            if (unread() == 0) {
                return {};
            }
            if (!waited) {
                watch.waiting();
                waited = true;
            }
            std::array<pollfd, 1> fds{{{job_->errors.get(), POLLIN, 0}}};
            if (waitFor(fds, std::min(deadline, Clock::now() + milliseconds(20)), watch)) {
                drainErrors();
            } else if (Clock::now() >= deadline) {
                return {};  // alive and slow: no failure
            }
        }
    }

    PortResult finish(KeyWatch& watch) override
    {
        reapEnded();
        if (!job_) {
            if (sent_.empty()) {
                return {};
            }
            if (PortResult failure = start(watch); failure.error != 0) {
                return failure;
            }
            if (const int error = send(sent_, watch); error != 0) {
                return abandon(error);
            }
        } else if (hasEnded()) {
            return abandon(errors::deviceIoError);
        }
        unsettled_ = 0;
        job_->input.reset();
        watch.waiting();
        awaitEnd(std::nullopt, watch);
        if (job_->endedWell()) {
            job_.reset();
            sent_.clear();
            return {};
        }
        return abandon(errors::deviceIoError);
    }

private:
    std::string reason(const std::string& text) const { return reasonText(jobSubject, text); }

    // At most one start in the restart time: the wait for it watches the keys.
    PortResult start(KeyWatch& watch)
    {
        if (lastStart_) {
            const auto next = *lastStart_ + restart_;
            if (Clock::now() < next) {
                watch.waiting();
                std::array<pollfd, 0> nothing{};
                while (waitFor(nothing, next, watch)) {
                }
            }
        }
        lastStart_ = Clock::now();

        int in[2] = {-1, -1};
        int err[2] = {-1, -1};
        if (::pipe2(in, O_CLOEXEC) != 0) {
            return {0, errors::deviceTimeout, reason(name_ + ": " + systemErrorWords(errno))};
        }
        FileDescriptor readEnd(in[0]);
        FileDescriptor writeEnd(in[1]);
        if (::pipe2(err, O_CLOEXEC) != 0) {
            return {0, errors::deviceTimeout, reason(name_ + ": " + systemErrorWords(errno))};
        }
        FileDescriptor errorsRead(err[0]);
        FileDescriptor errorsWrite(err[1]);

        posix_spawn_file_actions_t actions;
        posix_spawnattr_t attributes;
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
        posix_spawn_file_actions_adddup2(&actions, readEnd.get(), STDIN_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, errorsWrite.get(), STDERR_FILENO);
        // The program ignores SIGPIPE; the spooler gets the usual signals.
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setsigmask(&attributes, &none);
        // No controlling terminal: a spooler that would ask for a password
        // fails instead of stopping, and Ctrl+C in the terminal leaves it be.
        posix_spawnattr_setflags(&attributes,
                                 POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSID);

        std::string shell = "/bin/sh";
        std::string shellName = "sh";
        std::string option = "-c";
        char* arguments[] = {shellName.data(), option.data(), command_.data(), nullptr};
        pid_t child = -1;
        const int failed = ::posix_spawn(&child, shell.c_str(), &actions, &attributes, arguments, environ);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        if (failed != 0) {
            return {0, errors::deviceTimeout, reason(name_ + ": " + systemErrorWords(failed))};
        }
        job_.emplace();
        job_->pid = child;
        job_->input = std::move(writeEnd);
        job_->errors = std::move(errorsRead);
        for (const int fd : {job_->input.get(), job_->errors.get()}) {
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        }
        return {};
    }

    // The bytes in the job's input that the spooler has not read yet.
    std::size_t unread() const
    {
        return unreadInPipe(job_->input.get()).value_or(0);  // nothing to tell: taken as read
    }

    // All of payload into the job's input; 0, or the error of the failure.
    int send(std::string_view payload, KeyWatch& watch)
    {
        std::size_t done = 0;
        auto deadline = Clock::now() + timeout_;
        bool waited = false;
        while (done < payload.size()) {
            const ssize_t n = ::write(job_->input.get(), payload.data() + done, payload.size() - done);
            if (n > 0) {
                done += static_cast<std::size_t>(n);
                deadline = Clock::now() + timeout_;
                continue;
            }
            const int error = n < 0 ? errno : EAGAIN;
            if (error == EINTR) {
                watch.arrived();
                continue;
            }
            if (error != EAGAIN) {  // EWOULDBLOCK is EAGAIN on Linux
                // The spooler no longer reads (EPIPE: it has ended or is
                // ending); a moment for its exit status and its message.
                awaitEnd(Clock::now() + milliseconds(500), watch);
                return errors::deviceIoError;
            }
            if (!waited) {
                watch.waiting();
                waited = true;
            }
            std::array<pollfd, 2> fds{{{job_->input.get(), POLLOUT, 0}, {job_->errors.get(), POLLIN, 0}}};
            if (!waitFor(fds, deadline, watch)) {
                return errors::deviceTimeout;
            }
            if ((fds[1].revents & (POLLIN | POLLHUP)) != 0) {
                drainErrors();
            }
        }
        return 0;
    }

    // Until the spooler has ended or the deadline (none: until F10) has
    // passed, its error output read meanwhile.
    void awaitEnd(std::optional<Clock::time_point> deadline, KeyWatch& watch)
    {
        while (!hasEnded()) {
            std::array<pollfd, 1> fds{{{job_->errors.get(), POLLIN, 0}}};
            std::optional<Clock::time_point> until;
            if (deadline) {
                until = std::min(*deadline, Clock::now() + milliseconds(50));
            }
            if (waitFor(fds, until, watch)) {
                drainErrors();
            } else if (deadline && Clock::now() >= *deadline) {
                return;
            }
        }
    }

    // Keeps the first line the spooler writes to its standard error; the
    // rest is read and dropped, so that the spooler never blocks on it.
    void drainErrors()
    {
        if (!job_ || !job_->errors) {
            return;
        }
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(job_->errors.get(), buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n == 0) {
                job_->errors.reset();  // every writer has gone
                return;
            }
            if (n < 0) {
                return;
            }
            for (const char c : std::string_view(buffer, static_cast<std::size_t>(n))) {
                if (job_->lineComplete) {
                    break;
                }
                if (c == '\n') {
                    // An empty or blank line says nothing: the next one is kept.
                    job_->lineComplete = job_->firstLine.find_first_not_of(" \t") != std::string::npos;
                    if (!job_->lineComplete) {
                        job_->firstLine.clear();
                    }
                } else if (c != '\r' && job_->firstLine.size() < keptLineLength) {
                    job_->firstLine.push_back(c);
                }
            }
        }
    }

    bool hasEnded()
    {
        if (job_->status) {
            return true;
        }
        int status = 0;
        const pid_t done = waitWithoutBlocking(job_->pid, &status);
        if (done == 0) {
            return false;
        }
        job_->status = done > 0 ? status : 0;
        drainErrors();
        return true;
    }

    // The job failed: the spooler is stopped before it could take the
    // incomplete input for a job, and the failure is reported with its reason.
    PortResult abandon(int error)
    {
        std::string why;
        if (job_->firstLine.find_first_not_of(" \t") != std::string::npos) {
            // The spooler writes in the user's locale, which may not be UTF-8.
            why = localeTextToUtf8(job_->firstLine);
        } else if (!job_->status) {
            why = name_ + " nimmt keine Daten an";
        } else if (WIFSIGNALED(*job_->status)) {
            why = name_ + " endete durch Signal " + std::to_string(WTERMSIG(*job_->status));
        } else if (WEXITSTATUS(*job_->status) != 0) {
            why = name_ + " endete mit Status " + std::to_string(WEXITSTATUS(*job_->status));
        } else {
            why = name_ + " endete vor dem Ende der Daten";
        }
        if (!job_->status) {
            ::kill(-job_->pid, SIGTERM);
            ended_.push_back(job_->pid);
        }
        job_.reset();
        reapEnded();
        return {0, error, reason(why)};
    }

    void reapEnded()
    {
        std::erase_if(ended_, [](pid_t child) { return waitWithoutBlocking(child, nullptr) != 0; });
    }

    std::string command_;
    std::string name_;
    milliseconds timeout_;
    milliseconds restart_;
    std::optional<Job> job_;
    std::string sent_;           // the series so far, kept until its job has ended well
    std::size_t unsettled_ = 0;  // the last write's bytes at its end, until settle()
    std::optional<Clock::time_point> lastStart_;
    std::vector<pid_t> ended_;  // spoolers let go of, waited for without blocking
};

}  // namespace

std::unique_ptr<PrinterPort> openPrinterPort(const std::string& printer, milliseconds byteTimeout,
                                             milliseconds spoolerRestart)
{
    if (printer.starts_with('|')) {
        return std::make_unique<SpoolerPrinter>(printer.substr(1), byteTimeout, spoolerRestart);
    }
    return std::make_unique<DevicePrinter>(printer, byteTimeout);
}

}  // namespace scalelist
