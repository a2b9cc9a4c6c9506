/*
 * Takes the program from its command line to its exit status. Help, version and a wrong argument
 * are answered on the standard streams without a screen; otherwise the configuration and the
 * terminal are checked before devices, screen and record are built and the pages run. Failures and
 * termination signals come back as a ProgramEnd, a status with a signal number that is 0 for an
 * ordinary end. endProcess must get that value only after runProgram has returned, because raising
 * the signal ends the process without running destructors.
 */
#include "flow/run_program.h"

#include "base/control.h"
#include "base/licence.h"
#include "base/system_errors.h"
#include "console/console.h"
#include "console/curses_terminal.h"
#include "console/output_channel.h"
#include "flow/page_loop.h"
#include "output/printer_profile.h"
#include "system/system_devices.h"
#include "system/system_settings.h"

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

namespace scalelist {
namespace {

// The copyright line of LICENSE, which --version repeats.

void printHelp(const Deliverable& deliverable)
{
    // Copied into strings because %s needs a terminating NUL, which a string_view does not
    // promise.
    const std::string name(deliverable.name);
    const std::string printer(deliverable.profile.language);
    // The five %s take the arguments in order: name, printer language, name, settings directory,
    // name. A placeholder added to or moved in the text needs the same change in the list at its
    // end.
    std::printf(
        "%s - Mensurlisten für Orgelregister (Drucker mit %s)\n"
        "\n"
        "Aufruf: %s [-h | --help | --version]\n"
        "\n"
        "Nach Orgel, Werk, Register und Fußzahl nimmt das Programm bis zu neun\n"
        "Mensurpunkte (Ton und Mensurangabe) auf und füllt die Liste vom tiefsten bis\n"
        "zum höchsten Punkt; F4 verlängert sie bis zu einem weiteren Ton. Die Liste\n"
        "geht auf den Drucker, in eine Textdatei oder nirgendwohin.\n"
        "\n"
        "Das Terminal muss mindestens 80 x 25 Zeichen groß sein; das übliche Fenster\n"
        "hat 80 x 24. In einem kleineren zeigt das Programm nur einen Hinweis, bis das\n"
        "Fenster groß genug ist; F10 oder Strg+C beendet es auch dort.\n"
        "\n"
        "Bedienung:\n"
        "  Return ohne Eingabe bei \"Nächster Ton?\" beendet die Eingabe der Punkte.\n"
        "  F1 beginnt den Kopf oder die Punkte von vorn; das Getippte steht schon im\n"
        "  Feld und lässt sich mit der Rücktaste ändern oder mit Return übernehmen.\n"
        "  Mensurangaben mit Komma tippen (12,5); Bildschirm, Drucker und Datei\n"
        "  zeigen sie mit Punkt (12.5).\n"
        "  Die Ausgabe, die für die erste Liste gewählt wurde (Drucker, Datei oder\n"
        "  keine), gilt ohne Frage für jede weitere, bis \"Noch eine Mensurenliste?\"\n"
        "  mit n beantwortet ist.\n"
        "  Fehlt der Drucker, zeigt das Programm \"Bitte Drucker einschalten!\" und\n"
        "  in Zeile 19 den Grund (\"Drucker /dev/usb/lp0: nicht vorhanden\") und\n"
        "  versucht es weiter. F10 beendet es; den Drucker nennt SCALELIST_PRINTER\n"
        "  oder eine Konfigurationsdatei.\n"
        "  F10 beendet das Programm überall.\n"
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
        "  --version   Name, Version und Lizenz\n"
        "\n"
        "Mehr in der Handbuchseite: man %s\n",
        name.c_str(), printer.c_str(), name.c_str(), systemSettingsDirectory(), name.c_str());
}

void printVersion(const Deliverable& deliverable)
{
    const std::string name(deliverable.name);
    // The precision in %.*s limits the output to the view's length, so licenceLines needs no
    // terminating NUL; printf expects that precision as an int.
    std::printf("%s %s\n%.*s", name.c_str(), SCALELIST_VERSION, static_cast<int>(licenceLines.size()),
                licenceLines.data());
}

// What --help and --version wrote must have arrived: a full disk or a closed
// pipe is an error, not a silent success.
int outputStatus(const std::string& name)
{
    // Output may still sit in the stdio buffer, so a write error can first show at the flush;
    // ferror also catches one from an earlier partial write.
    if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) {
        return 0;
    }
    // Saved at once, since the calls that build and print the message may change errno.
    const int error = errno;
    std::fprintf(stderr, "%s: Ausgabe nicht geschrieben: %s\n", name.c_str(),
                 systemErrorWords(error).c_str());
    return 1;
}

enum class Request { Run, Help, Version, Wrong };

struct Arguments {
    Request request = Request::Run;
    // A view into argv, not a copy.
    std::string_view wrong;  // the first argument not understood
};

// --help wins over everything else on the line, as it does in GNU programs;
// otherwise the first argument not understood is refused, "--" included
// among the options but ending them.
Arguments parseArguments(int argc, char** argv)
{
    bool help = false;
    bool version = false;
    bool optionsEnded = false;
    std::string_view wrong;
    // A flag of its own, because an empty argument is refused too and would leave a view that
    // looks like none was found.
    bool anyWrong = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (!optionsEnded && argument == "--") {
            // From here on even option names count as operands: "-- --help" is refused with
            // "--help" as the wrong argument, and so is a second "--". A single "--" alone starts
            // the program normally.
            optionsEnded = true;
        } else if (!optionsEnded && (argument == "--help" || argument == "-h")) {
            help = true;
        } else if (!optionsEnded && argument == "--version") {
            version = true;
        } else if (!anyWrong) {
            // The program takes no file or other operand.
            anyWrong = true;
            wrong = argument;
        }
    }
    // Decided only after the whole line is read, so "foo --help" still shows the help, while
    // "--version foo" is refused because of foo.
    if (help) {
        return {Request::Help, {}};
    }
    if (anyWrong) {
        return {Request::Wrong, wrong};
    }
    return {version ? Request::Version : Request::Run, {}};
}

// Uses the shell's convention for a process ended by a signal: SIGINT is 2, so Ctrl+C gives status
// 130.
ProgramEnd endedBy(int signal) { return {128 + signal, signal}; }

// The order of the locals matters: each one refers to those built before it, and they are
// destroyed in reverse. The channel keeps a pointer to the console as its key watch and uses the
// devices, so both must outlive it.
ProgramEnd runOnTerminal(const Deliverable& deliverable, const std::string& name,
                         const DeviceSettings& settings)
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
            // A fatal error with exit status 0 still ends with 1, so that the caller of the
            // program never takes it for success.
            return {result.exitStatus != 0 ? result.exitStatus : 1, 0};
        }
        terminal.restore();
        return {};
    } catch (const Terminated& terminated) {
        // Restored here explicitly, because terminal is declared after devices and would otherwise
        // be destroyed only after the channel.
        terminal.restore();
        // The channel and the devices finish on the way out of this
        // function, before the signal ends the process.
        return endedBy(terminated.signal);
    }
}

}  // namespace

// Tries the cheap refusals first and opens the terminal last. It returns instead of calling exit,
// so the locals of runOnTerminal are gone before the caller acts on the result. Exceptions are
// turned into one line on stderr and status 1, except Terminated, which keeps its signal.
ProgramEnd runProgram(const Deliverable& deliverable, int argc, char** argv,
                      std::span<const std::string_view> pipeKeys)
{
    const std::string name(deliverable.name);
    try {
        const Arguments arguments = parseArguments(argc, argv);
        switch (arguments.request) {
        case Request::Help:
            printHelp(deliverable);
            return {outputStatus(name), 0};
        case Request::Version:
            printVersion(deliverable);
            return {outputStatus(name), 0};
        case Request::Wrong:
            std::fprintf(stderr, "%s: unbekanntes Argument \"%.*s\" (Hilfe mit --help)\n", name.c_str(),
                         static_cast<int>(arguments.wrong.size()), arguments.wrong.data());
            // Status 2 sets a wrong call apart from the failures that end with 1, as the help text
            // promises.
            return {2, 0};
        case Request::Run:
            break;
        }
        // A configuration that cannot be used ends the start before the
        // terminal is touched.
        const DeviceSettings settings = deviceSettingsFromConfiguration(pipeKeys);
        // Both ends are needed, keys from one and the screen on the other, so a run piped into
        // another program stops here with 1. Help and version have returned already and can be
        // piped.
        if (::isatty(STDIN_FILENO) == 0 || ::isatty(STDOUT_FILENO) == 0) {
            std::fprintf(stderr, "%s: Ein- und Ausgabe müssen ein Terminal sein\n", name.c_str());
            return {1, 0};
        }
        const char* term = std::getenv("TERM");
        // An empty TERM is treated like an unset one, since curses looks up the terminal's
        // abilities by this name.
        if (term == nullptr || *term == '\0') {
            std::fprintf(stderr, "%s: TERM ist nicht gesetzt\n", name.c_str());
            return {1, 0};
        }
        // An exception that leaves this call has already destroyed the terminal, channel and
        // devices by the time a handler below prints its message.
        return runOnTerminal(deliverable, name, settings);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), error.what());
    } catch (const Terminated& terminated) {
        // Reached by a termination thrown outside the try block of runOnTerminal, for instance
        // while the configuration is read.
        return endedBy(terminated.signal);
    } catch (const RuntimeError& error) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), fatalErrorText(error.number).c_str());
    } catch (const FatalError& error) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), fatalErrorText(error.number).c_str());
    } catch (...) {
        std::fprintf(stderr, "%s: unerwarteter Fehler\n", name.c_str());
    }
    // The handlers that only print a message end up here.
    return {1, 0};
}

// Ends by the signal itself rather than by a plain exit status, so that the parent process, such
// as a shell running a script, can see that the program was interrupted. Without a signal it
// merely hands back the status.
int endProcess(const ProgramEnd& end)
{
    if (end.signal == 0) {
        return end.status;
    }
    // Death by a signal skips the flushing that a normal exit does, so all open output streams are
    // written out first.
    std::fflush(nullptr);
    if (end.signal == SIGQUIT) {
        // Its default action would leave a core file for a key the user
        // pressed on purpose.
        rlimit limit{};
        // The present limits are read first so that the hard limit goes back unchanged; only the
        // soft one drops to 0. If they cannot be read, the step is left out and the signal is
        // raised all the same.
        if (::getrlimit(RLIMIT_CORE, &limit) == 0) {
            limit.rlim_cur = 0;
            ::setrlimit(RLIMIT_CORE, &limit);
        }
    }
    // A handler still installed would catch the raised signal and the process would live on, so
    // the default action is put back.
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(end.signal, &action, nullptr);
    sigset_t only{};
    sigemptyset(&only);
    sigaddset(&only, end.signal);
    // A blocked signal would only stay pending and the raise would have no effect. Unblocking
    // comes after the default action is set, because a signal already pending is delivered at this
    // point.
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(end.signal);
    // Not reached for a termination signal; the status says the same.
    return end.status;
}

}  // namespace scalelist
