/*
 * Runs the analyse command from its arguments to its exit status. Options and settings are checked
 * first, along with whether an output would land on an input; then the files are read in turn and
 * StoredListReader hands lists and problems to ListPrinter. The printer fills the shared
 * OutputText and the optional picture at once, or, against a reference, keeps the lists until
 * runAnalyse has chosen the reference and prints them in a second pass. Messages and the exit
 * status go through one ProblemReporter. The text is flushed before the picture is finished.
 */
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
#include "analysis/text/messages.h"
#include "analysis/text/quoted.h"
#include "analysis/text/text_buffer.h"
#include "analysis/text/utf8.h"
#include "analysis/write/csv.h"
#include "analysis/write/report.h"
#include "analysis/write/svg.h"
#include "analysis/write/svg_output.h"
#include "base/licence.h"
#include "base/system_errors.h"
#include "system/system_settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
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
    // The slash test keeps a neighbour from matching: with the home directory /home/u, /home/u/a
    // becomes ~/a, but /home/u2/a stays whole. An empty or root home directory shortens nothing.
    if (!base.empty() && base != "/" && text.size() > base.size() && text.starts_with(base) &&
        text[base.size()] == '/') {
        return "~" + text.substr(base.size());
    }
    return text;
}

}  // namespace

// Returns the error text, or nothing once the plan is filled. The plan is assigned after the last
// check, so a failure leaves the caller's plan as it was.
std::optional<std::string> resolvePipePlan(const Options& options, const AnalyseSetup& setup, PipePlan& plan)
{
    try {
        const std::vector<std::string_view> keys = pipeSettingKeys();
        std::vector<PipeSettingsFile> files = setup.pipeConfiguration(keys);
        // Runs parallel to files: labels[k] is the name by which messages about files[k] refer to
        // it, so both lists must grow together.
        std::vector<std::string> labels;
        for (const PipeSettingsFile& file : files) {
            labels.push_back(shownFile(file.file, setup.home));
        }
        if (options.plan) {
            const SettingsSource source = setup.readPlan(*options.plan);
            if (!source.exists()) {
                return message(Message::planUnreadable, {*options.plan, systemErrorWords(ENOENT)});
            }
            // The plan file goes in after the configuration files. runAnalyse relies on this place
            // when it asks for the plan's unmatched sections.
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

// The output text, written out in pieces.
class OutputText {
public:
    // The stream is borrowed, not owned: it must outlive this object, and nothing is flushed on
    // destruction, so the caller has to call flush at the end.
    explicit OutputText(std::FILE* out) : out_(out) {}
    TextBuffer& text() { return text_; }
    // Called after a list has been appended, so the buffer can exceed flushSize by the text of
    // that list.
    void flushIfFull()
    {
        if (text_.size() >= flushSize) {
            flush();
        }
    }
    void flush()
    {
        // A short write sets failed_ for good, and the buffer is cleared all the same, so memory
        // stays bounded and the run can go on to report the failure at its end. The bytes may
        // still sit in the stream's own buffer, which is why runAnalyse also calls fflush.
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

// The standard output is one of the inputs (`1<>in.TXT`): writing to it
// would overwrite what is still to be read. The input's name, if so.
std::optional<std::string> inputAtStandardOutput(std::span<const std::string> inputs, std::FILE* out)
{
    struct stat output {};
    const int fd = out == nullptr ? -1 : ::fileno(out);
    // The check is limited to regular files: a terminal may rightly be input and output at once. A
    // stream without a descriptor cannot be compared and counts as no clash.
    if (fd < 0 || ::fstat(fd, &output) != 0 || !S_ISREG(output.st_mode)) {
        return std::nullopt;
    }
    for (const std::string& input : inputs) {
        struct stat status {};
        // "-" stands for standard input, which is examined by its descriptor as it has no path. An
        // input that cannot be examined is passed over here, and reading it later reports the
        // reason.
        const int got = input == "-" ? ::fstat(STDIN_FILENO, &status) : ::stat(input.c_str(), &status);
        // Device and inode together identify the file, so a link or another spelling of the path
        // is recognised too.
        if (got == 0 && status.st_dev == output.st_dev && status.st_ino == output.st_ino) {
            return input;
        }
    }
    return std::nullopt;
}

// Each list as it is read: its pipes, or its comparison in tables or as CSV
// and into the picture; each problem as one line, in the order of the file.
// Against a reference, which may stand in any file, the lists are only
// kept: they go out when every file is read.
class ListPrinter : public StoredListConsumer {
public:
    // Keeps references to all its arguments except for the options' reference flag, which goes
    // into the CSV writer; they must outlive the printer. As the picture is held by reference, one
    // made after construction is seen here.
    ListPrinter(const Options& options, OutputText& output, ProblemReporter& reporter,
                std::optional<SvgPages>& picture, PipePlan& plan)
        : options_(options),
          output_(output),
          reporter_(reporter),
          picture_(picture),
          csv_(options.reference.has_value()),
          plan_(plan)
    {
    }

    // Kept apart from the constructor because against a reference the header has to wait until the
    // reference is accepted.
    void startCsv() { csv_.appendHeader(output_.text()); }

    void list(const StoredList& list) override
    {
        if (options_.reference) {
            kept_.push_back({list, file});
            return;
        }
        if (options_.pipes) {
            const TitleNames title(list.title);
            const ListNames names = title.names();
            plan_.noteNamed(names);
            // After a refusal the files are still read to the end, so later read problems are
            // reported, but no more pipes are printed.
            if (refused) {
                return;
            }
            const PipeSettings settings = plan_.settingsFor(names);
            if (settings.conflict) {
                // Text of earlier lists is handed to the stream before the message, as in
                // problem().
                output_.flush();
                reporter_.wrongCall(*settings.conflict);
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
        // The list's text has been appended by now, whether or not the picture takes it. Without a
        // reference runAnalyse looks at the flag between files, so further lists of the same file
        // can still arrive here.
        if (picture_ && !picture_->add(analysis)) {
            pictureFull = true;
        }
    }

    void problem(const ReadProblem& problem) override
    {
        output_.flush();
        reporter_.problem(file, problem.line, problem.message);
    }

    const std::deque<KeptList>& kept() const { return kept_; }

    // The run's metal, under the last list.
    void finishPipes()
    {
        // The CSV gets no summary, and after a refusal the metal would cover just part of the
        // lists.
        if (options_.pipes && !options_.csv && !refused) {
            appendMetalSummary(output_.text(), metal_);
        }
    }

    // Must be set before the reader is fed, since list() and problem() take the source name from
    // here.
    std::string file;          // the one being read
    bool refused = false;      // a list's settings cannot be used together
    bool pictureFull = false;  // more lists than one page on standard output holds

private:
    const Options& options_;
    OutputText& output_;
    ProblemReporter& reporter_;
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
    // Supplies the user's real configuration and home directory; the overload below takes them
    // from its caller.
    return runAnalyse(arguments, out, err,
                      AnalyseSetup{pipeSettingFilesFromConfiguration, readSettingsFile, userHomeDirectory()});
}

int runAnalyse(std::span<const std::string_view> arguments, std::FILE* out, std::FILE* err,
               const AnalyseSetup& setup)
{
    ProblemReporter reporter(err);
    Options options;
    if (const auto wrong = parseOptions(arguments, options)) {
        reporter.wrongCall(message(Message::wrongCallHelp, {*wrong}));
        return reporter.status();
    }
    if (options.help || options.version) {
        // Help wins when both are asked for.
        if (options.help) {
            printHelp(out);
        } else {
            const std::string version = message(Message::versionLine, {programName, SCALELIST_VERSION});
            std::fputs(version.c_str(), out);
            std::fwrite(licenceLines.data(), 1, licenceLines.size(), out);
        }
        // Buffered text may fail as late as the flush, and an earlier failure shows in ferror, so
        // both are tested before the status is returned.
        if (std::fflush(out) != 0 || std::ferror(out) != 0) {
            reporter.problem(message(Message::outputNotWritten, {systemErrorWords(errno)}));
        }
        return reporter.status();
    }

    // Stays empty unless pipes are asked for; the printer refers to it either way.
    PipePlan plan;
    const bool withPlan = options.plan.has_value();
    if (options.pipes) {
        if (const auto wrong = resolvePipePlan(options, setup, plan)) {
            reporter.wrongCall(*wrong);
            return reporter.status();
        }
    }

    // Before anything is read or written: a picture never replaces a list,
    // and no output overwrites an input still to be read.
    std::optional<SvgPages> picture;
    if (options.svgFile) {
        if (const auto wrong = svgTargetProblem(*options.svgFile, options.files, out)) {
            reporter.wrongCall(*wrong);
            return reporter.status();
        }
        // Against a reference, the picture is made once the reference is chosen.
        if (!options.reference) {
            picture.emplace(*options.svgFile, out);
        }
    }
    if (const auto input = inputAtStandardOutput(options.files, out)) {
        reporter.wrongCall(message(Message::standardOutputIsInput, {quotedValue(*input)}));
        return reporter.status();
    }

    OutputText output(out);
    if (options.csv && options.pipes) {
        PipeCsv::appendHeader(output.text());
    }
    ListPrinter printer(options, output, reporter, picture, plan);
    // With a reference the header is held back, so a refused reference leaves no CSV header on the
    // output. The pipe CSV has a header of its own, appended above.
    if (options.csv && !options.reference && !options.pipes) {
        printer.startCsv();
    }
    for (const std::string& name : options.files) {
        if (printer.pictureFull) {
            break;
        }
        printer.file = name;
        std::string reason;
        // A fresh reader for each file, so an unfinished list at the end of one file cannot run on
        // into the next.
        StoredListReader reader(printer);
        const bool readable = readStoredFile(
            name, [&](std::string_view bytes) { reader.feed(bytes); }, reason);
        if (readable) {
            reader.finish();
        } else {
            output.flush();
            reporter.problem(name, 0, reason);
        }
    }

    // Against a reference: every list was kept, and none has gone out yet.
    std::optional<Reference> reference;
    if (options.reference) {
        const auto& kept = printer.kept();
        std::string refusal;
        // Yields an index into the kept lists, or nothing with the reason in refusal.
        const auto chosen = selectReference(*options.reference, kept, refusal);
        if (!chosen) {
            // The candidates follow on lines of their own.
            refusal.pop_back();
            reporter.wrongCall(refusal);
            return reporter.status();
        }
        const KeptList& referenceList = kept[*chosen];
        const ListAnalysis referenceAnalysis =
            analyseList(referenceList.list, referenceList.source, options.footage);
        // The comparison needs the reference's footage, so a reference without one ends the run
        // before any header, table or picture is begun.
        if (!referenceAnalysis.footage) {
            reporter.wrongCall(
                message(Message::referenceFootageUnreadable, {utf8(referenceList.list.title.footage)}));
            return reporter.status();
        }
        // Points into the kept lists, which no longer change once reading is over.
        reference = Reference{&referenceList.list, referenceList.source, *referenceAnalysis.footage,
                              message(Message::referenceLabel, {stopLabel(referenceList.list.title)})};
        if (options.csv) {
            printer.startCsv();
        }
        if (options.svgFile) {
            picture.emplace(
                *options.svgFile, out,
                PictureBasis{stopLabel(referenceList.list.title), "Mensuren " + reference->label});
        }
        // Goes through the kept lists in the order they were read, the reference itself included.
        // Here the page limit is tested before each list, not between files.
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
    // Comes before the test for a refusal, so that pipes printed ahead of the conflict still reach
    // the stream.
    output.flush();
    if (printer.refused) {
        return reporter.status();
    }
    // A section of the plan that names no list is likely a slip of the pen.
    if (withPlan) {
        // The plan file is the last source: with two configuration files and a plan there are
        // three sources, and index 2 is the plan. Sections of the configuration files are not
        // reported, as those need not fit the lists of this run.
        for (const PipeSettingsSource::Section* section : plan.unmatched(plan.sources().size() - 1)) {
            reporter.notice(message(Message::planSectionMatchesNoList,
                                    {*options.plan, std::to_string(section->line), section->text}));
        }
    }
    // Both tests are needed: failed() remembers a short write from any earlier piece, while fflush
    // finds one that shows only when the stream is emptied.
    if (std::fflush(out) != 0 || output.failed()) {
        reporter.problem(message(Message::outputNotWritten, {systemErrorWords(errno)}));
    }
    // Returns before finish(), so a picture that could not take all the lists is not completed.
    if (printer.pictureFull) {
        reporter.wrongCall(message(Message::tooManyListsForOnePage, {std::to_string(curvesPerPage)}));
        return reporter.status();
    }
    if (picture) {
        // Finished after the text has been flushed; a problem here still counts towards the status
        // returned below.
        if (const auto problem = picture->finish()) {
            reporter.problem(*problem);
        }
    }
    return reporter.status();
}

}  // namespace scalelist
