#include "analysis/run/analyse.h"

#include "analysis/compare/list_analysis.h"
#include "analysis/compare/reference.h"
#include "analysis/pipes/cut_table.h"
#include "analysis/pipes/pipe_csv.h"
#include "analysis/pipes/pipe_settings.h"
#include "analysis/pipes/pipe_table.h"
#include "analysis/run/options.h"
#include "analysis/stored/footage.h"
#include "analysis/stored/stored_list.h"
#include "analysis/text/text_buffer.h"
#include "analysis/text/utf8.h"
#include "analysis/write/csv.h"
#include "analysis/write/report.h"
#include "analysis/write/svg.h"
#include "analysis/write/svg_output.h"
#include "base/system_errors.h"
#include "system/system_settings.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace scalelist {
namespace {

// Output goes out in pieces of this size, so that a CSV of many lists
// never sits in memory whole.
constexpr std::size_t flushSize = 1 << 18;

// A configuration file as the tables name it: "~" for the home directory.
std::string shownFile(const std::filesystem::path& file, const std::filesystem::path& home)
{
    const std::string text = file.string();
    const std::string base = home.string();
    if (!base.empty() && base != "/" && text.size() > base.size() && text.starts_with(base) &&
        text[base.size()] == '/') {
        return "~" + text.substr(base.size());
    }
    return text;
}

}  // namespace

std::optional<std::string> resolvePipePlan(const Options& options, const AnalyseSetup& setup, PipePlan& plan)
{
    try {
        const std::vector<std::string_view> keys = pipeSettingKeys();
        std::vector<PipeSettingsFile> files = setup.pipeConfiguration(keys);
        std::vector<std::string> labels;
        for (const PipeSettingsFile& file : files) {
            labels.push_back(shownFile(file.file, setup.home));
        }
        if (options.plan) {
            const SettingsSource source = setup.readPlan(*options.plan);
            if (!source.exists()) {
                return *options.plan + ": nicht lesbar (" + systemErrorWords(ENOENT) + ")";
            }
            files.push_back(readPipePlan(*options.plan, source, setup.home, keys));
            labels.push_back(*options.plan);
        }
        std::vector<PipeSettingsSource> sources(files.size());
        for (std::size_t k = 0; k < files.size(); ++k) {
            if (auto wrong = readPipeSettingsSource(files[k], labels[k], sources[k])) {
                return wrong;
            }
        }
        plan = PipePlan(std::move(sources), options.pipeOptions);
        return std::nullopt;
    } catch (const SettingsError& error) {
        return std::string(error.what());
    }
}

namespace {

// Reads a file (or standard input for "-") into the reader in pieces;
// false with the reason when it cannot be read.
bool readInto(const std::string& name, const std::function<void(std::string_view)>& feed, std::string& reason)
{
    const bool standardInput = name == "-";
    const int fd = standardInput ? STDIN_FILENO : ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        reason = systemErrorWords(errno);
        return false;
    }
    // Small enough to stay in the cache until it is parsed or cut into parts.
    constexpr std::size_t pieceSize = 1 << 16;
    const auto piece = std::make_unique_for_overwrite<char[]>(pieceSize);
    bool readable = true;
    for (;;) {
        const ssize_t got = ::read(fd, piece.get(), pieceSize);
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
        feed(std::string_view(piece.get(), static_cast<std::size_t>(got)));
    }
    if (!standardInput) {
        ::close(fd);
    }
    return readable;
}

// The output text, written out in pieces.
class OutputText {
public:
    explicit OutputText(std::FILE* out) : out_(out) {}
    TextBuffer& text() { return text_; }
    void flushIfFull()
    {
        if (text_.size() >= flushSize) {
            flush();
        }
    }
    void flush()
    {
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

void printProblem(std::FILE* err, const std::string& file, const ReadProblem& problem)
{
    if (problem.line == 0) {
        std::fprintf(err, "%s: %s: %s\n", programName, file.c_str(), problem.message.c_str());
    } else {
        std::fprintf(err, "%s: %s:%d: %s\n", programName, file.c_str(), problem.line,
                     problem.message.c_str());
    }
}

// Each list as it is read: its pipes, or its comparison in tables or as CSV
// and into the picture; each problem as one line, in the order of the file.
// Against a reference, which may stand in any file, the lists are only
// kept: they go out when every file is read.
class ListPrinter : public StoredListConsumer {
public:
    ListPrinter(const Options& options, OutputText& output, std::FILE* err, std::optional<SvgPages>& picture,
                PipePlan& plan)
        : options_(options),
          output_(output),
          err_(err),
          picture_(picture),
          csv_(options.reference.has_value()),
          plan_(plan)
    {
    }

    void startCsv() { csv_.appendHeader(output_.text()); }

    void list(const StoredList& list) override
    {
        if (options_.reference) {
            kept_.push_back({list, file});
            return;
        }
        if (options_.pipes) {
            const TitleParts& title = list.title;
            const std::string organ = utf8(title.organ);
            const std::string division = utf8(title.division);
            const std::string stop = utf8(title.stop);
            const std::string footage = utf8(title.footage);
            const std::string date = utf8(title.date);
            const ListNames names{organ, division, stop, footage, date};
            plan_.noteNamed(names);
            if (refused) {
                return;
            }
            const PipeSettings settings = plan_.settingsFor(names);
            if (settings.conflict) {
                output_.flush();
                std::fprintf(err_, "%s: %s\n", programName, settings.conflict->c_str());
                refused = true;
                return;
            }
            if (options_.csv) {
                pipeCsv_.appendRows(output_.text(), list, options_.footage, settings);
            } else {
                pipeReport_.append(output_.text(), list, file, options_.footage, settings, metal_);
            }
            output_.flushIfFull();
            return;
        }
        ListAnalysis analysis = analyseList(list, file, options_.footage);
        analysis.footageText = options_.footageText;
        print(analysis);
    }

    void print(const ListAnalysis& analysis)
    {
        if (options_.csv) {
            csv_.appendRows(output_.text(), analysis);
        } else if (options_.svgFile != "-") {
            appendReport(output_.text(), analysis);
        }
        output_.flushIfFull();
        if (picture_ && !picture_->add(analysis)) {
            pictureFull = true;
        }
    }

    void problem(const ReadProblem& problem) override
    {
        output_.flush();
        printProblem(err_, file, problem);
        allRead = false;
    }

    const std::deque<KeptList>& kept() const { return kept_; }

    // The run's metal, under the last list.
    void finishPipes()
    {
        if (options_.pipes && !options_.csv && !refused) {
            appendMetalSummary(output_.text(), metal_);
        }
    }

    std::string file;  // the one being read
    bool allRead = true;
    bool refused = false;      // a list's settings cannot be used together
    bool pictureFull = false;  // more lists than one page on standard output holds

private:
    const Options& options_;
    OutputText& output_;
    std::FILE* err_;
    std::optional<SvgPages>& picture_;  // made once the basis of the picture is known
    AnalysisCsv csv_;
    PipePlan& plan_;
    PipeCsv pipeCsv_;
    PipeReport pipeReport_;
    MetalSummary metal_;
    std::deque<KeptList> kept_;
};

}  // namespace

int runAnalyse(std::span<const std::string_view> arguments, std::FILE* out, std::FILE* err)
{
    return runAnalyse(arguments, out, err,
                      AnalyseSetup{pipeSettingFilesFromConfiguration, readSettingsFile, userHomeDirectory()});
}

int runAnalyse(std::span<const std::string_view> arguments, std::FILE* out, std::FILE* err,
               const AnalyseSetup& setup)
{
    Options options;
    if (const auto wrong = parseOptions(arguments, options)) {
        std::fprintf(err, "%s: %s (Hilfe mit --help)\n", programName, wrong->c_str());
        return 2;
    }
    if (options.help || options.version) {
        if (options.help) {
            printHelp(out);
        } else {
            std::fprintf(out, "%s %s\n", programName, SCALELIST_VERSION);
        }
        if (std::fflush(out) != 0 || std::ferror(out) != 0) {
            std::fprintf(err, "%s: Ausgabe nicht geschrieben: %s\n", programName,
                         systemErrorWords(errno).c_str());
            return 1;
        }
        return 0;
    }

    PipePlan plan;
    const bool withPlan = options.plan.has_value();
    if (options.pipes) {
        if (const auto wrong = resolvePipePlan(options, setup, plan)) {
            std::fprintf(err, "%s: %s\n", programName, wrong->c_str());
            return 2;
        }
    }

    // Before anything is read or written: a picture never replaces a list.
    std::optional<SvgPages> picture;
    if (options.svgFile) {
        if (const auto wrong = svgTargetProblem(*options.svgFile, options.files, out)) {
            std::fprintf(err, "%s: %s\n", programName, wrong->c_str());
            return 2;
        }
        // Against a reference, the picture is made once the reference is chosen.
        if (!options.reference) {
            picture.emplace(*options.svgFile, out);
        }
    }

    OutputText output(out);
    if (options.csv && options.pipes) {
        PipeCsv::appendHeader(output.text());
    }
    ListPrinter printer(options, output, err, picture, plan);
    if (options.csv && !options.reference && !options.pipes) {
        printer.startCsv();
    }
    for (const std::string& name : options.files) {
        if (printer.pictureFull) {
            break;
        }
        printer.file = name;
        std::string reason;
        StoredListReader reader(printer);
        const bool readable = readInto(
            name, [&](std::string_view bytes) { reader.feed(bytes); }, reason);
        if (readable) {
            reader.finish();
        } else {
            output.flush();
            std::fprintf(err, "%s: %s: %s\n", programName, name.c_str(), reason.c_str());
            printer.allRead = false;
        }
    }

    // Against a reference: every list was kept, and none has gone out yet.
    std::optional<Reference> reference;
    if (options.reference) {
        const auto& kept = printer.kept();
        std::string message;
        const auto chosen = selectReference(*options.reference, kept, message);
        if (!chosen) {
            std::fprintf(err, "%s: %s", programName, message.c_str());
            return 2;
        }
        const KeptList& referenceList = kept[*chosen];
        const ListAnalysis referenceAnalysis =
            analyseList(referenceList.list, referenceList.source, options.footage);
        if (!referenceAnalysis.footage) {
            std::fprintf(err,
                         "%s: --reference: die Fußzahl \"%s\" der Bezugsliste ist nicht lesbar "
                         "(mit --footage angeben)\n",
                         programName, utf8(referenceList.list.title.footage).c_str());
            return 2;
        }
        reference = Reference{&referenceList.list, referenceList.source, *referenceAnalysis.footage,
                              "gegen " + stopLabel(referenceList.list.title)};
        if (options.csv) {
            printer.startCsv();
        }
        if (options.svgFile) {
            picture.emplace(
                *options.svgFile, out,
                PictureBasis{stopLabel(referenceList.list.title), "Mensuren " + reference->label});
        }
        for (const KeptList& list : kept) {
            if (printer.pictureFull) {
                break;
            }
            ListAnalysis analysis = analyseList(list.list, list.source, options.footage);
            analysis.footageText = options.footageText;
            compareWithReference(analysis, referenceAnalysis, *reference);
            printer.print(analysis);
        }
    }

    printer.finishPipes();
    int status = printer.allRead ? 0 : 1;
    output.flush();
    if (printer.refused) {
        return 2;
    }
    // A section of the plan that names no list is likely a slip of the pen.
    if (withPlan) {
        for (const PipeSettingsSource::Section* section : plan.unmatched(plan.sources().size() - 1)) {
            std::fprintf(err, "%s: %s, Zeile %d: [%s] passt auf keine Liste\n", programName,
                         options.plan->c_str(), section->line, section->text.c_str());
        }
    }
    if (std::fflush(out) != 0 || output.failed()) {
        std::fprintf(err, "%s: Ausgabe nicht geschrieben: %s\n", programName,
                     systemErrorWords(errno).c_str());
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
