/*
 * Reads stored scale lists from files or standard input and writes them as tables, CSV rows or
 * pipe measures, with an SVG picture at the end if one is asked for. runAnalyse parses the
 * arguments, resolves the pipe settings and feeds each file in pieces to a StoredListReader, which
 * reports lists and problems to a ListPrinter. The printer appends its text to a Sink, which
 * passes it to the output stream in large blocks. A file that cannot be read does not stop the
 * run; it only turns the exit status to 1.
 */
#include "analysis/analyse.h"

#include "analysis/csv.h"
#include "analysis/footage.h"
#include "analysis/list_analysis.h"
#include "analysis/pipe_settings.h"
#include "analysis/pipes.h"
#include "analysis/report.h"
#include "analysis/stored_list.h"
#include "analysis/svg.h"
#include "analysis/text_buffer.h"
#include "base/system_errors.h"
#include "system/system_settings.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace scalelist {
namespace {

constexpr const char* programName = "scalelist-analyse";
// Output goes out in pieces of this size, so that a CSV of many lists
// never sits in memory whole.
constexpr std::size_t flushSize = 1 << 18;

struct Options {
    // In the order given; "-" stands for standard input.
    std::vector<std::string> files;
    std::optional<std::string> svgFile;
    std::optional<double> footage;
    bool csv = false;
    bool pipes = false;
    PipeOptions pipeOptions;
    PipeSettings pipeSettings;  // resolved with the files once the arguments are right
    bool help = false;
    bool version = false;
};

void printHelp(std::FILE* out)
{
    // The five placeholders take the program's name four times and then the help of the pipe
    // options, in that order.
    std::fprintf(out,
                 "%s - Mensurlisten mit der Normalmensur vergleichen\n"
                 "\n"
                 "Aufruf: %s [--csv] [--svg BILD.svg] [--footage FUSSZAHL] DATEI...\n"
                 "        %s --pipes [--csv] [PFEIFEN-OPTIONEN] [--footage ...] DATEI...\n"
                 "        %s --help | --version\n"
                 "\n"
                 "Liest die Textdateien, die scalelist-pcl und scalelist-escp schreiben, und zeigt\n"
                 "jede Liste mit der Abweichung jedes Tons von der Normalmensur (155,5 mm bei 8' C,\n"
                 "halbiert auf dem 17. Ton) in Halbtönen (HT).\n"
                 "\n"
                 "  --csv               statt der Tabellen eine Zeile je Ton für eine\n"
                 "                      Tabellenkalkulation (Semikolon, Dezimalkomma)\n"
                 "  --svg BILD.svg      ein Bild aller Listen gegen die Normalmensur schreiben\n"
                 "  --footage FUSSZAHL  diese Fußzahl für jede Liste (z. B. 8 oder \"2 2/3\")\n"
                 "  --pipes             statt des Vergleichs die Maße jeder Pfeife: Frequenz,\n"
                 "                      Umfang, Platte, Labium, Aufschnitt, Kernspalte, Länge\n"
                 "  --help              diese Hilfe\n"
                 "  --version           Name und Version\n"
                 "\n"
                 "Pfeifen-Optionen (mit --pipes; die Zahlen auch in scalelist.conf):\n"
                 "%s"
                 "\n"
                 "Rückgabewert: 0 alles gelesen, 1 eine Datei oder Liste nicht lesbar,\n"
                 "2 falscher Aufruf oder falsche Einstellung.\n",
                 programName, programName, programName, programName, pipeOptionsHelp().c_str());
}

// Returns the wrong argument's message, if there is one.
std::optional<std::string> parse(std::span<const std::string_view> arguments, Options& options)
{
    // Set by "--": from then on each argument is a file, even one that starts with a dash.
    bool onlyFiles = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (onlyFiles || argument == "-" || !argument.starts_with("-")) {
            options.files.emplace_back(argument);
            continue;
        }
        if (argument == "--") {
            onlyFiles = true;
            continue;
        }
        std::string_view name = argument;
        std::optional<std::string_view> value;
        // Splits at the first equals sign, so "--svg=a=b.svg" gives the name "--svg" and the value
        // "a=b.svg".
        if (const auto equals = argument.find('='); equals != std::string_view::npos) {
            name = argument.substr(0, equals);
            value = argument.substr(equals + 1);
        }
        const bool takesValue = name == "--svg" || name == "--footage" || pipeOptionTakesValue(name);
        if (!takesValue && value) {
            return "\"" + std::string(name) + "\" nimmt keinen Wert";
        }
        // Without an equals sign the next argument is the value, whatever it looks like: "--svg
        // --csv" names a picture file "--csv". The ++i keeps the loop from reading it a second
        // time.
        if (takesValue && !value) {
            if (i + 1 == arguments.size()) {
                return "zu \"" + std::string(name) + "\" fehlt der Wert";
            }
            value = arguments[++i];
        }
        if (name == "--help") {
            options.help = true;
        } else if (name == "--version") {
            options.version = true;
        } else if (name == "--csv") {
            options.csv = true;
        } else if (name == "--pipes") {
            options.pipes = true;
        } else if (isPipeOption(name)) {
            if (auto wrong = takePipeOption(name, value, options.pipeOptions)) {
                return wrong;
            }
        } else if (name == "--svg") {
            // A missing value was refused above; this catches "--svg=" and an empty argument.
            if (value->empty()) {
                return std::string("zu \"--svg\" fehlt der Dateiname");
            }
            options.svgFile = std::string(*value);
        } else if (name == "--footage") {
            options.footage = readFootage(*value);
            if (!options.footage) {
                return "Fußzahl \"" + std::string(*value) + "\" nicht lesbar (z. B. 8, 2 2/3, 1 3/5, 2,67)";
            }
        } else {
            return "unbekanntes Argument \"" + std::string(argument) + "\"";
        }
    }
    // These checks wait for the end of the loop because options may come in any order: "--svg
    // x.svg --pipes" is refused like the reverse.
    if (options.pipes && options.svgFile) {
        return std::string("\"--pipes\" und \"--svg\" gehen nicht zusammen");
    }
    if (options.pipeOptions.any && !options.pipes) {
        return std::string("die Pfeifen-Optionen gelten nur mit \"--pipes\"");
    }
    if (!options.help && !options.version && options.files.empty()) {
        return std::string("keine Datei angegeben");
    }
    return std::nullopt;
}

// The pipe settings from the files and the options; the message of one
// that cannot be used.
std::optional<std::string> resolvePipes(Options& options, const PipeConfiguration& configuration)
{
    // A SettingsError from reading the files becomes a message here, so that the caller can treat
    // it like a wrong option and return 2.
    try {
        const std::vector<SettingsEntry> entries = configuration();
        return resolvePipeSettings(entries, options.pipeOptions, options.pipeSettings);
    } catch (const SettingsError& error) {
        return std::string(error.what());
    }
}

// Reads a file (or standard input for "-") into the reader in pieces;
// false with the reason when it cannot be read.
bool readInto(const std::string& name, StoredListReader& reader, std::string& reason)
{
    const bool standardInput = name == "-";
    const int fd = standardInput ? STDIN_FILENO : ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        reason = systemErrorWords(errno);
        return false;
    }
    // Small enough to stay in the cache between the read and the parse.
    constexpr std::size_t pieceSize = 1 << 18;
    // The buffer starts uninitialised; only the bytes that read has filled are passed on.
    const auto piece = std::make_unique_for_overwrite<char[]>(pieceSize);
    bool readable = true;
    for (;;) {
        const ssize_t got = ::read(fd, piece.get(), pieceSize);
        // A signal interrupted the read before any byte came, so it is tried again and not taken
        // for an error.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            reason = systemErrorWords(errno);
            readable = false;
            break;
        }
        if (got == 0) {
            break;
        }
        // A piece can end within a line or a character, so the reader has to carry the rest over
        // to the next call. What was fed before a later read fails is not taken back.
        reader.feed(std::string_view(piece.get(), static_cast<std::size_t>(got)));
    }
    // Standard input was not opened here and stays open.
    if (!standardInput) {
        ::close(fd);
    }
    return readable;
}

// Collects output text and writes it in blocks. There is no flush on destruction, so the owner
// must call flush after the last text.
class Sink {
public:
    explicit Sink(std::FILE* out) : out_(out) {}
    TextBuffer& text() { return text_; }
    void flushIfFull()
    {
        // Checked after a whole list has been appended, so the buffer can grow past flushSize by
        // the text of that list.
        if (text_.size() >= flushSize) {
            flush();
        }
    }
    void flush()
    {
        // After a short write the text is dropped, not tried again; failed_ stays set, and
        // runAnalyse turns it into status 1.
        if (text_.size() != 0 && std::fwrite(text_.view().data(), 1, text_.size(), out_) != text_.size()) {
            failed_ = true;
        }
        text_.clear();
    }
    bool failed() const { return failed_; }

private:
    std::FILE* out_;
    TextBuffer text_;
    bool failed_ = false;
};

// Each list as it is read, in tables or as CSV; each problem as one line.
class ListPrinter : public StoredListSink {
public:
    // pipeCsv_ is built from the pipe settings, so these must be resolved before the printer is
    // made.
    ListPrinter(const Options& options, Sink& sink, std::FILE* err)
        : options_(options), sink_(sink), err_(err), pipeCsv_(options.pipeSettings)
    {
    }

    void list(const StoredList& list) override
    {
        // Nothing is kept for a picture on this path, as parse refuses "--pipes" together with
        // "--svg".
        if (options_.pipes) {
            if (options_.csv) {
                pipeCsv_.appendRows(sink_.text(), list, options_.footage);
            } else {
                report_.clear();
                appendPipeReport(report_, list, file, options_.footage, options_.pipeSettings);
                sink_.text().append(report_);
            }
            sink_.flushIfFull();
            return;
        }
        // The caller's list is only lent for this call. For the picture it is copied into a deque,
        // whose elements keep their addresses as it grows, so that whatever an analysis refers to
        // in its list stays valid until the picture is drawn.
        const StoredList* read = &list;
        if (options_.svgFile) {
            read = &kept_.emplace_back(list);
        }
        ListAnalysis analysis = analyseList(*read, file, options_.footage);
        if (options_.csv) {
            appendCsvRows(sink_.text(), analysis);
        } else {
            report_.clear();
            appendReport(report_, analysis);
            sink_.text().append(report_);
        }
        sink_.flushIfFull();
        // Moved away only after the report or the CSV rows have been made from it.
        if (options_.svgFile) {
            analyses.push_back(std::move(analysis));
        }
    }

    void problem(const ReadProblem& problem) override
    {
        // Problems and output keep the order of the file.
        sink_.flush();
        if (problem.line == 0) {
            std::fprintf(err_, "%s: %s: %s\n", programName, file.c_str(), problem.message.c_str());
        } else {
            std::fprintf(err_, "%s: %s:%d: %s\n", programName, file.c_str(), problem.line,
                         problem.message.c_str());
        }
        allRead = false;
    }

    // Must be set before the reader is fed, because reports and messages take the file's name from
    // here.
    std::string file;  // the one being read
    bool allRead = true;
    // The picture needs every list; without it each is dropped once written.
    std::vector<ListAnalysis> analyses;

private:
    // Options, sink and error stream are borrowed and must outlive the printer.
    const Options& options_;
    Sink& sink_;
    std::FILE* err_;
    std::deque<StoredList> kept_;
    std::string report_;
    PipeCsv pipeCsv_;
};

bool writeWhole(const std::string& name, const std::string& text, std::string& reason)
{
    std::FILE* file = std::fopen(name.c_str(), "wb");
    if (file == nullptr) {
        reason = systemErrorWords(errno);
        return false;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // Saved at once, because fclose can overwrite errno before the reason is put into words.
    int error = errno;
    const bool closed = std::fclose(file) == 0;
    // Buffered bytes may reach the file only in fclose, so its failure counts too. Its errno is
    // taken only if the write had succeeded; otherwise the first error is the one to report.
    if (!closed && written) {
        error = errno;
    }
    if (!written || !closed) {
        reason = systemErrorWords(error);
        return false;
    }
    return true;
}

}  // namespace

// Uses the settings from the configuration files; the overload below lets the caller supply its
// own source.
int runAnalyse(std::span<const std::string_view> arguments, std::FILE* out, std::FILE* err)
{
    return runAnalyse(arguments, out, err, pipeSettingEntriesFromConfiguration);
}

int runAnalyse(std::span<const std::string_view> arguments, std::FILE* out, std::FILE* err,
               const PipeConfiguration& pipeConfiguration)
{
    Options options;
    if (const auto wrong = parse(arguments, options)) {
        std::fprintf(err, "%s: %s (Hilfe mit --help)\n", programName, wrong->c_str());
        return 2;
    }
    // Answered before any settings are read, so that the help also appears when a settings file is
    // wrong.
    if (options.help) {
        printHelp(out);
        return 0;
    }
    if (options.version) {
        std::fprintf(out, "%s %s\n", programName, SCALELIST_VERSION);
        return 0;
    }

    if (options.pipes) {
        if (const auto wrong = resolvePipes(options, pipeConfiguration)) {
            std::fprintf(err, "%s: %s\n", programName, wrong->c_str());
            return 2;
        }
    }

    Sink sink(out);
    // The header goes out once, before the first file, and so also when no list can be read. The
    // pipe CSV has its own header and must be tested first.
    if (options.csv && options.pipes) {
        PipeCsv::appendHeader(sink.text());
    } else if (options.csv) {
        appendCsvHeader(sink.text());
    }
    ListPrinter printer(options, sink, err);
    for (const std::string& name : options.files) {
        printer.file = name;
        // A new reader for each file, so that a half-read list never runs on into the next one.
        StoredListReader reader(printer);
        std::string reason;
        if (!readInto(name, reader, reason)) {
            // Lists read before the failure go out ahead of the message about it. The reader's
            // finish is skipped, since the end of the file was never reached.
            sink.flush();
            std::fprintf(err, "%s: %s: %s\n", programName, name.c_str(), reason.c_str());
            printer.allRead = false;
            continue;
        }
        // Tells the reader that no more bytes follow, so that it can deal with what is still
        // pending.
        reader.finish();
    }
    int status = printer.allRead ? 0 : 1;
    sink.flush();
    // Writes can succeed into the stdio buffer and fail only when it is flushed, so both the flush
    // and the sink's earlier writes are checked.
    if (std::fflush(out) != 0 || sink.failed()) {
        std::fprintf(err, "%s: Ausgabe nicht geschrieben: %s\n", programName,
                     systemErrorWords(errno).c_str());
        status = 1;
    }
    // The picture shows the lists that were read, even if some files failed; with one good and one
    // missing file it is still written and the status is 1.
    if (options.svgFile) {
        std::string reason;
        if (!writeWhole(*options.svgFile, svgPicture(printer.analyses), reason)) {
            std::fprintf(err, "%s: %s: Bild nicht geschrieben: %s\n", programName, options.svgFile->c_str(),
                         reason.c_str());
            status = 1;
        }
    }
    return status;
}

}  // namespace scalelist
