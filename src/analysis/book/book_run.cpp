/*
 * Builds the PDF book of an organ from stored list files. runBook parses the call, resolves the
 * pipe settings and checks the target before it reads a list. It then collects the lists and
 * problems of the inputs in a Keeper, picks the reference if one was named, analyses each list and
 * hands the result to writePdf. A wrong call, setting or reference ends the run before the PDF is
 * begun, while an unreadable file is reported and noted in the book's facts, and the others still
 * make a book. The Keeper owns the lists and has to outlive the analyses.
 */
#include "analysis/book/book_run.h"

#include "analysis/book/organ_book.h"
#include "analysis/compare/list_analysis.h"
#include "analysis/compare/reference.h"
#include "analysis/run/options.h"
#include "analysis/stored/stored_list.h"
#include "analysis/text/messages.h"
#include "analysis/text/quoted.h"
#include "analysis/text/utf8.h"
#include "analysis/write/svg_output.h"
#include "base/licence.h"
#include "base/system_errors.h"
#include "book/pdf_output.h"
#include "system/system_settings.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace scalelist {
namespace {

void printBookHelp(std::FILE* out)
{
    // The placeholders take the program's name three times, the help of the pipe options, and the
    // name once more for the manual page.
    std::fprintf(out,
                 "%s - das Mensurenbuch einer Orgel als PDF\n"
                 "\n"
                 "Aufruf: %s [OPTIONEN] BUCH.pdf DATEI...\n"
                 "        %s -h | --help | --version\n"
                 "\n"
                 "Setzt die Listen der Textdateien, die scalelist-pcl und scalelist-escp\n"
                 "schreiben, zu einem Buch in A4: Titelseite, Inhalt, je Register die Liste mit\n"
                 "den Abweichungen, die Kurve und die Pfeifenmaße, am Ende alle Kurven.\n"
                 "BUCH.pdf muss auf .pdf enden und darf keine Eingabedatei sein; \"-\" schreibt\n"
                 "das Buch auf die Standardausgabe.\n"
                 "\n"
                 "  --footage FUSSZAHL  diese Fußzahl für jede Liste (z. B. 8 oder \"2 2/3\")\n"
                 "  --reference LISTE   jede Liste gegen diese statt gegen die Normalmensur:\n"
                 "                      ein Registername, ORGEL/WERK/REGISTER oder die Nummer\n"
                 "                      der Liste in der Lesefolge\n"
                 "  -h, --help          diese Hilfe\n"
                 "  --version           Name, Version und Lizenz\n"
                 "  --                  was folgt, sind Dateien; \"-\" liest die Standardeingabe\n"
                 "\n"
                 "Pfeifen-Optionen (die Zahlen auch in scalelist.conf):\n"
                 "%s"
                 "\n"
                 "Rückgabewert: 0 alles gelesen und das Buch geschrieben, 1 eine Datei oder\n"
                 "Liste nicht lesbar (das Buch enthält die anderen) oder das Buch nicht\n"
                 "geschrieben, 2 falscher Aufruf oder falsche Einstellung.\n"
                 "\n"
                 "Mehr in der Handbuchseite: man %s\n",
                 bookProgramName, bookProgramName, bookProgramName, pipeOptionsHelp().c_str(),
                 bookProgramName);
}

void printBookVersion(std::FILE* out)
{
    // The licence is printed by its length and so needs no terminating zero; the format adds no
    // line end after it.
    std::fprintf(out, "%s %s\n%.*s", bookProgramName, SCALELIST_VERSION,
                 static_cast<int>(licenceLines.size()), licenceLines.data());
}

bool hasPdfEnding(std::string_view name)
{
    // Without this, size() - 4 would wrap around for a short name and substr would throw.
    if (name.size() < 4) {
        return false;
    }
    std::string ending(name.substr(name.size() - 4));
    for (char& c : ending) {
        // Lowers ASCII letters only, whatever the locale, so that "Buch.PDF" passes too.
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return ending == ".pdf";
}

struct BookOptions {
    Options analysis;  // the analysis' own options, the book's first
    // "-" stands for standard output.
    std::string target;
    std::vector<std::string> inputs;
};

// The analysis' options parse the call, so that the book takes each of
// theirs that applies as scalelist-analyse does. Only the choices of
// output are its own: --csv, --svg and --pipes make no book, and the
// pipe settings always apply. New options of the analysis that concern
// the book (the plan) need no more than their place in Options here.
std::optional<std::string> parseBookOptions(std::span<const std::string_view> arguments, BookOptions& options)
{
    // The call is parsed as if "--pipes" had been typed, so that the pipe options are accepted
    // without it.
    std::vector<std::string_view> forwarded{"--pipes"};
    std::optional<std::string> reference;
    bool onlyFiles = false;
    // A book on standard output ("-") beside standard input ("-") as a list
    // is no input given twice: the first name is the book's.
    bool named = false;
    bool toStandardOutput = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        // Without an equals sign find returns npos and name is the whole argument; name ==
        // argument below therefore means that no value is attached.
        const std::string_view name = argument.substr(0, argument.find('='));
        // The first argument that is no option names the book. A "-" in that place is remembered
        // and not forwarded, so in "- -" the first is the book on standard output and the second
        // the list from standard input.
        if (!named && (onlyFiles || argument == "-" || !argument.starts_with("-"))) {
            named = true;
            if (argument == "-") {
                toStandardOutput = true;
                continue;
            }
        }
        // Option and value are forwarded as a pair, so that the value is not taken for the book's
        // name: in "--footage 8 - a.txt" the "8" would otherwise count as the first name and "-"
        // as an input. An option at the very end without its value falls through and is forwarded
        // alone.
        if (!onlyFiles && name == argument &&
            (name == "--footage" || name == "--reference" || pipeOptionTakesValue(name)) &&
            i + 1 < arguments.size() && name != "--reference") {
            forwarded.push_back(argument);
            forwarded.push_back(arguments[++i]);
            continue;
        }
        // The name is cut at the equals sign, so "--svg=x.svg" is refused as well; after "--"
        // these are plain file names.
        if (!onlyFiles && (name == "--csv" || name == "--svg" || name == "--pipes")) {
            return message(Message::bookOptionNotForBook, {quotedValue(name)});
        }
        // --pipes and --reference do not go together in the analysis; in
        // the book they do.
        if (!onlyFiles && name == "--reference") {
            if (reference) {
                return message(Message::referenceTwice);
            }
            // Skips the name and the equals sign: "--reference=Gedackt" has a name of 11
            // characters, and the value starts at position 12.
            if (name.size() < argument.size()) {
                reference = std::string(argument.substr(name.size() + 1));
            } else if (i + 1 < arguments.size()) {
                reference = std::string(arguments[++i]);
            } else {
                return message(Message::optionValueMissing, {quotedValue("--reference")});
            }
            // Catches both "--reference=" and an empty separate argument.
            if (reference->empty()) {
                return message(Message::referenceListMissing);
            }
            continue;
        }
        // The "--" is itself forwarded, so that parseOptions also takes what follows as files and
        // both loops agree.
        onlyFiles = onlyFiles || argument == "--";
        forwarded.push_back(argument);
    }
    if (auto wrong = parseOptions(forwarded, options.analysis)) {
        return wrong;
    }
    // Put in only after parsing, as the reference was kept out of the forwarded arguments.
    options.analysis.reference = reference;
    // Help and version may come without a file, and files.front() below needs at least one.
    if (options.analysis.help || options.analysis.version) {
        return std::nullopt;
    }
    std::vector<std::string>& files = options.analysis.files;
    options.target = toStandardOutput ? "-" : files.front();
    // "buch.pdf a.txt b.txt" gives the target "buch.pdf" and two inputs. With "- a.txt" the "-"
    // never reached files, so the inputs start at the first entry.
    options.inputs.assign(files.begin() + (toStandardOutput ? 0 : 1), files.end());
    if (options.inputs.empty()) {
        return message(Message::bookNoListFile);
    }
    return std::nullopt;
}

struct Problem {
    std::string file;
    ReadProblem problem;
};

// Stores what the reader reports. file must be set before each input is read, since it is copied
// beside each list and problem.
class Keeper : public StoredListConsumer {
public:
    void list(const StoredList& list) override { kept.push_back({list, file}); }
    void problem(const ReadProblem& problem) override { problems.push_back({file, problem}); }

    std::string file;
    std::deque<KeptList> kept;
    // Holds the problems of the current input only; runBook reports and clears them after each
    // file.
    std::vector<Problem> problems;
};

// The whole file into the reader; the reason when it cannot be read.
std::optional<std::string> readFile(const std::string& name, StoredListReader& reader)
{
    // No value means success here; the text is the reason for a failure.
    std::string reason;
    if (readStoredFile(
            name, [&reader](std::string_view bytes) { reader.feed(bytes); }, reason)) {
        return std::nullopt;
    }
    return reason;
}

std::string problemPlace(const Problem& p)
{
    return p.problem.line == 0 ? p.file : p.file + ", Zeile " + std::to_string(p.problem.line);
}

}  // namespace

std::string todayText()
{
    std::time_t now = std::time(nullptr);
    struct tm day {};
    // SOURCE_DATE_EPOCH replaces the clock so that a book can be reproduced. It is read in UTC,
    // which gives the same date in every time zone: "0" becomes 01.01.1970. If it is unset, empty,
    // negative or followed by other characters, as in "12x", today's local date is used.
    if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"); epoch != nullptr && *epoch != '\0') {
        char* end = nullptr;
        const long long seconds = std::strtoll(epoch, &end, 10);
        if (end != nullptr && *end == '\0' && seconds >= 0) {
            now = static_cast<std::time_t>(seconds);
            ::gmtime_r(&now, &day);
        } else {
            ::localtime_r(&now, &day);
        }
    } else {
        ::localtime_r(&now, &day);
    }
    char text[32];
    std::strftime(text, sizeof text, "%d.%m.%Y", &day);
    return text;
}

int runBook(std::span<const std::string_view> arguments, std::FILE* out, std::FILE* err)
{
    // The usual surroundings: settings from the configuration files, today's date and the user's
    // home directory. The overload below takes them from the caller.
    return runBook(
        arguments, out, err,
        BookSetup{pipeSettingFilesFromConfiguration, todayText, readSettingsFile, userHomeDirectory()});
}

int runBook(std::span<const std::string_view> arguments, std::FILE* out, std::FILE* err,
            const BookSetup& setup)
{
    ProblemReporter reporter(err, bookProgramName);
    BookOptions options;
    if (const auto wrong = parseBookOptions(arguments, options)) {
        reporter.wrongCall(message(Message::wrongCallHelp, {*wrong}));
        return reporter.status();
    }
    if (options.analysis.help || options.analysis.version) {
        if (options.analysis.help) {
            printBookHelp(out);
        } else {
            printBookVersion(out);
        }
        // ferror also catches a write that failed earlier, while the help was being printed, when
        // the last flush itself succeeds.
        if (std::fflush(out) != 0 || std::ferror(out) != 0) {
            reporter.problem(message(Message::outputNotWritten, {systemErrorWords(errno)}));
            return reporter.status();
        }
        return 0;
    }
    Options& analysis = options.analysis;
    PipePlan plan;
    // A caller that gives no plan reader gets the one for settings files.
    const AnalyseSetup pipeSetup{setup.pipeConfiguration, setup.readPlan ? setup.readPlan : readSettingsFile,
                                 setup.home};
    if (const auto wrong = resolvePipePlan(analysis, pipeSetup, plan)) {
        reporter.wrongCall(*wrong);
        return reporter.status();
    }
    // Before anything is read or written: the book never replaces a list.
    if (options.target != "-" && !hasPdfEnding(options.target)) {
        reporter.wrongCall(message(Message::bookNoPdfEnding, {options.target}));
        return reporter.status();
    }
    // The result is an index into options.inputs, used to name the list that would be lost. out is
    // passed as well because "-" sends the book there.
    if (const auto input = replacedInput(options.target, options.inputs, out)) {
        const std::string what = options.target == "-" ? message(Message::bookStandardOutput)
                                                       : message(Message::bookTarget, {options.target});
        reporter.wrongCall(message(Message::bookWouldBeInput, {what, options.inputs[*input]}));
        return reporter.status();
    }

    Keeper keeper;
    BookFacts facts;
    for (const std::string& file : options.inputs) {
        keeper.file = file;
        StoredListReader reader(keeper);
        if (const auto reason = readFile(file, reader)) {
            keeper.problems.push_back({file, {0, *reason}});
        } else {
            reader.finish();
        }
        for (const Problem& p : keeper.problems) {
            reporter.problem(p.file, p.problem.line, p.problem.message);
            // The book itself is given each problem with its place, so that a reader of the PDF
            // can be told what it lacks.
            facts.leftOut.push_back(problemPlace(p) + ": " + p.problem.message);
        }
        keeper.problems.clear();
    }
    if (keeper.kept.empty()) {
        reporter.problem(message(Message::bookNoListRead));
        return reporter.status();
    }

    std::optional<Reference> reference;
    std::optional<ListAnalysis> referenceAnalysis;
    if (analysis.reference) {
        // Filled by selectReference when it finds no list to use; it must not be empty then,
        // because its last character is cut off below.
        std::string refusal;
        const auto chosen = selectReference(*analysis.reference, keeper.kept, refusal);
        if (!chosen) {
            // The candidates follow on lines of their own.
            refusal.pop_back();
            reporter.wrongCall(refusal);
            return reporter.status();
        }
        const KeptList& kept = keeper.kept[*chosen];
        // The reference gets the same given footage as the lists that are compared with it.
        referenceAnalysis = analyseList(kept.list, kept.source, analysis.footage);
        // Without a footage there is nothing to compare against, so the run ends before a PDF is
        // begun.
        if (!referenceAnalysis->footage) {
            reporter.wrongCall(message(Message::referenceFootageUnreadable, {utf8(kept.list.title.footage)}));
            return reporter.status();
        }
        // Holds the address of the list in keeper.kept, which must not lose or replace it while
        // the book is made.
        reference = Reference{&kept.list, kept.source, *referenceAnalysis->footage,
                              message(Message::referenceLabel, {stopLabel(kept.list.title)})};
    }
    std::vector<ListAnalysis> lists;
    lists.reserve(keeper.kept.size());
    for (const KeptList& kept : keeper.kept) {
        ListAnalysis& made = lists.emplace_back(analyseList(kept.list, kept.source, analysis.footage));
        made.footageText = analysis.footageText;
        // The reference is one of the kept lists and is not skipped, so it is compared with itself
        // too.
        if (reference) {
            compareWithReference(made, *referenceAnalysis, *reference);
        }
    }

    // The title page shows the settings that hold for every list; each
    // stop's table its own.
    facts.pipeSettings = plan.settingsFor(ListNames{});
    // Moved only now, because the line above still asks the plan for its general settings.
    facts.plan = std::move(plan);
    facts.planFile = analysis.plan;
    facts.givenFootage = analysis.footage;
    facts.madeOn = setup.today ? setup.today() : todayText();

    OrganBook made(lists, facts);
    // The descriptor bypasses the stdio buffer of out. This path has printed nothing to out, so no
    // buffered text can mix with the PDF.
    if (const auto problem = book::writePdf(made, options.target, ::fileno(out))) {
        reporter.problem(*problem);
        return reporter.status();
    }
    // Can still tell of a failure although the book was written, when an input or a list was left
    // out.
    return reporter.status();
}

}  // namespace scalelist
