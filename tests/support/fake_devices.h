#pragma once

// FakeDevices: the devices of channel 1 for tests.
//
// The printer is an in-memory recorder. printerBytes() holds every byte it
// took, across all openings. It can be told to refuse bytes:
//   failPrinterAt(n, error, attempts): counting from the call, the n-th byte
//     offered (1-based) is refused with `error` (24, 27, 57), and so are the
//     next offered bytes until `attempts` refusals have been made (default
//     forever, until switchPrinterOn()). A refused byte is not taken; since the
//     error handler sends the unit again from its start, each refusal after the
//     first falls on the first byte of a resent unit, as with a printer that
//     stays off.
//   setPrinterMissing(attempts): the device is not there: the next `attempts`
//     offered bytes (default forever) are refused with 24.
//   switchPrinterOn(): every later byte is taken.
// printerOpens()/printerCloses() count the openings of the channel on the
// printer (one spooler job each).
//
// useSpooler(): the printer is a spooler command instead of a device (the
// recorder above stays empty). Each opening of the channel is one series; it
// goes to the spooler in jobs exactly as the real spooler port sends it: a job
// is all or nothing, a failed job is discarded, and the next write() or
// finish() after a failure starts a new job with the whole series so far
// (the port keeps it, not the caller). finish() closes the job's input and
// waits for the spooler's end; only then is the job complete. A port let go
// of with a job open (F10, a signal, the end of a test) hands the job over
// as it stands. spoolerJobs() lists every job started, in order, with the
// series it belongs to (the opening, 1-based) and how it ended.
// Faults, each for `attempts` jobs (default forever), counted from the call:
//   failSpoolerStart(attempts): the spooler cannot be started (24); no job.
//   failSpoolerExit(attempts): the spooler ends with status 1 once its input
//     is closed (57 from finish()).
//   failSpoolerAtOnce(attempts): the spooler ends with status 3 at once,
//     reading nothing (lp to a queue that does not exist): the writes still
//     fill its pipe (the job keeps them), and the check after a list's last
//     unit (settle()) or finish() fails with 57; after settle() that unit's
//     bytes are no part of the series (the real port finds such an end at
//     the latest there, when the writes are quicker than the spooler).
//   failSpoolerWriteAt(n, attempts, error): the spooler stops reading at byte
//     n of a job (1-based, the replayed series counts): the write holding that
//     byte fails with `error` (57 when it ended, 24 when it just stops
//     taking bytes), the job keeps the bytes before it.
// The real port starts a spooler at most once in its restart time; a start
// after the first of a series waits for it, and so does finish() for the end:
// each such wait here calls the key watch's waiting() and arrived() once.
// spoolerStarts() counts the starts tried, failed ones too.
//
// The file side is the real system implementation in a fresh temporary
// directory root() (made with mkdtemp under the system temp dir, removed in the
// destructor). C:\TEMP\ is tempDirectory() = root()/"TEMP", which does not
// exist until "md c:\temp" makes it; blockTempDirectory() puts a regular file
// there so that making it fails. fileBytes(name) reads a file of C:\TEMP\ by
// its file-system (UTF-8) name, fileNames() lists them. failFileWriteAt(n,
// error) makes the n-th write (1-based, counted from the call, over all files)
// raise `error` (for example 61) once, without writing.
// failFileWritePartlyAt(n, error) does the same after the first half of the
// bytes of that write are in the file (a short write). failFileCutBack(k)
// makes the next k cut backs (FilePort::truncate) fail with 57.
// observeFiles(f): f hears of every file operation before it is made:
// "md", "open", "write", "truncate", "close".
//
//   FakeDevices devices;
//   OutputChannel channel{devices};

#include "base/control.h"
#include "base/error_reason.h"
#include "base/errors.h"
#include "base/ports.h"
#include "system/system_devices.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace scalelist {

class FakeDevices : public Devices {
public:
    static constexpr long forever = std::numeric_limits<long>::max();

    FakeDevices()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "scalelist-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        root_ = pattern;
        system_ = makeSystemDevices(DeviceSettings{"", root_ / "TEMP"});
    }

    ~FakeDevices() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    FakeDevices(const FakeDevices&) = delete;
    FakeDevices& operator=(const FakeDevices&) = delete;

    // --- printer ---------------------------------------------------------
    const std::string& printerBytes() const { return printer_.taken; }
    void clearPrinterBytes() { printer_.taken.clear(); }
    std::size_t printerOffered() const { return printer_.offered; }
    std::size_t printerRefusals() const { return printer_.refusals; }
    int printerOpens() const { return printer_.opens; }
    int printerCloses() const { return printer_.closes; }

    void failPrinterAt(std::size_t n, int error, long attempts = forever)
    {
        printer_.untilFailure = n == 0 ? 0 : n - 1;
        printer_.error = error;
        printer_.attempts = attempts;
    }
    void setPrinterMissing(long attempts = forever) { failPrinterAt(1, 24, attempts); }
    void switchPrinterOn() { printer_.attempts = 0; }

    std::unique_ptr<PrinterPort> openPrinter() override
    {
        ++printer_.opens;
        if (spooler_.used) {
            return std::make_unique<SpoolerPort>(spooler_, printer_, printer_.opens);
        }
        return std::make_unique<Port>(printer_);
    }

    // --- a spooler in place of the printer --------------------------------
    enum class JobEnd { Open, Completed, HandedOver, Failed };
    struct SpoolerJob {
        int series = 0;  // the opening of the channel, 1-based
        std::string bytes;
        JobEnd end = JobEnd::Open;
    };

    void useSpooler() { spooler_.used = true; }
    void failSpoolerStart(long attempts = forever) { spooler_.startFailures = attempts; }
    void failSpoolerExit(long attempts = forever) { spooler_.exitFailures = attempts; }
    void failSpoolerAtOnce(long attempts = forever) { spooler_.earlyEnds = attempts; }
    void failSpoolerWriteAt(std::size_t n, long attempts = forever, int error = errors::deviceIoError)
    {
        spooler_.refusedByte = n == 0 ? 1 : n;
        spooler_.writeFailures = attempts;
        spooler_.writeError = error;
    }
    const std::vector<SpoolerJob>& spoolerJobs() const { return spooler_.jobs; }
    int spoolerStarts() const { return spooler_.starts; }
    // The bytes of the jobs that ended `end`, in order.
    std::vector<std::string> spoolerJobs(JobEnd end) const
    {
        std::vector<std::string> bytes;
        for (const SpoolerJob& job : spooler_.jobs) {
            if (job.end == end) {
                bytes.push_back(job.bytes);
            }
        }
        return bytes;
    }

    // --- file side -------------------------------------------------------
    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path tempDirectory() const { return root_ / "TEMP"; }

    void blockTempDirectory() const { std::ofstream(tempDirectory()) << "not a directory"; }

    bool hasFile(const std::filesystem::path& name) const
    {
        return std::filesystem::is_regular_file(tempDirectory() / name);
    }

    std::string fileBytes(const std::filesystem::path& name) const
    {
        std::ifstream in(tempDirectory() / name, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    std::vector<std::string> fileNames() const
    {
        std::vector<std::string> names;
        std::error_code ec;
        for (std::filesystem::directory_iterator it(tempDirectory(), ec), end; !ec && it != end;
             it.increment(ec)) {
            names.push_back(it->path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    void failFileWriteAt(std::size_t n, int error)
    {
        files_.untilFailure = n == 0 ? 0 : n - 1;
        files_.error = error;
        files_.armed = true;
        files_.partly = false;
    }

    void makeTempDirectory() override
    {
        files_.observe("md");
        system_->makeTempDirectory();
    }

    std::unique_ptr<FilePort> openOutputFile(std::string_view dosName) override
    {
        files_.observe("open");
        return std::make_unique<File>(system_->openOutputFile(dosName), files_);
    }

private:
    struct PrinterState {
        std::string taken;
        std::size_t offered = 0;
        std::size_t refusals = 0;
        std::size_t untilFailure = 0;
        long attempts = 0;
        int error = 0;
        int opens = 0;
        int closes = 0;
    };

    class Port : public PrinterPort {
    public:
        explicit Port(PrinterState& state) : state_(state) {}
        ~Port() override { ++state_.closes; }
        Port(const Port&) = delete;
        Port& operator=(const Port&) = delete;

        PrinterReply put(unsigned char byte) override
        {
            ++state_.offered;
            if (state_.attempts > 0) {
                if (state_.untilFailure == 0) {
                    --state_.attempts;
                    ++state_.refusals;
                    return PrinterReply{false, state_.error};
                }
                --state_.untilFailure;
            }
            state_.taken.push_back(static_cast<char>(byte));
            return PrinterReply{};
        }

    private:
        PrinterState& state_;
    };

    struct SpoolerState {
        bool used = false;
        long startFailures = 0;
        long exitFailures = 0;
        long earlyEnds = 0;
        long writeFailures = 0;
        std::size_t refusedByte = 0;
        int writeError = 0;
        int starts = 0;
        std::vector<SpoolerJob> jobs;
    };

    // The real spooler port's contract, without processes or time.
    class SpoolerPort : public PrinterPort {
    public:
        SpoolerPort(SpoolerState& state, PrinterState& printer, int series)
            : state_(state), printer_(printer), series_(series)
        {
        }
        ~SpoolerPort() override
        {
            if (job_) {
                job().end = JobEnd::HandedOver;
            }
            ++printer_.closes;
        }
        SpoolerPort(const SpoolerPort&) = delete;
        SpoolerPort& operator=(const SpoolerPort&) = delete;

        PrinterReply put(unsigned char byte) override
        {
            KeyWatch none;
            const char c = static_cast<char>(byte);
            const PortResult written = write(std::string_view(&c, 1), none);
            return {written.taken == 1, written.error};
        }

        PortResult write(std::string_view bytes, KeyWatch& watch) override
        {
            unsettled_ = 0;
            std::string payload(bytes);
            if (!job_) {
                if (PortResult failure = start(watch); failure.error != 0) {
                    return failure;
                }
                payload.insert(0, sent_);
            }
            if (PortResult failure = send(payload); failure.error != 0) {
                return failure;
            }
            sent_.append(bytes);
            unsettled_ = bytes.size();
            return {bytes.size(), 0, {}};
        }

        PortResult settle(KeyWatch& watch) override
        {
            const std::size_t last = std::exchange(unsettled_, 0);
            if (!job_ || !endsAtOnce_) {
                return {};
            }
            // The wait for the unread bytes, which ends with the spooler.
            watch.waiting();
            watch.arrived();
            sent_.resize(sent_.size() - last);
            return discard("lp endete mit Status 3");
        }

        PortResult finish(KeyWatch& watch) override
        {
            if (!job_) {
                if (sent_.empty()) {
                    return {};
                }
                if (PortResult failure = start(watch); failure.error != 0) {
                    return failure;
                }
                if (PortResult failure = send(sent_); failure.error != 0) {
                    return failure;
                }
            }
            unsettled_ = 0;
            if (endsAtOnce_) {
                return discard("lp endete mit Status 3");
            }
            // The input is closed: from here on an end of the program hands
            // the whole series over.
            watch.waiting();
            watch.arrived();
            if (state_.exitFailures > 0) {
                --state_.exitFailures;
                return discard("lp endete mit Status 1");
            }
            job().end = JobEnd::Completed;
            job_.reset();
            sent_.clear();
            return {};
        }

    private:
        SpoolerJob& job() { return state_.jobs[*job_]; }

        PortResult start(KeyWatch& watch)
        {
            if (started_) {
                watch.waiting();
                watch.arrived();
            }
            started_ = true;
            ++state_.starts;
            if (state_.startFailures > 0) {
                --state_.startFailures;
                return {0, errors::deviceTimeout, reasonText("Druckauftrag: ", "lp: nicht zu starten")};
            }
            job_ = state_.jobs.size();
            state_.jobs.push_back({series_, {}, JobEnd::Open});
            endsAtOnce_ = state_.earlyEnds > 0;
            if (endsAtOnce_) {
                --state_.earlyEnds;
            }
            return {};
        }

        PortResult send(std::string_view payload)
        {
            const std::size_t before = job().bytes.size();
            const std::size_t refused = state_.refusedByte;
            if (state_.writeFailures > 0 && before < refused && before + payload.size() >= refused) {
                --state_.writeFailures;
                job().bytes.append(payload.substr(0, refused - 1 - before));
                return discard("lp nimmt keine Daten an", state_.writeError);
            }
            job().bytes.append(payload);
            return {};
        }

        PortResult discard(std::string_view why, int error = errors::deviceIoError)
        {
            job().end = JobEnd::Failed;
            job_.reset();
            return {0, error, reasonText("Druckauftrag: ", why)};
        }

        SpoolerState& state_;
        PrinterState& printer_;
        int series_;
        std::optional<std::size_t> job_;  // index into state_.jobs
        std::string sent_;                // the series so far, until its job is complete
        std::size_t unsettled_ = 0;       // the last write's bytes, until settle()
        bool endsAtOnce_ = false;         // the job's spooler has ended without reading
        bool started_ = false;
    };

    struct FileFailure {
        std::size_t untilFailure = 0;
        int error = 0;
        bool armed = false;
        bool partly = false;
        int cutFailures = 0;
        std::function<void(std::string_view)> observer;

        void observe(std::string_view operation) const
        {
            if (observer) {
                observer(operation);
            }
        }
    };

    class File : public FilePort {
    public:
        File(std::unique_ptr<FilePort> real, FileFailure& failure) : real_(std::move(real)), failure_(failure)
        {
        }

        PortResult write(std::string_view bytes) override
        {
            failure_.observe("write");
            if (failure_.armed) {
                if (failure_.untilFailure == 0) {
                    failure_.armed = false;
                    PortResult part;
                    if (failure_.partly) {
                        part = real_->write(bytes.substr(0, bytes.size() / 2));
                    }
                    return {part.taken, failure_.error,
                            "Datei Test: Fehler " + std::to_string(failure_.error)};
                }
                --failure_.untilFailure;
            }
            return real_->write(bytes);
        }

        PortResult truncate(std::uint64_t length) override
        {
            failure_.observe("truncate");
            if (failure_.cutFailures > 0) {
                --failure_.cutFailures;
                return {0, 57, "Datei Test: Fehler 57"};
            }
            return real_->truncate(length);
        }

        PortResult close() override
        {
            failure_.observe("close");
            return real_->close();
        }

    private:
        std::unique_ptr<FilePort> real_;
        FileFailure& failure_;
    };

    std::filesystem::path root_;
    std::unique_ptr<Devices> system_;
    PrinterState printer_;
    SpoolerState spooler_;
    FileFailure files_;

public:
    // --- file side: short writes, failing cut backs, an observer ----------
    void failFileWritePartlyAt(std::size_t n, int error)
    {
        failFileWriteAt(n, error);
        files_.partly = true;
    }
    void failFileCutBack(int times) { files_.cutFailures = times; }
    void observeFiles(std::function<void(std::string_view operation)> observer)
    {
        files_.observer = std::move(observer);
    }
};

}  // namespace scalelist
