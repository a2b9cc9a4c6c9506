#include "flow/run_program.h"

#include "base/control.h"
#include "console/console.h"
#include "console/curses_terminal.h"
#include "console/output_channel.h"
#include "flow/page_loop.h"
#include "output/printer_profile.h"
#include "system/system_devices.h"
#include "system/system_settings.h"

#include <unistd.h>

#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

namespace scalelist {
namespace {

void printHelp(const Deliverable& deliverable)
{
    const std::string name(deliverable.name);
    const std::string printer(deliverable.profile.language);
    std::printf(
        "%s - Mensurlisten für Orgelregister (Drucker mit %s)\n"
        "\n"
        "Aufruf: %s [-h | --help | --version]\n"
        "\n"
        "Nach Orgel, Werk, Register und Fußzahl nimmt das Programm bis zu neun\n"
        "Mensurpunkte (Ton und Mensurangabe) auf und berechnet die Mensurliste von\n"
        "C bis h3. Die Liste geht auf den Drucker, in eine Textdatei oder nirgendwohin.\n"
        "Es braucht ein Terminal von mindestens 80 x 25 Zeichen. Beenden mit F10.\n"
        "\n"
        "Umgebungsvariablen:\n"
        "  SCALELIST_PRINTER  Gerätedatei des Druckers (Vorgabe /dev/usb/lp0), oder ein\n"
        "                     Druckbefehl mit \"|\" davor, der jede Druckserie als einen\n"
        "                     Auftrag erhält, z. B. \"|lp -d werkstatt -o raw\"\n"
        "  SCALELIST_TEMP     Verzeichnis der Textdateien (Vorgabe ~/TEMP)\n"
        "\n"
        "Konfigurationsdateien (Zeilen \"printer = ...\" und \"temp = ...\", Bedeutung\n"
        "wie oben; jede Stufe gilt vor der davor, die Umgebungsvariablen zuletzt):\n"
        "  für alle Benutzer   %s/scalelist.conf\n"
        "  für einen Benutzer  $XDG_CONFIG_HOME/scalelist/scalelist.conf\n"
        "                      (Vorgabe ~/.config/scalelist/scalelist.conf)\n"
        "\n"
        "Rückgabewert: 0 normales Ende (auch mit F10), 1 Fehler oder fehlerhafte\n"
        "Konfiguration, 2 falsches Argument, 128+n nach Signal n (130 nach Strg+C).\n"
        "\n"
        "  -h, --help  diese Hilfe\n"
        "  --version   Name und Version\n"
        "\n"
        "Mehr in der Handbuchseite: man %s\n",
        name.c_str(), printer.c_str(), name.c_str(), systemSettingsDirectory(), name.c_str());
}

int runOnTerminal(const Deliverable& deliverable, const std::string& name, const DeviceSettings& settings)
{
    auto devices = makeSystemDevices(settings);
    CursesTerminal terminal;
    Console console(terminal);
    OutputChannel channel(*devices);
    Program program(deliverable, console, channel);
    try {
        const RunResult result = runFlow(program);
        if (result.fatalError != 0 || result.exitStatus != 0) {
            terminal.restore();
            // Printed after the terminal is back, so that it stays readable.
            std::fprintf(stderr, "%s: %s\n", name.c_str(), result.fatalMessage.c_str());
            return result.exitStatus != 0 ? result.exitStatus : 1;
        }
        terminal.restore();
        return 0;
    } catch (const Terminated& terminated) {
        terminal.restore();
        return 128 + terminated.signal;
    }
}

}  // namespace

int runProgram(const Deliverable& deliverable, int argc, char** argv)
{
    const std::string name(deliverable.name);
    try {
        if (argc > 1) {
            const std::string_view argument = argv[1];
            if (argc == 2 && (argument == "--help" || argument == "-h")) {
                printHelp(deliverable);
                return 0;
            }
            if (argc == 2 && argument == "--version") {
                std::printf("%s %s\n", name.c_str(), SCALELIST_VERSION);
                return 0;
            }
            const std::string_view wrong =
                argument == "--help" || argument == "-h" || argument == "--version" ? argv[2] : argument;
            std::fprintf(stderr, "%s: unbekanntes Argument \"%.*s\" (Hilfe mit --help)\n", name.c_str(),
                         static_cast<int>(wrong.size()), wrong.data());
            return 2;
        }
        // A configuration that cannot be used ends the start before the
        // terminal is touched.
        const DeviceSettings settings = deviceSettingsFromConfiguration();
        if (::isatty(STDIN_FILENO) == 0 || ::isatty(STDOUT_FILENO) == 0) {
            std::fprintf(stderr, "%s: Ein- und Ausgabe müssen ein Terminal sein\n", name.c_str());
            return 1;
        }
        return runOnTerminal(deliverable, name, settings);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), error.what());
    } catch (const Terminated& terminated) {
        return 128 + terminated.signal;
    } catch (const RuntimeError& error) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), fatalErrorText(error.number).c_str());
    } catch (const FatalError& error) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), fatalErrorText(error.number).c_str());
    } catch (...) {
        std::fprintf(stderr, "%s: unerwarteter Fehler\n", name.c_str());
    }
    return 1;
}

}  // namespace scalelist
