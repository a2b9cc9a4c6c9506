#include "console/output_channel.h"

#include "base/ascii.h"
#include "base/control.h"
#include "base/errors.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <utility>

namespace scalelist {

namespace {

constexpr int widestColumn = 255;

constexpr unsigned char carriageReturn = 13;
constexpr unsigned char lineFeed = 10;
constexpr unsigned char blank = 32;

void raiseFailure(PortResult result)
{
    if (result.error != 0) {
        raise(result.error, std::move(result.reason));
    }
}

}  // namespace

PortResult PrinterPort::write(std::string_view bytes, KeyWatch& /*watch*/)
{
    PortResult result;
    for (const char c : bytes) {
        const PrinterReply reply = put(static_cast<unsigned char>(c));
        if (reply.taken) {
            ++result.taken;
        }
        if (reply.error != 0) {
            result.error = reply.error;
            return result;
        }
    }
    return result;
}

OutputChannel::Unit::Unit(OutputChannel& channel) : channel_(channel), outermost_(!channel.inUnit_)
{
    if (outermost_) {
        channel_.inUnit_ = true;
        channel_.lastUnitColumn_.reset();
        channel_.dropPending();
    }
}

OutputChannel::Unit::~Unit()
{
    if (outermost_) {
        channel_.inUnit_ = false;
        // Left by an error before it was sent: nothing of it reached the printer.
        channel_.printerColumn_ = channel_.unitColumn_;
        channel_.dropPending();
    }
}

void OutputChannel::Unit::send()
{
    if (outermost_) {
        channel_.sendPending();
    }
}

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
    Unit sending(*this);
    // Control bytes count for the fit rule although they take no column.
    const auto length = static_cast<long>(text.size());
    if (printerLimited() && printerColumn_ + length > printerWidth_ && length <= printerWidth_) {
        queuePrinterLineEnd();
    }
    for (const char c : text) {
        queueByte(static_cast<unsigned char>(c));
    }
    sending.send();
}

void OutputChannel::writeTab(int column)
{
    requireOpen();
    Unit sending(*this);
    const int target = std::clamp(column, 1, widestColumn) - 1;
    if (position() > target) {
        writeLineEnd();
    }
    // Counted once: on the printer an automatic line end may come between the
    // blanks, and the target must not be chased past it.
    const int blanks = target - position();
    if (blanks <= 0) {
        sending.send();
        return;
    }
    if (kind_ == ChannelKind::File) {
        writeFile(std::string(static_cast<std::size_t>(blanks), ' '));
        return;
    }
    for (int i = 0; i < blanks; ++i) {
        queueByte(blank);
    }
    sending.send();
}

void OutputChannel::writeLineEnd()
{
    requireOpen();
    if (kind_ == ChannelKind::File) {
        writeFile("\r\n");
        filePosition_ = 0;
        return;
    }
    Unit sending(*this);
    queuePrinterLineEnd();
    sending.send();
}

void OutputChannel::closeChannel()
{
    const ChannelKind was = kind_;
    if (was == ChannelKind::Printer) {
        raiseFailure(printer_->finish(watch()));
        kind_ = ChannelKind::Closed;
        printer_.reset();
        return;
    }
    kind_ = ChannelKind::Closed;
    if (was == ChannelKind::File) {
        // Closed even when the cut or the flush fails; the first failure is
        // the one reported.
        const std::unique_ptr<FilePort> file = std::move(file_);
        listStart_.reset();
        PortResult cut;
        if (cutPending_) {
            cutPending_ = false;
            cut = file->truncate(fileLength_);
        }
        PortResult closed = file->close();
        raiseFailure(cut.error != 0 ? std::move(cut) : std::move(closed));
    }
}

void OutputChannel::settle()
{
    // Only right after a unit that was sent: the port takes back its write.
    const std::optional<int> unitBegan = std::exchange(lastUnitColumn_, std::nullopt);
    if (kind_ != ChannelKind::Printer || !unitBegan) {
        return;
    }
    PortResult settled = printer_->settle(watch());
    if (settled.error != 0) {
        // The unit's bytes no longer stand on the printer's line.
        printerColumn_ = *unitBegan;
        raise(settled.error, std::move(settled.reason));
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

void OutputChannel::queueByte(unsigned char byte)
{
    pending_.push_back(static_cast<char>(byte));
    if (byte >= blank) {
        ++printerColumn_;
    }
    columnAfter_.push_back(printerColumn_);
    if (printerLimited() && printerColumn_ >= printerWidth_) {
        queuePrinterLineEnd();
    }
}

void OutputChannel::queuePrinterLineEnd()
{
    // The column stays until the LF is taken.
    pending_.push_back(static_cast<char>(carriageReturn));
    columnAfter_.push_back(printerColumn_);
    pending_.push_back(static_cast<char>(lineFeed));
    printerColumn_ = 0;
    columnAfter_.push_back(0);
}

void OutputChannel::sendPending()
{
    if (pending_.empty()) {
        return;
    }
    PortResult sent = printer_->write(pending_, watch());
    if (sent.error == 0 && sent.taken < pending_.size()) {
        sent.error = errors::deviceIoError;  // a port must say why; count it as a device failure
    }
    if (sent.error != 0) {
        // A byte the printer took stands on its line even when the printer
        // then reports a failure; the resent unit follows it there.
        const std::size_t taken = std::min(sent.taken, pending_.size());
        printerColumn_ = taken == 0 ? unitColumn_ : columnAfter_[taken - 1];
        dropPending();
        raise(sent.error, std::move(sent.reason));
    }
    lastUnitColumn_ = unitColumn_;
    dropPending();
}

void OutputChannel::dropPending()
{
    pending_.clear();
    columnAfter_.clear();
    unitColumn_ = printerColumn_;
}

KeyWatch& OutputChannel::watch() { return watch_ != nullptr ? *watch_ : noWatch_; }

void OutputChannel::writeFile(std::string_view bytes)
{
    if (bytes.empty()) {
        return;
    }
    if (cutPending_) {
        makePendingCut();
    }
    if (PortResult written = file_->write(bytes); written.error != 0) {
        takeBackFileList();
        raiseFailure(std::move(written));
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
    // The error of the write is the one to report; a cut that fails now
    // waits for the next write.
    cutPending_ = file_->truncate(fileLength_).error != 0;
}

void OutputChannel::makePendingCut()
{
    raiseFailure(file_->truncate(fileLength_));
    cutPending_ = false;
}

}  // namespace scalelist
