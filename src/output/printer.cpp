#include "output/printer.h"

#include "console/output_channel.h"
#include "output/device_errors.h"
#include "output/printer_profile.h"

#include <cstddef>

namespace scalelist {
namespace {

constexpr int printerLineWidth = 97;

}  // namespace

void openPrinter(Program& program)
{
    auto& console = program.console;
    auto& record = program.record;
    const auto& profile = program.deliverable.profile;

    console.clearErrorHandler();
    if (record.channelOpen == 1) {
        return;
    }
    program.channel.setPrinterWidth(printerLineWidth);
    console.setErrorHandler([&program] { printerNotReadyHandler(program); });
    // Reaching the printer or starting a spooler may take a while.
    console.render();
    console.step([&] { program.channel.openPrinterChannel(); });
    record.channelOpen = 1;

    const auto& units = profile.setupUnits;
    for (std::size_t i = 0; i < units.size(); ++i) {
        outputUnit(console, program.channel, [&] {
            program.channel.writeText(units[i]);
            if (i + 1 == units.size()) {
                program.channel.writeLineEnd();
            }
        });
    }
}

void closePrinter(Program& program)
{
    auto& console = program.console;
    auto& record = program.record;
    const auto& profile = program.deliverable.profile;

    installDeviceErrorHandler(program, feedKeyHandler);
    outputUnit(console, program.channel, [&] {
        program.channel.writeText(profile.finalEject);
        program.channel.writeText(profile.printerReset);
    });
    record.printedLines = 0;
    // A spooler's job ends here: its failure is reported like that of a unit,
    // and closing again sends the whole series as a new job.
    console.step([&] { program.channel.closeChannel(); });
    record.channelOpen = 0;
    record.printAnswer.clear();
}

}  // namespace scalelist
