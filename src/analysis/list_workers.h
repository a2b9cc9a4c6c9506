#pragma once

#include "analysis/stored_list.h"
#include "analysis/text_buffer.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

// The files of a run read and their lists turned into text on worker
// threads, a part of a file at a time, and the text and the problems handed
// on in the order of the files: a file of thousands of lists gives many
// times its size in figures.

namespace scalelist {

// Turns one list into text. Each worker has its own, so that it may keep
// what it has worked out for the next lists.
class ListFormatter {
public:
    virtual ~ListFormatter() = default;
    // source: the file the list was read from.
    virtual void format(TextBuffer& out, const StoredList& list, const std::string& source) = 0;
};

class ListWorkers {
public:
    using MakeFormatter = std::function<std::unique_ptr<ListFormatter>()>;
    // Both called on the thread that feeds the files, in the files' order.
    struct Output {
        std::function<void(std::string_view)> text;
        std::function<void(const ReadProblem&)> problem;
    };

    // With no workers everything is done on the calling thread. The
    // workers start with a file's second part, so that a short file never
    // waits for them.
    ListWorkers(std::size_t workers, const MakeFormatter& makeFormatter, Output output);
    // Stops the workers; what was not handed on is lost.
    ~ListWorkers();
    ListWorkers(const ListWorkers&) = delete;
    ListWorkers& operator=(const ListWorkers&) = delete;

    void startFile(const std::string& source);
    // The file's bytes, in pieces of any size.
    void feed(std::string_view bytes);
    // Everything of the file handed on: with fileEnds its last line and the
    // problems of its end, without (a read broken off) its whole lines only.
    // Rethrows what a formatter threw.
    void endFile(bool fileEnds);

private:
    struct State;
    std::unique_ptr<State> state_;
};

// As many workers as this process has CPUs beside the one that reads, at
// most three (more would wait for the reader); none on a single CPU.
std::size_t listWorkerCount();

}  // namespace scalelist
