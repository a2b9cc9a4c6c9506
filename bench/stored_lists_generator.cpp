// Writes a text file of many scale lists through the programs' own file
// path, for bench/analyse_bench.sh: stops of several footages and divisions,
// most over all five octaves, some with three points or a shorter compass.
//
// usage: stored_lists_generator COUNT DIRECTORY   (prints the file's path)

#include "console/console.h"
#include "console/output_channel.h"
#include "console/scripted_terminal.h"
#include "entry/program.h"
#include "entry/span_ratios.h"
#include "output/printed_list.h"
#include "output/printer_profile.h"
#include "output/text_file.h"
#include "system/system_devices.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>

namespace {

using namespace scalelist;

// footage is the text that goes into the list, feet the same length as a number for figureAt; the
// two have to agree.
struct Stop {
    const char* name;
    const char* footage;
    double feet;
};

constexpr std::array<Stop, 8> stops{{{"Prinzipal", "8", 8},
                                     {"Oktave", "4", 4},
                                     {"Quinte", "2 2/3", 2 + 2.0 / 3},
                                     {"Superoktave", "2", 2},
                                     {"Terz", "1 3/5", 1.6},
                                     {"Subbass", "16", 16},
                                     {"Gedackt", "8", 8},
                                     {"Mixtur", "2", 2}}};
constexpr std::array<const char*, 4> divisions{"HW", "SW", "Positiv", "Pedal"};

// The normal diameter of tone n of a stop, widened or narrowed by ht.
float figureAt(double feet, int tone, double ht)
{
    // Semitones above tone 1 of an 8 foot stop: for 4 feet and tone 1 this is 12 * log2(2) + 1 - 1
    // = 12. The diameter halves every 16 semitones, so with ht = 0 that tone gets 155.5 *
    // 2^(-12/16), about 92.5.
    const double semitones = 12 * std::log2(8 / feet) + tone - 1;
    return static_cast<float>(155.5 * std::exp2((ht - semitones) / 16));
}

// Everything follows from n, so the same COUNT gives the same lists. List 14, for example, is
// Gedackt (14 % 8 = 6) in SW (14 / 8 = 1), 3 HT narrower at the start (14 % 7 - 3), ends at tone
// 30 and has three points: 1, 25 and 30.
void setUp(Program& program, int n)
{
    ScaleList& record = program.record;
    const Stop& stop = stops[static_cast<std::size_t>(n) % stops.size()];
    record.divisionName = divisions[static_cast<std::size_t>(n / 8) % divisions.size()];
    record.stopName = stop.name;
    record.footage = stop.footage;
    const double wider = (n % 7) - 3.0;
    const int last = n % 5 == 4 ? 30 : 60;
    record.toneNo(1) = 1;
    record.figure(1) = figureAt(stop.feet, 1, wider);
    const bool threePoints = n % 3 == 2;
    // The middle point at tone 25 lies below both possible last tones, 30 and 60, so the tones
    // keep rising.
    record.toneNo(2) = threePoints ? 25 : static_cast<float>(last);
    record.figure(2) =
        figureAt(stop.feet, static_cast<int>(record.toneNo(2)), wider + (threePoints ? 0.5 : 0));
    // Point 3 is filled in for two-point lists as well; only its flag below tells whether it
    // counts.
    record.toneNo(3) = static_cast<float>(last);
    record.figure(3) = figureAt(stop.feet, last, wider - 1);
    for (int k = 3; k <= 9; ++k) {
        record.present(k) = k == 3 && threePoints ? 1 : 0;
    }
    // The ratios are computed while present still holds the flags. Only then do the flags move to
    // printMark, and present goes back to zero.
    computeSpanRatios(program);
    for (int k = 3; k <= 9; ++k) {
        record.printMark(k) = record.present(k);
        record.present(k) = 0;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s COUNT DIRECTORY\n", argv[0]);
        return 2;
    }
    try {
        const int count = std::atoi(argv[1]);
        const std::filesystem::path directory = argv[2];
        auto devices = makeSystemDevices(DeviceSettings{"", directory});
        ScriptedTerminal terminal;
        Console console(terminal);
        OutputChannel channel(*devices);
        Program program(pclDeliverable, console, channel);
        ScaleList& record = program.record;
        record.organName = "Werkstatt";
        record.listDate = "24.12.26";
        record.printAnswer = "n";
        record.fileAnswer = "j";
        // The record is filled before the file is opened; the loop then sets list 0 up again
        // before writing it.
        setUp(program, 0);
        openTextFile(program);
        for (int n = 0; n < count; ++n) {
            setUp(program, n);
            writeChannelList(program);
        }
        closeTextFile(program);
        // The file name is spelled out here and matches the first eight letters of organName, so
        // the two change together.
        std::printf("%s\n", (directory / "Werkstat.TXT").c_str());
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
    } catch (...) {
        std::fprintf(stderr, "%s: the lists could not be written\n", argv[0]);
    }
    return 1;
}
