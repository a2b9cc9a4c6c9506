#include "console/output_channel.h"

#include "console/ascii.h"
#include "console/control.h"
#include "console/errors.h"

#include <algorithm>
#include <limits>
#include <string>

namespace scalelist {

namespace {

constexpr int widestColumn = 255;

constexpr unsigned char carriageReturn = 13;
constexpr unsigned char lineFeed = 10;
constexpr unsigned char blank = 32;

}  // namespace

OutputChannel::OutputChannel(Devices& devices) : devices_(devices) {}

OutputChannel::~OutputChannel()
{
    // A program ended with a failed list still in its file leaves the whole
    // lists only, if the file lets it.
    if (kind_ == ChannelKind::File && cutPending_) {
        try {
            makePendingCut();
        } catch (const RuntimeError&) {
        }
    }
}

void OutputChannel::setPrinterWidth(int width) { printerWidth_ = std::clamp(width, 1, widestColumn); }

void OutputChannel::openPrinterChannel()
{
    if (isOpen()) {
        raise(errors::fileAlreadyOpen);
    }
    printer_ = devices_.openPrinter();
    kind_ = ChannelKind::Printer;
}

void OutputChannel::openFileChannel(std::string_view dosName)
{
    if (isOpen()) {
        raise(errors::fileAlreadyOpen);
    }
    file_ = devices_.openOutputFile(dosName);
    kind_ = ChannelKind::File;
    filePosition_ = 0;
    fileLength_ = 0;
    listStart_.reset();
    cutPending_ = false;
}

void OutputChannel::writeText(std::string_view text)
{
    requireOpen();
    if (kind_ == ChannelKind::File) {
        writeFile(text);
        return;
    }
    // Control bytes count for the fit rule although they take no column.
    const auto length = static_cast<long>(text.size());
    if (printerLimited() && printerColumn_ + length > printerWidth_ && length <= printerWidth_) {
        sendPrinterLineEnd();
    }
    for (const char c : text) {
        sendByte(static_cast<unsigned char>(c));
    }
}

void OutputChannel::writeTab(int column)
{
    requireOpen();
    const int target = std::clamp(column, 1, widestColumn) - 1;
    if (position() > target) {
        writeLineEnd();
    }
    // Counted once: on the printer an automatic line end may come between the
    // blanks, and the target must not be chased past it.
    const int blanks = target - position();
    if (blanks <= 0) {
        return;
    }
    if (kind_ == ChannelKind::File) {
        writeFile(std::string(static_cast<std::size_t>(blanks), ' '));
        return;
    }
    for (int i = 0; i < blanks; ++i) {
        sendByte(blank);
    }
}

void OutputChannel::writeLineEnd()
{
    requireOpen();
    if (kind_ == ChannelKind::File) {
        writeFile("\r\n");
        filePosition_ = 0;
        return;
    }
    sendPrinterLineEnd();
}

void OutputChannel::closeChannel()
{
    const ChannelKind was = kind_;
    kind_ = ChannelKind::Closed;
    if (was == ChannelKind::Printer) {
        printer_.reset();
    } else if (was == ChannelKind::File) {
        // Closed even when the flush fails; the failure is still reported.
        const std::unique_ptr<FilePort> file = std::move(file_);
        listStart_.reset();
        if (cutPending_) {
            cutPending_ = false;
            try {
                file->truncate(fileLength_);
            } catch (const RuntimeError&) {
                file->close();
                throw;
            }
        }
        file->close();
    }
}

void OutputChannel::beginFileList()
{
    if (kind_ != ChannelKind::File) {
        return;
    }
    listStart_ = fileLength_;
    listStartPosition_ = filePosition_;
}

void OutputChannel::endFileList() { listStart_.reset(); }

void OutputChannel::makeTempDirectory() { devices_.makeTempDirectory(); }

void OutputChannel::runCommand(std::string_view command)
{
    if (!sameAsciiLetters(command, "md c:\\temp")) {
        raise(errors::illegalFunctionCall);
    }
    makeTempDirectory();
}

int OutputChannel::position() const
{
    switch (kind_) {
    case ChannelKind::Printer:
        return printerColumn_;
    case ChannelKind::File:
        return filePosition_;
    case ChannelKind::Closed:
        break;
    }
    return 0;
}

void OutputChannel::requireOpen() const
{
    if (!isOpen()) {
        raise(errors::badFileNumber);
    }
}

void OutputChannel::sendByte(unsigned char byte)
{
    const PrinterReply reply = printer_->put(byte);
    // A byte the printer took stands on its line even when the printer then
    // reports a failure; the resent unit follows it there.
    if (reply.taken && byte >= blank) {
        ++printerColumn_;
    }
    if (reply.error != 0) {
        raise(reply.error);
    }
    if (printerLimited() && printerColumn_ >= printerWidth_) {
        sendPrinterLineEnd();
    }
}

void OutputChannel::sendPrinterLineEnd()
{
    for (const unsigned char byte : {carriageReturn, lineFeed}) {
        const PrinterReply reply = printer_->put(byte);
        if (reply.error != 0) {
            raise(reply.error);
        }
    }
    printerColumn_ = 0;
}

void OutputChannel::writeFile(std::string_view bytes)
{
    if (bytes.empty()) {
        return;
    }
    if (cutPending_) {
        makePendingCut();
    }
    try {
        file_->write(bytes);
    } catch (const RuntimeError&) {
        takeBackFileList();
        throw;
    }
    fileLength_ += bytes.size();
    const auto moved = static_cast<long long>(filePosition_) + static_cast<long long>(bytes.size());
    filePosition_ = static_cast<int>(std::min<long long>(moved, std::numeric_limits<int>::max()));
}

void OutputChannel::takeBackFileList()
{
    if (!listStart_) {
        // Some bytes of the failed write may be in the file: the length
        // counted so far is no longer known to be the file's.
        return;
    }
    fileLength_ = *listStart_;
    filePosition_ = listStartPosition_;
    cutPending_ = true;
    try {
        makePendingCut();
    } catch (const RuntimeError&) {
        // The error of the write is the one to report; the cut waits for
        // the next write.
    }
}

void OutputChannel::makePendingCut()
{
    file_->truncate(fileLength_);
    cutPending_ = false;
}

}  // namespace scalelist
