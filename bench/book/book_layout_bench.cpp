// The book's cost per table row and per section: flat, so that a book of a
// thousand stops takes a thousand times one. Run:
//   build/book_layout_bench --benchmark_counters_tabular=true
// and compare "per row" (and "per section") across the sizes.

#include "book/layout.h"
#include "book/pdf_output.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>

namespace {

using namespace scalelist::book;

Table table(std::size_t rows)
{
    Table made;
    made.columns = {
        {"Ton", "", Align::left}, {"Mensur", "mm", Align::decimalComma}, {"HT", "", Align::decimalComma}};
    for (std::size_t r = 0; r < rows; ++r) {
        made.rows.push_back({"c" + std::to_string(r % 60), std::to_string(155 - r % 140) + ",5",
                             (r % 2 == 0 ? "+" : "\u2212") + std::to_string(r % 7) + ",3"});
    }
    return made;
}

Document book(std::size_t sections, std::size_t rows)
{
    Document document;
    document.title = "Mensuren \u2013 Messkirche";
    document.runningHeader = "Messkirche";
    for (std::size_t s = 0; s < sections; ++s) {
        document.blocks.emplace_back(Heading{"Register " + std::to_string(s + 1), 1});
        document.blocks.emplace_back(Paragraph{"Die Mensuren gegen die Normalmensur."});
        document.blocks.emplace_back(table(rows));
        document.blocks.emplace_back(PageBreak{});
    }
    return document;
}

// The first pass alone, over one table of growing length.
void layOutTable(benchmark::State& state)
{
    const auto rows = static_cast<std::size_t>(state.range(0));
    Document document;
    document.blocks.emplace_back(table(rows));
    Typesetter typesetter;
    for (auto _ : state) {
        benchmark::DoNotOptimize(layOut(document, typesetter));
    }
    state.counters["per row"] =
        benchmark::Counter(static_cast<double>(rows),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(layOutTable)->Arg(60)->Arg(600)->Arg(6000)->Unit(benchmark::kMillisecond);

// Both passes and the PDF, a section of 60 rows per stop.
void writeBook(benchmark::State& state)
{
    const auto sections = static_cast<std::size_t>(state.range(0));
    const Document document = book(sections, 60);
    const int sink = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    for (auto _ : state) {
        benchmark::DoNotOptimize(writePdf(document, "-", sink));
    }
    ::close(sink);
    state.counters["per section"] =
        benchmark::Counter(static_cast<double>(sections),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(writeBook)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
