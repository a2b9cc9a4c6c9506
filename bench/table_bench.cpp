// Writing a five-octave scale table to the in-memory screen and to a text
// file. Goal: under 50 us for the table on the screen.

#include "console/console.h"
#include "console/convert.h"
#include "console/output_channel.h"
#include "console/scripted_terminal.h"
#include "entry/program.h"
#include "listing/table.h"
#include "output/printer_profile.h"
#include "system/system_devices.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>

namespace {

using namespace scalelist;

// Makes a fresh directory and removes it with all its contents at the end. It cannot be copied, so
// one object alone is in charge of the removal.
class TempDirectory {
public:
    TempDirectory()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "scalelist-bench-XXXXXX").string();
        // mkdtemp writes the final name over the X characters in place, so the pattern has to be a
        // writable string.
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        path_ = pattern;
    }
    ~TempDirectory()
    {
        // With an error code, remove_all reports a failed removal there instead of throwing from
        // the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

struct Bench {
    Bench() : devices(makeSystemDevices(DeviceSettings{"", temp.path() / "TEMP"})), console(terminal)
    {
        ScaleList& r = program.record;
        // C, c, c1, c2 and h3: five spans over all five octaves.
        const float tones[] = {1, 13, 25, 37, 60};
        const float figures[] = {155.4f, 98.2f, 61.3f, 38.9f, 14.1f};
        for (int k = 1; k <= 5; ++k) {
            r.toneNo(k) = tones[k - 1];
            r.figure(k) = figures[k - 1];
        }
        // The ratio is the shrinkage per tone within a span: from tone 1 to 13 the figures fall
        // from 155.4 to 98.2, and the twelfth root of 1.582 is about 1.039.
        for (int k = 1; k <= 4; ++k) {
            const double steps = static_cast<double>(tones[k] - tones[k - 1]);
            r.ratio(k) = storeSingle(power(static_cast<double>(figures[k - 1] / figures[k]), 1.0 / steps));
        }
    }

    // Sets the flags of points 3 to 9, with 1 up to point 5 and 0 after it: in printMark for the
    // channel, in present for the screen. The benchmarks call it in each pass, so each table
    // starts from the same flags.
    void markPoints(bool forChannel)
    {
        for (int k = 3; k <= 9; ++k) {
            (forChannel ? program.record.printMark(k) : program.record.present(k)) = k <= 5 ? 1.0f : 0.0f;
        }
    }

    // The order of these members matters: devices needs the path of temp, and program is built
    // from console and channel. Destruction runs backwards, so the directory goes last.
    TempDirectory temp;
    std::unique_ptr<Devices> devices;
    ScriptedTerminal terminal;
    Console console;
    OutputChannel channel{*devices};
    Program program{pclDeliverable, console, channel};
};

void tableOnScreen(benchmark::State& state)
{
    Bench bench;
    for (auto _ : state) {
        bench.markPoints(false);
        // Each pass starts at the same place and draws over the table before it.
        bench.console.moveCursor(1, 1);
        writeTable(bench.program);
        // Using a cell of the finished screen keeps the compiler from dropping the work.
        benchmark::DoNotOptimize(bench.console.screen().at(13, 79));
    }
}
BENCHMARK(tableOnScreen)->Unit(benchmark::kMicrosecond);

void tableToFile(benchmark::State& state)
{
    Bench bench;
    // The channel is opened once before the loop and closed after it, so neither step is part of
    // the measured time.
    bench.channel.makeTempDirectory();
    bench.channel.openFileChannel("C:\\TEMP\\BENCH.TXT");
    bench.program.record.channelOutput = 1;
    for (auto _ : state) {
        bench.markPoints(true);
        writeTable(bench.program);
    }
    bench.channel.closeChannel();
}
BENCHMARK(tableToFile)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
