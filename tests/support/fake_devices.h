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

#include "console/control.h"
#include "console/devices.h"
#include "console/system_devices.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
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
        return std::make_unique<Port>(printer_);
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

        void write(std::string_view bytes) override
        {
            failure_.observe("write");
            if (failure_.armed) {
                if (failure_.untilFailure == 0) {
                    failure_.armed = false;
                    if (failure_.partly) {
                        real_->write(bytes.substr(0, bytes.size() / 2));
                    }
                    raise(failure_.error, "Datei Test: Fehler " + std::to_string(failure_.error));
                }
                --failure_.untilFailure;
            }
            real_->write(bytes);
        }

        void truncate(std::uint64_t length) override
        {
            failure_.observe("truncate");
            if (failure_.cutFailures > 0) {
                --failure_.cutFailures;
                raise(57, "Datei Test: Fehler 57");
            }
            real_->truncate(length);
        }

        void close() override
        {
            failure_.observe("close");
            real_->close();
        }

    private:
        std::unique_ptr<FilePort> real_;
        FileFailure& failure_;
    };

    std::filesystem::path root_;
    std::unique_ptr<Devices> system_;
    PrinterState printer_;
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
