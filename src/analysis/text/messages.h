#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>

// Every message of the analysis in one place, so that its German reads
// alike throughout and a wording is changed once. A "{}" in a text stands
// for a value, filled in order; the caller quotes a value from outside
// (quotedValue) before it goes in.

namespace scalelist {

inline constexpr const char* programName = "scalelist-analyse";

enum class Message {
    // The command line.
    help,                // program, program, program, program, pipe options, program
    wrongCallHelp,       // problem
    optionTakesNoValue,  // option
    optionValueMissing,  // option
    planNameMissing,
    planTwice,
    planUnreadable,  // plan, reason
    svgNameMissing,
    svgTwice,
    footageUnreadable,  // footage
    referenceTwice,
    referenceListMissing,
    unknownArgument,  // argument
    pipesWithSvg,
    pipesWithReference,
    pipeOptionsWithoutPipes,
    noFileGiven,
    standardInputTwice,
    svgStandardOutputWithCsv,

    // The run: the output.
    outputNotWritten,        // reason
    tooManyListsForOnePage,  // curves a page
    standardOutputIsInput,   // input
    unexpectedError,
    versionLine,  // program, version

    // Reading the stored lists.
    noListInFile,
    textAfterLastList,
    titleWithoutTable,
    titleCut,
    tableWithoutTitle,
    tableBreaksOff,
    tableBreaksOffInRow,
    tableEndsWithFile,  // last line
    headMissing,
    firstSeparatorMissing,
    bottomMissing,
    rowAfterLastTone,
    rowIncomplete,
    rowDamaged,              // tone
    octaveNotAfterPrevious,  // octave
    octaveWithoutFigure,
    cellNoFigure,   // tone, cell
    gapBeforeTone,  // tone

    // The selectors of lists.
    noListNamed,
    dateNotInForm,  // date
    emptyName,
    starOnlyForDivision,
    starWithFootage,
    dateOnlyAfterFullName,
    selectorWrongForm,      // reason, forms
    selectorWholeDivision,  // forms

    // The choice of the reference.
    referenceSelectorWrong,  // selector, reason
    referenceNoSuchList,     // selector
    referenceNoneRead,
    referenceListsRead,
    referenceSeveral,            // selector, count, forms
    referenceMore,               // count
    referenceCandidate,          // number, names, file, line
    referenceFootageUnreadable,  // footage
    referenceLabel,              // stop label
    referenceBetweenTones,       // semitones, above or below
    above,
    below,

    // The picture.
    pictureStandardOutputIsInput,     // input
    pictureNoSvgEnding,               // target
    pictureWouldBeInput,              // target, input
    picturePageWouldBeInput,          // target, input
    pictureNotWritten,                // name, reason
    pictureStandardOutputNotWritten,  // reason

    // The pipes' messages follow here.
    planSectionMatchesNoList,  // plan, line, section
    toeBesideFootPressure,
    toeBesideFootPressureInFile,  // file, line
    unknownSetting,               // key
    settingTooLong,               // label, value, digits, range
    settingNoNumber,              // label, value, range
    settingNoFraction,            // label, value, range
    settingOutOfRange,            // label, value, range
    pipeOptionRefused,            // option, reason
    pipeOptionsExclude,           // option, option
    planLine,                     // plan, line, reason
    planSectionRefused,           // plan, line, section, reason
    planSectionTwice,             // plan, line, section, earlier line
    compassPointForm,             // point
    noSuchTone,                   // tone
    tonesNotRising,
    noSuchBuild,     // build
    noSuchMaterial,  // material

    // The book.
    bookOptionNotForBook,  // option
    bookNoListFile,
    bookNoPdfEnding,   // target
    bookWouldBeInput,  // what, input
    bookStandardOutput,
    bookTarget,  // target
    bookNoListRead,
};

// The text of a message, with its "{}" as they stand.
std::string_view messageText(Message message);

// The text with its "{}" replaced by the values, in order.
std::string message(Message message, std::initializer_list<std::string_view> values = {});

// The one way the analysis tells of a problem: one line on standard error,
// "scalelist-analyse: FILE:LINE: MESSAGE" (or the book's name), and the run's exit status from
// the worst problem told: 1 a file, a list or an output, 2 the call.
class ProblemReporter {
public:
    // The book tells its problems under its own name.
    explicit ProblemReporter(std::FILE* err, std::string_view program = programName)
        : err_(err), program_(program)
    {
    }

    // A list or file that could not be read, an output not written; line 0
    // names the file alone, an empty file name none.
    void problem(std::string_view file, int line, std::string_view text);
    void problem(std::string_view text) { problem({}, 0, text); }
    // A wrong call or setting: nothing is read or written after it.
    void wrongCall(std::string_view text);
    // Worth a look, but nothing failed: the status stays.
    void notice(std::string_view text);

    // 0 when nothing was told, else 1 or 2.
    int status() const { return status_; }

private:
    std::FILE* err_;
    std::string_view program_;
    int status_ = 0;
};

}  // namespace scalelist
