#pragma once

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

struct StoredCell {
    double figure = 0;
    std::array<char, 5> text{};  // the cell as it stands, right-aligned
    // The figure as written with a decimal comma, from the first byte on:
    // the outputs copy it in one move of constant size.
    std::array<char, 8> commaFigure{};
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
class StoredListSink {
public:
    virtual ~StoredListSink() = default;
    // The list is only lent: it is reused for the next one.
    virtual void list(const StoredList& list) = 0;
    virtual void problem(const ReadProblem& problem) = 0;
};

// What a part of a file tells of the whole, for the checks at its end.
struct ReadFacts {
    bool anyList = false;
    bool anyProblem = false;
    int foreignLine = 0;  // the first line of text since the last list
};

// The problems of a file's end: a file without lists, text after the last.
void finishFile(const ReadFacts& facts, StoredListSink& sink);

// Reads a file piece by piece, in pieces of any size.
class StoredListReader {
public:
    // linesBefore: where the bytes start in the file, for the line numbers.
    explicit StoredListReader(StoredListSink& sink, int linesBefore = 0);
    ~StoredListReader();
    StoredListReader(const StoredListReader&) = delete;
    StoredListReader& operator=(const StoredListReader&) = delete;

    void feed(std::string_view bytes);
    // After the last piece: the last line, a list cut off, a file without lists.
    void finish();
    // After the last piece of a part of a file: with fileEnds the last line
    // and a list cut off; the facts for finishFile, combined in the file's
    // order (the last part's foreign line holds).
    ReadFacts finishPart(bool fileEnds);
    // A whole part at once, as feed and finishPart: the last line read in place.
    ReadFacts readPart(std::string_view bytes, bool fileEnds);

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Cuts a file into parts of whole lines that read alone as they read in the
// whole file: each part after the first starts at a title line that follows
// an empty line. After an empty line the reader seeks a new list whatever
// came before, and a title leaves nothing of what came before.
class StoredListSplitter {
public:
    // A part's bytes and the number of lines before it in the file. The
    // taker may swap the bytes with a string of its own, whose room the
    // splitter then uses again.
    using Take = std::function<void(std::string& bytes, int linesBefore, bool last)>;

    // Parts of at least partSize bytes, where the file has room for a cut.
    StoredListSplitter(std::size_t partSize, Take take);

    void feed(std::string_view bytes);
    // The rest as the last part; with fileEnds its last line even without
    // a line end, without only the whole lines (a read broken off).
    void finish(bool fileEnds);

private:
    void cut(std::size_t at);

    std::size_t partSize_;
    Take take_;
    std::string buffer_;
    std::string spare_;
    std::size_t scanned_ = 0;   // the start of the first line not looked at
    std::size_t searched_ = 0;  // no line end before this
    int lines_ = 0;             // the whole lines in the buffer
    int linesBefore_ = 0;
    bool afterEmpty_ = false;
    std::string converted_;
};

// Every list of a file's bytes; a list that is not read exactly is left out
// with a problem that names its line, and the next title line starts the
// next list.
void readStoredLists(std::string_view bytes, StoredListSink& sink);
ReadResult readStoredLists(std::string_view bytes);

}  // namespace scalelist
