#pragma once

#include "console/devices.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

// Channel 1: closed, or open on the printer "LPT1:" or on a text file.
// Every operation raises its failure as RuntimeError at once; the caller makes
// each output unit one console step, so the error handler can send it again.

namespace scalelist {

enum class ChannelKind { Closed, Printer, File };

class OutputChannel {
public:
    explicit OutputChannel(Devices& devices);
    ~OutputChannel();
    OutputChannel(const OutputChannel&) = delete;
    OutputChannel& operator=(const OutputChannel&) = delete;

    // The printer's line width: 80 at start, 255 means no limit. Takes effect
    // at once, also while the channel is open on the printer; never fails.
    void setPrinterWidth(int width);

    // Opens channel 1 on the printer (55 when open). Nothing is sent.
    void openPrinterChannel();
    // Opens channel 1 on "C:\TEMP\..." (55 when open; the file errors).
    void openFileChannel(std::string_view dosName);

    // Writing while closed raises 52.
    void writeText(std::string_view text);
    // Blanks up to position column - 1 (a line end first when past it).
    void writeTab(int column);
    // CR LF; the position becomes 0.
    void writeLineEnd();

    // On the printer nothing is sent; a file is flushed to disk and closed.
    // Closing a closed channel does nothing.
    void closeChannel();

    // A file holds only whole lists: from beginFileList on, a failing write
    // takes the list out of the file again (cut back to where it began, the
    // position with it) before its error is raised, and endFileList keeps
    // it. A cut back that fails itself is made before the next write, which
    // fails while it cannot be made, and before closing. Without a list
    // begun a failing write leaves the file as far as it was written.
    void beginFileList();
    void endFileList();

    // "md c:\temp": makes the directory of the text files; an existing one is
    // no error.
    void makeTempDirectory();
    // The one command the system gives to the command interpreter, "md
    // c:\temp" (any case); anything else raises 5, as there is no interpreter
    // to run it.
    void runCommand(std::string_view command);

    bool isOpen() const { return kind_ != ChannelKind::Closed; }
    ChannelKind kind() const { return kind_; }
    // Columns used in the current line: counted bytes on the printer, all
    // bytes on a file; 0 while closed.
    int position() const;
    int printerWidth() const { return printerWidth_; }
    // The printer's own column counter; it outlives closing and reopening.
    int printerColumn() const { return printerColumn_; }

private:
    void requireOpen() const;
    bool printerLimited() const { return printerWidth_ != 255; }
    void sendByte(unsigned char byte);
    void sendPrinterLineEnd();
    void writeFile(std::string_view bytes);
    void takeBackFileList();
    void makePendingCut();

    Devices& devices_;
    ChannelKind kind_ = ChannelKind::Closed;
    int printerWidth_ = 80;
    int printerColumn_ = 0;
    int filePosition_ = 0;
    std::uint64_t fileLength_ = 0;  // what the file holds, once a pending cut is made
    std::optional<std::uint64_t> listStart_;
    int listStartPosition_ = 0;
    bool cutPending_ = false;
    std::unique_ptr<PrinterPort> printer_;
    std::unique_ptr<FilePort> file_;
};

}  // namespace scalelist
