#pragma once

#include "base/ports.h"
#include "console/console.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Channel 1: closed, or open on the printer "LPT1:" or on a text file.
// Every operation raises its failure as RuntimeError at once; the caller makes
// each output unit one console step (outputUnit below), so the error handler
// can send it again.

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

    // Runs body as one output unit: on the printer, what it writes goes out
    // in one write at its end, the status asked after it; a failure raises
    // there, with the printer's column after the bytes it took. Outside a
    // unit every operation is a unit of its own. A file is written at once.
    template <class Body>
    void unit(Body&& body)
    {
        Unit sending(*this);
        body();
        sending.send();
    }

    // After the last unit of a list, in that unit's step: on the printer, a
    // spooler's failure found now is raised, and the unit is to be sent
    // again (PrinterPort::settle). Does nothing on a file.
    void settle();

    // On the printer nothing is sent, but a spooler's job is completed: the
    // end waits for the spooler and raises its failure (the channel stays
    // open then, and closing again sends the whole series as a new job). A
    // file is flushed to disk and closed. Closing a closed channel does
    // nothing.
    void closeChannel();

    // A file holds only whole lists: from beginFileList on, a failing write
    // takes the list out of the file again (cut back to where it began, the
    // position with it) before its error is raised, and endFileList keeps
    // it. A cut back that fails itself is made before the next write, which
    // fails while it cannot be made, and before closing. Without a list
    // begun a failing write leaves the file as far as it was written.
    void beginFileList();
    void endFileList();
    // What a wait on the printer watches besides it (the console: F10).
    void setKeyWatch(KeyWatch* watch) { watch_ = watch; }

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
    // The unit being composed: the outermost one sends it, an error on the
    // way drops it unsent.
    class Unit {
    public:
        explicit Unit(OutputChannel& channel);
        ~Unit();
        Unit(const Unit&) = delete;
        Unit& operator=(const Unit&) = delete;
        void send();

    private:
        OutputChannel& channel_;
        bool outermost_;
    };

    void requireOpen() const;
    bool printerLimited() const { return printerWidth_ != 255; }
    void queueByte(unsigned char byte);
    void queuePrinterLineEnd();
    void sendPending();
    void dropPending();
    void writeFile(std::string_view bytes);
    void takeBackFileList();
    void makePendingCut();
    KeyWatch& watch();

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
    KeyWatch* watch_ = nullptr;
    KeyWatch noWatch_;
    bool inUnit_ = false;
    std::string pending_;                // the unit's printer bytes, not sent yet
    std::vector<int> columnAfter_;       // the printer's column after each of them
    int unitColumn_ = 0;                 // the column where the unit began
    std::optional<int> lastUnitColumn_;  // where the unit just sent began
};

// One output unit as one console step: an error goes to the installed
// handler, which may send the unit again from its start.
template <class Body>
void outputUnit(Console& console, OutputChannel& channel, Body&& body)
{
    console.step([&] { channel.unit(body); });
}

}  // namespace scalelist
