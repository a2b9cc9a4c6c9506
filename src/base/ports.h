#pragma once

#include "base/key_watch.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// The ports through which channel 1 reaches the outside world: the printer
// "LPT1:" and the directory C:\TEMP\ with its text files. The real ones are in
// system/system_devices.h; tests put in-memory ones in their place.

namespace scalelist {

// What the printer answers for one byte.
struct PrinterReply {
    bool taken = true;  // the byte reached the device (it may still report a failure after it)
    int error = 0;      // 0, or errors::deviceTimeout (not ready), paperOut or deviceIoError
};

// What a port answers for one operation: a unit of bytes to the printer, a
// write, cut or close of a text file. Every port reports its failures so,
// and the channel raises them.
struct [[nodiscard]] PortResult {
    std::size_t taken = 0;  // bytes that went out before the failure (on the printer's line, in the file)
    int error = 0;          // 0, or the error number (errors.h)
    std::string reason;     // the reason line (CP437), empty when there is nothing to add
};

// The printer while channel 1 is open on it. Creating one never fails and
// never talks to the printer: a device that cannot be reached answers the
// first write with errors::deviceTimeout, and every later write tries to
// reach it again.
// Destroying it lets go of the printer without waiting: a spooler's job gets
// what it has so far, with its input closed.
class PrinterPort {
public:
    virtual ~PrinterPort() = default;
    // One byte, as write() of it.
    virtual PrinterReply put(unsigned char byte) = 0;
    // The bytes of one output unit, in one go, the status asked after them.
    // A port that works byte by byte need not override it.
    virtual PortResult write(std::string_view bytes, KeyWatch& watch);
    // After the last unit of a list: the program goes on only once a
    // spooler has taken every byte written so far, has ended, or has had a
    // moment for it. A spooler that has ended is a failure of the last
    // write, reported like one of write(); that write's bytes are then no
    // part of the series, so that sending its unit again puts them into the
    // new job once.
    virtual PortResult settle(KeyWatch& /*watch*/) { return {}; }
    // The end of a series: a spooler's job is complete once the spooler has
    // ended well; a failure there is reported like one of write(), and the
    // next write() or finish() sends the whole series again.
    virtual PortResult finish(KeyWatch& /*watch*/) { return {}; }
};

// A text file open for output. Each call goes to the file system at once;
// a failure comes back with its reason ("Datei ...: Datenträger voll").
class FilePort {
public:
    virtual ~FilePort() = default;
    // Writes all bytes; errors::diskFull when the file system takes fewer,
    // or the error of the failure. Some of the bytes may be in the file then.
    virtual PortResult write(std::string_view bytes) = 0;
    // Cuts the file back to its first `length` bytes; the next write goes on
    // there.
    virtual PortResult truncate(std::uint64_t length) = 0;
    // Flushes the file to disk and closes it (closed also when it fails).
    virtual PortResult close() = 0;
};

class Devices {
public:
    virtual ~Devices() = default;
    virtual std::unique_ptr<PrinterPort> openPrinter() = 0;
    // "md c:\temp": makes the directory of the text files with its parents;
    // an existing directory is no error. Raises the error of a failure.
    virtual void makeTempDirectory() = 0;
    // Opens "C:\TEMP\<name>" (CP437) for output: an existing file of that
    // name (compared without regard to case) is emptied, a missing one
    // created. Raises the error of a failure, errors::permissionDenied when
    // another program holds the file for its series or the name is a
    // symbolic link (nothing is emptied then).
    virtual std::unique_ptr<FilePort> openOutputFile(std::string_view dosName) = 0;
};

}  // namespace scalelist
