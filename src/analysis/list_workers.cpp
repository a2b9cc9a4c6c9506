#include "analysis/list_workers.h"

#include <sched.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace scalelist {
namespace {

// Enough lists that handing a part over costs little beside its figures,
// few enough that the first output comes soon.
constexpr std::size_t partSize = 1 << 15;

struct Job {
    enum class Stage { open, queued, done };

    std::string bytes;
    int linesBefore = 0;
    bool last = false;      // of its file
    bool fileEnds = false;  // the last part, read to the end of the file
    std::string source;

    TextBuffer text;
    // Each problem with the size of the text before it.
    std::vector<std::pair<std::size_t, ReadProblem>> problems;
    ReadFacts facts;
    std::exception_ptr failure;

    Stage stage = Stage::open;
    std::uint64_t sequence = 0;
    // Its worker waits here alone: waking the others too costs the reader
    // more than their figures.
    std::condition_variable queued;
};

// Reads a part and formats its lists.
void runJob(Job& job, ListFormatter& formatter)
{
    struct Sink : StoredListSink {
        Sink(Job& j, ListFormatter& f) : job(j), formatter(f) {}
        void list(const StoredList& list) override { formatter.format(job.text, list, job.source); }
        void problem(const ReadProblem& problem) override
        {
            job.problems.emplace_back(job.text.size(), problem);
        }
        Job& job;
        ListFormatter& formatter;
    } sink(job, formatter);
    job.text.clear();
    job.problems.clear();
    // The figures are some times the size of the list: the room made at
    // once, not doubled from small, which costs fresh pages each time. A
    // part of one long line (no list) is not a reason for more.
    constexpr std::size_t mostAtOnce = std::size_t{1} << 21;
    job.text.room(std::min(job.bytes.size() * 8, mostAtOnce));
    StoredListReader reader(sink, job.linesBefore);
    job.facts = reader.readPart(job.bytes, job.fileEnds);
}

// Without workers a file is read as it comes, and its text handed on in
// pieces as it grows: no parts, no copies.
class Direct : public StoredListSink {
public:
    Direct(ListFormatter& formatter, const ListWorkers::Output& output, const std::string& source,
           TextBuffer& text)
        : formatter_(formatter), output_(output), source_(source), text_(text)
    {
    }

    void list(const StoredList& list) override
    {
        formatter_.format(text_, list, source_);
        constexpr std::size_t piece = 1 << 18;
        if (text_.size() >= piece) {
            handOnText();
        }
    }
    void problem(const ReadProblem& problem) override
    {
        handOnText();
        output_.problem(problem);
    }
    void handOnText()
    {
        if (text_.size() != 0) {
            output_.text(text_.view());
            text_.clear();
        }
    }

    StoredListReader reader{*this};

private:
    ListFormatter& formatter_;
    const ListWorkers::Output& output_;
    const std::string& source_;
    TextBuffer& text_;
};

}  // namespace

struct ListWorkers::State {
    State(std::size_t workers, const MakeFormatter& makeFormatter, Output handOn)
        : here(makeFormatter()),
          output(std::move(handOn)),
          workerCount(workers),
          // Two for each worker: one being formatted while the other waits.
          jobs(std::max<std::size_t>(2 * workers, 1))
    {
        for (std::size_t k = 0; k < workers; ++k) {
            formatters.push_back(makeFormatter());
        }
    }

    Job& job(std::uint64_t sequence) { return jobs[sequence % jobs.size()]; }

    void startFile(const std::string& name)
    {
        source = name;
        facts = ReadFacts{};
        if (workerCount == 0) {
            direct.emplace(*here, output, source, hereText);
            return;
        }
        splitter.emplace(partSize, [this](std::string& bytes, int linesBefore, bool last) {
            submit(bytes, linesBefore, last);
        });
    }

    void feed(std::string_view bytes)
    {
        if (direct) {
            direct->reader.feed(bytes);
        } else {
            splitter->feed(bytes);
        }
    }

    void endFile(bool ends)
    {
        if (direct) {
            // A read broken off leaves the whole lines, without the checks of the end.
            if (ends) {
                direct->reader.finish();
            } else {
                direct->reader.finishPart(false);
            }
            direct->handOnText();
            direct.reset();
            return;
        }
        fileEnds = ends;
        splitter->finish(ends);
        splitter.reset();
        while (writeNext(true)) {
        }
    }

    // Takes the bytes and leaves the job's old ones, for their room.
    void submit(std::string& bytes, int linesBefore, bool last)
    {
        // The next job's place is free once the one before in it is out.
        while (filling - written >= jobs.size()) {
            writeNext(true);
        }
        Job& next = job(filling);
        next.bytes.swap(bytes);
        next.linesBefore = linesBefore;
        next.last = last;
        next.fileEnds = last && fileEnds;
        next.source = source;
        if (threads.empty() && (last || workerCount == 0 || !start())) {
            runHere(next);
            ++filling;
            writeNext(false);
            return;
        }
        {
            const std::lock_guard lock(mutex);
            next.stage = Job::Stage::queued;
            next.sequence = filling;
        }
        next.queued.notify_one();
        ++filling;
        while (writeNext(false)) {
        }
    }

    void runHere(Job& next)
    {
        try {
            runJob(next, *here);
        } catch (...) {
            next.failure = std::current_exception();
        }
        const std::lock_guard lock(mutex);
        next.stage = Job::Stage::done;
    }

    // The oldest job not yet handed on, once it is done; false when there
    // is none or, without waiting, it is not done.
    bool writeNext(bool wait)
    {
        if (written == filling) {
            return false;
        }
        Job& next = job(written);
        {
            std::unique_lock lock(mutex);
            if (wait) {
                done.wait(lock, [&next] { return next.stage == Job::Stage::done; });
            } else if (next.stage != Job::Stage::done) {
                return false;
            }
        }
        // A job that is done is this thread's alone until it is opened again.
        const auto release = [&] {
            {
                const std::lock_guard lock(mutex);
                next.stage = Job::Stage::open;
            }
            ++written;
        };
        if (next.failure) {
            const std::exception_ptr failure = std::exchange(next.failure, nullptr);
            release();
            std::rethrow_exception(failure);
        }
        handOn(next);
        release();
        return true;
    }

    void handOn(const Job& finished)
    {
        const std::string_view text = finished.text.view();
        std::size_t from = 0;
        for (const auto& [at, problem] : finished.problems) {
            if (at > from) {
                output.text(text.substr(from, at - from));
            }
            output.problem(problem);
            from = at;
        }
        if (text.size() > from) {
            output.text(text.substr(from));
        }
        facts.anyList = facts.anyList || finished.facts.anyList;
        facts.anyProblem = facts.anyProblem || finished.facts.anyProblem;
        // Each part after the first starts with a title, which ends any text before it.
        facts.foreignLine = finished.facts.foreignLine;
        if (finished.fileEnds) {
            struct Problems : StoredListSink {
                explicit Problems(const Output& o) : output(o) {}
                void list(const StoredList&) override {}
                void problem(const ReadProblem& problem) override { output.problem(problem); }
                const Output& output;
            } problems(output);
            finishFile(facts, problems);
        }
    }

    // False when no thread could be started: then everything is done here.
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
            // A worker missing would leave its jobs undone.
            stop();
            stopping = false;
            cannotStart = true;
            return false;
        }
    }

    void run(std::size_t worker)
    {
        ListFormatter& formatter = *formatters[worker];
        for (std::uint64_t sequence = worker;; sequence += workerCount) {
            Job& mine = job(sequence);
            {
                std::unique_lock lock(mutex);
                mine.queued.wait(lock, [&] {
                    return stopping || (mine.stage == Job::Stage::queued && mine.sequence == sequence);
                });
                if (stopping) {
                    return;
                }
            }
            try {
                runJob(mine, formatter);
            } catch (...) {
                mine.failure = std::current_exception();
            }
            {
                const std::lock_guard lock(mutex);
                mine.stage = Job::Stage::done;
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
        for (Job& each : jobs) {
            each.queued.notify_all();
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
        threads.clear();
    }

    std::unique_ptr<ListFormatter> here;  // before the workers start, and without them
    Output output;
    const std::size_t workerCount;
    std::vector<std::unique_ptr<ListFormatter>> formatters;
    // Job s stands in jobs[s % size]; worker k does those with s % workers == k.
    std::vector<Job> jobs;
    std::uint64_t filling = 0;  // the job that takes the next part
    std::uint64_t written = 0;  // the jobs before it are handed on

    std::string source;  // the file being read
    std::optional<StoredListSplitter> splitter;
    std::optional<Direct> direct;  // without workers
    TextBuffer hereText;
    bool fileEnds = false;
    ReadFacts facts;  // of the file's parts handed on

    std::vector<std::thread> threads;
    bool cannotStart = false;
    std::mutex mutex;
    std::condition_variable done;  // a job done
    bool stopping = false;
};

ListWorkers::ListWorkers(std::size_t workers, const MakeFormatter& makeFormatter, Output output)
    : state_(std::make_unique<State>(workers, makeFormatter, std::move(output)))
{
}

ListWorkers::~ListWorkers() { state_->stop(); }

void ListWorkers::startFile(const std::string& source) { state_->startFile(source); }

void ListWorkers::feed(std::string_view bytes) { state_->feed(bytes); }

void ListWorkers::endFile(bool fileEnds) { state_->endFile(fileEnds); }

std::size_t listWorkerCount()
{
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    if (::sched_getaffinity(0, sizeof cpus, &cpus) != 0) {
        return 0;
    }
    const auto count = static_cast<std::size_t>(CPU_COUNT(&cpus));
    constexpr std::size_t most = 4;
    return count <= 1 ? 0 : std::min(count - 1, most);
}

}  // namespace scalelist
