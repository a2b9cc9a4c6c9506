#include "analysis/stored/stored_list.h"

#include "analysis/stored/footage.h"
#include "analysis/text/messages.h"
#include "analysis/text/utf8.h"
#include "base/cp437.h"
#include "base/system_errors.h"
#include "entry/tone_names.h"
#include "listing/table_format.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <utility>

namespace scalelist {
namespace {

using table_format::octaves;
using table_format::tonesPerOctave;
constexpr auto tableWidth = static_cast<std::size_t>(table_format::tableWidth);
constexpr auto openingWidth = static_cast<std::size_t>(table_format::openingWidth);
constexpr auto cellWidth = static_cast<std::size_t>(table_format::cellWidth);
constexpr auto cellPitch = static_cast<std::size_t>(table_format::cellPitch);
constexpr auto dateColumn = static_cast<std::size_t>(table_format::titleDateColumn);

const table_format::TableTexts& texts() { return table_format::cp437Texts(); }

std::string_view trimRight(std::string_view text) { return text.substr(0, text.find_last_not_of(' ') + 1); }

std::string_view trim(std::string_view text)
{
    text = trimRight(text);
    return text.substr(std::min(text.find_first_not_of(' '), text.size()));
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The number format's sign of a figure too wide for its cell, in front of
// the figure.
constexpr char tooWideMark = '%';

// What follows the mark: "123456", "-100.0".
bool isWideFigure(std::string_view text)
{
    if (text.starts_with('-')) {
        text.remove_prefix(1);
    }
    if (const auto point = text.find('.'); point != std::string_view::npos) {
        if (point + 2 != text.size() || !isDigit(text.back())) {
            return false;
        }
        text = text.substr(0, point);
    }
    return !text.empty() && std::all_of(text.begin(), text.end(), isDigit);
}

enum class CellRead { blank, figure, wrong };

// A cell as the table writer formats a figure: "###.#" up to 999.9,
// "#####" from 1000 on, right-aligned, a "-" in front of a negative one;
// anything else is wrong. A figure goes into `cell` with its text as it
// stands.
CellRead readCell(std::string_view text, StoredCell& cell)
{
    std::size_t first = 0;
    while (first < cellWidth && text[first] == ' ') {
        ++first;
    }
    if (first == cellWidth) {
        return CellRead::blank;
    }
    if (first + 1 == cellWidth && text[first] == tooWideMark) {
        cell = StoredCell{};
        cell.figure = std::numeric_limits<double>::quiet_NaN();
        cell.tooWide = true;
        std::copy_n(text.begin(), cellWidth, cell.text.begin());
        cell.figureSize = 1;
        return CellRead::figure;
    }
    const bool negative = text[first] == '-';
    const std::size_t digitsFrom = first + (negative ? 1 : 0);
    const bool point = cellWidth - digitsFrom >= 3 && text[cellWidth - 2] == '.';
    if (!point && (negative || cellWidth - digitsFrom < 4)) {
        return CellRead::wrong;
    }
    long tenths = 0;
    for (std::size_t i = digitsFrom; i < cellWidth; ++i) {
        if (point && i == cellWidth - 2) {
            continue;
        }
        if (!isDigit(text[i])) {
            return CellRead::wrong;
        }
        tenths = tenths * 10 + (text[i] - '0');
    }
    if (!point) {
        tenths *= 10;
    }
    const double value = static_cast<double>(tenths) / 10;
    cell.figure = negative ? -value : value;
    cell.tooWide = false;
    std::copy_n(text.begin(), cellWidth, cell.text.begin());
    cell.figureSize = static_cast<std::uint8_t>(cellWidth - first);
    return CellRead::figure;
}

// A line that starts as one of the table's lines does.
bool isTableLine(std::string_view line)
{
    if (line.empty()) {
        return false;
    }
    const table_format::TableTexts& t = texts();
    const char first = line.front();
    return first == t.top.front() || first == t.rowEnd.front() || first == t.separator.front() ||
           first == t.bottom.front();
}

std::string octaveLabel(int octave)
{
    return std::string(trim(table_format::octaveLabels[static_cast<std::size_t>(octave)]));
}

// A line as code page 437: converted when it is valid UTF-8 with characters
// beyond ASCII (the README suggests such copies for reading the files on
// Linux); a line of a code page 437 list never is valid UTF-8, since its
// box characters and its title's "Ü" are no UTF-8 sequences.
std::string_view asCp437(std::string_view line, std::string& converted)
{
    std::size_t at = 0;
    while (at < line.size() && static_cast<unsigned char>(line[at]) < 0x80) {
        ++at;
    }
    if (at == line.size()) {
        return line;
    }
    for (std::string_view rest = line.substr(at); !rest.empty();) {
        if (static_cast<unsigned char>(rest.front()) < 0x80) {
            rest.remove_prefix(1);
            continue;
        }
        const auto decoded = decodeUtf8(rest);
        if (!decoded) {
            return line;
        }
        rest.remove_prefix(decoded->second);
    }
    converted = utf8ToCp437(line);
    return converted;
}

// What a file told, for the checks at its end.
struct ReadFacts {
    bool anyList = false;
    bool anyProblem = false;
    int foreignLine = 0;  // the first line of text since the last list
};

class Reader {
public:
    explicit Reader(StoredListConsumer& consumer) : consumer_(consumer) {}
    void line(std::string_view text, int number, bool lastLine);
    // A list the file's last line leaves unfinished.
    void finish(int lastLine);
    ReadFacts facts() const { return {anyList_, anyProblem_, foreignLine_}; }

private:
    enum class Expected { Seek, Title, TitleDated, Head, FirstSeparator, Row, RowGoesOn, AfterRow, Done };
    enum class Phase { Before, In, After };

    void startList(std::string_view text, int number);
    void fail(int number, std::string message);
    void complete();
    std::optional<std::string> readRow(std::string_view text);
    std::optional<std::string> readPlainRow(std::string_view text);
    std::optional<std::string> readWideRow();
    int rowOctave(std::string_view text) const;
    std::optional<std::string> startRow(int octave);
    std::optional<std::string> takeCell(int octave, int position, std::string_view cellText);
    std::optional<std::string> endRow();

    StoredListConsumer& consumer_;
    // Looked up once: every line is compared with them.
    const table_format::TableTexts& texts_ = texts();
    bool anyList_ = false;
    bool anyProblem_ = false;
    Expected expected_ = Expected::Seek;
    StoredList current_;
    std::string titleText_;
    Phase phase_ = Phase::Before;
    int lastOctave_ = -1;
    bool firstRow_ = false;
    std::string wideRow_;     // a row with a wide figure, as far as it has come
    bool rowGoesOn_ = false;  // on the next line
    // The list as it was before the row, for reading the row again.
    std::size_t cellsBeforeRow_ = 0;
    Phase phaseBeforeRow_ = Phase::Before;
    int lastOctaveBeforeRow_ = -1;
    bool strayReported_ = false;
    int foreignLine_ = 0;  // the first line of text since the last list
};

void Reader::startList(std::string_view text, int number)
{
    // The cells keep their room from list to list.
    current_.cells.clear();
    current_.cells.reserve(toneCount);
    current_.title = TitleParts{};
    current_.firstTone = 0;
    current_.line = number;
    titleText_.assign(text);
    phase_ = Phase::Before;
    lastOctave_ = -1;
    rowGoesOn_ = false;
    strayReported_ = false;
    expected_ = Expected::Title;
}

void Reader::fail(int number, std::string message)
{
    anyProblem_ = true;
    consumer_.problem({number, std::move(message)});
    expected_ = Expected::Seek;
    // The rest of the broken table is not reported line by line.
    strayReported_ = true;
}

void Reader::complete()
{
    anyList_ = true;
    consumer_.list(current_);
    expected_ = Expected::Seek;
}

// A row as the table writes it: each cell in its place. A row with a
// figure too wide for its cell is read by its rules instead, since the
// wide figure pushes what follows on, onto further lines where it passes
// a cell's column.
std::optional<std::string> Reader::readRow(std::string_view text)
{
    // A row laid out as the format has it has no "%"; one that does not
    // read is looked at for one only then.
    auto problem = readPlainRow(text);
    if (problem && text.find(tooWideMark) != std::string_view::npos) {
        // The wide path starts the row again.
        current_.cells.resize(cellsBeforeRow_);
        phase_ = phaseBeforeRow_;
        lastOctave_ = lastOctaveBeforeRow_;
        if (current_.cells.empty()) {
            current_.firstTone = 0;
        }
        wideRow_.assign(text);
        return readWideRow();
    }
    return problem;
}

std::optional<std::string> Reader::readPlainRow(std::string_view text)
{
    cellsBeforeRow_ = current_.cells.size();
    phaseBeforeRow_ = phase_;
    lastOctaveBeforeRow_ = lastOctave_;
    const int octave = text.size() == tableWidth ? rowOctave(text) : -1;
    if (octave < 0) {
        return message(Message::rowIncomplete);
    }
    if (auto problem = startRow(octave)) {
        return problem;
    }
    const table_format::TableTexts& t = texts_;
    for (int position = 0; position < tonesPerOctave; ++position) {
        const std::size_t start = openingWidth + cellPitch * static_cast<std::size_t>(position);
        const char frame = (position + 1 < tonesPerOctave ? t.rule : t.rowEnd).front();
        if (text[start + cellWidth] != frame) {
            return message(Message::rowDamaged, {toneName(octave * tonesPerOctave + position + 1)});
        }
        if (auto problem = takeCell(octave, position, text.substr(start, cellWidth))) {
            return problem;
        }
    }
    return endRow();
}

// The octave whose opening starts the row, or -1.
int Reader::rowOctave(std::string_view text) const
{
    // The rows come in order: the one after the last is tried first.
    const int next = lastOctave_ + 1;
    if (next < octaves && text.starts_with(texts_.openings[static_cast<std::size_t>(next)])) {
        return next;
    }
    for (int o = 0; o < octaves; ++o) {
        if (text.starts_with(texts_.openings[static_cast<std::size_t>(o)])) {
            return o;
        }
    }
    return -1;
}

std::optional<std::string> Reader::startRow(int octave)
{
    if (lastOctave_ >= 0 && octave != lastOctave_ + 1) {
        return message(Message::octaveNotAfterPrevious, {octaveLabel(octave)});
    }
    firstRow_ = lastOctave_ < 0;
    lastOctave_ = octave;
    return std::nullopt;
}

std::optional<std::string> Reader::endRow()
{
    if (phase_ == Phase::Before) {
        return message(Message::octaveWithoutFigure);
    }
    return std::nullopt;
}

// The row with a wide figure, as far as it has come: nothing yet while its
// row end is still to come on a further line.
std::optional<std::string> Reader::readWideRow()
{
    const table_format::TableTexts& t = texts_;
    const std::string_view text = wideRow_;
    const char rowEnd = t.rowEnd.front();
    if (text.back() != rowEnd) {
        // A row pushed on ends within a few lines; more is no table.
        if (text.size() > 4 * tableWidth) {
            return message(Message::rowIncomplete);
        }
        rowGoesOn_ = true;
        return std::nullopt;
    }
    rowGoesOn_ = false;
    const int octave = rowOctave(text);
    if (octave < 0) {
        return message(Message::rowIncomplete);
    }
    if (auto problem = startRow(octave)) {
        return problem;
    }
    const char rule = t.rule.front();
    std::string_view rest = text.substr(openingWidth);
    for (int position = 0; position < tonesPerOctave; ++position) {
        const std::size_t end = rest.find_first_of(std::string{rule, rowEnd});
        const bool last = position + 1 == tonesPerOctave;
        if (end == std::string_view::npos || (rest[end] == rowEnd) != last) {
            return message(Message::rowDamaged, {toneName(octave * tonesPerOctave + position + 1)});
        }
        const std::string_view figure = trim(rest.substr(0, end));
        rest.remove_prefix(end + 1);
        if (figure.size() > cellWidth && !figure.starts_with(tooWideMark)) {
            return message(Message::rowDamaged, {toneName(octave * tonesPerOctave + position + 1)});
        }
        // Right-aligned in its cell, as a figure that fits stands.
        std::array<char, cellWidth> cell{};
        cell.fill(' ');
        const std::string_view shown = figure.size() > cellWidth ? figure.substr(0, 1) : figure;
        std::copy(shown.begin(), shown.end(), cell.end() - static_cast<std::ptrdiff_t>(shown.size()));
        if (figure.starts_with(tooWideMark) && !isWideFigure(figure.substr(1))) {
            return message(Message::cellNoFigure,
                           {toneName(octave * tonesPerOctave + position + 1), utf8(figure)});
        }
        if (auto problem = takeCell(octave, position, std::string_view(cell.data(), cell.size()))) {
            return problem;
        }
    }
    if (!rest.empty()) {
        return message(Message::rowIncomplete);
    }
    return endRow();
}

std::optional<std::string> Reader::takeCell(int octave, int position, std::string_view cellText)
{
    const int toneNo = octave * tonesPerOctave + position + 1;
    // Read in place: the list has room for all its tones, and a cell that
    // holds no figure is taken out again.
    const CellRead read = readCell(cellText, current_.cells.emplace_back());
    if (read != CellRead::figure) {
        current_.cells.pop_back();
    }
    if (read == CellRead::blank) {
        if (phase_ == Phase::In) {
            phase_ = Phase::After;
        } else if (phase_ == Phase::Before && !firstRow_) {
            return message(Message::octaveWithoutFigure);
        }
        return std::nullopt;
    }
    if (read == CellRead::wrong) {
        return message(Message::cellNoFigure, {toneName(toneNo), utf8(cellText)});
    }
    if (phase_ == Phase::After) {
        return message(Message::gapBeforeTone, {toneName(toneNo)});
    }
    if (phase_ == Phase::Before) {
        phase_ = Phase::In;
        current_.firstTone = toneNo;
    }
    return std::nullopt;
}

void Reader::line(std::string_view text, int number, bool lastLine)
{
    const table_format::TableTexts& t = texts_;
    // Most lines are the table's: their first character tells them from a title.
    const bool title =
        !text.empty() && text.front() == t.titlePrefix.front() && text.starts_with(t.titlePrefix);
    switch (expected_) {
    case Expected::Seek:
        break;
    case Expected::Title:
        if (text == t.top) {
            const std::string_view first = std::string_view(titleText_).substr(0, dateColumn - 1);
            current_.title = splitTitle(first);
            if (titleText_.size() >= dateColumn) {
                current_.title.date = trim(std::string_view(titleText_).substr(dateColumn - 1));
            }
            expected_ = Expected::Head;
            return;
        }
        // A title too long for the date's column has the date alone on the next line.
        if (text.size() >= dateColumn && trim(text.substr(0, dateColumn - 1)).empty() &&
            !trim(text).empty()) {
            current_.title = splitTitle(titleText_);
            current_.title.date = trim(text);
            expected_ = Expected::TitleDated;
            return;
        }
        fail(current_.line, message(Message::titleWithoutTable));
        break;
    case Expected::TitleDated:
        if (text == t.top) {
            expected_ = Expected::Head;
            return;
        }
        fail(current_.line, message(Message::titleWithoutTable));
        break;
    case Expected::Head:
        if (text == t.head) {
            expected_ = Expected::FirstSeparator;
            return;
        }
        fail(number, message(title ? Message::tableBreaksOff : Message::headMissing));
        break;
    case Expected::FirstSeparator:
        if (text == t.separator) {
            expected_ = Expected::Row;
            return;
        }
        fail(number, message(title ? Message::tableBreaksOff : Message::firstSeparatorMissing));
        break;
    case Expected::Row:
        if (title) {
            fail(number, message(Message::tableBreaksOff));
            break;
        }
        if (auto problem = readRow(text)) {
            // A run ended in the middle of a row leaves the row unfinished.
            fail(number, lastLine && text.size() < tableWidth ? message(Message::tableBreaksOffInRow)
                                                              : std::move(*problem));
            break;
        }
        expected_ = rowGoesOn_ ? Expected::RowGoesOn : Expected::AfterRow;
        return;
    case Expected::RowGoesOn:
        if (title || isTableLine(text)) {
            fail(number, message(Message::tableBreaksOff));
            break;
        }
        wideRow_.append(text);
        if (auto problem = readWideRow()) {
            fail(number, std::move(*problem));
            break;
        }
        expected_ = rowGoesOn_ ? Expected::RowGoesOn : Expected::AfterRow;
        return;
    case Expected::AfterRow:
        // Most rows are followed by another.
        if (text == t.separator) {
            if (phase_ != Phase::After) {
                expected_ = Expected::Row;
                return;
            }
            fail(number, message(Message::rowAfterLastTone));
        } else if (text == t.bottom) {
            expected_ = Expected::Done;
            return;
        } else {
            fail(number, message(title ? Message::tableBreaksOff : Message::bottomMissing));
        }
        break;
    case Expected::Done:
        complete();
        if (text.empty()) {
            return;
        }
        break;
    }
    // Here the reader seeks the next list.
    if (title) {
        // A note between two lists belongs to the file as its maker wrote it.
        foreignLine_ = 0;
        startList(text, number);
    } else if (strayReported_ || trim(text).empty()) {
        return;
    } else if (isTableLine(text)) {
        anyProblem_ = true;
        consumer_.problem({number, message(Message::tableWithoutTitle)});
        strayReported_ = true;
    } else if (std::string_view(t.titlePrefix).starts_with(text)) {
        anyProblem_ = true;
        consumer_.problem({number, message(Message::titleCut)});
    } else if (foreignLine_ == 0) {
        foreignLine_ = number;
    }
}

void Reader::finish(int lastLine)
{
    switch (expected_) {
    case Expected::Seek:
        break;
    case Expected::Done:
        complete();
        break;
    case Expected::Title:
    case Expected::TitleDated:
        fail(current_.line, message(Message::titleWithoutTable));
        break;
    default:
        fail(current_.line, message(Message::tableEndsWithFile, {std::to_string(lastLine)}));
        break;
    }
}

void finishFile(const ReadFacts& facts, StoredListConsumer& consumer)
{
    if (!facts.anyList && !facts.anyProblem) {
        consumer.problem({0, message(Message::noListInFile)});
        return;
    }
    // Text after the last list is what a cut list or a second file's
    // lists pasted badly would leave.
    if (facts.foreignLine != 0 && facts.anyList) {
        consumer.problem({facts.foreignLine, message(Message::textAfterLastList)});
    }
}

}  // namespace

TitleParts splitTitle(std::string_view title)
{
    TitleParts parts;
    const std::string& prefix = texts().titlePrefix;
    if (title.starts_with(prefix)) {
        title.remove_prefix(prefix.size());
    }
    // The fields are read without blanks at their ends: the title pads a
    // name that ends in a blank ("Dom ") with two more, so the blank goes
    // to the next field.
    const auto organEnd = title.find("  ");
    if (organEnd == std::string_view::npos) {
        parts.organ = trim(title);
        return parts;
    }
    parts.organ = trim(title.substr(0, organEnd));
    std::string_view rest = title.substr(organEnd + 2);
    const auto mark = rest.rfind("'  ");
    if (mark != std::string_view::npos) {
        parts.division = trim(rest.substr(mark + 3));
        rest = rest.substr(0, mark);
    } else {
        rest = trimRight(rest);
        if (rest.ends_with('\'')) {
            rest.remove_suffix(1);
        }
    }
    // The longest footage that reads starts after the first blank that
    // leaves a readable rest. Every blank of a run leaves the same rest, and
    // all the rests end alike, trimmed as readFootage trims them: so a title
    // of any length is read in one pass.
    std::string_view end = trimRight(rest);
    if (end.ends_with('\'')) {
        end = trimRight(end.substr(0, end.size() - 1));
    }
    for (std::size_t blank = rest.find(' '); blank != std::string_view::npos;) {
        const std::size_t start = rest.find_first_not_of(' ', blank);
        if (start == std::string_view::npos) {
            break;
        }
        if (start < end.size() && readFootageValue(end.substr(start))) {
            parts.stop = trim(rest.substr(0, blank));
            parts.footage = trim(rest.substr(blank + 1));
            return parts;
        }
        blank = rest.find(' ', start);
    }
    const auto last = rest.rfind(' ');
    if (last == std::string_view::npos) {
        parts.stop = trim(rest);
        return parts;
    }
    parts.stop = trim(rest.substr(0, last));
    parts.footage = rest.substr(last + 1);
    return parts;
}

// Cuts the bytes into lines for the reader, keeping a line that a piece
// ends in the middle of until its end comes.
struct StoredListReader::LineReader {
    explicit LineReader(StoredListConsumer& listConsumer) : consumer(listConsumer), reader(listConsumer) {}

    void take(std::string_view line, bool ended)
    {
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        reader.line(asCp437(line, converted), ++number, !ended);
    }

    void lines(std::string_view bytes)
    {
        while (!bytes.empty()) {
            const void* found = std::memchr(bytes.data(), '\n', bytes.size());
            if (found == nullptr) {
                partial.append(bytes);
                return;
            }
            const auto end = static_cast<std::size_t>(static_cast<const char*>(found) - bytes.data());
            if (partial.empty()) {
                take(bytes.substr(0, end), true);
            } else {
                partial.append(bytes.substr(0, end));
                take(partial, true);
                partial.clear();
            }
            bytes.remove_prefix(end + 1);
        }
    }

    // The first bytes, once a byte-order mark can be told from text.
    void start()
    {
        started = true;
        const std::string first = std::move(head);
        std::string_view bytes = first;
        if (bytes.starts_with(byteOrderMark)) {
            bytes.remove_prefix(byteOrderMark.size());
        }
        lines(bytes);
    }

    static constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
    StoredListConsumer& consumer;
    Reader reader;
    std::string head;
    std::string partial;  // a line not yet ended
    std::string converted;
    int number = 0;
    bool started = false;
};

StoredListReader::StoredListReader(StoredListConsumer& consumer)
    : lines_(std::make_unique<LineReader>(consumer))
{
}

StoredListReader::~StoredListReader() = default;

void StoredListReader::feed(std::string_view bytes)
{
    LineReader& r = *lines_;
    if (r.started) {
        r.lines(bytes);
        return;
    }
    r.head.append(bytes);
    if (r.head.size() >= LineReader::byteOrderMark.size() || !LineReader::byteOrderMark.starts_with(r.head)) {
        r.start();
    }
}

void StoredListReader::finish()
{
    LineReader& r = *lines_;
    if (!r.started) {
        r.start();
    }
    if (!r.partial.empty()) {
        const std::string last = std::move(r.partial);
        r.partial.clear();
        r.take(last, false);
    }
    r.reader.finish(r.number);
    finishFile(r.reader.facts(), r.consumer);
}

void readStoredLists(std::string_view bytes, StoredListConsumer& consumer)
{
    StoredListReader reader(consumer);
    reader.feed(bytes);
    reader.finish();
}

ReadResult readStoredLists(std::string_view bytes)
{
    struct Collect : StoredListConsumer {
        void list(const StoredList& list) override { result.lists.push_back(list); }
        void problem(const ReadProblem& problem) override { result.problems.push_back(problem); }
        ReadResult result;
    } collect;
    readStoredLists(bytes, collect);
    return std::move(collect.result);
}

// Reads a file (or standard input for "-") into the reader in pieces;
// false with the reason when it cannot be read.
bool readStoredFile(const std::string& name, const std::function<void(std::string_view)>& feed,
                    std::string& reason)
{
    const bool standardInput = name == "-";
    const int fd = standardInput ? STDIN_FILENO : ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        reason = systemErrorWords(errno);
        return false;
    }
    // Small enough to stay in the cache until it is parsed.
    constexpr std::size_t pieceSize = 1 << 16;
    const auto piece = std::make_unique_for_overwrite<char[]>(pieceSize);
    bool readable = true;
    for (;;) {
        const ssize_t got = ::read(fd, piece.get(), pieceSize);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            reason = systemErrorWords(errno);
            readable = false;
            break;
        }
        if (got == 0) {
            break;
        }
        feed(std::string_view(piece.get(), static_cast<std::size_t>(got)));
    }
    if (!standardInput) {
        ::close(fd);
    }
    return readable;
}

}  // namespace scalelist
