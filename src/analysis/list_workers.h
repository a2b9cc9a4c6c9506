#pragma once

#include "analysis/stored_list.h"
#include "analysis/text_buffer.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The lists of a run turned into text on worker threads, a batch of lists
// at a time, and the text written in the order the lists came: a file of
// thousands of lists gives many times its size in figures.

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
    // Takes the text, on the thread that adds the lists.
    using Write = std::function<void(std::string_view)>;

    using MakeFormatter = std::function<std::unique_ptr<ListFormatter>()>;

    // With no workers each list is formatted at once on the calling thread.
    // The workers start with the first full batch, so that a short file
    // never waits for them.
    ListWorkers(std::size_t workers, const MakeFormatter& makeFormatter, Write write);
    // Stops the workers; what was not drained is not written.
    ~ListWorkers();
    ListWorkers(const ListWorkers&) = delete;
    ListWorkers& operator=(const ListWorkers&) = delete;

    // The list is copied.
    void add(const StoredList& list, const std::string& source);
    // Everything added so far formatted and written. Rethrows what a
    // formatter threw.
    void drain();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// As many workers as this process has CPUs beside the one that reads, at
// most four (more would wait for the reader); none on a single CPU.
std::size_t listWorkerCount();

}  // namespace scalelist
