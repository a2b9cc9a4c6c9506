#include "analysis/list_workers.h"

#include <sched.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace scalelist {
namespace {

// Enough lists that handing a batch over costs little beside its figures,
// few enough that the first output comes soon.
constexpr std::size_t batchSize = 64;
// Text formatted on the calling thread goes out in pieces of this size.
constexpr std::size_t flushSize = 1 << 18;

struct Batch {
    enum class Stage { open, queued, done };

    // The first `count` are the batch's; the others keep their storage for
    // the next lists.
    std::vector<StoredList> lists;
    std::size_t count = 0;
    std::string source;
    TextBuffer text;
    Stage stage = Stage::open;
    std::uint64_t sequence = 0;
    std::exception_ptr failure;
    // Its worker waits here alone: waking the others too costs the reader
    // more than their figures.
    std::condition_variable queued;
};

}  // namespace

struct ListWorkers::State {
    State(std::size_t workers, const MakeFormatter& makeFormatter, Write writeText)
        : here(makeFormatter()), write(std::move(writeText)), workerCount(workers)
    {
        for (std::size_t k = 0; k < workers; ++k) {
            formatters.push_back(makeFormatter());
        }
        // Two for each worker: one being formatted while the other waits.
        batches = std::vector<Batch>(std::max<std::size_t>(2 * workers, 1));
    }

    Batch& batch(std::uint64_t sequence) { return batches[sequence % batches.size()]; }

    void add(const StoredList& list, const std::string& source)
    {
        if (workerCount == 0) {
            formatHere(list, source);
            return;
        }
        if (batch(filling).count != 0 && batch(filling).source != source) {
            submit();
        }
        Batch& open = batch(filling);
        if (open.count == 0) {
            open.source = source;
        }
        if (open.count == open.lists.size()) {
            open.lists.push_back(list);
        } else {
            open.lists[open.count] = list;
        }
        if (++open.count == batchSize) {
            submit();
        }
    }

    void drain()
    {
        if (workerCount != 0 && batch(filling).count != 0) {
            if (threads.empty()) {
                formatHere(batch(filling));
            } else {
                submit();
            }
        }
        while (writeNext(true)) {
        }
        if (hereText.size() != 0) {
            write(hereText.view());
            hereText.clear();
        }
    }

    void formatHere(const StoredList& list, const std::string& source)
    {
        here->format(hereText, list, source);
        if (hereText.size() >= flushSize) {
            write(hereText.view());
            hereText.clear();
        }
    }

    void formatHere(Batch& open)
    {
        for (std::size_t k = 0; k < open.count; ++k) {
            formatHere(open.lists[k], open.source);
        }
        open.count = 0;
    }

    void submit()
    {
        if (threads.empty() && !start()) {
            formatHere(batch(filling));
            return;
        }
        Batch& queued = batch(filling);
        {
            const std::lock_guard lock(mutex);
            queued.stage = Batch::Stage::queued;
            queued.sequence = filling;
        }
        queued.queued.notify_one();
        ++filling;
        // The next batch's place is free once the batch before in it is out.
        while (filling - written >= batches.size()) {
            writeNext(true);
        }
        while (writeNext(false)) {
        }
    }

    // The oldest batch not yet written, once it is formatted; false when
    // there is none or, without waiting, it is not ready.
    bool writeNext(bool wait)
    {
        if (written == filling) {
            return false;
        }
        Batch& next = batch(written);
        {
            std::unique_lock lock(mutex);
            if (wait) {
                done.wait(lock, [&next] { return next.stage == Batch::Stage::done; });
            } else if (next.stage != Batch::Stage::done) {
                return false;
            }
        }
        // A batch that is done is this thread's alone until it is opened again.
        std::exception_ptr failure = std::exchange(next.failure, nullptr);
        if (!failure) {
            write(next.text.view());
        }
        next.count = 0;
        {
            const std::lock_guard lock(mutex);
            next.stage = Batch::Stage::open;
        }
        ++written;
        if (failure) {
            std::rethrow_exception(failure);
        }
        return true;
    }

    // False when no thread could be started: then everything is formatted here.
    bool start()
    {
        if (cannotStart) {
            return false;
        }
        try {
            for (std::size_t k = 0; k < workerCount; ++k) {
                threads.emplace_back([this, k] { run(k); });
            }
            return true;
        } catch (const std::system_error&) {
            // A worker missing would leave its batches unformatted.
            stop();
            cannotStart = true;
            return false;
        }
    }

    void run(std::size_t worker)
    {
        ListFormatter& formatter = *formatters[worker];
        for (std::uint64_t sequence = worker;; sequence += workerCount) {
            Batch& mine = batch(sequence);
            {
                std::unique_lock lock(mutex);
                mine.queued.wait(lock, [&] {
                    return stopping || (mine.stage == Batch::Stage::queued && mine.sequence == sequence);
                });
                if (stopping) {
                    return;
                }
            }
            try {
                mine.text.clear();
                for (std::size_t k = 0; k < mine.count; ++k) {
                    formatter.format(mine.text, mine.lists[k], mine.source);
                }
            } catch (...) {
                mine.failure = std::current_exception();
            }
            {
                const std::lock_guard lock(mutex);
                mine.stage = Batch::Stage::done;
            }
            done.notify_one();
        }
    }

    void stop()
    {
        {
            const std::lock_guard lock(mutex);
            stopping = true;
        }
        for (Batch& batch : batches) {
            batch.queued.notify_all();
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
        threads.clear();
    }

    std::unique_ptr<ListFormatter> here;  // before the workers start, and without them
    TextBuffer hereText;
    Write write;
    const std::size_t workerCount;
    std::vector<std::unique_ptr<ListFormatter>> formatters;
    // Batch s stands in batches[s % size]; worker k formats those with s % workers == k.
    std::vector<Batch> batches;
    std::uint64_t filling = 0;  // the batch that takes the next list
    std::uint64_t written = 0;  // the batches before it are out
    std::vector<std::thread> threads;
    bool cannotStart = false;
    std::mutex mutex;
    std::condition_variable done;  // a batch formatted
    bool stopping = false;
};

ListWorkers::ListWorkers(std::size_t workers, const MakeFormatter& makeFormatter, Write write)
    : state_(std::make_unique<State>(workers, makeFormatter, std::move(write)))
{
}

ListWorkers::~ListWorkers() { state_->stop(); }

void ListWorkers::add(const StoredList& list, const std::string& source) { state_->add(list, source); }

void ListWorkers::drain() { state_->drain(); }

std::size_t listWorkerCount()
{
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    if (::sched_getaffinity(0, sizeof cpus, &cpus) != 0) {
        return 0;
    }
    const auto count = static_cast<std::size_t>(CPU_COUNT(&cpus));
    constexpr std::size_t most = 3;
    return count <= 1 ? 0 : std::min(count - 1, most);
}

}  // namespace scalelist
