#pragma once

#include "analysis/text/text_buffer.h"
#include "listing/table_format.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The scale lists that the two programs store in their text files, read
// back: per list a title line, the box table and an empty line, in code page
// 437 (or the same text converted to UTF-8), with CR LF or LF line ends.

namespace scalelist {

// The parts of a title line, as code page 437 text.
struct TitleParts {
    std::string organ;
    std::string stop;
    std::string footage;
    std::string division;
    std::string date;
};

// Splits the text of a title line before its date: the organ up to the
// first two blanks, the division after the last foot mark followed by two
// blanks, and between them the stop and the longest readable footage at
// its end (or, where none reads, the text after the last blank).
TitleParts splitTitle(std::string_view title);

// Whether two lists are of one stop (organ, division and stop alike), so
// that only their dates tell them apart.
inline bool sameStop(const TitleParts& a, const TitleParts& b)
{
    return a.stop == b.stop && a.division == b.division && a.organ == b.organ;
}

struct StoredCell {
    // NaN for a figure too wide for its cell: the cell shows only "%", so
    // the figure is none to compute with.
    double figure = 0;
    bool tooWide = false;
    // The cell as it stands, right-aligned.
    std::array<char, static_cast<std::size_t>(table_format::cellWidth)> text{};
    std::uint8_t figureSize = 0;

    // The figure as written, without the blanks in front.
    std::string_view figureText() const { return {text.data() + text.size() - figureSize, figureSize}; }
};

struct StoredList {
    int line = 0;  // the title line, counted from 1
    TitleParts title;
    int firstTone = 0;              // 1..60
    std::vector<StoredCell> cells;  // one for each tone from firstTone on

    int lastTone() const { return firstTone + static_cast<int>(cells.size()) - 1; }
    // The cell of tone 1..60, or nullptr where the list has no figure.
    const StoredCell* cell(int toneNo) const
    {
        if (toneNo < firstTone || toneNo > lastTone()) {
            return nullptr;
        }
        return &cells[static_cast<std::size_t>(toneNo - firstTone)];
    }
};

struct ReadProblem {
    int line = 0;         // 0: the file as a whole
    std::string message;  // UTF-8
};

struct ReadResult {
    std::vector<StoredList> lists;
    std::vector<ReadProblem> problems;
};

// Takes the lists and problems of a file in the order of the file.
class StoredListConsumer {
public:
    virtual ~StoredListConsumer() = default;
    // The list is only lent: it is reused for the next one.
    virtual void list(const StoredList& list) = 0;
    virtual void problem(const ReadProblem& problem) = 0;
};

// Reads a file piece by piece, in pieces of any size: the lists and
// problems are the same however the file is cut.
class StoredListReader {
public:
    explicit StoredListReader(StoredListConsumer& consumer);
    ~StoredListReader();
    StoredListReader(const StoredListReader&) = delete;
    StoredListReader& operator=(const StoredListReader&) = delete;

    void feed(std::string_view bytes);
    // After the last piece: the last line, a list cut off, a file without lists.
    void finish();

private:
    struct LineReader;
    std::unique_ptr<LineReader> lines_;
};

// Every list of a file's bytes; a list that is not read exactly is left out
// with a problem that names its line, and the next title line starts the
// next list.
void readStoredLists(std::string_view bytes, StoredListConsumer& consumer);
ReadResult readStoredLists(std::string_view bytes);

// A list's figure as written, with a decimal comma: never quoted.
inline void appendFigure(TextBuffer& out, const StoredCell& cell)
{
    for (const char c : cell.figureText()) {
        out.append(c == '.' ? ',' : c);
    }
}

// Reads a file (or standard input for "-") in pieces into feed; false with
// the reason in words when it cannot be read.
bool readStoredFile(const std::string& name, const std::function<void(std::string_view)>& feed,
                    std::string& reason);

}  // namespace scalelist
