#include "analysis/analyse.h"

#include "analysis/csv.h"
#include "analysis/footage.h"
#include "analysis/list_analysis.h"
#include "analysis/report.h"
#include "analysis/stored_list.h"
#include "analysis/svg_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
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
    std::vector<std::string> files;
    std::optional<std::string> svgFile;
    std::optional<double> footage;
    bool csv = false;
    bool help = false;
    bool version = false;
};

void printHelp(std::FILE* out)
{
    std::fprintf(out,
                 "%s - Mensurlisten mit der Normalmensur vergleichen\n"
                 "\n"
                 "Aufruf: %s [--csv] [--svg BILD.svg] [--footage FUSSZAHL] DATEI...\n"
                 "        %s --help | --version\n"
                 "\n"
                 "Liest die Textdateien, die scalelist-pcl und scalelist-escp schreiben, und zeigt\n"
                 "jede Liste mit der Abweichung jedes Tons von der Normalmensur (155,5 mm bei 8' C,\n"
                 "halbiert auf dem 17. Ton) in Halbtönen (HT).\n"
                 "\n"
                 "  --csv               statt der Tabellen eine Zeile je Ton für eine\n"
                 "                      Tabellenkalkulation (Semikolon, Dezimalkomma)\n"
                 "  --svg BILD.svg      ein Bild der Listen gegen die Normalmensur schreiben, je\n"
                 "                      12 auf einer Seite, weitere Seiten BILD-2.svg ...; nur\n"
                 "                      auf einen Namen auf .svg, nie auf eine Eingabedatei;\n"
                 "                      \"--svg -\": eine Seite auf die Standardausgabe\n"
                 "  --footage FUSSZAHL  diese Fußzahl für jede Liste (z. B. 8 oder \"2 2/3\")\n"
                 "  --help              diese Hilfe\n"
                 "  --version           Name und Version\n"
                 "\n"
                 "Rückgabewert: 0 alles gelesen, 1 eine Datei oder Liste nicht lesbar oder das\n"
                 "Bild nicht geschrieben, 2 falscher Aufruf (auch ein Bildname, der nicht auf\n"
                 ".svg endet oder eine Eingabedatei wäre, und \"--svg -\" für mehr als 12 Listen).\n",
                 programName, programName, programName);
}

// Returns the wrong argument's message, if there is one.
std::optional<std::string> parse(std::span<const std::string_view> arguments, Options& options)
{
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
        if (const auto equals = argument.find('='); equals != std::string_view::npos) {
            name = argument.substr(0, equals);
            value = argument.substr(equals + 1);
        }
        const bool takesValue = name == "--svg" || name == "--footage";
        if (!takesValue && value) {
            return "\"" + std::string(name) + "\" nimmt keinen Wert";
        }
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
        } else if (name == "--svg") {
            if (value->empty()) {
                return std::string("zu \"--svg\" fehlt der Dateiname");
            }
            if (options.svgFile) {
                return std::string("\"--svg\" mehr als einmal angegeben");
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
    if (!options.help && !options.version && options.files.empty()) {
        return std::string("keine Datei angegeben");
    }
    if (options.svgFile == "-" && options.csv) {
        return std::string("\"--svg -\" und \"--csv\" schreiben beide auf die Standardausgabe");
    }
    return std::nullopt;
}

std::string errorText(int error)
{
    switch (error) {
    case ENOENT:
        return "Datei nicht gefunden";
    case EACCES:
        return "keine Leseberechtigung";
    case EISDIR:
        return "ist ein Verzeichnis";
    default:
        return std::strerror(error);
    }
}

// Reads a file (or standard input for "-") into the reader in pieces;
// false with the reason when it cannot be read.
bool readInto(const std::string& name, StoredListReader& reader, std::string& reason)
{
    const bool standardInput = name == "-";
    const int fd = standardInput ? STDIN_FILENO : ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        reason = errorText(errno);
        return false;
    }
    // Small enough to stay in the cache between the read and the parse.
    constexpr std::size_t pieceSize = 1 << 18;
    const auto piece = std::make_unique_for_overwrite<char[]>(pieceSize);
    bool readable = true;
    for (;;) {
        const ssize_t got = ::read(fd, piece.get(), pieceSize);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            reason = errorText(errno);
            readable = false;
            break;
        }
        if (got == 0) {
            break;
        }
        reader.feed(std::string_view(piece.get(), static_cast<std::size_t>(got)));
    }
    if (!standardInput) {
        ::close(fd);
    }
    return readable;
}

class Sink {
public:
    explicit Sink(std::FILE* out) : out_(out) {}
    std::string& text() { return text_; }
    void flushIfFull()
    {
        if (text_.size() >= flushSize) {
            flush();
        }
    }
    void flush()
    {
        if (!text_.empty() && std::fwrite(text_.data(), 1, text_.size(), out_) != text_.size()) {
            failed_ = true;
        }
        text_.clear();
    }
    bool failed() const { return failed_; }

private:
    std::FILE* out_;
    std::string text_;
    bool failed_ = false;
};

// Each list as it is read, in tables or as CSV; each problem as one line.
class ListPrinter : public StoredListSink {
public:
    ListPrinter(const Options& options, Sink& sink, std::FILE* err, SvgPages* picture)
        : options_(options), sink_(sink), err_(err), picture_(picture)
    {
    }

    void list(const StoredList& list) override
    {
        const ListAnalysis analysis = analyseList(list, file, options_.footage);
        if (options_.csv) {
            appendCsvRows(sink_.text(), analysis);
        } else if (options_.svgFile != "-") {
            appendReport(sink_.text(), analysis);
        }
        sink_.flushIfFull();
        if (picture_ != nullptr && !picture_->add(analysis)) {
            pictureFull = true;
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

    std::string file;  // the one being read
    bool allRead = true;
    bool pictureFull = false;  // more lists than one page on standard output holds

private:
    const Options& options_;
    Sink& sink_;
    std::FILE* err_;
    SvgPages* picture_;
};

}  // namespace

int runAnalyse(std::span<const std::string_view> arguments, std::FILE* out, std::FILE* err)
{
    Options options;
    if (const auto wrong = parse(arguments, options)) {
        std::fprintf(err, "%s: %s (Hilfe mit --help)\n", programName, wrong->c_str());
        return 2;
    }
    if (options.help) {
        printHelp(out);
        return 0;
    }
    if (options.version) {
        std::fprintf(out, "%s %s\n", programName, SCALELIST_VERSION);
        return 0;
    }

    // Before anything is read or written: a picture never replaces a list.
    std::optional<SvgPages> picture;
    if (options.svgFile) {
        if (const auto wrong = svgTargetProblem(*options.svgFile, options.files, out)) {
            std::fprintf(err, "%s: %s\n", programName, wrong->c_str());
            return 2;
        }
        picture.emplace(*options.svgFile, out);
    }

    Sink sink(out);
    if (options.csv) {
        appendCsvHeader(sink.text());
    }
    ListPrinter printer(options, sink, err, picture ? &*picture : nullptr);
    for (const std::string& name : options.files) {
        if (printer.pictureFull) {
            break;
        }
        printer.file = name;
        StoredListReader reader(printer);
        std::string reason;
        if (!readInto(name, reader, reason)) {
            sink.flush();
            std::fprintf(err, "%s: %s: %s\n", programName, name.c_str(), reason.c_str());
            printer.allRead = false;
            continue;
        }
        reader.finish();
    }
    int status = printer.allRead ? 0 : 1;
    sink.flush();
    if (std::fflush(out) != 0 || sink.failed()) {
        std::fprintf(err, "%s: Ausgabe nicht geschrieben: %s\n", programName, std::strerror(errno));
        status = 1;
    }
    if (printer.pictureFull) {
        std::fprintf(err,
                     "%s: mit \"--svg -\" hat das Bild eine Seite für %zu Listen; für mehr Listen einen "
                     "Dateinamen auf .svg angeben (Seiten NAME-2.svg, NAME-3.svg ...)\n",
                     programName, curvesPerPage);
        return 2;
    }
    if (picture) {
        if (const auto problem = picture->finish()) {
            std::fprintf(err, "%s: %s\n", programName, problem->c_str());
            status = 1;
        }
    }
    return status;
}

}  // namespace scalelist
